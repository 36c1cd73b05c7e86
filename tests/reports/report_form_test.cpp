/*
 * Tests the report engine at two levels. Most cases lay a form out and print it to a recording
 * canvas, so page counts, rectangles and texts can be compared exactly in millimetres. The PDF
 * cases print through QPrinter and read the file back with the poppler command line tools, which
 * shows what survives fonts, clipping and rasterising. Both levels mostly share one small list
 * form whose rows are pulled from a name list by a cursor that is rewound when printing starts.
 * The last case drives a form by a band feed instead of the row fill.
 */
#include "report_form.h"
#include "report_text.h"

#include "test_support.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace report;

namespace {

// One painted text with its rectangle in page millimetres; alignment is not kept, so tests judge
// placement by the rectangle.
struct Text {
    QRectF rect;
    QString text;
    FontSpec font;
};
struct Page {
    // The number the engine gave the page, which differs from the index in the canvas once a page
    // range is set: printing only page 2 leaves it at index 0 with number 2.
    int no = 0;
    std::vector<QRectF> rects;
    std::vector<Text> texts;
    // Texts in paint order, so a test can check that one text directly follows another, as well as
    // count or look for exact strings.
    QStringList strings() const
    {
        QStringList s;
        for (const Text &t : texts) s << t.text;
        return s;
    }
};

// Keeps what the engine paints, page by page.
class RecordingCanvas : public Canvas {
public:
    // Holds only the pages that were begun. Rectangles and texts go to the last one, so beginPage
    // must come before any drawing.
    std::vector<Page> pages;
    int finished = 0;
    void beginPage(int pageNo, bool) override { pages.push_back(Page{pageNo, {}, {}}); }
    void drawRect(const QRectF &mm) override { pages.back().rects.push_back(mm); }
    void drawText(const QRectF &mm, const QString &text, const FontSpec &font, Align, bool) override
    {
        pages.back().texts.push_back({mm, text, font});
    }
    void finish() override { ++finished; }
};

// The landscape summary's columns.
const std::vector<double> kSummaryWidths = {13.2, 66.9, 14.6, 13.2, 29.9, 29.9, 29.9, 30.4, 40.0};

// A small list form: page header with the heading and the page number, an
// optional title, the ruled column captions and a ruled detail row of a
// name and an amount, fed from `names`.
struct ListForm {
    // The callbacks stored in this form capture the surrounding ListForm by pointer. Copying or
    // moving a ListForm would leave them reading the old object, so tests build it in place.
    ReportForm form;
    QStringList names;
    // Zero-based index of the next name to feed; it equals names.size() when the data is used up
    // and only filler rows remain.
    int current = 0;
    // Read when a label prints, not when the form is built, so a test may change it after
    // construction. The same holds for names.
    bool printAmounts = true;
    bool opened = false, closed = false;

