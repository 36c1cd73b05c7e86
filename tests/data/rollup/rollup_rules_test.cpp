/*
 * Checks the arithmetic that turns stored bill rows into prices, sums and person-days, using small
 * tables of worked cases. The helpers at the top build rows, a test hands them to a rule, and the
 * result is compared with figures worked out by hand. Rules that rewrite rows in place get a copy
 * of the case's rows, so the tables can stay const and be read again afterwards. Row fields hold
 * doubles while the expected figures are mostly Money, so many checks convert a field with
 * Money::fromDouble before comparing. Truncation toward zero and exact decimal arithmetic recur
 * throughout, and many inputs are chosen so that a rounded or binary result would differ.
 */
#include "rollup_rules.h"
#include "stored_rows.h"

#include <gtest/gtest.h>

using namespace rollup;

namespace {

// Whole amounts come from here; an amount with decimals, such as 30.75, has to go through D.
Money U(int64_t units) { return Money::fromUnits(units); }
// The text must be one that parse accepts, because its result is dereferenced at once.
Money D(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// An item row of the list (0, 0, 0).
BoqRow Row(const char *tag, double ino = 0, double p = 0, double l = 0, double s = 0)
{
    return stored_rows::ItemRow<BoqRow>(0, 0, 0, tag, 0, ino, p, l, s);
}

using stored_rows::Rated;

// Builds a ratio row of quantity 1 that names its slot in NORT and carries its rates in that same
// slot. Both are needed: the pricing takes the slot from NORT and then looks up the rates stored
// there.
BoqRow Ratio(int slot, double p, double l, double s)
{
    BoqRow r = Rated(Row("R", 1), slot, p, l, s);
    r.NORT = slot;
    return r;
}

// A row whose stored amounts are given (material, labour, expense, total).
BoqRow Amounts(const char *tag, double p, double l, double s, double t)
{
    BoqRow r = Row(tag);
    r.PCST12 = p;
    r.LCST12 = l;
    r.SCST12 = s;
    r.CSTTAL = t;
    return r;
}
// With labour and expense at 0 the row total equals the material amount, so the row stays
// consistent with itself.
BoqRow Amounts(const char *tag, double p) { return Amounts(tag, p, 0, 0, p); }

// The kind goes into ICD1 of a row tagged T. Because -1 is no sum that the cases expect, an amount
// the walk forgets to write shows up as a failure.
BoqRow Sum(int kind)
{
    BoqRow r = Row("T");
    r.ICD1 = kind;
    r.PCST12 = r.LCST12 = r.SCST12 = r.CSTTAL = -1;  // stale values the walk must replace
    return r;
}

// The pointers refer to the caller's vector, so it must outlive them and must not be resized while
// they are in use.
std::vector<const BoqRow *> Pointers(const std::vector<BoqRow> &rows)
{
    std::vector<const BoqRow *> out;
    for (const BoqRow &r : rows) out.push_back(&r);
    return out;
}

} // namespace

// A ratio price is the sum of quantity times unit price over the marked rows, multiplied by the
// rate and then truncated. A row counts when its rates in the ratio row's slot equal the ratio
// row's own.
TEST(RatioRule, PricesOverTheRowsMarkedWithTheSameRates)
{
    struct Case {
        const char *what;
        std::vector<BoqRow> base;
        BoqRow ratio;
        CostSplit expected;
    };
    // In the first case material is charged on the whole unit price: 2 × (1000 + 500) + 1 × 300 =
    // 3300, and 5% of that is 165. In the second, labour at 10% is charged on 2 × (1000 + 500) =
    // 3000 and gives 300; labour alone would give 100. In the last, 0.00125 × 1,000,000 × 0.1 =
    // 125, where a quantity cut to four decimals would give 120.
    const Case cases[] = {
        {"five per cent of material over the full unit prices",
         {Rated(Row("N", 2, 1000, 500), 1, 0.05, 0, 0), Rated(Row("P", 1, 300), 1, 0.05, 0, 0)},
         Ratio(1, 0.05, 0, 0), {U(165), U(0), U(0)}},
        {"a labour rate takes the material into its base as well",
         {Rated(Row("N", 2, 1000, 500), 2, 0, 0.1, 0)}, Ratio(2, 0, 0.1, 0), {U(0), U(300), U(0)}},
        {"rows with other rates or another slot are left out",
         {Rated(Row("N", 1, 1000), 1, 0.05, 0, 0), Rated(Row("N", 1, 5000), 1, 0.06, 0, 0),
          Rated(Row("N", 1, 7000), 2, 0.05, 0, 0)},
         Ratio(1, 0.05, 0, 0), {U(50), U(0), U(0)}},
        {"no marked rows gives 0", {Row("N", 3, 100)}, Ratio(3, 0.05, 0, 0), {}},
        {"quantity 0 adds nothing, a negative quantity subtracts",
         {Rated(Row("N", 0, 9999), 1, 0.1, 0, 0), Rated(Row("N", 3, 1000), 1, 0.1, 0, 0),
          Rated(Row("N", -1, 500), 1, 0.1, 0, 0)},
         Ratio(1, 0.1, 0, 0), {U(250), U(0), U(0)}},
        {"truncated, not rounded: 1,999 × 5% is 99.95",
         {Rated(Row("N", 1, 1999), 4, 0.05, 0.05, 0.05)}, Ratio(4, 0.05, 0.05, 0.05), {U(99), U(99), U(99)}},
        // 100 × 0.29 is 28.999999999999996 in binary floating point.
        {"exact: 29 per cent of 100 is 29", {Rated(Row("N", 1, 100), 1, 0.29, 0, 0)}, Ratio(1, 0.29, 0, 0),
         {U(29), U(0), U(0)}},
        {"a negative sum truncates toward zero", {Rated(Row("N", -1, 1999), 1, 0.05, 0, 0)},
         Ratio(1, 0.05, 0, 0), {U(-99), U(0), U(0)}},
        {"a quantity keeps its fifth decimal", {Rated(Row("N", 0.00125, 1000000), 1, 0.1, 0, 0)},
         Ratio(1, 0.1, 0, 0), {U(125), U(0), U(0)}},
    };
    for (const Case &c : cases) {
        const auto ptrs = Pointers(c.base);
        // The rates come from the ratio row itself, so a case changes what matches by changing
        // just its rows.
        const CostSplit got = RatioPrices(c.ratio.NORT, RatesOfSlot(c.ratio, c.ratio.NORT), ptrs);
        EXPECT_EQ(got, c.expected) << c.what << ": " << got.P.toPlainText().toStdString() << " "
                                   << got.L.toPlainText().toStdString() << " " << got.S.toPlainText().toStdString();
    }
}

// The after-change side gives 2 × (1000 + 500) × 0.03 = 90. The before-change values, 1 and 100,
// would give 3, so a mix-up of the two sides cannot pass.
TEST(RatioRule, TheChangeSideUsesTheAfterChangeQuantityAndPrices)
{
    ChangeRow r;
    r.TAG = QStringLiteral("N");
    r.INO = 1;
    r.PCST11 = 100;
    r.CNO = 2;
    r.PCTC11 = 1000;
    r.LCTC11 = 500;
    // Slots are numbered from 1 but the rate array from 0, so slot 1 is element 0.
    r.PRT[0] = 0.03;
    const ChangeRow *rows[] = {&r};
    EXPECT_EQ(ChangeRatioPrices(1, {0.03, 0, 0}, rows), (CostSplit{U(90), U(0), U(0)}));
}

// PriceBreakdown first reprices the ratio lines from the other lines, then adds up the line
// amounts to get the item's unit prices. It writes the new prices into the lines and reports the
// indexes of those it repriced.
TEST(BreakdownRule, RatioLinesAndSuppliedMaterial)
{
    auto line = [](const char *tag, double ino, double p, double l, double recv = 0) {
        BoqRow r = Row(tag, ino, p, l);
        r.ABFS = QStringLiteral("X");
        r.PCST12 = p * ino;
        r.LCST12 = l * ino;
        r.CSTTAL = r.PCST12 + r.LCST12;
        r.RECV = recv;
        // This must follow the normal amounts, since it overrides two of them. A line with
        // material 700, labour 300 and recv 700 keeps its unit price of 700 but ends with a
        // material amount of 0 and a total of 300.
        if (recv != 0) r.PCST12 = 0, r.CSTTAL = r.LCST12;
        return r;
    };
    BoqRow ratioLine = Ratio(1, 0.03, 0, 0);
    ratioLine.ABFS = QStringLiteral("X");
    ratioLine.PCST11 = ratioLine.PCST12 = 12345;  // stale price

    struct Case {
        const char *what;
        std::vector<BoqRow> lines;
        CostSplit item;
        std::vector<size_t> repriced;
    };
    BoqRow otherSlot = Ratio(1, 0.03, 0, 0);
    otherSlot.NORT = 7;  // not a slot: keeps its prices and still counts
    otherSlot.PCST12 = 40;
    // The first case has a base of 2 × 1000 + 2 × 500 = 3000, so the ratio line becomes 90 and the
    // material 2000 + 90 = 2090; the stale 12345 must not leak in. In the tenths case 1234.5 + 0.6
    // = 1235.1 gives 1235, whereas truncating each line first would give 1234.
    const Case cases[] = {
        {"material and labour lines with a 3% ratio line",
         {Rated(line("P", 2, 1000, 0), 1, 0.03, 0, 0), Rated(line("L", 2, 0, 500), 1, 0.03, 0, 0), ratioLine},
         {U(2090), U(1000), U(0)}, {2}},
        {"supplied material adds no material, its labour still counts",
         {line("P", 2, 1000, 0), line("C", 1, 700, 300, 700)}, {U(2000), U(300), U(0)}, {}},
        {"a ratio line outside the slots keeps its prices", {line("P", 1, 100, 0), otherSlot},
         {U(140), U(0), U(0)}, {}},
        {"line amounts in tenths truncate only in the sum",
         {line("L", 1, 0, 1234.5), line("L", 1, 0, 0.6)}, {U(0), U(1235), U(0)}, {}},
        {"no lines price the item at 0", {}, {}, {}},
    };
    for (const Case &c : cases) {
        // PriceBreakdown changes the lines it is given, so it works on a copy of the const case.
        std::vector<BoqRow> lines = c.lines;
        std::vector<size_t> repriced;
        EXPECT_EQ(PriceBreakdown(lines, &repriced), c.item) << c.what;
        EXPECT_EQ(repriced, c.repriced) << c.what;
    }

    // Runs the first case again without asking for the indexes, to look at what was written into
    // the ratio line. Its quantity is 1, so unit price and amount are both 90.
    std::vector<BoqRow> lines = cases[0].lines;
    PriceBreakdown(lines);
    EXPECT_EQ(lines[2].PCST11, 90);
    EXPECT_EQ(lines[2].PCST12, 90);
    EXPECT_EQ(lines[2].LCST11, 0);
    EXPECT_EQ(lines[2].CSTTAL, 90);

    // The item takes the breakdown's prices and stores the whole amounts its
    // sheet shows for them.
    struct Item {
        double quantity;
        CostSplit unit;
        Money p, l, t;
    };
    // Amounts truncate toward zero, so -261.25 becomes -261 and not -262. In the last row 0.00125
    // × 100,000 is 125; four decimals of quantity would give 120.
    const Item items[] = {
        {3, {U(2090), U(1000), U(0)}, U(6270), U(3000), U(9270)},
        {0.125, {U(2090), U(1), U(0)}, U(261), U(0), U(261)},            // 261.25 and 0.125
        {-0.125, {U(2090), U(1), U(0)}, U(-261), U(0), U(-261)},
        {0.00125, {U(100000), U(0), U(0)}, U(125), U(0), U(125)},        // a fine quantity is not cut
    };
    for (const Item &c : items) {
        BoqRow item;
        item.TAG = QStringLiteral("D");
        item.INO = c.quantity;
        PriceBreakdownItem(item, c.unit);
        EXPECT_EQ(Money::fromDouble(item.PCST11), c.unit.P) << c.quantity;
        EXPECT_EQ(Money::fromDouble(item.PCST12), c.p) << c.quantity;
        EXPECT_EQ(Money::fromDouble(item.LCST12), c.l) << c.quantity;
        EXPECT_EQ(Money::fromDouble(item.CSTTAL), c.t) << c.quantity;
    }
}

// A 소계 adds up the rows since the previous 소계, while a 합계 covers the list from its start and can
// be repeated. The 소계 and 계 sums run independently: in the third case the 소계 after the 계 still
// gives 4 + 5 = 9.
TEST(SumRows, ItemListRunningSums)
{
    struct Case {
        const char *what;
        std::vector<BoqRow> rows;
        std::vector<std::pair<size_t, Money>> sums;  // row index, material amount
        Money total;
    };
    const Case cases[] = {
        {"소계, 계 and 합계 over one list",
         {Amounts("N", 10), Amounts("N", 20), Sum(kSubtotal), Amounts("N", 5), Sum(kTotal), Amounts("N", 7),
          Sum(kGrandTotal)},
         {{2, U(30)}, {4, U(35)}, {6, U(42)}}, U(42)},
        {"two 소계 in a row, then a 계",
         {Amounts("N", 10), Sum(kSubtotal), Amounts("N", 20), Sum(kSubtotal), Sum(kTotal)},
         {{1, U(10)}, {3, U(20)}, {4, U(30)}}, U(30)},
        {"a 계 does not reset the 소계, nor a 소계 the 계; 합계 repeats",
         {Amounts("N", 1), Amounts("N", 2), Amounts("N", 3), Sum(kSubtotal), Amounts("N", 4), Amounts("N", 5),
          Sum(kTotal), Sum(kSubtotal), Sum(kGrandTotal), Sum(kGrandTotal)},
         {{3, U(6)}, {6, U(15)}, {7, U(9)}, {8, U(15)}, {9, U(15)}}, U(15)},
        {"a 소계 keeps decimals, a 합계 truncates",
         {Amounts("N", 10.25), Amounts("D", 20.5), Sum(kSubtotal), Sum(kGrandTotal)},
         {{2, D("30.75")}, {3, U(30)}}, U(30)},
        {"any row kind runs into the sums, only priced kinds into the totals",
         {Amounts("E", 100), Amounts("M", 0), Amounts("R", 3), Sum(kTotal)}, {{3, U(103)}}, U(3)},
        {"negative amounts truncate toward zero", {Amounts("N", -10.75), Sum(kGrandTotal)},
         {{1, U(-10)}}, U(-10)},
        {"an empty list", {}, {}, U(0)},
    };
    for (const Case &c : cases) {
        std::vector<BoqRow> rows = c.rows;
        const std::vector<size_t> rewritten = ApplyItemSumRows(rows);
        // Stops the test on a wrong count, because the loop below indexes both lists together.
        ASSERT_EQ(rewritten.size(), c.sums.size()) << c.what;
        for (size_t i = 0; i < c.sums.size(); ++i) {
            EXPECT_EQ(rewritten[i], c.sums[i].first) << c.what;
            EXPECT_EQ(Money::fromDouble(rows[c.sums[i].first].PCST12), c.sums[i].second)
                << c.what << " row " << c.sums[i].first;
        }
        // Runs on the rewritten rows on purpose: the sum rows now hold real amounts and still must
        // not be counted. The first case stays at 42 although its sum rows hold 30, 35 and 42.
        EXPECT_EQ(ItemTotals(rows).P, c.total) << c.what;
    }
}

TEST(SumRows, ItemListRowTotalsAndUnknownKinds)
{
    // Stands for a kind the walk does not know; the row must come back untouched, its -1 amounts
    // included.
    BoqRow odd = Sum(9);
    // The second row stores a total of 3.25 although its parts add up to 3, which separates the
    // two ways of totalling. The 소계 gives 11.5 + 3 + 2 = 16.5, and the 합계 gives 13.5 + 3.25 =
    // 16.75, cut to 16.
    std::vector<BoqRow> rows = {Amounts("N", 10.5, 2, 1, 13.5), Amounts("N", 1, 1, 1, 3.25), Sum(kSubtotal),
                                Sum(kGrandTotal), odd};
    ApplyItemSumRows(rows);
    // 소계: the sum of its three new amounts; 합계: the truncated running row totals.
    EXPECT_EQ(rows[2].CSTTAL, 16.5);
    EXPECT_EQ(rows[2].LCST12, 3);
    EXPECT_EQ(rows[3].PCST12, 11);
    EXPECT_EQ(rows[3].CSTTAL, 16);
    EXPECT_EQ(rows[4], odd);
}

TEST(SumRows, WorkTypeListsSumEveryColumnByItself)
{
    // The stored totals differ from the sum of their parts, 170 against 160 and 7 against 6, so a
    // total rebuilt from the other columns would fail.
    std::vector<BoqRow> rows = {Amounts("B", 100, 50, 10, 170), Amounts("R", 0.5, 0, 0, 0.5), Sum(kSubtotal),
                                Amounts("B", 1, 2, 3, 7), Sum(kGrandTotal)};
    LevelTotals totals;
    EXPECT_EQ(ApplyLevelSumRows(rows, totals), (std::vector<size_t>{2, 4}));
    EXPECT_EQ(rows[2].PCST12, 100.5);
    EXPECT_EQ(rows[2].CSTTAL, 170.5);  // the rows' totals, not P + L + S
    EXPECT_EQ(rows[4].PCST12, 101);
    EXPECT_EQ(rows[4].CSTTAL, 177);
    EXPECT_EQ(totals, (LevelTotals{U(101), U(52), U(13), U(177)}));

    std::vector<BoqRow> empty;
    // The totals still hold the first list's sums here, so this shows that an empty list clears
    // them.
    ApplyLevelSumRows(empty, totals);
    EXPECT_EQ(totals, LevelTotals{});
}

// Both sides follow the same rules side by side. Before the change 10.5 + 5 = 15.5, and after it
// 20.25 - 7 = 13.25; the 소계 keeps the decimals and the 합계 cuts them to 15 and 13.
TEST(SumRows, ChangeListsSumBothSides)
{
    // Labour is set on the before side and expense on the after side, so swapped columns or sides
    // show. Neither is included in the stored totals, which therefore must be summed from their
    // own column.
    auto change = [](const char *tag, double before, double after) {
        ChangeRow r;
        r.TAG = QString::fromLatin1(tag);
        r.PCST12 = r.CSTTAL = before;
        r.LCST12 = 1;
        r.PCTC12 = r.CTCTAL = after;
        r.SCTC12 = 2;
        return r;
    };
    ChangeRow sub;
    sub.TAG = QStringLiteral("T");
    sub.ICD1 = kSubtotal;
    ChangeRow grand = sub;
    grand.ICD1 = kGrandTotal;
    std::vector<ChangeRow> rows = {change("F", 10.5, 20.25), change("F", 5, -7), sub, grand};
    ChangeLevelTotals totals;
    ApplyChangeLevelSumRows(rows, totals);
    EXPECT_EQ(rows[2].PCST12, 15.5);
    EXPECT_EQ(rows[2].PCTC12, 13.25);
    EXPECT_EQ(rows[2].SCTC12, 4);
    EXPECT_EQ(rows[3].PCTC12, 13);
    EXPECT_EQ(totals, (ChangeLevelTotals{U(15), U(2), U(0), U(15), U(13), U(0), U(4), U(13)}));

    // Item totals count the priced kinds only.
    const std::vector<ChangeRow> items = {change("N", 10.5, 20.25), change("R", 1, 1), change("M", 100, 100),
                                          change("E", 100, 100), sub};
    // N and R count: 10.5 + 1 = 11.5 gives 11, and 20.25 + 1 = 21.25 gives 21. The 100s of M and E
    // stay out.
    EXPECT_EQ(ChangeItemListTotals(items), (ChangeItemTotals{U(11), U(2), U(0), U(21), U(0), U(4)}));
}

// Person-days are INO × (1 + LRTE / 100) × RECV, truncated to thousandths. For example 10 × 1.20 ×
// 0.25 = 3.000 gives 3000. The arithmetic must be decimal: truncating the binary product of 3 and
// 0.7 would give 2099 instead of 2100.
TEST(LabourRows, PersonDaysAreExactThousandths)
{
    struct Case {
        double ino, lrte, recv;
        int64_t milli;
    };
    const Case cases[] = {
        {10, 20, 0.25, 3000},
        {10, 0, 0.1234, 1234},
        {3, 0, 0.7, 2100},      // 2.0999999999999996 in binary floating point
        {1, 0, 0.0012345, 1},   // thousandths truncate
        {-2, 0, 0.5, -1000},
        {2.5, 12.5, 0.33, 928}, // 2.5 × 1.125 × 0.33 = 0.928125
        {0.00125, 0, 1000, 1250},  // the quantity's fifth decimal counts
    };
    for (const Case &c : cases) {
        BoqRow m = Row("M", c.ino);
        m.LRTE = c.lrte;
        m.RECV = c.recv;
        EXPECT_EQ(PersonDaysMilli(m), c.milli) << c.ino << " " << c.lrte << " " << c.recv;
    }
}

// Head counts are merged by the trade code in NORT and come out in code order. The sum stays in
// whole thousandths, and rounding to hundredths comes afterwards, so 3000 + 2500 = 5500 gives 550.
TEST(LabourRows, TradesMergeOnExactSums)
{
    auto head = [](int trade, const char *name, double rate, double days) {
        BoqRow m = Row("M", 1);
        m.NORT = trade;
        // Pads the name with spaces to 15 characters, the stored form that merging has to trim.
        m.ETC = QString::fromUtf8(name).leftJustified(15, u' ');
        m.LCST11 = rate;
        m.RECV = days;
        return m;
    };
    struct Case {
        const char *what;
        std::vector<BoqRow> heads;
        std::vector<std::pair<int, int64_t>> tradeCenti;  // trade, labour quantity in hundredths
    };
    const Case cases[] = {
        {"3.000 and 2.500 of one trade give 5.50", {head(5, "보통인부", 1, 3), head(5, "보통인부", 1, 2.5)},
         {{5, 550}}},
        {"six rows of 1.000 give 6.00", std::vector<BoqRow>(6, head(7, "철근공", 1, 1)), {{7, 600}}},
        {"1.234 gives 1.23", {head(1, "a", 1, 1.234)}, {{1, 123}}},
        {"1.237 gives 1.24", {head(1, "a", 1, 1.237)}, {{1, 124}}},
        {"a deduction of 1.000 gives -1.00, of 1.237 gives -1.24",
         {head(1, "a", 1, -1), head(2, "b", 1, -1.237)}, {{1, -100}, {2, -124}}},
        {"trades come out in code order", {head(9, "b", 1, 1), head(2, "a", 1, 2), head(9, "b", 1, 0.5)},
         {{2, 200}, {9, 150}}},
        {"no head counts, no trades", {}, {}},
    };
    for (const Case &c : cases) {
        const auto trades = MergeTradeLabour(c.heads);
        ASSERT_EQ(trades.size(), c.tradeCenti.size()) << c.what;
        for (size_t i = 0; i < trades.size(); ++i) {
            EXPECT_EQ(trades[i].trade, c.tradeCenti[i].first) << c.what;
            // Unlike the truncated person-days, this step rounds to the nearest hundredth, with
            // the same size for a deduction: 1237 gives 124 and -1237 gives -124.
            EXPECT_EQ(LabourQuantityCenti(trades[i].personDaysMilli), c.tradeCenti[i].second) << c.what;
        }
    }

    const auto trades = MergeTradeLabour(std::vector<BoqRow>{head(4, "목공", 150000, 1), head(4, "목공", 160000, 1)});
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].name, QStringLiteral("목공"));  // the padding of the stored name goes
    EXPECT_EQ(trades[0].dayRate, 160000);                // the last head count gives the day rate
    EXPECT_EQ(trades[0].personDaysMilli, 2000);
}
