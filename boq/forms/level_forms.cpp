/*
 * Windows for the second and third levels of the work-type outline, each a frameless dialog around
 * one LevelListPage. The level given to the constructor picks the page's dataset, the export kind
 * and the print button. Rows are opened at the first show; on closing, the list's totals are
 * written into the row of the level above. Drilling down runs the child modally from its parent,
 * so a child list's totals are already stored when the parent sums again.
 */
#include "level_forms.h"

#include "forms_common.h"
#include "print_dialogs.h"
#include "window_openers.h"
#include "alst_form.h"
#include "level_list.h"
#include "program_values.h"
#include "sheet_form.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "work_module.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace boq;
using namespace boqforms;

TLowerListFm::TLowerListFm(int level, QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFont(QFont(QStringLiteral("굴림"), 9));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    auto *title = new QWidget(this);
    title->setObjectName(level == 1 ? QStringLiteral("BlstTilt") : QStringLiteral("FlstTilt"));
    QHBoxLayout *t = MakeHeading(title, LsNo, LjName);
    HelpBtn = new QToolButton(title);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setText(QStringLiteral("?"));
    HelpBtn->setFocusPolicy(Qt::NoFocus);
    sClose = new QToolButton(title);
    sClose->setObjectName(QStringLiteral("sClose"));
    sClose->setText(QStringLiteral("닫기"));
    sClose->setFocusPolicy(Qt::NoFocus);
    t->addWidget(HelpBtn);
    t->addWidget(sClose);
    v->addWidget(title);

    nPage = new QStackedWidget(this);
    nPage->setObjectName(QStringLiteral("nPage"));
    page0 = new LevelListPage(level, nPage);
    page0->setObjectName(QStringLiteral("Shet0"));
    nPage->addWidget(page0);
    auto *shet1 = new QWidget(nPage);
    shet1->setObjectName(QStringLiteral("Shet1"));
    nPage->addWidget(shet1);
    v->addWidget(nPage, 1);

    // Captures nothing, so the page's F1 key and the help button can each hold a copy.
    auto help = [] { ShowHelpPage(QStringLiteral("flst01.htm")); };
    page0->help = help;
    page0->escape = [this] { close(); };
    // Runs on a key press or double click, long after construction, so the call reaches the
    // derived window's drillDown.
    page0->drillDown = [this] { drillDown(); };
    connect(HelpBtn, &QToolButton::clicked, this, help);
    connect(page0->ExcelBtn, &QToolButton::clicked, this, &TLowerListFm::ExcelBtnClick);
    connect(page0->prtBtn0, &QToolButton::clicked, this, &TLowerListFm::prtBtn0Click);
    connect(sClose, &QToolButton::clicked, this, &TLowerListFm::sCloseClick);
}

TLowerListFm::~TLowerListFm() = default;

void TLowerListFm::setHeadings(const QString &lsNo, const QString &ljName)
{
    LsNo->setText(lsNo);
    LjName->setText(ljName);
}

// Show events can come again, for instance after the window was hidden, so shown_ lets the rows be
// opened once. Opening comes before ShowTotals, which refreshes the dataset only when it is open.
void TLowerListFm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    RunCommand([&] { page0->openRows(); });
    ShowTotals();
}

void TLowerListFm::ShowTotals() { page0->ShowTotals(); }

// Needs rows here and a current top-level row, whose code and order number identify the branch to
// export. At level 2 the middle row is needed as well; at level 1 bcode and middleOrder keep their
// defaults.
void TLowerListFm::ExcelBtnClick()
{
    Dataset &ds = page0->dataset();
    if (!ds.isOpen() || ds.isEmpty() || !openers().excel || !dMf->TAlst.isOpen() || dMf->TAlst.isEmpty()) return;
    ExcelRequest request;
    request.what = page0->level() == 1 ? ExportKind::BoqMiddleList : ExportKind::BoqSmallList;
    request.acode = dMf->TAlst.asInt(u"ACODE");
    request.topOrder = dMf->TAlst.asInt(u"ODRF");
    if (page0->level() == 2) {
        if (!dMf->TBlst.isOpen() || dMf->TBlst.isEmpty()) return;
        request.bcode = dMf->TBlst.asInt(u"BCODE");
        request.middleOrder = dMf->TBlst.asInt(u"ODRF");
    }
    request.lsNo = LsNo->text();
    request.ljName = LjName->text();
    openers().excel(request);
}

