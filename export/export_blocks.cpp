#include "export_blocks.h"

#include "failure_report.h"
#include "listing_helpers.h"
#include "money_text.h"
#include "program_folder.h"
#include "text_helpers.h"
#include "user_message.h"

#include <array>

using namespace excel;

namespace {

FailureMessage ExcelStartFailure() { return {QString::fromUtf16(kExcelStartFailed), MsgKind::Info}; }

ExportHooks &hooks()
{
    static ExportHooks h;
    return h;
}

constexpr int kWhite = RGB(255, 255, 255);
constexpr int kBlack = 0;
constexpr int kSilver = 12632256;   // RGB(192, 192, 192)

} // namespace

ExportHooks SetExportHooks(ExportHooks h)
{
    ExportHooks old = std::move(hooks());
    hooks() = std::move(h);
    return old;
}

void RemoveOldExports() { Application::RemoveOldWorkbooks(DataPath(QStringLiteral("Temp"))); }

ExcelExport::ExcelExport() = default;

ExcelExport::~ExcelExport()
{
    endHold();
    if (waitShown_ && hooks().hideWait) hooks().hideWait();
}

bool ExcelExport::StartExcel()
{
    return RunReportedAs(ExcelStartFailure(), [this] {
        // The export holds an application only once it has its workbook.
        auto xl = std::make_unique<Application>(DataPath(QStringLiteral("Temp")));
        xl->AddWorkbook();
        xl_ = std::move(xl);
    });
}

void ExcelExport::BeginExport(DatasetHold hold)
{
    printer_ = hooks().printerInstalled && hooks().printerInstalled();
    if (hooks().showWaitBar) {
        hooks().showWaitBar(kExportWaitColor, QString::fromUtf16(kExportWaitText));
        waitShown_ = true;
    }
    hold_ = std::move(hold);
    if (hold_.begin) hold_.begin();
    holding_ = true;
}

void ExcelExport::FirstSheet(const QString &name)
{
    SheetPageSetup(1);
    xl_->Workbooks(1).Worksheets(1).setName(name);
}

bool ExcelExport::NameFirstSheet(const QString &name)
{
    return RunReportedAs(ExcelStartFailure(), [this, &name] { xl_->Workbooks(1).Worksheets(1).setName(name); });
}

void ExcelExport::SheetPageSetup(int n)
{
    if (!printer_) return;
    PageSetup &p = xl_->Workbooks(1).Worksheets(n).pageSetup();
    p.orientation = xlLandscape;
    p.topMargin = 60;
    p.bottomMargin = 47;
}

namespace {

// Sheet names are built from order numbers, which can run together (10 and
// 111 against 101 and 11): a name already taken gets " (2)", " (3)", ...
// the way the application names copies, so the export goes on.
QString AvailableSheetName(Workbook &wb, int sheetNo, const QString &name)
{
    const Worksheet *self = sheetNo <= wb.count() ? &wb.Worksheets(sheetNo) : nullptr;
    auto taken = [&](const QString &n) {
        const Worksheet *other = wb.sheetNamed(n);
        return other && other != self;
    };
    QString candidate = name;
    for (int k = 2; taken(candidate); ++k) {
        const QString suffix = QStringLiteral(" (%1)").arg(k);
        candidate = name.left(31 - suffix.size()) + suffix;
    }
    return candidate;
}

} // namespace

void ExcelExport::AddSheet(int sheetNo, const QString &name)
{
    Workbook &wb = xl_->Workbooks(1);
    // A workbook made with fewer sheets than the export expects gets the
    // missing one added, so sheet 2 is never addressed before it exists.
    if (sheetNo >= 3 || wb.count() < sheetNo) wb.AddSheet(&wb.ActiveSheet());
    SheetPageSetup(sheetNo);
    wb.Worksheets(sheetNo).setName(AvailableSheetName(wb, sheetNo, name));
    wb.Worksheets(sheetNo).Select();
}

void ExcelExport::SheetBody(int sheetNo, const SheetLayout &layout, const QString &title, int rows)
{
    BaseStyle(sheetNo, layout.titleRange, title);
    ColumnWidths(layout.widths);
    GridFrame(layout.lastColumn, layout.lastColumnNo, rows);
    HeaderRow(layout.lastColumn, layout.lastColumnNo, layout.captions);
}

void ExcelExport::BaseStyle(int sheetNo, const QString &titleRange, const QString &title)
{
    // White lines on every cell, so the application's grid lines do not show.
    xl_->Columns().borders().setColor(kWhite);
    TitleBlock(sheetNo, titleRange, title);
    xl_->Columns().font().setColor(kBlack);
    xl_->Columns().setVerticalAlignment(xlCenter);
    xl_->Columns().font().setName(QStringLiteral("굴림"));
    xl_->Columns().font().setSize(9);
    xl_->Columns(1).setRowHeight(17);
}

