/*
 * Checks amounts, given as text and parsed to money, against their Korean wording in two numeral
 * styles; fractions are dropped without rounding, empty groups go unnamed, and an amount with no
 * whole part leaves the bare unit, even when it is negative.
 */
#include "amount_words.h"

#include <gtest/gtest.h>

TEST(AmountToWords, Cases)
{
    struct Case { int style; const char *amount; const char16_t *expected; };
    const Case cases[] = {
        {0, "12345", u"일만이천삼백사십오원"},
        {0, "10", u"일십원"},
        {0, "100000000", u"일억원"},
        {0, "100010000", u"일억일만원"},
        {0, "1111", u"일천일백일십일원"},
        {0, "1234.99", u"일천이백삼십사원"},
        {0, "0", u"원"},
        {0, "0.99", u"원"},
        {0, "-0.5", u"원"},
        {0, "-12345", u"△일만이천삼백사십오원"},
        {1, "-10", u"△壹拾원"},
        {1, "12345", u"壹萬貳千參百四拾五원"},
        {1, "300020001", u"參億貳萬壹원"},
        {0, "922337203685477", u"구백이십이조삼천삼백칠십이억삼백육십팔만오천사백칠십칠원"},
        {0, "1000000000000", u"일조원"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AmountToWords(c.style, *Money::parse(QString::fromLatin1(c.amount))), QString::fromUtf16(c.expected))
            << c.style << " " << c.amount;
}
