/*
 * Lays out the printed cost statements as report forms: summaries, covers, lists, item sheets, and
 * change versions that stack three lines per row. Each constructor builds bands and labels, then
 * ties label names to dataset fields through UseDatasetRows, so a label name in a band and in the
 * cell list must match exactly. Texts that depend on the project stay empty here and are filled by
 * name with setText. The summaries set their own select and open it through a callback; the list
 * and item forms get only a closing callback and set no select. Amount blanking and the page
 * heading are read from the print state while printing, not while building.
 */
#include "boq_report_forms.h"

#include "work_module.h"

#include <stdexcept>

using namespace report;

namespace {

const QString kNdtail = QStringLiteral("NDTAIL");
const QString kNchnus = QStringLiteral("NCHNUS");
// Both the sort key of the summaries' select and the field shown in the first column, so the
// printed order follows the printed number.
const QString kOrder = QStringLiteral("ODRF");

// The height a one-line label of `points` needs.
double lineHeight(double points) { return points * 0.3528 * 1.45; }

// Returns the label itself, so a caller can go on to set its text, as addCentredTitle does. The
// height follows from the font size: a point is 0.3528 mm, so a 10-point label gets 10 * 0.3528 *
// 1.45, about 5.1.
Label &addText(Band &band, const QString &name, double x, double y, double width, double points,
               bool bold = false, Align align = Align::Left)
{
    return band.addLabel(name, QRectF(x, y, width, lineHeight(points)), align, FontSpec{points, bold});
}

// A horizontal rule.
void addRule(Band &band, double x, double y, double width) { band.addShape(QRectF(x, y, width, 0)); }

// A title centred across the band's width.
Label &addCentredTitle(Band &band, const QString &name, double pageWidth, double boxWidth, double top, double points,
                       bool bold, const QString &text)
{
    // The box is centred on the page and the text is centred inside the box. A text wider than
    // boxWidth therefore needs a wider box, not another x.
    Label &l = addText(band, name, (pageWidth - boxWidth) / 2, top, boxWidth, points, bold, Align::Center);
    l.text = text;
    return l;
}

// Unit price over its three parts, for the portrait forms.
void addUnitPriceTotal(Dataset &ds)
{
    // PSTTAL is one letter away from CSTTAL, the amount column beside it. This one adds the three
    // *11 parts of the row, so parts of 100, 250 and 50 give 400.
    ds.addCalcField(QStringLiteral("PSTTAL"), FieldType::Money, 14, [](const RowRef &r) {
        return QVariant::fromValue(r.asMoney(u"PCST11") + r.asMoney(u"LCST11") + r.asMoney(u"SCST11"));
    });
}

// ---- columns of the summaries and the lists ------------------------------------------

std::vector<ColumnDef> landscapeListColumns()
{
    // The order is a contract with buildListTable, which names one label for each of these nine
    // columns. The widths add up to 268.0, so widening one column means taking the same from
    // another, usually from the remark.
    return {{QStringLiteral("공종No"), 13.2, CellKind::Unit},
            {QStringLiteral("명                    칭"), 66.9, CellKind::Name},
            {QStringLiteral("수 량"), 14.6, CellKind::Quantity},
            {QStringLiteral("단  위"), 13.2, CellKind::Unit},
            {QStringLiteral("자     재     비"), 29.9, CellKind::Amount},
            {QStringLiteral("노     무     비"), 29.9, CellKind::Amount},
            {QStringLiteral("경            비"), 29.9, CellKind::Amount},
            {QStringLiteral("계"), 30.4, CellKind::Amount},
            {QStringLiteral("비       고"), 40.0, CellKind::Remark}};
}

std::vector<ColumnDef> portraitListColumns()
{
    // Seven columns adding up to 180.2. One unit price and one amount replace the four cost
    // columns of the landscape table, which is why this layout needs the PSTTAL field.
    return {{QStringLiteral("공종"), 10.6, CellKind::Unit},
            {QStringLiteral("명                 칭"), 63.5, CellKind::Name},
            {QStringLiteral("수 량"), 11.9, CellKind::Quantity},
            {QStringLiteral("단위"), 11.9, CellKind::Unit},
            {QStringLiteral("단    가"), 26.5, CellKind::Amount},
            {QStringLiteral("금    액"), 27.8, CellKind::Amount},
            {QStringLiteral("비    고"), 28.0, CellKind::Remark}};
}

// Column captions and the ruled detail row of a summary or list.
void buildListTable(DatasetReportForm &form, bool landscape, std::function<bool()> blank, int firstPage,
                    int perPage, std::function<void()> open)
{
    // Captions and detail cells are made from the same column list, which keeps the ruled lines of
    // the header and the rows aligned. Change widths in the column functions, not here.
    Band &cols = form.columnHeader(kRowHeight);
    Band &detail = form.addBand(BandKind::Detail, kRowHeight);
    std::vector<CellDef> cells;
    if (landscape) {
        AddCaptionRow(cols, landscapeListColumns());
        AddDetailCells(detail, landscapeListColumns(),
                       {"LODRF", "LNoAdd", "LINO", "LUNIT", "LPCST12", "LLCST12", "LSCST12", "LCSTTAL", "LETC"});
        // Cells are matched to labels by name, not by position. Only the four money cells take
        // `blank`; number, name, quantity, unit and remark print whatever the amounts setting is.
        cells = {{"LODRF", TextCell(kOrder)},
                 {"LNoAdd", SplitCell("NOADD", 39)},
                 {"LINO", QuantityCell("INO")},
                 {"LUNIT", TextCell("UNIT")},
                 {"LPCST12", MoneyCell("PCST12", 17, blank)},
                 {"LLCST12", MoneyCell("LCST12", 17, blank)},
                 {"LSCST12", MoneyCell("SCST12", 17, blank)},
                 {"LCSTTAL", MoneyCell("CSTTAL", 17, blank)},
                 {"LETC", SplitCell("ETC", 22)}};
    } else {
        AddCaptionRow(cols, portraitListColumns());
        AddDetailCells(detail, portraitListColumns(),
                       {"LODRF", "LNoAdd", "LINO", "LUNIT", "LPSTTAL", "LCSTTAL", "LETC"});
        // The text limits are smaller than in the landscape table because the columns are
        // narrower: 37 instead of 39 for the name, 14 instead of 22 for the remark.
        cells = {{"LODRF", TextCell(kOrder)},
                 {"LNoAdd", SplitCell("NOADD", 37)},
                 {"LINO", QuantityCell("INO")},
                 {"LUNIT", TextCell("UNIT")},
                 {"LPSTTAL", MoneyCell("PSTTAL", 17, blank)},
                 {"LCSTTAL", MoneyCell("CSTTAL", 17, blank)},
                 {"LETC", SplitCell("ETC", 14)}};
    }
    // A pointer is captured because the callback runs after this function has returned, while the
    // dataset belongs to the form. `open` may be empty: the list forms pass none, and nothing here
    // then opens the dataset, but it is still closed through the second callback.
    Dataset *ds = &form.dataset();
    UseDatasetRows(form, detail, *ds, std::move(cells), firstPage, perPage, std::move(open), [ds] { ds->close(); });
}

// The summaries read every top work type themselves.
void summaryStatement(Dataset &ds, const QString &table)
{
    // Only describes the select, with the letter passed as a bound value; the rows are read when
    // the form's open callback runs. Both the plain summaries and the change summary come through
    // here, differing in the table alone.
    ds.setTableSelect(table, QStringLiteral("ABFS = ?"), {QStringLiteral("A")}, kOrder);
}

// `firstPage` and `perPage` are row counts and have to fit the title height by hand. In landscape,
// a title of 35.7 leaves 20 rows on the first page and one of 52.4 leaves 17, while later pages
// hold 25. Raising titleHeight without lowering firstPage would push rows off the first page.
void buildSummary(DatasetReportForm &form, bool landscape, bool quotation, double titleHeight, int firstPage,
                  int perPage, std::function<bool()> blank)
{
    StandardPageHeader(form, 4.0, false);
    const double w = form.pageSetup().width();
    Band &title = form.title(titleHeight);
    if (!quotation) {
        addCentredTitle(title, "Title", w, 95.5, 0, 14, false,
                        QStringLiteral("공      사      금      내      역      서"));
        // These lines create the labels LGongSa, LHangul and LMesage. The quotation branch uses
        // the same three names, so a caller can fill either kind with the same setText calls.
        AddTitleLine(title, 16.4, w, QStringLiteral("공  사  명 :"), "LGongSa");
        AddTitleLine(title, 22.5, w, QStringLiteral("공  사  금 :"), "LHangul");
        AddTitleLine(title, 28.6, w, QStringLiteral("내       역 :"), "LMesage");
    } else {
        // Landscape positions, portrait ones where they differ.
        const double d = landscape ? 0 : 3.7;
        // Made without a text, which the caller has to set. The name is TiltLabel here, TitlLabel
        // on the covers and Title on the plain statement; setText throws on the wrong one.
        addCentredTitle(title, "TiltLabel", w, 150, 0, 18, true, {});
        addText(title, "LBalJu", 0, 13.0 + d, 87, 12, true);
        addRule(title, 0, 18.3 + d, 87);
        // Second of three rules on the left. In portrait, with d = 3.7, they lie at 22.0, 28.1 and
        // 33.6, with the date between the first two and LGongSa between the last two.
        addRule(title, 0, 18.3 + d + 6.1, 87);
        addText(title, "LDate", 0, 19.8 + d, 87, 10);
        addText(title, "LGongSa", 0, 25.7 + d, 87, 10);
        addRule(title, 0, 29.9 + d, 87);
        // Indented by 15.3 and shortened by as much, so it ends at 87 like the rules above it.
        addText(title, "HRLabel14", 15.3, 32.8 + d, 87 - 15.3, 10);
        // Left edge of the sender block. With a width of 75.4 it ends at 264.6 in landscape and
        // 178.6 in portrait, just inside the 268.0 and 180.2 of the table below.
        const double right = landscape ? 189.2 : 103.2;
        addText(title, "Sangho", right, 10.1 + d, 75.4, 16, true);
        const double memoTops[5] = {16.9, 20.6, 24.9, 29.4, 33.3};
        const char *memos[5] = {"aMemo", "bMemo", "cMemo", "dMemo", "eMemo"};
        for (int i = 0; i < 5; ++i) addText(title, memos[i], right, memoTops[i] + d, 75.4, 9);
        // These two have portrait values of their own instead of adding d. Their distance, 6.0 in
        // landscape and 6.1 in portrait, is also passed as the line height, so the lines meet
        // without a gap; the second ends at 51.2 or 54.5, within title heights of 52.4 and 55.6.
        const double line1 = landscape ? 39.2 : 42.3, line2 = landscape ? 45.2 : 48.4;
        AddTitleLine(title, line1, w, QStringLiteral("공  사  금 :"), "LHangul", line2 - line1);
        AddTitleLine(title, line2, w, QStringLiteral("내       역 :"), "LMesage", line2 - line1);
    }
    Dataset &ds = form.dataset();
    // Only the portrait table has a column reading PSTTAL. The landscape one prints PCST12, LCST12
    // and SCST12 in columns of their own.
    if (!landscape) addUnitPriceTotal(ds);
    summaryStatement(ds, kNdtail);
    Dataset *data = &ds;
    buildListTable(form, landscape, std::move(blank), firstPage, perPage, [data] { data->open(); });
}

// A cover is a single title band filling the page, with no column header, no detail band and no
// select; the dataset its form is constructed with stays unused.
void buildCover(DatasetReportForm &form, bool landscape)
{
    Band &b = form.title(landscape ? 179.7 : 271.5);
    // Picks the landscape or the portrait position of an element. Sizes are shared by both, so a
    // changed size has to be checked against both pages.
    auto at = [landscape](double lx, double ly, double px, double py) {
        return landscape ? QPointF(lx, ly) : QPointF(px, py);
    };
    const QPointF outer = at(84.9, 4.2, 32.5, 22.5), inner = at(88.9, 7.7, 36.5, 25.9);
    // A double frame: the title box of 95.5 lies within the inner frame of 98.7, which lies within
    // this one. The three positions are separate numbers and must be moved together.
    b.addShape(QRectF(outer, QSizeF(106.1, 17.2)));
    b.addShape(QRectF(inner, QSizeF(98.7, 10.8)));
    const QPointF title = at(90.5, 9.8, 38.1, 28.0);
    addText(b, "TitlLabel", title.x(), title.y(), 95.5, 18, true, Align::Center);
    const QPointF balju = at(59.3, 67.2, 28.3, 105.6);
    addText(b, "LBalJu", balju.x(), balju.y(), 95.8, 14);
    const QPointF box = at(56.4, 73.3, 25.4, 111.7);
    addRule(b, box.x(), box.y(), 104.8);
    addRule(b, box.x(), box.y() + 8.5, 104.8);
    const QPointF gongsa = at(59.3, 75.9, 28.3, 114.3);
    addText(b, "LGongSa", gongsa.x(), gongsa.y(), 104.8 - 3, 14);
    const QPointF sangho = at(185.2, 134.1, 87.8, 214.8);
    addText(b, "Sangho", sangho.x(), sangho.y(), 75.4, 16, true);
    const double tops[4] = {141.0, 144.7, 149.0, 152.9};
    // Moves the landscape memo tops down by 80.7 for portrait, giving 221.7, 225.4, 229.7 and
    // 233.6, so the uneven spacing is kept in one list only.
    const double shift = landscape ? 0 : 221.7 - 141.0;
    // There is no cMemo on a cover, unlike the quotation title with its five memo labels. Setting
    // cMemo on a cover makes setText throw.
    const char *memos[4] = {"aMemo", "bMemo", "dMemo", "eMemo"};
    for (int i = 0; i < 4; ++i) addText(b, memos[i], sangho.x(), tops[i] + shift, 75.4, 9);
}

// ---- item sheets ----------------------------------------------------------------------

std::vector<ColumnDef> landscapeItemColumns()
{
    std::vector<ColumnDef> cols = {{QStringLiteral("명            칭"), 40.5, CellKind::Name},
                                   {QStringLiteral("규         격"), 27.3, CellKind::Name},
                                   {QStringLiteral("단위"), 7.9, CellKind::Unit},
                                   {QStringLiteral("수  량"), 13.2, CellKind::Quantity}};
    // Adds a unit price and amount pair for each of the four cost groups, making 13 columns with
    // the remark. The label list in TPqSlstLf and the indices in costGroups both depend on this
    // count.
    for (const ColumnDef &c : CostPairColumns(4)) cols.push_back(c);
    cols.push_back({QStringLiteral("비    고"), 21.4, CellKind::Remark, FontSpec{8}});
    return cols;
}

std::vector<HeaderGroup> costGroups(bool withTotal)
{
    // Each number is the index of the first column under the group caption. Four columns come
    // before the costs, so the pairs start at 4, 6, 8 and 10; a column inserted before them shifts
    // every index.
    std::vector<HeaderGroup> g = {{4, QStringLiteral("자     재     비")},
                                  {6, QStringLiteral("노     무     비")},
                                  {8, QStringLiteral("경            비")}};
    if (withTotal) g.push_back({10, QStringLiteral("계")});
    return g;
}

// The column header of the item sheets: heading and page number above.
void itemSheetHeader(DatasetReportForm &form)
{
    StandardPageHeader(form, kRowHeight, true);
}

// ---- change forms -----------------------------------------------------------------------

const QString kBefore = QStringLiteral("당초"), kAfter = QStringLiteral("변경"), kChange = QStringLiteral("증감");

void buildChangeListTable(DatasetReportForm &form, int firstPage, int perPage, std::function<void()> open)
{
    const std::vector<ColumnDef> cols = {{QStringLiteral("공종No"), 13.2, CellKind::Unit},
                                         {QStringLiteral("명                    칭"), 66.9, CellKind::Name},
                                         {QStringLiteral("수 량"), 14.6, CellKind::Quantity},
                                         {QStringLiteral("단  위"), 13.2, CellKind::Unit},
                                         {QStringLiteral("구분"), 11.1, CellKind::Unit},
                                         {QStringLiteral("자     재     비"), 29.9, CellKind::Amount},
                                         {QStringLiteral("노     무     비"), 29.9, CellKind::Amount},
                                         {QStringLiteral("경            비"), 29.9, CellKind::Amount},
                                         {QStringLiteral("계"), 30.4, CellKind::Amount},
                                         {QStringLiteral("비       고"), 29.1, CellKind::Remark}};
    AddCaptionRow(form.columnHeader(kRowHeight), cols);
    // One row is three lines high, so ten rows take 151.0.
    Band &detail = form.addBand(BandKind::Detail, 15.1);
    // Each triple names the top, middle and bottom label of one column, and an empty name leaves
    // that line without a label. Values that exist once per row stand in the middle; the costs use
    // all three lines for before, after and difference.
    AddThreeLineCells(detail, cols,
                      {{"", "LODRF", ""},
                       {"", "LNoAdd", ""},
                       {"", "LINO", ""},
                       {"", "LUNIT", ""},
                       {"LGb1", "LGb2", "LGb3"},
                       {"LPCST12", "LPCTC12", "LmPST12"},
                       {"LLCST12", "LLCTC12", "LmLST12"},
                       {"LSCST12", "LSCTC12", "LmSST12"},
                       {"LCSTTAL", "LCTCTAL", "LmCTTAL"},
                       {"", "LETC", ""}});
    std::vector<CellDef> cells = {{"LODRF", TextCell(kOrder)},
                                  {"LNoAdd", SplitCell("NOADD", 39)},
                                  {"LINO", QuantityCell("INO")},
                                  {"LUNIT", TextCell("UNIT")},
                                  {"LGb1", FixedCell(kBefore)},
                                  {"LGb2", FixedCell(kAfter)},
                                  {"LGb3", FixedCell(kChange)},
                                  {"LETC", SplitCell("ETC", 16)}};
    const char *money[12] = {"PCST12", "PCTC12", "mPST12", "LCST12", "LCTC12", "mLST12",
                             "SCST12", "SCTC12", "mSST12", "CSTTAL", "CTCTAL", "mCTTAL"};
    // The label name is the field name with an L in front, so mPST12 goes to LmPST12. The triples
    // above have to keep to that pattern. No blank function is passed, so change amounts print
    // regardless of PrintAmounts.
    for (const char *f : money) cells.push_back({QStringLiteral("L") + QLatin1String(f), MoneyCell(f, 17)});
    Dataset *ds = &form.dataset();
    work_calc::addChangeDifferenceFields(*ds);
    UseDatasetRows(form, detail, *ds, std::move(cells), firstPage, perPage, std::move(open), [ds] { ds->close(); });
}

} // namespace

