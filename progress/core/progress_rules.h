#pragma once
// The money rules of the progress-payment document, exact in Money: the
// calculated columns of work-type and item rows, the amounts an item stores
// when it is posted, the roll-up of a list into its sum rows and its owner
// row, the roll-forward of a finished payment and the final payment.
//
// Every stored double enters money rounded to four decimals (ties to even);
// quantities enter products at eight, so no truncation depends on how a
// double product happened to round.
#include "money.h"
#include "progress_row.h"

#include <QString>

#include <array>
#include <span>
#include <vector>

namespace progress_rules {

// The material text of an item whose material the owner supplies.
const QString &SuppliedText();

// ---- ratios --------------------------------------------------------------
// Tenths of a percent of part over total: nearest(Int(part / total × 10000)
// / 10), halves to even; 0 when part × total is 0.
int64_t RatioTenths(Money part, Money total);
// Whole percent of a work-type row: nearest(Int(part / total × 10000) / 100),
// as "12%"; "0%" when part × total is 0.
QString WorkTypeRatioText(Money part, Money total);
// One decimal at most of an item row ("12.3%", "12%"); "0%" when part ×
// total is 0.
QString ItemRatioText(Money part, Money total);
// A cumulative ratio of tenths: previous + this payment, 99.9 shown as 100.
int64_t CumulativeRatioTenths(int64_t previousTenths, int64_t thisTenths);

// ---- calculated columns --------------------------------------------------
// Groups of a row: contract, previous, this payment, cumulative.
enum Group { kContract = 0, kPrevious = 1, kThis = 2, kCumulative = 3 };

struct WorkTypeFigures {
    Money cumP, cumL, cumS, cumT;       // PSTC22 LSTC22 SSTC22 CSTCLA
    QString ratio[3];                   // mCstrA, mCstrB, mCstrC
};
WorkTypeFigures WorkTypeFiguresOf(const ProgressRow &row);

struct ItemFigures {
    bool supplied = false;              // RECV ≠ 0 (and not a sum row)
    std::array<Money, 4> P{}, L{}, S{}, T{};   // by Group; P as its text shows it
    std::array<QString, 4> materialText{};     // PCST22 PSTA22 PSTB22 PSTC22
    bool hasQuantity = false;           // mNO is shown (not on sum rows)
    Money mNO;                          // NOA + NOB
    Money PLSCST;                       // contract unit-price total
    QString ratio[3];                   // mCstrA, mCstrB, mCstrC
};
ItemFigures ItemFiguresOf(const ProgressRow &row);

// What an item stores when it is posted: prices taken over by a typed-in
// row, then the amounts and totals. The contract follows from its quantity
// and prices; this payment is what the cumulative quantity comes to less
// what was paid before. What was paid before is what its quantity and
// prices come to (Restated: a row being made up) or stays as stored
// (AsPaid: a row of a document, whose earlier payments paid what they
// paid), unless a typed-in row took its previous prices over just now.
// Sum rows stay as they are.
enum class PreviousPart { Restated, AsPaid };
void BeforePostItem(ProgressRow &row, PreviousPart previous = PreviousPart::Restated);
// The previous part of an item as its quantity and prices come to.
void RestatePrevious(ProgressRow &row);

// ---- roll-up -------------------------------------------------------------
// The nine sums an owner row is written from: contract, previous and this
// payment's material, labour and expense.
struct NineSums {
    std::array<Money, 9> v{};           // P L S PA LA SA PB LB SB
    bool operator==(const NineSums &) const = default;
};
// The twelve totals of a list (progress_row::TwelveAmounts order).
using Twelve = std::array<Money, 12>;

// Kinds an item list sums: P L C N D R.
bool IsCountedItemKind(char kind);
// Truncated sums of the counted items.
NineSums ItemSums(std::span<const ProgressRow> items);
// Nine sums from twelve totals (the totals of a lower list).
NineSums SumsOfTotals(const Twelve &totals);
// An owner row from the sums of the level below: unit prices = the sums,
// amounts = its contract quantity × them; NOA and NOB stay.
void WriteOwnerRow(ProgressRow &row, const NineSums &sums);

// A work-type list in ODRF order, non-summed rows already left out: its sum
// rows take the running sums of the twelve amounts (소계 since the previous
// 소계, 계 since the previous 계, 합계 all above, cut to whole units).
// Returns the indexes of the rows rewritten; `totals` gets the grand sums
// cut to whole units.
std::vector<size_t> ApplyListSumRows(std::vector<ProgressRow> &rows, Twelve &totals);
// An item list in ODRF order: the same walk, except that a 소계 or 계 row's
// group totals are the sums of its three amounts.
std::vector<size_t> ApplyItemSumRows(std::vector<ProgressRow> &rows, Twelve &totals);

// The four total lines of a list (contract, previous, this payment,
// cumulative), each material, labour, expense, total.
struct TotalLines {
    std::array<std::array<Money, 4>, 4> line{};
    std::array<int64_t, 4> ratioTenths{};    // [0] is 1000 (100.0%)
};
TotalLines TotalLinesOf(const Twelve &totals);

// ---- payments ------------------------------------------------------------
// The roll-forward of one row ("금회기성->전회기성"): this payment's part of an
// item joins what was paid before when the item is not over-paid and its
// prices did not change (or it is a lump sum of quantity 1 paid in part);
// other-content and non-summed work-type rows move their this-payment
// amounts to the previous ones; total rows are left to be refilled. True
// when the row changed.
bool RollForwardRow(ProgressRow &row);
// The final payment of an item (완료): this payment is what remains of the
// contract. Sum rows stay. The caller posts the row (BeforePostItem).
void FinalPaymentRow(ProgressRow &row);

// ---- sum-row titles ------------------------------------------------------
// 소계, 계 or 합계 spaced for a list: "계" after 11 blanks; two syllables as
// 3 blanks, the first, 11 blanks, the second.
QString SumRowTitle(const QString &caption);

} // namespace progress_rules
