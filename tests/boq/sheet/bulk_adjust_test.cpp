// The bulk percentage adjustment: every scope, marks, head-count day rates,
// whole-document amounts and the gauge, on a real work database.
#include "bulk_adjust.h"
#include "sheet_fixture.h"

using namespace sheet;

namespace {

TEST(AdjustValue, CutsTheChangeToWholeUnitsAndKeepsTheDecimals)
{
    struct Case { const char *value, *rate, *result; };
    const Case cases[] = {
        {"12345", "10", "13579"},
        {"12345", "-10", "11111"},
        {"3.5", "10", "3.5"},
        {"35.5", "10", "38.5"},
        {"12345.67", "-100", "0.67"},
        {"105005", "3", "108155"},
        {"105005", "2.5", "107630"},  // 2625.125 cut to 2625
        {"-200", "15", "-230"},
    };
    for (const Case &c : cases) EXPECT_EQ(AdjustValue(m(c.value), m(c.rate)), m(c.result)) << c.value << " " << c.rate;
}

// Unlike AdjustValue, the change is not cut to whole units: 3 % of 105,005 is 3,150.15 and all of
// it is added.
TEST(RaiseDayRate, KeepsTheWholeChangeToFourDecimals)
{
    struct Case { const char *value, *rate, *result; };
    const Case cases[] = {
        {"105005", "3", "108155.15"},
        {"105005", "-3", "101854.85"},
        {"105005", "2.5", "107630.125"},
        {"123.4567", "10", "135.8024"},   // 12.34567 rounded to four decimals
        {"100000", "-100", "0"},
    };
    for (const Case &c : cases) EXPECT_EQ(RaiseDayRate(m(c.value), m(c.rate)), m(c.result)) << c.value << " " << c.rate;
}

TEST(AdjustScopeFor, FollowsTheCallersModeValue)
{
    EXPECT_EQ(AdjustScopeFor(1, true), AdjustScope::Breakdown);
    // The second argument separates the two scopes that share mode 1, the breakdown and the item
    // list.
    EXPECT_EQ(AdjustScopeFor(1, false), AdjustScope::ItemList);
    EXPECT_EQ(AdjustScopeFor(5, false), AdjustScope::ChangeItemList);
    EXPECT_EQ(AdjustScopeFor(2, false), AdjustScope::Document);
    EXPECT_EQ(AdjustScopeFor(7, false), AdjustScope::ChangeDocument);
    // A mode without a scope gives an empty result, which a caller has to test before using it.
    EXPECT_FALSE(AdjustScopeFor(3, false));
}

class Bulk : public SheetDb {
protected:
    const boq::SheetScope list{1, 0, 0};

    // One list: rows of every kind, each with material 1,000, labour 105,005,
    // expense 2,000 and quantity 3.5, and two head-count rows of trade 901.
    void SetUp() override
    {
        SheetDb::SetUp();
        int order = 0;
        // The position in this list becomes the order number, and marks refer to it: P is 1, L is
        // 3, R is 5 and T is 6. Adding or reordering tags changes what the marked tests select.
        for (const char *tag : {"P", "C", "L", "N", "R", "T", "D", "E"}) {
            ChangeRow r = priced(item(list, tag, ++order, tag, 3.5));
            // A labour row names its trade in ICD3 and a head-count row in NORT; equal numbers tie
            // the two together.
            if (QString(tag) == "L") r.ICD3 = 901;
            put(Page::Boq, r);
            put(Page::Change, r);
        }
        // A quantity of 35.5 is large enough for a 10 % change to reach a whole unit, which 3.5 is
        // not. This row is stored only in the BOQ, not in the change table.
        ChangeRow other = priced(item(list, "L", ++order, "L2", 35.5));
        other.ICD3 = 902;
        put(Page::Boq, other);
        for (int trade : {901, 901, 902}) {
            ChangeRow h = item(list, "M", 0, "M", 3.5);
            h.NORT = trade;
            // Head-count rows get a day rate but no material or expense price, and their order
            // number is 0.
            h.LCST11 = h.LCTC11 = 105005;
            put(Page::Boq, h);
            put(Page::Change, h);
        }
        commit();
    }

