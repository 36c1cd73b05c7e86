// Picking base data into the lists of a document: names, labour rows,
// specifications and base breakdowns, positions and failures.
#include "base_picker.h"
#include "insertion.h"
#include "pricing_fixture.h"
#include "pricing_values.h"
#include "ratio_entry.h"
#include "rollup.h"
#include "work_table_file.h"

#include <algorithm>

using namespace pricing;
using namespace pricing_test;

namespace {

// Loads the names of kind p1 with a blank search and no category, then takes the one whose pcode2
// fits. A missing name is recorded with ADD_FAILURE, which does not stop the test. The empty entry
// returned then goes on into the calls that follow, so later failures in the same test may only be
// its consequence.
NameEntry nameOf(int p1, int p2)
{
    for (const NameEntry &n : LoadNames(QString(), p1, 0))
        if (n.pcode2 == p2) return n;
    ADD_FAILURE() << "no name " << p1 << "," << p2;
    return {};
}

// Here kind is a price kind, unlike the kind of a name. InsertSpecification is not told the price
// kind, so the price a test expects in the stored row is settled by the entry picked here.
SpecEntry specOf(const NameEntry &name, int pcode3, int kind)
{
    for (const SpecEntry &s : LoadSpecifications(name, kind))
        if (s.pcode3 == pcode3) return s;
    ADD_FAILURE() << "no specification " << pcode3;
    return {};
}

// Matches on pcode3 alone, which is enough as long as no two loaded trades share that code.
TradeEntry tradeOf(int code)
{
    for (const TradeEntry &t : LoadTrades())
        if (t.pcode3 == code) return t;
    ADD_FAILURE() << "no trade " << code;
    return {};
}

// Keeps the order of the loaded list, so comparing the result checks the sorting as well as the
// members.
QStringList pnames(const QVector<NameEntry> &names)
{
    QStringList out;
    for (const NameEntry &n : names) out << n.pname;
    return out;
}

} // namespace

// A search with text in it replaces both filters; a blank one leaves them to work, and there 0
// means no limit on that filter. The two long searches sit on either side of the column width: 25
// characters still find the name, 26 find nothing.
TEST_F(PricingDb, NameListFiltersAndTakesTheSearchTextLiterally)
{
    struct Case {
        const char *search;
        int kind, category;
        QStringList expected;
    } cases[] = {
        {"트%자", 0, 0, {QStringLiteral("테스트자재")}},            // "%" is a character, not a wildcard
        {"트_자", 0, 0, {}},                                         // so is "_"
        {"테스트", 2, 1, {QStringLiteral("다른자재"), QStringLiteral("테스트 대가"), QStringLiteral("테스트자재")}}, // search ignores kind and category
        {"   ", 4, 0, {QStringLiteral("굴삭기")}},                   // blanks only: the kind applies
        {"", 0, 3, {QStringLiteral("굴삭기")}},                      // "경비" lists category 2
        {"", 5, 0, {QStringLiteral("긴색인"), QStringLiteral("다른자재"), QStringLiteral("테스트자재")}}, // hidden names never appear
        {"크리트 타", 0, 0, {}},                                     // inner blanks are part of the text
        {"가나다라마바사아자차카타파하가나다라마바사아자차카", 0, 0, {QStringLiteral("긴색인")}},
        {"가나다라마바사아자차카타파하가나다라마바사아자차카타", 0, 0, {}}, // longer than the column: never cut to match
    };
    // Each case compares the whole list, so a name too many fails it just as a missing one does.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(pnames(LoadNames(QString::fromUtf8(c.search), c.kind, c.category)), c.expected);
    }
    EXPECT_EQ(nameOf(4, 1).categoryText(), QStringLiteral("장비"));
}

