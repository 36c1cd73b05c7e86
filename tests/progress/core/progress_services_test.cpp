// The routines over NMINUS and the module's data module, on a copy of the
// work-database template.
#include "attached_work_db.h"
#include "firebird.h"
#include "progress_module.h"
#include "progress_services.h"
#include "termination_request.h"
#include "test_support.h"
#include "user_message.h"

#include <functional>

#include <gtest/gtest.h>

using namespace progress;

namespace {

// Sets only the place of a row: its level and tag, the three codes of the list it belongs to and
// its order there. Amounts and quantities stay at their defaults.
ProgressRow Row(const char *abfs, const char *tag, int a, int b, int s, int odrf)
{
    ProgressRow r;
    r.ABFS = QString::fromLatin1(abfs);
    r.TAG = QString::fromLatin1(tag);
    r.ACODE = a; r.BCODE = b; r.SCODE = s; r.ODRF = odrf;
    return r;
}

// A work type carries its own level as its tag. SUB 0 means that items lie directly under it, 1
// that a list of the next level does; qty is what the sums from below are multiplied by.
ProgressRow WorkType(const char *abfs, int a, int b, int s, int odrf, int sub, double qty = 1)
{
    ProgressRow r = Row(abfs, abfs, a, b, s, odrf);
    r.SUB = sub;
    r.INO = qty;
    return r;
}

// An item with stored amounts of the three groups.
ProgressRow Item(int a, int b, int s, int odrf, double p, double prev = 0, double now = 0, const char *tag = "P")
{
    ProgressRow r = Row("S", tag, a, b, s, odrf);
    // Material and total get the same figure in each group, so the three parts always agree with
    // the total. Quantities and prices stay empty, which suits tests that only add up stored
    // amounts.
    r.PCST12 = p; r.CSTTAL = p;
    r.PSTA12 = prev; r.CSTALA = prev;
    r.PSTB12 = now; r.CSTBLA = now;
    return r;
}

ProgressRow SumRow(const char *abfs, int a, int b, int s, int kind, int odrf)
{
    ProgressRow r = Row(abfs, "T", a, b, s, odrf);
    r.ICD1 = kind;
    return r;
}

// Gives each test the attached work database and a way to read back one row by its full place in
// the document.
class ProgressWork : public AttachedWorkDb {
protected:
    ProgressWork() : AttachedWorkDb(true) {}

    ProgressRow Find(const char *abfs, int a, int b, int s, int odrf)
    {
        const auto rows = ReadRows(work, QStringLiteral("ABFS = ? AND ACODE = ? AND BCODE = ? AND SCODE = ? AND ODRF = ?"),
                                   {QString::fromLatin1(abfs), a, b, s, odrf});
        // The five fields are expected to name exactly one row. A miss is recorded here and an
        // empty row returned, so the caller's comparisons fail as well instead of reading past the
        // end.
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? ProgressRow() : rows.front();
    }
};

} // namespace

