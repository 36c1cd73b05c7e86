/*
 * Checks the prints that start from the workbench: unit price breakdowns, labour sheets, price
 * lists and cost statements. Breakdown items and their lines go into NDTAIL, BuildBreakdownCopy
 * works them out into SDTAIL with a total row per breakdown, and PrintBreakdowns prints them as a
 * list or in detail. Besides comparing texts, one test renders the PDF with the Poppler tools and
 * measures rules and word positions. Formatting helpers and the title layout of the cost
 * statements are tested without a database.
 */
#include "print_fixture.h"

#include "workbench_report_forms.h"

#include <QImage>

using namespace report;

namespace {

class WorkbenchPrint : public PrintDb {
protected:
    // An item priced by breakdown (i1, i2, i3).
    void breakdownItem(int i1, int i2, int i3, const QString &name)
    {
        // The three icd codes tie the item to its breakdown lines. Its unit prices 100 and 200 add
        // up to the 300 looked for in the printed list.
        put("NDTAIL", {.abfs = "S", .tag = "D", .a = 1, .odrf = 1, .name = name, .ino = 1, .p11 = 100, .l11 = 200,
                       .etc = "호표1", .unit = "M3", .stan = "규격", .icd1 = i1, .icd2 = i2, .icd3 = i3});
    }
    // A breakdown line.
    void line(int i1, int i2, int i3, int odrf, const QString &tag, double ino, double p, double l, double s,
              double recv = 0, int nort = 0, double prt1 = 0)
    {
        // Lines carry no work type code and belong to a breakdown only through the same three icd
        // codes. `nort` of 1 together with a rate in `prt1` makes a ratio line, whose price is
        // computed instead of stored.
        put("NDTAIL", {.abfs = "X", .tag = tag, .odrf = odrf, .name = QString("줄%1").arg(odrf), .ino = ino, .p11 = p,
                       .l11 = l, .s11 = s, .recv = recv, .icd1 = i1, .icd2 = i2, .icd3 = i3, .nort = nort,
                       .prt1 = prt1});
    }
    struct Total {
        double p12, l12, s12, total;
    };
    Total totalRow(int i1, int i2, int i3)
    {
        // Reads the "T" row that the copy adds for each breakdown. The query is used without a
        // step to the first row, so RunSql has to leave it standing there, and the values are
        // taken out before CommitWork ends the work.
        db::Query &q = RunSql(false, "SELECT PCST12, LCST12, SCST12, CSTTAL FROM SDTAIL WHERE TAG = ? AND ICD1 = ? "
                                     "AND ICD2 = ? AND ICD3 = ?",
                              {QStringLiteral("T"), i1, i2, i3});
        Total t{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
        EXPECT_TRUE(CommitWork());
        return t;
    }
};

} // namespace

TEST_F(WorkbenchPrint, BreakdownCopyRecomputesRatioLinesAndAddsTotals)
{
    breakdownItem(1, 2, 3, "콘크리트타설");
    line(1, 2, 3, 1, "P", 2, 1000, 0, 0, 0, 0, 0.05);
    line(1, 2, 3, 2, "P", 1, 555, 0, 0, 0, 0, 0.05);
    // The ratio line is entered with no quantity or price. It takes 5 % of the material above it:
    // (2000 + 555) × 0.05 = 127.75, cut to 127, and the copy stores it as quantity 1 at price 127.
    line(1, 2, 3, 3, "R", 0, 0, 0, 0, 0, 1, 0.05);
    line(1, 2, 3, 4, "L", 0.29, 0, 100, 0);
    // Every material line supplied by the owner.
    breakdownItem(2, 0, 0, "관급자재");
    // Supplied material of 3 × 1000 stays out of the total, but the labour on the same line still
    // counts: 3 × 50 = 150.
    line(2, 0, 0, 1, "P", 3, 1000, 50, 0, 1);
    // No lines at all; and a negative material sum.
    breakdownItem(3, 0, 0, "빈대가");
    breakdownItem(4, 0, 0, "공제대가");
    // The amount -12.5 is cut towards zero to -12, not rounded down to -13.
    line(4, 0, 0, 1, "P", -1, 12.5, 0, 0);
    newJob().BuildBreakdownCopy();

    db::Query &q = RunSql(false, "SELECT INO, PCST11 FROM SDTAIL WHERE TAG = ? AND ICD1 = ?", {QStringLiteral("R"), 1});
    EXPECT_EQ(q.value(0).toDouble(), 1);
    EXPECT_EQ(q.value(1).toDouble(), 127);
    ASSERT_TRUE(CommitWork());
    const Total ratio = totalRow(1, 2, 3);
    EXPECT_EQ(ratio.p12, 2000 + 555 + 127);
    EXPECT_EQ(ratio.l12, 29);   // 0.29 × 100 is 28.999... lifted by the bias
    EXPECT_EQ(ratio.total, 2682 + 29);
    const Total supplied = totalRow(2, 0, 0);
    EXPECT_EQ(supplied.p12, 0);
    EXPECT_EQ(supplied.l12, 150);
    // A breakdown without lines still gets its total row, with 0 in it.
    const Total empty = totalRow(3, 0, 0);
    EXPECT_EQ(empty.total, 0);
    EXPECT_EQ(totalRow(4, 0, 0).p12, -12);

    context.projectName = "청사신축";
    PrintOptions o;
    // Choice 1 prints each breakdown with its lines, and choice 0 prints the list of breakdowns.
    o.breakdownChoice = 1;
    newJob().PrintBreakdowns(o);
    o.breakdownChoice = 0;
    newJob().PrintBreakdowns(o);
    EXPECT_EQ(out->forms(), QStringList({"TPqDegaBf", "TPqDegaAf"}));
    const QString detail = text(0), list = text(1);
    for (const char *t : {"[호표1]", "명칭:콘크리트타설", "금액합계", "2,682", "지 급", "빈대가", "-12", " 0.29 "})
        EXPECT_TRUE(detail.contains(n(QString::fromUtf8(t)))) << t;
    EXPECT_TRUE(list.contains(n("공사명: 청사신축")));
    EXPECT_TRUE(list.contains(n("콘크리트타설")));
    EXPECT_TRUE(list.contains(n("300")));
}

namespace {

// Dark runs down the first page of `pdf` at x (millimetres into the printed
// area of `setup`) from y0 to y1, rendered at 1200 dpi: (top, height) in
// millimetres of the printed area.
std::vector<std::pair<double, double>> DarkRunsDown(const QString &pdf, const PageSetup &setup, double x, double y0,
                                                    double y1)
{
    // At 1200 dpi a millimetre is about 47 pixels, so a rule 0.3 mm thick is some 14 pixels high
    // and can be measured.
    const double perMm = 1200 / 25.4;
    const int px = int((setup.margins.left + x) * perMm), py = int((setup.margins.top + y0) * perMm);
    const QString prefix = QFileInfo(pdf).absolutePath() + "/strip";
    // Only a strip three pixels wide is rendered, and its middle column is read below. With
    // -singlefile no page number is added to the name, so the result is exactly strip.pgm beside
    // the PDF; the next call overwrites it.
    QProcess::execute("pdftoppm", {"-r", "1200", "-gray", "-f", "1", "-l", "1", "-x", QString::number(px), "-y",
                                   QString::number(py), "-W", "3", "-H", QString::number(int((y1 - y0) * perMm)),
                                   "-singlefile", pdf, prefix});
    const QImage strip(prefix + ".pgm");
    std::vector<std::pair<double, double>> runs;
    int start = -1;
    // The loop goes one step past the last pixel row so that a run reaching the bottom edge is
    // closed too; the height test comes first and keeps that step from reading a pixel. An image
    // that failed to load has height 0 and gives no runs.
    for (int y = 0; y <= strip.height(); ++y) {
        const bool dark = y < strip.height() && qGray(strip.pixel(1, y)) < 160;
        if (dark && start < 0) start = y;
        if (!dark && start >= 0) {
            runs.push_back({y0 + start / perMm, (y - start) / perMm});
            start = -1;
        }
    }
    return runs;
}

// The top (points) of the first word of `pdf` beginning with `prefix`.
double WordTop(const QString &pdf, const QString &prefix)
{
    const QString html = shell("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    // The first group captures yMin and the second the word itself. The prefix must lie within one
    // word, because pdftotext splits at blanks.
    const QRegularExpression word(QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2).startsWith(prefix)) return m.captured(1).toDouble();
    }
    // No word matched. Callers test for a positive value first, since two missing words would both
    // give -1 and seem to stand on one line.
    return -1;
}

} // namespace

