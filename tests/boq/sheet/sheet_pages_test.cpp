// Pages 1 and 2 of the line-entry dialog driven like a user: type the rate,
// press the button, the rows change and the page asks to close.
#include "sheet_fixture.h"
#include "sheet_pages.h"
#include "test_support.h"
#include "wait_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSignalSpy>
#include <QTest>


using namespace sheet;

namespace {

TEST(CurrencyEditValue, ReadsWholeNumbersWithSeparators)
{
    EXPECT_EQ(CurrencyEditValue(""), Money());
    EXPECT_EQ(CurrencyEditValue("1,234"), Money::fromUnits(1234));
    EXPECT_EQ(CurrencyEditValue("-10"), Money::fromUnits(-10));
    EXPECT_EQ(CurrencyEditValue("2.5"), *Money::parse("2.5"));
    EXPECT_FALSE(CurrencyEditValue("1.2.3"));
}

class Pages : public SheetDb {
protected:
    const boq::SheetScope list{6, 0, 0};

    void SetUp() override
    {
        SheetDb::SetUp();
        trade(911, "보통인부", 100000);
        needs(8, 1, 1, 911, 0.5);
        ChangeRow r = item(list, "P", 1, "자재", 4);
        r.ICD1 = 8;
        r.ICD2 = 1;
        r.ICD3 = 1;
        r.LCST11 = 1000;
        put(Page::Boq, r);
        commit();
    }
};

TEST_F(Pages, PremiumPageWritesTheLabourRowsAndCloses)
{
    TPremiumPage page;
    PremiumRequest target;
    target.dlgTag = 1;
    target.list = list;
    page.setTarget(target);
    page.setBaseDatabase(&base);
    page.show();
    EXPECT_EQ(page.RatEdt->text(), "0");
    QSignalSpy closed(&page, &TPremiumPage::closeRequested);

    page.RatEdt->setText("-101");
    QTest::mouseClick(page.mOk1, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 0);   // refused: the page stays for a correction
    EXPECT_EQ(messages.texts.size(), 1);

    page.RatEdt->clear();
    QTest::keyClicks(page.RatEdt, "50");
    QTest::mouseClick(page.mOk1, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(DlgTag, 99);
    const auto labour = rows(Page::Boq, "TAG='L'");
    ASSERT_EQ(labour.size(), 1u);
    EXPECT_DOUBLE_EQ(labour[0].INO, 3);   // 4 × 1.5 × 0.5
}

TEST_F(Pages, PremiumCancelChangesNothing)
{
    TPremiumPage page;
    page.setBaseDatabase(&base);
    QSignalSpy closed(&page, &TPremiumPage::closeRequested);
    QTest::mouseClick(page.mVode1, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(rows(Page::Boq, "TAG='L'").empty());
}

TEST_F(Pages, BulkPageAdjustsTheChosenColumn)
{
    BoqDocument().setModified(false);   // the rows seeded above changed the document
    TBulkPage page;
    BulkRequest target;
    target.list = list;
    page.setTarget(AdjustScopeFor(1, false), target);
    page.show();
    QSignalSpy closed(&page, &TBulkPage::closeRequested);

    page.EdtBiul->setText("0");
    QTest::mouseClick(page.mOk2, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(WorkModified());

    page.BulGrupItems->button(1)->click();
    page.EdtBiul->setText("10");
    QTest::mouseClick(page.mOk2, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 2);
    EXPECT_TRUE(WorkModified());
    EXPECT_DOUBLE_EQ(rows(Page::Boq, "TAG='P'")[0].LCST11, 1100);
}

TEST_F(Pages, BulkPageWithAnUnknownModeChangesNothing)
{
    BoqDocument().setModified(false);   // the rows seeded above changed the document
    TBulkPage page;
    page.setTarget(AdjustScopeFor(3, false), {});
    page.EdtBiul->setText("10");
    QTest::mouseClick(page.mOk2, Qt::LeftButton);
    EXPECT_FALSE(WorkModified());
    EXPECT_DOUBLE_EQ(rows(Page::Boq, "TAG='P'")[0].LCST11, 1000);
}

TEST_F(Pages, WholeDocumentRunShowsTheGaugeAndRecalculates)
{
    TBulkPage page;
    int recalcs = 0;
    page.setRecalcBreakdowns([&] { ++recalcs; return true; });
    page.setTarget(AdjustScopeFor(2, false), {});
    page.EdtBiul->setText("10");
    page.BulGrupItems->button(3)->click();
    QTest::mouseClick(page.mOk2, Qt::LeftButton);
    EXPECT_EQ(recalcs, 1);
    EXPECT_EQ(SprSfm, nullptr);   // the wait window is gone again
    EXPECT_DOUBLE_EQ(rows(Page::Boq, "TAG='P'")[0].LCST12, 4000);   // 1,000 × (4 + 0)
}

// A logout's SIGTERM waits on the termination socket while the run works:
// the run stops at its next step with every row as it was, and leaves the
// request for the event loop, which ends the program.
TEST_F(Pages, ATerminationRequestStopsAWholeDocumentRunAndKeepsTheRows)
{
    testing_support::PendingTerminationRequest request;

    BoqDocument().setModified(false);   // the rows seeded above changed the document
    TBulkPage page;
    int recalcs = 0;
    page.setRecalcBreakdowns([&] { ++recalcs; return true; });
    page.setTarget(AdjustScopeFor(2, false), {});
    page.show();
    QSignalSpy closed(&page, &TBulkPage::closeRequested);
    page.BulGrupItems->button(1)->click();
    page.EdtBiul->setText("10");
    page.mOk2->click();
    const bool stillWaiting = request.stillWaiting();

    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(SprSfm, nullptr);
    EXPECT_EQ(recalcs, 0);
    EXPECT_FALSE(WorkModified());
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_DOUBLE_EQ(rows(Page::Boq, "TAG='P'")[0].LCST11, 1000);
    EXPECT_TRUE(stillWaiting);
}

} // namespace
