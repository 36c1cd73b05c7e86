#pragma once
// The pricing and summing rules of the BOQ, as pure functions over rows held
// in memory: ratio rows, breakdown prices, sum rows (소계/계/합계), level
// totals and the labour rows built from head counts.
//
// The database routines read rows, apply these rules and write the results;
// the item sheet and the tree grid apply the same rules to the list they
// show, so every figure of a document comes from one piece of code.
//
// Money is exact: every stored double enters a sum rounded to four decimals
// (ties to even); quantities, rates and standard labour quantities, which
// may carry more places, enter at eight. Products are formed in 128-bit integers, so a
// truncation never depends on how a double product happened to round.

#include "boq_row.h"
#include "money.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rollup {

// The item list of one work type: the 'S' rows with these three codes.
struct ItemScope {
    int acode = 0, bcode = 0, scode = 0;
    bool operator==(const ItemScope &) const = default;
};

// Unit prices (or amounts) split by cost column.
struct CostSplit {
    Money P, L, S;  // material, labour, expense
    Money total() const { return P + L + S; }
    bool operator==(const CostSplit &) const = default;
};

// Totals a work-type roll-up returns: the three columns and the row totals.
struct LevelTotals {
    Money P, L, S, T;
    bool operator==(const LevelTotals &) const = default;
};

// Totals of the change BOQ: before the change and after it.
struct ChangeItemTotals {
    Money P, L, S, PC, LC, SC;
    bool operator==(const ChangeItemTotals &) const = default;
};
struct ChangeLevelTotals {
    Money P, L, S, T, PC, LC, SC, TC;
    bool operator==(const ChangeLevelTotals &) const = default;
};

// ---- kinds ----------------------------------------------------------------

// The row kind letter of a row (TAG), blank-trimmed; 0 when empty.
char RowKind(const BoqRow &row);
// Kinds that count as priced rows: base rows of a ratio row, and the rows the
// item totals add up (the latter also count ratio rows).
bool IsRatioBaseKind(char kind);     // P L C N D
bool IsItemTotalKind(char kind);     // P L C N D R

// Sum kinds kept in ICD1 of a 'T' row.
enum SumKind { kSubtotal = 1, kTotal = 2, kGrandTotal = 3 };

// ---- the ratio rule -------------------------------------------------------

// A rate or standard quantity as an exact count of hundred-millionths.
int64_t ExactRate(double value);

// Rates of slot `slot` (1..4) of a row: material, labour, expense.
struct SlotRates {
    double p = 0, l = 0, s = 0;
    bool operator==(const SlotRates &) const = default;
};
SlotRates RatesOfSlot(const BoqRow &row, int slot);
bool IsRatioSlot(int slot);

// Prices of a ratio row of slot `slot` with rates `rates`, over the rows of
// `candidates` that carry the same three rates in that slot: each price is
// Truncate(Σ INO × (PCST11 + LCST11 + SCST11) × rate), no bias. The caller
// picks the candidate kinds (ratio rows never price each other).
CostSplit RatioPrices(int slot, const SlotRates &rates, std::span<const BoqRow *const> candidates);
// The same sums, not cut but rounded to four decimals (ties to even): the
// base breakdowns' ratio lines keep their prices so.
CostSplit RatioPricesToFourDecimals(int slot, const SlotRates &rates, std::span<const BoqRow *const> candidates);
// The same over the after-change side (CNO, PCTC11, LCTC11, SCTC11).
CostSplit ChangeRatioPrices(int slot, const SlotRates &rates, std::span<const ChangeRow *const> candidates);

// Writes ratio prices into a ratio row: unit prices, amounts equal to them,
// CSTTAL their sum. The quantity is left as it is.
void SetRatioPrices(BoqRow &ratio, const CostSplit &prices);

// ---- the breakdown-price rule ---------------------------------------------

// Re-prices the ratio lines (TAG 'R', slot 1..4) of one breakdown's lines by
// the ratio rule over its other lines, and returns the unit prices of the
// items priced by it: Truncate(Σ PCST12 of lines without supplied material),
// Truncate(Σ LCST12), Truncate(Σ SCST12). `repriced` receives the indexes of
// the ratio lines whose prices were set.
CostSplit PriceBreakdown(std::vector<BoqRow> &lines, std::vector<size_t> *repriced = nullptr);

// ---- the posting rule of an item row ----------------------------------------

