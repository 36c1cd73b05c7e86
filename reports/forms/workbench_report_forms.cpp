/*
 * Builds the printed reports of the breakdown workbench. The constructors lay out bands and labels
 * once; the closures they install write the current row's texts into those same labels while the
 * job prints. Labels are tied to columns by position and to the filling code by name, so a column
 * list, its name list and its fill closure must change together. Forms over a dataset feed their
 * detail band through UseDatasetRows, forms given a list of rows through useRows, and the grouped
 * breakdown detail drives nextBand itself.
 */
#include "workbench_report_forms.h"

#include "breakdown_rules.h"
#include "display_format.h"
#include "money_text.h"
#include "row_rules.h"
#include "text_helpers.h"

#include <memory>

using namespace report;

namespace {

// Height in mm of one line of text: a point is 0.3528 mm, and the factor 1.45 leaves room around
// the glyphs. For 10 points this gives 10 * 0.3528 * 1.45 = 5.12 mm.
double lineHeight(double points) { return points * 0.3528 * 1.45; }

// The label's height follows from the font size alone, so the caller has to leave that much room
// in the band. The returned reference lets the caller set a fixed text at once.
Label &addText(Band &band, const QString &name, double x, double y, double width, double points, bool bold = false,
               Align align = Align::Left)
{
    return band.addLabel(name, QRectF(x, y, width, lineHeight(points)), align, FontSpec{points, bold});
}

// Columns count from 0. The caption loses its cap name, so renaming the same column a second time
// would throw from Band::label.
void renameCaption(Band &band, int column, const QString &name)
{
    band.label(QStringLiteral("cap%1").arg(column)).name = name;
}

// Cells of the breakdown detail: a number display text with the tenth rule.
QString tenthRule(const QString &text)
{
    QString t = text.trimmed();
    // Zero prints as an empty cell. This test has to come before the chop, which would turn 0.0
    // into a visible 0.
    if (t == u"0.0" || t == u"0") return {};
    // A whole figure loses its decimal: 12.0 prints as 12, while 12.5 stays as it is.
    if (t.endsWith(u".0")) t.chop(2);
    return t;
}

QVariant money(Money m) { return QVariant::fromValue(m); }
// A printed breakdown line as the breakdown rules read it.
BoqRow printLine(const RowRef &r)
{
    // Only the columns named here are copied. A breakdown rule that comes to read another column
    // needs it copied here too, or it would work with the initial value of a fresh BoqRow.
    BoqRow line;
    line.TAG = r.text(u"TAG");
    line.RECV = r.asDouble(u"RECV");
    line.INO = r.asDouble(u"INO");
    line.PCST11 = r.asDouble(u"PCST11");
    line.LCST11 = r.asDouble(u"LCST11");
    line.SCST11 = r.asDouble(u"SCST11");
    line.PCST12 = r.asDouble(u"PCST12");
    line.LCST12 = r.asDouble(u"LCST12");
    line.SCST12 = r.asDouble(u"SCST12");
    return line;
}

// Rows of a list of values fed to a detail band.
template <class Row>
void useRows(ReportForm &form, Band &detail, const QVector<Row> &rows, std::function<void(Band &, const Row &)> fill,
             int firstPage, int perPage)
{
    // The closures below are stored in the form and run after this function has returned, so they
    // share the row position through a shared_ptr.
    auto at = std::make_shared<int>(0);
    // Only the address is kept, so the vector must live as long as the form can print. The forms
    // pass their own rows_ member for this reason.
    const QVector<Row> *data = &rows;
    RowSource src;
    // UseRowFill asks for the count in beforePrint, once per print run, which makes this the place
    // to go back to the first row for a repeated run.
    src.count = [data, at] {
        *at = 0;
        return int(data->size());
    };
    src.atEnd = [data, at] { return *at >= data->size(); };
    // RowFill::detail calls this only after atEnd has returned false, so the index is in range;
    // next moves it on afterwards.
    src.fill = [data, at, fill](Band &band) { fill(band, (*data)[*at]); };
    src.next = [at] { ++*at; };
    UseRowFill(form, detail, std::move(src), firstPage, perPage);
}

// The unit prices belong to this list and so to the GROUP BY: rows alike in everything but PCST11
// stay separate here, but become a single row with kDGroupColumns.
const QString kDListColumns = QStringLiteral("NAME, STAN, UNIT, ETC, PCST11, LCST11, SCST11, ICD1, ICD2, ICD3");
const QString kDGroupColumns = QStringLiteral("NAME, STAN, UNIT, ETC, ICD1, ICD2, ICD3");

void breakdownStatement(Dataset &ds, const QString &columns)
{
    // The one argument fills both %1 marks, so the selected and the grouped columns are the same
    // and equal rows collapse into one. A column list passed here must keep ICD1 to ICD3 for the
    // ORDER BY. The two values are bound in order, TAG first.
    ds.setSelect(QStringLiteral("SELECT %1 FROM NDTAIL WHERE TAG = ? AND ABFS = ? GROUP BY %1 "
                                "ORDER BY ICD1, ICD2, ICD3")
                     .arg(columns),
                 {QStringLiteral("D"), QStringLiteral("S")});
}

} // namespace

