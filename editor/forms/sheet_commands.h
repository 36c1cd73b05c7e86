#pragma once
// The commands of an item list that go through dialogs, shared by every
// window that edits an item list on the work module's item dataset (the
// item sheet and the tree window's item grid): the base-data and labour
// pickers (F5, F6), a new ratio row (F8) and a ratio row's own dialog, the
// labour count (공량), the bulk adjustment (증감) and formula mode (산출).
// Each command stores what the grid holds first; after a dialog that wrote
// rows the window reads them again and recalculates.

#include "change_keys.h"
#include "item_sheet.h"

#include <QObject>

#include <functional>
#include <optional>
#include <set>

class Dataset;
class QAbstractItemView;
class QKeyEvent;
class QToolButton;
class QWidget;

namespace boqforms {

class ItemGridKeys;

// F10: the sum-row menu over `owner` on an item list (`rows`) of the BOQ
// or, with `changeSheet`, of the change BOQ; true when it added a row.
bool RunSumMenu(QWidget *owner, const Dataset &rows, bool changeSheet);

// Carries out Enter's `step` on an item grid over `rows` whose cursor is in
// `column`: `recalc` (the document changed) where the step says so, then
// the cursor to the next row or to the step's column (`moveTo`).
void TakeEnterStep(Dataset &rows, const boq::GridKeyAction &step, int column, const std::function<void()> &recalc,
                   const std::function<void(int column)> &moveTo);

class ItemListCommands : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The item list the window shows (nullopt: none).
        std::function<std::optional<boq::SheetScope>()> scope;
        // Commits the grid's editor and stores pending edits; false when refused.
        std::function<bool()> store;
        // Reads the rows again (on `order`, else where the cursor was) and recalculates.
        std::function<void(std::optional<int> order)> reload;
        // Enter direction down, as the pickers leave it.
        std::function<void()> enterDown;
        // Puts the window into formula mode or back: its mode, its tools and
        // the grid's columns (the formula and its value in place of the
        // quantity and the material price).
        std::function<void(bool formula)> showFormula;
    };

    ItemListCommands(QWidget *window, QAbstractItemView *grid, Hooks hooks);

    // F5 (page 0) and F6 (page 1).
    void pickBaseData(int page);
    // F8.
    void newRatioRow();
    // A double click on a ratio row opens its dialog (a breakdown row opens
    // the workbench through its window). True when the row was a ratio row.
    bool openRow(int row);
    // 공량.
    void labourCount();
    // 증감: the rows selected in the grid, or the whole list.
    void bulkAdjust();

    // Alt+Z: a typed copy of the current row's name, specification and unit
    // (quantity, prices and remark are not copied; a ratio row is not copied
    // at all), placed as F2 places a row. Returns its order for the window
    // to show it (nullopt: no row made).
    std::optional<int> duplicateRow();
    // 산출 (`button`): formula mode on, on a list with rows: only material,
    // breakdown and typed rows shown, each with its quantity formula. Pressed
    // again: every shown row whose formula computes takes its value as its
    // quantity, the list is read again and recalculated. False when the
    // formulas could not be stored or applied (told): the mode stays on.
    bool toggleFormula(QToolButton *button);
    bool formulaOn() const { return formula_; }
    // A key in formula mode: a character typed outside the formula column
    // selects that column instead (true: the key was taken).
    bool formulaKey(const QKeyEvent *key, bool editing);
    // A key on the grid: formula mode's rule first, then Enter and Tab
    // dropped on an empty list, then the grid's command keys (`keys`).
    bool gridKey(const QKeyEvent *key, const ItemGridKeys &keys);

    // F3: the current row bought again, or supplied by the owner; true when
    // it changed, for the window to recalculate.
    bool toggleSupplied();

    // What Enter does on a row of kind `kind` in `column` with the Enter
    // direction right (`right`) or down.
    using EnterRule = boq::GridKeyAction (*)(const QString &kind, int column, bool right);
    // The follow-up of Enter and Tab once the typed value is stored. Enter:
    // formula mode's walk down the formula column; nothing in the move modes
    // (`modeOn`) or on a row the grid does not edit; else the window's
    // `rule`. Tab and Backtab: leaving a quantity or a price recalculates as
    // Enter does (not in a mode), then the cursor moves one shown cell along
    // the row. `recalc` recalculates from the grid; `moveTo` selects a
    // column on the row the cursor stands on.
    void keyWalk(int key, EnterRule rule, bool modeOn, bool right, const std::function<void()> &recalc,
                 const std::function<void(int column)> &moveTo);

private:
    void enterWalk(EnterRule rule, bool modeOn, bool right, const std::function<void()> &recalc,
                   const std::function<void(int column)> &moveTo);
    void formulaEnter();
    void tabWalk(int key, const std::function<void()> &recalc, const std::function<void(int column)> &moveTo);
    int currentOrder() const;
    std::set<int> selectedOrders() const;

    QWidget *window_;
    QAbstractItemView *grid_;
    Hooks hooks_;
    bool formula_ = false;
};

} // namespace boqforms
