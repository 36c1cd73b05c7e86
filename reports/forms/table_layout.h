#pragma once
// How the report forms lay out their ruled tables and fill them from a
// dataset: caption rows (one or two levels), one-line and three-line detail
// rows, the cell texts with their rules, and the title-block pieces the
// summaries and covers share.

#include "dataset.h"
#include "report_form.h"
#include "report_text.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace report {

// What the print dialog tells the forms while a job runs: whether amounts
// are printed (false: a blank BOQ) and the work-type heading of the page
// header.
struct PrintState {
    bool PrintAmounts = true;
    QString PrintHeading;
};

struct ColumnDef {
    QString caption;
    double width = 0;
    CellKind kind = CellKind::Name;
    FontSpec font = {};
};

// A caption spanning two neighbouring columns of a two-level header.
struct HeaderGroup {
    int first = 0;       // index of the first of the two columns
    QString caption;
};

// `pairs` pairs of a unit-price column (18.0 mm) and an amount column
// (21.7 mm), the cost groups of the item sheets.
std::vector<ColumnDef> CostPairColumns(int pairs);

// Ruled cells with centred captions, as tall as the band.
void AddCaptionRow(Band &band, const std::vector<ColumnDef> &cols);
// Two-level captions: a group's caption over the upper half of its two
// columns, their own captions below; other columns span both levels.
void AddTwoLevelCaptions(Band &band, const std::vector<ColumnDef> &cols, const std::vector<HeaderGroup> &groups);
// One ruled cell per column and, inside each, the label named in `labels`
// (an empty name: the cell stays empty).
void AddDetailCells(Band &band, const std::vector<ColumnDef> &cols, const QStringList &labels);
// Three-line rows: one ruled cell per column, the labels of lines 1..3 at
// 1.6, 6.1 and 10.6 mm; a column listed in `twoLine` has one word-wrapped
// label from line 2 to the bottom, named by its line-2 label.
void AddThreeLineCells(Band &band, const std::vector<ColumnDef> &cols,
                       const std::vector<std::array<QString, 3>> &labels, const std::vector<int> &twoLine = {});

// A full-width ruled line of a title block: `caption` right-aligned in the
// first 20.1 mm, the label `name` from 21.7 mm.
Label &AddTitleLine(Band &band, double top, double width, const QString &caption, const QString &name,
                    double height = kRowHeight);

// ---- cell texts ------------------------------------------------------------------

using CellFn = std::function<QString(const RowRef &)>;
struct CellDef {
    QString label;
    CellFn text;
};

CellFn TextCell(const QString &field);
CellFn SplitCell(const QString &field, int width, const QString &separator = QStringLiteral("  "));
// An item name: the labour row spaced out, then split.
CellFn ItemNameCell(const QString &field, int width, const QString &separator = QStringLiteral("  "));
// A quantity or plain number with the zero rule.
CellFn QuantityCell(const QString &field);
// A money column of width W with the amount rule; `suppressed` is asked at
// print time (a blank BOQ).
CellFn MoneyCell(const QString &field, int width, std::function<bool()> suppressed = {});
// The field's display text (texts the datasets compute) with the amount rule.
CellFn DisplayCell(const QString &field, std::function<bool()> suppressed = {});
// A fixed text (the 당초/변경/증감 captions of three-line rows).
CellFn FixedCell(const QString &text);

// Number text of a quantity: thousands separators, up to three decimals.
QString QuantityText(const QVariant &value);

// Feeds the detail band from the dataset's rows (from the first), then
// empty rows up to PaddedRowCount(firstPage, perPage). `open` runs before the
// rows are counted (the forms that open their own dataset); `close` after
// the last page.
void UseDatasetRows(ReportForm &form, Band &detail, Dataset &data, std::vector<CellDef> cells, int firstPage,
                    int perPage, std::function<void()> open = {}, std::function<void()> close = {});

} // namespace report
