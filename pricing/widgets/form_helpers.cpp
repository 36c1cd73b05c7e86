/*
 * Gives the pricing windows a read-only list grid, replaceable ways of running dialogs, money
 * text, title bars and shared keys. The grid's callbacks run through RunCommand, so a failure in
 * one is reported there instead of leaving the event handler. Its last column is fitted again when
 * rows are replaced, a column is resized or the view is laid out. Both ways of showing a dialog
 * first consult one shared runner, so a replacement set there applies to either.
 */
#include "form_helpers.h"

#include "base_edit.h"
#include "column_fit.h"
#include "command_edge.h"
#include "firebird.h"
#include "money_text.h"
#include "program_values.h"
#include "tool_launchers.h"
#include "user_message.h"
#include "window_drag.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

namespace pricing_forms {

PickGrid::PickGrid(const QStringList &titles, QWidget *parent)
    : THDBGrid(parent), m_model(new QStandardItemModel(0, int(titles.size()), this))
{
    m_model->setHorizontalHeaderLabels(titles);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    // These grids stand in narrow windows: the record number needs little
    // room, and the last column takes what is left, so no column hides
    // behind a scroll bar.
    if (!titles.isEmpty() && titles.front() == u"No") setColumnWidth(0, 40);
    // A width the last column gets from outside becomes its lower limit. Widths set by
    // stretchLastColumn itself are skipped, and a change to another column only leads to a new
    // fit.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (m_stretching) return;
        if (column == m_model->columnCount() - 1) m_lastGiven = width;
        stretchLastColumn();
    });
}

void PickGrid::updateGeometries()
{
    // The base class goes first, because the fit needs the viewport width that results from its
    // layout.
    THDBGrid::updateGeometries();
    stretchLastColumn();
}

int PickGrid::neededWidth() const
{
    const int last = m_model->columnCount() - 1;
    int others = 0;
    for (int c = 0; c < last; ++c)
        if (!isColumnHidden(c)) others += columnWidth(c);
    return others + std::max(m_lastGiven, m_lastText);
}

void PickGrid::stretchLastColumn()
{
    const int last = m_model->columnCount() - 1;
    if (last < 0 || m_stretching) return;
    // If the other columns take 140 and the last needs 120, a viewport of 300 gives it 160. A
    // viewport of 200 would leave 60, so it keeps 120 and the grid scrolls.
    const int needed = std::max(m_lastGiven, m_lastText);
    const int width = std::max(needed, viewport()->width() - (neededWidth() - needed));
    // Stops the cycle: a changed width makes the view lay itself out again, which calls this
    // method once more.
    if (width == columnWidth(last)) return;
    // Setting the width fires sectionResized. Without the flag the stretched width would be
    // recorded as the given one, and the column could not shrink again when the window does.
    m_stretching = true;
    setColumnWidth(last, width);
    m_stretching = false;
}

void PickGrid::setRows(const QVector<QStringList> &rows, const QVector<int> &rightAligned)
{
    // Removing the rows keeps the column titles, which clear() on the model would drop too.
    m_model->removeRows(0, m_model->rowCount());
    for (const QStringList &cells : rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QStandardItem(cells[c]);
            if (rightAligned.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        m_model->appendRow(items);
    }
    // Measured afresh over the new rows, so a long text from the previous list no longer holds the
    // column wide.
    m_lastText = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_lastText = std::max(m_lastText, CellWidthFor(this, m_model->index(r, m_model->columnCount() - 1).data().toString()));
    stretchLastColumn();
    // A filled grid starts on its first row; after an empty list currentRowIndex gives -1.
    if (!rows.isEmpty()) setCurrentRowIndex(0);
}

int PickGrid::currentRowIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void PickGrid::setCurrentRowIndex(int row)
{
    // Rows out of range are ignored, so the -1 of currentRowIndex can be handed back without
    // effect.
    if (row < 0 || row >= m_model->rowCount()) return;
    setCurrentIndex(m_model->index(row, 0));
}

// The colour sits on the row's items, and setRows creates new ones, so colours have to be painted
// again after each refill.
void PickGrid::setRowColour(int row, const QColor &colour)
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (QStandardItem *item = m_model->item(row, c))
            item->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
}

bool RunCommand(const std::function<void()> &command)
{
    // A wait cursor the command set is not left behind.
    return ::RunCommand(command, [](const db::Error &e) { return pricing::BaseReadFailureText(e); });
}

void PickGrid::keyPressEvent(QKeyEvent *event)
{
    bool taken = false;
    RunCommand([&] { taken = keys && keys(event); });
    if (taken) return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (pick) RunCommand(pick);
        return;
    case Qt::Key_Escape:
        // Esc stops here even without a callback, so it does not reach the dialog and close it;
        // the window has to do that in `escape`.
        if (escape) RunCommand(escape);
        return;
    case Qt::Key_Insert:
        return; // no rows are added here
    default:
        THDBGrid::keyPressEvent(event);
    }
}

void PickGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // The row under the pointer becomes current first, because `pick` takes no argument and has to
    // get its row from the grid.
    if (at.isValid()) setCurrentIndex(at);
    if (pick) RunCommand(pick);
}

namespace {
DialogRunner &runner()
{
    static DialogRunner r;
    return r;
}
} // namespace

DialogRunner SetDialogRunner(DialogRunner r)
{
    DialogRunner old = runner();
    runner() = std::move(r);
    return old;
}

int RunDialog(QDialog &dialog)
{
    // An installed runner replaces exec() entirely, and its return value stands for the dialog's
    // result.
    return runner() ? runner()(dialog) : dialog.exec();
}

