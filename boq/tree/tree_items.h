#pragma once
// The item list of the node selected in the work-breakdown tree, on the work
// data module's item dataset (TSlst): loading it when a work type without
// sub-levels is selected, storing pending grid edits and purging unused
// breakdowns when another node is selected (or on Alt+S and close), the
// item-sheet recalculation with its footer totals, and the list's totals
// carried up to the work types above it; what of it rewrote stored rows
// marks the document changed. Also the breakdown list of the tree window's
// other page.

#include "tree_path.h"

#include "item_sheet.h"
#include "rollup_rules.h"

#include <QObject>
#include <QString>

#include <optional>

class TdMf;

namespace boqtree {

// The item list a node edits: top (A, 0, 0) depth 1, middle (A, B, 0) depth 2,
// small (A, B, S) depth 3; nullopt for the root and work types with
// sub-levels.
std::optional<boq::SheetScope> ItemScopeOf(const TreeTarget &target);

class TreeItemSession {
public:
    explicit TreeItemSession(TdMf &module);
    ~TreeItemSession();
    TreeItemSession(const TreeItemSession &) = delete;
    TreeItemSession &operator=(const TreeItemSession &) = delete;

    // What selecting a node did.
    struct Selection {
        bool changed = false;     // another list is shown now
        bool editable = false;    // the node owns an item list
        rollup::LevelTotals totals;
    };
    // The click handling: nothing when `path` is the list already shown;
    // otherwise the list being left is stored (when that fails, it stays
    // shown and `changed` is false), then the node's list is loaded and
    // recalculated, or an empty list shown for a node without items.
    Selection select(const QString &path);

    // Stores the grid's pending edits and deletes the lines of queued
    // breakdowns that no item uses any more. False when the database refused
    // (the edits stay pending, the user was told).
    bool flush();
    // flush, then the list recalculated and its totals written into the
    // work type that owns it and carried up to the top list, as closing an
    // item sheet and the lists above it does: the document's levels agree
    // with their items. A list without items whose totals did not change
    // writes nothing. Run when the list is left, copied and closed.
    bool store();
    // The recalculation of the shown list (stores pending edits first);
    // `fromGrid` after a value typed into the grid: from the rows the grid
    // holds, showing only the rows that changed.
    rollup::LevelTotals recalc(bool fromGrid = false);
    // Stores (store) and closes the list (the window closes).
    bool close();
    // Forgets the shown list and its unstored edits (its rows are being
    // deleted); the next selection loads afresh.
    void discard();

    // The path of the list shown ("" before the first selection).
    const QString &lastPath() const { return last_; }
    std::optional<boq::SheetScope> scope() const { return scope_; }
    const rollup::LevelTotals &totals() const { return totals_; }

    // A typed row (F2): before the row numbered `currentOrder` in insert
    // mode (order 0 on an empty list), after the last otherwise. Returns
    // the new row's order.
    int addTypedRow(std::optional<int> currentOrder, bool insertMode);
    // Deletes a row with its cascades (labour rows rebuilt for the list).
    int deleteRow(const QByteArray &key);

private:
    void load();

    TdMf &dm_;
    QString last_;
    std::optional<boq::SheetScope> scope_;
    rollup::LevelTotals totals_;
    // The totals the list had when it was shown or last carried up.
    rollup::LevelTotals carried_;
    // The breakdown lines of the last recalculation from the grid, until the
    // rows are read again.
    boq::KeptLines keptLines_;
    QMetaObject::Connection rowsRead_;
};

// The breakdown list: one line per distinct breakdown item of the BOQ (name,
// specification, unit, remark, the three unit prices and the key), ordered
// by the key, in qDList with its total mToTAL; its grid source is set.
void LoadBreakdownList(TdMf &module);
void CloseBreakdownList(TdMf &module);

} // namespace boqtree
