/*
 * Runs the workbench's spreadsheet exports against a replacement desktop, then reads the resulting
 * workbooks back to check cell texts, alignment, merges, borders and user messages. A test that
 * exports creates a Desktop first, because its constructor swaps in the hooks, message handler and
 * opener that the export will meet. The export hands the path of its workbook to that opener, and
 * the test reads the path back and looks cells up by address. The title tests call plain functions
 * and need no Desktop. Sheet names, blanks inside labels and cell addresses are compared
 * literally, so a layout change has to be made here too.
 */
#include "breakdown_sheet_export.h"
#include "price_comparison_export.h"
#include "cost_statement_export.h"
#include "labour_summary_export.h"
#include "workbench_export.h"

#include "firebird.h"
#include "test_support.h"
#include "user_message.h"
#include "workbench_fixture.h"
#include "xlsx_reader.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace workbench;

namespace {

// The desktop's side of an export: the workbooks handed over and the messages.
struct Desktop {
    // Paths and message texts are kept in the order they arrive, so opened[0] is the first
    // workbook exported in the test.
    QStringList opened, messages;
    // The opener reads this at the moment of the call, so a test can set it to false after
    // construction, as long as it does so before exporting.
    bool opens = true;
    ExportHooks oldHooks;
    MessageHandler oldMessages;
    excel::Application::Opener oldOpener;
    Desktop()
    {
        // Reports a printer as installed, so the outcome does not hang on the machine running the
        // tests.
        ExportHooks h;
        h.printerInstalled = [] { return true; };
        oldHooks = SetExportHooks(h);
        // This lambda and the opener below capture this, so the object must stay where it was
        // built until its destructor has put the old handlers back. A copy would restore them a
        // second time while the lambdas still pointed at the original.
        oldMessages = SetMessageHandler([this](MsgKind, const QString &text, const QString &) {
            messages << text;
            return true;
        });
        oldOpener = excel::Application::SetDesktopOpener([this](const QString &p) {
            opened << p;
            return opens;
        });
        // The Temp folder is emptied at the start and not in the destructor, so files from a
        // failed test can still be inspected until the next Desktop is built.
        QDir(testing_support::programFolder() + "Temp").removeRecursively();
    }
    // Runs on an early return from a failed ASSERT as well, so one failing test does not leave its
    // handlers behind for the next.
    ~Desktop()
    {
        SetExportHooks(oldHooks);
        SetMessageHandler(oldMessages);
        excel::Application::SetDesktopOpener(oldOpener);
    }
};

const BreakdownHeading kHeading{QStringLiteral("콘크리트타설"), QStringLiteral("25-240-12"), QStringLiteral("m3")};

} // namespace

// The blanks are written as counts to make the padding exact: the name's 6 syllables are followed
// by 23 blanks, and the specification's 9 characters by 12, which makes 21.
TEST(BreakdownExport, TitleFillsNameAndSpecificationToTheirWidths)
{
    EXPECT_EQ(BreakdownSheetTitle(kHeading),
              QStringLiteral("대가명: 콘크리트타설") + QString(23, u' ') + QStringLiteral("규격: 25-240-12") +
                  QString(12, u' ') + QStringLiteral("단위: m3 당"));
}

TEST(BreakdownExport, AnEmptyBreakdownStartsNothing)
{
    Desktop desk;
    // The result is true although no workbook is made, so true means nothing failed, not that a
    // file exists.
    EXPECT_TRUE(ExportListBreakdown(kHeading, {}, {}));
    EXPECT_TRUE(desk.opened.isEmpty());
    EXPECT_TRUE(desk.messages.isEmpty());
}