TEST_F(ProgressWork, DocumentRollUpFillsEveryLevel)
{
    const std::vector<ProgressRow> rows = {
        // top 1: items directly under it
        WorkType("A", 1, 0, 0, 1, 0),
        Item(1, 0, 0, 1, 1000, 200, 100),
        Item(1, 0, 0, 2, 500, 0, 50, "N"),
        Item(1, 0, 0, 3, 9999, 9999, 9999, "E"),   // not summed
        SumRow("S", 1, 0, 0, 3, 4),                // not summed either
        // top 2 with quantity 2: a middle list of one item list and one small list
        WorkType("A", 2, 0, 0, 2, 1, 2),
        WorkType("B", 2, 1, 0, 1, 0),
        Item(2, 1, 0, 1, 300, 100),
        WorkType("B", 2, 2, 0, 2, 1),
        WorkType("F", 2, 2, 1, 1, 0, 3),
        Item(2, 2, 1, 1, 10, 0, 10),
        SumRow("B", 2, 3, 0, 1, 3),
        // other content and a non-summed row on the top list, then a 합계
        [] { ProgressRow r = Row("A", "R", 3, 0, 0, 3); r.PCST12 = r.CSTTAL = 7; return r; }(),
        [] { ProgressRow r = Row("A", "E", 4, 0, 0, 4); r.PCST12 = r.CSTTAL = 100000; return r; }(),
        SumRow("A", 5, 0, 0, 3, 5),
    };
    ASSERT_TRUE(ReplaceDocument(work, rows));
    Twelve totals{};
    // The roll-up has to work from the bottom: small lists first, then middle lists, then the top
    // list, since each owner row needs the finished sums beneath it before its own quantity is
    // applied.
    ASSERT_TRUE(RollUpProgressDocument(work, totals));

    const ProgressRow top1 = Find("A", 1, 0, 0, 1);
    // Only the P and N items count: 1000 + 500 = 1500. The E row's 9999 and the sheet's own sum
    // row stay out, and this payment comes to 100 + 50 = 150.
    EXPECT_EQ(top1.PCST11, 1500);
    EXPECT_EQ(top1.CSTTAL, 1500);
    EXPECT_EQ(top1.PSTA12, 200);
    EXPECT_EQ(top1.CSTBLA, 150);

    const ProgressRow small = Find("F", 2, 2, 1, 1);
    // The unit column takes the plain sum of the items and the amount column multiplies it: 10 x 3
    // = 30. That 30 is what the middle row above it receives.
    EXPECT_EQ(small.PCST11, 10);
    EXPECT_EQ(small.PCST12, 30);           // its own quantity 3
    const ProgressRow middle2 = Find("B", 2, 2, 0, 2);
    EXPECT_EQ(middle2.PCST11, 30);
    EXPECT_EQ(middle2.PSTB12, 30);
    const ProgressRow middleSum = Find("B", 2, 3, 0, 3);
    // The 소계 of the middle list covers both of its work types, 300 from the items directly below
    // and 30 from the small list.
    EXPECT_EQ(middleSum.PCST12, 330);
    const ProgressRow top2 = Find("A", 2, 0, 0, 2);
    EXPECT_EQ(top2.PCST11, 330);
    // 330 from the middle list times the quantity 2. The previous payment goes the same way: 100 x
    // 2 = 200.
    EXPECT_EQ(top2.PCST12, 660);           // quantity 2
    EXPECT_EQ(top2.CSTALA, 200);

    const ProgressRow grand = Find("A", 5, 0, 0, 5);
    // The 합계 adds the two work types and the other content (R), 1500 + 660 + 7 = 2167. The E row's
    // 100000 is neither counted nor changed.
    EXPECT_EQ(grand.PCST12, 1500 + 660 + 7);
    EXPECT_EQ(totals[0], Money::fromUnits(2167));
    EXPECT_EQ(Find("A", 4, 0, 0, 4).PCST12, 100000);   // left alone
    EXPECT_TRUE(messages.isEmpty());

    NineSums sums;
    ASSERT_TRUE(SumProgressItems(work, sums, {1, 0, 0}));
    EXPECT_EQ(sums.v[0], Money::fromUnits(1500));
    // No item lies under these codes. The call still succeeds and must clear the sums, which hold
    // the 1500 of the call before.
    ASSERT_TRUE(SumProgressItems(work, sums, {9, 9, 9}));
    EXPECT_EQ(sums, NineSums{});
}

TEST_F(ProgressWork, ListRollUpsChooseTheirList)
{
    ASSERT_TRUE(ReplaceDocument(work, {
        WorkType("F", 1, 2, 1, 1, 0), SumRow("F", 1, 2, 2, 1, 2),
        [] { ProgressRow r = WorkType("F", 1, 2, 3, 3, 0); r.PCST12 = 5; return r; }(),
        WorkType("B", 1, 2, 0, 1, 1),
    }));
    Twelve a{}, b{};
    // With both codes given, the two routines work on the same small list and must agree. The 5
    // sits on a work type of that list and is added as stored; the middle work type next to it is
    // not part of the list.
    ASSERT_TRUE(RollUpProgressTopLevel(work, a, 1, 2));
    ASSERT_TRUE(RollUpProgressSubLevel(work, b, 1, 2));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], Money::fromUnits(5));
}

