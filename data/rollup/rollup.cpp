/*
 * Recalculates the stored amounts of the work database: breakdown prices, ratio rows, the sum rows
 * of item and work-type lists, labour rows and the printed copy of the breakdowns. A routine reads
 * rows with their record keys, lets the rules of rollup_rules and breakdown_rules rework them in
 * memory, and writes amounts back by key. Most steps come in layers: a form inside the caller's
 * transaction, one that opens its own and returns success, and one on the shared connection.
 * Prices must be current before sums are taken, so breakdowns come before items and items before
 * ratio rows. List totals are handed to the caller, not stored in the level above.
 */
#include "rollup.h"

#include "breakdown_rules.h"
#include "firebird.h"
#include "money_text.h"
#include "row_headings.h"
#include "user_facing_error.h"
#include "row_columns.h"
#include "tree_level.h"
#include "user_message.h"
#include "work_database.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>

using namespace rollup;
using namespace rollup::detail;

namespace {

// One table holds several levels, told apart by ABFS: 'A', 'B' and 'F' are work-type rows, 'S'
// item rows and 'X' breakdown lines. A condition without ABFS would mix them. Among item rows TAG
// tells the kind, such as 'D' for one priced by a breakdown, 'R' for a ratio row and 'M' for a
// head-count row.
const QString kBoq = QStringLiteral("NDTAIL");
const QString kChange = QStringLiteral("NCHNUS");

// InOneTransaction for a routine that returns totals: they are 0 unless
// the whole routine succeeded.
template <class Totals, typename Body>
bool TotalsInOneTransaction(db::Database &work, Totals &totals, Body &&body)
{
    totals = {};
    // The body fills this copy because it may set its sums and then fail while writing rows; the
    // caller must not see sums that were rolled back.
    Totals found;
    const bool ok = InOneTransaction(work, [&](db::Transaction &tr) { body(tr, found); });
    if (ok) totals = found;
    return ok;
}

using Key = std::tuple<int, int, int>;  // ICD1, ICD2, ICD3

// The distinct breakdown keys of the rows of `table` that match `where`, in key order.
std::vector<Key> ReadKeys(db::Database &work, db::Transaction &tr, const QString &where, const QVariantList &params,
                          const QString &table = kBoq)
{
    // `table` and `where` become part of the SQL text, so values belong in `params`. The sort
    // order has to stay that of the Key tuple, since DeleteUnusedBreakdowns runs a binary search
    // over the result.
    db::Statement st(work, tr,
                     QStringLiteral("SELECT ICD1, ICD2, ICD3 FROM %1 WHERE %2 GROUP BY ICD1, ICD2, ICD3 "
                                    "ORDER BY ICD1, ICD2, ICD3")
                         .arg(table, where));
    db::Cursor cur = st.open(tr, params);
    std::vector<Key> keys;
    while (cur.next()) keys.emplace_back(cur.toInt(0), cur.toInt(1), cur.toInt(2));
    return keys;
}

Key KeyOf(const BoqRow &r) { return {r.ICD1, r.ICD2, r.ICD3}; }

// Every breakdown of the document priced from one ordered read of its
// lines: its unit prices, and its ratio lines re-priced, to be written back
// only when an item uses the breakdown.
struct PricedBreakdown {
    // The price of one unit of the breakdown, which becomes the unit prices of each item that uses
    // it.
    CostSplit prices;
    std::vector<std::pair<Keyed<BoqRow>, BoqRow>> repriced;   // each line with its prices as read
};
using PricedBreakdowns = std::map<Key, PricedBreakdown>;

PricedBreakdowns PriceBreakdowns(db::Database &work, db::Transaction &tr)
{
    // Read as a stream in the order of the breakdown key's index, one
    // breakdown's lines at a time (their prices add up in any order): the
    // engine need not sort every line of the document first, and only the
    // re-priced ratio lines are held until an item uses them.
    const std::vector<ColumnRef> columns =
        ColumnsOf({"ICD1", "ICD2", "ICD3", "TAG", "NORT", "INO", "PCST11", "LCST11", "SCST11", "PCST12",
                   "LCST12", "SCST12", "CSTTAL", "RECV", "PRT1", "LRT1", "SRT1", "PRT2", "LRT2", "SRT2", "PRT3",
                   "LRT3", "SRT3", "PRT4", "LRT4", "SRT4"});
    QStringList names;
    for (const ColumnRef &c : columns) names << c.name;
    // The sort brings the lines of one breakdown together, which lets the loop below close a
    // breakdown as soon as the key changes. RDB$DB_KEY comes first in the row and is what the
    // later update finds the line by.
    db::Statement select(work, tr,
                         QStringLiteral("SELECT RDB$DB_KEY, %1 FROM %2 WHERE ABFS = 'X' ORDER BY ICD1, ICD2, ICD3")
                             .arg(names.join(QStringLiteral(", ")), kBoq));
    PricedBreakdowns priced;
    std::vector<Keyed<BoqRow>> lines;
    std::vector<BoqRow> rows;
    std::vector<size_t> repriced;
    const auto price = [&] {
        // Covers a document without breakdown lines, where the call after the loop finds nothing
        // collected.
        if (lines.empty()) return;
        PricedBreakdown &b = priced[KeyOf(lines.front().row)];
        rows.clear();
        // Prices are worked out on copies, so `lines` still holds the values as read and can
        // supply the "before" half of each re-priced pair.
        for (const Keyed<BoqRow> &l : lines) rows.push_back(l.row);
        repriced.clear();
        b.prices = PriceBreakdown(rows, &repriced);
        for (size_t i : repriced)
            b.repriced.emplace_back(Keyed<BoqRow>{std::move(lines[i].key), rows[i]}, std::move(lines[i].row));
        // The re-priced entries have been moved from by now, so the buffer must be emptied before
        // the next breakdown uses it.
        lines.clear();
    };
    db::Cursor cur = select.open(tr, {});
    Keyed<BoqRow> line;
    while (cur.next()) {
        // Result column 0 is the record key, so column i of the list is read at i + 1.
        for (size_t i = 0; i < columns.size(); ++i) Load(line.row, columns[i], cur, int(i) + 1);
        // The new line's key is compared before the line is added: with keys 1, 1, 2 the third
        // line prices the first two and then starts its own group.
        if (!lines.empty() && KeyOf(line.row) != KeyOf(lines.front().row)) price();
        line.key = cur.value(0).toByteArray();
        lines.push_back(line);
    }
    // No later key closes the last breakdown, so it is priced here.
    price();
    return priced;
}

// The unit prices of the breakdown `key` for an item that uses it, its
// ratio lines written back the first time: a breakdown without lines prices
// its items at 0.
CostSplit UseBreakdown(PricedBreakdowns &priced, const Key &key, std::optional<RowWriter<BoqRow>> &lineWriter,
                       db::Database &work, db::Transaction &tr)
{
    // A lookup by find, not by operator[], keeps unknown keys out of the map. An item may name a
    // breakdown that has no lines.
    const auto it = priced.find(key);
    if (it == priced.end()) return CostSplit{};
    PricedBreakdown &b = it->second;
    // The writer is prepared at the first ratio line to be stored and then shared by later calls
    // through the caller's optional, so a document without such lines prepares no update.
    for (const auto &[line, before] : b.repriced) {
        if (!lineWriter)
            lineWriter.emplace(work, tr, kBoq,
                               ColumnsOf({"PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"}));
        lineWriter->write(line, before);
    }
    // Marks the lines as stored: if three items share a breakdown, the first call writes its ratio
    // lines and the other two just take the prices. It also frees the rows held for them.
    b.repriced.clear();
    return b.prices;
}

std::vector<Keyed<BoqRow>> ReadBreakdownItems(db::Database &work, db::Transaction &tr)
{
    // A third of a big bid's items are priced by breakdowns: counted first,
    // they are held once.
    const QString where = QStringLiteral("ABFS = 'S' AND TAG = 'D'");
    db::Statement count(work, tr, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(kBoq, where));
    db::Cursor counted = count.open(tr, {});
    const size_t expected = counted.next() ? size_t(counted.value(0).toLongLong()) : 0;
    return ReadRows<BoqRow>(work, tr, kBoq,
                            ColumnsOf({"ICD1", "ICD2", "ICD3", "INO", "RECV", "PCST11", "PCST12", "LCST11",
                                       "LCST12", "SCST11", "SCST12", "CSTTAL"}),
                            where, {}, QString(), expected);
}

// Gives each item the unit prices of its breakdown and stores the result. `items` and `priced`
// were read completely beforehand, so no cursor of this routine is open over the rows being
// updated. Ratio lines of a breakdown are stored along the way, by the first item that uses it.
void PriceBreakdownItems(db::Database &work, db::Transaction &tr, std::vector<Keyed<BoqRow>> &items,
                         PricedBreakdowns &priced)
{
    const auto priceColumns = ColumnsOf({"PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"});
    RowWriter<BoqRow> writer(work, tr, kBoq, priceColumns);
    std::optional<RowWriter<BoqRow>> lineWriter;
    for (Keyed<BoqRow> &item : items) {
        // PriceBreakdownItem works in place, so the row as read has to be copied first for the
        // writer.
        const BoqRow before = item.row;
        PriceBreakdownItem(item.row, UseBreakdown(priced, KeyOf(item.row), lineWriter, work, tr));
        writer.write(item, before);
    }
}

// The ratio rows of the item lists under (acode, bcode), each over its own list.
void PriceRatioRows(db::Database &work, db::Transaction &tr, int acode, int bcode)
{
    // Both codes are matched as given, so a bcode of 0 means the rows whose BCODE is 0.
    // RollUpItemsIn differs: there 0 leaves the code out of the condition. Sorting by SCODE first
    // makes each item list one unbroken run of rows.
    auto rows = ReadRows<BoqRow>(work, tr, kBoq,
                                 ColumnsOf({"SCODE", "TAG", "NORT", "INO", "PCST11", "LCST11", "SCST11", "PCST12",
                                            "LCST12", "SCST12", "CSTTAL", "PRT1", "LRT1", "SRT1", "PRT2", "LRT2",
                                            "SRT2", "PRT3", "LRT3", "SRT3", "PRT4", "LRT4", "SRT4"}),
                                 QStringLiteral("ABFS = 'S' AND ACODE = ? AND BCODE = ? "
                                                "AND TAG IN ('P', 'L', 'C', 'N', 'D', 'R')"),
                                 {acode, bcode}, QStringLiteral("SCODE, ODRF"));
    std::optional<RowWriter<BoqRow>> writer;
    // Takes one run of equal SCODE at a time: codes 1, 1, 2 give the rows [0, 2) and then [2, 3).
    // A ratio row must not see the rows of a neighbouring list.
    for (size_t begin = 0; begin < rows.size();) {
        size_t end = begin;
        while (end < rows.size() && rows[end].row.SCODE == rows[begin].row.SCODE) ++end;
        // Holds pointers into `rows`, which is not resized while they are in use.
        std::vector<const BoqRow *> base;
        for (size_t i = begin; i < end; ++i)
            if (IsRatioBaseKind(RowKind(rows[i].row))) base.push_back(&rows[i].row);
        for (size_t i = begin; i < end; ++i) {
            BoqRow &r = rows[i].row;
            // A ratio row whose NORT names no slot has no rates to apply and keeps its stored
            // prices.
            if (RowKind(r) != 'R' || !IsRatioSlot(r.NORT)) continue;
            const BoqRow before = r;
            SetRatioPrices(r, RatioPrices(r.NORT, RatesOfSlot(r, r.NORT), base));
            if (!writer)
                writer.emplace(work, tr, kBoq,
                               ColumnsOf({"PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"}));
            writer->write(rows[i], before);
        }
        begin = end;
    }
}

const std::initializer_list<std::string_view> kBoqSums = {"PCST12", "LCST12", "SCST12", "CSTTAL"};
// A change row carries two sides, so its sum rows are written with both sets of four amounts.
const std::initializer_list<std::string_view> kChangeSums = {"PCST12", "LCST12", "SCST12", "CSTTAL",
                                                             "PCTC12", "LCTC12", "SCTC12", "CTCTAL"};

// Reads a list in ODRF order, lets `apply` rewrite its sum rows, and writes
// back those that changed.
template <class Row, typename Apply>
void WalkList(db::Database &work, db::Transaction &tr, const QString &table,
              std::initializer_list<std::string_view> sums, const QString &where, const QVariantList &params,
              Apply &&apply)
{
    std::vector<ColumnRef> read = ColumnsOf({"TAG", "ICD1"});
    const std::vector<ColumnRef> written = ColumnsOf(sums);
    read.insert(read.end(), written.begin(), written.end());
    auto keyed = ReadRows<Row>(work, tr, table, read, where, params, QStringLiteral("ODRF"));
    // The rules take plain rows without record keys. Position ties the two vectors together, so
    // `apply` may change values but must not add, drop or reorder rows, and the indexes it returns
    // are used for both.
    std::vector<Row> rows;
    rows.reserve(keyed.size());
    for (const auto &k : keyed) rows.push_back(k.row);
    const std::vector<size_t> rewritten = apply(rows);
    // A list whose sum rows need no rewriting prepares no update statement. `apply` has run by
    // then, so totals it collects are set even for an empty list.
    if (rewritten.empty()) return;
    RowWriter<Row> writer(work, tr, table, written);
    for (size_t i : rewritten) {
        // Until this point `keyed` still holds the row as read; it is kept as the "before" value
        // and then replaced by the reworked row.
        const Row before = keyed[i].row;
        keyed[i].row = rows[i];
        writer.write(keyed[i], before);
    }
}

// The work-type list a level roll-up walks; non-summed lines are not read.
QString LevelWhere(char level, bool byBcode)
{
    // The number of question marks depends on the arguments: none for level 'A', one for 'B', two
    // for 'F' with byBcode. The two functions below pair each form with parameters in the same
    // number and order.
    QString w = QStringLiteral("ABFS = '%1' AND TAG <> 'E'").arg(QChar::fromLatin1(level));
    if (level != 'A') w += QStringLiteral(" AND ACODE = ?");
    if (byBcode) w += QStringLiteral(" AND BCODE = ?");
    return w;
}

struct LevelList {
    QString where;
    QVariantList params;
};
// Chooses by bcode: (3, 0) walks the 'B' rows of ACODE 3, and (3, 2) walks the 'F' rows under
// ACODE 3 and BCODE 2.
LevelList SubLevelList(int acode, int bcode)
{
    if (bcode == 0) return {LevelWhere('B', false), {acode}};
    return {LevelWhere('F', true), {acode, bcode}};
}
// Chooses by acode instead: 0 walks the 'A' rows and ignores bcode. Anything else walks 'F' rows,
// so (3, 0) means the 'F' rows with BCODE 0 here, where SubLevelList would take the 'B' rows.
LevelList TopLevelList(int acode, int bcode)
{
    if (acode == 0) return {LevelWhere('A', false), {}};
    return {LevelWhere('F', true), {acode, bcode}};
}

template <class Row, class Totals, typename Apply>
void RollUpLevelIn(db::Database &work, db::Transaction &tr, Totals &found, const LevelList &list, Apply &&apply)
{
    // The row type alone selects the table and the sum columns, so a caller cannot pair change
    // rows with the columns of the other table.
    const bool change = std::is_same_v<Row, ChangeRow>;
    WalkList<Row>(work, tr, change ? kChange : kBoq, change ? kChangeSums : kBoqSums, list.where, list.params,
                  [&](std::vector<Row> &rows) { return apply(rows, found); });
}

// The form for a caller that already has a transaction: an exception passes through to it, and
// nothing is committed here.
template <class Row, class Totals, typename Apply>
Totals LevelTotalsIn(db::Database &work, db::Transaction &tr, const LevelList &list, Apply &&apply)
{
    Totals found;
    RollUpLevelIn<Row>(work, tr, found, list, apply);
    return found;
}

template <class Row, class Totals, typename Apply>
bool RollUpLevel(db::Database &work, Totals &totals, const LevelList &list, Apply &&apply)
{
    return TotalsInOneTransaction(work, totals, [&](db::Transaction &tr, Totals &found) {
        RollUpLevelIn<Row>(work, tr, found, list, apply);
    });
}

// The deepest code that is not 0 sets the depth: {2, 3, 0} gives ACODE = 2 AND BCODE = 3, the
// whole branch with its item lists. ScopeParams makes the same tests in the same order; change
// both together, or the parameters no longer fit the question marks.
QString ScopeWhere(const ItemScope &s)
{
    if (s.scode != 0) return QStringLiteral("ACODE = ? AND BCODE = ? AND SCODE = ?");
    if (s.bcode != 0) return QStringLiteral("ACODE = ? AND BCODE = ?");
    return QStringLiteral("ACODE = ?");
}
QVariantList ScopeParams(const ItemScope &s)
{
    if (s.scode != 0) return {s.acode, s.bcode, s.scode};
    if (s.bcode != 0) return {s.acode, s.bcode};
    return {s.acode};
}

// Names exactly one list. A code of 0 is compared as a value here and does not widen the condition
// as it does in ScopeWhere.
const QString kItemListWhere = QStringLiteral("ABFS = 'S' AND ACODE = ? AND BCODE = ? AND SCODE = ?");
QVariantList ItemListParams(const ItemScope &s) { return {s.acode, s.bcode, s.scode}; }

// Deletes the lines of every breakdown of `candidates` that is not in
// `stillUsed` (both in key order).
void DeleteUnusedBreakdowns(db::Database &work, db::Transaction &tr, const std::vector<Key> &candidates,
                            const std::vector<Key> &stillUsed)
{
    // Prepared at the first breakdown that has to go and reused for the rest; when every candidate
    // is still in use no statement is made.
    std::optional<db::Statement> del;
    for (const Key &k : candidates) {
        if (std::binary_search(stillUsed.begin(), stillUsed.end(), k)) continue;
        if (!del)
            del.emplace(work, tr,
                        QStringLiteral("DELETE FROM NDTAIL WHERE ABFS = 'X' AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?"));
        del->execute(tr, {std::get<0>(k), std::get<1>(k), std::get<2>(k)});
    }
}

const QString kBreakdownItems = QStringLiteral("ABFS = 'S' AND TAG = 'D'");

} // namespace