TEST(BreakdownExport, LinesAmountsAndTotalsAsTheSheetShowsThem)
{
    Desktop desk;
    // The third argument is the quantity, followed by the material and labour prices. The first
    // line thus gives 2 x 1000.55 = 2001.1 of material, and the second 1.5 x 333.33 = 499.995 of
    // labour.
    std::vector<BoqRow> lines{KeyLine("P", 1, 2, 1000.55, 0, 0), KeyLine("L", 2, 1.5, 0, 333.33),
                              KeyLine("P", 3, 2, 700, 10)};
    lines[0].STAN = QStringLiteral("2020-03");
    lines[0].ETC = QStringLiteral("p-12-3");
    // Turns the third line into supplied material by moving its 700 from PCST11 to RECV. The
    // line's amounts must be recalculated after this and before the totals are summed, or both
    // would still carry the old price.
    lines[2].RECV = 700;
    lines[2].PCST11 = 0;
    rollup::SetBreakdownLineAmounts(lines[2]);
    const LineTotals totals = rollup::SumBreakdownLines(lines);
    ASSERT_TRUE(ExportListBreakdown(kHeading, lines, totals));
    // Stops the test here if nothing was opened, since the next line indexes the list.
    ASSERT_EQ(desk.opened.size(), 1);
    const xlsx_test::Workbook book = xlsx_test::Read(desk.opened[0]);
    const xlsx_test::Sheet &s = book.sheet(QStringLiteral("단위일위대가표"));
    EXPECT_EQ(s.cells["B1"].text, BreakdownSheetTitle(kHeading));
    EXPECT_EQ(s.merges, QVector<QString>{"B1:M1"});
    EXPECT_EQ(s.cells["M2"].text, "비    고");

    EXPECT_EQ(s.cells["C3"].text, "2020-03");
    EXPECT_FALSE(s.cells["C3"].isNumber) << "a specification stays text";
    EXPECT_EQ(s.cells["E3"].text, "2");
    // The fraction is cut, not rounded: 1000.55 shows as 1000. The amount in G3 still comes from
    // the full price, 2001.1 and not 2000.
    EXPECT_EQ(s.cells["F3"].text, "1000") << "whole units of the price";
    EXPECT_EQ(s.cells["G3"].text.trimmed(), "2,001.1");
    EXPECT_EQ(book.styleAt(s, "G3").horizontal, "right");
    EXPECT_TRUE(s.cells["H3"].text.isEmpty()) << "a zero price leaves its cell empty";
    EXPECT_TRUE(s.cells["I3"].text.isEmpty());
    EXPECT_EQ(book.styleAt(s, "I3").horizontal, "right") << "alignment set on empty cells too";
    // The hyphens of ETC are dropped on the way to the remark column: p-12-3 becomes p123.
    EXPECT_EQ(s.cells["M3"].text, "p123");

    // 499.995 is cut to one decimal, where rounding would have shown 500.0.
    EXPECT_EQ(s.cells["I4"].text.trimmed(), "499.9");
    EXPECT_EQ(s.cells["L4"].text.trimmed(), "499.9");
    EXPECT_TRUE(s.cells["G4"].text.isEmpty()) << "a zero material amount";

    // For supplied material this label takes the place of the amount, with its blanks and
    // centring.
    EXPECT_EQ(s.cells["G5"].text, "지   급     ");
    EXPECT_EQ(book.styleAt(s, "G5").horizontal, "center");
    // Only the labour counts, 2 x 10 = 20.0; the supplied 2 x 700 = 1400 does not appear.
    EXPECT_EQ(s.cells["L5"].text.trimmed(), "20.0") << "supplied material is left out of the line total";

    EXPECT_EQ(s.cells["B6"].text, "      계");
    // Separators and padding are stripped so that only the digits of the total are compared.
    EXPECT_EQ(s.cells["G6"].text.remove(u',').trimmed().toStdString(), "2001");
    EXPECT_EQ(s.cells["I6"].text.remove(u',').trimmed().toStdString(), "519");
    EXPECT_TRUE(s.cells["K6"].text.isEmpty()) << "a zero total";
    // 2001 + 519 = 2520. Adding before cutting, 2001.1 + 519.9, would give 2521.
    EXPECT_EQ(s.cells["L6"].text.remove(u',').trimmed().toStdString(), "2520") << "the grand total sums the whole parts";
}

