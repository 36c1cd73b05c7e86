#include "workbench_window.h"

#include "breakdown_page.h"
#include "ini_access.h"
#include "cost_statement_export.h"
#include "cost_statement_page.h"
#include "labour_summary_export.h"
#include "price_comparison_export.h"
#include "text_helpers.h"
#include "work_module.h"
#include "labour_summary_page.h"
#include "price_comparison_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace workbench;

TSudetaif *Sudetaif = nullptr;

namespace {

CostTotals Ask(const std::function<CostTotals()> &f) { return f ? f() : CostTotals{}; }

} // namespace

TSudetaif::TSudetaif(WorkbenchSources sources, QWidget *parent) : QDialog(parent), sources_(std::move(sources))
{
    setObjectName(QStringLiteral("Sudetaif"));
    TopLabel = new QLabel(this);
    TopLabel->setObjectName(QStringLiteral("TopLabel"));
    mExit0 = new QToolButton(this);
    mExit0->setObjectName(QStringLiteral("mExit0"));
    mExit0->setText(QStringLiteral("X"));
    connect(mExit0, &QToolButton::clicked, this, &QDialog::reject);

    nPage = new QStackedWidget(this);
    labour_ = new LabourSummaryPage(this);
    prices_ = new PriceComparisonPage(this);
    cost_ = new CostStatementPage(CostStatementGrid::Page::Boq, [this] { return Ask(sources_.boqTotals); }, {}, this);
    changeCost_ = new CostStatementPage(
        CostStatementGrid::Page::Change, [this] { return Ask(sources_.changeBefore); },
        [this] { return Ask(sources_.changeAfter); }, this);
    const QStringList captions{QStringLiteral("Shet0"), QStringLiteral("Shet1"), QStringLiteral("Shet2"),
                               QStringLiteral("Shet3"), QStringLiteral("Shet4"), QStringLiteral("Shet5")};
    itemBreakdown_ = new BreakdownPage(true, this);
    listBreakdown_ = new BreakdownPage(false, this);
    QWidget *pages[] = {itemBreakdown_, labour_, prices_, listBreakdown_, cost_, changeCost_};
    for (int i = 0; i < 6; ++i) {
        pages[i]->setObjectName(captions[i]);
        nPage->addWidget(pages[i]);
    }
    connect(itemBreakdown_, &BreakdownPage::closeRequested, this, &QDialog::accept);
    connect(listBreakdown_, &BreakdownPage::closeRequested, this, &QDialog::accept);
    connect(labour_, &LabourSummaryPage::closeRequested, this, &QDialog::accept);
    connect(prices_, &PriceComparisonPage::closeRequested, this, &QDialog::accept);
    connect(prices_, &PriceComparisonPage::exportRequested, this, &TSudetaif::slExl2Click);
    slExl1 = new QToolButton(labour_);
    slExl1->setObjectName(QStringLiteral("slExl1"));
    slExl1->setText(QStringLiteral("Excel"));
    connect(slExl1, &QToolButton::clicked, this, &TSudetaif::slExl1Click);
    slExl4 = new QToolButton(cost_);
    slExl4->setObjectName(QStringLiteral("slExl4"));
    slExl4->setText(QStringLiteral("Excel"));
    connect(slExl4, &QToolButton::clicked, this, &TSudetaif::slExl4Click);
    slExl5 = new QToolButton(changeCost_);
    slExl5->setObjectName(QStringLiteral("slExl5"));
    slExl5->setText(QStringLiteral("Excel"));
    connect(slExl5, &QToolButton::clicked, this, &TSudetaif::slExl5Click);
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
    if (Sudetaif == this) Sudetaif = nullptr;
}

void TSudetaif::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TSudetaif::done(int result)
{
    itemBreakdown_->PutBackWaitingLines();
    QDialog::done(result);
}

void TSudetaif::FormShow()
{
    switch (nPage->currentIndex()) {
    case kItemBreakdown: {
        if (!dMf || !dMf->TSlst.isOpen() || dMf->TSlst.isEmpty()) break;
        const Dataset &item = dMf->TSlst;
        TopLabel->setText(QStringLiteral("대가명: ") + RPadStr(u' ', item.text(u"NAME"), 35) + QStringLiteral("규격: ") +
                          RPadStr(u' ', item.text(u"STAN"), 21) + u'[' + item.text(u"UNIT") + u']');
        itemBreakdown_->SetArrowDirection(
            ReadIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("작업환경"), QStringLiteral("ArrowTag"), 2));
        itemBreakdown_->Load({item.asInt(u"ICD1"), item.asInt(u"ICD2"), item.asInt(u"ICD3")});
        break;
    }
    case kListBreakdown: {
        if (!dMf || !dMf->qDList.isOpen() || dMf->qDList.isEmpty()) break;
        const Dataset &entry = dMf->qDList;
        listBreakdown_->Load({entry.asInt(u"ICD1"), entry.asInt(u"ICD2"), entry.asInt(u"ICD3")});
        break;
    }
    case kLabourSummary:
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

QString Ask(const std::function<QString()> &f) { return f ? f() : QString(); }

bool HasRows(Dataset &ds)
{
    return ds.isOpen() ? !ds.isEmpty() : false;
}

} // namespace

void TSudetaif::slExl1Click()
{
    const LabourSummary &summary = labour_->summary();
    ExportLabourSummary(Ask(sources_.labourTitle), summary.TradeTitles(), summary.rows());
}

void TSudetaif::slExl2Click()
{
    QTableWidget *grid = prices_->grid();
    auto caption = [grid](int c) {
        QTableWidgetItem *h = grid->horizontalHeaderItem(c);
        return h ? h->text() : QString();
    };
    ExportPriceComparison(Ask(sources_.boqProjectName), {caption(3), caption(5), caption(7)},
                          prices_->comparison().rows());
}

void TSudetaif::slExl4Click()
{
    ExportCostStatement(cost_->statement(), Ask(sources_.boqProjectName), dMf && HasRows(dMf->TAlst));
}

void TSudetaif::slExl5Click()
{
    ExportCostStatement(changeCost_->statement(), Ask(sources_.changeProjectName), dMf && HasRows(dMf->TAcst));
}
