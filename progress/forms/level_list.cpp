/*
 * Runs the middle and small work-type lists as one window class, with level_ choosing the dataset,
 * the export, the print page and the window below. The first show selects the rows that belong to
 * the current row of the list above, and ShowTotals() then rolls them up, rereads them and fills
 * the totals panel. Edits, recalculation and a changed lower window come back through
 * ShowTotals(). Closing goes through done(), which first writes the totals into the row above.
 * scope() reads the upper datasets on every call, so they must stay on the same row while this
 * window is open.
 */
#include "level_list.h"

#include "column_fit.h"
#include "command_edge.h"
#include "db_grid.h"
#include "item_sheet.h"
#include "module_values.h"
#include "print_dialog.h"
#include "progress_exports.h"
#include "progress_module.h"
#include "record_navigator.h"
#include "text_helpers.h"
#include "wait_window.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace progress {

// The level must be 1 or 2, since anything but 1 takes the small list's dataset. No rows are read
// here; that waits for the first show.
TLevelListFm::TLevelListFm(QWidget *owner, int level)
    : TProgressListWindow(owner, level == 1 ? dMf->TBmst : dMf->TFmst, level == 1 ? dMf->dBmst : dMf->dFmst),
      level_(level)
{
    setWindowTitle(level == 1 ? QStringLiteral("중공종작업") : QStringLiteral("소공종작업"));
    mLabel->setText(windowTitle());
    AppBtnm = AddTool(QStringLiteral("AppBtnm"), QStringLiteral("등록"), QStringLiteral("등록"));
    EdtBtm = AddTool(QStringLiteral("EdtBtm"), QStringLiteral("수정"), QStringLiteral("수정"));
    DelBtm = AddTool(QStringLiteral("DelBtm"), QStringLiteral("삭제"), QStringLiteral("삭제"));
    BmstCalc = AddTool(QStringLiteral("BmstCalc"), QStringLiteral("금액정렬"), QStringLiteral("금액정렬"));
    SumBtm = AddTool(QStringLiteral("SumBtm"), QStringLiteral("합계"), QStringLiteral("합계"));
    ExclBtn = AddTool(level == 1 ? QStringLiteral("ExclmBtn") : QStringLiteral("mlExcl"), QStringLiteral("액셀전송"),
                      QStringLiteral("내역서 작업 내용을 액셀파일 형태로 넘깁니다."));
    prtBtn2 = AddTool(QStringLiteral("prtBtn2"), QStringLiteral("인쇄"), QStringLiteral("인쇄"));
    DBNav->setObjectName(QStringLiteral("DBNav2"));
    // This payment's amounts are the grid's own: its bar names them over it.
    auto *thisPayment = new QLabel(QStringLiteral("금회기성내용"), this);
    thisPayment->setObjectName(QStringLiteral("thisPaymentBar"));
    // The base constructor installs a QVBoxLayout, which this cast relies on. Inserting at the
    // grid's own index puts the bar between the previous-payment strip and the grid.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    outer->insertWidget(outer->indexOf(grid), thisPayment);
    HelpBtn = AddNavTool(QStringLiteral("HelpBtn"), QStringLiteral("도움말"), QStringLiteral("도움말 내용을 보여줍니다."));
    sClose = AddNavTool(QStringLiteral("sClose"), QStringLiteral("닫기"), QStringLiteral("닫기"));
    // Each click runs inside RunCommand, so a FailureAlreadyShown thrown by rollUp() ends that
    // command there and does not travel into Qt's event dispatch.
    connect(HelpBtn, &QToolButton::clicked, this, [] { RunCommand([] { ShowProgressHelp(QStringLiteral("mcs01.htm")); }); });
    connect(sClose, &QToolButton::clicked, this, [this] { RunCommand([this] { reject(); }); });
    connect(ExclBtn, &QToolButton::clicked, this, [this] { RunCommand([this] { ExclBtnClick(); }); });
    connect(prtBtn2, &QToolButton::clicked, this, [this] { RunCommand([this] { prtBtn2Click(); }); });
    connect(AppBtnm, &QToolButton::clicked, this, [this] { RunCommand([this] { AddOtherRow(); }); });
    connect(EdtBtm, &QToolButton::clicked, this, [this] { RunCommand([this] { EditRow(); }); });
    connect(DelBtm, &QToolButton::clicked, this, [this] { RunCommand([this] { DeleteRow(); }); });
    connect(BmstCalc, &QToolButton::clicked, this, [this] { RunCommand([this] { BmstCalcClick(); }); });
    connect(SumBtm, &QToolButton::clicked, this, [this] { RunCommand([this] { SumMenu(); }); });
    auto &model = level == 1 ? dMf->dBmst : dMf->dFmst;
    // The order is fixed by the base window: its strips align themselves to columns 4 to 8, which
    // here are PSTB12, LSTB12, SSTB12, CSTBLA and mCstrB. A column inserted before them would
    // shift every strip amount.
    model.setColumns({
        GridColumn(QStringLiteral("rTg"), QStringLiteral("No")),
        GridColumn(QStringLiteral("NOADD"), QStringLiteral("공       종       명 ")),
        GridColumn(QStringLiteral("INO"), QStringLiteral("수량")),
        GridColumn(QStringLiteral("UNIT"), QStringLiteral("단위")),
        GridColumn(QStringLiteral("PSTB12"), QStringLiteral("자  재  비")),
        GridColumn(QStringLiteral("LSTB12"), QStringLiteral("노  무  비")),
        GridColumn(QStringLiteral("SSTB12"), QStringLiteral("경       비")),
        GridColumn(QStringLiteral("CSTBLA"), QStringLiteral("계")),
        GridColumn(QStringLiteral("mCstrB"), QStringLiteral("비 율")),
        GridColumn(QStringLiteral("ETC"), QStringLiteral("비     고")),
    });
    // One entry per column, in the order set above. It has to follow setColumns, because the
    // widths belong to the columns just defined.
    FitColumnWidths(grid, {{30}, {280}, {38, kQuantityFormat}, UnitColumn(45), {98, kTotalFormat, true},
                           {98, kTotalFormat, true}, {98, kTotalFormat, true}, {100, kTotalFormat, true},
                           {45, kRateFormat}, {level == 1 ? 130 : 125}});
}

