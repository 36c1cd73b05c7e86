// The BOQ and change-BOQ exports on small documents in a real work
// database, read back from the workbook they hand over.
#include "document_exports.h"
#include "export_fixture.h"

#include <QRegularExpression>

using namespace document_export;

namespace {

// Drops the default sheets left at the end of the book so a test can name just the sheets the
// export made. It stops at the first name that does not start with "Sheet", so a default sheet in
// front of an exported one would stay in the list and fail the comparison.
QStringList written(const xlsx_test::Workbook &book)
{
    QStringList names = book.sheetNames();
    while (!names.isEmpty() && names.last().startsWith(QLatin1String("Sheet"))) names.removeLast();
    return names;
}

// A missing address yields a default cell with empty text, so the isEmpty() checks below accept a
// cell never written as well as one written empty. An address mistyped in such a check would
// therefore pass unnoticed.
QString text(const xlsx_test::Sheet &s, const char *address) { return s.cells.value(QLatin1String(address)).text; }

// A BOQ of every level: top 01 with items, top 02 without items, a ratio
// row, top 03 with middle 01 (items) and middle 02 (small 01 and 04 with
// items, small 02 without), top 12 with items.
std::vector<ChangeRow> branchyBoq()
{
    // Codes and order numbers differ on purpose: the integers after the level letter are the codes
    // of the three levels, and the fourth is the order number that appears in sheet names. Top
    // code 5 has number 12 and becomes "12내역서"; small 3/8/3 has number 4 and becomes "030204". The
    // 1 after a name marks a row that gets a level sheet of its own instead of an item sheet.
    // Small 02 owns just an "M" row, which does not count as an item, so it gets no sheet.
    return {
        WorkType("A", 1, 0, 0, 1, QStringLiteral("가설공사")),
        WorkType("A", 2, 0, 0, 2, QStringLiteral("빈공사")),
        WorkType("A", 9, 0, 0, 4, QStringLiteral("공과잡비"), 0, "R"),
        WorkType("A", 3, 0, 0, 3, QStringLiteral("건축공사"), 1),
        WorkType("A", 5, 0, 0, 12, QStringLiteral("기계설비"), 0),
        WorkType("B", 3, 7, 0, 1, QStringLiteral("토공"), 0),
        WorkType("B", 3, 8, 0, 2, QStringLiteral("골조"), 1),
        WorkType("F", 3, 8, 1, 1, QStringLiteral("기초"), 0),
        WorkType("F", 3, 8, 2, 2, QStringLiteral("빈소공종"), 0),
        WorkType("F", 3, 8, 3, 4, QStringLiteral("벽체"), 0),
        Item(1, 0, 0, 1, QStringLiteral("비계")),
        Item(5, 0, 0, 1, QStringLiteral("배관")),
        Item(3, 7, 0, 1, QStringLiteral("터파기")),
        Item(3, 8, 1, 1, QStringLiteral("철근")),
        Item(3, 8, 3, 1, QStringLiteral("벽돌")),
        Item(3, 8, 2, 2, QStringLiteral("노임"), 1, 0, 0, 0, "M"),
    };
}

} // namespace