TEST_F(ProgressWork, RollForwardAndFinalPayment)
{
    ProgressRow partial = Item(1, 0, 0, 1, 0);
    // 3 paid and 2 now stay within the contract of 10, and the three prices are equal, so this
    // item rolls.
    partial.INO = 10; partial.NOA = 3; partial.NOB = 2; partial.PCST11 = partial.PSTA11 = partial.PSTB11 = 100;
    // Paid before as it was paid: what was paid stays so.
    partial.PSTA12 = partial.CSTALA = 300;
    partial.PSTB12 = partial.CSTBLA = 200;
    ProgressRow over = partial;
    // The same item with 9 already paid: 9 + 2 goes beyond 10, so it must keep its this-payment
    // quantity of 2.
    over.ODRF = 2; over.NOA = 9;
    // Other content on a middle list, without quantities: its 40 becomes previous payment.
    ProgressRow other = Row("B", "R", 1, 1, 0, 1);
    other.PSTB12 = other.CSTBLA = 40;
    ASSERT_TRUE(ReplaceDocument(work, {partial, over, other}));
    ASSERT_TRUE(RollForwardDocument(work));
    EXPECT_EQ(Find("S", 1, 0, 0, 1).NOA, 5);
    EXPECT_EQ(Find("S", 1, 0, 0, 1).NOB, 0);
    EXPECT_EQ(Find("S", 1, 0, 0, 2).NOB, 2);
    EXPECT_EQ(Find("B", 1, 1, 0, 1).CSTALA, 40);

    // After the roll 5 of 10 units are paid, so the final payment is the other 5. It has to store
    // the amount as well: 5 x 100 = 500.
    ASSERT_TRUE(FinalPayment(work, {1, 0, 0}));
    const ProgressRow done = Find("S", 1, 0, 0, 1);
    EXPECT_EQ(done.NOB, 5);
    EXPECT_EQ(done.PSTB12, 500);   // stored as a post stores it
    EXPECT_EQ(done.CSTBLA, 500);
}

TEST_F(ProgressWork, RollForwardRefillsTheItemSheetsTotalRows)
{
    // One item rolls (previous 300 + this 100), one is over-paid and keeps its
    // this-payment 50; the sheet's 계 row holds what it showed before.
    ProgressRow rolled = Item(1, 0, 0, 1, 1000, 300, 100), kept = Item(1, 0, 0, 2, 500, 200, 50);
    rolled.INO = kept.INO = 10;
    // 3 + 2 fits into the contract of 10 while 9 + 2 does not, so the roll-forward moves the first
    // item and leaves the second.
    rolled.NOA = 3; kept.NOA = 9;
    rolled.NOB = kept.NOB = 2;
    // The total row starts with the sums from before the roll, 300 + 200 = 500 previous and 100 +
    // 50 = 150 this payment. These go stale as soon as one item rolls.
    ProgressRow total = SumRow("S", 1, 0, 0, 2, 3);
    total.PCST12 = total.CSTTAL = 1500;
    total.PSTA12 = total.CSTALA = 500;
    total.PSTB12 = total.CSTBLA = 150;
    ASSERT_TRUE(ReplaceDocument(work, {WorkType("A", 1, 0, 0, 1, 0), rolled, kept, total}));
    ASSERT_TRUE(RollForwardDocument(work));
    const ProgressRow after = Find("S", 1, 0, 0, 3);
    // The rolled item now has 300 + 100 = 400 previous and the kept one still 200. This payment is
    // only the kept item's 50, and the contract total does not move.
    EXPECT_EQ(after.PSTA12, 600);
    EXPECT_EQ(after.CSTALA, 600);
    EXPECT_EQ(after.PSTB12, 50);
    EXPECT_EQ(after.CSTBLA, 50);
    EXPECT_EQ(after.CSTTAL, 1500);
}

