/*
 * Lets the user edit the items of one work type in a dialog laid over the shared dataset
 * dMf->TSmst. A typed value goes into the dataset, applyPending stores it, and RecalcItemTotals
 * reworks the rows in the database, reads them again and refills the strips and total lines.
 * Commands that write to the database directly therefore store first and reopen the dataset
 * afterwards. moveMode_ runs through normal (0), marking (1) and cut rows waiting to be pasted
 * (2), and decides which input is accepted. Closing goes through done(), which keeps the sheet
 * open until its rows and totals are stored.
 */
#include "item_sheet.h"

#include "column_fit.h"
#include "column_strip.h"
#include "command_edge.h"
#include "db_grid.h"
#include "grid_commit.h"
#include "item_grid_keys.h"
#include "entry_dialog.h"
#include "ini_access.h"
#include "main_window.h"
#include "message_box.h"
#include "module_values.h"
#include "money_text.h"
#include "print_dialog.h"
#include "progress_exports.h"
#include "progress_module.h"
#include "program_folder.h"
#include "progress_rules.h"
#include "record_navigator.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "wait_window.h"
#include "window_drag.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace progress {

namespace {

const QString kIni = QStringLiteral("JaxoNCfg.ini");

// Grid columns that take typing, and where Enter moves to the right from them.
bool IsNumberColumn(int c) { return c == 4 || c == 5 || c == 7 || c == 9; }
// These numbers are positions in the list given to setColumns in the constructor, as are those in
// NextRightColumn and the strips, so inserting or moving a column means changing them together.
// Columns 0, 6, 8, 10, 11 and 12 are in neither set and refuse typing.
bool IsTextColumn(int c) { return c == 1 || c == 2 || c == 3 || c == 13; }
// Skips the computed amounts: from the quantity in 4 the walk goes 5, 7, 9 and then 13. Other
// columns step by one, so 3 leads to 4, and 13 stays at 13 because of the min.
int NextRightColumn(int c)
{
    switch (c) {
    case 4: return 5;
    case 5: return 7;
    case 7: return 9;
    case 9: return 13;
    default: return std::min(c + 1, 13);
    }
}

} // namespace

