#pragma once
// The premium-rate page of the line-entry dialog: the labour that the
// materials of one list need, from the standard labour quantities (품셈) of
// the base data.
//
// For every material row ('P') of the list and every trade its
// specification needs, a head-count row ('M') records the trade's
// person-days; the trades' totals become one labour row ('L') each. The old
// head-count and labour rows of the list go in the same transaction as the
// new ones come, so a failure leaves the list exactly as it was.

#include "money.h"
#include "sheet_rows.h"

#include <QString>

namespace db {
class Database;
}

namespace sheet {

// What the caller sets before showing the page (`DlgTag` 0, 1, 2).
struct PremiumRequest {
    int dlgTag = 1;          // 0 the open breakdown, 1 a BOQ item list, 2 a change item list
    boq::SheetScope list;          // DlgTag 1 and 2
    BreakdownKey breakdown;  // DlgTag 0
    Money rate;              // premium rate R in per cent
    // Where the labour rows go: before the row with this order number in
    // insert mode (0: append), after the last row otherwise.
    bool insertMode = false;
    int currentOdrf = 0;
};

enum class PremiumOutcome {
    Done,          // rows replaced; DlgTag is 99
    RateTooLow,    // a rate below -100 % or too high to work with: nothing changed, the user was told
    Failed,        // a database step failed: rolled back, the user was told
};

// The text shown for a rate below -100 %.
inline constexpr char16_t kPremiumRateTooLow[] = u"할증율은 -100% 보다 작게 입력할 수 없습니다.";
// A rate the person-days cannot be worked out with exactly.
inline constexpr char16_t kPremiumRateTooHigh[] = u"할증율 값이 너무 커서 받아들이지 않았습니다.";

// Person-days of one material row for one trade: Int((q + q × R / 100) × n ×
// 1000) / 1000, exactly (thousandths, cut towards zero).
Money PersonDays(Money quantity, Money perUnit, Money rate);
// The quantity of a labour row from the trade's total: Int((D + 0.004) × 100) / 100.
Money LabourQuantity(Money personDays);

// Runs the page's five steps on the shared work connection, reading the
// standard labour quantities, trade names and day rates from `base`. Sets
// DlgTag to 99 on success. The caller recalculates.
PremiumOutcome ApplyPremiumRate(db::Database &base, const PremiumRequest &request);

// The number of head-count rows of an item list.
int CountHeadCountRows(Page page, const boq::SheetScope &list);

// The labour-count command of the item sheet: true when the list has no
// head-count rows or the user agrees to discard them.
bool MayReplaceHeadCounts(Page page, const boq::SheetScope &list);
// The labour summary of a list without head-count rows: true when the user
// wants them counted now.
bool WantsLabourCountNow();
inline constexpr char16_t kReplaceHeadCountsQuestion[] =
    u" 기존 공량 산출 내용이 있습니다. 기존 내용을 무시하겠습니까?";
inline constexpr char16_t kCountLabourNowQuestion[] =
    u" 공량 산출 내용이 없습니다. 지금 공량 산출을 하시겠습니까?";

} // namespace sheet