// A termination request that waits stops each long routine between its
// rows: the document stays as it was, nobody is told, and the stop reaches
// the command's edge, which lets the program end.
TEST_F(ProgressWork, ATerminationRequestStopsTheLongRoutinesAndKeepsTheDocument)
{
    ProgressRow rolling = Item(1, 0, 0, 1, 1000, 300, 100);
    rolling.INO = 10;
    rolling.NOA = 3;
    rolling.NOB = 2;
    ASSERT_TRUE(ReplaceDocument(work, {WorkType("A", 1, 0, 0, 1, 0), rolling, SumRow("S", 1, 0, 0, 2, 2)}));
    // The state to compare with after each interrupted routine. A routine that had committed part
    // of its work would show up as a difference.
    const std::vector<ProgressRow> before = ReadRows(work);
    Twelve totals{};
    struct Case {
        const char *what;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"the document's roll-up", [&] { return RollUpProgressDocument(work, totals); }},
        {"the roll-forward", [&] { return RollForwardDocument(work); }},
        {"a document read in", [&] { return ReplaceDocument(work, {Item(2, 0, 0, 1, 5), Item(2, 0, 0, 2, 6)}); }},
    };
    // The request stays pending for all the cases. Each routine has to notice it and throw without
    // using it up, which is checked after the loop.
    testing_support::PendingTerminationRequest request;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.run(), WorkInterrupted);
        EXPECT_EQ(ReadRows(work), before);
    }
    EXPECT_TRUE(request.stillWaiting());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(ProgressWork, ItemSheetTotalsAndOwnerRow)
{
    ASSERT_TRUE(ReplaceDocument(work, {
        WorkType("A", 1, 0, 0, 1, 0, 2),
        Item(1, 0, 0, 1, 100, 10, 1), SumRow("S", 1, 0, 0, 1, 2), Item(1, 0, 0, 3, 50), SumRow("S", 1, 0, 0, 3, 4),
    }));
    Twelve totals{};
    ASSERT_TRUE(RecalcItemList(work, totals, {1, 0, 0}));
    // The 소계 covers only the item above it, 100. The 합계 at the end covers both items, 150, without
    // counting the 소계 again.
    EXPECT_EQ(Find("S", 1, 0, 0, 2).PCST12, 100);
    EXPECT_EQ(Find("S", 1, 0, 0, 4).PCST12, 150);
    EXPECT_EQ(totals[0], Money::fromUnits(150));

    db::Transaction tr(work);
    tr.start();
    // Reading through a transaction returns the rows together with their keys. The key is what
    // WriteOwnerTotals needs to find the row to write, and it is still used after the commit.
    const auto owner = ReadRows(work, tr, QStringLiteral("ABFS = 'A'"), {});
    tr.commit();
    ASSERT_EQ(owner.size(), 1u);
    ASSERT_TRUE(WriteOwnerTotals(work, owner[0].key, totals));
    const ProgressRow top = Find("A", 1, 0, 0, 1);
    EXPECT_EQ(top.PCST11, 150);
    // The owner's quantity is 2, so the contract is 2 x 150 = 300 and the previous payment 2 x 10
    // = 20.
    EXPECT_EQ(top.PCST12, 300);
    EXPECT_EQ(top.PSTA12, 20);
}

TEST_F(ProgressWork, DataModuleCalculatesAndPostsItems)
{
    // The module opens its own connection to the same database file, so the fixture lets go of its
    // connection first and takes it back at the end.
    work.detach();
    TdMf module;
    module.Connect(testing_support::workDbPath());
    ProgressRow item = Row("S", "N", 1, 0, 0, 1);
    ASSERT_TRUE(ReplaceDocument(module.database(), {WorkType("A", 1, 0, 0, 1, 0), item}));

    module.TAmst.open();
    EXPECT_EQ(module.TAmst.text(u"rTg"), QStringLiteral("1"));
    EXPECT_EQ(module.TAmst.text(u"mCstrB"), QStringLiteral("0%"));
    EXPECT_EQ(ProgressLevel(), 0);

    module.TSmst.setTableSelect(QStringLiteral("NMINUS"), ItemListWhere(), ItemListParams({1, 0, 0}),
                                QStringLiteral("ODRF"));
    module.TSmst.open();
    ASSERT_EQ(module.TSmst.rowCount(), 1);
    // Only the quantity and the price are entered. The other amounts checked below come from the
    // calculation that runs when the row is posted.
    module.TSmst.setValue(u"NOB", 2);
    module.TSmst.setValue(u"PSTB11", 1000);
    module.TSmst.post();
    module.TSmst.applyUpdates();
    EXPECT_EQ(module.TSmst.asDouble(u"PCST11"), 1000);   // a typed-in row takes the price
    // 2 units at 1000 make 2000 for this payment. The next check reads the text column of the same
    // amount, trimmed because only the digits matter here.
    EXPECT_EQ(module.TSmst.asDouble(u"CSTBLA"), 2000);
    EXPECT_EQ(module.TSmst.text(u"PSTB22").trimmed(), QStringLiteral("2,000"));
    EXPECT_EQ(module.TSmst.text(u"mCstrB"), QStringLiteral("0%"));   // no contract quantity yet

    // Read from the table rather than from the open dataset, to show that applyUpdates stored the
    // calculated amount too.
    const auto stored = ReadRows(module.database(), QStringLiteral("ABFS = 'S'"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].PSTB12, 2000);
    module.Disconnect();
    work.attach(testing_support::workDbPath());
}

