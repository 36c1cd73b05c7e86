/*
 * Shows the work types of a BOQ as a tree beside the item list of the selected node or, when
 * opened on page 0, a list of breakdowns with print, export and workbench buttons. Selecting a
 * node writes its path into mgBar1; TrViewClick hands that path to the session, which loads the
 * rows into dMf->TSlst and gives the scope the item commands work on. Edits travel from the open
 * cell editor through GridCommit into the dataset and from there through the session, so commands
 * that write rows store first, then re-read and recalculate. The mode kept on TagLabel and
 * itemsEditable_ decide which tools are on and whether the tree may be used. Closing ends in
 * done(), which acts when closing_ is set and keeps the tree window open while something cannot be
 * stored.
 */
#include "tree_view_form.h"

#include "breakdown_list_export.h"
#include "grid_commit.h"
#include "document_exports.h"

#include "arrow_button.h"
#include "bitmap_check_box.h"
#include "branch_copy.h"
#include "dataset_model.h"
#include "db_grid.h"
#include "effect_label.h"
#include "top_list_form.h"
#include "forms_common.h"
#include "premium_labour.h"
#include "print_dialogs.h"
#include "row_move.h"
#include "sheet_commands.h"
#include "window_openers.h"
#include "ini_access.h"
#include "item_grid_keys.h"
#include "line_entry_dialog.h"
#include "message_box.h"
#include "program_values.h"
#include "record_navigator.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "tree_level.h"
#include "user_message.h"
#include "wait_window.h"
#include "work_module.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace boqtree;

// The window now open, or null. The constructor sets it and the destructor clears it, but not when
// a newer window has taken the pointer over in the meantime.
TTreVewf *TreVewf = nullptr;

namespace {

// Each tree item carries its full path and its level. The level is -1 on the project root, and
// currentTarget and addressable tell the root from a work type by that sign, not by the text.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kLevelRole = Qt::UserRole + 2;

const QString kIni = QStringLiteral("JaxoNCfg.ini");

// The item grid is narrower than the item sheet's.
const boqforms::ItemColumnWidths kItemWidths{72, 82, 90};

// Enter after a quantity or a price recalculates and walks on as in the
// item sheet (a breakdown row's quantity goes down); elsewhere it moves one
// cell right, or down from a text column with the direction down.
boq::GridKeyAction TreeEnter(const QString &kind, int col, bool right)
{
    // Columns 4, 5, 7 and 9 recalculate, except that a "D" row does so from column 4 alone. Going
    // right, an ordinary row walks 4 to 5, 5 to 7, 7 to 9 and 9 to 12, passing over the columns
    // between. A "D" row in column 5 falls through to the last branch and moves to 6 without
    // recalculating.
    boq::GridKeyAction step;
    step.take = true;
    const bool priced = col == 4 || col == 5 || col == 7 || col == 9;
    if (priced && (kind != u"D" || col == 4)) {
        step.recalc = true;
        // A "D" row leaves its quantity downwards even when the direction is right.
        if (!right || kind == u"D") step.nextRow = true;
        else step.column = col + (col == 4 ? 1 : col == 9 ? 3 : 2);
    } else if (!right && col >= 1 && col <= 3) {
        // Going down from columns 1 to 3 keeps the column and changes the row, so a run of names
        // or units can be typed one under another.
        step.nextRow = true;
    } else {
        step.column = col + 1;
    }
    return step;
}

QToolButton *Tool(QWidget *bar, QHBoxLayout *layout, const char *name, const QString &caption, const QString &hint,
                  bool enabled = true)
{
    QToolButton *b = boqforms::MakeToolButton(bar, QString::fromLatin1(name), caption, hint);
    b->setEnabled(enabled);
    layout->addWidget(b);
    return b;
}

QLineEdit *TotalField(QWidget *parent, QHBoxLayout *layout, const char *name)
{
    QLineEdit *e = boqforms::MakeTotalField(parent, name);
    layout->addWidget(e);
    return e;
}

// Builds the item for a node and, by recursion, for the whole branch below it. appendRow gives
// each child to its parent item, so the caller has to place just the returned item in a model or
// under another item for the branch to be owned.
QStandardItem *NodeItem(const TreeNode &node)
{
    auto *item = new QStandardItem(node.text);
    item->setEditable(false);
    item->setData(node.path, kPathRole);
    item->setData(node.target.level, kLevelRole);
    for (const TreeNode &c : node.children) item->appendRow(NodeItem(c));
    return item;
}

// Rewrites an existing item after a rename. The item object stays the same, so its children, its
// row and the tree's selection are kept, and no currentChanged signal comes from it.
void SetNode(QStandardItem *item, const TreeNode &node)
{
    item->setText(node.text);
    item->setData(node.path, kPathRole);
    item->setData(node.target.level, kLevelRole);
}

// Re-reads the top-level list after the tree changed the work types. A list with pending changes
// is passed over, so this refresh does not run across edits still waiting there.
void RefreshTopList()
{
    boqforms::RunCommand([] {
        if (dMf->TAlst.isOpen() && !dMf->TAlst.hasPendingChanges()) dMf->TAlst.refresh();
    });
}

} // namespace

// The session is made before the pages because buildTreePage wires handlers that use it. No data
// is loaded here: that waits for the first showEvent, so the opener can still set the project name
// and the place of the window.
TTreVewf::TTreVewf(QWidget *owner, int page)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), session_(std::make_unique<TreeItemSession>(*dMf)),
      page_(page)
{
    TreVewf = this;
    // The callback holds a bare pointer to this window, so the destructor must take it out again.
    // It is installed before the pages exist, which is why pathText checks for a null label.
    levelSources().treePath = [this] { return pathText(); };
    setObjectName(QStringLiteral("TreVewf"));
    setFont(QFont(QStringLiteral("굴림"), 9));
    resize(1214, 715);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    // The window keeps the place its opener gave it. The move mode's tool row
    // is wider than the normal one; were the window to grow for it, on a
    // 1024-pixel screen it would run past the right edge and keep its close
    // button out there after the move.
    v->setSizeConstraint(QLayout::SetNoConstraint);

    TpLabel = new QWidget(this);
    TpLabel->setObjectName(QStringLiteral("TpLabel"));
    TpLabel->setFixedHeight(21);
    auto *strip = new QHBoxLayout(TpLabel);
    strip->setContentsMargins(4, 0, 2, 0);
    TopLabel = new QLabel(TpLabel);
    TopLabel->setObjectName(QStringLiteral("TopLabel"));
    strip->addWidget(TopLabel, 1);
    mExit0 = Tool(TpLabel, strip, "mExit0", QStringLiteral("×"), QStringLiteral("닫기"));
    // The window has no frame of its own, so this strip stands in for the title bar: eventFilter
    // turns a drag on it into a move of the window.
    TpLabel->installEventFilter(this);
    v->addWidget(TpLabel);

    nPage = new QStackedWidget(this);
    nPage->setObjectName(QStringLiteral("nPage"));
    nPage->addWidget(buildListPage());
    nPage->addWidget(buildTreePage());
    nPage->setCurrentIndex(page_ == 0 ? 0 : 1);
    v->addWidget(nPage, 1);

    connect(mExit0, &QToolButton::clicked, this, [this] {
        // done() returns at once unless closing_ is set, so the flag has to go up before accept()
        // or the click would do nothing.
        closing_ = true;
        accept();
    });
}

TTreVewf::~TTreVewf()
{
    // A second window may have been opened before this one is destroyed. The pointer and the path
    // callback then belong to the newer window and must stay.
    if (TreVewf == this) {
        TreVewf = nullptr;
        levelSources().treePath = nullptr;
    }
}

