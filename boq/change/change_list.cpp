/*
 * Reads, adds, edits and recalculates the work-type rows of NCHNUS, one list at a time. Values
 * move upward: a recalculation descends through the sub-level lists to the item rows, then on the
 * way back writes each work type's unit prices and amounts and returns the list's totals. A single
 * row is found again by its code within the list, since the row keys stay inside a command. The
 * column lists matter as much as the logic, because a row is read and written with just the
 * columns named.
 */
#include "change_list.h"

#include "rollup.h"
#include "row_columns.h"
#include "sheet_rows.h"

namespace boq {

using rollup::detail::ColumnsOf;
using rollup::detail::Keyed;
using rollup::detail::ReadRows;
using rollup::detail::RowWriter;

namespace {

const QString kTable = QStringLiteral("NCHNUS");

// Works on a copy, so the caller's list keeps the table it came with.
WorkTypeList OnChange(WorkTypeList list)
{
    list.table = DocTable::Change;
    return list;
}

// These are exactly the columns SetChangeTotals assigns. One assigned there but absent here would
// change in memory and never reach the table.
const std::vector<rollup::detail::ColumnRef> &AmountColumns()
{
    static const auto columns =
        ColumnsOf({"PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL", "PCTC11", "PCTC12",
                   "LCTC11", "LCTC12", "SCTC11", "SCTC12", "CTCTAL"});
    return columns;
}

// Both sides of a work-type row from the totals below it, × the row's INO.
void SetChangeTotals(ChangeRow &row, const rollup::ChangeLevelTotals &t)
{
    // INO multiplies the after side too. With INO 2.5, a material total of 1,000 before and 1,200
    // after gives PCST12 2,500 and PCTC12 3,000. The overall totals T and TC are stored as amounts
    // alone, with no unit price column.
    const double q = row.INO;
    row.PCST11 = t.P.toDouble();
    row.PCST12 = LineAmount(t.P, q);
    row.LCST11 = t.L.toDouble();
    row.LCST12 = LineAmount(t.L, q);
    row.SCST11 = t.S.toDouble();
    row.SCST12 = LineAmount(t.S, q);
    row.CSTTAL = LineAmount(t.T, q);
    row.PCTC11 = t.PC.toDouble();
    row.PCTC12 = LineAmount(t.PC, q);
    row.LCTC11 = t.LC.toDouble();
    row.LCTC12 = LineAmount(t.LC, q);
    row.SCTC11 = t.SC.toDouble();
    row.SCTC12 = LineAmount(t.SC, q);
    row.CTCTAL = LineAmount(t.TC, q);
}

// The initialiser is positional: three parts and their sum for the before side, then the same for
// the after side. Parts of 100, 50 and 10 give a side total of 160.
rollup::ChangeLevelTotals FromItems(const rollup::ChangeItemTotals &i)
{
    return {i.P, i.L, i.S, i.P + i.L + i.S, i.PC, i.LC, i.SC, i.PC + i.LC + i.SC};
}

} // namespace

const std::vector<rollup::detail::ColumnRef> &ChangeColumnRefs()
{
    // Built on the first call and shared by later ones; the order is that of kChangeColumns.
    static const std::vector<rollup::detail::ColumnRef> columns = [] {
        std::vector<rollup::detail::ColumnRef> c;
        for (std::string_view name : kChangeColumns) c.push_back(rollup::detail::ColumnOf(name));
        return c;
    }();
    return columns;
}

std::vector<ChangeRow> ChangeListRows(db::Database &work, const WorkTypeList &l)
{
    const WorkTypeList list = OnChange(l);
    std::vector<ChangeRow> out;
    InTransaction(work, [&](db::Transaction &tr) {
        for (auto &k : ReadRows<ChangeRow>(work, tr, kTable, ChangeColumnRefs(), list.where(), list.params(),
                                           QStringLiteral("ODRF")))
            out.push_back(std::move(k.row));
    });
    return out;
}

std::optional<ChangeRow> ChangeListRow(db::Database &work, const WorkTypeList &l, int code)
{
    const WorkTypeList list = OnChange(l);
    std::optional<ChangeRow> out;
    InTransaction(work, [&](db::Transaction &tr) {
        auto rows = ReadRows<ChangeRow>(work, tr, kTable, ChangeColumnRefs(), CodeCondition(list), CodeParams(list, code),
                                        QStringLiteral("ODRF"));
        // Should several rows carry the code, the first by ODRF is returned; no match leaves the
        // optional empty.
        if (!rows.empty()) out = std::move(rows.front().row);
    });
    return out;
}

ChangeRow AddChangeLine(db::Database &work, const WorkTypeList &l, const ChangeLineEntry &entry,
                        std::optional<int> before)
{
    const WorkTypeList list = OnChange(l);
    // The new row has no codes or order number yet, so PlaceNewLine must run before InsertRow.
    // Both share one transaction, so a failed insert does not leave the list half arranged.
    ChangeRow row = NewChangeLineRow(entry, list.level);
    InTransaction(work, [&](db::Transaction &tr) {
        PlaceNewLine(work, tr, list, row, before);
        InsertRow(work, tr, DocTable::Change, row);
    });
    return row;
}

void EditChangeLine(db::Database &work, const WorkTypeList &l, int code, const ChangeLineEntry &entry)
{
    const WorkTypeList list = OnChange(l);
    auto columns = AmountColumns();
    // The row is read and written with this same set: the amounts plus the other fields an entry
    // fills. SUB has to be read as well as written.
    for (const auto &c : ColumnsOf({"NOADD", "INO", "CNO", "ETC", "SUB", "TAG"})) columns.push_back(c);
    InTransaction(work, [&](db::Transaction &tr) {
        auto rows = ReadRows<ChangeRow>(work, tr, kTable, columns, CodeCondition(list), CodeParams(list, code),
                                        QString());
        if (rows.empty()) throw db::Error(QStringLiteral("수정할 공종이 없습니다."));
        RowWriter<ChangeRow> writer(work, tr, kTable, columns);
        for (auto &k : rows) {
            ApplyChangeLineEntry(k.row, entry, list.level);
            writer.write(k);
        }
    });
}

// Small work types, and lines whose TAG is not the list's letter, are editable without a query.
// For the others the rows below are counted under the row's own code.
bool ChangeLineKindEditable(db::Database &work, const WorkTypeList &l, const ChangeRow &row)
{
    const WorkTypeList list = OnChange(l);
    if (list.level >= 2 || row.TAG.trimmed() != list.letter()) return true;
    return CountRowsBelow(work, list, CodeOf(row, list.level)) == 0;
}

namespace {
// The levels' totals as the list's sum rows give them, inside `tr`.
rollup::ChangeLevelTotals ChangeListTotalsIn(db::Database &work, db::Transaction &tr, const WorkTypeList &list)
{
    // Codes the level does not have are passed as 0: the top list has neither, a middle list has
    // acode alone, and a small list has both.
    switch (list.level) {
    case 0: return RollUpChangeTopLevel(work, tr, 0, 0);
    case 1: return RollUpChangeSubLevel(work, tr, list.acode, 0);
    default: return RollUpChangeSubLevel(work, tr, list.acode, list.bcode);
    }
}

} // namespace

// Only the level and the codes of `list` are used, so it need not be switched to the change table
// first.
rollup::ChangeLevelTotals ChangeListTotals(db::Database &work, const WorkTypeList &list)
{
    rollup::ChangeLevelTotals t;
    InTransaction(work, [&](db::Transaction &tr) { t = ChangeListTotalsIn(work, tr, list); });
    return t;
}

// Negative when the change lowers the total: 1,200 before and 1,000 after give -200.
Money ChangeDifference(const rollup::ChangeLevelTotals &t)
{
    return t.TC - t.T;
}

namespace {

// Gathers the sums of all rows first, then writes them, and only then asks for the list's totals,
// which must be taken from the rows as just written.
rollup::ChangeLevelTotals RecalcChangeListIn(db::Database &work, db::Transaction &tr, const WorkTypeList &list)
{
    auto columns = AmountColumns();
    for (const auto &c : ColumnsOf({"ACODE", "BCODE", "SCODE", "TAG", "SUB", "INO"})) columns.push_back(c);
    QVariantList p = list.params();
    // The letter goes last to match the TAG condition appended to the list's own. Ratio and
    // non-summed lines are thereby left out of the rewriting.
    p << list.letter();
    std::vector<Keyed<ChangeRow>> rows = ReadRows<ChangeRow>(
        work, tr, kTable, columns, list.where() + QStringLiteral(" AND TAG = ?"), p, QStringLiteral("ODRF"));
    std::vector<rollup::ChangeLevelTotals> sums;
    for (const auto &k : rows) {
        const int code = CodeOf(k.row, list.level);
        // A row with sub-levels takes the totals of its child list, which is recalculated first;
        // another takes the sum of its items. At level 2 SUB is ignored, which ends the recursion.
        // Each row adds one entry, so sums[i] belongs to rows[i].
        if (k.row.SUB == 1 && list.level < 2) {
            sums.push_back(RecalcChangeListIn(work, tr, list.childOf(code)));
        } else {
            const rollup::ItemScope s = list.codesOf(code);
            sums.push_back(FromItems(SumChangeItems(work, tr, s.acode, s.bcode, s.scode)));
        }
    }
    RowWriter<ChangeRow> writer(work, tr, kTable, AmountColumns());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ChangeRow before = rows[i].row;
        SetChangeTotals(rows[i].row, sums[i]);
        writer.write(rows[i], before);
    }
    return ChangeListTotalsIn(work, tr, list);
}

} // namespace

