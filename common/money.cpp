#include "money.h"

#include "decimal.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

using decimal::divideRounded;

// A multiple of `unit` within the range, or the end of the range it passed:
// no multiple of `unit` could stand for a result beyond it.
int64_t clampToUnit(Money::Wide v, int64_t unit)
{
    const Money::Wide last = Money::Wide(Money::kMaxRaw - 1) / unit * unit;
    if (v > last) return Money::kMaxRaw;
    if (v < -last) return -Money::kMaxRaw;
    return int64_t(v);
}

} // namespace

Money Money::fromDouble(double value)
{
    if (std::isnan(value)) return Money();
    if (const auto m = fromDoubleChecked(value)) return *m;
    return value < 0 ? min() : max();
}

std::optional<Money> Money::fromDoubleChecked(double value)
{
    const auto raw = decimal::fromDouble(value, 4, Rounding::HalfEven);
    if (!raw || *raw >= Wide(kMaxRaw) || *raw <= -Wide(kMaxRaw)) return std::nullopt;
    return Money(static_cast<int64_t>(*raw));
}

double Money::toDouble() const
{
    // Up to 2^53 both operands are exact and the one division rounds once.
    constexpr int64_t kExact = int64_t(1) << 53;
    if (v_ > -kExact && v_ < kExact) return double(v_) / double(kScale);
    // Beyond it the count itself is no double: read the decimal text instead.
    const QByteArray text = toPlainText().toLatin1();
    double d = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), d);
    return d;
}

std::optional<Money> Money::parse(const QString &text)
{
    const auto exact = decimal::parse(QString(text.trimmed()));
    if (!exact) return std::nullopt;
    const auto raw = decimal::scaledTo(*exact, 4, Rounding::HalfEven);
    if (!raw || *raw >= Wide(kMaxRaw) || *raw <= -Wide(kMaxRaw)) return std::nullopt;
    return Money(static_cast<int64_t>(*raw));
}

Money Money::rounded(int places, Rounding mode) const
{
    if (places >= 4 || atLimit()) return *this;
    if (places < 0) places = 0;
    const int64_t unit = kPow10[4 - places];
    Wide v = v_;
    if (mode == Rounding::BiasTruncate) v += (v_ >= 0 ? 10 : -10); // 0.001
    return Money(clampToUnit(divideRounded(v, unit, mode) * unit, unit));
}

Money Money::fromWide(Wide eightDecimals, int places, Rounding mode)
{
    if (places > 4) places = 4;
    if (places < 0) places = 0;
    Wide v = eightDecimals;
    if (mode == Rounding::BiasTruncate) v += (eightDecimals >= 0 ? 100000 : -100000); // 0.001
    const int64_t unit = kPow10[8 - places];
    const int64_t step = kPow10[4 - places];
    // An eight-decimal product may be far beyond the range: compare before scaling back.
    const Wide q = divideRounded(v, unit, mode);
    const Wide limit = Wide(kMaxRaw) / step;
    return Money(clampToUnit((q > limit ? limit + 1 : q < -limit ? -limit - 1 : q) * step, step));
}

std::optional<Money> Money::quotient(Money a, Money b)
{
    if (b.v_ == 0) return std::nullopt;
    if (a.atLimit() || b.atLimit()) return a.isNegative() != b.isNegative() ? min() : max();
    Wide num = Wide(a.v_) * kScale;
    Wide den = b.v_;
    if (den < 0) { num = -num; den = -den; }
    return Money(clampRaw(divideRounded(num, den, Rounding::HalfEven)));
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
