#pragma once
// The recalculation and roll-up routines of the open document.
//
// Each routine works on the work database in one transaction of its own: it
// reads what it needs in a pass or two, applies the rules of rollup_rules.h
// in memory and writes back only the rows whose values changed, through
// statements prepared once. When anything fails, the transaction is rolled
// back, so the document stays exactly as it was; the failure is shown
// through UserMessage and the routine returns false. Totals are set to 0 on
// entry and hold whole units.

#include "rollup_rules.h"

#include <QString>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace db {
class Database;
class Transaction;
}

// ---- BOQ (NDTAIL) ---------------------------------------------------------

// Re-prices every breakdown used by a breakdown-priced item and every item
// priced by it, then the ratio rows of the item lists whose ACODE and BCODE
// are (acode, bcode), any SCODE. No item list has ACODE 0, and a top work
// type with middle work types owns none with BCODE 0: called that way, only
// the breakdowns and their items are re-priced.
bool RecalcBreakdowns(db::Database &work, int acode, int bcode);

// Rewrites the sum rows of the item list (acode, bcode, scode) and returns
// its material, labour and expense totals.
bool RollUpItems(db::Database &work, rollup::CostSplit &totals, int acode, int bcode, int scode);

// The same for every item list under (acode, bcode) at once (acode 0: the
// whole document; bcode 0: every list of the top work type acode), in one
// ordered read, inside the caller's transaction; a database error
// propagates. The totals are keyed by the lists' codes.
struct ItemScopeOrder {
    bool operator()(const rollup::ItemScope &x, const rollup::ItemScope &y) const
    {
        return std::tie(x.acode, x.bcode, x.scode) < std::tie(y.acode, y.bcode, y.scode);
    }
};
using ItemListTotals = std::map<rollup::ItemScope, rollup::CostSplit, ItemScopeOrder>;
ItemListTotals RollUpAllItems(db::Database &work, db::Transaction &tr, int acode, int bcode);
// RecalcBreakdowns(work, tr, 0, 0) then RollUpAllItems(work, tr, 0, 0), in
// one read of the item rows: the items priced by breakdowns are priced as
// their lists are read, before each list is rolled up.
ItemListTotals RecalcAllItems(db::Database &work, db::Transaction &tr);
// RecalcBreakdowns and the level roll-ups inside the caller's transaction,
// so a recalculation of several levels commits them together.
void RecalcBreakdowns(db::Database &work, db::Transaction &tr, int acode, int bcode);
rollup::LevelTotals RollUpSubLevel(db::Database &work, db::Transaction &tr, int acode, int bcode);
rollup::LevelTotals RollUpTopLevel(db::Database &work, db::Transaction &tr, int acode, int bcode);
// bcode 0: the middle work types of acode; otherwise the small work types of
// (acode, bcode). Rewrites the list's sum rows; non-summed lines stay out.
bool RollUpSubLevel(db::Database &work, rollup::LevelTotals &totals, int acode, int bcode);
// acode 0: the top work types of the document (its grand totals);
// otherwise the small work types of (acode, bcode).
bool RollUpTopLevel(db::Database &work, rollup::LevelTotals &totals, int acode, int bcode);

// Deletes the lines of every breakdown used by a breakdown-priced item inside
// `branch` and by none outside it. The branch is a work type: (a, 0, 0) a
// top, (a, b, 0) a middle, (a, b, s) a small one. The branch's own rows stay.
bool PurgeOrphanBreakdowns(db::Database &work, const rollup::ItemScope &branch);
// Deletes the lines of every breakdown queued in DGADEL (by deleted items)
// that no breakdown-priced item of the document uses any more. The queue
// itself stays; the next load of an item list empties it.
bool PurgeQueuedBreakdowns(db::Database &work);
// Deletes the lines of one breakdown.
bool DeleteBreakdownLines(db::Database &work, int icd1, int icd2, int icd3);