// ---- DatasetReportForm ------------------------------------------------------------------

DatasetReportForm::DatasetReportForm(PageSetupKind kind, DatasetStore *store, const PrintState &state,
                                     const QString &datasetName)
    : ReportForm(StandardPageSetup(kind)), data_(datasetName), state_(state)
{
    data_.setStore(store);
}

void DatasetReportForm::setText(const QString &label, const QString &text)
{
    // Bands a form does not have are null and skipped. The first band holding the name wins, in
    // the order page header, title, column header. Detail labels are not searched, since their
    // texts come from the cells row by row.
    for (Band *b : {pageHeaderBand(), titleBand(), columnHeaderBand()})
        if (b && b->hasLabel(label)) {
            b->label(label).text = text;
            return;
        }
    throw std::out_of_range("no label " + label.toStdString());
}

QString DatasetReportForm::text(const QString &label)
{
    for (Band *b : {pageHeaderBand(), titleBand(), columnHeaderBand()})
        if (b && b->hasLabel(label)) return b->label(label).text;
    // Same search and same failure as setText: an unknown name throws instead of returning an
    // empty string, so a mistyped label shows up at once.
    throw std::out_of_range("no label " + label.toStdString());
}

std::function<bool()> DatasetReportForm::blankBoq() const
{
    // The returned function looks at PrintAmounts each time it is called, so an option set after
    // the form was built still counts. It holds a pointer and must not outlive the state.
    const PrintState *s = &state_;
    return [s] { return !s->PrintAmounts; };
}