namespace {

// The columns of the breakdown list, as the list is titled on screen.
QVector<GridColumn> BreakdownListColumns()
{
    return {GridColumn(QStringLiteral("NAME"), QStringLiteral("대        가        명"), 0, true),
            GridColumn(QStringLiteral("STAN"), QStringLiteral("규         격"), 0, true),
            GridColumn(QStringLiteral("UNIT"), QStringLiteral("단위"), 0, true, {}, Qt::AlignCenter),
            GridColumn(QStringLiteral("PCST11"), QStringLiteral("자  재  비"), 0, true),
            GridColumn(QStringLiteral("LCST11"), QStringLiteral("노  무  비"), 0, true),
            GridColumn(QStringLiteral("SCST11"), QStringLiteral("경      비"), 0, true),
            GridColumn(QStringLiteral("mToTAL"), QStringLiteral("계"), 0, true),
            GridColumn(QStringLiteral("ETC"), QStringLiteral("비    고"), 0, true)};
}

} // namespace

// Builds the page without its data: showEvent loads the list, then gives the grid its model and
// the navigator its dataset. A button that needs another window's opener starts disabled when that
// opener is not installed.
QWidget *TTreVewf::buildListPage()
{
    auto *page = new QWidget(nPage);
    page->setObjectName(QStringLiteral("Shet0"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("ToPnl0"));
    auto *tools = new QHBoxLayout(bar);
    tools->setContentsMargins(2, 2, 2, 2);
    dBtn = Tool(bar, tools, "dBtn", QStringLiteral("대가내용"), QStringLiteral("대가내용|일위대가 내용을 보여줍니다."),
                bool(openers().workbench));
    slExl0 = Tool(bar, tools, "slExl0", QStringLiteral("엑셀"), QStringLiteral("엑셀전송"));
    prtBn0 = Tool(bar, tools, "prtBn0", QStringLiteral("인쇄"), QStringLiteral("인쇄"), bool(openers().print));
    tools->addStretch();
    DBNav0 = new TDBNavigator(bar, QStringLiteral("DBNav0"));
    tools->addWidget(DBNav0);
    HlpBtn0 = Tool(bar, tools, "HlpBtn0", QStringLiteral("?"), QStringLiteral("도움말"));
    sClose0 = Tool(bar, tools, "sClose0", QStringLiteral("닫기"), QString());
    v->addWidget(bar);
    auto *grid = new THDBGrid(page);
    GrdDeaA = grid;
    GrdDeaA->setObjectName(QStringLiteral("GrdDeaA"));
    GrdDeaA->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdDeaA->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(GrdDeaA, 1);
    DBNav0->setGrid(GrdDeaA);
    DBNav0->setAfterMove([this] { boqforms::SyncGridToRow(GrdDeaA, dMf->qDList, -1); });
    // Both close buttons share one path, so closing_ is set in a single place for this page.
    connect(sClose0, &QToolButton::clicked, mExit0, &QToolButton::click);
    connect(HlpBtn0, &QToolButton::clicked, this, [] { QApplication::beep(); });
    connect(slExl0, &QToolButton::clicked, this, [this] { breakdown_export::ExportBreakdownList(*dMf, projectName_); });
    connect(dBtn, &QToolButton::clicked, this, &TTreVewf::GrdDeaADblClick);
    connect(GrdDeaA, &QAbstractItemView::doubleClicked, this, &TTreVewf::GrdDeaADblClick);
    connect(prtBn0, &QToolButton::clicked, this, &TTreVewf::prtBn0Click);
    return page;
}

QWidget *TTreVewf::buildTreePage()
{
    auto *page = new QWidget(nPage);
    page->setObjectName(QStringLiteral("Shet1"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    ToPnl1 = new QWidget(page);
    ToPnl1->setObjectName(QStringLiteral("ToPnl1"));
    // This Tag is the state of branch copying: 1 while a copy waits to be pasted, 0 otherwise.
    // copyPending reads it, gCopyClick sets it and endCopy clears it; the C and P buttons merely
    // show it.
    ToPnl1->setProperty("Tag", 0);
    auto *tools = new QHBoxLayout(ToPnl1);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(1);
    TreOutBtn = Tool(ToPnl1, tools, "TreOutBtn", QStringLiteral("◀▶"), QStringLiteral("트리창 넓이"));
    TreZomBtn = Tool(ToPnl1, tools, "TreZomBtn", QStringLiteral("◀"), QStringLiteral("트리창 접기"));
    TreTmpBtn = Tool(ToPnl1, tools, "TreTmpBtn", QString(), QString());
    TreTmpBtn->hide();
    // These three show the width of the tree panel. They are not in an exclusive group, so the two
    // width handlers set the marks themselves after a click has toggled one.
    for (QToolButton *b : {TreOutBtn, TreZomBtn, TreTmpBtn}) b->setCheckable(true);
    TreOutBtn->setChecked(true);
    TerVewApp = Tool(ToPnl1, tools, "TerVewApp", QStringLiteral("공종등록"), QStringLiteral("공종등록"));
    TerVewEdit = Tool(ToPnl1, tools, "TerVewEdit", QStringLiteral("공종수정"), QStringLiteral("공종수정"));
    TerVewDel = Tool(ToPnl1, tools, "TerVewDel", QStringLiteral("공종삭제"), QStringLiteral("공종삭제"));
    gCopy = Tool(ToPnl1, tools, "gCopy", QStringLiteral("C"), QStringLiteral("공종복사"));
    gPast = Tool(ToPnl1, tools, "gPast", QStringLiteral("P"), QStringLiteral("붙여넣기"));
    gCopy->setCheckable(true);
    gPast->setCheckable(true);
    // P pressed in and C up means that no copy is waiting. While one waits the two are the other
    // way round.
    gPast->setChecked(true);
    tools->addSpacing(12);
    AppDt1 = Tool(ToPnl1, tools, "AppDt1", QStringLiteral("추가"), QStringLiteral("자료추가|기초자료를 호출하지 않고 타이프로 직접자료를 추가합니다.  F2키와 동일..."));
    DelDt1 = Tool(ToPnl1, tools, "DelDt1", QStringLiteral("삭제"), QStringLiteral("자료삭제|현재선택한 자료를 삭제합니다."));
    sF5Btn = Tool(ToPnl1, tools, "sF5Btn", QStringLiteral("자료"), QStringLiteral("기초자료|기초자료 내용을 호출합니다. F5키와 동일..."));
    sF6Btn = Tool(ToPnl1, tools, "sF6Btn", QStringLiteral("노무"), QStringLiteral("노무비|기초자료인 노무자료를 호출합니다. F6키와 동일..."));
    sF8Btn = Tool(ToPnl1, tools, "sF8Btn", QStringLiteral("비율"), QStringLiteral("비율산|비율산 내용을  입력합니다. F8키와 동일..."));
    SmLabr = Tool(ToPnl1, tools, "SmLabr", QStringLiteral("공량"), QStringLiteral("인원산출|품이 적용된 자재를 바탕으로 투입인원을 산출합니다.  설비, 전기에서 주로 사용.."));
    SlCalc = Tool(ToPnl1, tools, "SlCalc", QStringLiteral("정렬"), QStringLiteral("금액정렬|내역서 금액을 재계산합니다."));
    rSCost = Tool(ToPnl1, tools, "rSCost", QStringLiteral("증감"), QStringLiteral("금액조정|전제 또는 지정된 자료의 금액을  임의의 비율값을 적용하여 일괄조정합니다."));
    SmBtn1 = Tool(ToPnl1, tools, "SmBtn1", QStringLiteral("합계"), QStringLiteral("집계메뉴|집계메뉴 소계, 계, 합계메뉴를 호출하는 버튼이며 단축키 F10과 같습니다."));
    sNoBtn = Tool(ToPnl1, tools, "sNoBtn", QStringLiteral("산출"), QStringLiteral("기초산출조서|기초산출조서내용을 편집할 수 있는 창을 띄웁니다. "));
    sPeple = Tool(ToPnl1, tools, "sPeple", QStringLiteral("품셈"), QStringLiteral("인원산출내역| 내역서에 투입된 품셈내역을 보여줍니다."));
    slExcl = Tool(ToPnl1, tools, "slExcl", QStringLiteral("엑셀"), QStringLiteral("엑셀전송|현재내역서 내용을 액셀프로그램으로 자료를 전송합니다."));
    prtBn1 = Tool(ToPnl1, tools, "prtBn1", QStringLiteral("인쇄"), QStringLiteral("인쇄|내역서 내용을 인쇄합니다."));
    CpyPst = Tool(ToPnl1, tools, "CpyPst", QStringLiteral("이동"), QStringLiteral("자료이동|자료이동 모드에서 설정한 자료를 이동합니다."));
    CpyPst->hide();
    TagLabel = boqforms::MakeModeLabel(ToPnl1, tools, "TagLabel");
    tools->addStretch();
    DBNav1 = new TDBNavigator(ToPnl1, QStringLiteral("DBNav1"));
    tools->addWidget(DBNav1);
    DrPnl = new QLabel(ToPnl1);
    DrPnl->setObjectName(QStringLiteral("DrPnl"));
    // A QLabel has no clicked signal, so the filter catches the mouse press and switches the Enter
    // direction as the arrow button does.
    DrPnl->installEventFilter(this);
    tools->addWidget(DrPnl);
    ArrowBtn = new TArrowButton(ToPnl1);
    ArrowBtn->setObjectName(QStringLiteral("ArrowBtn"));
    ArrowBtn->setToolTip(QStringLiteral("진행방향"));
    // A crowded tool row (a 1024-pixel screen) takes room from the stretch,
    // never from the arrow: squeezed it is a sliver no one can read or hit.
    ArrowBtn->setMinimumSize(22, 22);
    tools->addWidget(ArrowBtn);
    HlpBtn1 = Tool(ToPnl1, tools, "HlpBtn1", QStringLiteral("?"), QStringLiteral("도움말"));
    sClose1 = Tool(ToPnl1, tools, "sClose1", QStringLiteral("닫기"), QString());
    v->addWidget(ToPnl1);

    auto *body = new QWidget(page);
    auto *h = new QHBoxLayout(body);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    TrVewPnl = new QWidget(body);
    TrVewPnl->setObjectName(QStringLiteral("TrVewPnl"));
    auto *left = new QVBoxLayout(TrVewPnl);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    TrView = new QTreeView(TrVewPnl);
    TrView->setObjectName(QStringLiteral("TrView"));
    TrView->setHeaderHidden(true);
    TrView->setIndentation(19);
    TrView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TrView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new QStandardItemModel(this);
    TrView->setModel(model_);
    left->addWidget(TrView, 1);
    auto *status = new QWidget(TrVewPnl);
    status->setObjectName(QStringLiteral("mgBar"));
    auto *sb = new QHBoxLayout(status);
    sb->setContentsMargins(1, 1, 1, 1);
    mgBar0 = new QLabel(QStringLiteral("공 종 명"), status);
    mgBar0->setFixedWidth(70);
    mgBar0->setAlignment(Qt::AlignCenter);
    mgBar1 = new QLabel(status);
    mgBar1->setObjectName(QStringLiteral("mgBar1"));
    sb->addWidget(mgBar0);
    sb->addWidget(mgBar1, 1);
    left->addWidget(status);
    h->addWidget(TrVewPnl);
    // The panel's width doubles as its state: TreOutBtnClick, TreZomBtnClick and SetToolMode
    // compare it with exact numbers. A new width has to be added in those places too, or the
    // buttons will not react to it.
    setTreeWidth(270);

    auto *right = new QWidget(body);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    auto *grid = new THDBGrid(right);
    GrdSlst = grid;
    GrdSlst->setObjectName(QStringLiteral("GrdSlst"));
    GrdSlst->setToolTip(QStringLiteral("저장 Alt+S /자료추가F2 /지급설정F3 /자료호출F5 /노무호출F6 /비율산F8 /이동F9 /집계F10 /특수문자 F11"));
    GrdSlst->verticalHeader()->setDefaultSectionSize(20);
    GrdSlst->setModel(&dMf->dSlst);
    // The item sheet's columns, without the order number the sheet keeps hidden.
    boqforms::ShowItemColumns(GrdSlst, false, false, kItemWidths);
    // Taken while the grid is in its ordinary state, as setMode hands it to ShowItemMode whenever
    // the mode changes. Anything that alters the grid's normal behaviour belongs before this line.
    normalManner_ = boqforms::GridManner::of(GrdSlst);
    GrdSlst->installEventFilter(this);
    // Keeps the dataset on the row of the grid's cursor; row and record number are the same number
    // here. The comparison avoids a second move when the dataset is already there, as after
    // syncGrid.
    connect(GrdSlst->selectionModel(), &QItemSelectionModel::currentChanged, this, [](const QModelIndex &cur) {
        Dataset &ds = dMf->TSlst;
        if (cur.isValid() && ds.isOpen() && ds.recNo() != cur.row()) ds.setRecNo(cur.row());
    });
    rv->addWidget(GrdSlst, 1);
    DBNav1->setDataset(&dMf->TSlst);
    DBNav1->setGrid(GrdSlst);
    DBNav1->setAfterMove([this] { syncGrid(); });
    auto *bottom = new QWidget(right);
    bottom->setObjectName(QStringLiteral("BtmPnl1"));
    auto *b = new QHBoxLayout(bottom);
    b->setContentsMargins(2, 2, 2, 2);
    b->addWidget(new QLabel(QStringLiteral(" 합     계 ≫≫"), bottom));
    LPCST11 = TotalField(bottom, b, "LPCST11");
    LLCST11 = TotalField(bottom, b, "LLCST11");
    LSCST11 = TotalField(bottom, b, "LSCST11");
    LCSTTAL = TotalField(bottom, b, "LCSTTAL");
    rv->addWidget(bottom);
    h->addWidget(right, 1);
    v->addWidget(body, 1);

    connect(TrView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Code that rebuilds the model or puts the selection back raises selecting_, so those
        // changes do not load or store a list.
        if (selecting_) return;
        if (QStandardItem *item = currentItem()) {
            // The label must be set before TrViewClick runs, since that method takes the path from
            // it through pathText and not from the tree.
            mgBar1->setText(item->data(kPathRole).toString());
            TopLabel->setText(mgBar1->text());
        }
        // The item list follows the selection, by mouse or keyboard, so the
        // path every item operation reads always names the list shown.
        TrViewClick();
    });
    connect(TreOutBtn, &QToolButton::clicked, this, &TTreVewf::TreOutBtnClick);
    connect(TreZomBtn, &QToolButton::clicked, this, &TTreVewf::TreZomBtnClick);
    connect(ArrowBtn, &TArrowButton::clicked, this, &TTreVewf::ArrowBtnClick);
    connect(TerVewApp, &QToolButton::clicked, this, &TTreVewf::TerVewAppClick);
    connect(TerVewEdit, &QToolButton::clicked, this, &TTreVewf::TerVewEditClick);
    connect(TerVewDel, &QToolButton::clicked, this, &TTreVewf::TerVewDelClick);
    connect(gCopy, &QToolButton::clicked, this, &TTreVewf::gCopyClick);
    connect(gPast, &QToolButton::clicked, this, &TTreVewf::gPastClick);
    connect(AppDt1, &QToolButton::clicked, this, &TTreVewf::AppDt1Click);
    connect(DelDt1, &QToolButton::clicked, this, &TTreVewf::DelDt1Click);
    connect(SlCalc, &QToolButton::clicked, this, &TTreVewf::SlCalcClick);
    connect(SmBtn1, &QToolButton::clicked, this, &TTreVewf::SmBtn1Click);
    connect(slExcl, &QToolButton::clicked, this, [this] {
        const auto scope = session_->scope();
        // The rows are stored before the export starts. When they cannot be stored, or the node
        // has no item list, nothing is exported.
        if (!scope || !StoreTreeItems()) return;
        document_export::ExportTreeItems(*dMf, TdMf::Scope{scope->acode, scope->bcode, scope->scode, scope->depth},
                                         TopLabel->text());
    });
    connect(sClose1, &QToolButton::clicked, this, &TTreVewf::sClose1Click);
    connect(sPeple, &QToolButton::clicked, this, &TTreVewf::sPepleClick);
    connect(prtBn1, &QToolButton::clicked, this, &TTreVewf::prtBn1Click);
    connect(HlpBtn1, &QToolButton::clicked, this, [] { ShowHelpPage(QStringLiteral("flst02.htm")); });
    // The item sheet's commands, on the list of the selected node.
    commands_ = new boqforms::ItemListCommands(
        this, GrdSlst,
        {[this] { return session_->scope(); }, [this] { return StoreTreeItems(); },
         [this](std::optional<int> order) {
             // The row is found again by its order number first, because the recalculation that
             // follows reads the cursor's column and recalculates what is then in the dataset.
             refreshAt(order);
             RecalcTreeItems(false);
         },
         [this] { SetEnterDirection(2); },
         [this](bool formula) {
             setMode(formula ? boqforms::kFormulaMode : 0);
             boqforms::ShowItemColumns(GrdSlst, formula, false, kItemWidths);
         }});
    // The item sheet's keys; F1 is the window's own, F3 beeps on rows without material.
    keys_ = std::make_unique<boqforms::ItemGridKeys>(
        dMf->TSlst, [this] { return mode(); },
        boqforms::ItemGridKeys::Commands{
            .close = [this] { sClose1Click(); },
            .insertMode = boqforms::ToggleInsertMode,
            .remove = [this] { DelDt1Click(); },
            .help = {},
            .add = [this] { AppDt1Click(); },
            .supplied = [this] { ToggleSupplied(); },
            .baseData = [this] { commands_->pickBaseData(0); },
            .labour = [this] { commands_->pickBaseData(1); },
            .ratio = [this] { commands_->newRatioRow(); },
            .move = [this] { MoveModeKey(); },
            .sumMenu = [this] { SmBtn1Click(); },
            .special = [this] { boqforms::AppendSpecialChar(this, GrdSlst, dMf->TSlst, dMf->dSlst); },
            .priceSource = {},
            .renumber = [this] { RenumberRows(); },
            .save = [this] { StoreTreeItems(); },
            .duplicate = [this] { DuplicateRow(); }});
    // Must follow the creation of keys_ just above. gridKey later receives the same object from
    // eventFilter, so the setting holds for the life of the window.
    keys_->setSuppliedBeepsOnOtherRows(true);
    connect(sNoBtn, &QToolButton::clicked, this, &TTreVewf::sNoBtnClick);
    connect(CpyPst, &QToolButton::clicked, this, &TTreVewf::CpyPstClick);
    connect(sF5Btn, &QToolButton::clicked, this, [this] { commands_->pickBaseData(0); });
    connect(sF6Btn, &QToolButton::clicked, this, [this] { commands_->pickBaseData(1); });
    connect(sF8Btn, &QToolButton::clicked, this, [this] { commands_->newRatioRow(); });
    connect(SmLabr, &QToolButton::clicked, this, [this] { commands_->labourCount(); });
    connect(rSCost, &QToolButton::clicked, this, [this] { commands_->bulkAdjust(); });
    // A scroll area's mouse events arrive at its viewport, while key presses arrive at the grid
    // itself. Both are therefore watched: this one for double clicks, the grid for keys.
    GrdSlst->viewport()->installEventFilter(this);
    GridCommit *commit = static_cast<THDBGrid *>(GrdSlst)->commitRule();
    commit->setKeyWalk([this](int key) {
        // Enter calls for a recalculation with fromGrid true, unlike the buttons and menus, which
        // leave it at its default. The callback for the cursor is separate, so a step without new
        // prices moves the cell without recalculating the list.
        commands_->keyWalk(key, TreeEnter, modeOn(), enterDirection() == 1, [this] { RecalcTreeItems(false, true); },
                           [this](int column) { syncGrid(column); });
        return true;
    });
    commit->guard(page);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        if (nPage->currentIndex() == 1) ShowHelpPage(QStringLiteral("flst02.htm"));
        else QApplication::beep();
    });
    return page;
}