TEST_F(PricingDb, LabourRowOfEachTargetCarriesTheTradeWhereThatTargetKeepsIt)
{
    const TradeEntry trade = tradeOf(3); // 콘크리트공, 262,018
    struct Case {
        Target target;
        QString table;
        QVariantList expected; // ACODE..SCODE, ICD1..3, LCST11, ABFS
    } cases[] = {
        {Target::Breakdown, "NDTAIL", {0, 1, 3, 7, 8, 9, 262018.0, "X"}},
        {Target::BoqSheet, "NDTAIL", {2, 1, 0, 0, 1, 3, 262018.0, "S"}},
        {Target::ChangeSheet, "NCHNUS", {2, 1, 0, 0, 1, 3, 0.0, "S"}},
    };
    for (const Case &c : cases) {
        ListPlace p = sheet(2, 1, 0, c.target);
        // Set for each target on purpose: the breakdown row must carry 7, 8, 9, while the expected
        // sheet rows show the trade code in those columns, so a place's leftover icd values must
        // not leak into a sheet.
        p.icd1 = 7; p.icd2 = 8; p.icd3 = 9;
        // Cleared before the pick, so that the check after it can only be satisfied by the pick
        // itself.
        BoqDocument().setModified(false);
        ASSERT_EQ(InsertLabourRow(p, trade), PickResult::Inserted);
        EXPECT_TRUE(WorkModified());
        const auto got = rows(QStringLiteral("select ACODE, BCODE, SCODE, ICD1, ICD2, ICD3, LCST11, ABFS, NAME, STAN, "
                                             "UNIT, TAG, MVE, INO, ODRF, NORT, PRT1, SRT4 from %1 where TAG = 'L'")
                                  .arg(c.table));
        ASSERT_EQ(got.size(), 1);
        // The first eight columns differ by target; the ten after them are the same for all three.
        // The quantity starts at 0, and the first row of an empty list gets order 1.
        EXPECT_EQ(got[0].mid(0, 8), c.expected);
        EXPECT_EQ(got[0].mid(8, 10), (QVariantList{QStringLiteral("인    건    비      [품]"), QStringLiteral("콘크리트공"),
                                                   QStringLiteral("인"), "L", "F", 0.0, 1, 0, 0.0, 0.0}));
        // A change sheet keeps the price after the change in a column of its own: LCST11 stays 0
        // and the 262,018 lands in LCTC11.
        if (c.target == Target::ChangeSheet) {
            EXPECT_EQ(count("select count(*) from NCHNUS where LCTC11 = 262018 and CNO = 0"), 1);
        }
        // The first two cases share NDTAIL and the query selects on TAG only, so a row left behind
        // would make the next case find two.
        RunSql(true, QStringLiteral("delete from %1").arg(c.table));
        ASSERT_TRUE(CommitWork());
    }
}

// A duplicate is judged within one list. The refusal gives one message and leaves the document
// unmodified, while the same trade goes into another sheet without complaint.
TEST_F(PricingDb, SecondPickOfATradeIntoOneListIsRefused)
{
    // A trade without a price row is still offered. Its cost is 0 and it can be picked, which the
    // last check confirms with LCST11 = 0 in both stored rows.
    const TradeEntry trade = tradeOf(9); // no price row
    EXPECT_EQ(trade.lcost, Money());
    ASSERT_EQ(InsertLabourRow(sheet(1), trade), PickResult::Inserted);
    // The first pick marked the document as modified. Without this reset the check after the
    // refusal would see that older mark.
    BoqDocument().setModified(false);
    EXPECT_EQ(InsertLabourRow(sheet(1), trade), PickResult::Duplicate);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("이미 투입되어 있는 직종입니다.")});
    EXPECT_FALSE(WorkModified());
    // Another sheet may take it.
    EXPECT_EQ(InsertLabourRow(sheet(1, 1), trade), PickResult::Inserted);
    // Two rows and not three: the refused pick stored nothing. The remark of the trade travels
    // into ETC.
    EXPECT_EQ(count("select count(*) from NDTAIL where ICD3 = 9 and LCST11 = 0 and ETC = '메모'"), 2);
}

