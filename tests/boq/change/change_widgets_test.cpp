// The change line page and the totals bar as the user works them.
#include "bitmap_check_box.h"
#include "change_widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace boq;

namespace {

// Sends real key events, because QLineEdit::setText skips the validator and emits no textEdited.
// The field is emptied first, so the text replaces what was there.
void Type(QLineEdit *e, const QString &text)
{
    e->clear();
    QTest::keyClicks(e, text);
}

} // namespace

// The page shows figures for one unit and the row holds them times the quantity: 100 and 120 on
// the page become 300 and 360 with quantity 3. The difference is after less before, 120 - 100 =
// 20, and later 500 - 100 = 400 with a row total of 3 × 500 = 1500.
TEST(ChangeLinePage, TotalsAndDifferenceFollowThePrices)
{
    ChangeLinePage page;
    page.show();
    page.cEditName->setText(QStringLiteral("철근"));
    Type(page.cEditNo, QStringLiteral("3"));
    Type(page.cEditCST11, QStringLiteral("100"));
    Type(page.cEditCST1c, QStringLiteral("120"));
    EXPECT_EQ(page.cEditCSTOT->text(), QStringLiteral("100"));
    EXPECT_FALSE(page.cEditCSTOT->isEnabled());
    EXPECT_EQ(page.cEditCSTOc->text(), QStringLiteral("120"));
    EXPECT_EQ(page.cEditBigo->text(), QStringLiteral("20"));

    const ChangeRow row = NewChangeLineRow(page.entry(), 0);
    EXPECT_EQ(row.PCST12, 300);
    EXPECT_EQ(row.PCTC12, 360);
    EXPECT_EQ(row.CTCTAL, 360);

    // With the after prices back at 0 the after total can be typed.
    Type(page.cEditCST1c, QStringLiteral("0"));
    EXPECT_TRUE(page.cEditCSTOc->isEnabled());
    Type(page.cEditCSTOc, QStringLiteral("500"));
    EXPECT_EQ(page.cEditBigo->text(), QStringLiteral("400"));
    EXPECT_EQ(NewChangeLineRow(page.entry(), 0).CTCTAL, 1500);
}