struct ItemAmounts {
    Money P, L, S, T;
};
// The amounts an item row stores whenever its quantity or a unit price is
// written, by whatever writer (the grid's post, formula mode, the bulk
// adjustment, the sheet's recalculation): whole units, each amount
// truncated after a bias of 0.001 toward its sign, the material price
// rounded to whole units first; supplied material leaves the material out.
ItemAmounts PostedItemAmounts(double quantity, double material, double labour, double expense, bool supplied);
// The same written into a row (its before-change side).
void PostItemAmounts(BoqRow &row);
// An item priced by its breakdown: the breakdown's unit prices, and the
// amounts the item sheet shows for them (the posting rule above), so no
// writer stores a figure the sheet would show otherwise.
void PriceBreakdownItem(BoqRow &item, const CostSplit &unitPrices);
// Kinds whose rows carry amounts of their own making: typed, material,
// labour and equipment rows. Breakdown, ratio and sum rows are priced by
// their own rules.
bool PostsOwnAmounts(char kind);

// ---- sum rows -------------------------------------------------------------

// The running sums behind sum rows, for N columns summed each by itself.
template <size_t N>
class SumRowWalk {
public:
    using Values = std::array<Money, N>;

    void add(const Values &v)
    {
        for (size_t i = 0; i < N; ++i) {
            sub_[i] += v[i];
            total_[i] += v[i];
            grand_[i] += v[i];
        }
    }
    // The amounts a sum row of `kind` takes, resetting what that kind resets;
    // nullopt for a kind that is none of the three (the row stays as it is).
    std::optional<Values> sumRow(int kind)
    {
        Values out{};
        switch (kind) {
        case kSubtotal:
            out = sub_;
            sub_ = {};
            return out;
        case kTotal:
            out = total_;
            total_ = {};
            return out;
        case kGrandTotal:
            for (size_t i = 0; i < N; ++i) out[i] = grand_[i].truncated();
            return out;
        default:
            return std::nullopt;
        }
    }
    const Values &grand() const { return grand_; }

private:
    Values sub_{}, total_{}, grand_{};
};

// An item list in ODRF order: rewrites its sum rows (material, labour and
// expense sums; CSTTAL of a 소계/계 the sum of its three amounts, of a 합계
// the truncated running sum of the rows' own totals). Returns the indexes of
// the rows rewritten.
std::vector<size_t> ApplyItemSumRows(std::vector<BoqRow> &rows);
// The same on the before-change side of change rows.
std::vector<size_t> ApplyItemSumRows(std::vector<ChangeRow> &rows);
// Truncated sums of the material, labour and expense amounts of the rows
// whose kind is one of P L C N D R.
CostSplit ItemTotals(std::span<const BoqRow> rows);
CostSplit ItemTotals(std::span<const ChangeRow> rows);

// A work-type list in ODRF order, its 'E' rows already left out: rewrites
// its sum rows, each of the four columns summed by itself, and returns the
// indexes rewritten; `totals` gets the truncated sums of all other rows.
std::vector<size_t> ApplyLevelSumRows(std::vector<BoqRow> &rows, LevelTotals &totals);
// The change-BOQ twin: eight columns, before and after the change.
std::vector<size_t> ApplyChangeLevelSumRows(std::vector<ChangeRow> &rows, ChangeLevelTotals &totals);
// Truncated before and after sums of a change item list (kinds P L C N D R).
ChangeItemTotals ChangeItemListTotals(std::span<const ChangeRow> rows);

// ---- labour rows from head counts -----------------------------------------

// Person-days of a head-count row in thousandths:
// Truncate(INO × (1 + LRTE/100) × RECV × 1000).
int64_t PersonDaysMilli(const BoqRow &headCount);

// The labour of one trade over an item list.
struct TradeLabour {
    int trade = 0;           // trade code (NORT of the head counts)
    QString name;            // trade name
    double dayRate = 0;      // day rate
    int64_t personDaysMilli = 0;
    bool operator==(const TradeLabour &) const = default;
};
// Sums the exact person-days per trade, in trade-code order. Head counts come
// in the order the list reads them; the last one of a trade gives its name
// and day rate.
std::vector<TradeLabour> MergeTradeLabour(std::span<const BoqRow> headCounts);
// Quantity of a labour row in hundredths: Truncate((days ± 0.004) × 100),
// the 0.004 taking the sign of the days.
int64_t LabourQuantityCenti(int64_t personDaysMilli);
// The labour row of a trade in the item list `scope` at position `order`.
BoqRow MakeLabourRow(const ItemScope &scope, const TradeLabour &trade, int order);

// The name every labour row carries.
QString LabourRowName();

} // namespace rollup
