#pragma once
// The Excel sheet of the material price comparison (" 자재단가대비표"): one
// row per material specification with its three source prices, their
// price-book pages and the applied price, through the shared export blocks.

#include "export_blocks.h"
#include "price_comparison.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace workbench {

// Sends the comparison to a new workbook under "공사명: " + `projectName`;
// `sourceNames` are the titles of the three source columns. Nothing happens
// for no rows; false when Excel could not start or the transfer stopped
// (the user was told).
bool ExportPriceComparison(const QString &projectName, const std::array<QString, 3> &sourceNames,
                           const std::vector<PriceRow> &rows, DatasetHold hold = {});

} // namespace workbench
