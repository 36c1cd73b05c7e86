/*
 * Carries out the commands of the item grid: key steps, formula mode, row commands and the dialogs
 * that add or change item rows. They all work on the shared dataset dMf->TSlst and reach the
 * window around them through the hooks given at construction. A typical command asks for the
 * list's scope, has pending input stored and stops if that fails, then writes or opens its dialog
 * and reloads at the current order number. While formula_ is set, the dataset is filtered and
 * Enter and typing follow their own rules.
 */
#include "sheet_commands.h"

#include "db_grid.h"
#include "forms_common.h"
#include "grid_commit.h"
#include "item_grid_keys.h"
#include "line_entry_dialog.h"
#include "line_entry.h"
#include "module_place.h"
#include "premium_labour.h"
#include "program_values.h"
#include "sheet_dialogs.h"
#include "sheet_formula.h"
#include "sheet_pages.h"
#include "work_module.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace boqforms {

namespace {

// Gives a function, not a place: the place is worked out when that function is called, as
// toggleFormula does with the second pair of parentheses, and it may come out empty.
pricing_forms::PlaceSource ListPlace() { return pricing_forms::ModulePlace(pricing::Target::BoqSheet); }
pricing_forms::InsertedHook ListRefresh() { return pricing_forms::ModuleRefresh(pricing::Target::BoqSheet); }

} // namespace

// Carries out what the key rule decided. Recalculation runs first, while the edited row is still
// current. On the last row (record 4 of 5) the record stays and only the column is set again; a
// step without a next row and with a negative column moves nothing.
void TakeEnterStep(Dataset &rows, const boq::GridKeyAction &step, int column, const std::function<void()> &recalc,
                   const std::function<void(int column)> &moveTo)
{
    if (step.recalc) {
        recalc();
    }
    if (step.nextRow) {
        if (rows.recNo() < rows.rowCount() - 1) rows.setRecNo(rows.recNo() + 1);
        moveTo(column);
    } else if (step.column >= 0) {
        moveTo(std::min(step.column, 12));
    }
}

// `rows` must be the dataset that the dialog refreshes, because the answer comes from its row
// count: 7 before and 8 after means that a sum row was added.
bool RunSumMenu(QWidget *owner, const Dataset &rows, bool changeSheet)
{
    const int before = rows.rowCount();
    TInPutf dialog(owner);
    dialog.applySetup(boq::SumMenuSetup(changeSheet));
    dialog.exec();
    return rows.rowCount() != before;
}

ItemListCommands::ItemListCommands(QWidget *window, QAbstractItemView *grid, Hooks hooks)
    : QObject(window), window_(window), grid_(grid), hooks_(std::move(hooks))
{
    // Formula mode takes only a formula's characters, and only in its column;
    // otherwise the row's kind decides which of its cells take typing.
    if (auto *g = dynamic_cast<THDBGrid *>(grid)) {
        g->setCharFilter([this](const QModelIndex &cell, QChar ch) {
            if (formula_) return cell.column() == 4 && pricing::FormulaCharAccepted(ch);
            const Dataset &ds = dMf->TSlst;
            // A cell outside the dataset's rows has no kind to judge by, so typing is not blocked
            // there.
            if (!ds.isOpen() || cell.row() < 0 || cell.row() >= ds.rowCount()) return true;
            const QString kind = ds.valueAt(cell.row(), ds.fieldIndex(u"TAG")).toString().trimmed();
            return boq::ItemCellTakesTyping(kind, cell.column());
        });
    }
}

// Returns 0 when there is no current row.
int ItemListCommands::currentOrder() const
{
    const Dataset &ds = dMf->TSlst;
    return ds.isOpen() && !ds.isEmpty() ? ds.asInt(u"ODRF") : 0;
}

// The set folds the selected cells of a row into one entry: three cells in the row with ODRF 5
// give a single 5. It relies on grid rows and dataset rows having the same index.
std::set<int> ItemListCommands::selectedOrders() const
{
    std::set<int> orders;
    const Dataset &ds = dMf->TSlst;
    if (!grid_->selectionModel() || !ds.isOpen()) return orders;
    const int odrf = ds.fieldIndex(u"ODRF");
    for (const QModelIndex &i : grid_->selectionModel()->selectedIndexes())
        if (i.row() < ds.rowCount()) orders.insert(ds.valueAt(i.row(), odrf).toInt());
    return orders;
}

void ItemListCommands::keyWalk(int key, EnterRule rule, bool modeOn, bool right, const std::function<void()> &recalc,
                               const std::function<void(int column)> &moveTo)
{
    // In a mode Tab still moves, but it gets an empty recalc, which tabWalk tests before calling.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) enterWalk(rule, modeOn, right, recalc, moveTo);
    else tabWalk(key, modeOn ? nullptr : recalc, moveTo);
}

