#pragma once
// Fixed-point money: a signed 64-bit count of ten-thousandths.
//
// Every sum of amounts in the program is carried in this type, and every
// rounding place of the BOQ arithmetic is one of the operations below, so the
// figures on screen, in files and on paper agree to the unit and never depend
// on how a double happened to round.

#include <QString>
#include <cstdint>
#include <optional>

class Money {
public:
    static constexpr int64_t kScale = 10000;           // four decimals
    using Wide = __int128;                              // products: eight decimals

    enum class Rounding {
        Truncate,      // toward zero
        HalfEven,      // nearest, ties to the even neighbour
        HalfAway,      // nearest, ties away from zero
        BiasTruncate,  // add 0.001 toward the sign, then toward zero
    };

    // The money range is symmetric: ±922,337,203,685,477.5807. Nothing in
    // this type wraps: a result beyond the range stops at its end, and the
    // ends themselves are no amount but the mark of such a result. The mark
    // sticks: whatever is computed from a marked value is marked, so a sum
    // that passed beyond the range on its way is never taken for a real one,
    // and the places where values are stored refuse it (see atLimit()).
    static constexpr int64_t kMaxRaw = INT64_MAX;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { return Money(clampRaw(Wide(tenThousandths))); }
    static constexpr Money fromUnits(int64_t units) { return Money(clampRaw(Wide(units) * kScale)); }
    static constexpr Money max() { return Money(kMaxRaw); }
    static constexpr Money min() { return Money(-kMaxRaw); }
    // A double enters money rounded to four decimals, ties to even; a value
    // beyond the range (or on its end) is marked, not a number is 0.
    static Money fromDouble(double value);
    // The same, but none for a value that is not a number or lies beyond the
    // range or on its end.
    static std::optional<Money> fromDoubleChecked(double value);
    // True when `value` rounded to four decimals lies within the range.
    static bool fits(double value) { return fromDoubleChecked(value).has_value(); }
    // Exact parse of a plain decimal text ("-1234.5", "12", ".5"); no
    // separators, no exponent. More than four decimals round half to even;
    // none beyond the range or on its end.
    static std::optional<Money> parse(const QString &text);
    // True when the value sits on an end of the range: a result beyond it.
    constexpr bool atLimit() const { return v_ == kMaxRaw || v_ == -kMaxRaw; }

    constexpr int64_t raw() const { return v_; }
    // The nearest double.
    double toDouble() const;
    // Whole units toward zero (the integer part).
    constexpr int64_t units() const { return v_ / kScale; }
    constexpr bool isZero() const { return v_ == 0; }
    constexpr bool isNegative() const { return v_ < 0; }

    // Rounds to `places` decimals (0..4) by `mode`; a rounding beyond the
    // last value the rounding can give, or of a marked value, is marked.
    Money rounded(int places, Rounding mode) const;
    Money truncated(int places = 0) const { return rounded(places, Rounding::Truncate); }
    Money roundedEven(int places = 0) const { return rounded(places, Rounding::HalfEven); }
    Money roundedAway(int places = 0) const { return rounded(places, Rounding::HalfAway); }

    // Exact product of two four-decimal values, at eight decimals.
    static constexpr Wide wideProduct(Money a, Money b) { return Wide(a.v_) * Wide(b.v_); }
    // An eight-decimal value brought back to money at `places` decimals (0..4).
    static Money fromWide(Wide eightDecimals, int places, Rounding mode);
    // price × quantity rounded at `places` by `mode`; the bias of
    // BiasTruncate takes its sign from the product.
    static Money product(Money a, Money b, int places, Rounding mode) {
        if (a.atLimit() || b.atLimit()) return a.isNegative() != b.isNegative() ? min() : max();
        return fromWide(wideProduct(a, b), places, mode);
    }
    // Quotient a / b rounded to four decimals, ties to even; nullopt when b is 0.
    static std::optional<Money> quotient(Money a, Money b);

    // Shortest plain decimal text: "1234.5", "-2", "0.3333" (no separators).
    QString toPlainText() const;

    // Sums and differences stop at the ends of the range; a marked operand
    // marks the result (its own end when both are marked).
    constexpr Money operator-() const { return Money(clampRaw(-Wide(v_))); }
    constexpr Money operator+(Money o) const
    {
        return atLimit() ? *this : o.atLimit() ? o : Money(clampRaw(Wide(v_) + o.v_));
    }
    constexpr Money operator-(Money o) const { return *this + -o; }
    constexpr Money &operator+=(Money o) { return *this = *this + o; }
    constexpr Money &operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money &) const = default;

    // A count of ten-thousandths held to the range.
    static constexpr int64_t clampRaw(Wide v)
    {
        return v > Wide(kMaxRaw) ? kMaxRaw : v < -Wide(kMaxRaw) ? -kMaxRaw : int64_t(v);
    }

private:
    constexpr explicit Money(int64_t v) : v_(v) {}
    int64_t v_ = 0;
};