// The order a new row gets depends on insertMode. Without it the row goes last; with it the row
// takes currentOrder and the rows from there on move down by one. The order is also handed back
// through the last argument.
TEST_F(PricingDb, NewRowsGoLastOrBeforeTheCurrentRowWithTheShiftInTheSameChange)
{
    const NameEntry remicon = nameOf(1, 1);
    // Empty list: append gives 1, insert mode gives 0 and shifts nothing.
    ListPlace p = sheet(1);
    // Starts at a value no insert gives here, so a call that leaves it unwritten is noticed.
    int order = -1;
    ASSERT_EQ(InsertSpecification(p, remicon, specOf(remicon, 1, 0), &order), PickResult::Inserted);
    EXPECT_EQ(order, 1);
    // This place has insertMode but no currentOrder set, as in a list without rows. The row then
    // gets order 0, unlike the 1 of an append.
    ListPlace empty = sheet(3);
    empty.insertMode = true;
    ASSERT_EQ(InsertSpecification(empty, remicon, specOf(remicon, 1, 0), &order), PickResult::Inserted);
    EXPECT_EQ(order, 0);

    // Sheet 1 already holds the picked row at order 1. These rows add an ordinary one at 2 and a
    // head-count row, TAG M, at 3; the third belongs to sheet 2 and must not move.
    putRow("NDTAIL", 1, 0, 0, 2, "P", "둘");
    putRow("NDTAIL", 1, 0, 0, 3, "M", "머릿수");
    putRow("NDTAIL", 2, 0, 0, 2, "P", "다른 목록");
    p.insertMode = true;
    p.currentOrder = 2;
    // Inserting at 2 moves the ordinary row from 2 to 3, but the head-count row stays at 3, so two
    // rows end up with the same order. The query therefore sorts by NAME as well to give a fixed
    // sequence.
    ASSERT_EQ(InsertSpecification(p, remicon, specOf(remicon, 2, 0), &order), PickResult::Inserted);
    EXPECT_EQ(order, 2);
    EXPECT_EQ(rows("select NAME, ODRF from NDTAIL where ACODE = 1 order by ODRF, NAME"),
              (QVector<QVariantList>{{QStringLiteral("레미콘"), 1}, {QStringLiteral("레미콘"), 2},
                                     {QStringLiteral("둘"), 3}, {QStringLiteral("머릿수"), 3}}));
    EXPECT_EQ(count("select ODRF from NDTAIL where ACODE = 2"), 2);
}

// In insert mode the pick is two writes, the shift of the following rows and the new row. Both
// must succeed or neither may remain, otherwise a refused insert would leave a gap in the order.
TEST_F(PricingDb, FailedInsertTakesBackTheShiftAndSaysSo)
{
    // Makes the database reject the row by its STAN, so the failure comes from the insert and not
    // from a check made before it.
    refuseInserts(QStringLiteral("new.STAN = '무단가공'"));
    putRow("NDTAIL", 1, 0, 0, 1, "P", "하나");
    ListPlace p = sheet(1);
    p.insertMode = true;
    p.currentOrder = 1;
    BoqDocument().setModified(false);   // the rows seeded above changed the document
    EXPECT_EQ(InsertLabourRow(p, tradeOf(9)), PickResult::Failed);
    EXPECT_FALSE(WorkModified());
    EXPECT_EQ(messages.texts, QStringList{FailedChangeText()});
    EXPECT_EQ(messages.captions, QStringList{QStringLiteral("처리실패!!")});
    EXPECT_EQ(messages.beeps, 1);
    // The row is back at order 1. Had the shift been kept, it would stand at 2 with nothing before
    // it.
    EXPECT_EQ(rows("select NAME, ODRF from NDTAIL"), (QVector<QVariantList>{{QStringLiteral("하나"), 1}}));
}

