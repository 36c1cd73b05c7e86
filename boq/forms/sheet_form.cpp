/*
 * Runs the dialog that edits the rows of one item list, showing the work module's TSlst dataset in
 * a grid under a tool bar and above four totals. The list is fixed at construction from the
 * current level and its code, and the rows are read when the dialog is first shown. Commands that
 * change rows first store pending edits, then work on the database through a row key or the list's
 * scope, and then read the dataset again, so grid, dataset and tables agree. Keys reach the same
 * commands through an event filter, which also drives the Enter walk from cell to cell. Closing
 * goes through ItemListIO and done, which recalculate and write the totals into the parent level's
 * row.
 */
#include "sheet_form.h"

#include "alst_form.h"
#include "arrow_button.h"
#include "db_grid.h"
#include "effect_label.h"
#include "forms_common.h"
#include "ini_access.h"
#include "input_form.h"
#include "message_box.h"
#include "program_values.h"
#include "tool_launchers.h"
#include "tree_level.h"
#include "wait_window.h"
#include "work_module.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace boq;
using namespace boqforms;

namespace {

// The main Return key and the keypad Enter have different key codes, and both must start the walk.
bool IsEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

} // namespace

// Builds the widgets and fixes the list to edit, but reads no rows; that waits for showEvent. The
// tool buttons created disabled have no click handler connected here.
TSlstFm::TSlstFm(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    SlstFm = this;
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
    // toolButton returns a button without a parent, so it is given to the bar here, which then
    // owns it.
    auto add = [&](const char *name, const QString &caption, const QString &hint, bool enabled) {
        QToolButton *b = toolButton(name, caption, hint, enabled);
        b->setParent(bar);
        tools->addWidget(b);
        return b;
    };
    AppDt0 = add("AppDt0", QStringLiteral("추가"), QStringLiteral("자료추가|기초자료를 호출하지 않고 타이프로 직접자료를 추가합니다.  F2키와 동일..."), true);
    DelDt0 = add("DelDt0", QStringLiteral("삭제"), QStringLiteral("자료삭제|현재선택한 자료를 삭제합니다."), true);
    sF5Btn = add("sF5Btn", QStringLiteral("자료"), QStringLiteral("기초자료|기초자료 내용을 호출합니다. F5키와 동일..."), false);
    sF6Btn = add("sF6Btn", QStringLiteral("노무"), QStringLiteral("노무비|기초자료인 노무자료를 호출합니다. F6키와 동일..."), false);
    sF8Btn = add("sF8Btn", QStringLiteral("비율"), QStringLiteral("비율산|비율산 내용을  입력합니다. F8키와 동일..."), false);
    SmLabr = add("SmLabr", QStringLiteral("공량"), QStringLiteral("인원산출|품이 적용된 자재를 바탕으로 투입인원을 산출합니다.  설비, 전기에서 주로 사용.."), false);
    SlCalc = add("SlCalc", QStringLiteral("정렬"), QStringLiteral("금액정렬|내역서 금액을 재계산합니다."), true);
    rSCost = add("rSCost", QStringLiteral("증감"), QStringLiteral("금액조정|전제 또는 지정된 자료의 금액을  임의의 비율값을 적용하여 일괄조정합니다."), false);
    SmBtn0 = add("SmBtn0", QStringLiteral("합계"), QStringLiteral("집계메뉴|집계메뉴 소계, 계, 합계메뉴를 호출하는 버튼이며 단축키 F10과 같습니다."), true);
    sNoBtn = add("sNoBtn", QStringLiteral("산출"), QStringLiteral("산출조서|자재의 산출조서 내용을 편집할 수 있는 창을 띄웁니다. "), false);
    sPeple = add("sPeple", QStringLiteral("품셈"), QStringLiteral("인원산출내역| 내역서에 투입된 품셈내역을 보여줍니다."), false);
    rIndex = add("rIndex", QStringLiteral("복구"), QStringLiteral("복구|손상된 레코드를 복구합니다."), false);
    slExcl = add("slExcl", QStringLiteral("엑셀"), QStringLiteral("엑셀전송|현재내역서 내용을 액셀프로그램으로 자료를 전송합니다."), false);
    prtBn0 = add("prtBn0", QStringLiteral("인쇄"), QStringLiteral("인쇄|내역서 내용을 인쇄합니다."), false);
    CpyPst = add("CpyPst", QStringLiteral("이동"), QStringLiteral("자료이동|자료이동 모드에서 설정한 자료를 이동합니다."), false);
    CpyPst->hide();
    TagLabel = new TLabelE(bar);
    TagLabel->setObjectName(QStringLiteral("TagLabel"));
    TagLabel->setText(QStringLiteral("자료이동"));
    // The dynamic property "Tag" holds the row-moving mode: 0 is off, any other value makes modeOn
    // true, and 77 also stops the Enter walk.
    TagLabel->setProperty("Tag", 0);
    TagLabel->hide();
    tools->addWidget(TagLabel);
    tools->addStretch();
    DrPnl = new QLabel(bar);
    DrPnl->setObjectName(QStringLiteral("DrPnl"));
    ArrowBtn = new TArrowButton(bar);
    ArrowBtn->setObjectName(QStringLiteral("ArrowBtn"));
    ArrowBtn->setToolTip(QStringLiteral("진행방향"));
    ArrowBtn->setStatusTip(QStringLiteral("작업 그리드에서 Enter키를 쳤을 때 커서의 진행방향을 설정합니다. "));
    tools->addWidget(DrPnl);
    tools->addWidget(ArrowBtn);
    HelpBtn = add("HelpBtn", QStringLiteral("?"), QStringLiteral("도움말|도움말 내용을 보여줍니다."), true);
    sClose = add("sClose", QStringLiteral("닫기"), QString(), true);
    p->addWidget(bar);

    auto *grid = new THDBGrid(sht0);
    GrdSlst = grid;
    GrdSlst->setObjectName(QStringLiteral("GrdSlst"));
    GrdSlst->setToolTip(QStringLiteral("저장 Alt+S /자료추가F2 /지급설정F3 /자료호출F5 /노무호출F6 /비율산F8 /이동F9 /집계F10 /특수문자 F11 /복사 Alt+Z "));
    GrdSlst->verticalHeader()->setDefaultSectionSize(20);
    // The position of each column matters: the width table, enterWalk and the F11 key address
    // columns by number. Inserting or moving one means changing those too. Columns 1 to 3 and 12
    // are text, 4 is the quantity, 5, 7 and 9 are unit prices, and 6, 8, 10 and 11 are amounts.
    dMf->dSlst.setColumns({GridColumn(QStringLiteral("rTg"), QStringLiteral("◎"), 0, true),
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
                           GridColumn(QStringLiteral("ODRF"), QString(), 0, true)});
    GrdSlst->setModel(&dMf->dSlst);
    const int widths[] = {20, 175, 120, 30, 49, 75, 85, 75, 85, 75, 85, 85, 93, 0};
    for (int c = 0; c < 14; ++c) GrdSlst->setColumnWidth(c, widths[c]);
    // ODRF, the order the rows are read in, stays in the model but out of sight, so 12 is the last
    // column the cursor may reach.
    GrdSlst->setColumnHidden(13, true);
    GrdSlst->installEventFilter(this);
    // Moves the dataset's record along with the grid cursor, since the commands act on the current
    // record. The comparison with recNo stops a needless second move when syncGrid has set the
    // cursor from the dataset.
    connect(GrdSlst->selectionModel(), &QItemSelectionModel::currentChanged, this, [](const QModelIndex &cur) {
        if (cur.isValid() && dMf->TSlst.isOpen() && dMf->TSlst.recNo() != cur.row()) dMf->TSlst.setRecNo(cur.row());
    });
    p->addWidget(GrdSlst, 1);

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
    // Disabling the panel disables the total fields in it too, so they only display values.
    bottom->setEnabled(false);
    p->addWidget(bottom);
    nPage->addWidget(sht0);
    auto *sht1 = new QWidget(nPage);
    sht1->setObjectName(QStringLiteral("Sht1"));
    nPage->addWidget(sht1);
    v->addWidget(nPage, 1);

    connect(AppDt0, &QToolButton::clicked, this, &TSlstFm::AppDt0Click);
    connect(DelDt0, &QToolButton::clicked, this, &TSlstFm::DelDt0Click);
    connect(SlCalc, &QToolButton::clicked, this, &TSlstFm::SlCalcClick);
    connect(SmBtn0, &QToolButton::clicked, this, &TSlstFm::SmBtn0Click);
    connect(HelpBtn, &QToolButton::clicked, this, [] { ShowHelpPage(QStringLiteral("slst01.htm")); });
    connect(sClose, &QToolButton::clicked, this, &TSlstFm::sCloseClick);
    connect(ArrowBtn, &TArrowButton::clicked, this, &TSlstFm::ArrowBtnClick);

    // The level is kept for the whole life of the dialog, because done writes the totals back to a
    // row of this same level. Without a current code there, scope_ keeps its default value.
    parentLevel_ = std::clamp(CurrentLevel(), 0, 2);
    if (const std::optional<int> code = CurrentCode(parentLevel_))
        scope_ = SheetScope::of(ListOfLevel(parentLevel_), *code);
    // The filter sits on the application because a cell editor is a child widget with its own key
    // events, which a filter on the grid alone would not see.
    qApp->installEventFilter(this);
}

