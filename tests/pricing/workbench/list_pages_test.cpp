/*
 * Drives the list pages with real key presses and mouse clicks, both as single widgets and inside
 * the TSudetaif window. Grid text shows what the user would see, while queries on NDTAIL and
 * PELTMP show what was stored and when. Rates typed into the labour page reach the head counts
 * only through its close button. Message handlers are replaced to answer questions or collect
 * texts, and are put back before the test ends so that later tests are not affected. The window
 * takes its outside data as callbacks, and those a test does not need are left empty.
 */
#include "labour_summary_page.h"
#include "price_comparison_page.h"
#include "record_navigator.h"
#include "workbench_window.h"
#include "cost_statement_page.h"
#include "cell_text.h"

#include "money_text.h"

#include "price_comparison.h"
#include "program_values.h"
#include "workbench_fixture.h"
#include "event_loop_guard.h"
#include "user_message.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QStackedWidget>
#include <QToolButton>
#include <QSignalSpy>
#include <QTableWidgetItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// While a cell is being edited the keyboard belongs to its inplace editor, so keys sent to the
// grid would miss it. Without a visible editor the grid itself is the target.
QWidget *EditorOr(THStringGrid *grid)
{
    for (THInplaceEdit *edit : grid->findChildren<THInplaceEdit *>())
        if (edit->isVisible()) return edit;
    return grid;
}

void Keys(THStringGrid *grid, const char *keys)
{
    // The target is looked up again for each key, because the first key can open the editor that
    // must receive the rest.
    for (const char *k = keys; *k; ++k) QTest::keyClick(EditorOr(grid), *k);
}

void Enter(THStringGrid *grid)
{
    QTest::keyClick(EditorOr(grid), Qt::Key_Return);
    // Lets work queued by the Return key finish before the caller checks cells or the current row.
    QCoreApplication::processEvents();
}

using Pages = WorkbenchFixture;

} // namespace

// The page's navigator `name` moves the grid's current row to the last and
// the first row.
static void ExpectNavigates(QWidget &page, const char *name, THStringGrid *grid)
{
    SCOPED_TRACE(name);
    auto *nav = page.findChild<TDBNavigator *>(QString::fromLatin1(name));
    // A failed assertion leaves only this helper; the calling test goes on with its next
    // statement.
    ASSERT_NE(nav, nullptr);
    QTest::mouseClick(nav->button(TDBNavigator::Last), Qt::LeftButton);
    EXPECT_EQ(grid->currentRow(), grid->rowCount() - 1);
    // On the last row there is nowhere further to go, so Next is disabled, just as Prior is on the
    // first row below.
    EXPECT_FALSE(nav->button(TDBNavigator::Next)->isEnabled());
    QTest::mouseClick(nav->button(TDBNavigator::First), Qt::LeftButton);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_FALSE(nav->button(TDBNavigator::Prior)->isEnabled());
}

TEST_F(Pages, LabourRatesAreTypedInWholePercentAndWrittenBackOnClose)
{
    insert(std::vector<BoqRow>{HeadCount(1, 0, 0, 5, 1, 1, 3, "보통인부", 0.5, 10, 0),
                               HeadCount(1, 0, 0, 5, 1, 2, 4, "철근공", 1, 2, 0)});
    LabourSummaryPage page;
    page.show();
    ASSERT_TRUE(page.Build({1, 0, 0}));
    THStringGrid *grid = page.grid();
    EXPECT_EQ(grid->horizontalHeaderItem(6)->text(), QStringLiteral("보통인부"));
    EXPECT_EQ(grid->horizontalHeaderItem(7)->text(), QStringLiteral("철근공"));
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cell(6, 0), QStringLiteral("    0.5    5.00"));

    // Clears the flag after the setup, so that the later check on WorkModified speaks about the
    // typed rate alone.
    BoqDocument().setModified(false);
    grid->setFocus();
    grid->setCurrentCell(0, LabourSummaryPage::kRateColumn);
    Keys(grid, "2.0");   // the point is refused: 20 per cent
    Enter(grid);
    EXPECT_EQ(grid->cell(4, 0), QStringLiteral("20"));
    // A rate of 20 on 10 adds 2. The first trade then totals 12 × 0.5 = 6 person-days.
    EXPECT_EQ(grid->cell(5, 0), QStringLiteral("12"));
    EXPECT_EQ(grid->cell(6, 2), QStringLiteral("    6.00"));   // 5.999 + 0.004
    EXPECT_EQ(grid->currentRow(), 1);
    // The rate waits in the summary until the page writes it back.
    EXPECT_FALSE(WorkModified());
    // The total in PELTMP already follows the new rate, although the head counts in NDTAIL still
    // wait for the close button.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LNO1 FROM PELTMP WHERE TAG = 'T'")), 6);
    ExpectNavigates(page, "DBNav1", grid);

    grid->setCurrentCell(1, 1);
    Keys(grid, "9");     // other columns take nothing
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->isEditing());

    QSignalSpy closed(&page, &LabourSummaryPage::closeRequested);
    page.closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
    // Closing stores the rate on the head count and rebuilds the labour row of trade 3, which
    // carries the same 6 person-days the sheet showed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LRTE FROM NDTAIL WHERE TAG = 'M' AND ICD3 = 1")), 20);
    EXPECT_EQ(scalar(QStringLiteral("SELECT INO FROM NDTAIL WHERE TAG = 'L' AND ICD3 = 3")), 6);
}

