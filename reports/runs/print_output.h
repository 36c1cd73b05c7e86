#pragma once
// Where the print jobs send their reports: the printer the user chose, or
// PDF files (tests, and a print to file).

#include "report_form.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace report {

// A print that cannot be made; its text is for the user.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &text() const { return text_; }

private:
    QString text_;
};

class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // Prints one report as a job of its own; throws PrintError.
    virtual void send(ReportForm &form, const QString &formName) = 0;
};

// The installed printer of that name.
class PrinterOutput : public ReportOutput {
public:
    explicit PrinterOutput(const QString &printerName) : printerName_(printerName) {}
    void send(ReportForm &form, const QString &formName) override;

private:
    QString printerName_;
};

// One PDF file per report in `folder`: "01-TpAlstLaf.pdf", "02-...".
class PdfOutput : public ReportOutput {
public:
    explicit PdfOutput(const QString &folder) : folder_(folder) {}
    void send(ReportForm &form, const QString &formName) override;
    const QStringList &files() const { return files_; }
    const QStringList &forms() const { return forms_; }
    // Pages laid out per report (before a page range is applied).
    const QList<int> &pageCounts() const { return pages_; }

private:
    QString folder_;
    QStringList files_, forms_;
    QList<int> pages_;
};

// The installed printers, the default one first known by its index.
QStringList InstalledPrinters();
int DefaultPrinterIndex();

} // namespace report
