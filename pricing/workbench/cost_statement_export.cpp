/*
 * Copies the statement grid's texts into a formatted Excel sheet and computes no amounts itself.
 * ExportCostStatement first settles what differs between the one-amount and the before/after
 * layouts, then a single lambda handed to RunWorkbenchExport does the drawing. Statement row k
 * lands on sheet row k + 4, so rows 1 to 29 fill sheet rows 5 to 33. Borders are painted in
 * layers, the black frame first and other lines over it, so the drawing steps must keep their
 * order.
 */
#include "cost_statement_export.h"

#include "workbench_export.h"

#include <QVector>

namespace workbench {

namespace {

using namespace excel;

constexpr int kWhite = RGB(255, 255, 255);

void Line(Borders b, int color)
{
    b.setWeight(xlHairline);
    b.setColor(color);
}

// Column number to letter: 1 gives A, 8 gives H. It produces a single letter, so it holds for
// columns 1 to 26 only.
QString Col(int c) { return QString(QChar(u'A' + c - 1)); }

struct ValueColumn {
    int sheetColumn, gridColumn;
    int alignment;
    QString prefix;
};

} // namespace

bool ExportCostStatement(const CostStatementGrid &grid, const QString &projectName, bool hasTopWorkTypes)
{
    if (!hasTopWorkTypes) return true;
    const bool change = grid.isChange();
    // Also the number of widths, one per sheet column from A on; a change of layout has to touch
    // last, widths, headings and values together.
    const int last = change ? 10 : 8;   // J or H
    const QVector<double> widths = change ? QVector<double>{1, 2, 2, 15, 3, 12, 12, 12, 25, 20}
                                          : QVector<double>{1, 2, 2, 15, 3, 18, 33, 30};
    const QStringList headings = change ? QStringList{"변 경 전 금 액", "변 경 후 금 액", "차    감    액",
                                                      "구    성     비", "비          고"}
                                        : QStringList{"금         액", "구    성     비", "비          고"};
    // Grid columns follow CostStatementGrid for the page, without the formula column. The entries
    // run in the order of the headings, which are written from sheet column 6 on.
    const QVector<ValueColumn> values =
        change ? QVector<ValueColumn>{{6, 2, xlRight, {}}, {7, 3, xlRight, {}}, {8, 4, xlRight, {}},
                                      {9, 5, xlLeft, QStringLiteral(" ")}, {10, 6, xlLeft, QStringLiteral(" ")}}
               : QVector<ValueColumn>{{6, 2, xlRight, {}}, {7, 3, xlLeft, QStringLiteral("  ")},
                                      {8, 4, xlLeft, QStringLiteral("  ")}};
    return RunWorkbenchExport([&](ExcelExport &ex) {
        ex.BeginExport();
        Workbook &wb = ex.xl().Workbooks(1);
        wb.Worksheets(1).setName(QStringLiteral("원가계산서"));
        if (ex.printerFlag()) {
            PageSetup &p = wb.Worksheets(1).pageSetup();
            p.orientation = xlLandscape;
            p.topMargin = 35;
            p.leftMargin = 65;
            p.bottomMargin = 20;
        }
        Application &xl = ex.xl();
        Range all = xl.Columns();
        all.borders().setColor(kWhite);
        all.font().setName(QStringLiteral("굴림"));
        all.font().setSize(9);
        all.font().setColor(0);
        all.setVerticalAlignment(xlCenter);
        all.setHorizontalAlignment(xlCenter);
        xl.Columns(1).setRowHeight(15);
        ex.ColumnWidths(widths);
        ex.ShowExcel();

        const QString L = Col(last);
        xl.Range(QStringLiteral("B1:") + L + u'2').Merge();
        xl.Cells(1, 2).setValue(QStringLiteral("공 사 원 가 계 산 서"));
        xl.Cells(1, 2).font().setSize(14);
        xl.Cells(1, 2).font().setFontStyle(QStringLiteral("굵게"));
        xl.Cells(1, 2).font().setName(QStringLiteral("굴림"));
        // The project line is one column wider than the table.
        xl.Range(QStringLiteral("B3:") + Col(last + 1) + u'3').Merge();
        xl.Cells(3, 2).setValue(QStringLiteral("공사명: ") + projectName);
        xl.Cells(3, 2).setHorizontalAlignment(xlLeft);

        // Colours the inner edges of the block too, so the white lines below have to come after
        // it.
        Borders frame = xl.Range(QStringLiteral("B3:") + L + QStringLiteral("33")).Cells().borders();
        frame.setColor(0);
        frame.setLineStyle(xlContinuous);
        frame.setWeight(xlHairline);
        for (int r = 4; r <= 33; ++r) {
            Line(xl.Cells(r, 1).borders().Item(xlRight), 0);
            Line(xl.Cells(r, 4).borders().Item(xlRight), kWhite);
            Line(xl.Cells(r, 5).borders().Item(xlLeft), kWhite);
            // The leading apostrophe makes Excel keep the text; a bare (1) would be read as the
            // number -1.
            if (r >= 5) xl.Cells(r, 5).setValue(QStringLiteral("'(%1)").arg(r - 4));
        }
        xl.Range(QStringLiteral("B4:C4")).Merge();
        xl.Range(QStringLiteral("D4:E4")).Merge();
        xl.Cells(4, 2).setValue(QStringLiteral("비 목"));
        xl.Cells(4, 4).setValue(QStringLiteral("구           분"));
        for (int i = 0; i < headings.size(); ++i) xl.Cells(4, 6 + i).setValue(headings[i]);

        // Whitens the lines around the vertical captions so that letters spread over several rows
        // read as one block; the loop below draws the line between B and C again.
        xl.Range(QStringLiteral("B5:C24")).Cells().borders().setColor(kWhite);
        const struct { const char *cell, *text; } captions[] = {
            {"B7", "순"}, {"B10", "공"}, {"B13", "사"}, {"B16", "비"}, {"B19", "원"}, {"B22", "가"},
            {"C5", "재"}, {"C6", "료"}, {"C7", "비"}, {"C9", "노"}, {"C10", "무"}, {"C11", "비"},
            {"C14", "경"}, {"C22", "비"}};
        for (const auto &c : captions) xl.Range(QLatin1String(c.cell)).setValue(QString::fromUtf8(c.text));
        for (int r = 5; r <= 24; ++r) {
            Line(xl.Cells(r, 2).borders().Item(xlRight), 0);
            Line(xl.Cells(r, 3).borders().Item(xlLeft), 0);
        }
        // The lines under C8 and C11 close the caption groups at statement rows 4 and 7 (8 - 4 and
        // 11 - 4), the first two subtotals.
        Line(xl.Range(QStringLiteral("C8")).borders().Item(xlBottom), 0);
        Line(xl.Range(QStringLiteral("C11")).borders().Item(xlBottom), 0);

        for (int k = 1; k <= 29; ++k) {
            const int row = k + 4;
            QString name = grid.cell(1, k);
            if (k == 4 || k == 7 || k == 20) name = QStringLiteral("소                        계");
            if (k == 23) name = QStringLiteral("누                          계");
            if (k == 27) name = QStringLiteral("합                          계");
            if (k == 29) name = QStringLiteral("총           합            계");
            // The captions in B and C belong to sheet rows up to 24, statement row 20; from row 25
            // on the name takes B to D as one merged cell, written through its top-left cell.
            if (row <= 24) {
                xl.Cells(row, 4).setValue(name);
            } else {
                xl.Range(QStringLiteral("B%1:D%1").arg(row)).Merge();
                xl.Cells(row, 2).setValue(name);
            }
        }
        Line(xl.Range(QStringLiteral("B33:D33")).borders().Item(xlBottom), 0);
        for (int row = 5; row <= 33; ++row) {
            for (const ValueColumn &v : values) {
                xl.Cells(row, v.sheetColumn).setHorizontalAlignment(v.alignment);
                xl.Cells(row, v.sheetColumn).setValue(v.prefix + grid.cell(v.gridColumn, row - 4));
            }
        }
    });
}

} // namespace workbench
