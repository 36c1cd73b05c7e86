/*
 * Keeps the item list of the selected tree node in the shared item dataset and carries its totals
 * up the tree. Selecting a node stores the list being left, then loads and recalculates the new
 * one. Storing always begins with flush, which saves pending grid edits before sums are computed
 * from the database. scope_ is empty when the node has no item list, and last_ holds the path that
 * select compares with. Two free functions fill and close the separate breakdown list.
 */
#include "tree_items.h"

#include "failure_report.h"
#include "rollup.h"
#include "work_module.h"

namespace boqtree {

std::optional<boq::SheetScope> ItemScopeOf(const TreeTarget &target)
{
    if (!target.isLeaf()) return std::nullopt;
    return boq::SheetScope{target.acode, target.bcode, target.scode, target.level + 1};
}

TreeItemSession::TreeItemSession(TdMf &module) : dm_(module)
{
    // Whatever wrote breakdown lines is followed by reading the rows again.
    rowsRead_ = QObject::connect(&dm_.TSlst, &Dataset::resetDone, [this] { keptLines_ = {}; });
}

// The connection was made without a context object and its handler captures this, so it must be
// cut before the session goes away.
TreeItemSession::~TreeItemSession() { QObject::disconnect(rowsRead_); }


TreeItemSession::Selection TreeItemSession::select(const QString &path)
{
    Selection s;
    // An empty last_ never counts as the same path, so the first selection, and one after discard,
    // always loads.
    if (path == last_ && !last_.isEmpty()) {
        s.editable = scope_.has_value();
        s.totals = totals_;
        return s;
    }
    // last_ and scope_ are still those of the old list when storing fails, so choosing the new
    // node again simply retries.
    if (scope_ && !store()) {
        s.editable = true;
        s.totals = totals_;
        return s;
    }
    scope_ = ItemScopeOf(TargetOfPath(path));
    last_ = path;
    s.changed = true;
    s.editable = scope_.has_value();
    load();
    s.totals = totals_;
    return s;
}

void TreeItemSession::load()
{
    Dataset &ds = dm_.TSlst;
    totals_ = {};
    // A node without an item list opens the same table with a condition meant to match no row, so
    // the grid keeps its columns.
    RunReported([&] {
        ds.close();
        if (scope_)
            ds.setTableSelect(QStringLiteral("NDTAIL"), scope_->where(), scope_->params(), QStringLiteral("ODRF"));
        else
            ds.setTableSelect(QStringLiteral("NDTAIL"), QStringLiteral("ABFS = 'Z'"));
        ds.open();
        boq::ClearDeleteQueue(dm_.database());
    });
    if (scope_) recalc(true);
    // The baseline for store: an empty list whose totals still equal it is not written upward.
    carried_ = totals_;
    if (ds.isOpen() && !ds.isEmpty()) ds.first();
}

bool TreeItemSession::flush()
{
    Dataset &ds = dm_.TSlst;
    if (!ds.isOpen()) return true;
    const bool stored = RunReported([&] {
        // The row being edited is posted first, so that it counts among the pending changes tested
        // next.
        if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert) ds.post();
        if (ds.hasPendingChanges()) ds.applyUpdates();
    });
    // The purge is skipped when storing failed, so breakdown lines are not deleted on the strength
    // of unsaved items.
    return stored && ::PurgeQueuedBreakdowns(dm_.database());
}

bool TreeItemSession::store()
{
    if (!flush()) return false;
    if (!scope_) return true;
    return RunReported([&] {
        // A value typed and left without Enter is in the rows, not yet in
        // the sums: the list is recalculated as a closing item sheet does.
        totals_ = boq::CalcSheetTotals(dm_.database(), *scope_);
        Dataset &items = dm_.TSlst;
        if (items.isOpen()) items.refresh();
        // A work type without items keeps the amounts typed into its line,
        // unless its last items went in this visit.
        if (totals_ == carried_ && (!items.isOpen() || items.isEmpty())) return;
        boq::WriteTotalsUp(dm_.database(), scope_->ownerList(), scope_->ownerCode(), totals_);
        // Moved on after the write, so totals that failed to be written still differ from the
        // baseline at the next store.
        carried_ = totals_;
    });
}

rollup::LevelTotals TreeItemSession::recalc(bool fromGrid)
{
    if (!scope_) return totals_ = {};
    // If the edits cannot be stored, the previous totals are returned, not sums that lack them.
    if (!flush()) return totals_;
    RunReported([&] {
        Dataset &items = dm_.TSlst;
        totals_ = boq::RecalcHeldOrWhole(
            items, fromGrid, [&] { return boq::CalcSheetInDataset(dm_.database(), *scope_, items, &keptLines_); },
            [&] { return boq::CalcSheetTotals(dm_.database(), *scope_); });
    });
    return totals_;
}

bool TreeItemSession::close()
{
    // The dataset is closed after a successful store; otherwise it stays open with its edits.
    const bool ok = store();
    if (ok) dm_.TSlst.close();
    return ok;
}

void TreeItemSession::discard()
{
    Dataset &ds = dm_.TSlst;
    if (ds.isOpen()) {
        // cancel drops the row being typed, and cancelUpdates the changes posted but not yet
        // applied. With scope_ reset as well, the next select does not try to store the deleted
        // list.
        if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert) ds.cancel();
        ds.cancelUpdates();
    }
    scope_.reset();
    last_.clear();
    totals_ = {};
}

int TreeItemSession::addTypedRow(std::optional<int> currentOrder, bool insertMode)
{
    if (!scope_) return 0;
    // Insert mode stays on for an empty list: the row then takes order 0.
    const std::optional<int> before = insertMode ? std::optional<int>(currentOrder.value_or(0)) : std::nullopt;
    return boq::AddItemRow(dm_.database(), *scope_, before, {}, {}, {});
}

int TreeItemSession::deleteRow(const QByteArray &key)
{
    if (!scope_) return 0;
    return boq::DeleteItemRow(dm_.database(), *scope_, key);
}

void LoadBreakdownList(TdMf &module)
{
    // The grid is detached while the query is closed and replaced, and attached again once it is
    // open.
    module.SetDListSource(nullptr);
    module.qDList.close();
    // Grouping covers all the selected columns, so one key with two different prices or remarks
    // gives two lines.
    module.qDList.setSelect(QStringLiteral(
        "SELECT NAME, STAN, UNIT, ETC, PCST11, LCST11, SCST11, ICD1, ICD2, ICD3 FROM NDTAIL "
        "WHERE TAG = 'D' AND ABFS = 'S' "
        "GROUP BY NAME, STAN, UNIT, ETC, PCST11, LCST11, SCST11, ICD1, ICD2, ICD3 ORDER BY ICD1, ICD2, ICD3"));
    module.qDList.open();
    module.SetDListSource(&module.qDList);
}

void CloseBreakdownList(TdMf &module)
{
    module.qDList.close();
    module.SetDListSource(nullptr);
}

} // namespace boqtree
