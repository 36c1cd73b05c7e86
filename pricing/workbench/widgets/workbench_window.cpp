/*
 * Holds the six workbench pages in one dialog and connects them to the data and commands of the
 * program. The first time it shows, FormShow loads the current page alone, so that page has to be
 * chosen beforehand. Titles, totals and the item branch are fetched through the callbacks in
 * sources_ whenever they are needed, and one left empty yields a default value. A page's close
 * button ends in accept; any other way out is a reject, and done then asks about unsaved cost
 * statements. Export and print commands read the pages' data objects, mostly not the grids.
 */
#include "workbench_window.h"

#include "breakdown_page.h"
#include "command_edge.h"
#include "control_hint.h"
#include "ini_access.h"
#include "item_grid_keys.h"
#include "cost_statement_export.h"
#include "cost_statement_page.h"
#include "form_helpers.h"
#include "page_frame.h"
#include "print_dialogs.h"
#include "window_openers.h"
#include "labour_summary_export.h"
#include "message_box.h"
#include "price_comparison_export.h"
#include "text_helpers.h"
#include "work_module.h"
#include "labour_summary_page.h"
#include "price_comparison_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace workbench;

// The window constructed last, or nullptr once that one is destroyed.
TSudetaif *Sudetaif = nullptr;

namespace {

// Calling an empty std::function throws, so a source that was not given counts as default totals.
CostTotals Ask(const std::function<CostTotals()> &f) { return f ? f() : CostTotals{}; }

// The help page of each page of the window; the comparison and the list's
// breakdown have none.
QString HelpPage(int page)
{
    switch (page) {
    case TSudetaif::kItemBreakdown: return QStringLiteral("slst06.htm");
    case TSudetaif::kLabourSummary: return QStringLiteral("slst03.htm");
    case TSudetaif::kCostStatement:
    case TSudetaif::kChangeCostStatement: return QStringLiteral("slst05.htm");
    default: return {};
    }
}

} // namespace

