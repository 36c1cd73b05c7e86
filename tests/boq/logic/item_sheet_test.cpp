// The item list of one work type: order numbers, typed rows, deletes with
// their cascades, supplied material, the breakdown purge queue and the
// recalculation.

#include "dataset.h"
#include "firebird_store.h"
#include "item_sheet.h"
#include "rollup.h"
#include "stored_rows.h"
#include "work_db_fixture.h"

#include <functional>

using namespace boq;

namespace {

// Three work-type codes, then the level they reach down to. The codes match the 1, 2, 3 that the
// row helpers below write, so their rows land in this sheet. A scope of a top work type fills one
// code and has level 1, as {9, 0, 0, 1} does further down.
const SheetScope kSheet{1, 2, 3, 3};

std::vector<int> Orders(const std::vector<SheetRow> &rows)
{
    std::vector<int> out;
    for (const SheetRow &r : rows) out.push_back(r.row.ODRF);
    return out;
}

// A head-count row belongs to the material of specification (1, 1, k3) and names its trade in
// NORT. RECV holds the days per unit, so its labour is ino × perUnit: a quantity of 4 at 0.1 gives
// 0.4 days. Order 0 keeps it out of the numbered item list.
BoqRow HeadCount(int a, int b, int s, int k3, int trade, double ino, double perUnit)
{
    BoqRow m = Item(a, b, s, "M", 0, ino);
    m.ICD1 = 1;
    m.ICD2 = 1;
    m.ICD3 = k3;
    m.NORT = trade;
    m.RECV = perUnit;
    m.ETC = QStringLiteral("보통인부");
    m.LCST11 = 100000;
    return m;
}

// The codes (1, 1, k3) are the ones HeadCount writes. Two materials with the same k3 share a
// specification, and then the quantity in ino is what tells their head counts apart.
BoqRow Material(int odrf, int k3, double ino, double price)
{
    BoqRow p = Item(1, 2, 3, "P", odrf, ino, price);
    p.ICD1 = 1;
    p.ICD2 = 1;
    p.ICD3 = k3;
    return p;
}

using stored_rows::Rated;

// The slot is stored twice: NORT says which slot the row works on, and Rated puts the rates into
// that slot. Slots count from 1 but the rate arrays from 0, so slot 2 is PRT[1].
BoqRow Ratio(int odrf, int slot, double p, double l = 0, double s = 0)
{
    BoqRow r = Rated(Item(1, 2, 3, "R", odrf, 1), slot, p, l, s);
    r.NORT = slot;
    return r;
}

// The kind in ICD1 decides how far up the sum reaches. A row of kind 1 covers the items since the
// previous sum of kind 1.
BoqRow Sum(int odrf, int kind)
{
    BoqRow t = Item(1, 2, 3, "T", odrf);
    t.ICD1 = kind;
    return t;
}

// (k1, 0, 0) is the key under which the item's breakdown lines are stored, so it must match the
// first three arguments of the Line rows that price it.
BoqRow Breakdown(int odrf, int k1, double ino)
{
    BoqRow d = Item(1, 2, 3, "D", odrf, ino);
    d.ICD1 = k1;
    d.ICD2 = 0;
    d.ICD3 = 0;
    return d;
}

class ItemSheetTest : public WorkDbTest {
protected:
    // Orders 1 to 5, each with quantity 1 and prices 100 to 500, so a row that moved can still be
    // recognised.
    void fiveItems()
    {
        for (int i = 1; i <= 5; ++i) insert(Item(1, 2, 3, "N", i, 1, 100 * i));
    }
};

} // namespace