// Kinds 0, 1 and 2 give the first, second and third price, kind 3 the lowest, kind 4 the highest
// and 7 none. A price of 0 counts as absent: for 0 / 1,200 / 1,100 the lowest is 1,100, and kind
// 0, whose own price is missing, gives 1,100 too.
TEST_F(PricingDb, PickedMaterialTakesThePriceOfEachPriceKind)
{
    const NameEntry remicon = nameOf(1, 1);   // 78,000 / 77,500 / 76,000
    const NameEntry partial = nameOf(5, 1);   // 0 / 1,200 / 1,100
    struct Case {
        int kind;
        double remicon, partial;
    } cases[] = {{0, 78000, 1100}, {1, 77500, 1200}, {2, 76000, 1100}, {3, 76000, 1100}, {4, 78000, 1200}, {7, 0, 0}};
    // Each case gets a sheet of its own, since the same specification picked again into one list
    // would be refused as a duplicate.
    int sheetNo = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ListPlace p = sheet(sheetNo++);
        ASSERT_EQ(InsertSpecification(p, remicon, specOf(remicon, 1, c.kind)), PickResult::Inserted);
        ASSERT_EQ(InsertSpecification(p, partial, specOf(partial, 1, c.kind)), PickResult::Inserted);
        const auto got = rows("select PCST11, SCST11, TAG, ICD1, ICD2, ICD3, PCSTA, PCSTB, PCSTC, PAGEA, INO, PCST12 "
                              "from NDTAIL where ACODE = ? order by ODRF", {p.acode});
        ASSERT_EQ(got.size(), 2);
        // The three base prices are stored whatever kind was chosen; only PCST11 follows the kind.
        // The quantity is 0 after a pick, so the amount PCST12 is 0 as well.
        EXPECT_EQ(got[0], (QVariantList{c.remicon, 0.0, "P", 1, 1, 1, 78000.0, 77500.0, 76000.0, "112", 0.0, 0.0}));
        EXPECT_EQ(got[1].mid(0, 6), (QVariantList{c.partial, 0.0, "P", 5, 1, 1}));
    }
    // Hidden specifications are not offered.
    EXPECT_EQ(LoadSpecifications(partial, 0).size(), 2);
}

// Price kind 2 selects the third figure, 80,000. For equipment it goes into the expense column
// SCST11 with TAG C and leaves the material column at 0. In the change sheet the same figure goes
// into SCTC11, and SCST11 stays 0.
TEST_F(PricingDb, EquipmentIsPricedAsExpenseAndTheChangeBoqTakesPricesAfterTheChange)
{
    const NameEntry digger = nameOf(4, 1); // expense 85,000 / 83,000 / 80,000
    ASSERT_EQ(InsertSpecification(sheet(1), digger, specOf(digger, 1, 2)), PickResult::Inserted);
    EXPECT_EQ(rows("select PCST11, SCST11, TAG, PCSTA, PCSTC from NDTAIL"),
              (QVector<QVariantList>{{0.0, 80000.0, "C", 85000.0, 80000.0}}));
    ASSERT_EQ(InsertSpecification(sheet(1, 0, 0, Target::ChangeSheet), digger, specOf(digger, 1, 2)), PickResult::Inserted);
    EXPECT_EQ(rows("select SCST11, SCTC11, PCTC11, TAG, ABFS from NCHNUS"),
              (QVector<QVariantList>{{0.0, 80000.0, 0.0, "C", "S"}}));

    // Into an item's breakdown: the component's key in the owner codes.
    ListPlace bd;
    // A breakdown is addressed by icd1..3 of the item it belongs to. The component's own codes 4,
    // 1, 1 then fill ACODE..SCODE, and the second pick of that component is refused within this
    // breakdown.
    bd.target = Target::Breakdown;
    bd.icd1 = 3; bd.icd2 = 1; bd.icd3 = 1;
    ASSERT_EQ(InsertSpecification(bd, digger, specOf(digger, 1, 2)), PickResult::Inserted);
    EXPECT_EQ(InsertSpecification(bd, digger, specOf(digger, 1, 2)), PickResult::Duplicate);
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("이미 투입되어 있는 자료입니다."));
    EXPECT_EQ(rows("select ACODE, BCODE, SCODE, ICD1, ICD2, ICD3 from NDTAIL where ABFS = 'X'"),
              (QVector<QVariantList>{{4, 1, 1, 3, 1, 1}}));
}

