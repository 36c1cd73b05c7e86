#include "money.h"

#include <cmath>

namespace {

constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Divides a wide value by `divisor` (> 0) with the given rounding.
Money::Wide divideRounded(Money::Wide value, Money::Wide divisor, Money::Rounding mode)
{
    using R = Money::Rounding;
    const bool neg = value < 0;
    Money::Wide mag = neg ? -value : value;
    if (mode == R::BiasTruncate) {
        // 0.001 at the scale of `value` when value is eight decimals is 1e5;
        // callers pass the bias already scaled through `biasAt`.
        mode = R::Truncate;
    }
    Money::Wide q = mag / divisor;
    const Money::Wide r = mag % divisor;
    switch (mode) {
    case R::Truncate:
    case R::BiasTruncate:
        break;
    case R::HalfAway:
        if (r * 2 >= divisor) ++q;
        break;
    case R::HalfEven:
        if (r * 2 > divisor || (r * 2 == divisor && (q % 2) != 0)) ++q;
        break;
    }
    return neg ? -q : q;
}

} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value)) return Money();
    // nearbyint under the default rounding mode rounds ties to even.
    return Money(static_cast<int64_t>(std::nearbyint(value * double(kScale))));
}

std::optional<Money> Money::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool neg = false;
    if (t[0] == u'-' || t[0] == u'+') { neg = t[0] == u'-'; ++i; }
    Wide whole = 0;
    Wide frac = 0;
    int fracDigits = 0;
    bool sawDigit = false, sawPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.') {
            if (sawPoint) return std::nullopt;
            sawPoint = true;
        } else if (c >= u'0' && c <= u'9') {
            sawDigit = true;
            const int d = c.unicode() - u'0';
            if (!sawPoint) {
                whole = whole * 10 + d;
                if (whole > Wide(INT64_MAX / kScale)) return std::nullopt;
            } else if (fracDigits < 8) {
                frac = frac * 10 + d;
                ++fracDigits;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!sawDigit) return std::nullopt;
    while (fracDigits < 8) { frac *= 10; ++fracDigits; }
    Wide eight = whole * Wide(kPow10[8]) + frac;
    // The largest whole part can still carry a fraction past the 64-bit range.
    if (eight > Wide(INT64_MAX) * kScale) return std::nullopt;
    if (neg) eight = -eight;
    return fromWide(eight, 4, Rounding::HalfEven);
}

Money Money::rounded(int places, Rounding mode) const
{
    if (places >= 4) return *this;
    if (places < 0) places = 0;
    const int64_t unit = kPow10[4 - places];
    Wide v = v_;
    if (mode == Rounding::BiasTruncate) v += (v_ >= 0 ? 10 : -10); // 0.001
    const Wide q = divideRounded(v, unit, mode);
    return Money(static_cast<int64_t>(q * unit));
}

Money Money::fromWide(Wide eightDecimals, int places, Rounding mode)
{
    if (places > 4) places = 4;
    if (places < 0) places = 0;
    Wide v = eightDecimals;
    if (mode == Rounding::BiasTruncate) v += (eightDecimals >= 0 ? 100000 : -100000); // 0.001
    const int64_t unit = kPow10[8 - places];
    const Wide q = divideRounded(v, unit, mode);
    return Money(static_cast<int64_t>(q * kPow10[4 - places]));
}

std::optional<Money> Money::quotient(Money a, Money b)
{
    if (b.v_ == 0) return std::nullopt;
    Wide num = Wide(a.v_) * kScale;
    Wide den = b.v_;
    if (den < 0) { num = -num; den = -den; }
    return Money(static_cast<int64_t>(divideRounded(num, den, Rounding::HalfEven)));
}

QString Money::toPlainText() const
{
    const bool neg = v_ < 0;
    const uint64_t mag = neg ? uint64_t(0) - uint64_t(v_) : uint64_t(v_);
    QString s = QString::number(mag / kScale);
    uint64_t frac = mag % kScale;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0')) f.chop(1);
        s += u'.' + f;
    }
    return neg ? u'-' + s : s;
}
