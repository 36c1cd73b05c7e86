// The recalculation and roll-up routines on a real embedded work database.
#include "rollup.h"
#include "stored_rows.h"
#include "work_fixture.h"

#include "databases.h"
#include "tree_level.h"
#include "work_database.h"

#include <functional>

using namespace rollup;

namespace {

Money U(int64_t units) { return Money::fromUnits(units); }

using stored_rows::Rated;

// Rated marks a row for a slot; the ratio row also carries that slot in NORT. The shares p, l and
// s say how much of the marked rows' sum goes to material, labour and expense.
BoqRow RatioRow(BoqRow r, int slot, double p, double l, double s)
{
    r = Rated(r, slot, p, l, s);
    r.NORT = slot;
    return r;
}

// Takes the row by value, so it can wrap a fresh row inside an insert list. On a breakdown item
// the three codes name the breakdown that prices it; on a head count row the first one is the
// item.
BoqRow Keyed(BoqRow r, int k1, int k2, int k3)
{
    r.ICD1 = k1;
    r.ICD2 = k2;
    r.ICD3 = k3;
    return r;
}

using RollUp = WorkFixture;

// ---- item lists ------------------------------------------------------------

TEST_F(RollUp, ItemListsGetTheirSumRowsAndTotals)
{
    struct Case {
        const char *what;
        std::vector<BoqRow> list;                       // item list (1, 0, 0), any storage order
        std::vector<std::pair<int, double>> sumRows;    // ODRF, material amount after the roll-up
        CostSplit totals;
    };
    // In the first list 10 + 20 close at the 소계 as 30, the 계 adds the 5 after it for 35, and the
    // 합계 takes all kinds of lines up to it, 35 + 0 + 7 = 42. In the third list labour 1.5 + 1.75 =
    // 3.25 is returned as 3, although the two parts cut singly would give 2: the cut comes after
    // summing.
    const Case cases[] = {
        {"소계, 계 and 합계, stored out of order",
         {Stored("S", 1, 0, 0, "N", 7, 7), SumRow("S", 1, 0, 0, kSubtotal, 3), Stored("S", 1, 0, 0, "N", 1, 10),
          Stored("S", 1, 0, 0, "P", 2, 20), Stored("S", 1, 0, 0, "C", 4, 5), SumRow("S", 1, 0, 0, kTotal, 5),
          SumRow("S", 1, 0, 0, kGrandTotal, 8), Stored("S", 1, 0, 0, "N", 6, 0)},
         {{3, 30}, {5, 35}, {8, 42}}, {U(42), U(0), U(0)}},
        {"two 소계 in a row and a 계",
         {Stored("S", 1, 0, 0, "N", 1, 10), SumRow("S", 1, 0, 0, kSubtotal, 2), Stored("S", 1, 0, 0, "N", 3, 20),
          SumRow("S", 1, 0, 0, kSubtotal, 4), SumRow("S", 1, 0, 0, kTotal, 5)},
         {{2, 10}, {4, 20}, {5, 30}}, {U(30), U(0), U(0)}},
        {"decimals stay in a 소계 and go in a 합계",
         {Stored("S", 1, 0, 0, "D", 1, 10.25, 1.5), Stored("S", 1, 0, 0, "R", 2, 20.5, 1.75),
          SumRow("S", 1, 0, 0, kSubtotal, 3), SumRow("S", 1, 0, 0, kGrandTotal, 4)},
         {{3, 30.75}, {4, 30}}, {U(30), U(3), U(0)}},
        {"head counts carry nothing, a non-summed kind stays out of the totals",
         {Stored("S", 1, 0, 0, "M", 0, 0), Stored("S", 1, 0, 0, "L", 1, 0, 500), Stored("S", 1, 0, 0, "E", 2, 9)},
         {}, {U(0), U(500), U(0)}},
        {"an empty list", {}, {}, {}},
    };
    for (const Case &c : cases) {
        // The lists of all cases share the key (1, 0, 0), so rows left from the case before would
        // be summed too.
        exec(QStringLiteral("DELETE FROM NDTAIL"));
        insert(c.list);
        // Another list with a sum row of its own must not be touched.
        insert(Stored("S", 1, 2, 0, "N", 1, 1000));
        insert(SumRow("S", 1, 2, 0, kSubtotal, 2));

        // Starting from 9 shows that the routine sets the totals itself; the empty list has to
        // bring them back to zero.
        CostSplit totals{U(9), U(9), U(9)};
        ASSERT_TRUE(RollUpItems(work, totals, 1, 0, 0)) << c.what;
        EXPECT_EQ(totals, c.totals) << c.what;
        const auto sums = rows(QStringLiteral("ABFS = 'S' AND ACODE = 1 AND BCODE = 0 AND TAG = 'T'"));
        // Stops the test on a mismatch, since the loop below indexes both vectors by the same i.
        ASSERT_EQ(sums.size(), c.sumRows.size()) << c.what;
        for (size_t i = 0; i < sums.size(); ++i) {
            EXPECT_EQ(sums[i].ODRF, c.sumRows[i].first) << c.what;
            EXPECT_EQ(sums[i].PCST12, c.sumRows[i].second) << c.what << " ODRF " << sums[i].ODRF;
        }
        // A sum row is stored with -1 until a roll-up writes it. Had list (1, 2, 0) been rolled up
        // as well, this row would hold 1,000.
        EXPECT_EQ(rows(QStringLiteral("BCODE = 2 AND TAG = 'T'")).at(0).PCST12, -1) << c.what;
    }
    EXPECT_TRUE(messages.isEmpty());
}

// ---- work-type lists ---------------------------------------------------------

TEST_F(RollUp, WorkTypeListsLeaveNonSummedLinesOut)
{
    // Kind E, 5,000 here, stays out. The lines give 111 + 0.5 = 111.5, which the 합계 and the
    // document's total show as 111; the 소계 stands before the 0.5 and has 111 exactly.
    insert({Stored("A", 1, 0, 0, "A", 1, 100, 10, 1, 111), Stored("A", 2, 0, 0, "E", 2, 5000),
            SumRow("A", 3, 0, 0, kSubtotal, 3), Stored("A", 4, 0, 0, "A", 4, 0.5, 0, 0, 0.5),
            SumRow("A", 5, 0, 0, kGrandTotal, 5)});
    // Middle list of top work type 1, and small list of middle work type (1, 2).
    insert({Stored("B", 1, 1, 0, "B", 1, 10), Stored("B", 1, 2, 0, "B", 2, 20), Stored("B", 1, 3, 0, "E", 3, 700),
            SumRow("B", 1, 0, 0, kTotal, 4), Stored("B", 9, 1, 0, "B", 1, 999)});
    // Material 2.5 + 0.25 = 2.75 and labour 1 make 3.75 in the 소계. The 합계 takes 2 + 1 = 3. The row
    // of list (1, 3) must not join in.
    insert({Stored("F", 1, 2, 1, "F", 1, 2.5, 1, 0), Stored("F", 1, 2, 2, "R", 2, 0.25),
            SumRow("F", 1, 2, 0, kSubtotal, 3), SumRow("F", 1, 2, 0, kGrandTotal, 4),
            Stored("F", 1, 3, 1, "F", 1, 777)});

    // The flag picks the routine. With b zero the sub-level routine takes the middle list of a,
    // otherwise the small list of (a, b); the top routine takes zeros for the top list itself.
    struct Case {
        const char *what;
        bool top;
        int a, b;
        LevelTotals totals;
        const char *abfs;
        std::vector<std::pair<int, double>> sumRows;  // ODRF, CSTTAL
    };
    // The cases run one after another on the same rows. The small list is rolled up twice, and the
    // second run gives the same amounts although its sum rows are already filled, so sum rows are
    // not summed as lines.
    const Case cases[] = {
        {"the top list: the document's totals", true, 0, 0, {U(100), U(10), U(1), U(111)}, "A",
         {{3, 111}, {5, 111}}},
        {"a middle list", false, 1, 0, {U(30), U(0), U(0), U(30)}, "B", {{4, 30}}},
        {"a small list from the middle list's side", false, 1, 2, {U(2), U(1), U(0), U(3)}, "F",
         {{3, 3.75}, {4, 3}}},
        {"the same small list from the top's side", true, 1, 2, {U(2), U(1), U(0), U(3)}, "F",
         {{3, 3.75}, {4, 3}}},
        {"a list with no rows", false, 7, 0, {}, "B", {}},
    };
    for (const Case &c : cases) {
        LevelTotals totals{U(1), U(1), U(1), U(1)};
        ASSERT_TRUE(c.top ? RollUpTopLevel(work, totals, c.a, c.b) : RollUpSubLevel(work, totals, c.a, c.b)) << c.what;
        EXPECT_EQ(totals, c.totals) << c.what;
        std::vector<std::pair<int, double>> got;
        // Asks by list kind only. That is enough because the sum rows of each kind were stored for
        // a single list.
        for (const BoqRow &r : rows(QStringLiteral("ABFS = ? AND TAG = 'T'"), {QString::fromLatin1(c.abfs)}))
            got.emplace_back(r.ODRF, r.CSTTAL);
        // The list without rows is of kind B, and the query above still finds the sum row of
        // middle list (1, 0), so there is nothing to compare for it.
        if (!c.sumRows.empty()) {
            EXPECT_EQ(got, c.sumRows) << c.what;
        }
    }
}

TEST_F(RollUp, ChangeListsSumBothSides)
{
    // The before side gets labour 1 and no expense, the after side expense 2 and no labour.
    // Columns mixed up between the two sides would therefore show in the totals.
    auto change = [](const char *abfs, int a, int b, int s, const char *tag, int odrf, double before, double after) {
        ChangeRow r;
        static_cast<BoqRow &>(r) = Stored(abfs, a, b, s, tag, odrf, before, 1, 0);
        r.PCTC12 = after;
        r.SCTC12 = 2;
        r.CTCTAL = after + 2;
        return r;
    };
    // Starts at -1 on both sides, so the checks below can only pass once the roll-up has written
    // both.
    ChangeRow sub = change("B", 1, 0, 0, "T", 3, -1, -1);
    // ICD1 of a sum row says which of the sum kinds it is.
    sub.ICD1 = kSubtotal;
    for (const ChangeRow &r : {change("B", 1, 1, 0, "B", 1, 100.5, 80), change("B", 1, 2, 0, "B", 2, 10, -20.25), sub,
                               change("B", 1, 3, 0, "E", 4, 1e6, 1e6)})
        insert(r);
    ChangeLevelTotals totals;
    ASSERT_TRUE(RollUpChangeSubLevel(work, totals, 1, 0));
    // Before: 110.5 is cut to 110, and with labour 2 the total is 112. After: 80 - 20.25 = 59.75
    // is cut to 59, and with expense 4 the total is 63. The million of kind E is in neither.
    EXPECT_EQ(totals, (ChangeLevelTotals{U(110), U(2), U(0), U(112), U(59), U(0), U(4), U(63)}));
    const auto sums = changeRows(QStringLiteral("TAG = 'T'"));
    ASSERT_EQ(sums.size(), 1u);
    // The 소계 keeps its decimals on both sides: 110.5 and 59.75, and 82 - 18.25 = 63.75 for the
    // after total.
    EXPECT_EQ(sums[0].PCST12, 110.5);
    EXPECT_EQ(sums[0].PCTC12, 59.75);
    EXPECT_EQ(sums[0].CTCTAL, 63.75);

    // No top list is stored, so the totals of the call before must be cleared and not handed on.
    ASSERT_TRUE(RollUpChangeTopLevel(work, totals, 0, 0));
    EXPECT_EQ(totals, ChangeLevelTotals{});

    // Item lists: one summing pass over the priced kinds, nothing written.
    for (const ChangeRow &r : {change("S", 1, 1, 0, "N", 1, 10.5, 12), change("S", 1, 1, 0, "R", 2, 1, 1),
                               change("S", 1, 1, 0, "T", 3, 500, 500), change("S", 1, 1, 0, "M", 4, 0, 0),
                               change("S", 1, 2, 0, "N", 1, 99, 99)})
        insert(r);
    ChangeItemTotals items;
    ASSERT_TRUE(SumChangeItems(work, items, 1, 1, 0));
    // Before material is 10.5 + 1 = 11.5, cut to 11. The head count row carries labour 1 from the
    // helper, so labour 2 shows that it was left out, as were the sum row's 500 and the 99 of list
    // (1, 2, 0).
    EXPECT_EQ(items, (ChangeItemTotals{U(11), U(2), U(0), U(13), U(0), U(4)}));
    // A list without rows succeeds and sets the totals of the last call back to zero.
    ASSERT_TRUE(SumChangeItems(work, items, 5, 0, 0));
    EXPECT_EQ(items, ChangeItemTotals{});
}

TEST_F(RollUp, AFailedSumRowWriteLeavesEveryListAsItWas)
{
    // Makes a change row of a plain one by filling its base part; the after side keeps its
    // defaults.
    auto change = [](const BoqRow &r) {
        ChangeRow c;
        static_cast<BoqRow &>(c) = r;
        return c;
    };
    // The same small list goes in as an item list and as a middle list, and both again into the
    // change table, so one failure condition serves the three routines.
    for (const char *abfs : {"S", "B"}) {
        insert({Stored(abfs, 1, 1, 0, "N", 1, 10), SumRow(abfs, 1, 1, 0, kSubtotal, 2),
                Stored(abfs, 1, 1, 0, "N", 3, 5), SumRow(abfs, 1, 1, 0, kGrandTotal, 4)});
        // These inserts have to come before failOn, and the snapshots before the routines run.
        insert(change(Stored(abfs, 1, 1, 0, "N", 1, 10)));
        insert(change(SumRow(abfs, 1, 1, 0, kSubtotal, 2)));
        insert(change(SumRow(abfs, 1, 1, 0, kGrandTotal, 4)));
    }
    // The second sum row of every list cannot be written.
    for (const char *table : {"NDTAIL", "NCHNUS"})
        failOn(QString::fromLatin1(table), QStringLiteral("UPDATE"), QStringLiteral("NEW.ODRF = 4"));
    // Sorted by kind and line, so the comparison at the end doesn't depend on storage order.
    const auto before = rows(QString(), {}, QStringLiteral("ABFS, ODRF"));
    const auto changeBefore = changeRows(QString(), {}, QStringLiteral("ABFS, ODRF"));

    struct Case {
        const char *what;
        // The three routines fill different totals types. Each lambda binds its own by reference,
        // and the values are checked after the loop.
        std::function<bool()> run;
    };
    // Nonzero on entry, so the zeros expected below come from the failing routines and not from
    // the start values.
    CostSplit items{U(1), U(1), U(1)};
    LevelTotals level{U(1), U(1), U(1), U(1)};
    ChangeLevelTotals changeLevel{U(1), U(1), U(1), U(1), U(1), U(1), U(1), U(1)};
    const Case cases[] = {
        {"item list", [&] { return RollUpItems(work, items, 1, 1, 0); }},
        {"middle list", [&] { return RollUpSubLevel(work, level, 1, 0); }},
        {"change middle list", [&] { return RollUpChangeSubLevel(work, changeLevel, 1, 0); }},
    };
    for (const Case &c : cases) {
        // Cleared for each routine, as each failure has to be reported exactly once.
        messages.clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(messages.size(), 1) << c.what;
    }
    EXPECT_EQ(items, CostSplit{});
    EXPECT_EQ(level, LevelTotals{});
    EXPECT_EQ(changeLevel, ChangeLevelTotals{});
    // The sum row at ODRF 2 can be written before the one at ODRF 4 fails; only undoing the whole
    // roll-up brings back its old amount.
    EXPECT_EQ(rows(QString(), {}, QStringLiteral("ABFS, ODRF")), before);
    EXPECT_EQ(changeRows(QString(), {}, QStringLiteral("ABFS, ODRF")), changeBefore);
}

// ---- breakdowns --------------------------------------------------------------

class Breakdowns : public WorkFixture {
protected:
    // The base fixture has to be set up first, since fill() inserts into its database. fill()
    // stands apart so that a test can empty the table and store the same rows again.
    void SetUp() override
    {
        WorkFixture::SetUp();
        fill();
    }

