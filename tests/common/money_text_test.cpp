/*
 * Checks how amounts turn into padded, comma-grouped text and how displayed or typed text turns
 * back into amounts. The formatting tests run each formatter while a table is being built, and a
 * loop then compares the results with exact strings, so one blank too many fails a row. Results
 * outside the money range must come out as a mark instead of a figure. The tests share two small
 * literal helpers and no other state.
 */
#include "money_text.h"
#include "number_field.h"

#include <gtest/gtest.h>

namespace {
// Dereferences the parse result unchecked, so pass only literals that are known to parse and to
// lie inside the range.
Money M(const char *s) { return *Money::parse(QString::fromLatin1(s)); }
// Decodes UTF-8 because some expected texts are Korean; Latin-1 would split each of those
// characters into several.
QString L(const char *s) { return QString::fromUtf8(s); }
}

TEST(MoneyText, MoneyStrAndMoneyFmt)
{
    struct Case { const char *what; QString got; const char *expected; };
    // The width is a minimum: 1,234,567 has nine characters, so width 10 adds one blank, while
    // 12,345,678,901 outgrows width 10 and stays whole. In MoneyFmt the width comes last and the
    // first argument selects the symbol, 0 with it and 1 without. The decimals row needs exact
    // arithmetic: as a double, 0.49999999999999999 is 0.5 and would round to 1.
    const Case cases[] = {
        {"ten wide", MoneyStr(10, M("1234567")), " 1,234,567"},
        {"halves away from zero", MoneyStr(13, M("-1234.6")), "       -1,235"},
        {"positive half", MoneyStr(6, M("2.5")), "     3"},
        {"negative half", MoneyStr(6, M("-2.5")), "    -3"},
        {"below a half", MoneyStr(4, M("0.4999")), "   0"},
        {"rounds to zero without a sign", MoneyStr(4, M("-0.4")), "   0"},
        {"zero", MoneyStr(3, Money()), "  0"},
        {"exactly three digits", MoneyStr(0, M("999")), "999"},
        {"ten billion keeps every digit", MoneyStr(10, M("12345678901")), "12,345,678,901"},
        {"the largest amount", MoneyStr(0, Money::fromUnits(922337203685477)), "922,337,203,685,477"},
        {"the most negative amount", MoneyStr(0, Money::fromUnits(-922337203685477)), "-922,337,203,685,477"},
        // The ends of the range mark a result that left it: no figure.
        {"a result beyond the range", MoneyStr(0, Money::fromRaw(INT64_MAX)), "범위초과"},
        {"symbol", MoneyFmt(0, L("1234567"), 12), "  \\1,234,567"},
        {"minus before the symbol", MoneyFmt(0, L("-1234.5"), 0), "-\\1,235"},
        {"trimmed input", MoneyFmt(1, L("  42 "), 4), "  42"},
        {"empty is zero", MoneyFmt(0, L("  "), 4), "  \\0"},
        // Wider than the column: the whole amount, wider than the column.
        {"input wider than the column", MoneyFmt(1, L("123456789"), 5), "123,456,789"},
        {"beyond the money range", MoneyFmt(1, L("123456789012345678901234"), 0), "범위초과"},
        {"exact decimals, no double rounding", MoneyFmt(1, L("0.49999999999999999"), 2), " 0"},
        {"not a number stays visible", MoneyFmt(1, L(" 12a "), 5), "  12a"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, L(c.expected)) << c.what;
}

TEST(MoneyText, NumStrAndNumFmt)
{
    struct Case { const char *what; QString got; const char *expected; };
    // Kind 1 fills count - 3 columns and kind 3 count - 1, the room left by the decimals they
    // drop. Rounding to two decimals comes before the drop: 1234.995 becomes 1235.00 and then
    // 1,235, but 1234.56 is cut to 1,234. Rounding happens once, from the full text: 2.00499999
    // taken to four decimals first would be 2.0050 and end as 2.01.
    const Case cases[] = {
        {"kind 1: integer part in count - 3", NumStr(1, 16, M("1234.5")), "        1,234"},
        {"kind 1 drops, does not round, the decimals", NumStr(1, 10, M("1234.56")), "  1,234"},
        {"kind 1 after rounding to two decimals", NumStr(1, 10, M("1234.995")), "  1,235"},
        {"kind 2: two decimals", NumStr(2, 10, M("1234.5")), "  1,234.50"},
        {"kind 3: one decimal, the second dropped", NumStr(3, 10, M("1234.56")), "  1,234.5"},
        {"other kinds as kind 2", NumStr(7, 6, M("1")), "  1.00"},
        {"halves away at two decimals", NumStr(2, 0, M("0.125")), "0.13"},
        {"negative halves away", NumStr(2, 0, M("-0.125")), "-0.13"},
        {"small negative to zero", NumStr(2, 5, M("-0.004")), " 0.00"},
        {"wider than the column, kind 1", NumFmt(1, L("12345678"), 10), "12,345,678"},
        {"input wider than the count", NumFmt(2, L("123456789.5"), 6), "123,456,789.50"},
        {"ten billion", NumFmt(1, L("98765432101"), 8), "98,765,432,101"},
        {"empty is zero", NumFmt(2, QString(), 6), "  0.00"},
        {"exact text beyond four decimals", NumFmt(2, L("2.00499999"), 0), "2.00"},
        {"not a number stays visible", NumFmt(1, L("x"), 4), "   x"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, L(c.expected)) << c.what;
}

TEST(MoneyText, StripAndParse)
{
    EXPECT_EQ(StripMoney(L(" \\1,234,567 ")), L("1234567"));
    EXPECT_EQ(StripMoney(L("-\\1,235")), L("-1235"));
    EXPECT_EQ(StripMoney(L("\\\\1")), L("\\1"));   // only the first symbol goes

    EXPECT_EQ(MoneyToCurr(L("\\1,234,567")), M("1234567"));
    EXPECT_EQ(MoneyToCurr(L(" -\\1,234.5 ")), M("-1234.5"));
    EXPECT_EQ(MoneyToCurr(L("1234")), M("1234"));
    // A lone symbol leaves no digits, so it fails like empty text. In the last entry the fraction
    // alone exceeds the range, since 922337203685477 by itself is a valid amount.
    for (const char *bad : {"", "\\", "abc", "1.2.3", "99999999999999999999", "922337203685477.9"})
        EXPECT_FALSE(MoneyToCurr(L(bad))) << bad;
}

TEST(MoneyText, PriceChoice)
{
    struct Case { bool highest; double a, b, expected; };
    // Zero means that there is no price: the other price wins even when the lower one is asked
    // for, and the result is zero only when both are.
    const Case pairs[] = {
        {false, 0, 7, 7}, {false, 7, 0, 7}, {false, 0, 0, 0}, {false, 5, 3, 3},
        {true, 0, 7, 7}, {true, 5, 3, 5}, {true, 0, 0, 0},
    };
    for (const Case &c : pairs) EXPECT_EQ(PickPrice(c.highest, c.a, c.b), c.expected);

    // A plain minimum of 0, 500 and 300 would be 0; skipping the zero gives 300.
    EXPECT_EQ(LowPrice(0.0, 500.0, 300.0), 300.0);
    EXPECT_EQ(LowPrice(0.0, 0.0, 0.0), 0.0);
    EXPECT_EQ(LowPrice(0.0, 0.0, 8.0), 8.0);
    EXPECT_EQ(HighPrice(0.0, 500.0, 300.0), 500.0);
    EXPECT_EQ(LowPrice(M("0"), M("500"), M("300.5")), M("300.5"));
    EXPECT_EQ(HighPrice(M("0"), M("500.0001"), M("500")), M("500.0001"));
}

TEST(MoneyText, TypedNumbersAreRefusedWithAReason)
{
    struct Case { const char *typed; const char *value; const char *reasonHas; };
    // A null value marks a row that must be refused, and reasonHas is then a part of the message
    // expected.
    const Case cases[] = {
        {"", "0", nullptr},
        {" 1,234.5 ", "1234.5", nullptr},
        {"0.12345", "0.1234", nullptr},          // four decimals, ties to even
        {"-922337203685477", "-922337203685477", nullptr},
        {"922337203685478", nullptr, "너무 큰 값"},
        {"1000000000000000000000", nullptr, "너무 큰 값"},
        {"-1e3", nullptr, "올바른 숫자가 아닙니다"},
        {"12a", nullptr, "올바른 숫자가 아닙니다"},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that a message from one row cannot satisfy the check of the
        // next.
        QString reason;
        const auto v = TypedMoney(QString::fromUtf8(c.typed), &reason);
        if (c.value) {
            // Must stop the test here, because the next check dereferences v.
            ASSERT_TRUE(v) << c.typed;
            EXPECT_EQ(*v, M(c.value)) << c.typed;
            EXPECT_TRUE(reason.isEmpty()) << c.typed;
        } else {
            EXPECT_FALSE(v) << c.typed;
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reasonHas))) << c.typed << " " << reason.toStdString();
        }
    }
    EXPECT_TRUE(MoneyRangeMessage(L("1e20")).contains(QStringLiteral("922,337,203,685,477")));
}