    // A titleHeight of zero leaves the title band out and makes the page header one standard row
    // high; tests that compute where the body starts must follow the same choice.
    ListForm(int firstPage, int perPage, double titleHeight = 0)
    {
        // Summary forms have a 4 mm page header above their title.
        StandardPageHeader(form, titleHeight > 0 ? 4.0 : kRowHeight, true, QStringLiteral("01 가설공사"));
        if (titleHeight > 0)
            form.title(titleHeight).addLabel("Title", QRectF(0, 0, 95.5, 10), Align::Center, FontSpec{14}).text =
                QStringLiteral("공      사      금      내      역      서");
        Band &cols = form.columnHeader(kRowHeight);
        const auto captions = cols.addRuledRow(0, kSummaryWidths);
        cols.addLabel("C1", captions[1], CellAlign(CellKind::Caption)).text = QStringLiteral("명                    칭");
        Band &detail = form.addBand(BandKind::Detail, kRowHeight);
        const auto cells = detail.addRuledRow(0, kSummaryWidths);
        // The text rectangle is inset 1 mm on both sides to stay off the ruled lines: the 66.9 mm
        // name cell leaves 64.9 mm. The onPrint hook returns the text to paint in place of the
        // label's own.
        detail.addLabel("LNoAdd", cells[1].adjusted(1, 0, -1, 0)).onPrint = [](const QString &t) {
            return SplitLongText(t, 39);
        };
        detail.addLabel("LCSTTAL", cells[7].adjusted(1, 0, -1, 0), CellAlign(CellKind::Amount)).onPrint =
            [this](const QString &t) { return AmountRule(t, !printAmounts); };
        // Rewinding here lets the same form print twice, once to a PDF and once to a canvas, with
        // the same rows each time.
        form.beforePrint = [this] {
            opened = true;
            current = 0;
        };
        form.afterPrint = [this] { closed = true; };
        RowSource src;
        src.count = [this] { return int(names.size()); };
        src.atEnd = [this] { return current >= names.size(); };
        // Fill reads the current row and next moves on afterwards, so row 46 (current = 45) gets
        // the amount 46,000.
        src.fill = [this](Band &b) {
            b.label("LNoAdd").text = names[current];
            b.label("LCSTTAL").text = ReportMoneyText(1000.0 * (current + 1), 17);
        };
        src.next = [this] { ++current; };
        UseRowFill(form, detail, src, firstPage, perPage);
    }
};

// Names count from 1, so the number in a name is the row's position in the list and shows which
// page it must be on.
QStringList rowNames(int n)
{
    QStringList s;
    for (int i = 1; i <= n; ++i) s << QStringLiteral("공종%1").arg(i);
    return s;
}

// Rows of ruled detail cells on a page: rectangles below the column header.
int detailRows(const Page &p, double bodyTop)
{
    int cells = 0;
    for (const QRectF &r : p.rects)
        if (r.top() >= bodyTop - 1e-9) ++cells;
    return cells / int(kSummaryWidths.size());
}

// Prints the form to a PDF file of the program folder; returns its path.
QString printPdf(ReportForm &form, const QString &name)
{
    const QString pdf = testing_support::programFolder() + "Temp/" + name;
    QDir().mkpath(testing_support::programFolder() + "Temp");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(form.print(printer));
    return pdf;
}

// Returns standard output only. A program that is not installed yields an empty string, which then
// fails the caller's checks on the text.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ReportForm, RowFillRunsTheGridToTheEndOfTheLastPage)
{
    // Where the detail rows start: under page header, title and captions on the first page of a
    // titled form, under page header and captions on its later pages, and under two standard rows
    // on a form without a title.
    const double titled = 4.0 + 35.7 + kRowHeight;
    const double plain = kRowHeight + kRowHeight;
    const double afterTitle = 4.0 + kRowHeight;
    // A first of 0 gives every page the per count. With 20/25, 46 rows fill 20 + 25 = 45, and the
    // last one opens a third page that is filled up to 25. Exactly 20 rows start no second page,
    // and no rows at all still print one full page of empty ones.
    const struct {
        int first, per, rows;
        double title;
        std::vector<int> rowsPerPage;
    } cases[] = {
        {20, 25, 0, 35.7, {20}},
        {20, 25, 20, 35.7, {20}},
        {20, 25, 21, 35.7, {20, 25}},
        {20, 25, 46, 35.7, {20, 25, 25}},
        {0, 24, 0, 0, {0}},
        {0, 24, 24, 0, {24}},
        {0, 24, 25, 0, {24, 24}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.first << "/" << c.per);
        ListForm f(c.first, c.per, c.title);
        f.names = rowNames(c.rows);
        RecordingCanvas canvas;
        EXPECT_EQ(f.form.print(canvas), int(c.rowsPerPage.size()));
        // Stops here on a mismatch, because the loop below indexes the expected rows by page.
        ASSERT_EQ(canvas.pages.size(), c.rowsPerPage.size());
        EXPECT_TRUE(f.opened);
        EXPECT_TRUE(f.closed);
        for (size_t i = 0; i < canvas.pages.size(); ++i) {
            const Page &p = canvas.pages[i];
            const double bodyTop = c.title > 0 ? (i == 0 ? titled : afterTitle) : plain;
            EXPECT_EQ(detailRows(p, bodyTop), c.rowsPerPage[i]) << "page " << i + 1;
            EXPECT_TRUE(p.strings().contains(PageNumberText(int(i) + 1)));
            EXPECT_TRUE(p.strings().contains("01 가설공사"));
            EXPECT_TRUE(p.strings().contains("명                    칭")) << "captions on every page";
            // The title belongs to the first page alone, while the page header and captions
            // checked above repeat on each page.
            EXPECT_EQ(p.strings().contains("공      사      금      내      역      서"), i == 0 && c.title > 0);
        }
        // Every data row printed once, in order, and nothing in the filler rows.
        QStringList printed;
        for (const Page &p : canvas.pages)
            for (const Text &t : p.texts)
                if (t.text.startsWith(u"공종")) printed << t.text;
        EXPECT_EQ(printed, f.names);
    }
}

TEST(ReportForm, PageHeaderNumbersAtTheRightEdgeAndHeadsAtTheLeft)
{
    ListForm f(0, 24);
    f.names = rowNames(1);
    RecordingCanvas canvas;
    f.form.print(canvas);
    const double width = StandardPageSetup(PageSetupKind::Landscape).width();
    // The checks inside the loop run only for texts that are found; these flags make the test fail
    // when one is not painted at all.
    bool number = false, heading = false;
    for (const Text &t : canvas.pages[0].texts) {
        if (t.text == "Page: 1") {
            number = true;
            EXPECT_DOUBLE_EQ(t.rect.right(), width);
            EXPECT_EQ(t.font, (FontSpec{8, false, true}));
        }
        if (t.text == "01 가설공사") {
            heading = true;
            EXPECT_DOUBLE_EQ(t.rect.left(), 0);
            EXPECT_EQ(t.font.points, 10);
        }
    }
    EXPECT_TRUE(number);
    EXPECT_TRUE(heading);
}

TEST(ReportForm, RuledCellsShareTheirLines)
{
    ListForm f(20, 25, 35.7);
    f.names = rowNames(3);
    RecordingCanvas canvas;
    f.form.print(canvas);
    // Rectangles come nine to a ruled row, the captions first, so r[row * cols] is the first cell
    // of a row. The three rows compared are the captions and the first two detail rows.
    const std::vector<QRectF> &r = canvas.pages[0].rects;
    const size_t cols = kSummaryWidths.size();
    ASSERT_GE(r.size(), cols * 3);
    // Neighbouring cells overlap by one design pixel: one line between them.
    for (size_t i = 0; i + 1 < cols; ++i)
        EXPECT_NEAR(r[i].right() - kDesignPixel, r[i + 1].left(), 1e-9) << "column " << i;
    EXPECT_NEAR(r[cols - 1].right(), StandardPageSetup(PageSetupKind::Landscape).width(), 0.2)
        << "the grid spans the printed width";
    // Rows stack without gaps: each row's top is the bottom of the row above.
    for (size_t row = 1; row < 3; ++row)
        EXPECT_NEAR(r[row * cols].top(), r[(row - 1) * cols].bottom(), 1e-9);
}

TEST(ReportForm, BlankBoqLeavesEveryAmountCellEmpty)
{
    ListForm f(0, 24);
    f.names = rowNames(2);
    f.printAmounts = false;
    RecordingCanvas canvas;
    f.form.print(canvas);
    // A comma can only come from an amount here: with amounts on, the two rows would show 1,000
    // and 2,000, while the names, heading and captions have none.
    for (const Text &t : canvas.pages[0].texts) EXPECT_FALSE(t.text.contains(u',')) << t.text.toStdString();
    EXPECT_TRUE(canvas.pages[0].strings().contains("공종2"));
}

TEST(ReportForm, PageRangePaintsOnlyTheChosenPages)
{
    ListForm f(0, 24);
    f.names = rowNames(60);
    // 60 rows at 24 a page make pages of rows 1-24, 25-48 and 49-60. The return value still counts
    // all three pages, although the canvas receives only the second.
    f.form.setPageRange(2, 2);
    RecordingCanvas canvas;
    EXPECT_EQ(f.form.print(canvas), 3);
    ASSERT_EQ(canvas.pages.size(), 1u);
    EXPECT_EQ(canvas.pages[0].no, 2);
    EXPECT_TRUE(canvas.pages[0].strings().contains("공종25"));
    EXPECT_FALSE(canvas.pages[0].strings().contains("공종24"));
}

TEST(ReportForm, RowsThatDoNotFitBreakThePageEvenBelowTheConstant)
{
    // 40 rows asked per page, but only 25 standard rows fit a landscape page
    // under the header and the captions; the row total stays 40.
    ListForm f(0, 40);
    // The 30 names plus 10 fillers make up the 40 rows: 25 on the first page, then the remaining 5
    // names and the 10 fillers on the second, which is not filled up to 25 again.
    f.names = rowNames(30);
    RecordingCanvas canvas;
    EXPECT_EQ(f.form.print(canvas), 2);
    EXPECT_EQ(detailRows(canvas.pages[0], 2 * kRowHeight), 25);
    EXPECT_EQ(detailRows(canvas.pages[1], 2 * kRowHeight), 15);
}

TEST(ReportPdf, PrintedPdfHoldsThePagesAndTexts)
{
    ListForm f(20, 25, 35.7);
    // At 20 rows and then 25 a page, 46 rows need three pages, so "공종46" and "46,000" can only
    // come from the last one.
    f.names = rowNames(46);
    f.names[0] = QStringLiteral("토공사 및 터파기");
    const QString pdf = printPdf(f.form, "list.pdf");

    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\b"))) << info.toStdString();
    // A4 landscape is about 841.9 by 595.3 points; the pattern accepts the width cut or rounded to
    // 841 or 842.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595"))) << info.toStdString();
    // The text layer reads back as printed, blanks and ideographs included.
    QString text = run("pdftotext", {"-layout", pdf, "-"});
    // Layout mode pads columns with runs of blanks. Reducing each run to one also turns the widely
    // spaced caption into "명 칭", the form looked for below.
    text.replace(QRegularExpression("[ \\t]+"), " ");
    for (const char *expected : {"Page: 1", "Page: 3", "토공사 및 터파기", "공종46", "46,000", "01 가설공사",
                                 "명 칭"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << text.left(400).toStdString();
    }
    EXPECT_FALSE(text.contains("Page: 4"));
    // The control range leaves out tab, line feed and form feed, which pdftotext itself writes
    // between columns, lines and pages.
    EXPECT_FALSE(text.contains(QRegularExpression("[\\x{1}-\\x{8}\\x{e}-\\x{1f}\\x{2e80}-\\x{2fdf}]")))
        << "a control character or a radical in place of a blank or an ideograph";
}

TEST(ReportPdf, EmptyPortraitSummaryPrintsOnePageOfEmptyRows)
{
    ListForm f(32, 37, 35.7);
    f.form.pageSetup() = StandardPageSetup(PageSetupKind::Portrait);
    const QString pdf = printPdf(f.form, "portrait.pdf");
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]"))) << info.toStdString();

    RecordingCanvas canvas;
    // The form's second print. With no names it must again give the 32 filler rows of the first
    // page.
    f.form.print(canvas);
    EXPECT_EQ(detailRows(canvas.pages[0], 4.0 + 35.7 + kRowHeight), 32);
}

TEST(ReportPdf, CellsHoldTheirWholeText)
{
    // Each text in a cell of `width` mm; the PDF's words are read back with
    // their boxes.
    const struct {
        const char *text;
        double width;
        Align align;
    } cases[] = {
        {"473.959", 7.0, Align::Right},               // a quantity wider than its cell
        {"35,481,975", 11.0, Align::Right},
        {"토공사 및 터파기", 14.0, Align::Left},          // Korean, squeezed
        // Characters whose glyphs the installed font shares with radicals,
        // compatibility forms or control characters.
        {"一金 壹萬貳千원整 見積書 貴下", 80.0, Align::Left},
        {"1～3층 – 2∼4층 〜 … · ≪비고≫", 80.0, Align::Left},
    };
    // Labels stand 10 mm apart and are 5 mm high, so words read back from the PDF can be matched
    // to their label by height alone.
    ReportForm form(StandardPageSetup(PageSetupKind::Portrait));
    Band &title = form.title(80);
    double y = 0;
    for (const auto &c : cases) {
        title.addLabel(QString::fromUtf8(c.text), QRectF(20, y, c.width, 5), c.align).text = QString::fromUtf8(c.text);
        y += 10;
    }
    const QString pdf = printPdf(form, "cells.pdf");
    const QString boxes = run("pdftotext", {"-bbox", pdf, "-"});
    // Captures xMin, yMin, xMax and the word, in that order; yMax is matched but not captured.
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    const double toPoints = 72 / 25.4;
    // The tool reports points from the page corner, while labels are placed in millimetres inside
    // the margins, so the margin is added before converting.
    const double left = form.pageSetup().margins.left + 20;
    y = form.pageSetup().margins.top;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const double top = y * toPoints, bottom = (y + 5) * toPoints;
        QStringList words;
        double xMin = 1e9, xMax = 0;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const auto m = it.next();
            const double wordTop = m.captured(2).toDouble();
            // Keeps the words whose top lies in this label's band, with one point of slack above.
            // The next label starts 5 mm below the band, about 14 points, so its words stay out.
            if (wordTop < top - 1 || wordTop > bottom) continue;
            words << m.captured(4);
            xMin = std::min(xMin, m.captured(1).toDouble());
            xMax = std::max(xMax, m.captured(3).toDouble());
        }
        // Also covers the case of no words found: the bounds would then keep their start values
        // and pass both checks below.
        EXPECT_EQ(words.join(u' ').toStdString(), std::string(c.text));
        EXPECT_GE(xMin, left * toPoints - 0.5);
        EXPECT_LE(xMax, (left + c.width) * toPoints + 0.5) << "the text runs out of its cell";
        y += 10;
    }
}

