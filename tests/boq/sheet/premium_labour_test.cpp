// The premium-rate page: head-count rows, per-trade labour rows, the
// answer 99, on a real work and base database.
#include "premium_labour.h"
#include "sheet_fixture.h"

using namespace sheet;

namespace {

// Checks how the labour for a list of materials is worked out under a premium rate, from the bare
// arithmetic up to the rows in the database. The first test calls PersonDays and LabourQuantity
// directly. Most of the others put and commit rows in the work database, run ApplyPremiumRate
// through apply and read the outcome back with tagged. Trade names, day rates and person-days per
// unit come from the attached base database, while DlgTag and the message log show how a run
// ended.
TEST(PersonDays, CutsToThousandthsAndLabourQuantityRoundsWithTheBias)
{
    struct Case { const char *q, *n, *rate, *days, *labour; };
    // Days are cut, not rounded: 0.50875 gives 0.508 where rounding would give 0.509. The labour
    // quantity is then taken from the cut days to two decimals, so 1.237 becomes 1.24 and 1.234
    // becomes 1.23. With a rate of -150 the first step is (1 - 1.5) × 1 = -0.5.
    const Case cases[] = {
        {"12.5", "0.037", "10", "0.508", "0.51"},   // (12.5 + 1.25) × 0.037 = 0.50875
        {"10", "0.25", "20", "3", "3"},
        {"3", "0.4123", "0", "1.236", "1.24"},      // R 0: q × n = 1.2369 cut to thousandths
        {"1", "1.237", "0", "1.237", "1.24"},
        {"1", "1.234", "0", "1.234", "1.23"},
        {"1", "1", "-150", "-0.5", "-0.5"},         // below -100: negative, the bias towards the sign
    };
    for (const Case &c : cases) {
        const Money d = PersonDays(m(c.q), m(c.n), m(c.rate));
        SCOPED_TRACE(c.q);
        EXPECT_EQ(d, m(c.days));
        EXPECT_EQ(LabourQuantity(d), m(c.labour));
    }
}

// Seeds three trades and the person-days of specifications 7-1-1 to 7-1-3. The first and third
// need one trade, the second needs three, so a test picks its trades through the spec number it
// gives to material.
class Premium : public SheetDb {
protected:
    const boq::SheetScope list{1, 2, 0};

    void SetUp() override
    {
        // Must run first, because trade and needs write to the base database that it installs and
        // attaches.
        SheetDb::SetUp();
        trade(901, "보통인부", 105005);
        trade(902, "철근공", 150000);
        trade(903, "특수비계공및기타공종인부", 120000); // 24 bytes
        needs(7, 1, 1, 901, 0.037);
        needs(7, 1, 2, 901, 0.2);
        needs(7, 1, 2, 902, 0.1);
        needs(7, 1, 2, 903, 0.05);
        needs(7, 1, 3, 902, 0.506);
    }

    ChangeRow material(int odrf, int spec, double q, Page page = Page::Boq)
    {
        ChangeRow r = item(list, "P", odrf, QString("자재%1").arg(spec), q);
        r.ICD1 = 7;
        r.ICD2 = 1;
        r.ICD3 = spec;
        r.STAN = "규격";
        r.UNIT = "M3";
        // item sets CNO equal to the quantity, so doubling it gives the after-change side a value
        // of its own that can't be mistaken for INO.
        if (page == Page::Change) r.CNO = q * 2;
        return r;
    }

    // The tag picks the target: in these tests 1 writes to the list on the Boq page, 2 to the list
    // on the Change page and 0 to breakdown 7-7-7. List and breakdown are both filled in, so a
    // test switches between them by the tag.
    PremiumOutcome apply(int dlgTag, const char *rate, bool insertMode = false, int current = 0)
    {
        PremiumRequest rq;
        rq.dlgTag = dlgTag;
        rq.list = list;
        rq.breakdown = {7, 7, 7};
        rq.rate = m(rate);
        rq.insertMode = insertMode;
        rq.currentOdrf = current;
        return ApplyPremiumRate(base, rq);
    }

