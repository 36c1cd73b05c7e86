/*
 * Builds and runs the change page of an item sheet, where the rows after the change are edited
 * beside their state before it. The main grid, the one-row grid of the initial side and the strip
 * of differences all show the same dataset, dMf->TScst, so moving its record moves all of them. A
 * command usually stores typed edits with storePending, does its work through RunCommand or a
 * dialog, reads the rows again at an order number with refreshAt, and recalculates the totals. On
 * closing or saving, those totals are written to the row of the parent list first.
 */
#include "change_sheet_page.h"

#include "top_list_form.h"
#include "arrow_button.h"
#include "change_keys.h"
#include "change_list.h"
#include "change_sheet.h"
#include "change_widgets.h"
#include "current_row_grid.h"
#include "db_grid.h"
#include "document_exports.h"
#include "effect_label.h"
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
#include "program_values.h"
#include "record_navigator.h"
#include "row_move.h"
#include "sheet_commands.h"
#include "sheet_dialogs.h"
#include "sheet_form.h"
#include "sheet_pages.h"
#include "sheet_repair.h"
#include "tool_launchers.h"
#include "wait_window.h"
#include "work_module.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace boq;
using namespace boqforms;

namespace {

const QString kIni = QStringLiteral("JaxoNCfg.ini");

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
bool IsEnter(const QKeyEvent *k) { return IsEnterKey(k->key()); }

// Keys such as Backspace carry a control character as their text, so the first character must be
// printable and not merely present.
bool Typed(const QKeyEvent *k) { return !k->text().isEmpty() && k->text().at(0).isPrint(); }

pricing_forms::PlaceSource ChangePlace() { return pricing_forms::ModulePlace(pricing::Target::ChangeSheet); }
pricing_forms::InsertedHook ChangeRefresh() { return pricing_forms::ModuleRefresh(pricing::Target::ChangeSheet); }

// Columns of the main grid: the after-change side; column 13 (hidden) is the
// row's order, for the marked rows.
QVector<GridColumn> MainColumns()
{
    // Other code addresses these columns by position: selectedOrders reads 13, and the Enter and
    // typing rules are given the bare column number. A column put in between would shift them all.
    return {GridColumn(QStringLiteral("rTg"), QStringLiteral("◎"), 0, true),
            GridColumn(QStringLiteral("NAME"), QStringLiteral("명               칭")),
            GridColumn(QStringLiteral("STAN"), QStringLiteral("규          격")),
            GridColumn(QStringLiteral("UNIT"), QStringLiteral("단위")),
            GridColumn(QStringLiteral("CNO"), QStringLiteral("수  량")),
            GridColumn(QStringLiteral("PCTC11"), QStringLiteral("자재단가")),
            GridColumn(QStringLiteral("PCTC22"), QStringLiteral("자재금액"), 0, true),
            GridColumn(QStringLiteral("LCTC11"), QStringLiteral("노무단가")),
            GridColumn(QStringLiteral("LCTC22"), QStringLiteral("노무금액"), 0, true),
            GridColumn(QStringLiteral("SCTC11"), QStringLiteral("경비단가")),
            GridColumn(QStringLiteral("SCTC22"), QStringLiteral("경비금액"), 0, true),
            GridColumn(QStringLiteral("CTCTAL"), QStringLiteral("계"), 0, true),
            GridColumn(QStringLiteral("ETC"), QStringLiteral("비       고")),
            GridColumn(QStringLiteral("ODRF"), QString(), 0, true)};
}

} // namespace

