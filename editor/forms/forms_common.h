#pragma once
// What the BOQ editor's forms share: the open form instances other windows
// read, the edit mode the main window keeps, the
// list and row the line-entry dialog works on, running a command with its
// failure shown, and the number texts of the totals bars.

#include "column_fit.h"
#include "control_hint.h"
#include "command_edge.h"
#include "item_sheet.h"
#include "work_type_list.h"

#include <QStyle>
#include <QRect>
#include <QVector>
#include <QString>

#include <functional>
#include <optional>

class Dataset;
class DatasetModel;
class QAbstractItemView;
class QEvent;
namespace sheet { class RowMover; }
struct GridColumn;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QWidget;
class TAlstFm;
class TBlstFm;
class TFlstFm;
class TSlstFm;
class TInPutf;
class TLabelE;

// The open instances (nullptr when none).
extern TAlstFm *AlstFm;
extern TBlstFm *BlstFm;
extern TFlstFm *FlstFm;
extern TSlstFm *SlstFm;
extern TInPutf *InPutf;

namespace boqforms {

// The insert/append mode through the main window's status bar (its
// openers); without a main window the mode is kept in InsertMode alone.
void SetEditMode(const QString &mode);
void ToggleInsertMode();

// The long part of a control's hint belongs in the main window's status bar,
// whichever of the editor's windows the control stands in: a status-tip
// event that reached `window` is handed on to the outermost window it is
// owned by. False when `event` is no status tip or `window` has no owner.
bool HandStatusTipUp(QWidget *window, QEvent *event);

// The commands of these windows run through the program's command edge.
using ::RunCommand;

// The work database of the open document.
db::Database &WorkDb();

// The document the top-level list shows: the BOQ on its page 0, the change
// BOQ on its page 1. The level helpers below serve that document unless told
// otherwise, so a list or sheet opened from the change page works on it.
boq::DocTable ShownTable();

// The work-type list of `level` as the open lists place it, and its dataset.
boq::WorkTypeList ListOfLevel(int level, boq::DocTable table);
Dataset &DatasetOfLevel(int level, boq::DocTable table);
inline boq::WorkTypeList ListOfLevel(int level) { return ListOfLevel(level, ShownTable()); }
inline Dataset &DatasetOfLevel(int level) { return DatasetOfLevel(level, ShownTable()); }
// The work-type list the line-entry dialog and the sum menu serve now.
boq::WorkTypeList CurrentWorkTypeList();
// The code of the current row of a level dataset; nullopt on an empty list.
std::optional<int> CurrentCode(int level, boq::DocTable table);
inline std::optional<int> CurrentCode(int level) { return CurrentCode(level, ShownTable()); }
// Where a new row goes in a list: before the current row in insert mode,
// else after the last (nullopt).
std::optional<int> InsertionPoint(const Dataset &ds);
// The item list of the open item sheet.
boq::SheetScope CurrentSheetScope();

// Refreshes (or opens) a dataset and puts the cursor on the row whose ODRF
// is `order`, or on the last row when there is none.
void RefreshAt(Dataset &ds, std::optional<int> order);
// RefreshAt as a window's command of its own (a failure is told, the window
// stays), then `grid`'s cursor on the row.
void RefreshGridAt(QAbstractItemView *grid, Dataset &ds, std::optional<int> order);

// Stores what an item grid of `window` holds: the open cell editors are
// committed, then the row being edited is posted and the pending edits of
// `ds` are applied. False when a value or the database refused.
bool StoreGridEdits(QWidget *window, Dataset &ds);
// Puts `grid`'s cursor on the current row of `ds`, in `column` (negative:
// the column the cursor is in, at least the first after the mark column).
void SyncGridToRow(QAbstractItemView *grid, const Dataset &ds, int column);

// The modes of an item grid's window, as the Tag of its mode label holds
// them: 0 normal, 1 moving (marking rows), 2 rows cut and waiting to be
// placed, 77 formula mode.
inline constexpr int kFormulaMode = 77;
bool IsMoving(int mode);
// The tool mode a mode puts the tool bar in: 0 normal, 1 moving, 2 formula.
int ToolModeOf(int mode);
// The grid's editing and selection as it was built, for normal mode.
struct GridManner {
    int editTriggers = 0;
    int selectionBehavior = 0;
    static GridManner of(const QAbstractItemView *grid);
};
// Shows `mode` on a window: the mode label's Tag, the label ("자료이동")
// shown while moving, the move button pressed while cut rows wait, and the
// grid selecting whole rows without editing while moving, as built
// otherwise.
void ShowItemMode(int mode, QWidget *label, QToolButton *moveButton, QAbstractItemView *grid, const GridManner &normal);

// The item tools of a window and when they work: the commands (and the
// navigator) in normal mode only, the formula button in formula mode too;
// the close button and the Enter direction are shown in normal mode only;
// the move button is shown and works only while rows are moved.
struct ItemTools {
    QList<QWidget *> commands;
    QWidget *formula = nullptr;
    QList<QWidget *> normalShown;
    QWidget *move = nullptr;
};
// Puts `tools` in `toolMode` (0 normal, 1 moving, 2 formula); `on` false
// keeps every command off (no list to work on).
void ShowToolMode(const ItemTools &tools, int toolMode, bool on = true);

// Alt+Z on the current row of `ds`, an item list of `table` whose edits are
// stored: a typed copy of its name, specification and unit (no ratio row),
// placed as F2 places a row. The copy's order; nullopt when none was made.
std::optional<int> DuplicateCurrentRow(Dataset &ds, const boq::SheetScope &scope, boq::DocTable table);

// F11 in an item grid of `window`: AppendSpecialChar of item_grid_keys.h
// once the window's edits are stored.
bool AppendSpecialChar(QWidget *window, QAbstractItemView *grid, Dataset &ds, const DatasetModel &model);

// What an item sheet's move mode asks of its window.
struct MoveModeView {
    std::function<bool()> store;                              // StoreGridEdits of the sheet
    std::function<void(int mode)> show;                       // the mover's mode on the window
    std::function<void(std::optional<int> order)> refreshAt;  // rows read again, on a row
    std::function<void()> recalc;                             // the sheet's totals
    std::function<void(int column)> syncGrid;
};
// A double click on grid row `row` of `ds` in mode `mode`: the cursor goes
// to the row; while marking, the row's mark is toggled. True when that
// ends the double click (no such row, a mark toggled, or a mode on).
bool DoubleClickInMode(Dataset &ds, int row, int mode, sheet::RowMover &mover, const MoveModeView &view);
// F9 on an item list (`rows`) in `mode`: nothing on an empty list or in
// formula mode, else StepMoveMode on the current row.
void MoveModeKey(sheet::RowMover &mover, const Dataset &rows, int mode, const MoveModeView &view);
// Alt+R on an item list of `table` whose edits are stored: its rows
// numbered 1..n and the document changed. `at` gets the order the cursor
// stood on (nullopt: an empty list), for the window to show that row again;
// false when the renumbering failed (told).
bool RenumberList(const Dataset &rows, const boq::SheetScope &scope, boq::DocTable table, std::optional<int> &at);
// F9: enters, steps or leaves move mode with the cursor on row `order`.
void StepMoveMode(sheet::RowMover &mover, int order, const MoveModeView &view);
// The cut-and-paste button: cuts the marked rows, or places the cut rows
// before row `order`.
void CutOrPlaceRows(sheet::RowMover &mover, int order, const MoveModeView &view);
// A double click while marking: marks or unmarks the row numbered `order`.
void ToggleRowMark(sheet::RowMover &mover, int order, const MoveModeView &view);

// Place of the windows opened over the top-level list, kept inside the
// screen's available area.
QRect ChildGeometry();
// `rect` moved into `area` (and cut to it only where it is larger).
QRect KeptOnScreen(QRect rect, const QRect &area);

// A flat toolbar button with its hint.
QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint);
// Shows `button` as a picture of the style's set (as the main window's
// buttons are drawn), its caption kept for the tool tip's sake only.
void ShowAsPicture(QToolButton *button, QStyle::StandardPixmap picture);
// The style's set has no printer: a printer drawn in the same manner.
void ShowAsPrinterPicture(QToolButton *button);
// The mode label `name` of an item grid's tool bar: "자료이동", hidden, its
// Tag (the mode) 0; added to `layout`.
TLabelE *MakeModeLabel(QWidget *bar, QHBoxLayout *layout, const char *name);
// A read-only amount field of a totals bar, showing 0.
QLineEdit *MakeTotalField(QWidget *parent, const char *name);
// The heading of the windows under the top list: "공종No" with the label
// LsNo and "공종명" with the label LjName, in `bar`.
QHBoxLayout *MakeHeading(QWidget *bar, QLabel *&lsNo, QLabel *&ljName);

