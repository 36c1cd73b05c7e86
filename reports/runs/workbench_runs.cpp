#include "print_runs.h"

#include "decimal.h"
#include "money_text.h"
#include "row_rules.h"
#include "work_database.h"

namespace report {

namespace {

constexpr const char *kCopyColumns =
    "NAME, STAN, UNIT, ETC, INO, PCST11, PCST12, LCST11, LCST12, SCST11, SCST12, CSTTAL, "
    "PRT1, LRT1, SRT1, PRT2, LRT2, SRT2, PRT3, LRT3, SRT3, PRT4, LRT4, SRT4, NORT, ICD1, ICD2, ICD3, TAG, RECV, ODRF";

QString projectLine(const QString &name) { return QStringLiteral("공사명: ") + name; }

struct BusyScope {
    const std::function<void(bool)> &busy;
    explicit BusyScope(const std::function<void(bool)> &b) : busy(b) { if (busy) busy(true); }
    ~BusyScope() { if (busy) busy(false); }
};

} // namespace

void PrintJob::RecalcPrintRatioLine(Dataset &lines, int row, int n, int i1, int i2, int i3)
{
    const QString p = QStringLiteral("PRT%1").arg(n), l = QStringLiteral("LRT%1").arg(n),
                  s = QStringLiteral("SRT%1").arg(n);
    const RowRef ratio(lines, row);
    const double rn = ratio.asDouble(p), ln = ratio.asDouble(l), sn = ratio.asDouble(s);
    // Sums of quantity × unit price × factor, exact at twenty decimals.
    Money::Wide sums[3] = {0, 0, 0};
    for (int i = 0; i < lines.rowCount(); ++i) {
        const RowRef r(lines, i);
        if (r.text(u"TAG") == QLatin1String("R")) continue;
        if (r.asDouble(p) != rn || r.asDouble(l) != ln || r.asDouble(s) != sn) continue;
        if (r.asInt(u"ICD1") != i1 || r.asInt(u"ICD2") != i2 || r.asInt(u"ICD3") != i3) continue;
        const Money::Wide qty = row_rules::exactQuantity(r.asDouble(u"INO"));
        const double factors[3] = {rn, ln, sn};
        for (int k = 0; k < 3; ++k) {
            const Money::Wide f = row_rules::exactQuantity(factors[k]);
            for (const char16_t *unit : {u"PCST11", u"LCST11", u"SCST11"})
                sums[k] += qty * Money::Wide(Money::fromDouble(r.asDouble(unit)).raw()) * f;
        }
    }
    const Money::Wide scale = decimal::pow10(20);
    lines.setRecNo(row);
    lines.setValue(u"INO", 1.0);
    lines.setValue(u"PCST11", double(sums[0] / scale));
    lines.setValue(u"LCST11", double(sums[1] / scale));
    lines.setValue(u"SCST11", double(sums[2] / scale));
    lines.post();
    lines.applyUpdates();
}

void PrintJob::BuildBreakdownCopy()
{
    BusyScope scope(busy);
    RunSql(true, QStringLiteral("DELETE FROM SDTAIL"));
    RunSql(true, QStringLiteral("INSERT INTO SDTAIL (%1) SELECT %1 FROM NDTAIL WHERE ABFS = ?").arg(QLatin1String(kCopyColumns)),
           {QStringLiteral("X")});
    if (!CommitWork()) throw PrintError(QStringLiteral("처리실패!!"));

    Dataset groups(QStringLiteral("qDList"));
    groups.setStore(store_);
    groups.setSelect(QStringLiteral("SELECT ICD1, ICD2, ICD3 FROM NDTAIL WHERE TAG = ? AND ABFS = ? "
                                    "GROUP BY ICD1, ICD2, ICD3 ORDER BY ICD1, ICD2, ICD3"),
                     {QStringLiteral("D"), QStringLiteral("S")});
    groups.open();
    for (int g = 0; g < groups.rowCount(); ++g) {
        const RowRef key(groups, g);
        const int i1 = key.asInt(u"ICD1"), i2 = key.asInt(u"ICD2"), i3 = key.asInt(u"ICD3");
        Dataset lines(QStringLiteral("Tdtail"));
        lines.setStore(store_);
        lines.setTableSelect(QStringLiteral("SDTAIL"), QStringLiteral("ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
                             {i1, i2, i3}, QStringLiteral("ODRF"));
        AddPrintLineFields(lines);
        lines.open();
        Money m, l, e;
        for (int i = 0; i < lines.rowCount(); ++i) {
            if (RowRef(lines, i).text(u"TAG") == QLatin1String("R")) {
                const int slot = RowRef(lines, i).asInt(u"NORT");
                if (slot >= 1 && slot <= 4) RecalcPrintRatioLine(lines, i, slot, i1, i2, i3);
            }
            const RowRef r(lines, i);
            if (r.asDouble(u"RECV") == 0) m += MoneyToCurr(r.text(u"PCST22")).value_or(Money());
            l += r.asMoney(u"LCST22");
            e += r.asMoney(u"SCST22");
        }
        // Int(sum + 0.001): the bias is added whatever the sign.
        const auto total = [](Money v) { return (v + Money::fromRaw(10)).truncated().toDouble(); };
        QVariantList params = {QStringLiteral("  금액합계 ▷▶"), QString(), QString(), QString(), 0.0,
                               0.0, total(m), 0.0, total(l), 0.0, total(e), total(m + l + e)};
        for (int k = 0; k < 12; ++k) params << 0.0;
        params << 0 << i1 << i2 << i3 << QStringLiteral("T") << 0.0 << 150;
        RunSql(true, QStringLiteral("INSERT INTO SDTAIL (%1) VALUES (%2)")
                         .arg(QLatin1String(kCopyColumns), QStringLiteral("?, ").repeated(30) + QStringLiteral("?")),
               params);
        if (!CommitWork()) throw PrintError(QStringLiteral("처리실패!!"));
    }
}

void PrintJob::PrintBreakdowns(const PrintOptions &o)
{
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
    for (int k = 0; k < 6; ++k)
        form.setText(QStringLiteral("lbLname%1").arg(k + 1), context_.tradeNames.value(k));
    form.dataset().open();
    sendForm(form, QStringLiteral("TpqLaborf"), o, true);
}

} // namespace report