TEST_F(PricingDb, BaseBreakdownsThatCannotBeReadAreToldOnceAndTheCopyIsKept)
{
    const NameEntry name = nameOf(3, 3);
    ASSERT_TRUE(LoadBaseBreakdowns(name, 0));
    // Taken before the connection is cut, to compare with afterwards. A failed load must not empty
    // or half replace the working copy, so the old lines have to stay until the new ones can be
    // read.
    const auto copy = rows("select PCODE3, ODRF, PNAME from DETAIL order by PCODE3, ODRF");
    // An empty copy would make the final comparison pass without proving anything.
    ASSERT_FALSE(copy.isEmpty());
    base.Disconnect();
    EXPECT_FALSE(LoadBaseBreakdowns(name, 0));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("데이타베이스 작업에 실패했습니다.")});
    EXPECT_EQ(rows("select PCODE3, ODRF, PNAME from DETAIL order by PCODE3, ODRF"), copy);
}

TEST_F(PricingDb, BaseBreakdownsArePricedExactlyInTheWorkingCopy)
{
    const NameEntry name = nameOf(3, 3);
    ASSERT_TRUE(LoadBaseBreakdowns(name, 0));
    // Filling the DETAIL working copy is preparation for a pick and does not count as a change of
    // the document.
    EXPECT_FALSE(WorkModified());
    // 1,234.56 is kept as 1,234.5 in the copy.
    EXPECT_EQ(rows("select PCSTT, PNAME, PSTAN, LCOST from DETAIL where TAG = 'P'"),
              (QVector<QVariantList>{{1234.5, QStringLiteral("테스트자재"), QStringLiteral("B"), 0.0}}));
    // A ratio line, which has no component, carries its own texts, so that
    // they stay with it when the breakdown editor moves it.
    EXPECT_EQ(rows("select PNAME, PSTAN, PUNIT from DETAIL where TAG = 'R' and PCODE3 = 1"),
              (QVector<QVariantList>{{QStringLiteral("공구손료"), QStringLiteral("인력품의 3%"), QStringLiteral("식")}}));
    const auto list = LoadBreakdownList(name);
    ASSERT_EQ(list.size(), 1); // the breakdown of ratio lines only is not offered
    const BreakdownEntry &b = list[0];
    EXPECT_EQ(b.petc, QStringLiteral("N003-003-01"));
    EXPECT_EQ(b.pstan, QStringLiteral("규격1"));
    // 0.81 x 1,234.5 = 999.945; 0.5 x 262,018 = 131,009; 3 % of that 3,930.27.
    EXPECT_EQ(b.pcost, Money::fromUnits(999));
    // Each part is cut to whole units, not rounded: 999.945 gives 999 and 3,930.27 gives 3,930.
    EXPECT_EQ(b.lcost, Money::fromUnits(131009));
    EXPECT_EQ(b.scost, Money::fromUnits(3930));
    // The total adds the parts after cutting: 999 + 131,009 + 3,930 = 135,938. Adding first would
    // give 135,939.215 and so 135,939, one more than the columns beside it add up to.
    EXPECT_EQ(b.total, Money::fromUnits(135938));

    // The viewer names and prices the ratio line from its slot.
    const BreakdownView view = LoadBreakdownView(name, 1);
    ASSERT_EQ(view.lines.size(), 3);
    EXPECT_EQ(view.lines[2].pname, QStringLiteral("공구손료"));
    // The viewer keeps the decimals on the line itself and cuts only in its totals.
    EXPECT_EQ(view.lines[2].scstt, *Money::parse("3930.27"));
    EXPECT_EQ(view.lines[1].shownName(), QStringLiteral("인 건 비 [품]"));
    EXPECT_EQ(view.material, Money::fromUnits(999));   // 999.94
    EXPECT_EQ(view.expense, Money::fromUnits(3930));
    EXPECT_EQ(view.total, b.total);   // the whole parts 999 + 131,009 + 3,930, as the list shows
}