TEST(ReportPdf, NeighbouringCellsPrintOneRuleBetweenThem)
{
    // The summary's cells overlap their neighbours by one design pixel; the
    // printed page shows one thin rule per column edge, never two lines a
    // quarter millimetre apart. A filler row (no text) of the PDF is rendered
    // at 1200 dpi and one scan line across it counts the dark runs.
    ListForm f(0, 24);
    f.names = rowNames(2);
    const QString pdf = printPdf(f.form, "rules.pdf");
    const PageMargins m = f.form.pageSetup().margins;
    const double dpi = 1200, perMm = dpi / 25.4;
    // Five full rows and half of the sixth lie above this height. Only two names are printed, so
    // the row is a filler and no glyph can be taken for a rule.
    const double rowMiddle = m.top + kRowHeight + kRowHeight + 5.5 * kRowHeight;   // the sixth detail row
    const int x0 = int((m.left - 3) * perMm), y0 = int(rowMiddle * perMm);
    // The strip reaches 3 mm past the printed width on both sides, so the outermost rules are
    // inside it.
    const int width = int((f.form.pageSetup().width() + 6) * perMm);
    const QString prefix = testing_support::programFolder() + "Temp/rules";
    // With -singlefile the output is named exactly prefix.pgm, without a page number. The strip is
    // three pixels high and its middle line is the one scanned.
    run("pdftoppm", {"-r", QString::number(dpi), "-gray", "-f", "1", "-l", "1", "-x", QString::number(x0), "-y",
                     QString::number(y0), "-W", QString::number(width), "-H", "3", "-singlefile", pdf, prefix});
    QImage strip(prefix + ".pgm");
    ASSERT_FALSE(strip.isNull()) << "pdftoppm gave no image";
    std::vector<std::pair<int, int>> runs;   // first pixel, length
    for (int x = 0; x < strip.width(); ++x) {
        const bool dark = qGray(strip.pixel(x, 1)) < 160;
        if (!dark) continue;
        // A dark pixel right after the last run lengthens it, otherwise it starts a new one: dark
        // pixels 140 to 145 become {140, 6}.
        if (!runs.empty() && runs.back().first + runs.back().second == x) ++runs.back().second;
        else runs.push_back({x, 1});
    }
    ASSERT_EQ(runs.size(), kSummaryWidths.size() + 1) << "one rule per column edge";
    // A shared rule stands where the left cell's right edge is.
    double cellLeft = 0, edge = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "rule " << i);
        EXPECT_LE(runs[i].second / perMm, 0.3) << "a rule no wider than one line";
        // The middle of the run, turned back from pixels to millimetres from the left margin, the
        // same origin as the cell widths.
        const double at = (x0 + runs[i].first + runs[i].second / 2.0) / perMm - m.left;
        EXPECT_NEAR(at, edge, 0.1);
        if (i < kSummaryWidths.size()) {
            // The first rule is at 0 and the second at 13.2. The next cell starts one design pixel
            // before that, so the third is at 13.2 - kDesignPixel + 66.9.
            edge = cellLeft + kSummaryWidths[i];
            cellLeft = edge - kDesignPixel;
        }
    }
}