TEST_F(WorkbenchPrint, GroupCaptionsAndGroupHeaderRuleAndAlignAsOneTable)
{
    breakdownItem(1, 2, 3, "콘크리트타설");
    line(1, 2, 3, 1, "P", 2, 1000, 0, 0);
    PrintOptions o;
    o.breakdownChoice = 1;
    newJob().PrintBreakdowns(o);
    ASSERT_EQ(out->forms(), QStringList({"TPqDegaBf"}));
    const QString pdf = out->files().at(0);
    const PageSetup setup = StandardPageSetup(PageSetupKind::Landscape);

    // Down the "단    가" cell under "자     재     비", 1.5 mm in, clear of
    // the captions: the column header's top rule and the one rule under the
    // group caption, each as thin as any other.
    const double pageHeader = 14.8, header = 11.4, groupLeft = 49.2 + 31.8 + 7.9 + 13.2 - 4 * kDesignPixel;
    const auto runs = DarkRunsDown(pdf, setup, groupLeft + 1.5, pageHeader - 1, pageHeader + header - 1);
    ASSERT_EQ(runs.size(), 2u) << "the header's top rule and one rule under the group caption";
    for (const auto &[top, height] : runs) EXPECT_LE(height, 0.3) << "a rule at " << top << " mm is a bar";
    // The centre of the second run is compared, not its top edge, so the thickness of the rule
    // does not shift the result.
    EXPECT_NEAR(runs[1].first + runs[1].second / 2, pageHeader + header / 2, 0.15);

    // The group header's fields stand on one line.
    const double name = WordTop(pdf, QStringLiteral("명칭:")), spec = WordTop(pdf, QStringLiteral("규격:"));
    ASSERT_GT(name, 0);
    ASSERT_GT(spec, 0);
    EXPECT_NEAR(name, spec, 0.5);
    EXPECT_NEAR(WordTop(pdf, QStringLiteral("단위:")), spec, 0.5);
}

