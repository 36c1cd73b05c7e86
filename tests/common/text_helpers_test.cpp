/*
 * Checks the text helpers for padding, centring, trimming, replacing characters and laying out
 * telephone numbers. Most tests compute their results inside a table and compare them in a loop.
 * Widths are counted in bytes, with a Hangul character as two, so columns line up in a font where
 * Hangul is twice as wide. The telephone tests cover the stored form, the edit text and the way
 * between them, including input without separators.
 */
#include "text_helpers.h"

#include <gtest/gtest.h>

namespace {
// Reads up to the terminating zero, so a literal cannot contain a zero character.
QString Q(const char16_t *s) { return QString::fromUtf16(s); }
}

TEST(TextHelpers, PaddingCountsBytesAndNeverCutsTheText)
{
    struct Case { const char *what; QString got; const char16_t *expected; };
    // Padding uses the bytes left over: 공사 takes four of six, so two blanks are added. A two-byte
    // fill stops before it would pass the width: after "a" three of four bytes are free, one 가
    // fits and the result has three bytes. Centring adds blanks on the left only, half of the free
    // width: (24 - 10) / 2 = 7. For "  ab" in 8 it adds (8 - 4) / 2 = 2 to the two blanks already
    // there.
    const Case cases[] = {
        {"zero-fill a short number", LPadStr(u'0', Q(u"7"), 2), u"07"},
        {"text as wide as the column", LPadStr(u'0', Q(u"123"), 2), u"123"},
        {"trims before padding", LPadStr(u'*', Q(u"  ab "), 4), u"**ab"},
        {"Hangul takes two bytes", LPadStr(u' ', Q(u"공사"), 6), u"  공사"},
        {"right pad trims", RPadStr(u'.', Q(u" ab"), 5), u"ab..."},
        {"right pad of Hangul", RPadStr(u' ', Q(u"가"), 3), u"가 "},
        {"PadLeft keeps blanks", PadLeft(Q(u" a"), 4, u'_'), u"__ a"},
        {"PadLeft of a wider text", PadLeft(Q(u"abcdef"), 3, u' '), u"abcdef"},
        {"double-byte fill never overruns", PadLeft(Q(u"a"), 4, u'가'), u"가a"},
        {"width above 255 is 255", QString::number(LPadStr(u' ', Q(u"x"), 300).size()), u"255"},
        {"negative width", LPadStr(u' ', Q(u"x"), -3), u"x"},
        {"centre of 10 bytes in 24", CenterStr(Q(u"0123456789"), 24), u"       0123456789"},
        {"centre from the untrimmed width", CenterStr(Q(u"  ab"), 8), u"    ab"},
        {"centre of a Hangul text", CenterStr(Q(u"내역서"), 10), u"  내역서"},
        {"centre of a wider text", CenterStr(Q(u"abcdef"), 2), u"abcdef"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, Q(c.expected)) << c.what;
}

TEST(TextHelpers, FillAndRepeat)
{
    EXPECT_EQ(FillStr(u'-', 3), QStringLiteral("---"));
    // A zero character as fill gives empty text, as do a count of zero and a negative one.
    EXPECT_EQ(FillStr(QChar(0), 3), QString());
    EXPECT_EQ(FillStr(u'-', 0), QString());
    EXPECT_EQ(FillStr(u'-', -1), QString());
    EXPECT_EQ(FillStr(u'-', 1000).size(), 255);
    EXPECT_EQ(RepeatChar(u'=', 4), QStringLiteral("===="));
}

TEST(TextHelpers, Cleaning)
{
    struct Case { const char *what; QString got; const char16_t *expected; };
    // DelChar trims first, which is why the tab and line feed around "1 2" vanish although only
    // the blank was to be deleted. DelSpace does not trim, so it leaves a tab in place.
    const Case cases[] = {
        {"replace", ReplaceChar(u' ', u'?', Q(u"a b c")), u"a?b?c"},
        {"replace Hangul", ReplaceChar(u'가', u'나', Q(u"가가a")), u"나나a"},
        {"delete after trim", DelChar(u',', Q(u" 1,234,567 ")), u"1234567"},
        {"delete blanks inside after trim", DelChar(u' ', Q(u"\t1 2\n")), u"12"},
        {"left trim blanks and controls", LTrimStr(Q(u" \t\r\nab ")), u"ab "},
        {"right trim blanks and controls", RTrimStr(Q(u" ab \t\r\n")), u" ab"},
        {"trim keeps a Hangul blank-free text", RTrimStr(Q(u"공 사")), u"공 사"},
        {"every blank removed", DelSpace(Q(u" 1 2 3 ")), u"123"},
        {"other controls stay in DelSpace", DelSpace(Q(u"1\t2")), u"1\t2"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, Q(c.expected)) << c.what;
}

TEST(TextHelpers, IsNumStr)
{
    struct Case { const char16_t *text; bool numeric; };
    // The check looks at the characters, not at their order: "--" passes, so a true result does
    // not promise that the text converts to a number. Blanks and empty text fail.
    const Case cases[] = {
        {u"1,234.5", true}, {u"-12", true}, {u"0", true}, {u"--", true},
        {u"12 34", false}, {u" 12", false}, {u"", false}, {u"   ", false},
        {u"12a", false}, {u"\\1,000", false}, {u"일", false},
    };
    for (const Case &c : cases) EXPECT_EQ(IsNumStr(Q(c.text)), c.numeric) << Q(c.text).toStdString();
}

TEST(TextHelpers, TransChars)
{
    struct Case { const char16_t *s, *from, *to, *expected; };
    // The pairs are applied one after another to the whole text. For "ab" with a to b and b to a,
    // the first pair gives "bb" and the second turns that into "aa".
    const Case cases[] = {
        {u" ", u" ", u"?", u" "},                 // one byte: unchanged
        {u"a", u"a", u"b", u"a"},
        {u"a b", u" ", u"?", u"a?b"},
        {u"a?b", u"?", u" ", u"a b"},
        {u"abc", u"abc", u"x", u"xxx"},           // short target extended with its last char
        {u"ab", u"ab", u"ba", u"aa"},             // a replaced char meets the later pairs
        {u"가 나", u" ", u"_", u"가_나"},
        {u"가", u"가", u"나", u"나"},             // one character but two bytes
        {u"abc", u"b", u"", u"abc"},              // no target set: nothing to do
    };
    for (const Case &c : cases)
        EXPECT_EQ(TransChars(Q(c.s), Q(c.from), Q(c.to)), Q(c.expected)) << Q(c.s).toStdString();
}

TEST(TextHelpers, TelephoneLayout)
{
    struct Case { const char16_t *stored, *edit; };
    // Stored form <-> edit text, both ways.
    const Case roundTrips[] = {
        {u"(02)123-4567", u" 02- 123-4567"},
        {u"(031)1234-5678", u"031-1234-5678"},
        {u"(  02)123-4567", u" 02- 123-4567"},
    };
    // Checks the step from stored form to edit text; the way back is checked below with its own
    // expected texts, since EditToTel pads the parts.
    for (const Case &c : roundTrips) {
        EXPECT_EQ(TelToEdit(Q(c.stored)), Q(c.edit)) << Q(c.stored).toStdString();
    }
    // The 4 is the width of the area code between the brackets: 02 becomes "  02" and 031 becomes
    // " 031". The part after it is also padded to four, so 123 gets a blank.
    EXPECT_EQ(EditToTel(4, Q(u" 02- 123-4567")), Q(u"(  02) 123-4567"));
    EXPECT_EQ(EditToTel(4, Q(u"031-1234-5678")), Q(u"( 031)1234-5678"));
    EXPECT_EQ(TelToEdit(EditToTel(4, Q(u"02-123-4567"))), Q(u" 02- 123-4567"));

    struct OneWay { const char *what; QString got; const char16_t *expected; };
    // Extra hyphens are dropped and the digits regrouped from the right: 12-34-567 is 1234567,
    // which splits into 123 and 4567. Short text without a separator is padded to three columns,
    // so empty text becomes three blanks.
    const OneWay oneWay[] = {
        {"stored area only", TelToEdit(Q(u"(02)")), u" 02"},
        {"stored short number", TelToEdit(Q(u"(02)123")), u" 02-     -123"},
        {"edit area only", EditToTel(4, Q(u"02-")), u" 02"},
        {"edit with extra hyphens", EditToTel(4, Q(u"02-12-34-567")), u"(  02) 123-4567"},
        // Typed without separators: every digit stays.
        {"stored without )", TelToEdit(Q(u"0212345678")), u"0212345678"},
        {"stored without ) but with (", TelToEdit(Q(u"(0212345678")), u"0212345678"},
        {"stored short without )", TelToEdit(Q(u"5")), u"  5"},
        {"edit without -", EditToTel(4, Q(u"0212345678")), u"0212345678"},
        {"edit without - with blanks", EditToTel(4, Q(u"02 1234 5678")), u"0212345678"},
        {"edit short without -", EditToTel(4, Q(u"12")), u" 12"},
        {"empty stored", TelToEdit(QString()), u"   "},
    };
    for (const OneWay &c : oneWay) EXPECT_EQ(c.got, Q(c.expected)) << c.what;
    EXPECT_EQ(TelToEdit(EditToTel(4, Q(u"0212345678"))), Q(u"0212345678"));
}
