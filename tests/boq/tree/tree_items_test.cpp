// The item list of the selected node: loading, storing, purging,
// recalculation; and the breakdown list.
#include "tree_fixture.h"
#include "tree_items.h"

#include <algorithm>

using namespace boqtree;

// Lays out the same small BOQ before each test. The base SetUp has to run first, because put() and
// the session both work through the module it connects.
class TreeItems : public TreeDb {
protected:
    void SetUp() override
    {
        TreeDb::SetUp();
        // 01} 토목 { 01] 토공 (items, a 소계, a breakdown 5), 02] 포장 (breakdown 5) },
        // 02] 가설 (breakdown 6).
        BoqRow subtotal = item(1, 1, 0, "T", 3, "소계");
        subtotal.ICD1 = 1;
        // 터파기 has order 2 and is stored before 운반 with order 1, so a list read in insertion order
        // would not pass for one sorted by ODRF.
        put({workType("A", 1, 0, 0, true, "토목", 1), workType("B", 1, 1, 0, false, "토공", 1),
             workType("B", 1, 2, 0, false, "포장", 2), workType("A", 2, 0, 0, false, "가설", 2),
             item(1, 1, 0, "N", 2, "터파기", 2, 1000), item(1, 1, 0, "N", 1, "운반", 1, 300),
             item(1, 1, 0, "M", 0, "터파기"), subtotal, breakdownItem(1, 1, 0, 5, 4),
             breakdownItem(1, 2, 0, 5, 1), breakdownItem(2, 0, 0, 6, 1), breakdownLine(5, 500),
             breakdownLine(6, 700)});
        session = std::make_unique<TreeItemSession>(*dm);
    }
    // Reads the names by row index, so a test can compare the whole list without stepping the
    // current record itself.
    QStringList names()
    {
        QStringList out;
        Dataset &ds = dm->TSlst;
        for (int i = 0; i < ds.rowCount(); ++i) out << ds.textAt(i, ds.fieldIndex(u"NAME"));
        return out;
    }
    std::unique_ptr<TreeItemSession> session;
};

// Only a path closed by "]" has an item list; "}" marks a node with sub-levels. The fourth number
// of the scope counts the code pairs: "0101]" gives {1, 1, 0, 2} and "010203]" gives {1, 2, 3, 3}.
TEST_F(TreeItems, ScopeOfEachNode)
{
    struct Case {
        const char16_t *path;
        std::optional<boq::SheetScope> scope;
    } cases[] = {
        {u"신축", std::nullopt},
        {u"01} 토목", std::nullopt},
        {u"02] 가설", boq::SheetScope{2, 0, 0, 1}},
        {u"0101] 토공", boq::SheetScope{1, 1, 0, 2}},
        {u"0101} 토공", std::nullopt},
        {u"010203] 소", boq::SheetScope{1, 2, 3, 3}},
    };
    for (const Case &c : cases) EXPECT_EQ(ItemScopeOf(TargetOfPath(QString::fromUtf16(c.path))), c.scope);
}

TEST_F(TreeItems, LeafLoadsItsItemsInOrderAndRecalculates)
{
    const auto sel = session->select(QStringLiteral("0101] 토공"));
    EXPECT_TRUE(sel.changed);
    EXPECT_TRUE(sel.editable);
    // Head counts stay hidden; the order is ODRF.
    EXPECT_EQ(names(), (QStringList{"운반", "터파기", "소계", "대가"}));
    // 300 + 2,000 labour, the breakdown item priced from its line (500).
    EXPECT_EQ(sel.totals.L, Money::fromUnits(2800));
    // The total equals the labour because no row of this list has a material or expense price: 300
    // + 2 × 1,000 + 500 = 2,800.
    EXPECT_EQ(sel.totals.T, Money::fromUnits(2800));
    // The subtotal has order 3, so it sums 운반 and 터파기 (300 + 2,000) and leaves out the breakdown
    // item of order 4 behind it.
    EXPECT_EQ(rows(QStringLiteral("TAG = 'T'"))[0].LCST12, 2300);
    // The BCODE condition is needed because 포장 holds an item of the same breakdown, and that list
    // was not the one selected.
    EXPECT_EQ(rows(QStringLiteral("TAG = 'D' AND BCODE = 1"))[0].LCST11, 500);
}

// post() leaves the edit pending in the dataset. Selecting the same path again must neither reload
// the list, which would lose the edit, nor write it out, so NDTAIL still holds the quantity 1.
TEST_F(TreeItems, SameNodeAgainDoesNothing)
{
    session->select(QStringLiteral("0101] 토공"));
    Dataset &ds = dm->TSlst;
    ds.setRecNo(0);
    ds.setValue(u"INO", 5.0);
    ds.post();
    const auto sel = session->select(QStringLiteral("0101] 토공"));
    EXPECT_FALSE(sel.changed);
    EXPECT_TRUE(ds.hasPendingChanges());
    EXPECT_EQ(rows(QStringLiteral("NAME = ?"), {QStringLiteral("운반")})[0].INO, 1);
}

TEST_F(TreeItems, LeavingForTheRootStoresTheEditsAndShowsNothing)
{
    session->select(QStringLiteral("0101] 토공"));
    Dataset &ds = dm->TSlst;
    ds.setRecNo(0);
    ds.setValue(u"INO", 5.0);
    ds.post();
    // The root has no item list, yet moving to it still counts as leaving 토공, and leaving is what
    // writes the pending quantity 5 to NDTAIL.
    const auto sel = session->select(QStringLiteral("신축"));
    EXPECT_TRUE(sel.changed);
    EXPECT_FALSE(sel.editable);
    EXPECT_EQ(sel.totals, rollup::LevelTotals{});
    // The dataset is expected to stay open with no rows, so code that reads it at the root finds
    // an empty list and not a closed one.
    EXPECT_TRUE(ds.isOpen());
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("NAME = ?"), {QStringLiteral("운반")})[0].INO, 5);
    EXPECT_EQ(session->lastPath(), QStringLiteral("신축"));
}

