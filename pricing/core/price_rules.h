#pragma once
// The price rules of picked base data, exact in Money.

#include "money.h"

#include <QString>


namespace pricing {

// The code text of a base breakdown: "N", PCODE1 and PCODE2 to three digits,
// PCODE3 to two ("N012-005-03"); longer codes are not cut.
QString BreakdownCodeText(int pcode1, int pcode2, int pcode3);

// Sums of products of exact four-decimal values, kept at twelve decimals so
// that a sum of quantity x price x rate loses nothing before it is cut.
class ExactSum {
public:
    void add(Money a, Money b);           // a x b
    void add(Money a, Money b, Money c);  // a x b x c
    ExactSum &operator+=(const ExactSum &o) { v_ += o.v_; return *this; }
    // Whole units, the fraction cut off (toward zero).
    Money truncatedUnits() const;
    // Rounded to four decimals, ties to even.
    Money toMoney() const;

private:
    __int128 v_ = 0;
};

inline Money M(double v) { return Money::fromDouble(v); }

} // namespace pricing
