/*
 * Writes an amount in number words by cutting its whole units into groups of four digits from the
 * right and putting each group's words in front of the result.
 */
#include "amount_words.h"

#include <array>

namespace {

struct WordTable {
    std::array<const char16_t *, 10> digits;   // index 0 unused
    std::array<const char16_t *, 4> places;    // ones, tens, hundreds, thousands
    std::array<const char16_t *, 19> groups;   // each four digits higher
};

constexpr WordTable kHangul{
    {u"", u"일", u"이", u"삼", u"사", u"오", u"육", u"칠", u"팔", u"구"},
    {u"", u"십", u"백", u"천"},
    {u"", u"만", u"억", u"조", u"경", u"해", u"자", u"양", u"구", u"간", u"정", u"재", u"극",
     u"만극", u"항하사", u"만항하사", u"아승기", u"만아승기", u"나유타"},
};

constexpr WordTable kHanja{
    {u"", u"壹", u"貳", u"參", u"四", u"五", u"六", u"七", u"八", u"九"},
    {u"", u"拾", u"百", u"千"},
    {u"", u"萬", u"億", u"兆", u"京", u"垓", u"子", u"穰", u"溝", u"澗", u"正", u"載", u"極",
     u"萬極", u"恒河沙", u"萬恒河沙", u"阿僧祇", u"萬阿僧祇", u"那由他"},
};

} // namespace

QString AmountToWords(int style, Money amount)
{
    const WordTable &words = style == 1 ? kHanja : kHangul;
    const int64_t units = amount.units();
    // Negated as unsigned, because the smallest int64_t has no positive counterpart.
    uint64_t n = units < 0 ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    QString result = QStringLiteral("원");
    for (size_t g = 0; n > 0 && g < words.groups.size(); ++g, n /= 10000) {
        uint64_t group = n % 10000;
        QString text;
        for (size_t place = 0; place < 4; ++place, group /= 10) {
            // Zero digits add nothing. For 12345 the first group grows from 오 to 이천삼백사십오, the
            // second gives 일만.
            if (const uint64_t d = group % 10)
                text.prepend(QString::fromUtf16(words.digits[d]) + QString::fromUtf16(words.places[place]));
        }
        // A group of zeros gets no group word either: 100000000 becomes 일억원, without 만.
        if (!text.isEmpty()) text += QString::fromUtf16(words.groups[g]);
        result.prepend(text);
    }
    return units < 0 ? QStringLiteral("△") + result : result;
}
