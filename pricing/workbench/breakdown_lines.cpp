/*
 * Edits the lines of one unit-price breakdown in the NDTAIL table and carries their totals into
 * the items that use them. Changes run inside RunWorkChange and plain reads inside RunWorkRead.
 * Rows are read together with their row key, changed in memory and handed to a RowWriter next to
 * the row as it was before. Results leave the lambdas through captured variables, so they are
 * handed out only after the success flag has been looked at.
 */
#include "breakdown_lines.h"

#include "row_columns.h"
#include "row_rules.h"
#include "rollup_rules.h"
#include "work_database.h"
#include "workbench_store.h"

#include <algorithm>
#include <tuple>

namespace workbench {

namespace {

using namespace rollup::detail;
using namespace detail;

std::vector<ColumnRef> AllColumns() { return AllLineColumns(); }
std::vector<Keyed<BoqRow>> ReadKeyed(const BreakdownKey &key) { return ReadLines(key); }

// Keeps the order of `keyed`, so index i means the same line in both vectors; RepriceAndStore and
// WriteChanged rely on that.
std::vector<BoqRow> Rows(const std::vector<Keyed<BoqRow>> &keyed)
{
    std::vector<BoqRow> out;
    out.reserve(keyed.size());
    for (const auto &k : keyed) out.push_back(k.row);
    return out;
}

// Writes back the lines of `lines` that differ from `before`.
void WriteChanged(std::vector<Keyed<BoqRow>> &lines, const std::vector<BoqRow> &before)
{
    WorkConnection *w = WorkConnection::shared();
    RowWriter<BoqRow> writer(w->database(), w->transaction(), QStringLiteral("NDTAIL"), AllColumns());
    // Lines are paired by index, so `before` must have at least as many rows as `lines`, in the
    // same order.
    for (size_t i = 0; i < lines.size(); ++i) writer.write(lines[i], before[i]);
}

// Re-prices the ratio lines in the transaction; the totals of all lines.
LineTotals RepriceAndStore(const BreakdownKey &key)
{
    auto keyed = ReadKeyed(key);
    const std::vector<BoqRow> before = Rows(keyed);
    std::vector<BoqRow> lines = before;
    // The rollup works on rows without keys, so a plain copy is priced and copied back by index.
    // This holds only while re-pricing neither adds, drops nor reorders lines.
    rollup::RepriceBreakdownRatioLines(lines);
    for (size_t i = 0; i < lines.size(); ++i) keyed[i].row = lines[i];
    WriteChanged(keyed, before);
    return rollup::SumBreakdownLines(lines);
}

char Kind(const BoqRow &r) { return rollup::RowKind(r); }

// The gap at `order` for a new line (insert mode), or the order after the
// last line; in the work transaction.
int PlaceNewLine(const BreakdownKey &key, bool insertMode, int currentOrder)
{
    const auto lines = ReadKeyed(key);
    // With orders 1, 2, 3 and currentOrder 2 the later lines become 3 and 4 and the new line gets
    // 2. An empty breakdown takes the append path even in insert mode, and currentOrder is
    // ignored.
    if (insertMode && !lines.empty()) {
        QVariantList params = KeyParams(key);
        params << currentOrder;
        RunSql(true, QStringLiteral("UPDATE NDTAIL SET ODRF = ODRF + 1 WHERE ") + kLinesWhere +
                         QStringLiteral(" AND ODRF >= ?"),
               params);
        return currentOrder;
    }
    // Starting from 0 gives the first line of an empty breakdown order 1; with orders 1, 2, 3 the
    // result is 4.
    int last = 0;
    for (const auto &l : lines) last = std::max(last, l.row.ODRF);
    return last + 1;
}

BoqRow TypedLine(const BreakdownKey &key, int order, const QString &name, const QString &spec, const QString &unit)
{
    BoqRow line;
    line.NAME = name;
    line.STAN = spec;
    line.UNIT = unit;
    // The three key parts together with ABFS 'X' make the row a line of this breakdown; without
    // them later reads by key would not find it.
    line.ICD1 = key.icd1;
    line.ICD2 = key.icd2;
    line.ICD3 = key.icd3;
    line.TAG = QStringLiteral("N");
    line.ABFS = QStringLiteral("X");
    line.MVE = QStringLiteral("F");
    line.ODRF = order;
    return line;
}

} // namespace

// ---- rules ------------------------------------------------------------------------

RatioEditPreset RatioEditPresetOf(const BoqRow &r)
{
    // Added up as Money rather than as doubles, then scaled on the raw value: factors 0.05 and
    // 0.03 sum to 0.08 and give a rate of 8.
    Money sum;
    for (size_t i = 0; i < 4; ++i)
        sum += Money::fromDouble(r.PRT[i]) + Money::fromDouble(r.LRT[i]) + Money::fromDouble(r.SRT[i]);
    RatioEditPreset out;
    out.rate = Money::fromRaw(sum.raw() * 100);
    const bool material = std::any_of(r.PRT.begin(), r.PRT.end(), [](double v) { return v != 0; });
    const bool labour = std::any_of(r.LRT.begin(), r.LRT.end(), [](double v) { return v != 0; });
    // A line whose factors are all 0 ends up with target 2 and rate 0, since expense is the
    // fallback and is not tested itself.
    out.target = material ? 0 : labour ? 1 : 2;
    return out;
}

// ---- on the work connection -----------------------------------------------------------

std::optional<std::vector<BoqRow>> ReadBreakdownLines(const BreakdownKey &key)
{
    std::vector<BoqRow> lines;
    // An empty vector means a breakdown without lines; only a failed read gives no value.
    if (!RunWorkRead([&] { lines = Rows(ReadKeyed(key)); })) return std::nullopt;
    return lines;
}

int CountRatioLines(const BreakdownKey &key)
{
    int n = -1;
    if (!RunWorkRead([&] {
            db::Query &q = RunSql(false, QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE ") + kLinesWhere +
                                             QStringLiteral(" AND TAG = 'R'"),
                                  KeyParams(key));
            n = q.eof() ? 0 : int(q.toInt64(0));
        }))
        return -1;
    return n;
}

std::optional<LineTotals> RecalcBreakdown(const BreakdownKey &key)
{
    LineTotals totals;
    // The totals come from the re-priced lines in memory and are returned only when the change
    // went through.
    if (!RunWorkChange([&] { totals = RepriceAndStore(key); })) return std::nullopt;
    return totals;
}

std::optional<LineTotals> PreviewBreakdown(const BreakdownKey &key)
{
    auto lines = ReadBreakdownLines(key);
    if (!lines) return std::nullopt;
    // Prices a copy with the same two rollup functions as RepriceAndStore, so the preview shows
    // the figures a recalculation of the same lines would give.
    rollup::RepriceBreakdownRatioLines(*lines);
    return rollup::SumBreakdownLines(*lines);
}

std::optional<LineTotals> WriteBackBreakdown(const BreakdownKey &key)
{
    LineTotals totals;
    const bool ok = RunWorkChange([&] {
        // The ratio lines must be priced first, because their amounts are part of the totals that
        // become the unit prices below.
        totals = RepriceAndStore(key);
        WorkConnection *w = WorkConnection::shared();
        auto items = ReadRows<BoqRow>(w->database(), w->transaction(), QStringLiteral("NDTAIL"), AllColumns(),
                                      QStringLiteral("ABFS = 'S' AND TAG = 'D' AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
                                      KeyParams(key), QStringLiteral("ODRF"));
        const rollup::CostSplit unit{totals.P, totals.L, totals.S};
        RowWriter<BoqRow> writer(w->database(), w->transaction(), QStringLiteral("NDTAIL"), AllColumns());
        for (auto &item : items) {
            // Copied before pricing, since PriceBreakdownItem changes the row in place and the
            // writer needs the old state beside the new one.
            const BoqRow before = item.row;
            rollup::PriceBreakdownItem(item.row, unit);
            writer.write(item, before);
        }
    });
    if (!ok) return std::nullopt;
    return totals;
}

bool ToggleSuppliedMaterial(const BreakdownKey &key, int order)
{
    bool toggled = false;
    const bool ok = RunWorkChange([&] {
        auto lines = ReadKeyed(key);
        WorkConnection *w = WorkConnection::shared();
        RowWriter<BoqRow> writer(w->database(), w->transaction(), QStringLiteral("NDTAIL"), AllColumns());
        for (auto &line : lines) {
            if (line.row.ODRF != order) continue;
            const char kind = Kind(line.row);
            // Leaving the lambda here writes nothing and keeps `toggled` false, so the caller gets
            // false although no database error occurred.
            if (kind != 'N' && kind != 'P') return;
            const BoqRow before = line.row;
            // RECV decides the direction. A line with PCST11 1200 and RECV 0 becomes 0 and 1200,
            // and the next toggle brings the 1200 back.
            if (line.row.RECV != 0.0) {
                line.row.PCST11 = line.row.RECV;
                line.row.RECV = 0;
            } else {
                line.row.RECV = line.row.PCST11;
                line.row.PCST11 = 0;
            }
            // The amounts depend on the price just moved, so they are set again before the row is
            // written.
            rollup::SetBreakdownLineAmounts(line.row);
            writer.write(line, before);
            toggled = true;
            return;   // one line: the first with that order
        }
    });
    return ok && toggled;
}

std::optional<int> AddTypedLine(const BreakdownKey &key, bool insertMode, int currentOrder, const QString &name,
                                const QString &spec, const QString &unit)
{
    int order = 0;
    const bool ok = RunWorkChange([&] {
        // Shifting the later lines and inserting the new one share a transaction, so a failed
        // insert also undoes the shift.
        order = PlaceNewLine(key, insertMode, currentOrder);
        InsertBoqRow(TypedLine(key, order, name, spec, unit));
    });
    if (!ok) return std::nullopt;
    return order;
}

std::optional<int> DuplicateAsTypedLine(const BreakdownKey &key, bool insertMode, int currentOrder, int order)
{
    auto lines = ReadBreakdownLines(key);
    if (!lines) return std::nullopt;
    const auto it = std::find_if(lines->begin(), lines->end(), [&](const BoqRow &l) { return l.ODRF == order; });
    if (it == lines->end() || Kind(*it) == 'R') return std::nullopt;
    return AddTypedLine(key, insertMode, currentOrder, it->NAME, it->STAN, it->UNIT);
}

bool DeleteLine(const BreakdownKey &key, int order)
{
    bool deleted = false;
    const bool ok = RunWorkChange([&] {
        QVariantList params = KeyParams(key);
        params << order;
        // Counted before the delete, because the number of lines sharing the order decides below
        // whether a gap arises.
        db::Query &q = RunSql(false, QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE ") + kLinesWhere +
                                         QStringLiteral(" AND ODRF = ?"),
                              params);
        const int64_t n = q.eof() ? 0 : q.toInt64(0);
        if (n == 0) return;
        // Of lines that share the order (not yet renumbered) only one goes.
        auto lines = ReadKeyed(key);
        for (const auto &line : lines) {
            if (line.row.ODRF != order) continue;
            WorkConnection *w = WorkConnection::shared();
            // RDB$DB_KEY is Firebird's own row identifier. A condition on ODRF would delete every
            // line that shares the order.
            w->database().executeImmediate(w->transaction(), QStringLiteral("DELETE FROM NDTAIL WHERE RDB$DB_KEY = ?"),
                                           {line.key});
            break;
        }
        if (n == 1)
            RunSql(true, QStringLiteral("UPDATE NDTAIL SET ODRF = ODRF - 1 WHERE ") + kLinesWhere +
                             QStringLiteral(" AND ODRF > ?"),
                   params);
        deleted = true;
    });
    return ok && deleted;
}

std::optional<int> RemoveDuplicateLines(const BreakdownKey &key)
{
    int removed = 0;
    const bool ok = RunWorkChange([&] {
        auto lines = ReadKeyed(key);
        auto sortKey = [](const BoqRow &r) {
            // ODRF is part of the comparison, so lines that are otherwise equal but stand at
            // different orders are kept. A removed line therefore leaves no gap: its twin holds
            // the same order.
            return std::make_tuple(r.ACODE, r.BCODE, r.SCODE, r.NAME, r.STAN, r.UNIT, r.TAG, r.ODRF);
        };
        // Sorting brings equal lines together, and the stable sort keeps them in the order read,
        // so the first one read survives.
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const auto &a, const auto &b) { return sortKey(a.row) < sortKey(b.row); });
        WorkConnection *w = WorkConnection::shared();
        for (size_t i = 1; i < lines.size(); ++i) {
            // Compared with the neighbour even if that one was just deleted, so three equal lines
            // lose two.
            if (sortKey(lines[i].row) != sortKey(lines[i - 1].row)) continue;
            w->database().executeImmediate(w->transaction(), QStringLiteral("DELETE FROM NDTAIL WHERE RDB$DB_KEY = ?"),
                                           {lines[i].key});
            ++removed;
        }
    });
    if (!ok) return std::nullopt;
    return removed;
}

bool MarkRatioBaseLines(const BreakdownKey &key, int slot, int target)
{
    // Checked before the column name is built, since the name goes into the SQL text and cannot be
    // a bound parameter. Target 1 with slot 2 gives LRT2.
    if (!rollup::IsRatioSlot(slot) || target < 0 || target > 2) return false;
    static const char *const groups[] = {"PRT", "LRT", "SRT"};
    const QString column = QStringLiteral("%1%2").arg(QLatin1String(groups[target])).arg(slot);
    return RunWorkChange([&] {
        RunSql(true, QStringLiteral("UPDATE NDTAIL SET MVE = 'T' WHERE ") + kLinesWhere +
                         QStringLiteral(" AND TAG <> 'R' AND %1 <> 0").arg(column),
               KeyParams(key));
    });
}

} // namespace workbench
