/*
 * Reads, changes, orders and totals the rows of one work-type list, which a WorkTypeList names by
 * table, level and parent codes. Its where() and params() form a matched pair that selects the
 * list's rows, and CodeCondition with CodeParams narrows them to one code. Totals flow upward:
 * RecalcRows descends to the lowest lists and rewrites the work types on the way back, while
 * RollUpToTop starts at one list and carries its totals to the rows above. Overloads that take a
 * Transaction join the caller's; their counterparts without one open their own.
 */
#include "work_type_list.h"

#include "money_text.h"
#include "rollup.h"
#include "row_columns.h"
#include "user_facing_error.h"

#include <algorithm>

namespace boq {

using rollup::detail::ColumnsOf;
using rollup::detail::Keyed;
using rollup::detail::ReadRows;
using rollup::detail::RowWriter;

namespace {

Money M(double v) { return Money::fromDouble(v); }

double Times(Money unit, double quantity)
{
    return Money::product(unit, M(quantity), 4, Money::Rounding::HalfEven).toDouble();
}

std::vector<Keyed<BoqRow>> ReadList(db::Database &work, db::Transaction &tr, const WorkTypeList &list,
                                    const std::vector<rollup::detail::ColumnRef> &columns)
{
    return ReadRows<BoqRow>(work, tr, TableName(list.table), columns, list.where(), list.params(),
                            QStringLiteral("ODRF"));
}

} // namespace

QString CodeCondition(const WorkTypeList &list)
{
    return list.where() + QStringLiteral(" AND ") + list.codeColumn() + QStringLiteral(" = ?");
}

// The code is bound last because CodeCondition appends its placeholder after those of where().
// Further placeholders in a statement must be bound in the order of its text.
QVariantList CodeParams(const WorkTypeList &list, int code)
{
    QVariantList p = list.params();
    p << code;
    return p;
}

void Check(bool ok)
{
    if (!ok) throw ShownFailure();
}

QString WorkTypeList::codeColumn() const
{
    switch (level) {
    case 0: return QStringLiteral("ACODE");
    case 1: return QStringLiteral("BCODE");
    default: return QStringLiteral("SCODE");
    }
}

QString WorkTypeList::where() const
{
    // The letter in ABFS separates the levels, and the parent codes separate lists of the same
    // level. params() must bind as many values, in the same order, as there are placeholders here.
    switch (level) {
    case 0: return QStringLiteral("ABFS = ?");
    case 1: return QStringLiteral("ABFS = ? AND ACODE = ?");
    default: return QStringLiteral("ABFS = ? AND ACODE = ? AND BCODE = ?");
    }
}

QVariantList WorkTypeList::params() const
{
    QVariantList p{letter()};
    if (level >= 1) p << acode;
    if (level >= 2) p << bcode;
    return p;
}

rollup::ItemScope WorkTypeList::codesOf(int code) const
{
    // Codes below the row's own level are 0. In the level 1 list under acode 3, code 7 gives {3,
    // 7, 0}; RecalcRows looks up item totals by this key.
    switch (level) {
    case 0: return {code, 0, 0};
    case 1: return {acode, code, 0};
    default: return {acode, bcode, code};
    }
}

WorkTypeList WorkTypeList::childOf(int code) const
{
    // Meant for levels 0 and 1: code 3 in the top list opens level 1 with acode 3, and code 7 in
    // that list opens level 2 with acode 3 and bcode 7. Nothing lies below level 2, so RecalcRows
    // tests the level before it calls this.
    return level == 0 ? WorkTypeList{table, 1, code, 0} : WorkTypeList{table, 2, acode, code};
}

int CodeOf(const BoqRow &row, int level)
{
    return level == 0 ? row.ACODE : level == 1 ? row.BCODE : row.SCODE;
}

bool OpensLowerLevel(const BoqRow &row)
{
    const QString tag = row.TAG.trimmed();
    return !tag.isEmpty() && tag != u"E" && tag != u"R" && tag != u"T";
}

std::vector<BoqRow> ListRows(db::Database &work, const WorkTypeList &list)
{
    std::vector<BoqRow> rows;
    InTransaction(work, [&](db::Transaction &tr) {
        for (auto &k : ReadList(work, tr, list, BoqColumnRefs())) rows.push_back(std::move(k.row));
    });
    return rows;
}

std::optional<BoqRow> ListRow(db::Database &work, const WorkTypeList &list, int code)
{
    std::optional<BoqRow> row;
    InTransaction(work, [&](db::Transaction &tr) {
        auto rows = ReadRows<BoqRow>(work, tr, TableName(list.table), BoqColumnRefs(), CodeCondition(list),
                                     CodeParams(list, code), QStringLiteral("ODRF"));
        if (!rows.empty()) row = std::move(rows.front().row);
    });
    return row;
}

int NextListCode(db::Database &work, db::Transaction &tr, const WorkTypeList &list)
{
    // Sum, ratio and non-summed rows share the level letter, so their codes count too. Codes 1, 2
    // and 5 give 6: gaps are not filled, and an empty list starts at 1.
    return int(ScalarInt(work, tr,
                         QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3")
                             .arg(list.codeColumn(), TableName(list.table), list.where()),
                         list.params())) +
           1;
}

void ShiftLevelOrder(db::Database &work, db::Transaction &tr, const WorkTypeList &list, int order)
{
    QVariantList p = list.params();
    p << order;
    work.executeImmediate(tr,
                          QStringLiteral("UPDATE %1 SET ODRF = ODRF + 1 WHERE %2 AND ODRF >= ?")
                              .arg(TableName(list.table), list.where()),
                          p);
}

int PlaceNewRow(db::Database &work, db::Transaction &tr, const WorkTypeList &list, std::optional<int> before)
{
    // Inserting before 3 first turns orders 3 and 4 into 4 and 5, then returns the free 3. The row
    // must be inserted in the same transaction, or the shift could be kept without it.
    if (before) {
        ShiftLevelOrder(work, tr, list, *before);
        return *before;
    }
    return int(ScalarInt(work, tr,
                         QStringLiteral("SELECT MAX(ODRF) FROM %1 WHERE %2").arg(TableName(list.table), list.where()),
                         list.params())) +
           1;
}

void PlaceNewLine(db::Database &work, db::Transaction &tr, const WorkTypeList &list, BoqRow &row,
                  std::optional<int> before)
{
    const rollup::ItemScope codes = list.codesOf(NextListCode(work, tr, list));
    row.ACODE = codes.acode;
    row.BCODE = codes.bcode;
    row.SCODE = codes.scode;
    row.ODRF = PlaceNewRow(work, tr, list, before);
}

namespace {

// The list's totals with the written line in them: a line that would carry
// one beyond the money range is refused, and its transaction with it.
void RequireListTotalsInRange(db::Database &work, db::Transaction &tr, const WorkTypeList &list)
{
    // Runs after the write in the same transaction, so the sums already include the new or changed
    // line. The order of the four sums must match the names in `what`.
    db::Statement st(work, tr, QStringLiteral("SELECT SUM(PCST12), SUM(LCST12), SUM(SCST12), SUM(CSTTAL) FROM %1 WHERE %2")
                                   .arg(TableName(list.table), list.where()));
    db::Cursor cur = st.open(tr, list.params());
    if (!cur.next()) return;
    const char16_t *const what[4] = {u"재료비 합계", u"노무비 합계", u"경비 합계", u"합계"};
    for (int i = 0; i < 4; ++i)
        if (!Money::fits(cur.value(i).toDouble())) throw UserFacingError(ResultRangeMessage(QString::fromUtf16(what[i])));
}

} // namespace

BoqRow AddLine(db::Database &work, const WorkTypeList &list, const LineEntry &entry, std::optional<int> before)
{
    BoqRow row = NewLineRow(entry, list.level);
    InTransaction(work, [&](db::Transaction &tr) {
        // PlaceNewLine fills the codes and ODRF of `row` through the reference, so it must precede
        // InsertRow, and the row returned to the caller carries them too.
        PlaceNewLine(work, tr, list, row, before);
        InsertRow(work, tr, list.table, row);
        RequireListTotalsInRange(work, tr, list);
    });
    return row;
}

void EditLine(db::Database &work, const WorkTypeList &list, int code, const LineEntry &entry)
{
    // These are the fields ApplyLineEntry sets; one added there must be added here, or the edit
    // would not store it. SUB has to be read as well: at level 2 ApplyLineEntry leaves it alone,
    // and the value read is the one kept. Codes, order and level letter are not part of an edit.
    const auto columns = ColumnsOf({"NOADD", "INO", "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12",
                                    "CSTTAL", "ETC", "SUB", "TAG"});
    InTransaction(work, [&](db::Transaction &tr) {
        auto rows = ReadRows<BoqRow>(work, tr, TableName(list.table), columns, CodeCondition(list),
                                     CodeParams(list, code), QString());
        if (rows.empty()) throw db::Error(QStringLiteral("수정할 공종이 없습니다."));
        RowWriter<BoqRow> writer(work, tr, TableName(list.table), columns);
        for (auto &k : rows) {
            ApplyLineEntry(k.row, entry, list.level);
            writer.write(k);
        }
        RequireListTotalsInRange(work, tr, list);
    });
}

namespace {

// The rows below the work type with `code`: its branch without the row itself.
QString BranchCondition(const WorkTypeList &list, int code, QVariantList &params)
{
    const rollup::ItemScope c = list.codesOf(code);
    // Excluding the list's letter leaves out the row itself, which has the same codes. At level 1
    // with acode 3 and code 7 the condition asks for ACODE 3 and BCODE 7 in rows of other levels;
    // the parent row does not match, because its BCODE is 0.
    QString where = QStringLiteral("ABFS <> ? AND ACODE = ?");
    params = {list.letter(), c.acode};
    if (list.level >= 1) {
        where += QStringLiteral(" AND BCODE = ?");
        params << c.bcode;
    }
    if (list.level >= 2) {
        where += QStringLiteral(" AND SCODE = ?");
        params << c.scode;
    }
    return where;
}

} // namespace

int CountRowsBelow(db::Database &work, const WorkTypeList &list, int code)
{
    QVariantList p;
    const QString where = BranchCondition(list, code, p);
    int n = 0;
    InTransaction(work, [&](db::Transaction &tr) {
        n = int(ScalarInt(work, tr, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(TableName(list.table), where),
                          p));
    });
    return n;
}

void DeleteLine(db::Database &work, const WorkTypeList &list, int code)
{
    const std::optional<BoqRow> row = ListRow(work, list, code);
    if (!row) return;
    const rollup::ItemScope branch = list.codesOf(code);
    // Decided by the tag alone: for a sum, ratio, non-summed or untagged row only the row itself
    // is deleted.
    const bool withBranch = OpensLowerLevel(*row);
    // One transaction: the breakdowns only the branch used go with the
    // branch, or neither goes.
    InTransaction(work, [&](db::Transaction &tr) {
        const QString table = TableName(list.table);
        // Comes before the deletes, while the rows of the branch are still in the table, and is
        // done for the BOQ table alone.
        if (withBranch && list.table == DocTable::Boq) PurgeOrphanBreakdowns(work, tr, branch);
        if (withBranch) {
            // Breakdown lines belong to no branch; the purge took the orphans.
            QVariantList p;
            const QString where = BranchCondition(list, code, p) + QStringLiteral(" AND ABFS <> 'X'");
            work.executeImmediate(tr, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), p);
        }
        // BranchCondition excludes the row itself, so it needs a delete of its own. The
        // renumbering that follows closes the gap and also clears the list's move marks.
        work.executeImmediate(tr, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, CodeCondition(list)),
                              CodeParams(list, code));
        RenumberRowsWhere(work, tr, list.table, list.where(), list.params());
    });
}