// Pins the order of the sheets: each work type is followed by its whole branch before the next one
// starts, so 0302 brings 030201 and 030204 before 12 appears.
TEST_F(ExportDbTest, BoqWorkbookFollowsTheListsDepthFirst)
{
    insert(branchyBoq());
    ASSERT_TRUE(ExportBoqWorkbook(*dm, QStringLiteral("본관 신축")));
    EXPECT_TRUE(messages.isEmpty());
    const xlsx_test::Workbook book = lastBook();
    // Top 02 and small 030202 are missing here although both are listed on the level sheets above
    // them. Being listed and having a sheet are separate decisions.
    EXPECT_EQ(book.sheetNames(),
              (QStringList{"【내역서집계】", "01내역서", "03【중공종】", "0301내역서", "0302【소공종】", "030201내역서",
                           "030204내역서", "12내역서", "Sheet3"}))
        << "no sheet for a work type without items nor for the ratio row; default sheets stay after";
    const xlsx_test::Sheet &sum = book.sheet("【내역서집계】");
    EXPECT_TRUE(sum.active);
    EXPECT_EQ(text(sum, "B1"), "공사명:본관 신축");
    EXPECT_EQ(text(sum, "B3"), "1") << "plain order number";
    EXPECT_EQ(text(sum, "C3"), " 가설공사");
    // The ratio row was inserted third but has order number 4, so it lands on the fourth list row:
    // 2 header rows + 4 = row 6.
    EXPECT_EQ(text(sum, "C6"), " 공과잡비") << "the ratio row is listed";
    EXPECT_EQ(text(sum, "E3"), " 식");
    EXPECT_EQ(text(book.sheet("0302【소공종】"), "B1"), "0302 골조");
    // Small 01, 02 and 04 fill rows 3, 4 and 5. The one without items keeps its row, which is why
    // number 04 is found at C5 and not at C4.
    EXPECT_EQ(text(book.sheet("0302【소공종】"), "C5"), " 벽체");
    EXPECT_EQ(text(book.sheet("030204내역서"), "B1"), "030204 벽체");
    EXPECT_EQ(text(book.sheet("030204내역서"), "B3"), "벽돌");
    EXPECT_EQ(text(book.sheet("03【중공종】"), "B1"), "03 건축공사");
}

