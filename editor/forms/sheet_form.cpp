/*
 * Shows one item list of the BOQ in a frameless dialog and edits it in a grid bound to the work
 * module's shared dataset dMf->TSlst. The constructor fixes which list that is from the level and
 * code current at that moment; the first show loads the rows and works out the totals. Commands
 * that change rows store the grid's pending edits first, then write, read the rows again at a
 * known order and recalculate where amounts may have changed. Closing goes through ItemListIO(1)
 * to done(), which writes the totals into the parent level's row before the dataset is closed.
 * While the second page, the change sheet, is shown, loading, saving and closing are handed to it.
 */
#include "sheet_form.h"

#include "top_list_form.h"
#include "arrow_button.h"
#include "change_sheet_page.h"
#include "db_grid.h"
#include "effect_label.h"
#include "form_helpers.h"
#include "forms_common.h"
#include "grid_commit.h"
#include "ini_access.h"
#include "item_grid_keys.h"
#include "level_forms.h"
#include "line_entry_dialog.h"
#include "message_box.h"
#include "module_place.h"
#include "premium_labour.h"
#include "print_dialogs.h"
#include "record_navigator.h"
#include "program_values.h"
#include "rollup.h"
#include "row_move.h"
#include "sheet_commands.h"
#include "sheet_dialogs.h"
#include "sheet_pages.h"
#include "sheet_repair.h"
#include "tree_level.h"
#include "wait_window.h"
#include "window_openers.h"
#include "work_module.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace boq;
using namespace boqforms;

namespace {

// Enter walks the text columns along the Enter direction, and quantity,
// material, labour and expense price (recalculating) to the remark; on a
// breakdown row only the text columns and the quantity take Enter.
GridKeyAction SheetEnter(const QString &kind, int col, bool right)
{
    // The step is taken in every case, even where neither a move nor a recalculation follows. The
    // kind decides first for column 13: it is a text column on other rows, but on a "D" row it
    // falls to the breakdown branch.
    GridKeyAction step;
    step.take = true;
    const bool textColumn = (col >= 1 && col <= 3) || col == 12 || (kind != u"D" && col == 13);
    if (textColumn) {
        if (right) step.column = col + 1;
        else step.nextRow = true;
    } else if (kind == u"D") {
        // On a breakdown row column 4 recalculates and goes down whichever direction is set. In
        // the other columns that reach this branch both flags end up false, so Enter neither
        // recalculates nor goes to the next row.
        step.recalc = step.nextRow = col == 4;
    } else if (col == 4 || col == 5 || col == 7 || col == 9) {
        step.recalc = true;
        // Going right skips the columns between the prices: 4 goes to 5, 5 to 7, 7 to 9, and 9
        // adds 3 to land on 12. A change in the grid's column order has to be followed here and in
        // the tests above.
        if (right) step.column = col + (col == 4 ? 1 : col == 9 ? 3 : 2);
        else step.nextRow = true;
    } else {
        // Columns outside the walk, such as 6, 8 or 11, step one to the right even when the
        // direction is down, which brings the cursor back to a column that belongs to the walk.
        step.column = col + 1;
    }
    return step;
}

} // namespace