TEST(BreakdownExport, TwentySixLinesPutTheTotalsBelowThePrintedBlock)
{
    Desktop desk;
    std::vector<BoqRow> lines;
    // Lines start in row 3, so 26 of them end in row 28, the last row with the block's hair
    // border, and push the totals to row 29.
    for (int i = 1; i <= 26; ++i) lines.push_back(KeyLine("P", i, 1, 10));
    ASSERT_TRUE(ExportListBreakdown(kHeading, lines, rollup::SumBreakdownLines(lines)));
    const xlsx_test::Workbook book = xlsx_test::Read(desk.opened.at(0));
    const xlsx_test::Sheet &s = book.sheet(QStringLiteral("단위일위대가표"));
    EXPECT_EQ(s.cells["B28"].text, "줄26");
    EXPECT_EQ(s.cells["B29"].text, "      계");
    EXPECT_EQ(book.styleAt(s, "M28").bottom.style, "hair");
    EXPECT_NE(book.styleAt(s, "M29").bottom.style, "hair");
}

TEST(PriceComparisonExport, SourcePricesPagesAndTheAppliedPrice)
{
    Desktop desk;
    EXPECT_TRUE(ExportPriceComparison(QStringLiteral("본관"), {"물가자료", "가격정보", "시중단가"}, {}));
    EXPECT_TRUE(desk.opened.isEmpty()) << "an empty comparison starts nothing";

    PriceRow a;
    a.NAME = QStringLiteral("레미콘");
    a.STAN = QStringLiteral("1-2");
    a.UNIT = QStringLiteral("m3");
    a.PCST11 = 65000;
    // The .7 is there to show that the price is cut: rounding would give 65001 in E3.
    a.PCSTA = 65000.7;
    a.PAGEA = QStringLiteral("0123");
    a.PCSTC = 70000;
    ASSERT_TRUE(ExportPriceComparison(QStringLiteral("본관"), {"물가자료", "가격정보", "시중단가"}, {a}));
    const xlsx_test::Workbook book = xlsx_test::Read(desk.opened.at(0));
    // The leading blank belongs to the sheet name, and the lookup has to include it.
    const xlsx_test::Sheet &s = book.sheet(QStringLiteral(" 자재단가대비표"));
    EXPECT_EQ(s.cells["B1"].text, "공사명: 본관");
    EXPECT_EQ(s.cells["E2"].text, "물가자료");
    // The first source starts at E and the third at I, because a price and its page reference take
    // two columns for each of the first two.
    EXPECT_EQ(s.cells["I2"].text, "시중단가");
    EXPECT_EQ(s.cells["C3"].text, "1-2");
    EXPECT_FALSE(s.cells["C3"].isNumber);
    EXPECT_EQ(s.cells["E3"].text, "65000") << "whole units";
    EXPECT_EQ(s.cells["F3"].text, "0123") << "a page reference stays text";
    EXPECT_TRUE(s.cells["G3"].text.isEmpty()) << "a zero price leaves its cell empty";
    EXPECT_EQ(s.cells["J3"].text, "65000");
    EXPECT_TRUE(s.cells["K3"].text.isEmpty());
    // The border reaches row 28 even with a single price row, so the block's size does not follow
    // the data.
    EXPECT_EQ(book.styleAt(s, "K28").bottom.style, "hair");
}

