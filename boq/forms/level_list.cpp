/*
 * Shows one level of the work-type outline as a tool bar, a grid and a line of totals, and carries
 * out the commands on its rows. The dataset and grid model belong to the shared work module; the
 * page itself keeps the level, the last totals and the move state. A command finds the current
 * row's code, changes the database inside RunCommand, refreshes the dataset and then calls
 * syncGrid to put the grid on the dataset's record. In the other direction, selecting a grid row
 * moves the dataset. The window around the page supplies callbacks for drilling down, escape, help
 * and a check before adding.
 */
#include "level_list.h"

#include "alst_form.h"
#include "column_fit.h"
#include "effect_label.h"
#include "forms_common.h"
#include "window_openers.h"
#include "input_form.h"
#include "message_box.h"
#include "program_values.h"
#include "tool_launchers.h"
#include "wait_window.h"
#include "work_module.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace boq;
using namespace boqforms;

namespace {

// Any level other than 0 and 1 gets the third model. The view does not take ownership of it.
DatasetModel &ModelOfLevel(int level)
{
    switch (level) {
    case 0: return dMf->dAlst;
    case 1: return dMf->dBlst;
    default: return dMf->dFlst;
    }
}

} // namespace

// Builds the widgets and connects them but opens no rows; that is left to openRows. Level 0
// differs from the others in object names, captions, column widths and the hidden recalculation
// button.
LevelListPage::LevelListPage(int level, QWidget *parent) : QWidget(parent), level_(level)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);

    ToPnl0 = new QFrame(this);
    ToPnl0->setObjectName(QStringLiteral("ToPnl0"));
    tools_ = new QHBoxLayout(ToPnl0);
    tools_->setContentsMargins(2, 2, 2, 2);
    const bool top = level == 0;
    AppBtn0 = toolButton(QStringLiteral("AppBtn0"), top ? QStringLiteral("공종") : QStringLiteral("등록"),
                         QStringLiteral("공종등록|새로운 공종명을 등록합니다. 단축키 F2와 동일합니다."));
    EdtBtn0 = toolButton(QStringLiteral("EdtBtn0"), QStringLiteral("수정"),
                         QStringLiteral("공종수정|현재 선택한 공종명을 수정합니다.  단축키 F3과 동일합니다."));
    DelBtn0 = toolButton(QStringLiteral("DelBtn0"), QStringLiteral("삭제"),
                         QStringLiteral("공종삭제|현재 선택한 공종명이나 기타내용을 삭제합니다."));
    // Three buttons are in the layout by now, so this is 3, and the first one given to
    // addToolButton lands right after the delete button.
    extraAt_ = tools_->count();
    CalcBtn = toolButton(top ? QStringLiteral("AlstCalc") : level == 1 ? QStringLiteral("BlstCalc") : QStringLiteral("FlstCalc"),
                         QStringLiteral("정렬"), QStringLiteral("금액정렬|내역서 금액을 재계산합니다."));
    CalcBtn->setVisible(!top);
    SumBtn0 = toolButton(QStringLiteral("SumBtn0"), QStringLiteral("합계"),
                         QStringLiteral("집계메뉴|집계메뉴 소계, 계, 합계메뉴를 호출하는 버튼이며 단축키 F10과 같습니다."));
    ExcelBtn = toolButton(top ? QStringLiteral("ExcelBtn0") : QStringLiteral("ExcelBtn"), QStringLiteral("엑셀"),
                          QStringLiteral("액셀전송|내역서 작업 내용을 액셀파일 형태로 넘깁니다."));
    prtBtn0 = toolButton(QStringLiteral("prtBtn0"), QStringLiteral("인쇄"), QStringLiteral("인쇄|내역서를 인쇄합니다."));
    // The export and the print dialog are reached through the program's openers.
    ExcelBtn->setEnabled(bool(openers().excel));
    // Both openers are looked at once, here, so they have to be in place before the page is built
    // for their buttons to be enabled.
    prtBtn0->setEnabled(bool(openers().print));
    tools_->addStretch();
    TagLabel = new TLabelE(ToPnl0);
    TagLabel->setObjectName(QStringLiteral("TagLabel"));
    TagLabel->setText(QStringLiteral("자료이동"));
    TagLabel->setFontColor(Qt::red);
    QFont italic = TagLabel->font();
    italic.setItalic(true);
    TagLabel->setFont(italic);
    // This property is the move-mode flag that moveMode() reads: 1 while a marked row waits for
    // its target, else 0. It changes together with the label's visibility and the tool bar's
    // enabled state.
    TagLabel->setProperty("Tag", 0);
    TagLabel->hide();
    tools_->addWidget(TagLabel);
    NavFirst = toolButton(QStringLiteral("NavFirst"), QStringLiteral("|◀"), QString());
    NavPrior = toolButton(QStringLiteral("NavPrior"), QStringLiteral("◀"), QString());
    NavNext = toolButton(QStringLiteral("NavNext"), QStringLiteral("▶"), QString());
    NavLast = toolButton(QStringLiteral("NavLast"), QStringLiteral("▶|"), QString());
    v->addWidget(ToPnl0);

    grid_ = new QTableView(this);
    grid_->setObjectName(top ? QStringLiteral("GrdAlst") : level == 1 ? QStringLiteral("GrdBlst") : QStringLiteral("GrdFlst"));
    grid_->setProperty("Tag", level + 1);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setToolTip(level == 0 ? QStringLiteral("선택Enter /등록F2 /수정F3 /삭제Delete /이동F9 /집계F10 /정렬 Alt+R /Help F1")
                                 : QStringLiteral("선택Enter /저장 Alt+S /등록F2 /수정F3 /삭제Delete /이동F9 /집계F10 /정렬 Alt+R /Help F1"));
    // The filter sees keys before the table does, so Enter, Escape and the function keys act as
    // commands and not as grid navigation.
    grid_->installEventFilter(this);
    DatasetModel &model = ModelOfLevel(level);
    const QString name = top ? QStringLiteral("공             종            명") : QStringLiteral("공           종           명");
    model.setColumns({GridColumn(QStringLiteral("rTg"), QStringLiteral("No"), 0, true, {}, Qt::AlignRight | Qt::AlignVCenter),
                      GridColumn(QStringLiteral("NOADD"), name, 0, true),
                      GridColumn(QStringLiteral("INO"), top ? QStringLiteral("수  량") : QStringLiteral("수량"), 0, true),
                      GridColumn(QStringLiteral("UNIT"), QStringLiteral("단위"), 0, true, {}, Qt::AlignCenter),
                      GridColumn(QStringLiteral("PCST12"), top ? QStringLiteral("자    재    비") : QStringLiteral("자   재   비"), 0, true),
                      GridColumn(QStringLiteral("LCST12"), top ? QStringLiteral("노    무    비") : QStringLiteral("노   무   비"), 0, true),
                      GridColumn(QStringLiteral("SCST12"), top ? QStringLiteral("경        비") : QStringLiteral("경          비"), 0, true),
                      GridColumn(QStringLiteral("CSTTAL"), QStringLiteral("계"), 0, true),
                      GridColumn(QStringLiteral("ETC"), QStringLiteral("비        고"), 0, true)});
    grid_->setModel(&model);
    // Widths go by position: nine entries for the nine columns set above. Adding or moving a
    // column means changing both lists.
    FitColumnWidths(grid_, {{30}, {top ? 270 : 287}, {50, kQuantityFormat}, {45}, {100, kAmountFormat},
                            {100, kAmountFormat}, {100, kAmountFormat}, {110, kAmountFormat}, {top ? 145 : 140}});
    // setModel creates the selection model, so this connection has to follow it. Comparing the
    // record number first stops an echo: when syncGrid selects the row the dataset already stands
    // on, the dataset is not moved again.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (cur.isValid() && dataset().isOpen() && dataset().recNo() != cur.row()) dataset().setRecNo(cur.row());
    });
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (drillDown) drillDown();
    });
    v->addWidget(grid_, 1);

    BtmPnl0 = new QFrame(this);
    BtmPnl0->setObjectName(QStringLiteral("BtmPnl0"));
    auto *bottom = new QHBoxLayout(BtmPnl0);
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->addWidget(new QLabel(top ? QStringLiteral(" 합     계 ≫≫") : QStringLiteral(" 합    계 ≫"), BtmPnl0));
    LPCST11 = MakeTotalField(BtmPnl0, "LPCST11");
    LLCST11 = MakeTotalField(BtmPnl0, "LLCST11");
    LSCST11 = MakeTotalField(BtmPnl0, "LSCST11");
    LCSTTAL = MakeTotalField(BtmPnl0, "LCSTTAL");
    for (QLineEdit *e : {LPCST11, LLCST11, LSCST11, LCSTTAL}) bottom->addWidget(e);
    auto *edLbl = new QLabel(QStringLiteral("≪≫"), BtmPnl0);
    edLbl->setObjectName(QStringLiteral("EdLbl0"));
    bottom->addWidget(edLbl);
    // Disabling the panel disables the fields in it as well, so the totals can be neither edited
    // nor focused.
    BtmPnl0->setEnabled(false);
    v->addWidget(BtmPnl0);

    connect(AppBtn0, &QToolButton::clicked, this, &LevelListPage::AppBtn0Click);
    connect(EdtBtn0, &QToolButton::clicked, this, &LevelListPage::EdtBtn0Click);
    connect(DelBtn0, &QToolButton::clicked, this, &LevelListPage::DelBtn0Click);
    connect(CalcBtn, &QToolButton::clicked, this, &LevelListPage::RecalcClick);
    connect(SumBtn0, &QToolButton::clicked, this, &LevelListPage::SumBtn0Click);
    // Moves the dataset and lets the grid follow, through the same syncGrid the commands use. A
    // closed dataset ignores the button.
    auto nav = [this](QToolButton *b, void (Dataset::*step)()) {
        connect(b, &QToolButton::clicked, this, [this, step] {
            if (!dataset().isOpen()) return;
            (dataset().*step)();
            syncGrid();
        });
    };
    nav(NavFirst, &Dataset::first);
    nav(NavPrior, &Dataset::prior);
    nav(NavNext, &Dataset::next);
    nav(NavLast, &Dataset::last);
}