TEST_F(ItemSheetTest, ScopeFollowsTheLevelTheSheetWasOpenedFrom)
{
    insert({Item(1, 0, 0, "N", 1), Item(1, 2, 0, "N", 1), Item(1, 2, 3, "N", 1), Item(1, 2, 3, "M", 0),
            Item(2, 0, 0, "N", 1)});
    // The top scope takes in what lies beneath it: 1/0/0, 1/2/0 and 1/2/3 make three rows. The
    // head count at order 0 is not listed, and work type 2 lies outside. Each deeper scope drops
    // the row of the level above it.
    EXPECT_EQ(ReadSheet(work, SheetScope::of(WorkTypeList::top(), 1)).size(), 3u);
    EXPECT_EQ(ReadSheet(work, SheetScope::of(WorkTypeList::middle(1), 2)).size(), 2u);
    EXPECT_EQ(ReadSheet(work, SheetScope::of(WorkTypeList::small(1, 2), 3)).size(), 1u);
    EXPECT_EQ(SheetScope::of(WorkTypeList::top(), 1).codes(), (rollup::ItemScope{1, 0, 0}));
}

TEST_F(ItemSheetTest, TypedRowsGoBeforeTheCurrentRowOrAfterTheLast)
{
    fiveItems();
    insert(HeadCount(1, 2, 3, 1, 9, 1, 0.5));
    // The new row takes order 3 and the old rows 3 to 5 move to 4 to 6, which is why 품목3 is found
    // at index 3 afterwards. The head count must stay at order 0 during the shift.
    EXPECT_EQ(AddItemRow(work, kSheet, 3, {}, {}, {}), 3);
    auto sheet = ReadSheet(work, kSheet);
    EXPECT_EQ(Orders(sheet), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sheet[2].row.NAME, QString());
    EXPECT_EQ(sheet[2].row.TAG, QStringLiteral("N"));
    EXPECT_EQ(sheet[3].row.NAME, QStringLiteral("품목3"));
    EXPECT_EQ(count(QStringLiteral("TAG = 'M' AND ODRF = 0")), 1);
    // Without a current row the new one goes after the last: six rows are there by now, so it gets
    // 7. A work type without rows starts at 1.
    EXPECT_EQ(AddItemRow(work, kSheet, std::nullopt, {}, {}, {}), 7);
    EXPECT_EQ(AddItemRow(work, SheetScope{9, 0, 0, 1}, std::nullopt, {}, {}, {}), 1);
}

