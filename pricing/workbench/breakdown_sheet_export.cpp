/*
 * Writes the lines of one breakdown and their totals row to an Excel sheet. Layout fixes the
 * columns B to M, WriteLine fills them line by line, and ExportListBreakdown runs both inside
 * RunWorkbenchExport.
 */
#include "breakdown_sheet_export.h"

#include "money_text.h"
#include "text_helpers.h"
#include "workbench_export.h"

namespace workbench {

namespace {

using namespace excel;

// Cut toward zero to tenths, as the sheet shows prices and amounts.
Money Tenths(Money m) { return m.truncated(1); }
Money Tenths(double v) { return Tenths(Money::fromDouble(v)); }

// Zero becomes an empty text, so the cell stays blank instead of showing 0.
QString WholeText(Money m) { return m == Money() ? QString() : NumStr(1, 16, m); }
// The leading apostrophe makes Excel keep the figure as text, with its decimal as formatted here.
QString TenthsText(Money m) { return m == Money() ? QString() : QStringLiteral("'") + NumStr(3, 16, m); }

SheetLayout Layout()
{
    SheetLayout l;
    l.lastColumn = QStringLiteral("M");
    l.lastColumnNo = 13;
    l.titleRange = QStringLiteral("B1:M1");
    // Thirteen widths for A to M but twelve captions, because column A is only a narrow margin.
    // The captions must stay in the order in which WriteLine fills columns 2 to 13.
    l.widths = {1, 20, 13, 3, 5, 7, 8, 7, 8, 7, 8, 8, 9};
    l.captions = QStringList{"명          칭", "규       격 ", "단 위", "수  량", "자재단가", "자재금액",
                             "노무단가", "노무금액", "경비단가", "경비금액", "계", "비    고"};
    return l;
}

void WriteLine(ExcelExport &ex, int row, const BoqRow &line)
{
    ex.PutText(row, 2, line.NAME);
    ex.PutText(row, 3, QStringLiteral("'") + line.STAN);
    ex.PutText(row, 4, line.UNIT);
    ex.PutText(row, 5, QuantityText(line.INO));
    ex.PutText(row, 6, WholeText(Tenths(line.PCST11)));
    const QString material = rollup::LineMaterialText(line);
    // The material text is either a figure or the word for supplied material. Blanks are removed
    // so that padding does not disturb the comparisons; a plain 0.0 leaves the cell empty.
    const QString bare = DelSpace(material);
    if (bare != QLatin1String("0.0")) ex.PutText(row, 7, QStringLiteral("'") + material);
    ex.xl().Cells(row, 7).setHorizontalAlignment(bare == QStringLiteral("지급") ? xlCenter : xlRight);
    const rollup::CostSplit amounts = rollup::BreakdownLineAmounts(line);
    ex.PutText(row, 8, WholeText(Tenths(line.LCST11)));
    ex.PutText(row, 9, TenthsText(Tenths(amounts.L)));
    ex.PutText(row, 10, WholeText(Tenths(line.SCST11)));
    ex.PutText(row, 11, TenthsText(Tenths(amounts.S)));
    ex.PutText(row, 12, TenthsText(Tenths(amounts.total())));
    // These cells hold text, which Excel would align to the left.
    for (int c : {9, 11, 12}) ex.xl().Cells(row, c).setHorizontalAlignment(xlRight);
    ex.PutText(row, 13, DelChar(u'-', line.ETC));
}

} // namespace

QString BreakdownSheetTitle(const BreakdownHeading &h)
{
    return QStringLiteral("대가명: ") + RPadStr(u' ', h.name, 35) + QStringLiteral("규격: ") + RPadStr(u' ', h.spec, 21) +
           QStringLiteral("단위: ") + h.unit + QStringLiteral(" 당");
}

bool ExportListBreakdown(const BreakdownHeading &heading, const std::vector<BoqRow> &lines,
                         const LineTotals &totals, DatasetHold hold)
{
    if (lines.empty()) return true;
    return RunWorkbenchExport([&](ExcelExport &ex) {
        // The hold is moved out of the enclosing function's parameter, so this lambda can pass it
        // on only once.
        ex.BeginExport(std::move(hold));
        ex.FirstSheet(QStringLiteral("단위일위대가표"));
        ex.SheetBody(1, Layout(), BreakdownSheetTitle(heading), int(lines.size()));
        ex.ShowExcel();
        // Rows 1 and 2 hold the title and the captions. Five lines fill rows 3 to 7 and leave
        // `row` at 8 for the totals.
        int row = 3;
        for (const BoqRow &line : lines) WriteLine(ex, row++, line);
        ex.PutText(row, 2, QStringLiteral("      계"));
        // Taken from `totals` rather than added up from the sheet, whose line figures are cut to
        // tenths.
        ex.PutText(row, 7, WholeText(totals.P));
        ex.PutText(row, 9, WholeText(totals.L));
        ex.PutText(row, 11, WholeText(totals.S));
        ex.PutText(row, 12, WholeText(totals.T));
    });
}

} // namespace workbench