// Builds the widgets and connections without reading items; the rows are opened at the first show.
// `level` is kept because it decides both the scope of the list and which dataset receives the
// totals at the close.
TSlstFm::TSlstFm(QWidget *owner, int level) : QDialog(owner), level_(level)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("내역서작업"));
    auto *outer = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("공종No"), this));
    LsNo = new QLabel(this);
    title->addWidget(LsNo);
    title->addWidget(new QLabel(QStringLiteral("공종명"), this));
    LjName = new QLabel(this);
    title->addWidget(DragsWindow(LjName), 1);
    const auto tool = [this](QHBoxLayout *row, const char *name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    HelpBtn = tool(title, "HelpBtn", QStringLiteral("도움말"), QStringLiteral("도움말 내용을 보여줍니다."));
    sClose = tool(title, "sClose", QStringLiteral("닫기"), QStringLiteral("닫기"));
    outer->addLayout(title);

    auto *tools = new QHBoxLayout;
    AppDt2 = tool(tools, "AppDt2", QStringLiteral("추가"), QStringLiteral(" 타이프로 직접자료를 추가합니다.  F2키와 동일..."));
    DelDt2 = tool(tools, "DelDt2", QStringLiteral("삭제"), QStringLiteral("현재선택한 자료를 삭제합니다."));
    AlMnus = tool(tools, "AlMnus", QStringLiteral("완료"), QStringLiteral("마지막 기성을 마무리하기 위한 전체기성 일괄작업..."));
    SmCalc = tool(tools, "SmCalc", QStringLiteral("금액정렬"), QStringLiteral("내역서 금액을 재계산합니다."));
    SmBtn2 = tool(tools, "SmBtn2", QStringLiteral("집계"), QStringLiteral("집계메뉴"));
    mlExcl = tool(tools, "mlExcl", QStringLiteral("액셀전송"), QStringLiteral("엑셀전송"));
    ptBtn2 = tool(tools, "ptBtn2", QStringLiteral("인쇄"), QStringLiteral("인쇄"));
    CpmPst = tool(tools, "CpmPst", QStringLiteral("자료이동"), QStringLiteral("자료이동 모드에서 설정한 자료를 이동합니다."));
    // The paste button and the move label stay hidden until SetItemMoveMode shows them.
    CpmPst->setVisible(false);
    TagLabeM = new QLabel(QStringLiteral("[이동]"), this);
    TagLabeM->setVisible(false);
    tools->addWidget(TagLabeM);
    ArrowBnm = tool(tools, "ArrowBnm", QStringLiteral("↓"), QStringLiteral("Enter 방향"));
    DmPnl = new QToolButton(this);
    DmPnl->setObjectName(QStringLiteral("DmPnl"));
    DmPnl->setAutoRaise(true);
    tools->addWidget(DmPnl);
    tools->addStretch(1);
    DBNav = new TDBNavigator(this, QStringLiteral("DBNav"));
    tools->addWidget(DBNav);
    outer->addLayout(tools);

    GrdSmst = new THDBGrid(this);
    // The model belongs to dMf and not to the sheet, so this column list replaces whatever the
    // model had before.
    DatasetModel &model = dMf->dSmst;
    model.setColumns({
        GridColumn(QStringLiteral("rTg"), QStringLiteral("◎"), 0, true),
        GridColumn(QStringLiteral("NAME"), QStringLiteral("명              칭")),
        GridColumn(QStringLiteral("STAN"), QStringLiteral("규         격")),
        GridColumn(QStringLiteral("UNIT"), QStringLiteral("단위")),
        GridColumn(QStringLiteral("NOB"), QStringLiteral("수 량")),
        GridColumn(QStringLiteral("PSTB11"), QStringLiteral("자재단가")),
        // A material amount is a text (it may read "지   급"), right-aligned as the other amounts.
        GridColumn(QStringLiteral("PSTB22"), QStringLiteral("금회자재비"), 0, true, {}, Qt::AlignRight | Qt::AlignVCenter),
        GridColumn(QStringLiteral("LSTB11"), QStringLiteral("노무단가")),
        GridColumn(QStringLiteral("LSTB22"), QStringLiteral("금회노무비"), 0, true),
        GridColumn(QStringLiteral("SSTB11"), QStringLiteral("경비단가")),
        GridColumn(QStringLiteral("SSTB22"), QStringLiteral("금 회 경 비"), 0, true),
        GridColumn(QStringLiteral("TSTB32"), QStringLiteral("금회기성계"), 0, true),
        GridColumn(QStringLiteral("mCstrB"), QStringLiteral("금회비율"), 0, true),
        GridColumn(QStringLiteral("ETC"), QStringLiteral("비       고")),
    });
    GrdSmst->setModel(&model);
    // One width entry per model column, in the same order: fourteen here for the fourteen columns
    // above.
    FitColumnWidths(GrdSmst, {{20}, {170}, {115}, UnitColumn(30), {45, kQuantityFormat},
                              MoneyFieldColumn(73, kAmountFormat), MoneyFieldColumn(78, kAmountFormat),
                              MoneyFieldColumn(73, kAmountFormat), MoneyFieldColumn(78, kAmountFormat),
                              MoneyFieldColumn(73, kAmountFormat), MoneyFieldColumn(78, kAmountFormat),
                              MoneyFieldColumn(78, kAmountFormat),
                              // The ratio of a price far above the contract runs to the amounts' digits.
                              MoneyFieldColumn(53, kRateFormat), {88}});
    // Help only outside move mode; F11 writes into the text columns only.
    keys_ = std::make_unique<boqforms::ItemGridKeys>(
        dMf->TSmst, [this] { return moveMode_; },
        boqforms::ItemGridKeys::Commands{.close = {},
                                         .insertMode =
                                             [this] {
                                                 if (TfmstUntf *main = mainWindow()) main->SendEditMode();
                                             },
                                         .remove = [this] { DelDt2Click(); },
                                         .help =
                                             [this] {
                                                 if (moveMode_ == 0) ShowProgressHelp(QStringLiteral("mcs02.htm"));
                                             },
                                         .add = [this] { AppDt2Click(); },
                                         .supplied = {},
                                         .baseData = {},
                                         .labour = {},
                                         .ratio = {},
                                         .move = [this] { ToggleMove(); },
                                         .sumMenu = [this] { SmBtn2Click(); },
                                         .special = [this] { AppendSpecialChar(); },
                                         .priceSource = {},
                                         .renumber =
                                             [this] {
                                                 // The current order number is read at the moment of
                                                 // the key press, so the cursor can return to that
                                                 // place after the renumbering; an empty sheet passes
                                                 // 0.
                                                 const Dataset &ds = dMf->TSmst;
                                                 RenumberItems(ds.isEmpty() ? 0 : ds.asInt(u"ODRF"));
                                             },
                                         .save =
                                             [this] {
                                                 // What was typed must be stored before the main
                                                 // window's save runs, or the save would go ahead
                                                 // without it.
                                                 applyPending();
                                                 if (TfmstUntf *main = mainWindow()) main->SaveBtmClick();
                                             },
                                         .duplicate = {}});
    GrdSmst->installEventFilter(this);
    // The current item's contract and previous figures stand over the
    // grid's quantity, amount and ratio columns, its cumulative ones under
    // them, each whole as the grid's cells show it.
    const auto strip = [this](const char *name, const QString &caption, const QVector<int> &columns) {
        auto *s = new ColumnStrip(GrdSmst, caption, columns, this);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    // The positions pair up with the field lists in updateStrips: the third value there stands at
    // the third column here. Both lists need the same length and order. The place at column 13
    // carries the item's order number.
    tSmstAmt1 = strip("tSmstAmt1", QStringLiteral("계약내용"), {4, 6, 8, 10, 11, 13});
    tSmstAmt2 = strip("tSmstAmt2", QStringLiteral("전회까지기성"), {4, 6, 8, 10, 11, 12, 13});
    bSmstGrd = strip("bSmstGrd", QStringLiteral("기  성  누  계"), {4, 6, 8, 10, 11, 12});
    const auto quantityEdit = [this](ColumnStrip *s, const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight);
        FitMoneyField(e, kQuantityFormat);
        // Place 0 is the quantity, the first column of both strips that take an editor.
        s->putEditor(0, e);
        // The filter catches Enter in the edit and hands it to quantityEntered; leaving the edit
        // in another way arrives through editingFinished below.
        e->installEventFilter(this);
        return e;
    };
    tSmstGrd1 = quantityEdit(tSmstAmt1, "tSmstGrd1");
    tSmstGrd2 = quantityEdit(tSmstAmt2, "tSmstGrd2");
    // Leaving a strip keeps what was typed there.
    connect(tSmstGrd1, &QLineEdit::editingFinished, this, [this] { RunCommand([this] { quantityEntered(tSmstGrd1, u"INO"); }); });
    connect(tSmstGrd2, &QLineEdit::editingFinished, this, [this] { RunCommand([this] { quantityEntered(tSmstGrd2, u"NOA"); }); });
    outer->addWidget(tSmstAmt1);
    outer->addWidget(tSmstAmt2);
    outer->addWidget(GrdSmst, 1);
    DBNav->setDataset(&dMf->TSmst);
    DBNav->setGrid(GrdSmst);
    DBNav->setAfterMove([this] {
        // Column 0 holds the mark, so the cursor is kept at column 1 or further right, also when
        // the grid has no current cell and reports -1.
        const int column = std::max(1, GrdSmst->currentIndex().column());
        GrdSmst->setCurrentIndex(GrdSmst->model()->index(dMf->TSmst.recNo(), column));
        GrdSmst->setFocus();
    });
    outer->addWidget(bSmstGrd);

    outer->addWidget(TotalLinesPanel(this,
                                     {QStringLiteral("계  약  내   용"), QStringLiteral("전회까지기성"),
                                      QStringLiteral("금  회  기  성"), QStringLiteral("기  성  누  계")},
                                     totals));

    // The buttons run their work through RunCommand, so a FailureAlreadyShown thrown deep inside
    // ends that one command.
    connect(AppDt2, &QToolButton::clicked, this, [this] { RunCommand([this] { AppDt2Click(); }); });
    connect(DelDt2, &QToolButton::clicked, this, [this] { RunCommand([this] { DelDt2Click(); }); });
    connect(AlMnus, &QToolButton::clicked, this, [this] { RunCommand([this] { AlMnusClick(); }); });
    connect(SmCalc, &QToolButton::clicked, this, [this] {
        RunCommand([this] {
            const WaitBarShown wait(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
            RecalcItemTotals();
        });
    });
    connect(SmBtn2, &QToolButton::clicked, this, [this] { RunCommand([this] { SmBtn2Click(); }); });
    connect(CpmPst, &QToolButton::clicked, this, [this] { RunCommand([this] { CpmPstClick(); }); });
    connect(mlExcl, &QToolButton::clicked, this, [this] { RunCommand([this] { mlExclClick(); }); });
    connect(ptBtn2, &QToolButton::clicked, this, [this] { RunCommand([this] { ptBtn2Click(); }); });
    connect(sClose, &QToolButton::clicked, this, [this] { RunCommand([this] { sCloseClick(); }); });
    connect(HelpBtn, &QToolButton::clicked, this, [] { RunCommand([] { ShowProgressHelp(QStringLiteral("mcs02.htm")); }); });
    for (QToolButton *b : {ArrowBnm, DmPnl})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { SetEnterDirection(direction_ == 2 ? 1 : 2); }); });
    // The grids' commit rule: a typed value is in the row before Enter's
    // follow-up, a button's command or the closing of the sheet.
    GridCommit *commit = GridCommit::of(GrdSmst);
    commit->setKeyWalk([this](int key) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        RunCommand([this] { enterFollowUp(GrdSmst->currentIndex().column()); });
        return true;
    });
    commit->guard(this);
    connect(GrdSmst, &QAbstractItemView::doubleClicked, this, [this] {
        // Marks can be changed while rows are being chosen, in mode 1. In mode 2 the marked rows
        // are already cut.
        if (moveMode_ == 1) RunCommand([] { ToggleMark(dMf->TSmst); });
    });
    connect(&dMf->TSmst, &Dataset::currentRowChanged, this, [this] { RunCommand([this] { updateStrips(); }); });
    // The grid and the dataset follow each other: a new grid cell moves the dataset, whose row
    // change refills the strips. Comparing the row numbers first avoids a needless second move,
    // and an invalid index, as after a model reset, is ignored.
    connect(GrdSmst->selectionModel(), &QItemSelectionModel::currentChanged, this, [](const QModelIndex &index) {
        if (index.isValid() && dMf->TSmst.recNo() != index.row()) RunCommand([row = index.row()] { dMf->TSmst.setRecNo(row); });
    });
    // A quantity or price typed into the grid recalculates the sheet once
    // the key that typed it is done; Enter's own recalculation stands for it.
    recalcTimer_ = new QTimer(this);
    recalcTimer_->setSingleShot(true);
    // With an interval of 0 the timer fires when control is back in the event loop, so several
    // cell changes made by one key lead to a single recalculation.
    recalcTimer_->setInterval(0);
    connect(recalcTimer_, &QTimer::timeout, this, [this] {
        RunCommand([this] {
            // Checked again on firing, because another command may have stored the change or
            // closed the dataset since the timer was started.
            if (dMf->TSmst.isOpen() && dMf->TSmst.hasPendingChanges()) RecalcItemTotals();
        });
    });
    connect(&model, &QAbstractItemModel::dataChanged, this, [this] {
        // Changes reported while a recalculation is rereading the rows must not start another one.
        if (recalculating_ || !dMf->TSmst.hasPendingChanges()) return;
        recalcTimer_->start();
    });
}

