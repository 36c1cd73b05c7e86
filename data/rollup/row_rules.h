#pragma once
// The money rules of BOQ rows and breakdown lines, exact in Money: every
// calculated column of the work datasets, the print sets and the editors
// comes from here.

#include "money.h"

#include <QString>

namespace row_rules {

// The material column of a row whose material the client supplies.
inline const QString kSuppliedText = QStringLiteral("지   급     ");

// Material amount of an item row: Truncate(Round(unit) × qty ± 0.001),
// the unit price rounded to whole units, ties to even.
Money itemMaterialAmount(double unitPrice, double quantity);
// Labour or expense amount of an item row: Truncate(unit × qty ± 0.001).
Money itemAmount(double unitPrice, double quantity);
// The amount of two quantities of one item, each at its own unit price (a
// payment's cumulative part: what was paid before, at its price, and this
// payment, at its): Truncate(unit1 × qty1 + unit2 × qty2 ± 0.001), exact.
// With one price it is the amount of the summed quantity.
Money itemAmountOfParts(double unit1, double qty1, double unit2, double qty2);
// The same for material, each unit price rounded to whole units first.
Money itemMaterialAmountOfParts(double unit1, double qty1, double unit2, double qty2);
// Material amount of a breakdown line: unit × qty at two decimals (halves
// away from zero), the second decimal then dropped.
Money lineMaterialAmount(double unitPrice, double quantity);
// Labour or expense amount of a breakdown line: Truncate((unit × qty ±
// 0.001) × 10) / 10.
Money lineAmount(double unitPrice, double quantity);
// The unit-price total shown on a row: Round(material) + labour + expense.
Money unitPriceTotal(double material, double labour, double expense);
// Quantity change of a change-BOQ item: (after − before) truncated to
// thousandths.
Money quantityChange(double before, double after);

// A quantity, rate or standard labour quantity as an exact count of
// hundred-millionths: such values may carry more decimals than money does.
Money::Wide exactQuantity(double value);

} // namespace row_rules
