/*
 * Gives the list and item windows their shared steps: finding the dataset and list for a level and
 * document, storing and re-reading rows, driving a RowMover through its modes, and building tool
 * bars, headings and columns. Edits are stored through StoreGridEdits before rows are cut, marked
 * or read again, and the cursor is then found by its ODRF value, since a row's position may have
 * shifted. The state behind this is global: dMf's datasets, InsertMode, the form pointers and the
 * openers' callbacks. StoreGridEdits, DuplicateCurrentRow and RenumberList pass a RunCommand
 * failure on in their return value, and callers must stop on it.
 */
#include "forms_common.h"

#include "column_fit.h"
#include "control_hint.h"
#include "dataset_model.h"
#include "grid_commit.h"
#include "item_grid_keys.h"
#include "row_move.h"

#include "config_error.h"
#include "effect_label.h"
#include "message_box.h"
#include "money_text.h"
#include "number_field.h"
#include "program_values.h"
#include "tree_level.h"
#include "window_openers.h"
#include "work_module.h"

#include "top_list_form.h"
#include "tool_launchers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

TAlstFm *AlstFm = nullptr;
TBlstFm *BlstFm = nullptr;
TFlstFm *FlstFm = nullptr;
TSlstFm *SlstFm = nullptr;
TInPutf *InPutf = nullptr;

namespace boqforms {

// Without the opener, only the exact text "삽입" turns InsertMode on; any other text, such as "추가",
// turns it off.
void SetEditMode(const QString &mode)
{
    if (openers().setEditMode) openers().setEditMode(mode);
    else InsertMode = mode == QStringLiteral("삽입");
}

void ToggleInsertMode()
{
    if (openers().toggleInsertMode) openers().toggleInsertMode();
    else InsertMode = !InsertMode;
}

// Climbs the parent chain to the widget without a parent and returns what that one answered to the
// event.
bool HandStatusTipUp(QWidget *window, QEvent *event)
{
    if (event->type() != QEvent::StatusTip) return false;
    QWidget *top = window;
    while (top->parentWidget()) top = top->parentWidget();
    top = top->window();
    // A window without a parent is its own top. Sending the event back to it could bring it here
    // again without end.
    return top != window && QCoreApplication::sendEvent(top, event);
}

db::Database &WorkDb() { return dMf->database(); }

// A missing changePageShown callback counts as the BOQ, so the level helpers work without the top
// list's callback.
boq::DocTable ShownTable()
{
    const LevelSources &src = levelSources();
    return src.changePageShown && src.changePageShown() ? boq::DocTable::Change : boq::DocTable::Boq;
}

// Any level other than 0 and 1 gets the small list's dataset, so callers must check the range
// themselves where that matters.
Dataset &DatasetOfLevel(int level, boq::DocTable table)
{
    const bool change = table == boq::DocTable::Change;
    switch (level) {
    case 0: return change ? dMf->TAcst : dMf->TAlst;
    case 1: return change ? dMf->TBcst : dMf->TBlst;
    default: return change ? dMf->TFcst : dMf->TFlst;
    }
}

namespace {
// A closed or empty upper list gives code 0 instead of reading a row that is not there.
int CodeIn(Dataset &ds, const char16_t *field)
{
    return ds.isOpen() && !ds.isEmpty() ? ds.asInt(field) : 0;
}
} // namespace

// The upper codes come from the current rows of the upper datasets, so moving a cursor there
// changes which list this returns. Level 2 needs both the ACODE of the top row and the BCODE of
// the middle row.
boq::WorkTypeList ListOfLevel(int level, boq::DocTable table)
{
    Dataset &top = DatasetOfLevel(0, table);
    Dataset &middle = DatasetOfLevel(1, table);
    switch (level) {
    case 0: return boq::WorkTypeList::top(table);
    case 1: return boq::WorkTypeList::middle(CodeIn(top, u"ACODE"), table);
    default: return boq::WorkTypeList::small(CodeIn(top, u"ACODE"), CodeIn(middle, u"BCODE"), table);
    }
}

boq::WorkTypeList CurrentWorkTypeList()
{
    const int level = CurrentLevel();
    // A level outside 0 to 2 falls back to the top list.
    return ListOfLevel(level >= 0 && level <= 2 ? level : 0);
}

std::optional<int> CurrentCode(int level, boq::DocTable table)
{
    Dataset &ds = DatasetOfLevel(level, table);
    if (!ds.isOpen() || ds.isEmpty()) return std::nullopt;
    return ds.asInt(level == 0 ? u"ACODE" : level == 1 ? u"BCODE" : u"SCODE");
}

// The point is the ODRF of the current row, not its position in the dataset.
std::optional<int> InsertionPoint(const Dataset &ds)
{
    if (!InsertMode || !ds.isOpen() || ds.isEmpty()) return std::nullopt;
    return ds.asInt(u"ODRF");
}

boq::SheetScope CurrentSheetScope()
{
    const TdMf::Scope s = dMf->CurrentItemScope();
    return {s.acode, s.bcode, s.scode, s.depth};
}

// Failures are left to the caller, which is why RefreshGridAt wraps this in RunCommand.
void RefreshAt(Dataset &ds, std::optional<int> order)
{
    if (ds.isOpen()) ds.refresh();
    else ds.open();
    if (ds.isEmpty()) return;
    // The last row also serves when `order` is given but no row carries it any more, for instance
    // after a delete.
    if (!order || !ds.locate(u"ODRF", *order)) ds.last();
}

void RefreshGridAt(QAbstractItemView *grid, Dataset &ds, std::optional<int> order)
{
    RunCommand([&] { RefreshAt(ds, order); });
    // Runs even when the refresh failed; SyncGridToRow itself does nothing on a closed or empty
    // dataset.
    SyncGridToRow(grid, ds, -1);
}

// The steps must keep this order: an open cell editor first hands its text to the dataset, the
// post then ends the row's edit, and only then are the pending changes applied. A closed dataset
// counts as stored once the editors are committed.
bool StoreGridEdits(QWidget *window, Dataset &ds)
{
    if (!GridCommit::commitAll(window)) return false;
    if (!ds.isOpen()) return true;
    return RunCommand([&] {
        if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert) ds.post();
        if (ds.hasPendingChanges()) ds.applyUpdates();
    });
}