TSudetaif::TSudetaif(WorkbenchSources sources, QWidget *parent) : QDialog(parent), sources_(std::move(sources))
{
    setObjectName(QStringLiteral("Sudetaif"));
    TopLabel = new QLabel(this);
    TopLabel->setObjectName(QStringLiteral("TopLabel"));
    mExit0 = new QToolButton(this);
    mExit0->setObjectName(QStringLiteral("mExit0"));
    mExit0->setText(QStringLiteral("X"));
    // Goes through reject, so leaving by this button can still bring up the question in done.
    connect(mExit0, &QToolButton::clicked, this, &QDialog::reject);

    nPage = new QStackedWidget(this);
    labour_ = new LabourSummaryPage(this);
    prices_ = new PriceComparisonPage(this);
    // The page calls these lambdas at load, reset and recalculation, and each call reads sources_
    // afresh. Through Ask they work even if the source itself is empty. The BOQ page has no totals
    // after a change, hence the {}.
    cost_ = new CostStatementPage(CostStatementGrid::Page::Boq, [this] { return Ask(sources_.boqTotals); }, {}, this);
    changeCost_ = new CostStatementPage(
        CostStatementGrid::Page::Change, [this] { return Ask(sources_.changeBefore); },
        [this] { return Ask(sources_.changeAfter); }, this);
    const QStringList captions{QStringLiteral("Shet0"), QStringLiteral("Shet1"), QStringLiteral("Shet2"),
                               QStringLiteral("Shet3"), QStringLiteral("Shet4"), QStringLiteral("Shet5")};
    itemBreakdown_ = new BreakdownPage(true, this);
    listBreakdown_ = new BreakdownPage(false, this);
    // The position here is the page index that FormShow and HelpPage compare with the
    // kItemBreakdown to kChangeCostStatement constants; reordering the array means changing those
    // too.
    QWidget *pages[] = {itemBreakdown_, labour_, prices_, listBreakdown_, cost_, changeCost_};
    for (int i = 0; i < 6; ++i) {
        pages[i]->setObjectName(captions[i]);
        nPage->addWidget(pages[i]);
    }
    // The page signals only after its own work is done, so accept is right here: it passes done
    // without the question about unsaved changes.
    connect(itemBreakdown_, &BreakdownPage::closeRequested, this, &QDialog::accept);
    connect(listBreakdown_, &BreakdownPage::closeRequested, this, &QDialog::accept);
    connect(labour_, &LabourSummaryPage::closeRequested, this, &QDialog::accept);
    connect(prices_, &PriceComparisonPage::closeRequested, this, &QDialog::accept);
    connect(prices_, &PriceComparisonPage::exportRequested, this, Command(this, &TSudetaif::slExl2Click));
    connect(prices_, &PriceComparisonPage::printRequested, this, Command(this, &TSudetaif::prtBn2Click));
    // Each page's print and Excel buttons follow its own buttons in its bar.
    const bool printable = bool(openers().print);
    // AddPageTool inserts just before the stretch of the bar, so the order of the calls is the
    // order from left to right: print, Excel, help. The page must already have its layout.
    auto tool = [](QWidget *page, const char *name, const QString &caption, const QString &hint, bool enabled) {
        auto *b = new QToolButton(page);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        SetHint(b, hint);
        b->setEnabled(enabled);
        AddPageTool(page, b);
        return b;
    };
    // Print buttons are enabled or not once, here: the print opener has to be set before the
    // window is constructed.
    prtBn1 = tool(labour_, "prtBn1", QStringLiteral("인쇄"), QStringLiteral("인쇄"), printable);
    slExl1 = tool(labour_, "slExl1", QStringLiteral("엑셀"), QStringLiteral("엑셀전송"), true);
    prtBn2 = tool(prices_, "prtBn2", QStringLiteral("인쇄"), QStringLiteral("인쇄"), printable);
    slExl2 = tool(prices_, "slExl2", QStringLiteral("엑셀"), QStringLiteral("엑셀전송"), true);
    prtBn4 = tool(cost_, "prtBn4", QStringLiteral("인쇄"), QStringLiteral("인쇄"), printable);
    slExl4 = tool(cost_, "slExl4", QStringLiteral("엑셀"), QStringLiteral("엑셀전송"), true);
    prtBn5 = tool(changeCost_, "prtBn5", QStringLiteral("인쇄"), QStringLiteral("인쇄"), printable);
    slExl5 = tool(changeCost_, "slExl5", QStringLiteral("엑셀"), QStringLiteral("엑셀전송"), true);
    connect(prtBn1, &QToolButton::clicked, this, Command(this, &TSudetaif::prtBn1Click));
    connect(slExl1, &QToolButton::clicked, this, Command(this, &TSudetaif::slExl1Click));
    connect(prtBn2, &QToolButton::clicked, this, Command(this, &TSudetaif::prtBn2Click));
    connect(slExl2, &QToolButton::clicked, this, Command(this, &TSudetaif::slExl2Click));
    connect(prtBn4, &QToolButton::clicked, this, Command(this, &TSudetaif::prtBn4Click));
    connect(slExl4, &QToolButton::clicked, this, Command(this, &TSudetaif::slExl4Click));
    connect(prtBn5, &QToolButton::clicked, this, Command(this, &TSudetaif::prtBn5Click));
    connect(slExl5, &QToolButton::clicked, this, Command(this, &TSudetaif::slExl5Click));
    HlpBtn1 = tool(labour_, "HlpBtn1", QStringLiteral("?"), QStringLiteral("도움말|도움말 내용을 보여줍니다."), true);
    HlpBtn4 = tool(cost_, "HlpBtn4", QStringLiteral("?"), QStringLiteral("도움말|도움말 내용을 보여줍니다."), true);
    HlpBtn5 = tool(changeCost_, "HlpBtn5", QStringLiteral("?"), QStringLiteral("도움말|도움말 내용을 보여줍니다."), true);
    // The window's popup: Insert switches between inserting lines before the
    // current one and appending them, as the main window's status panel does.
    InStBtn = boqforms::AddInsertModeAction(this, [] {
        if (openers().toggleInsertMode) openers().toggleInsertMode();
    });
    PupMu = new QMenu(this);
    PupMu->setObjectName(QStringLiteral("PupMu"));
    PupMu->addAction(InStBtn);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in window coordinates, while a popup is placed in screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { PupMu->popup(mapToGlobal(at)); });
    // F1 is a key of the window, not an item of its popup.
    Help1 = pricing_forms::AddHelpKey(this, [this] { return HelpPage(nPage->currentIndex()); });
    // All help buttons trigger the F1 action, which looks up the current page when it runs; no
    // button needs to know its own help page.
    for (QToolButton *b : {itemBreakdown_->HlpBtn0, HlpBtn1, HlpBtn4, HlpBtn5})
        connect(b, &QToolButton::clicked, Help1, &QAction::trigger);
    connect(cost_, &CostStatementPage::closeRequested, this, &QDialog::accept);
    connect(changeCost_, &CostStatementPage::closeRequested, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(TopLabel, 1);
    top->addWidget(mExit0);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(nPage);
    resize(900, 760);
    Sudetaif = this;
}

