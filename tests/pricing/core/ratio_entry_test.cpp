// Ratio rows: marks, checks, slots and the factors they write.
#include "pricing_fixture.h"
#include "ratio_entry.h"
#include "sheet_formula.h"

using namespace pricing;
using namespace pricing_test;

namespace {

// The list under test is sheet 1, 2 with orders 1, 2, 3 and 9. The gap before the head-count row
// shows whether a new ratio row counts it when going last, and the row in sheet 1, 3 shows whether
// a step strays into another list.
class Ratio : public PricingDb {
protected:
    void SetUp() override
    {
        PricingDb::SetUp();
        // One item list: material, labour, expense, a head-count row and a
        // row of another list.
        putRow("NDTAIL", 1, 2, 0, 1, "P", "자재");
        putRow("NDTAIL", 1, 2, 0, 2, "L", "노무");
        putRow("NDTAIL", 1, 2, 0, 3, "C", "경비");
        putRow("NDTAIL", 1, 2, 0, 9, "M", "머릿수");
        putRow("NDTAIL", 1, 3, 0, 1, "P", "다른 목록");
        place = sheet(1, 2);
    }

    // Marks the given rows and applies a new ratio in one step. Marking toggles, so naming a row
    // that is still marked from an earlier refused call would unmark it. EXPECT is used because
    // ASSERT cannot leave a function that returns a value.
    RatioResult add(std::initializer_list<int> marks, RatioColumn column = RatioColumn::Material,
                    const char *percent = "3", const QString &name = QStringLiteral("잡  자  재  비"))
    {
        for (int o : marks) EXPECT_TRUE(ToggleRatioMark(place, o));
        BoqDocument().setModified(false);   // the marks are stored rows too; what follows is the ratio's
        return ApplyRatio(place, {name, QStringLiteral("재료비의 %"), *Money::parse(percent), column});
    }
    // Reads the three factors of one slot for the whole list, ratio rows included. The slot number
    // completes the column names, so 2 reads PRT2, LRT2 and SRT2.
    QVector<QVariantList> factors(int slot)
    {
        return rows(QStringLiteral("select ODRF, TAG, PRT%1, LRT%1, SRT%1 from NDTAIL where ACODE = 1 and BCODE = 2 "
                                   "order by ODRF, TAG")
                        .arg(slot));
    }

    ListPlace place;
};

} // namespace

// A candidate shows its order number, or the arrow instead of it when marked. Hence row 2 appears
// with the arrow while rows 1 and 3 keep their numbers.
TEST_F(Ratio, CandidatesLeaveOutRatioSumAndHeadCountRowsAndShowMarks)
{
    putRow("NDTAIL", 1, 2, 0, 5, "T", "합계");
    ASSERT_TRUE(ToggleRatioMark(place, 2));
    ASSERT_TRUE(ToggleRatioMark(place, 9)); // not a candidate: stays unmarked
    QStringList shown;
    for (const RatioCandidate &c : RatioCandidates(place)) shown << c.name + c.shownNumber();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("자재1"), QStringLiteral("노무▶"), QStringLiteral("경비3")}));
    ASSERT_TRUE(ToggleRatioMark(place, 2));
    // After row 2 is toggled back no mark is left, which also shows that the head-count row at 9
    // never took one, although the call on it answered true.
    EXPECT_EQ(count("select count(*) from NDTAIL where MVE = 'T'"), 0);
}

// Each refusal gives one message and stores nothing. Row 1 is marked by the second call and stays
// marked, so the third and fourth calls pass no rows and still have one to work on.
TEST_F(Ratio, ChecksRefuseWithTheirMessagesAndWriteNothing)
{
    BoqDocument().setModified(false);   // the rows seeded above changed the document
    EXPECT_EQ(add({}), RatioResult::NoMarkedRows);
    EXPECT_EQ(add({1}, RatioColumn::Material, "3", QString()), RatioResult::NoName);
    EXPECT_EQ(add({}, RatioColumn::Material, "0"), RatioResult::NoRate);
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("합항목 자료가 선택되지 않았습니다."),
                                           QStringLiteral("비율산 명칭이 입력되지 않았습니다"),
                                           QStringLiteral("비율산 비율내용이 입력되지 않았습니다")}));
    EXPECT_EQ(count("select count(*) from NDTAIL where TAG = 'R'"), 0);
    EXPECT_EQ(count("select count(*) from NDTAIL where MVE = 'T'"), 1); // the marks stay for another try
    // The helper clears the flag after marking, so this looks at the refused ApplyRatio and not at
    // the mark stored before it.
    EXPECT_FALSE(WorkModified());
    // A name of blanks and a negative rate are accepted.
    EXPECT_EQ(add({}, RatioColumn::Labour, "-2.5", QStringLiteral("  ")), RatioResult::Applied);
    // The percentage is stored as a fraction with its sign: -2.5 becomes -0.025, in the labour
    // column that was asked for.
    EXPECT_EQ(factors(1)[0], (QVariantList{1, "P", 0.0, -0.025, 0.0}));
}