    void fill()
    {
        // Breakdown (1, 2, 3): material 1,000 × 2 and labour 500 × 2 marked
        // for slot 1 at 3 %, and its ratio line.
        insert({Rated(Line(1, 2, 3, "P", 1, 2, 1000), 1, 0.03, 0, 0),
                Rated(Line(1, 2, 3, "L", 2, 2, 0, 500), 1, 0.03, 0, 0),
                RatioRow(Line(1, 2, 3, "R", 3, 1, 0), 1, 0.03, 0, 0)});
        // Breakdown (4, 0, 1): one supplied material line and one expense line.
        BoqRow supplied = Line(4, 0, 1, "C", 1, 1, 700, 300);
        // RECV equal to the material unit price marks the line as supplied. Its material drops out
        // and its labour 300 stays; with the expense line's 2 × 50.5 = 101 an item of this
        // breakdown costs 401.
        supplied.RECV = 700;
        supplied.PCST12 = 0;
        insert({supplied, Line(4, 0, 1, "C", 2, 2, 0, 0, 50.5)});
        // The first breakdown priced twice, under two different work types.
        insert({Keyed(Item(1, 1, 0, "D", 1, 3), 1, 2, 3), Keyed(Item(2, 0, 0, "D", 1, 5), 1, 2, 3),
                Keyed(Item(1, 1, 0, "D", 2, 1, 5, 5, 5), 4, 0, 1), Keyed(Item(1, 1, 0, "D", 3, 2, 8, 8, 8), 9, 9, 9)});
        // Item list (1, 1, 1) with a ratio row over a breakdown item and a material row.
        insert({Rated(Keyed(Item(1, 1, 1, "D", 1, 2), 1, 2, 3), 2, 0.1, 0, 0),
                Rated(Item(1, 1, 1, "P", 2, 1, 1000), 2, 0.1, 0, 0), RatioRow(Item(1, 1, 1, "R", 3, 1), 2, 0.1, 0, 0),
                RatioRow(Item(1, 2, 1, "R", 1, 1, 77), 1, 0.1, 0, 0)});
    }
};

TEST_F(Breakdowns, ItemsTakeThePricesOfTheirBreakdownLines)
{
    // Zero for both work types means the whole document.
    ASSERT_TRUE(RecalcBreakdowns(work, 0, 0));
    EXPECT_TRUE(messages.isEmpty());

    const auto ratioLine = rows(QStringLiteral("ABFS = 'X' AND TAG = 'R'")).at(0);
    // (2 × 1,000 + 2 × 500) × 0.03 = 90. Labour counts in the base, but the line's only share is
    // the material one, so all 90 goes to material.
    EXPECT_EQ(ratioLine.PCST11, 90);
    EXPECT_EQ(ratioLine.PCST12, 90);
    EXPECT_EQ(ratioLine.LCST11, 0);
    EXPECT_EQ(ratioLine.CSTTAL, 90);

    struct Case {
        int a, b, s, odrf;
        double p, l, e, p12, l12, e12, total;
    };
    // Breakdown (1, 2, 3) gives material 2,000 + 90 = 2,090 and labour 1,000 per unit. With
    // quantity 3 that is 6,270 + 3,000 = 9,270.
    const Case cases[] = {
        {1, 1, 0, 1, 2090, 1000, 0, 6270, 3000, 0, 9270},      // quantity 3
        {2, 0, 0, 1, 2090, 1000, 0, 10450, 5000, 0, 15450},    // the same breakdown, quantity 5
        {1, 1, 0, 2, 0, 300, 101, 0, 300, 101, 401},           // supplied material adds no material
        {1, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0},                     // a breakdown without lines
        {1, 1, 1, 1, 2090, 1000, 0, 4180, 2000, 0, 6180},
    };
    for (const Case &c : cases) {
        const auto r = rows(QStringLiteral("ABFS = 'S' AND ACODE = ? AND BCODE = ? AND SCODE = ? AND ODRF = ?"),
                            {c.a, c.b, c.s, c.odrf}).at(0);
        // Both arrays hold the three unit prices, the three amounts and the line total, in this
        // order; the column number in a failure message counts along them from 0.
        const double got[] = {r.PCST11, r.LCST11, r.SCST11, r.PCST12, r.LCST12, r.SCST12, r.CSTTAL};
        const double want[] = {c.p, c.l, c.e, c.p12, c.l12, c.e12, c.total};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << c.a << c.b << c.s << " row " << c.odrf << " col " << i;
    }
    // Called for the whole document, no ratio row of an item list is touched.
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'S' AND TAG = 'R' AND BCODE = 1")).at(0).PCST11, 0);
}

// The whole document's recalculation prices the breakdown items on the
// read that rolls their lists up: the same rows and totals as pricing them
// first and rolling up after. Sum rows below breakdown items take their new
// amounts; the ratio line of a breakdown no item uses is not written.
TEST_F(Breakdowns, OneReadPricesAndRollsUpAsTheTwoStepsDo)
{
    // Adds what the two ways could treat differently: sum rows below breakdown items, and a
    // breakdown that no item uses. Priced at its ratio, that breakdown's line would become 100 ×
    // 0.5 = 50 instead of the stored 5.
    const auto extra = [&] {
        // The ratio line stored after the line it follows in line order.
        insert({SumRow("S", 1, 1, 0, kSubtotal, 4), SumRow("S", 1, 1, 1, kGrandTotal, 4),
                SumRow("S", 2, 0, 0, kTotal, 2), Line(7, 7, 7, "P", 2, 1, 100),
                RatioRow(Line(7, 7, 7, "R", 1, 1, 5), 1, 0.5, 0, 0)});
    };
    extra();
    // Covers the list, breakdown and line keys, so the rows of both runs can be compared position
    // by position.
    const QString order = QStringLiteral("ABFS, ACODE, BCODE, SCODE, ICD1, ICD2, ICD3, ODRF");
    // Runs the given steps in one transaction and reads the table back only after the commit, so
    // the rows returned are the stored result.
    const auto recalculated = [&](const std::function<ItemListTotals(db::Transaction &)> &run) {
        db::Transaction tr(work);
        tr.start();
        const ItemListTotals totals = run(tr);
        tr.commit();
        return std::make_pair(totals, rows(QString(), {}, order));
    };
    // Pricing must come before the roll-up here, because the sum rows add up the items' new
    // amounts.
    const auto twoSteps = recalculated([&](db::Transaction &tr) {
        RecalcBreakdowns(work, tr, 0, 0);
        return RollUpAllItems(work, tr, 0, 0);
    });
    // The second way has to start from the same unpriced rows. On the table the first one left, it
    // would find the right amounts already there.
    exec(QStringLiteral("DELETE FROM NDTAIL"));
    fill();
    extra();
    const auto oneRead = recalculated([&](db::Transaction &tr) { return RecalcAllItems(work, tr); });

    EXPECT_EQ(oneRead.first, twoSteps.first);
    EXPECT_EQ(oneRead.second, twoSteps.second);
    // 3 × 3,090 + 401 + 0 of the three breakdown items.
    const ItemScope list{1, 1, 0};
    EXPECT_EQ(oneRead.first.at(list).total(), U(9270 + 401));
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'S' AND ACODE = 1 AND BCODE = 1 AND SCODE = 0 AND TAG = 'T'")).at(0).CSTTAL,
              9270 + 401);
    // An unused breakdown is left alone by both ways, so its ratio line still shows 5.
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'X' AND ICD1 = 7 AND TAG = 'R'")).at(0).PCST11, 5);
}