// ---- breakdown list ----------------------------------------------------------------

TPqDegaAf::TPqDegaAf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("qDList"))
{
    // The page header gets no heading here: GjName sits in the title band below and so prints on
    // page 1 only.
    StandardPageHeader(*this, 4.0, false);
    const double w = pageSetup().width();
    Band &t = title(13.2);
    addText(t, "Title", (w - 150) / 2, 0, 150, 16, false, Align::Center).text =
        QStringLiteral("   일   위   대   가   목   록   표   ");
    addText(t, "GjName", 0, 8.7, 150, 10);
    const std::vector<ColumnDef> cols = {{QStringLiteral("대       가       명       칭"), 59.8, CellKind::Name},
                                         {QStringLiteral("규            격"), 41.8, CellKind::Name},
                                         {QStringLiteral("단위"), 10.1, CellKind::Unit},
                                         {QStringLiteral("자     재     비"), 29.9, CellKind::Amount},
                                         {QStringLiteral("노     무     비"), 29.9, CellKind::Amount},
                                         {QStringLiteral("경            비"), 29.9, CellKind::Amount},
                                         {QStringLiteral("계"), 30.4, CellKind::Amount},
                                         {QStringLiteral("비       고"), 36.0, CellKind::Remark}};
    AddCaptionRow(columnHeader(kRowHeight), cols);
    Band &detail = addBand(BandKind::Detail, kRowHeight);
    // One name per column, in column order; the cell definitions further down find their labels by
    // these names.
    AddDetailCells(detail, cols, {"LNAME", "LSTAN", "LUNIT", "LPCST11", "LLCST11", "LSCST11", "LmToTAL", "LETC"});
    breakdownStatement(data_, kDListColumns);
    // The statement has no total column, so the total is computed from the three amounts of the
    // row. The field name must match the one MoneyCell reads below.
    data_.addCalcField(QStringLiteral("mToTAL"), FieldType::Money, 14, [](const RowRef &r) {
        return money(r.asMoney(u"PCST11") + r.asMoney(u"LCST11") + r.asMoney(u"SCST11"));
    });
    // The title takes room on page 1, so 23 rows go there and 25 on later pages: 30 rows print as
    // 23 and then 7, followed by empty ruled rows. The closures hold this, so the form must not
    // move while it prints.
    UseDatasetRows(*this, detail, data_,
                   {{"LNAME", SplitCell("NAME", 35)},
                    {"LSTAN", SplitCell("STAN", 24)},
                    {"LUNIT", TextCell("UNIT")},
                    {"LPCST11", MoneyCell("PCST11", 17)},
                    {"LLCST11", MoneyCell("LCST11", 17)},
                    {"LSCST11", MoneyCell("SCST11", 17)},
                    {"LmToTAL", MoneyCell("mToTAL", 17)},
                    {"LETC", TextCell("ETC")}},
                   23, 25, [this] { data_.open(); }, [this] { data_.close(); });
}

// ---- breakdown detail ---------------------------------------------------------------