    // The prices before and after the change start out equal, so a test can tell from the figures
    // which side an adjustment touched.
    static ChangeRow priced(ChangeRow r)
    {
        r.PCST11 = r.PCTC11 = 1000;
        r.LCST11 = r.LCTC11 = 105005;
        r.SCST11 = r.SCTC11 = 2000;
        return r;
    }

    BulkOutcome run(AdjustScope scope, AdjustColumn column, const char *rate, std::set<int> marked = {})
    {
        BulkRequest rq;
        rq.scope = scope;
        rq.list = list;
        // The breakdown key is filled in for every scope, but only the test that stores a line
        // with key 5, 5, 5 relies on it.
        rq.breakdown = {5, 5, 5};
        rq.column = column;
        rq.rate = m(rate);
        rq.marked = std::move(marked);
        // Both callbacks only record: the gauge values are collected in order and the breakdown
        // recalculations are counted.
        rq.progress = [this](int p) { gauge.push_back(p); };
        rq.recalcBreakdowns = [this] { ++recalcs; return true; };
        return BulkAdjust(rq);
    }

    // TAG -> value of `column` for the list's rows (head-count rows by trade).
    std::map<QString, double> values(Page page, double ChangeRow::*column)
    {
        std::map<QString, double> out;
        // Head-count rows are keyed by trade, so the two rows of trade 901 share the entry M901;
        // other rows are keyed by NAME, which SetUp makes equal to the tag except for L2.
        for (const ChangeRow &r : rows(page, "ABFS='S'", {}, "ODRF, NORT"))
            out[r.TAG == "M" ? QString("M%1").arg(r.NORT) : r.NAME] = r.*column;
        return out;
    }

