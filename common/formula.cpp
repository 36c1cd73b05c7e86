#include "formula.h"

#include "decimal.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using decimal::Exact;
using decimal::Wide;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isOperator(QChar c) { return c == u'*' || c == u'+' || c == u'-' || c == u'/'; }
bool isOpChar(QChar c) { return isOperator(c) || c == u'.'; }
bool isNumChar(QChar c) { return isDigit(c) || c == u'.'; }

// A four-decimal result within the 64-bit range, or none.
std::optional<Exact> fourDecimals(const Exact &exact)
{
    const auto scaled = decimal::scaledTo(exact, 4, Money::Rounding::HalfEven);
    if (!scaled || *scaled > Wide(INT64_MAX) || *scaled < -Wide(INT64_MAX)) return std::nullopt;
    return Exact{*scaled, 4};
}

std::optional<Exact> multiply(const Exact &a, const Exact &b)
{
    Wide m;
    if (__builtin_mul_overflow(a.mantissa, b.mantissa, &m)) return std::nullopt;
    return fourDecimals(Exact{m, a.scale + b.scale});
}

std::optional<Exact> add(const Exact &a, const Exact &b)
{
    const int scale = std::max(a.scale, b.scale);
    if (scale - std::min(a.scale, b.scale) > 38) return std::nullopt;
    Wide ma, mb, sum;
    if (__builtin_mul_overflow(a.mantissa, decimal::pow10(scale - a.scale), &ma)
        || __builtin_mul_overflow(b.mantissa, decimal::pow10(scale - b.scale), &mb)
        || __builtin_add_overflow(ma, mb, &sum))
        return std::nullopt;
    return fourDecimals(Exact{sum, scale});
}

// The exact quotient rounded at four decimals, by long division so that no
// intermediate value outgrows 128 bits.
std::optional<Exact> divide(const Exact &a, const Exact &b)
{
    if (b.mantissa == 0) return std::nullopt;
    const bool neg = (a.mantissa < 0) != (b.mantissa < 0);
    Wide num = a.mantissa < 0 ? -a.mantissa : a.mantissa;
    Wide den = b.mantissa < 0 ? -b.mantissa : b.mantissa;
    if (num == 0) return Exact{0, 4};
    // quotient * 10^4 = num * 10^shift / den
    int shift = b.scale - a.scale + 4;
    if (shift < 0) {
        // num is far below den * 10^-shift when that overflows: the value rounds to 0.
        if (-shift > 38 || __builtin_mul_overflow(den, decimal::pow10(-shift), &den)) return Exact{0, 4};
        shift = 0;
    }
    const Wide limit = Wide(INT64_MAX);
    Wide q = num / den;
    Wide r = num % den;
    for (int i = 0; i < shift; ++i) {
        if (q > limit) return std::nullopt;
        q = q * 10 + (r * 10) / den;
        r = (r * 10) % den;
    }
    const Wide rest = den - r;
    if (r > rest || (r == rest && q % 2 != 0)) ++q;
    if (q > limit) return std::nullopt;
    return Exact{neg ? -q : q, 4};
}

std::optional<Exact> apply(const Exact &a, QChar op, const Exact &b)
{
    switch (op.unicode()) {
    case u'*': return multiply(a, b);
    case u'/': return divide(a, b);
    case u'+': return add(a, b);
    case u'-': return add(a, Exact{-b.mantissa, b.scale});
    default: return std::nullopt;
    }
}

// A number of the formula, exact. Only results have to fit the four-decimal
// range: 10000000000000000/100 is a fine quantity.
std::optional<Exact> operand(QStringView text) { return decimal::parse(text); }

// A formula that is a single number is its own value, digits as written, but
// only when it is a quantity that can be stored.
bool storableNumber(QStringView text)
{
    const auto value = decimal::parse(text);
    return value && fourDecimals(*value);
}

QString textOf(const Exact &fourDecimalValue)
{
    return Money::fromRaw(int64_t(fourDecimalValue.mantissa)).toPlainText();
}

} // namespace

bool ParensBad(const QString &formula)
{
    QString parens;
    for (const QChar c : formula)
        if (c == u'(' || c == u')') parens += c;
    const qsizetype k = parens.size() / 2;
    return parens.size() % 2 != 0 || parens != QString(k, u'(') + QString(k, u')');
}