// Defined here because the header only forward-declares ItemGridKeys, and unique_ptr needs the
// complete type to delete it.
TSlstFm::~TSlstFm() = default;

// Builds the key of the list from the current rows of the work-type datasets; unused levels stay
// 0. With ACODE 2, BCODE 5 and SCODE 1, level 0 gives {2, 0, 0}, level 1 {2, 5, 0} and level 2 {2,
// 5, 1}. It is read anew at each call, so those datasets must stay on their rows while the sheet
// is open.
ItemScope TSlstFm::scope() const
{
    ItemScope s{dMf->TAmst.asInt(u"ACODE"), 0, 0};
    if (level_ >= 1) s.bcode = dMf->TBmst.asInt(u"BCODE");
    if (level_ >= 2) s.scode = dMf->TFmst.asInt(u"SCODE");
    return s;
}

// Climbs the parent chain, since the sheet may be opened from a window below the main one. The
// result is null when there is no main window above, so callers test it.
TfmstUntf *TSlstFm::mainWindow() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *m = qobject_cast<TfmstUntf *>(w)) return m;
    return nullptr;
}

// 1 moves right and 2 moves down after Enter. Keeps the arrow, the words and direction_ in step,
// so change the direction through here.
void TSlstFm::SetEnterDirection(int d)
{
    direction_ = d;
    ArrowBnm->setProperty("tag", d);
    ArrowBnm->setText(d == 1 ? QStringLiteral("→") : QStringLiteral("↓"));
    DmPnl->setText(QStringLiteral("    ") + (d == 1 ? QStringLiteral("Right") : QStringLiteral("Down")));
}