// Uses the dataset's record number directly as the grid's row, so the grid's model must show the
// rows unfiltered and in dataset order.
void SyncGridToRow(QAbstractItemView *grid, const Dataset &ds, int column)
{
    if (!ds.isOpen() || ds.isEmpty()) return;
    // Without a current cell the column is -1 and becomes 1; from the mark column 0 it also
    // becomes 1, while column 4 stays 4.
    const int col = column >= 0 ? column : std::max(1, grid->currentIndex().column());
    const QModelIndex index = grid->model()->index(ds.recNo(), col);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
}

bool IsMoving(int mode) { return mode == sheet::RowMover::Marking || mode == sheet::RowMover::Waiting; }

int ToolModeOf(int mode) { return IsMoving(mode) ? 1 : mode == kFormulaMode ? 2 : 0; }

// Must be taken while the grid is in normal mode; taken while rows are moved, it would keep the
// no-edit, whole-row manner as the normal one.
GridManner GridManner::of(const QAbstractItemView *grid)
{
    return {int(grid->editTriggers()), int(grid->selectionBehavior())};
}

void ShowItemMode(int mode, QWidget *label, QToolButton *moveButton, QAbstractItemView *grid, const GridManner &normal)
{
    const bool moving = IsMoving(mode);
    label->setProperty("Tag", mode);
    label->setVisible(moving);
    moveButton->setCheckable(true);
    // A checkable button flips itself on a click, so its state is set from the mode here each
    // time.
    moveButton->setChecked(mode == sheet::RowMover::Waiting);
    grid->setSelectionBehavior(moving ? QAbstractItemView::SelectRows
                                      : QAbstractItemView::SelectionBehavior(normal.selectionBehavior));
    grid->setEditTriggers(moving ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::EditTriggers(normal.editTriggers));
}

std::optional<int> DuplicateCurrentRow(Dataset &ds, const boq::SheetScope &scope, boq::DocTable table)
{
    if (!ds.isOpen() || ds.isEmpty()) return std::nullopt;
    // The key names the row to copy, while the insertion point is worked out separately: in insert
    // mode the copy goes before its own original, otherwise to the end.
    const QByteArray key = ds.rowKey(ds.recNo());
    std::optional<int> order;
    // Two outcomes give nullopt: the command failed, or it ran but made no row.
    if (!RunCommand([&] { order = boq::DuplicateItemRow(WorkDb(), scope, key, InsertionPoint(ds), table); }) || !order)
        return std::nullopt;
    return order;
}