TChangeSheetPage::TChangeSheetPage(TSlstFm *sheet, const SheetScope &scope, int parentLevel, QWidget *parent)
    : QWidget(parent), sheet_(sheet), scope_(scope), parentLevel_(parentLevel),
      keptSides_(std::make_unique<boq::KeptSides>()),
      totalsWatch_(std::make_unique<SheetTotalsWatch>(dMf->TScst, this))
{
    // Rows read again are worked out whole.
    connect(&dMf->TScst, &Dataset::resetDone, this, [this] { *keptSides_ = {}; });
    auto *p = new QVBoxLayout(this);
    p->setContentsMargins(0, 0, 0, 0);
    p->setSpacing(2);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToPnl1"));
    auto *tools = new QHBoxLayout(bar);
    tools->setContentsMargins(2, 2, 2, 2);
    // The buttons stand in the bar in the order of these calls. toolButton answers a button
    // without a parent, so `add` gives it to the bar, which then owns it.
    auto add = [&](const char *name, const QString &caption, const QString &hint) {
        QToolButton *b = toolButton(name, caption, hint);
        b->setParent(bar);
        tools->addWidget(b);
        return b;
    };
    AppDt1 = add("AppDt1", QStringLiteral("추가"), QStringLiteral("자료추가|기초자료를 호출하지 않고 타이프로 직접자료를 추가합니다.  F2키와 동일..."));
    DelDt1 = add("DelDt1", QStringLiteral("삭제"), QStringLiteral("자료삭제|현재선택한 자료를 삭제합니다."));
    cF5Btn = add("cF5Btn", QStringLiteral("자료"), QStringLiteral("기초자재|기초자재내용을 불러옵니다. F5키와 동일..."));
    cF6Btn = add("cF6Btn", QStringLiteral("노무"), QStringLiteral("노무비|기초자료인 노무비를 불러옵니다. F6키와 동일..."));
    cF8Btn = add("cF8Btn", QStringLiteral("비율"), QStringLiteral("비율산|비율산 내용을  입력합니다. F8키와 동일..."));
    CmLabr = add("CmLabr", QStringLiteral("공량"), QStringLiteral("인원산출|품이 적용된 자재를 바탕으로 투입인원을 산출합니다.  설비, 전기에서 주로 사용.."));
    ScCalc = add("ScCalc", QStringLiteral("정렬"), QStringLiteral("금액정렬|내역서 금액을 재계산합니다."));
    rcCost = add("rcCost", QStringLiteral("증감"), QStringLiteral("금액조정|전제 또는 지정된 자료의 금액을  임의의 비율값을 적용하여 일괄조정합니다."));
    SmBtn1 = add("SmBtn1", QStringLiteral("합계"), QStringLiteral("집계메뉴|집계메뉴 소계, 계, 합계메뉴를 호출하는 버튼이며 단축키 F10과 같습니다."));
    clExcl = add("clExcl", QStringLiteral("엑셀"), QStringLiteral("엑셀전송|현재내역서 내용을 액셀프로그램으로 자료를 전송합니다."));
    prtBn1 = add("prtBn1", QStringLiteral("인쇄"), QStringLiteral("인쇄|변경내역서를 인쇄합니다."));
    CpcPst = add("CpcPst", QStringLiteral("이동"), QStringLiteral("자료이동|자료이동 모드에서 설정한 자료를 이동합니다."));
    CpcPst->hide();
    TagLabeC = MakeModeLabel(bar, tools, "TagLabeC");
    tools->addStretch();
    DcPnl = new QLabel(bar);
    DcPnl->setObjectName(QStringLiteral("DcPnl"));
    ArrowBnc = new TArrowButton(bar);
    ArrowBnc->setObjectName(QStringLiteral("ArrowBnc"));
    LinkDirectionPanel(DcPnl, ArrowBnc);
    tools->addWidget(DcPnl);
    tools->addWidget(ArrowBnc);
    QToolButton *help = add("HelpBtn1", QStringLiteral("?"), QStringLiteral("도움말|도움말 내용을 보여줍니다."));
    sClose1 = add("sClose1", QStringLiteral("닫기"), QString());
    p->addWidget(bar);

    // The initial side of the current row.
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("TopPnl1A"));
    auto *bh = new QHBoxLayout(band);
    bh->setContentsMargins(2, 0, 2, 0);
    auto *after = new QLabel(QStringLiteral("변경후내용"), band);
    auto *down = new QLabel(QStringLiteral("↓"), band);
    auto *before = new QLabel(QStringLiteral("변경전내용"), band);
    auto *right = new QLabel(QStringLiteral("→"), band);
    for (QLabel *l : {after, down, before, right}) bh->addWidget(l);
    TopPnl1B = new QWidget(band);
    TopPnl1B->setObjectName(QStringLiteral("TopPnl1B"));
    auto *th = new QHBoxLayout(TopPnl1B);
    th->setContentsMargins(0, 0, 0, 0);
    tScstGrd = new CurrentRowGrid(&dMf->TScst,
                                  {GridColumn(QStringLiteral("INO"), QStringLiteral("수 량")),
                                   GridColumn(QStringLiteral("PCST11"), QStringLiteral("자재단가")),
                                   GridColumn(QStringLiteral("PCST22"), QStringLiteral("자재금액"), 0, true),
                                   GridColumn(QStringLiteral("LCST11"), QStringLiteral("노무단가")),
                                   GridColumn(QStringLiteral("LCST22"), QStringLiteral("노무금액"), 0, true),
                                   GridColumn(QStringLiteral("SCST11"), QStringLiteral("경비단가")),
                                   GridColumn(QStringLiteral("SCST22"), QStringLiteral("경비금액"), 0, true),
                                   GridColumn(QStringLiteral("CSTTAL"), QStringLiteral("계"), 0, true),
                                   GridColumn(QStringLiteral("ODRF"), QString(), 0, true)},
                                  {MoneyFieldColumn(50, kQuantityFormat), MoneyFieldColumn(75, kTenthsFormat),
                                   MoneyFieldColumn(85, kAmountFormat), MoneyFieldColumn(75, kTenthsFormat),
                                   MoneyFieldColumn(85, kAmountFormat), MoneyFieldColumn(75, kTenthsFormat),
                                   MoneyFieldColumn(85, kAmountFormat), MoneyFieldColumn(85, kAmountFormat), {40}},
                                  TopPnl1B);
    tScstGrd->setObjectName(QStringLiteral("tScstGrd"));
    SetHint(tScstGrd, QStringLiteral("자료추가F2 /대가F4 /자재F5 /노무F6 /장비F7 /삭제Delete /집계F10 /특수문자F11 /정렬 Alt+R /Help F1"));
    // A click or a typed character opens an editor in this grid, which is why initialKey has to
    // stop typing in the columns that take none.
    tScstGrd->setEditTriggers(QAbstractItemView::AllEditTriggers);
    th->addWidget(tScstGrd);
    bh->addWidget(TopPnl1B, 1);
    DBNav1 = new TDBNavigator(band, QStringLiteral("DBNav1"));
    bh->addWidget(DBNav1);
    p->addWidget(band);

    auto *grid = new THDBGrid(this);
    GrdScst = grid;
    GrdScst->setObjectName(QStringLiteral("GrdScst"));
    SetHint(GrdScst, QStringLiteral("저장Alt+S /자료추가F2 /대가F4 /자재F5 /노무F6 /장비F7 /삭제Delete /집계F10 /특수문자F11 /정렬 Alt+R /복사 Alt+Z "));
    GrdScst->verticalHeader()->setDefaultSectionSize(20);
    // The columns are set before the widths and the hidden column below, because both go by column
    // number.
    dMf->dScst.setColumns(MainColumns());
    GrdScst->setModel(&dMf->dScst);
    // The after-change side shows its units and amounts whole, as the BOQ page does.
    FitColumnWidths(GrdScst, ItemColumnFits(false, {.quantity = 50}) << ColumnFit{0});
    GrdScst->setColumnHidden(13, true);
    // Noted while the page is still outside the modes; setMode hands it to ShowItemMode at each
    // change of mode.
    normalManner_ = GridManner::of(GrdScst);
    // Mouse events of an item view arrive at its viewport, not at the view, so double clicks need
    // a filter here besides the key filter installed on the grid below.
    GrdScst->viewport()->installEventFilter(this);
    // Connected after setModel, which gives the view a new selection model. Comparing the rows
    // ends the circle: when syncGrid brings the cursor to the dataset's record, both already agree
    // and the record is not set again.
    connect(GrdScst->selectionModel(), &QItemSelectionModel::currentChanged, this, [](const QModelIndex &cur) {
        if (cur.isValid() && dMf->TScst.isOpen() && dMf->TScst.recNo() != cur.row()) dMf->TScst.setRecNo(cur.row());
    });
    p->addWidget(GrdScst, 1);
    DBNav1->setDataset(&dMf->TScst);
    DBNav1->setGrid(GrdScst);
    // The navigator moves the dataset's record only, so the grid's cursor has to be brought after
    // it.
    DBNav1->setAfterMove([this] { syncGrid(-1); });

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("BtmPnl1"));
    auto *bv = new QVBoxLayout(bottom);
    bv->setContentsMargins(2, 2, 2, 2);
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("증 감 내 역"), bottom));
    bScstGrd = new CurrentRowGrid(&dMf->TScst,
                                  {GridColumn(QStringLiteral("mNo"), QStringLiteral("수량"), 0, true),
                                   GridColumn(QStringLiteral("mPST12"), QStringLiteral("자재비"), 0, true),
                                   GridColumn(QStringLiteral("mLST12"), QStringLiteral("노무비"), 0, true),
                                   GridColumn(QStringLiteral("mSST12"), QStringLiteral("경비"), 0, true),
                                   GridColumn(QStringLiteral("mCTTAL"), QStringLiteral("계"), 0, true)},
                                  {MoneyFieldColumn(50, kQuantityFormat), MoneyFieldColumn(85, kAmountFormat),
                                   MoneyFieldColumn(85, kAmountFormat), MoneyFieldColumn(85, kAmountFormat),
                                   MoneyFieldColumn(85, kAmountFormat)},
                                  bottom);
    bScstGrd->setObjectName(QStringLiteral("bScstGrd"));
    strip->addWidget(bScstGrd);
    strip->addStretch();
    bv->addLayout(strip);
    totalsBar = new ChangeTotalsBar(bottom);
    bv->addWidget(totalsBar);
    // Disabling the panel disables the strip and the totals in it as well: they show results and
    // take neither focus nor typing.
    bottom->setEnabled(false);
    p->addWidget(bottom);

    connect(AppDt1, &QToolButton::clicked, this, &TChangeSheetPage::AppDt1Click);
    connect(DelDt1, &QToolButton::clicked, this, &TChangeSheetPage::DelDt1Click);
    connect(cF5Btn, &QToolButton::clicked, this, &TChangeSheetPage::cF5BtnClick);
    connect(cF6Btn, &QToolButton::clicked, this, &TChangeSheetPage::cF6BtnClick);
    connect(cF8Btn, &QToolButton::clicked, this, &TChangeSheetPage::cF8BtnClick);
    connect(CmLabr, &QToolButton::clicked, this, &TChangeSheetPage::SmLabrClick);
    connect(ScCalc, &QToolButton::clicked, this, &TChangeSheetPage::ScCalcClick);
    connect(rcCost, &QToolButton::clicked, this, &TChangeSheetPage::rSCostClick);
    connect(SmBtn1, &QToolButton::clicked, this, &TChangeSheetPage::SmBtn1Click);
    connect(clExcl, &QToolButton::clicked, this, &TChangeSheetPage::clExclClick);
    connect(prtBn1, &QToolButton::clicked, this, &TChangeSheetPage::prtBn1Click);
    connect(CpcPst, &QToolButton::clicked, this, &TChangeSheetPage::CpcPstClick);
    // Switches between 1 and 2; a tag with another value becomes 2.
    connect(ArrowBnc, &TArrowButton::clicked, this, [this] { SetEnterDirection(enterDirection() == 2 ? 1 : 2); });
    connect(help, &QToolButton::clicked, sheet_, &TSlstFm::Help1Click);
    connect(sClose1, &QToolButton::clicked, sheet_, &TSlstFm::sCloseClick);

    // Enter in either grid stores the typed value first, then walks on.
    GridCommit *mainRule = GridCommit::of(GrdScst);
    mainRule->setKeyWalk([this](int key) {
        if (!IsEnterKey(key)) return false;
        mainEnter(GrdScst->currentIndex().column());
        return true;
    });
    mainRule->guard(this);
    GridCommit::of(tScstGrd)->setKeyWalk([this](int key) {
        if (!IsEnterKey(key)) return false;
        initialEnter(tScstGrd->currentIndex().column());
        return true;
    });

    mover_ = std::make_unique<sheet::RowMover>(sheet::Page::Change, scope_);
    // The item sheet's keys on the main grid; F8 is the button's only.
    keys_ = std::make_unique<ItemGridKeys>(
        dMf->TScst, [this] { return mode(); },
        ItemGridKeys::Commands{.close = [this] { sheet_->sCloseClick(); },
                               .insertMode = ToggleInsertMode,
                               .remove = [this] { DelDt1Click(); },
                               .help = [this] { sheet_->Help1Click(); },
                               .add = [this] { AppDt1Click(); },
                               .supplied = [this] { ToggleSupplied(); },
                               .baseData = [this] { cF5BtnClick(); },
                               .labour = [this] { cF6BtnClick(); },
                               .ratio = {},
                               .move = [this] { MoveModeKey(); },
                               .sumMenu = [this] { SmBtn1Click(); },
                               .special = [this] { AppendSpecialChar(this, GrdScst, dMf->TScst, dMf->dScst); },
                               .priceSource = [this] { PriceSourceKey(); },
                               .renumber = [this] { RenumberRows(); },
                               .save = [this] { ChangeListIO(2); },
                               .duplicate = [this] { DuplicateRow(); }});
    // Last, so that the page sees the grids' keys before their own rules do;
    // the one-line grid's editor drops what the grid drops.
    GrdScst->installEventFilter(this);
    // Qt calls the filter installed last first, so moving these two calls above the set-up of the
    // commit rules would turn the order round.
    tScstGrd->installEventFilter(this);
    // With `editing` true the typing test of initialKey is skipped, so characters reach the open
    // editor, while Up, Down and the keys on a sum row are still dropped.
    GridCommit::of(tScstGrd)->setEditorKeys([this](const QKeyEvent *k) { return isVisible() && initialKey(k, true); });
}

