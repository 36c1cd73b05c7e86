#include "workbench_window.h"

#include "cost_statement_page.h"
#include "labour_summary_page.h"
#include "price_comparison_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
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
    QWidget *pages[] = {new QWidget(this), labour_, prices_, new QWidget(this), cost_, changeCost_};
    for (int i = 0; i < 6; ++i) {
        pages[i]->setObjectName(captions[i]);
        nPage->addWidget(pages[i]);
    }
    connect(labour_, &LabourSummaryPage::closeRequested, this, &QDialog::accept);
    connect(prices_, &PriceComparisonPage::closeRequested, this, &QDialog::accept);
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

void TSudetaif::FormShow()
{
    switch (nPage->currentIndex()) {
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