// The slot is kept in NORT and decides which of the four factor column groups is written; the
// RatioColumn decides which of PRT, LRT and SRT inside the group. Marks are cleared after each
// success, which is why row 1 can be named again in the third call.
TEST_F(Ratio, NewRatioRowsTakeSlotsOneToFourAndWriteTheirFactorsOnTheMarkedRows)
{
    place.insertMode = false;
    EXPECT_EQ(add({1, 3}, RatioColumn::Material, "3"), RatioResult::Applied);
    EXPECT_TRUE(WorkModified());
    EXPECT_EQ(add({2}, RatioColumn::Labour, "2.5"), RatioResult::Applied);
    EXPECT_EQ(add({1}, RatioColumn::Expense, "10"), RatioResult::Applied);
    EXPECT_EQ(add({3}, RatioColumn::Material, "1"), RatioResult::Applied);
    // The rows go to orders 4 to 7: last means after the ordinary rows, and the head-count row at
    // 9 is not counted.
    EXPECT_EQ(rows("select NORT, ODRF, NAME, UNIT, INO, TAG, MVE, ABFS from NDTAIL where TAG = 'R' order by NORT"),
              (QVector<QVariantList>{{1, 4, QStringLiteral("잡  자  재  비"), QStringLiteral("식"), 1.0, "R", "F", "S"},
                                     {2, 5, QStringLiteral("잡  자  재  비"), QStringLiteral("식"), 1.0, "R", "F", "S"},
                                     {3, 6, QStringLiteral("잡  자  재  비"), QStringLiteral("식"), 1.0, "R", "F", "S"},
                                     {4, 7, QStringLiteral("잡  자  재  비"), QStringLiteral("식"), 1.0, "R", "F", "S"}}));
    // 3 % is written as 0.03 on both marked rows and on the ratio row itself, which thus remembers
    // its own rate and column.
    EXPECT_EQ(factors(1), (QVector<QVariantList>{{1, "P", 0.03, 0.0, 0.0}, {2, "L", 0.0, 0.0, 0.0},
                                                 {3, "C", 0.03, 0.0, 0.0}, {4, "R", 0.03, 0.0, 0.0},
                                                 {5, "R", 0.0, 0.0, 0.0}, {6, "R", 0.0, 0.0, 0.0},
                                                 {7, "R", 0.0, 0.0, 0.0}, {9, "M", 0.0, 0.0, 0.0}}));
    EXPECT_EQ(factors(2)[1], (QVariantList{2, "L", 0.0, 0.025, 0.0}));
    EXPECT_EQ(factors(3)[0], (QVariantList{1, "P", 0.0, 0.0, 0.1}));
    EXPECT_EQ(factors(4)[2], (QVariantList{3, "C", 0.01, 0.0, 0.0}));
    EXPECT_EQ(count("select count(*) from NDTAIL where MVE <> 'F'"), 0);
    EXPECT_EQ(RatioRowCount(place), 4);
    // With four slots taken there is none to give, and the answer is an empty optional rather than
    // a fifth number.
    EXPECT_EQ(NextRatioSlot(place), std::nullopt);
    EXPECT_EQ(RatioRowCount(sheet(1, 3)), 0);
}