TEST_F(ItemSheetTest, DuplicateCopiesNameSpecAndUnitButNoRatioRow)
{
    // The BOQ and the change BOQ copy by the same rules; a change row's copy
    // starts with nothing on its after-change side either.
    const struct {
        const char *name;
        DocTable table;
        // With three rows in the table an appended copy gets order 4 and the source stays at 1.
        // Inserted before row 1, the copy takes order 1 and pushes the source to 2.
        std::optional<int> before;   // insert mode: the current row's order
        int copyOrder, sourceOrder;
    } cases[] = {
        {"BOQ, append mode", DocTable::Boq, std::nullopt, 4, 1},
        {"BOQ, insert mode", DocTable::Boq, 1, 1, 2},
        {"change BOQ, append mode", DocTable::Change, std::nullopt, 4, 1},
        {"change BOQ, insert mode", DocTable::Change, 1, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases for one table share a database, so each empties it first; rows left by the
        // previous case would upset the orders and the final count.
        exec(QStringLiteral("DELETE FROM %1").arg(TableName(c.table)));
        ChangeRow src;
        // The cast assigns just the BoqRow part of the change row, leaving the fields that
        // ChangeRow adds to be set below.
        static_cast<BoqRow &>(src) = Item(1, 2, 3, "P", 1, 4, 1000);
        src.STAN = QStringLiteral("D13");
        src.UNIT = QStringLiteral("톤");
        src.ETC = QStringLiteral("비고");
        // An after-change side of its own, which the copy does not take.
        src.CNO = src.INO + 1;
        src.PCTC11 = src.PCST11 * 1.2;
        src.CTCTAL = src.CNO * src.PCTC11;
        InTransaction(work, [&](db::Transaction &tr) {
            InsertRow(work, tr, c.table, src);
            InsertRow(work, tr, c.table, Ratio(2, 1, 0.05));
            InsertRow(work, tr, c.table, Item(1, 2, 3, "N", 3, 1, 10));
        });
        const auto copy =
            DuplicateItemRow(work, kSheet, keyOf(QStringLiteral("TAG = 'P'"), {}, c.table), c.before, c.table);
        ASSERT_EQ(copy, c.copyOrder);
        // The copy becomes a plain N row although its source is a P row. Quantity, prices, amount
        // and remark start empty, so it adds nothing to the totals until it is filled in.
        const QString copied = QStringLiteral("ODRF = ? AND TAG = 'N' AND NAME = ? AND STAN = 'D13' AND UNIT = ? AND "
                                              "INO = 0 AND PCST11 = 0 AND CSTTAL = 0 AND COALESCE(ETC, '') = '' AND MVE = 'F'");
        EXPECT_EQ(count(copied, {c.copyOrder, src.NAME, QStringLiteral("톤")}, c.table), 1);
        if (c.table == DocTable::Change) {
            EXPECT_EQ(count(QStringLiteral("ODRF = ? AND CNO = 0 AND PCTC11 = 0 AND CTCTAL = 0"), {c.copyOrder}, c.table), 1);
        }
        EXPECT_EQ(count(QStringLiteral("TAG = 'P' AND ODRF = ? AND INO = 4"), {c.sourceOrder}, c.table), 1);
        // A ratio row is refused with an empty result, and the count below shows that nothing was
        // added for it: three rows plus the one copy.
        EXPECT_FALSE(DuplicateItemRow(work, kSheet, keyOf(QStringLiteral("TAG = 'R'"), {}, c.table), c.before, c.table));
        EXPECT_EQ(count(QStringLiteral("1 = 1"), {}, c.table), 4);
    }
}

TEST_F(ItemSheetTest, DeletingARatioRowClearsItsSlotOnly)
{
    // The item carries rates in both slots while the ratio row works on slot 2, so clearing too
    // much would show in slot 1.
    insert({Rated(Rated(Item(1, 2, 3, "N", 1, 1, 100), 2, 0.1), 1, 0.2), Ratio(2, 2, 0.1), Item(1, 2, 3, "N", 3, 1, 5)});
    // The result is 2, the order the deleted row had. The row behind it moves up from 3 to 2,
    // leaving no gap.
    EXPECT_EQ(DeleteItemRow(work, kSheet, keyOf(QStringLiteral("TAG = 'R'"))), 2);
    const auto sheet = ReadSheet(work, kSheet);
    ASSERT_EQ(sheet.size(), 2u);
    EXPECT_EQ(sheet[0].row.PRT[1], 0);
    EXPECT_EQ(sheet[0].row.PRT[0], 0.2);
    EXPECT_EQ(Orders(sheet), (std::vector<int>{1, 2}));
}

TEST_F(ItemSheetTest, DeletingOneOfTwoMaterialRowsOfASpecTakesOnlyItsOwnHeadCounts)
{
    // Two rows of specification (1,1,5), quantities 10 and 4, each with head
    // counts of trades 1 and 2.
    insert({Material(1, 5, 10, 1000), Material(2, 5, 4, 1000), HeadCount(1, 2, 3, 5, 1, 10, 0.1),
            HeadCount(1, 2, 3, 5, 2, 10, 0.2), HeadCount(1, 2, 3, 5, 1, 4, 0.1), HeadCount(1, 2, 3, 5, 2, 4, 0.2)});
    // Both materials have the same specification, so the specification alone would match all four
    // head counts. The quantity 10 picks the two that belong to this row.
    DeleteItemRow(work, kSheet, keyOf(QStringLiteral("TAG = 'P' AND INO = 10")));
    const auto heads = rows(QStringLiteral("TAG = 'M'"), {}, QStringLiteral("NORT"));
    ASSERT_EQ(heads.size(), 2u);
    for (const BoqRow &h : heads) EXPECT_EQ(h.INO, 4);
    // The labour rows were rebuilt from what is left: trade 1 has 0.4 days.
    const auto labour = rows(QStringLiteral("TAG = 'L'"), {}, QStringLiteral("ICD3"));
    ASSERT_EQ(labour.size(), 2u);
    // No labour rows were inserted, so these come from the delete itself: 4 × 0.1 for trade 1 and
    // 4 × 0.2 for trade 2. A labour row keeps its trade in ICD3, which is why the rows are sorted
    // by it.
    EXPECT_DOUBLE_EQ(labour[0].INO, 0.4);
    EXPECT_DOUBLE_EQ(labour[1].INO, 0.8);

    DeleteItemRow(work, kSheet, keyOf(QStringLiteral("TAG = 'P'")));
    EXPECT_EQ(count(QStringLiteral("TAG = 'M'")), 0);
}

TEST_F(ItemSheetTest, DeletingALabourRowTakesItsTradesHeadCounts)
{
    BoqRow labour = Item(1, 2, 3, "L", 2, 1, 0, 100000);
    // The labour row's ICD3 is matched against NORT of the head counts, so this row stands for
    // trade 1.
    labour.ICD3 = 1;
    insert({Material(1, 5, 10, 1000), labour, HeadCount(1, 2, 3, 5, 1, 10, 0.1), HeadCount(1, 2, 3, 5, 2, 10, 0.2)});
    DeleteItemRow(work, kSheet, keyOf(QStringLiteral("TAG = 'L'")));
    const auto heads = rows(QStringLiteral("TAG = 'M'"));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].NORT, 2);
    // The head count of trade 2 stays, yet no labour row is made from it. Deleting a labour row
    // does not rebuild the others as deleting a material row does.
    EXPECT_EQ(count(QStringLiteral("TAG = 'L'")), 0);
}

