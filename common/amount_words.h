#pragma once
// An amount in Korean number words, as a cheque or an estimate cover states
// it: "일만이천삼백사십오원".

#include "money.h"

#include <QString>

// The whole units of `amount` (the fraction dropped) in words, ending in "원":
// style 0 in Hangul, style 1 in Hanja numerals. A negative amount is written
// as the accounting minus "△" followed by the words of its absolute value;
// an amount under one unit is "원" alone.
QString AmountToWords(int style, Money amount);