// The two purges as a part of a command's own transaction `tr`, so the
// purge and the deletion it belongs to are kept or undone together. A
// database error propagates (db::Error); the caller rolls back.
void PurgeOrphanBreakdowns(db::Database &work, db::Transaction &tr, const rollup::ItemScope &branch);
void PurgeQueuedBreakdowns(db::Database &work, db::Transaction &tr);

// Replaces the labour rows of the item list `list` by one row per trade of
// its head-count rows, after all its other rows; the per-trade figures are
// left in PNOMU.
bool RebuildLabourRows(db::Database &work, const rollup::ItemScope &list);
// The same for the item list that a tree path text names ("0102] name").
bool RebuildTreeLabourRows(db::Database &work, const QString &treePath);
// Refills the scratch table SDTAIL with the copy of the document's
// breakdown lines that is printed and sent to Excel (BreakdownCopy over every
// breakdown a breakdown-priced item uses). `copy` receives the lines stored.
bool RefillBreakdownCopy(db::Database &work, std::vector<BoqRow> *copy = nullptr);
// The item list of a tree path: two code digits per level before the bracket.
std::optional<rollup::ItemScope> ItemScopeOfTreePath(const QString &treePath);

// Refuses, inside the caller's transaction, an entry that leaves the item
// list of `table` (NDTAIL or NCHNUS) under `where` so that the recalculation
// after it would carry a value beyond the money range: an amount of one of
// its rows (ratio rows priced from their base rows), a total of the list or
// a total of the whole document. Throws UserFacingError naming the value; the
// caller's rollback takes the entry back with it.
void RequireItemListInRange(db::Database &work, db::Transaction &tr, const QString &table, const QString &where,
                            const QVariantList &params);

// ---- change BOQ (NCHNUS) --------------------------------------------------

// Before and after totals of one change item list; writes nothing.
bool SumChangeItems(db::Database &work, rollup::ChangeItemTotals &totals, int acode, int bcode, int scode);
bool RollUpChangeSubLevel(db::Database &work, rollup::ChangeLevelTotals &totals, int acode, int bcode);
bool RollUpChangeTopLevel(db::Database &work, rollup::ChangeLevelTotals &totals, int acode, int bcode);
// The same inside the caller's transaction (a recalculation that writes
// several levels commits them together); a database error propagates.
rollup::ChangeItemTotals SumChangeItems(db::Database &work, db::Transaction &tr, int acode, int bcode, int scode);
rollup::ChangeLevelTotals RollUpChangeSubLevel(db::Database &work, db::Transaction &tr, int acode, int bcode);
rollup::ChangeLevelTotals RollUpChangeTopLevel(db::Database &work, db::Transaction &tr, int acode, int bcode);

// ---- on the program's work connection -----------------------------------------
// The same routines on the database of the shared work connection, each in a
// transaction of its own beside the connection's work transaction: they see
// what has been committed. Without a connection they show why and fail.

bool RecalcBreakdowns(int acode, int bcode);
bool RollUpItems(rollup::CostSplit &totals, int acode, int bcode, int scode);
bool RollUpSubLevel(rollup::LevelTotals &totals, int acode, int bcode);
bool RollUpTopLevel(rollup::LevelTotals &totals, int acode, int bcode);
bool PurgeOrphanBreakdowns(const rollup::ItemScope &branch);
bool PurgeQueuedBreakdowns();
bool DeleteBreakdownLines(int icd1, int icd2, int icd3);
bool RebuildLabourRows(const rollup::ItemScope &list);
bool RefillBreakdownCopy();
bool RebuildTreeLabourRows(const QString &treePath);
// The item list selected in the tree window; false when the tree is not open.
bool RebuildTreeLabourRows();
bool SumChangeItems(rollup::ChangeItemTotals &totals, int acode, int bcode, int scode);
bool RollUpChangeSubLevel(rollup::ChangeLevelTotals &totals, int acode, int bcode);
bool RollUpChangeTopLevel(rollup::ChangeLevelTotals &totals, int acode, int bcode);