// Hands the other overload a way to store the edits, so that the overload decides when to call it.
bool AppendSpecialChar(QWidget *window, QAbstractItemView *grid, Dataset &ds, const DatasetModel &model)
{
    return AppendSpecialChar(grid, ds, model, [&] { return StoreGridEdits(window, ds); });
}

// One call moves the mover one step through toggleMoveMode; when storing or the toggle is refused,
// the window is left as it was. The override cursor is a stack in Qt, so each path must reach the
// restore at the end, and an early return would leave the wait cursor on.
void StepMoveMode(sheet::RowMover &mover, int order, const MoveModeView &view)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Kept because the toggle changes the mode, and the steps below depend on the mode that was
    // left.
    const int before = mover.mode();
    if (view.store() && mover.toggleMoveMode()) {
        if (before == sheet::RowMover::Normal) SetEditMode(QStringLiteral("추가"));
        view.show(mover.mode());
        view.refreshAt(order);
        // Rows put back after a cut change the totals back.
        if (before == sheet::RowMover::Waiting) view.recalc();
        // Column 4 is the quantity, or the formula in formula mode.
        if (mover.mode() == sheet::RowMover::Normal) view.syncGrid(4);
    }
    QApplication::restoreOverrideCursor();
}

// Marked rows are cut first, and a second call places them; `order` counts only for the placing.
// In any other mode only the window's display is renewed.
void CutOrPlaceRows(sheet::RowMover &mover, int order, const MoveModeView &view)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mover.mode() == sheet::RowMover::Marking) {
        if (view.store() && mover.cut()) {
            view.show(mover.mode());
            // After the cut the cursor goes to the row numbered 1, or to the last row if there is
            // none.
            view.refreshAt(1);
        }
    } else if (mover.mode() == sheet::RowMover::Waiting) {
        if (const std::optional<int> last = mover.place(order)) {
            view.show(mover.mode());
            // A result of 0 or less names no row, so the refresh goes to the last row instead.
            view.refreshAt(*last > 0 ? std::optional<int>(*last) : std::nullopt);
            view.syncGrid(4);
            view.recalc();
        }
    }
    // Shown again even when the cut or the placing was refused: the click has already flipped the
    // move button, and this puts it back in step with the mover.
    view.show(mover.mode());
    QApplication::restoreOverrideCursor();
}

// The edits are stored before the mark is toggled, because the refresh afterwards reads the rows
// again.
void ToggleRowMark(sheet::RowMover &mover, int order, const MoveModeView &view)
{
    if (mover.mode() != sheet::RowMover::Marking || !view.store()) return;
    if (mover.toggleMark(order)) view.refreshAt(order);
}

// Returns an empty rectangle when the top list is not open.
QRect ChildGeometry()
{
    if (!AlstFm) return {};
    // The formula counts from the list's outer frame, caption included.
    const QRect a = AlstFm->frameGeometry();
    // Were CaptionAdjust 0, a list framed at left 100, top 50, 1000 wide and 700 high would give a
    // child at 108, 203, 995 wide and 605 high.
    const QRect child(a.left() + 8, a.top() - CaptionAdjust + 153, a.width() - 5, a.height() - CaptionAdjust - 95);
    const QScreen *screen = AlstFm->screen();
    return screen ? KeptOnScreen(child, screen->availableGeometry()) : child;
}

QRect KeptOnScreen(QRect rect, const QRect &area)
{
    // Shifted in first; cut only where the window is larger than the area.
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    // QRect's right edge is left + width - 1. In an area 1920 wide from 0, a window 800 wide at
    // left 1500 ends at 2299; moved to end at 1919, it starts at 1120. The size was cut before, so
    // moving it in from one side cannot push it out at the other.
    if (rect.right() > area.right()) rect.moveRight(area.right());
    if (rect.bottom() > area.bottom()) rect.moveBottom(area.bottom());
    if (rect.left() < area.left()) rect.moveLeft(area.left());
    if (rect.top() < area.top()) rect.moveTop(area.top());
    return rect;
}

QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, for instance in the grid.
    b->setFocusPolicy(Qt::NoFocus);
    SetHint(b, hint);
    return b;
}