void RenumberRows(db::Database &work, const WorkTypeList &list)
{
    InTransaction(work, [&](db::Transaction &tr) { RenumberRowsWhere(work, tr, list.table, list.where(), list.params()); });
}

void MarkForMove(db::Database &work, const WorkTypeList &list, int code)
{
    QVariantList p{QStringLiteral("T")};
    p << CodeParams(list, code);
    InTransaction(work, [&](db::Transaction &tr) {
        work.executeImmediate(tr, QStringLiteral("UPDATE %1 SET MVE = ? WHERE %2").arg(TableName(list.table), CodeCondition(list)),
                              p);
    });
}

void ClearMoveMarks(db::Database &work, const WorkTypeList &list)
{
    QVariantList p{QStringLiteral("F")};
    p << list.params();
    InTransaction(work, [&](db::Transaction &tr) {
        // The test on MVE leaves rows already cleared unwritten. In SQL a NULL mark does not
        // satisfy it, so such a row stays as it is.
        work.executeImmediate(tr,
                              QStringLiteral("UPDATE %1 SET MVE = ? WHERE %2 AND MVE <> 'F'")
                                  .arg(TableName(list.table), list.where()),
                              p);
    });
}

int MoveMarkedRows(db::Database &work, const WorkTypeList &list, int targetCode)
{
    int landed = 0;
    const auto columns = ColumnsOf({"ACODE", "BCODE", "SCODE", "ODRF", "MVE"});
    InTransaction(work, [&](db::Transaction &tr) {
        auto rows = ReadList(work, tr, list, columns);
        auto target = std::find_if(rows.begin(), rows.end(),
                                   [&](const auto &k) { return CodeOf(k.row, list.level) == targetCode; });
        if (target == rows.end()) throw db::Error(QStringLiteral("이동할 위치의 자료가 없습니다."));
        // The rows come sorted by ODRF, so marked rows keep their relative order. With orders 1 to
        // 5, rows 4 and 5 marked and row 2 as target, a is 2: rows 4 and 5 become 2 and 3, rows 2
        // and 3 become 4 and 5, and row 1 stays.
        const int a = target->row.ODRF;
        int marked = 0;
        for (const auto &k : rows) marked += k.row.MVE.trimmed() == u"T";
        RowWriter<BoqRow> writer(work, tr, TableName(list.table), columns);
        // With nothing marked the transaction commits without a change and the result is 0.
        if (marked == 0) return;
        int next = a;
        for (auto &k : rows) {
            const BoqRow before = k.row;
            // A marked row takes the next slot wherever it stood, even when it is the target
            // itself; unmarked rows from a onward move down by the number of marked rows.
            if (k.row.MVE.trimmed() == u"T") k.row.ODRF = next++;
            else if (k.row.ODRF >= a) k.row.ODRF += marked;
            k.row.MVE = QStringLiteral("F");
            writer.write(k, before);
        }
        landed = a;
    });
    return landed;
}

