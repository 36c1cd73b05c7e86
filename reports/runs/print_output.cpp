/*
 * Sends a form to a printer or a PDF file as one job, and builds the choices a print dialog shows.
 * Both senders set up a QPrinter, hand it to the form's print and turn a false result into a
 * PrintError.
 */
#include "print_output.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

void PrinterOutput::send(ReportForm &form, const QString &formName)
{
    if (printerName_.isEmpty()) throw PrintError(QStringLiteral("설치된 프린터가 없습니다."));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName_);
    printer.setDocName(formName);
    if (!printer.isValid()) throw PrintError(QStringLiteral("프린터를 사용할 수 없습니다: ") + printerName_);
    if (!form.print(printer)) throw PrintError(QStringLiteral("인쇄를 시작할 수 없습니다: ") + printerName_);
}

void PdfOutput::send(ReportForm &form, const QString &formName)
{
    QDir().mkpath(folder_);
    // The number comes from the reports already written: the third unnamed file starts with 03,
    // the second named one ends in -2.
    const QString file = QDir(folder_).filePath(
        name_.isEmpty() ? QStringLiteral("%1-%2.pdf").arg(files_.size() + 1, 2, 10, QChar('0')).arg(formName)
        : files_.isEmpty() ? name_ + QStringLiteral(".pdf")
                           : QStringLiteral("%1-%2.pdf").arg(name_).arg(files_.size() + 1));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(formName);
    if (!form.print(printer)) throw PrintError(QStringLiteral("PDF 파일을 만들 수 없습니다: ") + file);
    // The three lists grow together and only after a successful print, so one index means the same
    // report in each and a failed print leaves its number free.
    files_ << file;
    forms_ << formName;
    pages_ << form.pageCount();
}

QString PdfFileChoice() { return QStringLiteral("PDF 파일로 저장"); }

QStringList PrinterChoices() { return QPrinterInfo::availablePrinterNames() << PdfFileChoice(); }

int DefaultPrinterChoice(const QStringList &choices)
{
    const QString printer = QPrinterInfo::defaultPrinterName();
    const int index = printer.isEmpty() ? -1 : int(choices.indexOf(printer));
    return index >= 0 ? index : 0;
}

} // namespace report
