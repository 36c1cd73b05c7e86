/*
 * Checks the cost statement without its page widget: how bracketed formulas turn row numbers into
 * amounts, how a recalculation pass walks the rows, and how statements reach the database and come
 * back. The first tests fill a CostStatementGrid in memory, addressed as (column, row), and read
 * results back from its cell texts. The CostStatementDb tests run on the work database and add
 * load, store, recalc and reset for both pages. Three pieces of state outlive a grid there: the
 * stored rows, the text template in the configuration file and the document's modified flag. Tests
 * therefore remove or clear what they depend on before the step they check.
 */
#include "cost_statement.h"

#include "config_file.h"
#include "ini_access.h"
#include "money_text.h"
#include "program_values.h"
#include "test_support.h"
#include "workbench_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace workbench;

namespace {

using Page = CostStatementGrid::Page;

Money Units(int64_t v) { return Money::fromUnits(v); }

// The amount of `row` as the grid shows it, in whole units.
int64_t Shown(const CostStatementGrid &grid, int column, int row)
{
    // A cell that does not read as money becomes -999, an amount no test expects, so a bad cell
    // fails the comparison instead of dereferencing an empty optional.
    return MoneyToCurr(grid.cell(column, row)).value_or(Money::fromUnits(-999)).units();
}

// A page-4 grid whose rows carry the given amounts and formulas.
CostStatementGrid Grid(std::initializer_list<std::tuple<int, const char *, const char *>> rows, Page page = Page::Boq)
{
    // The same amount goes into each amount column, so on the change page the before and after
    // sides would start equal. Amounts are set as raw text, unformatted and unchecked, which is
    // how malformed ones such as "12a" get into a row. Rows not listed keep what a fresh grid
    // holds.
    CostStatementGrid grid(page);
    for (const auto &[row, amount, formula] : rows) {
        for (int c : grid.amountColumns()) grid.setCell(c, row, QString::fromLatin1(amount));
        grid.setCell(grid.formulaColumn(), row, QString::fromLatin1(formula));
    }
    return grid;
}

// Also fine when there is no file: QFile::remove then returns false, and the result is ignored.
void RemoveConfig() { QFile::remove(IniFilePath(ConfigIniName)); }

} // namespace

// Inside the brackets a number names a row; outside them it is a plain number. In "[5]*0.11" the 5
// becomes row 5's 1,000,000 while 0.11 stays, giving 110,000.
TEST(CostFormula, RowNumbersStandForTheirAmounts)
{
    // The amounts are spelled differently on purpose: with separators, with a leading space and as
    // bare digits. Rows 3 and 4 cancel out, so "[(3+4+5)]*0.5" is half of row 5 alone, 500,000.
    CostStatementGrid grid = Grid({{3, "-2,000,000", ""}, {4, "2,000,000", ""}, {5, " 1,000,000", ""}, {7, "1110000", ""},
                                   {28, "500", ""}});
    struct Case {
        const char *formula;
        std::optional<int64_t> value;  // whole units; none: refused
        const char *bad;
    } cases[] = {
        {"[5]*0.11", 110000, ""},
        {"  [5]*0.11  ", 110000, ""},
        {"[(4+5+28)]*0.0248", 74412, ""},     // 3,000,500 × 2.48% = 74,412.4
        {"[4+7]", 3110000, ""},
        {"[05]", 1000000, ""},
        {"x5]*2", 2000000, ""},                // the first character stands for the bracket
        {"[5.5]*2", std::nullopt, "5.5"},
        {"[.]", std::nullopt, "."},
        {"[0]*1", std::nullopt, "???"},        // the heading is no number
        {"[30]*0.1", std::nullopt, "???"},     // past the last row: nothing
        {"[5]*a", std::nullopt, "???"},
        {"[99999999999]", std::nullopt, "99999999999"},
        // a negative amount counts like any other, wherever it stands
        {"[3]", -2000000, ""},
        {"[3+5]", -1000000, ""},
        {"[5-3]", 3000000, ""},
        {"[(3+4+5)]*0.5", 500000, ""},
        {"[5*3]/1000000", -2000000, ""},
        {"[5--3]", std::nullopt, "???"},       // the formula itself still has to be well formed
    };
    for (const Case &c : cases) {
        CostFormulaError error;
        // The 2 is the amount column the row numbers are looked up in; the change page has two
        // such columns, so a formula alone does not settle its value.
        const auto v = EvalCostFormula(grid, QString::fromLatin1(c.formula), 2, &error);
        EXPECT_EQ(v.has_value(), c.value.has_value()) << c.formula;
        if (v && c.value) {
            EXPECT_EQ(v->units(), *c.value) << c.formula;
        }
        if (!c.value) {
            EXPECT_EQ(error.text, QString::fromLatin1(c.bad)) << c.formula;
        }
    }
    // Expansion drops the brackets, the padding and the thousands separators, so " 1,000,000"
    // enters the expression as 1000000.
    EXPECT_EQ(*ExpandCostFormula(grid, QStringLiteral("[5]*0.11"), 2), QStringLiteral("1000000*0.11"));
    // The brackets make a text a formula. "5*0.11" is not one even though it could be calculated,
    // and spaces around a bracketed formula do not matter.
    EXPECT_TRUE(HasCostFormula(QStringLiteral(" [5] ")));
    EXPECT_FALSE(HasCostFormula(QStringLiteral("5*0.11")));
}

