#include "cp949.h"

#include <gtest/gtest.h>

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
