/*
 * Drives the breakdown pages of the workbench window TSudetaif as a user would, with keys, clicks
 * and typed text, and compares the labels and grid cells with the NDTAIL rows behind them. The
 * fixture stores one small breakdown and two items priced by it, then opens the data module the
 * window works on. The dataset's record and the grid's current cell are two separate positions, so
 * tests usually set both to the same row before sending a key. The item breakdown page edits and
 * stores, while the list breakdown page just shows. The later tests also cover help, navigators,
 * the symbol tool, the popup and whether long amounts stay readable on the other pages.
 */
#include "breakdown_page.h"
#include "cost_statement_page.h"
#include "money_text.h"
#include "cell_text.h"
#include "column_fit.h"
#include "db_grid.h"
#include "record_navigator.h"
#include "workbench_window.h"

#include "program_folder.h"
#include "program_values.h"
#include "arrow_button.h"
#include "tool_test_support.h"
#include "window_openers.h"
#include "test_support.h"
#include "work_module.h"
#include "workbench_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "modal_script.h"

namespace {

// The work data module on the fixture's database, with the item list of
// work type (1, 1, 1) open on its breakdown-priced item.
class BreakdownWindow : public WorkbenchFixture {
protected:
    void SetUp() override
    {
        WorkbenchFixture::SetUp();
        // Material 2×1000 and labour 1×100.4 both carry 0.1 in the first material factor, and the
        // ratio line points to it with NORT = 1. The ratio line is stored with price 0, so a test
        // can tell a price that was only computed from one that was stored.
        BoqRow m = Line(5, 1, 7, "P", 1, 2, 1000), l = Line(5, 1, 7, "L", 2, 1, 0, 100.4);
        m.PRT[0] = l.PRT[0] = 0.1;
        BoqRow r = Line(5, 1, 7, "R", 3, 1, 0);
        r.NORT = 1;
        r.PRT[0] = 0.1;
        insert({m, l, r});
        // Two items with the same breakdown key and a unit price of 1. The list opened below holds
        // SCODE 1 alone, so the second item can change only through its breakdown key.
        for (int s : {1, 2}) {
            BoqRow item = Item(1, 1, s, "D", 1, 2, 1, 1, 1);
            item.NAME = QStringLiteral("대가");
            item.ICD1 = 5;
            item.ICD2 = 1;
            item.ICD3 = 7;
            insert(item);
        }
        module = std::make_unique<TdMf>();
        module->Connect(work.path());
        module->TSlst.setTableSelect(QStringLiteral("NDTAIL"), QStringLiteral("ABFS = 'S' AND SCODE = 1"), {});
        module->TSlst.open();
        module->qDList.open();
    }
    void TearDown() override
    {
        // The module has tables open on the fixture's database, so it goes before the base class
        // takes that down.
        module.reset();
        WorkbenchFixture::TearDown();
    }
    double ItemPrice(int s) { return scalar(QStringLiteral("SELECT PCST11 FROM NDTAIL WHERE ABFS = 'S' AND SCODE = ?"), {s}); }

    std::unique_ptr<TdMf> module;
};

} // namespace

TEST_F(BreakdownWindow, PageZeroWritesItsTotalsIntoEveryItemOnlyThroughItsCloseButton)
{
    // Leaving without writing has to run first: it expects the prices still at 1, and the other
    // round sets them to 2210 for good.
    for (bool writeBack : {false, true}) {
        SCOPED_TRACE(writeBack);
        TSudetaif window({});
        window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
        window.show();
        BreakdownPage *page = window.itemBreakdownPage();
        EXPECT_TRUE(window.TopLabel->text().startsWith(QStringLiteral("대가명: 대가")));
        // 2000 + Int((2000 + 100.4) × 0.1) = 2210 material, 100 labour.
        EXPECT_EQ(page->totalLabel(0)->text().trimmed(), QStringLiteral("2,210"));
        EXPECT_EQ(page->totalLabel(1)->text().trimmed(), QStringLiteral("100"));
        EXPECT_EQ(page->totalLabel(3)->text().trimmed(), QStringLiteral("2,310"));
        if (writeBack)
            page->sClose->click();
        else
            window.mExit0->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(ItemPrice(1), writeBack ? 2210 : 1);
        EXPECT_EQ(ItemPrice(2), writeBack ? 2210 : 1) << "every item of the breakdown, not only the current one";
    }
}

