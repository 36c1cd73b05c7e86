#pragma once
// The Excel export of the breakdown list of the open BOQ: sheet
// " 일위대가일람표" lists every breakdown item with its unit prices, sheet
// "단위일위대가표" shows each breakdown as a block of its lines closed by a
// total line.
//
// The lines come from the document's breakdown lines, with every ratio line
// recomputed from the lines of its breakdown that carry the same rates; the
// scratch table SDTAIL is refilled with that copy and one total line per
// breakdown, so it holds what the workbook shows.

#include <QString>

class TdMf;

namespace breakdown_export {

// The tree window's breakdown-list page. `projectName` titles sheet 1
// ("공사명 : " + projectName). Nothing happens without breakdown items.
// True when a workbook was handed over.
bool ExportBreakdownList(TdMf &dm, const QString &projectName);

} // namespace breakdown_export
