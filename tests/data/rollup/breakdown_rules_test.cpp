// The breakdown lines as every place shows them: amounts, totals, ratio
// lines, the copy with its total lines and the material texts.
#include "breakdown_rules.h"
#include "stored_rows.h"

#include <gtest/gtest.h>

using namespace rollup;

namespace {

Money U(int64_t units) { return Money::fromUnits(units); }

// A line of the breakdown (key, 0, 0).
BoqRow L(int key, const char *tag, int odrf, double ino, double p, double l = 0, double s = 0)
{
    return stored_rows::LineRow<BoqRow>(key, 0, 0, tag, odrf, ino, p, l, s);
}

// A ratio line takes the slot as its kind.
BoqRow Rated(BoqRow r, int slot, double p, double l = 0, double s = 0)
{
    r = stored_rows::Rated(r, slot, p, l, s);
    if (RowKind(r) == 'R') r.NORT = slot;
    return r;
}

BoqRow Supplied(BoqRow r)
{
    r.RECV = r.PCST11;
    return r;
}

} // namespace

TEST(BreakdownRules, CopiesCloseEachShownBreakdownWithItsTotalLine)
{
    struct Case {
        const char *what;
        std::vector<BoqRow> lines;
        BreakdownTotals totals;
        double ratioMaterial;   // the first ratio line's unit price, -1 without one
    } cases[] = {
        // 2 × 1,000 and 2 × 500 at 3 %: the ratio line takes 90; 2,090 + 1,000.
        {"a ratio line over two lines",
         {Rated(L(1, "P", 1, 2, 1000), 1, 0.03), Rated(L(1, "L", 2, 2, 0, 500), 1, 0.03),
          Rated(L(1, "R", 3, 0, 0), 1, 0.03)},
         {U(2090), U(1000), U(0), U(3090)}, 90},
        // Supplied material leaves the material sum but still carries the ratio line.
        {"supplied material",
         {Supplied(Rated(L(2, "P", 1, 1, 1000), 1, 0.1)), Rated(L(2, "R", 2, 0, 0), 1, 0.1)},
         {U(100), U(0), U(0), U(100)}, 100},
        // Tenths summed, then Int(sum + 0.001): 333.3 × 3 = 999.9 → 999; labour 0.6 × 3 → 1.8 → 1.
        // The total is the whole parts' sum, as the item row takes them: 1,000, not Int(1,001.7).
        {"tenths and the bias",
         {L(3, "P", 1, 1, 333.33), L(3, "P", 2, 1, 333.33), L(3, "P", 3, 1, 333.33), L(3, "L", 4, 3, 0, 0.6)},
         {U(999), U(1), U(0), U(1000)}, -1},
        {"a negative sum cuts toward zero", {L(4, "P", 1, -1, 12.5)}, {U(-12), U(0), U(0), U(-12)}, -1},
        {"a breakdown without lines", {}, {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const BreakdownId id{c.lines.empty() ? 9 : c.lines[0].ICD1, 0, 0};
        const std::vector<BreakdownId> shown{id, id};   // listed twice: one total line
        const std::vector<BoqRow> copy = BreakdownCopy(c.lines, shown);
        ASSERT_EQ(copy.size(), c.lines.size() + 1);
        const BoqRow &total = copy.back();
        EXPECT_TRUE(IsTotalLine(total));
        EXPECT_EQ(total.NAME, QStringLiteral("  금액합계 ▷▶"));
        EXPECT_EQ(total.ODRF, kTotalLineOrder);
        EXPECT_EQ(BreakdownIdOf(total), id);
        EXPECT_EQ(std::tuple(total.PCST12, total.LCST12, total.SCST12, total.CSTTAL),
                  std::tuple(c.totals.P.toDouble(), c.totals.L.toDouble(), c.totals.S.toDouble(),
                             c.totals.T.toDouble()));
        // The screen's totals are the total line's.
        EXPECT_EQ(SumBreakdownLines({copy.data(), c.lines.size()}), c.totals);
        for (const BoqRow &line : copy) {
            if (RowKind(line) != 'R') continue;
            EXPECT_EQ(line.INO, 1);
            EXPECT_EQ(line.PCST11, c.ratioMaterial);
            EXPECT_EQ(line.CSTTAL, c.ratioMaterial);
            break;
        }
    }
}

TEST(BreakdownRules, BreakdownsNotShownAreCopiedAsTheyStand)
{
    const std::vector<BoqRow> lines{Rated(L(1, "P", 1, 1, 100), 1, 0.5), Rated(L(1, "R", 2, 0, 7), 1, 0.5),
                                    L(2, "P", 1, 1, 50)};
    const std::vector<BreakdownId> shown{{2, 0, 0}};
    const std::vector<BoqRow> copy = BreakdownCopy(lines, shown);
    ASSERT_EQ(copy.size(), 4u);
    EXPECT_EQ(copy[1].PCST11, 7) << "a breakdown no item uses is not re-priced";
    EXPECT_EQ(BreakdownIdOf(copy[3]), (BreakdownId{2, 0, 0}));
    EXPECT_EQ(copy[3].PCST12, 50);
}

TEST(BreakdownRules, LineTextsAndAmounts)
{
    BoqRow total = BreakdownTotalLine({1, 0, 0}, {U(3000), U(100), U(20), U(3121)});
    struct Case {
        const char *what;
        BoqRow line;
        const char *material;
        CostSplit amounts;
    } cases[] = {
        {"material to tenths", L(1, "P", 1, 1, 1000.56), "     1,000.5", {*Money::parse(QStringLiteral("1000.5")), {}, {}}},
        {"supplied", Supplied(L(1, "P", 1, 1, 500, 100, 20.55)), "지   급     ",
         {{}, U(100), *Money::parse(QStringLiteral("20.5"))}},
        {"the total line shows what it carries", total, "        3,000", {U(3000), U(100), U(20)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineMaterialText(c.line), QString::fromUtf8(c.material));
        EXPECT_EQ(BreakdownLineAmounts(c.line), c.amounts);
    }
}
