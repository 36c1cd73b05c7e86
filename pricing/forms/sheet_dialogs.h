#pragma once
// What the item sheet (and the tree's item grid) hands to the pricing
// dialogs: F5 base data, F6 labour trades, F8 a new ratio row, a double
// click on a ratio row to edit it. Each sets the dialog up as the sheet
// wants it, shows it modally and frees it; the sheet recalculates afterwards
// when the document changed.

#include "form_helpers.h"
#include "list_place.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

namespace pricing_forms {

using PlaceSource = std::function<std::optional<pricing::ListPlace>()>;
using InsertedHook = std::function<void(int order)>;

// The list of the work data module's open datasets for `target`, and the
// refresh of its dataset after a pick: what the item sheet, the tree's item
// grid and the workbench hand to the dialogs below.
PlaceSource ModulePlace(pricing::Target target);
InsertedHook ModuleRefresh(pricing::Target target);

// F5 (page 0) or F6 (page 1): the base-data picker on the sheet's list.
void OpenBasePicker(QWidget *sheet, int page, PlaceSource place, InsertedHook inserted);

// F8: refuses a fifth ratio row with its message; nothing on an empty list.
// True when the dialog was shown.
bool OpenNewRatioRow(QWidget *sheet, PlaceSource place, InsertedHook inserted);

// A double click on the ratio row of order `ratioOrder`: marks its base
// rows, fills the fields from the row and shows the dialog. True when shown.
bool OpenRatioEdit(QWidget *sheet, PlaceSource place, int ratioOrder, InsertedHook inserted);

} // namespace pricing_forms
