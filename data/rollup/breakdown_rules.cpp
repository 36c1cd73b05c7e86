/*
 * Turns the quantities, unit prices and carried amounts of breakdown lines into the figures shown
 * for them. A line's amounts come first; they are summed and cut to whole units per cost part, and
 * the whole parts make the total. Ratio lines depend on the other lines of their breakdown, so
 * BreakdownCopy re-prices them before it sums and closes a breakdown. The functions work on rows
 * in memory and keep no state between calls.
 */
#include "breakdown_rules.h"

#include "money_text.h"
#include "row_rules.h"

#include <algorithm>
#include <map>
#include <set>

namespace rollup {

namespace {

// Keeps a sum just under a whole unit from losing that unit: 99.9995 becomes 100.0005 and is cut
// to 100, while 99.9 still gives 99.
const Money kBias = Money::fromRaw(10);   // 0.001, whatever the sign

} // namespace

BreakdownId BreakdownIdOf(const BoqRow &line) { return {line.ICD1, line.ICD2, line.ICD3}; }

bool IsTotalLine(const BoqRow &line) { return RowKind(line) == 'T'; }

BreakdownTotals ShownBreakdownTotals(Money p, Money l, Money s)
{
    const Money wp = (p + kBias).truncated(), wl = (l + kBias).truncated(), ws = (s + kBias).truncated();
    // The total adds parts already cut: 10.6, 20.6 and 30.6 give 10 + 20 + 30 = 60, not the 61 of
    // the uncut sum.
    return {wp, wl, ws, wp + wl + ws};
}

CostSplit BreakdownLineAmounts(const BoqRow &line)
{
    if (IsTotalLine(line))
        return {Money::fromDouble(line.PCST12), Money::fromDouble(line.LCST12), Money::fromDouble(line.SCST12)};
    // A RECV other than 0 drops the material part alone; labour and expense still count.
    const Money p = line.RECV != 0.0 ? Money() : row_rules::lineMaterialAmount(line.PCST11, line.INO);
    return {p, row_rules::lineAmount(line.LCST11, line.INO), row_rules::lineAmount(line.SCST11, line.INO)};
}

void SetBreakdownLineAmounts(BoqRow &line)
{
    const CostSplit a = BreakdownLineAmounts(line);
    line.PCST12 = a.P.toDouble();
    line.LCST12 = a.L.toDouble();
    line.SCST12 = a.S.toDouble();
    line.CSTTAL = a.total().toDouble();
}

BreakdownTotals SumBreakdownLines(std::span<const BoqRow> lines)
{
    Money p, l, s;
    for (const BoqRow &line : lines) {
        const CostSplit a = BreakdownLineAmounts(line);
        p += a.P;
        l += a.L;
        s += a.S;
    }
    return ShownBreakdownTotals(p, l, s);
}

std::vector<size_t> RepriceBreakdownRatioLines(std::vector<BoqRow> &lines)
{
    // Pointers into `lines`, valid because the loop below changes rows in place and neither adds
    // nor moves any. No 'R' line is in the base, so one re-priced ratio line does not feed the
    // next.
    std::vector<const BoqRow *> base;
    for (const BoqRow &line : lines)
        if (RowKind(line) != 'R') base.push_back(&line);
    std::vector<size_t> repriced;
    for (size_t i = 0; i < lines.size(); ++i) {
        BoqRow &line = lines[i];
        if (RowKind(line) != 'R' || !IsRatioSlot(line.NORT)) continue;
        const CostSplit prices = RatioPrices(line.NORT, RatesOfSlot(line, line.NORT), base);
        line.INO = 1;
        line.PCST11 = prices.P.toDouble();
        line.LCST11 = prices.L.toDouble();
        line.SCST11 = prices.S.toDouble();
        SetBreakdownLineAmounts(line);
        repriced.push_back(i);
    }
    return repriced;
}

QString TotalLineName() { return QStringLiteral("  금액합계 ▷▶"); }

BoqRow BreakdownTotalLine(const BreakdownId &id, const BreakdownTotals &totals)
{
    BoqRow t;
    t.NAME = TotalLineName();
    t.PCST12 = totals.P.toDouble();
    t.LCST12 = totals.L.toDouble();
    t.SCST12 = totals.S.toDouble();
    t.CSTTAL = totals.T.toDouble();
    std::tie(t.ICD1, t.ICD2, t.ICD3) = id;
    t.TAG = QStringLiteral("T");
    t.ABFS = QStringLiteral("X");
    t.ODRF = kTotalLineOrder;
    return t;
}

std::vector<BoqRow> BreakdownCopy(std::vector<BoqRow> lines, std::span<const BreakdownId> shown)
{
    std::map<BreakdownId, std::vector<size_t>> byId;
    for (size_t i = 0; i < lines.size(); ++i) byId[BreakdownIdOf(lines[i])].push_back(i);
    std::set<BreakdownId> done;
    std::vector<BoqRow> totals;
    for (const BreakdownId &id : shown) {
        if (!done.insert(id).second) continue;
        std::vector<size_t> &at = byId[id];
        // Sorts indexes, not rows, so each line keeps its place in `lines`; equal ODRF values stay
        // in the order read.
        std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) { return lines[a].ODRF < lines[b].ODRF; });
        std::vector<BoqRow> own;
        for (size_t i : at) own.push_back(lines[i]);
        RepriceBreakdownRatioLines(own);
        for (size_t k = 0; k < at.size(); ++k) lines[at[k]] = own[k];
        // Collected apart, so a breakdown is summed before its total line exists. An id without
        // lines is closed by a total of 0.
        totals.push_back(BreakdownTotalLine(id, SumBreakdownLines(own)));
    }
    lines.insert(lines.end(), totals.begin(), totals.end());
    return lines;
}

QString LineMaterialText(const BoqRow &line)
{
    if (IsTotalLine(line)) return MoneyStr(13, Money::fromDouble(line.PCST12));
    if (line.RECV != 0.0) return row_rules::kSuppliedText;
    return NumStr(3, 13, row_rules::lineMaterialAmount(line.PCST11, line.INO));
}

} // namespace rollup