// The unique_ptr members are destroyed here, where their types are complete; an inline destructor
// would need those types wherever it is compiled.
TChangeSheetPage::~TChangeSheetPage() = default;

QToolButton *TChangeSheetPage::toolButton(const char *name, const QString &caption, const QString &hint)
{
    return MakeToolButton(nullptr, QString::fromLatin1(name), caption, hint);
}

// The tag of the arrow button is where the direction is kept. This page sets it to 1 or 2, and
// mainEnter asks only whether it is 2.
int TChangeSheetPage::enterDirection() const { return ArrowBnc->tag(); }

void TChangeSheetPage::SetEnterDirection(int dir) { ShowEnterDirection(DcPnl, ArrowBnc, dir); }

// The mode is kept as a property of the mode label. Before one is set, the property is an invalid
// QVariant, which toInt turns into 0, the normal mode.
int TChangeSheetPage::mode() const { return TagLabeC->property("Tag").toInt(); }

bool TChangeSheetPage::sumRow() const
{
    Dataset &ds = dMf->TScst;
    return ds.isOpen() && !ds.isEmpty() && ds.text(u"TAG").trimmed() == u"T";
}

// Answers 0 when the list is closed or empty, so a caller that needs a real row has to test for
// that itself.
int TChangeSheetPage::currentOrder() const
{
    Dataset &ds = dMf->TScst;
    return ds.isOpen() && !ds.isEmpty() ? ds.asInt(u"ODRF") : 0;
}