void ExcelExport::TitleBlock(int sheetNo, const QString &titleRange, const QString &title)
{
    xl_->Cells(1, 2).font().setBold(true);
    xl_->Workbooks(1).Worksheets(sheetNo).Range(titleRange).Merge();
    xl_->Cells(1, 2).setValue(title);
}

void ExcelExport::ColumnWidths(const QVector<double> &widths)
{
    for (int i = 0; i < widths.size(); ++i) xl_->Columns(i + 1).setColumnWidth(widths[i]);
}

void ExcelExport::GridFrame(const QString &lastColumn, int lastColumnNo, int rows)
{
    const int last = PageFillRows(rows);
    const QString corner = lastColumn + QString::number(last);
    // Each range's style, weight and colour in one change (as the three in
    // turn would make them): the grid runs to the end of the printed page.
    xl_->Range(QStringLiteral("B2"), corner).Cells().borders().setLine(xlContinuous, xlHairline, kBlack);
    xl_->Range(QStringLiteral("B1"), lastColumn + u'1').borders().Item(xlBottom).setLine({}, xlHairline, kBlack);
    xl_->Range(QStringLiteral("B1"), corner).borders().Item(xlBottom).setLine({}, xlHairline, kBlack);
    // The right sides of every cell of the first and the last column: one
    // change per column, cell by cell as a loop over the rows would make.
    for (int c : {1, lastColumnNo}) {
        const QString column = ColumnLetters(c);
        xl_->Range(column + u'2', column + QString::number(last)).borders().Item(xlRight).setLine({}, xlHairline, kBlack);
    }
}

void ExcelExport::HeaderRow(const QString &lastColumn, int lastColumnNo, const QStringList &captions)
{
    for (int c = 2; c <= lastColumnNo; ++c) xl_->Cells(2, c).setValue(captions.value(c - 2));
    for (int c = 2; c <= lastColumnNo; ++c) xl_->Cells(2, c).setHorizontalAlignment(xlCenter);
    xl_->Range(QStringLiteral("B2"), lastColumn + u'2').interior().setColor(kSilver);
}

void ExcelExport::ShowExcel() { xl_->setVisible(true); }

void ExcelExport::PutText(int row, int column, const QString &text)
{
    if (!text.isEmpty()) xl_->Cells(row, column).setValue(text);
}

void ExcelExport::SuppliedCell(int row, int column, const QString &materialText)
{
    const QString bare = DelSpace(materialText);
    if (bare == u"0") return;
    xl_->Cells(row, column).setValue(materialText);
    if (bare == u"지급") xl_->Cells(row, column).setHorizontalAlignment(xlCenter);
}

void ExcelExport::endHold()
{
    if (!holding_) return;
    holding_ = false;
    if (hold_.end) hold_.end();
}

void ExcelExport::FinishExport()
{
    xl_->Workbooks(1).Worksheets(1).Select();
    endHold();
    if (waitShown_ && hooks().hideWait) hooks().hideWait();
    waitShown_ = false;
    // The export itself is done: a workbook that cannot be written or
    // opened is told as such, not as a failed export.
    RunReportedUnder(QStringLiteral("엑셀 파일을 열 수 없습니다."), [this] { xl_->Release(); });
}

bool GuardedExport(const std::function<bool()> &run)
{
    bool exported = false;
    RunReportedUnder(QStringLiteral("엑셀 전송을 마치지 못했습니다."), [&] { exported = run(); });
    return exported;
}

QString AmountText(double value)
{
    if (value == 0) return {};
    return AmountText(Money::fromDouble(value));
}

// The text NumStr(1, 16, value) gives, worked out from the units instead
// of through the amount's decimal text: an export writes hundreds of
// thousands of them.
QString AmountText(Money value)
{
    if (value == Money()) return {};
    constexpr int kWidth = 13;
    // A result that left the money range is no figure in a workbook either.
    if (value.atLimit()) return NumStr(1, kWidth + 3, value);
    const int64_t raw = value.raw();
    const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    // Rounded half away from zero to cents, then the whole part.
    const uint64_t cents = (magnitude + uint64_t(Money::kScale / 200)) / uint64_t(Money::kScale / 100);
    uint64_t whole = cents / 100;
    std::array<char16_t, 32> text{};
    size_t at = text.size(), digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) text[--at] = u',';
        text[--at] = char16_t(u'0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole != 0);
    if (raw < 0 && cents != 0) text[--at] = u'-';
    while (text.size() - at < size_t(kWidth)) text[--at] = u' ';
    return QString(reinterpret_cast<const QChar *>(text.data() + at), qsizetype(text.size() - at));
}

QString QuantityText(double value)
{
    if (value == 0) return {};
    return QString::number(value, 'g', 15);
}

QString WorkTypeNameText(const QString &name) { return QStringLiteral("' ") + name; }

QString SpecText(const QString &spec) { return u'\'' + spec; }

QString WorkTypeUnitText(const QString &unit) { return u' ' + unit; }
