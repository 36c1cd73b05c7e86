#include "cost_statement_page.h"

#include "cell_text.h"
#include "config_file.h"
#include "ini_access.h"
#include "money_text.h"
#include "workbench_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace workbench;

namespace {

class CostPage : public WorkbenchFixture {
protected:
    void SetUp() override
    {
        WorkbenchFixture::SetUp();
        QFile::remove(IniFilePath(ConfigIniName));
    }

    std::unique_ptr<CostStatementPage> Page4()
    {
        auto page = std::make_unique<CostStatementPage>(CostStatementGrid::Page::Boq, [this] { return totals; });
        page->resize(900, 700);
        page->show();
        EXPECT_TRUE(page->Load());
        return page;
    }

    // Types into the cell (grid row = statement row - 1) and presses Enter.
    static void Type(CostStatementPage &page, int row, int column, const QString &keys)
    {
        THStringGrid *grid = page.grid();
        grid->setFocus();
        grid->setCurrentCell(row - 1, column);
        for (QChar c : keys) QTest::keyClick(Target(page), c.toLatin1());
    }
    // The open cell editor, or the grid.
    static QWidget *Target(CostStatementPage &page)
    {
        for (THInplaceEdit *edit : page.grid()->findChildren<THInplaceEdit *>())
            if (edit->isVisible()) return edit;
        return page.grid();
    }
    static void Enter(CostStatementPage &page)
    {
        QTest::keyClick(Target(page), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    CostTotals totals{Money::fromUnits(500), Money::fromUnits(1000000), Money::fromUnits(70)};
};

} // namespace

TEST_F(CostPage, TypingAnAmountAndEnterRecalculatesAndMovesDown)
{
    auto page = Page4();
    THStringGrid *grid = page->grid();
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("금         액       "));
    EXPECT_EQ(grid->cell(1, 4), DirectLabourName());
    EXPECT_EQ(grid->cell(2, 4), NumStr(1, 18, Money::fromUnits(1000000)));

    // Row 6 gets a formula in the formula column, row 2 a typed amount.
    page->formulaButton()->click();
    EXPECT_EQ(page->formulaButton()->text(), QStringLiteral("수식감춤"));
    EXPECT_GE(grid->columnWidth(5), 240);
    Type(*page, 6, 5, QStringLiteral("[5]*0.11"));
    Enter(*page);
    EXPECT_EQ(page->statement().cell(5, 6), QStringLiteral("[5]*0.11"));
    EXPECT_EQ(grid->cell(2, 5), NumStr(1, 18, Money::fromUnits(110000)));
    EXPECT_EQ(grid->currentRow(), 6);   // statement row 7

    Type(*page, 2, 2, QStringLiteral("12a3"));   // the letter is refused
    Enter(*page);
    EXPECT_EQ(page->statement().cell(2, 2), NumStr(1, 18, Money::fromUnits(123)));

    page->formulaButton()->click();
    EXPECT_EQ(grid->columnWidth(5), 1);
    EXPECT_GE(grid->columnWidth(4), 223);
}

// A formula typed longer than its column reads whole once it is entered:
// the column widens to it.
TEST_F(CostPage, ATypedLongFormulaWidensItsColumn)
{
    auto page = Page4();
    page->formulaButton()->click();
    const QString formula = QStringLiteral("[3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3]*2");
    Type(*page, 2, 5, formula);
    Enter(*page);
    EXPECT_EQ(page->statement().cell(5, 2), formula);
    EXPECT_GT(page->grid()->columnWidth(5), 240);
    EXPECT_EQ(testing_support::CutTextsOf(page.get()), "");
}

// On a page too narrow for the formula column, a long formula entered
// widens the column while the grid is scrolled to its end: the grid keeps
// showing what its scroll bar says, so moving the bar does not jump.
TEST_F(CostPage, TheGridFollowsItsScrollBarAfterALongFormulaWidensItsColumn)
{
    auto page = Page4();
    page->resize(620, 500);
    page->formulaButton()->click();
    QApplication::processEvents();
    THStringGrid *grid = page->grid();
    Type(*page, 2, 5, QStringLiteral("[3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3+3]*2"));
    QScrollBar *bar = grid->horizontalScrollBar();
    ASSERT_GT(bar->value(), 0) << "the formula column was in view without scrolling";
    Enter(*page);
    ASSERT_GT(grid->columnWidth(5), 240);
    const int shown = grid->columnViewportPosition(0);
    const int value = bar->value();
    bar->setValue(value - 1);
    bar->setValue(value);
    EXPECT_EQ(grid->columnViewportPosition(0), shown);
}

TEST_F(CostPage, LockedRowsTakeNoTypingAndEnterStaysOnTheLastRow)
{
    auto page = Page4();
    const QString before = page->statement().cell(1, 4);
    Type(*page, 4, 1, QStringLiteral("x"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->grid()->isEditing());
    EXPECT_EQ(page->statement().cell(1, 4), before);

    page->grid()->setCurrentCell(28, 3);
    Enter(*page);
    EXPECT_EQ(page->grid()->currentRow(), 28);
}

TEST_F(CostPage, CloseStoresTheStatementAndItsTemplate)
{
    auto page = Page4();
    Type(*page, 2, 1, QStringLiteral("abc"));
    Enter(*page);
    QSignalSpy closed(page.get(), &CostStatementPage::closeRequested);
    page->closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'W' AND ODRF = 2"))[0].NAME, QStringLiteral("abc"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("원가계산서"), QStringLiteral("02A"), {}), QStringLiteral("abc"));

    totals.labour = Money::fromUnits(2);
    page->recalcButton()->click();
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'W' AND ODRF = 5"))[0].CSTTAL, 2);
}

// A text pasted into a cell is cut to what the row stores, so the document
// and the next statement's template keep the same text the grid shows.
TEST_F(CostPage, PastedTextsAreCutToTheirStoredWidths)
{
    const struct {
        const char *name;
        int column;
        char typed;
        QString kept;
        QString CostRowTexts::*stored;
        char key;
    } cases[] = {
        {"구분", 1, 'a', u'a' + QString(14, QChar(0xAC00)), &CostRowTexts::name, 'A'},
        {"구성비", 3, 'b', u'b' + QString(9, QChar(0xAC00)), &CostRowTexts::ratio, 'B'},
        {"비고", 4, 'c', u'c' + QString(7, QChar(0xAC00)), &CostRowTexts::remark, 'C'},
    };
    auto page = Page4();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Type(*page, 2, c.column, QString(QChar::fromLatin1(c.typed)));
        auto *edit = qobject_cast<THInplaceEdit *>(Target(*page));
        ASSERT_NE(edit, nullptr);
        QApplication::clipboard()->setText(QString(30, QChar(0xAC00)));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), c.kept);
        Enter(*page);
    }
    page->closeButton()->click();
    const CostRowTexts stored = page->statement().rowTexts(2);
    const BoqRow row = rows(QStringLiteral("ABFS = 'W' AND ODRF = 2"))[0];
    EXPECT_EQ((QStringList{row.NAME, row.STAN, row.ETC.trimmed()}),
              (QStringList{cases[0].kept, cases[1].kept, cases[2].kept}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stored.*c.stored, c.kept);
        EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("원가계산서"), QStringLiteral("02") + QChar::fromLatin1(c.key), {}),
                  c.kept);
    }
}