TSudetaif::~TSudetaif()
{
    // A window constructed later may have taken over the pointer; destroying this one must not
    // clear it.
    if (Sudetaif == this) Sudetaif = nullptr;
}

void TSudetaif::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events come again when a hidden or minimized window returns. Loading a second time
    // would replace what was typed into the page.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

// Both accept and reject end here. Returning before QDialog::done keeps the window open, which
// happens only when the user chose to save and the write failed; on No the edits are dropped.
void TSudetaif::done(int result)
{
    // Closed any other way than by its close button, a cost statement that
    // was typed into is not dropped without a word: stored on Yes.
    if (result == Rejected) {
        QWidget *shown = nPage->currentWidget();
        CostStatementPage *page = shown == cost_ ? cost_ : shown == changeCost_ ? changeCost_ : nullptr;
        if (page && page->edited() && ConfirmMsg(QStringLiteral("원가계산서에 고친 내용이 있습니다. 저장하겠습니까?"))
            && !page->Store())
            return;
    }
    // Comes after the question, so a close that was called off leaves the waiting lines alone. It
    // runs on accept as well.
    itemBreakdown_->PutBackWaitingLines();
    QDialog::done(result);
}

namespace {

// The heading of a breakdown page: the item the breakdown prices.
QString BreakdownHeading(const Dataset &item)
{
    return QStringLiteral("대가명: ") + RPadStr(u' ', item.text(u"NAME").trimmed(), 35) + QStringLiteral("규격: ") +
           RPadStr(u' ', item.text(u"STAN").trimmed(), 21) + u'[' + item.text(u"UNIT") + u']';
}

} // namespace

// Loads the page that is current and no other. The breakdown pages take the current record of
// their dataset; without a data module, or with that dataset closed or empty, page and heading
// stay as they were.
void TSudetaif::FormShow()
{
    switch (nPage->currentIndex()) {
    case kItemBreakdown: {
        if (!dMf || !dMf->TSlst.isOpen() || dMf->TSlst.isEmpty()) break;
        const Dataset &item = dMf->TSlst;
        TopLabel->setText(BreakdownHeading(item));
        itemBreakdown_->SetArrowDirection(
            ReadIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("작업환경"), QStringLiteral("ArrowTag"), 2));
        // The three ICD numbers identify the item whose breakdown is loaded. The arrow direction
        // is set before it, 2 if the settings hold none.
        itemBreakdown_->Load({item.asInt(u"ICD1"), item.asInt(u"ICD2"), item.asInt(u"ICD3")});
        break;
    }
    case kListBreakdown: {
        if (!dMf || !dMf->qDList.isOpen() || dMf->qDList.isEmpty()) break;
        const Dataset &entry = dMf->qDList;
        TopLabel->setText(BreakdownHeading(entry));
        listBreakdown_->Load({entry.asInt(u"ICD1"), entry.asInt(u"ICD2"), entry.asInt(u"ICD3")});
        break;
    }
    case kLabourSummary:
        // Without a branch source the sheet is built for a default ItemScope.
        labour_->Build(sources_.branch ? sources_.branch() : rollup::ItemScope{});
        break;
    case kPriceComparison:
        prices_->Build();
        break;
    case kCostStatement:
        cost_->Load();
        break;
    case kChangeCostStatement:
        changeCost_->Load();
        break;
    default:
        break;
    }
}

namespace {

// Overload for the title sources: an empty one gives an empty string.
QString Ask(const std::function<QString()> &f) { return f ? f() : QString(); }

bool HasRows(Dataset &ds)
{
    return ds.isOpen() ? !ds.isEmpty() : false;
}

} // namespace