TEST(ReportForm, FillerRowsEmptyEveryLabelIncludingFixedCaptions)
{
    // A three-line change row: the captions of its lines are labels like the others.
    ReportForm form;
    // These two bands get no ruled cells, so the rectangle count at the end covers detail rows
    // alone.
    form.pageHeader(kRowHeight);
    form.columnHeader(kRowHeight);
    Band &detail = form.addBand(BandKind::Detail, 15.1);
    detail.addRuledRow(0, {66.9, 11.1, 30.4});
    const char *lines[] = {"당초", "변경", "증감"};
    const double tops[] = {1.6, 6.1, 10.6};
    for (int i = 0; i < 3; ++i)
        detail.addLabel(QStringLiteral("L%1").arg(i), QRectF(67, tops[i], 10, 4), Align::Center).text =
            QString::fromUtf8(lines[i]);
    detail.addLabel("LNoAdd", QRectF(1, 6.1, 60, 4));
    int current = 0;
    RowSource src;
    src.count = [] { return 2; };
    src.atEnd = [&] { return current >= 2; };
    src.fill = [&](Band &b) {
        // The captions are written again for each data row instead of relying on the text set at
        // layout, because a filler row empties the labels.
        for (int i = 0; i < 3; ++i) b.label(QStringLiteral("L%1").arg(i)).text = QString::fromUtf8(lines[i]);
        b.label("LNoAdd").text = QStringLiteral("철근콘크리트공사%1").arg(current + 1);
    };
    src.next = [&] { ++current; };
    UseRowFill(form, detail, src, 0, 10);
    RecordingCanvas canvas;
    ASSERT_EQ(form.print(canvas), 1);
    const QStringList texts = canvas.pages[0].strings();
    EXPECT_EQ(texts.count("당초"), 2) << "two data rows, eight filler rows without captions";
    EXPECT_EQ(texts.count("증감"), 2);
    EXPECT_EQ(canvas.pages[0].rects.size(), 30u) << "ten ruled rows of three cells";
}