void ItemListCommands::enterWalk(EnterRule rule, bool modeOn, bool right, const std::function<void()> &recalc,
                                 const std::function<void(int column)> &moveTo)
{
    Dataset &ds = dMf->TSlst;
    if (!ds.isOpen() || ds.isEmpty()) return;
    // Tested before modeOn, which would otherwise swallow Enter while formulas are being entered.
    if (formula_) {
        formulaEnter();
        return;
    }
    if (modeOn) return;
    const QString kind = ds.text(u"TAG").trimmed();
    // Rows with these tags take no Enter step, neither recalculation nor movement; tabWalk still
    // moves on them but does not recalculate.
    if (kind == u"E" || kind == u"R" || kind == u"T") return;
    const int col = grid_->currentIndex().column();
    TakeEnterStep(ds, rule(kind, col, right), col, recalc, moveTo);
}

void ItemListCommands::tabWalk(int key, const std::function<void()> &recalc,
                               const std::function<void(int column)> &moveTo)
{
    const Dataset &ds = dMf->TSlst;
    if (!ds.isOpen() || ds.isEmpty()) return;
    const int col = grid_->currentIndex().column();
    const QString kind = ds.text(u"TAG").trimmed();
    if (recalc && (col == 4 || col == 5 || col == 7 || col == 9) && kind != u"E" && kind != u"R" && kind != u"T") {
        recalc();
    }
    const int step = key == Qt::Key_Backtab ? -1 : 1;
    // Hidden columns are stepped over: with 7 hidden, Tab goes from 6 to 8. At the edge the clamp
    // holds the cursor, so Tab on 12 gives 13 and then 12 again.
    int next = col + step;
    auto *table = qobject_cast<QTableView *>(grid_);
    while (table && next >= 1 && next <= 12 && table->isColumnHidden(next)) next += step;
    moveTo(std::clamp(next, 1, 12));
}

// Pending input is stored before the copy, so the duplicate is made from what was just typed.
// Without a list, or when storing fails, nothing is copied.
std::optional<int> ItemListCommands::duplicateRow()
{
    const std::optional<boq::SheetScope> scope = hooks_.scope();
    if (!scope || !hooks_.store()) return std::nullopt;
    return DuplicateCurrentRow(dMf->TSlst, *scope, boq::DocTable::Boq);
}

// One button switches both ways; the result tells whether the mode really changed.
bool ItemListCommands::toggleFormula(QToolButton *button)
{
    Dataset &ds = dMf->TSlst;
    if (!formula_) {
        // These checks, storing included, come before the flag, caption or filter is touched, so a
        // refusal leaves the grid as it was.
        if (!hooks_.scope() || !ds.isOpen() || ds.isEmpty() || !hooks_.store()) return false;
        formula_ = true;
        button->setText(QStringLiteral("내역"));
        button->setAutoRaise(false);
        ds.setFilter([](const RowRef &r) { return pricing::ShownInFormulaMode(r.text(u"TAG").trimmed()); });
        ds.setFiltered(true);
        hooks_.showFormula(true);
        if (!ds.isEmpty()) SyncGridToRow(grid_, ds, 4);
        grid_->setFocus();
        return true;
    }
    // Override cursors are stacked, so each way out below has to restore this one exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read before the filter is lifted, so that the reload can return to the same row in the full
    // list.
    const int order = currentOrder();
    // Formulas that did not become quantities keep the mode: nothing typed
    // is left behind, and the user can try again.
    const bool applied = hooks_.store() && [] {
        const auto place = ListPlace()();
        // No place means there is nothing to apply and counts as success; a negative result counts
        // as failure.
        return !place || pricing::ApplyFormulaQuantities(*place) >= 0;
    }();
    if (!applied) {
        QApplication::restoreOverrideCursor();
        return false;
    }
    formula_ = false;
    button->setText(QStringLiteral("산출"));
    button->setAutoRaise(true);
    ds.setFiltered(false);
    hooks_.showFormula(false);
    hooks_.reload(order);
    QApplication::restoreOverrideCursor();
    return true;
}

// In formula mode a printable key pressed outside column 4 only sends the cursor there. It is
// reported as handled, so gridKey does not pass it on to the normal keys.
bool ItemListCommands::formulaKey(const QKeyEvent *key, bool editing)
{
    if (!formula_ || editing || key->text().isEmpty() || !key->text().at(0).isPrint() ||
        grid_->currentIndex().column() == 4)
        return false;
    SyncGridToRow(grid_, dMf->TSlst, 4);
    return true;
}