// One pass goes down by row number, whatever order the rows were filled in. A formula sees new
// amounts from the rows above it and old ones from the rows below: row 7 adds row 6's fresh
// 110,000 and reaches 1,110,000, while row 16 still reads the old zero of row 28.
TEST(CostFormula, RecalculationRunsOnceInRowOrder)
{
    CostStatementGrid grid = Grid({{5, "1,000,000", ""},
                                   {6, "0", "[5]*0.11"},
                                   {7, "0", "[5+6]"},
                                   {16, "0", "[28]*0.1"},
                                   {28, "0", "[7]"},
                                   {10, "12.7", ""}});
    // The return value is the error, so an empty result means success and ASSERT_FALSE is the
    // check for it.
    ASSERT_FALSE(RecalcCostStatement(grid));
    EXPECT_EQ(grid.cell(2, 6), NumStr(1, 18, Units(110000)));
    EXPECT_EQ(Shown(grid, 2, 7), 1110000);
    EXPECT_EQ(Shown(grid, 2, 16), 0);          // row 28 as it stood before the pass
    EXPECT_EQ(Shown(grid, 2, 28), 1110000);
    // A row without a formula is rewritten too. Its amount is cut to whole units, not rounded:
    // 12.7 becomes 12.
    EXPECT_EQ(grid.cell(2, 10), NumStr(1, 18, Units(12)));

    ASSERT_FALSE(RecalcCostStatement(grid));
    EXPECT_EQ(Shown(grid, 2, 16), 111000);     // the next pass sees it
}

// The pass stops at the first row it cannot work out and does not undo the rows before it. Row 2
// has already become 5 × 2 = 10, row 3 keeps its text, and row 4 stays at 7 although its formula
// would have given 5. A row fails for an unreadable or empty amount as well as for a bad formula.
TEST(CostFormula, AFailedRowStopsTheRecalculation)
{
    struct Case {
        const char *amount3, *formula3, *bad;
    } cases[] = {
        {"12a", "", "12a"},
        {"", "", ""},
        {"0", "[5]/0", "???"},
        {"0", "[1.5]", "1.5"},
    };
    for (const Case &c : cases) {
        CostStatementGrid grid = Grid({{1, "5", ""}, {2, "0", "[1]*2"}, {3, c.amount3, c.formula3}, {4, "7", "[1]"}});
        const auto error = RecalcCostStatement(grid);
        ASSERT_TRUE(error) << c.amount3 << c.formula3;
        EXPECT_EQ(error->row, 3);
        EXPECT_EQ(error->text, QString::fromLatin1(c.bad));
        EXPECT_TRUE(error->message().contains(QString::fromLatin1(c.bad)));
        EXPECT_EQ(Shown(grid, 2, 2), 10);                          // before: new
        EXPECT_EQ(grid.cell(2, 3), QString::fromLatin1(c.amount3)); // the row itself: old
        EXPECT_EQ(grid.cell(2, 4), QStringLiteral("7"));           // after: old
    }
}

