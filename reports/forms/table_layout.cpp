/*
 * Lays out report tables and supplies their cell texts. The layout functions turn column
 * definitions into ruled cells and named labels on a band, and the cell factories return functions
 * that read a field of the current row and format it. UseDatasetRows joins the two through the
 * label names: while printing, it runs the cell functions against the dataset row and writes the
 * results into the labels. A detail band therefore needs its labels under the same names as the
 * cell definitions.
 */
#include "table_layout.h"

#include "display_format.h"
#include "money_text.h"

#include <memory>

namespace report {

namespace {

// Texts keep clear of the cell's rules.
constexpr double kInset = 0.8;
// Lines of a three-line row.
constexpr double kLineTops[3] = {1.6, 6.1, 10.6};
// Equal to the step between the line tops, so the lines touch without overlapping; the third ends
// at 10.6 + 4.5 = 15.1, which the band height has to cover.
constexpr double kLineHeight = 4.5;

QRectF inset(const QRectF &cell) { return cell.adjusted(kInset, 0, -kInset, 0); }

std::vector<double> widthsOf(const std::vector<ColumnDef> &cols)
{
    std::vector<double> w;
    for (const ColumnDef &c : cols) w.push_back(c.width);
    return w;
}

// An empty function counts as not suppressed, so forms that print their amounts unconditionally
// can pass none.
bool isSuppressed(const std::function<bool()> &suppressed) { return suppressed && suppressed(); }

} // namespace

std::vector<ColumnDef> CostPairColumns(int pairs)
{
    std::vector<ColumnDef> cols;
    for (int i = 0; i < pairs; ++i) {
        cols.push_back({QStringLiteral("단    가"), 18.0, CellKind::Amount});
        cols.push_back({QStringLiteral("금    액"), 21.7, CellKind::Amount});
    }
    return cols;
}

void AddCaptionRow(Band &band, const std::vector<ColumnDef> &cols)
{
    const auto cells = band.addRuledRow(0, widthsOf(cols));
    for (size_t i = 0; i < cols.size(); ++i)
        band.addLabel(QStringLiteral("cap%1").arg(i), cells[i], Align::Center, cols[i].font).text = cols[i].caption;
}

// A group spans exactly two columns, its first and the one after it. A group that starts on the
// last column has no partner and is ignored, leaving a plain full-height caption; if two groups
// name the same first column, the later one wins.
void AddTwoLevelCaptions(Band &band, const std::vector<ColumnDef> &cols, const std::vector<HeaderGroup> &groups)
{
    const double h = band.height(), half = h / 2;
    double x = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        const HeaderGroup *group = nullptr;
        for (const HeaderGroup &g : groups)
            if (g.first == int(i)) group = &g;
        if (group && i + 1 < cols.size()) {
            // Neighbouring cells overlap by one design pixel to share a rule, so the pair is one
            // pixel narrower than its summed widths: 18.0 and 21.7 give 39.7 less the pixel.
            const double w = cols[i].width + cols[i + 1].width - kDesignPixel;
            const QRectF top(x, 0, w, half);
            band.addShape(top);
            band.addLabel(QStringLiteral("grp%1").arg(i), top, Align::Center, cols[i].font).text = group->caption;
            for (size_t k = i; k <= i + 1; ++k) {
                // The lower cells begin on the group's bottom edge: the two
                // share one rule.
                const QRectF low(x, half, cols[k].width, h - half);
                band.addShape(low);
                band.addLabel(QStringLiteral("cap%1").arg(k), low, Align::Center, cols[k].font).text = cols[k].caption;
                x += cols[k].width - kDesignPixel;
            }
            // Skips the second column of the pair, which is already drawn; x has moved past both.
            ++i;
            continue;
        }
        const QRectF cell(x, 0, cols[i].width, h);
        band.addShape(cell);
        band.addLabel(QStringLiteral("cap%1").arg(i), cell, Align::Center, cols[i].font).text = cols[i].caption;
        x += cols[i].width - kDesignPixel;
    }
}

// A column with an empty name, or beyond the end of the list, still gets its ruled cell but no
// label.
void AddDetailCells(Band &band, const std::vector<ColumnDef> &cols, const QStringList &labels)
{
    const auto cells = band.addRuledRow(0, widthsOf(cols));
    for (size_t i = 0; i < cols.size() && int(i) < labels.size(); ++i)
        if (!labels[int(i)].isEmpty())
            band.addLabel(labels[int(i)], inset(cells[i]), CellAlign(cols[i].kind), cols[i].font);
}