// The selection holds one index per cell, so a row selected over ten cells gives the same order
// ten times and the set folds them into one. The order comes from the hidden column 13 in its edit
// form, not as displayed text.
std::set<int> TChangeSheetPage::selectedOrders() const
{
    std::set<int> orders;
    if (!GrdScst->selectionModel()) return orders;
    for (const QModelIndex &i : GrdScst->selectionModel()->selectedIndexes())
        orders.insert(GrdScst->model()->index(i.row(), 13).data(Qt::EditRole).toInt());
    return orders;
}

// The commands call this before they touch the table, because they read the rows again afterwards
// and would lose a value still in an editor. On false the caller must stop.
bool TChangeSheetPage::storePending() { return StoreGridEdits(this, dMf->TScst); }

void TChangeSheetPage::syncGrid(int column) { SyncGridToRow(GrdScst, dMf->TScst, column); }

void TChangeSheetPage::refreshAt(std::optional<int> order) { RefreshGridAt(GrdScst, dMf->TScst, order); }

// Loads the rows before anything is calculated. The focus is set on both grids in turn and ends on
// the main one.
void TChangeSheetPage::showSheet()
{
    SetEnterDirection(2);
    ChangeListIO(0);
    tScstGrd->setFocus();
    GrdScst->setFocus();
    // Rows that could not be read were told of; there are no totals to work out.
    if (dMf->TScst.isOpen()) recalcFromGrid();
}