QToolButton *LevelListPage::toolButton(const QString &name, const QString &caption, const QString &hint)
{
    QToolButton *b = MakeToolButton(ToPnl0, name, caption, hint);
    tools_->addWidget(b);
    return b;
}

// Extra buttons keep the order in which they are added, since extraAt_ moves on with each: the
// first goes to index 3, the second to 4. Without focus they leave the keyboard to the grid, where
// the shortcuts are handled.
void LevelListPage::addToolButton(QToolButton *button)
{
    button->setParent(ToPnl0);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    tools_->insertWidget(extraAt_++, button);
}

Dataset &LevelListPage::dataset() const { return DatasetOfLevel(level_); }

WorkTypeList LevelListPage::list() const { return ListOfLevel(level_); }

bool LevelListPage::moveMode() const { return TagLabel->property("Tag").toInt() == 1; }

// One copy of the list supplies the table, the condition and its parameters, so they agree with
// each other. The condition is fixed at this call; a page that is to show another parent's rows
// has to call this again.
void LevelListPage::openRows()
{
    const WorkTypeList l = list();
    dataset().setTableSelect(TableName(l.table), l.where(), l.params(), QStringLiteral("ODRF"));
    dataset().open();
    syncGrid();
}

// Grid rows and record numbers are the same index, and column 1 is the name column. With no rows
// there is nothing to select, so the grid is left as it is.
void LevelListPage::syncGrid()
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    const QModelIndex index = grid_->model()->index(ds.recNo(), 1);
    grid_->setCurrentIndex(index);
    grid_->scrollTo(index);
}

