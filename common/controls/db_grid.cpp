/*
 * Gives a table view cell editors that can carry a button, a drop-down list and per-column
 * settings. The grid keeps the settings by column number; its delegate creates a line edit for a
 * cell and asks the grid for the style and for permission to write. The editor opens a popup list
 * beside itself, and the list answers with one signal that says whether its choice is taken. A
 * lookup choice goes straight into the key column of the model, while a pick-list choice goes into
 * the editor's text and reaches the model when the delegate commits it. Typed characters pass the
 * grid's filter both before and after an editor is open.
 */
#include "db_grid.h"

#include "byte_limit.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// A Hangul syllable is two bytes; the data grid hands over up to two of them.
constexpr int kCompositionBytes = 4;

// Qt gives the main key and the keypad key different codes, so both are tested.
bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// An ellipsis wins even in a read-only column, because its button emits a signal and does not
// write the cell. A lookup whose key cannot be written falls through: it becomes a pick list if
// the column has choices, otherwise a plain edit.
TEditStyle EditStyleFor(const THDBGridColumn &column, bool gridWritable, bool keyWritable)
{
    if (column.ellipsis) return TEditStyle::Ellipsis;
    if (column.lookupModel && column.keyColumn >= 0 && !column.readOnly && gridWritable && keyWritable)
        return TEditStyle::DataList;
    if (gridWritable && !column.readOnly && !column.pickList.isEmpty()) return TEditStyle::PickList;
    return TEditStyle::Simple;
}

// ---- THPopupListBox -----------------------------------------------------------

THPopupListBox::THPopupListBox(QWidget *parent)
    : QListWidget(parent)
{
    // A popup window is hidden by a click elsewhere; hideEvent turns that into a cancel.
    setWindowFlags(Qt::Popup);
    setFrameShape(QFrame::Box);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Compares the search text with the rows as shown. When no row matches, the current row stays
// where it was.
void THPopupListBox::typeChar(QChar ch)
{
    const QString text = m_search.type(ch, m_clock());
    QStringList items;
    for (int i = 0; i < count(); ++i) items << item(i)->text();
    const int found = FindItemStartingWith(items, text);
    if (found >= 0) setCurrentRow(found);
}

void THPopupListBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keys that open the list from the editor also close it, and they take the choice.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (event->modifiers() & Qt::AltModifier)) {
        CloseList(true);
        return;
    }
    if (isEnterKey(key) && !(event->modifiers() & Qt::AltModifier)) {
        CloseList(true);
        return;
    }
    if (key == Qt::Key_Escape) {
        m_search.clear();
        CloseList(false);
        return;
    }
    // Drops the whole search text, not just its last character; the current row stays.
    if (key == Qt::Key_Backspace) {
        m_search.clear();
        return;
    }
    const QString text = event->text();
    // Codes below 32 and 127 are control characters and go to the base class. A blank is 32, so it
    // counts as search text here.
    if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0) != QChar(127)) {
        typeChar(text.at(0));
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void THPopupListBox::inputMethodEvent(QInputMethodEvent *event)
{
    // Hangul typed into the search arrives as committed syllables.
    for (QChar ch : event->commitString()) typeChar(ch);
    event->accept();
}

void THPopupListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Mouse events arrive in the coordinates of the list's viewport.
    QListWidget::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    // A release outside the rows' area cancels. A release inside it accepts, and below the last
    // row it does so with the current row unchanged.
    const bool inside = viewport()->rect().contains(pos);
    if (inside) {
        const QModelIndex i = indexAt(pos);
        if (i.isValid()) setCurrentIndex(i);
    }
    CloseList(inside);
}

void THPopupListBox::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    // Closed from outside (a click elsewhere): nothing is taken.
    if (!m_finishing) CloseList(false);
}