// Works in two stages: an edit still open is posted into its row, then the changed rows are
// written to the database. Needed before anything that reads or changes the table directly or
// reopens the dataset, as reading the rows again would otherwise miss what was typed.
void TSlstFm::applyPending()
{
    Dataset &ds = dMf->TSmst;
    if (ds.state() != Dataset::State::Browse && ds.state() != Dataset::State::Inactive) ds.post();
    if (ds.hasPendingChanges()) ds.applyUpdates();
}

void TSlstFm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again; the list is opened and the direction
    // set at the first one.
    if (opened_) return;
    opened_ = true;
    SetEnterDirection(2);
    RunCommand([this] {
        const ItemScope s = scope();
        dMf->TSmst.setTableSelect(QStringLiteral("NMINUS"), ItemListWhere(), ItemListParams(s), QStringLiteral("ODRF"));
        dMf->TSmst.open();
        GrdSmst->setFocus();
        RecalcItemTotals();
    });
}

// Refills both quantity edits and the three strips from the current row, and clears them when the
// dataset is closed or empty.
void TSlstFm::updateStrips()
{
    Dataset &ds = dMf->TSmst;
    const bool any = ds.isOpen() && !ds.isEmpty();
    tSmstGrd1->setText(any ? fieldValueText(ds.value(u"INO")) : QString());
    tSmstGrd2->setText(any ? fieldValueText(ds.value(u"NOA")) : QString());
    // The strips show the grid's own texts of the current item.
    const auto shown = [&ds, any](std::initializer_list<const char16_t *> fields) {
        QStringList parts;
        if (any)
            for (const char16_t *f : fields) parts << ds.displayText(ds.recNo(), ds.requireField(f)).trimmed();
        return parts;
    };
    tSmstAmt1->setValues(shown({u"INO", u"PCST22", u"LCST22", u"SCST22", u"TCST32", u"ODRF"}));
    tSmstAmt2->setValues(shown({u"NOA", u"PSTA22", u"LSTA22", u"SSTA22", u"TSTA32", u"mCstrA", u"ODRF"}));
    bSmstGrd->setValues(shown({u"mNO", u"PSTC22", u"LSTC22", u"SSTC22", u"TSTC32", u"mCstrC"}));
    // A row with TAG "T" is a sum row; its quantities are not typed, so both edits become
    // read-only on it.
    const bool sumRow = any && ds.text(u"TAG") == QLatin1String("T");
    tSmstGrd1->setReadOnly(!any || sumRow);
    tSmstGrd2->setReadOnly(!any || sumRow || moveMode_ != 0);
}

