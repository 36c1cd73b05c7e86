#pragma once
// The list a picker writes into, as the work data module's open datasets
// name it: the item sheet (TSlst) or change sheet (TScst) with the owner
// codes of the open level lists or the tree path, or the breakdown (Tdtail)
// of the current item. And the refresh of that dataset after a pick.

#include "list_place.h"

#include <optional>

namespace pricing {

// The place of target `target` from the module's datasets, with the
// program's InsertMode; none without the module or the dataset. Pending
// edits of the target's dataset are applied first, so the picked row goes
// in among what the user sees.
std::optional<ListPlace> PlaceOfWorkModule(Target target);

// Reads the target's dataset again; in append mode it moves onto the new
// row of order `order`.
void RefreshAfterPick(Target target, int order);

} // namespace pricing
