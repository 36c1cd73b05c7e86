// Sum rows: their names and where they are inserted.

#include "sum_rows.h"
#include "work_db_fixture.h"

using namespace boq;

// The caption picks the prefix and the rest of the name is fixed: caption 2 gives just eleven
// spaces and 계, while captions 1 and 3 put three spaces and 소 or 합 in front of the same text.
TEST(SumRowNames, FollowTheButtonCaptions)
{
    EXPECT_EQ(SumRowName(SumButtonCaption(2)), QString(11, u' ') + u'계');
    EXPECT_EQ(SumRowName(SumButtonCaption(1)), QStringLiteral("   소") + QString(11, u' ') + u'계');
    EXPECT_EQ(SumRowName(SumButtonCaption(3)), QStringLiteral("   합") + QString(11, u' ') + u'계');
}

class SumRowTest : public WorkDbTest {};

TEST_F(SumRowTest, ATotalAppendedToAnItemSheet)
{
    const SheetScope sheet{1, 2, 0, 2};
    insert({Item(1, 2, 0, "N", 1, 1, 10), Item(1, 2, 0, "N", 2, 1, 20)});
    // With no current row given, the total goes behind the two items, so the order number returned
    // is 3.
    EXPECT_EQ(AddItemSumRow(work, DocTable::Boq, sheet, 2, std::nullopt), 3);
    const BoqRow t = rows(QStringLiteral("TAG = 'T'"))[0];
    EXPECT_EQ(t.NAME, QString(11, u' ') + u'계');
    EXPECT_EQ(t.ABFS, QStringLiteral("S"));
    EXPECT_EQ(t.ICD1, 2);
    EXPECT_EQ(t.ACODE, 1);
    EXPECT_EQ(t.BCODE, 2);
    EXPECT_EQ(t.SCODE, 0);
    // A fresh sum row starts with its amounts and its quantity at zero; the insert adds nothing
    // up, although the sheet already holds priced items.
    EXPECT_EQ(t.PCST12 + t.LCST12 + t.SCST12 + t.CSTTAL + t.INO, 0);
    EXPECT_EQ(t.NOADD, QString());
}

TEST_F(SumRowTest, ASubtotalInsertedOnTheFourthItemShiftsTheRestButNotTheHeadCounts)
{
    const SheetScope sheet{1, 0, 0, 1};
    for (int i = 1; i <= 5; ++i) insert(Item(1, 0, 0, "N", i, 1, i));
    insert(Item(1, 0, 0, "M", 0));
    // Inserting at 4 gives the new row number 4 and moves items 4 and 5 to 5 and 6.
    EXPECT_EQ(AddItemSumRow(work, DocTable::Boq, sheet, 1, 4), 4);
    const auto list = rows(QStringLiteral("ABFS = 'S' AND TAG <> 'M'"));
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[3].TAG, QStringLiteral("T"));
    // Item() builds the name from the order number at creation, so 품목4 now standing at order 5
    // shows which row was shifted.
    EXPECT_EQ(list[4].NAME, QStringLiteral("품목4"));
    EXPECT_EQ(list[4].ODRF, 5);
    EXPECT_EQ(list[5].ODRF, 6);
    EXPECT_EQ(rows(QStringLiteral("TAG = 'M'"))[0].ODRF, 0);
}

TEST_F(SumRowTest, AGrandTotalInTheTopListTakesTheNextCode)
{
    insert({WorkType("A", 1, 0, 0, 1), WorkType("A", 4, 0, 0, 2)});
    // The next code is one above the highest, not the first free one: codes 1 and 4 give 5, while
    // orders 1 and 2 give 3.
    EXPECT_EQ(AddListSumRow(work, WorkTypeList::top(), 3, std::nullopt), 3);
    const BoqRow t = rows(QStringLiteral("TAG = 'T'"))[0];
    EXPECT_EQ(t.ACODE, 5);
    EXPECT_EQ(t.ABFS, QStringLiteral("A"));
    // Work-type rows carry the caption in NOADD and leave NAME empty, the reverse of an item
    // sheet's sum row.
    EXPECT_EQ(t.NOADD, QStringLiteral("   합") + QString(11, u' ') + u'계');
    EXPECT_EQ(t.NAME, QString());
    // The button number passed in is kept in ICD1.
    EXPECT_EQ(t.ICD1, 3);
}

TEST_F(SumRowTest, ASumRowInTheChangeMiddleListCountsChangeRowsOnly)
{
    insert(WorkType("B", 1, 7, 0, 1));   // a BOQ row does not count
    insert(WorkType("B", 1, 2, 0, 1), DocTable::Change);
    // This row belongs to top 3, so its code 9 must not count in the list of top 1: there the
    // highest code is 2, which makes the new one 3.
    insert(WorkType("B", 3, 9, 0, 1), DocTable::Change);
    AddListSumRow(work, WorkTypeList::middle(1, DocTable::Change), 1, std::nullopt);
    const auto change = rows(QStringLiteral("TAG = 'T'"), {}, QStringLiteral("ODRF"), DocTable::Change);
    ASSERT_EQ(change.size(), 1u);
    EXPECT_EQ(change[0].BCODE, 3);
    EXPECT_EQ(change[0].ODRF, 2);
    // A failed ASSERT_TRUE leaves only the lambda, so the start value of -1 makes the check after
    // it fail as well if no row was read.
    double after = -1;
    InTransaction(work, [&](db::Transaction &tr) {
        db::Statement st(work, tr, QStringLiteral("SELECT CNO + PCTC12 + LCTC12 + SCTC12 + CTCTAL FROM NCHNUS WHERE TAG = 'T'"));
        db::Cursor c = st.open(tr);
        ASSERT_TRUE(c.next());
        after = c.toDouble(0);
    });
    EXPECT_EQ(after, 0);
}