TSlstFm::~TSlstFm()
{
    // Also clears the global pointer for a dialog destroyed without passing through done; the
    // comparison spares a newer dialog that has already taken it over.
    qApp->removeEventFilter(this);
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

int TSlstFm::enterDirection() const { return ArrowBtn->tag(); }

// Direction 1 is right and 2 is down. The arrow button's tag is the only place it is kept, so
// arrow, caption and tag are changed together here.
void TSlstFm::SetEnterDirection(int dir)
{
    ArrowBtn->setTag(dir);
    ArrowBtn->setDirection(dir == 1 ? arwRIGHT : arwDOWN);
    DrPnl->setText(dir == 1 ? QStringLiteral("    Right") : QStringLiteral("    Down"));
}

void TSlstFm::ArrowBtnClick() { SetEnterDirection(enterDirection() == 2 ? 1 : 2); }

bool TSlstFm::modeOn() const { return TagLabel->property("Tag").toInt() != 0; }

// Gives an empty string when the dataset is closed or has no rows, so callers can compare kinds
// without checking first.
QString TSlstFm::kindOfCurrent() const
{
    Dataset &ds = dMf->TSlst;
    return ds.isOpen() && !ds.isEmpty() ? ds.text(u"TAG").trimmed() : QString();
}

// Brings the database up to date with the grid: an open edit is posted into the dataset first,
// then the cached changes are applied. In the other order the row still being edited would be left
// out. A closed dataset counts as stored; on false the callers give up their command.
bool TSlstFm::storePending()
{
    Dataset &ds = dMf->TSlst;
    if (!ds.isOpen()) return true;
    return RunCommand([&] {
        if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert) ds.post();
        if (ds.hasPendingChanges()) ds.applyUpdates();
    });
}

