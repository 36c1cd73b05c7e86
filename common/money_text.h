#pragma once
// Money and number texts: amounts and quantities as right-aligned column
// texts, and back.
//
// Formatting works on the exact decimal value of the text: shown decimals
// round halves away from zero, thousands are separated by ",", and the
// currency symbol is "\" (how the Korean regional setting writes the Won
// sign). A value wider than its column is returned whole, never cut or
// replaced, so an amount on screen or paper never loses a digit.

#include "money.h"

#include <QString>

#include <optional>

// What every text below shows for a number beyond the money range or on its
// end (a result that left the range): never a figure.
QString BeyondRangeText();
// `s` trimmed, its first "\" removed, then every "," removed.
QString StripMoney(const QString &s);
// The plain number text `s` as a currency text ("\1,234,567", "-\1,235"),
// without the symbol when noSymbol is 1, right-aligned in `width` bytes. An
// empty text is 0; a text that is not a number is returned trimmed and
// right-aligned, unformatted.
QString MoneyFmt(int noSymbol, const QString &s, int width);
// MoneyFmt(1, plain text of value, width): whole units, no symbol.
QString MoneyStr(int width, Money value);
// The plain number text `s` with thousands separators and two decimals, then
// by `kind`: 1 no decimals, right-aligned in count - 3; 3 one decimal (the
// second dropped), right-aligned in count - 1; otherwise both decimals,
// right-aligned in count. Empty and non-numbers as MoneyFmt.
QString NumFmt(int kind, const QString &s, int count);
QString NumStr(int kind, int width, Money value);
// The money value of a currency text; none when it is not a number (or does
// not fit the money range).
std::optional<Money> MoneyToCurr(const QString &s);

// What the user is told when `text` lies beyond the money range.
QString MoneyRangeMessage(const QString &text);
// What the user is told when a value computed from an entry (`what`: "경비금액",
// "계", "8번째 줄의 변경후 금액") would leave the money range.
QString ResultRangeMessage(const QString &what);
// A number the user typed ("1,234.5"; blank is 0), rounded to four decimals
// ties to even as money keeps it. None when it is not a number or lies
// beyond the money range; `error` then gets the Korean message to show.
std::optional<Money> TypedMoney(const QString &text, QString *error = nullptr);

// Price choice. Highest: the larger of a and b. Otherwise the smaller one
// that is not zero (the other when one is 0; 0 when both are).
template <typename Price>
Price PickPrice(bool highest, Price a, Price b)
{
    if (highest) return a > b ? a : b;
    if (a == Price()) return b;
    if (b == Price()) return a;
    return a < b ? a : b;
}
// The highest of three prices.
template <typename Price>
Price HighPrice(Price a, Price b, Price c) { return PickPrice(true, PickPrice(true, a, b), c); }
// The lowest of three prices that is not zero; 0 when all are 0.
template <typename Price>
Price LowPrice(Price a, Price b, Price c) { return PickPrice(false, PickPrice(false, a, b), c); }
