/*
 * Pins the arithmetic of the labour sheet, first on rows built in memory and then on the work
 * database. A quantity plus its premium is multiplied by the per-unit figure of a trade to give
 * person-days, and those are summed down six trade columns into a closing total row tagged T. The
 * database tests follow a rate from Build through SetRate and Sum to WriteBack, which puts it on
 * the head counts in NDTAIL and rebuilds the labour rows there. The sheet itself is stored in
 * PELTMP, so assertions read both tables. The last test computes the same totals along two paths
 * and requires them to agree.
 */
#include "labour_summary.h"
#include "rollup.h"

#include "workbench_fixture.h"

#include <gtest/gtest.h>

using namespace workbench;

namespace {

// LRTE and ORTE start out equal, the same state BuildLabourSheet leaves in a fresh row. Trades not
// listed in perUnit are zero, which shows as an empty cell and adds nothing to a total.
LabourSummaryRow SheetRow(double quantity, double rate, std::array<double, 6> perUnit = {})
{
    LabourSummaryRow r;
    r.INO = quantity;
    r.LRTE = r.ORTE = rate;
    r.LNO = perUnit;
    r.TAG = QStringLiteral("P");
    return r;
}

// The T tag is what separates this row from the item rows: its LNO values are read as finished
// person-days, not as per-unit figures to be multiplied by a quantity.
LabourSummaryRow Total()
{
    LabourSummaryRow t;
    t.TAG = QStringLiteral("T");
    return t;
}

} // namespace

