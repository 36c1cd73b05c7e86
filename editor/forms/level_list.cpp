/*
 * Builds one page of a work type list: a toolbar, the grid and a totals row, bound to the dataset
 * and model for the page's level and table. User commands arrive through buttons or through the
 * grid's event filter and run against the work database inside RunCommand, after which the dataset
 * is refreshed and the grid put back on its record. The dataset's current record is the shared
 * state: grid selection moves it, syncGrid carries it back, and the commands take their row from
 * it. Totals are read again after changes, and the change page takes its own branch with before
 * and after sides.
 */
#include "level_list.h"

#include "top_list_form.h"
#include "change_list.h"
#include "change_widgets.h"
#include "column_fit.h"
#include "current_row_grid.h"
#include "effect_label.h"
#include "forms_common.h"
#include "record_navigator.h"
#include "window_openers.h"
#include "line_entry_dialog.h"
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

// The models belong to dMf and are handed out by reference, so column settings made through the
// result stay with the shared model, not with one page. Levels other than 0 and 1 fall through to
// the lowest list.
DatasetModel &ModelOfLevel(int level, DocTable table)
{
    const bool change = table == DocTable::Change;
    switch (level) {
    case 0: return change ? dMf->dAcst : dMf->dAlst;
    case 1: return change ? dMf->dBcst : dMf->dBlst;
    default: return change ? dMf->dFcst : dMf->dFlst;
    }
}

// The object names of the page's controls: page 0's, or the change page's.
struct ControlNames {
    // NamesOf fills these by position, so a field added or moved here must be added or moved in
    // each of its brace lists too.
    const char *toolbar, *add, *edit, *del, *calc, *excel, *sum, *moveLabel, *grid;
};

// On the BOQ page the calc, grid and Excel names vary with the level; the rest are fixed. The
// change page names follow no regular pattern (the delete button is DelBtnc at levels 0 and 1 but
// DelcBn at level 2), so they are spelled out per level.
ControlNames NamesOf(int level, DocTable table)
{
    if (table == DocTable::Boq) {
        const char *calc = level == 0 ? "AlstCalc" : level == 1 ? "BlstCalc" : "FlstCalc";
        const char *grid = level == 0 ? "GrdAlst" : level == 1 ? "GrdBlst" : "GrdFlst";
        return {"ToPnl0", "AppBtn0", "EdtBtn0", "DelBtn0", calc, level == 0 ? "ExcelBtn0" : "ExcelBtn", "SumBtn0",
                "TagLabel", grid};
    }
    switch (level) {
    case 0: return {"ToPnl1", "AppcBtn", "EdtcBtn", "DelBtnc", "AcstCalc", "ExcelBtn1", "SumBtn2", "TagLabeC", "GrdAcst"};
    case 1: return {"ToPnl1", "AppBtnc", "EdtBtnc", "DelBtnc", "BcstCalc", "ExclcBtn", "SumBtn2", "TagLabeC", "GrdBcst"};
    default: return {"ToPnl1", "AppBtnc", "EdtBtnc", "DelcBn", "FcstCalc", "ExclcBtn", "SumBtn2", "TagLabeC", "GrdFcst"};
    }
}

// The first index picks the strip above the grid (before) or the one below it (difference). Level
// 1 with before true gives names[1][1], tBcstGrd. The clamp keeps an out-of-range level inside the
// three columns.
const char *StripName(int level, bool before)
{
    static const char *const names[2][3] = {{"bAcstGrd", "bBcstGrd", "bFcstGrd"}, {"tAcstGrd", "tBcstGrd", "tFcstGrd"}};
    return names[before ? 1 : 0][std::clamp(level, 0, 2)];
}

} // namespace

