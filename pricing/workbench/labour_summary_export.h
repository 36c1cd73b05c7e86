#pragma once
// The Excel sheet of the labour summary (" 인건비산출표"): one row per item
// specification with its quantity, premium, quantity with premium and the
// person-days of up to six trades, through the shared export blocks.

#include "export_blocks.h"
#include "labour_summary.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace workbench {

// The sheet's title: the tree window's selected path (leading blanks gone,
// every "]" a blank) while the tree is open, else the item sheet's number
// and name joined by ".".
QString LabourSheetTitle(const std::optional<QString> &treePath, const QString &sheetNumber,
                         const QString &sheetName);

// Sends the summary to a new workbook; `tradeTitles` head the six trade
// columns. Nothing happens for no rows; false when Excel could not start or
// the transfer stopped (the user was told).
bool ExportLabourSummary(const QString &title, const QStringList &tradeTitles,
                         const std::vector<LabourSummaryRow> &rows, DatasetHold hold = {});

} // namespace workbench
