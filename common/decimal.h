#pragma once
// Exact decimal numbers from text, for the places where a typed or stored
// number must be rounded or computed without passing through a double.

#include "money.h"

#include <QStringView>

#include <optional>

namespace decimal {

using Wide = __int128;

// value = mantissa / 10^scale, exactly.
struct Exact {
    Wide mantissa = 0;
    int scale = 0;
};

// Significant digits an Exact holds; longer numbers are not parsed.
inline constexpr int kMaxDigits = 30;

// Parses "[+-]digits[.digits]" (".5" and "5." too); leading zeros and
// trailing fraction zeros do not count toward kMaxDigits. No separators, no
// exponent, no blanks.
std::optional<Exact> parse(QStringView text);

// 10^n for n in 0..38.
Wide pow10(int n);

// The value times 10^places, rounded by `mode` (Truncate, HalfEven or
// HalfAway); none when it does not fit.
std::optional<Wide> scaledTo(const Exact &value, int places, Money::Rounding mode);

// The decimal a double stands for - the shortest text that reads back as
// the same double, as it was typed or printed - times 10^places, rounded by
// `mode`; none for a value that is not finite or does not fit. Scaling the
// double itself would round a second time: 456789012345678 × 10^4 is not a
// double.
std::optional<Wide> fromDouble(double value, int places, Money::Rounding mode);

// `numerator / denominator` (> 0) rounded by `mode`.
Wide divideRounded(Wide numerator, Wide denominator, Money::Rounding mode);

} // namespace decimal