void TTreVewf::setProjectName(const QString &name)
{
    projectName_ = name;
    TopLabel->setText(name);
}

// The label is the one source of the current path, so whoever changes the node shown must set it.
// Before buildTreePage has made the label the path is empty.
QString TTreVewf::pathText() const { return mgBar1 ? mgBar1->text() : QString(); }

bool TTreVewf::copyPending() const { return ToPnl1->property("Tag").toInt() == 1; }

int TTreVewf::enterDirection() const { return ArrowBtn->tag(); }

void TTreVewf::SetEnterDirection(int dir) { ShowEnterDirection(DrPnl, ArrowBtn, dir); }

// The direction is 1 for right and 2 for down. Whatever is not 2 becomes 2, so a click leaves a
// valid direction even if the stored value was something else.
void TTreVewf::ArrowBtnClick() { SetEnterDirection(enterDirection() == 2 ? 1 : 2); }

void TTreVewf::EnableTreeCommands(bool on)
{
    for (QToolButton *b : {gCopy, gPast, TerVewApp, TerVewEdit, TerVewDel}) b->setEnabled(on);
}

// Loads the data on the first show. shown_ keeps a later show event, such as after hiding the
// window, from reading everything again and losing the place of the cursor.
void TTreVewf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (page_ == 0) {
        TpLabel->setStyleSheet(QStringLiteral("background: #0080C0;"));
        ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 준비중입니다. 잠시만..."));
        boqforms::RunCommand([] { LoadBreakdownList(*dMf); });
        dMf->dDList()->setColumns(BreakdownListColumns());
        // The columns are set before the grid gets the model. setModel also gives the view a new
        // selection model, so the connection below has to come after it; made in buildListPage it
        // would watch an object the grid no longer uses.
        GrdDeaA->setModel(dMf->dDList());
        // The navigator and the double click work on the line the cursor is on.
        connect(GrdDeaA->selectionModel(), &QItemSelectionModel::currentChanged, this, [](const QModelIndex &cur) {
            Dataset &ds = dMf->qDList;
            if (cur.isValid() && ds.isOpen() && ds.recNo() != cur.row()) ds.setRecNo(cur.row());
        });
        DBNav0->setDataset(&dMf->qDList);
        const int widths[] = {200, 150, 40, 103, 103, 103, 103, 105};
        for (int c = 0; c < 8; ++c) GrdDeaA->setColumnWidth(c, widths[c]);
        HideWait();
        GrdDeaA->setFocus();
        return;
    }
    // done() writes the direction back under the same section and key. Without an entry the
    // direction is 2, down.
    SetEnterDirection(ReadIniInt(kIni, QStringLiteral("작업환경"), QStringLiteral("ArrowTag"), 2));
    BuildTree();
}