TEST_F(ItemSheetTest, DeletedBreakdownRowsArePurgedOnlyWhenNoRowUsesThemAnyMore)
{
    insert({Breakdown(1, 7, 1), Breakdown(2, 8, 1), Item(4, 0, 0, "D", 1, 1), Line(7, 0, 0, "P", 1, 1, 100),
            Line(8, 0, 0, "P", 1, 1, 100)});
    // The item in work type 4 now uses breakdown 8 as well, so that breakdown still has a user
    // once the row in work type 1 is gone.
    exec(QStringLiteral("UPDATE NDTAIL SET ICD1 = 8, ICD2 = 0, ICD3 = 0 WHERE ACODE = 4"));
    DeleteItemRow(work, kSheet, keyOf(QStringLiteral("ABFS = 'S' AND ICD1 = 7")));
    DeleteItemRow(work, kSheet, keyOf(QStringLiteral("ABFS = 'S' AND ICD1 = 8 AND ACODE = 1")));
    // Deleting an item leaves its breakdown lines in place and queues their key. The lines go
    // later, when the purge finds that no item refers to them.
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X'")), 2);
    ASSERT_TRUE(::PurgeQueuedBreakdowns(work));
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 7")), 0);
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 8")), 1);
    // A fresh sheet forgets what was queued.
    exec(QStringLiteral("INSERT INTO DGADEL (ICD1, ICD2, ICD3) VALUES (8, 0, 0)"));
    ClearDeleteQueue(work);
    // With its last user removed, breakdown 8 would now qualify for purging. Its lines survive
    // because the cleared queue no longer names it.
    exec(QStringLiteral("DELETE FROM NDTAIL WHERE ACODE = 4"));
    ASSERT_TRUE(::PurgeQueuedBreakdowns(work));
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 8")), 1);
}

TEST_F(ItemSheetTest, SuppliedMaterialMovesThePriceOutAndBack)
{
    insert({Item(1, 2, 3, "N", 1, 2, 15000, 1000), Item(1, 2, 3, "L", 2, 1, 0, 500)});
    // The key is taken once and used for both switches, so the row must keep its identity while
    // its prices change.
    const QByteArray key = keyOf(QStringLiteral("TAG = 'N'"));
    ASSERT_TRUE(ToggleSuppliedMaterial(work, key));
    BoqRow r = *SheetRowByKey(work, key);
    // The material price is parked in RECV and labour stays, so the total falls to 2 × 1,000 =
    // 2,000. Switching back restores the price and gives 2 × 16,000 = 32,000.
    EXPECT_EQ(r.RECV, 15000);
    EXPECT_EQ(r.PCST11, 0);
    EXPECT_EQ(r.PCST12, 0);
    EXPECT_EQ(r.CSTTAL, 2000);
    ASSERT_TRUE(ToggleSuppliedMaterial(work, key));
    r = *SheetRowByKey(work, key);
    EXPECT_EQ(r.RECV, 0);
    EXPECT_EQ(r.PCST11, 15000);
    EXPECT_EQ(r.CSTTAL, 32000);
    // A labour row is refused.
    EXPECT_FALSE(ToggleSuppliedMaterial(work, keyOf(QStringLiteral("TAG = 'L'"))));
}