// Operands that fit can still give a result that does not. Twice 900,000,000,000,000 passes the
// limit, and 922,337,203,685,477 + 0.5807 lands exactly on the end of the range, which already
// counts as too large. In the difference case both sides fit, but 500,000,000,000,000 less
// -500,000,000,000,000 does not, so row 10 stops the pass before row 11's formula is reached.
TEST(CostFormula, AResultBeyondTheRangeIsToldAsTooLargeAndTheRowKeepsItsAmount)
{
    struct Case {
        const char *what;
        Page page;
        const char *before, *after;   // amounts of row 10 (page 4: before only)
        const char *formula11;
        int row;                      // the row that stops
        const char *toldHas;
    } cases[] = {
        {"product", Page::Boq, "900,000,000,000,000", "", "[10]*2", 11, "계산 결과 값이 너무 커서"},
        {"sum", Page::Boq, "900,000,000,000,000", "", "[10+10]", 11, "계산 결과 값이 너무 커서"},
        {"on the end of the range", Page::Boq, "922,337,203,685,477", "", "[10]+0.5807", 11, "계산 결과 값이 너무 커서"},
        {"difference", Page::Change, "-500,000,000,000,000", "500,000,000,000,000", "[10]", 10, "차감액 값이 너무 커서"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CostStatementGrid grid(c.page);
        grid.setCell(2, 10, QString::fromLatin1(c.before));
        if (grid.isChange()) grid.setCell(3, 10, QString::fromLatin1(c.after));
        grid.setCell(grid.formulaColumn(), 11, QString::fromLatin1(c.formula11));
        // An old amount in the formula row, so that a result written before the range check would
        // show up as a changed cell.
        grid.setCell(2, 11, QStringLiteral("123"));
        const auto error = RecalcCostStatement(grid);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->row, c.row);
        EXPECT_TRUE(error->message().startsWith(QStringLiteral("%1행: ").arg(c.row) + QString::fromUtf8(c.toldHas)))
            << error->message().toStdString();
        EXPECT_FALSE(error->message().contains(QStringLiteral("???")));
        // The row's amounts as they were.
        EXPECT_EQ(grid.cell(2, c.row), c.row == 11 ? QStringLiteral("123") : QString::fromLatin1(c.before));
    }
}

// One formula in column 7 serves both sides. It runs once on the before amounts in column 2 and
// once on the after amounts in column 3: 11% gives 110,000 and 88,000, and column 4 takes after
// less before, -22,000.
TEST(CostFormula, ChangePageComputesBothSidesAndTheirDifference)
{
    CostStatementGrid grid(Page::Change);
    grid.setCell(2, 5, QStringLiteral("1,000,000"));
    grid.setCell(3, 5, QStringLiteral("800,000"));
    grid.setCell(7, 6, QStringLiteral("[5]*0.11"));
    grid.setCell(2, 9, QStringLiteral("100.6"));
    grid.setCell(3, 9, QStringLiteral("200.3"));
    ASSERT_FALSE(RecalcCostStatement(grid));
    EXPECT_EQ(grid.cell(2, 6), NumStr(1, 16, Units(110000)));
    EXPECT_EQ(grid.cell(3, 6), NumStr(1, 16, Units(88000)));
    EXPECT_EQ(grid.cell(4, 6), NumStr(1, 16, Units(-22000)));
    EXPECT_EQ(Shown(grid, 4, 5), -200000);
    // The difference is taken after both sides are cut to whole units, so the three figures agree
    // on screen. Subtracting first would give 200.3 - 100.6 = 99.7, cut to 99.
    EXPECT_EQ(Shown(grid, 4, 9), 100);         // 200 shown less 100 shown
    for (int row = 1; row <= kCostRows; ++row) {
        EXPECT_EQ(Shown(grid, 4, row), Shown(grid, 3, row) - Shown(grid, 2, row)) << row;
    }
}