// Each sheet gets an item row of its own, but the lines belong to the breakdown's key 3, 3, 1 and
// not to a sheet. The second pick must find them present and not store them again.
TEST_F(PricingDb, OneBreakdownInTwoSheetsKeepsOneSetOfLinesAndPricesBothItems)
{
    const NameEntry name = nameOf(3, 3);
    ASSERT_TRUE(LoadBaseBreakdowns(name, 0));
    const BreakdownEntry b = LoadBreakdownList(name).value(0);
    ASSERT_EQ(InsertBreakdownItem(sheet(1), name, b, 0), PickResult::Inserted);
    ASSERT_EQ(InsertBreakdownItem(sheet(2, 1), name, b, 0), PickResult::Inserted);
    EXPECT_EQ(InsertBreakdownItem(sheet(2, 1), name, b, 0), PickResult::Duplicate);

    // The item rows carry the cut prices of the breakdown list, while the lines checked below keep
    // the exact base price: 0.81 x 1,234.56 = 999.9936, not the 999.945 of the working copy.
    EXPECT_EQ(rows("select ACODE, BCODE, NAME, STAN, UNIT, ETC, PCST11, LCST11, SCST11, TAG, INO from NDTAIL "
                   "where ABFS = 'S' order by ACODE"),
              (QVector<QVariantList>{
                  {1, 0, QStringLiteral("테스트 대가"), QStringLiteral("규격1"), "M2", "N003-003-01", 999.0, 131009.0, 3930.0, "D", 0.0},
                  {2, 1, QStringLiteral("테스트 대가"), QStringLiteral("규격1"), "M2", "N003-003-01", 999.0, 131009.0, 3930.0, "D", 0.0}}));
    // Lines: the material at its uncut price, the labour trade, the ratio
    // line priced from the lines of its slot; stored once under the key.
    EXPECT_EQ(rows("select ODRF, TAG, NAME, STAN, UNIT, ACODE, BCODE, SCODE, INO, PCST11, PCST12, LCST11, LCST12, "
                   "SCST11, SCST12, CSTTAL, SRT1, NORT, PCSTA, PAGEA from NDTAIL where ABFS = 'X' and ICD1 = 3 and "
                   "ICD2 = 3 and ICD3 = 1 order by ODRF"),
              (QVector<QVariantList>{
                  {1, "P", QStringLiteral("테스트자재"), "B", "EA", 5, 1, 2, 0.81, 1234.56, 999.9936, 0.0, 0.0, 0.0, 0.0, 999.9936, 0.0, 0, 1234.56, "3"},
                  {2, "L", QStringLiteral("인    건    비      [품]"), QStringLiteral("콘크리트공"), QStringLiteral("인"), 0, 1, 3, 0.5, 0.0, 0.0, 262018.0, 131009.0, 0.0, 0.0, 131009.0, 0.03, 0, 0.0, ""},
                  {3, "R", QStringLiteral("공구손료"), QStringLiteral("인력품의 3%"), QStringLiteral("식"), 0, 0, 0, 1.0, 0.0, 0.0, 0.0, 0.0, 3930.0, 3930.0, 3930.0, 0.03, 1, 0.0, ""}}));
    // Two items were picked, yet there are three lines and not six.
    EXPECT_EQ(count("select count(*) from NDTAIL where ABFS = 'X'"), 3);
}

// In a change sheet the breakdown becomes one row with TAG N. Its prices go into the columns after
// the change and PCST11 stays 0.
TEST_F(PricingDb, BreakdownIntoAChangeSheetBecomesAnItemPricedAfterTheChange)
{
    const NameEntry name = nameOf(3, 3);
    ASSERT_TRUE(LoadBaseBreakdowns(name, 0));
    ASSERT_EQ(InsertBreakdownItem(sheet(1, 0, 0, Target::ChangeSheet), name, LoadBreakdownList(name).value(0), 0),
              PickResult::Inserted);
    EXPECT_EQ(rows("select TAG, INO, CNO, PCST11, PCTC11, LCTC11, SCTC11, ICD3 from NCHNUS"),
              (QVector<QVariantList>{{"N", 0.0, 0.0, 0.0, 999.0, 131009.0, 3930.0, 1}}));
    // The breakdown's component lines are not copied along; the item carries only the totals.
    EXPECT_EQ(count("select count(*) from NDTAIL"), 0);
}

