#pragma once
// The rules every report form applies to the texts of its cells and to the
// number of rows it prints. GUI-free.

#include "money.h"

#include <QString>

// Number of detail rows a form prints for `rows` data rows, so the grid runs
// to the end of the last page: with a title band, `firstPage` rows fit under
// the title and `perPage` on every later page; without one (firstPage 0)
// every page holds `perPage`. The rows past the data are empty ruled rows.
int PaddedRowCount(int rows, int firstPage, int perPage);

// Money text of width W: the whole part with thousands separators,
// right-aligned in W - 3 characters, with the sign of a negative amount.
QString ReportMoneyText(Money value, int width);
QString ReportMoneyText(double value, int width);
// A money text a dataset keeps as text (the change forms' differences),
// read back as money and written again in width W; not a number: empty.
QString ReportMoneyTextOf(const QString &moneyText, int width);

// Amount cells: empty when the form suppresses amounts, or when the text is
// "0"; otherwise the text without its leading blanks.
QString AmountRule(const QString &text, bool suppressAmounts = false);
// Quantities and plain numbers: empty for "0", else without leading blanks.
QString ZeroRule(const QString &text);

// A long name cut into a head of at most W bytes (CP949), the separator and
// the rest, never inside a double-byte character. Trailing blanks do not
// count. A text that fits is returned unchanged.
QString SplitLongText(const QString &text, int width, const QString &separator = QStringLiteral("  "));

// The name of an item row: the labour row ("인건비[품]" once blanks are
// removed) prints spaced out; every other name as it is.
QString LabourRowName(const QString &name);

// The text of the page-number label.
QString PageNumberText(int page);
