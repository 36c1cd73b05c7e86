// The change line's rules without a database: both sides of the row it
// writes, the difference it shows and where Enter goes.
#include "change_keys.h"
#include "change_line.h"

#include <gtest/gtest.h>

using namespace boq;

namespace {

// Builds what a user would type into the change line: one quantity shared by both sides, then the
// before prices (p, l, s) and the after prices (pc, lc, sc). The two totals are per unit and
// default to 0, which suits a line valued by its prices; a test gives a total when that side has
// no prices.
ChangeLineEntry Entry(LineKind kind, double q, double p, double l, double s, double pc, double lc, double sc,
                      double total = 0, double totalAfter = 0)
{
    ChangeLineEntry e;
    e.before.kind = kind;
    e.before.name = QStringLiteral("토공");
    e.before.quantity = q;
    e.before.material = p;
    e.before.labour = l;
    e.before.expense = s;
    e.before.total = total;
    e.material = pc;
    e.labour = lc;
    e.expense = sc;
    e.total = totalAfter;
    return e;
}

} // namespace

TEST(ChangeLine, RowCarriesBothSides)
{
    struct Case {
        const char *what;
        ChangeLineEntry entry;
        double PCST12, CSTTAL, PCTC12, LCTC12, CTCTAL, difference;
    };
    // Amounts are multiplied by the quantity but the difference is per unit. In the first case 3 ×
    // 100 = 300 and 3 × 120 = 360, yet the difference is 120 - 100 = 20. In the second the typed
    // after total gives 2 × 500 = 1000 with its price amounts left at 0, and the difference is 500
    // - 10 = 490.
    const Case cases[] = {
        {"prices on both sides", Entry(LineKind::WorkType, 3, 100, 0, 0, 120, 0, 0), 300, 300, 360, 0, 360, 20},
        {"after total typed with its prices 0", Entry(LineKind::WorkType, 2, 10, 0, 0, 0, 0, 0, 0, 500), 20, 20, 0, 0,
         1000, 490},
        {"fractional quantity exact", Entry(LineKind::WorkType, 0.3, 0.1, 0, 0, 0.2, 0.1, 0), 0.03, 0.03, 0.06, 0.03,
         0.09, 0.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ChangeRow row = NewChangeLineRow(c.entry, 0);
        // EXPECT_EQ compares doubles exactly, so a binary rounding residue in the 0.3 × 0.1 case
        // would fail here.
        EXPECT_EQ(row.PCST12, c.PCST12);
        EXPECT_EQ(row.CSTTAL, c.CSTTAL);
        EXPECT_EQ(row.PCTC12, c.PCTC12);
        EXPECT_EQ(row.LCTC12, c.LCTC12);
        EXPECT_EQ(row.CTCTAL, c.CTCTAL);
        // The after quantity has no entry of its own; it follows the before quantity.
        EXPECT_EQ(row.CNO, c.entry.before.quantity);
        EXPECT_EQ(ChangeLineDifference(c.entry), Money::fromDouble(c.difference));
    }
}

TEST(ChangeLine, KindAndSubLevels)
{
    struct Case {
        const char *what;
        LineKind kind;
        int level;
        bool sub;
        const char *tag;
        int SUB;
    };
    // A work type takes a tag that depends on its level (A at 0, F at 2), while the other kinds
    // keep their own tag at the level tested. The sub-level flag is set for the ratio line too,
    // but its SUB stays 0.
    const Case cases[] = {
        {"other ratio in the top list", LineKind::OtherRatio, 0, true, "R", 0},
        {"non-summed in the middle list", LineKind::NonSummed, 1, false, "E", 0},
        {"top work type with sub-levels", LineKind::WorkType, 0, true, "A", 1},
        {"small work type keeps the SUB it was loaded with", LineKind::WorkType, 2, true, "F", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChangeLineEntry e = Entry(c.kind, 1, 0, 0, 0, 0, 0, 0);
        e.before.hasSubLevels = c.sub;
        const ChangeRow row = NewChangeLineRow(e, c.level);
        EXPECT_EQ(row.TAG, QString::fromLatin1(c.tag));
        EXPECT_EQ(row.SUB, c.SUB);
        // ABFS follows the list the line is in, whatever its kind, so a ratio line in the top list
        // still carries the top letter.
        EXPECT_EQ(row.ABFS, QString(LevelLetter(c.level)));
    }
}

// A side whose prices are all 0 holds its value only as its amount; an edit
// confirmed unchanged keeps both amounts.
TEST(ChangeLine, EditOfTotalOnlyLineKeepsItsAmounts)
{
    // With quantity 4 the per-unit totals 250 and 300 are stored as 1000 and 1200.
    ChangeRow row = NewChangeLineRow(Entry(LineKind::WorkType, 4, 0, 0, 0, 0, 0, 0, 250, 300), 1);
    ASSERT_EQ(row.CSTTAL, 1000);
    ASSERT_EQ(row.CTCTAL, 1200);
    // Reading the row back has to divide the amounts by the quantity, 1000 / 4 = 250 and 1200 / 4
    // = 300. If the totals came back as 0, applying the entry again would wipe both amounts, since
    // no price could rebuild them.
    const ChangeLineEntry e = ChangeLineEntryOfRow(row);
    EXPECT_EQ(e.before.total, 250);
    EXPECT_EQ(e.total, 300);
    ApplyChangeLineEntry(row, e, 1);
    EXPECT_EQ(row.CSTTAL, 1000);
    EXPECT_EQ(row.CTCTAL, 1200);
}

TEST(ChangeLine, EnterRunsDownTheBeforeColumnAndConfirmsInTheRemark)
{
    struct Case {
        int tag;
        bool beforeTotal, afterTotal;
        int next;
    };
    // The total fields, 6 and 10, are visited only when their side's flag is set. Without it, 5
    // and 9 go straight to the remark, so Enter never crosses from the before prices to the after
    // ones. From the remark the result is 0, meaning no further field.
    const Case cases[] = {
        {1, false, false, 2}, {2, false, false, 3}, {5, true, false, 6}, {5, false, false, kChangeRemarkTag},
        {6, true, true, kChangeRemarkTag}, {7, false, false, 8}, {9, false, true, 10},
        {9, false, false, kChangeRemarkTag}, {10, true, true, kChangeRemarkTag}, {kChangeRemarkTag, true, true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextChangeFieldTag(c.tag, c.beforeTotal, c.afterTotal), c.next) << "from tag " << c.tag;
}

TEST(ChangeSheetKeys, MainGridOfTheAfterSide)
{
    struct Case {
        const char *what;
        int column;
        bool enter, down, sumRow, blocked;
        GridKeyAction want;
    };
    // Wanted actions list take, recalc, nextRow and column, where -1 means no column move. Enter
    // on a price skips the amount beside it, 5 to 7, and from the last price, 9, it goes to 12.
    // With down set, a price or the name goes to the next row instead, but the name does not
    // recalculate, and amount column 10 still moves right.
    const Case cases[] = {
        {"mode on drops every key", 4, true, false, false, true, {}},
        {"sum row drops every key", 2, false, false, true, false, {}},
        {"quantity typed", 4, false, false, false, false, {true, false, false, -1}},
        {"amount column refuses typing", 6, false, false, false, false, {}},
        {"quantity Enter right by 1", 4, true, false, false, false, {true, true, false, 5}},
        {"material price Enter right by 2", 5, true, false, false, false, {true, true, false, 7}},
        {"expense price Enter right by 3", 9, true, false, false, false, {true, true, false, 12}},
        {"price Enter down", 7, true, true, false, false, {true, true, true, -1}},
        {"name Enter down", 1, true, true, false, false, {true, false, true, -1}},
        {"amount Enter moves right", 10, true, true, false, false, {true, false, false, 11}},
    };
    for (const Case &c : cases) {
        const GridKeyAction a = ChangeSheetGridKey(c.column, c.enter, c.down, c.sumRow, c.blocked);
        EXPECT_EQ(a.take, c.want.take) << c.what;
        EXPECT_EQ(a.recalc, c.want.recalc) << c.what;
        EXPECT_EQ(a.nextRow, c.want.nextRow) << c.what;
        EXPECT_EQ(a.column, c.want.column) << c.what;
    }
}

TEST(ChangeSheetKeys, OneLineGridOfTheInitialSide)
{
    struct Case {
        int column;
        bool enter, sumRow;
        GridKeyAction want;
    };
    // This grid has a single line, so there is no down option and Enter wraps from the last
    // column, 7, back to 0. Price column 1 skips amount column 2 and lands on 3; columns 6 and 7
    // move on without recalculating. As in the main grid, the amount refuses typing and a sum row
    // drops the key.
    const Case cases[] = {
        {0, false, false, {true, false, false, -1}}, {2, false, false, {}},
        {0, true, false, {true, true, false, 1}},    {1, true, false, {true, true, false, 3}},
        {5, true, false, {true, true, false, 6}},    {6, true, false, {true, false, false, 7}},
        {7, true, false, {true, false, false, 0}},   {1, true, true, {}},
    };
    for (const Case &c : cases) {
        const GridKeyAction a = InitialSideGridKey(c.column, c.enter, c.sumRow);
        EXPECT_EQ(a.take, c.want.take) << c.column;
        EXPECT_EQ(a.recalc, c.want.recalc) << c.column;
        EXPECT_EQ(a.column, c.want.column) << c.column;
    }
}