// Merging multiplies the base quantities by the given factor and adds them to lines with the same
// component, or appends a new line. The ratio line of the base breakdown is not taken over, and
// the merged lines carry no factor of it: SRT1 is 0.
TEST_F(PricingDb, MergeAddsScaledQuantitiesToLinesOfTheSameComponent)
{
    const NameEntry name = nameOf(3, 3);
    ASSERT_TRUE(LoadBaseBreakdowns(name, 0));
    const BreakdownEntry b = LoadBreakdownList(name).value(0);
    ListPlace bd;
    bd.target = Target::Breakdown;
    bd.icd1 = 9; bd.icd2 = 9; bd.icd3 = 9;
    ASSERT_EQ(InsertLabourRow(bd, tradeOf(3)), PickResult::Inserted); // 콘크리트공 already there, INO 0
    ASSERT_EQ(MergeBreakdown(bd, name, b, Money::fromUnits(2), 0), PickResult::Inserted);
    // The trade had quantity 0, so 0 + 0.5 x 2 = 1. The material is new: 0.81 x 2 = 1.62, and 1.62
    // x 1,234.56 = 1,999.9872 is stored cut to 1,999.9.
    EXPECT_EQ(rows("select TAG, ACODE, BCODE, SCODE, INO, PCST11, PCST12, LCST11, SRT1, ODRF from NDTAIL "
                   "where ABFS = 'X' order by ODRF"),
              (QVector<QVariantList>{{"L", 0, 1, 3, 1.0, 0.0, 0.0, 262018.0, 0.0, 1},
                                     {"P", 5, 1, 2, 1.62, 1234.56, 1999.9, 0.0, 0.0, 2}}));
    // Quantity 1 adds the base quantities unchanged.
    ASSERT_EQ(MergeBreakdown(bd, name, b, Money::fromUnits(1), 0), PickResult::Inserted);
    // A second merge is no duplicate but adds again: 1 + 0.5 = 1.5 and 1.62 + 0.81 = 2.43.
    EXPECT_EQ(rows("select INO from NDTAIL where ABFS = 'X' order by ODRF"), (QVector<QVariantList>{{1.5}, {2.43}}));
}