// Stores, recalculates in the database, reads the rows again and redraws the totals, in that
// order. Throws FailureAlreadyShown on a refusal, so the steps a caller has after it do not run.
// Returns without doing anything when the dataset is closed or a recalculation is already running.
void TSlstFm::RecalcItemTotals()
{
    Dataset &ds = dMf->TSmst;
    if (!ds.isOpen() || recalculating_) return;
    // This run does the work the timer was waiting to do.
    recalcTimer_->stop();
    recalculating_ = true;
    // The destructor clears the flag on every way out, including the throw below; a flag left set
    // would block later recalculations.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{recalculating_};
    applyPending();
    // Row and column are noted before the rows are read again, because reopening loses the grid's
    // position.
    const int row = ds.recNo();
    const int column = std::max(1, GrdSmst->currentIndex().column());
    // A refused recalculation wrote nothing and has told why: the rows, the
    // cursor and the totals the sheet shows stay as they were.
    Twelve sums{};
    if (!RecalcItemList(dMf->database(), sums, scope())) throw FailureAlreadyShown();
    // The result was collected in a local value, so totals_ keeps the last good figures when the
    // recalculation is refused.
    totals_ = sums;
    ds.open();
    // Reading the rows again resets the grid; it goes back to the row.
    if (row >= 0 && row < ds.rowCount()) {
        ds.setRecNo(row);
        GrdSmst->setCurrentIndex(GrdSmst->model()->index(row, column));
    }
    const progress_rules::TotalLines lines = progress_rules::TotalLinesOf(totals_);
    // The lines are contract, previous, this payment and cumulative; the first four cells hold
    // material, labour, expense and total, the fifth the ratio set below.
    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 4; ++c) totals[l][c]->setText(MoneyStr(0, lines.line[size_t(l)][size_t(c)]).trimmed());
    const int64_t a = lines.ratioTenths[1], b = lines.ratioTenths[2];
    // Ratios are held as whole tenths of a percent: 453 is shown as "45.3".
    const auto ratio = [](int64_t tenths) { return QString::number(double(tenths) / 10.0, 'f', 1); };
    totals[0][4]->setText(QStringLiteral("100.0"));
    totals[1][4]->setText(ratio(a));
    totals[2][4]->setText(ratio(b));
    totals[3][4]->setText(ratio(progress_rules::CumulativeRatioTenths(a, b)));
    // Called directly because the figures of the item may have changed although the row number is
    // the same.
    updateStrips();
    // Runs while recalculating_ is still set. If the focus leaves a strip's edit here, a
    // recalculation requested by that returns at once.
    GrdSmst->setFocus();
}

// Adds an item at the current row or at the end, according to InsertMode, and puts the cursor on
// its name. Enter is turned to the right so that the new row can be filled across.
void TSlstFm::AppDt2Click()
{
    SetEnterDirection(1);
    Dataset &ds = dMf->TSmst;
    TfmstUntf *main = mainWindow();
    if (ds.isEmpty() && main) main->SwitchToAppend();
    applyPending();
    ProgressRow row;
    row.TAG = QStringLiteral("N");
    row.ABFS = QStringLiteral("S");
    const ItemScope s = scope();
    // AddListRow writes to the database and answers with the new row's order number, or 0 when
    // nothing was added. The row is not in the dataset until it is reopened, and is then found by
    // that number.
    const int order = AddListRow(dMf->database(), {3, s.acode, s.bcode, s.scode}, row, InsertMode,
                                 ds.isEmpty() ? 0 : ds.asInt(u"ODRF"));
    if (order == 0) return;
    ds.open();
    ds.locate(u"ODRF", order);
    GrdSmst->setFocus();
    GrdSmst->setCurrentIndex(dMf->dSmst.index(ds.recNo(), 1));
}

void TSlstFm::DelDt2Click()
{
    Dataset &ds = dMf->TSmst;
    if (ds.isEmpty() || !ConfirmMsg(QStringLiteral(" 정말로 삭제하시겠습니까??"))) return;
    applyPending();
    // Read before the removal, since afterwards another row, or none, is current.
    const int order = ds.asInt(u"ODRF");
    ds.remove();
    ds.applyUpdates();
    RecalcItemTotals();
    // Closes the gap in the numbering. Deleting order 4 of 6 leaves 1, 2, 3, 5, 6; the item that
    // was 5 becomes 4, and the cursor goes to it.
    RenumberItems(order);
    GrdSmst->setFocus();
}

void TSlstFm::RenumberItems(int stayOn)
{
    applyPending();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The place to stay on is limited to the row count: after deleting the last of 6 rows, 6
    // becomes 5.
    RenumberList(dMf->TSmst, std::min(stayOn, dMf->TSmst.rowCount()));
    QApplication::restoreOverrideCursor();
    GrdSmst->setFocus();
}