// The order of construction matters: ToPnl0 and tools_ must exist before toolButton is called, the
// model needs its columns before widths are fitted, and the grid needs its model before its
// selection model can be connected. The order of additions to the vertical layout is the order on
// screen.
LevelListPage::LevelListPage(int level, QWidget *parent, DocTable table) : QWidget(parent), level_(level), table_(table)
{
    const ControlNames names = NamesOf(level, table);
    const bool change = table == DocTable::Change;
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);

    ToPnl0 = new QFrame(this);
    ToPnl0->setObjectName(QString::fromLatin1(names.toolbar));
    tools_ = new QHBoxLayout(ToPnl0);
    tools_->setContentsMargins(2, 2, 2, 2);
    const bool top = level == 0;
    AppBtn0 = toolButton(QString::fromLatin1(names.add), top ? QStringLiteral("공종") : QStringLiteral("등록"),
                         QStringLiteral("공종등록|새로운 공종명을 등록합니다. 단축키 F2와 동일합니다."));
    EdtBtn0 = toolButton(QString::fromLatin1(names.edit), QStringLiteral("수정"),
                         QStringLiteral("공종수정|현재 선택한 공종명을 수정합니다.  단축키 F3과 동일합니다."));
    DelBtn0 = toolButton(QString::fromLatin1(names.del), QStringLiteral("삭제"),
                         QStringLiteral("공종삭제|현재 선택한 공종명이나 기타내용을 삭제합니다."));
    // Three buttons are in the layout by now, so this is 3: buttons added later by addToolButton
    // land between delete and recalculation.
    extraAt_ = tools_->count();
    CalcBtn = toolButton(QString::fromLatin1(names.calc), QStringLiteral("정렬"),
                         QStringLiteral("금액정렬|내역서 금액을 재계산합니다."));
    // The top list keeps this button as an object, named and connected, but does not show it.
    CalcBtn->setVisible(!top);
    SumBtn0 = toolButton(QString::fromLatin1(names.sum), QStringLiteral("합계"),
                         QStringLiteral("집계메뉴|집계메뉴 소계, 계, 합계메뉴를 호출하는 버튼이며 단축키 F10과 같습니다."));
    ExcelBtn = toolButton(QString::fromLatin1(names.excel), QStringLiteral("엑셀"),
                          QStringLiteral("액셀전송|내역서 작업 내용을 액셀파일 형태로 넘깁니다."));
    prtBtn0 = toolButton(change ? QStringLiteral("prtBtn1") : QStringLiteral("prtBtn0"), QStringLiteral("인쇄"),
                         change ? QStringLiteral("인쇄|변경내역서를 인쇄합니다.") : QStringLiteral("인쇄|내역서를 인쇄합니다."));
    // The change page prints and exports through its form; page 0 through
    // the program's openers.
    ExcelBtn->setEnabled(change || bool(openers().excel));
    // The openers are looked at once, while the page is built. On page 0 an opener registered
    // afterwards does not enable its button.
    prtBtn0->setEnabled(change || bool(openers().print));
    tools_->addStretch();
    TagLabel = new TLabelE(ToPnl0);
    TagLabel->setObjectName(QString::fromLatin1(names.moveLabel));
    TagLabel->setText(change ? QStringLiteral("[이동]") : QStringLiteral("자료이동"));
    TagLabel->setFontColor(Qt::red);
    QFont italic = TagLabel->font();
    italic.setItalic(true);
    TagLabel->setFont(italic);
    // Tag holds the move mode: 0 is off, 1 is on. moveMode reads it back from here, so the label
    // is more than a display.
    TagLabel->setProperty("Tag", 0);
    TagLabel->hide();
    tools_->addWidget(TagLabel);
    DBNav0 = new TDBNavigator(ToPnl0, change ? QStringLiteral("DBNav1") : QStringLiteral("DBNav0"));
    tools_->addWidget(DBNav0);
    v->addWidget(ToPnl0);
    // Has to come between the toolbar and the grid, because the strip is appended to the page
    // layout at this point.
    if (change) buildStrips(v);

    grid_ = new QTableView(this);
    grid_->setObjectName(QString::fromLatin1(names.grid));
    grid_->setProperty("Tag", level + 1);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // In-place editing is off; rows are changed through the line dialog, which leaves Enter and F2
    // free for the page's own commands.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    SetHint(grid_, level != 0 ? QStringLiteral("선택Enter /저장 Alt+S /등록F2 /수정F3 /삭제Delete /이동F9 /집계F10 /정렬 Alt+R /Help F1")
                      : change   ? QStringLiteral("선택Enter /등록F2 /수정F3 /삭제Delete /이동F9 /집계F10 /저장 Alt+S /정렬 Alt+R /Help F1")
                                 : QStringLiteral("선택Enter /등록F2 /수정F3 /삭제Delete /이동F9 /집계F10 /정렬 Alt+R /Help F1"));
    // The filter sees key presses before the table view does, so Enter, Delete and the function
    // keys can be taken over.
    grid_->installEventFilter(this);
    DatasetModel &model = ModelOfLevel(level, table);
    if (change) {
        // The grid shows the after-change amounts (PCTC12 and its neighbours). The before amounts
        // and the differences of the same record appear in the strips above and below it.
        model.setColumns({GridColumn(QStringLiteral("rTg"), QStringLiteral("No"), 0, true, {}, Qt::AlignRight | Qt::AlignVCenter),
                          GridColumn(QStringLiteral("NOADD"), QStringLiteral("공          종          명 "), 0, true),
                          GridColumn(QStringLiteral("INO"), QStringLiteral("수 량"), 0, true),
                          GridColumn(QStringLiteral("UNIT"), QStringLiteral("단  위"), 0, true, {}, Qt::AlignCenter),
                          GridColumn(QStringLiteral("PCTC12"), QStringLiteral("자    재    비"), 0, true),
                          GridColumn(QStringLiteral("LCTC12"), QStringLiteral("노    무    비"), 0, true),
                          GridColumn(QStringLiteral("SCTC12"), QStringLiteral("경        비"), 0, true),
                          GridColumn(QStringLiteral("CTCTAL"), QStringLiteral("계"), 0, true),
                          GridColumn(QStringLiteral("ETC"), QStringLiteral("비     고"), 0, true)});
    } else {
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
    }
    grid_->setModel(&model);
    FitNumbersOf(grid_);
    // Remark width on the change page: 145, 140 or 135 for levels 0, 1 and 2. Page 0 uses 145 at
    // the top and 140 below.
    const int changeRemark = top ? 145 : level == 1 ? 140 : 135;
    // The widths match the model's columns by position, nine of each, so a column added to either
    // setColumns call needs an entry here as well.
    FitColumnWidths(grid_, {{30}, {top ? 270 : 287}, {change ? 38 : 50, kQuantityFormat}, UnitColumn(change ? 57 : 45),
                            {100, kTotalFormat, true}, {100, kTotalFormat, true}, {100, kTotalFormat, true},
                            {110, kTotalFormat, true},
                            {change ? changeRemark : top ? 145 : 140}});
    // Connected after setModel, since setting a model gives the view a new selection model. Grid
    // rows and record numbers are the same zero-based count. The comparison stops the round trip:
    // when syncGrid selects the row the dataset is already on, nothing is moved again.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (cur.isValid() && dataset().isOpen() && dataset().recNo() != cur.row()) dataset().setRecNo(cur.row());
    });
    // The callback is tested at the time of the double click, so the owner may set it after the
    // page is built or leave it unset.
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (drillDown) drillDown();
    });
    v->addWidget(grid_, 1);

    BtmPnl0 = new QFrame(this);
    BtmPnl0->setObjectName(change ? QStringLiteral("BtmPnl1") : QStringLiteral("BtmPnl0"));
    if (change) {
        // The difference strip of the current row, then both sides' totals.
        auto *box = new QVBoxLayout(BtmPnl0);
        box->setContentsMargins(2, 2, 2, 2);
        auto *strip = new QFrame(BtmPnl0);
        strip->setObjectName(QStringLiteral("bAcstPnl"));
        auto *sh = new QHBoxLayout(strip);
        sh->setContentsMargins(0, 0, 0, 0);
        sh->addWidget(new QLabel(QStringLiteral("증 감 내 역 "), strip));
        // Shows the m-fields of the dataset's current record, so it follows the selection without
        // a query of its own.
        differenceGrid = new CurrentRowGrid(&dataset(),
                                            {GridColumn(QStringLiteral("mPST12"), QStringLiteral("자재비"), 0, true),
                                             GridColumn(QStringLiteral("mLST12"), QStringLiteral("노무비"), 0, true),
                                             GridColumn(QStringLiteral("mSST12"), QStringLiteral("경비"), 0, true),
                                             GridColumn(QStringLiteral("mCTTAL"), QStringLiteral("계"), 0, true)},
                                            {MoneyFieldColumn(100, kAmountFormat), MoneyFieldColumn(100, kAmountFormat),
                                             MoneyFieldColumn(100, kAmountFormat), MoneyFieldColumn(110, kAmountFormat)},
                                            strip);
        differenceGrid->setObjectName(QString::fromLatin1(StripName(level, false)));
        sh->addWidget(differenceGrid);
        sh->addStretch();
        box->addWidget(strip);
        changeTotals = new ChangeTotalsBar(BtmPnl0);
        box->addWidget(changeTotals);
        // The after-change totals are the list's totals.
        LPCST11 = changeTotals->cLCST12B;
        // These pointers borrow the bar's fields, which stay owned by the bar. On the change page
        // the figures are written through the bar itself.
        LLCST11 = changeTotals->cLCST22B;
        LSCST11 = changeTotals->cLCST32B;
        LCSTTAL = changeTotals->cLCSTotB;
    } else {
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
    }
    // Disabling the frame disables its children too, so the totals take neither focus nor input
    // and the keyboard stays with the grid.
    BtmPnl0->setEnabled(false);
    v->addWidget(BtmPnl0);

    connect(AppBtn0, &QToolButton::clicked, this, &LevelListPage::AppBtn0Click);
    connect(EdtBtn0, &QToolButton::clicked, this, &LevelListPage::EdtBtn0Click);
    connect(DelBtn0, &QToolButton::clicked, this, &LevelListPage::DelBtn0Click);
    connect(CalcBtn, &QToolButton::clicked, this, &LevelListPage::RecalcClick);
    connect(SumBtn0, &QToolButton::clicked, this, &LevelListPage::SumBtn0Click);
    // An unset callback, a closed dataset or an empty list makes the click do nothing; the Excel
    // button below keeps the same rule.
    connect(prtBtn0, &QToolButton::clicked, this, [this] {
        if (print && dataset().isOpen() && !dataset().isEmpty()) print();
    });
    connect(ExcelBtn, &QToolButton::clicked, this, [this] {
        if (excel && dataset().isOpen() && !dataset().isEmpty()) excel();
    });
    DBNav0->setDataset(&dataset());
    DBNav0->setGrid(grid_);
    // The navigator moves the dataset, not the selection, so the grid has to be brought along
    // after each move.
    DBNav0->setAfterMove([this] { syncGrid(); });
}

