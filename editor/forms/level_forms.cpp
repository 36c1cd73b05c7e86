/*
 * Runs the dialogs of the middle and small work-type lists, each with a BOQ page and a change
 * page. Rows are read on the first show; drilling down opens the next level as a modal child on
 * the same page, and closing writes the list's totals into the parent level's current row. The
 * upper datasets' cursors therefore say which work type an open list belongs to and must stay put
 * while it is open. BlstFm and FlstFm point at the open dialogs so that WriteOpenListsUp can carry
 * totals upward before a save.
 */
#include "level_forms.h"

#include "item_grid_keys.h"
#include "top_list_form.h"
#include "change_list.h"
#include "document_exports.h"
#include "forms_common.h"
#include "print_dialogs.h"
#include "window_openers.h"
#include "level_list.h"
#include "program_values.h"
#include "sheet_form.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "work_module.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace boq;
using namespace boqforms;

namespace {

// Tells whether the current row can be drilled into: rows tagged E, R or T cannot, while a blank
// tag can. The tag is trimmed, so padding does not hide a match.
bool Opens(Dataset &ds)
{
    if (!ds.isOpen() || ds.isEmpty()) return false;
    const QString tag = ds.text(u"TAG").trimmed();
    return tag != u"E" && tag != u"R" && tag != u"T";
}

// Pads a heading number to two places: 7 becomes "07".
QString Two(int order) { return LPadStr(u'0', QString::number(order), 2); }

int CodeOrder(const Dataset &ds) { return ds.isOpen() && !ds.isEmpty() ? ds.asInt(u"ODRF") : 0; }

} // namespace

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
    // The order of adding matters: shownPage() and openChild() go by the stack's index, 0 for the
    // BOQ and 1 for the change page.
    page0 = new LevelListPage(level, nPage);
    page0->setObjectName(QStringLiteral("Shet0"));
    nPage->addWidget(page0);
    page1 = new LevelListPage(level, nPage, DocTable::Change);
    page1->setObjectName(QStringLiteral("Shet1"));
    nPage->addWidget(page1);
    v->addWidget(nPage, 1);

    // Asks for the shown page at the time of the call, so one function serves both pages.
    auto help = [this] {
        ShowHelpPage(shownPage() == page1 ? QStringLiteral("cms01.htm") : QStringLiteral("flst01.htm"));
    };
    // The hooks capture this dialog and the page by pointer; the pages are owned by the dialog
    // through nPage.
    for (LevelListPage *page : {page0, page1}) {
        page->help = help;
        page->escape = [this] { close(); };
        page->drillDown = [this] { drillDown(); };
        // The file gets the totals the open lists show.
        page->save = [page] {
            // Nothing is saved without the top list, or when an open list could not write its
            // totals.
            if (!AlstFm || !WriteOpenListsUp()) return;
            if (page->changePage()) AlstFm->SaveBtncClick();
            else AlstFm->SavBtn0Click();
        };
    }
    page1->print = [this] { prtBtn1Click(); };
    page1->excel = [this] { ExclcBtnClick(); };
    connect(HelpBtn, &QToolButton::clicked, this, help);
    // The popup of a right click: Insert switches between inserting new work
    // types before the current one and appending them, on either page.
    InStBtn = AddInsertModeAction(this, [] { ToggleInsertMode(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The BOQ page's export and print are reached through its buttons' signals, the change page's
    // through the hooks set above.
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

void TLowerListFm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    // Set before the read, so that a later show event does not repeat it, even if it failed.
    shown_ = true;
    // Rows that could not be read were told of; there are no totals to show.
    if (RunCommand([&] { shownPage()->openRows(); })) ShowTotals();
}

LevelListPage *TLowerListFm::shownPage() const { return nPage->currentIndex() == 1 ? page1 : page0; }

void TLowerListFm::ShowTotals() { shownPage()->ShowTotals(); }

// Exports the BOQ page's list, so the codes and orders come from TAlst and TBlst. A small list
// needs the current middle row as well as the top one, and without either nothing is exported.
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
    // The third code is 0 because a list of work types, not a single small one, is printed; the
    // level serves as the depth.
    context.scope = {list.acode, list.bcode, 0, page0->level()};
    openers().print(page0->level() == 1 ? PrintButton::BlstBoq : PrintButton::FlstBoq, context, this,
                    AlstFm ? AlstFm->height() : 0);
}

// The dataset is closed only after the totals went up, so after a failure the list is still open
// and usable. A failure to clear the marks does not stop the closing.
bool TLowerListFm::writeParent()
{
    LevelListPage *page = shownPage();
    // A mark left by closing in move mode would ride along with the next move.
    if (page->moveMode()) RunCommand([&] { ClearMoveMarks(WorkDb(), page->list()); });
    if (!WriteTotalsUp()) return false;
    page->dataset().close();
    return true;
}

// Recalculates the shown page, then writes its totals into the row of the level above: a small
// list (level 2) writes to the middle row whose BCODE is current. False means the totals could not
// be made or written.
bool TLowerListFm::WriteTotalsUp()
{
    LevelListPage *page = shownPage();
    if (!page->ShowTotals()) return false;
    const int parentLevel = page->level() - 1;
    const DocTable table = page->table();
    Dataset &parent = DatasetOfLevel(parentLevel, table);
    const std::optional<int> code = CurrentCode(parentLevel, table);
    // With no current parent row there is nothing to write to, and that counts as success.
    if (code && !RunCommand([&] {
            if (page->changePage())
                WriteChangeTotalsToRow(WorkDb(), ListOfLevel(parentLevel, table), *code, page->changeTotalsShown());
            else
                WriteTotalsToRow(WorkDb(), ListOfLevel(parentLevel, table), *code, page->totals());
            // Read again so that the list above holds the amounts just written.
            parent.refresh();
        }))
        return false;
    return true;
}

void TLowerListFm::prtBtn1Click()
{
    const Dataset &ds = page1->dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    report::PrintContext context;
    context.heading = report::HeadingOfList(LsNo->text(), LjName->text());
    const WorkTypeList list = page1->list();
    context.scope = {list.acode, list.bcode, 0, list.level};
    const int ownerHeight = AlstFm ? AlstFm->height() : 0;
    OpenPrintDialog(list.level == 1 ? PrintButton::BlstChange : PrintButton::FlstChange, context, ds.rowCount(), this,
                    ownerHeight);
}

void TLowerListFm::ExclcBtnClick()
{
    const Dataset &ds = page1->dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    const WorkTypeList list = page1->list();
    // The orders are taken from the change datasets TAcst and TBcst, since the change page's list
    // hangs under those rows.
    const int topOrder = CodeOrder(dMf->TAcst);
    if (list.level == 1)
        document_export::ExportChangeMiddleList(*dMf, list.acode, topOrder, LsNo->text(), LjName->text());
    else
        document_export::ExportChangeSmallList(*dMf, list.acode, topOrder, list.bcode, CodeOrder(dMf->TBcst),
                                               LsNo->text(), LjName->text());
}

// QDialog's close() also ends up here through reject(), so the Escape hook passes the same check.
// Returning without QDialog::done keeps the dialog open. closed_ stops a second call from writing
// again after the dataset was closed.
void TLowerListFm::done(int result)
{
    // The work type's line takes the list's totals; while they cannot be
    // read or written the list stays, so no stale amount goes up.
    if (!closed_ && !writeParent()) return;
    closed_ = true;
    QDialog::done(result);
}

// Runs the next level's window on the current row and returns when the user has closed it.
template <class Child>
void TLowerListFm::openChild(const QString &lsNo)
{
    Dataset &ds = shownPage()->dataset();
    sClose->setAutoRaise(true);
    SetEditMode(QStringLiteral("추가"));
    {
        // The block destroys the child before the totals below are shown, so its destructor has
        // run by then.
        Child child(this);
        child.setGeometry(ChildGeometry());
        // Must come before exec(): a child list reads only its shown page's rows on the first
        // show.
        child.nPage->setCurrentIndex(nPage->currentIndex());
        child.setHeadings(lsNo, QStringLiteral(" ") + ds.text(u"NOADD").trimmed());
        child.exec();
    }
    sClose->setAutoRaise(false);
    // The closed list wrote its totals into its row here whether or not the
    // user changed anything (its recalculation may have): the bar follows.
    ShowTotals();
}

// The small list goes first, because its totals land in a row that the middle list then sums. If
// it fails, the middle list is not written.
bool WriteOpenListsUp()
{
    return (!FlstFm || FlstFm->WriteTotalsUp()) && (!BlstFm || BlstFm->WriteTotalsUp());
}

TBlstFm::TBlstFm(QWidget *owner) : TLowerListFm(1, owner) { BlstFm = this; }

TBlstFm::~TBlstFm()
{
    // Cleared only if it still points here, so that a newer dialog's pointer is kept.
    if (BlstFm == this) BlstFm = nullptr;
}

// A row with SUB 1 has a small list below it; the others go straight to the item sheet. With top
// order 3 and middle order 12 the heading number is "03-12".
void TBlstFm::drillDown()
{
    Dataset &ds = shownPage()->dataset();
    if (!Opens(ds)) return;
    const DocTable table = shownPage()->table();
    const QString lsNo = Two(DatasetOfLevel(0, table).asInt(u"ODRF")) + u'-' + Two(ds.asInt(u"ODRF"));
    if (ds.asInt(u"SUB") == 1) openChild<TFlstFm>(lsNo);
    else openChild<TSlstFm>(lsNo);
}

TFlstFm::TFlstFm(QWidget *owner) : TLowerListFm(2, owner) { FlstFm = this; }

TFlstFm::~TFlstFm()
{
    if (FlstFm == this) FlstFm = nullptr;
}

// Below a small work type there is only the item sheet. Its number joins all three orders: 3, 12
// and 5 give "03-12-05".
void TFlstFm::drillDown()
{
    Dataset &ds = shownPage()->dataset();
    if (!Opens(ds)) return;
    const DocTable table = shownPage()->table();
    openChild<TSlstFm>(Two(DatasetOfLevel(0, table).asInt(u"ODRF")) + u'-' + Two(DatasetOfLevel(1, table).asInt(u"ODRF")) +
                       u'-' + Two(ds.asInt(u"ODRF")));
}