// Applies the final payment to the whole list in the database, so typed values are stored first
// and the rows are read again afterwards. Does nothing in move mode.
void TSlstFm::AlMnusClick()
{
    if (moveMode_ != 0) return;
    applyPending();
    const int row = dMf->TSmst.recNo();
    if (!FinalPayment(dMf->database(), scope())) throw FailureAlreadyShown();
    dMf->TSmst.open();
    // RecalcItemTotals returns to the row that is current when it starts, so the old row has to be
    // restored before the call.
    if (row >= 0 && row < dMf->TSmst.rowCount()) dMf->TSmst.setRecNo(row);
    RecalcItemTotals();
}

// Opens the dialog on its sum-row page. The dialog writes the new row itself; the sheet gives it
// the list and the current order number before exec and finds the added row through addedOrder.
void TSlstFm::SmBtn2Click()
{
    Dataset &ds = dMf->TSmst;
    if (ds.isEmpty()) return;
    applyPending();
    const int before = ds.rowCount();
    TInPutf dialog(this, 1);
    dialog.setGeometry(ReadIniInt(kIni, QStringLiteral("FormTopLft"), QStringLiteral("합계Lft"), 780),
                       ReadIniInt(kIni, QStringLiteral("FormTopLft"), QStringLiteral("합계Top"), 220), 118, 140);
    dialog.TopTitle->setText(CenterStr(QStringLiteral("집계메뉴"), 24));
    const ItemScope s = scope();
    dialog.scope = {3, s.acode, s.bcode, s.scode};
    dialog.currentOrder = ds.asInt(u"ODRF");
    dialog.exec();
    ds.open();
    if (dialog.addedOrder > 0) ds.locate(u"ODRF", dialog.addedOrder);
    // An unchanged row count means no sum row was added, so the recalculation is spared. The new
    // row is located first because the recalculation keeps the current row.
    if (ds.rowCount() != before) RecalcItemTotals();
}

// Adjusts the widgets to a mode; the callers set moveMode_ themselves just before. Mode 2 leaves
// the paste button as it is, since that mode is reached from 1, where it was shown.
void TSlstFm::SetItemMoveMode(int m)
{
    const bool normal = m == 0;
    for (QWidget *w : {static_cast<QWidget *>(AppDt2), static_cast<QWidget *>(DelDt2), static_cast<QWidget *>(AlMnus),
                       static_cast<QWidget *>(SmCalc), static_cast<QWidget *>(SmBtn2)})
        w->setEnabled(normal);
    tSmstGrd2->setEnabled(normal);
    DBNav->setEnabled(normal);
    DmPnl->setVisible(normal);
    sClose->setVisible(normal);
    if (m == 0) CpmPst->setVisible(false);
    if (m == 1) CpmPst->setVisible(true);
    TagLabeM->setVisible(!normal);
}

// Enters move mode from 0 and leaves it from 1 or 2. An empty sheet cannot enter it but can leave
// it, because the cut may have taken all its rows.
void TSlstFm::ToggleMove()
{
    Dataset &ds = dMf->TSmst;
    if (ds.isEmpty() && moveMode_ == 0) return;
    applyPending();
    if (moveMode_ == 0) {
        if (TfmstUntf *main = mainWindow()) main->SwitchToAppend();
        CpmPst->setAutoRaise(true);
        moveMode_ = 1;
        SetItemMoveMode(1);
        GrdSmst->setSelectionBehavior(QAbstractItemView::SelectRows);
        return;
    }
    // Leaving: rows cut and not pasted go back at the end of the list, so
    // leaving the move never loses them; each is off the cut list once it is
    // back, so a failure half way neither loses nor doubles one.
    const ItemScope s = scope();
    // Taken from the front and appended one by one, the rows keep their order among themselves.
    while (moveMode_ == 2 && !cut_.empty()) {
        if (AddListRow(dMf->database(), {3, s.acode, s.bcode, s.scode}, cut_.front(), false, 0) == 0)
            throw FailureAlreadyShown();
        cut_.erase(cut_.begin());
    }
    // Marked rows that were not cut lose their marks here.
    if (!ClearMarks(dMf->database(), {3, s.acode, s.bcode, s.scode})) throw FailureAlreadyShown();
    // The mode changes after the database steps have succeeded. A failure above leaves the sheet
    // in move mode, and another F9 goes on with the rows still in cut_.
    moveMode_ = 0;
    SetItemMoveMode(0);
    ds.open();
    GrdSmst->setSelectionBehavior(QAbstractItemView::SelectItems);
    RecalcItemTotals();
}

