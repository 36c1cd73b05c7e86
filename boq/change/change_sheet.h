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

#include <array>
#include <optional>
#include <vector>

namespace boq {

struct ChangeSheetRow {
    QByteArray key;
    ChangeRow row;
};

// The sheet's rows in order.
std::vector<ChangeSheetRow> ReadChangeSheet(db::Database &work, const SheetScope &scope);

// The rows a change sheet's recalculation changed, on each side, in order.
struct ChangedSides {
    std::vector<size_t> before, after;
};

// One side of a change row as the BOQ sheet's rules read and write it: its
// quantity, prices and amounts, and the columns both sides share.
struct SideColumns {
    char kind = 0;
    int NORT = 0, ICD1 = 0, ICD2 = 0, ICD3 = 0;
    double RECV = 0;
    std::array<double, 4> PRT{}, LRT{}, SRT{};
    std::array<double, 8> prices{};   // quantity, unit prices and amounts, total
    bool operator==(const SideColumns &) const = default;
};

// What the last recalculation of each side of a sheet left, kept by the sheet
// from one recalculation to the next: a side whose rows still hold exactly
// that would not change in a recalculation, so it keeps its rows and totals
// (an Enter on one side leaves the other as it was).
struct KeptSides {
    struct Side {
        std::vector<SideColumns> rows;
        rollup::LevelTotals totals;
        bool known = false;
    };
    Side before, after;
};

// The recalculation of one change item list in order, in memory, each side
// by the BOQ sheet's rules: typed, material, labour and equipment rows get
// their amounts from unit price × quantity (INO before, CNO after; supplied
// material leaves the material out on both sides), ratio rows their prices
// from the rows they are based on, sum rows their sums. Returns both sides'
// totals (whole units); `changed` receives the rows that changed on each
// side; with `kept`, a side that holds what it kept is not worked out again.
rollup::ChangeLevelTotals CalcChangeSheetRows(std::vector<ChangeRow> &rows, ChangedSides *changed = nullptr,
                                              KeptSides *kept = nullptr);
// The same on the work database: writes the rows that changed.
rollup::ChangeLevelTotals CalcChangeSheetTotals(db::Database &work, const SheetScope &scope);
// Every item list of the change BOQ recalculated so (RecalcEverySheet).
void RecalcChangeSheets(db::Database &work);
// The same from the rows `items` already holds (the item dataset opened on
// the scope's rows of NCHNUS in order): the rows that changed are written,
// each only on the side it changed on, and shown in `items` without reading
// the sheet again; `kept` as for CalcChangeSheetRows. nullopt, with nothing
// done, when `items` does not hold the sheet as stored: then
// CalcChangeSheetTotals and a refresh serve.
std::optional<rollup::ChangeLevelTotals> CalcChangeSheetInDataset(db::Database &work, const SheetScope &scope,
                                                                  Dataset &items, KeptSides *kept = nullptr);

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
