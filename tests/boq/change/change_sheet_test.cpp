// The change item sheet: both sides recalculated, rows added and deleted,
// the supplied-material toggle.
#include "change_fixture.h"
#include "change_sheet.h"

#include <functional>

using namespace boq;

namespace {

const SheetScope kScope = SheetScope::of(WorkTypeList::top(DocTable::Change), 1);

// A rated typed row, a supplied-material row, a ratio row over the first and
// a total.
std::vector<ChangeRow> RatedSheet()
{
    // The prices are 0 because the recalculation works them out. NORT counts the rate slots from
    // 1, so 1 goes with PRT[0].
    ChangeRow ratio = ChangeItem(1, 0, 0, "R", 3, 1, 0, 1, 0);
    ratio.NORT = 1;
    ratio.PRT[0] = 0.1;   // 10 % of the material of the rows with this rate
    ChangeRow a = ChangeItem(1, 0, 0, "N", 1, 2, 100, 3, 110);
    a.PRT[0] = 0.1;
    // The material prices are 0 while RECV holds 50, so only labour can add to the totals: 1 × 7
    // before, 2 × 8 after.
    ChangeRow supplied = ChangeItem(1, 0, 0, "P", 2, 1, 0, 2, 0, 7, 8);
    supplied.RECV = 50;
    ChangeRow sum = ChangeItem(1, 0, 0, "T", 4, 0, 0, 0, 0);
    sum.ICD1 = rollup::kTotal;
    return {a, supplied, ratio, sum};
}

} // namespace

// Works on a plain vector, without the database. Material before is 2 × 100 = 200 plus 10 % = 220;
// after, 3 × 110 = 330 plus 33 = 363. The grand totals add the supplied row's labour: 220 + 7 =
// 227 and 363 + 16 = 379.
TEST(ChangeSheetRows, EachSideByItsOwnQuantityAndPrices)
{
    std::vector<ChangeRow> rows = RatedSheet();

    ChangedSides changed;
    const rollup::ChangeLevelTotals t = CalcChangeSheetRows(rows, &changed);
    EXPECT_EQ(rows[0].PCST12, 200);
    EXPECT_EQ(rows[0].PCTC12, 330);
    EXPECT_EQ(rows[1].PCST12, 0) << "supplied material stays out";
    EXPECT_EQ(rows[1].PCTC12, 0) << "on both sides";
    EXPECT_EQ(rows[1].LCTC12, 16);
    EXPECT_EQ(rows[2].PCST11, 20);
    EXPECT_EQ(rows[2].PCTC11, 33);
    EXPECT_EQ(rows[3].PCST12, 220);
    EXPECT_EQ(rows[3].PCTC12, 363);
    EXPECT_EQ(t.P, Money::fromUnits(220));
    EXPECT_EQ(t.PC, Money::fromUnits(363));
    EXPECT_EQ(t.T, Money::fromUnits(227));
    EXPECT_EQ(t.TC, Money::fromUnits(379));
    // These are positions in the vector, not ODRF numbers.
    EXPECT_EQ(changed.before, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(changed.after, (std::vector<size_t>{0, 1, 2, 3}));
}

// A sheet that keeps what its last recalculation left works out only the
// side an edit reached: whatever the edit, the rows, the rows reported
// changed and the totals are those of a recalculation from scratch.
TEST(ChangeSheetRows, AKeptSideIsWorkedOutAgainWhenAnythingItUsesChanged)
{
    struct Case {
        const char *name;
        // Runs between two recalculations. Positions are those of the six-row sheet built below: 0
        // rated, 1 supplied, 2 subtotal, 3 unrated, 4 ratio, 5 total.
        std::function<void(std::vector<ChangeRow> &)> edit;
    };
    // An edit can reach rows it does not touch: giving row 3 the 10 % rate raises the ratio row's
    // base from 200 to 210 before and from 330 to 350 after, so its material becomes 21 and 35.
    // The amounts written by hand alter only a result, which has to be put back. Taking row 1 out
    // shifts the rows after it, so they no longer line up with what was kept.
    const Case cases[] = {
        {"nothing", [](std::vector<ChangeRow> &) {}},
        {"changed quantity", [](std::vector<ChangeRow> &r) { r[0].CNO = 5; }},
        {"initial quantity", [](std::vector<ChangeRow> &r) { r[3].INO = 4; }},
        {"initial labour price", [](std::vector<ChangeRow> &r) { r[1].LCST11 = 9; }},
        {"changed material price", [](std::vector<ChangeRow> &r) { r[3].PCTC11 = 25; }},
        {"supplied material, both sides", [](std::vector<ChangeRow> &r) { r[0].RECV = 100; }},
        {"a base row's rate", [](std::vector<ChangeRow> &r) { r[3].PRT[0] = 0.1; }},
        {"a base row's labour rate", [](std::vector<ChangeRow> &r) { r[0].LRT[0] = 0.5; }},
        {"the ratio row's slot", [](std::vector<ChangeRow> &r) { r[4].NORT = 2; }},
        {"a sum row's kind", [](std::vector<ChangeRow> &r) { r[2].ICD1 = 0; }},
        {"a row's kind", [](std::vector<ChangeRow> &r) { r[0].TAG = QStringLiteral("E"); }},
        {"an initial amount written by hand", [](std::vector<ChangeRow> &r) { r[3].PCST12 = 1; }},
        {"a changed total written by hand", [](std::vector<ChangeRow> &r) { r[5].CTCTAL = 1; }},
        {"a row taken out", [](std::vector<ChangeRow> &r) { r.erase(r.begin() + 1); }},
    };
    // A subtotal and an unrated row between the supplied row and the ratio row.
    std::vector<ChangeRow> sheet = RatedSheet();
    ChangeRow subtotal = ChangeItem(1, 0, 0, "T", 3, 0, 0, 0, 0);
    subtotal.ICD1 = rollup::kSubtotal;
    sheet.insert(sheet.begin() + 2, {subtotal, ChangeItem(1, 0, 0, "N", 4, 1, 10, 1, 20, 3, 4)});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ChangeRow> rows = sheet;
        KeptSides kept;
        // Fills the kept sides from the unedited rows, so it has to come before the edit.
        CalcChangeSheetRows(rows, nullptr, &kept);
        c.edit(rows);
        // Copied after the edit but before the second run: both recalculations start from equal
        // rows, and their lists of changed rows can be compared.
        std::vector<ChangeRow> scratch = rows;
        ChangedSides expected;
        const rollup::ChangeLevelTotals whole = CalcChangeSheetRows(scratch, &expected);
        ChangedSides changed;
        const rollup::ChangeLevelTotals t = CalcChangeSheetRows(rows, &changed, &kept);
        EXPECT_TRUE(t == whole);
        EXPECT_EQ(changed.before, expected.before);
        EXPECT_EQ(changed.after, expected.after);
        ASSERT_EQ(rows.size(), scratch.size());
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(rows[i] == scratch[i]) << "row " << i;
        // What it now keeps serves the next recalculation as well.
        ChangedSides again;
        EXPECT_TRUE(CalcChangeSheetRows(rows, &again, &kept) == whole);
        EXPECT_TRUE(again.before.empty() && again.after.empty());
    }
}