// The columns of an item grid (GrdSlst): mark, name, specification, unit,
// quantity, the three unit prices with their amounts, total, remark and the
// hidden order; in formula mode the formula and its value stand in place of
// the quantity and the material price.
QVector<GridColumn> ItemSheetColumns(bool formula = false);
// The widths an item grid's window was drawn with.
struct ItemColumnWidths {
    int price = 75, amount = 85, remark = 93, quantity = 49;
};
// The widths of columns 0 (mark) to 12 (remark) of an item grid: the
// designed widths, wider where a unit or a number would not show whole.
QVector<ColumnFit> ItemColumnFits(bool formula, const ItemColumnWidths &widths);
// Shows those columns in `grid` on the item dataset (the order column, when
// the window keeps it, hidden; in formula mode the amount columns hidden).
void ShowItemColumns(QTableView *grid, bool formula, bool orderColumn, const ItemColumnWidths &widths);

// A project name typed into `field`: upper case, cut to the 30 bytes the
// document's header keeps.
void ProjectNameEdited(QLineEdit *field, const QString &text);

// A whole-unit amount as the totals bars show it ("1,234", "-1,234").
QString WholeUnits(Money value);
// A number typed into a currency or quantity field; 0 for an empty field.
std::optional<double> ParseNumber(const QString &text);
QString NumberText(double value);

} // namespace boqforms