void AddPrintLineFields(Dataset &ds)
{
    // This field is text, as LineMaterialText returns the finished cell text. The printing code
    // therefore reads it with text() and not through a display format.
    ds.addCalcField(QStringLiteral("PCST22"), FieldType::Text, 15, [](const RowRef &r) {
        return QVariant(rollup::LineMaterialText(printLine(r)));
    });
    // LCST22, SCST22 and TCST32 all come from BreakdownLineAmounts on the same row, so the parts
    // and the total of a line follow the same rules.
    ds.addCalcField(QStringLiteral("LCST22"), FieldType::Money, 14,
                    [](const RowRef &r) { return money(rollup::BreakdownLineAmounts(printLine(r)).L); },
                    numberDisplay(1));
    ds.addCalcField(QStringLiteral("SCST22"), FieldType::Money, 14,
                    [](const RowRef &r) { return money(rollup::BreakdownLineAmounts(printLine(r)).S); },
                    numberDisplay(1));
    // The sum of the three unit prices, with no quantity in it; TCST32 below is the total of the
    // line's amounts.
    ds.addCalcField(QStringLiteral("TCST31"), FieldType::Money, 14, [](const RowRef &r) {
        return money(row_rules::unitPriceTotal(r.asDouble(u"PCST11"), r.asDouble(u"LCST11"), r.asDouble(u"SCST11")));
    }, numberDisplay(1));
    ds.addCalcField(QStringLiteral("TCST32"), FieldType::Money, 14, [](const RowRef &r) {
        return money(rollup::BreakdownLineAmounts(printLine(r)).total());
    }, numberDisplay(1));
    // These three are columns of the table itself, so only their display format is set, with 0
    // where the calculated amounts use 1.
    for (const char *f : {"PCST11", "LCST11", "SCST11"}) ds.setDisplay(QString::fromLatin1(f), numberDisplay(0));
}