QStandardItem *TTreVewf::currentItem() const
{
    return model_->itemFromIndex(TrView->currentIndex());
}

// Gives the work type the tree commands act on. With no selection or on the root the result is an
// empty target, which the commands recognise with isRoot().
TreeTarget TTreVewf::currentTarget() const
{
    const QStandardItem *item = currentItem();
    if (!item || item->data(kLevelRole).toInt() < 0) return {};
    return TargetOfPath(item->data(kPathRole).toString());
}

// Refuses a work type whose path cannot be turned into a target. Such a node has a level of 0 or
// more and still gives a root target, so without this check an add meant for it would go to the
// root. The true root and an empty selection pass; the commands deal with those themselves.
bool TTreVewf::addressable() const
{
    const QStandardItem *item = currentItem();
    if (!item || item->data(kLevelRole).toInt() < 0 || !currentTarget().isRoot()) return true;
    InfoMsg(QString::fromUtf16(kCodeTooLarge));
    return false;
}

void TTreVewf::selectItem(QStandardItem *item)
{
    TrView->setCurrentIndex(item ? item->index() : QModelIndex());
}

// Rebuilds the whole tree from the work database. If reading fails the window still gets a root
// with the project name, so there is a node to select.
void TTreVewf::BuildTree()
{
    TreeNode root;
    if (!boqforms::RunCommand([&] { root = BuildWorkTree(boqforms::WorkDb(), projectName_); })) root.text = projectName_;
    root.path = root.text = projectName_;
    // Clearing the model takes the current item away. With selecting_ up that change is ignored;
    // otherwise the handler would switch lists while the tree is half built.
    selecting_ = true;
    model_->clear();
    QStandardItem *rootItem = NodeItem(root);
    // NodeItem stored the level of the target, so the root's mark of -1 has to be set after it.
    rootItem->setData(-1, kLevelRole);
    if (!root.children.empty()) rootItem->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    model_->appendRow(rootItem);
    selecting_ = false;
    TrView->setFocus();
    // selecting_ is down again, so this selection runs the handler: it fills the labels and opens
    // the root's list. This is how the first list comes up after showEvent.
    selectItem(rootItem);
}