TEST_F(Pages, TheLabourSheetOpensReadyForRatesAndReturnNeverClosesIt)
{
    insert(std::vector<BoqRow>{HeadCount(1, 0, 0, 5, 1, 1, 3, "보통인부", 0.5, 10, 0),
                               HeadCount(1, 0, 0, 5, 1, 2, 4, "철근공", 1, 2, 0)});
    TSudetaif window({[] { return rollup::ItemScope{1, 0, 0}; }, {}, {}, {}, {}, {}, {}, {}});
    // The page is chosen before the window is shown, so showing it has to build the sheet and
    // place the cursor on the first rate without further help.
    window.nPage->setCurrentIndex(TSudetaif::kLabourSummary);
    window.show();
    // QApplication::focusWidget returns null while the application has no active window, and the
    // typing below depends on it.
    QApplication::setActiveWindow(&window);
    THStringGrid *grid = window.labourPage()->grid();
    // Typed where the keyboard is, as the user types after the window opens.
    auto type = [](const char *keys) {
        // The focus is read again for each key because it moves from the grid to the cell editor
        // once typing starts. The short waits after Return give deferred events time to run,
        // including one that would close the window by mistake.
        for (const char *k = keys; *k; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        for (int i = 0; i < 5; ++i) QTest::qWait(5);
    };
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), LabourSummaryPage::kRateColumn);
    type("15");
    ASSERT_TRUE(window.isVisible()) << "Return closed the window";
    EXPECT_EQ(grid->cell(LabourSummaryPage::kRateColumn, 0), QStringLiteral("15"));
    EXPECT_EQ(grid->cell(5, 0), QStringLiteral("11.5"));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), LabourSummaryPage::kRateColumn);
    // The empty string sends Return alone.
    type("");        // Return on a rate not typed: the next row, nothing else
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(grid->currentRow(), 2);
    type("7");       // the total row takes no rate
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(grid->cell(LabourSummaryPage::kRateColumn, 2), QString());
    window.labourPage()->closeButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT LRTE FROM NDTAIL WHERE TAG = 'M' AND ICD3 = 1")), 15);
    // Return passed over this row without a rate being typed, so it must still hold 0 after the
    // write.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LRTE FROM NDTAIL WHERE TAG = 'M' AND ICD3 = 2")), 0);
}