TEST_F(BreakdownWindow, PageZeroOpensOnTheFirstQuantitySoANumberTypedAtOnceIsThatQuantity)
{
    TSudetaif window({});
    window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
    window.show();
    // Without an active window the typed keys and the editor's focus would not behave as they do
    // for a user.
    QApplication::setActiveWindow(&window);
    BreakdownPage *page = window.itemBreakdownPage();
    EXPECT_EQ(page->GrdDetail->currentIndex().row(), 0);
    // Column 4 is the quantity.
    EXPECT_EQ(page->GrdDetail->currentIndex().column(), 4);
    QTest::keyClicks(page->GrdDetail, QStringLiteral("3"));
    QLineEdit *editor = nullptr;
    // The editor is created by the first key typed, so it has to be looked up afterwards. Hidden
    // line edits in the viewport are passed over.
    for (QLineEdit *e : page->GrdDetail->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr) << "the number opened no editor";
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Enter may have moved the record on, so go back to the first line before reading its
    // quantity.
    dMf->Tdtail.setRecNo(0);
    EXPECT_EQ(dMf->Tdtail.asDouble(u"INO"), 3);
    // 3000 + Int((3000 + 100.4) × 0.1) = 3310.
    EXPECT_EQ(page->totalLabel(0)->text().trimmed(), QStringLiteral("3,310"));
}

// A line of fifteen-digit prices in tons reads whole on page 0: its unit,
// its quantity, its prices and amounts, none cut with an ellipsis.
TEST_F(BreakdownWindow, PageZeroShowsFifteenDigitLinesAndTheirUnitsWhole)
{
    // Inserted before the window is made, so the page loads it with the other lines.
    BoqRow big = Line(5, 1, 7, "P", 4, 1234.125, 3456789.5, 456789012345.5, 45678901.5);
    big.UNIT = QStringLiteral("TON");
    insert(big);
    TSudetaif window({});
    window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
    window.resize(1024, 700);
    window.show();
    BreakdownPage *page = window.itemBreakdownPage();
    QAbstractItemView *grid = page->GrdDetail;
    // The smallest font a cell may shrink to in order to fit its text.
    const QFont floor = FloorFont(grid->font());
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 3).data().toString().trimmed() == u"TON") row = r;
    ASSERT_GE(row, 0) << "the line in tons is not shown";
    // Unit, quantity, prices and amounts; the name, specification and remark columns are not part
    // of this promise.
    for (int column = 3; column <= 11; ++column) {
        SCOPED_TRACE(column);
        QString shown;
        QFont font;
        EXPECT_TRUE(testing_support::ShownWhole(grid, grid->model()->index(row, column), &shown, &font))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains(QChar(0x2026)));
        // A QFont set in pixels reports -1 as its point size and the other way round, so both
        // sizes are compared and the one in use decides.
        EXPECT_GE(font.pixelSize(), floor.pixelSize());
        EXPECT_GE(font.pointSizeF(), floor.pointSizeF());
    }
}

TEST_F(BreakdownWindow, PageThreeChangesNothing)
{
    TSudetaif window({});
    window.nPage->setCurrentIndex(TSudetaif::kListBreakdown);
    window.show();
    BreakdownPage *page = window.listBreakdownPage();
    EXPECT_EQ(page->totalLabel(0)->text().trimmed(), QStringLiteral("2,210"));
    // InsertMode is global, so a value left by another test could otherwise change what these keys
    // do.
    InsertMode = false;
    // These keys include ones that change the breakdown on page 0, such as F2 for a new line and
    // F3 for supplied material. The add and delete handlers are then called directly, so the
    // result does not rest on a disabled button. The three lines must remain.
    for (int key : {int(Qt::Key_F2), int(Qt::Key_Delete), int(Qt::Key_F3), int(Qt::Key_F8)})
        QTest::keyClick(page->GrdDetail, Qt::Key(key));
    page->AppDt0Click();
    page->DelDt0Click();
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'X'")).size(), 3u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PCST11 FROM NDTAIL WHERE ABFS = 'X' AND TAG = 'R'")), 0)
        << "the re-priced ratio line is not stored";
    // The same button that writes the totals into the items on page 0 must leave their price at 1
    // here.
    page->sClose->click();
    EXPECT_EQ(ItemPrice(1), 1);
}

