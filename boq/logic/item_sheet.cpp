/*
 * Runs the reads, structural edits and recalculation of an item list. A SheetScope yields a WHERE
 * text and its parameters in matching order, and the list statements here are built on that pair.
 * Adding, copying, deleting and toggling change rows and order numbers in a transaction but leave
 * ratio rows, sum rows and totals as they were, so a recalculation has to follow. CalcRows does
 * the arithmetic in memory; BoqRecalc wraps it as a callback. The stored, held and whole-table
 * routines differ in where they take rows from, and all hand them to RecalcAndWrite, which updates
 * the changed rows by key.
 */
#include "item_sheet.h"

#include "dataset.h"
#include "rollup.h"
#include "row_columns.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace boq {

using rollup::detail::ColumnsOf;
using rollup::detail::Keyed;
using rollup::detail::ReadRows;
using rollup::detail::RowWriter;
using rollup::detail::ValueOf;

namespace {

const QString kItems = QStringLiteral("NDTAIL");


// The columns a recalculation may store. INO is among them because ratio rows get their quantity
// set there. A column changed in memory but missing here would not be written, and its row would
// count as changed again at the next recalculation.
const std::vector<rollup::detail::ColumnRef> &PriceColumns()
{
    static const auto columns =
        ColumnsOf({"INO", "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"});
    return columns;
}

// The key alone picks the row; no scope condition is added. A caller that also works with a scope
// must pass a key taken from that sheet.
std::optional<Keyed<BoqRow>> ReadByKey(db::Database &work, db::Transaction &tr, const QByteArray &key,
                                       DocTable table = DocTable::Boq)
{
    auto rows = ReadRows<BoqRow>(work, tr, TableName(table), BoqColumnRefs(), QStringLiteral("RDB$DB_KEY = ?"), {key},
                                 QString());
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// The callers compare with a single letter, so blanks stored around TAG have to go first.
QString Kind(const BoqRow &row) { return row.TAG.trimmed(); }

} // namespace

// ---- scope ------------------------------------------------------------------

SheetScope SheetScope::of(const WorkTypeList &list, int code)
{
    // A list's level counts from 0 and the depth from 1: a code of the top list gives depth 1, one
    // of a small list depth 3.
    const rollup::ItemScope c = list.codesOf(code);
    return {c.acode, c.bcode, c.scode, list.level + 1};
}

WorkTypeList SheetScope::ownerList() const
{
    switch (depth) {
    case 1: return WorkTypeList::top();
    case 2: return WorkTypeList::middle(acode);
    default: return WorkTypeList::small(acode, bcode);
    }
}

int SheetScope::ownerCode() const { return depth == 1 ? acode : depth == 2 ? bcode : scode; }

// Codes below the depth are zeroed even if the scope carries values there: 3, 5, 7 at depth 2
// gives 3, 5, 0.
rollup::ItemScope SheetScope::codes() const
{
    return {acode, depth >= 2 ? bcode : 0, depth >= 3 ? scode : 0};
}

// The parameter marks come in the order of params(): depth 2 gives two marks, for acode and bcode.
// Callers append their own conditions after this text and their own values after params(), so both
// orders must change together.
QString SheetScope::whereAllKinds() const
{
    QString w = QStringLiteral("ABFS = 'S' AND ACODE = ?");
    if (depth >= 2) w += QStringLiteral(" AND BCODE = ?");
    if (depth >= 3) w += QStringLiteral(" AND SCODE = ?");
    return w;
}

// The added condition has no parameter, so params() serves both texts. In SQL a row whose TAG is
// NULL fails this test too and is on no sheet.
QString SheetScope::where() const
{
    return whereAllKinds() + QStringLiteral(" AND TAG <> 'M'");
}

QVariantList SheetScope::params() const
{
    QVariantList p{acode};
    if (depth >= 2) p << bcode;
    if (depth >= 3) p << scode;
    return p;
}

// ---- rows -------------------------------------------------------------------

std::vector<SheetRow> ReadSheet(db::Database &work, const SheetScope &scope)
{
    std::vector<SheetRow> out;
    InTransaction(work, [&](db::Transaction &tr) {
        for (auto &k : ReadRows<BoqRow>(work, tr, kItems, BoqColumnRefs(), scope.where(), scope.params(),
                                        QStringLiteral("ODRF")))
            out.push_back({std::move(k.key), std::move(k.row)});
    });
    return out;
}

std::optional<BoqRow> SheetRowByKey(db::Database &work, const QByteArray &key)
{
    std::optional<BoqRow> row;
    InTransaction(work, [&](db::Transaction &tr) {
        if (auto k = ReadByKey(work, tr, key)) row = std::move(k->row);
    });
    return row;
}

// With rows numbered 1, 2, 3 and `order` 2 the numbers become 1, 3, 4. It runs in the caller's
// transaction so that the gap and the row that fills it are committed together.
void ShiftItemOrder(db::Database &work, db::Transaction &tr, DocTable table, const SheetScope &scope, int order)
{
    QVariantList p = scope.params();
    p << order;
    work.executeImmediate(tr,
                          QStringLiteral("UPDATE %1 SET ODRF = ODRF + 1 WHERE %2 AND ODRF >= ?")
                              .arg(TableName(table), scope.where()),
                          p);
}

int PlaceNewItem(db::Database &work, db::Transaction &tr, DocTable table, const SheetScope &scope,
                 std::optional<int> before)
{
    if (before) {
        ShiftItemOrder(work, tr, table, scope, *before);
        return *before;
    }
    // Gaps are not filled: after 1, 2, 5 the new row gets 6. On an empty sheet MAX gives NULL, so
    // the first number rests on ScalarInt reading that as 0.
    return int(ScalarInt(work, tr,
                         QStringLiteral("SELECT MAX(ODRF) FROM %1 WHERE %2").arg(TableName(table), scope.where()),
                         scope.params())) +
           1;
}

namespace {

// The row takes its codes from the scope, so one added on a depth 1 sheet has BCODE and SCODE 0.
// ODRF is left for the caller to set before inserting.
BoqRow NewItem(const SheetScope &scope, const QString &name, const QString &spec, const QString &unit,
               const QString &tag)
{
    BoqRow row;
    const rollup::ItemScope c = scope.codes();
    row.ACODE = c.acode;
    row.BCODE = c.bcode;
    row.SCODE = c.scode;
    row.NAME = name;
    row.STAN = spec;
    row.UNIT = unit;
    row.TAG = tag;
    row.ABFS = QStringLiteral("S");
    row.MVE = QStringLiteral("F");
    return row;
}

} // namespace

// The number is found and the row inserted in one transaction; were they separate, a failed insert
// would leave the rows below shifted around an empty place.
int AddItemRow(db::Database &work, const SheetScope &scope, std::optional<int> before, const QString &name,
               const QString &spec, const QString &unit, const QString &tag, DocTable table)
{
    BoqRow row = NewItem(scope, name, spec, unit, tag);
    InTransaction(work, [&](db::Transaction &tr) {
        row.ODRF = PlaceNewItem(work, tr, table, scope, before);
        InsertRow(work, tr, table, row);
    });
    return row.ODRF;
}

// The copy is an 'N' row whatever the source was: a copied 'P' or 'D' row keeps neither its base
// key nor its breakdown, only its texts.
std::optional<int> DuplicateItemRow(db::Database &work, const SheetScope &scope, const QByteArray &key,
                                    std::optional<int> before, DocTable table)
{
    std::optional<BoqRow> source;
    InTransaction(work, [&](db::Transaction &tr) {
        if (auto k = ReadByKey(work, tr, key, table)) source = std::move(k->row);
    });
    // A row that no longer exists gives the same nullopt as a ratio row. Nothing has been written
    // at this point.
    if (!source || Kind(*source) == u"R") return std::nullopt;
    return AddItemRow(work, scope, before, source->NAME, source->STAN, source->UNIT, QStringLiteral("N"), table);
}

// The cascade, the deletion and the renumbering share one transaction, so a failure in any of them
// leaves the sheet as it was. The row is read first because its kind, keys and order number steer
// every later step.
int DeleteItemRow(db::Database &work, const SheetScope &scope, const QByteArray &key)
{
    int order = 0;
    bool rebuildLabour = false;
    InTransaction(work, [&](db::Transaction &tr) {
        const auto found = ReadByKey(work, tr, key);
        if (!found) throw db::Error(QStringLiteral("삭제할 자료가 없습니다."));
        const BoqRow &row = found->row;
        const QString kind = Kind(row);
        QVariantList p = scope.params();
        if (kind == u"L") {
            // Head counts belong to the labour row whose ICD3 equals their NORT. The condition
            // must come from whereAllKinds(), since where() leaves out 'M' rows and would match
            // none.
            p << row.ICD3;
            work.executeImmediate(tr,
                                  QStringLiteral("DELETE FROM NDTAIL WHERE %1 AND TAG = 'M' AND NORT = ?")
                                      .arg(scope.whereAllKinds()),
                                  p);
        } else if (kind == u"P") {
            // Head counts carry the base key of their material row, so two
            // rows of one specification share it; only this row's own go:
            // one per trade, the one that carries this row's quantity. When
            // no other row of the key is left, every head count of it goes.
            p << row.ICD1 << row.ICD2 << row.ICD3;
            const QString keyWhere = scope.whereAllKinds() + QStringLiteral(" AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?");
            auto heads = ReadRows<BoqRow>(work, tr, kItems, ColumnsOf({"NORT", "INO"}),
                                          keyWhere + QStringLiteral(" AND TAG = 'M'"), p, QStringLiteral("NORT"));
            // The sibling count needs one more value than the head count query, the row's own key,
            // so it works on a copy of the parameters.
            QVariantList q = p;
            q << key;
            // Counts the other material rows with the same three-part key. Zero means that no one
            // else can own the head counts.
            const qint64 siblings = ScalarInt(
                work, tr,
                QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE %1 AND TAG = 'P' AND RDB$DB_KEY <> ?").arg(keyWhere),
                q);
            std::set<int> tradesDone;
            db::Statement del(work, tr, QStringLiteral("DELETE FROM NDTAIL WHERE RDB$DB_KEY = ?"));
            for (const auto &h : heads) {
                // Say two rows share a key with quantities 10 and 4, and trades 1 and 2 each have
                // head counts of 10 and 4. Deleting the row of 10 takes the 10 of each trade and
                // leaves both 4s. If both rows had 10, tradesDone stops after one per trade, so
                // the other row keeps its own. Quantities are compared as Money, not as raw
                // doubles.
                const bool own = siblings == 0 || (!tradesDone.count(h.row.NORT) &&
                                                   Money::fromDouble(h.row.INO) == Money::fromDouble(row.INO));
                if (!own) continue;
                tradesDone.insert(h.row.NORT);
                del.execute(tr, {h.key});
                rebuildLabour = true;
            }
        } else if (kind == u"R" && rollup::IsRatioSlot(row.NORT)) {
            // The slot number becomes part of the column names, which is why IsRatioSlot is tested
            // first. Slot 2 clears PRT2, LRT2 and SRT2 on the rows whose NORT equals this row's
            // ICD3. A ratio row outside the slots is deleted without touching others.
            const QString n = QString::number(row.NORT);
            p << row.ICD3;
            work.executeImmediate(tr,
                                  QStringLiteral("UPDATE NDTAIL SET PRT%1 = 0, LRT%1 = 0, SRT%1 = 0 "
                                                 "WHERE %2 AND TAG <> 'R' AND NORT = ?")
                                      .arg(n, scope.where()),
                                  p);
        } else if (kind == u"D") {
            // The breakdown's lines stay in the table here. Only the key is recorded, and in the
            // same transaction, so that a deletion rolled back leaves nothing queued.
            work.executeImmediate(tr, QStringLiteral("INSERT INTO DGADEL (ICD1, ICD2, ICD3) VALUES (?, ?, ?)"),
                                  {row.ICD1, row.ICD2, row.ICD3});
        }
        order = row.ODRF;
        work.executeImmediate(tr, QStringLiteral("DELETE FROM NDTAIL WHERE RDB$DB_KEY = ?"), {key});
        // Closes the gap: of rows 1 to 5, deleting 3 turns 4 and 5 into 3 and 4. Should another
        // row also be numbered 3, it keeps that number.
        QVariantList g = scope.params();
        g << order;
        work.executeImmediate(tr,
                              QStringLiteral("UPDATE NDTAIL SET ODRF = ODRF - 1 WHERE %1 AND ODRF > ?").arg(scope.where()),
                              g);
    });
    // The rebuild takes no transaction of ours and so runs after the commit. When it fails the row
    // is already gone, and the caller gets ShownFailure instead of the order number.
    if (rebuildLabour && !RebuildLabourRows(work, scope.codes())) throw ShownFailure();
    return order;
}

void RenumberSheet(db::Database &work, const SheetScope &scope, DocTable table)
{
    InTransaction(work, [&](db::Transaction &tr) {
        RenumberRowsWhere(work, tr, table, scope.where(), scope.params());
    });
}

// The kind must arrive trimmed. A kind not named here, an empty one included, takes typing in
// every column, so a new kind with computed cells has to be added to these tests.
bool ItemCellTakesTyping(const QString &kind, int column)
{
    if (kind == u"E" || kind == u"R" || kind == u"T") return false;
    if (kind == u"D") return (column >= 1 && column <= 4) || column == 12;
    return true;
}

bool ToggleSuppliedMaterial(db::Database &work, const QByteArray &key)
{
    bool changed = false;
    InTransaction(work, [&](db::Transaction &tr) {
        auto found = ReadByKey(work, tr, key);
        if (!found) return;
        BoqRow &row = found->row;
        if (Kind(row) != u"N" && Kind(row) != u"P") return;
        // RECV itself is the switch: not zero means the price is parked there. PCST11 500 becomes
        // RECV 500 and PCST11 0, and the next call moves it back, replacing any price entered in
        // between. With both at zero nothing moves, yet the call still returns true.
        if (row.RECV != 0) {
            row.PCST11 = row.RECV;
            row.RECV = 0;
        } else {
            row.RECV = row.PCST11;
            row.PCST11 = 0;
        }
        // The amounts have to be worked out after the move, as they depend on the price that has
        // just changed.
        PostItemAmounts(row);
        auto columns = PriceColumns();
        // RECV is not among the recalculated columns. Without it here the zeroed PCST11 would be
        // stored and the parked price lost.
        columns.push_back(rollup::detail::ColumnOf("RECV"));
        RowWriter<BoqRow>(work, tr, kItems, columns).write(*found);
        changed = true;
    });
    return changed;
}

void ClearDeleteQueue(db::Database &work)
{
    InTransaction(work, [&](db::Transaction &tr) { work.executeImmediate(tr, QStringLiteral("DELETE FROM DGADEL")); });
}

// ---- recalculation ----------------------------------------------------------

namespace {

template <class Row>
rollup::LevelTotals CalcRows(std::vector<Row> &rows, const BreakdownLines *lines, std::vector<size_t> *changed)
{
    // The copy exists only to find the changed rows at the end, so it is skipped when the caller
    // does not ask for them.
    std::vector<Row> before;
    if (changed) before = rows;
    // Amounts follow quantities and prices however they were written.
    for (Row &row : rows)
        if (rollup::PostsOwnAmounts(rollup::RowKind(row))) PostItemAmounts(row);
    // Breakdown rows first, so that a ratio row above one of them is priced
    // from its new prices in the same walk. Items of one breakdown share its
    // prices: they are worked out once.
    std::map<BreakdownKey, rollup::CostSplit> breakdownPrices;
    for (Row &row : rows) {
        if (!lines || rollup::RowKind(row) != 'D') continue;
        const BreakdownKey key{row.ICD1, row.ICD2, row.ICD3};
        auto priced = breakdownPrices.find(key);
        if (priced == breakdownPrices.end()) {
            auto it = lines->find(key);
            // Pricing works on a copy because the lines may be kept for the next recalculation and
            // must stay as they were read. A key without lines is priced from an empty list; the
            // item does not keep its old prices.
            std::vector<BoqRow> copy = it == lines->end() ? std::vector<BoqRow>{} : it->second;
            priced = breakdownPrices.emplace(key, rollup::PriceBreakdown(copy)).first;
        }
        rollup::PriceBreakdownItem(row, priced->second);
    }
    // These point into `rows`, so ratio pricing sees the breakdown prices just set. `rows` must
    // not grow or be reordered while they are in use.
    std::vector<const BoqRow *> bases;
    for (const Row &row : rows)
        if (rollup::IsRatioBaseKind(rollup::RowKind(row))) bases.push_back(&row);
    // Ratio rows of one slot and rates share their base: it is summed once
    // (a long sheet repeats the same ratio row under every section).
    std::map<std::tuple<int, double, double, double>, rollup::CostSplit> ratioPrices;
    // Two rows of slot 2 with rates 3, 0, 0 share one sum, while one with 3.5, 0, 0 gets its own.
    // A ratio row outside the slots is passed over and keeps its quantity and prices.
    for (Row &row : rows) {
        if (rollup::RowKind(row) != 'R' || !rollup::IsRatioSlot(row.NORT)) continue;
        const rollup::SlotRates rates = rollup::RatesOfSlot(row, row.NORT);
        const std::tuple<int, double, double, double> key{row.NORT, rates.p, rates.l, rates.s};
        // NaN does not compare in a consistent order and would upset the map's sorting. A row with
        // such a rate is therefore worked out by itself and never cached.
        const bool keyed = !std::isnan(rates.p) && !std::isnan(rates.l) && !std::isnan(rates.s);
        const auto known = keyed ? ratioPrices.find(key) : ratioPrices.end();
        const rollup::CostSplit prices =
            known != ratioPrices.end() ? known->second : rollup::RatioPrices(row.NORT, rates, bases);
        if (keyed) ratioPrices.emplace(key, prices);
        // A ratio row counts once. A stored quantity of 3 is replaced, which alone is enough to
        // make the row count as changed.
        row.INO = 1;
        rollup::SetRatioPrices(row, prices);
    }
    // Must follow the pricing above: sum rows are made from prices and amounts that are final only
    // now.
    rollup::ApplyItemSumRows(rows);
    const rollup::CostSplit split = rollup::ItemTotals(rows);
    // The grand total is added up from the rows' own CSTTAL, not from the three parts, and
    // truncated once at the end. Two rows of 10.5 give 21; truncating each first would give 20.
    Money total;
    for (const Row &row : rows)
        if (rollup::IsItemTotalKind(rollup::RowKind(row))) total += Money::fromDouble(row.CSTTAL);
    if (changed) {
        changed->clear();
        for (size_t i = 0; i < rows.size(); ++i)
            if (!(rows[i] == before[i])) changed->push_back(i);
    }
    return {split.P, split.L, split.S, total.truncated()};
}

} // namespace

rollup::LevelTotals CalcSheetRows(std::vector<BoqRow> &rows, const BreakdownLines *lines, std::vector<size_t> *changed)
{
    return CalcRows(rows, lines, changed);
}

rollup::LevelTotals CalcSheetRows(std::vector<ChangeRow> &rows, const BreakdownLines *lines,
                                  std::vector<size_t> *changed)
{
    return CalcRows(rows, lines, changed);
}

namespace {

// The lines of every breakdown the sheet's 'D' rows use, in one statement.
BreakdownLines ReadBreakdownLines(db::Database &work, db::Transaction &tr, const SheetScope &scope)
{
    // A 'D' row without a key looks for the lines of key 0, as its row
    // reads it. The lines are found through the key index alone: a plain
    // condition on ABFS would have the engine combine it with the list index
    // and walk every line of the document for each key.
    QStringList names;
    // Result column i is BoqColumnRefs()[i]. The loading loop below goes by position, so the
    // select list has to come from that same vector.
    for (const rollup::detail::ColumnRef &c : BoqColumnRefs()) names << QStringLiteral("X.") + c.name;
    // DISTINCT keeps shared breakdowns from multiplying: two 'D' rows of one key with four lines
    // must yield four lines, not eight, or the breakdown's price would double.
    const QString sql =
        QStringLiteral("SELECT %1 FROM (SELECT DISTINCT COALESCE(ICD1, 0) AS K1, COALESCE(ICD2, 0) AS K2, "
                       "COALESCE(ICD3, 0) AS K3 FROM NDTAIL WHERE %2 AND TAG = 'D') K "
                       "JOIN NDTAIL X ON X.ICD1 = K.K1 AND X.ICD2 = K.K2 AND X.ICD3 = K.K3 "
                       "WHERE X.ABFS || '' = 'X' ORDER BY X.ICD1, X.ICD2, X.ICD3, X.ODRF")
            .arg(names.join(QStringLiteral(", ")), scope.where());
    db::Statement st(work, tr, sql);
    db::Cursor cur = st.open(tr, scope.params());
    BreakdownLines lines;
    const auto &columns = BoqColumnRefs();
    while (cur.next()) {
        BoqRow line;
        for (size_t i = 0; i < columns.size(); ++i) rollup::detail::Load(line, columns[i], cur, int(i));
        // The query's order is kept within each key. A breakdown without lines gets no entry at
        // all, which CalcRows allows for.
        lines[{line.ICD1, line.ICD2, line.ICD3}].push_back(std::move(line));
    }
    return lines;
}

// Sets the field through whichever member pointer the column reference carries. An invalid
// variant, as for a NULL, turns into 0 or an empty text.
void SetColumn(BoqRow &row, const rollup::detail::ColumnRef &c, const QVariant &value)
{
    if (c.i) row.*c.i = value.toInt();
    else if (c.d) row.*c.d = value.toDouble();
    else if (c.s) row.*c.s = value.toString();
    else if (c.rates) (row.*c.rates)[size_t(c.slot)] = value.toDouble();
}

// The change pointer is tried first; the other columns live in the BoqRow part and go to the
// overload above.
void SetColumn(ChangeRow &row, const rollup::detail::ColumnRef &c, const QVariant &value)
{
    if (c.change) row.*c.change = value.toDouble();
    else SetColumn(static_cast<BoqRow &>(row), c, value);
}

// The sheet's rows as `items` holds them, when it holds them as stored.
template <class Row>
std::optional<KeyedSheet<Row>> HeldRows(const Dataset &items, const SheetTable &table, const SheetScope &scope)
{
    // The statement's ending is compared as text, so the one that opens the dataset must use
    // where() and this exact ORDER BY. The parameters are compared separately because the text
    // shows only question marks. A mismatch costs speed, not correctness: the caller falls back to
    // reading the sheet.
    if (!items.isOpen() || items.state() != Dataset::State::Browse || items.isFiltered() ||
        items.hasPendingChanges() || items.updateTable() != table.name || items.params() != scope.params() ||
        !items.sql().endsWith(QStringLiteral(" WHERE %1 ORDER BY ODRF").arg(scope.where())))
        return std::nullopt;
    struct Column {
        const rollup::detail::ColumnRef *ref;
        int field;
    };
    std::vector<Column> columns;
    for (const rollup::detail::ColumnRef &c : table.columns) {
        const int field = items.fieldIndex(c.name);
        // A column missing here would leave its member at the default, and the recalculation would
        // take that for the stored value.
        if (field < 0 || field >= items.storedFieldCount()) return std::nullopt;
        columns.push_back({&c, field});
    }
    const int odrf = items.fieldIndex(u"ODRF");
    KeyedSheet<Row> held;
    held.keys.resize(size_t(items.rowCount()));
    held.rows.resize(size_t(items.rowCount()));
    int lastOrder = INT_MIN;
    for (int r = 0; r < items.rowCount(); ++r) {
        held.keys[size_t(r)] = items.rowKey(r);
        // Changed rows are written by key, so a row without one could not be stored.
        if (held.keys[size_t(r)].isEmpty()) return std::nullopt;
        Row &row = held.rows[size_t(r)];
        for (const Column &c : columns) SetColumn(row, *c.ref, items.valueAt(r, c.field));
        // The database reads them by their order numbers, rows without one
        // first.
        const int order = items.valueAt(r, odrf).isValid() ? row.ODRF : INT_MIN;
        // Equal numbers pass: 1, 2, 2, 4 is accepted, 1, 3, 2 is refused, and so is a row without
        // a number after a numbered one.
        if (order < lastOrder) return std::nullopt;
        lastOrder = order;
    }
    return held;
}

template <class Row>
void RecalcAndWrite(db::Database &work, db::Transaction &tr, const SheetTable &table, KeyedSheet<Row> &sheet,
                    std::vector<ChangedRow> &changed, const SheetRecalc<Row> &recalc)
{
    // keys[i] belongs to rows[i], so a recalculation may change values but must not add, drop or
    // reorder rows.
    recalc(tr, sheet, changed);
    // One prepared statement for each set of groups rows changed in.
    std::map<unsigned, RowWriter<Row>> writers;
    // Masks 1, 3, 1 prepare two writers, one for the columns of group 0 and one for both groups. A
    // mask of 0 would make a writer without columns, so unchanged rows must stay out of `changed`.
    for (const ChangedRow &c : changed) {
        auto writer = writers.find(c.groups);
        if (writer == writers.end()) {
            std::vector<rollup::detail::ColumnRef> columns;
            for (size_t g = 0; g < table.written.size(); ++g)
                if (c.groups & (1u << g))
                    columns.insert(columns.end(), table.written[g].begin(), table.written[g].end());
            writer = writers.try_emplace(c.groups, work, tr, table.name, std::move(columns)).first;
        }
        writer->second.write({sheet.keys[c.index], sheet.rows[c.index]});
    }
}

const SheetTable &BoqSheet()
{
    // SheetTable holds references, not copies, so the groups need static storage to outlive this
    // call.
    static const std::vector<std::vector<rollup::detail::ColumnRef>> written{PriceColumns()};
    static const SheetTable table{kItems, BoqColumnRefs(), written};
    return table;
}

// Every row of `changed` as changed in the one group of the BOQ's columns.
std::vector<ChangedRow> InTheOneGroup(const std::vector<size_t> &changed)
{
    std::vector<ChangedRow> rows;
    rows.reserve(changed.size());
    for (size_t i : changed) rows.push_back({i, 1u});
    return rows;
}

// The BOQ sheet's recalculation: the breakdown lines the rows use are read
// (with `kept`, only when it lacks a key the rows use).
SheetRecalc<BoqRow> BoqRecalc(db::Database &work, const SheetScope &scope, KeptLines *kept,
                              rollup::LevelTotals &totals)
{
    // The scope, the database and the totals are captured by reference: the callback must run
    // while the caller's variables still exist.
    return [&work, &scope, kept, &totals](db::Transaction &tr, KeyedSheet<BoqRow> &sheet,
                                          std::vector<ChangedRow> &changed) {
        std::set<BreakdownKey> used;
        for (const BoqRow &row : sheet.rows)
            if (rollup::RowKind(row) == 'D') used.insert({row.ICD1, row.ICD2, row.ICD3});
        // std::includes needs both ranges sorted, which the sets are. Kept keys A, B, C serve rows
        // using A and C; with A and D everything is read again. Keys are compared, not lines, so a
        // breakdown found empty is not looked up each time.
        const bool known = kept && std::includes(kept->keys.begin(), kept->keys.end(), used.begin(), used.end());
        BreakdownLines read;
        if (!known) read = ReadBreakdownLines(work, tr, scope);
        std::vector<size_t> rows;
        totals = CalcSheetRows(sheet.rows, known ? kept->lines : read, &rows);
        changed = InTheOneGroup(rows);
        // Moved only after the calculation has used them. The new set replaces the old one, so
        // keys the sheet no longer uses are dropped.
        if (kept && !known) *kept = {std::move(used), std::move(read)};
    };
}

} // namespace

// Works inside the caller's transaction and does not commit, so it can be combined with other
// writes that must succeed or fail together.
template <class Row>
void RecalcStoredSheet(db::Database &work, db::Transaction &tr, const SheetTable &table, const SheetScope &scope,
                       const SheetRecalc<Row> &recalc)
{
    auto keyed = ReadRows<Row>(work, tr, table.name, table.columns, scope.where(), scope.params(),
                               QStringLiteral("ODRF"));
    KeyedSheet<Row> sheet;
    sheet.keys.reserve(keyed.size());
    sheet.rows.reserve(keyed.size());
    for (auto &k : keyed) {
        sheet.keys.push_back(std::move(k.key));
        sheet.rows.push_back(std::move(k.row));
    }
    // Releases the emptied buffer before the recalculation makes its own copies of the rows.
    keyed = {};
    std::vector<ChangedRow> changed;
    RecalcAndWrite(work, tr, table, sheet, changed, recalc);
}

template <class Row>
bool RecalcHeldSheet(db::Database &work, const SheetTable &table, const SheetScope &scope, Dataset &items,
                     const SheetRecalc<Row> &recalc, bool *wrote)
{
    // The rows are copied out of the dataset. If the transaction fails, `items` has not been
    // touched and still shows the stored values.
    auto held = HeldRows<Row>(items, table, scope);
    if (!held) return false;
    std::vector<ChangedRow> changed;
    InTransaction(
        work, [&](db::Transaction &tr) { RecalcAndWrite(work, tr, table, *held, changed, recalc); }, wrote);
    // Committed: the rows show what the database now holds.
    std::vector<std::vector<std::pair<const rollup::detail::ColumnRef *, int>>> shown(table.written.size());
    // Field positions are looked up once for each column, not for each row. Written columns must
    // also be among table.columns, since HeldRows has checked only those against the dataset.
    for (size_t g = 0; g < table.written.size(); ++g)
        for (const rollup::detail::ColumnRef &c : table.written[g]) shown[g].emplace_back(&c, items.fieldIndex(c.name));
    // HeldRows copied dataset row r to index r, so the index of a changed row is also its row
    // number in `items`.
    for (const ChangedRow &r : changed)
        for (size_t g = 0; g < shown.size(); ++g)
            if (r.groups & (1u << g))
                for (const auto &[c, field] : shown[g])
                    items.patchStored(int(r.index), field, ValueOf(held->rows[r.index], *c));
    return true;
}

template <class Row>
void RecalcEverySheet(db::Database &work, const SheetTable &table,
                      const std::function<SheetRecalc<Row>(const SheetScope &)> &recalcOf)
{
    InTransaction(work, [&](db::Transaction &tr) {
        // The codes are collected first, and the inner block closes the cursor before rows of the
        // same table are updated.
        std::vector<int> tops;
        {
            db::Statement st(work, tr, QStringLiteral("SELECT DISTINCT ACODE FROM %1 WHERE ABFS = 'S' ORDER BY ACODE")
                                           .arg(table.name));
            db::Cursor cur = st.open(tr, {});
            while (cur.next()) tops.push_back(cur.value(0).toInt());
        }
        KeyedSheet<Row> sheet;
        std::vector<ChangedRow> changed;
        // A top work type at a time: a large document is never held whole.
        for (const int top : tops) {
            const auto rows = ReadRows<Row>(work, tr, table.name, table.columns,
                                            QStringLiteral("ABFS = 'S' AND TAG <> 'M' AND ACODE = ?"), {top},
                                            QStringLiteral("BCODE, SCODE, ODRF"));
            // The sort puts equal codes side by side. Rows with BCODE and SCODE (0,0), (1,0),
            // (1,0), (1,2) form the ranges 0 to 1, 1 to 3 and 3 to 4, ends excluded. The first row
            // of a range matches its own scope, so `end` moves on and the loop finishes.
            for (size_t begin = 0, end = 0; begin < rows.size(); begin = end) {
                // Depth 3 even when a code is 0: rows lying directly under a higher work type form
                // a list of their own, and their breakdown lines are read for exactly these codes.
                const SheetScope scope{top, rows[begin].row.BCODE, rows[begin].row.SCODE, 3};
                sheet = {};
                for (end = begin; end < rows.size(); ++end) {
                    const Row &r = rows[end].row;
                    if (r.BCODE != scope.bcode || r.SCODE != scope.scode) break;
                    sheet.keys.push_back(rows[end].key);
                    sheet.rows.push_back(r);
                }
                // `changed` is carried from list to list without being cleared here. A
                // recalculation must assign it afresh, as BoqRecalc does, or indexes of the
                // previous list would be applied to this one.
                RecalcAndWrite(work, tr, table, sheet, changed, recalcOf(scope));
            }
        }
    });
}

void RecalcEveryBoqSheet(db::Database &work)
{
    // Overwritten by each list and then dropped; it is here because BoqRecalc needs somewhere to
    // put the totals.
    rollup::LevelTotals totals;
    RecalcEverySheet<BoqRow>(work, BoqSheet(),
                             [&](const SheetScope &scope) { return BoqRecalc(work, scope, nullptr, totals); });
}

// The template bodies are in this source file, so the row types used elsewhere are instantiated
// here. Another row type needs its own lines, or its callers will not link.
template void RecalcEverySheet(db::Database &, const SheetTable &,
                               const std::function<SheetRecalc<ChangeRow>(const SheetScope &)> &);
template void RecalcStoredSheet(db::Database &, db::Transaction &, const SheetTable &, const SheetScope &,
                                const SheetRecalc<BoqRow> &);
template void RecalcStoredSheet(db::Database &, db::Transaction &, const SheetTable &, const SheetScope &,
                                const SheetRecalc<ChangeRow> &);
template bool RecalcHeldSheet(db::Database &, const SheetTable &, const SheetScope &, Dataset &,
                              const SheetRecalc<BoqRow> &, bool *);
template bool RecalcHeldSheet(db::Database &, const SheetTable &, const SheetScope &, Dataset &,
                              const SheetRecalc<ChangeRow> &, bool *);

rollup::LevelTotals CalcSheetTotals(db::Database &work, const SheetScope &scope, bool *changed)
{
    // Filled in by the callback while the transaction runs, and so meaningful only once
    // InTransaction has returned.
    rollup::LevelTotals totals;
    InTransaction(
        work,
        [&](db::Transaction &tr) {
            RecalcStoredSheet(work, tr, BoqSheet(), scope, BoqRecalc(work, scope, nullptr, totals));
        },
        changed);
    return totals;
}

std::optional<rollup::LevelTotals> CalcSheetInDataset(db::Database &work, const SheetScope &scope, Dataset &items,
                                                      KeptLines *kept, bool *changed)
{
    rollup::LevelTotals totals;
    // On false the callback has not run and the totals are still empty, hence nullopt and not a
    // row of zeros that could pass for a result.
    if (!RecalcHeldSheet(work, BoqSheet(), scope, items, BoqRecalc(work, scope, kept, totals), changed))
        return std::nullopt;
    return totals;
}

} // namespace boq