TEST_F(Pages, PriceRowsAreRemovedOnlyWhenConfirmed)
{
    // A price list saved by an earlier test must not take part in this one.
    QFile::remove(workbench::PriceListPath());
    for (int k = 1; k <= 3; ++k) {
        BoqRow m = Item(1, 0, 0, "P", k, 1, 1000 * k);
        m.NAME = QStringLiteral("자재%1").arg(k);
        m.ICD1 = 1, m.ICD3 = k;
        // The same source price on all three rows, while the applied price is 1000, 2000 and 3000.
        // That is why column 8 of the second row reads 2,000.
        m.PCSTA = 1234567;
        insert(m);
    }
    PriceComparisonPage page;
    page.show();
    ASSERT_TRUE(page.Build());
    THStringGrid *grid = page.grid();
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("물가자료"));
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cell(3, 0), QStringLiteral("1,234,567"));
    EXPECT_EQ(grid->cell(8, 1), QStringLiteral("2,000"));

    bool answer = false;
    // The handler captures the answer by reference, so changing the variable below turns the same
    // Delete key from refused to confirmed without installing another handler.
    auto previous = SetMessageHandler([&](MsgKind, const QString &, const QString &) { return answer; });
    grid->setFocus();
    grid->setCurrentCell(1, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->rowCount(), 3);
    answer = true;
    QTest::keyClick(grid, Qt::Key_Delete);
    // Restored before the assertion that follows: that one can leave the test early, and the
    // handler refers to a local variable.
    SetMessageHandler(previous);
    ASSERT_EQ(grid->rowCount(), 2);
    // Material 2 was removed, so material 3 has moved up into its row.
    EXPECT_EQ(grid->cell(0, 1), QStringLiteral("자재3"));
    ExpectNavigates(page, "DBNav2", grid);

    QSignalSpy print(&page, &PriceComparisonPage::printRequested);
    QTest::keyClick(grid, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(print.count(), 1);
    ASSERT_TRUE(page.SaveForPrint());
    // The saved file has to reflect the deletion: two rows, not the three that were built.
    EXPECT_EQ(workbench::LoadPriceList(workbench::PriceListPath())->size(), 2u);
}