void TLowerListFm::prtBtn0Click()
{
    Dataset &ds = page0->dataset();
    if (!ds.isOpen() || ds.isEmpty() || !openers().print) return;
    report::PrintContext context;
    context.heading = report::HeadingOfList(LsNo->text(), LjName->text());
    const boq::WorkTypeList list = page0->list();
    context.scope = {list.acode, list.bcode, 0, page0->level()};
    openers().print(page0->level() == 1 ? PrintButton::BlstBoq : PrintButton::FlstBoq, context, this,
                    AlstFm ? AlstFm->height() : 0);
}

void TLowerListFm::writeParent()
{
    // A mark left by closing in move mode would ride along with the next move.
    if (page0->moveMode()) RunCommand([&] { ClearMoveMarks(WorkDb(), page0->list()); });
    // Sums the list while its dataset is still open and leaves the result in page0->totals(),
    // which the write below uses after the dataset is closed.
    ShowTotals();
    Dataset &own = page0->dataset();
    own.close();
    const int parentLevel = page0->level() - 1;
    Dataset &parent = DatasetOfLevel(parentLevel);
    const std::optional<int> code = CurrentCode(parentLevel);
    if (!code) return;
    RunCommand([&] {
        WriteTotalsToRow(WorkDb(), ListOfLevel(parentLevel), *code, page0->totals());
        parent.refresh();
    });
}

// QDialog brings accept, reject and close through done, so the parent row is written whichever way
// the window ends. closed_ keeps a second call from writing again, and the write comes before
// QDialog::done so that it is complete when the opener's exec() returns.
void TLowerListFm::done(int result)
{
    if (!closed_) {
        closed_ = true;
        writeParent();
    }
    QDialog::done(result);
}

template <class Child>
void TLowerListFm::openChild(const QString &lsNo)
{
    Dataset &ds = page0->dataset();
    sClose->setAutoRaise(true);
    SetEditMode(QStringLiteral("추가"));
    {
        // The block destroys the child before this window's button and totals are touched. Its
        // heading is the name of the row being opened, so the dataset must stand on that row.
        Child child(this);
        child.setGeometry(ChildGeometry());
        child.setHeadings(lsNo, QStringLiteral(" ") + ds.text(u"NOADD").trimmed());
        child.exec();
    }
    sClose->setAutoRaise(false);
    if (WorkModified) ShowTotals();
}

namespace {

// Rows tagged E, R or T have no list to open. An empty or closed dataset is refused first, since
// there is no current row to read.
bool Opens(Dataset &ds)
{
    if (!ds.isOpen() || ds.isEmpty()) return false;
    const QString tag = ds.text(u"TAG").trimmed();
    return tag != u"E" && tag != u"R" && tag != u"T";
}

// Order number with a leading zero: 3 gives "03", 12 stays "12".
QString Two(int order) { return LPadStr(u'0', QString::number(order), 2); }

} // namespace

TBlstFm::TBlstFm(QWidget *owner) : TLowerListFm(1, owner) { BlstFm = this; }

TBlstFm::~TBlstFm()
{
    // Cleared only if it still points here, so a window registered later is not forgotten.
    if (BlstFm == this) BlstFm = nullptr;
}

// SUB decides the next window: 1 opens the third-level list, any other value goes straight to
// TSlstFm. The number joins the order numbers on the way down, so row 7 under top row 3 is headed
// "03-07".
void TBlstFm::drillDown()
{
    Dataset &ds = page0->dataset();
    if (!Opens(ds)) return;
    const QString lsNo = Two(dMf->TAlst.asInt(u"ODRF")) + u'-' + Two(ds.asInt(u"ODRF"));
    if (ds.asInt(u"SUB") == 1) openChild<TFlstFm>(lsNo);
    else openChild<TSlstFm>(lsNo);
}

TFlstFm::TFlstFm(QWidget *owner) : TLowerListFm(2, owner) { FlstFm = this; }

TFlstFm::~TFlstFm()
{
    if (FlstFm == this) FlstFm = nullptr;
}

// The last list level, so a row opens TSlstFm whatever its SUB. The number has three parts here,
// such as "03-07-02".
void TFlstFm::drillDown()
{
    Dataset &ds = page0->dataset();
    if (!Opens(ds)) return;
    openChild<TSlstFm>(Two(dMf->TAlst.asInt(u"ODRF")) + u'-' + Two(dMf->TBlst.asInt(u"ODRF")) + u'-' + Two(ds.asInt(u"ODRF")));
}