// Appends at the right end of the toolbar, so the order of the calls in the constructor is the
// order of the buttons.
QToolButton *LevelListPage::toolButton(const QString &name, const QString &caption, const QString &hint)
{
    QToolButton *b = MakeToolButton(ToPnl0, name, caption, hint);
    tools_->addWidget(b);
    return b;
}

// Reparents the caller's button to the toolbar and gives it no focus, so a click leaves the
// keyboard with the grid. The insert position advances with each call: the first extra button goes
// to index 3, the next to 4, which keeps them in call order.
void LevelListPage::addToolButton(QToolButton *button)
{
    button->setParent(ToPnl0);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    tools_->insertWidget(extraAt_++, button);
}

// Builds the before-change strip. It reads level_, so that member must be set before the call, as
// the constructor's initializer list does.
void LevelListPage::buildStrips(QVBoxLayout *page)
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("tAcstPnl"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(2, 0, 2, 0);
    h->addWidget(new QLabel(QStringLiteral("변경전"), panel));
    // Takes the same amount fields that page 0 shows in its grid, here read from the change
    // dataset's current record.
    beforeGrid = new CurrentRowGrid(&dataset(),
                                    {GridColumn(QStringLiteral("PCST12"), QStringLiteral("자재비"), 0, true),
                                     GridColumn(QStringLiteral("LCST12"), QStringLiteral("노무비"), 0, true),
                                     GridColumn(QStringLiteral("SCST12"), QStringLiteral("경비"), 0, true),
                                     GridColumn(QStringLiteral("CSTTAL"), QStringLiteral("계"), 0, true)},
                                    {MoneyFieldColumn(100, kAmountFormat), MoneyFieldColumn(100, kAmountFormat),
                                     MoneyFieldColumn(100, kAmountFormat), MoneyFieldColumn(110, kAmountFormat)},
                                    panel);
    beforeGrid->setObjectName(QString::fromLatin1(StripName(level_, true)));
    h->addWidget(beforeGrid);
    h->addStretch();
    // Display only: disabled so that it cannot take the focus from the grid.
    panel->setEnabled(false);
    page->addWidget(panel);
}

