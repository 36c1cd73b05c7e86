#pragma once
// Quantity formulas: "2*(3.5+1.25)/4" and the like, as item rows keep their
// quantities.
//
// The value is computed exactly in decimal: each operation's exact result is
// rounded to four decimals, ties to even, and carried on as text. Anything
// that is not an acceptable formula, or cannot be computed, gives the marker
// "???"; the evaluator never throws and always ends.

#include <QChar>
#include <QString>

// The marker of a formula that is not acceptable.
inline const QString kFormulaError = QStringLiteral("???");

// The value of `formula` as text, or "???".
QString CalcFormula(const QString &formula);
// The value of a formula whose shape was checked before its numbers were
// put in (FormulaBad of the formula with other numbers in their places), so
// that a number may carry a "-" sign where it stands ("1000+-250",
// "(-5+2)*3"). Groups are computed innermost first, then the rest; "???"
// when it cannot be computed. `tooLarge` tells whether that was because a
// number or a result lies beyond the four-decimal 64-bit range.
QString CalcFilledFormula(const QString &formula, bool *tooLarge = nullptr);
// True when `formula` breaks the grammar: it must begin with a digit or "(",
// end with a digit or ")", hold only digits, "." "*" "+" "-" "/" and one
// chain of nested parentheses, an operator must be followed by a digit or a
// parenthesis, "." by a digit, a parenthesis by a digit or an operator, and no
// digit may touch a parenthesis from outside ("2(3)", "(3)2").
bool FormulaBad(const QString &formula);
// The value of a formula without parentheses: multiplications and divisions
// first, then additions and subtractions, each from left to right. A single
// number is returned unchanged; "???" when it cannot be computed.
QString EvalFlat(const QString &formula);

// True when the parentheses, taken alone, are not k "(" followed by k ")".
bool ParensBad(const QString &formula);
// `formula` with its innermost group replaced by the group's value, or "???".
QString EvalParens(const QString &formula);
// One operation ("*", "/", "+" or "-") on two number texts, rounded to four
// decimals ties to even; "???" for a non-number, a division by zero or a
// result outside the range of a four-decimal 64-bit value.
QString ApplyOp(const QString &left, QChar op, const QString &right);