TEST(CostStatementExport, TheFormTakesTheGridTextsAndItsFixedNames)
{
    Desktop desk;
    CostStatementGrid boq(CostStatementGrid::Page::Boq);
    EXPECT_TRUE(ExportCostStatement(boq, QStringLiteral("본관"), false));
    EXPECT_TRUE(desk.opened.isEmpty()) << "no top work type: nothing happens";

    // The arguments are column, then row, and grid row r lands in sheet row r + 4. Row 1 is
    // therefore read back from row 5, with grid columns 1, 2 and 3 in D, F and G.
    boq.setCell(1, 1, QStringLiteral("직접재료비"));
    boq.setCell(2, 1, QStringLiteral("1,000,000"));
    boq.setCell(3, 1, QStringLiteral("재료비"));
    // Row 4 lands in sheet row 8, whose name is fixed by the form, so this text must not show up
    // in D8.
    boq.setCell(1, 4, QStringLiteral("아무이름"));
    boq.setCell(1, 25, QStringLiteral("부가가치세"));
    ASSERT_TRUE(ExportCostStatement(boq, QStringLiteral("본관"), true));
    CostStatementGrid change(CostStatementGrid::Page::Change);
    change.setCell(4, 2, QStringLiteral("-500"));
    change.setCell(6, 2, QStringLiteral("비고"));
    ASSERT_TRUE(ExportCostStatement(change, QStringLiteral("별관"), true));
    ASSERT_EQ(desk.opened.size(), 2) << "two exports, two workbooks";

    const xlsx_test::Workbook book = xlsx_test::Read(desk.opened[0]);
    const xlsx_test::Sheet &s = book.sheet(QStringLiteral("원가계산서"));
    // Everything else the workbook shows is what it showed when it was built
    // whole in memory.
    const QString difference = xlsx_test::DifferenceFromDescription(
        book, testing_support::sourceFolder() + QStringLiteral("tests/pricing/workbench/workbooks/cost-statement.txt"));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    EXPECT_EQ(s.cells["B1"].text, "공 사 원 가 계 산 서");
    EXPECT_EQ(s.cells["B3"].text, "공사명: 본관");
    EXPECT_TRUE(s.merges.contains("B3:I3")) << "one column beyond the table";
    EXPECT_TRUE(s.merges.contains("B1:H2"));
    EXPECT_EQ(s.cells["E5"].text, "(1)");
    EXPECT_FALSE(s.cells["E5"].isNumber);
    EXPECT_EQ(s.cells["E33"].text, "(29)");
    EXPECT_EQ(s.cells["D5"].text, "직접재료비");
    // The grid's text 1,000,000 loses its separators on the way to the cell.
    EXPECT_EQ(s.cells["F5"].text, "1000000");
    EXPECT_EQ(book.styleAt(s, "F5").horizontal, "right");
    EXPECT_EQ(s.cells["G5"].text, "  재료비");
    EXPECT_EQ(book.styleAt(s, "G5").horizontal, "left");
    EXPECT_EQ(s.cells["D8"].text, "소                        계") << "a fixed name, not the grid's";
    EXPECT_EQ(s.cells["B29"].text, "부가가치세");
    EXPECT_EQ(s.cells["B33"].text, "총           합            계");
    EXPECT_EQ(s.cells["C5"].text, "재");
    EXPECT_EQ(s.cells["B22"].text, "가");

    const xlsx_test::Workbook book2 = xlsx_test::Read(desk.opened[1]);
    const xlsx_test::Sheet &c = book2.sheet(QStringLiteral("원가계산서"));
    // This page's table is wider, so the merge for the project name ends at K instead of I.
    EXPECT_TRUE(c.merges.contains("B3:K3"));
    EXPECT_EQ(c.cells["H2"].text, "");
    EXPECT_EQ(c.cells["H4"].text, "차    감    액");
    EXPECT_EQ(c.cells["H6"].text, "-500");
    EXPECT_EQ(c.cells["J6"].text, " 비고");
}

TEST(LabourSummaryExport, TitleByTheOpeningWindow)
{
    // When the window text is given it wins over the code and name. Its leading blanks go and the
    // bracket becomes a blank, which together with the one already there leaves two.
    EXPECT_EQ(LabourSheetTitle(QStringLiteral("  0102] 골조공사"), QStringLiteral("01-02"), QStringLiteral(" 골조")),
              QStringLiteral("0102  골조공사"));
    // Without a window text the title is code, full stop and name; the gap after the full stop is
    // the name's own leading blank.
    EXPECT_EQ(LabourSheetTitle(std::nullopt, QStringLiteral("01-02"), QStringLiteral(" 골조")),
              QStringLiteral("01-02. 골조"));
}