// The order of building matters: the grid needs its model before its selection can be followed,
// and the mover, the commands and the change page need the scope worked out further down.
TSlstFm::TSlstFm(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The global points at the sheet built last. The destructor and done() clear it only while it
    // still points at this one, so a sheet going away cannot erase a newer one's entry.
    SlstFm = this;
    // The watch tells totalsForClose whether the totals worked out last still hold, which saves a
    // recalculation on closing.
    totalsWatch_ = std::make_unique<SheetTotalsWatch>(dMf->TSlst, this);
    setFont(QFont(QStringLiteral("굴림"), 9));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);

    auto *heading = new QWidget(this);
    MakeHeading(heading, LsNo, LjName);
    v->addWidget(heading);

    nPage = new QStackedWidget(this);
    nPage->setObjectName(QStringLiteral("nPage"));
    auto *sht0 = new QWidget(nPage);
    sht0->setObjectName(QStringLiteral("Sht0"));
    auto *p = new QVBoxLayout(sht0);
    p->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(sht0);
    bar->setObjectName(QStringLiteral("ToPnl0"));
    auto *tools = new QHBoxLayout(bar);
    tools->setContentsMargins(2, 2, 2, 2);
    // toolButton makes the button without a parent; setParent hands it to the bar, which then owns
    // it and places it in the order of the calls below.
    auto add = [&](const char *name, const QString &caption, const QString &hint, bool enabled) {
        QToolButton *b = toolButton(name, caption, hint, enabled);
        b->setParent(bar);
        tools->addWidget(b);
        return b;
    };
    AppDt0 = add("AppDt0", QStringLiteral("추가"), QStringLiteral("자료추가|기초자료를 호출하지 않고 타이프로 직접자료를 추가합니다.  F2키와 동일..."), true);
    DelDt0 = add("DelDt0", QStringLiteral("삭제"), QStringLiteral("자료삭제|현재선택한 자료를 삭제합니다."), true);
    sF5Btn = add("sF5Btn", QStringLiteral("자료"), QStringLiteral("기초자료|기초자료 내용을 호출합니다. F5키와 동일..."), true);
    sF6Btn = add("sF6Btn", QStringLiteral("노무"), QStringLiteral("노무비|기초자료인 노무자료를 호출합니다. F6키와 동일..."), true);
    sF8Btn = add("sF8Btn", QStringLiteral("비율"), QStringLiteral("비율산|비율산 내용을  입력합니다. F8키와 동일..."), true);
    SmLabr = add("SmLabr", QStringLiteral("공량"), QStringLiteral("인원산출|품이 적용된 자재를 바탕으로 투입인원을 산출합니다.  설비, 전기에서 주로 사용.."), true);
    SlCalc = add("SlCalc", QStringLiteral("정렬"), QStringLiteral("금액정렬|내역서 금액을 재계산합니다."), true);
    rSCost = add("rSCost", QStringLiteral("증감"), QStringLiteral("금액조정|전제 또는 지정된 자료의 금액을  임의의 비율값을 적용하여 일괄조정합니다."), true);
    SmBtn0 = add("SmBtn0", QStringLiteral("합계"), QStringLiteral("집계메뉴|집계메뉴 소계, 계, 합계메뉴를 호출하는 버튼이며 단축키 F10과 같습니다."), true);
    sNoBtn = add("sNoBtn", QStringLiteral("산출"), QStringLiteral("산출조서|자재의 산출조서 내용을 편집할 수 있는 창을 띄웁니다. "), true);
    // Enabled only when an opener for the workbench is registered. SetToolMode repeats this test,
    // and the ones for Excel and print, after each mode change.
    sPeple = add("sPeple", QStringLiteral("품셈"), QStringLiteral("인원산출내역| 내역서에 투입된 품셈내역을 보여줍니다."), bool(openers().workbench));
    rIndex = add("rIndex", QStringLiteral("복구"), QStringLiteral("복구|손상된 레코드를 복구합니다."), true);
    slExcl = add("slExcl", QStringLiteral("엑셀"), QStringLiteral("엑셀전송|현재내역서 내용을 액셀프로그램으로 자료를 전송합니다."), bool(openers().excel));
    prtBn0 = add("prtBn0", QStringLiteral("인쇄"), QStringLiteral("인쇄|내역서 내용을 인쇄합니다."), bool(openers().print));
    CpyPst = add("CpyPst", QStringLiteral("이동"), QStringLiteral("자료이동|자료이동 모드에서 설정한 자료를 이동합니다."), false);
    CpyPst->hide();
    TagLabel = MakeModeLabel(bar, tools, "TagLabel");
    tools->addStretch();
    DBNav0 = new TDBNavigator(bar, QStringLiteral("DBNav0"));
    tools->addWidget(DBNav0);
    DrPnl = new QLabel(bar);
    DrPnl->setObjectName(QStringLiteral("DrPnl"));
    ArrowBtn = new TArrowButton(bar);
    ArrowBtn->setObjectName(QStringLiteral("ArrowBtn"));
    LinkDirectionPanel(DrPnl, ArrowBtn);
    tools->addWidget(DrPnl);
    tools->addWidget(ArrowBtn);
    HelpBtn = add("HelpBtn", QStringLiteral("?"), QStringLiteral("도움말|도움말 내용을 보여줍니다."), true);
    sClose = add("sClose", QStringLiteral("닫기"), QString(), true);
    p->addWidget(bar);

    auto *grid = new THDBGrid(sht0);
    GrdSlst = grid;
    GrdSlst->setObjectName(QStringLiteral("GrdSlst"));
    SetHint(GrdSlst, QStringLiteral("저장 Alt+S /자료추가F2 /지급설정F3 /자료호출F5 /노무호출F6 /비율산F8 /이동F9 /집계F10 /특수문자 F11 /복사 Alt+Z "));
    GrdSlst->verticalHeader()->setDefaultSectionSize(20);
    GrdSlst->setModel(&dMf->dSlst);
    showFormulaColumns(false);
    GrdSlst->installEventFilter(this);
    // Qt delivers key presses to the grid but mouse events to its viewport, so eventFilter has to
    // be installed on both.
    GrdSlst->viewport()->installEventFilter(this);
    // Taken while the grid is in its ordinary state; setMode passes it on with each mode change.
    normalManner_ = GridManner::of(GrdSlst);
    // Whatever wrote breakdown lines is followed by reading the rows again.
    connect(&dMf->TSlst, &Dataset::resetDone, this, [this] { keptLines_ = {}; });
    // Connected after setModel, because setting a model gives the view a new selection model. The
    // dataset follows the grid's cursor here, and the comparison with recNo stops a second move
    // when syncGrid has just brought the grid to the dataset's row.
    connect(GrdSlst->selectionModel(), &QItemSelectionModel::currentChanged, this, [](const QModelIndex &cur) {
        if (cur.isValid() && dMf->TSlst.isOpen() && dMf->TSlst.recNo() != cur.row()) dMf->TSlst.setRecNo(cur.row());
    });
    p->addWidget(GrdSlst, 1);
    DBNav0->setDataset(&dMf->TSlst);
    DBNav0->setGrid(GrdSlst);
    // The navigator moves the dataset, not the grid, so the grid is brought to the dataset's row
    // afterwards.
    DBNav0->setAfterMove([this] { SyncGridToRow(GrdSlst, dMf->TSlst, -1); });

    auto *bottom = new QWidget(sht0);
    bottom->setObjectName(QStringLiteral("BtmPnl0"));
    auto *b = new QHBoxLayout(bottom);
    b->setContentsMargins(2, 2, 2, 2);
    b->addWidget(new QLabel(QStringLiteral(" 합     계 ≫≫"), bottom));
    LPCST11 = MakeTotalField(bottom, "LPCST11");
    LLCST11 = MakeTotalField(bottom, "LLCST11");
    LSCST11 = MakeTotalField(bottom, "LSCST11");
    LCSTTAL = MakeTotalField(bottom, "LCSTTAL");
    for (QLineEdit *e : {LPCST11, LLCST11, LSCST11, LCSTTAL}) b->addWidget(e);
    b->addWidget(new QLabel(QStringLiteral("≪≫"), bottom));
    // The total fields are for display; disabling their panel keeps focus and typing out of them.
    bottom->setEnabled(false);
    p->addWidget(bottom);
    nPage->addWidget(sht0);
    v->addWidget(nPage, 1);

    connect(AppDt0, &QToolButton::clicked, this, &TSlstFm::AppDt0Click);
    connect(DelDt0, &QToolButton::clicked, this, &TSlstFm::DelDt0Click);
    connect(SlCalc, &QToolButton::clicked, this, &TSlstFm::SlCalcClick);
    connect(SmBtn0, &QToolButton::clicked, this, &TSlstFm::SmBtn0Click);
    connect(HelpBtn, &QToolButton::clicked, this, &TSlstFm::Help1Click);
    connect(sF5Btn, &QToolButton::clicked, this, &TSlstFm::sF5BtnClick);
    connect(sF6Btn, &QToolButton::clicked, this, &TSlstFm::sF6BtnClick);
    connect(sF8Btn, &QToolButton::clicked, this, &TSlstFm::sF8BtnClick);
    connect(SmLabr, &QToolButton::clicked, this, &TSlstFm::SmLabrClick);
    connect(rSCost, &QToolButton::clicked, this, &TSlstFm::rSCostClick);
    connect(sNoBtn, &QToolButton::clicked, this, &TSlstFm::sNoBtnClick);
    connect(CpyPst, &QToolButton::clicked, this, &TSlstFm::CpyPstClick);
    connect(rIndex, &QToolButton::clicked, this, &TSlstFm::rIndexClick);
    connect(sClose, &QToolButton::clicked, this, &TSlstFm::sCloseClick);
    connect(ArrowBtn, &TArrowButton::clicked, this, &TSlstFm::ArrowBtnClick);
    connect(sPeple, &QToolButton::clicked, this, &TSlstFm::sPepleClick);
    connect(slExcl, &QToolButton::clicked, this, &TSlstFm::slExclClick);
    connect(prtBn0, &QToolButton::clicked, this, &TSlstFm::prtBn0Click);

    // The sheet's popup: Insert switches between inserting rows before the
    // current one and appending them; F1, which the menu does not list,
    // shows the help page of the page and mode shown, wherever the focus is.
    InStBtn = AddInsertModeAction(this, [] { ToggleInsertMode(); });
    PupMenu = new QMenu(this);
    PupMenu->setObjectName(QStringLiteral("PupMenu"));
    PupMenu->addAction(InStBtn);
    Help1 = pricing_forms::AddHelpKey(this, [this] {
        return sheet::SheetHelpPage(changePageShown() ? sheet::Page::Change : sheet::Page::Boq, mode() == kFormulaMode);
    });

    // The level is held between 0 and 2, so a current level of 5 would be taken as 2. It is kept
    // in a member because closing must write the totals to the same level the sheet was opened
    // from.
    parentLevel_ = std::clamp(CurrentLevel(), 0, 2);
    // Without a current code scope_ keeps its default value, and writeTotalsUp then has no row to
    // write to.
    if (const std::optional<int> code = CurrentCode(parentLevel_))
        scope_ = SheetScope::of(ListOfLevel(parentLevel_), *code);
    // Must follow the lines above: the mover is given the scope as it stands here.
    mover_ = std::make_unique<sheet::RowMover>(sheet::Page::Boq, scope_);

    // The hooks follow the order of the Hooks members: scope, store, reload, enterDown,
    // showFormula. They are positional, so a member added in the middle of that struct shifts
    // them.
    commands_ = new ItemListCommands(this, GrdSlst,
                                     {[this] { return std::optional<SheetScope>(scope_); },
                                      [this] { return storePending(); },
                                      [this](std::optional<int> order) { afterDialog(order); },
                                      [this] { SetEnterDirection(2); },
                                      [this](bool formula) {
                                          setMode(formula ? kFormulaMode : 0);
                                          showFormulaColumns(formula);
                                      }});
    // The keys call the same methods as the buttons, so a command's guards sit in the method and
    // hold for both. The price source entry is left empty on this sheet.
    keys_ = std::make_unique<ItemGridKeys>(
        dMf->TSlst, [this] { return mode(); },
        ItemGridKeys::Commands{.close = [this] { sCloseClick(); },
                               .insertMode = ToggleInsertMode,
                               .remove = [this] { DelDt0Click(); },
                               .help = [this] { Help1Click(); },
                               .add = [this] { AppDt0Click(); },
                               .supplied = [this] { ToggleSupplied(); },
                               .baseData = [this] { sF5BtnClick(); },
                               .labour = [this] { sF6BtnClick(); },
                               .ratio = [this] { sF8BtnClick(); },
                               .move = [this] { MoveModeKey(); },
                               .sumMenu = [this] { SmBtn0Click(); },
                               .special = [this] { AppendSpecialChar(this, GrdSlst, dMf->TSlst, dMf->dSlst); },
                               .priceSource = {},
                               .renumber = [this] { RenumberRows(); },
                               .save = [this] { ItemListIO(2); },
                               .duplicate = [this] { DuplicateRow(); }});
    GridCommit *commit = grid->commitRule();
    // Runs for Enter and Tab once the typed value is stored. Direction 1 means right and 2 means
    // down, so the comparison turns the arrow's tag into the flag keyWalk expects; recalculation
    // works from the rows the grid holds.
    commit->setKeyWalk([this](int key) {
        commands_->keyWalk(key, SheetEnter, modeOn(), enterDirection() == 1, [this] { recalcFromGrid(); },
                           [this](int column) { syncGrid(column); });
        return true;
    });
    commit->guard(this);
    changePage = new TChangeSheetPage(this, scope_, parentLevel_, nPage);
    changePage->setObjectName(QStringLiteral("Sht1"));
    // Has to be added second: changePageShown recognises the change sheet by index 1.
    nPage->addWidget(changePage);
}