rollup::LevelTotals ListTotals(db::Database &work, const WorkTypeList &list)
{
    rollup::LevelTotals t;
    switch (list.level) {
    case 0: Check(RollUpTopLevel(work, t, 0, 0)); break;
    case 1: Check(RollUpSubLevel(work, t, list.acode, 0)); break;
    default: Check(RollUpSubLevel(work, t, list.acode, list.bcode)); break;
    }
    return t;
}

namespace {

// SetTotals does not change INO but multiplies by it, so it has to be read along with the amounts.
const std::vector<rollup::detail::ColumnRef> &AmountColumns()
{
    static const auto columns = ColumnsOf({"INO", "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"});
    return columns;
}

void SetTotals(BoqRow &row, Money p, Money l, Money s, Money t)
{
    // Totals of the level below become unit prices here. P 100, L 50, S 0 and T 150 with INO 2
    // give amounts of 200, 100 and 0 and a CSTTAL of 300.
    row.PCST11 = p.toDouble();
    row.PCST12 = Times(p, row.INO);
    row.LCST11 = l.toDouble();
    row.LCST12 = Times(l, row.INO);
    row.SCST11 = s.toDouble();
    row.SCST12 = Times(s, row.INO);
    row.CSTTAL = Times(t, row.INO);
}

rollup::LevelTotals ListTotals(db::Database &work, db::Transaction &tr, const WorkTypeList &list)
{
    switch (list.level) {
    case 0: return RollUpTopLevel(work, tr, 0, 0);
    case 1: return RollUpSubLevel(work, tr, list.acode, 0);
    default: return RollUpSubLevel(work, tr, list.acode, list.bcode);
    }
}

// Rewrites the work types of `list` from the levels below them (the item
// lists' totals already in `items`) and returns the list's totals.
rollup::LevelTotals RecalcRows(db::Database &work, db::Transaction &tr, const WorkTypeList &list,
                               const ItemListTotals &items)
{
    // The amounts too: a row is written only when they change.
    static const auto keyColumns = ColumnsOf({"ACODE", "BCODE", "SCODE", "TAG", "SUB", "INO", "PCST11", "PCST12",
                                              "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"});
    QVariantList p = list.params();
    // The extra value is for TAG = ?, which limits the rewrite to true work types. Sum, ratio and
    // non-summed rows carry other tags and are not touched by the loops below.
    p << list.letter();
    std::vector<Keyed<BoqRow>> rows = ReadRows<BoqRow>(work, tr, TableName(list.table), keyColumns,
                                                       list.where() + QStringLiteral(" AND TAG = ?"), p,
                                                       QStringLiteral("ODRF"));
    std::vector<rollup::CostSplit> sums;
    sums.reserve(rows.size());
    for (const auto &k : rows) {
        const int code = CodeOf(k.row, list.level);
        // SUB 1 means the work type is split further, so its unit totals come from its child list,
        // recalculated first; otherwise they come from its item list. The level test ends the
        // recursion at level 2 even if SUB is set there.
        if (k.row.SUB == 1 && list.level < 2) {
            const rollup::LevelTotals t = RecalcRows(work, tr, list.childOf(code), items);
            sums.push_back({t.P, t.L, t.S});
        } else {
            // A list without rows sums to 0.
            const auto found = items.find(list.codesOf(code));
            sums.push_back(found != items.end() ? found->second : rollup::CostSplit{});
        }
    }
    RowWriter<BoqRow> writer(work, tr, TableName(list.table), AmountColumns());
    for (size_t i = 0; i < rows.size(); ++i) {
        const rollup::CostSplit &c = sums[i];
        const BoqRow before = rows[i].row;
        SetTotals(rows[i].row, c.P, c.L, c.S, c.total());
        writer.write(rows[i], before);
    }
    // Taken after the writes and in the same transaction, so the totals rest on the new amounts.
    return ListTotals(work, tr, list);
}

} // namespace