TEST_F(WorkbenchPrint, NoBreakdownsPrintsOneEmptyPage)
{
    // Without any breakdown both forms still print a page, and the detail form keeps its title.
    PrintOptions o;
    newJob().PrintBreakdowns(o);
    o.breakdownChoice = 1;
    newJob().PrintBreakdowns(o);
    EXPECT_EQ(pages(0), 1);
    EXPECT_EQ(pages(1), 1);
    EXPECT_TRUE(text(1).contains(n("단 위 일 위 대 가 내 역")));
}

TEST_F(WorkbenchPrint, PrintLineAmountsKeepTheirTenths)
{
    // The print lines keep one decimal where the totals of the copy are cut to whole units: 2 ×
    // 1234.56 = 2469.12 shows as 2,469.1. The product 0.29 × 100 falls just under 29 in binary and
    // must still give 29.0, and the negative quantity must mirror it.
    const struct {
        double ino, p, l;
        const char *tag;
    } rows[] = {{0.29, 0, 100, "L"}, {-0.29, 0, 100, "L"}, {2, 1234.56, 0, "P"}};
    // ODRF counts up from 1 and the dataset is sorted by it, so dataset row i is case i.
    int odrf = 0;
    for (const auto &r : rows)
        sql("INSERT INTO SDTAIL (NAME, INO, PCST11, LCST11, SCST11, TAG, RECV, ODRF, ICD1, ICD2, ICD3) "
            "VALUES ('가', ?, ?, ?, 0, ?, 0, ?, 1, 1, 1)",
            {r.ino, r.p, r.l, QString(r.tag), ++odrf});
    Dataset ds("Tdtail");
    ds.setStore(&module->store());
    ds.setTableSelect("SDTAIL", {}, {}, "ODRF");
    AddPrintLineFields(ds);
    ds.open();
    ASSERT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(RowRef(ds, 0).asMoney(u"LCST22"), *Money::parse("29.0"));
    EXPECT_EQ(RowRef(ds, 1).asMoney(u"LCST22"), *Money::parse("-29.0"));
    EXPECT_EQ(RowRef(ds, 2).text(u"PCST22").trimmed(), "2,469.1");
    EXPECT_EQ(RowRef(ds, 2).asMoney(u"TCST32"), *Money::parse("2469.1"));
}

