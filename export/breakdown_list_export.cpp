/*
 * Builds a two-sheet workbook from the open BOQ's breakdowns. ExportBreakdownList reads the
 * distinct breakdown items first, since an empty list must end the run before Excel is started,
 * and writes them to sheet 1. It then has the breakdown lines refilled, groups them by their
 * three-part key and writes one block per list row to sheet 2. The key joins the two sheets: a
 * list row finds its lines only through it. Cell calls carry no sheet argument, so each sheet is
 * filled completely before the next is selected.
 */
#include "breakdown_list_export.h"

#include "cp949.h"
#include "dataset.h"
#include "export_blocks.h"
#include "firebird.h"
#include "money_text.h"
#include "breakdown_rules.h"
#include "rollup.h"
#include "text_helpers.h"
#include "user_message.h"
#include "work_module.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

using namespace excel;

namespace {

using Key = std::tuple<int, int, int>;

// One row of the breakdown list.
struct ListRow {
    // The first three and the key identify the item; etc also goes into the block's heading as its
    // bracketed label.
    QString name, stan, unit, etc;
    double p = 0, l = 0, s = 0;
    Key key;
};

std::unique_ptr<Dataset> query(TdMf &dm, const QString &sql, const QVariantList &params)
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("breakdowns"));
    ds->setStore(&dm.store());
    ds->setSelect(sql, params);
    ds->open();
    return ds;
}

std::vector<ListRow> readList(TdMf &dm)
{
    // Items using the same breakdown at the same prices collapse into one row through the GROUP
    // BY. A difference in any grouped column, a price or a remark for instance, gives a further
    // row with the same key.
    auto ds = query(dm,
                    QStringLiteral("SELECT NAME, STAN, UNIT, ETC, PCST11, LCST11, SCST11, ICD1, ICD2, ICD3 "
                                   "FROM NDTAIL WHERE TAG = ? AND ABFS = ? "
                                   "GROUP BY NAME, STAN, UNIT, ETC, PCST11, LCST11, SCST11, ICD1, ICD2, ICD3 "
                                   "ORDER BY ICD1, ICD2, ICD3"),
                    {QStringLiteral("D"), QStringLiteral("S")});
    std::vector<ListRow> out;
    for (ds->first(); !ds->eof(); ds->next()) {
        out.push_back({ds->text(u"NAME"), ds->text(u"STAN"), ds->text(u"UNIT"), ds->text(u"ETC"),
                       ds->asDouble(u"PCST11"), ds->asDouble(u"LCST11"), ds->asDouble(u"SCST11"),
                       {ds->asInt(u"ICD1"), ds->asInt(u"ICD2"), ds->asInt(u"ICD3")}});
    }
    return out;
}

// ---- sheets --------------------------------------------------------------------------

SheetLayout listLayout()
{
    // Nine widths serve columns A to I, while the eight captions belong to B to I: A is only a
    // narrow margin.
    return {QStringLiteral("I"), 9, QStringLiteral("B1:I1"), {1, 27, 20, 4, 10, 10, 10, 10, 15},
            {QStringLiteral("명          칭"), QStringLiteral("규       격 "), QStringLiteral("단위"),
             QStringLiteral("자 재 비"), QStringLiteral("노 무 비"), QStringLiteral("경    비"),
             QStringLiteral("   계"), QStringLiteral("비    고")}};
}

QString tenths(double v, int kind)
{
    // Zero is tested before truncation, so only an exact zero leaves the cell empty; a tiny amount
    // such as 0.04 still gets a text.
    if (v == 0) return {};
    return NumStr(kind, 16, Money::fromDouble(v).truncated(1));
}
QString tenths(Money v, int kind)
{
    if (v == Money()) return {};
    return NumStr(kind, 16, v.truncated(1));
}

