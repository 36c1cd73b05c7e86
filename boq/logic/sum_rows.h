#pragma once
// Sum rows (소계, 계, 합계): their names and their insertion into an item
// list or a work-type list, of the BOQ or the change BOQ. The row carries no
// amounts; the recalculation of its list fills it.

#include "item_sheet.h"
#include "work_type_list.h"

#include <optional>

namespace boq {

// The captions of the three buttons of the sum menu, by kind 1..3.
QString SumButtonCaption(int kind);
// The name of a sum row from a button caption: blanks removed, then a
// one-letter name right-aligned in 13 bytes, a two-letter name as three
// blanks and its first letter followed by its second right-aligned in 13.
QString SumRowName(const QString &caption);

// Inserts a sum row of `kind` into an item list; in insert mode before the
// row numbered `*before`, otherwise after the last. Returns its order number.
int AddItemSumRow(db::Database &work, DocTable table, const SheetScope &scope, int kind, std::optional<int> before);
// Inserts a sum row of `kind` into a work-type list with a code of its own.
// Returns its order number.
int AddListSumRow(db::Database &work, const WorkTypeList &list, int kind, std::optional<int> before);

} // namespace boq
