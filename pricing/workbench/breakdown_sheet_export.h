#pragma once
// The Excel sheet of one entry of the breakdown list ("단위일위대가표"): the
// lines as the workbench shows them, under a two-row head, with the totals
// row right below the last line. Built with the shared export blocks, so it
// starts, fills and hands over its workbook as every other export does.

#include "boq_row.h"
#include "breakdown_lines.h"
#include "export_blocks.h"

#include <QString>

#include <vector>

namespace workbench {

// The breakdown-list entry whose lines are exported.
struct BreakdownHeading {
    QString name, spec, unit;
};

// "대가명: " name (35) "규격: " spec (21) "단위: " unit " 당".
QString BreakdownSheetTitle(const BreakdownHeading &heading);

// Sends the lines to a new workbook. Nothing happens for no lines; false
// when Excel could not start (the user was told) or the transfer stopped.
// `hold` gives the page's dataset back when the export ends.
bool ExportListBreakdown(const BreakdownHeading &heading, const std::vector<BoqRow> &lines,
                         const LineTotals &totals, DatasetHold hold = {});

} // namespace workbench