// hide() calls hideEvent at once, which would report a cancel before the real answer. The flag
// stops that, and it stays up while the receivers of closeUp run, so a nested close is ignored and
// one closing gives one signal.
void THPopupListBox::CloseList(bool accept)
{
    if (m_finishing) return;
    m_finishing = true;
    hide();
    Q_EMIT closeUp(accept);
    m_finishing = false;
}

// ---- THDBGridInplaceEdit ------------------------------------------------------

THDBGridInplaceEdit::THDBGridInplaceEdit(THDBGrid *grid, const QModelIndex &index, QWidget *parent)
    : QLineEdit(parent)
    , m_grid(grid)
    , m_index(index)
{
    setFrame(false);
    // Without tracking, move events come only while a mouse button is down, and the cursor could
    // not change over the button strip.
    setMouseTracking(true);
    m_buttonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Starts plain; the delegate sets the real style when it fills the editor.
    setEditStyle(TEditStyle::Simple);
}

void THDBGridInplaceEdit::setEditStyle(TEditStyle s)
{
    m_style = s;
    // Two pixels in from the edges; the button's strip off the right.
    setTextMargins(2, 0, 2 + (s == TEditStyle::Simple ? 0 : m_buttonWidth), 0);
    update();
}

// A plain edit gets an empty rectangle, so overButton is false everywhere and the mouse handlers
// fall through to the line edit. With a width of 100 and a button of 16 the strip starts at x =
// 84.
QRect THDBGridInplaceEdit::buttonRect() const
{
    if (m_style == TEditStyle::Simple) return {};
    return QRect(width() - m_buttonWidth, 0, m_buttonWidth, height());
}

bool THDBGridInplaceEdit::overButton(const QPoint &pos) const
{
    return buttonRect().contains(pos);
}

// Lookup rows are listed in model order without skipping any, so row r of the list is row r of the
// lookup model. The choice handler and the preselection in DropDown rely on this.
QStringList THDBGridInplaceEdit::listItems() const
{
    QStringList items;
    if (!m_grid) return items;
    const THDBGridColumn col = m_grid->columnSettings(m_index.column());
    if (m_style == TEditStyle::PickList) return col.pickList;
    if (m_style == TEditStyle::DataList && col.lookupModel) {
        for (int r = 0; r < col.lookupModel->rowCount(); ++r)
            items << col.lookupModel->index(r, col.lookupResultColumn).data().toString();
    }
    return items;
}