void DatasetReportForm::headingFromState()
{
    const PrintState *s = &state_;
    // Needs the page header with its GjName label, so StandardPageHeader has to run first. The
    // handler ignores the label's own text and returns PrintHeading, which means a text set on
    // GjName does not reach the paper.
    pageHeaderBand()->label(QStringLiteral("GjName")).onPrint = [s](const QString &) { return s->PrintHeading; };
}

// ---- summaries and covers ---------------------------------------------------------

TpAlstLaf::TpAlstLaf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TAlst"))
{
    buildSummary(*this, true, false, 35.7, 20, 25, blankBoq());
}

TpAlstLbf::TpAlstLbf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TAlst"))
{
    buildSummary(*this, true, true, 52.4, 17, 25, blankBoq());
}

TpAlstPaf::TpAlstPaf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Portrait, store, state, QStringLiteral("TAlst"))
{
    // Portrait pages hold 37 rows, 32 of them under the title on the first page; the quotation
    // form below gets 29 because its title is 55.6 high.
    buildSummary(*this, false, false, 35.7, 32, 37, blankBoq());
}

TpAlstPbf::TpAlstPbf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Portrait, store, state, QStringLiteral("TAlst"))
{
    buildSummary(*this, false, true, 55.6, 29, 37, blankBoq());
}