TEST_F(Breakdowns, RatioRowsOfTheListsUnderAMiddleWorkType)
{
    // The order inside the call matters: the ratio row takes its share of the items' amounts, so
    // they need their new prices first. (6,180 + 1,000) × 0.1 = 718.
    ASSERT_TRUE(RecalcBreakdowns(work, 1, 1));
    // 10 % of the breakdown item at its new prices (2 × 3,090) and the material row (1,000).
    const auto ratio = rows(QStringLiteral("ABFS = 'S' AND TAG = 'R' AND BCODE = 1")).at(0);
    EXPECT_EQ(ratio.PCST11, 718);
    EXPECT_EQ(ratio.PCST12, 718);
    EXPECT_EQ(ratio.CSTTAL, 718);
    EXPECT_EQ(ratio.INO, 1);
    // The ratio row of another middle work type keeps its price.
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'S' AND TAG = 'R' AND BCODE = 2")).at(0).PCST11, 77);
}

TEST_F(Breakdowns, AFailureHalfWayLeavesTheDocumentAsItWas)
{
    const auto before = rows(QString(), {}, QStringLiteral("ABFS, ACODE, BCODE, SCODE, ICD1, ODRF"));
    // Only the ratio row of an item list fails. It depends on prices the call works out earlier,
    // so breakdown lines and items may already have been written when it does.
    failOn(QStringLiteral("NDTAIL"), QStringLiteral("UPDATE"), QStringLiteral("NEW.TAG = 'R' AND NEW.ABFS = 'S'"));
    // Called for middle work type (1, 1) because a whole-document call leaves the item lists'
    // ratio rows alone and would not run into the failure.
    EXPECT_FALSE(RecalcBreakdowns(work, 1, 1));
    ASSERT_EQ(messages.size(), 1);
    // The user reads the failure in Korean; the engine's text went to the log.
    EXPECT_EQ(messages[0], QStringLiteral("데이타베이스 작업에 실패했습니다."));
    EXPECT_EQ(rows(QString(), {}, QStringLiteral("ABFS, ACODE, BCODE, SCODE, ICD1, ODRF")), before);
}