// The first toggle puts 500 into RECV and sets both prices to 0. The second gives that one figure
// back to both sides, so the changed price ends at 500, not at its earlier 600. CNO is 1, so
// PCTC12 equals PCTC11.
TEST_F(ChangeDb, SuppliedMaterialToggleMovesBothMaterialPrices)
{
    ChangeRow p = ChangeItem(1, 0, 0, "P", 1, 1, 500, 1, 600);
    insert({ChangeWorkType("A", 1, 0, 0, 1), p, ChangeItem(1, 0, 0, "L", 2, 1, 0, 1, 0, 30, 30)});
    const QByteArray key = keyOf("ABFS = 'S' AND TAG = 'P'");
    struct Step {
        double RECV, PCST11, PCTC11;
    };
    for (const Step s : {Step{500, 0, 0}, Step{0, 500, 500}}) {
        ASSERT_TRUE(ToggleChangeSuppliedMaterial(work, kScope, key));
        const ChangeRow r = rows("ABFS = 'S' AND TAG = 'P'").front();
        EXPECT_EQ(r.RECV, s.RECV);
        EXPECT_EQ(r.PCST11, s.PCST11);
        EXPECT_EQ(r.PCTC11, s.PCTC11);
        EXPECT_EQ(r.PCTC12, s.PCTC11) << "recalculated in the same command";
    }
    EXPECT_FALSE(ToggleChangeSuppliedMaterial(work, kScope, keyOf("ABFS = 'S' AND TAG = 'L'")));
}

// The orders start with a gap: 1, 2, 5. Adding at 2 moves the later rows up by one, to 3 and 6, so
// the row added at the end gets 7. The delete closes the gaps: 1, 3, 6, 7 become 1 to 4.
TEST_F(ChangeDb, AddAndDeleteKeepTheSheetNumbered)
{
    insert({ChangeWorkType("A", 1, 0, 0, 1), ChangeItem(1, 0, 0, "N", 1, 1, 1, 1, 1),
            ChangeItem(1, 0, 0, "N", 2, 1, 2, 1, 2), ChangeItem(1, 0, 0, "N", 5, 1, 5, 1, 5)});
    EXPECT_EQ(AddChangeItemRow(work, kScope, 2, QStringLiteral("새 품목"), QStringLiteral("규격"), QStringLiteral("개")), 2);
    EXPECT_EQ(AddChangeItemRow(work, kScope, std::nullopt, QStringLiteral("끝"), QString(), QString()), 7);
    const ChangeRow added = rows("NAME = ?", {QStringLiteral("새 품목")}).front();
    EXPECT_EQ(added.CNO, 0);
    EXPECT_EQ(added.PCTC11, 0);
    EXPECT_EQ(added.ABFS, QStringLiteral("S"));

    const int order = DeleteChangeItemRow(work, kScope, keyOf("NAME = ?", {QStringLiteral("새 품목")}));
    EXPECT_EQ(order, 2);
    std::vector<int> orders;
    for (const ChangeRow &r : rows("ABFS = 'S'")) orders.push_back(r.ODRF);
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 3, 4}));
}
