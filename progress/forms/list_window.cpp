/*
 * Builds the shared frame of the work-type list windows and carries out their commands on one
 * dataset. Grid keys pass through eventFilter() to filterEvent(), while buttons and double clicks
 * call the same commands directly. Commands that change rows write to the database, reread the
 * list with reopenOn() or open(), and then call the subclass's ShowTotals(), which hands its
 * result to FillTotals(). Dataset cursor and grid selection follow each other, and the strips are
 * redrawn from the current row. Move mode is kept in the mark label itself and locks the tools,
 * drill-down and closing. Calls meant for the main window climb the chain of parent windows.
 */
#include "list_window.h"

#include "column_strip.h"
#include "command_edge.h"
#include "db_grid.h"
#include "display_format.h"
#include "entry_dialog.h"
#include "ini_access.h"
#include "message_box.h"
#include "module_values.h"
#include "money_text.h"
#include "progress_module.h"
#include "progress_rules.h"
#include "record_navigator.h"
#include "text_helpers.h"
#include "window_drag.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace progress {

// The dataset is held by reference and must outlive the window. Columns are not set here: the
// subclass constructor does that, and the strip column numbers below depend on its order.
TProgressListWindow::TProgressListWindow(QWidget *owner, Dataset &list, DatasetModel &model)
    : QDialog(owner), list_(list)
{
    setWindowFlag(Qt::FramelessWindowHint);
    auto *outer = new QVBoxLayout(this);
    auto *title = titleRow_ = new QHBoxLayout;
    mLabel = new QLabel(this);
    LsNo = new QLabel(this);
    LjName = new QLabel(this);
    // The window has no system frame, so the title label serves as the handle for dragging it.
    title->addWidget(DragsWindow(mLabel));
    title->addWidget(LsNo);
    title->addWidget(LjName, 1);
    // The move-mode mark shares the title row, so showing it never moves
    // the grid under the mouse.
    TagLabeM = new QLabel(QStringLiteral("[이동]"), this);
    TagLabeM->setStyleSheet(QStringLiteral("color: red"));
    TagLabeM->setVisible(false);
    title->addWidget(TagLabeM);
    outer->addLayout(title);
    auto *toolRow = new QHBoxLayout;
    ToPnl2 = new QWidget(this);
    auto *tools = new QHBoxLayout(ToPnl2);
    tools->setContentsMargins(0, 0, 0, 0);
    toolRow->addWidget(ToPnl2);
    toolRow->addStretch(1);
    navRow_ = new QHBoxLayout;
    toolRow->addLayout(navRow_);
    outer->addLayout(toolRow);
    // The subclasses name it as their window does (DBNav, DBNav2).
    DBNav = new TDBNavigator(this, QStringLiteral("DBNav"));
    DBNav->setDataset(&list_);
    navRow_->addWidget(DBNav);
    grid = new THDBGrid(this);
    grid->setModel(&model);
    // The current row's contract and previous amounts stand above the
    // grid's material, labour, expense, total and ratio columns, the
    // cumulative ones below them.
    const auto strip = [this](const char *name, const QString &caption, const QVector<int> &columns) {
        auto *s = new ColumnStrip(grid, caption, columns, this);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    // The contract has no ratio, so this strip stops at column 7; the other two go on to column 8.
    // The number of columns here must match the number of values updateStrips() passes.
    contractStrip_ = strip("contractStrip", QStringLiteral("계약내용"), {4, 5, 6, 7});
    previousStrip_ = strip("previousStrip", QStringLiteral("전회까지기성"), {4, 5, 6, 7, 8});
    cumulativeStrip_ = strip("cumulativeStrip", QStringLiteral("기  성  누  계 "), {4, 5, 6, 7, 8});
    outer->addWidget(contractStrip_);
    outer->addWidget(previousStrip_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setToolTip(QStringLiteral("선택Enter /등록F2 /수정F3 /삭제Delete /이동F9 /집계F10 /저장 Alt+S /정렬 Alt+R /Help F1"));
    // The shortcut keys work only while the grid has the focus, which is why so many commands end
    // by giving it back.
    grid->installEventFilter(this);
    outer->addWidget(grid, 1);
    DBNav->setGrid(grid);
    DBNav->setAfterMove([this] { grid->setFocus(); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { RunCommand([this] { DrillDown(); }); });
    // One half of a two-way link between dataset and grid. Both halves compare rows before acting,
    // so a change made on one side does not bounce back and forth. The strips are refreshed here,
    // whichever side started the move.
    connect(&list_, &Dataset::currentRowChanged, this, [this](int row) {
        if (row >= 0 && grid->currentIndex().row() != row) grid->selectRow(row);
        updateStrips();
    });
    // Has to come after setModel(), which gives the view a new selection model; a connection made
    // to the earlier one would hear nothing.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                // Moving the dataset's cursor may fail, so it runs as a command. The row number is
                // copied into the lambda, as the index is only valid during the signal.
                if (index.isValid() && list_.recNo() != index.row()) RunCommand([this, row = index.row()] { list_.setRecNo(row); });
            });
    outer->addWidget(cumulativeStrip_);

    outer->addWidget(TotalLinesPanel(this,
                                     {QStringLiteral("계  약  내  용 "), QStringLiteral("전회까지기성 "),
                                      QStringLiteral("금  회  기  성 "), QStringLiteral("기  성  누  계 ")},
                                     totals));
    // The contract line is the base of the ratios and stays at 100. FillTotals() leaves this cell
    // alone.
    totals[0][4]->setText(QStringLiteral("100"));
}

QToolButton *TProgressListWindow::AddTool(const QString &name, const QString &caption, const QString &hint)
{
    // The tool panel is the parent, so disabling the panel in move mode disables the button too.
    auto *b = new QToolButton(ToPnl2);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    ToPnl2->layout()->addWidget(b);
    return b;
}

// While closeNow() has closing_ set, a call that comes back here goes straight to QDialog and does
// not start Quit() a second time.
void TProgressListWindow::reject()
{
    if (closing_) {
        QDialog::reject();
        return;
    }
    // Nothing closes the window while rows are marked for moving.
    if (moveMode()) return;
    // The close box reaches here from outside any command.
    RunCommand([this] { Quit(); });
}

QToolButton *TProgressListWindow::AddNavTool(const QString &name, const QString &caption, const QString &hint)
{
    // A child of the window and not of the tool panel, so it stays enabled in move mode; reject()
    // is what refuses a close then.
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    navRow_->addWidget(b);
    return b;
}

// The label is the only record of the mode. Visibility and tag must be changed together, and since
// isVisible() also depends on the window, a hidden window is never in move mode.
bool TProgressListWindow::moveMode() const { return TagLabeM->isVisible() && TagLabeM->property("tag").toInt() == 1; }

void TProgressListWindow::updateStrips()
{
    if (!list_.isOpen() || list_.isEmpty()) {
        // Without a current row the strips are emptied, so amounts of an earlier row do not
        // linger.
        for (ColumnStrip *s : {contractStrip_, previousStrip_, cumulativeStrip_}) s->setValues({});
        return;
    }
    const auto m = [this](const char16_t *field) { return MoneyStr(0, list_.asMoney(field)); };
    contractStrip_->setValues({m(u"PCST12"), m(u"LCST12"), m(u"SCST12"), m(u"CSTTAL")});
    // Values are passed in the order of the strip's columns: material, labour, expense, total, and
    // then the ratio as the text stored in the row.
    previousStrip_->setValues({m(u"PSTA12"), m(u"LSTA12"), m(u"SSTA12"), m(u"CSTALA"), list_.text(u"mCstrA")});
    const auto c = [this](const char16_t *field) { return MoneyStr(0, moneyOf(list_.value(field))); };
    cumulativeStrip_->setValues({c(u"PSTC22"), c(u"LSTC22"), c(u"SSTC22"), c(u"CSTCLA"), list_.text(u"mCstrC")});
}

void TProgressListWindow::FillTotals(const Twelve &t)
{
    // Kept so that the figures on the panel can be used again, as in printing, without another
    // roll-up.
    shownTotals_ = t;
    const progress_rules::TotalLines lines = progress_rules::TotalLinesOf(t);
    for (int l = 0; l < 4; ++l) {
        for (int c = 0; c < 4; ++c) totals[l][c]->setText(MoneyStr(0, lines.line[size_t(l)][size_t(c)]).trimmed());
        // Ratios arrive in tenths of a percent and are shown without decimals: 456 becomes 45.6
        // and is shown as 46. The contract line is skipped because its 100 is fixed.
        if (l > 0) totals[l][4]->setText(QString::number(
                       double(lines.ratioTenths[size_t(l)]) / 10.0, 'f', 0));
    }
    updateStrips();
}

// Opening an already open list rereads its rows. An order of 0 means no particular row, and the
// cursor is then left where open() puts it.
void TProgressListWindow::reopenOn(int order)
{
    list_.open();
    if (order > 0) list_.locate(u"ODRF", order);
    updateStrips();
}

QRect TProgressListWindow::mainFrame() const
{
    // Climbs to the topmost list window, so windows two levels down are placed by the same frame
    // as the first. This depends on each child window being created with its opener as owner.
    if (auto *parent = qobject_cast<TProgressListWindow *>(parentWidget())) return parent->mainFrame();
    return geometry();
}

void TProgressListWindow::SwitchToAppend()
{
    // Each lower window passes the call up; only the topmost one changes the mode. A main window
    // that overrides this can also report the change.
    if (auto *parent = qobject_cast<TProgressListWindow *>(parentWidget())) parent->SwitchToAppend();
    else InsertMode = false;
}

void TProgressListWindow::SendEditMode()
{
    if (auto *parent = qobject_cast<TProgressListWindow *>(parentWidget())) parent->SendEditMode();
}

void TProgressListWindow::AddOtherRow()
{
    // An empty list has no row to insert in front of, so the mode goes back to appending first.
    if (list_.isEmpty()) SwitchToAppend();
    TInPutf dialog(this, 0);
    dialog.placeIn(mainFrame());
    // Tells the entry dialog its task through a module-wide value: 1 to add, 2 in EditRow() to
    // change. It must be set before exec().
    DlgTag = 1;
    dialog.TopTitle->setText(CenterStr(QStringLiteral("기  타  내  용  금  액  기  성  등  록"), 100));
    dialog.scope = scope();
    dialog.currentOrder = list_.isEmpty() ? 0 : list_.asInt(u"ODRF");
    dialog.exec();
    // The order stays 0 when nothing was added. The reopen comes first so that ShowTotals() finds
    // the new row current and returns to it after its own reread.
    if (dialog.addedOrder > 0) {
        reopenOn(dialog.addedOrder);
        ShowTotals();
    }
}

void TProgressListWindow::EditRow()
{
    // Rows tagged "T" cannot be edited by hand.
    if (list_.isEmpty() || list_.text(u"TAG") == QLatin1String("T")) return;
    TInPutf dialog(this, 0);
    dialog.placeIn(mainFrame());
    DlgTag = 2;
    dialog.TopTitle->setText(CenterStr(QStringLiteral("기  타  내  용  금  액  기  성  수  정"), 100));
    dialog.scope = scope();
    // The row is identified by its key, while its order is used only to find it again on screen.
    dialog.currentKey = list_.rowKey(list_.recNo());
    dialog.EmName->setText(list_.text(u"NOADD"));
    Twelve amounts{};
    const auto &members = progress_row::TwelveAmounts();
    const ProgressRow row = RowOf(list_);
    // Walks the twelve amount members by pointer, so amounts[i] always pairs with members[i]. The
    // dialog expects them in that same order.
    for (size_t i = 0; i < 12; ++i) amounts[i] = Money::fromDouble(row.*members[i]);
    dialog.setAmounts(amounts);
    const int order = list_.asInt(u"ODRF");
    if (dialog.exec() == QDialog::Accepted) {
        reopenOn(order);
        ShowTotals();
    }
}

void TProgressListWindow::DeleteRow()
{
    if (list_.isEmpty() || !ConfirmMsg(QStringLiteral(" 자료를 정말 삭제하겠습니까?"))) return;
    // Row and count are taken before the delete, because afterwards neither can be read from the
    // list any more.
    const ProgressRow row = RowOf(list_);
    const int count = list_.rowCount();
    if (!DeleteListRow(dMf->database(), scope(), list_.rowKey(list_.recNo()), row)) return;
    list_.open();
    // The rows close up; the row that took the deleted one's place stays current.
    RenumberList(list_, row.ODRF < count ? row.ODRF : row.ODRF - 1);
    ShowTotals();
}

void TProgressListWindow::SumMenu()
{
    if (list_.isEmpty()) return;
    const int before = list_.rowCount();
    TInPutf dialog(this, 1);
    const QString ini = QStringLiteral("JaxoNCfg.ini");
    dialog.setGeometry(ReadIniInt(ini, QStringLiteral("FormTopLft"), QStringLiteral("합계Lft"), 780),
                       ReadIniInt(ini, QStringLiteral("FormTopLft"), QStringLiteral("합계Top"), 220), 118, 140);
    dialog.TopTitle->setText(CenterStr(QStringLiteral("집계메뉴"), 24));
    dialog.scope = scope();
    dialog.currentOrder = list_.asInt(u"ODRF");
    dialog.exec();
    // Rereading has to come before the count is compared, since the dialog's rows are not in this
    // dataset until then. An unchanged count saves the roll-up.
    reopenOn(dialog.addedOrder);
    if (list_.rowCount() != before) ShowTotals();
}

void TProgressListWindow::ToggleMoveMode()
{
    if (list_.isEmpty()) return;
    if (!moveMode()) {
        // The mark is posted and applied at once so that it stands in the database, where
        // ClearMarks() removes it. The mode is switched on only after that, so a failed write
        // leaves the window in normal mode.
        list_.setValue(u"MVE", QStringLiteral("T"));
        list_.post();
        list_.applyUpdates();
        TagLabeM->setVisible(true);
        TagLabeM->setProperty("tag", 1);
        ToPnl2->setEnabled(false);
        DBNav->setEnabled(false);
    } else {
        const int order = list_.asInt(u"ODRF");
        // Throwing here leaves the mark label and the locked tools as they are, so the mode stays
        // on and F9 can be tried again.
        if (!ClearMarks(dMf->database(), scope())) throw FailureAlreadyShown();
        reopenOn(order);
        TagLabeM->setVisible(false);
        TagLabeM->setProperty("tag", 0);
        ToPnl2->setEnabled(true);
        DBNav->setEnabled(true);
    }
}

void TProgressListWindow::PlaceMarked()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The marked rows go to the place of the current row, given by its order. Only then is the
    // mode ended and the tools released.
    PlaceMarkedRows(list_, list_.asInt(u"ODRF"));
    QApplication::restoreOverrideCursor();
    QApplication::beep();
    TagLabeM->setVisible(false);
    TagLabeM->setProperty("tag", 0);
    ToPnl2->setEnabled(true);
    DBNav->setEnabled(true);
}