// totals_ keeps the figures themselves, because a closing window writes them into its parent row;
// the fields show only their WholeUnits text.
void LevelListPage::setTotals(const rollup::LevelTotals &t)
{
    totals_ = t;
    LPCST11->setText(WholeUnits(t.P));
    LLCST11->setText(WholeUnits(t.L));
    LSCST11->setText(WholeUnits(t.S));
    LCSTTAL->setText(WholeUnits(t.T));
}

// Sums from the database, not from the grid's rows. setTotals comes last, so if the sum or the
// refresh throws, the earlier figures stay both in the fields and in totals_. The grid gets the
// focus back so that its shortcuts work after a dialog or a click.
void LevelListPage::ShowTotals()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunCommand([&] {
        const rollup::LevelTotals t = ListTotals(WorkDb(), list());
        if (dataset().isOpen()) dataset().refresh();
        setTotals(t);
    });
    syncGrid();
    grid_->setFocus();
    QApplication::restoreOverrideCursor();
}

void LevelListPage::prepareLineDialog(TInPutf &dialog, bool edit)
{
    DialogContext ctx;
    if (AlstFm) ctx.topList = AlstFm->geometry();
    // Falls back to a width of 1024 when the widget has no screen.
    ctx.screenWidth = screen() ? screen()->geometry().width() : 1024;
    dialog.applySetup(WorkTypeLineSetup(edit, ctx));
}