TEST(MoneyText, AResultBeyondTheRangeIsNeverShownAsAFigure)
{
    const QString beyond = BeyondRangeText();
    EXPECT_EQ(MoneyStr(13, Money::max()).trimmed(), beyond);
    EXPECT_EQ(NumStr(1, 18, Money::min()).trimmed(), beyond);
    // Doubles of this size are 0.125 apart, so the highest amount, 922337203685477.5807, reads as
    // .625 once stored in one.
    EXPECT_EQ(MoneyFmt(1, L("922337203685477.625"), 0), beyond);   // the mark as a stored double reads
    // A dialog's field: a sum of prices beyond the range, not its cut digits.
    EXPECT_EQ(NumberFieldText(922337203685477.625), beyond);
    EXPECT_EQ(NumberFieldText(-1e16), beyond);
    EXPECT_EQ(NumberFieldText(922337203685477.0), L("922,337,203,685,477"));
    EXPECT_EQ(NumFmt(2, L("-1e3"), 10).trimmed(), L("-1e3"));        // not a number: as it stands
    // The last whole figure inside the range is a figure.
    EXPECT_EQ(MoneyStr(0, Money::fromUnits(922337203685477)), L("922,337,203,685,477"));
    const QString told = ResultRangeMessage(QStringLiteral("경비 금액"));
    EXPECT_TRUE(told.startsWith(QStringLiteral("경비 금액 값이 너무 커서"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("-922,337,203,685,477에서 922,337,203,685,477"))) << told.toStdString();
}