TEST_F(BreakdownWindow, F3MovesTheMaterialPriceAndTheTotalsFollow)
{
    TSudetaif window({});
    window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
    window.show();
    BreakdownPage *page = window.itemBreakdownPage();
    // Cleared once the window is open, so a modified document afterwards comes from F3 and not
    // from opening the page.
    BoqDocument().setModified(false);
    QTest::keyClick(page->GrdDetail, Qt::Key_F3);
    EXPECT_TRUE(WorkModified());
    // Supplied material leaves the material total; the ratio line still
    // counts its price: Int((0 + 100.4) × 0.1) = 10.
    EXPECT_EQ(page->totalLabel(0)->text().trimmed(), QStringLiteral("10"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT RECV FROM NDTAIL WHERE ABFS = 'X' AND ODRF = 1")), 1000);
}

TEST_F(BreakdownWindow, EnterMovesByColumnAndDirection)
{
    TSudetaif window({});
    window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
    window.show();
    BreakdownPage *page = window.itemBreakdownPage();
    struct Case {
        int direction, column;
        int row, nextRow, nextColumn;
    };
    // Direction 1 is right, 2 is down. Going right skips cells: 5 leads to 7 and 9 to 12, and the
    // last column, 12, holds the cursor. Going down keeps the column, 4 in row 0 to 4 in row 1,
    // but from column 6 Enter goes right to 7 even when the direction is down.
    const Case cases[] = {{1, 4, 0, 0, 5}, {1, 5, 0, 0, 7}, {1, 9, 0, 0, 12}, {1, 2, 0, 0, 3}, {1, 12, 0, 0, 12},
                          {2, 4, 0, 1, 4}, {2, 1, 0, 1, 1},  {2, 6, 0, 0, 7},  {2, 4, 1, 2, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.column);
        page->SetArrowDirection(c.direction);
        // Record and cell are set separately and must name the same row, or Enter would start from
        // two different lines.
        dMf->Tdtail.setRecNo(c.row);
        page->GrdDetail->setCurrentIndex(page->GrdDetail->model()->index(c.row, c.column));
        QTest::keyClick(page->GrdDetail, Qt::Key_Return);
        EXPECT_EQ(page->GrdDetail->currentIndex().row(), c.nextRow);
        EXPECT_EQ(page->GrdDetail->currentIndex().column(), c.nextColumn);
    }
    // On the ratio line Enter does nothing.
    dMf->Tdtail.setRecNo(2);
    page->GrdDetail->setCurrentIndex(page->GrdDetail->model()->index(2, 4));
    page->SetArrowDirection(2);
    QTest::keyClick(page->GrdDetail, Qt::Key_Return);
    EXPECT_EQ(page->GrdDetail->currentIndex().row(), 2);
    EXPECT_EQ(page->GrdDetail->currentIndex().column(), 4);
}

// The Enter direction reads on its panel; the arrow and the panel turn it.
TEST_F(BreakdownWindow, TheEnterDirectionShowsOnItsPanelAndTurnsByArrowOrPanel)
{
    TSudetaif window({});
    window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
    window.show();
    BreakdownPage *page = window.itemBreakdownPage();
    // Both pointers are used below, so the test stops here if either is null.
    ASSERT_TRUE(page->DrPnl && page->ArrowBtn);
    EXPECT_TRUE(page->DrPnl->isVisibleTo(&window));
    EXPECT_EQ(page->ArrowBtn->toolTip(), QStringLiteral("진행방향"));
    page->SetArrowDirection(7);   // a value the setting should not hold: down
    EXPECT_EQ(page->DrPnl->text(), QStringLiteral("    Down"));
    QTest::mouseClick(page->ArrowBtn, Qt::LeftButton);
    EXPECT_EQ(page->DrPnl->text(), QStringLiteral("    Right"));
    EXPECT_EQ(page->ArrowBtn->direction(), arwRIGHT);
    // Enter in the quantity now goes right, to the material price.
    dMf->Tdtail.setRecNo(0);
    page->GrdDetail->setCurrentIndex(page->GrdDetail->model()->index(0, 4));
    QTest::keyClick(page->GrdDetail, Qt::Key_Return);
    EXPECT_EQ(page->GrdDetail->currentIndex().column(), 5);
    QTest::mouseClick(page->DrPnl, Qt::LeftButton);
    EXPECT_EQ(page->DrPnl->text(), QStringLiteral("    Down"));
    EXPECT_EQ(page->arrowDirection(), 2);
    EXPECT_EQ(page->ArrowBtn->direction(), arwDOWN);
    // F2 turns it right for the typed line, and the panel says so.
    QTest::keyClick(page->GrdDetail, Qt::Key_F2);
    EXPECT_EQ(page->DrPnl->text(), QStringLiteral("    Right"));
    // Insert is the window's popup item: it switches insert and append mode
    // and starts no line.
    int toggles = 0;
    // Puts a counter in place of the shared callback and keeps the old one. It is put back right
    // after the key press, because the callback does not belong to this window and would otherwise
    // still point to a local variable.
    const auto oldToggle = std::exchange(openers().toggleInsertMode, [&toggles] { ++toggles; });
    // Counted after F2 has added its line, so a difference later can come only from the Insert
    // key.
    const int lines = dMf->Tdtail.rowCount();
    QTest::keyClick(page->GrdDetail, Qt::Key_Insert);
    openers().toggleInsertMode = oldToggle;
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(dMf->Tdtail.rowCount(), lines);
    EXPECT_EQ(window.InStBtn->text(), QStringLiteral("자료추가삽입"));
    window.mExit0->click();
}

// F1 and the help buttons show the help page of the page shown; the price
// comparison and the list's breakdown have none.
TEST_F(BreakdownWindow, HelpShowsThePageOfThePageShown)
{
    // The fixture library takes the place of the help viewer, and lastCall() tells which page was
    // asked for.
    tool_test::install(tool_test::fixturePath(), QStringLiteral("PageView.so"));
    tool_test::setWebServer(QString());
    struct Case {
        int page;
        const char *help;   // "": none
    };
    const Case cases[] = {{TSudetaif::kItemBreakdown, "slst06.htm"}, {TSudetaif::kLabourSummary, "slst03.htm"},
                          {TSudetaif::kPriceComparison, ""},          {TSudetaif::kListBreakdown, ""},
                          {TSudetaif::kCostStatement, "slst05.htm"},  {TSudetaif::kChangeCostStatement, "slst05.htm"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        TSudetaif window({});
        window.nPage->setCurrentIndex(c.page);
        window.show();
        QApplication::processEvents();
        tool_test::clearCall();
        // Sends F1 where the keyboard would: to the widget of the page that has the focus, or to
        // the page itself if none has.
        QWidget *focus = window.nPage->currentWidget()->focusWidget();
        QTest::keyClick(focus ? focus : window.nPage->currentWidget(), Qt::Key_F1);
        const QString help = QString::fromLatin1(c.help);
        if (help.isEmpty()) {
            EXPECT_TRUE(tool_test::lastCall().isEmpty()) << tool_test::lastCall().toStdString();
        } else {
            EXPECT_TRUE(tool_test::lastCall().endsWith(help)) << tool_test::lastCall().toStdString();
            // Of the pages with help, the change cost statement is the one left for the last
            // branch.
            QToolButton *button = c.page == TSudetaif::kItemBreakdown ? window.itemBreakdownPage()->HlpBtn0
                                  : c.page == TSudetaif::kLabourSummary ? window.HlpBtn1
                                  : c.page == TSudetaif::kCostStatement ? window.HlpBtn4
                                                                        : window.HlpBtn5;
            // Forgets the F1 call, so the check after the click cannot pass on the old answer.
            tool_test::clearCall();
            ASSERT_TRUE(button->isVisibleTo(&window));
            button->click();
            EXPECT_TRUE(tool_test::lastCall().endsWith(help)) << tool_test::lastCall().toStdString();
        }
        window.mExit0->click();
    }
}

TEST_F(BreakdownWindow, F2StartsALineWhoseNameAndSpecificationAreTypedAtOnce)
{
    // What the user types after F2 goes wherever the keyboard is.
    auto type = [](const QString &text) {
        // The focus is asked for again before each character: the first one opens an editor that
        // takes the focus, and the rest has to go there instead of to the grid.
        for (QChar ch : text) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Gives queued events and short timers time to store the cell and move on before the next
        // text is typed.
        for (int i = 0; i < 5; ++i) QTest::qWait(5);
    };
    struct Case {
        const char *name;
        bool insertMode;
        int currentRow;
        int newOrder;          // ODRF of the new line
    };
    const Case cases[] = {
        {"append", false, 0, 4},
        {"insert before line 2", true, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InsertMode = c.insertMode;
        TSudetaif window({});
        window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
        window.show();
        // QApplication::focusWidget() is null while no window is active, and the typing helper
        // depends on it.
        QApplication::setActiveWindow(&window);
        BreakdownPage *page = window.itemBreakdownPage();
        // Starts with the direction down, so the cursor ending in column 3 proves that F2 turned
        // it to the right: name, specification, unit.
        page->SetArrowDirection(2);
        dMf->Tdtail.setRecNo(c.currentRow);
        page->GrdDetail->setCurrentIndex(page->GrdDetail->model()->index(c.currentRow, 4));
        page->GrdDetail->setFocus();
        QTest::keyClick(page->GrdDetail, Qt::Key_F2);
        EXPECT_EQ(page->GrdDetail->currentIndex().column(), 1) << "the name column";
        type(QStringLiteral("ABC"));
        type(QStringLiteral("DEF"));
        const auto line = rows(QStringLiteral("ABFS = 'X' AND ODRF = %1").arg(c.newOrder));
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].NAME, QStringLiteral("ABC"));
        EXPECT_EQ(line[0].STAN, QStringLiteral("DEF"));
        // The empty unit and the zero quantity show that none of the typed text ran on into the
        // next columns.
        EXPECT_EQ(line[0].UNIT, QString());
        EXPECT_EQ(line[0].INO, 0);
        EXPECT_EQ(page->GrdDetail->currentIndex().column(), 3) << "F2 turns Enter to the right";
        window.mExit0->click();
        // Takes the typed line out and closes the gap it leaves, so the next case starts again
        // from orders 1 to 3. After the insert case, orders 3 and 4 become 2 and 3.
        exec(QStringLiteral("DELETE FROM NDTAIL WHERE ABFS = 'X' AND TAG = 'N'"));
        exec(QStringLiteral("UPDATE NDTAIL SET ODRF = ODRF - 1 WHERE ABFS = 'X' AND ODRF > %1").arg(c.newOrder));
    }
    InsertMode = false;
}

TEST_F(BreakdownWindow, MoveModeCutsMarkedLinesAndPastesThemBeforeTheCurrentOne)
{
    QDir::setCurrent(testing_support::programFolder());
    // Names each line after its order, so the names still tell where a line came from once the
    // orders have changed.
    exec(QStringLiteral("UPDATE NDTAIL SET NAME = 'L' || ODRF WHERE ABFS = 'X'"));
    TSudetaif window({});
    window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
    window.show();
    BreakdownPage *page = window.itemBreakdownPage();
    QTest::keyClick(page->GrdDetail, Qt::Key_F9);
    // The move state is 0 when off, 1 while lines are being marked and 2 when they have been cut
    // and wait for the paste.
    EXPECT_EQ(page->moveState(), 1);
    EXPECT_FALSE(page->AppDt0->isEnabled());
    dMf->Tdtail.setRecNo(1);
    // A double click in move mode marks the current line, here L2, with MVE 'T'.
    page->GrdDetailDblClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE MVE = 'T'")), 1);
    // The first click cuts: the marked line leaves the table, and two lines remain. The second
    // click, with the record on L1, pastes it before that line, which gives L2, L1, L3.
    page->CpyPst->click();
    EXPECT_EQ(page->moveState(), 2);
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'X'")).size(), 2u);
    dMf->Tdtail.setRecNo(0);
    page->CpyPst->click();
    EXPECT_EQ(page->moveState(), 0);
    EXPECT_TRUE(page->AppDt0->isEnabled());
    QStringList names;
    for (const BoqRow &r : rows(QStringLiteral("ABFS = 'X'"))) names << r.NAME;
    EXPECT_EQ(names, (QStringList{"L2", "L1", "L3"}));
}

TEST_F(BreakdownWindow, CutLinesComeBackWhenTheMoveEndsWithoutAPaste)
{
    // The transfer file lives in the program's Temp folder, not in the
    // current folder of the process.
    const QString elsewhere = QDir::tempPath();
    // The process runs in a folder other than the program's, and an old file there is removed
    // first, so a transfer file found there later can only have been written by this test.
    QDir::setCurrent(elsewhere);
    QFile::remove(QDir(elsewhere).filePath(QStringLiteral("TmPeople.Tmp")));
    // With five lines the marked rows 1 and 3 are L2 and L4, which are not neighbours. Putting
    // them back as one block, or at the end, would therefore show in the names.
    insert({Line(5, 1, 7, "N", 4, 1, 40), Line(5, 1, 7, "N", 5, 1, 50)});
    exec(QStringLiteral("UPDATE NDTAIL SET NAME = 'L' || ODRF WHERE ABFS = 'X'"));
    const QStringList all{"L1", "L2", "L3", "L4", "L5"};
    auto names = [this] {
        QStringList out;
        for (const BoqRow &r : rows(QStringLiteral("ABFS = 'X'"))) out << r.NAME + u':' + QString::number(r.ODRF);
        return out;
    };

    enum class Leave { F9, CloseButton, WindowClose };
    // The rounds share one database, so each must bring back the five lines with their orders
    // before the next can start.
    for (Leave leave : {Leave::F9, Leave::CloseButton, Leave::WindowClose}) {
        SCOPED_TRACE(int(leave));
        TSudetaif window({});
        window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
        window.show();
        BreakdownPage *page = window.itemBreakdownPage();
        QTest::keyClick(page->GrdDetail, Qt::Key_F9);
        for (int row : {1, 3}) {
            dMf->Tdtail.setRecNo(row);
            page->GrdDetailDblClick();
        }
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE MVE = 'T'")), 2);
        page->CpyPst->click();
        ASSERT_EQ(page->moveState(), 2);
        // The cut also closes the gaps: L3 and L5 take orders 2 and 3, so coming back means
        // restoring the old orders and not just adding rows.
        EXPECT_EQ(names(), (QStringList{"L1:1", "L3:2", "L5:3"}));
        EXPECT_TRUE(QFile::exists(ProgramPath(QStringLiteral("Temp/TmPeople.Tmp"))));
        EXPECT_FALSE(QFile::exists(QDir(elsewhere).filePath(QStringLiteral("TmPeople.Tmp"))));

        switch (leave) {
        case Leave::F9:
            QTest::keyClick(page->GrdDetail, Qt::Key_F9);
            EXPECT_EQ(page->moveState(), 0);
            EXPECT_TRUE(page->AppDt0->isEnabled());
            break;
        case Leave::CloseButton: page->sClose->click(); break;
        case Leave::WindowClose: window.mExit0->click(); break;
        }
        QCoreApplication::processEvents();
        // F9 ends the move but leaves the window open; the two ways of closing must really close
        // it.
        EXPECT_FALSE(window.isVisible() && leave != Leave::F9);
        EXPECT_EQ(names(), (QStringList{"L1:1", "L2:2", "L3:3", "L4:4", "L5:5"}));
        // Neither a mark nor a cut state may be left on a line, or the next move would pick it up.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE MVE <> 'F'")), 0);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    }
}

TEST_F(BreakdownWindow, TypedValuesAreKeptWhicheverWayTheEditEnds)
{
    // Line 1: 2 at a material price of 1,000; the ratio line takes 10 % of
    // the lines' prices × quantities.
    enum class End { Enter, Tab, SumButton };
    struct Case {
        const char *name;
        int column;
        const char *typed;
        End end;
        const char *field;
        double stored, material;   // the line as stored
        const char *materialTotal;     // the page's material total
    };
    // Quantity 3 gives 3000, and with the ratio Int((3000 + 100.4)×0.1) = 310 the total is 3,310.
    // Price 1500 at quantity 2 reaches the same 3000. Quantity 4 gives 4000 + Int(410.04) = 4,410.
    const Case cases[] = {
        {"quantity, Enter", 4, "3", End::Enter, "INO", 3, 3000, "3,310"},
        {"material price, Tab", 5, "1500", End::Tab, "PCST11", 1500, 3000, "3,310"},
        {"quantity, then the sum button", 4, "4", End::SumButton, "INO", 4, 4000, "4,410"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSudetaif window({});
        window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
        window.show();
        BreakdownPage *page = window.itemBreakdownPage();
        page->SetArrowDirection(2);
        dMf->Tdtail.setRecNo(0);
        page->GrdDetail->setCurrentIndex(page->GrdDetail->model()->index(0, c.column));
        page->GrdDetail->setFocus();
        const QString typed = QString::fromLatin1(c.typed);
        // The first character goes to the grid, which opens the editor; the rest goes to that
        // editor. So "1500" arrives whole.
        QTest::keyClicks(page->GrdDetail, typed.left(1));
        QLineEdit *editor = page->GrdDetail->inplaceEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, typed.mid(1));
        switch (c.end) {
        case End::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
        case End::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
        // The button is clicked while the editor is still open, so the click itself has to store
        // the typed quantity before the sum is taken.
        case End::SumButton: QTest::mouseClick(page->dlCalc, Qt::LeftButton); break;
        }
        for (int i = 0; i < 5; ++i) QTest::qWait(5);
        // After Tab the test asks for the sum itself. The other two endings have to bring the
        // total up to date without this call.
        if (c.end == End::Tab) page->dlCalcClick();
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM NDTAIL WHERE ABFS = 'X' AND ODRF = 1").arg(QLatin1String(c.field))),
                  c.stored);
        EXPECT_EQ(scalar(QStringLiteral("SELECT PCST12 FROM NDTAIL WHERE ABFS = 'X' AND ODRF = 1")), c.material);
        EXPECT_EQ(page->totalLabel(0)->text().trimmed(), QString::fromLatin1(c.materialTotal));
        window.mExit0->click();
        // Put the line back for the next case.
        exec(QStringLiteral("UPDATE NDTAIL SET INO = 2, PCST11 = 1000, PCST12 = 2000 WHERE ABFS = 'X' AND ODRF = 1"));
    }
}

TEST_F(BreakdownWindow, NavigatorsOfBothBreakdownPages)
{
    struct Case {
        const char *name;
        int page;
        const char *navigator;
    };
    const Case cases[] = {
        {"page 0", TSudetaif::kItemBreakdown, "DBNav0"},
        {"page 3", TSudetaif::kListBreakdown, "DBNav3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSudetaif window({});
        window.nPage->setCurrentIndex(c.page);
        window.show();
        BreakdownPage *page = c.page == TSudetaif::kItemBreakdown ? window.itemBreakdownPage() : window.listBreakdownPage();
        auto *nav = page->findChild<TDBNavigator *>(QString::fromLatin1(c.navigator));
        ASSERT_NE(nav, nullptr);
        dMf->Tdtail.setRecNo(0);
        page->GrdDetail->setCurrentIndex(page->GrdDetail->model()->index(0, 4));
        // The button must move the dataset's record and the grid's row together; both are checked.
        QTest::mouseClick(nav->button(TDBNavigator::Next), Qt::LeftButton);
        EXPECT_EQ(dMf->Tdtail.recNo(), 1);
        EXPECT_EQ(page->GrdDetail->currentIndex().row(), 1);
        QTest::mouseClick(nav->button(TDBNavigator::Last), Qt::LeftButton);
        EXPECT_EQ(dMf->Tdtail.recNo(), 2);
        // Records count from 0, so 2 is the last of the three lines and Next has nowhere to go.
        EXPECT_FALSE(nav->button(TDBNavigator::Next)->isEnabled());
        // The list's breakdown page cannot be edited, so typing and move mode are tried on page 0
        // alone.
        if (c.page == TSudetaif::kItemBreakdown) {
            // A quantity typed and not confirmed is stored with its own line.
            dMf->Tdtail.setRecNo(0);
            page->GrdDetail->setCurrentIndex(page->GrdDetail->model()->index(0, 4));
            page->GrdDetail->setFocus();
            QTest::keyClicks(page->GrdDetail, QStringLiteral("6"));
            ASSERT_NE(page->GrdDetail->inplaceEditor(), nullptr);
            // The click comes with the 6 still in the open editor. It has to be stored in the
            // first line before the record moves, not dropped or written into the line moved to.
            QTest::mouseClick(nav->button(TDBNavigator::Next), Qt::LeftButton);
            EXPECT_EQ(dMf->Tdtail.recNo(), 1);
            dMf->Tdtail.setRecNo(0);
            EXPECT_EQ(dMf->Tdtail.asDouble(u"INO"), 6);
            QTest::keyClick(page->GrdDetail, Qt::Key_F9);
            EXPECT_FALSE(nav->isEnabled()) << "move mode";
            QTest::keyClick(page->GrdDetail, Qt::Key_F9);
            EXPECT_TRUE(nav->isEnabled());
        }
        window.mExit0->click();
    }
}

// F11 on a text column of a line: the chosen character is appended to that
// column's text and stored; on the quantity column, in move mode and on an
// empty breakdown no tool opens.
TEST_F(BreakdownWindow, F11AppendsTheChosenCharacterToATextColumnOfTheLine)
{
    tool_test::install(tool_test::builtLibrary("SymbolPick.so"), QStringLiteral("SymbolPick.so"));
    TSudetaif window({});
    window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
    window.show();
    BreakdownPage *page = window.itemBreakdownPage();
    auto cursorOn = [&](int row, int column) {
        dMf->Tdtail.setRecNo(row);
        page->GrdDetail->setCurrentIndex(page->GrdDetail->model()->index(row, column));
    };
    auto f11 = [&] { QTest::keyClick(page->GrdDetail, Qt::Key_F11); };
    struct Case {
        int column;
        // A pointer to the field lets the same steps check both the specification and the remark.
        QString BoqRow::*field;
        const char *typed;   // typed into the cell before F11, its editor still open
    };
    for (const Case &c : {Case{2, &BoqRow::STAN, ""}, Case{12, &BoqRow::ETC, "Q"}}) {
        SCOPED_TRACE(c.column);
        cursorOn(0, c.column);
        // The stored text plus what is typed before F11. With "Q" still in the open editor, the
        // tool must build on the typed text and not on the older stored one.
        const QString before = rows(QStringLiteral("ABFS = 'X' AND ODRF = 1")).at(0).*c.field + QLatin1String(c.typed);
        BoqDocument().setModified(false);
        QWidget *keys = page->GrdDetail;
        if (*c.typed) {
            page->GrdDetail->setFocus();
            QTest::keyClicks(page->GrdDetail, QLatin1String(c.typed));
            // With an editor open, the key press arrives at the editor and not at the grid, so F11
            // has to work from there as well.
            keys = page->GrdDetail->inplaceEditor();
            ASSERT_NE(keys, nullptr);
        }
        QString symbol;
        // Presses F11 and runs the second function on the dialog it opens. An ASSERT inside that
        // function leaves just the function, so the test checks `picked` and `symbol` again
        // outside it.
        const bool picked = OpensModal<QDialog>([&] { QTest::keyClick(keys, Qt::Key_F11); }, [&](QDialog *d) {
            ASSERT_EQ(d->objectName(), QStringLiteral("SymbolPick"));
            auto *table = qobject_cast<QTableWidget *>(d->findChild<QTabWidget *>()->currentWidget());
            ASSERT_NE(table, nullptr);
            table->setCurrentCell(0, 1);
            symbol = table->currentItem()->text();
            d->findChild<QPushButton *>(QStringLiteral("choose"))->click();
        });
        QApplication::processEvents();
        ASSERT_TRUE(picked);
        ASSERT_FALSE(symbol.isEmpty());
        EXPECT_EQ(rows(QStringLiteral("ABFS = 'X' AND ODRF = 1")).at(0).*c.field, before + symbol);
        EXPECT_EQ(page->GrdDetail->currentIndex().column(), c.column);
        EXPECT_TRUE(WorkModified());
    }
    // The quantity holds a number, so there is no text to append to.
    cursorOn(0, 4);
    EXPECT_FALSE(OpensModal<QDialog>(f11));
    // Column 1 is a text column, so here it is move mode alone that keeps the tool from opening.
    cursorOn(0, 1);
    QTest::keyClick(page->GrdDetail, Qt::Key_F9);
    ASSERT_EQ(page->moveState(), 1);
    EXPECT_FALSE(OpensModal<QDialog>(f11));
    QTest::keyClick(page->GrdDetail, Qt::Key_F9);
    window.mExit0->click();
}

// The window's popup holds its insert-mode item alone; F1 is a key only.
TEST_F(BreakdownWindow, PopupHoldsTheInsertModeItemAlone)
{
    TSudetaif window({});
    window.nPage->setCurrentIndex(TSudetaif::kItemBreakdown);
    window.show();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), window.mapToGlobal(QPoint(20, 20)));
    // sendEvent returns once the event has been handled, with the popup still showing. A menu that
    // waited for a choice would hold the test here.
    QApplication::sendEvent(&window, &menu);
    ASSERT_TRUE(window.PupMu->isVisible());
    QStringList items;
    // Text and shortcut are compared together, so a second item or a changed key fails the same
    // check.
    for (QAction *a : window.PupMu->actions()) items << a->text() + u' ' + a->shortcut().toString();
    EXPECT_EQ(items, QStringList{QStringLiteral("자료추가삽입 Ins")});
    window.PupMu->close();
    window.mExit0->click();
}

// Every page of the workbench reads whole when a line of the breakdown holds
// fifteen-digit prices in tons and the statements take fifteen-digit totals
// (the change's lowering them to a difference of as many digits): no cell,
// label or field cut, the statements' formulas shown or not.
TEST_F(BreakdownWindow, EveryPageReadsWholeWithFifteenDigitLinesInTons)
{
    BoqRow big = Line(5, 1, 7, "P", 4, 1234.125, 3456789.5, 456789012345.5, 45678901.5);
    big.UNIT = QStringLiteral("TON");
    insert(big);
    // The change goes from fifteen- and fourteen-digit sums down to 1, 2 and 3, so its difference
    // is about as long as the sums themselves and has a minus sign too.
    const workbench::CostTotals before{Money::fromUnits(123456789012345), Money::fromUnits(98765432109876),
                                       Money::fromUnits(1234567)},
        after{Money::fromUnits(1), Money::fromUnits(2), Money::fromUnits(3)};
    WorkbenchSources sources;
    // The callbacks refer to the totals by reference, so the totals are declared outside the loop
    // and outlive the windows that ask for them.
    sources.boqTotals = [&] { return before; };
    sources.changeBefore = [&] { return before; };
    sources.changeAfter = [&] { return after; };
    for (int index : {TSudetaif::kItemBreakdown, TSudetaif::kLabourSummary, TSudetaif::kPriceComparison,
                      TSudetaif::kListBreakdown, TSudetaif::kCostStatement, TSudetaif::kChangeCostStatement}) {
        SCOPED_TRACE(index);
        TSudetaif window(sources);
        window.nPage->setCurrentIndex(index);
        window.resize(1024, 700);
        window.show();
        QApplication::processEvents();
        // The result lists the texts that are cut; an empty one means the page reads whole.
        EXPECT_EQ(testing_support::CutTextsOf(&window), "");
        CostStatementPage *statement = index == TSudetaif::kCostStatement         ? window.costPage()
                                       : index == TSudetaif::kChangeCostStatement ? window.changeCostPage()
                                                                                  : nullptr;
        // The remaining steps need a statement grid, which the other four pages do not have.
        if (!statement) continue;
        // Both statements are fed the same `before`, so the same figure is expected in this cell
        // on either page. The cell text is turned back into an amount, which keeps its formatting
        // out of the comparison. It also proves that the long totals really reached the grid,
        // without which the check for cut texts would say little.
        EXPECT_EQ(MoneyToCurr(statement->grid()->item(28, 2)->text()), Money::fromUnits(323315791929623));
        // Showing the formulas puts more text on the page, so the check for cut texts is made a
        // second time.
        statement->formulaButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(testing_support::CutTextsOf(&window), "") << "formulas shown";
    }
}
