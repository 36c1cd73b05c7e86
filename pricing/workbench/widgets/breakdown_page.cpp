/*
 * Shows the lines of one breakdown in a grid bound to the shared dataset Tdtail and, on the
 * editable page, runs the commands that change them. A typical command stores pending edits, acts
 * on the work database by the breakdown key and the current line's order number, then reopens the
 * dataset and recalculates where amounts may have changed. Load must come before the commands,
 * because it sets the key and gives the grid its model. Move mode spans several commands and keeps
 * its state in moveState_ and cut_; closing the page returns lines that were cut but not pasted.
 */
#include "breakdown_page.h"

#include "arrow_button.h"
#include "breakdown_sheet_export.h"
#include "column_fit.h"
#include "command_edge.h"
#include "control_hint.h"
#include "db_grid.h"
#include "item_grid_keys.h"
#include "message_box.h"
#include "money_text.h"
#include "program_values.h"
#include "record_navigator.h"
#include "sheet_dialogs.h"
#include "sheet_pages.h"
#include "tool_launchers.h"
#include "window_openers.h"
#include "user_message.h"
#include "work_module.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace workbench;

namespace {

// The lines of the breakdown could not be read or stored.
QString ProcessingFailed(const db::Error &) { return QStringLiteral("처리실패!!"); }

// Both kinds of page use this one dataset, so loading either page points it at that page's
// breakdown. It must not be called while dMf is null.
Dataset &Lines() { return dMf->Tdtail; }

// Positions in the column list that Load passes to setColumns; they must change together with that
// list, as must the column numbers in EnterWalk.
constexpr int kNameColumn = 1;
constexpr int kQuantityColumn = 4;

QString TotalText(Money m) { return MoneyStr(15, m); }

// Hosts one page of the line-entry dialog the way the workbench opens it.
int RunEntryPage(QWidget *owner, QWidget *page, const QString &title, QSize size)
{
    // The dialog lives on the stack and becomes the page's parent, so the page is destroyed when
    // this function returns. Callers must not touch their page pointer afterwards.
    QDialog dialog(owner);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    page->setParent(&dialog);
    layout->addWidget(page);
    dialog.resize(size);
    return pricing_forms::RunDialog(dialog);
}

} // namespace