// Breakdowns and their items are priced for the whole document, ratio rows just for the lists
// under (acode, bcode). The order matters: 'D' items are read along with the ratio rows, and
// PriceRatioRows reads them again in the same transaction, with the prices just written. Sum rows
// are not touched, so a roll-up has to follow.
void RecalcBreakdowns(db::Database &work, db::Transaction &tr, int acode, int bcode)
{
    auto items = ReadBreakdownItems(work, tr);
    if (!items.empty()) {
        // Reading and pricing every breakdown line is spared when no item uses a breakdown.
        PricedBreakdowns priced = PriceBreakdowns(work, tr);
        PriceBreakdownItems(work, tr, items, priced);
    }
    // Every item row stands under a work type, so no item list has ACODE 0.
    if (acode != 0) PriceRatioRows(work, tr, acode, bcode);
}

bool RecalcBreakdowns(db::Database &work, int acode, int bcode)
{
    return InOneTransaction(work, [&](db::Transaction &tr) { RecalcBreakdowns(work, tr, acode, bcode); });
}

namespace {

// The roll-up of every item list under (acode, bcode); with `priced`, the
// items priced by breakdowns are priced first, on the same read.
ItemListTotals RollUpItemsIn(db::Database &work, db::Transaction &tr, int acode, int bcode, PricedBreakdowns *priced)
{
    // One read of every item row in scope, list after list in ODRF order,
    // with only the columns the sum rows (and the breakdown prices) need. A
    // list is rolled up when the next one begins; the rows that change are
    // written after the read. The buffers of one list serve the next.
    std::vector<ColumnRef> read = ColumnsOf({"ACODE", "BCODE", "SCODE", "TAG", "ICD1"});
    // With breakdown prices the unit prices change too, so three more columns are written. The
    // four sum columns are part of both sets.
    const std::vector<ColumnRef> written =
        priced ? ColumnsOf({"PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"}) : ColumnsOf(kBoqSums);
    // Amounts alone are written, as doubles.
    Q_ASSERT(written.size() <= 7 && std::all_of(written.begin(), written.end(), [](const ColumnRef &c) { return c.d; }));
    read.insert(read.end(), written.begin(), written.end());
    // The other parts of the breakdown key (ICD1 is read anyway), the quantity and the supplied
    // mark, which pricing an item needs and summing does not.
    if (priced) read.insert(read.end(), {ColumnOf("ICD2"), ColumnOf("ICD3"), ColumnOf("INO"), ColumnOf("RECV")});
    QStringList names;
    for (const ColumnRef &c : read) names << c.name;
    QString where = QStringLiteral("ABFS = 'S'");
    QVariantList params;
    if (acode != 0) {
        where += QStringLiteral(" AND ACODE = ?");
        params << acode;
    }
    // A bcode without an acode is ignored: (0, 5) reads the whole document, (2, 0) all lists under
    // ACODE 2, and (2, 5) those under both codes.
    if (acode != 0 && bcode != 0) {
        where += QStringLiteral(" AND BCODE = ?");
        params << bcode;
    }
    db::Statement select(work, tr, QStringLiteral("SELECT RDB$DB_KEY, %1 FROM %2 WHERE %3 ORDER BY ACODE, BCODE, SCODE, ODRF")
                                       .arg(names.join(QStringLiteral(", ")), kBoq, where));

    // Gets one entry per list that has item rows. A list without rows has no entry at all, not one
    // of 0.
    ItemListTotals totals;
    // A changed row is held as its key and the amounts written: a whole
    // document's items may change, and a whole row each would double the
    // window's memory for the read.
    struct Changed {
        QByteArray key;
        std::array<double, 7> amounts;
    };
    std::vector<Changed> changed;
    // `rows`, `before` and `keys` run in step, and `breakdownItems` holds positions in them.
    // rollUp empties the buffers together; one left filled would tie amounts to the wrong record.
    std::vector<BoqRow> rows, before;
    std::vector<QByteArray> keys;
    std::vector<size_t> breakdownItems;
    rows.reserve(256);
    before.reserve(256);
    keys.reserve(256);
    // Unlike the item rows, re-priced ratio lines are written while the read below is still open.
    // That does not disturb it, as they are rows of level 'X' and the read takes level 'S'.
    std::optional<RowWriter<BoqRow>> lineWriter;
    ItemScope list;
    const auto rollUp = [&] {
        // Reached with nothing collected when the first row's codes differ from the starting value
        // of `list`, and after a read that found no rows.
        if (rows.empty()) return;
        before.assign(rows.begin(), rows.end());
        // Priced as read: their amounts run into the list's sums.
        for (size_t i : breakdownItems)
            PriceBreakdownItem(rows[i], UseBreakdown(*priced, KeyOf(rows[i]), lineWriter, work, tr));
        // Must follow the pricing above, since the sum rows take in the new amounts of the
        // breakdown items.
        std::vector<size_t> rewritten = ApplyItemSumRows(rows);
        rewritten.insert(rewritten.end(), breakdownItems.begin(), breakdownItems.end());
        for (size_t i : rewritten) {
            // Compares the written columns alone, so a row whose amounts came out as they were
            // takes neither memory nor an update.
            if (!Differ(rows[i], before[i], written)) continue;
            Changed &c = changed.emplace_back(Changed{keys[i], {}});
            for (size_t w = 0; w < written.size(); ++w) c.amounts[w] = rows[i].*(written[w].d);
        }
        // `list` still names the list just finished; the loop moves it to the new codes after this
        // call.
        totals[list] = ItemTotals(rows);
        rows.clear();
        keys.clear();
        breakdownItems.clear();
    };
    db::Cursor cur = select.open(tr, params);
    BoqRow row;
    while (cur.next()) {
        // `row` is reused for the whole read. Each selected column is loaded again for each
        // record, so no selected value is carried over from the record before.
        for (size_t i = 0; i < read.size(); ++i) Load(row, read[i], cur, int(i) + 1);
        const ItemScope codes{row.ACODE, row.BCODE, row.SCODE};
        if (!(codes == list)) {
            rollUp();
            list = codes;
        }
        // Notes the position the row is about to take, so this has to stand before the push_back
        // below.
        if (priced && row.TAG == u"D") breakdownItems.push_back(rows.size());
        keys.push_back(cur.value(0).toByteArray());
        rows.push_back(row);
    }
    // The last list has no successor to trigger its roll-up.
    rollUp();
    if (!changed.empty()) {
        RowWriter<BoqRow> writer(work, tr, kBoq, written);
        // One scratch row serves all updates. Just the written columns are filled in, which is
        // enough because the writer was made for those columns.
        Keyed<BoqRow> k;
        for (Changed &c : changed) {
            k.key = std::move(c.key);
            for (size_t w = 0; w < written.size(); ++w) k.row.*(written[w].d) = c.amounts[w];
            writer.write(k);
        }
    }
    return totals;
}

} // namespace