// Built anew from the upper datasets' current rows. With ACODE 3 and BCODE 7 the middle list gives
// {1, 3, 0, 0} and the small list {2, 3, 7, 0}.
ListScope TLevelListFm::scope() const
{
    return {level_, dMf->TAmst.asInt(u"ACODE"), level_ == 2 ? dMf->TBmst.asInt(u"BCODE") : 0, 0};
}

void TLevelListFm::showEvent(QShowEvent *event)
{
    TProgressListWindow::showEvent(event);
    // Qt can deliver a show event more than once. The flag is set before the command runs, so an
    // open that failed is not tried again by a later show.
    if (opened_) return;
    opened_ = true;
    RunCommand([this] {
        const ListScope s = scope();
        // The selection must be in place before open(). Sorting by ODRF makes the grid show the
        // rows in their list order.
        list().setTableSelect(QStringLiteral("NMINUS"), ListWhere(s), ListParams(s), QStringLiteral("ODRF"));
        list().open();
        ShowTotals();
    });
}

Twelve TLevelListFm::rollUp()
{
    // The roll-up works on the database, so edits still pending in the dataset would be missing
    // from the sums.
    if (list().isOpen() && list().hasPendingChanges()) list().applyUpdates();
    const ListScope s = scope();
    Twelve totals{};
    // Throwing keeps a caller from going on with totals that were never computed. For the middle
    // list bcode is 0.
    if (!RollUpProgressSubLevel(dMf->database(), totals, s.acode, s.bcode)) throw FailureAlreadyShown();
    return totals;
}

void TLevelListFm::ShowTotals()
{
    // Remembered before the roll-up so that the cursor can return to the same row after the
    // reread; 0 stands for no row.
    const int order = list().isOpen() && !list().isEmpty() ? list().asInt(u"ODRF") : 0;
    const Twelve totals = rollUp();
    // Follows the roll-up, because the reread is what brings the refilled sum rows into the grid.
    // If rollUp() throws, this is not reached and the list keeps its rows.
    reopenOn(order);
    FillTotals(totals);
    grid->setFocus();
}