BreakdownPage::BreakdownPage(bool editable, QWidget *parent) : QWidget(parent), editable_(editable)
{
    auto *bar = new QHBoxLayout;
    auto add = [&](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        SetHint(b, hint);
        bar->addWidget(b);
        return b;
    };
    // Each kind of page creates only its own buttons; the members of the other kind stay null, so
    // shared code has to test editable_ or the pointer before using them.
    if (editable_) {
        AppDt0 = add("AppDt0", QStringLiteral("추가"), QStringLiteral("자료추가"));
        DelDt0 = add("DelDt0", QStringLiteral("삭제"), QStringLiteral("자료삭제"));
        sF5Btn = add("sF5Btn", QStringLiteral("자료"), QStringLiteral("기초자료"));
        sF6Btn = add("sF6Btn", QStringLiteral("노무"), QStringLiteral("노무비"));
        sF8Btn = add("sF8Btn", QStringLiteral("비율"), QStringLiteral("비율산"));
        SmLabr = add("SmLabr", QStringLiteral("공량"), QStringLiteral("인원산출"));
        dlCalc = add("dlCalc", QStringLiteral("∑"), QStringLiteral("금액정렬|일위대가 금액을 재계산합니다."));
        rSCost = add("rSCost", QStringLiteral("증감"), QStringLiteral("금액조정"));
        rIndex = add("rIndex", QStringLiteral("복구"), QStringLiteral("복구"));
        CpyPst = add("CpyPst", QStringLiteral("이동"), QStringLiteral("자료이동"));
        CpyPst->setVisible(false);
        connect(CpyPst, &QToolButton::clicked, this, &BreakdownPage::CpyPstClick);
        TagLabel = new QLabel(QStringLiteral("자료이동"), this);
        TagLabel->setObjectName(QStringLiteral("TagLabel"));
        TagLabel->setStyleSheet(QStringLiteral("color: red; font-style: italic;"));
        TagLabel->setVisible(false);
        bar->addWidget(TagLabel);
        connect(AppDt0, &QToolButton::clicked, this, &BreakdownPage::AppDt0Click);
        connect(DelDt0, &QToolButton::clicked, this, &BreakdownPage::DelDt0Click);
        connect(sF5Btn, &QToolButton::clicked, this, &BreakdownPage::sF5BtnClick);
        connect(sF6Btn, &QToolButton::clicked, this, &BreakdownPage::sF6BtnClick);
        connect(sF8Btn, &QToolButton::clicked, this, &BreakdownPage::sF8BtnClick);
        connect(SmLabr, &QToolButton::clicked, this, &BreakdownPage::SmLabrClick);
        connect(dlCalc, &QToolButton::clicked, this, &BreakdownPage::dlCalcClick);
        connect(rSCost, &QToolButton::clicked, this, &BreakdownPage::rSCostClick);
        connect(rIndex, &QToolButton::clicked, this, &BreakdownPage::rIndexClick);
    } else {
        slExl3 = add("slExl3", QStringLiteral("엑셀"), QStringLiteral("엑셀전송"));
        connect(slExl3, &QToolButton::clicked, this, &BreakdownPage::slExl3Click);
    }
    bar->addStretch();
    DBNav = new TDBNavigator(this, editable_ ? QStringLiteral("DBNav0") : QStringLiteral("DBNav3"));
    bar->addWidget(DBNav);
    if (editable_) {
        HlpBtn0 = add("HlpBtn0", QStringLiteral("?"), QStringLiteral("도움말|도움말 내용을 보여줍니다."));
        DrPnl = new QLabel(this);
        DrPnl->setObjectName(QStringLiteral("DrPnl"));
        bar->addWidget(DrPnl);
        ArrowBtn = new TArrowButton(this);
        ArrowBtn->setObjectName(QStringLiteral("ArrowBtn"));
        ArrowBtn->setMinimumSize(22, 22);
        bar->addWidget(ArrowBtn);
        LinkDirectionPanel(DrPnl, ArrowBtn);
        connect(ArrowBtn, &TArrowButton::clicked, this, &BreakdownPage::ArrowBtnClick);
        SetArrowDirection(arrowTag_);
    }
    sClose = add(editable_ ? "sClose0" : "sClose3", QStringLiteral("닫기"), QString());
    connect(sClose, &QToolButton::clicked, this, [this] {
        if (!editable_) {
            Q_EMIT closeRequested(false);
            return;
        }
        // The editable page asks to be closed only after the write-back succeeded. When it fails,
        // no signal goes out and the page stays open with its lines.
        if (WriteBackBreakdown()) Q_EMIT closeRequested(true);
    });

    GrdDetail = new THDBGrid(this);
    GrdDetail->setObjectName(editable_ ? QStringLiteral("GrdDetail") : QStringLiteral("GrdDeaB"));
    if (editable_)
        GrdDetail->setToolTip(QStringLiteral(
            "자료추가F2 /지급설정F3 /기초자료F5 /노무비F6 /비율산F8 /이동F9 /특수문자 F11/정렬Alt+R /복사 Alt+Z "));
    else
        GrdDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdDetail->installEventFilter(this);
    DBNav->setGrid(GrdDetail);
    DBNav->setAfterMove([this] {
        // The navigator has already moved the dataset, and the grid's current cell now follows in
        // the same column. Without a current cell the column is -1, which becomes 0.
        const int column = std::max(0, GrdDetail->currentIndex().column());
        GrdDetail->setCurrentIndex(GrdDetail->model()->index(Lines().recNo(), column));
    });
    connect(GrdDetail, &QAbstractItemView::doubleClicked, this, [this] { GrdDetailDblClick(); });
    // Enter walks once the typed value is in; Tab keeps the grid's own move.
    GrdDetail->commitRule()->setKeyWalk([this](int key) {
        // Enter is claimed even where nothing walks, that is on the read-only page and in move
        // mode; other keys are left to the grid.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (editable_ && moveState_ == 0) EnterWalk();
        return true;
    });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("   계  ≫"), this));
    const char *names[4] = {"LCSTPTm", "LCSTPLm", "LCSTPCm", "LCSTTOT"};
    const char *names3[4] = {"LPCST11", "LLCST11", "LSCST11", "LCSTTAL"};
    for (int i = 0; i < 4; ++i) {
        totalsShown_[i] = new QLabel(this);
        totalsShown_[i]->setObjectName(QLatin1String(editable_ ? names[i] : names3[i]));
        totalsShown_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bottom->addWidget(totalsShown_[i], 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(GrdDetail, 1);
    layout->addLayout(bottom);
    GrdDetail->commitRule()->guard(this);
}

bool BreakdownPage::Load(const BreakdownKey &key)
{
    key_ = key;
    if (!dMf) return false;
    DBNav->setDataset(&Lines());
    dMf->dDtail.setColumns({GridColumn(QStringLiteral("rOdr"), QStringLiteral("No"), 0, true),
                            GridColumn(QStringLiteral("NAME"), QStringLiteral("명               칭"), 0, !editable_),
                            GridColumn(QStringLiteral("STAN"), QStringLiteral("규        격"), 0, !editable_),
                            GridColumn(QStringLiteral("UNIT"), QStringLiteral("단위"), 0, !editable_),
                            GridColumn(QStringLiteral("INO"), QStringLiteral("수량"), 0, !editable_),
                            GridColumn(QStringLiteral("PCST11"), QStringLiteral("자재단가"), 0, !editable_),
                            GridColumn(QStringLiteral("PCST22"), QStringLiteral("자재금액"), 0, true),
                            GridColumn(QStringLiteral("LCST11"), QStringLiteral("노무단가"), 0, !editable_),
                            GridColumn(QStringLiteral("LCST22"), QStringLiteral("노무금액"), 0, true),
                            GridColumn(QStringLiteral("SCST11"), QStringLiteral("경비단가"), 0, !editable_),
                            GridColumn(QStringLiteral("SCST22"), QStringLiteral("경비금액"), 0, true),
                            GridColumn(QStringLiteral("TCST32"), QStringLiteral("계"), 0, true),
                            GridColumn(QStringLiteral("ETC"), QStringLiteral("비        고"), 0, !editable_)});
    GrdDetail->setModel(&dMf->dDtail);
    // The lines show the columns of the item sheet, at its widths.
    FitNumbersOf(GrdDetail);
    FitColumnWidths(GrdDetail, {{20}, {175}, {120}, UnitColumn(30), MoneyFieldColumn(49, kQuantityFormat),
                                MoneyFieldColumn(75, kTenthsFormat), MoneyFieldColumn(85, kTenthsFormat),
                                MoneyFieldColumn(75, kAmountFormat), MoneyFieldColumn(85, kTenthsFormat),
                                MoneyFieldColumn(75, kAmountFormat), MoneyFieldColumn(85, kTenthsFormat),
                                MoneyFieldColumn(85, kTenthsFormat), {93}});
    // The selection model belongs to the model set above, so this connection has to come after
    // setModel. It makes the dataset follow the grid's current row, and the recNo test avoids
    // setting a record that is already current.
    connect(GrdDetail->selectionModel(), &QItemSelectionModel::currentChanged, this, [](const QModelIndex &cur) {
        if (cur.isValid() && Lines().isOpen() && Lines().recNo() != cur.row()) Lines().setRecNo(cur.row());
    });
    reload(0);
    if (editable_) {
        dlCalcClick();
        // The breakdown opens on its first line's quantity: a number typed
        // at once is that quantity.
        if (!empty()) GrdDetail->setCurrentIndex(GrdDetail->model()->index(Lines().recNo(), kQuantityColumn));
    } else if (const auto t = PreviewBreakdown(key_)) {
        // The preview supplies totals for the labels only; if it yields none, the labels stay as
        // they were.
        totals_ = *t;
        showTotals();
    }
    GrdDetail->setFocus();
    return Lines().isOpen();
}

bool BreakdownPage::empty() const { return !Lines().isOpen() || Lines().isEmpty(); }
// Zero means there is no current line. reload skips its search for 0, so the value can be passed
// on without a test.
int BreakdownPage::currentOrder() const { return empty() ? 0 : Lines().asInt(u"ODRF"); }

bool BreakdownPage::storePending()
{
    // The order matters: the open cell editor goes into the dataset first, then the record is
    // posted, then the updates reach the database. A false result means something typed is not
    // stored yet, so commands stop there rather than reload and lose it.
    if (!GrdDetail->CommitEdit()) return false;
    return RunCommand(
        [this] {
            if (!Lines().isOpen()) return;
            if (Lines().state() != Dataset::State::Browse) Lines().post();
            Lines().applyUpdates();
        },
        ProcessingFailed);
}

BreakdownPage::~BreakdownPage()
{
    // The child widgets still exist here, because QWidget's own destructor deletes them later;
    // SetMoveMode inside this call can therefore still use them.
    try {
        PutBackWaitingLines();
    } catch (...) {
        // Nothing may leave a destructor; the lines are still in the transfer file.
    }
}

void BreakdownPage::reload(int order)
{
    // Lines are found again by order number, not by row, since rows may shift when the dataset is
    // reopened. An order of 0 leaves the cursor where opening puts it. A failure is only reported
    // to the user here, which is why Load checks isOpen afterwards.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Lines().close();
    Lines().setTableSelect(QStringLiteral("NDTAIL"), QStringLiteral("ABFS = ? AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
                           {QStringLiteral("X"), key_.icd1, key_.icd2, key_.icd3}, QStringLiteral("ODRF"));
    RunCommand(
        [&] {
            Lines().open();
            if (order > 0) Lines().locate(u"ODRF", order);
        },
        ProcessingFailed);
    QApplication::restoreOverrideCursor();
}

void BreakdownPage::showTotals()
{
    const Money values[4] = {totals_.P, totals_.L, totals_.S, totals_.T};
    for (int i = 0; i < 4; ++i) totalsShown_[i]->setText(TotalText(values[i]));
}

void BreakdownPage::dlCalcClick()
{
    // The recalculation works on the stored lines, so pending edits must be in the database first,
    // and the dataset must be reopened to show the new amounts. If the recalculation fails, the
    // previous totals stay, but the grid is still reloaded.
    if (!editable_ || !storePending()) return;
    const int order = currentOrder();
    if (const auto t = RecalcBreakdown(key_)) totals_ = *t;
    reload(order);
    showTotals();
}

void BreakdownPage::recalcIfChangedSince(quint64 changes)
{
    // The caller reads the counter before opening a dialog. An unchanged counter means the dialog
    // altered nothing, so the recalculation and its reload are skipped.
    if (dMf->DocumentChanges() != changes) dlCalcClick();
}

void BreakdownPage::EnterWalk()
{
    if (!editable_ || empty() || Lines().text(u"TAG") == QLatin1String("R")) return;
    if (!storePending()) return;
    const bool right = arrowTag_ == 1;
    // Row and column are remembered here because dlCalcClick reopens the dataset; the target cell
    // is set only at the end.
    int row = Lines().recNo();
    int column = GrdDetail->currentIndex().column();
    switch (column) {
    case 4: case 5: case 7: case 9: {
        dlCalcClick();
        // The recalculation reloads the lines, so the remembered row is limited again to the rows
        // that exist now.
        row = std::min(row, Lines().rowCount() - 1);
        // Rightward the walk visits only the cells that can be typed in: from quantity 4 to the
        // prices 5, 7 and 9, then to the remark in 12, passing the computed amounts in 6, 8, 10
        // and 11. Downward it keeps the column and stops at the last line.
        if (right)
            column = column == 4 ? 5 : column == 5 ? 7 : column == 7 ? 9 : 12;
        else
            row = std::min(row + 1, Lines().rowCount() - 1);
        break;
    }
    case 1: case 2: case 3: case 12:
        if (right)
            column = std::min(column + 1, 12);
        else
            row = std::min(row + 1, Lines().rowCount() - 1);
        break;
    default:
        // From the number column or a computed amount Enter steps one column right whatever the
        // direction is, for example from 6 to 7.
        column = std::min(column + 1, 12);
        break;
    }
    Lines().setRecNo(row);
    GrdDetail->setCurrentIndex(GrdDetail->model()->index(row, column));
}

void BreakdownPage::SetArrowDirection(int direction)
{
    arrowTag_ = direction == 1 ? 1 : 2;
    // ArrowBtn is null on the read-only page, where the direction is kept but not shown.
    if (ArrowBtn) ShowEnterDirection(DrPnl, ArrowBtn, arrowTag_);
}

void BreakdownPage::ArrowBtnClick() { SetArrowDirection(arrowTag_ == 2 ? 1 : 2); }

void BreakdownPage::AppDt0Click()
{
    // Enter is set to go right so that the fields of the new line can be typed one after another;
    // the two base pickers set it back to down.
    SetArrowDirection(1);
    if (!editable_ || !storePending()) return;
    if (const auto order = AddTypedLine(key_, InsertMode, currentOrder())) {
        reload(*order);
        // The new line waits in its name column: what is typed next is its name.
        GrdDetail->setCurrentIndex(GrdDetail->model()->index(Lines().recNo(), kNameColumn));
        GrdDetail->setFocus();
    }
}

void BreakdownPage::DuplicateLine()
{
    if (!editable_ || empty()) return Beep();
    if (!storePending()) return;
    if (const auto order = DuplicateAsTypedLine(key_, InsertMode, currentOrder(), currentOrder())) {
        reload(*order);
    }
}

void BreakdownPage::DelDt0Click()
{
    if (!editable_ || empty() || !storePending()) return;
    // The question comes after the store, so answering no keeps the line but leaves earlier typing
    // stored.
    if (!ConfirmMsg(QStringLiteral(" 정말로 삭제하시겠습니까??"))) return;
    const int order = currentOrder();
    if (DeleteLine(key_, order)) {
        reload(order);
        dlCalcClick();
    }
}

void BreakdownPage::ToggleSupplied()
{
    if (!editable_ || empty()) return Beep();
    if (!storePending()) return;
    if (ToggleSuppliedMaterial(key_, currentOrder())) {
        // No separate reload is needed, since dlCalcClick reopens the dataset and so shows the
        // changed line.
        dlCalcClick();
    }
}

void BreakdownPage::RenumberLines()
{
    if (!editable_ || !storePending()) return;
    const int row = empty() ? 0 : Lines().recNo();
    // The prefix is needed because the plain name would find this method instead of the function
    // in the namespace. recNo counts from zero, so the line in the third row, recNo 2, is looked
    // up again as order 3.
    if (workbench::RenumberLines(key_)) reload(row + 1);
    GrdDetail->setFocus();
}

void BreakdownPage::rIndexClick()
{
    if (!editable_ || empty() || !storePending()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Despite its caption, this button removes duplicate lines. The dataset still holds the old
    // lines until the reload below, which takes its order number from them.
    const auto removed = RemoveDuplicateLines(key_);
    QApplication::restoreOverrideCursor();
    if (!removed) return;
    reload(currentOrder());
    dlCalcClick();
    Beep();
}

void BreakdownPage::sF5BtnClick()
{
    if (!editable_ || !storePending()) return;
    SetArrowDirection(2);
    DlgTag = 0;
    // Read after storePending, so that the user's own pending edits do not count as a change made
    // by the picker.
    const quint64 changes = dMf->DocumentChanges();
    pricing_forms::OpenBasePicker(this, 0, pricing_forms::ModulePlace(pricing::Target::Breakdown),
                                  pricing_forms::ModuleRefresh(pricing::Target::Breakdown));
    reload(currentOrder());
    recalcIfChangedSince(changes);
}

void BreakdownPage::sF6BtnClick()
{
    if (!editable_ || !storePending()) return;
    SetArrowDirection(2);
    DlgTag = 0;
    const quint64 changes = dMf->DocumentChanges();
    // Follows the same path as sF5BtnClick, but opens the picker with 1 instead of 0.
    pricing_forms::OpenBasePicker(this, 1, pricing_forms::ModulePlace(pricing::Target::Breakdown),
                                  pricing_forms::ModuleRefresh(pricing::Target::Breakdown));
    reload(currentOrder());
    recalcIfChangedSince(changes);
}

void BreakdownPage::sF8BtnClick()
{
    if (!editable_ || empty() || !storePending()) return;
    const quint64 changes = dMf->DocumentChanges();
    // Nothing is reloaded here directly: when the dialog reports success and the document changed,
    // the recalculation reopens the lines.
    if (pricing_forms::OpenNewRatioRow(this, pricing_forms::ModulePlace(pricing::Target::Breakdown),
                                       pricing_forms::ModuleRefresh(pricing::Target::Breakdown)))
        recalcIfChangedSince(changes);
}

void BreakdownPage::SetMoveMode(bool on)
{
    // These commands would store, add, remove or reprice lines while marks or cut lines are
    // waiting, so they are blocked until the mode ends. The close button is hidden for the same
    // time.
    for (QToolButton *b : {AppDt0, DelDt0, sF5Btn, sF6Btn, sF8Btn, SmLabr, dlCalc, rSCost}) b->setEnabled(!on);
    DBNav->setEnabled(!on);
    sClose->setVisible(!on);
    CpyPst->setVisible(on);
    TagLabel->setVisible(on);
    GrdDetail->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void BreakdownPage::ToggleMoveMode()
{
    // With every line cut the breakdown is empty, and F9 still ends the mode.
    if (!editable_ || (moveState_ == 0 && empty())) return;
    // The state goes from 0 to 1 here, from 1 to 2 when CpyPstClick cuts, and back to 0 on pasting
    // or on a second F9. Edits are stored before entering, because marking and cutting work on the
    // stored lines.
    if (moveState_ == 0) {
        if (!storePending()) return;
        InsertMode = false;
        moveState_ = 1;
        SetMoveMode(true);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cut lines that were not pasted go back where they stood, as the item
    // sheet's mover puts its rows back: leaving the mode loses nothing.
    const bool done = moveState_ == 2 ? PutBackLines(key_, cut_) : ClearLineMarks(key_);
    QApplication::restoreOverrideCursor();
    // On failure the state and cut_ stay untouched, so the cut lines are not forgotten and F9 can
    // be pressed again.
    if (!done) return;
    moveState_ = 0;
    cut_ = {};
    SetMoveMode(false);
    reload(currentOrder());
}

bool BreakdownPage::PutBackWaitingLines()
{
    // Marks alone, state 1, do not count as waiting lines. The grid is not reloaded here, unlike
    // in ToggleMoveMode; the callers in this class are closing the page.
    if (moveState_ != 2) return true;
    if (!PutBackLines(key_, cut_)) return false;
    moveState_ = 0;
    cut_ = {};
    SetMoveMode(false);
    return true;
}

void BreakdownPage::CpyPstClick()
{
    if (moveState_ == 1) {
        // cut_ is filled here and is what PutBackLines later needs to return the lines. Without a
        // result the mode stays at marking.
        if (const auto cut = CutMarkedLines(key_, LineTransferPath(), &cut_)) {
            DlgTag = *cut;
            moveState_ = 2;
            reload(1);
        }
    } else if (moveState_ == 2) {
        // The order must be read before pasting, as it is both the place to paste at and the base
        // for the new cursor position.
        const int before = currentOrder();
        if (const auto pasted = PasteLines(key_, before)) {
            moveState_ = 0;
            cut_ = {};
            SetMoveMode(false);
            // The cursor goes to the last pasted line: with before at 5 and 3 pasted it looks for
            // order 7. The lower limit of 0 keeps a result of 0 from stepping back to 4.
            reload(before + std::max(*pasted - 1, 0));
        }
    }
}

void BreakdownPage::GrdDetailDblClick()
{
    if (moveState_ == 1 && !empty()) {
        // Marking: the line's mark flips and is stored at once.
        Dataset &ds = Lines();
        const int order = currentOrder();
        ds.edit();
        // Only F turns into T; any other value, an empty one included, becomes F.
        ds.setValue(u"MVE", ds.text(u"MVE") == QLatin1String("F") ? QStringLiteral("T") : QStringLiteral("F"));
        storePending();
        reload(order);
        return;
    }
    // Outside marking, a double click acts only on lines whose TAG is R, the ones the ratio dialog
    // edits.
    if (!editable_ || empty() || Lines().text(u"TAG") != QLatin1String("R") || !storePending()) return;
    const quint64 changes = dMf->DocumentChanges();
    if (pricing_forms::OpenRatioEdit(this, pricing_forms::ModulePlace(pricing::Target::Breakdown), currentOrder(),
                                     pricing_forms::ModuleRefresh(pricing::Target::Breakdown)))
        recalcIfChangedSince(changes);
}

void BreakdownPage::SmLabrClick()
{
    if (!editable_ || empty()) return Beep();
    if (!storePending()) return;
    // Cleared first, because 99 is read after the dialog as the sign that a recalculation is due,
    // and an earlier value could trigger it wrongly.
    DlgTag = 0;
    auto *page = new TPremiumPage;
    sheet::PremiumRequest request;
    request.dlgTag = 0;
    request.breakdown = {key_.icd1, key_.icd2, key_.icd3};
    request.insertMode = InsertMode;
    request.currentOdrf = currentOrder();
    page->setTarget(request);
    // The page has no dialog yet at this point. Its parent is looked up when the signal arrives,
    // after RunEntryPage has put the page into one.
    connect(page, &TPremiumPage::closeRequested, this, [page] {
        if (auto *d = qobject_cast<QDialog *>(page->parentWidget())) d->accept();
    });
    RunEntryPage(this, page, QStringLiteral("◎ 할 증 비 율 ◎"), QSize(190, 147));
    if (DlgTag == 99) dlCalcClick();
}

void BreakdownPage::rSCostClick()
{
    if (!editable_ || empty() || !storePending()) return;
    std::set<int> marked;
    const QModelIndexList rows = GrdDetail->selectionModel()->selectedRows();
    // Only a selection of two or more whole rows counts as marking. A single selected row is
    // cleared and the set stays empty. The set holds order numbers rather than row positions, so
    // it does not depend on how the grid is arranged.
    if (rows.size() > 1)
        for (const QModelIndex &r : rows) marked.insert(Lines().valueAt(r.row(), Lines().fieldIndex(u"ODRF")).toInt());
    else
        GrdDetail->clearSelection();
    const quint64 changes = dMf->DocumentChanges();
    auto *page = new TBulkPage;
    sheet::BulkRequest request;
    request.scope = sheet::AdjustScope::Breakdown;
    request.breakdown = {key_.icd1, key_.icd2, key_.icd3};
    request.marked = marked;
    page->setTarget(sheet::AdjustScope::Breakdown, request);
    page->EdtBiul->setText(QStringLiteral("0"));
    connect(page, &TBulkPage::closeRequested, this, [page] {
        if (auto *d = qobject_cast<QDialog *>(page->parentWidget())) d->accept();
    });
    RunEntryPage(this, page, QStringLiteral("금 액 일 괄 조 정"), QSize(195, 180));
    recalcIfChangedSince(changes);
}

bool BreakdownPage::WriteBackBreakdown()
{
    // Cut lines return first and typed values are stored next, so that the totals written into the
    // items cover the whole breakdown. Either failure stops the close.
    if (!PutBackWaitingLines() || !storePending()) return false;
    const auto t = workbench::WriteBackBreakdown(key_);
    if (!t) return false;
    totals_ = *t;
    // Closed only once the write-back succeeded; after a failure the lines remain open for
    // editing.
    Lines().close();
    return true;
}

void BreakdownPage::slExl3Click()
{
    if (empty() || !dMf->qDList.isOpen() || dMf->qDList.isEmpty()) return;
    auto lines = ReadBreakdownLines(key_);
    if (!lines) return;
    // The ratio lines are repriced in this copy before the sum is taken, so the sheet's lines and
    // its total agree. Nothing is stored.
    rollup::RepriceBreakdownRatioLines(*lines);
    const Dataset &entry = dMf->qDList;
    // The titles come from the current entry of the breakdown list, and the callback lets the hold
    // switch the grid's repainting off and on.
    ExportListBreakdown({entry.text(u"NAME"), entry.text(u"STAN"), entry.text(u"UNIT")}, *lines, rollup::SumBreakdownLines(*lines),
                        HoldDataset(Lines(), [this](bool on) { GrdDetail->setUpdatesEnabled(on); }));
}

bool BreakdownPage::eventFilter(QObject *watched, QEvent *event)
{
    // Keys run commands that reach the work database: each runs as one
    // command, and a key whose command failed is spent.
    bool taken = true;
    RunCommand([&] { taken = filterEvent(watched, event); });
    return taken;
}

bool BreakdownPage::filterEvent(QObject *watched, QEvent *event)
{
    // A true result spends the key, false lets the grid have it. The order of the tests matters:
    // Alt+C and Insert work on both pages and in move mode, then the read-only page takes its
    // keys, then move mode, and the editing keys come last.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const bool alt = k->modifiers() & Qt::AltModifier;
    if (alt && k->key() == Qt::Key_C) {
        CallCalculator();
        return true;
    }
    // The grid starts no line on Insert: it is the window's popup item that
    // switches insert and append mode, which the grid would otherwise keep.
    if (k->key() == Qt::Key_Insert) {
        if (openers().toggleInsertMode) openers().toggleInsertMode();
        return true;
    }
    if (!editable_) {
        // Page 3 is read only: Down stops at the last line, nothing edits.
        if (k->key() == Qt::Key_Down) return !empty() && Lines().recNo() >= Lines().rowCount() - 1;
        return k->key() == Qt::Key_Insert || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Return ||
               k->key() == Qt::Key_Enter || (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12);
    }
    // Keys not listed here fall through to the switch below, which is how F9 can still end the
    // mode. Z is stopped only together with Alt.
    if (moveState_ != 0) {
        switch (k->key()) {
        case Qt::Key_F2: case Qt::Key_F5: case Qt::Key_F6: case Qt::Key_F8:
        case Qt::Key_Return: case Qt::Key_Enter:
            return true;
        case Qt::Key_F3: case Qt::Key_F11:
            Beep();
            return true;
        case Qt::Key_Z:
            if (!alt) break;
            Beep();
            return true;
        default:
            break;
        }
    }
    switch (k->key()) {
    case Qt::Key_Down:
        // Down is spent on the last line so that the grid cannot act on it there: with 5 lines it
        // passes at recNo 3 and stops at 4.
        return !empty() && Lines().recNo() >= Lines().rowCount() - 1;
    case Qt::Key_F9:
        ToggleMoveMode();
        return true;
    case Qt::Key_Delete:
        DelDt0Click();
        return true;
    case Qt::Key_F2:
        AppDt0Click();
        return true;
    case Qt::Key_F3:
        ToggleSupplied();
        return true;
    case Qt::Key_F5:
        sF5BtnClick();
        return true;
    case Qt::Key_F6:
        sF6BtnClick();
        return true;
    case Qt::Key_F8:
        sF8BtnClick();
        return true;
    case Qt::Key_F11:
        if (empty()) Beep();
        else boqforms::AppendSpecialChar(GrdDetail, Lines(), dMf->dDtail, [this] { return storePending(); });
        return true;
    case Qt::Key_R:
        // R and Z without Alt are ordinary typing and go on to the grid.
        if (!alt) break;
        RenumberLines();
        return true;
    case Qt::Key_Z:
        if (!alt) break;
        DuplicateLine();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterWalk();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