TEST(CostGrid, KeysOfLockedRowsAndAmountCells)
{
    CostStatementGrid boq(Page::Boq), change(Page::Change);
    // Locking goes by cell, not by whole row: row 29 of page 4 refuses an amount but takes a ratio
    // text. Open amount cells take digits, backspace and Enter but no letter, point or minus sign.
    // The number column and the heading row take no typing.
    struct Case {
        const CostStatementGrid *grid;
        int column, row;
        QChar key;
        bool taken;
    } cases[] = {
        {&boq, 1, 3, u'가', true},    {&boq, 1, 4, u'가', false},   {&boq, 2, 3, u'7', true},
        {&boq, 2, 3, u'a', false},   {&boq, 2, 3, u'.', false},    {&boq, 2, 3, u'\b', true},
        {&boq, 2, 3, u'\r', true},   {&boq, 2, 29, u'7', false},   {&boq, 3, 29, u'%', true},
        {&boq, 5, 20, u'[', true},   {&boq, 0, 3, u'1', false},    {&boq, 2, 0, u'1', false},
        {&change, 4, 3, u'1', true}, {&change, 3, 23, u'1', false}, {&change, 1, 27, u'x', false},
        {&change, 5, 27, u'x', true}, {&change, 7, 7, u']', true},  {&change, 3, 3, u'-', false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AcceptsCostKey(*c.grid, c.column, c.row, c.key), c.taken) << c.column << "," << c.row;
}

TEST(CostGrid, FreshGridShowsHeadingsNumbersAndZeros)
{
    CostStatementGrid boq(Page::Boq);
    EXPECT_EQ(boq.columnCount(), 6);
    EXPECT_EQ(boq.cell(0, 0), QStringLiteral("No"));
    EXPECT_EQ(boq.cell(2, 0), QStringLiteral("금         액       "));
    EXPECT_EQ(boq.cell(0, 1), QStringLiteral(" 1"));
    EXPECT_EQ(boq.cell(0, 29), QStringLiteral("29"));
    // Zeros of a fresh grid are formatted to width 16 on both pages, while a recalculation writes
    // page 4's amounts to width 18, so the expected text here differs from the one used after a
    // pass.
    EXPECT_EQ(boq.cell(2, 29), NumStr(1, 16, Money()));
    // Column 6 lies past page 4's last column, 5; reading it gives an empty string.
    EXPECT_EQ(boq.cell(6, 1), QString());

    CostStatementGrid change(Page::Change);
    EXPECT_EQ(change.columnCount(), 8);
    EXPECT_EQ(change.cell(4, 0), QStringLiteral("차  감  액     "));
    EXPECT_EQ(change.cell(4, 12), NumStr(1, 16, Money()));
}

// ---- on the work database --------------------------------------------------

class CostStatementDb : public WorkbenchFixture {
protected:
    // The template lives in the configuration file, and a leftover one would supply the texts of a
    // new statement, so the file is removed before the test as well as after it.
    void SetUp() override
    {
        WorkbenchFixture::SetUp();
        RemoveConfig();
    }
    void TearDown() override
    {
        RemoveConfig();
        WorkbenchFixture::TearDown();
    }

    // In order, the totals for rows 1, 5 and 9: material, labour and machine expense.
    const CostTotals totals{Units(1234567), Units(1000000), Units(50000)};
};

TEST_F(CostStatementDb, ANewStatementWithoutTemplateStartsFromTheFullLayoutAndIsStoredAsTheTemplate)
{
    CostStatementGrid grid(Page::Boq);
    ASSERT_TRUE(LoadCostStatement(grid, totals));
    EXPECT_EQ(grid.cell(1, 1), DirectMaterialName());
    EXPECT_EQ(grid.cell(1, 5), DirectLabourName());
    EXPECT_EQ(grid.cell(1, 9), MachineExpenseName());
    EXPECT_EQ(grid.cell(2, 1), NumStr(1, 18, Units(1234567)));
    EXPECT_EQ(Shown(grid, 2, 5), 1000000);
    EXPECT_EQ(Shown(grid, 2, 9), 50000);
    // Every row has its name, and the computed rows their ratio text and
    // formula, already worked out from the totals.
    for (int row = 1; row <= kCostRows; ++row) {
        EXPECT_FALSE(grid.cell(1, row).trimmed().isEmpty()) << row;
        // The built-in layout counts from zero and the grid's rows from one, so row 6 is entry 5.
        // The vectors of stored rows below are offset the same way.
        EXPECT_EQ(grid.rowTexts(row).formula, BuiltInCostLayout()[size_t(row - 1)].formula) << row;
    }
    EXPECT_EQ(grid.cell(3, 6), QStringLiteral(" (5) x 11%"));
    EXPECT_EQ(Shown(grid, 2, 6), 110000);
    EXPECT_EQ(Shown(grid, 2, 7), 1110000);
    EXPECT_TRUE(rows(QStringLiteral("ABFS = 'W'")).empty()) << "shown, not stored";

    // Nothing is written to the configuration until the statement is stored;
    // the first store writes it as any later one does.
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("원가계산서"), QStringLiteral("01A"), QStringLiteral("none")),
              QStringLiteral("none"));
    grid.setCell(1, 6, QStringLiteral("간접노무비"));
    ASSERT_TRUE(StoreCostStatement(grid));
    const auto stored = rows(QStringLiteral("ABFS = 'W'"));
    ASSERT_EQ(stored.size(), 29u);
    EXPECT_EQ(stored[0].CSTTAL, 1234567);
    EXPECT_EQ(stored[0].TAG, QStringLiteral("E"));
    EXPECT_EQ(stored[5].NOADD, QStringLiteral("[5]*0.11"));
    EXPECT_EQ(stored[28].ODRF, 29);
    const CostTemplate texts = ReadCostTemplate();
    EXPECT_EQ(texts[0].name, DirectMaterialName());
    // The grid shows the ratio with a leading space, " (5) x 11%", but the template holds it
    // without one.
    EXPECT_EQ(texts[5], (CostRowTexts{QStringLiteral("간접노무비"), QStringLiteral("(5) x 11%"), {}, QStringLiteral("[5]*0.11")}));
    EXPECT_EQ(texts[28], BuiltInCostLayout()[28]);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CostStatementDb, TheNextStatementStartsFromTheTemplate)
{
    CostTemplate texts;
    texts[5] = {QStringLiteral("간접노무비"), QStringLiteral("(5) x 11%"), QStringLiteral("비고"), QStringLiteral("[5]*0.11")};
    // Row 1 takes its texts from the program, so this entry must be ignored when the statement is
    // loaded, its formula "[2]" included. Applied, that formula would replace the material total
    // with row 2's amount.
    texts[0] = {QStringLiteral("바뀐 이름"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("[2]")};
    WriteCostTemplate(texts);

    CostStatementGrid grid(Page::Boq);
    ASSERT_TRUE(LoadCostStatement(grid, totals));
    EXPECT_EQ(grid.cell(1, 1), DirectMaterialName());     // rows 1, 5, 9 are fixed
    EXPECT_EQ(grid.cell(5, 1), QString());
    EXPECT_EQ(grid.cell(3, 6), QStringLiteral(" (5) x 11%"));
    EXPECT_EQ(grid.cell(4, 6), QStringLiteral(" 비고"));
    EXPECT_EQ(Shown(grid, 2, 6), 110000);

    // The stored statement is loaded as it is, not rebuilt.
    grid.setCell(1, 2, QStringLiteral("간접재료비"));
    grid.setCell(2, 2, QStringLiteral("777"));
    ASSERT_TRUE(StoreCostStatement(grid));
    CostStatementGrid again(Page::Boq);
    // Empty totals are passed so that the 1,234,567 found in row 1 can come only from the stored
    // rows.
    ASSERT_TRUE(LoadCostStatement(again, {}));
    EXPECT_EQ(again.cell(1, 2), QStringLiteral("간접재료비"));
    EXPECT_EQ(Shown(again, 2, 2), 777);
    EXPECT_EQ(Shown(again, 2, 1), 1234567);

    // The reset rebuilds from the template (now the stored texts) and the
    // totals given, keeping the present amounts of the other rows.
    ASSERT_TRUE(ResetCostStatement(again, {Units(1), Units(2), Units(3)}));
    EXPECT_EQ(Shown(again, 2, 1), 1);
    // 11% of 2 is 0.22, cut to 0.
    EXPECT_EQ(Shown(again, 2, 6), 0);      // 11% of 2
    EXPECT_EQ(Shown(again, 2, 2), 777);
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'W'")).size(), 29u);
}

TEST_F(CostStatementDb, TheRecalcButtonStoresTheCurrentTotals)
{
    CostStatementGrid grid(Page::Boq);
    ASSERT_TRUE(LoadCostStatement(grid, totals));
    ASSERT_TRUE(StoreCostStatement(grid));
    // Recalc updates the grid and the database to different extents. The grid gets the totals and
    // the formula rows that follow from them, 2,000,000 × 0.11 = 220,000 in row 6, while in the
    // database rows 1, 5 and 9 change and row 6 keeps its 110,000 until the next store.
    ASSERT_TRUE(ApplyCostTotals(grid, {Units(10), Units(2000000), Units(30)}));
    EXPECT_EQ(Shown(grid, 2, 5), 2000000);
    EXPECT_EQ(Shown(grid, 2, 6), 220000);
    const auto stored = rows(QStringLiteral("ABFS = 'W'"));
    EXPECT_EQ(stored[0].CSTTAL, 10);
    EXPECT_EQ(stored[4].CSTTAL, 2000000);
    EXPECT_EQ(stored[8].CSTTAL, 30);
    EXPECT_EQ(stored[5].CSTTAL, 110000);   // other rows are stored only by store
}

TEST_F(CostStatementDb, LongTextsAreCutButTheStatementKeepsAllItsRows)
{
    CostStatementGrid grid(Page::Boq);
    ASSERT_TRUE(LoadCostStatement(grid, totals));
    grid.setCell(1, 3, QString(40, u'가'));
    // The leading space is dropped before the cut, so it uses up none of the seven characters
    // kept.
    grid.setCell(4, 3, QStringLiteral(" ") + QString(20, u'나'));
    // A well-formed formula of 3 + 40 × 4 = 163 characters. The point is that its length neither
    // fails the store nor costs the statement a row.
    grid.setCell(5, 3, QStringLiteral("[1]") + QStringLiteral("+[1]").repeated(40));
    ASSERT_TRUE(StoreCostStatement(grid));
    const auto stored = rows(QStringLiteral("ABFS = 'W'"));
    ASSERT_EQ(stored.size(), 29u);
    EXPECT_EQ(stored[2].NAME, QString(15, u'가'));
    EXPECT_EQ(stored[2].ETC, QString(7, u'나'));
    // The next statement's template holds what the document holds.
    EXPECT_EQ(ReadCostTemplate()[2].name, QString(15, u'가'));
    EXPECT_EQ(ReadCostTemplate()[2].remark, QString(7, u'나'));
}

TEST_F(CostStatementDb, TheChangeStatementStartsFromTheBuiltInLayout)
{
    const CostTotals before{Units(100), Units(1000000), Units(300)};
    const CostTotals after{Units(110), Units(800000), Units(330)};
    CostStatementGrid grid(Page::Change);
    ASSERT_TRUE(LoadChangeCostStatement(grid, before, after));
    EXPECT_EQ(grid.cell(1, 6), QStringLiteral("간    접    노    무    비"));
    EXPECT_EQ(grid.cell(5, 6), QStringLiteral(" (5) x 11%"));
    EXPECT_EQ(grid.cell(7, 6), QStringLiteral("[5]*0.11"));
    EXPECT_EQ(Shown(grid, 2, 6), 110000);
    EXPECT_EQ(Shown(grid, 3, 6), 88000);
    EXPECT_EQ(Shown(grid, 4, 6), -22000);
    EXPECT_EQ(Shown(grid, 2, 1), 100);
    EXPECT_EQ(Shown(grid, 3, 9), 330);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(changeRows(QStringLiteral("ABFS = 'W'")).empty()) << "shown, not stored";

    // Stored as edited; the reset keeps an existing statement.
    grid.setCell(1, 2, QStringLiteral("간접재료비"));
    grid.setCell(3, 2, QStringLiteral("5,000"));
    ASSERT_TRUE(StoreChangeCostStatement(grid));
    const auto stored = changeRows(QStringLiteral("ABFS = 'W'"));
    ASSERT_EQ(stored.size(), 29u);
    EXPECT_EQ(stored[4].CSTTAL, 1000000);
    EXPECT_EQ(stored[4].CTCTAL, 800000);
    EXPECT_EQ(stored[21].NAME, QStringLiteral("일    반    관    리    비 "));
    CostStatementGrid again(Page::Change);
    // Unlike page 4's reset, this one leaves a stored statement's totals alone: the empty totals
    // passed here do not replace the 100 in row 1. The formula rows are worked out again, which
    // gives row 4 after the change 110 + 5,000 - 0 = 5,110.
    ASSERT_TRUE(ResetChangeCostStatement(again, {}, {}));
    EXPECT_EQ(again.cell(1, 2), QStringLiteral("간접재료비"));
    EXPECT_EQ(Shown(again, 3, 2), 5000);
    EXPECT_EQ(Shown(again, 3, 4), 5110);      // [1+2-3] after the change
    EXPECT_EQ(Shown(again, 2, 1), 100);
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("원가계산서"), QStringLiteral("02A"), QStringLiteral("none")),
              QStringLiteral("none"));       // the change page writes no template
}