Dataset &LevelListPage::dataset() const { return DatasetOfLevel(level_, table_); }

WorkTypeList LevelListPage::list() const { return ListOfLevel(level_, table_); }

// Returns a reference, so a page without a totals bar needs an object that outlives the call; the
// static empty totals serve for that.
const rollup::ChangeLevelTotals &LevelListPage::changeTotalsShown() const
{
    static const rollup::ChangeLevelTotals none;
    return changeTotals ? changeTotals->totals() : none;
}

bool LevelListPage::moveMode() const { return TagLabel->property("Tag").toInt() == 1; }

// The condition and its parameters are taken from one list value so that they belong together.
// Rows come in ODRF order, the order that moving and renumbering work with. Database errors are
// left to the caller, which is why AppBtn0Click wraps the call in RunCommand.
void LevelListPage::openRows()
{
    const WorkTypeList l = list();
    dataset().setTableSelect(TableName(l.table), l.where(), l.params(), QStringLiteral("ODRF"));
    dataset().open();
    syncGrid();
}

// Carries the dataset's position to the grid, the opposite direction of the selection handler. A
// closed or empty dataset has no row to select and is left alone.
void LevelListPage::syncGrid()
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    const QModelIndex index = grid_->model()->index(ds.recNo(), 1);
    grid_->setCurrentIndex(index);
    grid_->scrollTo(index);
}

