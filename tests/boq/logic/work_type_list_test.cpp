// Work-type lists on a real work database: codes, order numbers, edits,
// deletes with their cascades, moves, totals and the recalculation.

#include "work_db_fixture.h"
#include "work_type_list.h"

using namespace boq;

namespace {

// The defaults give a line of quantity 1 without prices, for tests that look only at codes and
// order numbers.
LineEntry Named(const QString &name, double qty = 1, double p = 0, double l = 0, double s = 0)
{
    LineEntry e;
    e.name = name;
    e.quantity = qty;
    e.material = p;
    e.labour = l;
    e.expense = s;
    return e;
}

// Keeps the order of the rows passed in, so comparing the result with a list of codes also checks
// the sorting. Level 0 reads the code of a top work type.
std::vector<int> Codes(const std::vector<BoqRow> &rows, int level)
{
    std::vector<int> out;
    for (const BoqRow &r : rows) out.push_back(CodeOf(r, level));
    return out;
}

std::vector<int> Orders(const std::vector<BoqRow> &rows)
{
    std::vector<int> out;
    for (const BoqRow &r : rows) out.push_back(r.ODRF);
    return out;
}

class WorkTypeListTest : public WorkDbTest {
protected:
    // Five top work types, codes 1..5 in order 1..5.
    void fiveTops()
    {
        // Code and order start out equal, so after a move or an insert the code tells where a row
        // stood before.
        for (int i = 1; i <= 5; ++i) insert(WorkType("A", i, 0, 0, i));
    }
};

} // namespace

TEST_F(WorkTypeListTest, FirstLineOfAnEmptyListGetsCodeAndOrderOne)
{
    const BoqRow row = AddLine(work, WorkTypeList::top(), Named(QStringLiteral("가설공사")), std::nullopt);
    const auto stored = rows(QStringLiteral("ABFS = 'A'"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].ACODE, 1);
    EXPECT_EQ(stored[0].ODRF, 1);
    EXPECT_EQ(stored[0].UNIT, QStringLiteral("식"));
    EXPECT_EQ(stored[0].TAG, QStringLiteral("A"));
    EXPECT_EQ(stored[0].NOADD, QStringLiteral("가설공사"));
    // AddLine must hand back the row exactly as the database now holds it, including the values it
    // filled in itself, such as the code, the order and the unit.
    EXPECT_EQ(row, stored[0]);
}