rollup::LevelTotals RecalcList(db::Database &work, const WorkTypeList &list, bool *changed)
{
    const int a = list.level >= 1 ? list.acode : 0;
    const int b = list.level >= 2 ? list.bcode : 0;
    // One transaction for the whole walk: every level is rewritten, or none.
    rollup::LevelTotals totals;
    InTransaction(
        work,
        [&](db::Transaction &tr) {
            // Without a parent code all items are recalculated; otherwise the work is limited to a
            // and b. Either way the item totals are ready before RecalcRows looks them up. The
            // rows above the list are not updated here; WriteTotalsUp and RollUpToTop do that.
            if (a == 0) {
                totals = RecalcRows(work, tr, list, RecalcAllItems(work, tr));
                return;
            }
            RecalcBreakdowns(work, tr, a, b);
            totals = RecalcRows(work, tr, list, RollUpAllItems(work, tr, a, b));
        },
        changed);
    return totals;
}

namespace {

void WriteTotalsToRow(db::Database &work, db::Transaction &tr, const WorkTypeList &list, int code,
                      const rollup::LevelTotals &totals)
{
    auto rows = ReadRows<BoqRow>(work, tr, TableName(list.table), AmountColumns(), CodeCondition(list),
                                 CodeParams(list, code), QString());
    RowWriter<BoqRow> writer(work, tr, TableName(list.table), AmountColumns());
    for (auto &k : rows) {
        const BoqRow before = k.row;
        SetTotals(k.row, totals.P, totals.L, totals.S, totals.T);
        writer.write(k, before);
    }
}

} // namespace