// totals_ keeps the figures as numbers; the fields receive text only and are not read back here.
void LevelListPage::setTotals(const rollup::LevelTotals &t)
{
    totals_ = t;
    LPCST11->setText(WholeUnits(t.P));
    LLCST11->setText(WholeUnits(t.L));
    LSCST11->setText(WholeUnits(t.S));
    LCSTTAL->setText(WholeUnits(t.T));
}

// Needs the totals bar, so it is for the change page. The bar gets both sides, while totals_ keeps
// just the after-change side, which counts as the list's totals.
void LevelListPage::setTotals(const rollup::ChangeLevelTotals &t)
{
    changeTotals->setTotals(t);
    totals_ = {t.PC, t.LC, t.SC, t.TC};
}

// Totals are computed first, then the rows are refreshed, and the display is set last. If an
// earlier step throws, setTotals is not reached and the previous figures stay.
void LevelListPage::refreshTotals()
{
    if (changePage()) {
        const rollup::ChangeLevelTotals t = ChangeListTotals(WorkDb(), list());
        if (dataset().isOpen()) dataset().refresh();
        setTotals(t);
        return;
    }
    const rollup::LevelTotals t = ListTotals(WorkDb(), list());
    if (dataset().isOpen()) dataset().refresh();
    setTotals(t);
}

// Returns false when the totals could not be read. The work runs inside RunCommand so that the
// wait cursor, which Qt keeps on a stack, is restored after a failure as well.
bool LevelListPage::ShowTotals()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool shown = RunCommand([&] { refreshTotals(); });
    syncGrid();
    grid_->setFocus();
    QApplication::restoreOverrideCursor();
    return shown;
}

// Gives the dialog the top list's geometry when that form exists, and the screen width, with 1024
// where the widget has no screen. Callers apply this setup first and load the entry afterwards.
void LevelListPage::prepareLineDialog(TInPutf &dialog, bool edit)
{
    DialogContext ctx;
    if (AlstFm) ctx.topList = AlstFm->geometry();
    ctx.screenWidth = screen() ? screen()->geometry().width() : 1024;
    dialog.applySetup(changePage() ? ChangeLineSetup(edit, ctx) : WorkTypeLineSetup(edit, ctx));
}