TpAlstLcf::TpAlstLcf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::LandscapeCover, store, state, QStringLiteral("none"))
{
    buildCover(*this, true);
}

TpAlstPcf::TpAlstPcf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Portrait, store, state, QStringLiteral("none"))
{
    buildCover(*this, false);
}

// ---- lists and item sheets ---------------------------------------------------------

TPqBflstLf::TPqBflstLf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TpBfst"))
{
    // The same 25 is passed to buildListTable below; the two must be changed together. The same
    // holds for the other forms that set rowsPerPage_.
    rowsPerPage_ = 25;
    StandardPageHeader(*this, kRowHeight, true);
    headingFromState();
    // No title band, so no shorter first page: firstPage is 0. The empty callback leaves opening
    // the dataset to others.
    buildListTable(*this, true, blankBoq(), 0, 25, {});
}

TPqBflstPf::TPqBflstPf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Portrait, store, state, QStringLiteral("TpBfst"))
{
    rowsPerPage_ = 37;
    StandardPageHeader(*this, kRowHeight, true);
    headingFromState();
    // The portrait table reads PSTTAL, and here no buildSummary adds it, so the form has to.
    addUnitPriceTotal(data_);
    buildListTable(*this, false, blankBoq(), 0, 37, {});
}

TPqSlstLf::TPqSlstLf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TSlst"))
{
    // One row fewer than the landscape list, as the two-level captions below take a height of
    // 11.4.
    rowsPerPage_ = 24;
    itemSheetHeader(*this);
    headingFromState();
    work_calc::addItemFields(data_, false);
    AddTwoLevelCaptions(columnHeader(11.4), landscapeItemColumns(), costGroups(true));
    Band &detail = addBand(BandKind::Detail, kRowHeight);
    AddDetailCells(detail, landscapeItemColumns(),
                   {"LNAME", "LSTAN", "LUNIT", "LINO", "LPCST11", "LPCST22", "LLCST11", "LLCST22", "LSCST11",
                    "LSCST22", "LTCST31", "LTCST32", "LETC"});
    const auto blank = blankBoq();
    // Thirteen labels for thirteen columns. PCST22 is printed through DisplayCell, unlike the
    // other amounts, but takes the same `blank`, so it disappears with them when amounts are off.
    UseDatasetRows(*this, detail, data_,
                   {{"LNAME", ItemNameCell("NAME", 23)},
                    {"LSTAN", SplitCell("STAN", 15)},
                    {"LUNIT", TextCell("UNIT")},
                    {"LINO", QuantityCell("INO")},
                    {"LPCST11", MoneyCell("PCST11", 14, blank)},
                    {"LPCST22", DisplayCell("PCST22", blank)},
                    {"LLCST11", MoneyCell("LCST11", 14, blank)},
                    {"LLCST22", MoneyCell("LCST22", 15, blank)},
                    {"LSCST11", MoneyCell("SCST11", 14, blank)},
                    {"LSCST22", MoneyCell("SCST22", 15, blank)},
                    {"LTCST31", MoneyCell("TCST31", 14, blank)},
                    {"LTCST32", MoneyCell("TCST32", 15, blank)},
                    {"LETC", SplitCell("ETC", 12)}},
                   0, 24, {}, [this] { data_.close(); });
}

