#pragma once
// The building blocks every Excel export shares: starting the spreadsheet
// application, the wait bar and the first-sheet bookkeeping, the page set-up,
// the sheet body (base style, title, column widths, the ruled grid down to the
// end of the printed page, the header row), the texts of amounts and
// quantities, the supplied-material cell, the level filters and the end of an
// export, which leaves the new workbook open for the user.
//
// GUI-free: the wait bar, the printer question and the message box are
// reached through ExportHooks, which the program fills at start.

#include "excel.h"
#include "money.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

// What an export needs of the desktop. Unset hooks do nothing (no wait bar)
// or answer "no printer".
struct ExportHooks {
    std::function<bool()> printerInstalled;
    // Text colour as red + green * 256 + blue * 65536.
    std::function<void(int color, const QString &text)> showWaitBar;
    std::function<void()> hideWait;
};
// Installs the hooks of every later export; returns the ones replaced.
ExportHooks SetExportHooks(ExportHooks hooks);

// Removes the workbooks earlier runs of the program left in its Temp folder.
void RemoveOldExports();

// The message of an export that cannot start.
inline constexpr char16_t kExcelStartFailed[] = u"Excel 프로그램을 실행할 수 없습니다.";
// The wait bar's text and colour (navy) while an export fills the workbook.
inline constexpr char16_t kExportWaitText[] = u"자료를 엑셀파일로 전송 중입니다. 잠시만...";
inline constexpr int kExportWaitColor = excel::RGB(0, 0, 128);

// A sheet layout: the last column, the merged title range, the column widths
// from column A and the captions of row 2 from column B.
struct SheetLayout {
    QString lastColumn;        // letter, "J"
    int lastColumnNo = 0;      // its number, 10
    QString titleRange;        // "B1:I1"
    QVector<double> widths;    // columns A.. in character units
    QStringList captions;      // columns B..
};

// The first sheet's dataset during an export: its row is kept and its
// controls quieted while the export walks it, and both are given back at the
// end, also when the export stops early.
struct DatasetHold {
    std::function<void()> begin;   // remember the row, disable controls, go to the first row
    std::function<void()> end;     // back to the remembered row, controls enabled
};
template <class DS>
DatasetHold HoldDataset(DS &ds, std::function<void(bool enabled)> controls = {})
{
    auto mark = std::make_shared<decltype(ds.bookmark())>();
    return {[&ds, mark, controls] {
                *mark = ds.bookmark();
                if (controls) controls(false);
                ds.first();
            },
            [&ds, mark, controls] {
                ds.gotoBookmark(*mark);
                if (controls) controls(true);
            }};
}

// One export, from StartExcel to FinishExport. Destroyed before
// FinishExport (an error stopped the export), it still gives the dataset
// back and hides the wait bar; the unfinished workbook is not shown.
class ExcelExport {
public:
    ExcelExport();
    ~ExcelExport();
    ExcelExport(const ExcelExport &) = delete;
    ExcelExport &operator=(const ExcelExport &) = delete;

    // Starts the application with a new workbook; on failure says
    // "Excel 프로그램을 실행할 수 없습니다." and answers false.
    bool StartExcel();
    // Takes the printer flag, shows the wait bar, holds the first sheet's dataset.
    void BeginExport(DatasetHold hold = {});
    // Sheet 1, the active sheet already: its page set-up and its name.
    void FirstSheet(const QString &name);
    // Sheet 1 named right after the start, before the export begins; a name
    // the application refuses counts as a failed start (reported, false).
    bool NameFirstSheet(const QString &name);
    // Landscape, top margin 60 and bottom margin 47 points, only with a printer.
    void SheetPageSetup(int n);
    // Sheet `sheetNo` (2 and above): added after the active sheet from 3 on
    // (or when the workbook holds fewer sheets), set up, named and selected.
    // A name another sheet has already gets " (2)", " (3)", ...; a name the
    // application refuses otherwise throws excel::ExcelError.
    void AddSheet(int sheetNo, const QString &name);

    // The sheet body up to the data rows: BaseStyle with TitleBlock inside,
    // ColumnWidths, GridFrame over `rows` data rows, HeaderRow.
    void SheetBody(int sheetNo, const SheetLayout &layout, const QString &title, int rows);
    void BaseStyle(int sheetNo, const QString &titleRange, const QString &title);
    void TitleBlock(int sheetNo, const QString &titleRange, const QString &title);
    void ColumnWidths(const QVector<double> &widths);
    void GridFrame(const QString &lastColumn, int lastColumnNo, int rows);
    void HeaderRow(const QString &lastColumn, int lastColumnNo, const QStringList &captions);
    // The application becomes visible (after the first sheet's header row).
    void ShowExcel();

    // A cell value; an empty text is not written.
    void PutText(int row, int column, const QString &text);
    // The material-amount cell of an item row.
    void SuppliedCell(int row, int column, const QString &materialText);

    // Sheet 1 shown, the dataset given back, the wait bar hidden, the
    // workbook written and handed to the desktop. A workbook that cannot be
    // written or opened is reported to the user.
    void FinishExport();

    bool printerFlag() const { return printer_; }
    excel::Application &xl() { return *xl_; }

private:
    void endHold();
    std::unique_ptr<excel::Application> xl_;
    bool printer_ = false;
    bool waitShown_ = false;
    DatasetHold hold_;
    bool holding_ = false;
};

// Runs one export. An error of the database or of the spreadsheet after
// the workbook was made ends it with a message (the document window given
// back by ExcelExport) and answers false.
bool GuardedExport(const std::function<bool()> &run);

// Number text of an amount: empty for zero, else NumStr(1, 16, ...) of the
// amount as money (the whole part with separators, right-aligned in 13).
QString AmountText(double value);
QString AmountText(Money value);
// Plain text of a quantity: empty for zero, else the number in its shortest
// general form ("12.5").
QString QuantityText(double value);
// A work type's name kept as text, shown after one blank.
QString WorkTypeNameText(const QString &name);
// A specification kept as text.
QString SpecText(const QString &spec);
// A unit of a work-type sheet.
QString WorkTypeUnitText(const QString &unit);

// The rows of one sheet: one level letter of the document table, the owner
// codes that narrow it, and for item sheets the labour-count rows left out.
struct LevelScope {
    QString abfs;
    bool withoutLabourCount = false;
    std::optional<int> acode, bcode, scode;

    template <class Row>
    bool matches(const Row &r) const
    {
        if (r.text(u"ABFS").trimmed() != abfs) return false;
        if (withoutLabourCount && r.text(u"TAG").trimmed() == u"M") return false;
        if (acode && r.asInt(u"ACODE") != *acode) return false;
        if (bcode && r.asInt(u"BCODE") != *bcode) return false;
        if (scode && r.asInt(u"SCODE") != *scode) return false;
        return true;
    }
};

// Filters the dataset to the scope and opens it at its first row.
template <class DS>
void LevelFilter(DS &ds, const LevelScope &scope)
{
    ds.setFilter([scope](const auto &row) { return scope.matches(row); });
    ds.setFiltered(true);
    ds.open();
    ds.first();
}
// After the sheet: unfiltered and closed.
template <class DS>
void EndLevelFilter(DS &ds)
{
    ds.setFiltered(false);
    ds.close();
}