TEST(SheetRecalc, RatioRowsTakeTheRatesOfTheirBaseRows)
{
    // A ratio row takes the rows whose rate in its slot equals its own: the 999 at 0.04 stays out
    // of the 0.05 base. Position does not matter, since the fifth row lies below the first ratio
    // row and still counts. That fifth row has rates in both slots and so serves as a base for
    // both ratio rows.
    std::vector<BoqRow> rows{Rated(Item(1, 2, 3, "N", 1, 2, 1000, 500), 1, 0.05),
                             Rated(Item(1, 2, 3, "P", 2, 1, 300), 1, 0.05),
                             Rated(Item(1, 2, 3, "N", 3, 1, 999), 1, 0.04),
                             Ratio(4, 1, 0.05),
                             Rated(Rated(Item(1, 2, 3, "N", 5, -1, 100), 2, 0, 0.1), 1, 0.05),
                             Ratio(6, 2, 0, 0.1)};
    const rollup::LevelTotals t = CalcSheetRows(rows, {});
    // 0.05 × (2 × 1,500 + 300 − 100) = 160; the negative quantity subtracts.
    EXPECT_EQ(rows[3].PCST11, 160);
    EXPECT_EQ(rows[3].LCST11, 0);
    EXPECT_EQ(rows[3].PCST12, 160);
    EXPECT_EQ(rows[3].INO, 1);
    // The base is the row's whole amount and the rate's own column receives the result: 0.1 × −100
    // = −10 goes to labour although the base is material.
    EXPECT_EQ(rows[5].LCST11, -10);
    EXPECT_EQ(rows[5].PCST11, 0);
    // Ratio rows count in the footer like items: material comes to 3,359, labour to 990 and the
    // total to 4,349.
    EXPECT_EQ(t.P, Money::fromUnits(2000 + 300 + 999 - 100 + 160));
    EXPECT_EQ(t.L, Money::fromUnits(1000 - 10));
    EXPECT_EQ(t.T, Money::fromUnits(2000 + 300 + 999 - 100 + 160 + 1000 - 10));
}

TEST(SheetRecalc, SumRowsCoverTheirStretches)
{
    std::vector<BoqRow> rows{Item(1, 2, 3, "N", 1, 1, 10), Item(1, 2, 3, "N", 2, 1, 20), Item(1, 2, 3, "N", 3, 1, 30),
                             Sum(4, 1),                   Item(1, 2, 3, "N", 5, 1, 40), Item(1, 2, 3, "N", 6, 1, 50),
                             Sum(7, 1),                   Sum(8, 2),                   Sum(9, 3)};
    std::vector<size_t> changed;
    const rollup::LevelTotals t = CalcSheetRows(rows, {}, &changed);
    // The first sum covers 10 + 20 + 30 and the second starts afresh after it with 40 + 50. The
    // sum of kind 2 spans both stretches, and the sum of kind 3 gives the same 150 here. Adding
    // sum rows as if they were items would count amounts twice, so the footer too stays at 150.
    EXPECT_EQ(rows[3].PCST12, 60);
    EXPECT_EQ(rows[6].PCST12, 90);
    EXPECT_EQ(rows[7].PCST12, 150);
    EXPECT_EQ(rows[7].CSTTAL, 150);
    EXPECT_EQ(rows[8].CSTTAL, 150);
    EXPECT_EQ(t.T, Money::fromUnits(150));
    EXPECT_EQ(changed, (std::vector<size_t>{3, 6, 7, 8}));
    // The same vector is passed again, still holding four indices. It must come back empty, so the
    // call clears it first and reports no row whose amounts already agree.
    CalcSheetRows(rows, {}, &changed);
    EXPECT_TRUE(changed.empty());
}

