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

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromUnits(int64_t units) { return Money(units * kScale); }
    // A double enters money rounded to four decimals, ties to even.
    static Money fromDouble(double value);
    // Exact parse of a plain decimal text ("-1234.5", "12", ".5"); no
    // separators, no exponent. More than four decimals round half to even.
    static std::optional<Money> parse(const QString &text);

    constexpr int64_t raw() const { return v_; }
    double toDouble() const { return double(v_) / double(kScale); }
    // Whole units toward zero (the integer part).
    constexpr int64_t units() const { return v_ / kScale; }
    constexpr bool isZero() const { return v_ == 0; }
    constexpr bool isNegative() const { return v_ < 0; }

    // Rounds to `places` decimals (0..4) by `mode`.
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
        return fromWide(wideProduct(a, b), places, mode);
    }
    // Quotient a / b rounded to four decimals, ties to even; nullopt when b is 0.
    static std::optional<Money> quotient(Money a, Money b);

    // Shortest plain decimal text: "1234.5", "-2", "0.3333" (no separators).
    QString toPlainText() const;

    constexpr Money operator-() const { return Money(-v_); }
    constexpr Money operator+(Money o) const { return Money(v_ + o.v_); }
    constexpr Money operator-(Money o) const { return Money(v_ - o.v_); }
    constexpr Money &operator+=(Money o) { v_ += o.v_; return *this; }
    constexpr Money &operator-=(Money o) { v_ -= o.v_; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(int64_t v) : v_(v) {}
    int64_t v_ = 0;
};