    std::vector<int> gauge;
    int recalcs = 0;
};

TEST_F(Bulk, RateZeroChangesNothing)
{
    BoqDocument().setModified(false);   // the rows seeded above changed the document
    // A zero rate ends with its own outcome, and the document must not count as modified.
    EXPECT_EQ(run(AdjustScope::ItemList, AdjustColumn::Material, "0"), BulkOutcome::NothingToDo);
    EXPECT_FALSE(WorkModified());
    EXPECT_DOUBLE_EQ(values(Page::Boq, &ChangeRow::PCST11)["P"], 1000);
}

TEST_F(Bulk, WholeListAdjustsPricedKindsOnlyAndOneMarkCountsAsNone)
{
    // Only row 1 is marked, yet C, L, N and L2 rise as well: a single mark is treated like no
    // selection.
    ASSERT_EQ(run(AdjustScope::ItemList, AdjustColumn::Material, "10", {1}), BulkOutcome::Done);
    EXPECT_TRUE(WorkModified());
    const auto v = values(Page::Boq, &ChangeRow::PCST11);
    for (const char *tag : {"P", "C", "L", "N", "L2"}) EXPECT_DOUBLE_EQ(v.at(tag), 1100) << tag;
    for (const char *tag : {"R", "T", "D", "E"}) EXPECT_DOUBLE_EQ(v.at(tag), 1000) << tag;
    // The amounts follow as when the grid posts the row, so the sheet's
    // totals see the new prices.
    EXPECT_DOUBLE_EQ(values(Page::Boq, &ChangeRow::PCST12).at("P"), 3850);
    // Material is 1,100 × 3.5 = 3,850. Labour is 105,005 × 3.5 = 367,517.5, cut to 367,517, and
    // expense is 2,000 × 3.5 = 7,000.
    EXPECT_DOUBLE_EQ(values(Page::Boq, &ChangeRow::CSTTAL).at("N"), 3850 + 367517 + 7000);
}

TEST_F(Bulk, LabourOfTheWholeListRaisesHeadCountsByTheWholeChange)
{
    ASSERT_EQ(run(AdjustScope::ItemList, AdjustColumn::Labour, "3"), BulkOutcome::Done);
    const auto v = values(Page::Boq, &ChangeRow::LCST11);
    EXPECT_DOUBLE_EQ(v.at("L"), 108155);        // the change 3,150.15 cut
    EXPECT_DOUBLE_EQ(v.at("M901"), 108155.15);  // the day rate keeps it whole
    EXPECT_DOUBLE_EQ(v.at("M902"), 108155.15);
}

TEST_F(Bulk, MarkedRowsAreAdjustedWhateverTheirKind)
{
    // Marked: the ratio row (5), the sum row (6), labour row of trade 901 (3)
    // and the material row (1).
    ASSERT_EQ(run(AdjustScope::ItemList, AdjustColumn::Labour, "3", {1, 3, 5, 6}), BulkOutcome::Done);
    const auto v = values(Page::Boq, &ChangeRow::LCST11);
    for (const char *tag : {"P", "L", "R", "T"}) EXPECT_DOUBLE_EQ(v.at(tag), 108155) << tag;
    for (const char *tag : {"C", "N", "D", "L2"}) EXPECT_DOUBLE_EQ(v.at(tag), 105005) << tag;
    // Head-count rows cannot be picked by their order number, which is 0. They follow the marked
    // labour rows: row 3 has trade 901, while L2 with trade 902 is unmarked.
    EXPECT_DOUBLE_EQ(v.at("M901"), 108155.15);  // the marked labour row's trade
    EXPECT_DOUBLE_EQ(v.at("M902"), 105005);  // not marked
}

TEST_F(Bulk, SmallQuantityChangesBelowOneUnitAreLost)
{
    // 10 % of 3.5 is 0.35, which is cut to 0; 10 % of 35.5 is 3.55, cut to 3, so L2 becomes 38.5
    // and its material amount 38.5 × 1,000 = 38,500.
    ASSERT_EQ(run(AdjustScope::ItemList, AdjustColumn::Quantity, "10"), BulkOutcome::Done);
    const auto v = values(Page::Boq, &ChangeRow::INO);
    EXPECT_DOUBLE_EQ(v.at("P"), 3.5);
    EXPECT_DOUBLE_EQ(v.at("L2"), 38.5);
    EXPECT_DOUBLE_EQ(values(Page::Boq, &ChangeRow::PCST12).at("L2"), 38500);
    EXPECT_DOUBLE_EQ(v.at("M901"), 3.5);  // head-count quantities are not adjusted
}

TEST_F(Bulk, BreakdownLabourTouchesNoHeadCountRows)
{
    ChangeRow line = priced(item({0, 0, 0}, "L", 1, "선", 1));
    line.ABFS = "X";
    // All three parts of the key must match the one that run() puts into the request, or the line
    // would not be found.
    line.ICD1 = line.ICD2 = line.ICD3 = 5;
    put(Page::Boq, line);
    commit();
    ASSERT_EQ(run(AdjustScope::Breakdown, AdjustColumn::Labour, "3"), BulkOutcome::Done);
    EXPECT_DOUBLE_EQ(rows(Page::Boq, "ABFS='X'")[0].LCST11, 108155);
    const auto v = values(Page::Boq, &ChangeRow::LCST11);
    EXPECT_DOUBLE_EQ(v.at("M901"), 105005);
    // The labour row of the item list stays as well, since the breakdown scope reaches only rows
    // of that breakdown.
    EXPECT_DOUBLE_EQ(v.at("L"), 105005);
}

TEST_F(Bulk, ChangeListAdjustsTheAfterChangeSide)
{
    ASSERT_EQ(run(AdjustScope::ChangeItemList, AdjustColumn::Labour, "3"), BulkOutcome::Done);
    const auto after = values(Page::Change, &ChangeRow::LCTC11);
    const auto before = values(Page::Change, &ChangeRow::LCST11);
    // In the change table the LCTC11 price rises while LCST11 keeps the price before the change.
    EXPECT_DOUBLE_EQ(after.at("L"), 108155);
    EXPECT_DOUBLE_EQ(before.at("L"), 105005);
    // Head-count rows differ in this scope: their rate is raised in LCST11, whereas the
    // whole-document run further down raises it in LCTC11.
    EXPECT_DOUBLE_EQ(before.at("M901"), 108155.15);
    // The BOQ table holds the same rows and must not be touched by a change scope.
    EXPECT_DOUBLE_EQ(values(Page::Boq, &ChangeRow::LCST11).at("L"), 105005);
}

TEST_F(Bulk, WholeBoqRecomputesAmountsAndBreakdownsAndShowsTheGauge)
{
    // The unit price is 0 and the 1,000 stands in RECV instead; the recomputed material amount
    // must stay 0 and not pick up RECV.
    ChangeRow supplied = priced(item({2, 0, 0}, "P", 1, "지급자재", 2));
    supplied.PCST11 = 0;
    supplied.RECV = 1000;
    put(Page::Boq, supplied);
    ChangeRow line = priced(item({0, 0, 0}, "N", 1, "선", 2));
    line.ABFS = "X";
    put(Page::Boq, line);
    commit();

    ASSERT_EQ(run(AdjustScope::Document, AdjustColumn::Quantity, "50"), BulkOutcome::Done);
    // The breakdown callback runs exactly once for the whole document, not once for each line or
    // list.
    EXPECT_EQ(recalcs, 1);
    ASSERT_FALSE(gauge.empty());
    EXPECT_EQ(gauge.back(), 100);
    // The gauge may repeat a value but never goes back, and it ends at 100.
    EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));

    const auto all = rows(Page::Boq, "1=1", {}, "ACODE, ABFS, ODRF, NORT");
    for (const ChangeRow &r : all) {
        SCOPED_TRACE((r.NAME + r.ABFS).toStdString());
        if (r.NAME == "P") {   // 3.5 + 1 = 4.5; amounts in whole units, as the sheet shows them
            EXPECT_DOUBLE_EQ(r.INO, 4.5);
            EXPECT_DOUBLE_EQ(r.PCST12, 4500);
            // 105,005 × 4.5 = 472,522.5, cut to 472,522; with 4,500 and 9,000 that makes the total
            // of 486,022.
            EXPECT_DOUBLE_EQ(r.LCST12, 472522);
            EXPECT_DOUBLE_EQ(r.SCST12, 9000);
            EXPECT_DOUBLE_EQ(r.CSTTAL, 486022);
        } else if (r.NAME == "지급자재") {
            EXPECT_DOUBLE_EQ(r.INO, 3);
            EXPECT_DOUBLE_EQ(r.PCST12, 0);
            // Quantity 2 plus 50 % is 3, and only labour and expense enter the total.
            EXPECT_DOUBLE_EQ(r.CSTTAL, 3 * 105005 + 3 * 2000);
        } else if (r.NAME == "선") {
            EXPECT_DOUBLE_EQ(r.INO, 3);
        } else if (r.TAG == "M" || r.TAG == "R" || r.TAG == "T" || r.TAG == "D" || r.TAG == "E") {
            // Head-count, ratio, sum, D and E rows keep their quantity in this scope too.
            EXPECT_DOUBLE_EQ(r.INO, 3.5);
        }
    }
}

