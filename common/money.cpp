#include "money.h"

#include "decimal.h"

#include <cmath>

namespace {

constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

using decimal::divideRounded;

} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value)) return Money();
    // nearbyint under the default rounding mode rounds ties to even.
    return Money(static_cast<int64_t>(std::nearbyint(value * double(kScale))));
}

std::optional<Money> Money::parse(const QString &text)
{
    const auto exact = decimal::parse(QString(text.trimmed()));
    if (!exact) return std::nullopt;
    const auto raw = decimal::scaledTo(*exact, 4, Rounding::HalfEven);
    if (!raw || *raw > Wide(INT64_MAX) || *raw < Wide(INT64_MIN)) return std::nullopt;
    return Money(static_cast<int64_t>(*raw));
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
