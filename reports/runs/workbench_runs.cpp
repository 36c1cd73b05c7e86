/*
 * Prints the breakdowns and the page 3 reports. Each job here builds its form, fills in captions
 * from the PrintContext and passes it to sendForm; the change lists go through printChangeList
 * instead. The price comparison and the cost statements take ready rows from the context, while
 * the breakdowns and the labour sheet read through the store, so their data must be in place
 * before sending.
 */
#include "print_runs.h"

#include "money_text.h"
#include "rollup.h"
#include "work_database.h"

namespace report {

namespace {

QString projectLine(const QString &name) { return QStringLiteral("공사명: ") + name; }

// Keeps a reference to the callback, which must outlive the scope. The destructor hides the wait
// bar even when the rebuild leaves by PrintError; an unset callback is skipped.
struct BusyScope {
    const std::function<void(bool)> &busy;
    explicit BusyScope(const std::function<void(bool)> &b) : busy(b) { if (busy) busy(true); }
    ~BusyScope() { if (busy) busy(false); }
};

} // namespace

void PrintJob::BuildBreakdownCopy()
{
    BusyScope scope(busy);
    // The copy is made from what is committed, and read again in a fresh
    // transaction.
    if (!CommitWork() || !RefillBreakdownCopy() || !CommitWork()) throw PrintError(QStringLiteral("처리실패!!"));
}

void PrintJob::PrintBreakdowns(const PrintOptions &o)
{
    // The state is shared between jobs and a blank BOQ may have left this false; o.printAmounts is
    // not consulted here.
    state_.PrintAmounts = true;
    if (o.breakdownChoice == 0) {
        TPqDegaAf form(store_, state_);
        form.setText(QStringLiteral("GjName"), projectLine(context_.projectName));
        sendForm(form, QStringLiteral("TPqDegaAf"), o, false);
        return;
    }
    BuildBreakdownCopy();
    TPqDegaBf form(store_, state_);
    form.Tdtail().open();
    sendForm(form, QStringLiteral("TPqDegaBf"), o, false);
    form.Tdtail().close();
}

bool PrintJob::PrintPage3(int selector, const PrintOptions &o)
{
    state_.PrintAmounts = true;
    switch (selector) {
    case 0:
        printPriceComparison(o);
        return true;
    case 1:
    case 5:
        printCostStatement(selector == 5, o);
        return true;
    case 6:
        printLabourSheet(o);
        return true;
    case 2:
    case 3:
    case 4:
        printChangeList(selector, o);
        return true;
    default:
        return false;
    }
}

void PrintJob::printPriceComparison(const PrintOptions &o)
{
    TPqPricef form(state_, context_.priceRows);
    form.setText(QStringLiteral("GjName"), projectLine(context_.projectName));
    const char *captions[3] = {"lbCST11", "lbCST21", "lbCST31"};
    // With only two source names, k = 2 is skipped and lbCST31 keeps the form's own text.
    for (int k = 0; k < 3; ++k)
        if (k < context_.priceSources.size()) form.setText(QLatin1String(captions[k]), context_.priceSources[k]);
    sendForm(form, QStringLiteral("TPqPricef"), o, true);
}

void PrintJob::printCostStatement(bool change, const PrintOptions &o)
{
    if (change) {
        TPqWnGacf form(state_, context_.changeCostRows);
        form.setText(QStringLiteral("GjName"), projectLine(context_.changeProjectName));
        sendForm(form, QStringLiteral("TPqWnGacf"), o, false);
    } else {
        TPqWnGaLf form(state_, context_.costRows);
        form.setText(QStringLiteral("GjName"), projectLine(context_.projectName));
        sendForm(form, QStringLiteral("TPqWnGaLf"), o, false);
    }
}

void PrintJob::printLabourSheet(const PrintOptions &o)
{
    state_.PrintHeading = context_.heading;
    TpqLaborf form(store_, state_);
    // Unlike the price captions, all six are set: value(k) gives an empty string past the end of
    // the list, which blanks the caption.
    for (int k = 0; k < 6; ++k)
        form.setText(QStringLiteral("lbLname%1").arg(k + 1), context_.tradeNames.value(k));
    form.dataset().open();
    sendForm(form, QStringLiteral("TpqLaborf"), o, true);
}

} // namespace report
