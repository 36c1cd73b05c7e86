#include "rollup_rules.h"

#include <algorithm>
#include <cmath>

namespace rollup {

namespace {

using Wide = Money::Wide;

constexpr int64_t kRateScale = 100000000;                         // 1e8
constexpr Wide kRatioScale = Wide(Money::kScale) * Money::kScale * kRateScale;  // qty × price × rate

int64_t raw(double value) { return Money::fromDouble(value).raw(); }

// Σ quantity × (material + labour + expense) at eight decimals, over the
// candidates whose slot rates equal `rates`.
template <typename Row, typename Quantity, typename Prices>
Wide RatedBase(int slot, const SlotRates &rates, std::span<const Row *const> candidates,
               Quantity quantity, Prices prices)
{
    Wide base = 0;
    for (const Row *row : candidates) {
        if (!row || RatesOfSlot(*row, slot) != rates) continue;
        const Wide q = raw(quantity(*row));
        const auto [p, l, s] = prices(*row);
        base += q * (Wide(raw(p)) + raw(l) + raw(s));
    }
    return base;
}

Money TruncatedRatio(Wide base, double rate)
{
    const Wide v = base * ExactRate(rate) / kRatioScale;  // toward zero
    return Money::fromUnits(static_cast<int64_t>(v));
}

CostSplit RatedPrices(Wide base, const SlotRates &rates)
{
    return {TruncatedRatio(base, rates.p), TruncatedRatio(base, rates.l), TruncatedRatio(base, rates.s)};
}

Money M(double v) { return Money::fromDouble(v); }

} // namespace

char RowKind(const BoqRow &row)
{
    const QString t = row.TAG.trimmed();
    return t.isEmpty() ? 0 : char(t.at(0).toLatin1());
}

bool IsRatioBaseKind(char kind)
{
    return kind == 'P' || kind == 'L' || kind == 'C' || kind == 'N' || kind == 'D';
}

bool IsItemTotalKind(char kind) { return IsRatioBaseKind(kind) || kind == 'R'; }

int64_t ExactRate(double value)
{
    if (!std::isfinite(value)) return 0;
    return static_cast<int64_t>(std::nearbyint(value * double(kRateScale)));
}

bool IsRatioSlot(int slot) { return slot >= 1 && slot <= 4; }

SlotRates RatesOfSlot(const BoqRow &row, int slot)
{
    if (!IsRatioSlot(slot)) return {};
    const size_t i = size_t(slot - 1);
    return {row.PRT[i], row.LRT[i], row.SRT[i]};
}

CostSplit RatioPrices(int slot, const SlotRates &rates, std::span<const BoqRow *const> candidates)
{
    const Wide base = RatedBase(slot, rates, candidates, [](const BoqRow &r) { return r.INO; },
                                [](const BoqRow &r) { return std::array{r.PCST11, r.LCST11, r.SCST11}; });
    return RatedPrices(base, rates);
}

CostSplit ChangeRatioPrices(int slot, const SlotRates &rates, std::span<const ChangeRow *const> candidates)
{
    const Wide base = RatedBase(slot, rates, candidates, [](const ChangeRow &r) { return r.CNO; },
                                [](const ChangeRow &r) { return std::array{r.PCTC11, r.LCTC11, r.SCTC11}; });
    return RatedPrices(base, rates);
}

void SetRatioPrices(BoqRow &ratio, const CostSplit &prices)
{
    ratio.PCST11 = ratio.PCST12 = prices.P.toDouble();
    ratio.LCST11 = ratio.LCST12 = prices.L.toDouble();
    ratio.SCST11 = ratio.SCST12 = prices.S.toDouble();
    ratio.CSTTAL = prices.total().toDouble();
}

CostSplit PriceBreakdown(std::vector<BoqRow> &lines, std::vector<size_t> *repriced)
{
    std::vector<const BoqRow *> base;
    base.reserve(lines.size());
    for (const BoqRow &line : lines)
        if (RowKind(line) != 'R') base.push_back(&line);

    Money p, l, s;
    for (size_t i = 0; i < lines.size(); ++i) {
        BoqRow &line = lines[i];
        if (RowKind(line) == 'R' && IsRatioSlot(line.NORT)) {
            SetRatioPrices(line, RatioPrices(line.NORT, RatesOfSlot(line, line.NORT), base));
            if (repriced) repriced->push_back(i);
        }
        if (line.RECV == 0.0) p += M(line.PCST12);  // supplied material costs the item nothing
        l += M(line.LCST12);
        s += M(line.SCST12);
    }
    return {p.truncated(), l.truncated(), s.truncated()};
}

ItemAmounts BreakdownItemAmounts(double quantity, const CostSplit &unitPrices)
{
    const Money q = M(quantity);
    auto times = [&](Money price) { return Money::product(q, price, 4, Money::Rounding::HalfEven); };
    ItemAmounts a{times(unitPrices.P), times(unitPrices.L), times(unitPrices.S), {}};
    a.T = a.P + a.L + a.S;
    return a;
}

std::vector<size_t> ApplyItemSumRows(std::vector<BoqRow> &rows)
{
    SumRowWalk<4> walk;  // material, labour, expense, row totals
    std::vector<size_t> rewritten;
    for (size_t i = 0; i < rows.size(); ++i) {
        BoqRow &row = rows[i];
        if (RowKind(row) != 'T') {
            walk.add({M(row.PCST12), M(row.LCST12), M(row.SCST12), M(row.CSTTAL)});
            continue;
        }
        const auto sums = walk.sumRow(row.ICD1);
        if (!sums) continue;
        const auto &[p, l, s, t] = *sums;
        row.PCST12 = p.toDouble();
        row.LCST12 = l.toDouble();
        row.SCST12 = s.toDouble();
        // A grand total shows the truncated sum of the rows' own totals;
        // the partial sums show the sum of their three columns.
        row.CSTTAL = (row.ICD1 == kGrandTotal ? t : p + l + s).toDouble();
        rewritten.push_back(i);
    }
    return rewritten;
}

CostSplit ItemTotals(std::span<const BoqRow> rows)
{
    CostSplit sum;
    for (const BoqRow &row : rows) {
        if (!IsItemTotalKind(RowKind(row))) continue;
        sum.P += M(row.PCST12);
        sum.L += M(row.LCST12);
        sum.S += M(row.SCST12);
    }
    return {sum.P.truncated(), sum.L.truncated(), sum.S.truncated()};
}

std::vector<size_t> ApplyLevelSumRows(std::vector<BoqRow> &rows, LevelTotals &totals)
{
    SumRowWalk<4> walk;
    std::vector<size_t> rewritten;
    for (size_t i = 0; i < rows.size(); ++i) {
        BoqRow &row = rows[i];
        if (RowKind(row) != 'T') {
            walk.add({M(row.PCST12), M(row.LCST12), M(row.SCST12), M(row.CSTTAL)});
            continue;
        }
        if (const auto sums = walk.sumRow(row.ICD1)) {
            row.PCST12 = (*sums)[0].toDouble();
            row.LCST12 = (*sums)[1].toDouble();
            row.SCST12 = (*sums)[2].toDouble();
            row.CSTTAL = (*sums)[3].toDouble();
            rewritten.push_back(i);
        }
    }
    const auto &g = walk.grand();
    totals = {g[0].truncated(), g[1].truncated(), g[2].truncated(), g[3].truncated()};
    return rewritten;
}

std::vector<size_t> ApplyChangeLevelSumRows(std::vector<ChangeRow> &rows, ChangeLevelTotals &totals)
{
    SumRowWalk<8> walk;
    std::vector<size_t> rewritten;
    for (size_t i = 0; i < rows.size(); ++i) {
        ChangeRow &row = rows[i];
        std::array<double *, 8> cols = {&row.PCST12, &row.LCST12, &row.SCST12, &row.CSTTAL,
                                        &row.PCTC12, &row.LCTC12, &row.SCTC12, &row.CTCTAL};
        if (RowKind(row) != 'T') {
            SumRowWalk<8>::Values v;
            for (size_t c = 0; c < 8; ++c) v[c] = M(*cols[c]);
            walk.add(v);
            continue;
        }
        if (const auto sums = walk.sumRow(row.ICD1)) {
            for (size_t c = 0; c < 8; ++c) *cols[c] = (*sums)[c].toDouble();
            rewritten.push_back(i);
        }
    }
    const auto &g = walk.grand();
    totals = {g[0].truncated(), g[1].truncated(), g[2].truncated(), g[3].truncated(),
              g[4].truncated(), g[5].truncated(), g[6].truncated(), g[7].truncated()};
    return rewritten;
}

ChangeItemTotals ChangeItemListTotals(std::span<const ChangeRow> rows)
{
    ChangeItemTotals sum;
    for (const ChangeRow &row : rows) {
        if (!IsItemTotalKind(RowKind(row))) continue;
        sum.P += M(row.PCST12);
        sum.L += M(row.LCST12);
        sum.S += M(row.SCST12);
        sum.PC += M(row.PCTC12);
        sum.LC += M(row.LCTC12);
        sum.SC += M(row.SCTC12);
    }
    return {sum.P.truncated(), sum.L.truncated(), sum.S.truncated(),
            sum.PC.truncated(), sum.LC.truncated(), sum.SC.truncated()};
}

int64_t PersonDaysMilli(const BoqRow &headCount)
{
    // INO × (100 + LRTE) / 100 × RECV, with the quantity at four decimals and
    // the premium and standard quantity at eight: the product is at 1e20 and
    // a further 100 for the per cent, so thousandths are the product / 1e19.
    const Wide quantity = raw(headCount.INO);
    const Wide premium = Wide(100) * kRateScale + ExactRate(headCount.LRTE);
    const Wide perUnit = ExactRate(headCount.RECV);
    const Wide product = quantity * premium * perUnit;
    return static_cast<int64_t>(product / Wide(10000000000000000000ULL));
}

std::vector<TradeLabour> MergeTradeLabour(std::span<const BoqRow> headCounts)
{
    std::vector<TradeLabour> trades;
    for (const BoqRow &m : headCounts) {
        auto it = std::lower_bound(trades.begin(), trades.end(), m.NORT,
                                   [](const TradeLabour &t, int code) { return t.trade < code; });
        if (it == trades.end() || it->trade != m.NORT)
            it = trades.insert(it, TradeLabour{m.NORT, {}, 0, 0});
        // Trade names come from a padded CHAR column.
        QString name = m.ETC;
        while (name.endsWith(u' ')) name.chop(1);
        it->name = name;
        it->dayRate = m.LCST11;
        it->personDaysMilli += PersonDaysMilli(m);
    }
    return trades;
}

int64_t LabourQuantityCenti(int64_t personDaysMilli) { return (personDaysMilli + 4) / 10; }

QString LabourRowName() { return QStringLiteral("인    건    비      [품]"); }

BoqRow MakeLabourRow(const ItemScope &scope, const TradeLabour &trade, int order)
{
    BoqRow r;
    r.ACODE = scope.acode;
    r.BCODE = scope.bcode;
    r.SCODE = scope.scode;
    r.NAME = LabourRowName();
    r.STAN = trade.name;
    r.UNIT = QStringLiteral("인");
    r.INO = double(LabourQuantityCenti(trade.personDaysMilli)) / 100.0;
    r.LCST11 = trade.dayRate;
    r.ICD1 = 0;
    r.ICD2 = 1;
    r.ICD3 = trade.trade;
    r.TAG = QStringLiteral("L");
    r.ABFS = QStringLiteral("S");
    r.MVE = QStringLiteral("F");
    r.ODRF = order;
    return r;
}

} // namespace rollup
