#pragma once
// The calculator tool's arithmetic: a pocket calculator that works left to
// right ("2 + 3 × 4 =" gives 20) on exact four-decimal values, so a sum of
// amounts never picks up the stray digits of binary floating point.
// Products and quotients are rounded to four decimals, ties to even.

#include "money.h"

#include <QString>

#include <optional>

class CalculatorEngine {
public:
    enum class Op { None, Add, Subtract, Multiply, Divide };

    void digit(int d);
    void point();
    void operation(Op op);
    void equals();
    void negate();
    void backspace();
    void clearEntry();
    void clear();

    // What the display shows: the number with thousands separators, or the
    // error text until the next key.
    QString display() const;
    // The number shown, without separators; nullopt while an error shows.
    std::optional<Money> value() const;
    bool hasError() const { return !error_.isEmpty(); }

    static constexpr int kMaxIntegerDigits = 14; // every such entry fits the value type

private:
    Money current() const;
    bool apply(Money a, Op op, Money b, Money &out);

    QString entry_ = QString::fromUtf8("0"); // the number being typed
    bool typing_ = false;
    Money shown_;                          // the result on display when not typing
    Money left_;                           // the left operand of `pending_`
    Op pending_ = Op::None;
    QString error_;
};

// "1234567.5" -> "1,234,567.5"; keeps a sign, a trailing point and zeros.
QString GroupThousands(const QString &plain);
