/*
 * Checks the arithmetic of breakdown lines and what the workbench functions store for them. The
 * BreakdownRules tests call the pricing rules on rows held in memory. The BreakdownLines tests
 * insert NDTAIL rows, call the function under test with kKey and read the table back, so they
 * cover stored rows as well as return values. In that table a breakdown line has ABFS 'X' and a
 * priced item ABFS 'S'; an item belongs to the breakdown whose ICD1, ICD2 and ICD3 it carries.
 */
#include "breakdown_lines.h"

#include "stored_rows.h"
#include "workbench_fixture.h"

#include <gtest/gtest.h>

using namespace workbench;

namespace {

// Lines() filters on the literal ICD1 = 5, so a change of this key has to be made there too.
const BreakdownKey kKey{5, 1, 7};   // the key of KeyLine

using stored_rows::Rated;

// Builds a ratio line for factor slot `slot`. NORT names the slot, and a line is covered when it
// carries a factor in that same slot, so a test must pass one slot number both here and to Rated()
// for the covered lines.
BoqRow RatioLine(int odrf, int slot, double p, double l = 0, double s = 0)
{
    BoqRow r = Rated(KeyLine("R", odrf, 1, 0), slot, p, l, s);
    r.NORT = slot;
    return r;
}

Money M(double v) { return Money::fromDouble(v); }

class BreakdownLines : public WorkbenchFixture {
protected:
    // Sorted by ODRF, so with orders that run from 1 without gaps the line of order n is at index
    // n - 1. Items and the lines of a breakdown with another ICD1 stay out.
    std::vector<BoqRow> Lines() { return rows(QStringLiteral("ABFS = 'X' AND ICD1 = 5"), {}, QStringLiteral("ODRF, NAME")); }
    // Pairs of order and name, so one comparison catches a wrong renumbering as well as a wrong
    // sequence.
    QStringList Names()
    {
        QStringList out;
        for (const BoqRow &r : Lines()) out << QStringLiteral("%1:%2").arg(r.ODRF).arg(r.NAME);
        return out;
    }
};

} // namespace

// ---- the rules -----------------------------------------------------------------

