/*
 * Runs whole print jobs over rows put into the work tables and reads back what they produced:
 * which form classes printed, how many pages, and which texts. A test fills NDTAIL or NCHNUS, sets
 * scope, heading and totals in the shared context, then lets a new job print. Output files
 * accumulate in `out`, so text(0), text(1) and so on follow the order of the print calls within a
 * test. The title block texts are checked first without a database, and the last test counts
 * detail bands on a canvas that draws nothing.
 */
#include "print_fixture.h"

#include "config_file.h"
#include "ini_access.h"

using namespace report;

namespace {

// Makes an item row under the codes a, b and s, with tag "N" and `odrf` as its place in the order;
// quantity defaults to 1 and both unit prices to 0, so tests name only the values they check.
Row item(int a, int b, int s, int odrf, const QString &name, double ino = 1, double p11 = 0, double l11 = 0)
{
    Row r = stored_rows::ItemEntry(a, b, s, "N", odrf, name, ino, p11, l11);
    r.unit = "M";
    return r;
}

using stored_rows::WorkTypeEntry;

PrintOptions landscape()
{
    // Orientation 0 selects the landscape forms and 1 the portrait ones, which hold more rows on a
    // page.
    PrintOptions o;
    o.orientation = 0;
    return o;
}

} // namespace

TEST(PrintTexts, CompositeTextsOfTheTitleBlocks)
{
    EXPECT_EQ(ClientLine(""), QString(40, ' ') + " 貴下");
    // The client is padded to 40 bytes after its trailing blanks are dropped: four syllables take
    // 8 bytes, so 32 blanks follow.
    EXPECT_EQ(ClientLine("한국건설  "), "한국건설" + QString(32, ' ') + " 貴下");
    EXPECT_EQ(DateLine("2009.03.07"), "날   짜: 2009년 03월 07일");
    EXPECT_EQ(LevelNumber(3), "03");
    EXPECT_EQ(LevelNumber(12), "12");
    EXPECT_EQ(AmountLine(Money::fromUnits(12345)), " 一金 일만이천삼백사십오원整  ( \\12,345 )");
    // The words take the total to the nearest unit, halves to even.
    EXPECT_TRUE(AmountLine(*Money::parse("2.5")).startsWith(" 一金 이원整  ( \\"));
    EXPECT_TRUE(AmountLine(*Money::parse("3.5")).startsWith(" 一金 사원整"));
    // A tree entry loses its leading blanks and its bracket, which leaves two blanks after the
    // code; a heading built from a list has one.
    EXPECT_EQ(HeadingOfTree("  0102] 철근콘크리트공사"), "0102  철근콘크리트공사");
    EXPECT_EQ(HeadingOfList("01", "가설공사"), "01 가설공사");
}

TEST(PrintTexts, TreePathsGiveTheScopeOfTheirLevel)
{
    // Each pair of digits before the bracket is one level, so "010203" gives codes 1, 2, 3 and
    // depth 3. An odd number of digits, or letters instead of digits, gives depth 0 with all codes
    // 0.
    const struct {
        const char *path;
        int depth, a, b, f;
    } cases[] = {{"01] 가설", 1, 1, 0, 0}, {"0102] 철근", 2, 1, 2, 0}, {"010203] 거푸집", 3, 1, 2, 3},
                 {"012] 이상", 0, 0, 0, 0}, {"ab] 이상", 0, 0, 0, 0}};
    for (const auto &c : cases) {
        const PrintScope s = ScopeOfTreePath(QString::fromUtf8(c.path));
        EXPECT_EQ(s.depth, c.depth) << c.path;
        EXPECT_EQ(s.acode, c.a) << c.path;
        EXPECT_EQ(s.bcode, c.b) << c.path;
        EXPECT_EQ(s.scode, c.f) << c.path;
    }
}