ItemListTotals RollUpAllItems(db::Database &work, db::Transaction &tr, int acode, int bcode)
{
    // Without breakdown prices the items keep their stored amounts, and just the sum rows are
    // reworked.
    return RollUpItemsIn(work, tr, acode, bcode, nullptr);
}

// Prices and sums the whole document in one pass over the items. Ratio rows of the item lists are
// not re-priced: neither their slot nor their rates are read, so they enter the sums with the
// amounts stored. A caller that needs them current has to re-price them separately.
ItemListTotals RecalcAllItems(db::Database &work, db::Transaction &tr)
{
    PricedBreakdowns priced = PriceBreakdowns(work, tr);
    return RollUpItemsIn(work, tr, 0, 0, &priced);
}

bool RollUpItems(db::Database &work, CostSplit &totals, int acode, int bcode, int scode)
{
    return TotalsInOneTransaction(work, totals, [&](db::Transaction &tr, CostSplit &found) {
        // All three codes are matched literally, so this rolls up a single list, unlike
        // RollUpAllItems.
        WalkList<BoqRow>(work, tr, kBoq, kBoqSums, kItemListWhere, {acode, bcode, scode},
                         [&](std::vector<BoqRow> &rows) {
                             auto rewritten = ApplyItemSumRows(rows);
                             // Taken from the reworked rows, before WalkList writes them. If the
                             // writing fails, TotalsInOneTransaction discards the value.
                             found = ItemTotals(rows);
                             return rewritten;
                         });
    });
}