bool FormulaBad(const QString &f)
{
    const qsizetype len = f.size();
    if (len == 0) return true;
    if (isOpChar(f[0])) return true;
    const QChar last = f[len - 1];
    if (!isDigit(last) && last != u')') return true;
    for (qsizetype i = 0; i + 1 < len; ++i) {
        const QChar c = f[i], next = f[i + 1];
        if (isDigit(c)) {
            // A digit directly before a group would splice the group's value
            // into the number.
            if (next == u'(') return true;
        } else if (isOperator(c)) {
            if (!isDigit(next) && next != u'(' && next != u')') return true;
        } else if (c == u'(' || c == u')') {
            if (!isDigit(next) && !isOperator(next)) return true;
            if (c == u')' && isDigit(next)) return true;
        } else if (c == u'.') {
            if (!isDigit(next)) return true;
        } else {
            return true;
        }
    }
    return ParensBad(f);
}

QString ApplyOp(const QString &left, QChar op, const QString &right)
{
    const auto a = operand(left), b = operand(right);
    if (!a || !b) return kFormulaError;
    const auto r = apply(*a, op, *b);
    return r ? textOf(*r) : kFormulaError;
}

namespace {

// EvalFlat, telling through `tooLarge` whether "???" stands for a number or
// a result beyond the range (every other failure leaves it alone).
QString evalFlat(const QString &f, bool *tooLarge)
{
    // A single number, signed or not, is its own value, digits as written.
    const qsizetype signLen = f.startsWith(u'-') ? 1 : 0;
    bool hasOperator = false;
    for (qsizetype i = signLen; i < f.size(); ++i)
        hasOperator = hasOperator || isOperator(f[i]);
    if (!hasOperator) {
        if (storableNumber(f)) return f;
        if (tooLarge && decimal::parse(f)) *tooLarge = true;
        return kFormulaError;
    }

    // Operands are runs of digits and points; a "-" at the start or right
    // after an operator is the sign of the number that follows.
    std::vector<Exact> values;
    std::vector<QChar> ops;
    qsizetype i = 0;
    while (true) {
        const qsizetype start = i;
        if (i < f.size() && f[i] == u'-') ++i;
        const qsizetype digits = i;
        while (i < f.size() && isNumChar(f[i])) ++i;
        if (i == digits) return kFormulaError;
        const auto value = operand(QStringView(f).mid(start, i - start));
        if (!value) return kFormulaError;
        values.push_back(*value);
        if (i == f.size()) break;
        if (!isOperator(f[i])) return kFormulaError;
        ops.push_back(f[i++]);
    }

    // Multiplications and divisions first, then additions and subtractions,
    // each strictly from left to right.
    for (const bool products : {true, false}) {
        std::vector<Exact> v{values.front()};
        std::vector<QChar> o;
        for (size_t k = 0; k < ops.size(); ++k) {
            const bool isProduct = ops[k] == u'*' || ops[k] == u'/';
            if (isProduct == products) {
                const auto r = apply(v.back(), ops[k], values[k + 1]);
                if (!r) {
                    // Only a division by zero fails for another reason.
                    if (tooLarge && !(ops[k] == u'/' && values[k + 1].mantissa == 0)) *tooLarge = true;
                    return kFormulaError;
                }
                v.back() = *r;
            } else {
                o.push_back(ops[k]);
                v.push_back(values[k + 1]);
            }
        }
        values = std::move(v);
        ops = std::move(o);
    }
    return textOf(values.front());
}

QString evalParens(const QString &f, bool *tooLarge)
{
    const qsizetype close = f.indexOf(u')');
    if (close < 0) return f;
    const qsizetype open = f.lastIndexOf(u'(', close);
    if (open < 0) return kFormulaError;
    const QString value = evalFlat(f.mid(open + 1, close - open - 1), tooLarge);
    if (value == kFormulaError) return kFormulaError;
    return f.left(open) + value + f.mid(close + 1);
}

} // namespace

QString EvalFlat(const QString &f) { return evalFlat(f, nullptr); }

QString EvalParens(const QString &f) { return evalParens(f, nullptr); }

QString CalcFilledFormula(const QString &formula, bool *tooLarge)
{
    if (tooLarge) *tooLarge = false;
    if (formula.isEmpty() || ParensBad(formula)) return kFormulaError;
    QString t = formula;
    while (t.contains(u'(')) {
        t = evalParens(t, tooLarge);
        if (t == kFormulaError) return kFormulaError;
    }
    return evalFlat(t, tooLarge);
}

QString CalcFormula(const QString &formula)
{
    if (FormulaBad(formula)) return kFormulaError;
    return CalcFilledFormula(formula);
}