// A slot is free when no ratio row in the list has its number. Deleting such a row does not touch
// the factors it left on others, so whoever takes the slot next must clear the whole group first
// or the old rows would count in the new ratio.
TEST_F(Ratio, AFreedSlotIsTakenAgainAndItsStaleFactorsAreCleared)
{
    ASSERT_EQ(add({1}), RatioResult::Applied);
    ASSERT_EQ(add({2}), RatioResult::Applied);
    ASSERT_EQ(add({3}), RatioResult::Applied);
    ASSERT_EQ(add({1}), RatioResult::Applied);
    // The ratio row of slot 1 is deleted; row 1 keeps its old factor.
    RunSql(true, "delete from NDTAIL where TAG = 'R' and NORT = 1");
    ASSERT_TRUE(CommitWork());
    // Slots 2, 3 and 4 are still in use, so the gap is filled and not the number after the
    // highest.
    EXPECT_EQ(NextRatioSlot(place), 1);
    ASSERT_EQ(add({2}, RatioColumn::Labour, "5"), RatioResult::Applied);
    EXPECT_EQ(count("select NORT from NDTAIL where TAG = 'R' and NAME = ? and LRT1 = 0.05",
                    {QStringLiteral("잡  자  재  비")}), 1);
    // Row 1 had 0.03 from the deleted ratio and is not marked for the new one, so it must read 0.
    EXPECT_EQ(factors(1)[0], (QVariantList{1, "P", 0.0, 0.0, 0.0}));
    EXPECT_EQ(factors(1)[1], (QVariantList{2, "L", 0.0, 0.05, 0.0}));
    // A list without ratio rows starts at slot 1 whatever factors remain.
    RunSql(true, "update NDTAIL set PRT2 = 0.5 where ACODE = 1 and BCODE = 3");
    ASSERT_TRUE(CommitWork());
    EXPECT_EQ(NextRatioSlot(sheet(1, 3)), 1);
}

// Editing has two steps. PrepareRatioEdit turns the stored factors back into marks and input
// values, and ApplyRatio with the order of the ratio row rewrites that row in place of adding one.
TEST_F(Ratio, EditKeepsTheSlotAndRewritesTheFactorsOfTheRowsNowMarked)
{
    ASSERT_EQ(add({1}), RatioResult::Applied);                          // slot 1
    ASSERT_EQ(add({1, 3}, RatioColumn::Labour, "2.5"), RatioResult::Applied); // slot 2, row 5
    const auto setup = PrepareRatioEdit(place, 5);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->slot, 2);
    EXPECT_EQ(setup->column, RatioColumn::Labour);
    EXPECT_EQ(setup->percent, *Money::parse("2.5"));
    EXPECT_EQ(setup->name, QStringLiteral("잡  자  재  비"));
    // The ratio row at order 5 carries the factor too but is not marked, since it is not one of
    // the rows it is a ratio of.
    EXPECT_EQ(rows("select ODRF from NDTAIL where MVE = 'T' order by ODRF"), (QVector<QVariantList>{{1}, {3}}));
    // Row 3 is unmarked and row 2 marked during the edit; the column becomes expense.
    ASSERT_TRUE(ToggleRatioMark(place, 3));
    ASSERT_TRUE(ToggleRatioMark(place, 2));
    ASSERT_EQ(ApplyRatio(place, {QStringLiteral("공  구  손  료"), QStringLiteral("인건비의 %"), *Money::parse("4"),
                                 RatioColumn::Expense}, 5),
              RatioResult::Applied);
    // The labour factors 0.025 are gone from rows 1, 3 and 5, and 0.04 stands in the expense
    // column of rows 1, 2 and 5. Changing the column must clear the former one, or the slot would
    // be counted in both.
    EXPECT_EQ(factors(2), (QVector<QVariantList>{{1, "P", 0.0, 0.0, 0.04}, {2, "L", 0.0, 0.0, 0.04},
                                                 {3, "C", 0.0, 0.0, 0.0}, {4, "R", 0.0, 0.0, 0.0},
                                                 {5, "R", 0.0, 0.0, 0.04}, {9, "M", 0.0, 0.0, 0.0}}));
    EXPECT_EQ(rows("select NAME, STAN, NORT from NDTAIL where ODRF = 5 and ACODE = 1 and BCODE = 2"),
              (QVector<QVariantList>{{QStringLiteral("공  구  손  료"), QStringLiteral("인건비의 %"), 2}}));
    EXPECT_EQ(factors(1)[0], (QVariantList{1, "P", 0.03, 0.0, 0.0})); // the other slot is untouched
    EXPECT_EQ(count("select count(*) from NDTAIL where MVE = 'T'"), 0);
}