// The name and the remark hold their widths typed or pasted; the row keeps
// what the fields show.
TEST(ChangeLinePage, TextsStopAtTheirWidthsTypedOrPasted)
{
    ChangeLinePage page;
    page.show();
    Type(page.cEditName, QString(50, u'x'));
    EXPECT_EQ(page.cEditName->text(), QString(42, u'x'));
    // The field is full at this point; without the clear there would be no room for the paste.
    page.cEditName->clear();
    QApplication::clipboard()->setText(QString(30, u'가'));
    QTest::keyClick(page.cEditName, Qt::Key_V, Qt::ControlModifier);
    // A Hangul syllable counts as two, so 21 of them fill the width that 42 Latin letters do. A
    // plain maxLength counts characters and could not give both results.
    EXPECT_EQ(page.cEditName->text(), QString(21, u'가'));
    QApplication::clipboard()->setText(QStringLiteral("비고란에적는긴설명"));
    QTest::keyClick(page.cEditEtc, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(page.cEditEtc->text(), QStringLiteral("비고란에적는긴"));
    const ChangeRow row = NewChangeLineRow(page.entry(), 0);
    EXPECT_EQ(row.NOADD, QString(21, u'가'));
    EXPECT_EQ(row.ETC, QStringLiteral("비고란에적는긴"));
}

TEST(ChangeLinePage, EnterConfirmsInTheRemarkAndTheDifference)
{
    for (const char *name : {"cEditEtc", "cEditBigo"}) {
        // A new page for each field keeps the signal count at exactly one.
        ChangeLinePage page;
        page.show();
        QSignalSpy confirmed(&page, &ChangeLinePage::confirmed);
        QLineEdit *field = page.findChild<QLineEdit *>(QString::fromLatin1(name));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(confirmed.count(), 1) << name;
    }
    ChangeLinePage page;
    page.show();
    QSignalSpy confirmed(&page, &ChangeLinePage::confirmed);
    Type(page.cEditCST11, QStringLiteral("0"));
    page.cEditCST31->setFocus();
    QTest::keyClick(page.cEditCST31, Qt::Key_Return);
    EXPECT_EQ(confirmed.count(), 0);
    // QWidget::focusWidget() gives the child last given the focus, even when the window is not
    // active, so this does not depend on the window system.
    EXPECT_EQ(page.focusWidget(), page.cEditCSTOT);
    page.cEditCST31->setFocus();
    Type(page.cEditCST11, QStringLiteral("7"));
    QTest::keyClick(page.cEditCST31, Qt::Key_Return);
    EXPECT_EQ(page.focusWidget(), page.cEditEtc) << "the before total is typed only while its prices are 0";
    Type(page.cEditCST31, QStringLiteral("5"));
    QTest::keyClick(page.cEditCST31, Qt::Key_Return);
    EXPECT_EQ(page.focusWidget(), page.cEditEtc);
}

// Enter hands the next field over with its text selected, so a number typed
// there replaces the preset or the stored value instead of being appended to it.
TEST(ChangeLinePage, EnterLeavesTheNextFieldReadyToBeTypedOver)
{
    ChangeLineEntry stored = NewChangeLineEntry();
    stored.before.name = QStringLiteral("철근");
    stored.before.quantity = 3;
    stored.before.material = 1500;
    stored.before.labour = 200;
    struct Case {
        const char *what;
        ChangeLineEntry start;
    } cases[] = {{"a new line", NewChangeLineEntry()}, {"an edited line", stored}};
    for (const Case &c : cases) {
        ChangeLinePage page;
        page.setEntry(c.start, 0, true);
        page.show();
        page.cEditName->setFocus();
        // Each Enter moves one field on from the name: quantity, material, labour, expense. The
        // target is asked for again after the Enter, so the digits go to the field just reached.
        // Were its text not selected, 1700 would join the stored 1500 instead of replacing it.
        for (const char *typed : {"2", "1700", "40", "9"}) {
            QTest::keyClick(page.focusWidget(), Qt::Key_Return);
            QTest::keyClicks(page.focusWidget(), QString::fromLatin1(typed));
        }
        QApplication::processEvents();
        const ChangeLineEntry e = page.entry();
        EXPECT_EQ(e.before.quantity, 2) << c.what;
        EXPECT_EQ(e.before.material, 1700) << c.what;
        EXPECT_EQ(e.before.labour, 40) << c.what;
        EXPECT_EQ(e.before.expense, 9) << c.what;
    }
}

// The box is hidden for this row, yet SUB comes back as 1, so the page has to carry the flag
// through from the entry. The stored total is divided by the quantity for display, 600 / 2 = 300,
// and multiplied again on the way back.
TEST(ChangeLinePage, EditOfSmallWorkTypeKeepsItsSubLevelFlag)
{
    ChangeRow row;
    row.TAG = QStringLiteral("F");
    row.SUB = 1;
    row.INO = 2;
    row.CSTTAL = 600;
    ChangeLinePage page;
    page.setEntry(ChangeLineEntryOfRow(row), 2, true);
    // The page is never shown here, so isVisible() would be false whatever the page decided;
    // isVisibleTo() tells whether the box itself is hidden.
    EXPECT_FALSE(page.gJcChk->isVisibleTo(&page));
    EXPECT_EQ(page.cEditCSTOT->text(), QStringLiteral("300"));
    const ChangeRow back = NewChangeLineRow(page.entry(), 2);
    EXPECT_EQ(back.SUB, 1);
    EXPECT_EQ(back.CSTTAL, 600);
}

// The sub-level choice is the program's bitmap check box, as on the BOQ's
// line page: a click on it sets the flag the line is written with.
TEST(ChangeLinePage, TheSubLevelBoxIsTheBitmapCheckBox)
{
    ChangeRow row;
    row.TAG = QStringLiteral("A");
    ChangeLinePage page;
    page.setEntry(ChangeLineEntryOfRow(row), 0, true);
    page.show();
    // The lookup goes by class as well as by name: a box of another class gives null and stops the
    // test.
    auto *box = page.findChild<TBitCheckBox *>(QStringLiteral("gJcChk"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_FALSE(page.entry().before.hasSubLevels);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_TRUE(page.entry().before.hasSubLevels);
    EXPECT_EQ(NewChangeLineRow(page.entry(), 0).SUB, 1);
}

// The difference is TC less T, 1200 - 1500 = -300, so a cheaper change shows a minus sign. PC is
// left unset and P differs from T, which shows that each total comes from its own field and is not
// added up by the bar.
TEST(ChangeTotalsBar, ShowsBothSidesAndTheDifference)
{
    ChangeTotalsBar bar;
    rollup::ChangeLevelTotals t;
    t.P = Money::fromUnits(1000);
    t.T = Money::fromUnits(1500);
    t.TC = Money::fromUnits(1200);
    bar.setTotals(t);
    EXPECT_EQ(bar.cLCST12A->text(), QStringLiteral("1,000"));
    EXPECT_EQ(bar.cLCSTotB->text(), QStringLiteral("1,200"));
    EXPECT_EQ(bar.cLCSTBGo->text(), QStringLiteral("-300"));
}