// Mode 0 reads the rows, 1 stores and closes the sheet, and another value (Alt+S passes 2) stores,
// writes the totals up and saves the document. This parameter has nothing to do with the moving
// mode that mode() answers.
void TChangeSheetPage::ChangeListIO(int mode)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Dataset &ds = dMf->TScst;
    if (mode == 0) {
        // The wait cursor was set before RunCommand, so a failed read leaves it standing, and the
        // restore below takes off exactly that one whether the read worked or not.
        RunCommand([&] {
            ds.setTableSelect(QStringLiteral("NCHNUS"), scope_.where(), scope_.params(), QStringLiteral("ODRF"));
            ds.open();
        });
        syncGrid(1);
        QApplication::restoreOverrideCursor();
        return;
    }
    const bool stored = storePending();
    // Taken off before the early return, so a refused store does not leave the wait cursor behind,
    // and before closing or saving starts.
    QApplication::restoreOverrideCursor();
    if (!stored) return;
    // Saving depends on both writes before it: this sheet's totals go to its parent list first,
    // then the open lists are written up. If either answers false, SaveBtncClick is not called.
    if (mode == 1) sheet_->closeStored();
    else if (AlstFm && writeTotalsUp() && WriteOpenListsUp()) AlstFm->SaveBtncClick();
}

// Brings the sheet's totals to the row of its work type in the parent list. False means they could
// not be stored, recalculated or written, and the callers then neither close nor save.
bool TChangeSheetPage::writeTotalsUp()
{
    // Without a current row in the parent list there is nowhere to write, which counts as success
    // once the totals are up to date. The refresh belongs to the same command, so its failure also
    // answers false.
    const std::optional<int> code = CurrentCode(parentLevel_, DocTable::Change);
    return totalsForClose() && (!code || RunCommand([&] {
               WriteChangeTotalsToRow(WorkDb(), ListOfLevel(parentLevel_, DocTable::Change), *code, totals_);
               DatasetOfLevel(parentLevel_, DocTable::Change).refresh();
           }));
}

bool TChangeSheetPage::closeSheet()
{
    // The mover is asked first and may refuse; the mode, the settings and the totals are then left
    // untouched.
    if (!mover_->close()) return false;
    setMode(0);
    // The answer is not used: a direction that cannot be written is told to the user but does not
    // keep the sheet open.
    RunCommand([&] { WriteIniInt(kIni, QStringLiteral("작업환경"), QStringLiteral("ArrowTag"), enterDirection()); });
    // The work type's line takes the sheet's totals; while they cannot be
    // recalculated or written the sheet stays, so no stale amount goes up.
    if (!writeTotalsUp()) return false;
    // Closed last, because storing and recalculating above still work on these rows.
    dMf->TScst.close();
    return true;
}

void TChangeSheetPage::CalcChangeSheetTotals() { recalculate(false); }

void TChangeSheetPage::recalcFromGrid() { recalculate(true); }

// Offers RecalcHeldOrWhole two ways to the totals: one works in the open dataset with the sides
// kept in keptSides_, the other is given only the database and the scope. `fromGrid` is passed on
// for that choice. Answers false when the edits could not be stored or the calculation failed.
bool TChangeSheetPage::recalculate(bool fromGrid)
{
    if (!storePending()) return false;
    // Reading the rows again resets the grid; the cursor keeps its column.
    const int column = GrdScst->currentIndex().column();
    // totals_ and the totals bar change only after the calculation has returned, so an exception
    // leaves the previous figures in both.
    const bool done = RunCommand([&] {
        Dataset &items = dMf->TScst;
        totals_ = boq::RecalcHeldOrWhole(
            items, fromGrid, [&] { return boq::CalcChangeSheetInDataset(WorkDb(), scope_, items, keptSides_.get()); },
            [&] { return boq::CalcChangeSheetTotals(WorkDb(), scope_); });
        totalsBar->setTotals(totals_);
    });
    // Marked current only on success; after a failure the watch keeps its state, and
    // totalsForClose still recalculates if it was stale.
    if (done) totalsWatch_->current();
    // Runs after a failure too, since the rows may have been read again before the exception.
    syncGrid(column);
    return done;
}

// Storing comes first because it can change a row and so make the totals stale. They are worked
// out again only if the watch says so, which keeps closing an unchanged sheet short.
bool TChangeSheetPage::totalsForClose()
{
    if (!storePending()) return false;
    return !totalsWatch_->stale() || recalculate(false);
}

void TChangeSheetPage::ScCalcClick()
{
    // RunCommand turns an exception of the calculation into a plain return, so HideWait below is
    // still reached.
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    CalcChangeSheetTotals();
    HideWait();
    GrdScst->setFocus();
}

