#pragma once
// Formula mode of an item list: the quantity formulas (NOADD) of its
// material, breakdown and typed rows become their quantities when the mode
// ends. The item sheet shows the mode; this is what it writes.

#include "list_place.h"

#include <QChar>
#include <QString>

namespace pricing {

// The rows the mode shows: material, breakdown and typed rows.
bool ShownInFormulaMode(const QString &tag);
// The characters a formula cell takes from the keyboard (Backspace and Enter
// are the grid's own): digits, "(", ")", "*", "+", "-", ".", "/".
bool FormulaCharAccepted(QChar ch);

// Sets the quantity of every shown row whose formula computes to a number;
// rows with an empty or invalid formula keep theirs. One change of the
// document. Returns the rows written, or -1 when the change failed (rolled
// back, the user told).
int ApplyFormulaQuantities(const ListPlace &place);

} // namespace pricing
