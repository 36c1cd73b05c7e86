#pragma once
// The item list of one work type (its scope) as the item sheet edits it:
// order numbers, typed rows, deleting with the cascades of each row kind,
// the supplied-material toggle, the queue of deleted breakdown keys, and the
// recalculation of ratio rows, breakdown rows, sum rows and totals.
//
// Structural commands run in one transaction each. Database failures arrive
// as db::Error; a roll-up routine that failed has shown its message and
// raises ShownFailure.

#include "dataset.h"
#include "rollup_rules.h"
#include "work_rows.h"
#include "work_type_list.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace boq {

// The item rows ('S', not head counts) of one work type. A sheet opened from
// the top list takes every item row of the top work type (depth 1), one from
// the middle list those of the middle work type (depth 2), one from the small
// list those of the small work type (depth 3).
struct SheetScope {
    int acode = 0, bcode = 0, scode = 0;
    int depth = 3;

    // The sheet of the work type with `code` in `list`.
    static SheetScope of(const WorkTypeList &list, int code);
    // The BOQ list holding the work type the sheet belongs to, and its code
    // there: the inverse of `of`.
    WorkTypeList ownerList() const;
    int ownerCode() const;
    // The codes new rows of the sheet get (0 for the levels it lies above).
    rollup::ItemScope codes() const;
    // "ABFS = 'S' AND TAG <> 'M' AND ..." and its parameters.
    QString where() const;
    QVariantList params() const;
    // The same conditions without the kind filter (head counts included).
    QString whereAllKinds() const;
    bool operator==(const SheetScope &) const = default;
};

// An item row with its identity in the work table.
struct SheetRow {
    QByteArray key;
    BoqRow row;
};

// The sheet's rows in order.
std::vector<SheetRow> ReadSheet(db::Database &work, const SheetScope &scope);
// The row with `key`.
std::optional<BoqRow> SheetRowByKey(db::Database &work, const QByteArray &key);

// Opens a gap at `order` (head counts keep their numbers).
void ShiftItemOrder(db::Database &work, db::Transaction &tr, DocTable table, const SheetScope &scope, int order);
// Where a new item row goes: before the row numbered `*before` (shifting the
// rows from there), or after the last one.
int PlaceNewItem(db::Database &work, db::Transaction &tr, DocTable table, const SheetScope &scope,
                 std::optional<int> before);
// Inserts one item row with every column given (zeros and empty texts except
// the arguments; in the change BOQ both sides) and returns its order number.
int AddItemRow(db::Database &work, const SheetScope &scope, std::optional<int> before, const QString &name,
               const QString &spec, const QString &unit, const QString &tag = QStringLiteral("N"),
               DocTable table = DocTable::Boq);
// A typed copy of a row's name, specification and unit (quantity, prices and
// remark are not copied, on either side of a change row); nullopt for a ratio
// row, which is not copied.
std::optional<int> DuplicateItemRow(db::Database &work, const SheetScope &scope, const QByteArray &key,
                                    std::optional<int> before, DocTable table = DocTable::Boq);

// Deletes a row with the cascade of its kind and closes the gap in the
// order: a labour row takes its trade's head counts; a material row takes
// its own head counts (then the labour rows are rebuilt); a ratio row clears
// its slot on the rows it was based on; a breakdown row queues its key for
// the purge. Returns the order number the row had.
int DeleteItemRow(db::Database &work, const SheetScope &scope, const QByteArray &key);

// Numbers the sheet's rows 1..n in their order and clears their move marks.
void RenumberSheet(db::Database &work, const SheetScope &scope, DocTable table = DocTable::Boq);

// Supplied material on a typed or material row: the material unit price
// moves into RECV and back. Returns false (and changes nothing) on other
// kinds.
bool ToggleSuppliedMaterial(db::Database &work, const QByteArray &key);

// Whether typing reaches grid column `column` (1 name, 2 specification,
// 3 unit, 4 quantity, 5-11 prices and amounts, 12 remark) of an item row of
// kind `kind` (its TAG): ratio, sum and non-summed rows take none; a
// breakdown row takes its texts and its quantity, its prices being its
// breakdown's.
bool ItemCellTakesTyping(const QString &kind, int column);

// The queue of breakdown keys of deleted breakdown rows. The purge of the
// queued breakdowns is the roll-up's PurgeQueuedBreakdowns.
void ClearDeleteQueue(db::Database &work);

// ---- recalculation ------------------------------------------------------

// Breakdown lines by breakdown key.
using BreakdownKey = std::tuple<int, int, int>;
using BreakdownLines = std::map<BreakdownKey, std::vector<BoqRow>>;

using rollup::PostItemAmounts;

// The recalculation of one item list in order, in memory: breakdown rows
// priced from their lines first, then ratio rows from the rows they are
// based on, then sum rows; returns the totals (whole units). `changed`
// receives the indexes of the rows whose values changed. Without `lines`
// breakdown rows keep their prices (a list that has no breakdown lines).
rollup::LevelTotals CalcSheetRows(std::vector<BoqRow> &rows, const BreakdownLines *lines,
                                  std::vector<size_t> *changed = nullptr);