TEST_F(Ratio, ChangeSheetsAndBreakdownsHaveTheirOwnLists)
{
    putRow("NCHNUS", 1, 2, 0, 1, "P", "자재");
    ListPlace change = sheet(1, 2, 0, Target::ChangeSheet);
    ASSERT_TRUE(ToggleRatioMark(change, 1));
    ASSERT_EQ(ApplyRatio(change, {QStringLiteral("부    자     재"), QString(), *Money::parse("7"), RatioColumn::Material}),
              RatioResult::Applied);
    // In a change sheet the new row gets 1 in both quantity columns, INO and CNO. The empty STAN
    // text passed above is accepted; only the name is required.
    EXPECT_EQ(rows("select INO, CNO, NORT, PRT1, ODRF from NCHNUS where TAG = 'R'"),
              (QVector<QVariantList>{{1.0, 1.0, 1, 0.07, 2}}));
    EXPECT_EQ(rows("select PRT1 from NCHNUS where TAG = 'P'"), (QVector<QVariantList>{{0.07}}));

    ListPlace lines;
    lines.target = Target::Breakdown;
    // Breakdown lines are found by the icd codes of the item, and the sheet codes of the place
    // stay unset. The seeded line therefore gets its ICD values by a separate update.
    lines.icd1 = 3; lines.icd2 = 1; lines.icd3 = 1;
    lines.insertMode = true;
    lines.currentOrder = 1;
    putRow("NDTAIL", 0, 0, 0, 1, "L", "노무선", "X");
    RunSql(true, "update NDTAIL set ICD1 = 3, ICD2 = 1, ICD3 = 1 where ABFS = 'X'");
    ASSERT_TRUE(CommitWork());
    ASSERT_TRUE(ToggleRatioMark(lines, 1));
    int order = -1;
    ASSERT_EQ(ApplyRatio(lines, {QStringLiteral("공  구  손  료"), QString(), *Money::parse("3"), RatioColumn::Expense},
                         std::nullopt, &order),
              RatioResult::Applied);
    EXPECT_EQ(order, 1); // before the current line
    // The ratio line takes order 1 and pushes the labour line to 2. Both carry 0.03, so the factor
    // must reach the marked line whatever order it has after the shift.
    EXPECT_EQ(rows("select TAG, ODRF, SRT1, ICD1, ACODE from NDTAIL where ABFS = 'X' order by ODRF"),
              (QVector<QVariantList>{{"R", 1, 0.03, 3, 0}, {"L", 2, 0.03, 3, 0}}));
}

// Clearing takes a target and not a place: the marks of both lists in the table go at once.
TEST_F(Ratio, CancelClearsEveryMarkOfTheTable)
{
    ASSERT_TRUE(ToggleRatioMark(place, 1));
    ASSERT_TRUE(ToggleRatioMark(sheet(1, 3), 1));
    ASSERT_TRUE(ClearRatioMarks(Target::BoqSheet));
    EXPECT_EQ(count("select count(*) from NDTAIL where MVE = 'T'"), 0);
    EXPECT_EQ(RatioLimitText(), QStringLiteral("비율산은 4항목 이상 등록할 수 없습니다."));
}

// Applying a ratio clears old factors, writes new ones, adds a row and removes the marks. The
// insert is made to fail so that each of the other steps can be seen to be undone.
TEST_F(Ratio, AFailedWriteTakesBackEveryStepAndKeepsTheMarks)
{
    refuseInserts(QStringLiteral("new.TAG = 'R'"));
    RunSql(true, "update NDTAIL set PRT1 = 0.5 where ODRF = 2"); // a stale factor of slot 1
    ASSERT_TRUE(CommitWork());
    BoqDocument().setModified(false);   // the rows seeded above changed the document
    EXPECT_EQ(add({1, 3}), RatioResult::Failed);
    EXPECT_EQ(messages.texts, QStringList{FailedChangeText()});
    EXPECT_FALSE(WorkModified());
    // Row 2 still has its stale 0.5 and rows 1 and 3 have no 0.03: neither the clearing nor the
    // writing of slot 1 survived.
    EXPECT_EQ(factors(1), (QVector<QVariantList>{{1, "P", 0.0, 0.0, 0.0}, {2, "L", 0.5, 0.0, 0.0},
                                                 {3, "C", 0.0, 0.0, 0.0}, {9, "M", 0.0, 0.0, 0.0}}));
    // The marks remain, so the user can try again without choosing the rows anew.
    EXPECT_EQ(rows("select ODRF from NDTAIL where MVE = 'T' order by ODRF"), (QVector<QVariantList>{{1}, {3}}));
}

