/*
 * Runs a pocket calculator as a small state machine. Keys edit the text `entry_`; an operator or
 * equals turns it into a Money through current(), combines it with `left_` in apply() and shows
 * the result. `typing_` tells whether `entry_` or `shown_` is the live number. A failed
 * calculation sets `error_`, which blocks operators, equals and sign changes until a digit, point,
 * backspace or clearing key resets the whole state.
 */
#include "calculator_engine.h"

#include <cstdint>
#include <limits>

namespace {

const QString &overflowText()
{
    static const QString t = QString::fromUtf8("계산 범위를 넘었습니다.");
    return t;
}

Money::Wide absWide(Money::Wide v) { return v < 0 ? -v : v; }

constexpr Money::Wide kMaxRaw = std::numeric_limits<int64_t>::max();

} // namespace

QString GroupThousands(const QString &plain)
{
    qsizetype start = plain.startsWith(u'-') ? 1 : 0;
    qsizetype end = plain.indexOf(u'.');
    if (end < 0) end = plain.size();
    QString out = plain.left(start);
    // A comma follows a digit when a multiple of three digits remains before the point: in
    // "-1234567.5" the 1 has six left and the 4 has three, giving "-1,234,567.5".
    for (qsizetype i = start; i < end; ++i) {
        out += plain.at(i);
        const qsizetype left = end - i - 1;
        if (left > 0 && left % 3 == 0) out += u',';
    }
    out += plain.mid(end);
    return out;
}

Money CalculatorEngine::current() const
{
    if (!typing_) return shown_;
    QString e = entry_;
    if (e.endsWith(u'.')) e.chop(1); // "12." is 12
    return Money::parse(e).value_or(Money());
}

// On failure `out` stays untouched and `error_` is set, so callers return before changing any
// state. A `break` leads to the overflow text; division by zero returns early with its own.
bool CalculatorEngine::apply(Money a, Op op, Money b, Money &out)
{
    switch (op) {
    case Op::None:
        out = b;
        return true;
    case Op::Add:
    case Op::Subtract: {
        int64_t r = 0;
        const bool over = op == Op::Add ? __builtin_add_overflow(a.raw(), b.raw(), &r)
                                        : __builtin_sub_overflow(a.raw(), b.raw(), &r);
        if (over) break;
        out = Money::fromRaw(r);
        return true;
    }
    case Op::Multiply: {
        const Money::Wide p = Money::wideProduct(a, b);
        // The division drops the fraction, and rounding may later add one raw unit; `>=` rather
        // than `>` leaves room for that unit.
        if (absWide(p) / Money::kScale >= kMaxRaw) break;
        out = Money::product(a, b, 4, Money::Rounding::HalfEven);
        return true;
    }
    case Op::Divide: {
        if (b.isZero()) {
            error_ = QString::fromUtf8("0으로 나눌 수 없습니다.");
            return false;
        }
        if (absWide(Money::Wide(a.raw()) * Money::kScale) / absWide(b.raw()) >= kMaxRaw) break;
        out = *Money::quotient(a, b);
        return true;
    }
    }
    error_ = overflowText();
    return false;
}

void CalculatorEngine::digit(int d)
{
    if (d < 0 || d > 9) return;
    if (hasError()) clear();
    if (!typing_) {
        entry_ = QString::fromUtf8("0");
        typing_ = true;
    }
    const qsizetype dot = entry_.indexOf(u'.');
    if (dot >= 0) {
        if (entry_.size() - dot - 1 >= 4) return; // four decimals at most
    } else {
        const bool neg = entry_.startsWith(u'-');
        const QString digits = entry_.mid(neg ? 1 : 0);
        // A lone zero is replaced, not extended: "0" then 5 gives "5", and "-0" then 5 gives "-5".
        if (digits == u"0") {
            entry_ = (neg ? QString::fromUtf8("-") : QString()) + QString::number(d);
            return;
        }
        if (digits.size() >= kMaxIntegerDigits) return;
    }
    entry_ += QString::number(d);
}

void CalculatorEngine::point()
{
    if (hasError()) clear();
    if (!typing_) {
        entry_ = QString::fromUtf8("0");
        typing_ = true;
    }
    if (!entry_.contains(u'.')) entry_ += u'.';
}

void CalculatorEngine::operation(Op op)
{
    if (hasError()) return;
    // With nothing typed since the last operator, a new one only replaces it: "2 + ×" keeps 2 on
    // the left. In "2 + 3 × 4 =" the × first works out 5, then equals gives 20.
    if (typing_ || pending_ == Op::None) {
        Money r;
        if (!apply(left_, pending_, current(), r)) return;
        shown_ = r;
    }
    left_ = shown_;
    pending_ = op;
    typing_ = false;
}

void CalculatorEngine::equals()
{
    if (hasError() || pending_ == Op::None) return;
    Money r;
    if (!apply(left_, pending_, current(), r)) return;
    shown_ = r;
    pending_ = Op::None;
    typing_ = false;
}

void CalculatorEngine::negate()
{
    if (hasError()) return;
    if (typing_) {
        if (entry_.startsWith(u'-')) entry_.remove(0, 1);
        else entry_.prepend(u'-');
    } else {
        shown_ = -shown_;
    }
}

void CalculatorEngine::backspace()
{
    if (hasError()) {
        clear();
        return;
    }
    if (!typing_) return;
    entry_.chop(1);
    // Removing the 5 of "-5" leaves a bare sign, which is no number, so the entry falls back to
    // zero.
    if (entry_.isEmpty() || entry_ == u"-") entry_ = QString::fromUtf8("0");
}

void CalculatorEngine::clearEntry()
{
    if (hasError()) {
        clear();
        return;
    }
    entry_ = QString::fromUtf8("0");
    typing_ = true;
}

void CalculatorEngine::clear()
{
    *this = CalculatorEngine();
}

QString CalculatorEngine::display() const
{
    if (hasError()) return error_;
    return GroupThousands(typing_ ? entry_ : shown_.toPlainText());
}

std::optional<Money> CalculatorEngine::value() const
{
    if (hasError()) return std::nullopt;
    return current();
}