bool TSlstFm::changePageShown() const { return nPage->currentIndex() == 1; }

// accept() ends in done(), which ignores the call unless closing_ is set, so the flag must come
// first.
void TSlstFm::closeStored()
{
    closing_ = true;
    accept();
}

TSlstFm::~TSlstFm()
{
    if (SlstFm == this) SlstFm = nullptr;
}

QToolButton *TSlstFm::toolButton(const char *name, const QString &caption, const QString &hint, bool enabled)
{
    QToolButton *b = MakeToolButton(nullptr, QString::fromLatin1(name), caption, hint);
    b->setEnabled(enabled);
    return b;
}

void TSlstFm::setHeadings(const QString &lsNo, const QString &ljName)
{
    LsNo->setText(lsNo);
    LjName->setText(ljName);
}

// The direction lives in the arrow button's tag: 1 is right, 2 is down.
int TSlstFm::enterDirection() const { return ArrowBtn->tag(); }

void TSlstFm::SetEnterDirection(int dir) { ShowEnterDirection(DrPnl, ArrowBtn, dir); }

// Any tag other than 2 turns into 2, so a tag not yet set goes to down first.
void TSlstFm::ArrowBtnClick() { SetEnterDirection(enterDirection() == 2 ? 1 : 2); }

// True in formula mode as well as in the move modes, since it tests for a mode number other than
// 0. The number is kept in the label's Tag property rather than in a member.
bool TSlstFm::modeOn() const { return TagLabel->property("Tag").toInt() != 0; }