// Checks cell by cell what one level sheet and one item sheet contain, with rows chosen so that
// each column meets a special value: a fraction, a negative, a zero, a supplied material and texts
// a spreadsheet could misread.
TEST_F(ExportDbTest, BoqSheetsCarryTheirLayouts)
{
    // The numbers after an item's name are quantity and the unit prices of material, labour and
    // expense. A name starting with "=" would be taken for a formula if it were entered bare.
    std::vector<ChangeRow> rows = {WorkType("A", 1, 0, 0, 1, QStringLiteral("=토공사")),
                                   Item(1, 0, 0, 1, QStringLiteral("레미콘"), 12.5, 1000, 200.4, 0),
                                   Item(1, 0, 0, 2, QStringLiteral("시멘트"), 10, 5000, 300, 10),
                                   Item(1, 0, 0, 3, QStringLiteral("미정"), 0, 100, 0, 0),
                                   Item(1, 0, 0, 4, QStringLiteral("인부"), 2, 0, 0, 0, "M")};
    // 1234567.9 must come out as 1234567, which tells cutting off from rounding: rounding would
    // give 1234568.
    rows[0].PCST12 = 1234567.9;
    rows[0].LCST12 = -1234;
    rows[0].CSTTAL = 1233333;
    rows[0].ETC = QStringLiteral("A-1");
    rows[1].STAN = QStringLiteral("25-240-15");
    rows[1].ETC = QStringLiteral("도-면-1");
    rows[2].RECV = 1;   // supplied by the client
    rows[2].PCST12 = 0;
    // The total has to be set again because the client's material is not part of it. Labour is 10
    // x 300 = 3000 and expense 10 x 10 = 100, which gives the 3100 expected at L4.
    rows[2].CSTTAL = rows[2].LCST12 + rows[2].SCST12;
    insert(rows);
    ASSERT_TRUE(ExportBoqWorkbook(*dm, QStringLiteral("본관")));
    const xlsx_test::Workbook book = lastBook();
    ASSERT_EQ(written(book), (QStringList{"【내역서집계】", "01내역서"}));

    const xlsx_test::Sheet &sum = book.sheet("【내역서집계】");
    EXPECT_EQ(sum.merges, QVector<QString>{"B1:I1"});
    EXPECT_EQ(text(sum, "C2"), "공        종        명");
    EXPECT_EQ(text(sum, "J2"), "비       고");
    EXPECT_EQ(text(sum, "C3"), " =토공사") << "kept as text";
    EXPECT_EQ(text(sum, "D3"), "1");
    EXPECT_EQ(text(sum, "F3"), "1234567") << "the whole part";
    EXPECT_EQ(text(sum, "G3"), "-1234");
    EXPECT_TRUE(text(sum, "H3").isEmpty()) << "zero amounts stay empty";
    EXPECT_EQ(text(sum, "J3"), "A-1");
    // The grid fills a whole printed page even for one row: title, captions and 26 list rows end
    // at row 28, and row 29 is already outside.
    EXPECT_EQ(book.styleAt(sum, "J28").bottom.style, "hair");
    EXPECT_NE(book.styleAt(sum, "J29").bottom.style, "hair");
    EXPECT_EQ(book.styleAt(sum, "B2").fillRgb, "FFC0C0C0");
    EXPECT_EQ(sum.orientation, "landscape");

    const xlsx_test::Sheet &items = book.sheet("01내역서");
    EXPECT_EQ(items.merges, QVector<QString>{"B1:M1"});
    EXPECT_EQ(text(items, "B1"), "01 =토공사");
    const QStringList captions{"명          칭", "규       격 ", "단 위", "수  량", "자재단가", "자재금액",
                               "노무단가", "노무금액", "경비단가", "경비금액", "계", "비    고"};
    // Captions start in column B, so index 0 is B2 and index 11 is M2. Column A is a narrow margin
    // without a caption.
    for (int c = 0; c < captions.size(); ++c) {
        const QString a = QChar('B' + c) + QStringLiteral("2");
        EXPECT_EQ(items.cells.value(a).text, captions[c]) << a.toStdString();
    }
    const double widths[] = {1, 20, 13, 3, 5, 7, 8, 7, 8, 7, 8, 8, 9};
    // The widths are listed from column A, hence the c - 1. The file holds each width 0.71 above
    // the value that was set, so the 20 of column B is read back as 20.71.
    for (int c = 2; c <= 13; ++c) EXPECT_NEAR(items.widths.value(c), widths[c - 1] + 0.71, 0.02) << c;
    EXPECT_EQ(text(items, "B3"), "레미콘");
    EXPECT_EQ(text(items, "C3"), "25-240-15") << "specification kept as text";
    EXPECT_EQ(text(items, "E3"), "12.5");
    EXPECT_EQ(text(items, "G3"), "12500");
    EXPECT_EQ(text(items, "I3"), "2505") << "12.5 x 200.4, truncated";
    // Both hyphens of "도-면-1" go, while the specification at C3 keeps its own. The removal applies
    // to the remark column of BOQ item sheets and not to texts in general.
    EXPECT_EQ(text(items, "M3"), "도면1") << "remark without '-'";
    EXPECT_EQ(text(items, "G4"), "지   급     ");
    EXPECT_EQ(book.styleAt(items, "G4").horizontal, "center");
    EXPECT_EQ(text(items, "L4"), "3100") << "row total without the supplied material";
    EXPECT_TRUE(text(items, "E5").isEmpty()) << "zero quantity";
    EXPECT_TRUE(text(items, "G5").isEmpty()) << "zero material amount";
    // The "M" row is the fourth item and would stand at row 6 if it were listed.
    EXPECT_TRUE(text(items, "B6").isEmpty()) << "labour-count rows are never listed";
    EXPECT_EQ(book.styleAt(items, "M28").bottom.style, "hair");
}