TEST(SheetRecalc, BreakdownRowsArePricedFirstSoARatioRowAboveUsesTheirNewPrices)
{
    BreakdownLines lines;
    // The lines give a unit price of 2 × 1,000 material and 2 × 500 labour. With quantity 3 the
    // item amounts to 6,000 + 3,000 = 9,000, and the ratio row takes 0.1 of that, 900. In plain
    // top-to-bottom order the ratio row would see the old amount, zero.
    lines[{7, 0, 0}] = {Line(7, 0, 0, "P", 1, 2, 1000), Line(7, 0, 0, "L", 2, 2, 0, 500)};
    std::vector<BoqRow> rows{Ratio(1, 1, 0.1), Rated(Breakdown(2, 7, 3), 1, 0.1), Breakdown(3, 9, 2)};
    rows[2].PCST11 = 55;   // its lines were deleted
    CalcSheetRows(rows, lines);
    EXPECT_EQ(rows[1].PCST11, 2000);
    EXPECT_EQ(rows[1].LCST11, 1000);
    EXPECT_EQ(rows[1].PCST12, 6000);
    EXPECT_EQ(rows[1].CSTTAL, 9000);
    EXPECT_EQ(rows[0].PCST11, 900);
    // Key (9, 0, 0) has no entry in lines, so the old price of 55 is cleared and not kept.
    EXPECT_EQ(rows[2].PCST11, 0);
    EXPECT_EQ(rows[2].CSTTAL, 0);
}

TEST_F(ItemSheetTest, RecalculationWritesOnlyWhatChangedAndReturnsTheFooter)
{
    insert({Item(1, 2, 3, "N", 1, 2, 1000, 500), Rated(Item(1, 2, 3, "P", 2, 1, 300), 1, 0.05), Ratio(3, 1, 0.05),
            Sum(4, 3), Item(1, 2, 3, "M", 0, 5, 9999)});
    // The ratio row is 0.05 × 300 = 15, since the first item has no rate. The sum row then holds
    // 2,000 + 1,000 + 300 + 15 = 3,315. The head count's 5 × 9,999 must appear nowhere.
    const rollup::LevelTotals t = CalcSheetTotals(work, kSheet);
    const auto sheet = ReadSheet(work, kSheet);
    EXPECT_EQ(sheet[2].row.PCST11, 15);
    EXPECT_EQ(sheet[3].row.CSTTAL, 3315);
    EXPECT_EQ(t.P, Money::fromUnits(2315));
    EXPECT_EQ(t.L, Money::fromUnits(1000));
    EXPECT_EQ(t.T, Money::fromUnits(3315));
}

namespace {

// The sheet as the item dataset holds it: read through its own statement.
struct HeldSheet {
    explicit HeldSheet(db::Database &work, const QString &order = QStringLiteral("ODRF")) : store(work)
    {
        items.setStore(&store);
        items.setTableSelect(QStringLiteral("NDTAIL"), kSheet.where(), kSheet.params(), order);
        items.open();
    }
    // Declared before items, which holds a pointer to it: members are destroyed in reverse order,
    // so the store outlives the dataset.
    FirebirdStore store;
    Dataset items{QStringLiteral("TSlst")};
};

} // namespace

