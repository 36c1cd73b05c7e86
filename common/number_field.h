#pragma once
// Numbers as the entry fields of the dialogs show them.

#include <QString>

// A plain number text ("-1234567.5") with thousands separators in its whole
// part ("-1,234,567.5"); a text that is not a plain number comes back as it is.
QString GroupedNumber(const QString &plain);
// A number with at most four decimals, trailing zeros dropped, thousands
// separated ("1,234.5").
QString NumberFieldText(double value);