TEST_F(Pages, TheWindowShowsTheChosenPageAndClosesThroughIt)
{
    {
        // The inner scope ends the life of this window, so that the check after it can see the
        // global Sudetaif pointer return to null.
        TSudetaif window({{}, [] { return workbench::CostTotals{Money::fromUnits(7), {}, {}}; }, {}, {}, {}, {}, {}, {}});
        EXPECT_EQ(Sudetaif, &window);
        window.nPage->setCurrentIndex(TSudetaif::kCostStatement);
        window.show();
        EXPECT_EQ(window.costPage()->grid()->cell(2, 0), NumStr(1, 18, Money::fromUnits(7)));
        EXPECT_EQ(window.nPage->currentIndex(), TSudetaif::kCostStatement);
        // Changes a name in the second grid row. Closing through the page stores it, and it is
        // found under ODRF 2 because orders count from 1 and grid rows from 0.
        window.costPage()->grid()->setCell(1, 1, QStringLiteral("간접재료비"));
        window.costPage()->closeButton()->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(rows(QStringLiteral("ABFS = 'W' AND ODRF = 2"))[0].NAME, QStringLiteral("간접재료비"));
    }
    EXPECT_EQ(Sudetaif, nullptr);

    insert(HeadCount(1, 0, 0, 5, 1, 1, 3, "보통인부", 0.5, 10, 0));
    TSudetaif window({[] { return rollup::ItemScope{1, 0, 0}; }, {}, {}, {}, {}, {}, {}, {}});
    window.nPage->setCurrentIndex(TSudetaif::kLabourSummary);
    window.show();
    EXPECT_EQ(window.labourPage()->grid()->rowCount(), 2);
    // Leaving by this button ends the dialog as Rejected, in contrast to the page's close button
    // above, which ends it as Accepted.
    window.mExit0->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

// The price comparison shows every column of its grid, the applied price
// and the remark included, without a sideways scroll.
TEST_F(Pages, ThePriceComparisonWindowIsAsWideAsItsGrid)
{
    TSudetaif window({{}, {}, {}, {}, {}, {}, {}, {}});
    window.nPage->setCurrentIndex(TSudetaif::kPriceComparison);
    window.show();
    // The layout must have settled before widths are compared, as the viewport gets its final size
    // from it.
    QCoreApplication::processEvents();
    QTableWidget *grid = window.findChild<QTableWidget *>(QStringLiteral("GrdPrice"));
    ASSERT_NE(grid, nullptr);
    int columns = 0;
    for (int c = 0; c < grid->columnCount(); ++c) columns += grid->columnWidth(c);
    EXPECT_LE(columns, grid->viewport()->width());
    EXPECT_LE(window.width(), 1024) << "still fits a 1024-pixel screen";
}

// Fifteen-digit prices are read whole in the price comparison, every source
// and the applied price, and the window still fits a 1024-pixel screen.
TEST_F(Pages, ThePriceComparisonShowsFifteenDigitPricesWhole)
{
    QFile::remove(workbench::PriceListPath());
    BoqRow m = Item(1, 0, 0, "P", 1, 1, 456789012345678);
    m.NAME = QStringLiteral("자재");
    m.ICD1 = 1, m.ICD3 = 1;
    // The three sources and the applied price share one value, so the same text is expected in
    // columns 3, 5, 7 and 8. Fifteen digits stay below 2^53, so a double still holds this whole
    // number exactly.
    m.PCSTA = m.PCSTB = m.PCSTC = 456789012345678;
    insert(m);
    TSudetaif window({{}, {}, {}, {}, {}, {}, {}, {}});
    window.nPage->setCurrentIndex(TSudetaif::kPriceComparison);
    auto *page = window.findChild<PriceComparisonPage *>();
    ASSERT_NE(page, nullptr);
    window.show();
    ASSERT_TRUE(page->Build());
    QCoreApplication::processEvents();
    THStringGrid *grid = page->grid();
    ASSERT_EQ(grid->rowCount(), 1);
    for (int column : {3, 5, 7, 8}) {
        SCOPED_TRACE(column);
        QString shown;
        // Checks the cell as displayed, since the grid's text could be complete while the column
        // is too narrow to show it.
        EXPECT_TRUE(testing_support::ShownWhole(grid, grid->model()->index(0, column), &shown)) << shown.toStdString();
        EXPECT_EQ(shown, QStringLiteral("456,789,012,345,678"));
    }
    EXPECT_LE(window.width(), 1024);
}

// With the work database gone from under the open window, each command that
// writes to it says so in Korean and leaves the window open. The close
// button writes a statement typed into (one only looked at is not stored).
TEST_F(Pages, CommandsOnALostWorkDatabaseKeepTheWindow)
{
    insert(HeadCount(1, 0, 0, 5, 1, 1, 3, "보통인부", 0.5, 10, 0));
    QStringList told;
    const MessageHandler previous = SetMessageHandler([&told](MsgKind, const QString &text, const QString &) {
        told << text;
        return true;
    });
    NoExceptionLeavesHandlers guard;
    // Describes one command: which page to open, how to reach its statement and its button, and
    // whether an amount must be typed first. The recalculation needs no typing because it writes
    // in any case.
    struct Case {
        int page;
        const char *command;
        std::function<CostStatementPage *(TSudetaif &)> statement;
        std::function<QAbstractButton *(CostStatementPage &)> button;
        bool typed;
    };
    const auto cost = [](TSudetaif &w) { return w.costPage(); };
    const auto close = [](CostStatementPage &p) { return p.closeButton(); };
    const Case cases[] = {
        {TSudetaif::kCostStatement, "닫기", cost, close, true},
        {TSudetaif::kChangeCostStatement, "닫기", [](TSudetaif &w) { return w.changeCostPage(); }, close, true},
        {TSudetaif::kCostStatement, "재계산", cost, [](CostStatementPage &p) { return p.recalcButton(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " on page " + std::to_string(c.page));
        // The previous round ended with the connection cut, and the window needs a working
        // database to open and fill its page.
        connection->connect(work.path());
        TSudetaif window({[] { return rollup::ItemScope{1, 0, 0}; },
                          [] { return workbench::CostTotals{Money::fromUnits(7), {}, {}}; }, {}, {}, {}, {}, {}, {}});
        window.nPage->setCurrentIndex(c.page);
        window.show();
        CostStatementPage &page = *c.statement(window);
        if (c.typed) {
            QTableWidgetItem *amount = page.grid()->item(1, 2);
            ASSERT_NE(amount, nullptr);
            amount->setText(QStringLiteral("5000"));
            // Closing an untouched statement writes nothing and would raise no error, so the case
            // is meaningful only if the page counts as edited.
            ASSERT_TRUE(page.edited());
        }
        // Cut only after the page is loaded and typed into, so the failure falls on the command
        // and not on the opening.
        connection->disconnect();
        // Drops messages from the opening and from earlier rounds, so that the count below belongs
        // to this click alone.
        told.clear();
        NoExceptionLeavesHandlers::run([&] { c.button(page)->click(); });
        EXPECT_TRUE(window.isVisible());
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0], QStringLiteral("데이타베이스 작업에 실패했습니다."));
    }
    // The last round left the database disconnected, so it is opened again along with restoring
    // the handler, which refers to the local list of messages.
    connection->connect(work.path());
    SetMessageHandler(previous);
}