TEST_F(ItemSheetTest, RecalculationFromTheHeldRowsStoresWhatTheWholeRecalculationStores)
{
    // Stale amounts everywhere: a typed row, a breakdown item priced from its
    // two lines, a rated material row, its ratio row and a subtotal.
    BoqRow breakdown = Rated(Item(1, 2, 3, "D", 2, 3), 1, 0.05);
    breakdown.ICD1 = 7;
    breakdown.ICD2 = 1;
    breakdown.ICD3 = 4;
    insert({Item(1, 2, 3, "N", 1, 2, 1000, 500), breakdown, Rated(Item(1, 2, 3, "P", 3, 1.5, 300.25), 1, 0.05),
            Ratio(4, 1, 0.05), Sum(5, 1), Line(7, 1, 4, "N", 1, 2, 120.5, 30), Line(7, 1, 4, "N", 2, 0.5, 8)});
    // The inserted amounts might already be right. Overwriting them makes sure that the values
    // compared below were written by the recalculation.
    exec(QStringLiteral("UPDATE NDTAIL SET CSTTAL = 1, PCST12 = 1 WHERE ABFS = 'S'"));
    HeldSheet held(work);
    KeptLines kept;
    const std::optional<rollup::LevelTotals> fast = CalcSheetInDataset(work, kSheet, held.items, &kept);
    ASSERT_TRUE(fast.has_value());
    // The key of the breakdown whose lines were needed is handed back to the caller.
    EXPECT_EQ(kept.keys, (std::set<BreakdownKey>{{7, 1, 4}}));
    const auto stored = ReadSheet(work, kSheet);
    ASSERT_EQ(held.items.rowCount(), int(stored.size()));
    for (int i = 0; i < held.items.rowCount(); ++i) {
        // The held rows must show the new amounts without being read again, and the same values
        // must be in the database.
        const RowRef shown(held.items, i);
        EXPECT_EQ(shown.asDouble(u"PCST11"), stored[size_t(i)].row.PCST11) << i;
        EXPECT_EQ(shown.asDouble(u"PCST12"), stored[size_t(i)].row.PCST12) << i;
        EXPECT_EQ(shown.asDouble(u"CSTTAL"), stored[size_t(i)].row.CSTTAL) << i;
    }
    // The amounts went into the dataset as stored values. Left as pending edits they would block
    // the next recalculation from the held rows.
    EXPECT_FALSE(held.items.hasPendingChanges());
    EXPECT_NE(stored[1].row.PCST11, 0) << "the breakdown item is priced from its lines";
    EXPECT_NE(stored[3].row.CSTTAL, 0) << "the ratio row is priced from its base";

    // The full recalculation reads the database itself. Finding every row unchanged afterwards
    // shows that the quick way left the same result, and the footers must agree too.
    const rollup::LevelTotals whole = CalcSheetTotals(work, kSheet);
    const auto after = ReadSheet(work, kSheet);
    for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(after[i].row == stored[i].row) << i;
    EXPECT_EQ(fast->P, whole.P);
    EXPECT_EQ(fast->L, whole.L);
    EXPECT_EQ(fast->S, whole.S);
    EXPECT_EQ(fast->T, whole.T);
}

TEST_F(ItemSheetTest, RecalculationFromTheHeldRowsStepsAsideWhenTheyAreNotTheSheetAsStored)
{
    struct Case {
        const char *name;
        QString order;
        std::function<void(Dataset &)> touch;
    };
    const Case cases[] = {
        {"an edit not stored", QStringLiteral("ODRF"), [](Dataset &ds) { ds.setValue(u"INO", 9.0); }},
        {"a posted edit not applied", QStringLiteral("ODRF"),
         [](Dataset &ds) {
             ds.setValue(u"INO", 9.0);
             ds.post();
         }},
        {"a filter", QStringLiteral("ODRF"),
         [](Dataset &ds) {
             ds.setFilter([](const RowRef &r) { return r.text(u"TAG") == u"N"; });
             ds.setFiltered(true);
         }},
        {"another order", QStringLiteral("ODRF DESC"), [](Dataset &) {}},
        {"rows out of their order", QStringLiteral("ODRF"),
         [](Dataset &ds) { ds.patchStored(0, ds.fieldIndex(u"ODRF"), 99); }},
        {"a closed dataset", QStringLiteral("ODRF"), [](Dataset &ds) { ds.close(); }},
    };
    insert({Item(1, 2, 3, "N", 1, 2, 1000), Item(1, 2, 3, "N", 2, 1, 50)});
    // The right amounts would be 2,000 and 50, so a stored 1 on both rows proves that nothing was
    // written.
    exec(QStringLiteral("UPDATE NDTAIL SET CSTTAL = 1 WHERE ABFS = 'S'"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own dataset, so what one case does to it cannot reach the next.
        HeldSheet held(work, c.order);
        c.touch(held.items);
        EXPECT_FALSE(CalcSheetInDataset(work, kSheet, held.items).has_value());
        EXPECT_EQ(count(QStringLiteral("ABFS = 'S' AND CSTTAL = 1")), 2) << "nothing is written";
    }
}