TEST(ReportForm, GroupHeadersAndSubDetailsFollowTheFeed)
{
    // Each group prints its header, then its own lines; a group without lines
    // prints its header alone. There is no row fill.
    ReportForm form;
    form.pageHeader(14.8);
    form.columnHeader(11.4);
    Band &group = form.addBand(BandKind::GroupHeader, 7.9);
    group.addRuledRow(0, {266});
    group.addLabel("Name", QRectF(1, 0, 200, 7.9), Align::Left, FontSpec{9, true});
    Band &line = form.addBand(BandKind::SubDetail, kRowHeight);
    line.addRuledRow(0, {40.5, 27.3});
    line.addLabel("LNAME", QRectF(1, 0, 39, kRowHeight));
    const std::vector<std::pair<QString, int>> groups = {{"콘크리트 타설", 30}, {"거푸집", 0}, {"철근가공", 2}};
    size_t g = 0;
    // Minus one means the header of group g is still to print; from 0 on, it is the number of
    // lines already printed.
    int l = -1;
    // Each call returns one filled band, and nullptr ends the report. After a group's last line it
    // moves to the next group and calls itself once, since l is then -1 and that call returns a
    // header or nullptr. The empty "거푸집" thus gives its header, then directly "[철근가공]". Nothing
    // rewinds g, so this form prints only once.
    form.nextBand = [&]() -> Band * {
        if (g >= groups.size()) return nullptr;
        if (l < 0) {
            group.label("Name").text = QStringLiteral("[") + groups[g].first + u']';
            l = 0;
            return &group;
        }
        if (l < groups[g].second) {
            line.label("LNAME").text = groups[g].first + QStringLiteral(" %1").arg(++l);
            return &line;
        }
        ++g;
        l = -1;
        return form.nextBand();
    };
    RecordingCanvas canvas;
    EXPECT_EQ(form.print(canvas), 2);
    QStringList all;
    for (const Page &p : canvas.pages) all += p.strings();
    EXPECT_EQ(all.count("[거푸집]"), 1);
    // The blank at the end of the filter keeps the header out: "[콘크리트 타설]" has a bracket there,
    // while each line has a blank and its number.
    EXPECT_EQ(all.filter("콘크리트 타설 ").size(), 30);
    EXPECT_EQ(all.indexOf("[철근가공]") + 1, all.indexOf("철근가공 1"));
    // No band runs past the bottom of the printed area.
    const double bottom = StandardPageSetup(PageSetupKind::Landscape).height();
    for (const Page &p : canvas.pages)
        for (const QRectF &r : p.rects) EXPECT_LE(r.bottom(), bottom + 1e-6);
}