// ---- breakdown purge -----------------------------------------------------------

TEST_F(RollUp, PurgeDeletesTheBreakdownsUsedOnlyInsideTheBranch)
{
    struct Case {
        const char *what;
        std::vector<BoqRow> items;
        ItemScope branch;
        std::vector<int> kept;  // ICD1 of the breakdowns left
    };
    // A breakdown item in list (a, b, s) that uses breakdown (key, 0, 0).
    auto d = [](int a, int b, int s, int key) { return Keyed(Item(a, b, s, "D", 1), key, 0, 0); };
    // A breakdown goes only if the branch uses it and nothing outside does. In the first case key
    // 3 is used by no item at all and still stays, since the branch doesn't name it. In the small
    // work type case key 3 is also used in (7, 2, 3), so only key 1 goes.
    const Case cases[] = {
        {"used twice inside, nowhere else: deleted", {d(1, 0, 0, 1), d(1, 0, 0, 1), d(2, 0, 0, 2)}, {1, 0, 0}, {2, 3}},
        {"used under another top work type: kept", {d(1, 1, 0, 1), d(2, 1, 0, 1)}, {1, 0, 0}, {1, 2, 3}},
        {"used under another middle work type of the same top: kept", {d(1, 1, 0, 2), d(1, 2, 0, 2)}, {1, 1, 0},
         {1, 2, 3}},
        {"same middle code under another top work type: kept", {d(2, 3, 0, 3), d(5, 3, 0, 3)}, {2, 3, 0}, {1, 2, 3}},
        {"a small work type", {d(1, 2, 3, 1), d(1, 2, 4, 2), d(1, 2, 3, 3), d(7, 2, 3, 3)}, {1, 2, 3}, {2, 3}},
        {"a branch without breakdown items", {d(4, 0, 0, 1), Item(1, 0, 0, "N", 1)}, {1, 0, 0}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM NDTAIL"));
        for (int key : {1, 2, 3}) insert({Line(key, 0, 0, "P", 1, 1, 10), Line(key, 0, 0, "L", 2, 1, 0, 5)});
        insert(c.items);
        ASSERT_TRUE(PurgeOrphanBreakdowns(work, c.branch)) << c.what;
        std::vector<int> kept;
        for (const BoqRow &r : rows(QStringLiteral("ABFS = 'X' AND ODRF = 1"), {}, QStringLiteral("ICD1")))
            kept.push_back(r.ICD1);
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(rows(QStringLiteral("ABFS = 'S'")).size(), c.items.size()) << c.what;  // the branch stays
    }

    // The last case leaves all three breakdowns in place, so there are lines of key 2 to delete.
    // This routine goes by key alone and asks for no branch.
    ASSERT_TRUE(DeleteBreakdownLines(work, 2, 0, 0));
    EXPECT_TRUE(rows(QStringLiteral("ABFS = 'X' AND ICD1 = 2")).empty());
}

TEST_F(RollUp, QueuedBreakdownsGoWhenNoItemUsesThemAnyMore)
{
    for (int key : {1, 2, 3}) insert(Line(key, 0, 0, "P", 1, 1, 10));
    insert(Keyed(Item(4, 0, 0, "D", 1), 2, 0, 0));  // key 2 is still used elsewhere
    // Key 2 is queued twice; a repeated entry must do no harm.
    for (int key : {1, 2, 2}) exec(QStringLiteral("INSERT INTO DGADEL (ICD1, ICD2, ICD3) VALUES (?, 0, 0)"), {key});
    ASSERT_TRUE(PurgeQueuedBreakdowns(work));
    std::vector<int> kept;
    for (const BoqRow &r : rows(QStringLiteral("ABFS = 'X'"), {}, QStringLiteral("ICD1"))) kept.push_back(r.ICD1);
    EXPECT_EQ(kept, (std::vector<int>{2, 3}));  // key 3 was never queued
    // The purge reads the queue without emptying it; all three entries are still there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DGADEL")), 3);

    exec(QStringLiteral("DELETE FROM DGADEL"));
    ASSERT_TRUE(PurgeQueuedBreakdowns(work));  // an empty queue deletes nothing
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'X'")).size(), 2u);
}

TEST_F(RollUp, AFailedPurgeDeletesNothing)
{
    for (int key : {1, 2, 3}) insert({Line(key, 0, 0, "P", 1, 1, 10), Keyed(Item(1, 0, 0, "D", key), key, 0, 0)});
    // Keys 1 and 2 can be deleted before key 3 fails, so finding all three lines afterwards shows
    // that the purge was undone as a whole.
    failOn(QStringLiteral("NDTAIL"), QStringLiteral("DELETE"), QStringLiteral("OLD.ICD1 = 3"));
    EXPECT_FALSE(PurgeOrphanBreakdowns(work, {1, 0, 0}));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'X'")).size(), 3u);
}

// ---- labour rows -----------------------------------------------------------------

class Labour : public WorkFixture {
protected:
    // A head count row: ino is the item's quantity, recv the person-days per unit, lrte a premium
    // in percent and rate the daily wage. Quantity 10 with 0.3 gives 3 person-days.
    static BoqRow Head(int a, int b, int s, int item, int trade, const char *name, double ino, double recv,
                       double lrte = 0, double rate = 100000)
    {
        BoqRow m = Keyed(Item(a, b, s, "M", 0, ino), item, 0, 0);
        m.NORT = trade;
        m.ETC = QString::fromUtf8(name);
        m.RECV = recv;
        m.LRTE = lrte;
        m.LCST11 = rate;
        return m;
    }
    struct Labourer {
        QString trade;
        double quantity, rate;
        int code, odrf;
        // Compares the numbers exactly, so the quantities must come out rounded to the two
        // decimals expected.
        bool operator==(const Labourer &) const = default;
    };
    // Found by the test library through the argument's type; without it a failed comparison would
    // print the raw bytes of the struct.
    friend void PrintTo(const Labourer &l, std::ostream *os)
    {
        *os << l.trade.toStdString() << " " << l.quantity << " @" << l.rate << " #" << l.code << " ODRF " << l.odrf;
    }
    // Returns what differs from trade to trade and checks on the way what the rows have in common.
    // They carry a wage but no labour amount: LCST12 stays 0. The trade code is in ICD3.
    std::vector<Labourer> labourRows(const ItemScope &s)
    {
        std::vector<Labourer> out;
        for (const BoqRow &r : rows(QStringLiteral("ABFS = 'S' AND TAG = 'L' AND ACODE = ? AND BCODE = ? AND SCODE = ?"),
                                    {s.acode, s.bcode, s.scode})) {
            EXPECT_EQ(r.NAME, QStringLiteral("인    건    비      [품]"));
            EXPECT_EQ(r.UNIT, QStringLiteral("인"));
            EXPECT_EQ(r.ICD2, 1);
            EXPECT_EQ(r.LCST12, 0);
            out.push_back({r.STAN, r.INO, r.LCST11, r.ICD3, r.ODRF});
        }
        return out;
    }
};

TEST_F(Labour, RowsPerTradeFromTheHeadCounts)
{
    struct Case {
        const char *what;
        std::vector<BoqRow> list;  // rows of item list (2, 1, 0)
        std::vector<Labourer> labour;
    };
    const Case cases[] = {
        {"3.000 and 2.500 person-days of one trade give 5.50",
         {Item(2, 1, 0, "P", 1, 10, 500), Head(2, 1, 0, 1, 5, "보통인부", 10, 0.3), Item(2, 1, 0, "P", 2, 5, 800),
          Head(2, 1, 0, 2, 5, "보통인부", 5, 0.5)},
         {{QStringLiteral("보통인부"), 5.5, 100000, 5, 3}}},
        {"six head counts of 1.000 give 6.00",
         {Item(2, 1, 0, "P", 4, 1), Head(2, 1, 0, 1, 7, "철근공", 1, 1), Head(2, 1, 0, 2, 7, "철근공", 1, 1),
          Head(2, 1, 0, 3, 7, "철근공", 1, 1), Head(2, 1, 0, 4, 7, "철근공", 1, 1), Head(2, 1, 0, 5, 7, "철근공", 1, 1),
          Head(2, 1, 0, 6, 7, "철근공", 1, 1)},
         {{QStringLiteral("철근공"), 6, 100000, 7, 5}}},
        {"premium 20 %: (10 × 20 / 100 + 10) × 0.25 = 3, and trades in code order",
         {Item(2, 1, 0, "P", 1), Head(2, 1, 0, 1, 9, "목공", 10, 0.25, 20, 150000), Head(2, 1, 0, 1, 3, "미장공", 1, 1.234)},
         {{QStringLiteral("미장공"), 1.23, 100000, 3, 2}, {QStringLiteral("목공"), 3, 150000, 9, 3}}},
        {"old labour rows go, whoever made them; a list without head counts keeps none",
         {Item(2, 1, 0, "P", 1), Item(2, 1, 0, "L", 2, 4, 0, 90000)}, {}},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM NDTAIL"));
        insert(c.list);
        // Its ODRF 9 must not count when the new rows get their places, or the first list's labour
        // row would land on 10 instead of 3.
        insert(Item(2, 1, 0, "L", 9, 8, 0, 1));       // an earlier labour row of the list
        insert(Item(2, 2, 0, "L", 1, 2, 0, 1));       // labour of another list, without head counts
        insert(Head(2, 2, 0, 1, 5, "보통인부", 1, 1));
        ASSERT_TRUE(RebuildLabourRows(work, {2, 1, 0})) << c.what;
        EXPECT_EQ(labourRows({2, 1, 0}), c.labour) << c.what;
        // The other list has a head count of its own, yet its one labour row is neither removed
        // nor joined by another.
        EXPECT_EQ(rows(QStringLiteral("TAG = 'L' AND BCODE = 2")).size(), 1u) << c.what;
        // The work table holds one row per trade of the last run. What the case before left there
        // has to be gone, also when the list gives no trades.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PNOMU")), double(c.labour.size())) << c.what;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Labour, TheWorkTableHoldsExactPersonDays)
{
    // The two head counts share trade 5 and add up to 3 + 2.5 = 5.5 in a single work row.
    insert({Head(1, 0, 0, 1, 5, "보통인부", 3, 1), Head(1, 0, 0, 2, 5, "보통인부", 2.5, 1)});
    ASSERT_TRUE(RebuildLabourRows(work, {1, 0, 0}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT INO FROM PNOMU WHERE LCODE = 5")), 5.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LCOST FROM PNOMU WHERE LCODE = 5")), 100000);
}

TEST_F(Labour, TheTreePathNamesTheList)
{
    struct Case {
        const char *path;
        std::optional<ItemScope> scope;
    };
    // The path starts with two digits per level, closed by a bracket, and missing levels are zero.
    // A letter among the digits, an odd number of digits or an empty path names no list.
    const Case cases[] = {
        {"01] 토공사", ItemScope{1, 0, 0}},   {"0203} 철근콘크리트", ItemScope{2, 3, 0}},
        {"010203] 거푸집", ItemScope{1, 2, 3}}, {"", std::nullopt},
        {"0A] 이름", std::nullopt},           {"012] 이름", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ItemScopeOfTreePath(QString::fromUtf8(c.path)), c.scope) << c.path;

    insert({Item(1, 2, 3, "P", 1), Head(1, 2, 3, 1, 4, "비계공", 2, 1)});
    ASSERT_TRUE(RebuildTreeLabourRows(work, QStringLiteral("010203] 거푸집")));
    EXPECT_EQ(labourRows({1, 2, 3}), (std::vector<Labourer>{{QStringLiteral("비계공"), 2, 100000, 4, 2}}));
}

TEST_F(Labour, AFailureHalfWayKeepsTheOldLabourRows)
{
    insert({Item(1, 0, 0, "P", 1), Head(1, 0, 0, 1, 5, "보통인부", 1, 1), Item(1, 0, 0, "L", 2, 0.5, 0, 1)});
    // A row from an earlier run, to see whether the work table is restored along with the item
    // list.
    exec(QStringLiteral("INSERT INTO PNOMU (PSTAN, INO, CNO, LCOST, LCODE) VALUES ('earlier', 1, 0, 1, 1)"));
    const auto before = rows(QString());
    // Set only after the test has stored its own labour row, which this condition would otherwise
    // refuse.
    failOn(QStringLiteral("NDTAIL"), QStringLiteral("INSERT"), QStringLiteral("NEW.TAG = 'L'"));
    EXPECT_FALSE(RebuildLabourRows(work, {1, 0, 0}));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(rows(QString()), before);
    // The work table belongs to the same unit of work: its earlier row survives the failed
    // rebuild.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PNOMU WHERE PSTAN = 'earlier'")), 1);
}

} // namespace

namespace {

TEST_F(RollUp, TheSharedWorkConnectionServesTheSameRoutines)
{
    insert({Stored("S", 1, 0, 0, "N", 1, 10.5), SumRow("S", 1, 0, 0, kGrandTotal, 2)});
    CostSplit totals{U(1), U(1), U(1)};
    {
        // The inner block limits the life of the shared connection, so the calls after it find
        // none. Inside, the overloads without a database argument work on the same file as the
        // fixture.
        WorkConnection connection;
        connection.connect(testing_support::workDbPath());
        ASSERT_TRUE(RollUpItems(totals, 1, 0, 0));
        EXPECT_EQ(totals, (CostSplit{U(10), U(0), U(0)}));

        // The tree window's selected list, as the tree reports it.
        BoqRow head = Item(1, 0, 0, "M", 0, 2);
        head.NORT = 4;
        head.ETC = QStringLiteral("비계공");
        head.RECV = 1;
        insert(head);
        // Without a source for the tree path the routine returns false and reports nothing; the
        // message list is still empty further down.
        EXPECT_FALSE(RebuildTreeLabourRows());  // no tree window
        levelSources().treePath = [] { return QStringLiteral("01] 토공사"); };
        EXPECT_TRUE(RebuildTreeLabourRows());
        // The hook is shared state that outlives this test, so it is taken out again for the tests
        // that follow.
        levelSources().treePath = nullptr;
        EXPECT_EQ(rows(QStringLiteral("TAG = 'L'")).size(), 1u);
    }
    // Read through the fixture's own connection after the shared one has gone, so the roll-up's
    // write was really stored.
    EXPECT_EQ(rows(QStringLiteral("TAG = 'T'")).at(0).PCST12, 10);
    EXPECT_TRUE(messages.isEmpty());

    // With no connection the routine says so and changes nothing.
    totals = {U(1), U(1), U(1)};
    EXPECT_FALSE(RollUpItems(totals, 1, 0, 0));
    EXPECT_EQ(totals, CostSplit{});
    EXPECT_EQ(messages.size(), 1);
}

} // namespace