// Looking at the statement of a document that has none changes nothing;
// an edit stored, the recalc button and the reset do, on both pages.
TEST_F(CostStatementDb, OnlyAnEditTheRecalcOrTheResetChangesTheDocument)
{
    const CostTotals after{Units(1), Units(2), Units(3)};
    // Each step runs on a freshly loaded grid, with no statement stored and the modified flag
    // clear, so the flag afterwards tells what the step alone did.
    struct Case {
        const char *name;
        Page page;
        std::function<bool(CostStatementGrid &)> step;
        bool changed;
    } cases[] = {
        {"looked at", Page::Boq, [](CostStatementGrid &) { return true; }, false},
        {"looked at, change page", Page::Change, [](CostStatementGrid &) { return true; }, false},
        {"stored unedited over a stored one", Page::Boq,
         [&](CostStatementGrid &g) {
             // Sets up a stored statement and loads it back, so that the grid holds exactly what
             // the database does. The flag is cleared after that, leaving the last store as the
             // one call that could set it.
             const bool stored = BuildCostStatement(g, totals) && LoadCostStatement(g, totals) &&
                                 StoreCostStatement(g) && LoadCostStatement(g, totals);
             BoqDocument().setModified(false);
             return stored && StoreCostStatement(g);
         },
         false},
        {"edited and stored", Page::Boq,
         [](CostStatementGrid &g) {
             // One edited cell on a statement not yet stored; the store must still write all 29
             // rows, as the count below checks.
             g.setCell(2, 2, QStringLiteral("777"));
             return StoreCostStatement(g);
         },
         true},
        {"recalc", Page::Boq, [&](CostStatementGrid &g) { return ApplyCostTotals(g, totals); }, true},
        {"reset", Page::Boq, [&](CostStatementGrid &g) { return ResetCostStatement(g, totals); }, true},
        {"reset, change page", Page::Change,
         [&](CostStatementGrid &g) { return ResetChangeCostStatement(g, totals, after); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied because a statement stored by an earlier case would be loaded in
        // place of the totals.
        exec(QStringLiteral("DELETE FROM NDTAIL"));
        exec(QStringLiteral("DELETE FROM NCHNUS"));
        BoqDocument().setModified(false);
        CostStatementGrid grid(c.page);
        ASSERT_TRUE(c.page == Page::Boq ? LoadCostStatement(grid, totals) : LoadChangeCostStatement(grid, totals, after));
        EXPECT_FALSE(WorkModified());
        ASSERT_TRUE(c.step(grid));
        EXPECT_EQ(WorkModified(), c.changed);
        if (c.changed) {
            const size_t stored = c.page == Page::Boq ? rows(QStringLiteral("ABFS = 'W'")).size()
                                                      : changeRows(QStringLiteral("ABFS = 'W'")).size();
            EXPECT_EQ(stored, 29u) << "stored whole, as a stored statement is";
        }
    }
}

TEST_F(CostStatementDb, TheChangeStatementTakesTheAfterTotalsWhenCarriedOverAndOnRecalc)
{
    // A statement carried over from the BOQ holds after = before.
    const CostTotals before{Units(100), Units(1000000), Units(300)};
    ASSERT_TRUE(BuildChangeCostStatement(before, before));
    // Replaces the after side of the stored statement and leaves the before side. The load that
    // follows gets empty totals, so the 800,000 it shows comes from the database.
    ASSERT_TRUE(CarryChangeCostTotals({Units(110), Units(800000), Units(330)}));
    CostStatementGrid grid(Page::Change);
    ASSERT_TRUE(LoadChangeCostStatement(grid, {}, {}));
    EXPECT_EQ(Shown(grid, 2, 5), 1000000);     // before as carried
    EXPECT_EQ(Shown(grid, 3, 5), 800000);
    EXPECT_EQ(Shown(grid, 3, 6), 88000);       // the formula rows follow
    EXPECT_EQ(Shown(grid, 4, 6), -22000);

    // 재계산 takes the after totals of the change as they now stand.
    ASSERT_TRUE(ApplyCostTotals(grid, {Units(120), Units(900000), Units(360)}));
    EXPECT_EQ(Shown(grid, 3, 1), 120);
    EXPECT_EQ(Shown(grid, 3, 6), 99000);
    EXPECT_EQ(Shown(grid, 4, 9), 60);
    EXPECT_EQ(Shown(grid, 2, 5), 1000000);
    const auto stored = changeRows(QStringLiteral("ABFS = 'W'"));
    EXPECT_EQ(stored[4].CSTTAL, 1000000);
    EXPECT_EQ(stored[4].CTCTAL, 900000);
    EXPECT_EQ(stored[8].CTCTAL, 360);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // Totals that would carry a row beyond the range change nothing.
    ASSERT_FALSE(ApplyCostTotals(grid, {Units(900000000000000), Units(900000000000000), Units(0)}));
    EXPECT_EQ(Shown(grid, 3, 1), 120);
    EXPECT_EQ(changeRows(QStringLiteral("ABFS = 'W' AND ODRF = 1"))[0].CTCTAL, 120);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("값이 너무 커서"))) << messages[0].toStdString();
}