void RollUpToTop(db::Database &work, db::Transaction &tr, const WorkTypeList &from)
{
    for (WorkTypeList list = from;;) {
        // From the level 2 list under acode 3 and bcode 7, the totals go to row 7 of the middle
        // list, and that list's totals then go to row 3 of the top list. Each write must precede
        // the next ListTotals, which builds on it. The top list is totalled as well, though no row
        // above it takes the result.
        const rollup::LevelTotals t = ListTotals(work, tr, list);
        if (list.level == 0) return;
        const WorkTypeList above = list.level == 1 ? WorkTypeList::top(list.table)
                                                   : WorkTypeList::middle(list.acode, list.table);
        WriteTotalsToRow(work, tr, above, list.level == 1 ? list.acode : list.bcode, t);
        list = above;
    }
}

void WriteTotalsToRow(db::Database &work, const WorkTypeList &list, int code, const rollup::LevelTotals &totals)
{
    InTransaction(work, [&](db::Transaction &tr) { WriteTotalsToRow(work, tr, list, code, totals); });
}

void RollUpToTop(db::Database &work, const WorkTypeList &list)
{
    InTransaction(work, [&](db::Transaction &tr) { RollUpToTop(work, tr, list); });
}

void WriteTotalsUp(db::Database &work, const WorkTypeList &list, int code, const rollup::LevelTotals &totals,
                   bool *changed)
{
    InTransaction(
        work,
        [&](db::Transaction &tr) {
            // The row is written first so that the roll-up of its own list already includes it.
            // Both steps share one transaction, and `changed` answers for both.
            WriteTotalsToRow(work, tr, list, code, totals);
            RollUpToTop(work, tr, list);
        },
        changed);
}

} // namespace boq