void TProgressListWindow::Renumber()
{
    if (list_.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The current order is handed over so that the cursor can come back to the same row after the
    // numbers are rewritten.
    RenumberList(list_, list_.asInt(u"ODRF"));
    QApplication::restoreOverrideCursor();
    grid->setFocus();
}

void TProgressListWindow::DrillDown()
{
    if (list_.isEmpty() || moveMode()) return;
    const QString tag = list_.text(u"TAG");
    // Rows tagged E, R or T have no level below them, so Enter and double click do nothing there.
    if (tag == QLatin1String("E") || tag == QLatin1String("R") || tag == QLatin1String("T")) return;
    // Done before the lower window opens, so that it starts in append mode whatever was set here.
    SwitchToAppend();
    OpenNextLevel();
}

void TProgressListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    grid->setFocus();
}

bool TProgressListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Keys run commands that reach the work database: each runs as one
    // command, and a key whose command failed is spent.
    bool taken = true;
    RunCommand([&] { taken = filterEvent(watched, event); });
    return taken;
}

// Not virtual: the base eventFilter() always calls this version, and a subclass with keys of its
// own overrides eventFilter() or extraKey().
bool TProgressListWindow::filterEvent(QObject *watched, QEvent *event)
{
    if (watched != grid || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Asked before anything else, so a subclass can take any key, in move mode as well.
    if (extraKey(key)) return true;
    const bool move = moveMode();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter has two meanings: in move mode it drops the marked rows at the current one,
        // otherwise it opens the row.
        move ? PlaceMarked() : DrillDown();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Insert:
        SendEditMode();
        return true;
    case Qt::Key_Delete:
        // The key is used up even when move mode blocks the command, so that the grid never acts
        // on it itself.
        if (!move) DeleteRow();
        return true;
    case Qt::Key_F1:
        if (!move) ShowProgressHelp(QStringLiteral("mcs01.htm"));
        return true;
    case Qt::Key_F2:
        if (!move) AddOtherRow();
        return true;
    case Qt::Key_F3:
        if (!move) EditRow();
        return true;
    case Qt::Key_F9:
        ToggleMoveMode();
        return true;
    case Qt::Key_F10:
        SumMenu();
        return true;
    case Qt::Key_R:
        // Only Alt+R renumbers. A plain R leaves the switch and is passed on as an ordinary key.
        if (key->modifiers() & Qt::AltModifier) {
            Renumber();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace progress
