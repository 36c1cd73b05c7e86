#pragma once
// The command keys of an item grid and when each of them works, for every
// window that edits an item list: the item sheet and its change page, the
// tree window's item grid and the progress module's item sheet. A window
// names the commands its keys run; the rules of the modes, the empty list
// and the row kinds live here once.
//
//   Esc     outside the modes: close; while rows are moved: leave moving
//   Down    on the last row: dropped, so the grid never appends a row
//   Ins     the program's insert or append mode
//   Del     delete the current row (every mode)
//   F1      help (every mode)
//   F2      add a typed row (outside the modes)
//   F3      supplied-material toggle on a typed or material row (a list
//           with rows, outside the modes; else a beep)
//   F5, F6  base-data and labour pickers (outside the modes)
//   F8      new ratio row (outside the modes)
//   F9      enter or leave moving rows (every mode)
//   F10     sum-row menu (every mode)
//   F11     special character (a list with rows, outside the modes; else a beep)
//   F12     price-source choice (outside the modes)
//   Alt+R   renumber the rows (every mode)
//   Alt+S   store, and save where the window saves
//   Alt+Z   duplicate the current row (a list with rows, outside the modes;
//           else a beep)
//
// A key without a command is the grid's own.

#include <QString>

#include <functional>

class Dataset;
class DatasetModel;
class QAbstractItemView;
class QAction;
class QKeyEvent;
class QWidget;

namespace boqforms {

// F11 in an item grid showing `model` over `ds`: on the name, specification,
// unit or remark column (1, 2, 3, 12) the special-character tool runs once
// `store` kept what was typed, so nothing typed is lost; its choice is
// appended to that column's field of the current row and stored, and the
// grid stays on the cell. True when a character was appended.
bool AppendSpecialChar(QAbstractItemView *grid, Dataset &ds, const DatasetModel &model,
                       const std::function<bool()> &store);

// The popup item of a window that edits a list, "자료추가삽입" on Insert:
// `toggle` switches between inserting rows before the current one and
// appending them. The item is the window's action, so Insert reaches it from
// any control of the window; the window puts it in its popup.
QAction *AddInsertModeAction(QWidget *window, std::function<void()> toggle);

class ItemGridKeys {
public:
    using Command = std::function<void()>;
    struct Commands {
        Command close, insertMode, remove, help, add, supplied, baseData, labour, ratio, move, sumMenu, special,
            priceSource, renumber, save, duplicate;
    };

    // `rows`: the list the grid shows; `mode`: the window's mode (0 normal,
    // 1 marking rows, 2 rows cut, 77 formula mode).
    ItemGridKeys(const Dataset &rows, std::function<int()> mode, Commands commands);

    // F3 beeps on a row that is neither typed nor material as well.
    void setSuppliedBeepsOnOtherRows(bool on) { suppliedBeeps_ = on; }

    // Runs the command of `key`; true when the key was taken. While a cell
    // editor is open (`editing`) only the command keys count: the rest are
    // the editor's.
    bool handle(const QKeyEvent *key, bool editing) const;

private:
    bool empty() const;
    QString kind() const;

    const Dataset &rows_;
    std::function<int()> mode_;
    Commands c_;
    bool suppliedBeeps_ = false;
};

} // namespace boqforms
