/*
 * Lays the comparison rows out on one sheet of columns A to K, column A being a narrow margin
 * without a caption. The shared export prepares the sheet first, then the cells are filled in the
 * order of the rows.
 */
#include "price_comparison_export.h"

#include "workbench_export.h"

namespace workbench {

bool ExportPriceComparison(const QString &projectName, const std::array<QString, 3> &sourceNames,
                           const std::vector<PriceRow> &rows, DatasetHold hold)
{
    // No rows counts as success, so the caller sees no failure and Excel is not started.
    if (rows.empty()) return true;
    SheetLayout layout;
    layout.lastColumn = QStringLiteral("K");
    layout.lastColumnNo = 11;
    layout.titleRange = QStringLiteral("B1:K1");
    layout.widths = {1, 22, 15, 3, 9, 4, 9, 4, 9, 9, 15};
    layout.captions = QStringList{"명          칭", "규       격 ", "단위", sourceNames[0], "Page", sourceNames[1],
                                  "Page", sourceNames[2], "적용단가", "비    고"};
    return RunWorkbenchExport([&](ExcelExport &ex) {
        ex.BeginExport(std::move(hold));
        ex.FirstSheet(QStringLiteral(" 자재단가대비표"));
        ex.SheetBody(1, layout, QStringLiteral("공사명: ") + projectName, int(rows.size()));
        ex.ShowExcel();
        // Data starts on sheet row 3: the first comparison row goes there, the third to row 5.
        int r = 3;
        for (const PriceRow &row : rows) {
            ex.PutText(r, 2, row.NAME);
            // The leading apostrophe makes Excel keep the value as text; otherwise a specification
            // such as 1-2 could become a date.
            ex.PutText(r, 3, QStringLiteral("'") + row.STAN);
            ex.PutText(r, 4, row.UNIT);
            ex.PutText(r, 5, AmountText(row.PCSTA));
            ex.PutText(r, 6, QStringLiteral("'") + row.PAGEA);
            ex.PutText(r, 7, AmountText(row.PCSTB));
            ex.PutText(r, 8, QStringLiteral("'") + row.PAGEB);
            ex.PutText(r, 9, AmountText(row.PCSTC));
            ex.PutText(r, 10, AmountText(row.PCST11));
            ++r;   // the remark column is empty on every row
        }
    });
}

} // namespace workbench