LevelTotals RollUpSubLevel(db::Database &work, db::Transaction &tr, int acode, int bcode)
{
    return LevelTotalsIn<BoqRow, LevelTotals>(work, tr, SubLevelList(acode, bcode), ApplyLevelSumRows);
}

LevelTotals RollUpTopLevel(db::Database &work, db::Transaction &tr, int acode, int bcode)
{
    return LevelTotalsIn<BoqRow, LevelTotals>(work, tr, TopLevelList(acode, bcode), ApplyLevelSumRows);
}

bool RollUpSubLevel(db::Database &work, LevelTotals &totals, int acode, int bcode)
{
    return RollUpLevel<BoqRow>(work, totals, SubLevelList(acode, bcode), ApplyLevelSumRows);
}

bool RollUpTopLevel(db::Database &work, LevelTotals &totals, int acode, int bcode)
{
    return RollUpLevel<BoqRow>(work, totals, TopLevelList(acode, bcode), ApplyLevelSumRows);
}

// Call this while the item rows of the branch still exist: their keys are the candidates, and the
// rows themselves are not deleted here. If the branch uses breakdowns (1,1,1) and (1,2,1) and an
// item elsewhere also uses (1,2,1), only the lines of (1,1,1) go.
void PurgeOrphanBreakdowns(db::Database &work, db::Transaction &tr, const ItemScope &branch)
{
    const QString inside = ScopeWhere(branch);
    const QVariantList params = ScopeParams(branch);
    const auto used = ReadKeys(work, tr, kBreakdownItems + QStringLiteral(" AND (%1)").arg(inside), params);
    if (used.empty()) return;
    // The second read negates the same condition with the same parameters, so each item counts
    // either inside or outside the branch.
    DeleteUnusedBreakdowns(work, tr, used,
                           ReadKeys(work, tr, kBreakdownItems + QStringLiteral(" AND NOT (%1)").arg(inside), params));
}

