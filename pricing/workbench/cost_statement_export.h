#pragma once
// The Excel form of the cost statement ("원가계산서"): the fixed 29-row
// statement of the BOQ (one amount column) or of the change BOQ (before,
// after, difference) with its vertical captions, copied from the page's
// grid as it stands.

#include "cost_statement.h"
#include "export_blocks.h"

#include <QString>

namespace workbench {

// Sends the statement to a new workbook under "공사명: " + `projectName`.
// `hasTopWorkTypes` false (the document has no top work type): nothing
// happens. False when Excel could not start or the transfer stopped (the
// user was told).
bool ExportCostStatement(const CostStatementGrid &grid, const QString &projectName, bool hasTopWorkTypes);

} // namespace workbench