// beforeAdd can veto the command by returning false. A list that is not yet open is opened first,
// and a failure there ends the command before a dialog appears.
void LevelListPage::AppBtn0Click()
{
    if (beforeAdd && !beforeAdd()) return;
    if (!dataset().isOpen() && !RunCommand([&] { openRows(); })) return;
    // An empty list has no row to insert at, so the mode is set to append.
    if (dataset().isEmpty()) SetEditMode(QStringLiteral("추가"));
    // The dialog's result is not used. Comparing the document's change count before and after
    // tells whether anything was stored, so a cancelled dialog costs no recalculation.
    const quint64 changes = dMf->DocumentChanges();
    TInPutf dialog(window());
    prepareLineDialog(dialog, false);
    if (changePage()) dialog.setChangeEntry(NewChangeLineEntry(), level_, true);
    else dialog.setEntry(LineEntry{});
    // Nothing lies below level 2, so the sub-level choice is hidden. The change page passes its
    // level with the entry instead.
    if (level_ == 2 && !changePage()) dialog.hideSubLevelBox();
    dialog.exec();
    if (dMf->DocumentChanges() != changes) ShowTotals();
    syncGrid();
}

// Rows tagged T are not editable and are skipped silently. For others the record is read again
// from the database by its code, so the dialog starts from stored values and not from the grid's
// copy.
void LevelListPage::EdtBtn0Click()
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty() || ds.text(u"TAG").trimmed() == u"T") return;
    const std::optional<int> code = CurrentCode(level_, table_);
    if (changePage()) {
        std::optional<ChangeRow> row;
        bool editable = true;
        // The order of the tests matters: the code is dereferenced only once it is known to exist,
        // and row is checked last because the query can succeed and still find no such record.
        if (!code || !RunCommand([&] {
                row = ChangeListRow(WorkDb(), list(), *code);
                if (row) editable = ChangeLineKindEditable(WorkDb(), list(), *row);
            }) || !row)
            return;
        const quint64 changes = dMf->DocumentChanges();
        TInPutf dialog(window());
        prepareLineDialog(dialog, true);
        dialog.setChangeEntry(ChangeLineEntryOfRow(*row), level_, editable);
        dialog.exec();
        if (dMf->DocumentChanges() != changes) ShowTotals();
        syncGrid();
        return;
    }
    std::optional<BoqRow> row;
    if (!code || !RunCommand([&] { row = ListRow(WorkDb(), list(), *code); }) || !row) return;
    const quint64 changes = dMf->DocumentChanges();
    TInPutf dialog(window());
    prepareLineDialog(dialog, true);
    dialog.setEntry(LineEntryOfRow(*row));
    if (level_ < 2) {
        // The kind and sub-levels are locked once a row carrying this list's own letter has rows
        // beneath it: with 3 rows below it is locked, with 0 it stays open. Rows with another tag
        // are not counted.
        bool locked = false;
        if (row->TAG.trimmed() == list().letter())
            RunCommand([&] { locked = CountRowsBelow(WorkDb(), list(), *code) > 0; });
        dialog.lockKindAndSubLevels(locked);
    } else {
        dialog.hideSubLevelBox();
    }
    dialog.exec();
    if (dMf->DocumentChanges() != changes) ShowTotals();
    syncGrid();
}

// Asks first, then deletes the current row by its code. The totals are read again only if both the
// deletion and the refresh went through.
void LevelListPage::DelBtn0Click()
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    if (!ConfirmMsg(QStringLiteral(" 자료를 정말 삭제하겠습니까?"))) return;
    const std::optional<int> code = CurrentCode(level_, table_);
    // Position and row count are taken before the deletion, while the row still exists. With 5
    // rows, deleting ODRF 2 passes 2 to RefreshAt, since 2 < 5; deleting ODRF 5 passes no
    // position.
    const int a = ds.asInt(u"ODRF");
    const int n = ds.rowCount();
    if (!code) return;
    if (!RunCommand([&] {
            DeleteLine(WorkDb(), list(), *code);
            RefreshAt(ds, a < n ? std::optional<int>(a) : std::nullopt);
        }))
        return;
    ShowTotals();
}