// Prints two datasets against each other: data_ gives one row per breakdown, lines_ the lines of
// all breakdowns, and the two are matched on ICD1 to ICD3. The hooks set here open and close data_
// only.
TPqDegaBf::TPqDegaBf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("qDList")), lines_(QStringLiteral("Tdtail"))
{
    lines_.setStore(store);
    // Lines are read in ODRF order and keep that order within their group.
    lines_.setTableSelect(QStringLiteral("SDTAIL"), {}, {}, QStringLiteral("ODRF"));
    AddPrintLineFields(lines_);
    breakdownStatement(data_, kDGroupColumns);

    const double w = pageSetup().width();
    Band &head = pageHeader(14.8);
    addText(head, "Title", (w - 150) / 2, 0, 150, 14, false, Align::Center).text =
        QStringLiteral("단   위   일   위   대   가   내    역");
    Label &page = head.addLabel(QStringLiteral("QRSysData1"), QRectF(w - 40, 10.8, 40, 4), Align::Right,
                                FontSpec{8, false, true});
    page.pageNumber = true;

    std::vector<ColumnDef> cols = {{QStringLiteral("명                 칭"), 49.2, CellKind::Name},
                                   {QStringLiteral("규         격"), 31.8, CellKind::Name},
                                   {QStringLiteral("단위"), 7.9, CellKind::Unit},
                                   {QStringLiteral("수  량"), 13.2, CellKind::Quantity}};
    // Three pairs put the cost columns at positions 4 to 9, which is why the group captions below
    // start at 4, 6 and 8. A column inserted before them shifts all three numbers.
    for (const ColumnDef &c : CostPairColumns(3)) cols.push_back(c);
    cols.push_back({QStringLiteral("계"), 23.5, CellKind::Amount});
    cols.push_back({QStringLiteral("비    고"), 24.1, CellKind::Remark});
    AddTwoLevelCaptions(columnHeader(11.4), cols,
                        {{4, QStringLiteral("자     재     비")},
                         {6, QStringLiteral("노     무     비")},
                         {8, QStringLiteral("경            비")}});

    Band &group = addBand(BandKind::GroupHeader, 7.9);
    group.addShape(QRectF(0, 0, w, 7.9));
    const FontSpec bold{9, true};
    group.addLabel("QRDBText1", QRectF(1, 0, 40, 7.9), Align::Left, bold);
    // "명칭:" and a name of at most 30 bytes fit the 118 mm on one line, so
    // it stands centred like its neighbours.
    group.addLabel("LgName", QRectF(42, 0, 118, 7.9), Align::Left, bold);
    group.addLabel("LgStan", QRectF(162, 0, 62, 7.9), Align::Left, bold);
    group.addLabel("LgUnit", QRectF(226, 0, 36, 7.9), Align::Left, bold);

    Band &sub = addBand(BandKind::SubDetail, kRowHeight);
    // Twelve names for twelve columns: four for the item and its quantity, six for the cost pairs,
    // then the total and the remark.
    const QStringList names = {"LNAME", "LSTAN", "LUNIT", "LINO", "QLPCST11", "QLPCST22", "QLLCST11", "QLLCST22",
                               "QLSCST11", "QLSCST22", "QRDBText7", "LETC"};
    AddDetailCells(sub, cols, names);

    // The position of the print run: group is a row of data_, line is the next row of lines_ to
    // look at, and inGroup tells whether that group's header has already been given out.
    struct Walk {
        int group = 0, line = 0;
        bool inGroup = false;
    };
    auto walk = std::make_shared<Walk>();
    // The walk starts over with each run. Without the reset a second run would begin behind the
    // last group and print no groups.
    beforePrint = [this, walk] {
        data_.open();
        *walk = {};
    };
    afterPrint = [this] { data_.close(); };
    Band *groupBand = &group, *subBand = &sub;
    // Each call returns one band, already filled: first the group's header, then its lines one at
    // a time. When a group has no further line, the loop goes on to the next header within the
    // same call; nullptr after the last group ends the report.
    nextBand = [this, walk, groupBand, subBand]() -> Band * {
        auto codes = [](const Dataset &ds, int row) {
            const RowRef r(ds, row);
            return std::array<int, 3>{r.asInt(u"ICD1"), r.asInt(u"ICD2"), r.asInt(u"ICD3")};
        };
        for (;;) {
            if (!walk->inGroup) {
                if (walk->group >= data_.rowCount()) return nullptr;
                const RowRef g(data_, walk->group);
                groupBand->label("QRDBText1").text = QLatin1Char('[') + g.text(u"ETC") + QLatin1Char(']');
                groupBand->label("LgName").text = QStringLiteral("명칭:") + g.text(u"NAME");
                groupBand->label("LgStan").text = QStringLiteral("규격:") + g.text(u"STAN");
                groupBand->label("LgUnit").text = QStringLiteral("단위:") + g.text(u"UNIT");
                // The next call scans the lines, from row 0 again for every group. The lines
                // therefore need not be sorted by group: with codes A, B, A, group A prints rows 0
                // and 2.
                walk->inGroup = true;
                walk->line = 0;
                return groupBand;
            }
            const auto key = codes(data_, walk->group);
            // A closed lines_ counts as empty, and the report then prints the group headers alone.
            const int n = lines_.isOpen() ? lines_.rowCount() : 0;
            while (walk->line < n && codes(lines_, walk->line) != key) ++walk->line;
            if (walk->line < n) {
                // The cursor moves past the row at once, so the next call continues behind it.
                const RowRef r(lines_, walk->line++);
                // The column's display format comes first and the tenth rule works on the
                // resulting text, since the rule compares characters and not values.
                auto shown = [&](const char16_t *f) {
                    return tenthRule(lines_.displayText(r.row(), lines_.requireField(f)));
                };
                subBand->label("LNAME").text = r.text(u"NAME");
                subBand->label("LSTAN").text = r.text(u"STAN");
                subBand->label("LUNIT").text = r.text(u"UNIT");
                subBand->label("LINO").text = ZeroRule(QuantityText(r.value(u"INO")));
                subBand->label("QLPCST11").text = shown(u"PCST11");
                subBand->label("QLPCST22").text = tenthRule(r.text(u"PCST22"));
                subBand->label("QLLCST11").text = shown(u"LCST11");
                subBand->label("QLLCST22").text = shown(u"LCST22");
                subBand->label("QLSCST11").text = shown(u"SCST11");
                subBand->label("QLSCST22").text = shown(u"SCST22");
                subBand->label("QRDBText7").text = shown(u"TCST32");
                subBand->label("LETC").text = r.text(u"ETC");
                return subBand;
            }
            walk->inGroup = false;
            ++walk->group;
        }
    };
}

// ---- cost statements ----------------------------------------------------------------