void TLevelListFm::BmstCalcClick()
{
    // A local object, so the wait bar stands until every path out of the method, including the
    // early return and an exception from ShowTotals().
    const WaitBarShown wait(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    const ListScope s = scope();
    if (list().hasPendingChanges()) list().applyUpdates();
    // As the main window's: a refused recalculation leaves the list shown.
    if (!RecalcProgressList(dMf->database(), s.acode, s.bcode)) return;
    ShowTotals();
}

void TLevelListFm::ExclBtnClick()
{
    if (!list().isOpen() || list().isEmpty()) return;
    // The export is given the store and not this list, so edits must be applied before it starts.
    if (list().hasPendingChanges()) list().applyUpdates();
    const ListScope s = scope();
    const int topOrder = dMf->TAmst.asInt(u"ODRF");
    // The small list also needs the middle row's code and order, because its place is only known
    // by both levels above it.
    if (level_ == 1)
        progress_export::ExportProgressMiddleList(dMf->store(), s.acode, topOrder, LsNo->text(), LjName->text());
    else
        progress_export::ExportProgressSmallList(dMf->store(), s.acode, topOrder, s.bcode,
                                                 dMf->TBmst.asInt(u"ODRF"), LsNo->text(), LjName->text());
}

void TLevelListFm::prtBtn2Click()
{
    if (!list().isOpen() || list().isEmpty()) return;
    if (list().hasPendingChanges()) list().applyUpdates();
    TBfPrtf dialog(this, 0);
    dialog.Prepare(mainFrame(), QSize(250, 210), 42);
    // A module-wide value, set after the dialog is built and before exec(): 0 for the middle list,
    // 1 for the small one.
    DlgTag = level_ == 1 ? 0 : 1;
    const ListScope s = scope();
    dialog.listLevel = level_;
    dialog.acode = s.acode;
    dialog.bcode = s.bcode;
    // LjName already starts with a blank, so number and name end up two blanks apart, as in "03
    // name".
    dialog.heading = LsNo->text() + QLatin1Char(' ') + LjName->text();
    dialog.exec();
}

// QDialog::reject() ends here, so every close of the window passes through this step. Returning
// without calling the base keeps the dialog running. A list that never opened has no totals to
// carry and closes at once.
void TLevelListFm::done(int result)
{
    // The row above takes the list's totals; while they cannot be written the
    // list stays open as it is, and a later close tries again.
    if (list().isOpen() && !RunCommand([this] { CarryTotalsTo(level_ == 1 ? dMf->TAmst : dMf->TBmst, rollUp()); }))
        return;
    list().close();
    TProgressListWindow::done(result);
}

void TLevelListFm::OpenNextLevel()
{
    const QRect frame = mainFrame();
    const int grow = level_ == 1 ? 125 : 130;
    const int shrink = level_ == 1 ? 100 : 105;
    // Placed by the main window's frame and not by this one. For a main frame at (100, 50) sized
    // 1041 x 671, level 1 gives (102, 175) sized 1036 x 571 and level 2 gives (102, 180) sized
    // 1036 x 566. Both end at y 746, so the stacked windows share a bottom edge; change grow and
    // shrink together to keep that.
    const QRect place(frame.left() + 2, frame.top() + grow, frame.width() - 5, frame.height() - shrink);
    // Built from the current rows of each level: orders 3, 12 and 5 read "03-12" for a middle row
    // and "03-12-05" for a small one.
    QString number = LPadStr(u'0', dMf->TAmst.text(u"ODRF"), 2) + QLatin1Char('-')
                     + LPadStr(u'0', dMf->TBmst.text(u"ODRF"), 2);
    if (level_ == 2) number += QLatin1Char('-') + LPadStr(u'0', dMf->TFmst.text(u"ODRF"), 2);
    const QString name = QStringLiteral(" ") + list().text(u"NOADD");
    // Only a middle row whose SUB is 1 has a small list below it. Other rows, and all rows of the
    // small list, open the item sheet, which is told the level it was opened from.
    if (level_ == 1 && list().asInt(u"SUB") == 1) {
        TFlstFm child(this);
        child.setGeometry(place);
        child.LsNo->setText(number);
        child.LjName->setText(name);
        child.exec();
    } else {
        TSlstFm child(this, level_);
        child.setGeometry(place);
        child.LsNo->setText(number);
        child.LjName->setText(name);
        child.exec();
    }
    // exec() has returned, so the lower window is closed by now. The roll-up is repeated only when
    // the work has been modified.
    if (ProgressDocument().WorkModified()) ShowTotals();
}

} // namespace progress