TPqSlstPf::TPqSlstPf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Portrait, store, state, QStringLiteral("TSlst"))
{
    rowsPerPage_ = 37;
    itemSheetHeader(*this);
    headingFromState();
    work_calc::addItemFields(data_, false);
    // Instead of the four cost pairs, only the pair TCST31 and TCST32 is printed, under the
    // captions for unit price and amount.
    const std::vector<ColumnDef> cols = {{QStringLiteral("명            칭"), 45.0, CellKind::Name},
                                         {QStringLiteral("규         격"), 31.8, CellKind::Name},
                                         {QStringLiteral("단위"), 9.3, CellKind::Unit},
                                         {QStringLiteral("수  량"), 17.2, CellKind::Quantity},
                                         {QStringLiteral("단    가"), 26.5, CellKind::Amount},
                                         {QStringLiteral("금    액"), 27.8, CellKind::Amount},
                                         {QStringLiteral("비    고"), 22.8, CellKind::Remark, FontSpec{8}}};
    AddCaptionRow(columnHeader(kRowHeight), cols);
    Band &detail = addBand(BandKind::Detail, kRowHeight);
    AddDetailCells(detail, cols, {"LNAME", "LSTAN", "LUNIT", "LINO", "LTCST31", "LTCST32", "LETC"});
    const auto blank = blankBoq();
    UseDatasetRows(*this, detail, data_,
                   {{"LNAME", ItemNameCell("NAME", 25)},
                    {"LSTAN", SplitCell("STAN", 17)},
                    {"LUNIT", TextCell("UNIT")},
                    {"LINO", QuantityCell("INO")},
                    {"LTCST31", MoneyCell("TCST31", 16, blank)},
                    {"LTCST32", MoneyCell("TCST32", 17, blank)},
                    {"LETC", SplitCell("ETC", 12)}},
                   0, 37, {}, [this] { data_.close(); });
}