TEST_F(WorkTypeListTest, InsertModeShiftsTheRowsFromTheCurrentOneAppendTakesTheNextNumber)
{
    fiveTops();
    // The new row takes order 3 and the old rows 3 to 5 become 4 to 6. Its code is still 6, one
    // above the highest, because codes do not follow the position.
    const BoqRow added = AddLine(work, WorkTypeList::top(), Named(QStringLiteral("삽입")), 3);
    EXPECT_EQ(added.ACODE, 6);
    EXPECT_EQ(added.ODRF, 3);
    const auto list = ListRows(work, WorkTypeList::top());
    EXPECT_EQ(Codes(list, 0), (std::vector<int>{1, 2, 6, 3, 4, 5}));
    EXPECT_EQ(Orders(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Six rows are in the list by now, so an append gets 7.
    EXPECT_EQ(AddLine(work, WorkTypeList::top(), Named(QStringLiteral("끝")), std::nullopt).ODRF, 7);
}

TEST_F(WorkTypeListTest, NewCodesCountOnlyTheirOwnList)
{
    // The rows with ACODE 2 are decoys. In the middle list of top 1 the highest code is 4, so the
    // next is 5; counting the 9 under top 2 would give 10.
    insert({WorkType("A", 1, 0, 0, 1, "A", 1), WorkType("A", 2, 0, 0, 2, "A", 1), WorkType("B", 1, 4, 0, 1),
            WorkType("B", 2, 9, 0, 1), WorkType("F", 1, 4, 7, 1)});
    EXPECT_EQ(AddLine(work, WorkTypeList::middle(1), Named(QStringLiteral("중")), std::nullopt).BCODE, 5);
    // The parent codes 1 and 4 come from the list itself. Only the last level is counted, from 7
    // to 8, and the order goes from 1 to 2.
    const BoqRow small = AddLine(work, WorkTypeList::small(1, 4), Named(QStringLiteral("소")), std::nullopt);
    EXPECT_EQ(small.ACODE, 1);
    EXPECT_EQ(small.BCODE, 4);
    EXPECT_EQ(small.SCODE, 8);
    EXPECT_EQ(small.ODRF, 2);
    EXPECT_EQ(small.ABFS, QStringLiteral("F"));
}

TEST_F(WorkTypeListTest, AFailedInsertLeavesTheOrderNumbersAsTheyWere)
{
    fiveTops();
    // The engine refuses the new row half way through the command.
    exec(QStringLiteral("CREATE TRIGGER REFUSE_NEW FOR NDTAIL BEFORE INSERT AS BEGIN "
                        "IF (NEW.NOADD = 'refused') THEN NEW.ACODE = NULL; END"));
    // Inserting at 2 has to make room by shifting rows 2 to 5. The refused insert must take that
    // shift back too, or the list would keep a hole at 2.
    EXPECT_THROW(AddLine(work, WorkTypeList::top(), Named(QStringLiteral("refused")), 2), db::Error);
    EXPECT_EQ(Orders(ListRows(work, WorkTypeList::top())), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(WorkTypeListTest, EditRewritesTheLineAndLocksNothingItself)
{
    insert(WorkType("A", 1, 0, 0, 1));
    // Quantity 2 with 100 material and 50 labour gives 2 × 150 = 300, the total checked below.
    LineEntry e = Named(QStringLiteral("철근콘크리트"), 2, 100, 50, 0);
    e.remark = QStringLiteral("비고");
    e.hasSubLevels = true;
    EditLine(work, WorkTypeList::top(), 1, e);
    const BoqRow r = rows(QStringLiteral("ABFS = 'A'"))[0];
    EXPECT_EQ(r.NOADD, QStringLiteral("철근콘크리트"));
    EXPECT_EQ(r.CSTTAL, 300);
    EXPECT_EQ(r.ETC, QStringLiteral("비고"));
    EXPECT_EQ(r.SUB, 1);
    // The count looks at the rows stored below, not at the SUB flag: SUB is 1 here, yet the answer
    // is 0 until an item is inserted.
    EXPECT_EQ(CountRowsBelow(work, WorkTypeList::top(), 1), 0);
    insert(Item(1, 0, 0, "N", 1, 1, 10));
    EXPECT_EQ(CountRowsBelow(work, WorkTypeList::top(), 1), 1);
}

TEST_F(WorkTypeListTest, DeletingAWorkTypeTakesItsBranchAndTheBreakdownsOnlyItUsed)
{
    insert({WorkType("A", 1, 0, 0, 1, "A", 1), WorkType("A", 2, 0, 0, 2), WorkType("A", 3, 0, 0, 3, "R"),
            WorkType("B", 1, 1, 0, 1, "B", 1), WorkType("F", 1, 1, 1, 1), Item(1, 1, 1, "D", 1, 1),
            Item(1, 1, 1, "D", 2, 1), Item(2, 0, 0, "D", 1, 1)});
    // Breakdown 7 is used only in the branch of top 1; breakdown 8 also under top 2.
    auto d1 = Item(1, 1, 1, "D", 3, 1);
    // On an item tagged D, ICD1 names the breakdown it uses; the breakdown's own lines have ABFS
    // 'X' and the same number in ICD1.
    d1.ICD1 = 7;
    auto d2 = Item(1, 1, 1, "D", 4, 1);
    d2.ICD1 = 8;
    auto d3 = Item(2, 0, 0, "D", 2, 1);
    d3.ICD1 = 8;
    insert({d1, d2, d3, Line(7, 0, 0, "P", 1, 1, 100), Line(8, 0, 0, "P", 1, 1, 100)});

    // The purge has to tell shared breakdowns from unshared ones: 7 loses its only user and goes,
    // while 8 is still used by d3 under top 2 and stays.
    DeleteLine(work, WorkTypeList::top(), 1);
    EXPECT_EQ(count(QStringLiteral("ACODE = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 7")), 0);
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 8")), 1);
    // The three rows are top 2 itself and its two D items, one of them d3.
    EXPECT_EQ(count(QStringLiteral("ACODE = 2")), 3);
    const auto list = ListRows(work, WorkTypeList::top());
    EXPECT_EQ(Codes(list, 0), (std::vector<int>{2, 3}));
    // Deleting closes the gap: the remaining orders 2 and 3 become 1 and 2.
    EXPECT_EQ(Orders(list), (std::vector<int>{1, 2}));

    // A ratio line goes alone.
    insert(Item(3, 0, 0, "N", 1, 1, 5));
    DeleteLine(work, WorkTypeList::top(), 3);
    // Top 3 was stored with tag R, so deleting it does not cascade and the item with the same
    // ACODE survives.
    EXPECT_EQ(count(QStringLiteral("ACODE = 3 AND ABFS = 'S'")), 1);
    EXPECT_EQ(Orders(ListRows(work, WorkTypeList::top())), (std::vector<int>{1}));
}

TEST_F(WorkTypeListTest, AFailedDeleteKeepsTheBranchAndItsBreakdowns)
{
    auto d = Item(1, 0, 0, "D", 1, 1);
    d.ICD1 = 7;
    insert({WorkType("A", 1, 0, 0, 1, "A", 1), d, Line(7, 0, 0, "P", 1, 1, 100)});
    // The engine refuses the work type's own row, after the purge and the
    // branch's rows went.
    exec(QStringLiteral("CREATE EXCEPTION REFUSED_DELETE 'refused'"));
    // The exception has to exist before a trigger can name it, hence the two separate statements.
    // The condition on ABFS lets the item and breakdown rows be deleted first and stops only at
    // the work type's own row.
    exec(QStringLiteral("CREATE TRIGGER REFUSE_DELETE FOR NDTAIL BEFORE DELETE AS BEGIN "
                        "IF (OLD.ABFS = 'A') THEN EXCEPTION REFUSED_DELETE; END"));
    EXPECT_THROW(DeleteLine(work, WorkTypeList::top(), 1), db::Error);
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 7")), 1);
    // The two rows are the work type and its D item; both must be back after the failure, as must
    // the breakdown line checked above.
    EXPECT_EQ(count(QStringLiteral("ACODE = 1")), 2);
}

TEST_F(WorkTypeListTest, DeletingASmallWorkTypeSparesItsSiblings)
{
    insert({WorkType("F", 1, 2, 1, 1), WorkType("F", 1, 2, 2, 2), Item(1, 2, 1, "N", 1, 1, 10),
            Item(1, 2, 2, "N", 1, 1, 10)});
    // Both small work types share ACODE 1 and BCODE 2, so the delete must match SCODE as well or
    // it would take the sibling's rows along.
    DeleteLine(work, WorkTypeList::small(1, 2), 1);
    EXPECT_EQ(count(QStringLiteral("SCODE = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SCODE = 2")), 2);
    // The sibling was second and moves up to order 1.
    EXPECT_EQ(ListRows(work, WorkTypeList::small(1, 2)).front().ODRF, 1);
}

TEST_F(WorkTypeListTest, MovedRowsLandBeforeTheTargetUpwardAndDownward)
{
    // One upward move, one downward move, and one row dropped on itself, which must leave the list
    // unchanged.
    struct Case {
        int marked;
        int target;
        std::vector<int> order;   // codes in the new order
    } cases[] = {
        {4, 2, {1, 4, 2, 3, 5}},
        {2, 4, {1, 3, 2, 4, 5}},
        {3, 3, {1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        // Each case starts from five fresh rows, because a move can leave gaps in the numbering
        // that would carry over into the next case.
        exec(QStringLiteral("DELETE FROM NDTAIL"));
        fiveTops();
        MarkForMove(work, WorkTypeList::top(), c.marked);
        const int landed = MoveMarkedRows(work, WorkTypeList::top(), c.target);
        const auto list = ListRows(work, WorkTypeList::top());
        EXPECT_EQ(Codes(list, 0), c.order) << c.marked << " to " << c.target;
        // The return value is an order number and not a position in the list: moving 2 to 4 puts
        // code 2 in third place, yet the result is 4.
        EXPECT_EQ(landed, c.target);
        // A finished move also clears its mark; a mark left at T would be moved again by the next
        // call.
        for (const BoqRow &r : list) EXPECT_EQ(r.MVE, QStringLiteral("F"));
    }
}

TEST_F(WorkTypeListTest, MoveKeepsTheNumberingRuleOfAnUpwardMove)
{
    fiveTops();
    MarkForMove(work, WorkTypeList::top(), 4);
    MoveMarkedRows(work, WorkTypeList::top(), 2);
    // The marked row takes the target's number, the rows from the target on
    // move down by one; the gap it left stays until a renumbering.
    EXPECT_EQ(Orders(ListRows(work, WorkTypeList::top())), (std::vector<int>{1, 2, 3, 4, 6}));
    // Traced: code 4 takes order 2, codes 2 and 3 go to 3 and 4, and code 5 goes from 5 to 6.
    // Order 5 is free until this call closes the gap.
    RenumberRows(work, WorkTypeList::top());
    EXPECT_EQ(Orders(ListRows(work, WorkTypeList::top())), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(WorkTypeListTest, ClearingMarksTouchesOnlyTheList)
{
    insert({WorkType("B", 1, 1, 0, 1), WorkType("B", 1, 2, 0, 2), WorkType("B", 2, 1, 0, 1)});
    // Codes repeat between lists, so a mark is found by the list's parent code together with the
    // row's own code. Both lists get one mark here and only the first is cleared.
    MarkForMove(work, WorkTypeList::middle(1), 2);
    MarkForMove(work, WorkTypeList::middle(2), 1);
    ClearMoveMarks(work, WorkTypeList::middle(1));
    EXPECT_EQ(count(QStringLiteral("MVE = 'T'")), 1);
    EXPECT_EQ(count(QStringLiteral("MVE = 'T' AND ACODE = 2")), 1);
}

TEST_F(WorkTypeListTest, RecalculationRollsThreeLevelsUp)
{
    // Top 1 (SUB 1) > middle 1 (SUB 1) > small 1 (quantity 2) with items;
    // middle 2 owns items directly; top 2 (SUB 1) has no middle work types;
    // top 3 is a non-summed line that keeps its values.
    BoqRow small = WorkType("F", 1, 1, 1, 1);
    small.INO = 2;
    BoqRow middle2 = WorkType("B", 1, 2, 0, 2);
    middle2.INO = 3;
    BoqRow keep = WorkType("A", 3, 0, 0, 3, "E");
    keep.PCST11 = keep.PCST12 = keep.CSTTAL = 777;
    // The 55 is an outdated amount on a top that expects middle work types but has none; the
    // recalculation must overwrite it with zero instead of leaving it.
    BoqRow stale = WorkType("A", 2, 0, 0, 2, "A", 1);
    stale.PCST11 = stale.PCST12 = stale.CSTTAL = 55;
    insert({WorkType("A", 1, 0, 0, 1, "A", 1), stale, keep, WorkType("B", 1, 1, 0, 1, "B", 1), middle2, small,
            Item(1, 1, 1, "N", 1, 2, 1000, 500, 0), Item(1, 1, 1, "N", 2, 1, 0, 0, 300),
            Item(1, 2, 0, "N", 1, 1, 100, 0, 0)});

    const rollup::LevelTotals t = RecalcList(work, WorkTypeList::top());
    const BoqRow f = rows(QStringLiteral("ABFS = 'F'"))[0];
    // The PCST11 of a work type is the sum below it for one unit: 2 × 1,000 = 2,000. Its own
    // quantity 2 then gives PCST12 = 4,000.
    EXPECT_EQ(f.PCST11, 2000);
    EXPECT_EQ(f.PCST12, 4000);
    EXPECT_EQ(f.LCST12, 2000);
    EXPECT_EQ(f.SCST12, 600);
    // Labour is 2 × 500 × 2 = 2,000 and expense 300 × 2 = 600, so the total is 4,000 + 2,000 + 600
    // = 6,600.
    EXPECT_EQ(f.CSTTAL, 6600);
    const auto middles = rows(QStringLiteral("ABFS = 'B'"));
    EXPECT_EQ(middles[0].CSTTAL, 6600);
    // Middle 2 has no small level, so its item feeds it directly: 100 for one unit, and 300 with
    // its quantity 3.
    EXPECT_EQ(middles[1].PCST11, 100);
    EXPECT_EQ(middles[1].CSTTAL, 300);
    const auto tops = rows(QStringLiteral("ABFS = 'A'"));
    // Top 1 adds both middles, 6,600 + 300 = 6,900. Each level must be finished before the one
    // above it reads the amounts.
    EXPECT_EQ(tops[0].CSTTAL, 6900);
    EXPECT_EQ(tops[1].CSTTAL, 0);
    EXPECT_EQ(tops[2].CSTTAL, 777);
    // Material is 4,000 + 300. The 777 of the line tagged E is kept on its row but left out of the
    // list's totals.
    EXPECT_EQ(t.P, Money::fromUnits(4300));
    EXPECT_EQ(t.L, Money::fromUnits(2000));
    EXPECT_EQ(t.S, Money::fromUnits(600));
    EXPECT_EQ(t.T, Money::fromUnits(6900));
    // Totals read back from the stored rows must equal the ones the recalculation returned, so
    // neither way of asking may drift from the other.
    EXPECT_EQ(ListTotals(work, WorkTypeList::top()), t);
}

// Amounts of fifteen digits post and roll up exact to the won: each row's
// total is its own material + labour + expense, and the list's totals agree.
TEST_F(WorkTypeListTest, FifteenDigitAmountsRollUpExactly)
{
    // Top 1 has SUB 0 and sums its items directly, while top 2 has SUB 1 and sums through its
    // middle work type, so both paths carry large amounts. A double holds whole numbers exactly up
    // to 2^53, about 9.0 × 10^15, so figures of this size lose nothing in the row fields.
    insert({WorkType("A", 1, 0, 0, 1, "A", 0), WorkType("B", 2, 1, 0, 1, "B", 0), WorkType("A", 2, 0, 0, 2, "A", 1),
            Item(1, 0, 0, "N", 1, 1, 0, 456789012345678, 0), Item(1, 0, 0, "N", 2, 1, 123456789012345, 0, 0),
            Item(1, 0, 0, "N", 3, 1, 0, 0, 100000000000001), Item(2, 1, 0, "N", 1, 1, 0, 0, 222222222222222)});
    const rollup::LevelTotals t = RecalcList(work, WorkTypeList::top());
    const auto items = rows(QStringLiteral("ABFS = 'S' AND ACODE = 1"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].LCST12, 456789012345678);
    EXPECT_EQ(items[0].CSTTAL, 456789012345678);
    EXPECT_EQ(items[1].PCST12, 123456789012345);
    EXPECT_EQ(items[2].SCST12, 100000000000001);
    const auto tops = rows(QStringLiteral("ABFS = 'A'"));
    EXPECT_EQ(tops[0].LCST12, 456789012345678);
    // 456,789,012,345,678 + 123,456,789,012,345 + 100,000,000,000,001 = 680,245,801,358,024.
    // Losing a single won anywhere on the way fails this check.
    EXPECT_EQ(tops[0].CSTTAL, 680245801358024);
    EXPECT_EQ(tops[1].SCST12, 222222222222222);
    EXPECT_EQ(t.P, Money::fromUnits(123456789012345));
    EXPECT_EQ(t.L, Money::fromUnits(456789012345678));
    EXPECT_EQ(t.S, Money::fromUnits(322222222222223));
    EXPECT_EQ(t.T, Money::fromUnits(902468023580246));
    EXPECT_EQ(t.T, t.P + t.L + t.S);
}

TEST_F(WorkTypeListTest, ALowerLevelsTotalsGoIntoTheParentTimesItsQuantity)
{
    BoqRow parent = WorkType("A", 1, 0, 0, 1, "A", 1);
    parent.INO = 2;
    insert(parent);
    // The totals are given as material, labour, expense and sum. They are stored unmultiplied as
    // the parent's unit prices, and its quantity 2 makes the amounts: 100 becomes 200 and 123
    // becomes 246.
    WriteTotalsToRow(work, WorkTypeList::top(), 1,
                     {Money::fromUnits(100), Money::fromUnits(20), Money::fromUnits(3), Money::fromUnits(123)});
    const BoqRow r = rows(QStringLiteral("ABFS = 'A'"))[0];
    EXPECT_EQ(r.PCST11, 100);
    EXPECT_EQ(r.PCST12, 200);
    EXPECT_EQ(r.LCST12, 40);
    EXPECT_EQ(r.SCST12, 6);
    EXPECT_EQ(r.CSTTAL, 246);
}