// Deleting an item does not touch its breakdown lines at once. They go when the list is left, and
// only if no other item in the BOQ has the same key.
TEST_F(TreeItems, DeletedBreakdownLosesItsLinesOnlyWhenUnused)
{
    // Breakdown 5 is still used under 포장; breakdown 6 only under 가설.
    session->select(QStringLiteral("0101] 토공"));
    Dataset &ds = dm->TSlst;
    ASSERT_TRUE(ds.locate(u"TAG", QStringLiteral("D")));
    session->deleteRow(ds.rowKey(ds.recNo()));
    session->select(QStringLiteral("02] 가설"));
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 5")), 1);
    // The list of 가설 holds nothing but its breakdown 6 item, so the first row is the one to
    // delete.
    ds.first();
    session->deleteRow(ds.rowKey(ds.recNo()));
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 6")), 1);   // until the list is left
    session->select(QStringLiteral("01} 토목"));
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 6")), 0);
}

TEST_F(TreeItems, TypedRowOnAnEmptyList)
{
    struct Case {
        bool insertMode;
        int order;
    } cases[] = {{true, 0}, {false, 1}};
    for (const Case &c : cases) {
        put({workType("B", 1, 3, 0, false, "빈", 3)});
        session->select(QStringLiteral("0103] 빈"));
        EXPECT_EQ(session->addTypedRow(std::nullopt, c.insertMode), c.order);
        EXPECT_EQ(rows(QStringLiteral("ABFS = 'S' AND BCODE = 3"))[0].ODRF, c.order);
        // Going to the root first makes the next pass a real change of node. Without it the same
        // path would be selected twice in a row and the second select would do nothing.
        session->select(QStringLiteral("신축"));
        boq::InTransaction(work(), [&](db::Transaction &tr) {
            // Removes the work type together with the typed row, so the second pass again starts
            // from an empty list and rows(...)[0] is the row just added.
            work().executeImmediate(tr, QStringLiteral("DELETE FROM NDTAIL WHERE ACODE = 1 AND BCODE = 3"));
        });
    }
}

TEST_F(TreeItems, BreakdownListOneLinePerItemAndPrices)
{
    // Breakdown 5 twice at the same prices, breakdown 6 at two material prices.
    put({breakdownItem(2, 0, 0, 6, 2, 100)});
    LoadBreakdownList(*dm);
    Dataset &ds = dm->qDList;
    ASSERT_EQ(ds.rowCount(), 3);
    ASSERT_NE(dm->dDList(), nullptr);
    std::vector<std::pair<int, Money>> lines;
    for (int i = 0; i < ds.rowCount(); ++i) {
        ds.setRecNo(i);
        lines.emplace_back(ds.asInt(u"ICD1"), ds.asMoney(u"mToTAL"));
    }
    // Sorted by key and price so the check does not depend on the order of the list.
    std::sort(lines.begin(), lines.end());
    // Key 5 shows zero although its line costs 500: the items were stored without prices and no
    // list was selected, so nothing has recalculated them.
    EXPECT_EQ(lines, (std::vector<std::pair<int, Money>>{{5, Money()}, {6, Money()}, {6, Money::fromUnits(100)}}));
    CloseBreakdownList(*dm);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(dm->dDList(), nullptr);
}

TEST_F(TreeItems, DeletingAMaterialRowRebuildsTheLabourOfTheNodesList)
{
    // Two materials of 가설 with head counts of trade 3; one labour row.
    auto material = [&](int key, int odrf, double qty) {
        BoqRow p = item(2, 0, 0, "P", odrf, QStringLiteral("자재"), qty);
        p.ICD1 = key;
        BoqRow m = item(2, 0, 0, "M", 0, QStringLiteral("자재"), qty);
        m.ICD1 = key;
        // The trade number 3 ties the head count to the labour row below, whose ICD3 is also 3.
        m.NORT = 3;
        m.ETC = QStringLiteral("보통인부");
        m.RECV = 0.5;
        m.LCST11 = 100;
        return std::vector<BoqRow>{p, m};
    };
    put(material(11, 2, 2));
    put(material(12, 3, 4));
    // The stored quantity 3 is what both materials need together: 2 × 0.5 + 4 × 0.5.
    BoqRow labour = item(2, 0, 0, "L", 4, QStringLiteral("인건비"), 3, 100);
    labour.ICD2 = 1;
    labour.ICD3 = 3;
    put({labour});
    session->select(QStringLiteral("02] 가설"));
    Dataset &ds = dm->TSlst;
    // The head-count row has key 11 too, but it is hidden from the list, so this finds the
    // material row.
    ASSERT_TRUE(ds.locate([](const RowRef &r) { return r.asInt(u"ICD1") == 11; }));
    session->deleteRow(ds.rowKey(ds.recNo()));
    const auto labourRows = rows(QStringLiteral("ACODE = 2 AND TAG = 'L'"));
    ASSERT_EQ(labourRows.size(), 1u);
    EXPECT_EQ(labourRows[0].INO, 2);   // 4 × 0.5 of the material left
    // The head count of material 11 went with it; the one left belongs to material 12.
    EXPECT_EQ(count(QStringLiteral("ACODE = 2 AND TAG = 'M'")), 1);
}