// Turning the mode on marks the current row in the database; turning it off clears the list's
// marks. The toolbar and label change only after that succeeded, so a failed command leaves the
// page in the mode it was in.
void LevelListPage::SetMoveMode(bool on)
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    const bool ok = RunCommand([&] {
        if (on) {
            if (const std::optional<int> code = CurrentCode(level_, table_)) MarkForMove(WorkDb(), list(), *code);
        } else {
            ClearMoveMarks(WorkDb(), list());
        }
        ds.refresh();
    });
    if (!ok) return;
    syncGrid();
    // The disabled toolbar blocks the buttons during a move and is also what F9 looks at to decide
    // the direction of the switch.
    ToPnl0->setEnabled(!on);
    TagLabel->setVisible(on);
    TagLabel->setProperty("Tag", on ? 1 : 0);
}

// Uses the row current at the time of Enter as the target for the rows marked earlier, then places
// the dataset where they landed.
void LevelListPage::MoveMarkedRows()
{
    Dataset &ds = dataset();
    const std::optional<int> target = CurrentCode(level_, table_);
    if (target) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RunCommand([&] {
            // The qualifier is needed: inside the class the plain name means this method, not the
            // database function of the same name.
            const int landed = boq::MoveMarkedRows(WorkDb(), list(), *target);
            RefreshAt(ds, landed);
        });
        QApplication::restoreOverrideCursor();
        QApplication::beep();
    }
    syncGrid();
    grid_->setFocus();
    // Move mode ends here whatever the outcome, even when there was no target row; Tag, label and
    // toolbar are reset together so that moveMode and F9 agree.
    TagLabel->hide();
    TagLabel->setProperty("Tag", 0);
    ToPnl0->setEnabled(true);
}

void LevelListPage::RenumberRows()
{
    Dataset &ds = dataset();
    if (!ds.isOpen()) return;
    // The position is remembered before renumbering and handed to RefreshAt afterwards; an empty
    // list has none to remember.
    const std::optional<int> a = ds.isEmpty() ? std::nullopt : std::optional<int>(ds.asInt(u"ODRF"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunCommand([&] {
        boq::RenumberRows(WorkDb(), list());
        RefreshAt(ds, a);
    });
    syncGrid();
    grid_->setFocus();
    QApplication::restoreOverrideCursor();
}

void LevelListPage::SumBtn0Click()
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    // Here the row count decides whether totals are read again: going from 12 rows to 13 does it,
    // an unchanged count does not.
    const int before = ds.rowCount();
    {
        // The inner block destroys the dialog before the totals are read.
        TInPutf dialog(window());
        dialog.applySetup(SumMenuSetup(changePage()));
        dialog.exec();
    }
    if (ds.rowCount() != before) ShowTotals();
    syncGrid();
}

// RunCommand stands between showing and hiding the wait bar, so the bar is taken down after a
// failure too. The recalculated totals are shown at once; ShowTotals then runs only on success and
// also returns the focus to the grid.
void LevelListPage::RecalcClick()
{
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    const bool ok = RunCommand([&] {
        if (changePage()) {
            const rollup::ChangeLevelTotals t = RecalcChangeList(WorkDb(), list());
            if (dataset().isOpen()) dataset().refresh();
            setTotals(t);
            return;
        }
        const rollup::LevelTotals t = RecalcList(WorkDb(), list());
        if (dataset().isOpen()) dataset().refresh();
        setTotals(t);
    });
    HideWait();
    syncGrid();
    if (ok) ShowTotals();
}

// Returning true consumes the key, so neither the table view nor the surrounding window acts on
// it. In move mode Escape, Delete, F2 and F3 are swallowed without effect, while Enter drops the
// marked rows instead of opening the level below.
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
        // Escape is consumed even when no callback runs, so a surrounding dialog does not close on
        // it by itself.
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
        // An enabled toolbar means no move is under way, so F9 starts one; pressed again it finds
        // the toolbar disabled and cancels.
        SetMoveMode(ToPnl0->isEnabled());
        return true;
    case Qt::Key_F10:
        SumBtn0Click();
        return true;
    case Qt::Key_F1:
        if (help) help();
        return true;
    case Qt::Key_R:
        // Without Alt the letter goes on to the table view, as does S below when Alt is missing,
        // no save callback is set or a move is under way.
        if (k->modifiers() & Qt::AltModifier) {
            RenumberRows();
            return true;
        }
        break;
    case Qt::Key_S:
        if ((k->modifiers() & Qt::AltModifier) && save && !moving) {
            save();
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
