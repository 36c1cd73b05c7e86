#pragma once
// Display formats of number columns in the grids: thousands separators, at
// most `decimals` decimals (trailing zeros not shown), halves rounded away
// from zero, and nothing at all for zero — the way the grids have always
// shown "##,###,###,###" and "##,###,###,###.#" columns.

#include "field.h"

// The text of `value` (double, integer or Money) in such a format.
QString formatNumber(const QVariant &value, int decimals);
// A quantity: formatNumber with three decimals, a fraction keeping the zero
// before its point ("0.25", "-0.25"); empty for zero.
QString formatQuantity(const QVariant &value);
// The same as a display format for a dataset field or grid column.
DisplayFn numberDisplay(int decimals);
// A value as Money: Money kept, integers as whole units, doubles rounded to
// four decimals; null is 0.
Money moneyOf(const QVariant &value);