// Returns an empty text when the dataset is closed or has no rows, so callers can compare the kind
// without testing for a row first.
QString TSlstFm::kindOfCurrent() const
{
    Dataset &ds = dMf->TSlst;
    return ds.isOpen() && !ds.isEmpty() ? ds.text(u"TAG").trimmed() : QString();
}

bool TSlstFm::storePending() { return StoreGridEdits(this, dMf->TSlst); }

void TSlstFm::syncGrid(int column) { SyncGridToRow(GrdSlst, dMf->TSlst, column); }

void TSlstFm::refreshAt(std::optional<int> order) { RefreshGridAt(GrdSlst, dMf->TSlst, order); }

void TSlstFm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come again, for example after the window was hidden; loading twice would
    // throw away the cursor and the delete queue, so only the first one loads.
    if (shown_) return;
    shown_ = true;
    if (changePageShown()) {
        changePage->showSheet();
        return;
    }
    SetEnterDirection(2);
    ItemListIO(0);
    // Rows that could not be read were told of; there are no totals to work out.
    if (dMf->TSlst.isOpen()) recalcFromGrid();
}

// Mode 0 loads the rows, 1 stores and closes, and any other value (Alt+S passes 2) stores and
// saves the document while the sheet stays open.
void TSlstFm::ItemListIO(int mode)
{
    if (changePageShown()) {
        changePage->ChangeListIO(mode);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Dataset &ds = dMf->TSlst;
    if (mode == 0) {
        // A fresh load also empties the queue of breakdown deletions. Commands that read the rows
        // again in the middle of the work therefore use refreshAt, not this mode.
        RunCommand([&] {
            ds.setTableSelect(QStringLiteral("NDTAIL"), scope_.where(), scope_.params(), QStringLiteral("ODRF"));
            ds.open();
            ClearDeleteQueue(WorkDb());
        });
        syncGrid(1);
        QApplication::restoreOverrideCursor();
        return;
    }
    // The purge shows its own failure.
    const bool stored = storePending() && ::PurgeQueuedBreakdowns(WorkDb());
    // Restored before the test, so the early return does not leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (!stored) return;
    if (mode == 1) {
        closeStored();
    } else if (AlstFm && writeTotalsUp() && WriteOpenListsUp()) {
        // The file gets the totals the levels show, not the ones of the
        // sheet's last close.
        AlstFm->SavBtn0Click();
    }
}

// Brings the totals up to date and writes them to the parent level's row, then refreshes that
// level's dataset so it shows them. With no current code there is nothing to write and the result
// is true; false means the caller must not save or close.
bool TSlstFm::writeTotalsUp()
{
    const std::optional<int> code = CurrentCode(parentLevel_);
    return totalsForClose() && (!code || RunCommand([&] {
               WriteTotalsToRow(WorkDb(), ListOfLevel(parentLevel_), *code, totals_);
               DatasetOfLevel(parentLevel_).refresh();
           }));
}

// Asks for the calculation of the whole list in the database; recalcFromGrid asks for the one on
// the rows the dataset holds.
void TSlstFm::CalcSheetTotals() { recalculate(false); }

void TSlstFm::recalcFromGrid() { recalculate(true); }

// Stores pending edits, calculates, and shows the totals. False when the edits were refused or the
// calculation failed; in the second case the cursor and the focus are still put back.
bool TSlstFm::recalculate(bool fromGrid)
{
    if (!storePending()) return false;
    // Reading the rows again resets the grid; the cursor keeps its column.
    const int column = GrdSlst->currentIndex().column();
    const bool done = RunCommand([&] {
        Dataset &items = dMf->TSlst;
        // The two functions are alternatives, chosen with fromGrid. The boq:: in front of
        // CalcSheetTotals is needed, because the method of the same name would hide the function.
        const rollup::LevelTotals t = boq::RecalcHeldOrWhole(
            items, fromGrid, [&] { return boq::CalcSheetInDataset(WorkDb(), scope_, items, &keptLines_); },
            [&] { return boq::CalcSheetTotals(WorkDb(), scope_); });
        LPCST11->setText(WholeUnits(t.P));
        LLCST11->setText(WholeUnits(t.L));
        LSCST11->setText(WholeUnits(t.S));
        LCSTTAL->setText(WholeUnits(t.T));
        totals_ = t;
    });
    // The watch is told only after a calculation that succeeded, so after a failure totalsForClose
    // can still find the totals stale and try again.
    if (done) totalsWatch_->current();
    // An invalid grid index has column -1, so with no cursor before the calculation the sync gets
    // no column.
    syncGrid(column >= 0 ? column : -1);
    GrdSlst->setFocus();
    return done;
}

bool TSlstFm::totalsForClose()
{
    // Storing comes before asking the watch, since an edit still open in the grid may be the very
    // thing that makes the totals stale. When they are current, no calculation is run and the
    // result is true.
    if (!storePending()) return false;
    return !totalsWatch_->stale() || recalculate(false);
}

void TSlstFm::SlCalcClick()
{
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    CalcSheetTotals();
    HideWait();
}

void TSlstFm::AppDt0Click()
{
    // Direction right, so that Enter walks along the cells of the new row.
    SetEnterDirection(1);
    Dataset &ds = dMf->TSlst;
    if (ds.isEmpty()) SetEditMode(QStringLiteral("추가"));
    if (!storePending()) return;
    int order = 0;
    // The insertion point is read after the store, from the dataset's current row. When adding
    // fails, the grid is left as it was.
    if (!RunCommand([&] { order = AddItemRow(WorkDb(), scope_, InsertionPoint(ds), {}, {}, {}); })) return;
    refreshAt(order);
    syncGrid(1);
    GrdSlst->setFocus();
}

void TSlstFm::DuplicateRow()
{
    // No recalculation follows: the copy carries neither quantity nor prices, so the totals do not
    // change.
    if (const std::optional<int> order = commands_->duplicateRow()) {
        refreshAt(order);
        GrdSlst->setFocus();
    }
}

void TSlstFm::DelDt0Click()
{
    Dataset &ds = dMf->TSlst;
    if (ds.isEmpty() || !ConfirmMsg(QStringLiteral(" 정말로 삭제하시겠습니까??"))) {
        GrdSlst->setFocus();
        return;
    }
    if (!storePending()) return;
    // Taken after the store, while the cursor is still on the row to go. The row is named to
    // DeleteItemRow by this key, not by its position in the grid.
    const QByteArray key = ds.rowKey(ds.recNo());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int order = 0;
    if (!RunCommand([&] { order = DeleteItemRow(WorkDb(), scope_, key); })) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // The rows are read again before recalculating, because recalcFromGrid works on the rows the
    // dataset holds and these would still include the deleted one.
    refreshAt(order);
    recalcFromGrid();
    QApplication::restoreOverrideCursor();
    GrdSlst->setFocus();
}

void TSlstFm::ToggleSupplied()
{
    if (!commands_->toggleSupplied()) return;
    CalcSheetTotals();
}

void TSlstFm::RenumberRows()
{
    std::optional<int> at;
    // RenumberList reports through `at` where the cursor should return. The conditions run in
    // order, so nothing is renumbered while an edit is refused or the dataset is closed.
    if (!storePending() || !dMf->TSlst.isOpen() || !RenumberList(dMf->TSlst, scope_, DocTable::Boq, at)) return;
    refreshAt(at);
    GrdSlst->setFocus();
}

void TSlstFm::SmBtn0Click()
{
    Dataset &ds = dMf->TSlst;
    if (!storePending()) return;
    // Recalculates only when the menu added a row; the grid is synced in either case.
    if (RunSumMenu(this, ds, false)) CalcSheetTotals();
    syncGrid();
}

void TSlstFm::sCloseClick()
{
    if (!ConfirmMsg(QStringLiteral(" 현재의 작업을 끝마치겠습니까 ?"))) return;
    // On success this runs through closeStored to done(); when storing fails, the sheet stays
    // open.
    ItemListIO(1);
}

void TSlstFm::reject()
{
    // Closing takes the same question and store as the close button.
    sCloseClick();
}

void TSlstFm::done(int result)
{
    // Only closeStored lets the dialog end. Each refusal below clears the flag again, so the next
    // attempt has to go through the store once more.
    if (!closing_) return;
    // The change sheet decides by itself whether it can close; none of the item sheet's closing
    // steps below are run for it.
    if (changePageShown()) {
        if (!changePage->closeSheet()) {
            closing_ = false;
            return;
        }
        if (SlstFm == this) SlstFm = nullptr;
        QDialog::done(result);
        return;
    }
    // Cut rows go back where they stood and formulas typed become
    // quantities; while that fails the sheet stays.
    if (!mover_->close() || (commands_->formulaOn() && !commands_->toggleFormula(sNoBtn))) {
        closing_ = false;
        return;
    }
    // Reached once the rows are placed and the formulas applied. Both can change amounts, so they
    // come before the totals are written up.
    setMode(0);
    // The result is not looked at: failing to keep the Enter direction does not hold the sheet
    // open.
    RunCommand([&] { WriteIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("작업환경"), QStringLiteral("ArrowTag"), enterDirection()); });
    // The work type's line takes the sheet's totals; while they cannot be
    // recalculated or written the sheet stays, so no stale amount goes up.
    if (!writeTotalsUp()) {
        closing_ = false;
        return;
    }
    // Closed last, since storing and recalculating the totals above still need the open dataset.
    dMf->TSlst.close();
    if (SlstFm == this) SlstFm = nullptr;
    QDialog::done(result);
}