    // Head-count rows sit at order 0, so ODRF can't sort them and trade and specification are used
    // instead. The codes in the condition repeat those of list and must change with it.
    std::vector<ChangeRow> tagged(const QString &tag, Page page = Page::Boq)
    {
        return rows(page, "ABFS='S' and TAG=? and ACODE=1 and BCODE=2 and SCODE=0", {tag},
                    tag == "M" ? "NORT, ICD3" : "ODRF");
    }
};

TEST_F(Premium, ExampleRowGivesHeadCountAndLabourRowAndAnswers99)
{
    put(Page::Boq, material(1, 1, 12.5));
    commit();
    ASSERT_EQ(apply(1, "10"), PremiumOutcome::Done);
    // SetUp leaves 0 here, so the 99 comes from this run.
    EXPECT_EQ(DlgTag, 99);

    const auto heads = tagged("M");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].NAME, "자재1");
    EXPECT_EQ(heads[0].ETC, "보통인부");
    EXPECT_EQ(heads[0].NORT, 901);
    // The head-count row keeps the raw inputs side by side. The 10 percent shows in LRTE and isn't
    // worked into the 12.5.
    EXPECT_DOUBLE_EQ(heads[0].INO, 12.5);
    EXPECT_DOUBLE_EQ(heads[0].RECV, 0.037);
    EXPECT_DOUBLE_EQ(heads[0].LRTE, 10);
    EXPECT_DOUBLE_EQ(heads[0].LCST11, 105005);
    EXPECT_EQ(heads[0].ODRF, 0);
    EXPECT_EQ(heads[0].ICD3, 1);

    const auto labour = tagged("L");
    ASSERT_EQ(labour.size(), 1u);
    EXPECT_EQ(labour[0].NAME, "인    건    비      [품]");
    EXPECT_EQ(labour[0].STAN, "보통인부");
    EXPECT_EQ(labour[0].UNIT, "인");
    EXPECT_DOUBLE_EQ(labour[0].INO, 0.51);
    EXPECT_DOUBLE_EQ(labour[0].LCST11, 105005);
    EXPECT_DOUBLE_EQ(labour[0].LRTE, 10);
    // The labour row carries the trade's base key, 0-1-901, under which trade stored the name and
    // the day rate.
    EXPECT_EQ(labour[0].ICD1, 0);
    EXPECT_EQ(labour[0].ICD2, 1);
    EXPECT_EQ(labour[0].ICD3, 901);
    EXPECT_EQ(labour[0].ODRF, 2);

    // Not the base table that needs fills, where SetUp alone inserts five rows, but the totals of
    // the run with one row per trade.
    EXPECT_EQ(RunSql(false, "select count(*) from PNOMU").toInt(0), 1);
}

TEST_F(Premium, TradesAreSummedExactlyWhateverTheOrderOfTheRows)
{
    // Trade 902 gets 0.1 from the first row and 0.506 from the second: the
    // 0.506 enters whole (not as 0.505), giving 0.606 and a labour row of 0.61.
    put(Page::Boq, material(1, 2, 1));   // 901 0.2, 902 0.1, 903 0.05
    put(Page::Boq, material(2, 3, 1));   // 902 0.506
    put(Page::Boq, material(3, 1, 10));  // 901 0.37
    commit();
    ASSERT_EQ(apply(1, "0"), PremiumOutcome::Done);

    EXPECT_EQ(tagged("M").size(), 5u);  // a row needing three trades gives three
    const auto labour = tagged("L");
    ASSERT_EQ(labour.size(), 3u);
    EXPECT_EQ(labour[0].ICD3, 901);
    EXPECT_DOUBLE_EQ(labour[0].INO, 0.57);  // 0.2 + 0.37
    EXPECT_EQ(labour[1].ICD3, 902);
    EXPECT_DOUBLE_EQ(labour[1].INO, 0.61);
    EXPECT_DOUBLE_EQ(labour[1].LRTE, 0);
    EXPECT_EQ(labour[2].ICD3, 903);
    EXPECT_DOUBLE_EQ(labour[2].INO, 0.05);
    // The materials hold orders 1 to 3, so the three labour rows follow as 4, 5 and 6.
    EXPECT_EQ(labour[2].ODRF, 6);
    // The total stays in thousandths here; 0.606 becomes 0.61 only in the labour row.
    EXPECT_DOUBLE_EQ(RunSql(false, "select INO from PNOMU where LCODE=902").toDouble(0), 0.606);
}