TEST_F(CostStatementDb, AFailingStoreLeavesTheStoredStatementAsItWas)
{
    CostStatementGrid grid(Page::Boq);
    ASSERT_TRUE(LoadCostStatement(grid, totals));
    ASSERT_TRUE(StoreCostStatement(grid));   // the statement the document holds
    failOn(QStringLiteral("NDTAIL"), QStringLiteral("INSERT"), QStringLiteral("NEW.ODRF = 20"));
    connection = std::make_unique<WorkConnection>();  // statements prepared before the trigger know nothing of it
    connection->connect(work.path());
    // The edited row 2 comes before row 20, whose insert fails. A store that kept the rows written
    // so far would leave the new name behind.
    grid.setCell(1, 2, QStringLiteral("간접재료비"));
    EXPECT_FALSE(StoreCostStatement(grid));
    const auto stored = rows(QStringLiteral("ABFS = 'W'"));
    ASSERT_EQ(stored.size(), 29u);
    EXPECT_EQ(stored[1].NAME, BuiltInCostLayout()[1].name);
    EXPECT_FALSE(messages.isEmpty());
}

TEST_F(CostStatementDb, ATemplateThatCannotBeWrittenIsToldOnceAndTheStatementStaysStored)
{
    CostStatementGrid grid(Page::Boq);
    ASSERT_TRUE(LoadCostStatement(grid, totals));
    grid.setCell(1, 2, QStringLiteral("간접재료비"));
    // The file has to go first, because mkpath cannot make a directory where a file of that name
    // stands. A directory at that path cannot be read as a configuration file.
    QFile::remove(ConfigFilePath());
    // A configuration file that cannot be read is never written over.
    ASSERT_TRUE(QDir().mkpath(ConfigFilePath()));
    // False here does not mean that nothing was stored: the statement's rows are written, and only
    // the template failed.
    EXPECT_FALSE(StoreCostStatement(grid));
    // Removed before the assertions, since a failing ASSERT leaves the test at once and
    // QFile::remove in the teardown does not delete directories.
    QDir(ConfigFilePath()).removeRecursively();
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("설정 파일을 읽을 수 없습니다: ") + ConfigFilePath() + u'\n'))
        << messages[0].toStdString();
    const auto stored = rows(QStringLiteral("ABFS = 'W'"));
    ASSERT_EQ(stored.size(), 29u);
    EXPECT_EQ(stored[1].NAME, QStringLiteral("간접재료비"));
}

