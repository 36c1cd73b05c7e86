#include "decimal.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace decimal {

Wide pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

std::optional<Exact> parse(QStringView t)
{
    qsizetype i = 0;
    bool neg = false;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) { neg = t[0] == u'-'; ++i; }
    QString whole, fraction;
    bool sawPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.') {
            if (sawPoint) return std::nullopt;
            sawPoint = true;
        } else if (c >= u'0' && c <= u'9') {
            (sawPoint ? fraction : whole) += c;
        } else {
            return std::nullopt;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    while (fraction.endsWith(u'0')) fraction.chop(1);
    QString digits = whole + fraction;
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == u'0') ++lead;
    digits.remove(0, lead);
    if (digits.size() > kMaxDigits) return std::nullopt;
    Exact e;
    for (const QChar c : digits) e.mantissa = e.mantissa * 10 + (c.unicode() - u'0');
    e.scale = e.mantissa == 0 ? 0 : int(fraction.size());
    if (neg) e.mantissa = -e.mantissa;
    return e;
}

Wide divideRounded(Wide numerator, Wide denominator, Money::Rounding mode)
{
    using R = Money::Rounding;
    const bool neg = numerator < 0;
    const Wide mag = neg ? -numerator : numerator;
    Wide q = mag / denominator;
    const Wide r = mag % denominator;
    const Wide other = denominator - r;   // r against the rest, without doubling r
    if (mode == R::HalfAway && r >= other) ++q;
    if (mode == R::HalfEven && (r > other || (r == other && q % 2 != 0))) ++q;
    return neg ? -q : q;
}

std::optional<Wide> scaledTo(const Exact &value, int places, Money::Rounding mode)
{
    const int shift = places - value.scale;
    if (shift >= 0) {
        if (shift > 38) return value.mantissa == 0 ? std::optional<Wide>(0) : std::nullopt;
        Wide r;
        if (__builtin_mul_overflow(value.mantissa, pow10(shift), &r)) return std::nullopt;
        return r;
    }
    // Shifted down by more than 38 digits no 128-bit mantissa reaches half a unit.
    if (-shift > 38) return Wide(0);
    return divideRounded(value.mantissa, pow10(-shift), mode);
}

std::optional<Wide> fromDouble(double value, int places, Money::Rounding mode)
{
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return Wide(0);
    // Nearly every amount a document holds is a whole count of the unit
    // already, and the decimal text below costs more than the rest of a
    // save. When the scaled double is a whole number under 2^50, it is the
    // answer: the product is then within 1/16 of the exact one and the
    // shortest decimal of `value` within 1/8 of it, so no rounding of that
    // decimal can land anywhere else.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (places >= 0 && places < int(std::size(kPow10))) {
        constexpr double kExactBelow = 1125899906842624.0;   // 2^50
        const double scaled = value * kPow10[places];
        if (scaled > -kExactBelow && scaled < kExactBelow) {
            const auto whole = static_cast<int64_t>(scaled);
            if (double(whole) == scaled) return Wide(whole);
        }
    }
    // Scientific form keeps the text short at any magnitude: "-d.dddde-XX".
    char buf[40];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (ec != std::errc()) return std::nullopt;
    const char *p = buf;
    const bool neg = *p == '-';
    if (neg) ++p;
    Exact e;
    int digits = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') continue;
        e.mantissa = e.mantissa * 10 + (*p - '0');
        ++digits;
    }
    int exponent = 0;
    if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    e.scale = digits - 1 - exponent;
    if (e.scale < 0) {
        if (-e.scale > 38) return std::nullopt;
        if (__builtin_mul_overflow(e.mantissa, pow10(-e.scale), &e.mantissa)) return std::nullopt;
        e.scale = 0;
    }
    if (neg) e.mantissa = -e.mantissa;
    return scaledTo(e, places, mode);
}

} // namespace decimal
