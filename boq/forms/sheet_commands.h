#pragma once
// The commands of an item list that go through dialogs, shared by every
// window that edits an item list on the work module's item dataset (the
// item sheet and the tree window's item grid): the base-data and labour
// pickers (F5, F6), a new ratio row (F8) and a ratio row's own dialog, the
// labour count (공량) and the bulk adjustment (증감). Each command stores
// what the grid holds first; after a dialog that wrote rows the window
// reads them again and recalculates.

#include "item_sheet.h"

#include <QObject>

#include <functional>
#include <optional>
#include <set>

class QAbstractItemView;
class QWidget;

namespace boqforms {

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

    // Tab and Backtab: leaving a quantity or a price recalculates as Enter
    // does (`recalc`, none in a mode that does not), then the cursor moves
    // one shown cell along the row (`moveTo` the column).
    void tabWalk(int key, const std::function<void()> &recalc, const std::function<void(int column)> &moveTo);

private:
    int currentOrder() const;
    std::set<int> selectedOrders() const;

    QWidget *window_;
    QAbstractItemView *grid_;
    Hooks hooks_;
};

} // namespace boqforms