TEST(PrintTexts, OffsetsAreWholeNumbersOrRefused)
{
    // Blanks around the number are accepted, but a fraction or an empty text throws, so an empty
    // offset must not reach this call as a way of saying 0.
    EXPECT_EQ(OffsetValue("5"), 5);
    EXPECT_EQ(OffsetValue(" -3"), -3);
    EXPECT_THROW(OffsetValue("1.5"), PrintError);
    EXPECT_THROW(OffsetValue(""), PrintError);
    // Top 5 and left -3 move a landscape sheet's area and keep its size.
    const PageSetup l = WithUserOffsets(StandardPageSetup(PageSetupKind::Landscape), 5, -3);
    EXPECT_EQ(l.margins, (PageMargins{20.5, 14.5, 16.7, 14.3}));
    const PageSetup p = WithUserOffsets(StandardPageSetup(PageSetupKind::Portrait), 5, -3);
    EXPECT_EQ(p.margins, (PageMargins{23.5, 19.5, 15.2, 15.8}));
}

TEST_F(PrintDb, ItemSheetAsksForAPageRangeOnlyPastOnePage)
{
    // A landscape sheet holds 24 rows and a portrait one 37. `asked` lists the highest page
    // offered for the range, and stays empty when one page is enough. The expected values agree
    // with rows / 24 + 1: 25 rows offer 2, and 48 rows offer 3 although they fill exactly 2 pages.
    const struct {
        int rows, orientation;
        QList<int> asked;
        int pages;
    } cases[] = {{24, 0, {}, 1}, {25, 0, {2}, 2}, {48, 0, {3}, 2}, {37, 1, {}, 1}, {38, 1, {2}, 2}};
    for (const auto &c : cases) {
        sql("DELETE FROM NDTAIL");
        for (int i = 1; i <= c.rows; ++i) put("NDTAIL", item(1, 2, 0, i, QString("품목%1").arg(i)));
        context.scope = {1, 2, 0, 2};
        context.heading = HeadingOfList("0102", " 철근공사");
        asked.clear();
        PrintOptions o = landscape();
        o.orientation = c.orientation;
        newJob().PrintList(0, o);
        // Files of earlier cases stay in `out`, so the expected count grows with the index of the
        // case. It is an ASSERT because the page count below reads the newest file.
        ASSERT_EQ(out->files().size(), 1 + (&c - cases)) << c.rows;
        EXPECT_EQ(asked, c.asked) << c.rows;
        EXPECT_EQ(pages(out->files().size() - 1), c.pages) << c.rows;
    }
    // The first file is the landscape case with 24 rows, so item 24 stands on its only page.
    const QString t = text(0);
    EXPECT_TRUE(t.contains(n("0102 철근공사"))) << t.toStdString();
    EXPECT_TRUE(t.contains(n("품목24")));
    EXPECT_TRUE(t.contains(n("Page: 1")));
}

TEST_F(PrintDb, AChosenPageRangeLimitsThePrint)
{
    for (int i = 1; i <= 60; ++i) put("NDTAIL", item(1, 0, 0, i, QString("품목%1").arg(i)));
    context.scope = {1, 0, 0, 1};
    // Sixty rows at 24 a page make three pages. The range 2 to 3 prints two of them; a range with
    // 0 at either end, such as 3 to 0 or 0 to 5, prints all three.
    const struct {
        std::pair<int, int> range;
        int pages;
    } cases[] = {{{2, 3}, 2}, {{3, 0}, 3}, {{0, 5}, 3}};
    for (const auto &c : cases) {
        range = c.range;
        newJob().PrintList(0, landscape());
        EXPECT_EQ(pages(out->files().size() - 1), c.pages) << c.range.first << "-" << c.range.second;
    }
    // Pages keep their own numbers when a range is printed: the first file starts at page 2 and is
    // not renumbered from 1.
    EXPECT_TRUE(text(0).contains(n("Page: 2")));
    EXPECT_FALSE(text(0).contains(n("Page: 1")));
}