// The built-in change statement worked through by hand: a by-product larger
// than the material makes row 4 negative before the change, and 11 % of a
// labour cost of 3,456,815 is 380,249.65, shown 380,249.
TEST_F(CostStatementDb, TheChangeStatementHoldsTheHandComputedFigures)
{
    const CostTotals before{Units(1000000), Units(3456815), Units(200000)};
    const CostTotals after{Units(1200000), Units(3500000), Units(250000)};
    CostStatementGrid grid(Page::Change);
    ASSERT_TRUE(LoadChangeCostStatement(grid, before, after));
    // Row 4 is rows 1 + 2 - 3, so the before side becomes 1,000,000 + 0 - 1,500,000 = -500,000,
    // while the after side stays at 1,200,000.
    grid.setCell(2, 3, QStringLiteral("1500000"));   // 작업설 부산물, before the change only
    ASSERT_FALSE(RecalcCostStatement(grid));
    ASSERT_TRUE(StoreChangeCostStatement(grid));
    CostStatementGrid stored(Page::Change);
    ASSERT_TRUE(LoadChangeCostStatement(stored, {}, {}));

    struct Row { int row; int64_t before, after; };
    // Amounts are cut to whole units row by row. Row 21 before the change is (-500,000 + 3,456,815
    // + 787,113) × 0.003 = 11,231.784, kept as 11,231. In both columns row 20 equals rows 9 to 19
    // added up as listed.
    const Row rows[] = {
        {1, 1000000, 1200000},  {2, 0, 0},              {3, 1500000, 0},        {4, -500000, 1200000},
        {5, 3456815, 3500000},  {6, 380249, 385000},    {7, 3837064, 3885000},  {8, 0, 0},
        {9, 200000, 250000},    {10, 0, 0},             {11, 43210, 43750},     {12, 118948, 120435},
        {13, 44893, 45454},     {14, 82963, 84000},     {15, 53580, 54250},     {16, 73329, 116560},
        {17, 0, 0},             {18, 0, 0},             {19, 170190, 259335},   {20, 787113, 973784},
        {21, 11231, 17021},     {22, 193836, 284762},   {23, 4329244, 6360567}, {24, 695311, 731370},
        {25, 5024555, 7091937}, {26, 502455, 709193},   {27, 5527010, 7801130}, {28, 0, 0},
        {29, 5527010, 7801130},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(Shown(stored, 2, r.row), r.before) << "row " << r.row;
        EXPECT_EQ(Shown(stored, 3, r.row), r.after) << "row " << r.row;
        // The difference is derived here instead of listed. Row 4 gives 1,200,000 less -500,000,
        // so 1,700,000.
        EXPECT_EQ(Shown(stored, 4, r.row), r.after - r.before) << "row " << r.row;
    }
    // Row 21 stands for (4)+(5)+(20), as its text says.
    EXPECT_EQ(stored.cell(7, 21), QStringLiteral("[(4+5+20)]*0.003"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