namespace {

// Returns the codes of a list's rows in the order they are read. BCODE tells the rows of a middle
// list apart; for any other level the function gives ACODE.
std::vector<int> CodesInOrder(db::Database &work, const ListScope &scope)
{
    std::vector<int> out;
    for (const ProgressRow &r : ReadRows(work, ListWhere(scope), ListParams(scope)))
        out.push_back(scope.level == 1 ? r.BCODE : r.ACODE);
    return out;
}

} // namespace

TEST_F(ProgressWork, ListRowsAddDeleteAndMove)
{
    // Level 1 with ACODE 7: the middle list under top work type 7.
    const ListScope middle{1, 7, 0, 0};
    std::vector<ProgressRow> rows;
    for (int i = 1; i <= 5; ++i) rows.push_back(WorkType("B", 7, i, 0, i, 0));
    rows.push_back(Item(7, 2, 0, 1, 10));
    rows.push_back(WorkType("F", 7, 2, 1, 1, 0));
    ASSERT_TRUE(ReplaceDocument(work, rows));

    Twelve amounts{};
    // Index 3 is the contract total, which ends up in the row's CSTTAL.
    amounts[3] = Money::fromUnits(6000);
    // With false the row goes to the end whatever place is given: the 3 is passed, but the row
    // gets order 6 after the five present.
    EXPECT_EQ(AddListRow(work, middle, OtherContentRow(middle, QStringLiteral("기타"), amounts), false, 3), 6);
    // With true the row goes in at place 3 and the rows from there on move down by one. New rows
    // take the next free code, here 7, so the list reads 1, 2, 7, 3 and so on, and the row added
    // before moves from order 6 to 7.
    EXPECT_EQ(AddListRow(work, middle, SumRowOf(middle, 3, QStringLiteral("합계")), true, 3), 3);
    EXPECT_EQ(CodesInOrder(work, middle), (std::vector<int>{1, 2, 7, 3, 4, 5, 6}));
    const ProgressRow other = Find("B", 7, 6, 0, 7);
    EXPECT_EQ(other.TAG, QStringLiteral("R"));
    EXPECT_EQ(other.UNIT, QStringLiteral("식"));
    EXPECT_EQ(other.CSTTAL, 6000);
    EXPECT_EQ(Find("B", 7, 7, 0, 3).ICD1, 3);

    // Deleting middle work type 2 takes its small list and items along.
    db::Transaction tr(work);
    tr.start();
    const auto keyed = ReadRows(work, tr, QStringLiteral("ABFS = 'B' AND BCODE = 2"), {});
    tr.commit();
    ASSERT_EQ(keyed.size(), 1u);
    ASSERT_TRUE(DeleteListRow(work, middle, keyed[0].key, keyed[0].row));
    // No level is named in the condition, so it covers the work type itself, its item and its
    // small list.
    EXPECT_TRUE(ReadRows(work, QStringLiteral("ACODE = 7 AND BCODE = 2")).empty());
}