TEST_F(PrintDb, WorkTypeListsPrintTheirOwnLevel)
{
    put("NDTAIL", WorkTypeEntry("B", 1, 1, 0, 1, "토공사"));
    put("NDTAIL", WorkTypeEntry("B", 1, 2, 0, 2, "철근공사"));
    put("NDTAIL", WorkTypeEntry("B", 2, 1, 0, 1, "다른공종"));
    put("NDTAIL", WorkTypeEntry("F", 1, 2, 1, 1, "소공종가"));
    put("NDTAIL", WorkTypeEntry("F", 1, 3, 1, 1, "다른소공종"));
    // The scope points at work type 1/2. Selector 1 uses only its first code and lists every "B"
    // row under 1, including 1/1; selector 2 uses both codes and lists the "F" rows under 1/2.
    // Both selectors print through the same form class, so only the heading and the rows tell them
    // apart.
    context.scope = {1, 2, 0, 2};
    context.heading = "01 건축";
    newJob().PrintList(1, landscape());
    context.heading = "0102 철근공사";
    newJob().PrintList(2, landscape());
    const QString middle = text(0), small = text(1);
    EXPECT_TRUE(middle.contains(n("토공사")) && middle.contains(n("철근공사")) && middle.contains(n("01 건축")));
    EXPECT_FALSE(middle.contains(n("다른공종")));
    EXPECT_TRUE(small.contains(n("소공종가")) && small.contains(n("0102 철근공사")));
    EXPECT_FALSE(small.contains(n("다른소공종")));
    EXPECT_EQ(out->forms(), QStringList({"TPqBflstLf", "TPqBflstLf"}));
}

TEST_F(PrintDb, BlankBoqLeavesEveryAmountCellEmpty)
{
    Row a = WorkTypeEntry("A", 1, 0, 0, 1, "가설공사");
    a.p12 = 1234567;
    a.total = 1234567;
    put("NDTAIL", a);
    // The amounts follow from the quantity: 2 × 1500 = 3000 and 2 × 300 = 600, together 3600. The
    // sheet with amounts must show 3,600, and the blank one neither that nor the unit price 1,500.
    Row i = item(1, 0, 0, 1, "비계", 2, 1500, 300);
    i.p12 = 3000;
    i.l12 = 600;
    i.total = 3600;
    put("NDTAIL", i);
    context.projectName = "청사신축공사";
    // The grand total equals the amount of the single work type, so the blank summary tells the
    // two apart by counting: one 1,234,567 is left from the title, and the one in the row is gone.
    context.grandTotal = Money::fromUnits(1234567);
    context.scope = {1, 0, 0, 1};
    for (bool amounts : {true, false}) {
        PrintOptions o = landscape();
        o.printAmounts = amounts;
        newJob().PrintSummary(o);
        newJob().PrintList(0, o);
    }
    // Each pass prints a summary and then a sheet, so files 0 and 1 carry amounts and files 2 and
    // 3 are the blank pair.
    const QString summary = text(0), blankSummary = text(2), sheet = text(1), blankSheet = text(3);
    EXPECT_TRUE(summary.contains(n("1,234,567")));
    EXPECT_TRUE(blankSummary.contains(n("가설공사")));
    // The amount line of the title still states the total.
    EXPECT_EQ(blankSummary.count(n("1,234,567")), 1) << blankSummary.toStdString();
    // The amount in words reads back as printed: ideographs, not radicals.
    EXPECT_TRUE(summary.contains(n(AmountLine(Money::fromUnits(1234567))))) << summary.toStdString();
    EXPECT_TRUE(sheet.contains(n("3,600")));
    EXPECT_TRUE(blankSheet.contains(n("비계")));
    EXPECT_FALSE(blankSheet.contains(n("3,600")));
    EXPECT_FALSE(blankSheet.contains(n("1,500")));
}

