/*
 * Lays out the landscape pages of a progress payment report and ties their labels to dataset
 * fields. A constructor at the end calls a header or title helper and a table builder; the builder
 * draws captions, places named labels in a detail band and passes cells keyed by the same names to
 * UseDatasetRows. The label name is the link between layout and data, so it must be spelled alike
 * in both places. The summaries bring their own select and the step that opens it, while lists and
 * item sheets pass an empty step and rely on rows opened by their caller.
 */
#include "progress_report_forms.h"

#include "progress_module.h"
#include "report_text.h"

using namespace report;

namespace progress_report {

// The blanks are cut before ZeroRule sees the text, so a zero padded for a grid reaches the rule
// as the bare digit.
QString ShownValue(const Dataset &ds, int row, const QString &field)
{
    return ZeroRule(ds.displayText(row, ds.requireField(field)).trimmed());
}

namespace {

// The summary's select reads this table; lists and item sheets name none here, because their rows
// are selected elsewhere.
const QString kTable = QStringLiteral("NMINUS");
// Serves twice: as the sort order of the summary's select and as the field printed in the first
// column of the work-type tables.
const QString kOrder = QStringLiteral("ODRF");

// Four-line rows: where each line starts, and where the texts that stand
// once per row start (summaries and lists, item sheets).
constexpr double kRowBand = 16.7;
constexpr double kLineTops[4] = {1.1, 4.8, 8.5, 12.4};
constexpr double kLineHeight = 3.7;
// With the 4.5 height used below, a list text runs from 5.6 to 10.1 and an item text from 6.6 to
// 11.1, so both stand near the middle of the 16.7 band.
constexpr double kOnceTopList = 5.6, kOnceTopItems = 6.6;
constexpr double kInset = 0.8;
const FontSpec kLineFont{8};

// Keeps text off the ruled lines at both sides, so a 27.0 column leaves 25.4 for its digits. Top
// and bottom stay as given.
QRectF inset(const QRectF &r) { return r.adjusted(kInset, 0, -kInset, 0); }

CellFn Shown(const QString &field)
{
    // The field name is captured by value because the function is kept by the form and called long
    // after the builder has returned. The field is looked up when the cell prints, so the
    // dataset's fields may still be added after the cell list is built.
    return [field](const RowRef &r) { return ShownValue(r.dataset(), r.row(), field); };
}
// Ratio texts print as computed, "0%" included.
CellFn Ratio(const QString &field)
{
    // Leaves ZeroRule out on purpose: ShownValue would blank a zero, while a ratio has to show it.
    return [field](const RowRef &r) { return r.dataset().displayText(r.row(), r.dataset().requireField(field)).trimmed(); };
}

// What one column of a four-line row holds: four labels (one per line), one
// label once per row, or one word-wrapped label over the lower lines.
struct FourLineColumn {
    // The column definition gives width, caption and alignment. If both `once` and `lines` were
    // filled, AddFourLineCells would take `once` and skip the lines.
    ColumnDef def;
    std::array<QString, 4> lines;   // names of the per-line labels; empty: none
    QString once;                   // a label standing once per row
    bool wrapped = false;           // `once` word-wrapped over two lines
};

// For a column with a different text on each line, such as material, labour, expense and total
// amounts.
FourLineColumn Lines(const ColumnDef &def, const std::array<QString, 4> &lines)
{
    return FourLineColumn{def, lines, QString(), false};
}
// For a column with one text to the whole row, such as a quantity or a ratio. `wrapped` gives a
// long name or remark the room below the first line.
FourLineColumn Once(const ColumnDef &def, const QString &label, bool wrapped = false)
{
    return FourLineColumn{def, {}, label, wrapped};
}

// Draws the ruled cells first and then sets the labels from the rectangles that came back, so the
// labels follow the ruled lines when a width changes. The labels are left without text here; their
// names are what the cell list refers to later.
void AddFourLineCells(Band &band, const std::vector<FourLineColumn> &cols, double onceTop)
{
    std::vector<double> widths;
    for (const FourLineColumn &c : cols) widths.push_back(c.def.width);
    const auto cells = band.addRuledRow(0, widths);
    for (size_t i = 0; i < cols.size(); ++i) {
        const FourLineColumn &c = cols[i];
        const Align align = CellAlign(c.def.kind);
        if (!c.once.isEmpty()) {
            if (c.wrapped) {
                // The box begins at the second line and stops 0.3 above the bottom rule: in a 16.7
                // band that is 16.7 - 4.8 - 0.3 = 11.6, enough height for several lines of the
                // text. `onceTop` plays no part for wrapped columns.
                const QRectF r(cells[i].x(), kLineTops[1], cells[i].width(), band.height() - kLineTops[1] - 0.3);
                band.addLabel(c.once, inset(r), align, kLineFont).wordWrap = true;
            } else {
                const QRectF r(cells[i].x(), onceTop, cells[i].width(), 4.5);
                band.addLabel(c.once, inset(r), align, kLineFont);
            }
            continue;
        }
        for (int l = 0; l < 4; ++l) {
            // An empty name leaves that line of the column blank, so no label exists that a cell
            // would have to fill.
            if (c.lines[size_t(l)].isEmpty()) continue;
            const QRectF r(cells[i].x(), kLineTops[l], cells[i].width(), kLineHeight);
            band.addLabel(c.lines[size_t(l)], inset(r), align, kLineFont);
        }
    }
}

// Two-level captions where a group spans `span` neighbouring columns.
struct SpanGroup {
    // `first` is an index into the column list. The whole span must lie inside that list, because
    // AddGroupedCaptions reads each spanned column without checking the end.
    int first = 0, span = 0;
    QString caption;
};

// Draws a caption band in which a grouped column gets a half-height box under the shared group
// box, and an ungrouped one a box of full height. Neighbouring boxes overlap by kDesignPixel, so
// that their borders fall on one line instead of printing double.
void AddGroupedCaptions(Band &band, const std::vector<ColumnDef> &cols, const std::vector<SpanGroup> &groups)
{
    const double h = band.height(), half = h / 2;
    double x = 0;
    // The step is missing from the loop head because it varies: one for a plain column, the whole
    // span for a group.
    for (int i = 0; i < int(cols.size());) {
        const SpanGroup *group = nullptr;
        for (const SpanGroup &g : groups)
            if (g.first == i) group = &g;
        if (group) {
            double w = 0;
            // Each column adds its width less the shared border, and the line below gives the last
            // border back. Widths of 11.9, 21.7 and 10.6 make a group box of 44.2 less two design
            // pixels, which ends exactly where the last lower box ends.
            for (int k = i; k < i + group->span; ++k) w += cols[size_t(k)].width - kDesignPixel;
            w += kDesignPixel;
            const QRectF top(x, 0, w, half);
            band.addShape(top);
            band.addLabel(QStringLiteral("grp%1").arg(i), top, Align::Center).text = group->caption;
            for (int k = i; k < i + group->span; ++k) {
                // The lower box starts one design pixel above the middle to share the group box's
                // bottom border, and is taller by the same amount so that it still ends at the
                // band's bottom edge.
                const QRectF low(x, half - kDesignPixel, cols[size_t(k)].width, h - half + kDesignPixel);
                band.addShape(low);
                band.addLabel(QStringLiteral("cap%1").arg(k), low, Align::Center, cols[size_t(k)].font).text =
                    cols[size_t(k)].caption;
                x += cols[size_t(k)].width - kDesignPixel;
            }
            // The spanned columns have already been drawn and x has moved past them, so the index
            // must skip them too.
            i += group->span;
            continue;
        }
        const QRectF cell(x, 0, cols[size_t(i)].width, h);
        band.addShape(cell);
        band.addLabel(QStringLiteral("cap%1").arg(i), cell, Align::Center, cols[size_t(i)].font).text =
            cols[size_t(i)].caption;
        x += cols[size_t(i)].width - kDesignPixel;
        ++i;
    }
}

// Strips the row layout off, since the caption helpers need only width, caption and font. The
// order is kept, and the captions therefore stand over the right cells.
std::vector<ColumnDef> defsOf(const std::vector<FourLineColumn> &cols)
{
    std::vector<ColumnDef> out;
    for (const FourLineColumn &c : cols) out.push_back(c.def);
    return out;
}

// ---- summaries and lists ------------------------------------------------------------------

const QString kNameCaption = QStringLiteral("명                    칭");
// Shared by forms A and B so that both print the same captions; the blanks inside the texts spread
// the letters over the column.
const QString kContract = QStringLiteral("계  약  금  액"), kPrevious = QStringLiteral("전회까지기성액"),
              kThis = QStringLiteral("금  회  기  성"), kCumulative = QStringLiteral("기  성  누  계"),
              kRatio = QStringLiteral("비 율");

// The four amount groups of a work-type row, by line (material, labour,
// expense, total).
const char *const kGroupFields[4][4] = {{"PCST12", "LCST12", "SCST12", "CSTTAL"},
                                        {"PSTA12", "LSTA12", "SSTA12", "CSTALA"},
                                        {"PSTB12", "LSTB12", "SSTB12", "CSTBLA"},
                                        {"PSTC22", "LSTC22", "SSTC22", "CSTCLA"}};

// Puts an L before each field name, so PCST12 is printed by label LPCST12. The loops that append
// the amount cells build the same prefix, and the two must stay in step.
std::array<QString, 4> labelsOf(const char *const fields[4])
{
    std::array<QString, 4> out;
    for (int i = 0; i < 4; ++i) out[size_t(i)] = QStringLiteral("L") + QLatin1String(fields[i]);
    return out;
}

// Lays out the four-line work-type table used by both the summary and the lists. The caller has to
// add the work-type fields to the dataset itself; `open` is empty when the rows are opened
// elsewhere, while closing is handed over in either case.
void workTypeFormA(DatasetReportForm &form, int firstPage, int perPage, std::function<void()> open)
{
    // The order here is the order on paper, and the widths add up to 269.0. Widening one column
    // means taking the same from another if the table is to keep its width.
    const std::vector<FourLineColumn> cols = {
        Once({QStringLiteral("공종No"), 13.2, CellKind::Unit}, QStringLiteral("LODRF")),
        Once({kNameCaption, 56.4, CellKind::Name}, QStringLiteral("LNoAdd"), true),
        Once({QStringLiteral("수 량"), 11.9, CellKind::Quantity}, QStringLiteral("LINO")),
        Once({QStringLiteral("단위"), 9.3, CellKind::Unit}, QStringLiteral("LUNIT")),
        Lines({QStringLiteral("구 분"), 11.9, CellKind::Unit}, {"LGb1", "LGb2", "LGb3", "LGb4"}),
        Lines({kContract, 27.0, CellKind::Amount}, labelsOf(kGroupFields[0])),
        Lines({kPrevious, 27.0, CellKind::Amount}, labelsOf(kGroupFields[1])),
        Once({kRatio, 10.8, CellKind::Amount}, QStringLiteral("LmCstrA")),
        Lines({kThis, 27.0, CellKind::Amount}, labelsOf(kGroupFields[2])),
        Once({kRatio, 10.8, CellKind::Amount}, QStringLiteral("LmCstrB")),
        Lines({kCumulative, 27.0, CellKind::Amount}, labelsOf(kGroupFields[3])),
        Once({kRatio, 10.8, CellKind::Amount}, QStringLiteral("LmCstrC")),
        Once({QStringLiteral("비    고"), 25.9, CellKind::Remark}, QStringLiteral("LETC"), true),
    };
    AddCaptionRow(form.columnHeader(kRowHeight), defsOf(cols));
    Band &detail = form.addBand(BandKind::Detail, kRowBand);
    AddFourLineCells(detail, cols, kOnceTopList);
    // Entries are matched to labels by name and not by position. The name text is split at 32 here
    // and at 39 in form B, in keeping with columns of 56.4 and 66.9.
    std::vector<CellDef> cells = {{"LODRF", Shown(kOrder)},
                                  {"LNoAdd", SplitCell("NOADD", 32, QStringLiteral(" "))},
                                  {"LINO", Shown("INO")},
                                  {"LUNIT", TextCell("UNIT")},
                                  {"LGb1", FixedCell(QStringLiteral("자재비"))},
                                  {"LGb2", FixedCell(QStringLiteral("노무비"))},
                                  {"LGb3", FixedCell(QStringLiteral("경    비"))},
                                  {"LGb4", FixedCell(QStringLiteral("계"))},
                                  {"LmCstrA", Ratio("mCstrA")},
                                  {"LmCstrB", Ratio("mCstrB")},
                                  {"LmCstrC", Ratio("mCstrC")},
                                  {"LETC", SplitCell("ETC", 14, QStringLiteral(" "))}};
    // Adds the sixteen amount cells, four groups of four lines, under the names labelsOf gave to
    // their labels.
    for (const auto &group : kGroupFields)
        for (const char *f : group) cells.push_back({QStringLiteral("L") + QLatin1String(f), Shown(f)});
    // A pointer is taken so that the closing function can capture it by value and still act on the
    // form's own dataset after this builder returns.
    Dataset *ds = &form.dataset();
    UseDatasetRows(form, detail, *ds, std::move(cells), firstPage, perPage, std::move(open), [ds] { ds->close(); });
}

// The one-line variant shows just the total of each amount group, the fourth field of each row of
// kGroupFields. Its unused width goes mainly to the name column.
void workTypeFormB(DatasetReportForm &form, int firstPage, int perPage, std::function<void()> open)
{
    const std::vector<ColumnDef> cols = {{QStringLiteral("공종No"), 13.2, CellKind::Unit},
                                         {kNameCaption, 66.9, CellKind::Name},
                                         {QStringLiteral("수 량"), 11.9, CellKind::Quantity},
                                         {QStringLiteral("단위"), 9.3, CellKind::Unit},
                                         {kContract, 27.0, CellKind::Amount},
                                         {kPrevious, 27.0, CellKind::Amount},
                                         {kRatio, 10.8, CellKind::Amount},
                                         {kThis, 27.0, CellKind::Amount},
                                         {kRatio, 10.8, CellKind::Amount},
                                         {kCumulative, 27.0, CellKind::Amount},
                                         {kRatio, 10.8, CellKind::Amount},
                                         {QStringLiteral("비    고"), 27.0, CellKind::Remark}};
    AddCaptionRow(form.columnHeader(kRowHeight), cols);
    Band &detail = form.addBand(BandKind::Detail, kRowHeight);
    // These label names pair with `cols` by position, twelve of each. A column added in one list
    // must be added at the same place in the other.
    AddDetailCells(detail, cols,
                   {"LODRF", "LNoAdd", "LINO", "LUNIT", "LCSTTAL", "LCSTALA", "LmCstrA", "LCSTBLA", "LmCstrB",
                    "LCSTCLA", "LmCstrC", "LETC"});
    std::vector<CellDef> cells = {{"LODRF", Shown(kOrder)},       {"LNoAdd", SplitCell("NOADD", 39)},
                                  {"LINO", Shown("INO")},         {"LUNIT", TextCell("UNIT")},
                                  {"LCSTTAL", Shown("CSTTAL")},   {"LCSTALA", Shown("CSTALA")},
                                  {"LmCstrA", Ratio("mCstrA")},   {"LCSTBLA", Shown("CSTBLA")},
                                  {"LmCstrB", Ratio("mCstrB")},   {"LCSTCLA", Shown("CSTCLA")},
                                  {"LmCstrC", Ratio("mCstrC")},   {"LETC", SplitCell("ETC", 14)}};
    Dataset *ds = &form.dataset();
    UseDatasetRows(form, detail, *ds, std::move(cells), firstPage, perPage, std::move(open), [ds] { ds->close(); });
}

// Sets up the part of the first page above the table, and also the fields and select of the
// summary's dataset. The four value labels get their names here but no text; it has to be written
// by the code that runs the print.
void summaryTitle(DatasetReportForm &form)
{
    StandardPageHeader(form, 4.0, false);
    const double w = form.pageSetup().width();
    Band &title = form.title(39.4);
    const double box = 150;
    // The box is centred, so a width of 270 would start it at 60. Its height turns 14 points into
    // millimetres and adds room for the line: 14 * 0.3528 * 1.45 is about 7.16.
    title.addLabel(QStringLiteral("Title"), QRectF((w - box) / 2, 0, box, 14 * 0.3528 * 1.45), Align::Center,
                   FontSpec{14}).text = QStringLiteral("공   사    기   성   부   분   내   역   서");
    AddTitleLine(title, 14.3, w, QStringLiteral("공  사  명 :"), QStringLiteral("LGongSa"));
    AddTitleLine(title, 20.4, w, QStringLiteral("도  급  액 :"), QStringLiteral("LHangul1"));
    AddTitleLine(title, 26.5, w, QStringLiteral("전회 기성 :"), QStringLiteral("LHangul2"));
    AddTitleLine(title, 32.5, w, QStringLiteral("금회 기성 :"), QStringLiteral("LHangul3"));
    Dataset &ds = form.dataset();
    progress::AddWorkTypeFields(ds, false);
    // Restricts the rows to those with ABFS equal to A, passed as a bound value. The select is
    // only described here; the open function given by the constructor runs it later.
    ds.setTableSelect(kTable, QStringLiteral("ABFS = ?"), {QStringLiteral("A")}, kOrder);
}

// The lists have no title band and no select of their own; their fields are added here so that the
// cells find them once the caller's rows are open.
void listHeader(DatasetReportForm &form)
{
    StandardPageHeader(form, kRowHeight, true);
    progress::AddWorkTypeFields(form.dataset(), false);
}

// ---- item sheets ---------------------------------------------------------------------

// The four groups over the quantity columns, the contract's first at `f`.
std::vector<SpanGroup> itemGroups(int f)
{
    // The contract group spans quantity and amount, and the other three also carry a ratio, so
    // they take 2 + 3 + 3 + 3 = 11 columns. Form A starts them at 5 and has 16 columns, form B at
    // 4 with 15; a column inserted before the groups moves that start.
    return {{f, 2, QStringLiteral("계   약   내   역")},
            {f + 2, 3, QStringLiteral("전 회 까 지 기 성 부 분")},
            {f + 5, 3, QStringLiteral("금  회  기  성  부  분")},
            {f + 8, 3, QStringLiteral("누  계  기  성  부  분")}};
}

const QString kQty = QStringLiteral("수량"), kAmount = QStringLiteral("금    액"), kRate = QStringLiteral("비율");

// Lays out the four-line item sheet. The field names end differently from those of the work-type
// rows, so it keeps its own group table instead of using kGroupFields.
void itemFormA(DatasetReportForm &form)
{
    StandardPageHeader(form, kRowHeight, true);
    const char *const groups[4][4] = {{"PCST22", "LCST22", "SCST22", "TCST32"},
                                      {"PSTA22", "LSTA22", "SSTA22", "TSTA32"},
                                      {"PSTB22", "LSTB22", "SSTB22", "TSTB32"},
                                      {"PSTC22", "LSTC22", "SSTC22", "TSTC32"}};
    const std::vector<FourLineColumn> cols = {
        Once({QStringLiteral("명            칭"), 40.2, CellKind::Name}, QStringLiteral("LNAME")),
        Once({QStringLiteral("규         격"), 27.5, CellKind::Name}, QStringLiteral("LSTAN")),
        Once({QStringLiteral("단위"), 8.5, CellKind::Unit}, QStringLiteral("LUNIT")),
        Lines({QStringLiteral("구분"), 8.5, CellKind::Unit}, {"LGb1", "LGb2", "LGb3", "LGb4"}),
        Lines({QStringLiteral("단   가"), 19.3, CellKind::Amount}, {"LPCST11", "LLCST11", "LSCST11", "LPLSCST"}),
        Once({kQty, 11.6, CellKind::Quantity}, QStringLiteral("LINO")),
        Lines({kAmount, 21.7, CellKind::Amount}, labelsOf(groups[0])),
        Once({kQty, 11.9, CellKind::Quantity}, QStringLiteral("LNOA")),
        Lines({kAmount, 21.7, CellKind::Amount}, labelsOf(groups[1])),
        Once({kRate, 10.6, CellKind::Amount}, QStringLiteral("LmCstrA")),
        Once({kQty, 11.9, CellKind::Quantity}, QStringLiteral("LNOB")),
        Lines({kAmount, 21.7, CellKind::Amount}, labelsOf(groups[2])),
        Once({kRate, 10.6, CellKind::Amount}, QStringLiteral("LmCstrB")),
        Once({kQty, 11.9, CellKind::Quantity}, QStringLiteral("LmNO")),
        Lines({kAmount, 21.7, CellKind::Amount}, labelsOf(groups[3])),
        Once({kRate, 10.6, CellKind::Amount}, QStringLiteral("LmCstrC")),
    };
    // The groups start at column 5 because name, standard, unit, line kind and unit price come
    // before the contract quantity.
    AddGroupedCaptions(form.columnHeader(11.4), defsOf(cols), itemGroups(5));
    Band &detail = form.addBand(BandKind::Detail, kRowBand);
    AddFourLineCells(detail, cols, kOnceTopItems);
    std::vector<CellDef> cells = {{"LNAME", ItemNameCell("NAME", 23)},
                                  {"LSTAN", SplitCell("STAN", 15)},
                                  {"LUNIT", TextCell("UNIT")},
                                  {"LGb1", FixedCell(QStringLiteral("자재"))},
                                  {"LGb2", FixedCell(QStringLiteral("노무"))},
                                  {"LGb3", FixedCell(QStringLiteral("경비"))},
                                  {"LGb4", FixedCell(QStringLiteral("계"))},
                                  {"LPCST11", Shown("PCST11")},
                                  {"LLCST11", Shown("LCST11")},
                                  {"LSCST11", Shown("SCST11")},
                                  {"LPLSCST", Shown("PLSCST")},
                                  {"LINO", Shown("INO")},
                                  {"LNOA", Shown("NOA")},
                                  {"LNOB", Shown("NOB")},
                                  {"LmNO", Shown("mNO")},
                                  {"LmCstrA", Ratio("mCstrA")},
                                  {"LmCstrB", Ratio("mCstrB")},
                                  {"LmCstrC", Ratio("mCstrC")}};
    // Appends the amount cells for the labels that labelsOf named above, from the same table, so
    // labels and cells cannot drift apart.
    for (const auto &group : groups)
        for (const char *f : group) cells.push_back({QStringLiteral("L") + QLatin1String(f), Shown(f)});
    Dataset *ds = &form.dataset();
    // The fields may follow the cell list because a cell looks its field up when it prints. They
    // have to exist before the first row is printed.
    progress::AddItemFields(*ds, false);
    // The 9 must agree with rowsPerPage_ in TPqSmstAf. The empty open function leaves it to the
    // caller to have the rows ready.
    UseDatasetRows(form, detail, *ds, std::move(cells), 0, 9, {}, [ds] { ds->close(); });
}

// The one-line item sheet prints the combined unit price and the total amounts, so it has no
// line-kind column and its groups start one column earlier than in form A.
void itemFormB(DatasetReportForm &form)
{
    StandardPageHeader(form, kRowHeight, true);
    const std::vector<ColumnDef> cols = {{QStringLiteral("명            칭"), 41.5, CellKind::Name},
                                         {QStringLiteral("규         격"), 27.8, CellKind::Name},
                                         {QStringLiteral("단위"), 9.0, CellKind::Unit},
                                         {QStringLiteral("단   가"), 21.2, CellKind::Amount},
                                         {kQty, 11.6, CellKind::Quantity},
                                         {kAmount, 22.0, CellKind::Amount},
                                         {kQty, 11.9, CellKind::Quantity},
                                         {kAmount, 21.7, CellKind::Amount},
                                         {kRate, 11.9, CellKind::Amount},
                                         {kQty, 11.9, CellKind::Quantity},
                                         {kAmount, 21.7, CellKind::Amount},
                                         {kRate, 11.9, CellKind::Amount},
                                         {kQty, 11.9, CellKind::Quantity},
                                         {kAmount, 21.7, CellKind::Amount},
                                         {kRate, 11.9, CellKind::Amount}};
    AddGroupedCaptions(form.columnHeader(11.4), cols, itemGroups(4));
    Band &detail = form.addBand(BandKind::Detail, kRowHeight);
    // Fifteen names for fifteen columns, matched by position; the cell list below is matched by
    // name.
    AddDetailCells(detail, cols,
                   {"LNAME", "LSTAN", "LUNIT", "LPLSCST", "LINO", "LTCST32", "LNOA", "LTSTA32", "LmCstrA", "LNOB",
                    "LTSTB32", "LmCstrB", "LmNO", "LTSTC32", "LmCstrC"});
    std::vector<CellDef> cells = {{"LNAME", ItemNameCell("NAME", 24)}, {"LSTAN", SplitCell("STAN", 15)},
                                  {"LUNIT", TextCell("UNIT")},         {"LPLSCST", Shown("PLSCST")},
                                  {"LINO", Shown("INO")},              {"LTCST32", Shown("TCST32")},
                                  {"LNOA", Shown("NOA")},              {"LTSTA32", Shown("TSTA32")},
                                  {"LmCstrA", Ratio("mCstrA")},        {"LNOB", Shown("NOB")},
                                  {"LTSTB32", Shown("TSTB32")},        {"LmCstrB", Ratio("mCstrB")},
                                  {"LmNO", Shown("mNO")},              {"LTSTC32", Shown("TSTC32")},
                                  {"LmCstrC", Ratio("mCstrC")}};
    Dataset *ds = &form.dataset();
    progress::AddItemFields(*ds, false);
    // The 24 must agree with rowsPerPage_ in TPqSmstBf.
    UseDatasetRows(form, detail, *ds, std::move(cells), 0, 24, {}, [ds] { ds->close(); });
}

} // namespace

// The title takes room from the first page, which holds 7 rows against 9 on later ones: 20 rows
// print as 7, 9 and 4.
TPqAmstAf::TPqAmstAf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TAmst"))
{
    summaryTitle(*this);
    Dataset *ds = &dataset();
    workTypeFormA(*this, 7, 9, [ds] { ds->open(); });
}

// One-line rows lose more of them to the title, 19 against 24: 50 rows print as 19, 24 and 7.
TPqAmstBf::TPqAmstBf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TAmst"))
{
    summaryTitle(*this);
    Dataset *ds = &dataset();
    workTypeFormB(*this, 19, 24, [ds] { ds->open(); });
}

TPBfmstAf::TPBfmstAf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TpBfsm"))
{
    listHeader(*this);
    headingFromState();
    // Repeats the row count handed to workTypeFormA on the next line; the two change together.
    rowsPerPage_ = 9;
    workTypeFormA(*this, 0, 9, {});
}

TPBfmstBf::TPBfmstBf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TpBfsm"))
{
    listHeader(*this);
    headingFromState();
    // One row more than the later pages of the summary's form B. The same 25 goes to workTypeFormB
    // below.
    rowsPerPage_ = 25;
    workTypeFormB(*this, 0, 25, {});
}

TPqSmstAf::TPqSmstAf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TSmst"))
{
    itemFormA(*this);
    headingFromState();
    rowsPerPage_ = 9;
}

TPqSmstBf::TPqSmstBf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TSmst"))
{
    itemFormB(*this);
    headingFromState();
    rowsPerPage_ = 24;
}

} // namespace progress_report
