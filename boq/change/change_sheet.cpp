#include "change_sheet.h"

#include "change_list.h"

#include "row_columns.h"
#include "sheet_rows.h"

#include <utility>

namespace boq {

using rollup::detail::ColumnsOf;
using rollup::detail::Keyed;
using rollup::detail::ReadRows;
using rollup::detail::RowWriter;

namespace {

const QString kTable = QStringLiteral("NCHNUS");

// What a recalculation may change, side by side: the before-change group
// first, then the after-change one.
const std::vector<std::vector<rollup::detail::ColumnRef>> &PriceColumns()
{
    static const std::vector<std::vector<rollup::detail::ColumnRef>> groups{
        ColumnsOf({"INO", "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"}),
        ColumnsOf({"CNO", "PCTC11", "PCTC12", "LCTC11", "LCTC12", "SCTC11", "SCTC12", "CTCTAL"})};
    return groups;
}
constexpr unsigned kBeforeSide = 1u, kAfterSide = 2u;

// The after-change columns trade places with the before-change ones, so the
// BOQ sheet's rules, which work on the latter, serve the after-change side on
// the rows as they are held; a second trade puts every column back, also when
// the recalculation between fails.
class AfterSideInPlace {
public:
    explicit AfterSideInPlace(std::vector<ChangeRow> &rows) : rows_(rows) { trade(); }
    ~AfterSideInPlace() { trade(); }
    AfterSideInPlace(const AfterSideInPlace &) = delete;
    AfterSideInPlace &operator=(const AfterSideInPlace &) = delete;

private:
    void trade()
    {
        for (ChangeRow &r : rows_) {
            std::swap(r.INO, r.CNO);
            std::swap(r.PCST11, r.PCTC11);
            std::swap(r.PCST12, r.PCTC12);
            std::swap(r.LCST11, r.LCTC11);
            std::swap(r.LCST12, r.LCTC12);
            std::swap(r.SCST11, r.SCTC11);
            std::swap(r.SCST12, r.SCTC12);
            std::swap(r.CSTTAL, r.CTCTAL);
        }
    }