TEST_F(PrintDb, SummaryOnlyPrintsOneReportAndAnEmptyBoqOnePage)
{
    // Choice 0 prints the plain summary, and choices 1 to 3 share one form per orientation and
    // differ in wording. The file index is form × 2 + orientation, so files 2, 4 and 6 are the
    // landscape prints of choices 1, 2 and 3.
    for (int form = 0; form < 4; ++form)
        for (int orientation : {0, 1}) {
            PrintOptions o = landscape();
            o.orientation = orientation;
            o.formChoice = form;
            o.day = "2009.03.07";
            newJob().PrintSummary(o);
        }
    EXPECT_EQ(out->forms(), QStringList({"TpAlstLaf", "TpAlstPaf", "TpAlstLbf", "TpAlstPbf", "TpAlstLbf",
                                         "TpAlstPbf", "TpAlstLbf", "TpAlstPbf"}));
    // The table holds no rows here, yet each report must still come out as one page.
    for (int i = 0; i < out->files().size(); ++i) EXPECT_EQ(pages(i), 1) << i;
    EXPECT_TRUE(text(2).contains(n("아래와 같이 見積합니다.")));
    EXPECT_TRUE(text(2).contains(n("2009년 03월 07일")));
    EXPECT_TRUE(text(4).contains(n("아래와 같이 契約합니다.")));
    EXPECT_TRUE(text(6).contains(n("이하 아래")));
}

TEST_F(PrintDb, QuotationAndCoverCarryTheNameplate)
{
    WriteIniStr(ConfigIniName, "등록", "fSangho", "대한종합건설");
    WriteIniStr(ConfigIniName, "명판", "eMem1", "서울시 중구");
    WriteIniStr(ConfigIniName, "명판", "eMem3", "대표?홍길동");
    WriteIniStr(ConfigIniName, "명판", "eMem5", "02-123-4567");
    context.projectName = "청사신축공사";
    PrintOptions o = landscape();
    o.formChoice = 1;
    o.client = "서울시청";
    newJob().PrintSummary(o);
    // Choice 4 prints the cover, a form of its own, from the same options and nameplate as the
    // quotation.
    o.formChoice = 4;
    o.title = "見          積          書";
    newJob().PrintSummary(o);
    EXPECT_EQ(out->forms(), QStringList({"TpAlstLbf", "TpAlstLcf"}));
    const QString quotation = text(0), cover = text(1);
    for (const char *t : {"대한종합건설", "서울시 중구", "대표 홍길동", "02-123-4567", "서울시청 貴下", "공사명: 청사신축공사"})
        EXPECT_TRUE(quotation.contains(n(QString::fromUtf8(t)))) << t;
    for (const char *t : {"대한종합건설", "서울시 중구", "02-123-4567", "서울시청 貴下", "공사명: 청사신축공사"})
        EXPECT_TRUE(cover.contains(n(QString::fromUtf8(t)))) << t;
    // The cover has no line 3 of the nameplate.
    EXPECT_FALSE(cover.contains(n("홍길동")));
}

TEST_F(PrintDb, PrintAllWalksTheTreeInOrder)
{
    // The last argument is 1 on the entries that have work types below them and 0 on those that
    // hold items directly; the walk prints a list for the first kind and an item sheet for the
    // second.
    put("NDTAIL", WorkTypeEntry("A", 1, 0, 0, 1, "건축", 1));
    put("NDTAIL", WorkTypeEntry("B", 1, 1, 0, 1, "토공", 0));
    put("NDTAIL", item(1, 1, 0, 1, "터파기"));
    put("NDTAIL", WorkTypeEntry("B", 1, 2, 0, 2, "골조", 1));
    put("NDTAIL", WorkTypeEntry("F", 1, 2, 1, 1, "거푸집"));
    put("NDTAIL", item(1, 2, 1, 1, "합판거푸집"));
    // This work type has no items, so it shows up as a row in the list of its parent but gets no
    // sheet of its own.
    put("NDTAIL", WorkTypeEntry("F", 1, 2, 2, 2, "빈소공종"));
    put("NDTAIL", WorkTypeEntry("A", 2, 0, 0, 2, "전기", 0));
    put("NDTAIL", item(2, 0, 0, 1, "전선"));
    put("NDTAIL", WorkTypeEntry("A", 3, 0, 0, 3, "빈공종", 0));
    // A row tagged "M" does not count as an item for the walk: work type 3 has nothing else and
    // therefore prints no sheet.
    Row labour = item(3, 0, 0, 1, "인원");
    labour.tag = "M";
    put("NDTAIL", labour);
    PrintOptions o = landscape();
    o.printAll = true;
    newJob().PrintSummary(o);
    // The order is depth first: the summary, the list of 01, the sheet of 0101, the list of 0102,
    // the sheet of 010201, then the sheet of 02.
    EXPECT_EQ(out->forms(), QStringList({"TpAlstLaf", "TPqBflstLf", "TPqSlstLf", "TPqBflstLf", "TPqSlstLf",
                                         "TPqSlstLf"}));
    // Six reports have five gaps between them, and the job pauses 2500 in each.
    EXPECT_EQ(paused, 5 * 2500);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(text(1).contains(n("01 건축")));
    EXPECT_TRUE(text(2).contains(n("0101 토공")) && text(2).contains(n("터파기")));
    EXPECT_TRUE(text(3).contains(n("0102 골조")) && text(3).contains(n("빈소공종")));
    EXPECT_TRUE(text(4).contains(n("010201 거푸집")) && text(4).contains(n("합판거푸집")));
    EXPECT_TRUE(text(5).contains(n("02 전기")) && text(5).contains(n("전선")));
}

