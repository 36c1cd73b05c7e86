#pragma once
// Where the print jobs send their reports: the printer the user chose, or
// PDF files (tests, and a print to file).

#include "report_form.h"
#include "user_facing_error.h"

#include <QString>
#include <QStringList>

namespace report {

// A print that cannot be made; its text is for the user, told as
// information.
class PrintError : public UserFacingError {
public:
    explicit PrintError(const QString &text) : UserFacingError(text, MsgKind::Info) {}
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

// One PDF file per report in `folder`: "01-TpAlstLaf.pdf", "02-...";
// with a `name`, "name.pdf", "name-2.pdf", ... (a print to a file the user
// named).
class PdfOutput : public ReportOutput {
public:
    explicit PdfOutput(const QString &folder, const QString &name = {}) : folder_(folder), name_(name) {}
    void send(ReportForm &form, const QString &formName) override;
    const QStringList &files() const { return files_; }
    const QStringList &forms() const { return forms_; }
    // Pages laid out per report (before a page range is applied).
    const QList<int> &pageCounts() const { return pages_; }

private:
    QString folder_, name_;
    QStringList files_, forms_;
    QList<int> pages_;
};

// What a print dialog offers: the printers installed now (asked afresh, so
// one added while the program runs is there) and, always last, a PDF file,
// so that a report can be made without any printer.
QStringList PrinterChoices();
// The entry of the PDF file among the choices.
QString PdfFileChoice();
// The default printer's index among the choices; without one the first
// choice (the PDF file when no printer is installed).
int DefaultPrinterChoice(const QStringList &choices);

} // namespace report