// Remembers whether the list of this node may be edited. SetToolMode reads the flag again at later
// mode changes, so leaving a mode does not switch on the tools of a list that is read-only.
void TTreVewf::enableItemTools(bool on)
{
    itemsEditable_ = on;
    GrdSlst->setEnabled(on);
    SetToolMode(boqforms::ToolModeOf(mode()));
}

void TTreVewf::SetToolMode(int toolMode)
{
    // The move button keeps its state in formula mode.
    boqforms::ShowToolMode({{AppDt1, DelDt1, sF5Btn, sF6Btn, sF8Btn, SmLabr, SlCalc, rSCost, SmBtn1, sNoBtn, sPeple,
                             slExcl, prtBn1, DBNav1},
                            sNoBtn,
                            {DrPnl, ArrowBtn, sClose1},
                            toolMode == 2 ? nullptr : CpyPst},
                           toolMode, itemsEditable_);
    // Windows built elsewhere need their openers.
    if (!openers().workbench) sPeple->setEnabled(false);
    // This and the line above must come after ShowToolMode, which handles the same buttons as a
    // group. Put earlier, a button without an opener could be switched on again.
    if (!openers().print) prtBn1->setEnabled(false);
    mExit0->setVisible(toolMode != 2);
    // In mode 1 the help button is left as it was; mode 0 shows it and mode 2 hides it.
    if (toolMode != 1) HlpBtn1->setVisible(toolMode == 0);
    // The tree keeps its node while the grid is in a mode: the rows of a
    // mode belong to the list shown.
    TrView->setEnabled(toolMode == 0);
    // At a width of 5 the panel is folded and the selected node cannot be seen, so adding,
    // renaming, deleting and copying branches stay off until it is opened.
    EnableTreeCommands(toolMode == 0 && TrVewPnl->width() != 5);
}

// The mode is kept as a property of the label that shows it. setMode passes that label to
// ShowItemMode and then sets the tools, so a mode should be changed through setMode and not by
// writing the property.
int TTreVewf::mode() const { return TagLabel->property("Tag").toInt(); }

void TTreVewf::setMode(int mode)
{
    boqforms::ShowItemMode(mode, TagLabel, CpyPst, GrdSlst, normalManner_);
    SetToolMode(boqforms::ToolModeOf(mode));
}

// The order number identifies a row across a refresh, where record numbers may shift. An empty or
// closed list gives 0.
int TTreVewf::currentOrder() const
{
    const Dataset &ds = dMf->TSlst;
    return ds.isOpen() && !ds.isEmpty() ? ds.asInt(u"ODRF") : 0;
}

void TTreVewf::refreshAt(std::optional<int> order) { boqforms::RefreshGridAt(GrdSlst, dMf->TSlst, order); }

void TTreVewf::sNoBtnClick()
{
    // Formula mode can be entered from the normal mode and left from its own. In a move mode the
    // click is ignored, so marked or cut rows are not mixed with formula input.
    if (modeOn() && mode() != boqforms::kFormulaMode) return;
    commands_->toggleFormula(sNoBtn);
}

void TTreVewf::MoveModeKey()
{
    const Dataset &ds = dMf->TSlst;
    const auto scope = session_->scope();
    if (!scope || !ds.isOpen() || ds.isEmpty() || mode() == boqforms::kFormulaMode) return;
    // The mover is made on first use and keeps its state between key presses, as marking, cutting
    // and placing are separate steps. It is bound to the scope of this list, which is why
    // TrViewClick drops it when another list opens.
    if (!mover_) mover_ = std::make_unique<sheet::RowMover>(sheet::Page::Boq, *scope);
    boqforms::StepMoveMode(*mover_, currentOrder(), moveView());
}

void TTreVewf::CpyPstClick()
{
    if (!mover_) return;
    boqforms::CutOrPlaceRows(*mover_, currentOrder(), moveView());
    // The cut rows took the transfer file a copied branch waited in: C and
    // P show that there is nothing left to paste.
    if (mover_->mode() == sheet::RowMover::Waiting && copyPending()) endCopy();
}

// The steps of the move mode are shared code that knows nothing of this window; it stores, changes
// mode, refreshes, recalculates and moves the cursor through these callbacks. They hold this
// window's pointer and must not outlive it.
boqforms::MoveModeView TTreVewf::moveView()
{
    return {[this] { return StoreTreeItems(); }, [this](int m) { setMode(m); },
            [this](std::optional<int> order) { refreshAt(order); }, [this] { RecalcTreeItems(false); },
            [this](int column) { syncGrid(column); }};
}

void TTreVewf::DuplicateRow()
{
    if (const std::optional<int> order = commands_->duplicateRow()) {
        refreshAt(order);
        GrdSlst->setFocus();
    }
}

void TTreVewf::ToggleSupplied()
{
    if (!commands_->toggleSupplied()) return;
    RecalcTreeItems(false);
}

void TTreVewf::RenumberRows()
{
    const auto scope = session_->scope();
    std::optional<int> at;
    // The conditions run in order: a list, then stored rows, then the renumbering itself. at
    // receives the row to return to, because the numbers that identified the rows before no longer
    // do.
    if (!scope || !StoreTreeItems() || !boqforms::RenumberList(dMf->TSlst, *scope, boq::DocTable::Boq, at)) return;
    refreshAt(at);
}

void TTreVewf::showTotals(const rollup::LevelTotals &t)
{
    LPCST11->setText(boqforms::WholeUnits(t.P));
    LLCST11->setText(boqforms::WholeUnits(t.L));
    LSCST11->setText(boqforms::WholeUnits(t.S));
    LCSTTAL->setText(boqforms::WholeUnits(t.T));
}

