/*
 * Formats breakdown codes and sums price products as 128-bit integers, cutting or rounding only
 * when the result is taken out.
 */
#include "price_rules.h"

#include "text_helpers.h"

namespace pricing {

QString BreakdownCodeText(int pcode1, int pcode2, int pcode3)
{
    return QStringLiteral("N") + LPadStr(u'0', QString::number(pcode1), 3) + u'-'
        + LPadStr(u'0', QString::number(pcode2), 3) + u'-' + LPadStr(u'0', QString::number(pcode3), 2);
}

namespace {
constexpr __int128 kE4 = 10000;
constexpr __int128 kE12 = __int128(1000000000000LL);
constexpr __int128 kE8 = 100000000;
} // namespace

// Two raw factors carry eight decimals; the extra 10^4 brings them to the twelve of a triple
// product.
void ExactSum::add(Money a, Money b) { v_ += __int128(a.raw()) * b.raw() * kE4; }
void ExactSum::add(Money a, Money b, Money c) { v_ += __int128(a.raw()) * b.raw() * c.raw(); }

Money ExactSum::truncatedUnits() const { return Money::fromUnits(int64_t(v_ / kE12)); }

Money ExactSum::toMoney() const
{
    __int128 whole = v_ / kE8, rest = v_ % kE8;
    if (rest < 0) rest = -rest;
    // An exact half goes to the even neighbour: 2.5 raw units give 2, 3.5 give 4.
    const bool up = rest * 2 > kE8 || (rest * 2 == kE8 && whole % 2 != 0);
    if (up) whole += v_ < 0 ? -1 : 1;
    return Money::fromRaw(int64_t(whole));
}

} // namespace pricing