bool ItemListCommands::gridKey(const QKeyEvent *key, const ItemGridKeys &keys)
{
    const bool editing = GridCommit::of(grid_)->editing();
    const Dataset &ds = dMf->TSlst;
    if (formulaKey(key, editing)) return true;
    // On a closed or empty sheet there is no row to confirm, so these keys stop here before the
    // key table sees them.
    if ((!ds.isOpen() || ds.isEmpty()) && IsConfirmKey(key->key())) return true;
    return keys.handle(key, editing);
}

bool ItemListCommands::toggleSupplied()
{
    Dataset &ds = dMf->TSlst;
    if (!hooks_.store() || ds.isEmpty()) return false;
    const QByteArray key = ds.rowKey(ds.recNo());
    bool changed = false;
    // True needs both: the command ran without failure and the row was changed.
    return RunCommand([&] { changed = boq::ToggleSuppliedMaterial(WorkDb(), key); }) && changed;
}

// Enter runs down column 4 over the rows the filter leaves, and stays put on the last one.
void ItemListCommands::formulaEnter()
{
    Dataset &ds = dMf->TSlst;
    if (!ds.isOpen() || ds.isEmpty()) return;
    hooks_.store();
    if (ds.recNo() < ds.rowCount() - 1) ds.setRecNo(ds.recNo() + 1);
    SyncGridToRow(grid_, ds, 4);
}

void ItemListCommands::pickBaseData(int page)
{
    if (!hooks_.scope()) return;
    // Of the hooks used here only enterDown may be unset; calling another one that is empty would
    // throw.
    if (hooks_.enterDown) hooks_.enterDown();
    if (!hooks_.store()) return;
    DlgTag = 1;
    // The change count from before the picker tells afterwards whether something was written. The
    // reload runs either way.
    const quint64 changes = dMf->DocumentChanges();
    pricing_forms::OpenBasePicker(window_, page, ListPlace(), ListRefresh());
    hooks_.reload(currentOrder());
    // A picked row waits in its quantity column: a number typed next is its
    // quantity, not its name.
    if (dMf->DocumentChanges() != changes) SyncGridToRow(grid_, dMf->TSlst, 4);
}

void ItemListCommands::newRatioRow()
{
    if (!hooks_.scope() || !hooks_.store()) return;
    if (pricing_forms::OpenNewRatioRow(window_, ListPlace(), ListRefresh())) hooks_.reload(currentOrder());
    grid_->setFocus();
}

// True means that the row was of kind R and is dealt with, even if storing failed and no editor
// opened. False leaves the row to the caller, though a row in range has become the current one.
bool ItemListCommands::openRow(int row)
{
    Dataset &ds = dMf->TSlst;
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount()) return false;
    ds.setRecNo(row);
    const QString kind = ds.text(u"TAG").trimmed();
    if (kind != u"R") return false;
    if (!hooks_.store()) return true;
    const int order = currentOrder();
    if (pricing_forms::OpenRatioEdit(window_, ListPlace(), order, ListRefresh())) hooks_.reload(order);
    return true;
}

void ItemListCommands::labourCount()
{
    const std::optional<boq::SheetScope> scope = hooks_.scope();
    Dataset &ds = dMf->TSlst;
    if (!scope || !ds.isOpen() || ds.isEmpty()) {
        QApplication::beep();
        return;
    }
    if (!hooks_.store()) return;
    grid_->setFocus();
    bool replace = false;
    // `replace` starts as false, so a check that ends early counts as a no and the rows stay as
    // they are.
    if (!RunCommand([&] { replace = sheet::MayReplaceHeadCounts(sheet::Page::Boq, *scope); }) || !replace) return;
    sheet::PremiumRequest target;
    target.dlgTag = 1;
    target.list = *scope;
    target.insertMode = InsertMode;
    target.currentOdrf = currentOrder();
    if (RunPremiumRate(window_, target)) hooks_.reload(currentOrder());
}

void ItemListCommands::bulkAdjust()
{
    const std::optional<boq::SheetScope> scope = hooks_.scope();
    Dataset &ds = dMf->TSlst;
    if (!scope || !ds.isOpen() || ds.isEmpty() || !hooks_.store()) return;
    // Two selected cells of the same row still count as one here, since the set holds order
    // numbers and not cells.
    std::set<int> marked = selectedOrders();
    // One selected row is the cursor, not a choice: the whole list is adjusted.
    if (marked.size() < 2) {
        grid_->clearSelection();
        marked.clear();
    }
    sheet::BulkRequest target;
    target.list = *scope;
    target.marked = marked;
    const quint64 changes = dMf->DocumentChanges();
    RunBulkAdjust(window_, 1, target);
    // Cancelling leaves the change count as it was, and the grid is then not reloaded.
    if (dMf->DocumentChanges() != changes) hooks_.reload(currentOrder());
}

} // namespace boqforms
