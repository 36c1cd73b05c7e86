#pragma once
// The lines of a unit-price breakdown as every place shows them: the
// workbench's breakdown page, the item sheet's recalculation, the printed
// breakdowns and the breakdown workbook all take a line's amounts, its
// material text, the re-pricing of its ratio lines and the "금액합계" line
// that closes it from here, so screen, paper and workbook cannot disagree.

#include "boq_row.h"
#include "money.h"
#include "rollup_rules.h"

#include <QString>

#include <span>
#include <tuple>
#include <vector>

namespace rollup {

// The key of a breakdown: ICD1..ICD3 of its lines.
using BreakdownId = std::tuple<int, int, int>;
BreakdownId BreakdownIdOf(const BoqRow &line);

// The four figures under a breakdown: material, labour, expense and the
// total, whole units.
struct BreakdownTotals {
    Money P, L, S, T;
    bool operator==(const BreakdownTotals &) const = default;
};

// The figures under a base breakdown from the sums of its lines' shown
// amounts: each part Int(sum + 0.001), the total the sum of the three whole
// parts, as the breakdown list of the insertion dialog prices it.
BreakdownTotals ShownBreakdownTotals(Money p, Money l, Money s);

// The amounts a line shows, from its quantity and unit prices: material
// at tenths (0 for supplied material), labour and expense at tenths. A
// total line ("금액합계") shows the amounts it carries.
CostSplit BreakdownLineAmounts(const BoqRow &line);
// The same written into the line's amount columns and CSTTAL.
void SetBreakdownLineAmounts(BoqRow &line);
// Sums of the lines' shown amounts, by the rule of ShownBreakdownTotals: the
// total is the sum of the three whole parts, as the item rows take them.
BreakdownTotals SumBreakdownLines(std::span<const BoqRow> lines);

// Re-prices the ratio lines (TAG 'R', slot 1..4) of one breakdown by the
// ratio rule over its other lines: quantity 1, unit prices, amounts. The
// indexes of the lines re-priced.
std::vector<size_t> RepriceBreakdownRatioLines(std::vector<BoqRow> &lines);

// The line that closes a breakdown in the printed copy and the workbook.
inline constexpr int kTotalLineOrder = 150;
QString TotalLineName();
bool IsTotalLine(const BoqRow &line);
BoqRow BreakdownTotalLine(const BreakdownId &id, const BreakdownTotals &totals);

// The copy of a document's breakdown lines that is printed and sent to
// Excel: every line of `lines`; the breakdowns of `shown` (in that order,
// each once) with their ratio lines re-priced and closed by their total
// line.
std::vector<BoqRow> BreakdownCopy(std::vector<BoqRow> lines, std::span<const BreakdownId> shown);

// The material-amount text of a line: the supplied mark, the amount with
// one decimal in 13 characters, or on a total line the whole amount.
QString LineMaterialText(const BoqRow &line);

} // namespace rollup
