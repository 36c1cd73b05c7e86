#include "cp949.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Cp949, RoundTripKeepsKoreanAndAscii)
{
    const QString text = QStringLiteral("공사명: 철근콘크리트 (A-1) 일위대가");
    const QByteArray bytes = cp949::encode(text);
    EXPECT_EQ(bytes.size(), cp949::width(text));
    EXPECT_EQ(cp949::decode(bytes), text);
}

TEST(Cp949, KnownBytes)
{
    // "가" is B0 A1 in CP949; "똠" (outside KS X 1001) is an extended code.
    EXPECT_EQ(cp949::encode(QStringLiteral("가")), QByteArray("\xB0\xA1"));
    EXPECT_EQ(cp949::encode(QStringLiteral("똠")).size(), 2);
    EXPECT_EQ(cp949::decode(QByteArray("\xB0\xA1" "A")), QStringLiteral("가A"));
}

TEST(Cp949, UnmappableBecomesQuestionMark)
{
    EXPECT_EQ(cp949::encode(QStringLiteral("a😀b")), QByteArray("a?b"));
    EXPECT_EQ(cp949::width(QStringLiteral("a😀b")), 3);
}

TEST(Cp949, InvalidBytesDecodeToReplacement)
{
    const QString s = cp949::decode(QByteArray("A\xFF" "B"));
    EXPECT_EQ(s.front(), u'A');
    EXPECT_EQ(s.back(), u'B');
    EXPECT_TRUE(s.contains(QChar(0xFFFD)));
}

TEST(Cp949, CutNeverSplitsADoubleByteCharacter)
{
    struct Case { const char16_t *text; int width; const char16_t *expected; };
    const Case cases[] = {
        {u"가나다", 4, u"가나"},
        {u"가나다", 5, u"가나"},
        {u"a가나", 2, u"a"},
        {u"a가나", 3, u"a가"},
        {u"abc", 0, u""},
        {u"abc", 10, u"abc"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(cp949::cutToWidth(text, c.width), QString::fromUtf16(c.expected))
            << text.toStdString() << " @" << c.width;
    }
}

TEST(Cp949, DecodeZStopsAtZero)
{
    const char buf[6] = {'\xB0', '\xA1', 'x', 0, 'y', 'z'};
    EXPECT_EQ(cp949::decodeZ(buf, 6), QStringLiteral("가x"));
    EXPECT_EQ(cp949::decodeZ(buf, 2), QStringLiteral("가"));
}

// Every 1- and 2-byte input, alone, at the end of a text and inside one,
// decodes within its own bytes: what comes before and after a sequence is
// read as it would be on its own, and a code the page knows reads back as
// the same bytes. ("A2 E8" at a text's end once ran the decoder past it.)
TEST(Cp949, EveryShortSequenceDecodesWithinItsInput)
{
    // Neither half of the surroundings can be the trail byte of a pair.
    const QByteArray before("<;"), after(" ;");
    std::vector<QByteArray> inputs;
    for (int a = 0; a < 256; ++a) {
        inputs.push_back(QByteArray(1, char(a)));
        for (int b = 0; b < 256; ++b) inputs.push_back(QByteArray(1, char(a)) + char(b));
    }
    int known = 0;
    for (const QByteArray &in : inputs) {
        const QString alone = cp949::decode(in);
        ASSERT_FALSE(alone.isEmpty()) << in.toHex().constData();
        ASSERT_LE(alone.size(), in.size()) << in.toHex().constData();
        ASSERT_EQ(cp949::decode(before + in), QString::fromLatin1(before) + alone) << in.toHex().constData();
        ASSERT_EQ(cp949::decode(in + after), alone + QString::fromLatin1(after)) << in.toHex().constData();
        ASSERT_EQ(cp949::decode(before + in + after), QString::fromLatin1(before) + alone + QString::fromLatin1(after))
            << in.toHex().constData();
        if (!alone.contains(QChar(0xFFFD))) {
            ASSERT_EQ(cp949::encode(alone), in) << in.toHex().constData();
            ASSERT_EQ(cp949::width(alone), in.size()) << in.toHex().constData();
            ++known;
        }
    }
    // The 128 ASCII bytes and their 128 * 128 pairs, and 17,048 double-byte codes.
    EXPECT_EQ(known, 128 + 128 * 128 + 17048);
}

TEST(Cp949, BadBytesAtTheEndBecomeOneReplacementEach)
{
    struct Case { QByteArray bytes; const char16_t *expected; };
    const Case cases[] = {
        {QByteArray("\xB0\xA1\xA2\xE8"), u"가\uFFFD"},   // a pair the page leaves empty
        {QByteArray("\xA2\xE8"), u"\uFFFD"},
        {QByteArray("\xB0\xA1\xB0"), u"가\uFFFD"},       // half a character
        {QByteArray("\xB0 "), u"\uFFFD "},              // the ASCII byte is kept
        {QByteArray("x\xFF"), u"x\uFFFD"},
        {QByteArray("\x80\xB0\xA1"), u"\uFFFD가"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cp949::decode(c.bytes), QString::fromUtf16(c.expected)) << c.bytes.toHex().constData();
}