TEST(ReportQuantity, FractionsKeepTheirLeadingZero)
{
    // Trailing zeros are dropped and thousands are grouped. A value too small for the decimals
    // shown, such as 0.0004, becomes a plain "0".
    const struct {
        double value;
        const char *text;
    } cases[] = {{0.29, "0.29"}, {0.03, "0.03"}, {-0.29, "-0.29"}, {0.0004, "0"}, {1234.5, "1,234.5"}, {0, "0"}};
    for (const auto &c : cases) EXPECT_EQ(QuantityText(c.value), c.text) << c.value;
}

TEST(LabourSheet, QuantitiesWithPremiumAndTradeCells)
{
    // The premium is a percentage added to the quantity: 10 × 1.05 = 10.5, and 7 × 1.03333 =
    // 7.2333, shown as 7.23.
    EXPECT_EQ(LabourQuantityWithPremium(10, 5), "10.5");
    EXPECT_EQ(LabourQuantityWithPremium(7, 3.333), "7.23");
    // An "N" cell shows the labour per unit and its product with the quantity, 0.25 × 12 = 3.00. A
    // "T" cell already holds a total and shows it alone without multiplying, and a zero leaves the
    // cell empty.
    EXPECT_EQ(LabourTradeCell("N", 0.25, "12"), "   0.25    3.00");
    EXPECT_EQ(LabourTradeCell("T", 3, "12"), "    3.00");
    EXPECT_EQ(LabourTradeCell("N", 0, "12"), "");
}

TEST(CostStatement, CaptionRowCellsAreSpacedOut)
{
    // The last argument selects the change statement, whose seven columns put the ratio at 5 and
    // the remarks at 6 instead of 3 and 4. Blanks in the caption are dropped before it is spaced
    // out, so both spellings give the same cell. Column 4 of the plain statement and ordinary
    // amounts pass through unchanged.
    EXPECT_EQ(CostStatementCell(1, " 구  분", false), QString(8, ' ') + "구" + QString(15, ' ') + "분");
    EXPECT_EQ(CostStatementCell(1, "구분", true), QString(8, ' ') + "구" + QString(13, ' ') + "분");
    EXPECT_EQ(CostStatementCell(3, "구성비", false),
              QString(23, ' ') + "구" + QString(15, ' ') + "성" + QString(15, ' ') + "비");
    EXPECT_EQ(CostStatementCell(5, "구 성 비", true),
              QString(18, ' ') + "구" + QString(10, ' ') + "성" + QString(10, ' ') + "비");
    EXPECT_EQ(CostStatementCell(6, "비고", true), QString(10, ' ') + "비" + QString(13, ' ') + "고");
    EXPECT_EQ(CostStatementCell(4, "비고", false), "비고");
    EXPECT_EQ(CostStatementCell(2, "1,000", false), "1,000");
}