void TChangeSheetPage::AppDt1Click()
{
    if (modeOn()) return;
    SetEnterDirection(1);
    Dataset &ds = dMf->TScst;
    // An empty list has no current row to insert before, so the mode is switched to appending.
    if (ds.isEmpty()) SetEditMode(QStringLiteral("추가"));
    if (!storePending()) return;
    int order = 0;
    // The order of the new row comes from the call and leads the cursor to it after the rows are
    // read again; column 1, the name, is then ready for typing.
    if (!RunCommand([&] { order = AddChangeItemRow(WorkDb(), scope_, InsertionPoint(ds), {}, {}, {}); })) return;
    refreshAt(order);
    syncGrid(1);
    GrdScst->setFocus();
}

void TChangeSheetPage::DuplicateRow()
{
    Dataset &ds = dMf->TScst;
    // What was typed is stored first: the rows are read again afterwards.
    if (!storePending() || ds.isEmpty()) return;
    const int order = currentOrder();
    // Read before the copy is made, since the copy shifts the orders. With the cursor on order 5
    // and an insertion point of 5, the copy takes 5 and the original becomes 6, so the cursor goes
    // to 6. Without an insertion point the original keeps 5.
    const std::optional<int> before = InsertionPoint(ds);
    if (!DuplicateCurrentRow(ds, scope_, DocTable::Change)) return;
    // The cursor stays on the row copied, which a copy put before it moved down.
    refreshAt(before && *before <= order ? order + 1 : order);
    GrdScst->setFocus();
}

void TChangeSheetPage::DelDt1Click()
{
    Dataset &ds = dMf->TScst;
    // The question is the last of the three tests, so it is not asked in a mode or on an empty
    // list.
    if (modeOn() || ds.isEmpty() || !ConfirmMsg(QStringLiteral(" 정말로 삭제하시겠습니까??"))) {
        GrdScst->setFocus();
        return;
    }
    if (!storePending()) return;
    // The row is named by its key, taken after the store, and not by its position in the grid. The
    // delete answers the order at which the cursor is set down.
    const QByteArray key = ds.rowKey(ds.recNo());
    int order = 0;
    if (!RunCommand([&] { order = DeleteChangeItemRow(WorkDb(), scope_, key); })) return;
    refreshAt(order);
    recalcFromGrid();
    GrdScst->setFocus();
}

void TChangeSheetPage::ToggleSupplied()
{
    Dataset &ds = dMf->TScst;
    if (!storePending() || ds.isEmpty()) return;
    const QByteArray key = ds.rowKey(ds.recNo());
    const int order = currentOrder();
    bool changed = false;
    // `changed` stays false when the command fails or the toggle does not apply to the row; the
    // rows and totals are then left as they are.
    if (!RunCommand([&] { changed = ToggleChangeSuppliedMaterial(WorkDb(), scope_, key); }) || !changed) return;
    refreshAt(order);
    CalcChangeSheetTotals();
}

void TChangeSheetPage::RenumberRows()
{
    std::optional<int> at;
    // RenumberList gets `at` to fill with the order for the cursor, because the number the row had
    // before may no longer be its own.
    if (!storePending() || !dMf->TScst.isOpen() || !RenumberList(dMf->TScst, scope_, DocTable::Change, at)) return;
    refreshAt(at);
    GrdScst->setFocus();
}

void TChangeSheetPage::SmBtn1Click()
{
    Dataset &ds = dMf->TScst;
    if (modeOn() || !storePending()) return;
    // The totals are worked out only when the menu reports a change, but the cursor is brought to
    // the dataset's record either way.
    if (RunSumMenu(sheet_, ds, true)) CalcChangeSheetTotals();
    syncGrid();
}

// Common end of the dialogs that may have changed rows. Without an order given, the current one is
// read before refreshAt runs, so the cursor stays on the same order number.
void TChangeSheetPage::afterDialog(std::optional<int> order)
{
    refreshAt(order ? order : std::optional<int>(currentOrder()));
    recalcFromGrid();
}

// Opens the base picker on page 0; cF6BtnClick takes the same path with page 1. No answer of the
// picker is looked at, so the rows are read again and recalculated even when nothing was picked.
void TChangeSheetPage::cF5BtnClick()
{
    if (modeOn() || !storePending()) return;
    SetEnterDirection(2);
    DlgTag = 2;
    pricing_forms::OpenBasePicker(sheet_, 0, ChangePlace(), ChangeRefresh());
    afterDialog();
}

void TChangeSheetPage::cF6BtnClick()
{
    if (modeOn() || !storePending()) return;
    SetEnterDirection(2);
    DlgTag = 2;
    pricing_forms::OpenBasePicker(sheet_, 1, ChangePlace(), ChangeRefresh());
    afterDialog();
}

void TChangeSheetPage::cF8BtnClick()
{
    if (modeOn() || !storePending()) return;
    // This opener answers whether something was done, so a cancelled dialog costs no reading or
    // recalculation.
    if (pricing_forms::OpenNewRatioRow(sheet_, ChangePlace(), ChangeRefresh())) afterDialog();
    GrdScst->setFocus();
}