// A column listed in twoLine gets a single wrapping label, named by its middle entry; its other
// two entries are not used.
void AddThreeLineCells(Band &band, const std::vector<ColumnDef> &cols,
                       const std::vector<std::array<QString, 3>> &labels, const std::vector<int> &twoLine)
{
    const auto cells = band.addRuledRow(0, widthsOf(cols));
    for (size_t i = 0; i < cols.size() && i < labels.size(); ++i) {
        const bool wrapped = std::find(twoLine.begin(), twoLine.end(), int(i)) != twoLine.end();
        if (wrapped) {
            // Runs from the second line's top to 0.3 above the band's bottom: a band 16 high
            // leaves 16 - 6.1 - 0.3 = 9.6.
            const QRectF r(cells[i].x(), kLineTops[1], cells[i].width(), band.height() - kLineTops[1] - 0.3);
            band.addLabel(labels[i][1], inset(r), CellAlign(cols[i].kind), cols[i].font).wordWrap = true;
            continue;
        }
        for (int line = 0; line < 3; ++line) {
            if (labels[i][size_t(line)].isEmpty()) continue;
            const QRectF r(cells[i].x(), kLineTops[line], cells[i].width(), kLineHeight);
            band.addLabel(labels[i][size_t(line)], inset(r), CellAlign(cols[i].kind), cols[i].font);
        }
    }
}

Label &AddTitleLine(Band &band, double top, double width, const QString &caption, const QString &name,
                    double height)
{
    band.addShape(QRectF(0, top, width, height));
    band.addLabel(QStringLiteral("cap_") + name, QRectF(0, top, 20.1, height), Align::Right, FontSpec{10}).text =
        caption;
    // Starts 1.6 after the caption's right edge and stops 0.8 short of the frame.
    return band.addLabel(name, QRectF(21.7, top, width - 22.5, height), Align::Left, FontSpec{10});
}

// ---- cell texts ------------------------------------------------------------------

CellFn TextCell(const QString &field)
{
    return [field](const RowRef &r) { return r.text(field); };
}

CellFn SplitCell(const QString &field, int width, const QString &separator)
{
    return [=](const RowRef &r) { return SplitLongText(r.text(field), width, separator); };
}

CellFn ItemNameCell(const QString &field, int width, const QString &separator)
{
    // The name is converted before it is split, so the width applies to the text that prints.
    return [=](const RowRef &r) { return SplitLongText(LabourRowName(r.text(field)), width, separator); };
}

QString QuantityText(const QVariant &value)
{
    const QString t = formatQuantity(value);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

CellFn QuantityCell(const QString &field)
{
    return [field](const RowRef &r) { return ZeroRule(QuantityText(r.value(field))); };
}

CellFn MoneyCell(const QString &field, int width, std::function<bool()> suppressed)
{
    return [=](const RowRef &r) {
        // Suppression is asked as the cell is filled, not when the form is built, so it follows
        // the setting at print time.
        return AmountRule(ReportMoneyText(r.asMoney(field), width), isSuppressed(suppressed));
    };
}

CellFn DisplayCell(const QString &field, std::function<bool()> suppressed)
{
    return [=](const RowRef &r) {
        const Dataset &ds = r.dataset();
        return AmountRule(ds.displayText(r.row(), ds.requireField(field)), isSuppressed(suppressed));
    };
}

CellFn FixedCell(const QString &text)
{
    return [text](const RowRef &) { return text; };
}

// The form keeps a pointer to the dataset, which must outlive it. A given close function replaces
// whatever afterPrint held.
void UseDatasetRows(ReportForm &form, Band &detail, Dataset &data, std::vector<CellDef> cells, int firstPage,
                    int perPage, std::function<void()> open, std::function<void()> close)
{
    // Shared because the closures below are separate objects that must see one row position.
    auto row = std::make_shared<int>(0);
    RowSource source;
    Dataset *ds = &data;
    // Has to run before the other callbacks: it opens the dataset, if an opener was given, and
    // rewinds to row 0 so that a repeated print starts at the top. A dataset that is still closed
    // counts as 0 rows.
    source.count = [ds, row, open] {
        if (open) open();
        *row = 0;
        return ds->isOpen() ? ds->rowCount() : 0;
    };
    source.atEnd = [ds, row] { return !ds->isOpen() || *row >= ds->rowCount(); };
    source.fill = [ds, row, cells = std::move(cells)](Band &band) {
        const RowRef ref(*ds, *row);
        for (const CellDef &c : cells) band.label(c.label).text = c.text(ref);
    };
    source.next = [row] { ++*row; };
    UseRowFill(form, detail, std::move(source), firstPage, perPage);
    if (close) form.afterPrint = close;
}

} // namespace report