QString heading(const ListRow &r)
{
    // Padding counts CP949 bytes, where a Hangul syllable takes two: "제1호" measures 5 and gets 10
    // spaces. A label wider than 15 is kept whole, as max stops the count going negative.
    const QString etc = r.etc + RepeatChar(u' ', std::max(0, 15 - cp949::width(r.etc)));
    return QStringLiteral("[") + etc + QStringLiteral("]  ") + QStringLiteral("  명칭: ") + RPadStr(u' ', r.name, 24)
           + QStringLiteral("규격: ") + RPadStr(u' ', r.stan, 17) + QStringLiteral(" (") + r.unit + u')';
}

// One breakdown from sheet row `blockRow` on; answers the rows it took.
int writeBlock(ExcelExport &ex, int blockRow, const ListRow &row, const std::vector<const BoqRow *> &lines)
{
    const int n = int(lines.size());
    // A key without lines writes nothing but still takes its rows, so with the caller's extra one
    // a gap of four stays on the sheet.
    if (n == 0) return 3;
    Application &xl = ex.xl();
    const int r0 = blockRow;
    xl.Cells(r0 + 1, 2).font().setBold(true);
    xl.Cells(r0 + 1, 2).setValue(heading(row));
    const QString cap = QString::number(r0 + 2);
    xl.Range(QStringLiteral("B") + cap, QStringLiteral("M") + cap).interior().setColor(12632256);
    static const char16_t *const captions[] = {
        u"        명           칭", u"      규       격 ", u"단 위", u" 수  량", u" 자재단가", u"  자재금액",
        u" 노무단가", u"  노무금액", u" 경비단가", u"  경비금액", u"      계   ", u"    비     고"};
    for (int c = 0; c < 12; ++c) xl.Cells(r0 + 2, c + 2).setValue(QString::fromUtf16(captions[c]));
    // Starts on the caption row; the loop steps down before writing, so the first line lands on r0
    // + 3.
    int r = r0 + 2;
    for (const BoqRow *l : lines) {
        ++r;
        const QString p22 = rollup::LineMaterialText(*l);
        const rollup::CostSplit amounts = rollup::BreakdownLineAmounts(*l);
        ex.PutText(r, 2, l->NAME);
        ex.PutText(r, 3, SpecText(l->STAN));
        ex.PutText(r, 4, l->UNIT);
        ex.PutText(r, 5, fieldValueText(l->INO));
        ex.PutText(r, 6, tenths(l->PCST11, 1));
        // Compared without spaces because the text may be padded. The leading apostrophe makes
        // Excel keep the cell as text.
        if (DelSpace(p22) != u"0.0") ex.PutText(r, 7, u'\'' + p22);
        if (rollup::IsTotalLine(*l)) {
            ex.PutText(r, 8, tenths(l->LCST11, 1));
            ex.PutText(r, 9, tenths(amounts.L, 1));
            ex.PutText(r, 10, tenths(l->SCST11, 1));
            ex.PutText(r, 11, tenths(amounts.S, 1));
            ex.PutText(r, 12, tenths(amounts.total(), 1));
        } else {
            // An empty text stays empty, otherwise a zero amount would leave a cell holding just
            // an apostrophe.
            auto quoted = [](const QString &t) { return t.isEmpty() ? t : u'\'' + t; };
            ex.PutText(r, 8, tenths(l->LCST11, 1));
            ex.PutText(r, 9, quoted(tenths(amounts.L, 3)));
            ex.PutText(r, 10, tenths(l->SCST11, 1));
            ex.PutText(r, 11, quoted(tenths(amounts.S, 3)));
            ex.PutText(r, 12, quoted(tenths(amounts.total(), 3)));
        }
        ex.PutText(r, 13, l->ETC);
        // This column can hold the word "지급" in place of an amount; the word is centred, amounts
        // go right.
        xl.Cells(r, 7).setHorizontalAlignment(DelSpace(p22) == u"지급" ? xlCenter : xlRight);
        for (int c : {9, 11, 12}) xl.Cells(r, c).setHorizontalAlignment(xlRight);
    }
    // The frame runs one row past the last line. With blockRow 0 and 5 lines: heading in row 1,
    // captions in 2, lines in 3 to 7, ruled from 2 to 8.
    xl.Range(QStringLiteral("B%1").arg(r0 + 2), QStringLiteral("M%1").arg(r0 + n + 3))
        .Cells()
        .borders()
        .setLineStyle(xlContinuous);
    return n + 3;
}

