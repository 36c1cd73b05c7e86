#include "change_sheet.h"

#include "change_list.h"

#include "row_columns.h"
#include "sheet_rows.h"

namespace boq {

using rollup::detail::ColumnsOf;
using rollup::detail::Keyed;
using rollup::detail::ReadRows;
using rollup::detail::RowWriter;

namespace {

const QString kTable = QStringLiteral("NCHNUS");

const std::vector<rollup::detail::ColumnRef> &PriceColumns()
{
    static const auto columns =
        ColumnsOf({"INO", "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL", "CNO", "PCTC11",
                   "PCTC12", "LCTC11", "LCTC12", "SCTC11", "SCTC12", "CTCTAL", "RECV"});
    return columns;
}

// The after-change side of a row in the places of the before-change one, so
// the BOQ sheet's rules serve both sides.
BoqRow AfterSide(const ChangeRow &r)
{
    BoqRow b = r;
    b.INO = r.CNO;
    b.PCST11 = r.PCTC11;
    b.PCST12 = r.PCTC12;
    b.LCST11 = r.LCTC11;
    b.LCST12 = r.LCTC12;
    b.SCST11 = r.SCTC11;
    b.SCST12 = r.SCTC12;
    b.CSTTAL = r.CTCTAL;
    return b;
}

void SetAfterSide(ChangeRow &r, const BoqRow &b)
{
    r.CNO = b.INO;
    r.PCTC11 = b.PCST11;
    r.PCTC12 = b.PCST12;
    r.LCTC11 = b.LCST11;
    r.LCTC12 = b.LCST12;
    r.SCTC11 = b.SCST11;
    r.SCTC12 = b.SCST12;
    r.CTCTAL = b.CSTTAL;
}

const SheetTable &ChangeSheet()
{
    static const SheetTable table{kTable, ChangeColumnRefs(), PriceColumns()};
    return table;
}

SheetRecalc<ChangeRow> ChangeRecalc(rollup::ChangeLevelTotals &totals)
{
    return [&totals](db::Transaction &, KeyedSheet<ChangeRow> &sheet, std::vector<size_t> &changed) {
        totals = CalcChangeSheetRows(sheet.rows, &changed);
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

rollup::ChangeLevelTotals CalcChangeSheetRows(std::vector<ChangeRow> &rows, std::vector<size_t> *changed)
{
    std::vector<BoqRow> initial(rows.begin(), rows.end());
    std::vector<BoqRow> after;
    after.reserve(rows.size());
    for (const ChangeRow &r : rows) after.push_back(AfterSide(r));
    // The change BOQ has no breakdown lines: breakdown rows keep their prices.
    const rollup::LevelTotals a = CalcSheetRows(initial, nullptr);
    const rollup::LevelTotals b = CalcSheetRows(after, nullptr);
    if (changed) changed->clear();
    // Each row is compared with what it was as it takes its new values: the
    // sheet is never held a third time.
    ChangeRow next;
    for (size_t i = 0; i < rows.size(); ++i) {
        next = rows[i];
        static_cast<BoqRow &>(next) = std::move(initial[i]);
        SetAfterSide(next, after[i]);
        if (changed && !(next == rows[i])) changed->push_back(i);
        std::swap(rows[i], next);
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
                                                                  Dataset &items)
{
    rollup::ChangeLevelTotals totals;
    if (!RecalcHeldSheet(work, ChangeSheet(), scope, items, ChangeRecalc(totals))) return std::nullopt;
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