TEST(LabourSummaryExport, ZerosLeaveTheTestedColumnsEmpty)
{
    Desktop desk;
    LabourSummaryRow a;
    a.NAME = QStringLiteral("철근");
    a.STAN = QStringLiteral("10-13");
    a.UNIT = QStringLiteral("톤");
    a.INO = 10;
    a.LRTE = 5;
    a.LNO[0] = 0.5;
    // Only the name is set, so this row shows what columns E to H do with zeros.
    LabourSummaryRow zero;
    zero.NAME = QStringLiteral("영");
    ASSERT_TRUE(ExportLabourSummary(QStringLiteral("제목"), {"철근공", "보통인부"}, {a, zero}));
    const xlsx_test::Workbook book = xlsx_test::Read(desk.opened.at(0));
    const xlsx_test::Sheet &s = book.sheet(QStringLiteral(" 인건비산출표"));
    EXPECT_EQ(s.cells["B1"].text, "제목");
    EXPECT_EQ(s.cells["H2"].text, "철근공");
    EXPECT_EQ(s.cells["C3"].text, "10-13");
    EXPECT_EQ(s.cells["E3"].text, "10");
    EXPECT_TRUE(s.cells["F3"].isNumber);
    EXPECT_EQ(s.cells["F3"].text, "5");
    EXPECT_EQ(s.cells["G3"].text, "10.5");
    EXPECT_FALSE(s.cells["H3"].text.isEmpty());
    for (const char *cell : {"E4", "F4", "G4", "H4"}) EXPECT_TRUE(s.cells[cell].text.isEmpty()) << cell;
}

TEST(WorkbenchExport, AFailureIsToldOnceUnderTheTransferThatStopped)
{
    const QString failed = QStringLiteral("엑셀 전송에 실패했습니다.\n");
    struct Case {
        const char *what;
        std::function<void(ExcelExport &)> body;
        // Copied into the Desktop as its opener's answer.
        bool opens;
        // The expected return value of RunWorkbenchExport. It is false only where the body throws
        // or is refused; a finished workbook that cannot be opened still counts as exported.
        bool exported;
        QString told;   // empty: nothing told
    };
    // In the database case the engine's own text, connection lost to database, is replaced by a
    // general sentence in what the user reads.
    const Case cases[] = {
        {"a sheet name the application refuses",
         [](ExcelExport &ex) { ex.FirstSheet(QStringLiteral("인건비/산출표")); }, true, false,
         failed + QStringLiteral("시트 이름으로 쓸 수 없습니다: 인건비/산출표")},
        {"an engine error while the sheet is filled",
         [](ExcelExport &) { throw db::Error(QStringLiteral("connection lost to database")); }, true, false,
         failed + QStringLiteral("데이타베이스 작업에 실패했습니다.")},
        {"a workbook no program opens: the transfer itself is done",
         [](ExcelExport &ex) { ex.FirstSheet(QStringLiteral(" 인건비산출표")); }, false, true,
         QStringLiteral("엑셀 파일을 열 수 없습니다.\n통합 문서를 보여 줄 프로그램을 찾지 못했습니다.\n")},
        {"a finished transfer", [](ExcelExport &ex) { ex.FirstSheet(QStringLiteral(" 인건비산출표")); }, true, true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each case, so messages from one case cannot be counted in the next.
        Desktop desk;
        desk.opens = c.opens;
        EXPECT_EQ(RunWorkbenchExport(c.body), c.exported);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(desk.messages.isEmpty()) << desk.messages.join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(desk.messages.size(), 1) << desk.messages.join(u'|').toStdString();
        // The saved workbook's place follows the fixed opening of the message.
        EXPECT_TRUE(desk.messages[0].startsWith(c.told)) << desk.messages[0].toStdString();
        // The exact text can be compared only here, because the message about an unopened workbook
        // goes on with a file location after the fixed part.
        if (c.opens) {
            EXPECT_EQ(desk.messages[0], c.told);
        }
    }
}