// ---- change BOQ ------------------------------------------------------------------------

TPrqAcstf::TPrqAcstf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TAcst"))
{
    StandardPageHeader(*this, 4.0, false);
    const double w = pageSetup().width();
    Band &t = title(39.4);
    addCentredTitle(t, "Title", w, 150, 0, 14, false,
                    QStringLiteral("변          경         내        역        서"));
    // The last argument is the distance to the next line: 14.3 + 6.1 = 20.4, and 26.5 + 6.0 =
    // 32.5. The fourth line ends at 38.6, within the title height of 39.4.
    AddTitleLine(t, 14.3, w, QStringLiteral("공 사  명 :"), "LGongSa", 6.1);
    AddTitleLine(t, 20.4, w, QStringLiteral("당초금액 :"), "LHangul1", 6.1);
    AddTitleLine(t, 26.5, w, QStringLiteral("변경금액 :"), "LHangul2", 6.0);
    AddTitleLine(t, 32.5, w, QStringLiteral("증감금액 :"), "LHangul3", 6.1);
    summaryStatement(data_, kNchnus);
    // The title costs the first page two rows: eight rows of 15.1 take 120.8 below it, while later
    // pages hold ten.
    buildChangeListTable(*this, 8, 10, [this] { data_.open(); });
}

TPrqBfctf::TPrqBfctf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TpBfsc"))
{
    rowsPerPage_ = 10;
    StandardPageHeader(*this, kRowHeight, true);
    headingFromState();
    buildChangeListTable(*this, 0, 10, {});
}