void LevelListPage::AppBtn0Click()
{
    // The owner may veto adding by returning false; with no callback set, adding goes ahead.
    if (beforeAdd && !beforeAdd()) return;
    if (!dataset().isOpen()) openRows();
    if (dataset().isEmpty()) SetEditMode(QStringLiteral("추가"));
    TInPutf dialog(window());
    prepareLineDialog(dialog, false);
    dialog.setEntry(LineEntry{});
    // Rows at this level open the same window whatever their SUB, so there is no sub-level to
    // choose.
    if (level_ == 2) dialog.hideSubLevelBox();
    dialog.exec();
    // The dialog stores the line itself and hands nothing back; the program-wide flag is what
    // tells the page to sum again. It may still be set from an earlier change, in which case the
    // totals are merely worked out once more.
    if (WorkModified) ShowTotals();
    syncGrid();
}

void LevelListPage::EdtBtn0Click()
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty() || ds.text(u"TAG").trimmed() == u"T") return;
    const std::optional<int> code = CurrentCode(level_);
    std::optional<BoqRow> row;
    // The row is read afresh from the database by its code, not taken from the grid. Editing stops
    // if there is no current code, if the read fails, or if the row is no longer there.
    if (!code || !RunCommand([&] { row = ListRow(WorkDb(), list(), *code); }) || !row) return;
    TInPutf dialog(window());
    prepareLineDialog(dialog, true);
    dialog.setEntry(LineEntryOfRow(*row));
    // A row carrying this list's own letter can have rows below it. Once it has some, its kind and
    // sub-level choice are locked, since changing them would cut those rows off from the line they
    // open from.
    if (level_ < 2) {
        bool locked = false;
        if (row->TAG.trimmed() == list().letter())
            RunCommand([&] { locked = CountRowsBelow(WorkDb(), list(), *code) > 0; });
        dialog.lockKindAndSubLevels(locked);
    } else {
        dialog.hideSubLevelBox();
    }
    dialog.exec();
    if (WorkModified) ShowTotals();
    syncGrid();
}

void LevelListPage::DelBtn0Click()
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    if (!ConfirmMsg(QStringLiteral(" 자료를 정말 삭제하겠습니까?"))) return;
    const std::optional<int> code = CurrentCode(level_);
    // Both values are taken before the deletion changes the dataset. With rows numbered 1 to 5,
    // deleting row 3 gives 3 < 5 and asks for position 3 again, where the next row is expected;
    // deleting row 5 fails the test, and no position is asked for.
    const int a = ds.asInt(u"ODRF");
    const int n = ds.rowCount();
    if (!code) return;
    RunCommand([&] {
        DeleteLine(WorkDb(), list(), *code);
        // Reached only when DeleteLine did not throw, so a failed deletion does not mark the work
        // as changed.
        WorkModified = true;
        RefreshAt(ds, a < n ? std::optional<int>(a) : std::nullopt);
    });
    ShowTotals();
}

// The mark is kept in the database, while the label and the tool bar show the mode on screen. The
// database is changed first, and the screen switches only if that succeeded, so a failure leaves
// the mode as it was.
void LevelListPage::SetMoveMode(bool on)
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    const bool ok = RunCommand([&] {
        if (on) {
            if (const std::optional<int> code = CurrentCode(level_)) MarkForMove(WorkDb(), list(), *code);
        } else {
            ClearMoveMarks(WorkDb(), list());
        }
        ds.refresh();
    });
    if (!ok) return;
    syncGrid();
    // Blocks the buttons while a move is pending. The F9 key also reads this state to decide
    // whether to start or cancel.
    ToPnl0->setEnabled(!on);
    TagLabel->setVisible(on);
    TagLabel->setProperty("Tag", on ? 1 : 0);
}