rollup::ChangeLevelTotals RecalcChangeList(db::Database &work, const WorkTypeList &l, bool *changed)
{
    // The lower levels and this one are written in one transaction: a
    // failure half-way leaves no parent row out of step with its children.
    rollup::ChangeLevelTotals totals;
    const bool wrote = InTransactionChanging(work, [&](db::Transaction &tr) {
        totals = RecalcChangeListIn(work, tr, OnChange(l));
    });
    if (changed) *changed = wrote;
    return totals;
}

void WriteChangeTotalsToRow(db::Database &work, const WorkTypeList &l, int code,
                            const rollup::ChangeLevelTotals &totals)
{
    const WorkTypeList list = OnChange(l);
    auto columns = AmountColumns();
    // INO is read because SetChangeTotals multiplies by it, but the writer below has the amount
    // columns alone and leaves it untouched. If no row has the code, nothing is written and no
    // error is raised.
    columns.push_back(rollup::detail::ColumnOf("INO"));
    InTransaction(work, [&](db::Transaction &tr) {
        auto rows = ReadRows<ChangeRow>(work, tr, kTable, columns, CodeCondition(list), CodeParams(list, code),
                                        QString());
        RowWriter<ChangeRow> writer(work, tr, kTable, AmountColumns());
        for (auto &k : rows) {
            // A list closed as it was leaves the document unchanged.
            const ChangeRow before = k.row;
            SetChangeTotals(k.row, totals);
            writer.write(k, before);
        }
    });
}

} // namespace boq