TEST(BreakdownRules, TotalsCutAfterAThousandthTowardZero)
{
    struct Case {
        const char *what;
        std::vector<BoqRow> lines;
        LineTotals expected;
    };
    // Supplied material keeps its price in RECV with a material price of 0. Two units at labour 50
    // and expense 7 add 100 and 14, and the 1000 stays out: 500 + 100 + 14 = 614.
    BoqRow supplied = KeyLine("P", 3, 2, 0, 50, 7);
    supplied.RECV = 1000;
    // The cut goes toward zero: rounding down would turn -300.9 into -301. In the last case adding
    // before cutting would give Int(601.2) = 601 instead of 100 + 200 + 300 = 600.
    const Case cases[] = {
        {"labour amounts 100.4 + 200.5", {KeyLine("L", 1, 1, 0, 100.4), KeyLine("L", 2, 1, 0, 200.5)},
         {M(0), M(300), M(0), M(300)}},
        {"negative labour -300.9", {KeyLine("L", 1, 1, 0, -100.4), KeyLine("L", 2, 1, 0, -200.5)},
         {M(0), M(-300), M(0), M(-300)}},
        {"a supplied line adds labour and expense only", {KeyLine("P", 1, 1, 500), supplied},
         {M(500), M(100), M(14), M(614)}},
        // Labour, expense 0.6 each: the total is the sum of the whole parts, as the item row's.
        {"the grand total sums the cut parts", {KeyLine("L", 1, 1, 0.6, 0.6, 0.6)},
         {M(0), M(0), M(0), M(0)}},
        {"parts 100.5, 200.5 and 300.2 make 600", {KeyLine("P", 1, 1, 100.5, 200.5, 300.2)},
         {M(100), M(200), M(300), M(600)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rollup::SumBreakdownLines(c.lines), c.expected);
    }
}

TEST(BreakdownRules, RatioLineTakesItsFactorOfTheFullAmountOfTheLinesItCovers)
{
    // The third line has no factor, so its 4×999 must not enter the ratio.
    std::vector<BoqRow> lines{KeyLine("P", 1, 2, 1000, 500), KeyLine("P", 2, 2, 300), KeyLine("P", 3, 4, 999),
                              RatioLine(4, 1, 0.05)};
    lines[0] = Rated(lines[0], 1, 0.05);
    lines[1] = Rated(lines[1], 1, 0.05);
    lines[3].INO = 3;   // a ratio line is always one unit
    // The result holds positions in the vector, not orders: the ratio line has ODRF 4 and is
    // reported as 3.
    const auto changed = rollup::RepriceBreakdownRatioLines(lines);
    EXPECT_EQ(changed, std::vector<size_t>{3});
    EXPECT_EQ(lines[3].INO, 1);
    EXPECT_EQ(lines[3].PCST11, 180);   // Int(2×1000×0.05 + 2×500×0.05 + 2×300×0.05)
    // The factor stands in the material group, so even the covered labour, 2×500×0.05 = 50, ends
    // up in the material price and these two stay 0.
    EXPECT_EQ(lines[3].LCST11, 0);
    EXPECT_EQ(lines[3].SCST11, 0);
    EXPECT_EQ(lines[3].PCST12, 180);
    EXPECT_EQ(lines[3].CSTTAL, 180);
}

TEST(BreakdownRules, RatioEditPresetNamesTheFirstGroupWithAFactor)
{
    struct Case {
        double p, l, s;
        int target;
        Money rate;
    };
    // The target is 0 for material, 1 for labour and 2 for expense, and the rate is the factor in
    // percent: 0.125 gives 12.5. With no factor at all the preset falls to target 2 with rate 0.
    const Case cases[] = {{0.05, 0, 0, 0, M(5)}, {0, 0.03, 0, 1, M(3)}, {0, 0, 0.125, 2, M(12.5)}, {0, 0, 0, 2, M(0)}};
    for (const Case &c : cases) {
        const RatioEditPreset preset = RatioEditPresetOf(RatioLine(1, 2, c.p, c.l, c.s));
        EXPECT_EQ(preset.target, c.target);
        EXPECT_EQ(preset.rate, c.rate);
    }
}

// ---- on the work database ------------------------------------------------------------

TEST_F(BreakdownLines, RecalculationStoresTheRatioLinesAndGivesTheTotals)
{
    BoqRow m = KeyLine("P", 1, 2, 1000), l = KeyLine("L", 2, 2, 0, 500);
    m = Rated(m, 1, 0.03);
    l = Rated(l, 1, 0.03);
    insert({m, l, RatioLine(3, 1, 0.03)});
    // The ratio line takes 2×1000×0.03 + 2×500×0.03 = 90, so material is 2000 + 90 = 2090. Labour
    // stays 1000, and the new ratio price is stored.
    const auto totals = RecalcBreakdown(kKey);
    ASSERT_TRUE(totals);
    EXPECT_EQ(*totals, (LineTotals{M(2090), M(1000), M(0), M(3090)}));
    EXPECT_EQ(Lines()[2].PCST11, 90);
    EXPECT_EQ(Lines()[2].PCST12, 90);
}

TEST_F(BreakdownLines, PageThreeTotalsStoreNothing)
{
    BoqRow m = KeyLine("P", 1, 2, 1000);
    m = Rated(m, 1, 0.03);
    insert({m, RatioLine(2, 1, 0.03)});
    // The totals include the freshly computed ratio price, 2×1000×0.03 = 60, while the stored
    // ratio line keeps its 0.
    EXPECT_EQ(PreviewBreakdown(kKey), (LineTotals{M(2060), M(0), M(0), M(2060)}));
    EXPECT_EQ(Lines()[1].PCST11, 0);
}

TEST_F(BreakdownLines, WriteBackPricesEveryItemOfTheBreakdownWithItsOwnQuantity)
{
    BoqRow m = KeyLine("P", 1, 2, 1000), l = KeyLine("L", 2, 2, 0, 500);
    m = Rated(m, 1, 0.03);
    l = Rated(l, 1, 0.03);
    insert({m, l, RatioLine(3, 1, 0.03)});
    // Quantities 3 and 0.5 show that the unit price is shared but the amounts are not. `other`
    // lies in the same list as `a`, but its ICD1 becomes 9, so its price of 7 must survive.
    BoqRow a = Item(1, 1, 1, "D", 1, 3), b = Item(2, 1, 1, "D", 4, 0.5), other = Item(1, 1, 1, "D", 2, 1, 7, 7, 7);
    for (BoqRow *r : {&a, &b}) {
        r->ICD1 = kKey.icd1;
        r->ICD2 = kKey.icd2;
        r->ICD3 = kKey.icd3;
    }
    other.ICD1 = 9;
    insert({a, b, other});

    ASSERT_TRUE(WriteBackBreakdown(kKey));
    // This order gives a, other, b: the first two share ACODE 1 and differ in ODRF.
    const auto items = rows(QStringLiteral("ABFS = 'S'"), {}, QStringLiteral("ACODE, ODRF"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].PCST11, 2090);
    EXPECT_EQ(items[0].LCST11, 1000);
    EXPECT_EQ(items[0].PCST12, 6270);
    EXPECT_EQ(items[0].LCST12, 3000);
    EXPECT_EQ(items[0].CSTTAL, 9270);
    EXPECT_EQ(items[1].PCST11, 7);        // another breakdown's item
    EXPECT_EQ(items[2].PCST12, 1045);     // 0.5 × 2090
    EXPECT_EQ(items[2].CSTTAL, 1545);
}

TEST_F(BreakdownLines, AFailedWriteBackLeavesLinesAndItemsAsTheyWere)
{
    BoqRow m = KeyLine("P", 1, 2, 1000);
    m = Rated(m, 1, 0.03);
    insert({m, RatioLine(2, 1, 0.03)});
    BoqRow a = Item(1, 1, 1, "D", 1, 3, 5, 5, 5);
    a.ICD1 = kKey.icd1;
    a.ICD2 = kKey.icd2;
    a.ICD3 = kKey.icd3;
    insert(a);
    // Refuses updates of item rows only; the lines could still be written. The ratio line must
    // nevertheless read 0 afterwards, so lines and items are stored together or not at all.
    failOn(QStringLiteral("NDTAIL"), QStringLiteral("UPDATE"), QStringLiteral("NEW.ABFS = 'S'"));
    EXPECT_FALSE(WriteBackBreakdown(kKey));
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(Lines()[1].PCST11, 0);
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'S'"))[0].PCST11, 5);
}

TEST_F(BreakdownLines, SuppliedMaterialToggleMovesThePriceBothWays)
{
    insert({KeyLine("P", 1, 2, 1000, 10), KeyLine("L", 2, 1, 0, 500)});
    // The second argument is the line's ODRF. The unit price moves from PCST11 to RECV, and CSTTAL
    // keeps just the labour, 2×10 = 20.
    ASSERT_TRUE(ToggleSuppliedMaterial(kKey, 1));
    BoqRow r = Lines()[0];
    EXPECT_EQ(r.PCST11, 0);
    EXPECT_EQ(r.RECV, 1000);
    EXPECT_EQ(r.PCST12, 0);
    EXPECT_EQ(r.CSTTAL, 20);
    EXPECT_EQ(RecalcBreakdown(kKey)->P, M(0));
    ASSERT_TRUE(ToggleSuppliedMaterial(kKey, 1));
    r = Lines()[0];
    EXPECT_EQ(r.PCST11, 1000);
    EXPECT_EQ(r.RECV, 0);
    EXPECT_EQ(r.PCST12, 2000);
    EXPECT_FALSE(ToggleSuppliedMaterial(kKey, 2));   // a labour line
    EXPECT_FALSE(ToggleSuppliedMaterial(kKey, 9));   // no such line
}

TEST_F(BreakdownLines, NewLinesTakeTheirPlaceByEditMode)
{
    struct Case {
        const char *what;
        bool insertMode;
        int current;
        int expectedOrder;
        QStringList expected;
    };
    const Case cases[] = {
        {"insert before line 2", true, 2, 2, {"1:줄1", "2:", "3:줄2", "4:줄3"}},
        {"append", false, 2, 4, {"1:줄1", "2:줄2", "3:줄3", "4:"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one database, so the lines of the case before must go first.
        exec(QStringLiteral("DELETE FROM NDTAIL"));
        insert({KeyLine("P", 1, 1, 1), KeyLine("P", 2, 1, 1), KeyLine("P", 3, 1, 1)});
        // `current` is an order, and the return value is the order of the new line. In insert mode
        // the current line and those after it move down by one.
        EXPECT_EQ(AddTypedLine(kKey, c.insertMode, c.current), c.expectedOrder);
        EXPECT_EQ(Names(), c.expected);
        const BoqRow added = Lines()[size_t(c.expectedOrder - 1)];
        EXPECT_EQ(added.TAG, QStringLiteral("N"));
        EXPECT_EQ(added.ABFS, QStringLiteral("X"));
        EXPECT_EQ(added.ICD3, kKey.icd3);
    }
    exec(QStringLiteral("DELETE FROM NDTAIL"));
    EXPECT_EQ(AddTypedLine(kKey, true, 0), 1);   // an empty breakdown
}

TEST_F(BreakdownLines, DuplicateCopiesNameSpecAndUnitButNoRatioLine)
{
    BoqRow m = KeyLine("P", 1, 2, 1000);
    m.STAN = QStringLiteral("규격");
    m.UNIT = QStringLiteral("m");
    insert({m, RatioLine(2, 1, 0.1)});
    // The last argument is the line to copy, the one before it the current line. Appending puts
    // the copy behind the ratio line, at order 3.
    ASSERT_EQ(DuplicateAsTypedLine(kKey, false, 1, 1), 3);
    const BoqRow copy = Lines()[2];
    EXPECT_EQ(copy.NAME, m.NAME);
    EXPECT_EQ(copy.STAN, m.STAN);
    EXPECT_EQ(copy.UNIT, m.UNIT);
    EXPECT_EQ(copy.TAG, QStringLiteral("N"));
    EXPECT_EQ(copy.PCST11, 0);
    EXPECT_FALSE(DuplicateAsTypedLine(kKey, false, 1, 2));
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(BreakdownLines, DeleteClosesTheGap)
{
    insert({KeyLine("P", 1, 1, 1), KeyLine("P", 2, 1, 1), KeyLine("P", 3, 1, 1)});
    // A line of another breakdown with an order above the deleted one: it must keep its 3 while
    // this breakdown's third line becomes 2.
    insert(Line(9, 9, 9, "P", 3, 1, 1));
    ASSERT_TRUE(DeleteLine(kKey, 2));
    EXPECT_EQ(Names(), (QStringList{"1:줄1", "2:줄3"}));
    EXPECT_FALSE(DeleteLine(kKey, 7));
    EXPECT_EQ(rows(QStringLiteral("ICD1 = 9"))[0].ODRF, 3);
}

TEST_F(BreakdownLines, RepairRemovesLinesEqualInTheEightColumns)
{
    BoqRow a = KeyLine("P", 1, 1, 100), b = KeyLine("P", 1, 2, 300), c = KeyLine("P", 2, 1, 100);
    b.NAME = a.NAME;   // same eight columns as a, other price: still a duplicate
    c.NAME = a.NAME;   // other order: kept
    // a, b and the second a agree in the eight columns, so two of the three go and one stays
    // beside c. The second call then has nothing left to remove.
    insert({a, b, c, a});
    EXPECT_EQ(RemoveDuplicateLines(kKey), 2);
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(RemoveDuplicateLines(kKey), 0);
}

TEST_F(BreakdownLines, RatioEditMarksTheCoveredLinesOfItsGroup)
{
    BoqRow m = KeyLine("P", 1, 1, 1), l = KeyLine("L", 2, 1, 0, 1), n = KeyLine("P", 3, 1, 1);
    m = Rated(m, 2, 0, 0.1);
    l = Rated(l, 2, 0.1);
    insert({m, l, n, RatioLine(4, 2, 0, 0.1)});
    // Slot 2, labour group. Only m has a labour factor in that slot; l has its factor in the
    // material group, n has none, and the ratio line itself is not marked.
    ASSERT_TRUE(MarkRatioBaseLines(kKey, 2, 1));
    QStringList marks;
    for (const BoqRow &r : Lines()) marks << r.MVE;
    EXPECT_EQ(marks, (QStringList{"T", "F", "F", "F"}));
    EXPECT_EQ(CountRatioLines(kKey), 1);
}
