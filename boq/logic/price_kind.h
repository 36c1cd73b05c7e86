#pragma once
// The price kind the work applies: one of the three price sources, or the
// lowest or the highest of them. Kept in [자료선택] Kind of the configuration
// file and in the program-wide PriceKind.

#include <QString>
#include <QStringList>

namespace boq {

// The choices in index order (index = price kind 0..4). Fixed texts: the
// default names of the price sources, not the names the user gave them.
QStringList PriceKindChoices();
// The stored kind; -1 when it is outside 0..4 (no choice shown).
int StoredPriceKind();
// Makes `kind` the price kind of the program, as the settings dialog does:
// stores it and sets PriceKind. Kinds outside 0..4 are refused (false).
bool ApplyPriceKind(int kind);

} // namespace boq