// The change page's 재계산 takes the change BOQ's after totals into the after
// column of rows 1, 5 and 9; the formula rows and the differences follow,
// and the before column stays as it was carried over.
TEST_F(CostPage, TheChangePageRecalcTakesTheAfterTotals)
{
    CostTotals after{Money::fromUnits(500), Money::fromUnits(1000000), Money::fromUnits(70)};
    CostStatementPage page(CostStatementGrid::Page::Change, [this] { return totals; }, [&] { return after; });
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(page.Load());
    after.labour = Money::fromUnits(800000);
    page.recalcButton()->click();
    QCoreApplication::processEvents();
    const auto shown = [&](int row, int column) { return MoneyToCurr(page.grid()->item(row - 1, column)->text()); };
    EXPECT_EQ(shown(5, 2), Money::fromUnits(1000000));
    EXPECT_EQ(shown(5, 3), Money::fromUnits(800000));
    EXPECT_EQ(shown(6, 3), Money::fromUnits(88000));
    EXPECT_EQ(shown(6, 4), Money::fromUnits(-22000));
    EXPECT_EQ(changeRows(QStringLiteral("ABFS = 'W' AND ODRF = 5"))[0].CTCTAL, 800000);
    EXPECT_EQ(changeRows(QStringLiteral("ABFS = 'W' AND ODRF = 5"))[0].CSTTAL, 1000000);
}

// Fifteen-digit amounts read whole in the statement's amount columns, and on
// the change page in its difference column too, the widest a difference of
// the money range takes ("-753,…", twenty characters) included; every text
// reads whole beside them. With the formulas shown (a column narrower than
// its longest formulas) the amounts still read whole.
TEST_F(CostPage, FifteenDigitAmountsReadWhole)
{
    const CostTotals large{Money::fromUnits(600000000000000), Money::fromUnits(0), Money::fromUnits(1234567)};
    const CostTotals none{};
    const struct {
        CostStatementGrid::Page page;
        CostTotals before, after;
    } cases[] = {
        {CostStatementGrid::Page::Boq, large, none},
        {CostStatementGrid::Page::Change, large, none},
        {CostStatementGrid::Page::Change, none, large},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.page));
        exec(QStringLiteral("DELETE FROM NCHNUS WHERE ABFS = 'W'"));
        exec(QStringLiteral("DELETE FROM NDTAIL WHERE ABFS = 'W'"));
        totals = c.before;
        CostStatementPage page(c.page, [this] { return totals; }, [&] { return c.after; });
        page.resize(900, 700);
        page.show();
        ASSERT_TRUE(page.Load());
        QApplication::processEvents();
        const int largest = page.statement().isChange() && c.before.material.isZero() ? 3 : 2;
        EXPECT_EQ(page.grid()->cell(largest, 28).trimmed(), QStringLiteral("753,353,114,230,237"));
        EXPECT_EQ(testing_support::CutTextsOf(&page), "");
        page.formulaButton()->click();
        QApplication::processEvents();
        std::vector<int> amounts = page.statement().amountColumns();
        if (page.statement().isChange()) amounts.push_back(page.statement().differenceColumn());
        for (const QString &cut : testing_support::CutTexts(&page))
            for (int column : amounts)
                EXPECT_FALSE(cut.contains(QStringLiteral(",%1] ").arg(column))) << cut.toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
}
