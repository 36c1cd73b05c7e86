/*
 * Prices and sums the rows of a bill of quantities held in memory, with no database access of its
 * own. Doubles are turned into scaled integers on entry, multiplied and added there, cut or
 * rounded at the end, and written back as doubles. Ratio prices come from a base of matching rows,
 * item amounts from quantity and unit price, and sum rows from one walk in list order. The steps
 * build on each other: ratio lines are priced before the sums that read them, and rows must carry
 * their amounts before sum rows or totals are worked out. Head counts are merged per trade and
 * then turned into labour rows.
 */
#include "rollup_rules.h"

#include "breakdown_rules.h"
#include "row_rules.h"

#include "decimal.h"

#include <algorithm>
#include <cmath>

namespace rollup {

namespace {

using Wide = Money::Wide;

constexpr int64_t kRateScale = 100000000;                         // 1e8
// Quantities enter at eight decimals like rates: a breakdown line may hold
// 0.00125 of a unit, and rounding it to four would change its money.
constexpr Wide kRatioScale = Wide(kRateScale) * Money::kScale * kRateScale;  // qty × price × rate

// The count of hundred-millionths is widened here, so products built on it are formed in 128 bits.
Wide exactQuantity(double value) { return ExactRate(value); }

int64_t raw(double value) { return Money::fromDouble(value).raw(); }

// Σ quantity × (material + labour + expense) at eight decimals, over the
// candidates whose slot rates equal `rates`.
template <typename Row, typename Quantity, typename Prices>
Wide RatedBase(int slot, const SlotRates &rates, std::span<const Row *const> candidates,
               Quantity quantity, Prices prices)
{
    // The base carries twelve decimals, eight from the quantity and four from the price. A
    // quantity of 2 at prices 100, 50 and 0 gives 200,000,000 × 1,500,000 = 3e14, which stands for
    // 300.
    Wide base = 0;
    for (const Row *row : candidates) {
        // Null entries are skipped, and a row counts only if all three rates are equal as doubles.
        // A slot outside 1..4 yields zero rates for each row, so the resulting price is zero
        // whatever `rates` holds.
        if (!row || RatesOfSlot(*row, slot) != rates) continue;
        const Wide q = exactQuantity(quantity(*row));
        const auto [p, l, s] = prices(*row);
        // Widening the first price makes the whole addition 128-bit, so three large prices cannot
        // overflow 64 bits before the multiplication.
        base += q * (Wide(raw(p)) + raw(l) + raw(s));
    }
    return base;
}

Money TruncatedRatio(Wide base, double rate)
{
    // The division comes last, so the fraction is dropped once for the whole sum and not per row.
    // A base of 3e14 (300) at rate 0.025 gives 7.5e20 / 1e20 = 7, and the negative of it gives -7.
    const Wide v = base * ExactRate(rate) / kRatioScale;  // toward zero
    return Money::fromUnits(static_cast<int64_t>(v));
}

CostSplit RatedPrices(Wide base, const SlotRates &rates)
{
    return {TruncatedRatio(base, rates.p), TruncatedRatio(base, rates.l), TruncatedRatio(base, rates.s)};
}

Money M(double v) { return Money::fromDouble(v); }

} // namespace

// Only the first letter after trimming counts, and case matters to the kind tests below. A letter
// outside Latin-1 also yields 0, so such a row matches no kind.
char RowKind(const BoqRow &row)
{
    const QString t = row.TAG.trimmed();
    return t.isEmpty() ? 0 : char(t.at(0).toLatin1());
}

// Ratio rows are absent because they take their price from these kinds, and sum rows because they
// repeat amounts already counted.
bool IsRatioBaseKind(char kind)
{
    return kind == 'P' || kind == 'L' || kind == 'C' || kind == 'N' || kind == 'D';
}

// Ratio rows join in here because they carry amounts of their own once priced. 'T' rows stay out,
// or their amounts would be counted twice.
bool IsItemTotalKind(char kind) { return IsRatioBaseKind(kind) || kind == 'R'; }

// Turns 0.00125 into 125,000. NaN and infinity become 0, while a finite value too large for the
// range goes to the end of its own sign.
int64_t ExactRate(double value)
{
    if (!std::isfinite(value)) return 0;
    // Saturates rather than wrapping for a value beyond 92 billion.
    const auto v = decimal::fromDouble(value, 8, Money::Rounding::HalfEven);
    // The lower end is -INT64_MAX and not INT64_MIN, so both ends have the same size and the
    // result can be negated without overflow.
    if (!v) return value < 0 ? -INT64_MAX : INT64_MAX;
    return Money::clampRaw(*v);
}

bool IsRatioSlot(int slot) { return slot >= 1 && slot <= 4; }

SlotRates RatesOfSlot(const BoqRow &row, int slot)
{
    // The check must come before the index is formed: slot 0 would otherwise wrap to a huge
    // unsigned index.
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

// Shares the base with RatioPrices and differs only in the last division, so both pick the same
// rows.
CostSplit RatioPricesToFourDecimals(int slot, const SlotRates &rates, std::span<const BoqRow *const> candidates)
{
    const Wide base = RatedBase(slot, rates, candidates, [](const BoqRow &r) { return r.INO; },
                                [](const BoqRow &r) { return std::array{r.PCST11, r.LCST11, r.SCST11}; });
    auto four = [&](double rate) {
        // Dividing by a scale smaller by Money::kScale keeps four decimals in the result. The base
        // of 300 at rate 0.025 gives 7.5e20 / 1e16 = 75,000, which is 7.5000 where RatioPrices
        // gives 7.
        const Wide v = decimal::divideRounded(base * ExactRate(rate), kRatioScale / Money::kScale,
                                              Money::Rounding::HalfEven);
        return Money::fromRaw(Money::clampRaw(v));
    };
    return {four(rates.p), four(rates.l), four(rates.s)};
}

// Quantity and prices come from the after-change columns, but the rates that select the rows are
// still the slot rates a change row shares with BoqRow.
CostSplit ChangeRatioPrices(int slot, const SlotRates &rates, std::span<const ChangeRow *const> candidates)
{
    const Wide base = RatedBase(slot, rates, candidates, [](const ChangeRow &r) { return r.CNO; },
                                [](const ChangeRow &r) { return std::array{r.PCTC11, r.LCTC11, r.SCTC11}; });
    return RatedPrices(base, rates);
}

// Amounts are set equal to the unit prices and not multiplied by INO. Running PostItemAmounts on
// the row afterwards would bring the quantity in and change them.
void SetRatioPrices(BoqRow &ratio, const CostSplit &prices)
{
    ratio.PCST11 = ratio.PCST12 = prices.P.toDouble();
    ratio.LCST11 = ratio.LCST12 = prices.L.toDouble();
    ratio.SCST11 = ratio.SCST12 = prices.S.toDouble();
    ratio.CSTTAL = prices.total().toDouble();
}

CostSplit PriceBreakdown(std::vector<BoqRow> &lines, std::vector<size_t> *repriced)
{
    // The ratio lines must be priced first, because the loop below adds up the amounts of all
    // lines, theirs included.
    const std::vector<size_t> priced = RepriceBreakdownRatioLines(lines);
    // Indexes are appended, so a caller that reuses the vector keeps what it already held.
    if (repriced) repriced->insert(repriced->end(), priced.begin(), priced.end());
    Money p, l, s;
    for (const BoqRow &line : lines) {
        if (line.RECV == 0.0) p += M(line.PCST12);  // supplied material costs the item nothing
        l += M(line.LCST12);
        s += M(line.SCST12);
    }
    // The cut is made on the sums. Cutting each line first would lose the fraction of each one.
    return {p.truncated(), l.truncated(), s.truncated()};
}

ItemAmounts PostedItemAmounts(double quantity, double material, double labour, double expense, bool supplied)
{
    ItemAmounts a;
    a.P = supplied ? Money() : row_rules::itemMaterialAmount(material, quantity);
    a.L = row_rules::itemAmount(labour, quantity);
    a.S = row_rules::itemAmount(expense, quantity);
    // The total is added from the finished amounts, so it equals the three columns shown beside
    // it. Working it out from the summed unit prices could differ by the fractions cut per column.
    a.T = a.P + a.L + a.S;
    return a;
}

// Reads the unit prices, INO and RECV from the row, so these must be up to date before the call.
// Any RECV other than zero marks the material as supplied.
void PostItemAmounts(BoqRow &row)
{
    const ItemAmounts a = PostedItemAmounts(row.INO, row.PCST11, row.LCST11, row.SCST11, row.RECV != 0);
    row.PCST12 = a.P.toDouble();
    row.LCST12 = a.L.toDouble();
    row.SCST12 = a.S.toDouble();
    row.CSTTAL = a.T.toDouble();
}

// The unit prices are stored first because PostItemAmounts reads them back from the row.
void PriceBreakdownItem(BoqRow &item, const CostSplit &unitPrices)
{
    item.PCST11 = unitPrices.P.toDouble();
    item.LCST11 = unitPrices.L.toDouble();
    item.SCST11 = unitPrices.S.toDouble();
    PostItemAmounts(item);
}

bool PostsOwnAmounts(char kind) { return kind == 'P' || kind == 'L' || kind == 'C' || kind == 'N'; }

namespace {

// Walks rows in list order: rows that are not sum rows run into the sums of
// `cols`, sum rows take them. Returns the indexes rewritten and leaves the
// sums of all other rows in `grand`.
template <class Row, size_t N>
std::vector<size_t> WalkSumRows(std::vector<Row> &rows, const std::array<double Row::*, N> &cols,
                                std::array<Money, N> &grand)
{
    SumRowWalk<N> walk;
    std::vector<size_t> rewritten;
    for (size_t i = 0; i < rows.size(); ++i) {
        Row &row = rows[i];
        // Each row that is not 'T' is added, even one with an empty or unpriced kind. Callers must
        // leave out rows that should not count.
        if (RowKind(row) != 'T') {
            typename SumRowWalk<N>::Values v;
            for (size_t c = 0; c < N; ++c) v[c] = M(row.*cols[c]);
            walk.add(v);
            continue;
        }
        // Each sum row resets only its own running sum. For 100, 50, subtotal, 30, total the
        // subtotal takes 150 and the total takes 180. A 'T' row with another ICD1 keeps its
        // amounts and is not reported.
        if (const auto sums = walk.sumRow(row.ICD1)) {
            for (size_t c = 0; c < N; ++c) row.*cols[c] = (*sums)[c].toDouble();
            rewritten.push_back(i);
        }
    }
    // The sums are handed over uncut, and the level functions truncate them.
    grand = walk.grand();
    return rewritten;
}

// Truncated sums of `cols` over the rows of the priced kinds.
template <class Row, size_t N>
std::array<Money, N> PricedTotals(std::span<const Row> rows, const std::array<double Row::*, N> &cols)
{
    // Unlike the walk above, this selects by kind, so row order does not matter and sum rows need
    // not be current.
    std::array<Money, N> sum{};
    for (const Row &row : rows)
        if (IsItemTotalKind(RowKind(row)))
            for (size_t c = 0; c < N; ++c) sum[c] += M(row.*cols[c]);
    for (Money &m : sum) m = m.truncated();
    return sum;
}

template <size_t N>
std::array<Money, N> Truncated(std::array<Money, N> v)
{
    for (Money &m : v) m = m.truncated();
    return v;
}

// The order must match the fields of LevelTotals, and that of kChangeSums the fields of
// ChangeLevelTotals, because the totals are filled by position.
constexpr std::array<double BoqRow::*, 4> kBoqSums = {&BoqRow::PCST12, &BoqRow::LCST12, &BoqRow::SCST12,
                                                      &BoqRow::CSTTAL};
constexpr std::array<double ChangeRow::*, 8> kChangeSums = {&ChangeRow::PCST12, &ChangeRow::LCST12,
                                                            &ChangeRow::SCST12, &ChangeRow::CSTTAL,
                                                            &ChangeRow::PCTC12, &ChangeRow::LCTC12,
                                                            &ChangeRow::SCTC12, &ChangeRow::CTCTAL};

} // namespace

namespace {

// Sum rows never feed later ones, so their CSTTAL can be replaced after the walk without
// disturbing any other sum.
template <class Row>
std::vector<size_t> ItemSumRows(std::vector<Row> &rows)
{
    std::array<Money, 4> grand;
    const std::array<double Row::*, 4> sums = {&Row::PCST12, &Row::LCST12, &Row::SCST12, &Row::CSTTAL};
    const std::vector<size_t> rewritten = WalkSumRows(rows, sums, grand);
    // On an item list a 소계 or 계 shows the sum of its three new amounts; a
    // 합계 keeps the truncated running sum of the rows' own totals.
    for (size_t i : rewritten) {
        Row &row = rows[i];
        if (row.ICD1 != kGrandTotal)
            row.CSTTAL = (M(row.PCST12) + M(row.LCST12) + M(row.SCST12)).toDouble();
    }
    return rewritten;
}

template <class Row>
CostSplit PricedItemTotals(std::span<const Row> rows)
{
    const auto t = PricedTotals(rows, std::array<double Row::*, 3>{&Row::PCST12, &Row::LCST12, &Row::SCST12});
    return {t[0], t[1], t[2]};
}

} // namespace

std::vector<size_t> ApplyItemSumRows(std::vector<BoqRow> &rows) { return ItemSumRows(rows); }

std::vector<size_t> ApplyItemSumRows(std::vector<ChangeRow> &rows) { return ItemSumRows(rows); }

CostSplit ItemTotals(std::span<const BoqRow> rows) { return PricedItemTotals(rows); }

CostSplit ItemTotals(std::span<const ChangeRow> rows) { return PricedItemTotals(rows); }

// `totals` covers each row that is not a sum row, whatever its kind, while ItemTotals counts
// priced kinds only.
std::vector<size_t> ApplyLevelSumRows(std::vector<BoqRow> &rows, LevelTotals &totals)
{
    std::array<Money, 4> grand;
    const std::vector<size_t> rewritten = WalkSumRows(rows, kBoqSums, grand);
    const auto g = Truncated(grand);
    totals = {g[0], g[1], g[2], g[3]};
    return rewritten;
}

std::vector<size_t> ApplyChangeLevelSumRows(std::vector<ChangeRow> &rows, ChangeLevelTotals &totals)
{
    std::array<Money, 8> grand;
    const std::vector<size_t> rewritten = WalkSumRows(rows, kChangeSums, grand);
    const auto g = Truncated(grand);
    totals = {g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]};
    return rewritten;
}

ChangeItemTotals ChangeItemListTotals(std::span<const ChangeRow> rows)
{
    const auto t = PricedTotals(rows, std::array<double ChangeRow::*, 6>{&ChangeRow::PCST12, &ChangeRow::LCST12,
                                                                        &ChangeRow::SCST12, &ChangeRow::PCTC12,
                                                                        &ChangeRow::LCTC12, &ChangeRow::SCTC12});
    return {t[0], t[1], t[2], t[3], t[4], t[5]};
}

int64_t PersonDaysMilli(const BoqRow &headCount)
{
    // INO × (100 + LRTE) / 100 × RECV, with the quantity, the premium and the
    // standard quantity at eight decimals: the product is at 1e24 and a
    // further 100 for the per cent, so thousandths are the product / 1e23.
    const Wide quantity = exactQuantity(headCount.INO);
    // LRTE is a percentage on top of 100. INO 2, LRTE 20 and RECV 0.125 give 2e8 × 1.2e10 × 1.25e7
    // = 3e25, and dividing by 1e23 leaves 300, or 0.300 person-days. RECV is a standard quantity
    // here, not the supplied mark.
    const Wide premium = Wide(100) * kRateScale + ExactRate(headCount.LRTE);
    const Wide perUnit = ExactRate(headCount.RECV);
    const Wide product = quantity * premium * perUnit;
    return static_cast<int64_t>(product / decimal::pow10(23));
}

std::vector<TradeLabour> MergeTradeLabour(std::span<const BoqRow> headCounts)
{
    std::vector<TradeLabour> trades;
    for (const BoqRow &m : headCounts) {
        // The binary search relies on `trades` being sorted by code, which inserting at the found
        // position maintains.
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

// For 1996 thousandths the result is 2000 / 10 = 200, or 2.00; for 1995 it is 1999 / 10 = 199, or
// 1.99.
int64_t LabourQuantityCenti(int64_t personDaysMilli)
{
    // The 0.004 goes toward the sign, so a deduction of 1.000 person-days
    // stays -1.00 instead of shrinking to -0.99.
    return (personDaysMilli + (personDaysMilli < 0 ? -4 : 4)) / 10;
}

QString LabourRowName() { return QStringLiteral("인    건    비      [품]"); }

// Sets the quantity and day rate but no amounts. The row is of kind 'L', which PostsOwnAmounts
// accepts, so PostItemAmounts can work them out.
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