// Puts the grid cursor on the dataset's current record. A negative column keeps the present one
// but never less than 1, so a cursor in the marker column 0 moves to the name.
void TSlstFm::syncGrid(int column)
{
    Dataset &ds = dMf->TSlst;
    if (!ds.isOpen() || ds.isEmpty()) return;
    const int col = column >= 0 ? column : std::max(1, GrdSlst->currentIndex().column());
    const QModelIndex index = GrdSlst->model()->index(ds.recNo(), col);
    GrdSlst->setCurrentIndex(index);
    GrdSlst->scrollTo(index);
}

void TSlstFm::refreshAt(std::optional<int> order)
{
    RefreshAt(dMf->TSlst, order);
    syncGrid();
}

// A dialog can be shown more than once, but only the first time loads the rows; a later load would
// empty the delete queue again.
void TSlstFm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    WorkModified = true;
    SetEnterDirection(2);
    ItemListIO(0);
    CalcSheetTotals();
}

// Mode 0 loads the rows, 1 stores and closes, and any other value stores and then triggers the
// save of AlstFm if that window exists.
void TSlstFm::ItemListIO(int mode)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Dataset &ds = dMf->TSlst;
    if (mode == 0) {
        RunCommand([&] {
            ds.setTableSelect(QStringLiteral("NDTAIL"), scope_.where(), scope_.params(), QStringLiteral("ODRF"));
            ds.open();
            // The queue starts empty with each load and is purged only on a store through modes 1
            // and 2.
            ClearDeleteQueue(WorkDb());
        });
        syncGrid(1);
        QApplication::restoreOverrideCursor();
        return;
    }
    // The purge runs only after the pending edits went in. If either step fails, the dialog stays
    // open with nothing further done.
    const bool stored = storePending() && RunCommand([] { PurgeQueuedBreakdowns(WorkDb()); });
    QApplication::restoreOverrideCursor();
    if (!stored) return;
    if (mode == 1) {
        // Must be set before accept, because done returns at once while closing_ is false.
        closing_ = true;
        accept();
    } else if (AlstFm) {
        AlstFm->SavBtn0Click();
    }
}