int RunOwnedDialog(QDialog &dialog)
{
    if (runner()) return runner()(dialog);
    dialog.setWindowModality(Qt::NonModal);
    dialog.setProperty("runsOverOwner", true);
    // exec() on the dialog would make it modal and block the owner, so a loop of its own does the
    // waiting and ends on `finished`. The dialog must outlive the loop, since its result is read
    // afterwards.
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    return dialog.result();
}

QString MoneyCell(Money value, int decimals)
{
    if (value.atLimit()) return BeyondRangeText();
    // Rounding comes first, so a carry reaches the whole part: 1234.5 without decimals shows as
    // 1,235.
    const Money shown = value.rounded(decimals, Money::Rounding::HalfAway);
    QString text = QLocale(QLocale::English).toString(qlonglong(shown.units()));
    // An amount such as -0.25 has 0 whole units, which print without a sign, so the minus is added
    // here.
    if (shown.isNegative() && shown.units() == 0) text.prepend(u'-');
    if (decimals > 0) {
        // The remainder of a negative number is negative in C++, so the sign is removed first.
        const int64_t frac = (shown.raw() < 0 ? -shown.raw() : shown.raw()) % Money::kScale;
        // A remainder of 500 is padded to 0500, cut to 05 for two decimals and shown as .05;
        // unpadded it would read as .5. Trailing zeros then go, and if no digit is left the point
        // is omitted too.
        QString digits = QString::number(frac).rightJustified(4, u'0').left(decimals);
        while (digits.endsWith(u'0')) digits.chop(1);
        if (!digits.isEmpty()) text += u'.' + digits;
    }
    return text;
}

void NarrowButton(QAbstractButton *button)
{
    // Measured once, from the present caption and font, so a later change of either needs another
    // call.
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
}

QVBoxLayout *FramelessLayout(QWidget *window)
{
    window->setWindowFlag(Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(1, 1, 1, 1);
    return layout;
}

namespace {

// The mark at the right end of a base-data window's title while the local
// base database stands in for a server that could not be found: without it
// the user could take the local prices for the server's.
class LocalBaseMark : public QObject {
public:
    explicit LocalBaseMark(QLabel *title) : QObject(title), m_mark(new QLabel(LocalBaseMarkText(), title))
    {
        m_mark->setObjectName(QStringLiteral("LocalBaseMark"));
        m_mark->setToolTip(QStringLiteral("서브연결에 실패하여 서버의 기초자료 대신 이 PC의 기초자료를 보여 줍니다."));
        m_mark->setStyleSheet(QStringLiteral("color: yellow; padding: 0px;"));
        // The layout sits inside the title label, whose own text stays at the left while the
        // stretch pushes the mark to the right end.
        auto *row = new QHBoxLayout(title);
        row->setContentsMargins(0, 0, 4, 0);
        row->addStretch(1);
        row->addWidget(m_mark);
        refresh();
        title->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The state is read again each time the title is shown; a change while it stays visible
        // appears only at the next showing.
        if (event->type() == QEvent::Show) refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    void refresh() { m_mark->setVisible(LocalBaseStandsIn); }
    QLabel *m_mark;
};

} // namespace

QString LocalBaseMarkText() { return QStringLiteral("로컬 기초자료"); }

QLabel *MakeTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    DragsWindow(label);
    label->setStyleSheet(QStringLiteral("background: #000080; color: white; font-weight: bold; padding: 3px;"));
    // Not a leak: the label is the parent and deletes this object with itself.
    new LocalBaseMark(label);
    return label;
}

QWidget *MakeCaptionBar(QDialog *dialog, const QList<QWidget *> &widgets, int stretch)
{
    auto *bar = new QWidget(dialog);
    bar->setObjectName(QStringLiteral("TpLabel"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The child selector turns only labels placed directly in the bar white; labels deeper inside
    // a given widget keep their colour.
    bar->setStyleSheet(QStringLiteral("#TpLabel { background: #000080; } #TpLabel > QLabel { color: white; }"));
    bar->setMinimumHeight(21);
    DragsWindow(bar);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 1, 0);
    row->setSpacing(2);
    // The layout makes the bar the parent of these widgets. An index outside the list, such as -1,
    // gives none of them the extra room.
    for (int i = 0; i < widgets.size(); ++i) row->addWidget(widgets[i], i == stretch ? 1 : 0);
    auto *close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("mExit0"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("닫기"));
    // Without this a click on the button would take the focus from the field being edited.
    close->setFocusPolicy(Qt::NoFocus);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close);
    return bar;
}

QAction *AddHelpKey(QWidget *window, std::function<QString()> page)
{
    auto *help = new QAction(QStringLiteral("도움말(Help)"), window);
    help->setObjectName(QStringLiteral("Help1"));
    help->setShortcut(Qt::Key_F1);
    // F1 works only while the focus is in this window or its children, so each open window can
    // have its own help key.
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(help, &QAction::triggered, window, [page = std::move(page)] {
        const QString name = page ? page() : QString();
        if (name.isEmpty()) Beep();
        else ShowHelpPage(name);
    });
    // Being the action's parent is not enough: the shortcut works only once the action is added to
    // the widget.
    window->addAction(help);
    return help;
}

bool ToolLaunchKey(const QKeyEvent *event)
{
    // Only the presence of Alt is tested, so Alt together with Shift or Ctrl counts as well.
    if (!(event->modifiers() & Qt::AltModifier)) return false;
    switch (event->key()) {
    case Qt::Key_B: CallDataBrowser(); return true;
    case Qt::Key_C: CallCalculator(); return true;
    default: return false;
    }
}

} // namespace pricing_forms
