#include "workbench_export.h"

#include "user_message.h"

namespace workbench {

bool RunWorkbenchExport(const std::function<void(ExcelExport &)> &body)
{
    ExcelExport ex;
    if (!ex.StartExcel()) return false;
    try {
        body(ex);
        ex.FinishExport();
    } catch (const excel::ExcelError &e) {
        UserMessage(MsgKind::Warning, QStringLiteral("엑셀 전송에 실패했습니다.\n%1").arg(e.message()));
        return false;
    }
    return true;
}

} // namespace workbench
