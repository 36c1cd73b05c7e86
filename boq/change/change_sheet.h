#pragma once
// The item sheet of the change BOQ: the item rows of one work type in
// NCHNUS with both sides, their recalculation (item amounts, ratio rows, sum
// rows, totals before and after the change), adding, deleting and the
// supplied-material toggle of both sides.
//
// The scope is the BOQ sheet's (SheetScope); every command runs in one
// transaction. The change BOQ has no breakdown lines: breakdown rows keep
// their prices and nothing is queued for a purge.

#include "item_sheet.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace boq {

struct ChangeSheetRow {
    QByteArray key;
    ChangeRow row;
};

// The sheet's rows in order.
std::vector<ChangeSheetRow> ReadChangeSheet(db::Database &work, const SheetScope &scope);

// The recalculation of one change item list in order, in memory, each side
// by the BOQ sheet's rules: typed, material, labour and equipment rows get
// their amounts from unit price × quantity (INO before, CNO after; supplied
// material leaves the material out on both sides), ratio rows their prices
// from the rows they are based on, sum rows their sums. Returns both sides'
// totals (whole units); `changed` receives the indexes of rows that changed.
rollup::ChangeLevelTotals CalcChangeSheetRows(std::vector<ChangeRow> &rows, std::vector<size_t> *changed = nullptr);
// The same on the work database: writes the rows that changed.
rollup::ChangeLevelTotals CalcChangeSheetTotals(db::Database &work, const SheetScope &scope);
// Every item list of the change BOQ recalculated so (RecalcEverySheet).
void RecalcChangeSheets(db::Database &work);
// The same from the rows `items` already holds (the item dataset opened on
// the scope's rows of NCHNUS in order): the rows that changed are written
// and shown in `items` without reading the sheet again. nullopt, with
// nothing done, when `items` does not hold the sheet as stored: then
// CalcChangeSheetTotals and a refresh serve.
std::optional<rollup::ChangeLevelTotals> CalcChangeSheetInDataset(db::Database &work, const SheetScope &scope,
                                                                  Dataset &items);

// Inserts an item row (every after-change value 0) before the row numbered
// `*before` or after the last one; returns its order number.
int AddChangeItemRow(db::Database &work, const SheetScope &scope, std::optional<int> before, const QString &name,
                     const QString &spec, const QString &unit, const QString &tag = QStringLiteral("N"));
// Deletes the row alone (no cascades) and numbers the sheet 1..n; returns the
// order number the row had, which the row after it now carries.
int DeleteChangeItemRow(db::Database &work, const SheetScope &scope, const QByteArray &key);

// Supplied material on a typed or material row, both sides at once: with
// RECV set, PCST11 and PCTC11 take RECV back and RECV becomes 0; otherwise
// RECV takes PCST11 and both material prices become 0. The sheet is
// recalculated in the same transaction. Returns false (nothing changed) on
// other kinds.
bool ToggleChangeSuppliedMaterial(db::Database &work, const SheetScope &scope, const QByteArray &key);

} // namespace boq