bool TSlstFm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == GrdSlst->viewport() && isVisible()) {
        const QModelIndex at = GrdSlst->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // A double click below the rows is swallowed, so it neither edits nor opens anything.
        if (!at.isValid()) return true;
        Dataset &ds = dMf->TSlst;
        // While rows are being marked or wait to be placed, a double click belongs to the move,
        // whatever the kind of row.
        if (mode() == sheet::RowMover::Marking || mode() == sheet::RowMover::Waiting) {
            GrdSlstDblClick(at.row());
            return true;
        }
        if (mode() == 0 && ds.isOpen() && at.row() < ds.rowCount()) {
            // The dataset is moved to the clicked row first, because kindOfCurrent and the dialogs
            // read the current row. Kinds not listed below are passed on, which leaves them to the
            // grid.
            ds.setRecNo(at.row());
            const QString kind = kindOfCurrent();
            // Ratio rows open their dialog; breakdown, ratio and sum rows are
            // never edited in the grid.
            if (kind == u"R" || kind == u"D" || kind == u"T" || kind == u"E") {
                GrdSlstDblClick(at.row());
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || !isVisible() || watched != GrdSlst)
        return QDialog::eventFilter(watched, event);
    // The commands see the key first; what they do not take goes on to the dialog's filter.
    return commands_->gridKey(static_cast<QKeyEvent *>(event), *keys_) || QDialog::eventFilter(watched, event);
}

// ---- commands through dialogs, formula mode, moving rows -------------------

int TSlstFm::mode() const { return TagLabel->property("Tag").toInt(); }

// Returns 0 when there is no current row.
int TSlstFm::currentOrder() const
{
    Dataset &ds = dMf->TSlst;
    return ds.isOpen() && !ds.isEmpty() ? ds.asInt(u"ODRF") : 0;
}

void TSlstFm::showFormulaColumns(bool formula) { ShowItemColumns(GrdSlst, formula, true, {}); }

void TSlstFm::SetToolMode(int mode)
{
    // The opener tests below must come after this call, so that they have the last word on those
    // three buttons.
    ShowToolMode({{AppDt0, DelDt0, sF5Btn, sF6Btn, sF8Btn, SmLabr, SlCalc, rSCost, SmBtn0, sNoBtn, sPeple, rIndex,
                   slExcl, prtBn0, DBNav0},
                  sNoBtn,
                  {sClose, DrPnl, ArrowBtn},
                  CpyPst},
                 mode);
    // Windows built elsewhere need their openers.
    if (!openers().workbench) sPeple->setEnabled(false);
    if (!openers().excel) slExcl->setEnabled(false);
    if (!openers().print) prtBn0->setEnabled(false);
}

void TSlstFm::setMode(int mode)
{
    ShowItemMode(mode, TagLabel, CpyPst, GrdSlst, normalManner_);
    // ToolModeOf translates the sheet's mode into the number the tool bar works with; the two are
    // not interchangeable.
    SetToolMode(ToolModeOf(mode));
}

void TSlstFm::afterDialog(std::optional<int> order)
{
    // With no order given, the order of the current row is read before the rows are read again, so
    // the cursor returns to where it was.
    refreshAt(order ? order : std::optional<int>(currentOrder()));
    recalcFromGrid();
}

void TSlstFm::openPicker(int page)
{
    if (!modeOn()) commands_->pickBaseData(page);
}

void TSlstFm::sF5BtnClick() { openPicker(0); }
void TSlstFm::sF6BtnClick() { openPicker(1); }

void TSlstFm::sF8BtnClick()
{
    if (!modeOn()) commands_->newRatioRow();
}

void TSlstFm::GrdSlstDblClick(int row)
{
    // The move modes get the click first; true means it was used up there.
    if (DoubleClickInMode(dMf->TSlst, row, mode(), *mover_, moveView())) return;
    if (kindOfCurrent() == u"D") {
        if (!storePending()) return;
        // Read after the store and before the workbench opens, so that the return does not depend
        // on where the dataset stands afterwards.
        const int order = currentOrder();
        openWorkbench(0, QString());
        afterDialog(order);
        return;
    }
    commands_->openRow(row);
}

void TSlstFm::SmLabrClick()
{
    if (!modeOn()) commands_->labourCount();
}

void TSlstFm::openWorkbench(int page, const QString &title)
{
    if (!openers().workbench) return;
    WorkbenchRequest request;
    request.page = page;
    request.owner = this;
    const QRect g = geometry();
    // The workbench is laid inside the sheet, leaving the heading and tools visible. For a sheet
    // at 100, 50 sized 1000 by 700 it starts at 155, 92 and measures 942 by 650, ending 3 short of
    // the right edge and 8 short of the bottom.
    request.place = QRect(g.left() + 55, g.top() + 42, g.width() - 58, g.height() - 50);
    request.title = title;
    request.branch = scope_.codes();
    request.lsNo = LsNo->text();
    request.ljName = LjName->text();
    sClose->setAutoRaise(true);
    openers().workbench(request);
    sClose->setAutoRaise(false);
}

void TSlstFm::sPepleClick()
{
    Dataset &ds = dMf->TSlst;
    if (modeOn()) return;
    if (!ds.isOpen() || ds.isEmpty()) {
        QApplication::beep();
        return;
    }
    if (!storePending()) return;
    int headCounts = 0;
    // Counted after the store, so rows just edited are included. With such rows present the
    // summary page opens; with none, the user is asked whether to run the labour count now.
    if (!RunCommand([&] { headCounts = sheet::CountHeadCountRows(sheet::Page::Boq, scope_); })) return;
    GrdSlst->setFocus();
    if (headCounts > 0) {
        openWorkbench(1, QStringLiteral("인건비산출집계표"));
        // The summary's close writes changed premium rates into the rows.
        afterDialog();
        return;
    }
    if (sheet::WantsLabourCountNow()) commands_->labourCount();
}

void TSlstFm::slExclClick()
{
    Dataset &ds = dMf->TSlst;
    // Storing stands last in the chain, so nothing is stored when the command does not apply. It
    // is needed because the request names the list by its codes and does not carry the rows shown
    // in the grid.
    if (modeOn() || !ds.isOpen() || ds.isEmpty() || !openers().excel || !storePending()) return;
    ExcelRequest request;
    request.what = ExportKind::BoqItemSheet;
    request.acode = scope_.acode;
    request.bcode = scope_.bcode;
    request.scode = scope_.scode;
    request.depth = scope_.depth;
    request.lsNo = LsNo->text();
    request.ljName = LjName->text();
    openers().excel(request);
}

void TSlstFm::prtBn0Click()
{
    Dataset &ds = dMf->TSlst;
    if (modeOn() || !ds.isOpen() || ds.isEmpty() || !openers().print || !storePending()) return;
    report::PrintContext context;
    context.heading = report::HeadingOfList(LsNo->text(), LjName->text());
    context.scope = {scope_.acode, scope_.bcode, scope_.scode, scope_.depth};
    // The height of the list window is passed along, or 0 when that window does not exist.
    openers().print(PrintButton::SlstBoq, context, this, AlstFm ? AlstFm->height() : 0);
}

void TSlstFm::rSCostClick()
{
    if (!modeOn()) commands_->bulkAdjust();
}

void TSlstFm::sNoBtnClick()
{
    // Formula mode is let through because the same button ends it; the move modes refuse it.
    if (modeOn() && mode() != kFormulaMode) return;
    commands_->toggleFormula(sNoBtn);
}

// The qualifier is needed: without it the name would find this method instead of the free
// function.
void TSlstFm::MoveModeKey() { boqforms::MoveModeKey(*mover_, dMf->TSlst, mode(), moveView()); }

void TSlstFm::CpyPstClick() { CutOrPlaceRows(*mover_, currentOrder(), moveView()); }

// Gives the shared move code its way back into this sheet, in the order store, set mode, read
// again, recalculate, move cursor. Like the command hooks these are positional.
MoveModeView TSlstFm::moveView()
{
    return {[this] { return storePending(); }, [this](int m) { setMode(m); },
            [this](std::optional<int> order) { refreshAt(order); }, [this] { CalcSheetTotals(); },
            [this](int column) { syncGrid(column); }};
}

void TSlstFm::rIndexClick()
{
    Dataset &ds = dMf->TSlst;
    if (modeOn() || !ds.isOpen() || ds.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 정렬 중입니다. 잠시만..."));
    // The order is noted before the repair, which may change the rows the dataset stands on.
    const int order = currentOrder();
    if (storePending() && sheet::RepairDuplicateRows(scope_)) {
        // Read again without forgetting the queued breakdown deletions.
        refreshAt(order);
        // The whole list is recalculated, since the repair works on the list by its scope and not
        // on the rows in the grid.
        CalcSheetTotals();
    }
    // Run whether or not the repair went through, so the wait window and cursor do not stay
    // behind.
    HideWait();
    QApplication::beep();
    QApplication::restoreOverrideCursor();
}

// Goes through the F1 action, so button and key pick the help page by the same rule.
void TSlstFm::Help1Click() { Help1->trigger(); }

void TSlstFm::contextMenuEvent(QContextMenuEvent *event) { PupMenu->popup(event->globalPos()); }

// Status tips are offered to the shared handler first; events it does not take get the dialog's
// normal treatment.
bool TSlstFm::event(QEvent *event) { return HandStatusTipUp(this, event) || QDialog::event(event); }