QString CostStatementCell(int column, const QString &text, bool change)
{
    // The stripped text serves only for the comparisons, so a caption is found however it was
    // spaced; a text that matches nothing is returned exactly as it came in.
    const QString bare = DelSpace(text);
    // Puts the given number of blanks before each character: the pairs 8 and 15 give eight blanks,
    // the first character, fifteen blanks and the second.
    const auto spaced = [](std::initializer_list<std::pair<int, const char16_t *>> parts) {
        QString s;
        for (const auto &[blanks, ch] : parts) s += FillStr(QLatin1Char(' '), blanks) + QString::fromUtf16(ch);
        return s;
    };
    // The change form has two more amount columns, which moves these two columns from 3 and 4 to 5
    // and 6. The numbers must match the name lists in buildCostStatement.
    const int composition = change ? 5 : 3, remark = change ? 6 : 4;
    // The test looks at column and text, not at the row, so a later row holding just this word in
    // the same column is spaced out as well.
    if (column == 1 && bare == u"구분") return spaced({{8, u"구"}, {change ? 13 : 15, u"분"}});
    if (column == composition && bare == u"구성비") {
        if (change) return spaced({{18, u"구"}, {10, u"성"}, {10, u"비"}});
        return spaced({{23, u"구"}, {15, u"성"}, {15, u"비"}});
    }
    // Only the change form spaces out this caption; the other form prints it as given.
    if (change && column == remark && bare == u"비고") return spaced({{10, u"비"}, {13, u"고"}});
    return text;
}

namespace {

void buildCostStatement(DatasetReportForm &form, const QVector<QStringList> &rows, bool change)
{
    const double w = form.pageSetup().width();
    // The double rule lies under the title's line, not through its glyphs.
    const double rule = lineHeight(17) + 0.2;
    // The heights add up from the top: the 17 point line takes 8.70 mm, the two rules lie at 8.90
    // and 9.70, the 10 point line starts at 10.00, and the band ends with it at 15.11.
    Band &t = form.title(rule + 0.8 + 0.3 + lineHeight(10));
    addText(t, "Title", (w - 82) / 2, 0, 82, 17, true, Align::Center).text =
        QStringLiteral("공  사  원  가  계  산  서");
    // The canvas draws a shape of zero height as a single line.
    t.addShape(QRectF((w - 82) / 2, rule, 82, 0));
    t.addShape(QRectF((w - 82) / 2, rule + 0.8, 82, 0));
    addText(t, "GjName", 0, rule + 1.1, 150, 10);
    std::vector<ColumnDef> cols;
    QStringList names;
    if (!change) {
        // No column header band is made for these forms, so a caption entered in these definitions
        // would not print.
        cols = {{{}, 12.7, CellKind::Unit}, {{}, 47.6, CellKind::Name}, {{}, 39.7, CellKind::Amount},
                {{}, 99.5, CellKind::Name}, {{}, 63.5, CellKind::Remark}};
        names = {"LNo", "LGubn", "LMny", "LGsgBi", "LEtc"};
    } else {
        cols = {{{}, 10.1, CellKind::Unit},   {{}, 42.3, CellKind::Name},   {{}, 31.8, CellKind::Amount},
                {{}, 31.8, CellKind::Amount}, {{}, 31.8, CellKind::Amount}, {{}, 70.9, CellKind::Name},
                {{}, 45.0, CellKind::Remark}};
        names = {"LNo", "LGubn", "LMnya", "LMnyb", "LMnyc", "LGsgBi", "LEtc"};
    }
    Band &detail = form.addBand(BandKind::Detail, 5.3);
    AddDetailCells(detail, cols, names);
    // A position in names is also the index into the grid row, so both must keep the same order.
    // For a row with too few cells value() gives an empty text instead of failing.
    const auto fill = [names, change](Band &band, const QStringList &row) {
        for (int c = 0; c < names.size(); ++c) {
            QString text = CostStatementCell(c, row.value(c), change);
            // The zero rule applies to the amount columns only: column 2, or columns 2 to 4 in the
            // change form.
            const bool amount = change ? (c >= 2 && c <= 4) : c == 2;
            band.label(names[c]).text = amount ? ZeroRule(text) : text;
        }
    };
    // With 0 rows per page print() applies no row limit, and pages break where the height runs
    // out.
    useRows<QStringList>(form, detail, rows, fill, 0, 0);
    // Every grid row prints; no empty rows follow.
    form.setRowsPerPage(0, 0);
}

} // namespace

// The rows are moved into the member and the member is passed on, because the argument is gone
// when the constructor ends while the fill closures still read the rows.
TPqWnGaLf::TPqWnGaLf(const PrintState &state, QVector<QStringList> rows)
    : DatasetReportForm(PageSetupKind::CostStatement, nullptr, state, QStringLiteral("dGrid")), rows_(std::move(rows))
{
    buildCostStatement(*this, rows_, false);
}

TPqWnGacf::TPqWnGacf(const PrintState &state, QVector<QStringList> rows)
    : DatasetReportForm(PageSetupKind::CostStatement, nullptr, state, QStringLiteral("cGrid")), rows_(std::move(rows))
{
    buildCostStatement(*this, rows_, true);
}