void TChangeSheetPage::SmLabrClick()
{
    Dataset &ds = dMf->TScst;
    if (modeOn()) return;
    if (!ds.isOpen() || ds.isEmpty()) {
        QApplication::beep();
        return;
    }
    if (!storePending()) return;
    GrdScst->setFocus();
    bool replace = false;
    // `replace` starts as false, so both a failed check and a refusal end here, before the premium
    // dialog opens.
    if (!RunCommand([&] { replace = sheet::MayReplaceHeadCounts(sheet::Page::Change, scope_); }) || !replace) return;
    sheet::PremiumRequest target;
    target.dlgTag = 2;
    target.list = scope_;
    target.insertMode = InsertMode;
    target.currentOdrf = currentOrder();
    if (RunPremiumRate(sheet_, target)) afterDialog();
}

void TChangeSheetPage::rSCostClick()
{
    Dataset &ds = dMf->TScst;
    if (modeOn() || !ds.isOpen() || ds.isEmpty() || !storePending()) return;
    // Taken after the store. With three rows selected the request carries those three orders; with
    // one it carries an empty set, which stands for the whole sheet.
    std::set<int> marked = selectedOrders();
    // One selected row is the cursor, not a choice: the whole sheet is adjusted.
    if (marked.size() < 2) {
        GrdScst->clearSelection();
        marked.clear();
    }
    sheet::BulkRequest target;
    target.list = scope_;
    target.marked = marked;
    // The document's change counter is compared around the dialog: if it is the same afterwards,
    // nothing was adjusted and the rows need not be read again.
    const quint64 changes = dMf->DocumentChanges();
    RunBulkAdjust(sheet_, 5, target);
    if (dMf->DocumentChanges() != changes) afterDialog();
}

void TChangeSheetPage::clExclClick()
{
    Dataset &ds = dMf->TScst;
    // The export is given the data module and the scope, not the grid, so typed values have to be
    // stored first to be in it.
    if (modeOn() || !ds.isOpen() || ds.isEmpty() || !storePending()) return;
    const TdMf::Scope scope{scope_.acode, scope_.bcode, scope_.scode, scope_.depth};
    document_export::ExportChangeItemSheet(*dMf, scope, sheet_->LsNo->text(), sheet_->LjName->text());
}

void TChangeSheetPage::prtBn1Click()
{
    Dataset &ds = dMf->TScst;
    // Unlike the export, printing is let through for an open list without rows; the dialog then
    // gets a row count of 0.
    if (modeOn() || !ds.isOpen() || !storePending()) return;
    report::PrintContext context;
    context.heading = report::HeadingOfList(sheet_->LsNo->text(), sheet_->LjName->text());
    context.scope = {scope_.acode, scope_.bcode, scope_.scode, scope_.depth};
    OpenPrintDialog(PrintButton::SlstChange, context, ds.rowCount(), sheet_, AlstFm ? AlstFm->height() : 0);
}

void TChangeSheetPage::PriceSourceKey()
{
    DialogContext ctx;
    if (AlstFm) ctx.topList = AlstFm->geometry();
    ctx.screenWidth = screen() ? screen()->geometry().width() : 1024;
    TInPutf dialog(sheet_);
    dialog.applySetup(PriceSourceSetup(ctx));
    // If the settings cannot be read, 0 stands and the first entry is shown.
    int kind = 0;
    RunCommand([&] { kind = ReadIniInt(kIni, QStringLiteral("자료선택"), QStringLiteral("Kind"), 0); });
    // With three entries a stored 2 selects the last one, while 3 or a negative number gives -1,
    // which leaves the combo box without a selection.
    dialog.KndCmb->setCurrentIndex(kind >= 0 && kind < dialog.KndCmb->count() ? kind : -1);
    dialog.exec();
}

void TChangeSheetPage::GrdScstDblClick(int row)
{
    Dataset &ds = dMf->TScst;
    // The modes have the first say: when DoubleClickInMode has dealt with the click, the row's
    // kind no longer matters.
    if (DoubleClickInMode(ds, row, mode(), *mover_, moveView())) return;
    // Only ratio rows open a dialog; breakdown rows have no breakdown here.
    if (ds.text(u"TAG").trimmed() != u"R" || !storePending()) return;
    // Read before the dialog and used twice: it names the ratio row to edit, and it brings the
    // cursor back to that row afterwards.
    const int order = currentOrder();
    if (pricing_forms::OpenRatioEdit(sheet_, ChangePlace(), order, ChangeRefresh())) afterDialog(order);
}

// Takes the tool mode that ToolModeOf derives, not the mode of the grid itself.
void TChangeSheetPage::SetToolMode(int mode)
{
    // Rows cut wait to be placed: the sheet is not closed meanwhile.
    ShowToolMode({{AppDt1, DelDt1, cF5Btn, cF6Btn, cF8Btn, CmLabr, ScCalc, rcCost, SmBtn1, clExcl, prtBn1, TopPnl1B,
                   DBNav1},
                  nullptr,
                  {sClose1, DcPnl, ArrowBnc},
                  CpcPst},
                 mode);
}