// Stores first, since the calculation works on the database and not on the grid. The dataset is
// then refreshed to show the calculated rows, and the result is kept in totals_ for done to write
// into the parent row. If the store fails, the fields and totals_ keep their former values.
void TSlstFm::CalcSheetTotals()
{
    if (!storePending()) return;
    RunCommand([&] {
        // The boq:: prefix is needed: inside the class the plain name would find this method
        // itself.
        const rollup::LevelTotals t = boq::CalcSheetTotals(WorkDb(), scope_);
        if (dMf->TSlst.isOpen()) dMf->TSlst.refresh();
        LPCST11->setText(WholeUnits(t.P));
        LLCST11->setText(WholeUnits(t.L));
        LSCST11->setText(WholeUnits(t.S));
        LCSTTAL->setText(WholeUnits(t.T));
        totals_ = t;
    });
    syncGrid();
    GrdSlst->setFocus();
}

void TSlstFm::SlCalcClick()
{
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    CalcSheetTotals();
    HideWait();
}

void TSlstFm::AppDt0Click()
{
    // A new row is filled in cell by cell, so Enter is switched to move right.
    SetEnterDirection(1);
    Dataset &ds = dMf->TSlst;
    if (ds.isEmpty()) SetEditMode(QStringLiteral("추가"));
    if (!storePending()) return;
    int order = 0;
    // The insertion point is worked out after the store, from the current record. The returned
    // order number is what finds the new row once the dataset has been read again.
    if (!RunCommand([&] { order = AddItemRow(WorkDb(), scope_, InsertionPoint(ds), {}, {}, {}); })) return;
    WorkModified = true;
    refreshAt(order);
    syncGrid(1);
    GrdSlst->setFocus();
}

void TSlstFm::DuplicateRow()
{
    Dataset &ds = dMf->TSlst;
    if (!storePending() || ds.isEmpty()) return;
    const QByteArray key = ds.rowKey(ds.recNo());
    std::optional<int> order;
    // No order number means that no row was copied, so there is nothing to show and the work is
    // not marked as modified.
    if (!RunCommand([&] { order = DuplicateItemRow(WorkDb(), scope_, key, InsertionPoint(ds)); }) || !order) return;
    WorkModified = true;
    refreshAt(order);
    GrdSlst->setFocus();
}

void TSlstFm::DelDt0Click()
{
    Dataset &ds = dMf->TSlst;
    if (ds.isEmpty() || !ConfirmMsg(QStringLiteral(" 정말로 삭제하시겠습니까??"))) {
        GrdSlst->setFocus();
        return;
    }
    if (!storePending()) return;
    // The row is named by its key rather than its position, and the key must be taken while the
    // row is still the current record.
    const QByteArray key = ds.rowKey(ds.recNo());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int order = 0;
    RunCommand([&] { order = DeleteItemRow(WorkDb(), scope_, key); });
    refreshAt(order);
    CalcSheetTotals();
    WorkModified = true;
    QApplication::restoreOverrideCursor();
    GrdSlst->setFocus();
}