// Both cost statements' titles stand above their double rule: the upper
// rule ran through the title's glyphs.
TEST(CostStatement, TheDoubleRuleLiesUnderTheTitle)
{
    const QVector<QStringList> rows{{"No", "구분", "금액", "구성비", "비고"}};
    TPqWnGaLf boq({}, rows);
    TPqWnGacf change({}, rows);
    // The two forms are different types, so both are cast to their common base to let the loop's
    // list have one element type.
    for (DatasetReportForm *form : {static_cast<DatasetReportForm *>(&boq), static_cast<DatasetReportForm *>(&change)}) {
        Band *title = form->titleBand();
        ASSERT_NE(title, nullptr);
        const QRectF text = title->label(QStringLiteral("Title")).rect;
        ASSERT_EQ(title->shapes().size(), 2u);
        // Positions grow downwards: each of the two rules starts at or below the bottom of the
        // title and above the project name, which itself has to end within the band.
        for (const auto &shape : title->shapes()) {
            EXPECT_GE(shape.rect.top(), text.bottom());
            EXPECT_LT(shape.rect.top(), title->label(QStringLiteral("GjName")).rect.top());
        }
        EXPECT_LE(title->label(QStringLiteral("GjName")).rect.bottom(), title->height());
    }
}

TEST_F(WorkbenchPrint, LabourPriceAndCostStatementPrints)
{
    // Quantity 12 at 0.25 for the first trade gives the 3.00 looked for on the labour sheet. The
    // second trade has 0, but its name still has to appear as a heading.
    sql("INSERT INTO PELTMP (LCODE, NAME, STAN, UNIT, INO, LRTE, LNO1, LNO2, ICD1, ICD2, ICD3, TAG) VALUES "
        "(1, '거푸집', '합판', 'M2', 12, 0, 0.25, 0, 1, 1, 1, 'N')");
    context.heading = "0102 골조";
    context.tradeNames = {"형틀목공", "보통인부"};
    PriceListRow row;
    row.name = "철근";
    row.pcsta = 700000;
    row.pagea = "123";
    row.pcstc = 690000;
    row.pcst11 = 690000;
    context.priceRows = {row};
    context.priceSources = {"물가자료", "가격정보", "시중단가"};
    context.projectName = "청사신축";
    // The first row of each statement holds its captions, and the data rows follow it.
    context.costRows = {{"No", "구분", "금액", "구성비", "비고"}, {"1", "재료비", "1,000", "", ""}};
    context.changeCostRows = {{"No", "구분", "당초", "변경", "증감", "구성비", "비고"}, {"1", "재료비", "1,000", "0", "-1,000", "", ""}};
    // Selectors 6, 0, 1 and 5 print the labour sheet, price list, cost statement and change
    // statement; this order fixes the indexes of the texts read below.
    for (int selector : {6, 0, 1, 5}) ASSERT_TRUE(newJob().PrintPage3(selector, {}));
    EXPECT_EQ(out->forms(), QStringList({"TpqLaborf", "TPqPricef", "TPqWnGaLf", "TPqWnGacf"}));
    const QString labour = text(0), price = text(1), cost = text(2), change = text(3);
    for (const char *t : {"0102 골조", "형틀목공", "보통인부", "0.25", "3.00"})
        EXPECT_TRUE(labour.contains(n(QString::fromUtf8(t)))) << t;
    for (const char *t : {"물가자료", "가격정보", "시중단가", "700,000", "123", "690,000", "공사명: 청사신축"})
        EXPECT_TRUE(price.contains(n(QString::fromUtf8(t)))) << t;
    EXPECT_TRUE(cost.contains(n("공 사 원 가 계 산 서")));
    EXPECT_TRUE(cost.contains(n("재료비")));
    EXPECT_TRUE(change.contains(n("-1,000")));
    EXPECT_FALSE(change.contains(n("Page")));
}