// ---- labour basis sheet -----------------------------------------------------------------

QString LabourQuantityWithPremium(double ino, double lrte)
{
    const Money qty = Money::fromDouble(ino);
    // The rate is a percentage: for a quantity of 12.5 and a rate of 10 the product 125 becomes a
    // premium of 1.25, and the result is 13.75. Truncation comes before the division by 100, so
    // swapping the two steps can change the last digits.
    const Money premium = Money::fromRaw(Money::product(Money::fromDouble(lrte), qty, 0, Money::Rounding::Truncate).raw() / 100);
    return (qty + premium).toPlainText();
}

// A trade cell takes one of three forms: empty, a single figure, or two figures side by side.
QString LabourTradeCell(const QString &tag, double lno, const QString &withPremium)
{
    // This comes before the look at the tag, so a zero leaves the cell empty on T rows too.
    if (lno == 0) return {};
    const Money l = Money::fromDouble(lno);
    // On a T row the figure is printed by itself and the quantity plays no part.
    if (tag == u"T") return NumStr(2, 8, l);
    // A quantity text that does not parse counts as zero; the cell then still shows lno, next to a
    // zero product.
    const Money qty = Money::parse(withPremium).value_or(Money());
    // The first figure is padded to 7 places and followed by its product with the quantity: lno
    // 0.2 and a quantity of 13.75 print as 0.2 and 2.75.
    return LPadStr(QLatin1Char(' '), l.toPlainText(), 7) + NumStr(2, 8, Money::product(qty, l, 4, Money::Rounding::HalfEven));
}

// There is no title band: the title sits in the page header and repeats on each page, so the first
// page holds no fewer rows than the others.
TpqLaborf::TpqLaborf(DatasetStore *store, const PrintState &state)
    : DatasetReportForm(PageSetupKind::Landscape, store, state, QStringLiteral("TLrSm"))
{
    // The same number goes to UseDatasetRows at the end of this constructor; change both together.
    rowsPerPage_ = 24;
    const double w = pageSetup().width();
    Band &head = pageHeader(12.7);
    addText(head, "Title", (w - 180) / 2, 0, 180, 14, true, Align::Center).text =
        QStringLiteral("인   건   비   기   초   산   출   조   서");
    head.addLabel("GjName", QRectF(0, 8.2, 120, 4.5), Align::Left, FontSpec{10});
    Label &page = head.addLabel("QRSysData1", QRectF(w - 40, 8.2, 40, 4.5), Align::Right, FontSpec{8, false, true});
    page.pageNumber = true;
    headingFromState();

    std::vector<ColumnDef> cols = {{QStringLiteral("명            칭"), 43.7, CellKind::Name},
                                   {QStringLiteral("규         격"), 29.1, CellKind::Name},
                                   {QStringLiteral("단위"), 7.9, CellKind::Unit},
                                   {QStringLiteral("수 량"), 11.9, CellKind::Quantity},
                                   {QStringLiteral("할증"), 10.6, CellKind::Quantity},
                                   {QStringLiteral("할증수량"), 14.3, CellKind::Quantity}};
    // These six columns take positions 6 to 11 and start without a caption. The renaming below
    // gives them the names by which their captions can be set.
    for (int k = 0; k < 6; ++k) cols.push_back({{}, 25.1, CellKind::Amount});
    Band &caps = columnHeader(kRowHeight);
    AddCaptionRow(caps, cols);
    renameCaption(caps, 4, QStringLiteral("lbCST11"));
    for (int k = 1; k <= 6; ++k) renameCaption(caps, 5 + k, QStringLiteral("lbLname%1").arg(k));

    data_.setTableSelect(QStringLiteral("PELTMP"), {}, {}, QStringLiteral("ICD1, ICD2, ICD3"));
    // Kept as a field of its own because mNo1 to mNo6 read it back, so the premium is worked out
    // by one rule for the whole row.
    data_.addCalcField(QStringLiteral("mNo"), FieldType::Text, 17, [](const RowRef &r) {
        return LabourQuantityWithPremium(r.asDouble(u"INO"), r.asDouble(u"LRTE"));
    });
    for (int k = 1; k <= 6; ++k) {
        const QString lno = QStringLiteral("LNO%1").arg(k);
        // The name is captured by value: a reference would point to a loop variable that is gone
        // when the field is computed.
        data_.addCalcField(QStringLiteral("mNo%1").arg(k), FieldType::Text, 17, [lno](const RowRef &r) {
            return LabourTradeCell(r.text(u"TAG"), r.asDouble(lno), r.text(u"mNo"));
        });
    }
    Band &detail = addBand(BandKind::Detail, kRowHeight);
    QStringList names = {"LNAME", "LSTAN", "LUNIT", "LINO", "LLrte", "LmNo"};
    for (int k = 1; k <= 6; ++k) names << QStringLiteral("LmNo%1").arg(k);
    AddDetailCells(detail, cols, names);
    std::vector<CellDef> cells = {{"LNAME", SplitCell("NAME", 25)},
                                  {"LSTAN", SplitCell("STAN", 16)},
                                  {"LUNIT", TextCell("UNIT")},
                                  {"LINO", QuantityCell("INO")},
                                  {"LLrte", QuantityCell("LRTE")},
                                  {"LmNo", [](const RowRef &r) { return ZeroRule(r.text(u"mNo")); }}};
    // These texts are complete, with zeros already blanked by LabourTradeCell, so TextCell passes
    // them on without a further rule.
    for (int k = 1; k <= 6; ++k)
        cells.push_back({QStringLiteral("LmNo%1").arg(k), TextCell(QStringLiteral("mNo%1").arg(k))});
    // The empty argument is the opener. Rows are counted before the first page, so the dataset has
    // to be open by then.
    UseDatasetRows(*this, detail, data_, std::move(cells), 0, 24, {}, [this] { data_.close(); });
}