void TSlstFm::ToggleSupplied()
{
    Dataset &ds = dMf->TSlst;
    if (!storePending() || ds.isEmpty()) return;
    const QByteArray key = ds.rowKey(ds.recNo());
    bool changed = false;
    // When the toggle reports no change, the recalculation is skipped and the work is not marked
    // as modified.
    if (!RunCommand([&] { changed = ToggleSuppliedMaterial(WorkDb(), key); }) || !changed) return;
    CalcSheetTotals();
    WorkModified = true;
}

void TSlstFm::RenumberRows()
{
    Dataset &ds = dMf->TSlst;
    if (!storePending() || !ds.isOpen()) return;
    const std::optional<int> a = ds.isEmpty() ? std::nullopt : std::optional<int>(ds.asInt(u"ODRF"));
    RunCommand([&] { RenumberSheet(WorkDb(), scope_); });
    WorkModified = true;
    refreshAt(a);
    GrdSlst->setFocus();
}

void TSlstFm::SmBtn0Click()
{
    Dataset &ds = dMf->TSlst;
    if (!storePending()) return;
    // The dialog does not report whether it added anything, so the row count before and after
    // decides: 12 rows becoming 13 recalculates, 12 staying 12 does not.
    const int before = ds.rowCount();
    {
        TInPutf dialog(this);
        dialog.applySetup(SumMenuSetup(false));
        dialog.exec();
    }
    if (ds.rowCount() != before) CalcSheetTotals();
    syncGrid();
}

void TSlstFm::sCloseClick()
{
    if (!ConfirmMsg(QStringLiteral(" 현재의 작업을 끝마치겠습니까 ?"))) return;
    ItemListIO(1);
}

void TSlstFm::reject()
{
    // Closing takes the same question and store as the close button.
    sCloseClick();
}

// Refuses to close unless ItemListIO(1) has asked, stored and set closing_, so no other route can
// skip the store. The order matters: the totals are calculated while TSlst is still open, then it
// is closed, and then totals_ goes into the parent row. That level's dataset is refreshed so its
// window shows the new sums.
void TSlstFm::done(int result)
{
    if (!closing_) return;
    RunCommand([&] { WriteIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("작업환경"), QStringLiteral("ArrowTag"), enterDirection()); });
    CalcSheetTotals();
    dMf->TSlst.close();
    if (const std::optional<int> code = CurrentCode(parentLevel_)) {
        RunCommand([&] {
            WriteTotalsToRow(WorkDb(), ListOfLevel(parentLevel_), *code, totals_);
            DatasetOfLevel(parentLevel_).refresh();
        });
    }
    if (SlstFm == this) SlstFm = nullptr;
    QDialog::done(result);
}

// Moves the cursor after Enter according to the row's kind, the column and the direction. Rows of
// kind E, R and T leave it where it is.
void TSlstFm::enterWalk()
{
    Dataset &ds = dMf->TSlst;
    if (!ds.isOpen() || ds.isEmpty() || TagLabel->property("Tag").toInt() == 77) return;
    const QString kind = kindOfCurrent();
    if (kind == u"E" || kind == u"R" || kind == u"T") return;
    const int col = GrdSlst->currentIndex().column();
    const bool right = enterDirection() == 1;
    // On the last row the record stays, and the cursor returns to the same column.
    auto nextRow = [&] {
        if (ds.recNo() < ds.rowCount() - 1) ds.setRecNo(ds.recNo() + 1);
        syncGrid(col);
    };
    // Stops at column 12, as column 13 is hidden.
    auto moveRight = [&](int by) { syncGrid(std::min(col + by, 12)); };
    auto recalc = [&] {
        CalcSheetTotals();
        WorkModified = true;
    };
    const bool textColumn = (col >= 1 && col <= 3) || col == 12 || (kind != u"D" && col == 13);
    if (textColumn) {
        if (right) moveRight(1);
        else nextRow();
        return;
    }
    // Rows of kind D react only in the quantity column outside their text cells, and go down
    // whatever the direction is.
    if (kind == u"D") {
        if (col == 4) {
            recalc();
            nextRow();
        }
        return;
    }
    if (col == 4 || col == 5 || col == 7 || col == 9) {
        recalc();
        // The steps jump over the amount columns: quantity 4 goes to 5, price 5 to 7, price 7 to
        // 9, and price 9 by three to the remark in 12.
        if (!right) nextRow();
        else moveRight(col == 4 ? 1 : col == 9 ? 3 : 2);
        return;
    }
    // The columns left over are the marker and the amounts, where Enter steps right in both
    // directions, for example from 6 to 7.
    moveRight(1);
}