TEST_F(Premium, OnlyMaterialRowsCountAndOldRowsAreReplaced)
{
    ChangeRow supplied = material(1, 1, 10);
    supplied.RECV = 5000;   // owner-supplied material counts like any other
    put(Page::Boq, supplied);
    // If counted, each of these rows would add 100 × 0.2 = 20 days to trade 901 and bring in
    // trades 902 and 903. The single total of 0.37 below rules that out.
    for (const char *tag : {"R", "D", "C", "N", "T"}) {
        ChangeRow other = material(2, 2, 100);
        other.TAG = tag;
        put(Page::Boq, other);
    }
    ChangeRow stale = item(list, "M", 0, "옛 공량");
    put(Page::Boq, stale);
    put(Page::Boq, item(list, "L", 9, "옛 인건비"));
    commit();
    ASSERT_EQ(apply(1, "0"), PremiumOutcome::Done);
    ASSERT_EQ(tagged("M").size(), 1u);
    // A count of one could also be the stale row, so the name here and the quantity below prove
    // that it was replaced.
    EXPECT_EQ(tagged("M")[0].NAME, "자재1");
    ASSERT_EQ(tagged("L").size(), 1u);
    EXPECT_DOUBLE_EQ(tagged("L")[0].INO, 0.37);
}

// A list that yields no person-days is still a success: the old rows go, nothing takes their
// place, and the outcome and the 99 are those of a full run.
TEST_F(Premium, ListWithoutMaterialsEndsWithNeitherHeadCountNorLabourRows)
{
    put(Page::Boq, item(list, "M", 0));
    put(Page::Boq, item(list, "L", 1));
    put(Page::Boq, material(2, 99, 3));   // a specification without standard quantities
    commit();
    ASSERT_EQ(apply(1, "15"), PremiumOutcome::Done);
    EXPECT_TRUE(tagged("M").empty());
    EXPECT_TRUE(tagged("L").empty());
    EXPECT_EQ(DlgTag, 99);
}

TEST_F(Premium, MissingTradeDataAndLongNames)
{
    // With an empty name and a negative rate, trade deletes both base rows of 901 and inserts
    // none, while its person-days stay. The labour row is still written, with no name and a zero
    // rate.
    trade(901, "", -1);
    put(Page::Boq, material(1, 1, 10));
    put(Page::Boq, material(2, 2, 1));
    commit();
    ASSERT_EQ(apply(1, "0"), PremiumOutcome::Done);
    const auto labour = tagged("L");
    ASSERT_EQ(labour.size(), 3u);
    EXPECT_EQ(labour[0].STAN, "");
    EXPECT_DOUBLE_EQ(labour[0].LCST11, 0);
    EXPECT_EQ(labour[2].STAN, "특수비계공및기타공종");  // the column keeps 20 bytes
    for (const ChangeRow &h : tagged("M")) {
        if (h.NORT == 903) {
            // At two bytes a syllable, 15 bytes hold seven syllables in 14 bytes; the eighth would
            // be split.
            EXPECT_EQ(h.ETC, "특수비계공및기");    // 15 bytes, no half character
        }
    }
}

TEST_F(Premium, ChangeListCarriesBothSidesAndInsertModePlacesRowsBeforeTheCurrentOne)
{
    put(Page::Change, material(1, 1, 10, Page::Change));  // after: 20
    put(Page::Change, material(2, 3, 1, Page::Change));   // after: 2
    put(Page::Change, item(list, "N", 3, "수기"));
    commit();
    // Two trades are needed and the current row has order 2, so the labour rows take orders 2 and
    // 3 and the rows from there on move down by two, from 2 to 4 and from 3 to 5.
    ASSERT_EQ(apply(2, "0", true, 2), PremiumOutcome::Done);

    const auto heads = tagged("M", Page::Change);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_DOUBLE_EQ(heads[0].LRTE, 0);
    EXPECT_DOUBLE_EQ(heads[0].CNO, 20);

    const auto all = rows(Page::Change, "ABFS='S' and TAG<>'M'");
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].NAME, "자재1");
    EXPECT_EQ(all[1].TAG, "L");
    EXPECT_EQ(all[1].ICD3, 901);
    EXPECT_DOUBLE_EQ(all[1].INO, 0.37);
    // The after side is worked out from CNO on its own: 20 × 0.037.
    EXPECT_DOUBLE_EQ(all[1].CNO, 0.74);
    EXPECT_DOUBLE_EQ(all[1].LCST11, 105005);
    EXPECT_DOUBLE_EQ(all[1].LCTC11, 105005);
    EXPECT_EQ(all[2].ICD3, 902);
    EXPECT_DOUBLE_EQ(all[2].CNO, 1.01);  // 1.012
    EXPECT_EQ(all[3].NAME, "자재3");
    EXPECT_EQ(all[3].ODRF, 4);
    EXPECT_EQ(all[4].ODRF, 5);
}