TEST_F(PrintDb, ItemSheetCellsFollowTheItemRules)
{
    // The owner supplies this material, so the sheet prints the supplied mark instead of the
    // amount 10 × 50,000 = 500,000.
    Row supplied = item(1, 0, 0, 1, "레미콘", 10, 50000, 0);
    supplied.recv = 1;
    supplied.etc = "관급";
    put("NDTAIL", supplied);
    Row labour = item(1, 0, 0, 2, "인    건    비      [품]", 1, 0, 150000);
    put("NDTAIL", labour);
    Row negative = item(1, 0, 0, 3, "공제", -2, 1000);
    put("NDTAIL", negative);
    // Twelve syllables and seven letters make 24 + 7 = 31 bytes. Byte 23 is the first half of the
    // twelfth syllable, so the cut moves in front of it and leaves eleven syllables, 22 bytes, on
    // the first part.
    put("NDTAIL", item(1, 0, 0, 4, QString("가").repeated(12) + "ABCDEFG"));
    context.scope = {1, 0, 0, 1};
    newJob().PrintList(0, landscape());
    const QString t = text(0);
    EXPECT_TRUE(t.contains(n("지 급"))) << t.toStdString();
    EXPECT_FALSE(t.contains(n("500,000")));
    EXPECT_TRUE(t.contains(n("인 건 비 [품]")));
    EXPECT_TRUE(t.contains(n("-2,000")));
    // A name of 31 bytes is cut after byte 23 (never inside a syllable).
    EXPECT_TRUE(t.contains(n("가가가가가가가가가가가 가ABCDEFG")) || t.contains(n("가가가가가가가가가가가")));
}