TEST_F(ProgressWork, MarkedRowsMoveOnTheOpenList)
{
    work.detach();
    TdMf module;
    module.Connect(testing_support::workDbPath());
    const ListScope middle{1, 1, 0, 0};
    std::vector<ProgressRow> rows;
    for (int i = 1; i <= 8; ++i) rows.push_back(WorkType("B", 1, i, 0, i, 0));
    ASSERT_TRUE(ReplaceDocument(module.database(), rows));
    module.TBmst.setTableSelect(QStringLiteral("NMINUS"), ListWhere(middle), ListParams(middle), QStringLiteral("ODRF"));
    module.TBmst.open();

    // The fifth placed on the second: 2..4 become 3..5, 6..8 become 7..9.
    module.TBmst.setRecNo(4);
    ToggleMark(module.TBmst);
    EXPECT_EQ(module.TBmst.text(u"rTg"), QStringLiteral("☞"));
    module.TBmst.setRecNo(1);
    // Record numbers count from 0 but the place is an order number counted from 1: the row marked
    // at record 4 goes to order 2, where record 1 stands.
    PlaceMarkedRows(module.TBmst, 2);
    std::vector<std::pair<int, int>> got;
    for (const ProgressRow &r : ReadRows(module.database(), ListWhere(middle), ListParams(middle)))
        got.push_back({r.BCODE, r.ODRF});
    // Moving the fifth row away leaves nobody at order 6, as the rows behind it were pushed on as
    // well. The renumbering below closes that gap.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {5, 2}, {2, 3}, {3, 4}, {4, 5}, {6, 7}, {7, 8}, {8, 9}}));
    EXPECT_EQ(module.TBmst.asInt(u"ODRF"), 2);

    // Renumbering closes the gap and stays on the same place in the list.
    RenumberList(module.TBmst, 6);
    std::vector<int> orders;
    for (const ProgressRow &r : ReadRows(module.database(), ListWhere(middle), ListParams(middle))) orders.push_back(r.ODRF);
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The sixth place now holds work type 6, since the list reads 1, 5, 2, 3, 4, 6, 7, 8.
    EXPECT_EQ(module.TBmst.asInt(u"BCODE"), 6);

    // A marked row before the current one keeps its place.
    module.TBmst.setRecNo(1);
    ToggleMark(module.TBmst);
    module.TBmst.setRecNo(4);
    PlaceMarkedRows(module.TBmst, 5);
    const auto after = ReadRows(module.database(), QStringLiteral("BCODE = 5"));
    ASSERT_EQ(after.size(), 1u);
    // The marked row stands at order 2, before the target place 5, so it is not moved. Its mark
    // must be cleared all the same.
    EXPECT_EQ(after[0].ODRF, 2);
    EXPECT_EQ(after[0].MVE, QStringLiteral("F"));
    module.Disconnect();
    work.attach(testing_support::workDbPath());
}

// The module's connection keeps the document's changed mark: a posted item
// and a roll-up that changes totals mark it, whichever routine wrote them;
// a roll-up over totals already right leaves it unchanged.
TEST_F(ProgressWork, CommittedChangesOfTheDocumentMarkItChanged)
{
    work.detach();
    TdMf module;
    module.Connect(testing_support::workDbPath());
    ASSERT_TRUE(ReplaceDocument(module.database(), {WorkType("A", 1, 0, 0, 1, 0), Item(1, 0, 0, 1, 100)}));
    EXPECT_TRUE(ProgressDocument().WorkModified());
    // Clears the mark that filling the document has set, so the next check sees only what the
    // roll-up does. The same is done before the second roll-up.
    ProgressDocument().markSaved({});
    Twelve totals{};
    // The work type starts with no amount and takes the 100 of its item, which is a real change.
    // The second run finds the same 100 already there and must not mark the document.
    ASSERT_TRUE(RollUpProgressDocument(module.database(), totals));
    EXPECT_TRUE(ProgressDocument().WorkModified()) << "the work type took its item's amount";

    ProgressDocument().markSaved({});
    ASSERT_TRUE(RollUpProgressDocument(module.database(), totals));
    EXPECT_FALSE(ProgressDocument().WorkModified()) << "nothing to change";

    module.TSmst.setTableSelect(QStringLiteral("NMINUS"), ItemListWhere(), ItemListParams({1, 0, 0}),
                                QStringLiteral("ODRF"));
    module.TSmst.open();
    ASSERT_FALSE(module.TSmst.isEmpty());
    module.TSmst.setValue(u"NOB", 1);
    module.TSmst.post();
    // The edit has to reach the table before the mark is checked, since the mark follows what is
    // committed on the module's connection.
    module.TSmst.applyUpdates();
    EXPECT_TRUE(ProgressDocument().WorkModified()) << "a posted item";
}
