// The money rules of progress rows: calculated columns, posting, sum rows,
// roll-forward and final payment.
#include "progress_rules.h"

#include <gtest/gtest.h>

using namespace progress_rules;

namespace {

// Shortens the expected values below: a plain count of whole money units becomes a Money that can
// be compared with the calculated ones.
Money U(int64_t units) { return Money::fromUnits(units); }

// Builds an item row (level S) with only its tag set. Each test fills in just the fields it is
// about, so quantities and prices left out count as 0.
ProgressRow Item(const char *tag = "N")
{
    ProgressRow r;
    r.TAG = QString::fromLatin1(tag);
    r.ABFS = QStringLiteral("S");
    return r;
}

} // namespace

TEST(ProgressRatios, WholeAndTenthPercentRoundHalvesToEven)
{
    struct Case { int64_t part, total; const char *work, *item; };
    // The item text keeps the tenth of a percent, the work type text rounds that same figure to a
    // whole percent: 999 of 1000 reads 99.9% on an item but 100% on a work type. A tenth of zero
    // is not written, so -250 of 1000 gives -25% in both.
    const Case cases[] = {
        {1000, 3000, "33%", "33.3%"},
        {1250, 10000, "12%", "12.5%"},      // 12.5 → 12 (even)
        {3750, 10000, "38%", "37.5%"},      // 37.5 → 38 (even)
        {123456, 1000000, "12%", "12.3%"},  // hundredths cut first: 1234 → 123.4 → 123
        {999, 1000, "100%", "99.9%"},
        {0, 1000, "0%", "0%"},
        {500, 0, "0%", "0%"},               // no contract: nothing to compare with
        {-250, 1000, "-25%", "-25%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(WorkTypeRatioText(U(c.part), U(c.total)), QString::fromLatin1(c.work));
        EXPECT_EQ(ItemRatioText(U(c.part), U(c.total)), QString::fromLatin1(c.item));
    }
    // Both arguments are ratios in tenths of a percent, previous and this payment. 500 and 499
    // come to 999, which is lifted to 1000; the next line shows that 998 stays as it is.
    EXPECT_EQ(CumulativeRatioTenths(500, 499), 1000);   // 99.9 reads 100
    EXPECT_EQ(CumulativeRatioTenths(500, 498), 998);
}

TEST(ProgressItemFigures, AmountsFollowTheRoundingPlaces)
{
    struct Case { double price, qty; bool material; int64_t expected; };
    // Material cuts the price before multiplying, labour only the product: 100.5 becomes 100 and
    // then 200 for material, while labour takes 100.5 x 2 = 201. In binary floating point 0.57 x
    // 100 falls just under 57, so a bare cut would give 56; the negative case must mirror this.
    const Case cases[] = {
        {100.5, 2, true, 200},     // material price made whole first, half to even
        {100.5, 2, false, 201},
        {0.57, 100, false, 57},    // the bias lifts a product just below 57
        {0.57, -100, false, -57},
    };
    for (const Case &c : cases) {
        ProgressRow r = Item();
        (c.material ? r.PSTB11 : r.LSTB11) = c.price;
        r.NOB = c.qty;
        const ItemFigures f = ItemFiguresOf(r);
        EXPECT_EQ(c.material ? f.P[kThis] : f.L[kThis], U(c.expected)) << c.price << " x " << c.qty;
    }
}

TEST(ProgressItemFigures, SuppliedMaterialStaysOutAndRatiosCap)
{
    ProgressRow r = Item();
    r.RECV = 1;
    // The material price and its stored amount are filled in on purpose. With RECV set neither may
    // reach the total, which is labour alone: 2 x 100 = 200.
    r.INO = 2; r.PCST11 = 500; r.LCST11 = 100; r.PCST12 = 1000;
    const ItemFigures f = ItemFiguresOf(r);
    for (const QString &t : f.materialText) EXPECT_EQ(t, SuppliedText());
    EXPECT_EQ(f.T[kContract], U(200));

    ProgressRow paid = Item();
    // Previous 50.0% and this payment 49.9% make 99.9%, which the cumulative ratio shows as 100%.
    // This payment's own ratio stays at 49.9%.
    paid.PCST12 = 1000; paid.PSTA12 = 500; paid.PSTB12 = 499;
    EXPECT_EQ(ItemFiguresOf(paid).ratio[2], QStringLiteral("100%"));
    EXPECT_EQ(ItemFiguresOf(paid).ratio[1], QStringLiteral("49.9%"));
    // The lift belongs to the cumulative ratio only: a single payment of 999 out of 1000 still
    // reads 99.9%.
    paid.PSTA12 = 0; paid.PSTB12 = 999;
    EXPECT_EQ(ItemFiguresOf(paid).ratio[1], QStringLiteral("99.9%"));
    paid.TAG = QStringLiteral("T");   // a sum row keeps 99.9
    paid.PSTA12 = 500; paid.PSTB12 = 499;
    EXPECT_EQ(ItemFiguresOf(paid).ratio[2], QStringLiteral("99.9%"));
    EXPECT_FALSE(ItemFiguresOf(paid).hasQuantity);
}

TEST(ProgressBeforePost, TypedInRowTakesThisPaymentPricesAndStoresAmounts)
{
    ProgressRow r = Item("N");
    r.NOB = 3; r.PSTB11 = 1000; r.LSTB11 = 200.5; r.SSTB11 = 10;
    r.INO = 3;
    // For a typed-in row the post copies this payment's unit prices into the contract and previous
    // prices, then multiplies each by its quantity: INO 3 for the contract, NOA 0 for previous,
    // NOB 3 for this payment.
    BeforePostItem(r);
    EXPECT_EQ(r.PCST11, 1000);
    EXPECT_EQ(r.PSTA11, 1000);
    EXPECT_EQ(r.LCST11, 200.5);
    EXPECT_EQ(r.PCST12, 3000);
    // 3 x 200.5 is 601.5 and is cut to 601, not rounded to 602. The total is then built from the
    // cut parts: 3000 + 601 + 30 = 3631.
    EXPECT_EQ(r.LCST12, 601);
    EXPECT_EQ(r.CSTTAL, 3000 + 601 + 30);
    EXPECT_EQ(r.CSTBLA, 3631);
    EXPECT_EQ(r.CSTALA, 0);   // NOA 0

    ProgressRow base = Item("P");   // an item from base data keeps its own prices
    base.ICD1 = 1;
    base.PSTB11 = 1000;
    BeforePostItem(base);
    EXPECT_EQ(base.PCST11, 0);

    ProgressRow supplied = Item("P");
    supplied.RECV = 1; supplied.INO = 2; supplied.PCST11 = 700; supplied.LCST11 = 50;
    BeforePostItem(supplied);
    // Supplied material is stored as 0 although 2 x 700 would be 1400, so the total holds only the
    // labour, 2 x 50 = 100.
    EXPECT_EQ(supplied.PCST12, 0);
    EXPECT_EQ(supplied.CSTTAL, 100);

    ProgressRow sum = Item("T");
    sum.PCST12 = 5;
    // A sum row passes through the post untouched. Calculated like an item, its empty quantity and
    // price would overwrite the 5 with 0.
    BeforePostItem(sum);
    EXPECT_EQ(sum.PCST12, 5);
}

namespace {

// A list row with p as its material and total amounts and half of p as this payment's material, so
// one number is enough to follow both columns through a sum.
ProgressRow Amounts(double p, const char *tag = "B")
{
    ProgressRow r;
    r.TAG = QString::fromLatin1(tag);
    r.ABFS = QStringLiteral("B");
    r.PCST12 = p; r.CSTTAL = p; r.PSTB12 = p / 2;
    return r;
}

ProgressRow Sum(int kind)
{
    ProgressRow r;
    r.TAG = QStringLiteral("T");
    r.ABFS = QStringLiteral("B");
    // ICD1 picks the kind of sum row: 1 is 소계, 2 is 계 and 3 is 합계. The kind decides how far up the
    // list the row reaches.
    r.ICD1 = kind;
    return r;
}

} // namespace

TEST(ProgressSumRows, SubtotalTotalAndGrandTotalSections)
{
    // 100, 소계, 소계, 200, 계, 합계, 50, 합계
    std::vector<ProgressRow> rows = {Amounts(100), Sum(1), Sum(1), Amounts(200), Sum(2), Sum(3), Amounts(50), Sum(3)};
    Twelve totals{};
    ApplyListSumRows(rows, totals);
    EXPECT_EQ(rows[1].PCST12, 100);
    EXPECT_EQ(rows[2].PCST12, 0);      // nothing since the previous 소계
    EXPECT_EQ(rows[4].PCST12, 300);    // 소계 rows do not reset 계
    EXPECT_EQ(rows[5].PCST12, 300);
    EXPECT_EQ(rows[7].PCST12, 350);    // 합계 sees the rows above an earlier 합계
    EXPECT_EQ(rows[7].PSTB12, 175);
    // The list totals count each amount row once and leave the sum rows out: 100 + 200 + 50 = 350.
    EXPECT_EQ(totals[0], U(350));
}

TEST(ProgressSumRows, FractionsCutOnlyAtGrandTotals)
{
    std::vector<ProgressRow> rows = {Amounts(0.4), Amounts(0.4), Amounts(0.4), Sum(1), Sum(3)};
    Twelve totals{};
    // The result holds one entry for each sum row, here the 소계 and the 합계. Three times 0.4 makes
    // 1.2, which the 소계 keeps; the 합계 and the totals cut it to 1. Cutting each row first would
    // have given 0.
    EXPECT_EQ(ApplyListSumRows(rows, totals).size(), 2u);
    EXPECT_DOUBLE_EQ(rows[3].PCST12, 1.2);
    EXPECT_EQ(rows[4].PCST12, 1);
    EXPECT_EQ(totals[0], U(1));

    std::vector<ProgressRow> plain = {Amounts(10), Amounts(20)};
    // Without a sum row the result is empty, yet the totals are still worked out: 10 + 20 = 30.
    EXPECT_TRUE(ApplyListSumRows(plain, totals).empty());
    EXPECT_EQ(totals[0], U(30));
}

TEST(ProgressSumRows, ItemSubtotalTotalsAreTheirThreeAmounts)
{
    ProgressRow a = Item("N");
    a.PCST12 = 100; a.LCST12 = 10; a.CSTTAL = 999;   // a stored total that does not add up
    ProgressRow s1 = Sum(1), s3 = Sum(3);
    // Sum() builds rows of level B, so the level is changed here to make them rows of an item
    // sheet.
    s1.ABFS = s3.ABFS = QStringLiteral("S");
    std::vector<ProgressRow> rows = {a, s1, s3};
    Twelve totals{};
    ApplyItemSumRows(rows, totals);
    // The 소계 adds its own three amounts, 100 + 10 + 0 = 110. The 합계 on the next line adds up the
    // stored totals instead and so shows 999.
    EXPECT_EQ(rows[1].CSTTAL, 110);
    EXPECT_EQ(rows[2].CSTTAL, 999);
}

TEST(ProgressOwnerRow, QuantityTimesTheSumsBelow)
{
    ProgressRow owner;
    owner.INO = 2; owner.NOA = 7;
    // The nine sums come in threes of material, labour and expense: contract 100, 20, 3, previous
    // 10, 2, 0, and this payment 5, 1, 1.
    NineSums sums{{U(100), U(20), U(3), U(10), U(2), U(0), U(5), U(1), U(1)}};
    WriteOwnerRow(owner, sums);
    EXPECT_EQ(owner.PCST11, 100);
    EXPECT_EQ(owner.PCST12, 200);
    // The contract quantity 2 multiplies all three groups: 123 gives 246, previous 12 gives 24 and
    // this payment 7 gives 14. NOA plays no part and keeps its 7.
    EXPECT_EQ(owner.CSTTAL, 246);
    EXPECT_EQ(owner.CSTALA, 24);
    EXPECT_EQ(owner.CSTBLA, 14);
    EXPECT_EQ(owner.NOA, 7);
}

TEST(ProgressRollForward, WhichItemsRollAndHow)
{
    struct Case {
        const char *what;
        double ino, noa, nob, pcst11, pstb11;
        bool rolls;
        double noa_after, nob_after, psta11_after, pstb11_after;
    };
    // A row rolls when previous plus this quantity stays within the contract and the prices agree:
    // 3 + 2 fits into 10, 9 + 2 does not. A lump sum (quantity 1) may differ in price: the 300000
    // paid becomes its previous price and the remaining 700000 its next one.
    const Case cases[] = {
        {"partial, same prices", 10, 3, 2, 100, 100, true, 5, 0, 0, 100},
        {"over-paid", 10, 9, 2, 100, 100, false, 9, 2, 0, 100},
        {"prices changed", 10, 3, 2, 100, 90, false, 3, 2, 0, 90},
        {"lump sum, same price", 1, 0, 1, 1000000, 1000000, true, 1, 0, 0, 1000000},
        {"lump sum paid in part", 1, 0, 1, 1000000, 300000, true, 1, 0, 300000, 700000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgressRow r = Item("P");
        r.INO = c.ino; r.NOA = c.noa; r.NOB = c.nob; r.PCST11 = c.pcst11; r.PSTB11 = c.pstb11;
        // The roll-forward moves stored amounts, so the row is posted first to have some.
        BeforePostItem(r);
        EXPECT_EQ(RollForwardRow(r), c.rolls);
        EXPECT_EQ(r.NOA, c.noa_after);
        EXPECT_EQ(r.NOB, c.nob_after);
        EXPECT_EQ(r.PSTA11, c.psta11_after);
        EXPECT_EQ(r.PSTB11, c.pstb11_after);
        if (c.rolls) {
            EXPECT_EQ(r.CSTBLA, 0);
        }
    }
    ProgressRow lump = Item("P");
    lump.INO = 1; lump.NOB = 1; lump.PCST11 = 1000000; lump.PSTB11 = 300000;
    BeforePostItem(lump);
    RollForwardRow(lump);
    EXPECT_EQ(lump.PSTA12, 300000);
    EXPECT_EQ(lump.CSTALA, 300000);

    // Other content has no quantities to compare. Its amounts simply move over: 10 + 5 = 15
    // previous, and this payment is left at 0.
    ProgressRow other;
    other.ABFS = QStringLiteral("A"); other.TAG = QStringLiteral("R");
    other.PSTA12 = 10; other.PSTB12 = 5; other.CSTALA = 10; other.CSTBLA = 5;
    EXPECT_TRUE(RollForwardRow(other));
    EXPECT_EQ(other.PSTA12, 15);
    EXPECT_EQ(other.CSTALA, 15);
    EXPECT_EQ(other.CSTBLA, 0);
    ProgressRow workType = other;
    workType.TAG = QStringLiteral("A");
    EXPECT_FALSE(RollForwardRow(workType));
}

TEST(ProgressFinalPayment, RemainderBecomesThisPayment)
{
    ProgressRow lump = Item("P");
    lump.INO = 1; lump.PCST12 = 1000000; lump.PSTA12 = 300000;
    // A lump sum is finished by price: quantity 1 at 1000000 - 300000 = 700000. The item below is
    // finished by quantity: 10 - 4 = 6.
    FinalPaymentRow(lump);
    EXPECT_EQ(lump.NOB, 1);
    EXPECT_EQ(lump.PSTB11, 700000);

    ProgressRow item = Item("P");
    item.INO = 10; item.NOA = 4;
    FinalPaymentRow(item);
    EXPECT_EQ(item.NOB, 6);
}

// Payments of fractional quantities: what was paid before stays as paid,
// this payment is what the cumulative quantity comes to less that, so the
// two add up to the cumulative part and the last payment reaches the
// contract. A previous quantity typed anew is paid at what it comes to.
TEST(ProgressPayments, PreviousAndThisPaymentMakeTheCumulativeAndReachTheContract)
{
    ProgressRow r = Item("P");
    r.INO = 45.5;
    // Contract, previous and this payment share the same prices, since a row whose prices differ
    // would not roll and the loop below could not go on.
    r.PCST11 = r.PSTA11 = r.PSTB11 = 1234.5;
    r.LCST11 = r.LSTA11 = r.LSTB11 = 57491;
    r.SCST11 = r.SSTA11 = r.SSTB11 = 0.57;
    BeforePostItem(r);
    const ItemFigures contract = ItemFiguresOf(r);
    EXPECT_EQ(contract.L[kContract], U(2615840));   // 2,615,840.5
    struct Payment { double nob; int64_t labourThis, labourPaidBefore; };
    const Payment payments[] = {
        {15.25, 876737, 0},             // 876,737.75
        {30.25, 1739103, 876737},       // 45.5 in all: 2,615,840, not 876,737 + 1,739,102
        {0, 0, 2615840},                // nothing more: the contract is reached
    };
    for (const Payment &p : payments) {
        SCOPED_TRACE(p.nob);
        r.NOB = p.nob;
        // AsPaid keeps the stored previous amount instead of working it out again from NOA, and
        // this payment becomes the cumulative amount less what was paid.
        BeforePostItem(r, PreviousPart::AsPaid);
        const ItemFigures f = ItemFiguresOf(r);
        EXPECT_EQ(f.L[kThis], U(p.labourThis));
        EXPECT_EQ(f.L[kPrevious], U(p.labourPaidBefore));
        for (const auto *g : {&f.P, &f.L, &f.S, &f.T})
            EXPECT_EQ((*g)[kPrevious] + (*g)[kThis], (*g)[kCumulative]);
        // The stored amounts are the ones shown.
        EXPECT_EQ(Money::fromDouble(r.LSTB12), f.L[kThis]);
        EXPECT_EQ(Money::fromDouble(r.PSTB12), f.P[kThis]);
        EXPECT_EQ(Money::fromDouble(r.CSTALA) + Money::fromDouble(r.CSTBLA), f.T[kCumulative]);
        // Rolling turns this payment into the previous part that the next turn starts from, so a
        // refusal ends the test here.
        ASSERT_TRUE(RollForwardRow(r));
        EXPECT_EQ(Money::fromDouble(r.CSTALA), f.T[kCumulative]);
    }
    const ItemFigures done = ItemFiguresOf(r);
    EXPECT_EQ(done.P[kCumulative], contract.P[kContract]);
    EXPECT_EQ(done.L[kCumulative], contract.L[kContract]);
    EXPECT_EQ(done.S[kCumulative], contract.S[kContract]);
    EXPECT_EQ(done.T[kCumulative], contract.T[kContract]);
    EXPECT_EQ(done.ratio[2], QStringLiteral("100%"));

    // Paid before under a rule that cut each payment: the payment that
    // completes the item pays what remains, not the cut of its own quantity.
    ProgressRow cut = Item("P");
    cut.INO = 45.5;
    cut.LCST11 = cut.LSTA11 = cut.LSTB11 = 57491;
    cut.NOA = 45.5;
    BeforePostItem(cut);
    // The plain post above gave 45.5 x 57491 cut to 2615840. One unit is taken off to stand for
    // earlier payments that were cut one by one, and the second post must then pay exactly that 1,
    // although NOB is 0.
    cut.LSTA12 = cut.CSTALA = 2615839;
    BeforePostItem(cut, PreviousPart::AsPaid);
    EXPECT_EQ(cut.LSTA12, 2615839);
    EXPECT_EQ(cut.LSTB12, 1);
    EXPECT_EQ(cut.CSTALA + cut.CSTBLA, cut.CSTTAL);

    // A previous quantity typed anew is paid at what it comes to.
    cut.NOA = 10;
    // Without this step AsPaid would hold on to the old 2615839. Restating makes the new quantity
    // count: 10 x 57491 = 574910.
    RestatePrevious(cut);
    BeforePostItem(cut, PreviousPart::AsPaid);
    EXPECT_EQ(cut.LSTA12, 574910);
    EXPECT_EQ(cut.CSTALA, 574910);
}

TEST(ProgressSumRowTitle, SpacedTitles)
{
    // A lone 계 gets eleven spaces in front. Two-syllable titles get three in front, and the four
    // spaces they were typed with are widened to eleven.
    EXPECT_EQ(SumRowTitle(QStringLiteral("계")), QString(11, u' ') + QStringLiteral("계"));
    EXPECT_EQ(SumRowTitle(QStringLiteral("소    계")),
              QStringLiteral("   소") + QString(11, u' ') + QStringLiteral("계"));
    EXPECT_EQ(SumRowTitle(QStringLiteral("합    계")),
              QStringLiteral("   합") + QString(11, u' ') + QStringLiteral("계"));
}