    std::vector<ChangeRow> &rows_;
};

// The side of a row in the before-change places (the after-change side while
// the sides have traded places).
SideColumns SideOf(const BoqRow &r)
{
    return {rollup::RowKind(r), r.NORT, r.ICD1, r.ICD2, r.ICD3, r.RECV, r.PRT, r.LRT, r.SRT,
            {r.INO, r.PCST11, r.PCST12, r.LCST11, r.LCST12, r.SCST11, r.SCST12, r.CSTTAL}};
}

// One side of the sheet (in the before-change places) recalculated, unless
// it holds what `kept` kept of it; `changed` receives the rows that changed.
// A recalculation changes no column but a side's own prices and amounts, so
// they alone are compared rather than a copy of the sheet.
rollup::LevelTotals CalcSide(std::vector<ChangeRow> &rows, std::vector<size_t> *changed, KeptSides::Side *kept)
{
    if (changed) changed->clear();
    std::vector<SideColumns> side;
    side.reserve(rows.size());
    for (const ChangeRow &r : rows) side.push_back(SideOf(r));
    if (kept && kept->known && kept->rows == side) return kept->totals;
    // The change BOQ has no breakdown lines: breakdown rows keep their prices.
    const rollup::LevelTotals totals = CalcSheetRows(rows, nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
        SideColumns now = SideOf(rows[i]);
        if (now == side[i]) continue;
        if (changed) changed->push_back(i);
        side[i] = std::move(now);
    }
    if (kept) *kept = {std::move(side), totals, true};
    return totals;
}

// Both sides' changed rows as one list in order, each with its sides.
std::vector<ChangedRow> BySide(const ChangedSides &sides)
{
    std::vector<ChangedRow> rows;
    rows.reserve(sides.before.size() + sides.after.size());
    auto b = sides.before.begin(), a = sides.after.begin();
    while (b != sides.before.end() || a != sides.after.end()) {
        if (a == sides.after.end() || (b != sides.before.end() && *b < *a)) {
            rows.push_back({*b++, kBeforeSide});
        } else if (b == sides.before.end() || *a < *b) {
            rows.push_back({*a++, kAfterSide});
        } else {
            rows.push_back({*b, kBeforeSide | kAfterSide});
            ++b;
            ++a;
        }
    }
    return rows;
}

const SheetTable &ChangeSheet()
{
    static const SheetTable table{kTable, ChangeColumnRefs(), PriceColumns()};
    return table;
}

SheetRecalc<ChangeRow> ChangeRecalc(rollup::ChangeLevelTotals &totals, KeptSides *kept = nullptr)
{
    return [&totals, kept](db::Transaction &, KeyedSheet<ChangeRow> &sheet, std::vector<ChangedRow> &changed) {
        ChangedSides sides;
        totals = CalcChangeSheetRows(sheet.rows, &sides, kept);
        changed = BySide(sides);
    };
}

rollup::ChangeLevelTotals CalcInTransaction(db::Database &work, db::Transaction &tr, const SheetScope &scope)
{
    rollup::ChangeLevelTotals totals;
    RecalcStoredSheet(work, tr, ChangeSheet(), scope, ChangeRecalc(totals));
    return totals;
}

} // namespace

std::vector<ChangeSheetRow> ReadChangeSheet(db::Database &work, const SheetScope &scope)
{
    std::vector<ChangeSheetRow> out;
    InTransaction(work, [&](db::Transaction &tr) {
        for (auto &k : ReadRows<ChangeRow>(work, tr, kTable, ChangeColumnRefs(), scope.where(), scope.params(),
                                           QStringLiteral("ODRF")))
            out.push_back({k.key, std::move(k.row)});
    });
    return out;
}

rollup::ChangeLevelTotals CalcChangeSheetRows(std::vector<ChangeRow> &rows, ChangedSides *changed, KeptSides *kept)
{
    const rollup::LevelTotals a =
        CalcSide(rows, changed ? &changed->before : nullptr, kept ? &kept->before : nullptr);
    rollup::LevelTotals b;
    {
        AfterSideInPlace after(rows);
        b = CalcSide(rows, changed ? &changed->after : nullptr, kept ? &kept->after : nullptr);
    }
    return {a.P, a.L, a.S, a.T, b.P, b.L, b.S, b.T};
}

rollup::ChangeLevelTotals CalcChangeSheetTotals(db::Database &work, const SheetScope &scope)
{
    rollup::ChangeLevelTotals totals;
    InTransaction(work, [&](db::Transaction &tr) { totals = CalcInTransaction(work, tr, scope); });
    return totals;
}

void RecalcChangeSheets(db::Database &work)
{
    rollup::ChangeLevelTotals totals;
    RecalcEverySheet<ChangeRow>(work, ChangeSheet(), [&](const SheetScope &) { return ChangeRecalc(totals); });
}

std::optional<rollup::ChangeLevelTotals> CalcChangeSheetInDataset(db::Database &work, const SheetScope &scope,
                                                                  Dataset &items, KeptSides *kept)
{
    rollup::ChangeLevelTotals totals;
    if (!RecalcHeldSheet(work, ChangeSheet(), scope, items, ChangeRecalc(totals, kept))) return std::nullopt;
    return totals;
}

int AddChangeItemRow(db::Database &work, const SheetScope &scope, std::optional<int> before, const QString &name,
                     const QString &spec, const QString &unit, const QString &tag)
{
    return AddItemRow(work, scope, before, name, spec, unit, tag, DocTable::Change);
}

int DeleteChangeItemRow(db::Database &work, const SheetScope &scope, const QByteArray &key)
{
    int order = 0;
    InTransaction(work, [&](db::Transaction &tr) {
        order = int(ScalarInt(work, tr, QStringLiteral("SELECT ODRF FROM NCHNUS WHERE RDB$DB_KEY = ?"), {key}));
        work.executeImmediate(tr, QStringLiteral("DELETE FROM NCHNUS WHERE RDB$DB_KEY = ?"), {key});
        RenumberRowsWhere(work, tr, DocTable::Change, scope.where(), scope.params());
    });
    return order;
}

bool ToggleChangeSuppliedMaterial(db::Database &work, const SheetScope &scope, const QByteArray &key)
{
    bool toggled = false;
    const auto columns = ColumnsOf({"TAG", "PCST11", "PCTC11", "RECV"});
    InTransaction(work, [&](db::Transaction &tr) {
        auto rows = ReadRows<ChangeRow>(work, tr, kTable, columns, QStringLiteral("RDB$DB_KEY = ?"), {key}, QString());
        if (rows.empty()) return;
        auto &k = rows.front();
        const char kind = rollup::RowKind(k.row);
        if (kind != 'N' && kind != 'P') return;
        ChangeRow &r = k.row;
        if (r.RECV != 0) {
            r.PCST11 = r.RECV;
            r.PCTC11 = r.RECV;
            r.RECV = 0;
        } else {
            r.RECV = r.PCST11;
            r.PCST11 = 0;
            r.PCTC11 = 0;
        }
        RowWriter<ChangeRow>(work, tr, kTable, ColumnsOf({"PCST11", "PCTC11", "RECV"})).write(k);
        CalcInTransaction(work, tr, scope);
        toggled = true;
    });
    return toggled;
}

} // namespace boq