namespace {

void ShowIcon(QToolButton *button, const QIcon &icon)
{
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

} // namespace

void ShowAsPicture(QToolButton *button, QStyle::StandardPixmap picture)
{
    ShowIcon(button, button->style()->standardIcon(picture));
}

// Drawn back to front: the body covers no part of the upper sheet but its edge, and the printed
// page is laid over the body's lower part. The half coordinates put the one-pixel pen on pixel
// centres, which keeps the lines sharp under antialiasing.
void ShowAsPrinterPicture(QToolButton *button)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 1.5, 9, 6));     // paper going in
    p.setBrush(QColor(150, 160, 175));
    p.drawRoundedRect(QRectF(1.5, 7.5, 17, 7), 1.5, 1.5);   // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 12.5, 9, 6));    // the printed page
    p.setPen(QColor(0, 150, 0));
    p.drawPoint(QPointF(15.5, 9.5));         // the light
    // The painter must let go of the pixmap before the icon is made from it.
    p.end();
    ShowIcon(button, QIcon(pm));
}

TLabelE *MakeModeLabel(QWidget *bar, QHBoxLayout *layout, const char *name)
{
    auto *label = new TLabelE(bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setText(QStringLiteral("자료이동"));
    // In the bar's own size, so that showing it does not make the bar taller.
    QFont font = bar->font();
    font.setBold(true);
    label->setFont(font);
    // ShowItemMode later writes the window's mode into this same property.
    label->setProperty("Tag", 0);
    label->hide();
    layout->addWidget(label);
    return label;
}

QLineEdit *MakeTotalField(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setText(QStringLiteral("0"));
    return e;
}

// The layout is returned so that the caller can add its buttons after the labels. The stretch on
// LjName takes the spare width and so pushes them to the right edge.
QHBoxLayout *MakeHeading(QWidget *bar, QLabel *&lsNo, QLabel *&ljName)
{
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(2, 0, 2, 0);
    h->addWidget(new QLabel(QStringLiteral("공종No"), bar));
    lsNo = new QLabel(bar);
    lsNo->setObjectName(QStringLiteral("LsNo"));
    h->addWidget(lsNo);
    h->addWidget(new QLabel(QStringLiteral("공종명"), bar));
    ljName = new QLabel(bar);
    ljName->setObjectName(QStringLiteral("LjName"));
    h->addWidget(ljName, 1);
    return h;
}

// An amount at the limit of Money gets a text instead of digits.
QString WholeUnits(Money value)
{
    if (value.atLimit()) return BeyondRangeText();
    const qint64 units = value.truncated().units();
    // The sign is left off while the commas go in, or -123 would become "-,123". For -1234567 the
    // commas go in at 4 and then at 1, giving "1,234,567", and the minus is put back last.
    QString digits = QString::number(units < 0 ? -units : units);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    return units < 0 ? QStringLiteral("-") + digits : digits;
}

// The text goes through TypedMoney, so whatever that refuses gives nullopt here too.
std::optional<double> ParseNumber(const QString &text)
{
    const std::optional<Money> m = TypedMoney(text);
    return m ? std::optional<double>(m->toDouble()) : std::nullopt;
}

QString NumberText(double value) { return NumberFieldText(value); }

// The positions are fixed: ItemColumnFits lists its widths in this order, ShowItemColumns hides
// columns 6 to 11 and 13 by number, and the move mode puts the cursor in column 4. ODRF must stay
// last, since ShowItemColumns drops it with removeLast.
QVector<GridColumn> ItemSheetColumns(bool formula)
{
    QVector<GridColumn> c{GridColumn(QStringLiteral("rTg"), QStringLiteral("◎"), 0, true),
                          GridColumn(QStringLiteral("NAME"), QStringLiteral("명             칭")),
                          GridColumn(QStringLiteral("STAN"), QStringLiteral("규        격")),
                          GridColumn(QStringLiteral("UNIT"), QStringLiteral("단위")),
                          GridColumn(QStringLiteral("INO"), QStringLiteral("수량")),
                          GridColumn(QStringLiteral("PCST11"), QStringLiteral("자재단가")),
                          GridColumn(QStringLiteral("PCST22"), QStringLiteral("자재금액"), 0, true),
                          GridColumn(QStringLiteral("LCST11"), QStringLiteral("노무단가")),
                          GridColumn(QStringLiteral("LCST22"), QStringLiteral("노무금액"), 0, true),
                          GridColumn(QStringLiteral("SCST11"), QStringLiteral("경비단가")),
                          GridColumn(QStringLiteral("SCST22"), QStringLiteral("경비금액"), 0, true),
                          GridColumn(QStringLiteral("TCST32"), QStringLiteral("계"), 0, true),
                          GridColumn(QStringLiteral("ETC"), QStringLiteral("비        고")),
                          GridColumn(QStringLiteral("ODRF"), QString(), 0, true)};
    if (formula) {
        c[4] = GridColumn(QStringLiteral("NOADD"), QStringLiteral("산               출              식"));
        c[5] = GridColumn(QStringLiteral("NoCal"), QStringLiteral("계"), 0, true, {}, Qt::AlignRight | Qt::AlignVCenter);
    }
    return c;
}

} // namespace boqforms