// The percentage is taken first, cut to two decimals, and then added to the uncut quantity. For 3
// at 33 the premium is 0.99, giving 3.99; for 1.234 the third decimal of the quantity itself
// survives.
TEST(LabourSheet, QuantityWithPremiumCutsThePremiumToHundredths)
{
    struct Case {
        double quantity, rate;
        const char *expected;
    } cases[] = {
        {10, 15, "11.5"},
        {3, 33, "3.99"},
        {1.234, 10, "1.354"},   // premium 0.1234 cut to 0.12
        {0.07, 10, "0.07"},     // premium 0.007 cut to nothing
        {0, 15, "0"},
        {2.5, 0, "2.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuantityWithPremiumText(SheetRow(c.quantity, c.rate)), QString::fromLatin1(c.expected))
            << c.quantity << " at " << c.rate;
}

TEST(LabourSheet, TradeCellsShowPerUnitAndPersonDays)
{
    // The quantity with premium is 11.5, so 0.1234 per unit becomes 1.4191 and shows as 1.42, and
    // 2 per unit becomes 23.00. A zero per-unit figure leaves the cell empty, while a tiny nonzero
    // one is still written out in full beside 0.00 person-days.
    const LabourSummaryRow row = SheetRow(10, 15, {0.1234, 0, 2, 0, 0, 0.00000001});
    EXPECT_EQ(LabourTradeCellText(row, 0), QStringLiteral(" 0.1234    1.42"));
    EXPECT_EQ(LabourTradeCellText(row, 1), QString());
    EXPECT_EQ(LabourTradeCellText(row, 2), QStringLiteral("      2   23.00"));
    EXPECT_EQ(LabourTradeCellText(row, 5), QStringLiteral("0.00000001    0.00"));

    // 0.125 person-days on 1 unit: half a hundredth goes up, as the column format rounds.
    EXPECT_EQ(LabourTradeCellText(SheetRow(1, 0, {0.125}), 0), QStringLiteral("  0.125    0.13"));

    LabourSummaryRow total = Total();
    // In a total row the cell holds a single figure with two decimals and no per-unit part, and a
    // zero total is blank.
    total.LNO = {3, 0.5};
    EXPECT_EQ(LabourTradeCellText(total, 0), QStringLiteral("    3.00"));
    EXPECT_EQ(LabourTradeCellText(total, 1), QStringLiteral("    0.50"));
    EXPECT_EQ(LabourTradeCellText(total, 2), QString());
}

// The ten-row case catches an error that grows with the row count: if each cell gave 0.999, the
// sum 9.990 + 0.004 would be cut to 9.99 instead of 10. The deduction case covers the sign: -1 +
// 0.004 is -0.996, which plain truncation would turn into -0.99, so a negative sum needs its own
// handling to stay at -1.
TEST(LabourSheet, ColumnTotalsAreTheLabourRebuildsQuantities)
{
    // Each cell adds its person-days cut to thousandths (no 0.001 taken off),
    // the total is Truncate((sum + 0.004) × 100) / 100, as the labour rows.
    struct Case {
        const char *what;
        std::vector<LabourSummaryRow> rows;
        std::array<double, 6> totals;
    } cases[] = {
        {"ten rows of exactly 1.0", std::vector<LabourSummaryRow>(10, SheetRow(1, 0, {1})), {10}},
        {"three rows of 1.0 by different quantities",
         {SheetRow(1, 0, {1}), SheetRow(2, 0, {0.5}), SheetRow(4, 0, {0.25})}, {3}},
        // 12.5 × 1.10 × 0.037 = 0.50875 → 0.508; 11.5 × 0.1234 = 1.4191 → 1.419; 1.927 + 0.004 → 1.93
        {"premium and a fine quantity", {SheetRow(12.5, 10, {0.037}), SheetRow(11.5, 0, {0.1234})}, {1.93}},
        // 11.5 × 0.1234 → 1.419 (10 units with 15 %); 2 × 0.3333 → 0.666; 2.085 + 0.004 → 2.08
        {"premium cut to the column", {SheetRow(10, 15, {0.1234}), SheetRow(2, 0, {0.3333})}, {2.08}},
        {"rows without a trade add nothing", {SheetRow(1, 0, {0, 0.5}), SheetRow(1, 0, {1})}, {1, 0.5}},
        {"a deduction stays whole", {SheetRow(-1, 0, {1})}, {-1}},
    };
    for (Case &c : cases) {
        // SumLabourColumns writes into the total row at the end of the vector, so that row has to
        // be there before the call.
        c.rows.push_back(Total());
        SumLabourColumns(c.rows);
        for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(c.rows.back().LNO[size_t(k)], c.totals[size_t(k)]) << c.what << " " << k;
    }
}

// Trade codes 10 to 70 are given per-unit figures 1 to 7, so each value tells which trade landed
// in a column. Column 5 keeps the title of trade 60 but ends up with the 7 of trade 70. The lookup
// sends a code without a column of its own, such as 99, to that last column as well.
TEST(LabourSheet, SevenTradesFillSixColumnsTheLastOneShared)
{
    std::vector<BoqRow> heads;
    const char *names[] = {"보통인부", "특별인부", "철근공", "형틀목공", "미장공", "조적공", "도장공"};
    for (int t = 1; t <= 7; ++t) heads.push_back(HeadCount(1, 0, 0, 5, 1, 1, t * 10, names[t - 1], t));
    const LabourSheet sheet = BuildLabourSheet(heads);

    ASSERT_EQ(sheet.trades.size(), 6u);
    EXPECT_EQ(sheet.trades[0], (LabourTrade{10, QStringLiteral("보통인부")}));
    EXPECT_EQ(sheet.trades[5], (LabourTrade{60, QStringLiteral("조적공")}));
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[0].LNO, (std::array<double, 6>{1, 2, 3, 4, 5, 7}));  // the seventh replaced the sixth
    EXPECT_EQ(LabourTradeColumn(sheet.trades, 60), 5);
    EXPECT_EQ(LabourTradeColumn(sheet.trades, 99), 5);
}

TEST(LabourSheet, OneRowPerSpecificationNamedByItsFirstHeadCount)
{
    // Both head counts belong to item 1 but disagree on quantity and rate. The row takes 10 and 15
    // from the first; the 99 and 50 of the second are ignored, and only its per-unit figure is
    // used.
    BoqRow a1 = HeadCount(1, 0, 0, 5, 1, 1, 1, "보통인부", 0.2, 10, 15);
    BoqRow a2 = HeadCount(1, 0, 0, 5, 1, 1, 2, "철근공", 0.3, 99, 50);
    // Trade 2 already has column 1 from the first item, so this row leaves column 0 at zero.
    // Columns belong to trades across the whole sheet, not to the order of trades inside an item.
    BoqRow b = HeadCount(1, 0, 0, 5, 1, 2, 2, "철근공", 0.4, 4);
    const LabourSheet sheet = BuildLabourSheet(std::vector<BoqRow>{a1, a2, b});

    ASSERT_EQ(sheet.rows.size(), 3u);
    const LabourSummaryRow &first = sheet.rows[0];
    EXPECT_EQ(first.NAME, a1.NAME);
    EXPECT_EQ(first.INO, 10);
    EXPECT_EQ(first.LRTE, 15);
    EXPECT_EQ(first.ORTE, 15);
    EXPECT_EQ(first.LNO, (std::array<double, 6>{0.2, 0.3, 0, 0, 0, 0}));
    EXPECT_EQ(sheet.rows[1].LNO, (std::array<double, 6>{0, 0.4, 0, 0, 0, 0}));

    const LabourSummaryRow &total = sheet.rows[2];
    EXPECT_TRUE(total.isTotal());
    EXPECT_EQ(total.NAME, QString(12, u' ') + QStringLiteral("계"));
    // These high keys make the total come last when the stored sheet is read back ordered by ICD1,
    // ICD2 and ICD3.
    EXPECT_EQ(std::tuple(total.ICD1, total.ICD2, total.ICD3), std::tuple(999999, 99999, 9999));
    // 11.5 × 0.2 = 2.3 → 2.299; 11.5 × 0.3 = 3.45 → 3.449, 4 × 0.4 = 1.6 → 1.599.
    EXPECT_DOUBLE_EQ(total.LNO[0], 2.30);
    EXPECT_DOUBLE_EQ(total.LNO[1], 5.05);
}

TEST(LabourSheet, RateColumnTakesWholePercentagesOnly)
{
    // Backspace and Return arrive as characters too, so they have to be accepted along with the
    // digits or a rate could be neither corrected nor finished.
    for (QChar c : QStringLiteral("0123456789\b\r")) EXPECT_TRUE(AcceptsRateKey(c)) << int(c.unicode());
    for (QChar c : QStringLiteral(".-a ,")) EXPECT_FALSE(AcceptsRateKey(c)) << int(c.unicode());
}

// ---- on the work database --------------------------------------------------

class LabourSummaryDb : public WorkbenchFixture {
protected:
    void SetUp() override
    {
        WorkbenchFixture::SetUp();
        // Item 2 goes in before item 1, so a sheet that lists item 1 first proves the ordering
        // comes from the keys and not from insertion. The row of list 3 must stay out of the
        // totals of list 2 and keep its rate of 9.
        insert(std::vector<BoqRow>{
            HeadCount(1, 2, 0, 5, 1, 2, 7, "철근공", 0.5, 10, 0),
            HeadCount(1, 2, 0, 5, 1, 1, 3, "보통인부", 0.25, 4, 10),
            HeadCount(1, 2, 0, 5, 1, 1, 7, "철근공", 0.125, 4, 10),
            HeadCount(1, 3, 0, 5, 1, 1, 3, "보통인부", 9, 9, 9),  // another list
        });
        // This labour row serves as a marker: its text survives as long as nothing rebuilds the
        // labour rows, and disappears once WriteBack does.
        BoqRow stale = Item(1, 2, 0, "L", 5, 123, 0, 1, 0);
        stale.STAN = QStringLiteral("이전 인건비");
        insert(stale);
    }

    // Reads PELTMP straight from the database instead of asking LabourSummary, so it shows what
    // was stored. Two trade columns are enough because list 2 uses just trades 3 and 7.
    std::vector<std::tuple<QString, double, double, QString>> StoredSheet()
    {
        std::vector<std::tuple<QString, double, double, QString>> out;
        db::Transaction tr(work);
        tr.start();
        db::Statement st(work, tr, QStringLiteral("SELECT NAME, LNO1, LNO2, TAG FROM PELTMP ORDER BY ICD1, ICD2, ICD3"));
        db::Cursor c = st.open(tr);
        while (c.next()) out.emplace_back(c.text(0), c.toDouble(1), c.toDouble(2), c.text(3));
        return out;
    }
};

TEST_F(LabourSummaryDb, BuildStoresTheSheetOfTheListInPeltmp)
{
    EXPECT_TRUE(HasHeadCounts({1, 2, 0}));
    // Lists 2 and 3 both lie under 1 and have head counts, yet the scope with list 0 finds none:
    // the keys must match exactly, and a parent does not stand for its children.
    EXPECT_FALSE(HasHeadCounts({1, 0, 0}));
    // A leftover row that must be gone after Build. The comparison with StoredSheet below would
    // fail if Build added to the table without emptying it first.
    exec(QStringLiteral("INSERT INTO PELTMP (NAME, TAG) VALUES ('old', 'P')"));
    LabourSummary summary;
    ASSERT_TRUE(summary.Build({1, 2, 0}));

    EXPECT_EQ(summary.TradeTitles(),
              (QStringList{QStringLiteral("보통인부"), QStringLiteral("철근공"), {}, {}, {}, {}}));
    ASSERT_EQ(summary.rows().size(), 3u);
    EXPECT_EQ(QuantityWithPremiumText(summary.rows()[0]), QStringLiteral("4.4"));
    // 4.4 × 0.25 = 1.1 → 1.099 and 10 × 0.5 = 5 → 4.999 in different columns.
    EXPECT_EQ(StoredSheet(), (std::vector<std::tuple<QString, double, double, QString>>{
                                 {QStringLiteral("자재1"), 0.25, 0.125, QStringLiteral("P")},
                                 {QStringLiteral("자재2"), 0, 0.5, QStringLiteral("P")},
                                 {QString(12, u' ') + QStringLiteral("계"), 1.10, 5.55, QStringLiteral("T")},
                             }));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LabourSummaryDb, UnchangedRatesWriteAndRebuildNothing)
{
    LabourSummary summary;
    ASSERT_TRUE(summary.Build({1, 2, 0}));
    // Starts as true so that the false checked below must have been set by WriteBack.
    bool written = true;
    ASSERT_TRUE(summary.WriteBack(&written));
    EXPECT_FALSE(written);
    const auto labour = rows(QStringLiteral("TAG = 'L'"));
    ASSERT_EQ(labour.size(), 1u);
    EXPECT_EQ(labour[0].STAN, QStringLiteral("이전 인건비"));
}

TEST_F(LabourSummaryDb, ChangedRatesReachTheHeadCountsAndRebuildTheLabourRows)
{
    LabourSummary summary;
    ASSERT_TRUE(summary.Build({1, 2, 0}));
    // Rows count from zero, so this is item 2. Its quantity of 10 becomes 12 with premium, and its
    // 0.5 per unit gives 6 person-days in place of 5.
    ASSERT_TRUE(summary.SetRate(1, 20));
    EXPECT_FALSE(summary.SetRate(2, 5));   // the total row takes no rate
    ASSERT_TRUE(summary.Sum());
    EXPECT_DOUBLE_EQ(std::get<2>(StoredSheet()[2]), 6.55);  // 0.549 + (12 × 0.5 → 5.999) + 0.004

    bool written = false;
    ASSERT_TRUE(summary.WriteBack(&written));
    EXPECT_TRUE(written);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LRTE FROM NDTAIL WHERE TAG = 'M' AND BCODE = 2 AND ICD3 = 2")), 20);
    // Item 1 has two head counts, so MAX covers both: neither may have picked up the 20 meant for
    // item 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(LRTE) FROM NDTAIL WHERE TAG = 'M' AND BCODE = 2 AND ICD3 = 1")), 10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LRTE FROM NDTAIL WHERE TAG = 'M' AND BCODE = 3")), 9);

    // Labour rows carry the trade code in ICD3, so the order is trade 3, then trade 7. A count of
    // two also shows that the stale row was replaced and not kept beside the new ones.
    const auto labour = rows(QStringLiteral("TAG = 'L'"), {}, QStringLiteral("ICD3"));
    ASSERT_EQ(labour.size(), 2u);
    EXPECT_EQ(labour[0].STAN, QStringLiteral("보통인부"));
    EXPECT_DOUBLE_EQ(labour[0].INO, 1.1);    // 4 × 1.1 × 0.25
    EXPECT_DOUBLE_EQ(labour[1].INO, 6.55);   // 4 × 1.1 × 0.125 + 10 × 1.2 × 0.5 = 6.55

    // The flag still holds true from the first call, so false here shows that WriteBack resets it,
    // and that a second close would not rebuild again.
    ASSERT_TRUE(summary.WriteBack(&written));
    EXPECT_FALSE(written);  // the rates written are the rates read now
}

// The sheet's totals and the labour rows rebuilt from the same head counts,
// on documents whose figures were worked out by hand.
TEST_F(WorkbenchFixture, LabourSheetTotalsEqualTheRebuiltLabourRows)
{
    struct Head { int item; int trade; const char *name; double perUnit, quantity, rate; };
    struct Case {
        const char *what;
        std::vector<Head> heads;
        std::vector<std::pair<int, double>> labour;   // trade code, person-days of its labour row
    } cases[] = {
        {"five items of exactly 1.00 person-days",
         {{1, 3, "보통인부", 0.1, 10, 0}, {2, 3, "보통인부", 0.5, 2, 0}, {3, 3, "보통인부", 1, 1, 0},
          {4, 3, "보통인부", 0.25, 4, 0}, {5, 3, "보통인부", 0.125, 8, 0}},
         {{3, 5.00}}},
        {"premium and a fine standard quantity",
         {{1, 7, "철근공", 0.037, 12.5, 10}, {2, 7, "철근공", 0.1234, 11.5, 0}},
         {{7, 1.93}}},
        {"two trades, one item each and one shared",
         {{1, 3, "보통인부", 0.3333, 3, 20}, {1, 7, "철근공", 0.25, 3, 20}, {2, 7, "철근공", 0.5, 2, 0}},
         {{3, 1.20}, {7, 1.90}}},   // 3.6 × 0.3333 = 1.19988 → 1.199 → 1.20; 0.9 + 1.0
    };
    int list = 0;
    for (const Case &c : cases) {
        // The cases share one database, so each gets a list number of its own; otherwise the head
        // counts of earlier cases would be added to the later totals.
        const rollup::ItemScope branch{1, ++list, 0};
        std::vector<BoqRow> heads;
        for (const Head &h : c.heads)
            heads.push_back(HeadCount(1, list, 0, 5, 1, h.item, h.trade, h.name, h.perUnit, h.quantity, h.rate));
        insert(heads);

        LabourSummary summary;
        ASSERT_TRUE(summary.Build(branch)) << c.what;
        // Runs from the head counts in NDTAIL, independently of the summary built above. Each side
        // is compared with the hand-worked figure or with the other, so a rounding change made on
        // one side alone fails here.
        ASSERT_TRUE(RebuildLabourRows(branch)) << c.what;
        const LabourSummaryRow &total = summary.rows().back();
        const auto labour = rows(QStringLiteral("TAG = 'L' AND BCODE = ?"), {list}, QStringLiteral("ICD3"));
        ASSERT_EQ(labour.size(), c.labour.size()) << c.what;
        for (size_t t = 0; t < c.labour.size(); ++t) {
            EXPECT_EQ(labour[t].ICD3, c.labour[t].first) << c.what;
            EXPECT_DOUBLE_EQ(labour[t].INO, c.labour[t].second) << c.what;
            // The column is looked up by trade code because labour rows and sheet columns are
            // separate sequences. No case has more than six trades, so none of them shares the
            // last column.
            const int column = LabourTradeColumn(summary.trades(), c.labour[t].first);
            EXPECT_DOUBLE_EQ(total.LNO[size_t(column)], labour[t].INO) << c.what << " trade " << c.labour[t].first;
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}