// With nothing in the tables each export returns false before a workbook is handed over, and it
// does so silently: an empty list is no error to report.
TEST_F(ExportDbTest, EmptyDocumentsAndListsDoNothing)
{
    EXPECT_FALSE(ExportBoqWorkbook(*dm, QStringLiteral("본관")));
    EXPECT_FALSE(ExportChangeWorkbook(*dm, QStringLiteral("본관")));
    EXPECT_FALSE(ExportBoqMiddleList(*dm, 1, 1, QStringLiteral("01"), QStringLiteral(" 토공")));
    EXPECT_FALSE(ExportBoqItemSheet(*dm, {1, 0, 0, 1}, QStringLiteral("01"), QStringLiteral(" 토공")));
    EXPECT_FALSE(ExportChangeItemSheet(*dm, {1, 0, 0, 1}, QStringLiteral("01"), QStringLiteral(" 토공")));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

// Level sheets and item sheets treat emptiness differently. A work type marked as having lower
// levels gets its sheet with captions and a full page of grid even if no middle row exists,
// whereas an item sheet without rows is left out.
TEST_F(ExportDbTest, LevelSheetWithoutRowsIsStillWritten)
{
    insert({WorkType("A", 1, 0, 0, 1, QStringLiteral("건축"), 1)});
    // Has to be set before the export runs, because the page set-up is decided while the sheets
    // are made.
    printer = false;
    ASSERT_TRUE(ExportBoqWorkbook(*dm, QStringLiteral("본관")));
    const xlsx_test::Workbook book = lastBook();
    ASSERT_EQ(written(book), (QStringList{"【내역서집계】", "01【중공종】"}));
    const xlsx_test::Sheet &mid = book.sheet("01【중공종】");
    EXPECT_EQ(text(mid, "C2"), "공        종        명");
    EXPECT_EQ(book.styleAt(mid, "J28").bottom.style, "hair");
    EXPECT_EQ(mid.orientation, "") << "no page set-up without a printer";
}

// An export started from a lower list writes that list as its first sheet and then just the branch
// below it; nothing from tops 01 or 12 may appear.
TEST_F(ExportDbTest, MiddleAndSmallListsExportTheirBranch)
{
    insert(branchyBoq());
    ASSERT_TRUE(ExportBoqMiddleList(*dm, 3, 3, QStringLiteral("03"), QStringLiteral(" 건축공사")));
    xlsx_test::Workbook book = lastBook();
    EXPECT_EQ(written(book), (QStringList{"03【중공종】", "0301내역서", "0302【소공종】", "030201내역서",
                                          "030204내역서"}));
    EXPECT_EQ(text(book.sheet("03【중공종】"), "B1"), "03 건축공사");
    EXPECT_EQ(book.sheet("03【중공종】").merges, QVector<QString>{"B1:I1"});

    // The integers come in pairs of code and order number: top 3 with number 3, middle 8 with
    // number 2. The text "03-02" is used as given for the first sheet's name and title, while the
    // sheets below build theirs from the numbers, so they read 030201 without a hyphen.
    ASSERT_TRUE(ExportBoqSmallList(*dm, 3, 3, 8, 2, QStringLiteral("03-02"), QStringLiteral(" 골조")));
    book = lastBook();
    EXPECT_EQ(written(book), (QStringList{"03-02【소공종】", "030201내역서", "030204내역서"}));
    EXPECT_EQ(text(book.sheet("03-02【소공종】"), "B1"), "03-02 골조");
    EXPECT_EQ(text(book.sheet("03-02【소공종】"), "C4"), " 빈소공종");
}

TEST_F(ExportDbTest, ItemSheetAndTreeGridExportOneSheet)
{
    std::vector<ChangeRow> rows;
    // 27 items are one more than a page holds. They run from row 3 to row 29, which pushes the end
    // of the grid from row 28 to row 56.
    for (int i = 1; i <= 27; ++i) rows.push_back(Item(1, 2, 3, i, QStringLiteral("품목%1").arg(i), 1, 10));
    rows.push_back(Item(1, 2, 0, 1, QStringLiteral("다른목록")));
    rows[0].ETC = QStringLiteral("가-나");
    insert(rows);
    ASSERT_TRUE(ExportBoqItemSheet(*dm, {1, 2, 3, 3}, QStringLiteral("01-02-03"), QStringLiteral(" 공사")));
    xlsx_test::Workbook book = lastBook();
    ASSERT_EQ(written(book), QStringList{"01-02-03내역서"});
    const xlsx_test::Sheet &s = book.sheet("01-02-03내역서");
    // An item sheet exported on its own puts a dot between number and name. The same sheet inside
    // a list export has none, which is why the comparison test at the end of the file ignores row
    // 1.
    EXPECT_EQ(text(s, "B1"), "01-02-03. 공사");
    EXPECT_EQ(text(s, "B29"), "품목27");
    EXPECT_EQ(text(s, "M3"), "가나");
    EXPECT_EQ(book.styleAt(s, "M56").bottom.style, "hair");
    EXPECT_NE(book.styleAt(s, "M57").bottom.style, "hair");

    ASSERT_TRUE(ExportTreeItems(*dm, {1, 2, 0, 2}, QStringLiteral("본관 신축")));
    book = lastBook();
    ASSERT_EQ(written(book), QStringList{"내역서을지"});
    EXPECT_EQ(text(book.sheet("내역서을지"), "B1"), "본관 신축");
    EXPECT_EQ(text(book.sheet("내역서을지"), "B3"), "다른목록");
    // The end at row 28 also shows that the 27 items of small code 3 were not taken in. With them
    // the sheet would hold 28 rows and the grid would reach row 56.
    EXPECT_EQ(book.styleAt(book.sheet("내역서을지"), "M28").bottom.style, "hair");
}

// Each row of a change sheet is a block of three lines: original, changed and difference. Block n
// covers rows 3n to 3n + 2, and number and name stand on its middle line, so the first work type's
// name is at C4.
TEST_F(ExportDbTest, ChangeWorkbookWritesThreeLinesPerRow)
{
    std::vector<ChangeRow> rows = {WorkType("A", 1, 0, 0, 1, QStringLiteral("토공사")),
                                   Item(1, 0, 0, 1, QStringLiteral("터파기"), 10, 1000, 500),
                                   Item(1, 0, 0, 2, QStringLiteral("되메우기"), 5, 100, 0),
                                   Item(1, 0, 0, 3, QStringLiteral("자재"), 1, 300, 0)};
    // The fields with CST hold the original amounts and those with CTC the changed ones, so the
    // material difference at G5 is 8000 - 10000 = -2000. Labour is equal on both sides and must
    // leave H5 empty instead of showing a zero.
    rows[0].PCST12 = 10000;
    rows[0].PCTC12 = 8000;
    rows[0].LCST12 = rows[0].LCTC12 = 5000;
    rows[0].CSTTAL = 15000;
    rows[0].CTCTAL = 13000;
    // The changed amounts below follow from the new quantity: 8 x 1000 = 8000 for material, 8 x
    // 500 = 4000 for labour, 12000 together. The other items keep equal sides.
    rows[1].CNO = 8;   // fell by two
    rows[1].PCTC12 = 8000;
    rows[1].LCTC12 = 4000;
    rows[1].CTCTAL = 12000;
    rows[1].ETC = QStringLiteral("가-1");
    rows[3].RECV = 1;
    rows[3].PCST12 = rows[3].PCTC12 = 0;
    insert(rows, Table::Change);
    ASSERT_TRUE(ExportChangeWorkbook(*dm, QStringLiteral("본관")));
    const xlsx_test::Workbook book = lastBook();
    ASSERT_EQ(written(book), (QStringList{"【변경내역서집계】", "01변경내역서"}));

    const xlsx_test::Sheet &sum = book.sheet("【변경내역서집계】");
    EXPECT_EQ(sum.merges, QVector<QString>{"B1:J1"});
    EXPECT_EQ(text(sum, "B1"), "공사명:본관");
    EXPECT_EQ(text(sum, "F2"), "구 분");
    EXPECT_EQ(text(sum, "F3"), " 당초");
    EXPECT_EQ(text(sum, "G3"), "10000");
    EXPECT_EQ(text(sum, "B4"), "1");
    EXPECT_EQ(text(sum, "C4"), " 토공사");
    EXPECT_EQ(text(sum, "F4"), " 변경");
    EXPECT_EQ(text(sum, "G4"), "8000");
    EXPECT_EQ(text(sum, "F5"), " 증감");
    EXPECT_EQ(text(sum, "G5"), "-2000");
    EXPECT_TRUE(text(sum, "H5").isEmpty()) << "equal amounts leave the difference empty";
    // One block ends at row 5 and the grid ends with it. Change sheets are not filled up to a
    // printed page as BOQ sheets are.
    EXPECT_EQ(book.styleAt(sum, "K5").bottom.style, "hair");
    EXPECT_NE(book.styleAt(sum, "K6").bottom.style, "hair") << "no page filling";

    const xlsx_test::Sheet &items = book.sheet("01변경내역서");
    EXPECT_EQ(items.merges, QVector<QString>{"B1:N1"});
    EXPECT_EQ(text(items, "B1"), "01 토공사");
    EXPECT_EQ(text(items, "E3"), "당초");
    EXPECT_EQ(text(items, "F3"), "10");
    EXPECT_EQ(text(items, "B4"), "터파기");
    EXPECT_EQ(text(items, "F4"), "8");
    EXPECT_EQ(text(items, "N4"), "가-1") << "the change sheet keeps the remark's '-'";
    EXPECT_EQ(text(items, "E5"), "증감");
    EXPECT_EQ(text(items, "F5"), "-2");
    EXPECT_EQ(text(items, "H5"), "-2000");
    EXPECT_TRUE(text(items, "G5").isEmpty());
    // Row 8 is the difference line of the second item, whose two sides are equal.
    EXPECT_TRUE(text(items, "H8").isEmpty()) << "no change, no difference";
    EXPECT_EQ(text(items, "H9"), "지   급     ");
    // The supplied mark replaces the amount on both the original and the changed line of the third
    // block, rows 9 and 10.
    EXPECT_EQ(text(items, "H10"), "지   급     ");
    EXPECT_EQ(book.styleAt(items, "H10").horizontal, "center");
    EXPECT_EQ(book.styleAt(items, "C5").bottom.rgb, "FF000000") << "rule under each block";
    // The text columns get white lines between the three lines of a block, so the block reads as
    // one cell, while the value columns are ruled on each line.
    EXPECT_EQ(book.styleAt(items, "C4").bottom.rgb, "FFFFFFFF") << "no rule inside a block";
    EXPECT_EQ(book.styleAt(items, "H4").bottom.rgb, "FF000000") << "value columns fully ruled";
    // Three items make nine lines, rows 3 to 11, and the grid closes there.
    EXPECT_EQ(book.styleAt(items, "N11").bottom.style, "hair");
    EXPECT_NE(book.styleAt(items, "N12").bottom.style, "hair");
}

TEST_F(ExportDbTest, ChangeListsUseTheListDifferencesOnTheirFirstSheet)
{
    // The middle row has code 7 but number 3, so a sheet name built from codes would show up as
    // 0107 instead of 0103.
    std::vector<ChangeRow> rows = {WorkType("A", 1, 0, 0, 1, QStringLiteral("건축"), 1),
                                   WorkType("B", 1, 7, 0, 3, QStringLiteral("골조"), 1),
                                   WorkType("F", 1, 7, 2, 1, QStringLiteral("벽체")),
                                   Item(1, 7, 2, 1, QStringLiteral("벽돌"), 1, 100)};
    rows[1].PCST12 = 100;
    rows[1].PCTC12 = 50;
    rows[2].PCST12 = 100;
    rows[2].PCTC12 = 50;
    insert(rows, Table::Change);
    ASSERT_TRUE(ExportChangeMiddleList(*dm, 1, 1, QStringLiteral("01"), QStringLiteral(" 건축")));
    xlsx_test::Workbook book = lastBook();
    ASSERT_EQ(written(book), (QStringList{"01【중공종】", "0103【소공종】", "010301변경내역서"}));
    // G5 is the difference line of the first block. The middle and the small row carry the same
    // amounts, 50 - 100, so the first sheet and the sheet below it have to show the same text
    // although they list different rows.
    const QString listed = book.sheet("01【중공종】").cells.value("G5").text;
    EXPECT_EQ(listed, "-50") << "first sheet: the list's difference text";
    EXPECT_EQ(text(book.sheet("0103【소공종】"), "G5"), "-50");
    EXPECT_EQ(text(book.sheet("0103【소공종】"), "B1"), "0103 골조");

    // Again code and number in pairs: top 1 with number 1, middle 7 with number 3. Swapping a pair
    // would look up another branch.
    ASSERT_TRUE(ExportChangeSmallList(*dm, 1, 1, 7, 3, QStringLiteral("01-03"), QStringLiteral(" 골조")));
    book = lastBook();
    EXPECT_EQ(written(book), (QStringList{"01-03【소공종】", "010301변경내역서"}));
    EXPECT_EQ(text(book.sheet("01-03【소공종】"), "B1"), "01-03 골조");
}

// The counterpart of the empty BOQ level sheet, with a different grid: without blocks the change
// sheet is ruled down to row 2 and nothing below.
TEST_F(ExportDbTest, ChangeLevelSheetWithoutRowsKeepsItsHeader)
{
    insert({WorkType("A", 1, 0, 0, 1, QStringLiteral("건축"), 1)}, Table::Change);
    ASSERT_TRUE(ExportChangeWorkbook(*dm, QStringLiteral("본관")));
    const xlsx_test::Workbook book = lastBook();
    ASSERT_EQ(written(book), (QStringList{"【변경내역서집계】", "01【중공종】"}));
    const xlsx_test::Sheet &mid = book.sheet("01【중공종】");
    EXPECT_EQ(text(mid, "B1"), "01 건축");
    EXPECT_EQ(text(mid, "F2"), "구 분");
    EXPECT_EQ(book.styleAt(mid, "C2").bottom.rgb, "FF000000") << "the grid ends with the header row";
    EXPECT_EQ(book.styleAt(mid, "C2").left.rgb, "FF000000");
    EXPECT_NE(book.styleAt(mid, "C3").bottom.style, "hair");
}

namespace {

// The cells of an item sheet below its title row, as "B3=text" lines.
QStringList itemCells(const xlsx_test::Sheet &s)
{
    // Row 1 is skipped because the titles differ by design: a sheet's own export writes "01. 공사"
    // from the text it is given, a list export "01 가설공사" from the document. Cells with formatting
    // but no text are skipped too, so the comparison is about contents alone.
    QStringList lines;
    for (auto it = s.cells.begin(); it != s.cells.end(); ++it) {
        // Strips the column letters to get the row, so "M12" gives 12.
        const QString row = QString(it.key()).remove(QRegularExpression(QStringLiteral("^[A-Z]+")));
        if (row.toInt() >= 2 && !it.value().text.isEmpty()) lines << it.key() + u'=' + it.value().text;
    }
    return lines;
}

} // namespace

// The list exports read a top (or middle) work type's items at once and
// show each item sheet as a stretch of them; every sheet must still list
// what the sheet's own export lists, in its order: also items of a list
// without a small level that carry other codes, numbers out of the codes'
// order, repeated numbers and the labour-count rows left out.
TEST_F(ExportDbTest, ItemSheetsOfListExportsListWhatTheirOwnExportLists)
{
    std::vector<ChangeRow> rows = branchyBoq();
    const std::vector<ChangeRow> more = {
        // Top 01 has no levels: its items of other codes show on its sheet, by number.
        Item(1, 4, 0, 3, QStringLiteral("낙하물방지망")), Item(1, 0, 2, 2, QStringLiteral("안전난간")),
        // Middle 0301 has no small level either.
        Item(3, 7, 5, 4, QStringLiteral("되메우기")), Item(3, 7, 0, 2, QStringLiteral("잔토처리")),
        // Small 030201: numbers repeat; a labour-count row.
        Item(3, 8, 1, 2, QStringLiteral("거푸집"), 2, 5), Item(3, 8, 1, 2, QStringLiteral("콘크리트"), 3, 7),
        Item(3, 8, 1, 1, QStringLiteral("보통인부"), 1, 0, 0, 0, "M"),
        // Small 030204: numbers only rise.
        Item(3, 8, 3, 3, QStringLiteral("미장"), 4, 1, 2, 3), Item(3, 8, 3, 2, QStringLiteral("방수"), 1, 1)};
    rows.insert(rows.end(), more.begin(), more.end());
    insert(rows);
    // The same rows go into both tables, so one list of expected sheets serves the BOQ and the
    // change exports.
    insert(rows, Table::Change);

    struct Sheet {
        const char *name;
        TdMf::Scope scope;
    };
    // The last number of a scope is the count of levels that are fixed: 1 for a top, 2 for a
    // middle, 3 for a small work type. The first three are codes, so sheet "12" is looked up as
    // top code 5.
    const Sheet sheets[] = {{"01", {1, 0, 0, 1}}, {"0301", {3, 7, 0, 2}}, {"030201", {3, 8, 1, 3}},
                            {"030204", {3, 8, 3, 3}}, {"12", {5, 0, 0, 1}}};
    // Runs the single-sheet export and returns its cells. A refused export gives an empty list,
    // which the caller must rule out before comparing.
    auto ownSheet = [&](const Sheet &s, bool change) {
        const QString n = QString::fromLatin1(s.name);
        const bool made = change ? ExportChangeItemSheet(*dm, s.scope, n, QStringLiteral(" 공사"))
                                 : ExportBoqItemSheet(*dm, s.scope, n, QStringLiteral(" 공사"));
        return made ? itemCells(lastBook().sheets.front()) : QStringList{};
    };
    for (const bool change : {false, true}) {
        const QString suffix = change ? QStringLiteral("변경내역서") : QStringLiteral("내역서");
        ASSERT_TRUE(change ? ExportChangeWorkbook(*dm, QStringLiteral("본관")) : ExportBoqWorkbook(*dm, QStringLiteral("본관")));
        // The three books are kept in variables because ownSheet() runs further exports, after
        // which lastBook() no longer returns these.
        const xlsx_test::Workbook whole = lastBook();
        ASSERT_TRUE(change ? ExportChangeMiddleList(*dm, 3, 3, QStringLiteral("03"), QStringLiteral(" 건축공사"))
                           : ExportBoqMiddleList(*dm, 3, 3, QStringLiteral("03"), QStringLiteral(" 건축공사")));
        const xlsx_test::Workbook middle = lastBook();
        ASSERT_TRUE(change ? ExportChangeSmallList(*dm, 3, 3, 8, 2, QStringLiteral("03-02"), QStringLiteral(" 골조"))
                           : ExportBoqSmallList(*dm, 3, 3, 8, 2, QStringLiteral("03-02"), QStringLiteral(" 골조")));
        const xlsx_test::Workbook small = lastBook();
        for (const Sheet &s : sheets) {
            SCOPED_TRACE(std::string(s.name) + (change ? " change" : ""));
            const QString name = QString::fromLatin1(s.name) + suffix;
            const QStringList own = ownSheet(s, change);
            // Without this check two sheets that both came out empty would compare as equal.
            ASSERT_FALSE(own.isEmpty());
            EXPECT_EQ(itemCells(whole.sheet(name)), own);
            // The middle export starts at top 03 and the small export at middle 0302, so a sheet
            // is looked for just in the books whose branch contains it.
            if (QByteArray(s.name).startsWith("03")) {
                EXPECT_EQ(itemCells(middle.sheet(name)), own);
            }
            if (QByteArray(s.name).startsWith("0302")) {
                EXPECT_EQ(itemCells(small.sheet(name)), own);
            }
        }
        // Comparing the two ways of export cannot notice a mistake they share. These checks look
        // at the contents directly: an item with another small code has to be on sheet 01, and a
        // labour-count row must not be on 030201.
        EXPECT_TRUE(itemCells(whole.sheet(QStringLiteral("01") + suffix)).join(u' ').contains(QStringLiteral("안전난간")));
        EXPECT_FALSE(itemCells(whole.sheet(QStringLiteral("030201") + suffix)).join(u' ').contains(QStringLiteral("보통인부")));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
