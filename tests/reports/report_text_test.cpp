/*
 * Checks the text and layout rules of printed reports without a database or a canvas: filler rows,
 * amounts as text, the splitting of long names, and page margins. Tables walked under SCOPED_TRACE
 * name the failing case. Name widths count bytes of a double-byte encoding, in which a Hangul
 * syllable takes two, while margins are in millimetres and user offsets in tenths of a millimetre.
 */
#include "report_form.h"
#include "report_text.h"

#include <gtest/gtest.h>

using namespace report;

TEST(ReportRows, PaddedRowCountFillsTheLastPage)
{
    const struct {
        // `first` is the room on page one and `per` the room on each later page; `total` is the
        // smallest first + k × per that holds the rows. With 20 and 25, 45 rows fill two pages,
        // but 46 need 20 + 2 × 25 = 70. No rows still fill page one, so a `first` of 0 gives 0.
        int rows, first, per, total;
    } cases[] = {
        {0, 20, 25, 20}, {1, 20, 25, 20}, {20, 20, 25, 20}, {21, 20, 25, 45}, {45, 20, 25, 45},
        {46, 20, 25, 70}, {0, 0, 24, 0}, {1, 0, 24, 24}, {24, 0, 24, 24}, {25, 0, 24, 48},
        {30, 29, 37, 66}, {66, 29, 37, 66}, {67, 29, 37, 103}, {9, 8, 10, 18}, {0, 8, 10, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.first << "/" << c.per);
        EXPECT_EQ(PaddedRowCount(c.rows, c.first, c.per), c.total);
    }
}

TEST(ReportTexts, AmountAndZeroRules)
{
    // The fraction is dropped, not rounded, and the text comes out three characters narrower than
    // the width passed: 14 for 17, and 11 for 14.
    EXPECT_EQ(ReportMoneyText(1234567.89, 17), "     1,234,567");
    EXPECT_EQ(ReportMoneyText(-1234.0, 14), "     -1,234");
    EXPECT_EQ(ReportMoneyText(Money::fromUnits(0), 17), "             0");
    EXPECT_EQ(ReportMoneyTextOf("        -12,345", 15), "     -12,345");
    EXPECT_EQ(ReportMoneyTextOf("지   급", 15), "");

    // AmountRule blanks a zero amount and trims the padding of others, but a text that is no
    // number keeps its trailing blanks. ZeroRule blanks only the exact "0"; " 0.0" is trimmed and
    // kept.
    EXPECT_EQ(AmountRule(ReportMoneyText(0.0, 17)), "");
    EXPECT_EQ(AmountRule(ReportMoneyText(-1234.0, 17)), "-1,234");
    EXPECT_EQ(AmountRule("     1,234,567", true), "") << "blank BOQ";
    EXPECT_EQ(AmountRule("지   급     "), "지   급     ");
    EXPECT_EQ(ZeroRule("0"), "");
    EXPECT_EQ(ZeroRule("  12.5"), "12.5");
    EXPECT_EQ(ZeroRule(" 0.0"), "0.0");

    // Runs of four or more blanks shrink to three, so the spaced-out caption takes less room; a
    // name without blanks stays as it is.
    EXPECT_EQ(LabourRowName("인    건    비      [품]"), "인   건   비   [품]");
    EXPECT_EQ(LabourRowName("인건비"), "인건비");
    EXPECT_EQ(PageNumberText(3), "Page: 3");
}

TEST(ReportTexts, LongNamesSplitNeverInsideACharacter)
{
    const QString a38 = QString(38, u'a');
    // In the sixth case 가 and 나 take bytes 1 to 4 and 다 begins at byte 5, so the cut falls before
    // 다 and the trailing blanks go. A width of 0 turns splitting off.
    const struct {
        QString text;
        int width;
        QString sep;
        QString expected;
    } cases[] = {
        // exactly W bytes, trailing blanks not counted
        {QString(39, u'a'), 39, "  ", QString(39, u'a')},
        {QString(39, u'a') + "     ", 39, "  ", QString(39, u'a') + "     "},
        // single-byte character at byte W: cut after it
        {QString(40, u'a'), 39, "  ", QString(39, u'a') + "  a"},
        // a double-byte character beginning at byte W: cut before it
        {a38 + QStringLiteral("가"), 39, "  ", a38 + QStringLiteral("  가")},
        // byte W is the second byte of a double-byte character: cut two bytes back
        {QString(37, u'a') + QStringLiteral("가나"), 39, "  ", QString(37, u'a') + QStringLiteral("  가나")},
        {QStringLiteral("가나다라마바") + "  ", 5, " ", QStringLiteral("가나 다라마바")},
        {QStringLiteral("가나다"), 0, "  ", QStringLiteral("가나다")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SplitLongText(c.text, c.width, c.sep), c.expected);
    }
}

TEST(ReportPage, SetUpsAndUserOffsets)
{
    const struct {
        PageSetupKind kind;
        PageOrientation orientation;
        PageMargins margins;
        double width;
    } cases[] = {
        {PageSetupKind::Landscape, PageOrientation::Landscape, {20.0, 15.0, 17.0, 14.0}, 266},
        {PageSetupKind::LandscapeCover, PageOrientation::Landscape, {23.0, 15.0, 17.0, 14.0}, 266},
        {PageSetupKind::CostStatement, PageOrientation::Landscape, {20.0, 15.0, 20.0, 15.0}, 262},
        {PageSetupKind::Portrait, PageOrientation::Portrait, {23.0, 20.0, 15.5, 15.5}, 179},
    };
    for (const auto &c : cases) {
        const PageSetup s = StandardPageSetup(c.kind);
        EXPECT_EQ(s.orientation, c.orientation);
        EXPECT_EQ(s.margins, c.margins);
        EXPECT_DOUBLE_EQ(s.width(), c.width);
        // Offsets of 25 and -40 tenths move the area 2.5 mm down and 4 mm left. What one margin
        // gains the opposite one loses, so width and height stay the same.
        const PageSetup moved = WithUserOffsets(s, 25, -40);
        EXPECT_DOUBLE_EQ(moved.margins.top, c.margins.top + 2.5);
        EXPECT_DOUBLE_EQ(moved.margins.bottom, c.margins.bottom - 2.5);
        EXPECT_DOUBLE_EQ(moved.margins.left, c.margins.left - 4.0);
        EXPECT_DOUBLE_EQ(moved.margins.right, c.margins.right + 4.0);
        EXPECT_DOUBLE_EQ(moved.width(), s.width());
        EXPECT_DOUBLE_EQ(moved.height(), s.height());
    }
}