// Opens the list of the node named by pathText, after the session has stored the list being left.
// It is called by the selection handler and again directly after a rename or a deletion.
void TTreVewf::TrViewClick()
{
    const QString path = pathText();
    // Choosing the node already shown costs nothing, and repeated calls are harmless. An empty
    // path goes on, since it does not name a list that could be the one shown.
    if (path == session_->lastPath() && !path.isEmpty()) return;
    // The open cell editor is written into the dataset first, because select() works on the
    // dataset and a value still in the editor would be missed.
    if (!GridCommit::commitAll(this)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TreeItemSession::Selection sel = session_->select(path);
    QApplication::restoreOverrideCursor();
    if (!sel.changed) {
        // The list being left could not be stored: it stays shown, and so
        // does its node.
        const QModelIndexList found =
            model_->match(model_->index(0, 0), kPathRole, session_->lastPath(), 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) {
            // Puts the selection back without starting another load. Since the handler returns
            // early while selecting_ is up, the two labels are set here by hand, to the path of
            // the list that stayed.
            selecting_ = true;
            TrView->setCurrentIndex(found.first());
            mgBar1->setText(session_->lastPath());
            TopLabel->setText(mgBar1->text());
            selecting_ = false;
        }
        return;
    }
    // Another list: a move mode is made for it when it is entered.
    mover_.reset();
    enableItemTools(sel.editable);
    showTotals(sel.totals);
    syncGrid(1);
    // The focus goes back to the tree, so the arrow keys can walk on from node to node while the
    // lists follow.
    TrView->setFocus();
}

void TTreVewf::syncGrid(int column) { boqforms::SyncGridToRow(GrdSlst, dMf->TSlst, column); }

// Recalculates the list and shows the new totals. toFirst puts the cursor on the first row;
// otherwise it stays on the dataset's current one. Without a scope, or when the open editor cannot
// be committed, nothing is recalculated.
void TTreVewf::RecalcTreeItems(bool toFirst, bool fromGrid)
{
    if (!session_->scope() || !GridCommit::commitAll(this)) return;
    // Reading the rows again resets the grid; the cursor keeps its column.
    const int column = GrdSlst->currentIndex().column();
    showTotals(session_->recalc(fromGrid));
    Dataset &ds = dMf->TSlst;
    if (toFirst && ds.isOpen() && !ds.isEmpty()) ds.first();
    syncGrid(column >= 0 ? column : -1);
    GrdSlst->setFocus();
}

// The order matters: the open cell editor goes into the dataset, then the session writes the
// dataset out. If the first step fails the second does not run, and false tells the caller to stop
// before it works on stale rows.
bool TTreVewf::StoreTreeItems() { return GridCommit::commitAll(this) && session_->flush(); }

// ---- tree panel -----------------------------------------------------------

void TTreVewf::setTreeWidth(int width)
{
    TrVewPnl->setFixedWidth(width);
}

// Switches the panel between 270 and 200; a folded panel of width 5 opens to 200. The tree
// commands can be enabled first because no path through here leaves the width at 5.
void TTreVewf::TreOutBtnClick()
{
    EnableTreeCommands(true);
    const int w = TrVewPnl->width();
    if (w == 270 || w == 5) {
        setTreeWidth(200);
        TreTmpBtn->setChecked(true);
    } else if (w == 200) {
        setTreeWidth(270);
        TreOutBtn->setChecked(true);
    }
    // The click has already toggled the button, so its mark is set again from the real width. From
    // 270 the panel goes to 200 and the mark is off; from 200 it goes to 270 and the mark is on.
    TreOutBtn->setChecked(TrVewPnl->width() == 270);
}

// From 200 the panel folds to 5 when the list has rows, giving the grid the room, and widens to
// 300 when the list is empty. From 300 or 5 it returns to 200. At another width, such as 270, the
// panel does not change.
void TTreVewf::TreZomBtnClick()
{
    const int w = TrVewPnl->width();
    const bool empty = !dMf->TSlst.isOpen() || dMf->TSlst.isEmpty();
    if (w == 300 || w == 5) {
        setTreeWidth(200);
        TreTmpBtn->setChecked(true);
        EnableTreeCommands(true);
    } else if (w == 200) {
        setTreeWidth(empty ? 300 : 5);
        (empty ? TreOutBtn : TreZomBtn)->setChecked(true);
        EnableTreeCommands(empty);
    }
    TreZomBtn->setChecked(TrVewPnl->width() == 5);
}

// ---- tree editing ---------------------------------------------------------

bool TTreVewf::runLineDialog(TInPutf &dialog, const std::function<bool()> &write)
{
    boq::DialogContext ctx;
    if (parentWidget()) ctx.topList = parentWidget()->geometry();
    ctx.fromTree = true;
    // DlgTag must be set by the caller before this runs: 2 asks for the setup of a rename, another
    // value for that of a new line.
    dialog.applySetup(boq::WorkTypeLineSetup(DlgTag == 2, ctx));
    dialog.resize(390, 270);
    for (QWidget *w : {static_cast<QWidget *>(dialog.dGbunBox), static_cast<QWidget *>(dialog.EdtNo),
                       static_cast<QWidget *>(dialog.EdtPCST12), static_cast<QWidget *>(dialog.EdtLCST12),
                       static_cast<QWidget *>(dialog.EdtSCST12), static_cast<QWidget *>(dialog.EdtCSTTAL),
                       static_cast<QWidget *>(dialog.EdtEtc)})
        if (w) w->setEnabled(false);
    // In the tree the line is a work type of the tree: its row and its node
    // are written here.
    QObject::disconnect(dialog.mOk0, &QPushButton::clicked, &dialog, nullptr);
    bool written = false;
    // write() does the database work and the update of the tree. When it returns false the dialog
    // stays open with what was typed, so the user can correct it; closing the dialog by other
    // means leaves written false.
    connect(dialog.mOk0, &QPushButton::clicked, &dialog, [&] {
        if (!write()) return;
        written = true;
        dialog.accept();
    });
    dialog.exec();
    return written;
}

void TTreVewf::afterStructureChange()
{
    RefreshTopList();
}

void TTreVewf::TerVewAppClick()
{
    if (!addressable()) return;
    if (IsLeafPath(pathText())) {
        InfoMsg(QString::fromUtf16(kNoAddUnderLeaf));
        return;
    }
    QStandardItem *parent = currentItem();
    if (!parent) return;
    // The target is taken before the dialog opens and captured by the callback, so the new work
    // type goes under the node that was selected when the command began.
    const TreeTarget target = currentTarget();
    TInPutf dialog(this);
    DlgTag = 1;
    boq::LineEntry entry;
    dialog.setEntry(entry);
    runLineDialog(dialog, [&] {
        std::optional<TreeNode> node;
        QString refusal;
        // Two failures are told apart: RunCommand returning false means the command itself broke
        // off, while an empty node means the addition was refused, and then the reason in refusal
        // is shown. Either way the dialog stays.
        if (!boqforms::RunCommand([&] {
                node = AddTreeWorkType(boqforms::WorkDb(), target, dialog.EdtName->text(), dialog.gJChek->checked(), &refusal);
            }))
            return false;
        if (!node) {
            InfoMsg(refusal);
            return false;
        }
        parent->appendRow(NodeItem(*node));
        // BuildTree gives the root a folder icon only when it has children, so the first work type
        // added to an empty tree has to bring the icon with it.
        if (parent->data(kLevelRole).toInt() < 0) parent->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
        afterStructureChange();
        return true;
    });
}

void TTreVewf::TerVewEditClick()
{
    if (!addressable()) return;
    const TreeTarget target = currentTarget();
    if (target.isRoot()) {
        InfoMsg(QString::fromUtf16(kNoRenameRoot));
        return;
    }
    std::optional<RenameInfo> info;
    if (!boqforms::RunCommand([&] { info = ReadRenameInfo(boqforms::WorkDb(), target); }) || !info) return;
    QStandardItem *item = currentItem();
    TInPutf dialog(this);
    DlgTag = 2;
    boq::LineEntry entry;
    entry.name = info->name;
    entry.quantity = info->quantity;
    entry.hasSubLevels = info->hasSubLevels;
    dialog.setEntry(entry);
    if (!info->showSubLevelBox) dialog.hideSubLevelBox();
    else dialog.lockKindAndSubLevels(!info->subLevelBoxEnabled);
    runLineDialog(dialog, [&] {
        std::optional<TreeNode> node;
        if (!boqforms::RunCommand([&] {
                node = RenameTreeWorkType(boqforms::WorkDb(), target, dialog.EdtName->text(), dialog.gJChek->checked());
            }) ||
            !node)
            return false;
        SetNode(item, *node);
        // The path has to be in the label before TrViewClick is called. A changed path differs
        // from the session's last one and is loaded; an unchanged path returns at once.
        mgBar1->setText(node->path);
        TopLabel->setText(node->path);
        afterStructureChange();
        // A leaf that gained sub-levels (or lost them) shows its list anew.
        TrViewClick();
        return true;
    });
}

void TTreVewf::TerVewDelClick()
{
    if (!addressable()) return;
    const TreeTarget target = currentTarget();
    if (target.isRoot()) {
        InfoMsg(QString::fromUtf16(kNoDeleteRoot));
        return;
    }
    if (!ConfirmMsg(QStringLiteral(" 자료를 정말 삭제하겠습니까?"))) return;
    QStandardItem *item = currentItem();
    // The rows of a shown list inside the branch go with it: its unstored
    // edits are dropped rather than written into rows about to vanish.
    if (const auto shown = session_->scope()) {
        // Codes are compared down to the target's level. For a target of level 1 the acode and
        // bcode must match and scode is ignored, so a list anywhere below that branch counts as
        // inside; for level 0 the acode alone decides.
        const bool inside = shown->acode == target.acode && (target.level < 1 || shown->bcode == target.bcode) &&
                            (target.level < 2 || shown->scode == target.scode);
        if (inside) session_->discard();
    }
    bool deleted = false;
    if (!boqforms::RunCommand([&] { deleted = DeleteTreeBranch(boqforms::WorkDb(), target); }) || !deleted) return;
    afterStructureChange();
    // The root was refused above, so the item has a parent. The item pointer is not used after
    // removeRow, which deletes it along with its children.
    QStandardItem *parent = item->parent();
    const int row = item->row();
    parent->removeRow(row);
    // The row that moved up is selected, or the new last one. Deleting row 2 of rows 0 to 2 leaves
    // two, and min(2, 1) selects row 1; deleting row 0 selects the new row 0. With no rows left
    // the parent is selected.
    QStandardItem *next = parent->rowCount() == 0 ? parent : parent->child(std::min(row, parent->rowCount() - 1));
    selectItem(next);
    mgBar1->setText(next->data(kPathRole).toString());
    TopLabel->setText(mgBar1->text());
    // removeRow may already have moved the selection to this node, and then selectItem causes no
    // signal. The direct call covers that case, and returns at once if the list is already loaded.
    TrViewClick();
}

// ---- copy and paste -------------------------------------------------------

void TTreVewf::gCopyClick()
{
    if (!addressable()) return;
    const TreeTarget target = currentTarget();
    // The root cannot be copied, and a waiting copy must be pasted before another is made. The
    // click has toggled C, so both marks are set back from the real state.
    if (target.isRoot() || copyPending()) {
        Beep();
        gCopy->setChecked(copyPending());
        gPast->setChecked(!copyPending());
        return;
    }
    // The width buttons stay off while a copy waits, since one of them could fold the tree and
    // take the paste command with it. endCopy, or the failure branch below, switches them on
    // again.
    TreOutBtn->setEnabled(false);
    TreZomBtn->setEnabled(false);
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 복사중입니다. 잠시만..."));
    std::optional<QChar> kind;
    QString message;
    boqforms::RunCommand([&] {
        // The copy takes the work types' sums: the shown list's go up first.
        if (!GridCommit::commitAll(this) || !session_->store()) throw boq::ShownFailure();
        // kind serves here as the sign of success. It stays empty when the store above throws or
        // CopyBranch gives nothing, so one branch below undoes the buttons for both cases.
        kind = CopyBranch(boqforms::WorkDb(), target, BranchTransferPath(), &message);
    });
    HideWait();
    if (!kind) {
        if (!message.isEmpty()) InfoMsg(message);
        TreOutBtn->setEnabled(true);
        TreZomBtn->setEnabled(true);
        gCopy->setChecked(false);
        gPast->setChecked(true);
        return;
    }
    ToPnl1->setProperty("Tag", 1);
    gCopy->setChecked(true);
    gPast->setChecked(false);
}

// Brings the copy state back to idle: after a successful paste, when the transfer file no longer
// holds the copy, or when cut rows have taken that file.
void TTreVewf::endCopy()
{
    TreOutBtn->setEnabled(true);
    TreZomBtn->setEnabled(true);
    ToPnl1->setProperty("Tag", 0);
    gCopy->setChecked(false);
    gPast->setChecked(true);
}

void TTreVewf::gPastClick()
{
    if (!addressable()) return;
    // Without a waiting copy there is nothing to paste. P is pressed in again because the click
    // has just released it.
    if (!copyPending()) {
        gPast->setChecked(true);
        return;
    }
    const TreeTarget target = currentTarget();
    // Unsaved rows are stored before the branch is written into the work database. If that fails
    // the copy is kept, and the marks go back to showing it as waiting.
    if (!StoreTreeItems()) {
        gCopy->setChecked(true);
        gPast->setChecked(false);
        return;
    }
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 준비중입니다. 잠시만..."));
    PasteResult result;
    const bool ran = boqforms::RunCommand(
        [&] { result = PasteBranch(boqforms::WorkDb(), target, BranchTransferPath()); }, {}, [] {
            // The wait window is taken down inside the failure callback as well as after the
            // command, so it does not cover what is shown when the paste fails.
            HideWait();
            Beep();
        });
    HideWait();
    if (!ran) {
        // Told by the edge; the copy is still in its file for another try.
        gCopy->setChecked(true);
        gPast->setChecked(false);
        return;
    }
    if (result.outcome != PasteOutcome::Done) {
        Beep();
        // A copy the file no longer holds cannot stay pending: it would
        // block every later copy.
        if (result.copyGone) endCopy();
        gCopy->setChecked(!result.copyGone);
        gPast->setChecked(result.copyGone);
        if (!result.message.isEmpty()) InfoMsg(result.message);
        return;
    }
    afterStructureChange();
    endCopy();
    // The pasted branch is not added item by item: the tree is read anew, which also selects the
    // root. The new model starts collapsed, so the root is opened to show the work types.
    BuildTree();
    TrView->expand(model_->index(0, 0));
}

// ---- item grid ------------------------------------------------------------

QString TTreVewf::kindOfCurrent() const
{
    // The kind is the trimmed TAG of the current row; "D" marks a breakdown row. An empty list
    // gives an empty text, which matches no kind.
    const Dataset &ds = dMf->TSlst;
    return ds.isOpen() && !ds.isEmpty() ? ds.text(u"TAG").trimmed() : QString();
}

void TTreVewf::AppDt1Click()
{
    if (!session_->scope()) return;
    // A typed row is filled in from cell to cell, so Enter is set to go right. The other way to
    // add rows, the item commands, sets the direction to down through its callback.
    SetEnterDirection(1);
    Dataset &ds = dMf->TSlst;
    if (!StoreTreeItems()) return;
    // The order number is read after storing. On an empty list there is no current row, and
    // addTypedRow is told so with an empty value instead of a number that could be taken for a
    // row.
    const std::optional<int> current = ds.isOpen() && !ds.isEmpty() ? std::optional<int>(ds.asInt(u"ODRF")) : std::nullopt;
    int order = 0;
    if (!boqforms::RunCommand([&] { order = session_->addTypedRow(current, InsertMode); })) return;
    refreshAt(order);
    syncGrid(1);
    GrdSlst->setFocus();
}

void TTreVewf::DelDt1Click()
{
    Dataset &ds = dMf->TSlst;
    if (!session_->scope() || !ds.isOpen() || ds.isEmpty() || !ConfirmMsg(QStringLiteral(" 정말로 삭제하시겠습니까??"))) {
        GrdSlst->setFocus();
        return;
    }
    if (!StoreTreeItems()) return;
    // The key is taken after storing and handed to the session, so the row to delete is named by
    // its key and not by the cursor's position.
    const QByteArray key = ds.rowKey(ds.recNo());
    int order = 0;
    if (!boqforms::RunCommand([&] { order = session_->deleteRow(key); })) return;
    refreshAt(order);
    RecalcTreeItems(false);
}

void TTreVewf::SlCalcClick()
{
    // Recalculating by this button is limited to the path of a leaf; on other nodes the click does
    // nothing.
    if (!IsLeafPath(pathText())) return;
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    RecalcTreeItems(false);
    HideWait();
}

void TTreVewf::SmBtn1Click()
{
    Dataset &ds = dMf->TSlst;
    if (!session_->scope() || !StoreTreeItems()) return;
    if (boqforms::RunSumMenu(this, ds, false)) RecalcTreeItems(false);
    syncGrid();
}

// Collects what the workbench needs to know of this window: the page, its place, the branch shown,
// the tree path and the project name. Without an installed opener the call does nothing, so
// callers need no check of their own.
void TTreVewf::openWorkbench(int page, const QRect &place, const QString &title)
{
    if (!openers().workbench) return;
    WorkbenchRequest request;
    request.page = page;
    request.owner = this;
    request.place = place;
    request.title = title;
    if (const auto scope = session_->scope()) request.branch = scope->codes();
    request.treePath = pathText();
    request.projectName = projectName_;
    openers().workbench(request);
}

void TTreVewf::GrdSlstDblClick()
{
    Dataset &ds = dMf->TSlst;
    if (modeOn() || !ds.isOpen() || ds.isEmpty()) return;
    if (kindOfCurrent() != u"D" || !StoreTreeItems()) return;
    const QRect g = geometry();
    // The count of document changes is compared before and after the workbench, so the list is
    // recalculated only if something changed meanwhile. The refresh is done in either case.
    const quint64 changes = dMf->DocumentChanges();
    // The workbench lies inside this window and leaves a strip of it visible. For a window of 1214
    // by 715 at 0,0 the place is 55,42 with a size of 1156 by 665.
    openWorkbench(0, QRect(g.left() + 55, g.top() + 42, g.width() - 58, g.height() - 50), QString());
    // The workbench re-priced the rows of the breakdown.
    refreshAt(currentOrder());
    if (dMf->DocumentChanges() != changes) RecalcTreeItems(false);
}

void TTreVewf::sPepleClick()
{
    Dataset &ds = dMf->TSlst;
    const auto scope = session_->scope();
    if (!scope || !ds.isOpen() || ds.isEmpty()) {
        QApplication::beep();
        return;
    }
    if (!StoreTreeItems()) return;
    GrdSlst->setFocus();
    int headCounts = 0;
    if (!boqforms::RunCommand([&] { headCounts = sheet::CountHeadCountRows(sheet::Page::Boq, *scope); })) return;
    // Without head-count rows there is nothing to tabulate. The user is offered the labour count
    // instead, started through its button so that it runs just as a click would, and only while
    // that button is enabled.
    if (headCounts == 0) {
        // The labour count is the grid's own command.
        if (sheet::WantsLabourCountNow() && SmLabr->isEnabled()) SmLabr->click();
        return;
    }
    // The left edge is set in by 260 so that most of the tree stays visible at its usual width. In
    // a window 1214 wide the workbench is 951 wide and ends at 1211, the same right margin as for
    // a breakdown.
    const QRect g = geometry();
    openWorkbench(1, QRect(g.left() + 260, g.top() + 44, g.width() - 263, g.height() - 50),
                  QStringLiteral("인건비산출집계표"));
    refreshAt(currentOrder());
    RecalcTreeItems(false);
}

void TTreVewf::prtBn1Click()
{
    Dataset &ds = dMf->TSlst;
    const auto scope = session_->scope();
    if (!scope || !ds.isOpen() || ds.isEmpty() || !openers().print || !StoreTreeItems()) return;
    report::PrintContext context;
    context.heading = report::HeadingOfTree(TopLabel->text());
    context.scope = {scope->acode, scope->bcode, scope->scode, scope->depth};
    // The height of the top-level window goes along with the request, or 0 when that window does
    // not exist.
    openers().print(PrintButton::TreeItems, context, this, AlstFm ? AlstFm->height() : 0);
}

void TTreVewf::GrdDeaADblClick()
{
    Dataset &list = dMf->qDList;
    if (!list.isOpen() || list.isEmpty()) return;
    const QRect g = geometry();
    // The close button is shown flat while the workbench is open and gets its raised look back
    // after the call returns.
    mExit0->setAutoRaise(true);
    // The workbench names the breakdown of the current line itself.
    openWorkbench(3, QRect(g.left() + 1, g.top() + 25, g.width() - 2, g.height()), QString());
    mExit0->setAutoRaise(false);
}

void TTreVewf::prtBn0Click()
{
    Dataset &list = dMf->qDList;
    if (!list.isOpen() || list.isEmpty() || !openers().print) return;
    report::PrintContext context;
    context.projectName = projectName_;
    openers().print(PrintButton::TreeBreakdowns, context, this, AlstFm ? AlstFm->height() : 0);
}

void TTreVewf::sClose1Click()
{
    if (!ConfirmMsg(QStringLiteral(" 현재의 작업을 끝마치겠습니까 ?"))) return;
    closing_ = true;
    accept();
}

void TTreVewf::reject()
{
    // Esc and the window's close go through the question of the close button.
    if (page_ == 0) {
        closing_ = true;
        accept();
    } else {
        sClose1Click();
    }
}

// The single way out for both pages. Nothing happens unless a close command set closing_, and each
// step that may fail returns before QDialog::done, leaving the window open.
void TTreVewf::done(int result)
{
    if (!closing_) return;
    // Lowered at once, so that after a refused close the next attempt has to pass through a close
    // command and its question again.
    closing_ = false;
    if (page_ == 0) {
        // The navigator and the grid let go of the list before it is closed, so neither is left
        // showing rows of a closed dataset.
        DBNav0->setDataset(nullptr);
        GrdDeaA->setModel(nullptr);
        CloseBreakdownList(*dMf);
    } else {
        // Formulas typed become quantities and cut rows go back where they
        // stood; while that fails the window stays.
        if (commands_->formulaOn() && !commands_->toggleFormula(sNoBtn)) return;
        // Runs after the formula step and before setMode(0), since cut rows are held by the mover
        // and must be back in the list before the mode is dropped and the rows are stored.
        if (mover_ && !mover_->close()) return;
        setMode(0);
        boqforms::RunCommand([&] { WriteIniInt(kIni, QStringLiteral("작업환경"), QStringLiteral("ArrowTag"), enterDirection()); });
        // Nothing typed is lost: when the list cannot be stored the window
        // stays open.
        if (!GridCommit::commitAll(this) || !session_->close()) return;
    }
    QDialog::done(result);
}

// Handles four things: the direction label, dragging by the title strip, double clicks in the
// grid, and the grid's keys. Returning true ends the event here; the rest goes on to the widget.
bool TTreVewf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DrPnl && event->type() == QEvent::MouseButtonPress) {
        ArrowBtnClick();
        return true;
    }
    if (watched == TpLabel) {
        auto *m = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            // The offset from the window's corner to the pointer is kept for the drag. With the
            // window at 100,50 and a press at 140,60 it is 40,10; moving the pointer to 300,200
            // then puts the corner at 260,190.
            dragOffset_ = m->globalPosition().toPoint() - frameGeometry().topLeft();
            dragging_ = true;
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragging_) {
            move(m->globalPosition().toPoint() - dragOffset_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == GrdSlst->viewport()) {
        // Ratio and breakdown rows open their windows; they are never edited in the grid.
        const QModelIndex at = GrdSlst->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (!at.isValid()) return false;
        Dataset &ds = dMf->TSlst;
        if (modeOn()) {
            // Marking toggles the row's mark; no other mode opens anything.
            if (mover_ && ds.isOpen() && at.row() < ds.rowCount()) {
                // The clicked row is made current first, because currentOrder reads the number of
                // the row to mark from the dataset.
                ds.setRecNo(at.row());
                boqforms::ToggleRowMark(*mover_, currentOrder(), moveView());
            }
            // In a mode the double click is used up even when no row was marked, so it cannot open
            // a cell editor.
            return true;
        }
        if (ds.isOpen() && at.row() < ds.rowCount()) {
            ds.setRecNo(at.row());
            if (kindOfCurrent() == u"D") {
                GrdSlstDblClick();
                return true;
            }
        }
        // Rows other than breakdowns are left to the item commands. The result says whether the
        // row was opened; false lets the grid treat the double click as its own.
        return commands_->openRow(at.row());
    }
    if (event->type() != QEvent::KeyPress || watched != GrdSlst) return QDialog::eventFilter(watched, event);
    // The item keys get the first chance at a key press. One they do not take goes to the dialog's
    // filter and on to the grid, so ordinary typing and cursor keys still work.
    return commands_->gridKey(static_cast<QKeyEvent *>(event), *keys_) || QDialog::eventFilter(watched, event);
}