// The same button cuts in mode 1 and pastes in mode 2; in mode 0 it does nothing.
void TSlstFm::CpmPstClick()
{
    Dataset &ds = dMf->TSmst;
    const ItemScope s = scope();
    const QString transfer = TransferFilePath();
    if (moveMode_ == 1) {
        // The marked rows are read from the database and not from the dataset, so marks just set
        // must be stored first.
        applyPending();
        std::vector<ProgressRow> marked =
            ReadRows(dMf->database(), ItemListWhere() + QStringLiteral(" AND MVE = 'T'"), ItemListParams(s));
        if (marked.empty()) return;
        // The transfer file is written before the rows are deleted, so if the writing fails the
        // list is still whole and the mode stays 1.
        if (const auto r = progressfile::WriteProgressTransfer(transfer, marked); !r) {
            InfoMsg(r.message);
            return;
        }
        const bool ok = InOneTransaction(dMf->database(), [&](db::Transaction &tr) {
            dMf->database().executeImmediate(tr, QStringLiteral("DELETE FROM NMINUS WHERE MVE = 'T' AND ") + ItemListWhere(),
                                             ItemListParams(s));
        });
        if (!ok) return;
        cut_ = std::move(marked);
        // The rows were read with their marks on; without this they would come back marked after
        // the paste.
        for (ProgressRow &r : cut_) r.MVE = QStringLiteral("F");
        DlgTag = int(cut_.size());
        ds.open();
        // Closes the gaps the cut left, so the order numbers run on without holes before a paste
        // place is chosen.
        RenumberList(ds, 1);
        moveMode_ = 2;
        CpmPst->setAutoRaise(false);
        SetItemMoveMode(2);
        return;
    }
    if (moveMode_ != 2) return;
    // Paste before the current row.
    const int b = ds.isEmpty() ? 0 : ds.asInt(u"ODRF") - 1;
    const int n = int(cut_.size());
    const bool ok = InOneTransaction(dMf->database(), [&](db::Transaction &tr) {
        // The shift comes before the insert, otherwise the pasted rows would be shifted as well.
        // Both are in one transaction, so no gap remains if the insert fails. The two leading
        // parameters must come before the list's own, as their placeholders do.
        dMf->database().executeImmediate(tr, QStringLiteral("UPDATE NMINUS SET ODRF = ODRF + ? WHERE ODRF > ? AND ") + ItemListWhere(),
                                         QVariantList{n, b} + ItemListParams(s));
        // A copy is renumbered, so cut_ is untouched if the transaction fails, and the rows can be
        // pasted again or put back by ToggleMove.
        std::vector<ProgressRow> rows = cut_;
        for (int i = 0; i < n; ++i) rows[size_t(i)].ODRF = b + 1 + i;
        InsertRows(dMf->database(), tr, rows);
    });
    if (!ok) return;
    cut_.clear();
    ds.open();
    // The cursor goes to the last pasted row, 7 in the example above.
    ds.locate(u"ODRF", b + n);
    CpmPst->setAutoRaise(true);
    moveMode_ = 0;
    SetItemMoveMode(0);
    GrdSmst->setSelectionBehavior(QAbstractItemView::SelectItems);
    RecalcItemTotals();
}

void TSlstFm::sCloseClick()
{
    // accept() leads to done(), which does the storing and may still keep the sheet open.
    if (ConfirmMsg(QStringLiteral(" 현재의 작업을 끝마치겠습니까 ?"))) accept();
}

void TSlstFm::mlExclClick()
{
    Dataset &ds = dMf->TSmst;
    if (!ds.isOpen() || ds.isEmpty()) return;
    // The export is given the store and the scope, not the dataset, so what was typed has to be
    // stored before it runs.
    applyPending();
    progress_export::ExportProgressItemSheet(dMf->store(), scope(), LsNo->text(), LjName->text());
}

void TSlstFm::ptBtn2Click()
{
    Dataset &ds = dMf->TSmst;
    if (!ds.isOpen() || ds.isEmpty()) return;
    applyPending();
    TBfPrtf dialog(this, 0);
    const TfmstUntf *main = mainWindow();
    dialog.Prepare(main ? main->geometry() : geometry(), QSize(250, 210), 42);
    // DlgTag is shared with other code, so it is set right before the dialog runs.
    DlgTag = 2;
    dialog.items = scope();
    dialog.heading = LsNo->text() + QLatin1Char(' ') + LjName->text();
    dialog.exec();
}

void TSlstFm::reject()
{
    // Ignored in move mode, where rows may be cut and not yet pasted. The base reject() is not
    // called, so a close from here goes through the question and accept().
    if (moveMode_ == 0) sCloseClick();
}

// The order matters: cut rows go back first so that they count in the totals, the recalculation
// stores typed values and refreshes totals_, and then the totals go to the owner. A throw at one
// of these steps leaves the dataset open for another try.
void TSlstFm::storeForClose()
{
    if (moveMode_ != 0) ToggleMove();   // nothing cut is left behind
    Dataset &ds = dMf->TSmst;
    // If the list was not opened there are no totals to carry, and writing totals_ would put zeros
    // into the work type.
    if (!ds.isOpen()) return;
    RecalcItemTotals();
    CarryTotalsTo(level_ == 0 ? dMf->TAmst : level_ == 1 ? dMf->TBmst : dMf->TFmst, totals_);
    ds.close();
}