// Opens the list for the cell, creating it on first use and refilling it on later ones. The list
// is a child of the editor and is deleted with it.
void THDBGridInplaceEdit::DropDown()
{
    if (listVisible() || !m_grid) return;
    if (m_style != TEditStyle::PickList && m_style != TEditStyle::DataList) return;
    const THDBGridColumn col = m_grid->columnSettings(m_index.column());
    if (!m_list) {
        m_list = new THPopupListBox(this);
        connect(m_list, &THPopupListBox::closeUp, this, [this](bool accept) {
            // The list is hidden already; write the choice.
            if (accept && m_list->currentRow() >= 0 && m_grid) {
                const int row = m_list->currentRow();
                // Fetched anew, because the connection is made once and serves later openings too;
                // settings captured at the first one could be out of date.
                const THDBGridColumn c = m_grid->columnSettings(m_index.column());
                if (m_style == TEditStyle::DataList && c.lookupModel) {
                    const QVariant key = c.lookupModel->index(row, c.lookupKeyColumn).data();
                    QAbstractItemModel *model = m_grid->model();
                    // The key has to be written here, since the delegate's writeValue skips lookup
                    // cells. The text set below is for display.
                    model->setData(model->index(m_index.row(), c.keyColumn), key, Qt::EditRole);
                    setText(m_list->item(row)->text());
                } else {
                    // Changes the editor's text alone; listAccepted then makes the delegate commit
                    // it to the model.
                    setText(m_list->item(row)->text());
                }
                Q_EMIT listAccepted();
            }
            // Runs after a cancel as well, so the keyboard returns to the cell either way.
            setFocus(Qt::PopupFocusReason);
        });
    }
    m_list->clear();
    m_list->addItems(listItems());
    m_list->setPalette(palette());
    m_list->setFont(font());
    // Characters searched in an earlier opening must not be joined to the first one typed now.
    m_list->resetSearch();

    // The current value is selected; a null value selects nothing.
    int current = -1;
    if (m_style == TEditStyle::PickList) {
        // A null value shows as empty text, which could match a blank choice, so it is ruled out
        // first. The editor's text is compared, so typing not yet committed counts.
        if (!m_index.data(Qt::EditRole).isNull()) current = col.pickList.indexOf(text());
    } else if (col.lookupModel) {
        const QVariant key = m_grid->model()->index(m_index.row(), col.keyColumn).data(Qt::EditRole);
        // The loop runs to the end, so if several rows hold the same key, the last one is
        // selected.
        for (int r = 0; !key.isNull() && r < col.lookupModel->rowCount(); ++r)
            if (col.lookupModel->index(r, col.lookupKeyColumn).data() == key) current = r;
    }
    // Row -1 leaves no current row, and Enter then writes nothing because the choice handler asks
    // for a row of 0 or more.
    m_list->setCurrentRow(current);
    if (current < 0) m_list->clearSelection();

    // dropDownRows applies to pick lists, with at least one row; a lookup shows up to 20.
    const int rows = m_style == TEditStyle::DataList ? 20 : std::max(1, col.dropDownRows);
    // An empty list has no row to measure and gives a negative hint, so the font height sets the
    // minimum.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), fontMetrics().height() + 2);
    // Three choices with a limit of 7, rows of 18 pixels and a frame of 1 give 3 * 18 + 2 = 56. An
    // empty list still gets the height of one row.
    const int h = std::min(rows, std::max(1, m_list->count())) * rowHeight + 2 * m_list->frameWidth();
    // At least as wide as the editor. The button width is a scroll bar's extent, which leaves room
    // for one beside the longest row.
    const int w = std::max(width(), m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() + m_buttonWidth);
    QPoint pos = mapToGlobal(QPoint(0, height()));
    const QScreen *screen = this->screen();
    // When the list would pass the bottom of the screen, it goes above the cell with its lower
    // edge at the editor's top.
    if (screen && pos.y() + h > screen->geometry().bottom()) pos = mapToGlobal(QPoint(0, -h));
    m_list->setGeometry(QRect(pos, QSize(w, h)));
    m_list->show();
    // The reason matters: focusOutEvent closes the list for other reasons, so a different one here
    // would shut it as it opens.
    m_list->setFocus(Qt::PopupFocusReason);
    update();
}

void THDBGridInplaceEdit::CloseUp(bool accept)
{
    if (listVisible()) m_list->CloseList(accept);
}

void THDBGridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_style == TEditStyle::PickList || m_style == TEditStyle::DataList) {
        if (key == Qt::Key_Space && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            DropDown();  // a blank cannot be typed into a list cell
            event->accept();
            return;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && (event->modifiers() & Qt::AltModifier)) {
            if (listVisible())
                CloseUp(true);
            else
                DropDown();
            event->accept();
            return;
        }
        if ((isEnterKey(key) || key == Qt::Key_Escape) && !(event->modifiers() & Qt::AltModifier) && listVisible()) {
            CloseUp(isEnterKey(key));
            event->accept();
            return;
        }
        // With the list open, remaining keys are handed to it, so the search works even if the
        // editor still holds the keyboard.
        if (listVisible()) {
            QCoreApplication::sendEvent(m_list, event);
            return;
        }
    }
    if (m_style == TEditStyle::Ellipsis && isEnterKey(key) && (event->modifiers() & Qt::ControlModifier)) {
        if (m_grid) m_grid->EditButtonClick();
        event->accept();
        return;
    }
    const QString text = event->text();
    // A refused character is marked as accepted, so the event does not travel on to the parent
    // widget.
    if (m_grid && text.size() == 1 && text.at(0).isPrint() && !m_grid->acceptsChar(m_index, text.at(0))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void THDBGridInplaceEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // A cell that may not be changed takes no composition either.
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

// The line edit paints first, and the button is drawn over its right end.
void THDBGridInplaceEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (m_style == TEditStyle::Simple) return;
    QPainter p(this);
    const QRect r = buttonRect();
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.state |= m_pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);

    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::ButtonText));
    // While pressed, the sign moves one pixel right and down along with the sunken bevel.
    const QPointF c = QRectF(r).center() + (m_pressed ? QPointF(1, 1) : QPointF(0, 0));
    if (m_style == TEditStyle::Ellipsis) {
        // Three dots at -3.5, 0 and 3.5 pixels from the centre, set 2 pixels below it.
        for (int i = -1; i <= 1; ++i) p.drawEllipse(c + QPointF(i * 3.5, 2), 1.2, 1.2);
    } else {
        QPolygonF arrow;
        // A triangle 7 pixels wide and 4 high, pointing down.
        arrow << c + QPointF(-3.5, -1.5) << c + QPointF(3.5, -1.5) << c + QPointF(0, 2.5);
        p.drawPolygon(arrow);
    }
}

void THDBGridInplaceEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && overButton(event->position().toPoint())) {
        // m_tracking lasts from the press to the release; m_pressed says whether the button is
        // drawn down at this moment.
        m_pressed = m_tracking = true;
        // Painted at once rather than queued, so the button looks pressed before the list opens.
        repaint();
        // A list opens on the press, while an ellipsis waits for the release so that it can still
        // be called off.
        if (m_style != TEditStyle::Ellipsis) {
            if (listVisible())
                CloseUp(false);
            else
                DropDown();
        }
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void THDBGridInplaceEdit::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = overButton(event->position().toPoint());
    setCursor(over ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (m_tracking) {
        // Dragging off the button raises it and coming back sinks it again; it is repainted when
        // that changes.
        if (over != m_pressed) {
            m_pressed = over;
            repaint();
        }
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void THDBGridInplaceEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tracking) {
        // The flags are cleared before the click is reported, so its receivers find the button up
        // again. The copy remembers whether it was down.
        const bool wasPressed = m_pressed;
        m_tracking = m_pressed = false;
        repaint();
        if (m_style == TEditStyle::Ellipsis && wasPressed && overButton(event->position().toPoint()) && m_grid)
            m_grid->EditButtonClick();
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// On the button a double click is swallowed; the line edit would select a word with it.
void THDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (overButton(event->position().toPoint())) {
        event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void THDBGridInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    // Leaving the editor closes its list without taking anything; the list
    // itself taking the keyboard is no leaving.
    if (event->reason() != Qt::PopupFocusReason && listVisible()) CloseUp(false);
    QLineEdit::focusOutEvent(event);
}

// ---- THDBGridDelegate ---------------------------------------------------------

THDBGridDelegate::THDBGridDelegate(THDBGrid *grid)
    : GridCommitDelegate(grid)
    , m_grid(grid)
{
}

QWidget *THDBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new THDBGridInplaceEdit(m_grid, index, parent);
    LimitCellEditorBytes(editor, index);
    // createEditor is const but emitting commitData is not. With the delegate as the connection's
    // context, the connection ends when either object is deleted.
    auto *self = const_cast<THDBGridDelegate *>(this);
    connect(editor, &THDBGridInplaceEdit::listAccepted, self, [self, editor] { Q_EMIT self->commitData(editor); });
    return editor;
}

void THDBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = qobject_cast<THDBGridInplaceEdit *>(editor);
    if (!e) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The style comes first, because the choice of text below depends on it. A lookup cell shows
    // its display text, since its key sits in another column.
    e->setEditStyle(m_grid->editStyleAt(index));
    e->setReadOnly(!m_grid->canEditCell(index));
    const QVariant v = e->editStyle() == TEditStyle::DataList ? index.data(Qt::DisplayRole) : index.data(Qt::EditRole);
    e->setText(v.toString());
}

// A read-only or lookup editor returns true without touching the model, so its text does not
// overwrite the cell.
bool THDBGridDelegate::writeValue(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *e = qobject_cast<THDBGridInplaceEdit *>(editor);
    // A lookup cell shows the looked-up text; its choice went into the key column.
    if (e && (e->isReadOnly() || e->editStyle() == TEditStyle::DataList)) return true;
    return GridCommitDelegate::writeValue(editor, model, index);
}

// Sees the editor's keys before the editor does. The standard delegate ends an edit on Enter, Tab
// or Esc, so while a list is open, false lets the key through to the editor's own handler.
bool THDBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Ctrl+Enter in an ellipsis cell is the button, not the end of the edit.
    if (event->type() == QEvent::KeyPress) {
        auto *e = qobject_cast<THDBGridInplaceEdit *>(object);
        auto *k = static_cast<QKeyEvent *>(event);
        if (e && e->editStyle() == TEditStyle::Ellipsis && isEnterKey(k->key()) && (k->modifiers() & Qt::ControlModifier)) {
            m_grid->EditButtonClick();
            return true;
        }
        // Keys of an open list belong to the list.
        if (e && e->listVisible()) return false;
    }
    return GridCommitDelegate::eventFilter(object, event);
}