TEST_F(PricingDb, ASheetFilledByPickingPricesAsTheRecalculationDoes)
{
    // F5 a material, F5 a base breakdown, F6 a trade, F8 a ratio row over the
    // material and the trade; then the quantities and the recalculation.
    const ListPlace p = sheet(1);
    const NameEntry remicon = nameOf(1, 1), breakdown = nameOf(3, 3);
    ASSERT_EQ(InsertSpecification(p, remicon, specOf(remicon, 1, 0)), PickResult::Inserted);
    ASSERT_TRUE(LoadBaseBreakdowns(breakdown, 0));
    ASSERT_EQ(InsertBreakdownItem(p, breakdown, LoadBreakdownList(breakdown).value(0), 0), PickResult::Inserted);
    ASSERT_EQ(InsertLabourRow(p, tradeOf(1)), PickResult::Inserted);
    // Marks the material at order 1 and the trade at order 3. The breakdown item at order 2 stays
    // unmarked, so its amounts are not part of the ratio.
    for (int order : {1, 3}) ASSERT_TRUE(ToggleRatioMark(p, order));
    ASSERT_EQ(ApplyRatio(p, {QStringLiteral("잡  자  재  비"), QStringLiteral("재료비의 %"), *Money::parse("3"),
                             RatioColumn::Material}),
              RatioResult::Applied);
    // Picked rows have quantity 0, so without this the recalculation would price nothing. The ELSE
    // branch leaves the ratio row at its own quantity of 1.
    RunSql(true, "update NDTAIL set INO = case ODRF when 1 then 10 when 2 then 3 when 3 then 2 else INO end "
                 "where ABFS = 'S'");
    ASSERT_TRUE(CommitWork());
    ASSERT_TRUE(RecalcBreakdowns(1, 0));
    // The item row multiplies its cut prices by 3: 2,997 + 393,027 + 11,790 = 407,814. The ratio
    // row is cut to 33,111 and appears in the material column chosen for it.
    EXPECT_EQ(rows("select ODRF, TAG, INO, PCST11, LCST11, SCST11, PCST12, LCST12, SCST12, CSTTAL from NDTAIL "
                   "where ABFS = 'S' and TAG in ('D', 'R') order by ODRF"),
              (QVector<QVariantList>{
                  {2, "D", 3.0, 999.0, 131009.0, 3930.0, 2997.0, 393027.0, 11790.0, 407814.0},
                  // 3 % of 10 x 78,000 + 2 x 161,858 = 33,111.48
                  {4, "R", 1.0, 33111.0, 0.0, 0.0, 33111.0, 0.0, 0.0, 33111.0}}));

    // Saved and opened again, the sheet holds the same rows (the work-type
    // row written here by hand is left out: it has no priced columns).
    putRow("NDTAIL", 1, 0, 0, 1, "A", "토목공사", "A");
    // Reads all columns in a fixed sort order, so the comparison after loading covers each stored
    // value and not only the prices.
    const auto before = rows("select * from NDTAIL where ABFS <> 'A' order by ABFS, ACODE, ICD1, ICD2, ICD3, ODRF, TAG");
    const QString file = testing_support::programFolder() + "picked.Jaxo";
    ASSERT_TRUE(boqfile::saveBoqDocument(work.database(), file, QStringLiteral("시험")));
    boqfile::BoqDocumentFile doc;
    ASSERT_TRUE(doc.load(file));
    ASSERT_TRUE(boqfile::loadBoqDocument(work.database(), doc));
    EXPECT_EQ(rows("select * from NDTAIL where ABFS <> 'A' order by ABFS, ACODE, ICD1, ICD2, ICD3, ODRF, TAG"), before);
}

// The sample base data: its breakdowns keep their tool wear through the
// first recalculation, because their ratio lines carry the factors of the
// lines they are a ratio of.
TEST_F(PricingDb, SampleBreakdownsKeepTheirRatioLinesThroughTheRecalculation)
{
    struct Case { int pcode2; int64_t material, labour, expense; };
    const Case cases[] = {
        // 1.02 x 78,000; 0.17 x 262,018 + 0.08 x 161,858 = 57,491.7; 3 % of it 1,724.75
        {1, 79560, 57491, 1724},
        // 149 x 95; 0.2 x 248,538 + 0.1 x 161,858 = 65,893.4; 3 % of it 1,976.80
        {2, 14155, 65893, 1976},
    };
    int list = 0;
    for (const Case &c : cases) {
        const NameEntry name = nameOf(3, c.pcode2);
        ASSERT_TRUE(LoadBaseBreakdowns(name, 0));
        const BreakdownEntry b = LoadBreakdownList(name).value(0);
        ASSERT_EQ(InsertBreakdownItem(sheet(++list), name, b, 0), PickResult::Inserted) << c.pcode2;
        const QString item = QStringLiteral("select PCST11, LCST11, SCST11 from NDTAIL where ABFS = 'S' and TAG = 'D' "
                                            "and ACODE = %1").arg(list);
        const QVector<QVariantList> expected{{double(c.material), double(c.labour), double(c.expense)}};
        // Checked once before and once after the recalculation against the same figures. If the
        // lines lacked their factors, the ratio line would find nothing to take 3 % of and the
        // expense would drop out in the second check.
        EXPECT_EQ(rows(item), expected) << "inserted " << c.pcode2;
        ASSERT_TRUE(RecalcBreakdowns(list, 0));
        EXPECT_EQ(rows(item), expected) << "recalculated " << c.pcode2;
    }
}