TEST_F(Ratio, AWorkDatabaseGoneIsToldOnceAsAFailedChange)
{
    // Gives the edit step a ratio row to look for at order 4, so that its failure comes from the
    // lost connection and not from a missing row.
    putRow("NDTAIL", 1, 2, 0, 4, "R", "잡  자  재  비");
    ASSERT_TRUE(ToggleRatioMark(place, 1));
    // Committed, because the mark has to survive the disconnects below for the final check.
    ASSERT_TRUE(CommitWork());
    struct Case {
        const char *what;
        std::function<bool()> step;   // true when the step answered a failure
    };
    const Case cases[] = {
        {"marking a row", [&] { return !ToggleRatioMark(place, 2); }},
        {"clearing the marks", [&] { return !ClearRatioMarks(place.target); }},
        {"counting the marked rows",
         [&] {
             return ApplyRatio(place, {QStringLiteral("잡  자  재  비"), QStringLiteral("재료비의 %"), *Money::parse("3"),
                                       RatioColumn::Material}) == RatioResult::Failed;
         }},
        {"reading the ratio row to edit", [&] { return !PrepareRatioEdit(place, 4).has_value(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A recorder for each case, so that the single message and the single beep are counted for
        // that step alone.
        MessageRecorder told;
        work.disconnect();
        EXPECT_TRUE(c.step());
        // Reconnected before the checks, so the next case starts from an open database and fails
        // only through its own disconnect.
        work.connect();
        EXPECT_EQ(told.texts, QStringList{FailedChangeText()});
        EXPECT_EQ(told.captions, QStringList{QStringLiteral("처리실패!!")});
        EXPECT_EQ(told.beeps, 1);
    }
    // Only the mark set at the start is there: the failed marking of row 2 added none and the
    // failed clearing removed none.
    EXPECT_EQ(rows("select ODRF from NDTAIL where MVE = 'T' order by ODRF"), (QVector<QVariantList>{{1}}));
}

// Rows with TAG P, D and N take the value of the formula in NOADD as their quantity. Other rows
// keep theirs even when they hold a valid formula, as the labour row with 2*3 does.
TEST_F(Ratio, LeavingFormulaModeTakesTheQuantitiesOfTheFormulas)
{
    struct Case {
        int odrf;
        const char *noadd;
        double ino; // quantity afterwards (1 before)
    } cases[] = {
        {1, "2*(3.5+1.25)", 9.5},   // a material row takes its formula's value
        {2, "2*3", 1},              // a labour row is not in the mode
        {3, "", 1},                 // an expense row neither
        {9, "4", 1},                // nor a head-count row
    };
    putRow("NDTAIL", 1, 2, 0, 5, "D", "대가");
    putRow("NDTAIL", 1, 2, 0, 6, "N", "직접입력");
    putRow("NDTAIL", 1, 2, 0, 7, "N", "잘못된 식");
    // Blanks around and inside a formula are allowed: this one gives 3. The next gives 3.5, so
    // division keeps its fraction.
    RunSql(true, "update NDTAIL set NOADD = ' 1 + 2 ' where ODRF = 5");
    RunSql(true, "update NDTAIL set NOADD = '7/2' where ODRF = 6");
    // A bracket directly after a number is not read as a multiplication. The formula is invalid
    // and the row keeps its quantity of 1.
    RunSql(true, "update NDTAIL set NOADD = '2(3)' where ODRF = 7");
    // Order 1 also exists in sheet 1, 3, so these updates name the sheet as well.
    for (const Case &c : cases)
        RunSql(true, "update NDTAIL set NOADD = ? where ODRF = ? and ACODE = 1 and BCODE = 2", {c.noadd, c.odrf});
    ASSERT_TRUE(CommitWork());
    // Counts the rows that took a value, those at orders 1, 5 and 6. The invalid formula at 7 is
    // left out without making the call fail.
    EXPECT_EQ(ApplyFormulaQuantities(place), 3);
    EXPECT_TRUE(WorkModified());
    EXPECT_EQ(rows("select ODRF, INO from NDTAIL where ACODE = 1 and BCODE = 2 order by ODRF"),
              (QVector<QVariantList>{{1, 9.5}, {2, 1.0}, {3, 1.0}, {5, 3.0}, {6, 3.5}, {7, 1.0}, {9, 1.0}}));
    EXPECT_TRUE(FormulaCharAccepted(u'('));
    EXPECT_FALSE(FormulaCharAccepted(u'a'));
    EXPECT_FALSE(ShownInFormulaMode(QStringLiteral("L")));
}