TEST_F(Premium, BreakdownGetsLabourLinesOnly)
{
    ChangeRow line = material(1, 0, 12.5);
    line.ABFS = "X";
    line.ACODE = 7;
    line.BCODE = 1;
    line.SCODE = 1;
    // A breakdown line uses its codes the other way round: ICD1 to ICD3 name the breakdown, and
    // ACODE to SCODE name the specification, or the trade in a labour line.
    line.ICD1 = line.ICD2 = line.ICD3 = 7;
    put(Page::Boq, line);
    ChangeRow old = line;
    old.TAG = "L";
    old.ODRF = 2;
    put(Page::Boq, old);
    commit();
    ASSERT_EQ(apply(0, "10"), PremiumOutcome::Done);
    EXPECT_EQ(RunSql(false, "select count(*) from NDTAIL where TAG='M'").toInt(0), 0);
    const auto lines = rows(Page::Boq, "ABFS='X' and ICD1=7 and TAG='L'");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].ACODE, 0);
    EXPECT_EQ(lines[0].BCODE, 1);
    EXPECT_EQ(lines[0].SCODE, 901);
    EXPECT_DOUBLE_EQ(lines[0].INO, 0.51);
    EXPECT_EQ(lines[0].ODRF, 2);
}

TEST_F(Premium, RefusalsAndFailuresLeaveTheListAsItWas)
{
    put(Page::Boq, material(1, 1, 10));
    put(Page::Boq, item(list, "M", 0, "옛 공량"));
    put(Page::Boq, item(list, "L", 2, "옛 인건비"));
    commit();

    EXPECT_EQ(apply(1, "-100.5"), PremiumOutcome::RateTooLow);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], QString::fromUtf16(kPremiumRateTooLow));
    EXPECT_NE(DlgTag, 99);

    // Both limits give the same outcome, so the message is what tells them apart.
    EXPECT_EQ(apply(1, "100000000000"), PremiumOutcome::RateTooLow);
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts[1], QString::fromUtf16(kPremiumRateTooHigh));
    // Keeps one message in the log, so that the next failure is again found at index 1.
    messages.texts.removeLast();

    // A rate whose labour rows would be priced beyond the money range.
    RunSql(true, "update NDTAIL set INO = 100000 where TAG = 'P'");
    commit();
    // This rate passes the limit check but fails later: 100,000 × 900,000,000 × 0.037 is about
    // 3.33 × 10^12 days, which at 105,005 a day comes to about 3.5 × 10^17.
    EXPECT_EQ(apply(1, "90000000000"), PremiumOutcome::Failed);
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[1].startsWith(QStringLiteral("공량 산출에 실패했습니다.\n노무비 금액 값이 너무 커서")))
        << messages.texts[1].toStdString();
    EXPECT_NE(DlgTag, 99);
    ASSERT_EQ(tagged("L").size(), 1u);
    EXPECT_EQ(tagged("L")[0].NAME, "옛 인건비");
    messages.texts.removeLast();
    RunSql(true, "update NDTAIL set INO = 10 where TAG = 'P'");
    commit();

    base.detach();  // the base data cannot be read after the old rows are deleted
    PremiumRequest rq;
    rq.list = list;
    EXPECT_EQ(ApplyPremiumRate(base, rq), PremiumOutcome::Failed);
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts[1], "공량 산출에 실패했습니다.\n데이타베이스 작업에 실패했습니다.");
    EXPECT_EQ(tagged("M").size(), 1u);
    EXPECT_EQ(tagged("L").size(), 1u);
    EXPECT_EQ(CountHeadCountRows(Page::Boq, list), 1);
    base.attach(testing_support::baseDbPath());
}

TEST_F(Premium, TheSheetAsksBeforeItDiscardsHeadCounts)
{
    EXPECT_TRUE(MayReplaceHeadCounts(Page::Boq, list));   // none: no question
    EXPECT_TRUE(messages.texts.isEmpty());
    put(Page::Change, item(list, "M", 0));
    commit();
    // The answer is still yes, so true alone proves little. The single message counted below shows
    // that a head count on the Change page raised no question for the Boq page.
    EXPECT_TRUE(MayReplaceHeadCounts(Page::Boq, list));
    messages.answer = false;
    EXPECT_FALSE(MayReplaceHeadCounts(Page::Change, list));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], QString::fromUtf16(kReplaceHeadCountsQuestion));
    EXPECT_FALSE(WantsLabourCountNow());
}

} // namespace