// Writes to the row that is current in `owner`; a closed or empty owner is passed over without an
// error.
void CarryTotalsTo(Dataset &owner, const Twelve &totals)
{
    if (owner.isOpen() && !owner.isEmpty()
        && !WriteOwnerTotals(dMf->database(), owner.rowKey(owner.recNo()), totals))
        throw FailureAlreadyShown();
}

void TSlstFm::done(int result)
{
    // Nothing typed is lost: while the sheet cannot store its rows and carry
    // its totals up it stays open as it is, and a later close tries again.
    if (!RunCommand([this] { storeForClose(); })) return;
    // Run as a separate command with its result unused, so failing to save the Enter direction
    // does not hold the sheet open.
    RunCommand([this] { WriteIniInt(kIni, QStringLiteral("작업환경"), QStringLiteral("ArrowTag"), direction_); });
    QDialog::done(result);
}

// Takes a quantity from a strip's edit into the current item. It can be called again for the same
// text, by Enter and then by leaving the edit; an unchanged value ends it early, without another
// recalculation.
void TSlstFm::quantityEntered(QLineEdit *edit, const char16_t *field)
{
    Dataset &ds = dMf->TSmst;
    if (ds.isEmpty() || edit->isReadOnly()) return;
    bool ok = false;
    // Thousands separators are removed first, so "1,250" is read as 1250. An empty or unreadable
    // text sets ok to false and the item keeps its value.
    const double value = edit->text().remove(u',').toDouble(&ok);
    if (!ok || value == ds.asDouble(field)) return;
    // The previous quantity goes through its own setter, while the contract quantity is a plain
    // field write.
    if (QStringView(field) == u"NOA") SetPreviousQuantity(ds, value);
    else ds.setValue(field, value);
    ds.post();
    RecalcItemTotals();
}

void TSlstFm::enterFollowUp(int column)
{
    Dataset &ds = dMf->TSmst;
    if (!ds.isOpen() || ds.isEmpty()) return;
    // Recalculates before the cursor moves, which also stops the waiting timer, so one Enter does
    // not recalculate twice.
    if (IsNumberColumn(column)) RecalcItemTotals();
    const int row = ds.recNo();
    if (direction_ == 2) {
        // Moves down in the same column; on the last row the cursor stays where it is.
        if (row + 1 < ds.rowCount()) GrdSmst->setCurrentIndex(dMf->dSmst.index(row + 1, column));
    } else {
        GrdSmst->setCurrentIndex(dMf->dSmst.index(row, NextRightColumn(column)));
    }
}

void TSlstFm::AppendSpecialChar()
{
    Dataset &ds = dMf->TSmst;
    const int column = GrdSmst->currentIndex().column();
    // Also covers a grid without a current cell, whose column is -1, before the column list is
    // indexed below.
    if (!IsTextColumn(column)) return;
    const std::optional<QString> chosen = PickSpecialChar();
    if (!chosen) return;
    const QString field = dMf->dSmst.columns().at(column).field;
    // The character is added at the end of the stored text, wherever the cursor stood in the cell.
    ds.setValue(field, ds.text(field) + *chosen);
    ds.post();
}

bool TSlstFm::eventFilter(QObject *watched, QEvent *event)
{
    // Keys run commands that reach the work database: each runs as one
    // command, and a key whose command failed is spent.
    bool taken = true;
    RunCommand([&] { taken = filterEvent(watched, event); });
    return taken;
}

// Decides in a fixed order: keys in the strip edits, Esc, the command keys, Enter, then typing.
// Returning true spends the key; false lets the widget have it.
bool TSlstFm::filterEvent(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    Dataset &ds = dMf->TSmst;
    if (watched == tSmstGrd1 || watched == tSmstGrd2) {
        if (enter) {
            quantityEntered(static_cast<QLineEdit *>(watched), watched == tSmstGrd1 ? u"INO" : u"NOA");
            return true;
        }
        // Other keys belong to the edit itself and must reach it.
        return false;
    }
    if (watched != GrdSmst) return QDialog::eventFilter(watched, event);
    // Esc asks to close in every mode; the other command keys are the item grids'.
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Comes before the checks for an empty sheet, so a command such as adding the first item works
    // when there are no rows.
    if (keys_->handle(key, false)) return true;
    const bool empty = ds.isEmpty();
    const int column = GrdSmst->currentIndex().column();
    // Typing: nothing on an empty sheet, in move mode or on a sum row.
    const bool sumRow = !empty && ds.text(u"TAG") == QLatin1String("T");
    if (enter) {
        if (empty || moveMode_ != 0 || sumRow) return true;
        enterFollowUp(column);
        return true;
    }
    // Keys without a printable character, such as the arrows, skip these checks and can still move
    // through computed columns and sum rows.
    if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
        if (empty || moveMode_ != 0 || sumRow) return true;
        if (!IsTextColumn(column) && !IsNumberColumn(column)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace progress