// Takes the full cell, so the button strip lies at the cell's right edge.
void THDBGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

// ---- THDBGrid -----------------------------------------------------------------

THDBGrid::THDBGrid(QWidget *parent)
    : HangulGridBase<QTableView>(kCompositionBytes, parent)
{
    setItemDelegate(new THDBGridDelegate(this));
    GridCommit::of(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Asks the filter before the base class can open an editor; once one is open, its own key handler
// asks the same filter.
void THDBGrid::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint() && !acceptsChar(currentIndex(), text.at(0))) {
        event->accept();
        return;
    }
    HangulGridBase<QTableView>::keyPressEvent(event);
}

// A column without settings gets the defaults: writable, no list and no key column.
THDBGridColumn THDBGrid::columnSettings(int column) const
{
    return m_columns.value(column);
}

// Replaces the column's earlier settings as a whole. An editor already open keeps its style until
// the delegate fills it again.
void THDBGrid::setColumnSettings(int column, const THDBGridColumn &settings)
{
    m_columns.insert(column, settings);
}

bool THDBGrid::canEditCell(const QModelIndex &index) const
{
    return HangulGridBase<QTableView>::canEditCell(index) && !m_columns.value(index.column()).readOnly;
}

TEditStyle THDBGrid::editStyleAt(const QModelIndex &index) const
{
    const THDBGridColumn col = m_columns.value(index.column());
    const bool gridWritable = !isReadOnly() && model() && editTriggers() != NoEditTriggers;
    bool keyWritable = false;
    // The flags are read in the cell's own row, so one lookup column can offer a list in one row
    // and a plain edit in another.
    if (model() && col.keyColumn >= 0) keyWritable = model()->index(index.row(), col.keyColumn).flags() & Qt::ItemIsEditable;
    return EditStyleFor(col, gridWritable, keyWritable);
}

THDBGridInplaceEdit *THDBGrid::inplaceEditor() const
{
    if (state() != EditingState) return nullptr;
    // A closed editor is hidden at once and freed later.
    for (auto *e : viewport()->findChildren<THDBGridInplaceEdit *>(Qt::FindDirectChildrenOnly))
        if (!e->isHidden()) return e;
    return nullptr;
}

// Reports the grid's current cell, whether the button or the key led here.
void THDBGrid::EditButtonClick()
{
    Q_EMIT editButtonClick(currentIndex());
}