namespace boqforms {

// Entry n is the width of column n, so a change in ItemSheetColumns needs the same change here.
// The hidden order column has no entry; ShowItemColumns adds one when it keeps that column.
QVector<ColumnFit> ItemColumnFits(bool formula, const ItemColumnWidths &w)
{
    // Prices and amounts reach the money range's fifteen digits, which the
    // designed widths cannot show even in the floor font.
    return {{20}, {175}, {120}, UnitColumn(30), formula ? ColumnFit{570} : ColumnFit{w.quantity, kQuantityFormat},
            formula ? ColumnFit{50, kQuantityFormat} : MoneyFieldColumn(w.price, kTenthsFormat),
            MoneyFieldColumn(w.amount, kAmountFormat), MoneyFieldColumn(w.price, kAmountFormat),
            MoneyFieldColumn(w.amount, kAmountFormat), MoneyFieldColumn(w.price, kAmountFormat),
            MoneyFieldColumn(w.amount, kAmountFormat), MoneyFieldColumn(w.amount, kAmountFormat), {w.remark}};
}

void ShowItemColumns(QTableView *grid, bool formula, bool orderColumn, const ItemColumnWidths &w)
{
    QVector<GridColumn> columns = ItemSheetColumns(formula);
    if (!orderColumn) columns.removeLast();
    // The columns are set on the model before the widths, which are given by column position.
    dMf->dSlst.setColumns(columns);
    QVector<ColumnFit> fits = ItemColumnFits(formula, w);
    if (orderColumn) fits << ColumnFit{0};
    FitColumnWidths(grid, fits);
    // Sets the hidden state both ways, so leaving formula mode brings the amounts back. In formula
    // mode columns 0 to 5 and the remark stay visible.
    for (int c = 6; c <= 11; ++c) grid->setColumnHidden(c, formula);
    if (orderColumn) grid->setColumnHidden(13, true);
    // Back from the wide formula column, the rows show from their mark on.
    if (!formula) grid->horizontalScrollBar()->setValue(0);
}

void ShowToolMode(const ItemTools &tools, int toolMode, bool on)
{
    // The formula button must also be among the commands to be switched here. In tool mode 2 it
    // alone stays enabled, and in tool mode 1 none does.
    for (QWidget *w : tools.commands) w->setEnabled(on && (toolMode == 0 || (toolMode == 2 && w == tools.formula)));
    for (QWidget *w : tools.normalShown) w->setVisible(toolMode == 0);
    if (tools.move) {
        tools.move->setVisible(toolMode == 1);
        tools.move->setEnabled(toolMode == 1);
    }
}

// False comes back only for a valid row in mode 0, which leaves the double click to the caller's
// normal handling.
bool DoubleClickInMode(Dataset &ds, int row, int mode, sheet::RowMover &mover, const MoveModeView &view)
{
    if (!ds.isOpen() || ds.isEmpty() || row < 0 || row >= ds.rowCount()) return true;
    // The cursor moves first, because the order read for the mark below is that of the current
    // row.
    ds.setRecNo(row);
    if (mode == sheet::RowMover::Marking) {
        ToggleRowMark(mover, ds.asInt(u"ODRF"), view);
        return true;
    }
    return mode != 0;
}

void MoveModeKey(sheet::RowMover &mover, const Dataset &rows, int mode, const MoveModeView &view)
{
    if (!rows.isOpen() || rows.isEmpty() || mode == kFormulaMode) return;
    StepMoveMode(mover, rows.asInt(u"ODRF"), view);
}

bool RenumberList(const Dataset &rows, const boq::SheetScope &scope, boq::DocTable table, std::optional<int> &at)
{
    // Read before the renumbering, so `at` is filled even when the command fails.
    at = rows.isOpen() && !rows.isEmpty() ? std::optional<int>(rows.asInt(u"ODRF")) : std::nullopt;
    if (!RunCommand([&] { boq::RenumberSheet(WorkDb(), scope, table); })) return false;
    return true;
}

} // namespace boqforms
