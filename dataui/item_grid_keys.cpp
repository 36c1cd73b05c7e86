/*
 * Decides which window command a key press in an item grid runs, and whether the key is kept from
 * the grid. ItemGridKeys::handle asks for the window's mode once per press and looks at the list
 * through a reference, so it sees their present state and the dataset must outlive the object. A
 * command left empty gives its key back to the grid. AppendSpecialChar stores what was typed, then
 * writes the picked text to the current record, and AddInsertModeAction ties a toggle to the
 * Insert key.
 */
#include "item_grid_keys.h"

#include "command_edge.h"
#include "dataset.h"
#include "dataset_model.h"
#include "grid_commit.h"
#include "tool_launchers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace boqforms {

bool AppendSpecialChar(QAbstractItemView *grid, Dataset &ds, const DatasetModel &model,
                       const std::function<bool()> &store)
{
    const int col = grid->currentIndex().column();
    // Without a current cell the column is -1, which fails the range test, so `store` is not
    // called for a cell that cannot take the character.
    if (!((col >= 1 && col <= 3) || col == 12) || !store()) return false;
    if (!ds.isOpen() || ds.isEmpty()) return false;
    const std::optional<QString> pasted = PickSpecialChar();
    if (!pasted) return false;
    const QString field = ds.field(model.fieldOf(col)).name;
    if (!RunCommand([&] {
            ds.setValue(field, ds.text(field) + *pasted);
            ds.post();
            ds.applyUpdates();
        }))
        return false;
    // The column was read before the store and the row comes from the dataset, so the cursor
    // returns to the edited cell even if writing moved the view.
    const QModelIndex index = grid->model()->index(ds.recNo(), col);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
    return true;
}

namespace {

// Rows are moved in modes 1 (marking) and 2 (cut, waiting to be placed).
bool Moving(int mode) { return mode == 1 || mode == 2; }

} // namespace

ItemGridKeys::ItemGridKeys(const Dataset &rows, std::function<int()> mode, Commands commands)
    : rows_(rows), mode_(std::move(mode)), c_(std::move(commands))
{
}

bool ItemGridKeys::empty() const { return !rows_.isOpen() || rows_.isEmpty(); }

QString ItemGridKeys::kind() const { return empty() ? QString() : rows_.text(u"TAG").trimmed(); }

bool ItemGridKeys::handle(const QKeyEvent *key, bool editing) const
{
    if (editing && !IsCommandKey(key)) return false;
    const int mode = mode_();
    const bool modeOn = mode != 0;
    // Each rule runs its command when the window has one; without one the
    // key stays the grid's.
    auto always = [](const Command &c) {
        if (!c) return false;
        c();
        return true;
    };
    // In a mode the key is taken although nothing runs: F2 in mode 1 does not reach the grid.
    auto normal = [&](const Command &c) {
        if (!c) return false;
        if (!modeOn) c();
        return true;
    };
    auto onRow = [&](const Command &c) {
        if (!c) return false;
        if (empty() || modeOn) QApplication::beep();
        else c();
        return true;
    };
    // An Alt combination other than these three falls through to the plain keys below, so Alt+F2
    // acts as F2.
    if (key->modifiers() & Qt::AltModifier) {
        switch (key->key()) {
        case Qt::Key_R: return always(c_.renumber);
        case Qt::Key_S: return always(c_.save);
        case Qt::Key_Z: return onRow(c_.duplicate);
        default: break;
        }
    }
    switch (key->key()) {
    case Qt::Key_Escape:
        // In mode 77 Esc goes on to `normal`, which takes it without closing the window.
        if (Moving(mode) && c_.move) {
            c_.move();
            return true;
        }
        return normal(c_.close);
    // With 5 rows, record 4 meets 4 >= 4 and the key is dropped; record 3 passes it to the grid.
    case Qt::Key_Down: return !empty() && rows_.recNo() >= rows_.rowCount() - 1;
    case Qt::Key_Insert: return always(c_.insertMode);
    case Qt::Key_Delete: return always(c_.remove);
    case Qt::Key_F1: return always(c_.help);
    case Qt::Key_F2: return normal(c_.add);
    case Qt::Key_F3: {
        if (!c_.supplied) return false;
        const QString k = kind();
        const bool material = k == u"N" || k == u"P";
        // A row of another kind is taken without a sound when suppliedBeeps_ is off.
        if (empty() || modeOn || (suppliedBeeps_ && !material)) QApplication::beep();
        else if (material) c_.supplied();
        return true;
    }
    case Qt::Key_F5: return normal(c_.baseData);
    case Qt::Key_F6: return normal(c_.labour);
    case Qt::Key_F8: return normal(c_.ratio);
    case Qt::Key_F9: return always(c_.move);
    case Qt::Key_F10: return always(c_.sumMenu);
    case Qt::Key_F11: return onRow(c_.special);
    case Qt::Key_F12: return normal(c_.priceSource);
    default: return false;
    }
}

QAction *AddInsertModeAction(QWidget *window, std::function<void()> toggle)
{
    auto *action = new QAction(QStringLiteral("자료추가삽입"), window);
    action->setObjectName(QStringLiteral("InStBtn"));
    action->setShortcut(Qt::Key_Insert);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(action, &QAction::triggered, window, [toggle = std::move(toggle)] { toggle(); });
    window->addAction(action);
    return action;
}

} // namespace boqforms