// The same over the before-change side of change rows, in place: the
// after-change columns are neither read nor written.
rollup::LevelTotals CalcSheetRows(std::vector<ChangeRow> &rows, const BreakdownLines *lines,
                                  std::vector<size_t> *changed = nullptr);
inline rollup::LevelTotals CalcSheetRows(std::vector<BoqRow> &rows, const BreakdownLines &lines,
                                         std::vector<size_t> *changed = nullptr)
{
    return CalcSheetRows(rows, &lines, changed);
}
// The same on the work database: reads the sheet and the lines it needs,
// writes the rows that changed, returns the totals. `changed` (when given)
// tells whether any stored row changed.
rollup::LevelTotals CalcSheetTotals(db::Database &work, const SheetScope &scope, bool *changed = nullptr);
// The lines of the breakdowns a sheet's 'D' rows use, kept from one
// recalculation to the next while only the sheet's own rows change: the
// holder empties it whenever it reads the rows again (after anything that
// may have written lines).
struct KeptLines {
    std::set<BreakdownKey> keys;   // the keys whose lines were read
    BreakdownLines lines;
};

// The same from the rows `items` already holds (the item dataset opened on
// the scope's rows in order): only the breakdown lines are read; the rows
// that changed are written and shown in `items` without reading the sheet
// again; with `kept`, the lines are read only when it lacks a key the rows
// use.
// nullopt, with nothing done, when `items` does not hold the sheet as stored
// (another statement, pending edits, a filter, rows without their identity
// or out of order): then CalcSheetTotals and a refresh serve. `changed` as
// for CalcSheetTotals.
std::optional<rollup::LevelTotals> CalcSheetInDataset(db::Database &work, const SheetScope &scope, Dataset &items,
                                                      KeptLines *kept = nullptr, bool *changed = nullptr);

// A sheet's recalculation from the rows `items` holds (`held`, when
// `fromGrid`), or else the whole one (`whole`), `items` then read again.
template <class Held, class Whole>
auto RecalcHeldOrWhole(Dataset &items, bool fromGrid, Held &&held, Whole &&whole)
{
    if (fromGrid)
        if (auto t = held()) return *t;
    auto totals = whole();
    if (items.isOpen()) items.refresh();
    return totals;
}

// ---- a sheet's rows, read or held ----------------------------------------

// A sheet's rows in order, with their identities.
template <class Row>
struct KeyedSheet {
    std::vector<QByteArray> keys;
    std::vector<Row> rows;
};

// The table of a sheet as its recalculation reads and writes it.
struct SheetTable {
    QString name;                                           // NDTAIL or NCHNUS
    const std::vector<rollup::detail::ColumnRef> &columns;  // a whole row
    // What a recalculation may change, in groups (the sides of a change
    // row): a row is written and shown again only in the groups it changed in.
    const std::vector<std::vector<rollup::detail::ColumnRef>> &written;
};

// A row a recalculation changed: its index, and the groups of the table's
// written columns it changed in (bit g for SheetTable::written[g]).
struct ChangedRow {
    size_t index = 0;
    unsigned groups = 0;
};

// The recalculation of a sheet's rows in memory, in the transaction that
// writes them: `changed` receives the rows it changed, in order.
template <class Row>
using SheetRecalc = std::function<void(db::Transaction &, KeyedSheet<Row> &, std::vector<ChangedRow> &changed)>;

// Reads the sheet in `tr`, recalculates it by `recalc` and writes the rows
// that changed.
template <class Row>
void RecalcStoredSheet(db::Database &work, db::Transaction &tr, const SheetTable &table, const SheetScope &scope,
                       const SheetRecalc<Row> &recalc);
// The same from the rows `items` holds, in a transaction of its own; the
// rows that changed are shown in `items` without reading the sheet again.
// False, with nothing done, when `items` does not hold the sheet as stored
// (another statement, pending edits, a filter, rows without their identity
// or out of order). `changed` as for CalcSheetTotals.
template <class Row>
bool RecalcHeldSheet(db::Database &work, const SheetTable &table, const SheetScope &scope, Dataset &items,
                     const SheetRecalc<Row> &recalc, bool *changed = nullptr);
// Every item list of the table in one read and one transaction, each by the
// recalculation `recalcOf` gives for its scope (its three codes); the rows
// that changed are written. After a change of many lists at once (the bulk
// adjustment of a whole document) their ratio and sum rows are so stored as
// their sheets will show them.
template <class Row>
void RecalcEverySheet(db::Database &work, const SheetTable &table,
                      const std::function<SheetRecalc<Row>(const SheetScope &)> &recalcOf);
// The BOQ's item lists so, their breakdown rows priced from their lines.
void RecalcEveryBoqSheet(db::Database &work);

} // namespace boq
