#pragma once
// The item sheet's duplicate-row repair and its help pages.

#include "sheet_rows.h"

#include <QString>

#include <optional>

namespace sheet {

// Removes rows of the item list stored twice: rows equal in NAME, STAN,
// UNIT, TAG, the owner codes and ODRF, whatever their quantities or prices;
// of each such group the first stored stays. Works in the shared work
// connection's transaction, so it sees the sheet's rows as they are and
// commits the deletions together; the breakdown-deletion queue (DGADEL) is
// left as it is. Returns the number of rows removed, or
// nullopt when the database failed (rolled back, the user was told).
std::optional<int> RepairDuplicateRows(const boq::SheetScope &list);

// The sheet's help page: "slst01.htm" on the BOQ page ("slst07.htm" while the
// formula mode is on), "cms02.htm" on the change page.
QString SheetHelpPage(Page page, bool formulaMode);

} // namespace sheet