// Takes key presses from the grid and its child widgets only; other widgets keep theirs. Returning
// true swallows the key, while false lets it go on to its target.
bool TSlstFm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != GrdSlst && !GrdSlst->isAncestorOf(w))) return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    Dataset &ds = dMf->TSlst;
    // A key whose target is a child of the grid comes from an open cell editor.
    const bool editing = w != GrdSlst;
    const bool empty = !ds.isOpen() || ds.isEmpty();
    if (IsEnter(k)) {
        if (empty) return true;
        if (editing) {
            // The editor stores its text first; the walk follows.
            QTimer::singleShot(0, this, [this] { enterWalk(); });
            return false;
        }
        enterWalk();
        return true;
    }
    // While a cell is being edited, keys such as Delete or the arrows belong to the editor; apart
    // from Enter, only F11 is handled here.
    if (editing && k->key() != Qt::Key_F11) return false;
    const bool alt = k->modifiers() & Qt::AltModifier;
    switch (k->key()) {
    // Swallowed in either case; in the row-moving mode the key does nothing here.
    case Qt::Key_Escape:
        if (!modeOn()) sCloseClick();
        return true;
    // Down is swallowed on the last row only: with 5 rows, record 4 meets 4 >= 4 and the cursor
    // stays. On other rows the grid handles it.
    case Qt::Key_Down:
        return !empty && ds.recNo() >= ds.rowCount() - 1;
    case Qt::Key_Insert:
        ToggleInsertMode();
        return true;
    case Qt::Key_Delete:
        DelDt0Click();
        return true;
    case Qt::Key_F2:
        if (!modeOn()) AppDt0Click();
        return true;
    case Qt::Key_F3:
        if (empty || modeOn()) QApplication::beep();
        else if (kindOfCurrent() == u"N" || kindOfCurrent() == u"P") ToggleSupplied();
        return true;
    case Qt::Key_F10:
        SmBtn0Click();
        return true;
    case Qt::Key_F11: {
        const int col = GrdSlst->currentIndex().column();
        if (empty || modeOn()) {
            QApplication::beep();
            return true;
        }
        if (!((col >= 1 && col <= 3) || col == 12)) return true;
        if (!storePending()) return true;
        CallSpecialChar();
        const QString pasted = QApplication::clipboard()->text();
        // The chosen characters come back through the clipboard, and the text "Non" there means
        // that nothing is to be added.
        if (pasted != QStringLiteral("Non")) {
            // Grid columns and dataset fields are numbered separately, so the model translates the
            // column. The text is added at the end of the field, not at the editor's cursor.
            const QString field = ds.field(dMf->dSlst.fieldOf(col)).name;
            RunCommand([&] {
                ds.setValue(field, ds.text(field) + pasted);
                ds.post();
                ds.applyUpdates();
            });
            WorkModified = true;
            syncGrid(col);
        }
        return true;
    }
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F8:
    case Qt::Key_F9:
        // The base-data picker, the labour picker, ratio rows and moving
        // rows come with their own dialogs.
        return true;
    // Without Alt these letters are ordinary typing and must pass on to the grid, so the cases
    // break out instead of returning true.
    case Qt::Key_R:
        if (!alt) break;
        RenumberRows();
        return true;
    case Qt::Key_S:
        if (!alt) break;
        ItemListIO(2);
        return true;
    case Qt::Key_Z:
        if (!alt) break;
        if (empty || modeOn()) QApplication::beep();
        else DuplicateRow();
        return true;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}