// Second half of a move: SetMoveMode marked a row, the user went to another, and Enter makes that
// one the target.
void LevelListPage::MoveMarkedRows()
{
    Dataset &ds = dataset();
    const std::optional<int> target = CurrentCode(level_);
    if (target) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RunCommand([&] {
            // The boq:: prefix is required, because the plain name would find this member
            // function. The result is the position the refreshed dataset is put on, so the cursor
            // follows the moved rows.
            const int landed = boq::MoveMarkedRows(WorkDb(), list(), *target);
            WorkModified = true;
            RefreshAt(ds, landed);
        });
        QApplication::restoreOverrideCursor();
        QApplication::beep();
    }
    syncGrid();
    grid_->setFocus();
    // Move mode ends here in any case, also when there was no target or the move failed.
    TagLabel->hide();
    TagLabel->setProperty("Tag", 0);
    ToPnl0->setEnabled(true);
}

void LevelListPage::RenumberRows()
{
    Dataset &ds = dataset();
    if (!ds.isOpen()) return;
    // Read before renumbering, while the dataset still stands on the user's row; an empty list has
    // no number to return to.
    const std::optional<int> a = ds.isEmpty() ? std::nullopt : std::optional<int>(ds.asInt(u"ODRF"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunCommand([&] {
        boq::RenumberRows(WorkDb(), list());
        RefreshAt(ds, a);
    });
    WorkModified = true;
    syncGrid();
    grid_->setFocus();
    QApplication::restoreOverrideCursor();
}

void LevelListPage::SumBtn0Click()
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    // WorkModified may already be set by an earlier edit, so the row count is what tells whether
    // this dialog added or removed a line.
    const int before = ds.rowCount();
    {
        TInPutf dialog(window());
        dialog.applySetup(SumMenuSetup(false));
        dialog.exec();
    }
    if (ds.rowCount() != before) ShowTotals();
    syncGrid();
}

// Stores the totals RecalcList returns. The wait bar is taken down after a failure too, since
// RunCommand reports that through its result; only a success goes on to ShowTotals, which also
// gives the grid the focus.
void LevelListPage::RecalcClick()
{
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    const bool ok = RunCommand([&] {
        const rollup::LevelTotals t = RecalcList(WorkDb(), list());
        if (dataset().isOpen()) dataset().refresh();
        setTotals(t);
    });
    HideWait();
    syncGrid();
    if (ok) ShowTotals();
}

// Returning true keeps a key from the grid. While a move is pending, Enter drops the marked rows
// on the current one, and Escape, Delete, F2 and F3 are swallowed without effect, so the list
// cannot be edited or left by key halfway through.
bool LevelListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != grid_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const bool moving = moveMode();
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (moving) MoveMarkedRows();
        else if (drillDown) drillDown();
        return true;
    case Qt::Key_Escape:
        if (!moving && escape) escape();
        return true;
    case Qt::Key_Insert:
        ToggleInsertMode();
        return true;
    case Qt::Key_Delete:
        if (!moving) DelBtn0Click();
        return true;
    case Qt::Key_F2:
        if (!moving) AppBtn0Click();
        return true;
    case Qt::Key_F3:
        if (!moving) EdtBtn0Click();
        return true;
    case Qt::Key_F9:
        // An enabled tool bar means no move is pending, so F9 starts one; pressed again, it finds
        // the bar disabled, clears the marks and leaves the mode.
        SetMoveMode(ToPnl0->isEnabled());
        return true;
    case Qt::Key_F10:
        SumBtn0Click();
        return true;
    case Qt::Key_F1:
        if (help) help();
        return true;
    case Qt::Key_R:
        // Only Alt+R renumbers; a plain R goes on to the table like any other letter.
        if (k->modifiers() & Qt::AltModifier) {
            RenumberRows();
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