TEST_F(Bulk, WholeChangeBoqRaisesHeadCountsAfterTheChangeAndRecalculatesNoBreakdown)
{
    ASSERT_EQ(run(AdjustScope::ChangeDocument, AdjustColumn::Labour, "3"), BulkOutcome::Done);
    // Compare the BOQ document scope above, where the same callback ran once.
    EXPECT_EQ(recalcs, 0);
    const auto after = values(Page::Change, &ChangeRow::LCTC11);
    EXPECT_DOUBLE_EQ(after.at("P"), 108155);
    EXPECT_DOUBLE_EQ(after.at("M901"), 108155.15);
    // In this scope the head-count rate before the change stays as it was.
    EXPECT_DOUBLE_EQ(values(Page::Change, &ChangeRow::LCST11).at("M901"), 105005);
    for (const ChangeRow &r : rows(Page::Change, "TAG='P'")) {
        // Every amount as the sheet shows it: 3.5 × 1,000, 108,155 × 3.5 =
        // 378,542.5 in whole units, 3.5 × 2,000.
        EXPECT_DOUBLE_EQ(r.PCTC12, 3500);
        EXPECT_DOUBLE_EQ(r.LCTC12, 378542);
        EXPECT_DOUBLE_EQ(r.CTCTAL, 3500 + 378542 + 7000);
    }
}