void secondSheetStyle(ExcelExport &ex)
{
    Workbook &wb = ex.xl().Workbooks(1);
    // A new workbook may hold one sheet or several, depending on the user's Excel settings, so a
    // sheet is added only when there is no second.
    if (wb.count() < 2) wb.AddSheet(&wb.Worksheets(1));
    wb.Worksheets(2).setName(QStringLiteral("단위일위대가표"));
    // Must come before the column calls below and the block writing: they go through the
    // application object and so act on the active sheet.
    wb.Worksheets(2).Select();
    Application &xl = ex.xl();
    xl.Columns().font().setName(QStringLiteral("굴림"));
    xl.Columns().font().setSize(9);
    xl.Columns(1).setRowHeight(17);
    const double widths[] = {1, 20, 13, 3, 5, 7, 8, 7, 8, 7, 8, 8, 9};
    for (int i = 0; i < 13; ++i) xl.Columns(i + 1).setColumnWidth(widths[i]);
}

} // namespace

namespace breakdown_export {

bool ExportBreakdownList(TdMf &dm, const QString &projectName)
{
    return GuardedExport([&] {
        const std::vector<ListRow> list = readList(dm);
        if (list.empty()) return false;
        ExcelExport ex;
        if (!ex.StartExcel()) return false;
        if (!ex.NameFirstSheet(QStringLiteral(" 일위대가일람표"))) return false;
        ex.BeginExport();
        ex.SheetPageSetup(1);
        const SheetLayout layout = listLayout();
        ex.BaseStyle(1, layout.titleRange, QStringLiteral("공사명 : ") + projectName);
        ex.ColumnWidths(layout.widths);
        ex.GridFrame(layout.lastColumn, layout.lastColumnNo, int(list.size()));
        ex.HeaderRow(layout.lastColumn, layout.lastColumnNo, layout.captions);
        ex.ShowExcel();
        // Rows 1 and 2 hold the title and the captions.
        int r = 3;
        for (const ListRow &row : list) {
            ex.PutText(r, 2, row.name);
            ex.PutText(r, 3, SpecText(row.stan));
            ex.PutText(r, 4, row.unit);
            ex.PutText(r, 5, AmountText(row.p));
            ex.PutText(r, 6, AmountText(row.l));
            ex.PutText(r, 7, AmountText(row.s));
            ex.PutText(r, 8, AmountText(Money::fromDouble(row.p) + Money::fromDouble(row.l)
                                        + Money::fromDouble(row.s)));
            ex.PutText(r, 9, u' ' + row.etc);
            ++r;
        }

        // The copy: ratio lines recomputed, one total line per breakdown of
        // the list (a breakdown listed twice, under two prices, is summed once).
        std::vector<BoqRow> lines;
        if (!RefillBreakdownCopy(dm.database(), &lines)) return false;
        // The blocks point into `lines`, which must not grow or be reordered from here on.
        std::map<Key, std::vector<const BoqRow *>> blocks;
        for (const BoqRow &l : lines) blocks[rollup::BreakdownIdOf(l)].push_back(&l);
        for (auto &[key, b] : blocks)
            std::stable_sort(b.begin(), b.end(), [](const BoqRow *x, const BoqRow *y) { return x->ODRF < y->ODRF; });

        secondSheetStyle(ex);
        int blockRow = 0;
        // Each block answers its height and one blank row is added: a block of 5 lines takes 8, so
        // the next starts from 9 and puts its heading in row 10. Looking up a key that has no
        // lines adds an empty block, which writeBlock accepts.
        for (const ListRow &row : list) blockRow += writeBlock(ex, blockRow, row, blocks[row.key]) + 1;
        ex.FinishExport();
        return true;
    });
}

} // namespace breakdown_export
