#pragma once
// How every workbench export runs: Excel is started, the body fills the
// sheet, the workbook is handed to the user. A transfer that stops half way
// is reported; the export blocks give the page's dataset back and close the
// wait bar either way.

#include "export_blocks.h"

#include <functional>

namespace workbench {

// False when Excel could not start or the body stopped (the user was told).
bool RunWorkbenchExport(const std::function<void(ExcelExport &)> &body);

} // namespace workbench