TEST_F(Bulk, AFailureHalfwayLeavesEveryRowAsItWas)
{
    BulkRequest rq;
    rq.scope = AdjustScope::Document;
    rq.column = AdjustColumn::Material;
    rq.rate = m("10");
    // Throwing from the callback at 50 breaks the run off in the middle. Price changes made up to
    // then must be undone, and the error must come back as an outcome and one message, not as an
    // exception.
    rq.progress = [](int p) {
        if (p >= 50) throw db::Error("gauge failed");
    };
    BoqDocument().setModified(false);   // the rows seeded above changed the document
    EXPECT_EQ(BulkAdjust(rq), BulkOutcome::Failed);
    EXPECT_FALSE(WorkModified());
    EXPECT_EQ(messages.texts, QStringList{"금액 일괄 조정에 실패했습니다.\n데이타베이스 작업에 실패했습니다."});
    for (const auto &[name, price] : values(Page::Boq, &ChangeRow::PCST11))
        if (name.startsWith('M')) continue;
        else EXPECT_DOUBLE_EQ(price, 1000) << name.toStdString();
}

// An adjustment that would carry a row, a list or the whole document beyond
// the money range is refused naming the value, and no row keeps a new price;
// one whose figures all stay in range goes through.
TEST_F(Bulk, AnAdjustmentBeyondTheMoneyRangeIsRefusedWhole)
{
    struct Case {
        const char *name;
        AdjustScope scope;
        std::vector<std::pair<boq::SheetScope, double>> large;   // material prices at quantity 1
        const char *rate;
        const char *told;   // nullptr: done
    };
    const boq::SheetScope second{2, 0, 0};
    // Worked out: 500e12 doubled is 1,000e12, too large for one row. 350e12 + 40 % is 490e12,
    // which fits, but two of them make 980e12. 300e12 + 80 % is 540e12 for each list and 1,080e12
    // for the document. In the last case only one list rises, giving 540e12 + 300e12 = 840e12,
    // which fits.
    const Case cases[] = {
        {"a row", AdjustScope::ItemList, {{list, 500e12}}, "100", "값이 너무 커서"},
        {"the list's total", AdjustScope::ItemList, {{list, 350e12}, {list, 350e12}}, "40", "재료비 합계"},
        {"the document's total", AdjustScope::Document, {{list, 300e12}, {second, 300e12}}, "80",
         "공사 전체의 재료비"},
        {"one list of two, in range", AdjustScope::ItemList, {{list, 300e12}, {second, 300e12}}, "80", nullptr},
    };
    // The case that succeeds must stay last: it raises the small rows of the list for good, and
    // the refused cases expect those still at 1,000.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the large rows of the case before, which would otherwise add to this one's
        // totals.
        InOneTransaction(work.database(), [&](db::Transaction &tr) {
            work.database().executeImmediate(tr, QStringLiteral("delete from NDTAIL where NAME = 'large'"));
        });
        // Starting at 100 keeps the large rows clear of the order numbers 1 to 9 used in SetUp.
        int order = 100;
        for (const auto &[scope, price] : c.large) {
            ChangeRow r = item(scope, "P", ++order, "large", 1);
            r.PCST11 = price;
            // At quantity 1 the amounts equal the price, so the stored row is consistent before
            // the run.
            r.PCST12 = r.CSTTAL = price;
            put(Page::Boq, r);
        }
        commit();
        // Emptied so that the count of one message below covers this run alone.
        messages.texts.clear();
        const BulkOutcome outcome = run(c.scope, AdjustColumn::Material, c.rate);
        const std::vector<ChangeRow> large = rows(Page::Boq, "NAME = 'large'", {}, "ODRF");
        // Checked before indexing, because the loop below pairs each stored row with its case
        // entry by position.
        ASSERT_EQ(large.size(), c.large.size());
        if (!c.told) {
            EXPECT_EQ(outcome, BulkOutcome::Done);
            EXPECT_GT(large.front().PCST11, c.large.front().second);
            continue;
        }
        EXPECT_EQ(outcome, BulkOutcome::Failed);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(QString::fromUtf8(c.told))) << messages.texts[0].toStdString();
        for (size_t i = 0; i < large.size(); ++i) EXPECT_DOUBLE_EQ(large[i].PCST11, c.large[i].second);
        EXPECT_DOUBLE_EQ(values(Page::Boq, &ChangeRow::PCST11).at("P"), 1000) << "the small rows kept theirs";
    }
}

} // namespace