// ---- price comparison -----------------------------------------------------------------------

TPqPricef::TPqPricef(const PrintState &state, QVector<PriceListRow> rows)
    : DatasetReportForm(PageSetupKind::Landscape, nullptr, state, QStringLiteral("qPList")), rows_(std::move(rows))
{
    rowsPerPage_ = 25;
    StandardPageHeader(*this, kRowHeight, true);
    const QString price = QStringLiteral("단    가"), page = QStringLiteral("페이지");
    const std::vector<ColumnDef> cols = {{QStringLiteral("명            칭"), 56.9, CellKind::Name},
                                         {QStringLiteral("규         격"), 38.4, CellKind::Name},
                                         {QStringLiteral("단위"), 10.6, CellKind::Unit},
                                         {price, 24.3, CellKind::Amount}, {page, 14.6, CellKind::Unit},
                                         {price, 24.3, CellKind::Amount}, {page, 14.6, CellKind::Unit},
                                         {price, 24.3, CellKind::Amount},
                                         {QStringLiteral("적용단가"), 24.3, CellKind::Amount},
                                         {QStringLiteral("비    고"), 36.0, CellKind::Remark}};
    Band &caps = columnHeader(kRowHeight);
    AddCaptionRow(caps, cols);
    // The three price captions read the same, so each gets a name that tells it apart.
    renameCaption(caps, 3, QStringLiteral("lbCST11"));
    renameCaption(caps, 5, QStringLiteral("lbCST21"));
    renameCaption(caps, 7, QStringLiteral("lbCST31"));
    Band &detail = addBand(BandKind::Detail, kRowHeight);
    AddDetailCells(detail, cols,
                   {"LNAME", "LSTAN", "LUNIT", "LPCSTA", "LPAGEA", "LPCSTB", "LPAGEB", "LPCSTC", "LPCST11", "LmETC"});
    // One detail band serves all rows, so a label left out here would keep the text of the row
    // before.
    const auto fill = [](Band &b, const PriceListRow &r) {
        auto amount = [](double v) { return ZeroRule(ReportMoneyText(v, 14)); };
        b.label("LNAME").text = r.name;
        b.label("LSTAN").text = r.stan;
        b.label("LUNIT").text = r.unit;
        b.label("LPCSTA").text = amount(r.pcsta);
        b.label("LPAGEA").text = ZeroRule(r.pagea);
        b.label("LPCSTB").text = amount(r.pcstb);
        b.label("LPAGEB").text = ZeroRule(r.pageb);
        b.label("LPCSTC").text = amount(r.pcstc);
        b.label("LPCST11").text = amount(r.pcst11);
        // PriceListRow has no remark, so this cell stays blank.
        b.label("LmETC").text.clear();
    };
    // With 0 for the first page and no title band, each page takes up to 25 rows.
    useRows<PriceListRow>(*this, detail, rows_, fill, 0, 25);
}