TPrqScstf::TPrqScstf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TScst"))
{
    rowsPerPage_ = 10;
    StandardPageHeader(*this, kRowHeight, true);
    headingFromState();
    work_calc::addChangeItemFields(data_, false);
    std::vector<ColumnDef> cols = {{QStringLiteral("명            칭"), 44.7, CellKind::Name},
                                   {QStringLiteral("규         격"), 29.9, CellKind::Name},
                                   {QStringLiteral("단위"), 7.9, CellKind::Unit},
                                   {QStringLiteral("구분"), 8.5, CellKind::Unit},
                                   {QStringLiteral("수  량"), 13.2, CellKind::Quantity}};
    // Three cost pairs follow five leading columns, so the group captions start at 5, 7 and 9, one
    // later than on the plain item sheet because of the added before/after column. The total is a
    // single column at index 11, without a group.
    for (const ColumnDef &c : CostPairColumns(3)) cols.push_back(c);
    cols.push_back({QStringLiteral("계"), 21.7, CellKind::Amount});
    cols.push_back({QStringLiteral("비    고"), 24.1, CellKind::Remark});
    AddTwoLevelCaptions(columnHeader(11.4), cols,
                        {{5, QStringLiteral("자     재     비")},
                         {7, QStringLiteral("노     무     비")},
                         {9, QStringLiteral("경            비")}});
    Band &detail = addBand(BandKind::Detail, 15.1);
    // The unit price columns have no third label: a difference is shown for quantities and amounts
    // only. The closing 0, 1 and 12 are the indices of the name, specification and remark columns
    // and must follow any change in the column order.
    AddThreeLineCells(detail, cols,
                      {{"", "LNAME", ""},
                       {"", "LSTAN", ""},
                       {"", "LUNIT", ""},
                       {"LGb1", "LGb2", "LGb3"},
                       {"LINO", "LCNO", "LmNo"},
                       {"LPCST11", "LPCTC11", ""},
                       {"LPCST22", "LPCTC22", "LmPST12"},
                       {"LLCST11", "LLCTC11", ""},
                       {"LLCST22", "LLCTC22", "LmLST12"},
                       {"LSCST11", "LSCTC11", ""},
                       {"LSCST22", "LSCTC22", "LmSST12"},
                       {"LCSTTAL", "LCTCTAL", "LmCTTAL"},
                       {"", "LETC", ""}},
                      {0, 1, 12});
    // Each label named in the triples above needs its entry here. As on the other change forms, no
    // money cell takes a blank function.
    UseDatasetRows(*this, detail, data_,
                   {{"LNAME", ItemNameCell("NAME", 25, QStringLiteral(" "))},
                    {"LSTAN", SplitCell("STAN", 16)},
                    {"LUNIT", TextCell("UNIT")},
                    {"LGb1", FixedCell(kBefore)},
                    {"LGb2", FixedCell(kAfter)},
                    {"LGb3", FixedCell(kChange)},
                    {"LINO", QuantityCell("INO")},
                    {"LCNO", QuantityCell("CNO")},
                    // The difference as the change sheet's grid shows it.
                    {"LmNo", DisplayCell("mNo")},
                    {"LPCST11", MoneyCell("PCST11", 14)},
                    {"LPCTC11", MoneyCell("PCTC11", 14)},
                    {"LPCST22", DisplayCell("PCST22")},
                    {"LPCTC22", DisplayCell("PCTC22")},
                    {"LmPST12", MoneyCell("mPST12", 17)},
                    {"LLCST11", MoneyCell("LCST11", 14)},
                    {"LLCTC11", MoneyCell("LCTC11", 14)},
                    {"LLCST22", MoneyCell("LCST22", 15)},
                    {"LLCTC22", MoneyCell("LCTC22", 15)},
                    {"LmLST12", MoneyCell("mLST12", 15)},
                    {"LSCST11", MoneyCell("SCST11", 14)},
                    {"LSCTC11", MoneyCell("SCTC11", 14)},
                    {"LSCST22", MoneyCell("SCST22", 15)},
                    {"LSCTC22", MoneyCell("SCTC22", 15)},
                    {"LmSST12", MoneyCell("mSST12", 15)},
                    {"LCSTTAL", MoneyCell("CSTTAL", 15)},
                    {"LCTCTAL", MoneyCell("CTCTAL", 15)},
                    {"LmCTTAL", MoneyCell("mCTTAL", 15)},
                    {"LETC", SplitCell("ETC", 13)}},
                   0, 10, {}, [this] { data_.close(); });
}