void TSudetaif::slExl1Click()
{
    const LabourSummary &summary = labour_->summary();
    // Takes the rows from the summary, not the grid texts, so rates already entered are exported
    // even before they are written back to the list.
    ExportLabourSummary(Ask(sources_.labourTitle), summary.TradeTitles(), summary.rows());
}

void TSudetaif::slExl2Click()
{
    QTableWidget *grid = prices_->grid();
    // The price-source names come from the configuration and are kept only as column titles, so
    // they are read from the header. Before Build a header item may be null, which gives an empty
    // name.
    auto caption = [grid](int c) {
        QTableWidgetItem *h = grid->horizontalHeaderItem(c);
        return h ? h->text() : QString();
    };
    ExportPriceComparison(Ask(sources_.boqProjectName), {caption(3), caption(5), caption(7)},
                          prices_->comparison().rows());
}

void TSudetaif::slExl4Click()
{
    // Exports the working copy as it stands, unsaved edits included; unlike printing, it does not
    // store first.
    ExportCostStatement(cost_->statement(), Ask(sources_.boqProjectName), dMf && HasRows(dMf->TAlst));
}

void TSudetaif::slExl5Click()
{
    ExportCostStatement(changeCost_->statement(), Ask(sources_.changeProjectName), dMf && HasRows(dMf->TAcst));
}

void TSudetaif::openPrint(PrintButton button, const std::function<void(report::PrintContext &)> &fill)
{
    // Needed although the buttons are disabled without a print opener: Alt+P on the comparison
    // page calls prtBn2Click directly.
    if (!openers().print) return;
    report::PrintContext context;
    context.projectName = Ask(sources_.boqProjectName);
    context.changeProjectName = Ask(sources_.changeProjectName);
    // The project names are set for each report; `fill` then adds what the one report needs. It
    // runs before openPrint returns, so the callers' lambdas may safely capture this.
    fill(context);
    openers().print(button, context, this, sources_.listHeight ? sources_.listHeight() : 0);
}

void TSudetaif::prtBn1Click()
{
    openPrint(PrintButton::LabourSheet, [this](report::PrintContext &c) {
        c.heading = Ask(sources_.labourHeading);
        c.tradeNames = labour_->summary().TradeTitles();
    });
}

void TSudetaif::prtBn2Click()
{
    // The report prints the comparison as saved.
    if (!prices_->SaveForPrint()) return;
    openPrint(PrintButton::PriceComparison, [this](report::PrintContext &c) {
        QTableWidget *grid = prices_->grid();
        // Columns 3, 5 and 7 give the names in the order of the prices PCSTA, PCSTB and PCSTC.
        for (int col : {3, 5, 7}) {
            QTableWidgetItem *h = grid->horizontalHeaderItem(col);
            c.priceSources << (h ? h->text() : QString());
        }
        for (const PriceRow &r : prices_->comparison().rows())
            c.priceRows.push_back({r.NAME, r.STAN, r.UNIT, r.PCST11, r.PCSTA, r.PCSTB, r.PCSTC, r.PAGEA, r.PAGEB,
                                   r.ICD1, r.ICD2, r.ICD3});
    });
}

namespace {

// The printed columns of a cost statement, heading row first.
QVector<QStringList> PrintedRows(const CostStatementGrid &statement)
{
    QVector<QStringList> rows;
    // The remark column is the last one printed; columns to its right are left out. With the
    // remark in column 4, say, columns 0 to 4 make five.
    const int columns = statement.remarkColumn() + 1;
    for (int r = 0; r < statement.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c) row << statement.cell(c, r);
        rows << row;
    }
    return rows;
}

} // namespace

void TSudetaif::prtBn4Click()
{
    // Stored first, and a failed write opens no print dialog. An unedited statement returns true
    // without writing, so printing alone changes no document.
    if (!cost_->Store()) return;
    openPrint(PrintButton::CostStatement,
              [this](report::PrintContext &c) { c.costRows = PrintedRows(cost_->statement()); });
}

void TSudetaif::prtBn5Click()
{
    // Same order as for the BOQ statement, but the rows go into changeCostRows, so the two reports
    // do not share a field.
    if (!changeCost_->Store()) return;
    openPrint(PrintButton::ChangeCostStatement,
              [this](report::PrintContext &c) { c.changeCostRows = PrintedRows(changeCost_->statement()); });
}
