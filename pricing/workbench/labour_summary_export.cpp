/*
 * Lays the labour summary out as a worksheet of thirteen columns, A being a narrow margin and B to
 * M holding the data. The layout is fixed first, then a single callback given to
 * RunWorkbenchExport builds the sheet and fills it row by row.
 */
#include "labour_summary_export.h"

#include "text_helpers.h"
#include "workbench_export.h"

namespace workbench {

QString LabourSheetTitle(const std::optional<QString> &treePath, const QString &sheetNumber,
                         const QString &sheetName)
{
    if (treePath) return LTrimStr(*treePath).replace(u']', u' ');
    return sheetNumber + u'.' + sheetName;
}

bool ExportLabourSummary(const QString &title, const QStringList &tradeTitles,
                         const std::vector<LabourSummaryRow> &rows, DatasetHold hold)
{
    if (rows.empty()) return true;
    SheetLayout layout;
    layout.lastColumn = QStringLiteral("M");
    layout.lastColumnNo = 13;
    layout.titleRange = QStringLiteral("B1:M1");
    layout.widths = {1, 19, 13, 2, 5, 3, 5, 9, 9, 9, 9, 9, 9};
    layout.captions = QStringList{"명          칭", "규       격 ", "단위", "수  량", "할 증", "산출수량"};
    // value(k) yields an empty string past the end of the list, so with two trades four captions
    // stay blank and B to M still get twelve captions.
    for (int k = 0; k < kLabourTradeColumns; ++k) layout.captions << tradeTitles.value(k);
    return RunWorkbenchExport([&](ExcelExport &ex) {
        // The hold is moved out here, so the callback can serve one run only.
        ex.BeginExport(std::move(hold));
        ex.FirstSheet(QStringLiteral(" 인건비산출표"));
        ex.SheetBody(1, layout, title, int(rows.size()));
        ex.ShowExcel();
        int r = 3;
        for (const LabourSummaryRow &row : rows) {
            ex.PutText(r, 2, row.NAME);
            // The leading apostrophe makes Excel keep the specification as text; otherwise one
            // such as "1/2" would turn into a date.
            ex.PutText(r, 3, QStringLiteral("'") + row.STAN);
            ex.PutText(r, 4, row.UNIT);
            ex.PutText(r, 5, QuantityText(row.INO));
            if (row.LRTE != 0) ex.xl().Cells(r, 6).setValue(row.LRTE);   // the one number sent as a number
            const QString withPremium = QuantityWithPremiumText(row);
            if (DelSpace(withPremium) != QLatin1String("0")) ex.PutText(r, 7, withPremium);
            for (int k = 0; k < kLabourTradeColumns; ++k) ex.PutText(r, 8 + k, LabourTradeCellText(row, k));
            ++r;
        }
    });
}

} // namespace workbench