// Grid and buttons have to change together, so the mode is set through here and not by calling
// SetToolMode alone.
void TChangeSheetPage::setMode(int mode)
{
    ShowItemMode(mode, TagLabeC, CpcPst, GrdScst, normalManner_);
    SetToolMode(ToolModeOf(mode));
}

// The qualifier is needed: inside the class the member of the same name hides the free function.
void TChangeSheetPage::MoveModeKey() { boqforms::MoveModeKey(*mover_, dMf->TScst, mode(), moveView()); }

void TChangeSheetPage::CpcPstClick() { CutOrPlaceRows(*mover_, currentOrder(), moveView()); }

// The callbacks go by position: store, set mode, refresh, recalculate, bring the cursor. The
// second and the fifth both take an int, so swapping them could go unnoticed. Each holds `this`,
// so a view must not outlive the page.
MoveModeView TChangeSheetPage::moveView()
{
    return {[this] { return storePending(); }, [this](int m) { setMode(m); },
            [this](std::optional<int> order) { refreshAt(order); }, [this] { CalcChangeSheetTotals(); },
            [this](int column) { syncGrid(column); }};
}

void TChangeSheetPage::mainEnter(int column)
{
    Dataset &ds = dMf->TScst;
    if (!ds.isOpen() || ds.isEmpty()) return;
    // The column, the direction, a sum row and the mode together decide the step. Recalculating
    // and moving the cursor are handed on as callbacks, so TakeEnterStep can run them as the
    // action demands.
    const GridKeyAction a = ChangeSheetGridKey(column, true, enterDirection() == 2, sumRow(), modeOn());
    if (!a.take) return;
    TakeEnterStep(ds, a, column, [this] { recalcFromGrid(); }, [this](int c) { syncGrid(c); });
}

void TChangeSheetPage::initialEnter(int column)
{
    Dataset &ds = dMf->TScst;
    if (!ds.isOpen() || ds.isEmpty()) return;
    const GridKeyAction a = InitialSideGridKey(column, true, sumRow());
    if (!a.take) return;
    // Recalculated before the column is chosen, because reading the rows again resets the cursor
    // and would undo the step.
    if (a.recalc) {
        recalcFromGrid();
    }
    tScstGrd->selectColumn(a.column);
}

bool TChangeSheetPage::initialKey(const QKeyEvent *k, bool editing)
{
    const int col = tScstGrd->currentIndex().column();
    // True drops the key. This grid shows a single row, so Up and Down have nowhere to go, with an
    // editor open or not.
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) return true;
    // Tested before Enter, so on a sum row Enter is dropped along with the other keys.
    if (sumRow()) return true;
    // Enter is the grid's commit rule's: the value first, then the walk.
    if (IsEnter(k)) return false;
    // Only asked while no editor is open, since the character typed would be what opens one.
    if (!editing && Typed(k) && !InitialSideGridKey(col, false, false).take) return true;
    return false;
}

bool TChangeSheetPage::mainKey(const QKeyEvent *k)
{
    Dataset &ds = dMf->TScst;
    const bool empty = !ds.isOpen() || ds.isEmpty();
    const int col = GrdScst->currentIndex().column();
    // Enter is the grid's commit rule's: the value first, then the walk.
    if (IsEnter(k)) return empty;
    // Alt combinations are let past this test: Alt+R carries the text "r" and would otherwise be
    // dropped as typing before keys_ sees it. On an empty list or in a mode the rule is told so
    // through its last argument.
    if (Typed(k) && !(k->modifiers() & Qt::AltModifier) &&
        !ChangeSheetGridKey(col, false, false, sumRow(), empty || modeOn()).take)
        return true;
    // The keys an open editor passes on reach the grid as its own, Ins too.
    return keys_->handle(k, false);
}

bool TChangeSheetPage::eventFilter(QObject *watched, QEvent *event)
{
    // The grids' filters stay installed while the page is hidden; their events then pass through
    // untouched.
    if (!isVisible()) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick && watched == GrdScst->viewport()) {
        const QModelIndex at = GrdScst->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (!at.isValid()) return true;
        Dataset &ds = dMf->TScst;
        // In a mode the click is kept from the grid whatever the row's kind, so it cannot open a
        // cell editor.
        if (mode() != 0) {
            GrdScstDblClick(at.row());
            return true;
        }
        if (ds.isOpen() && at.row() < ds.rowCount()) {
            // The record is moved to the clicked row first, because text() reads the current
            // record and would otherwise tell the kind of another row.
            ds.setRecNo(at.row());
            const QString kind = ds.text(u"TAG").trimmed();
            // Ratio rows open their dialog; sum rows are never edited.
            if (kind == u"R" || kind == u"T") {
                // A sum row goes this way too, although GrdScstDblClick does nothing for it
                // outside the modes: answering true is what keeps the grid from opening an editor.
                GrdScstDblClick(at.row());
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    // True from mainKey stops the key here; otherwise it goes on to the grid's commit rule and the
    // grid itself.
    if (watched == GrdScst) return mainKey(k) || QWidget::eventFilter(watched, event);
    if (watched == tScstGrd) return initialKey(k, false) || QWidget::eventFilter(watched, event);
    return QWidget::eventFilter(watched, event);
}