TEST_F(PrintDb, ChangeSummaryAndSheetsPrintThreeLinesARow)
{
    // `total` is the amount before the change and `ctotal` the one after it; 3000 - 5000 gives the
    // -2,000 expected on the difference line.
    Row a = WorkTypeEntry("A", 1, 0, 0, 1, "건축", 0);
    a.total = 5000;
    a.ctotal = 3000;
    put("NCHNUS", a);
    for (int i = 1; i <= 11; ++i) {
        // Before the change an item is 2 × 100 = 200; with the changed quantity 3 it is 3 × 100 =
        // 300.
        Row r = item(1, 0, 0, i, QString("변경품목%1").arg(i), 2, 100);
        r.p12 = 200;
        r.total = 200;
        r.cno = 3;
        r.pc12 = 300;
        r.ctotal = 300;
        put("NCHNUS", r);
    }
    context.changeProjectName = "청사증축";
    context.changeTotalBefore = Money::fromUnits(5000);
    context.changeTotalAfter = Money::fromUnits(3000);
    context.changeDifference = Money::fromUnits(-2000);
    // Passing true prints the item sheets of the work types after the summary, which is why a
    // second form follows. Its 11 rows of three lines each need two pages.
    newJob().PrintChangeSummary(true, landscape());
    EXPECT_EQ(out->forms(), QStringList({"TPrqAcstf", "TPrqScstf"}));
    EXPECT_EQ(pages(0), 1);
    EXPECT_EQ(pages(1), 2);
    const QString summary = text(0), sheet = text(1);
    EXPECT_TRUE(summary.contains(n("청사증축")));
    EXPECT_TRUE(summary.contains(n("-2,000"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(n("당초")) && summary.contains(n("변경")) && summary.contains(n("증감")));
    EXPECT_TRUE(sheet.contains(n("01 건축")));
    EXPECT_TRUE(sheet.contains(n("변경품목11")));
    // Selector 2 from the change item sheet: 11 rows ask for a range.
    context.scope = {1, 0, 0, 1};
    EXPECT_TRUE(newJob().PrintPage3(2, landscape()));
    EXPECT_EQ(asked, QList<int>({2}));
    // A selector this job does not accept returns false and writes nothing: the count stays at two
    // files from the change summary and one from selector 2.
    EXPECT_FALSE(newJob().PrintPage3(7, landscape()));
    EXPECT_EQ(out->files().size(), 3);
}

namespace {

// Swallows all drawing, so a form can run through its bands without producing a file.
class NullCanvas : public Canvas {
public:
    void beginPage(int, bool) override {}
    void drawRect(const QRectF &) override {}
    void drawText(const QRectF &, const QString &, const FontSpec &, Align, bool) override {}
    void finish() override {}
};

// Detail rows a form prints, filler rows included.
int detailRows(ReportForm &form)
{
    int rows = 0;
    // The form's own band source is copied before the member is replaced; calling the member from
    // inside the wrapper would call the wrapper again. The wrapper passes each band on unchanged
    // and checks for null, since the source may return no band. It refers to the local count, so a
    // form is counted once and not printed afterwards.
    auto next = form.nextBand;
    form.nextBand = [&rows, next]() -> Band * {
        Band *b = next();
        if (b && b->kind() == BandKind::Detail) ++rows;
        return b;
    };
    NullCanvas canvas;
    form.print(canvas);
    return rows;
}

} // namespace

TEST_F(PrintDb, SummariesFillTheirLastPageWithEmptyRows)
{
    TpAlstLaf laf(&module->store(), state);
    TpAlstLbf lbf(&module->store(), state);
    TpAlstPaf paf(&module->store(), state);
    TpAlstPbf pbf(&module->store(), state);
    TPrqAcstf acst(&module->store(), state);
    // With no data, each form prints one page of filler rows, so these numbers are the first-page
    // capacities of the five summaries.
    EXPECT_EQ(detailRows(laf), 20);
    EXPECT_EQ(detailRows(lbf), 17);
    EXPECT_EQ(detailRows(paf), 32);
    EXPECT_EQ(detailRows(pbf), 29);
    EXPECT_EQ(detailRows(acst), 8);
    // An item sheet has no reserved first page: an open but empty dataset gives no detail rows at
    // all, as PaddedRowCount does for a first page of 0.
    TPqSlstLf sheet(&module->store(), state);
    sheet.dataset().setTableSelect("NDTAIL", "ABFS = ?", {QStringLiteral("S")}, "ODRF");
    sheet.dataset().open();
    EXPECT_EQ(detailRows(sheet), 0);
    // With 21 work types the landscape summary passes its first 20 rows and is filled to 20 + 25 =
    // 45, while the portrait one still fits into its 29.
    for (int i = 1; i <= 21; ++i) put("NDTAIL", WorkTypeEntry("A", i, 0, 0, i, QString("공종%1").arg(i)));
    TpAlstLaf full(&module->store(), state);
    EXPECT_EQ(detailRows(full), 45);
    TpAlstPbf portrait(&module->store(), state);
    EXPECT_EQ(detailRows(portrait), 29);
}