bool PurgeOrphanBreakdowns(db::Database &work, const ItemScope &branch)
{
    return InOneTransaction(work, [&](db::Transaction &tr) { PurgeOrphanBreakdowns(work, tr, branch); });
}

// Here the whole document decides, so it has to run after the items concerned are deleted or
// changed; a queued key that an item row still holds is kept. The queue table DGADEL is read and
// not emptied.
void PurgeQueuedBreakdowns(db::Database &work, db::Transaction &tr)
{
    // ReadKeys needs a condition; this one takes every row of the queue.
    const auto queued = ReadKeys(work, tr, QStringLiteral("1 = 1"), {}, QStringLiteral("DGADEL"));
    if (queued.empty()) return;
    DeleteUnusedBreakdowns(work, tr, queued, ReadKeys(work, tr, kBreakdownItems, {}));
}

bool PurgeQueuedBreakdowns(db::Database &work)
{
    return InOneTransaction(work, [&](db::Transaction &tr) { PurgeQueuedBreakdowns(work, tr); });
}

// Deletes without asking whether items still use the breakdown. Such items keep their prices until
// the next recalculation, which then prices them at 0.
bool DeleteBreakdownLines(db::Database &work, int icd1, int icd2, int icd3)
{
    return InOneTransaction(work, [&](db::Transaction &tr) {
        work.executeImmediate(tr, QStringLiteral("DELETE FROM NDTAIL WHERE ABFS = 'X' AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
                              {icd1, icd2, icd3});
    });
}

bool RefillBreakdownCopy(db::Database &work, std::vector<BoqRow> *copy)
{
    // The scratch table holds the columns of a line but its level and move
    // mark, its remarks beyond ETC and its base prices.
    static const std::vector<ColumnRef> kCopyColumns = ColumnsOf(
        {"NAME", "STAN", "UNIT", "ETC", "INO", "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL",
         "PRT1", "LRT1", "SRT1", "PRT2", "LRT2", "SRT2", "PRT3", "LRT3", "SRT3", "PRT4", "LRT4", "SRT4", "NORT",
         "ICD1", "ICD2", "ICD3", "TAG", "RECV", "ODRF"});
    return InOneTransaction(work, [&](db::Transaction &tr) {
        std::vector<BoqRow> lines;
        for (auto &l : ReadRows<BoqRow>(work, tr, kBoq, kCopyColumns, QStringLiteral("ABFS = 'X'"), {},
                                        QStringLiteral("ICD1, ICD2, ICD3, ODRF")))
            lines.push_back(std::move(l.row));
        // The breakdowns that items use, in key order. Just these are re-priced and closed by a
        // total line; the lines of the others are copied as stored.
        const std::vector<Key> used = ReadKeys(work, tr, QStringLiteral("ABFS = 'S' AND TAG = 'D'"), {});
        std::vector<BoqRow> out = BreakdownCopy(std::move(lines), used);
        // The old copy goes in the same transaction that fills the new one, so a failure brings
        // the old copy back.
        work.executeImmediate(tr, QStringLiteral("DELETE FROM SDTAIL"));
        // Names, question marks and, further down, values are all built from kCopyColumns in its
        // order, which keeps each value in its own column.
        QStringList names, marks;
        for (const ColumnRef &c : kCopyColumns) {
            names << c.name;
            marks << QStringLiteral("?");
        }
        db::Statement insert(work, tr, QStringLiteral("INSERT INTO SDTAIL (%1) VALUES (%2)")
                                           .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (BoqRow &line : out) {
            // CHAR padding is no part of a value.
            for (QString *text : {&line.TAG, &line.ETC})
                while (text->endsWith(u' ')) text->chop(1);
            QVariantList values;
            for (const ColumnRef &c : kCopyColumns) values << ValueOf(line, c);
            insert.execute(tr, values);
        }
        // Hands over the rows as inserted, with the padding cut. A null `copy` means the caller
        // wants the table alone.
        if (copy) *copy = std::move(out);
    });
}

// Rebuilds the labour of one item list from its head-count rows: the old results are deleted, the
// 'M' rows merged per trade, and each trade written once to PNOMU and once as an 'L' row of the
// list. Running it again replaces the rows and does not add to them. The list's sum rows are left
// alone, so a roll-up has to follow.
bool RebuildLabourRows(db::Database &work, const ItemScope &list)
{
    return InOneTransaction(work, [&](db::Transaction &tr) {
        const QVariantList scope = ItemListParams(list);
        // PNOMU is emptied completely, so afterwards it holds the trades of this list alone.
        work.executeImmediate(tr, QStringLiteral("DELETE FROM PNOMU"));
        work.executeImmediate(tr, QStringLiteral("DELETE FROM NDTAIL WHERE ") + kItemListWhere + QStringLiteral(" AND TAG = 'L'"),
                              scope);

        const auto heads = ReadRows<BoqRow>(work, tr, kBoq, ColumnsOf({"NORT", "ETC", "LCST11", "INO", "RECV", "LRTE"}),
                                            kItemListWhere + QStringLiteral(" AND TAG = 'M'"), scope,
                                            QStringLiteral("ICD1, ICD2, ICD3, NORT"));
        std::vector<BoqRow> headRows;
        headRows.reserve(heads.size());
        for (const auto &h : heads) headRows.push_back(h.row);
        const std::vector<TradeLabour> trades = MergeTradeLabour(headRows);

        db::Statement perTrade(work, tr,
                            QStringLiteral("INSERT INTO PNOMU (LCODE, PSTAN, INO, CNO, LCOST) VALUES (?, ?, ?, ?, ?)"));
        // Person-days are kept in thousandths while merging and divided when stored: 2500 becomes
        // 2.5. The 1000.0 matters, as an integer division would drop the half day.
        for (const TradeLabour &t : trades)
            perTrade.execute(tr, {t.trade, t.name, double(t.personDaysMilli) / 1000.0, 0.0, t.dayRate});

        int last = 0;
        {
            // Read after the old labour rows are gone. If the other rows end at 12 and the old
            // labour stood at 13 and 14, the new rows start at 13 again; read earlier, they would
            // move to 15 and climb with each rebuild. The enclosing block ends the cursor before
            // rows are inserted into the same table.
            db::Statement st(work, tr, QStringLiteral("SELECT MAX(ODRF) FROM NDTAIL WHERE ") + kItemListWhere);
            db::Cursor cur = st.open(tr, scope);
            if (cur.next()) last = cur.toInt(0);
        }

        std::vector<ColumnRef> all;
        QStringList names, marks;
        // The insert names all columns of kBoqColumns, so a labour row is stored complete, with
        // whatever MakeLabourRow leaves at its default.
        for (std::string_view n : kBoqColumns) {
            all.push_back(ColumnOf(n));
            names << all.back().name;
            marks << QStringLiteral("?");
        }
        db::Statement insert(work, tr,
                             QStringLiteral("INSERT INTO NDTAIL (%1) VALUES (%2)")
                                 .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (const TradeLabour &t : trades) {
            const BoqRow row = MakeLabourRow(list, t, ++last);
            QVariantList values;
            values.reserve(qsizetype(all.size()));
            for (const ColumnRef &c : all) values << ValueOf(row, c);
            insert.execute(tr, values);
        }
    });
}

std::optional<ItemScope> ItemScopeOfTreePath(const QString &treePath)
{
    // Each level takes two digits, at positions 1, 3 and 5. Four digits give acode and bcode with
    // scode 0; an odd length or a longer code names no list.
    const int digits = TreeCodeLen(treePath);
    if (digits != 2 && digits != 4 && digits != 6) return std::nullopt;
    // A code that cannot be read as numbers counts as no scope, so the caller gets nullopt and no
    // exception.
    try {
        return ItemScope{TreeCodeAt(treePath, 1), digits >= 4 ? TreeCodeAt(treePath, 3) : 0,
                         digits == 6 ? TreeCodeAt(treePath, 5) : 0};
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

bool RebuildTreeLabourRows(db::Database &work, const QString &treePath)
{
    const auto scope = ItemScopeOfTreePath(treePath);
    // False stands for two cases, a path that names no list and a transaction that failed; in the
    // first the database is not touched.
    if (!scope) return false;
    return RebuildLabourRows(work, *scope);
}

// Just sums; no row is rewritten. The TAG filter leaves out sum rows and head-count rows, which
// would otherwise be counted on top of the items, and a plain sum needs no sort order.
ChangeItemTotals SumChangeItems(db::Database &work, db::Transaction &tr, int acode, int bcode, int scode)
{
    const auto rows = ReadRows<ChangeRow>(
        work, tr, kChange, ColumnsOf({"TAG", "PCST12", "LCST12", "SCST12", "PCTC12", "LCTC12", "SCTC12"}),
        kItemListWhere + QStringLiteral(" AND TAG IN ('P', 'L', 'C', 'N', 'D', 'R')"), {acode, bcode, scode},
        QString());
    std::vector<ChangeRow> list;
    list.reserve(rows.size());
    for (const auto &r : rows) list.push_back(r.row);
    return ChangeItemListTotals(list);
}

bool SumChangeItems(db::Database &work, ChangeItemTotals &totals, int acode, int bcode, int scode)
{
    return TotalsInOneTransaction(work, totals, [&](db::Transaction &tr, ChangeItemTotals &found) {
        found = SumChangeItems(work, tr, acode, bcode, scode);
    });
}

// Walks the lists that SubLevelList picks, as RollUpSubLevel does, but in the change table, with
// the amounts before and after the change rolled up together.
ChangeLevelTotals RollUpChangeSubLevel(db::Database &work, db::Transaction &tr, int acode, int bcode)
{
    return LevelTotalsIn<ChangeRow, ChangeLevelTotals>(work, tr, SubLevelList(acode, bcode),
                                                       ApplyChangeLevelSumRows);
}

ChangeLevelTotals RollUpChangeTopLevel(db::Database &work, db::Transaction &tr, int acode, int bcode)
{
    return LevelTotalsIn<ChangeRow, ChangeLevelTotals>(work, tr, TopLevelList(acode, bcode),
                                                       ApplyChangeLevelSumRows);
}

bool RollUpChangeSubLevel(db::Database &work, ChangeLevelTotals &totals, int acode, int bcode)
{
    return RollUpLevel<ChangeRow>(work, totals, SubLevelList(acode, bcode), ApplyChangeLevelSumRows);
}

bool RollUpChangeTopLevel(db::Database &work, ChangeLevelTotals &totals, int acode, int bcode)
{
    return RollUpLevel<ChangeRow>(work, totals, TopLevelList(acode, bcode), ApplyChangeLevelSumRows);
}

namespace {

// The shared work connection's database, or nullptr after telling the user.
db::Database *SharedWork()
{
    // The shared connection may not exist or may be detached. Both cases give one warning here, so
    // the callers below just return false and show nothing more.
    WorkConnection *w = WorkConnection::shared();
    if (w && w->connected()) return &w->database();
    UserMessage(MsgKind::Warning, QStringLiteral("작업 데이터베이스에 연결되어 있지 않습니다."));
    return nullptr;
}

} // namespace

bool RecalcBreakdowns(int acode, int bcode)
{
    db::Database *work = SharedWork();
    return work && RecalcBreakdowns(*work, acode, bcode);
}

bool RollUpItems(CostSplit &totals, int acode, int bcode, int scode)
{
    // Cleared before the connection is looked up: without one, the overload that would clear them
    // is not reached and the caller would keep old totals. The other forms that return totals do
    // the same.
    totals = {};
    db::Database *work = SharedWork();
    return work && RollUpItems(*work, totals, acode, bcode, scode);
}

bool RollUpSubLevel(LevelTotals &totals, int acode, int bcode)
{
    totals = {};
    db::Database *work = SharedWork();
    return work && RollUpSubLevel(*work, totals, acode, bcode);
}

bool RollUpTopLevel(LevelTotals &totals, int acode, int bcode)
{
    totals = {};
    db::Database *work = SharedWork();
    return work && RollUpTopLevel(*work, totals, acode, bcode);
}

bool PurgeOrphanBreakdowns(const ItemScope &branch)
{
    db::Database *work = SharedWork();
    return work && PurgeOrphanBreakdowns(*work, branch);
}

bool PurgeQueuedBreakdowns()
{
    db::Database *work = SharedWork();
    return work && PurgeQueuedBreakdowns(*work);
}

bool DeleteBreakdownLines(int icd1, int icd2, int icd3)
{
    db::Database *work = SharedWork();
    return work && DeleteBreakdownLines(*work, icd1, icd2, icd3);
}

bool RebuildLabourRows(const ItemScope &list)
{
    db::Database *work = SharedWork();
    return work && RebuildLabourRows(*work, list);
}

bool RefillBreakdownCopy()
{
    db::Database *work = SharedWork();
    return work && RefillBreakdownCopy(*work);
}

bool RebuildTreeLabourRows(const QString &treePath)
{
    db::Database *work = SharedWork();
    return work && RebuildTreeLabourRows(*work, treePath);
}

bool RebuildTreeLabourRows()
{
    // The path comes from a function that may not be set. The result is then false without a
    // message, as no connection was asked for.
    const auto &path = levelSources().treePath;
    return path && RebuildTreeLabourRows(path());
}

bool SumChangeItems(ChangeItemTotals &totals, int acode, int bcode, int scode)
{
    totals = {};
    db::Database *work = SharedWork();
    return work && SumChangeItems(*work, totals, acode, bcode, scode);
}

bool RollUpChangeSubLevel(ChangeLevelTotals &totals, int acode, int bcode)
{
    totals = {};
    db::Database *work = SharedWork();
    return work && RollUpChangeSubLevel(*work, totals, acode, bcode);
}

bool RollUpChangeTopLevel(ChangeLevelTotals &totals, int acode, int bcode)
{
    totals = {};
    db::Database *work = SharedWork();
    return work && RollUpChangeTopLevel(*work, totals, acode, bcode);
}

namespace {

// One side of a list, the document's or the change's after side: the
// amounts of each row as the recalculation works them out, the list's
// totals and the document's.
struct RangeSide {
    // In the order material, labour, expense, total. StoredAmounts and the range checks go by this
    // position.
    std::array<const char *, 4> amounts;         // the side's amount columns
    ItemAmounts (*posted)(const ChangeRow &);    // a row that posts its own amounts
    CostSplit (*ratio)(const ChangeRow &, std::span<const ChangeRow *const>);
    const char16_t *prefix;                      // how the side's values are named
};

ItemAmounts StoredAmounts(const ChangeRow &r, const RangeSide &side)
{
    ItemAmounts a;
    Money *const to[4] = {&a.P, &a.L, &a.S, &a.T};
    // The column is looked up by name at run time, which lets one routine serve both sides of a
    // change row.
    for (size_t c = 0; c < 4; ++c) *to[c] = Money::fromDouble(ValueOf(r, ColumnOf(side.amounts[c])).toDouble());
    return a;
}

void RequireInRange(Money value, const QString &what)
{
    // Standing at the limit already counts as too large, since the true amount can no longer be
    // told from it. The exception stops the caller's work, and its text names the value concerned.
    if (value.atLimit()) throw UserFacingError(ResultRangeMessage(what));
}

// Checks in widening steps: each amount of each row, then the list's four sums, then those of the
// document. The first value out of range throws, so the message names the narrowest place it shows
// up.
void RequireSideInRange(db::Database &work, db::Transaction &tr, const QString &table, const QString &where,
                        const QVariantList &params, const std::vector<Keyed<ChangeRow>> &rows, const RangeSide &side)
{
    std::vector<const ChangeRow *> base;
    for (const auto &k : rows)
        if (IsRatioBaseKind(RowKind(k.row))) base.push_back(&k.row);
    const QString prefix = QString::fromUtf16(side.prefix);
    std::array<Money, 4> list{};
    for (const auto &k : rows) {
        const char kind = RowKind(k.row);
        // Stored amounts are the fallback, for a row that neither posts its own amounts nor has a
        // ratio slot. The branches below replace them with what a recalculation would give, so a
        // value too large is found before it is stored.
        ItemAmounts a = StoredAmounts(k.row, side);
        if (PostsOwnAmounts(kind)) {
            a = side.posted(k.row);
        } else if (kind == 'R' && IsRatioSlot(k.row.NORT)) {
            const CostSplit p = side.ratio(k.row, base);
            // The prices serve directly as amounts, without a quantity: a ratio row counts once.
            a = {p.P, p.L, p.S, p.total()};
        }
        const Money v[4] = {a.P, a.L, a.S, a.T};
        for (size_t c = 0; c < 4; ++c) {
            RequireInRange(v[c], RowColumnHeading(QString::fromLatin1(side.amounts[c])));
            list[c] += v[c];
        }
    }
    const char16_t *const listNames[4] = {u"재료비 합계", u"노무비 합계", u"경비 합계", u"합계"};
    for (size_t c = 0; c < 4; ++c) RequireInRange(list[c], prefix + QString::fromUtf16(listNames[c]));

    // The document: every other list's item rows as stored, and this one.
    db::Statement st(work, tr,
                     QStringLiteral("SELECT SUM(%1), SUM(%2), SUM(%3), SUM(%4) FROM %5 "
                                    "WHERE ABFS = 'S' AND TAG <> 'T' AND TAG <> 'M' AND NOT (%6)")
                         .arg(QLatin1String(side.amounts[0]), QLatin1String(side.amounts[1]),
                              QLatin1String(side.amounts[2]), QLatin1String(side.amounts[3]), table, where));
    db::Cursor cur = st.open(tr, params);
    if (!cur.next()) return;
    const char16_t *const documentNames[4] = {u"공사 전체의 재료비", u"공사 전체의 노무비", u"공사 전체의 경비",
                                              u"공사 전체의 합계"};
    for (size_t c = 0; c < 4; ++c)
        RequireInRange(Money::fromDouble(cur.value(int(c)).toDouble()) + list[c],
                       prefix + QString::fromUtf16(documentNames[c]));
}

// The two sides differ in quantity and unit prices, INO with the PCST11 group against CNO with the
// PCTC11 group. The supplied mark RECV is shared, so it applies to both.
ItemAmounts PostedBefore(const ChangeRow &r) { return PostedItemAmounts(r.INO, r.PCST11, r.LCST11, r.SCST11, r.RECV != 0); }
ItemAmounts PostedAfter(const ChangeRow &r) { return PostedItemAmounts(r.CNO, r.PCTC11, r.LCTC11, r.SCTC11, r.RECV != 0); }

CostSplit RatioBefore(const ChangeRow &r, std::span<const ChangeRow *const> base)
{
    // RatioPrices expects pointers to BoqRow, which each ChangeRow pointer converts to; the
    // pointers are copied, the rows are not.
    std::vector<const BoqRow *> rows(base.begin(), base.end());
    return RatioPrices(r.NORT, RatesOfSlot(r, r.NORT), rows);
}

CostSplit RatioAfter(const ChangeRow &r, std::span<const ChangeRow *const> base)
{
    return ChangeRatioPrices(r.NORT, RatesOfSlot(r, r.NORT), base);
}

} // namespace

// Checks a list as a recalculation would leave it and writes nothing; a value out of range ends it
// with a UserFacingError. `where` must select whole item lists, since the rows it matches form the
// base of the ratio rows and are taken out of the document's stored sum.
void RequireItemListInRange(db::Database &work, db::Transaction &tr, const QString &table, const QString &where,
                            const QVariantList &params)
{
    // Rows of either table are read as ChangeRow, so one check serves both. For the other table
    // the after columns are not selected and must not be looked at, which is why both the extra
    // columns and the second check depend on this flag.
    const bool change = table == kChange;
    std::vector<ColumnRef> columns =
        ColumnsOf({"TAG", "NORT", "INO", "RECV", "PCST11", "LCST11", "SCST11", "PCST12", "LCST12", "SCST12", "CSTTAL",
                   "PRT1", "LRT1", "SRT1", "PRT2", "LRT2", "SRT2", "PRT3", "LRT3", "SRT3", "PRT4", "LRT4", "SRT4"});
    if (change)
        for (const ColumnRef &c : ColumnsOf({"CNO", "PCTC11", "LCTC11", "SCTC11", "PCTC12", "LCTC12", "SCTC12", "CTCTAL"}))
            columns.push_back(c);
    const auto rows = ReadRows<ChangeRow>(work, tr, table, columns,
                                          QStringLiteral("(%1) AND TAG IN ('P', 'L', 'C', 'N', 'D', 'R')").arg(where),
                                          params, QStringLiteral("ODRF"));
    // The side before the change is checked first and carries no prefix, so its messages read the
    // same for both tables.
    RequireSideInRange(work, tr, table, where, params, rows,
                       {{"PCST12", "LCST12", "SCST12", "CSTTAL"}, PostedBefore, RatioBefore, u""});
    if (change)
        RequireSideInRange(work, tr, table, where, params, rows,
                           {{"PCTC12", "LCTC12", "SCTC12", "CTCTAL"}, PostedAfter, RatioAfter, u"변경후 "});
}
