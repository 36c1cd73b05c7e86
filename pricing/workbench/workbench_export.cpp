/*
 * Runs an export body against a started Excel and finishes the workbook only when the body returns
 * normally.
 */
#include "workbench_export.h"

#include "failure_report.h"

namespace workbench {

bool RunWorkbenchExport(const std::function<void(ExcelExport &)> &body)
{
    ExcelExport ex;
    if (!ex.StartExcel()) return false;
    return RunReportedUnder(QStringLiteral("엑셀 전송에 실패했습니다."), [&] {
        body(ex);
        ex.FinishExport();
    });
}

} // namespace workbench
