/*
 * Tests a spreadsheet layer both by the state it reports while sheets are being filled and by the
 * .xlsx file that Release writes, which is read back with xlsx_test::Read. Writes through
 * xl.Cells, xl.Range and xl.Columns go to the active sheet, so Select and AddSheet decide where
 * the following lines land. Tests that release a workbook first put an OpenedFiles in place to
 * record the path, except the one that tries the real opener with a script named xdg-open. Output
 * goes to folders from outFolder, which are emptied when they are asked for.
 */
#include "excel.h"
#include "xlsx_reader.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace excel;

namespace {

// Records the files handed to the desktop instead of opening them.
struct OpenedFiles {
    QStringList paths;
    // The opener that was in place before, kept so that the destructor can put it back.
    Application::Opener old;
    // The lambda holds this object's address, so the object must stay where it is and outlive any
    // Release that calls the opener. The tests declare it ahead of their Application, which is
    // therefore destroyed first.
    OpenedFiles()
    {
        old = Application::SetDesktopOpener([this](const QString &p) {
            paths << p;
            return true;
        });
    }
    ~OpenedFiles() { Application::SetDesktopOpener(old); }
};

// Returns a path below the program folder's Temp after deleting whatever stood there. It does not
// create the folder: the layer does that, or the test with mkpath. Asking for the same name again
// removes the files written since, so two applications alive together need two names.
QString outFolder(const char *name)
{
    const QString f = testing_support::programFolder() + QStringLiteral("Temp/") + QLatin1String(name);
    QDir(f).removeRecursively();
    return f;
}

} // namespace

// A leading apostrophe forces a text and is dropped itself, so '0012 keeps its zeros as 0012 and
// an apostrophe alone counts as empty. Blanks before a number are skipped, but those of a text
// stay. The entry 12,34 remains text because a comma must be followed by a group of three digits.
TEST(ExcelEntry, TextsBecomeNumbersOnlyWhenTheyArePlainNumbers)
{
    struct Case {
        const char *entered;
        CellValue::Kind kind;
        double number;
        bool thousands;
        // Null for the number cases, where the text is not compared.
        const char *text;
    } cases[] = {
        {"   1,234,567", CellValue::Kind::Number, 1234567, true, nullptr},
        {"-1,234", CellValue::Kind::Number, -1234, true, nullptr},
        {"12.5", CellValue::Kind::Number, 12.5, false, nullptr},
        {"0.125", CellValue::Kind::Number, 0.125, false, nullptr},
        {"1e+20", CellValue::Kind::Number, 1e20, false, nullptr},
        {"' =SUM(A1)", CellValue::Kind::Text, 0, false, " =SUM(A1)"},
        {"'0012", CellValue::Kind::Text, 0, false, "0012"},
        {"12,34", CellValue::Kind::Text, 0, false, "12,34"},
        {"1-2", CellValue::Kind::Text, 0, false, "1-2"},
        {" m2", CellValue::Kind::Text, 0, false, " m2"},
        {"지   급     ", CellValue::Kind::Text, 0, false, "지   급     "},
        {"'", CellValue::Kind::Empty, 0, false, ""},
        {"", CellValue::Kind::Empty, 0, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered);
        // The entries hold Korean text in UTF-8, so they must be decoded as such and not as
        // Latin-1.
        const CellValue v = ConvertEntry(QString::fromUtf8(c.entered));
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind == CellValue::Kind::Number) {
            EXPECT_DOUBLE_EQ(v.number, c.number);
            EXPECT_EQ(v.thousands, c.thousands);
        } else {
            EXPECT_EQ(v.text, QString::fromUtf8(c.text));
        }
    }
}

// The conversion reads ASCII texts without the regular expression that
// defines a plain number; on every short text of the characters that matter
// (and on texts beyond ASCII) it decides as the expression does.
TEST(ExcelEntry, ConversionDecidesAsThePlainNumberExpression)
{
    // Group 1 is the sign, group 2 the digits before the point, group 3 the decimals and group 4
    // the exponent. Group 2 takes digits grouped in threes or ungrouped, or nothing at all if a
    // point and a digit follow, which lets +.5 through. It is static so that the many calls below
    // share one compiled expression.
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*([+-]?)(\d{1,3}(?:,\d{3})+|\d+|(?=\.\d))(?:\.(\d+))?(?:[eE]([+-]?\d+))?\s*$)"));
    // The reference the conversion is measured against. It starts from a text holding the entry
    // unchanged and turns into a number only after every test has passed, so each early or failed
    // way out leaves that text.
    auto expected = [](const QString &entered) {
        CellValue v;
        v.kind = CellValue::Kind::Text;
        v.text = entered;
        const QRegularExpressionMatch m = plain.match(entered);
        if (!m.hasMatch()) return v;
        QString digits = m.captured(2);
        const bool thousands = digits.contains(u',');
        digits.remove(u',');
        // An empty group 2 becomes 0, so +.5 is rebuilt as +0.5 before it is converted.
        QString number = m.captured(1) + (digits.isEmpty() ? QStringLiteral("0") : digits);
        if (m.capturedLength(3) > 0) number += u'.' + m.captured(3);
        if (m.capturedLength(4) > 0) number += u'e' + m.captured(4);
        bool ok = false;
        const double d = number.toDouble(&ok);
        // Two kinds of entry match the expression and still stay text: a number too large for a
        // double, such as 1e400, where ok is false, and thousands commas together with an
        // exponent. For 12,345.25e3 group 2 has a comma and group 4 is 3, so it is refused.
        if (ok && !(thousands && m.capturedLength(4) > 0)) {
            v.kind = CellValue::Kind::Number;
            v.number = d;
            v.thousands = thousands;
            // Counts the decimals as typed, trailing zeros included and the exponent ignored:
            // 1,234.50 would give 2 and -0.000125E-7 gives 6.
            v.decimals = int(m.capturedLength(3));
        }
        return v;
    };
    // Cases the generated texts below cannot reach: wrong grouping such as 1,234,5678 and
    // 1234,567, tabs and line ends, an overflowing exponent, and blanks and digits beyond ASCII,
    // where what counts as a blank or a digit is left to the expression.
    QStringList texts = {QStringLiteral("   1,234,567"), QStringLiteral("1,234,5678"), QStringLiteral("1234,567"),
                         QStringLiteral("12,345.25e3"), QStringLiteral("-0.000125E-7 "), QStringLiteral("+.5"),
                         QStringLiteral("\t 42 \r\n"), QStringLiteral("1,234.5"), QStringLiteral("9,999,999,999,999"),
                         QStringLiteral("\u3000" "1,234"), QStringLiteral("\uFF11\uFF12"), QStringLiteral("12\u00A0"),
                         QStringLiteral("\u180E" "7"), QStringLiteral("지급"), QStringLiteral("1e400"),
                         QStringLiteral("\u0661\u0662")};
    // Seven characters give 7 + 49 + ... + 117,649 = 137,256 texts for the lengths 1 to 6. A
    // longer alphabet or length multiplies the running time accordingly.
    const QString alphabet = QStringLiteral(" 1,.e-0");
    for (int length = 1; length <= 6; ++length) {
        // One index into the alphabet for each position of the text.
        std::vector<int> at(size_t(length), 0);
        for (;;) {
            QString t;
            for (int k : at) t += alphabet[k];
            texts << t;
            // Counts up like an odometer: the last position moves first, and a position that
            // reaches the alphabet's size goes back to 0 and carries to its left. When the first
            // position wraps too, k ends at -1 and each text of this length has been made.
            int k = length - 1;
            while (k >= 0 && ++at[size_t(k)] == alphabet.size()) at[size_t(k--)] = 0;
            if (k < 0) break;
        }
    }
    int differences = 0;
    for (const QString &t : texts) {
        const CellValue want = expected(t), got = ConvertEntry(t);
        const bool same = want.kind == got.kind && want.text == got.text && want.number == got.number
                          && want.thousands == got.thousands && want.decimals == got.decimals;
        // Reports the first five differences only, so that a broken rule does not flood the log;
        // the check after the loop still shows the full count.
        if (!same && ++differences <= 5) ADD_FAILURE() << "differs on \"" << t.toStdString() << '"';
    }
    EXPECT_EQ(differences, 0);
}

// An Area is written as first row, first column, last row, last column, and corners given in
// reverse are sorted, so I1:B1 gives columns 2 to 9. Letters count in base 26 starting at A = 1:
// AA is 26 + 1 = 27. A range of bare columns takes all rows, but a single bare column is refused.
TEST(ExcelAddress, ParsesCellsRangesAndColumns)
{
    EXPECT_EQ(ParseAddress("B2"), (Area{2, 2, 2, 2}));
    EXPECT_EQ(ParseAddress("$J$28"), (Area{28, 10, 28, 10}));
    EXPECT_EQ(ParseAddress("I1:B1"), (Area{1, 2, 1, 9}));
    EXPECT_EQ(ParseAddress("A:C"), (Area{1, 1, kMaxRows, 3}));
    EXPECT_EQ(ParseAddress("AA10"), (Area{10, 27, 10, 27}));
    // XFE is 24 * 676 + 6 * 26 + 5 = 16385, one past XFD, the last column an .xlsx sheet can have.
    // The others lack a row or column, have row 0, mix a cell with a column, or name three
    // corners.
    for (const char *bad : {"", "B", "B0", "2B", "B1:C", "XFE1", "B1:C2:D3"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseAddress(bad), ExcelError);
    }
    EXPECT_EQ(ColumnLetters(1), "A");
    EXPECT_EQ(ColumnLetters(13), "M");
    EXPECT_EQ(ColumnLetters(28), "AB");
}

TEST(ExcelSheets, NewWorkbookSheetsAndAddedSheetsKeepTheirOrder)
{
    Application xl(outFolder("order"));
    Workbook &wb = xl.AddWorkbook();
    ASSERT_EQ(wb.count(), 3);
    wb.Worksheets(1).setName(QStringLiteral("【내역서집계】"));
    wb.Worksheets(2).setName(QStringLiteral("01내역서"));
    wb.Worksheets(2).Select();
    // Added after the active sheet, it becomes the active one; the unused
    // default sheet stays behind the written ones.
    wb.AddSheet(&xl.ActiveSheet());
    // The new sheet stands at position 3 and the unused Sheet3 has moved to 4, so an index taken
    // before AddSheet may mean another sheet afterwards.
    wb.Worksheets(3).setName(QStringLiteral("02내역서"));
    wb.Worksheets(3).Select();
    EXPECT_EQ(&xl.ActiveSheet(), &wb.Worksheets(3));
    QStringList names;
    for (int i = 1; i <= wb.count(); ++i) names << wb.Worksheets(i).name();
    EXPECT_EQ(names, (QStringList{"【내역서집계】", "01내역서", "02내역서", "Sheet3"}));
    // Looking a sheet up by name ignores case but returns the name as it was given.
    EXPECT_EQ(wb.Worksheets(QStringLiteral("sheet3")).name(), "Sheet3");
    EXPECT_THROW(wb.Worksheets(5), ExcelError);
}

TEST(ExcelSheets, RefusesNamesTheApplicationRefuses)
{
    Application xl(outFolder("names"));
    Workbook &wb = xl.AddWorkbook();
    wb.Worksheets(1).setName(QStringLiteral("10111내역서"));
    // In turn: a name in use (twice), an empty one, one of 32 characters where 31 is the limit, a
    // slash, square brackets and an apostrophe in front.
    for (const QString &bad : {QStringLiteral("10111내역서"), QStringLiteral("10111내역서").toLower(),
                               QString(), QString(32, u'가'), QStringLiteral("a/b"), QStringLiteral("[x]"),
                               QStringLiteral("'x")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(wb.Worksheets(2).setName(bad), ExcelError);
    }
    // A refused name leaves the sheet with the one it had.
    EXPECT_EQ(wb.Worksheets(2).name(), "Sheet2");
    wb.Worksheets(1).setName(QStringLiteral("10111내역서"));   // its own name again is fine
}

// Names are told apart without case the way the application's text
// comparison does it, also beyond ASCII; a name given up is free again.
TEST(ExcelSheets, NamesDifferingOnlyInCaseAreOneName)
{
    Application xl(outFolder("case"));
    Workbook &wb = xl.AddWorkbook();
    wb.Worksheets(1).setName(QStringLiteral("Ärger σΣ"));
    for (const QString &same : {QStringLiteral("ärger σσ"), QStringLiteral("ÄRGER ΣΣ"), QStringLiteral("ärger ςσ")}) {
        SCOPED_TRACE(same.toStdString());
        // Confirms first that Qt itself takes the two texts as equal, including the final sigma;
        // the expectations that follow rest on this.
        ASSERT_EQ(same.compare(QStringLiteral("Ärger σΣ"), Qt::CaseInsensitive), 0);
        EXPECT_EQ(wb.sheetNamed(same), &wb.Worksheets(1));
        EXPECT_THROW(wb.Worksheets(2).setName(same), ExcelError);
    }
    // The whole name has to match, so the beginning of one finds nothing, and sheetNamed answers
    // an unknown name with a null pointer instead of throwing.
    EXPECT_EQ(wb.sheetNamed(QStringLiteral("Ärger σ")), nullptr);
    EXPECT_EQ(wb.sheetNamed(QStringLiteral("sheet9")), nullptr);
    // Renaming must also drop the old name from the lookup; otherwise the next lines would still
    // find it and refuse it to the second sheet.
    wb.Worksheets(1).setName(QStringLiteral("Sheet9"));
    EXPECT_EQ(wb.sheetNamed(QStringLiteral("ärger σσ")), nullptr);
    wb.Worksheets(2).setName(QStringLiteral("ärger σσ"));
    EXPECT_EQ(&wb.Worksheets(QStringLiteral("ÄRGER ΣΣ")), &wb.Worksheets(2));
    // Added sheets skip the default names already taken.
    EXPECT_EQ(wb.AddSheet().name(), "Sheet4");
    // The lower-case sheet5 blocks the default name Sheet5 as well, so the next added sheet
    // becomes Sheet6.
    wb.Worksheets(1).setName(QStringLiteral("sheet5"));
    EXPECT_EQ(wb.AddSheet().name(), "Sheet6");
}

TEST(ExcelBorders, ALineBetweenTwoCellsReadsTheSameFromBoth)
{
    Application xl(outFolder("borders"));
    xl.AddWorkbook();
    xl.Columns().borders().setColor(RGB(255, 255, 255));
    // Row 40, column 100 has not been touched on its own: a format set on all columns must also be
    // seen from cells that were not written.
    EXPECT_EQ(xl.ActiveSheet().cellFormat(40, 100).borders[EdgeTop].color, RGB(255, 255, 255));
    EXPECT_TRUE(xl.ActiveSheet().cellFormat(40, 100).borders[EdgeTop].visible());

    xl.Range("B2", "D3").Cells().borders().setLineStyle(xlContinuous);
    xl.Range("B2", "D3").Cells().borders().setColor(0);
    xl.Range("B2", "D3").Cells().borders().setWeight(xlHairline);
    const Worksheet &s = xl.ActiveSheet();
    // Outside neighbours take the grid's line on their facing side.
    EXPECT_EQ(s.cellFormat(2, 1).borders[EdgeRight].color, 0);
    EXPECT_EQ(s.cellFormat(2, 1).borders[EdgeRight].weight, xlHairline);
    EXPECT_EQ(s.cellFormat(4, 3).borders[EdgeTop].color, 0);
    // Only the facing side changes: the left side of A2 keeps the white line laid on all columns.
    EXPECT_EQ(s.cellFormat(2, 1).borders[EdgeLeft].color, RGB(255, 255, 255));

    // The legacy bottom item acts on every cell, the edge item on the outline only.
    xl.Range("F1:G3").borders().Item(xlBottom).setWeight(xlThick);
    xl.Range("I1:J3").borders().Item(xlEdgeBottom).setWeight(xlThick);
    EXPECT_EQ(s.cellFormat(1, 6).borders[EdgeBottom].weight, xlThick);
    // Row 1 lies inside I1:J3, so its bottom stays thin. Row 3 is the range's last row, and J4
    // below it sees the thick line as its top.
    EXPECT_EQ(s.cellFormat(1, 9).borders[EdgeBottom].weight, xlThin);
    EXPECT_EQ(s.cellFormat(3, 9).borders[EdgeBottom].weight, xlThick);
    EXPECT_EQ(s.cellFormat(4, 10).borders[EdgeTop].weight, xlThick);

    // A whole column's right side is its right neighbour's left side.
    xl.Columns(12).borders().Item(xlRight).setColor(RGB(255, 0, 0));
    EXPECT_EQ(s.cellFormat(500, 13).borders[EdgeLeft].color, RGB(255, 0, 0));
    // Unknown border items and weights are refused with an exception instead of being ignored.
    EXPECT_THROW(xl.Range("B2").borders().Item(3), ExcelError);
    EXPECT_THROW(xl.Range("B2").borders().setWeight(7), ExcelError);
}

// A change of every side of a range reads as each cell's four sides changed
// in turn, each passed on to its neighbour; a line set in one change reads
// as its style, weight and colour set one after the other. Checked against
// those single-side changes on a sheet with lines of every kind already.
TEST(ExcelBorders, ChangesOfManySidesReadAsTheSingleSideChanges)
{
    // Prepares the same start in both applications: white lines everywhere, then sides that differ
    // in style, weight or colour, and one side with no line. On a blank sheet a side wrongly
    // skipped or passed on could go unnoticed.
    auto messy = [](Application &xl) {
        xl.AddWorkbook();
        xl.Columns().borders().setColor(RGB(255, 255, 255));
        xl.Columns(3).borders().Item(xlLeft).setWeight(xlMedium);
        xl.Range("B2:E2").borders().Item(xlTop).setLineStyle(xlDash);
        xl.Range("C3").borders().Item(xlRight).setWeight(xlThick);
        xl.Range("D4").borders().Item(xlBottom).setColor(RGB(255, 0, 0));
        xl.Range("B5:B6").borders().Item(xlLeft).setLineStyle(xlLineStyleNone);
        xl.Range("E3").borders().setLineStyle(xlDouble);
    };
    using Setter = std::function<void(Borders)>;
    const Setter style = [](Borders b) { b.setLineStyle(xlContinuous); }, none = [](Borders b) { b.setLineStyle(xlLineStyleNone); },
                 weight = [](Borders b) { b.setWeight(xlHairline); }, color = [](Borders b) { b.setColor(0); };
    struct Case {
        const char *range;
        int item;   // 0: every side
        // The single changes to replay; they must amount to the same as the three optionals below,
        // where an empty one means that property is left alone.
        std::vector<Setter> steps;
        std::optional<int> lineStyle, lineWeight, lineColor;   // the same in one change
    };
    const Case cases[] = {
        {"B2:E5", 0, {style, color, weight}, xlContinuous, xlHairline, 0},
        {"C3:D6", 0, {none, weight}, xlLineStyleNone, xlHairline, {}},
        {"B2:B6", 0, {color}, {}, {}, 0},
        {"D4", 0, {weight, color}, {}, xlHairline, 0},
        {"A1:F2", 0, {none}, xlLineStyleNone, {}, {}},
        {"B1:E6", xlBottom, {weight, color}, {}, xlHairline, 0},
        {"C2:C6", xlRight, {weight, color}, {}, xlHairline, 0},
    };
    const int sides[] = {xlLeft, xlTop, xlRight, xlBottom};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.range) + " item " + std::to_string(c.item));
        // Both applications live at the same time, hence the two folder names. They are destroyed
        // at the end of each case, so the next one starts from fresh sheets.
        Application once(outFolder("once")), single(outFolder("single"));
        messy(once);
        messy(single);
        // Borders of the whole range: setLine changes them in one call, on every side or, with an
        // item given, on that one.
        Borders whole = once.Range(QString::fromLatin1(c.range)).borders();
        (c.item ? whole.Item(c.item) : whole).setLine(c.lineStyle, c.lineWeight, c.lineColor);
        const Area a = ParseAddress(QString::fromLatin1(c.range));
        // The order is part of the expectation. A step covers the whole range before the next
        // begins, going row by row and through left, top, right and bottom in each cell.
        // Neighbours share a line, so the cell visited later has the last word on it.
        for (const Setter &step : c.steps)
            for (int r = a.row1; r <= a.row2; ++r)
                for (int col = a.col1; col <= a.col2; ++col)
                    for (int side : sides)
                        if (!c.item || side == c.item) step(single.Cells(r, col).borders().Item(side));
        // The ranges reach no further than column F and row 6, so eight rows and columns also take
        // in the neighbours that receive the outer lines.
        for (int r = 1; r <= 8; ++r)
            for (int col = 1; col <= 8; ++col)
                ASSERT_EQ(once.ActiveSheet().cellFormat(r, col), single.ActiveSheet().cellFormat(r, col))
                    << "row " << r << " column " << col;
    }
}

TEST(ExcelFile, WrittenWorkbookReadsBackAsFilled)
{
    OpenedFiles opened;
    const QString folder = outFolder("file");
    Application xl(folder);
    Workbook &wb = xl.AddWorkbook();
    Worksheet &first = wb.Worksheets(1);
    // Margins are set in points but stored in inches in the file, so 60 comes back as 60 / 72.
    first.pageSetup().orientation = xlLandscape;
    first.pageSetup().topMargin = 60;
    first.pageSetup().bottomMargin = 47;
    first.setName(QStringLiteral("【내역서집계】"));

    xl.Columns().borders().setColor(RGB(255, 255, 255));
    xl.Cells(1, 2).font().setBold(true);
    wb.Worksheets(1).Range("B1:I1").Merge();
    xl.Cells(1, 2).setValue(QStringLiteral("공사명:본관 신축공사"));
    // Formats for all columns arrive after B1 was made bold and given a value. They may change
    // only their own property, which is why B1 is later expected to be bold, in the new font and
    // of size 9.
    xl.Columns().font().setColor(0);
    xl.Columns().setVerticalAlignment(xlCenter);
    xl.Columns().font().setName(QStringLiteral("굴림"));
    xl.Columns().font().setSize(9);
    // A row height set through a whole column becomes the sheet's default height, read back below
    // as defaultRowHeight.
    xl.Columns(1).setRowHeight(17);
    const double widths[] = {1, 3, 30, 4};
    for (int i = 0; i < 4; ++i) xl.Columns(i + 1).setColumnWidth(widths[i]);
    xl.Range("B2", "J28").Cells().borders().setLineStyle(xlContinuous);
    xl.Range("B2", "J28").Cells().borders().setColor(0);
    xl.Range("B2", "J28").Cells().borders().setWeight(xlHairline);
    xl.Cells(2, 3).setValue(QStringLiteral("공        종        명"));
    xl.Cells(2, 3).setHorizontalAlignment(xlCenter);
    // 12632256 is C0C0C0 in hexadecimal, a grey that reads the same whichever end the red byte is
    // on.
    xl.Range("B2", "J2").interior().setColor(12632256);
    xl.Cells(3, 2).setValue(QStringLiteral("3"));
    xl.Cells(3, 3).setValue(QStringLiteral("' =토공사"));
    xl.Cells(3, 6).setValue(QStringLiteral("    1,234,567"));
    xl.Cells(3, 4).setValue(QStringLiteral("12.5"));
    xl.setVisible(true);
    wb.Worksheets(2).setName(QStringLiteral("01내역서"));
    // From here xl.Cells means the second sheet, until the first is selected again; that last
    // selection is also the sheet the file marks as active.
    wb.Worksheets(2).Select();
    xl.Cells(2, 2).setValue(QStringLiteral("명          칭"));
    wb.Worksheets(1).Select();

    // Release writes the workbook, hands its path to the opener and returns the paths. A second
    // call finds nothing left to write.
    const QStringList files = xl.Release();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(opened.paths, files);
    EXPECT_EQ(QFileInfo(files[0]).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(files[0].endsWith(".xlsx"));
    EXPECT_TRUE(xl.Release().isEmpty()) << "released once";

    const xlsx_test::Workbook book = xlsx_test::Read(files[0]);
    EXPECT_EQ(book.sheetNames(), (QStringList{"【내역서집계】", "01내역서", "Sheet3"}));
    const xlsx_test::Sheet &s = book.sheet("【내역서집계】");
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.cells["B1"].text, "공사명:본관 신축공사");
    EXPECT_EQ(s.cells["C3"].text, " =토공사");
    EXPECT_FALSE(s.cells["C3"].isNumber);
    EXPECT_TRUE(s.cells["F3"].isNumber);
    EXPECT_EQ(s.cells["F3"].text, "1234567");
    // The number format comes from the entry itself: the commas typed in 1,234,567 select it,
    // while the cell stores the bare number.
    EXPECT_EQ(book.styleAt(s, "F3").numFmt, "#,##0");
    EXPECT_EQ(s.cells["D3"].text, "12.5");
    EXPECT_EQ(s.merges, QVector<QString>{"B1:I1"});
    EXPECT_TRUE(book.styleAt(s, "B1").bold);
    EXPECT_EQ(book.styleAt(s, "B1").fontName, "굴림");
    EXPECT_EQ(book.styleAt(s, "B1").fontSize, 9);
    EXPECT_EQ(book.styleAt(s, "C2").horizontal, "center");
    EXPECT_EQ(book.styleAt(s, "C2").vertical, "center");
    EXPECT_EQ(book.styleAt(s, "E2").fillRgb, "FFC0C0C0");
    EXPECT_EQ(s.defaultRowHeight, 17);
    ASSERT_TRUE(s.widths.contains(3));
    EXPECT_NEAR(s.widths[3], 30.71, 0.01);   // the application's padding on 30 characters
    EXPECT_NEAR(s.widths[1], 1.71, 0.01);
    EXPECT_EQ(s.orientation, "landscape");
    EXPECT_NEAR(s.margins["top"], 60.0 / 72, 1e-6);
    EXPECT_NEAR(s.margins["bottom"], 47.0 / 72, 1e-6);
    // Grid corner, a cell of the grid's last row, and beyond the grid.
    for (const char *inside : {"B2", "J28", "E15"}) {
        SCOPED_TRACE(inside);
        const auto &st = book.styleAt(s, inside);
        for (const auto *side : {&st.left, &st.right, &st.top, &st.bottom}) {
            EXPECT_EQ(side->style, "hair");
            EXPECT_EQ(side->rgb, "FF000000");
        }
    }
    // K5 touches the grid from outside: its left side is the right side of J5, while its right
    // side still has the white line.
    EXPECT_EQ(book.styleAt(s, "K5").left.style, "hair");
    EXPECT_EQ(book.styleAt(s, "K5").right.rgb, "FFFFFFFF");
    EXPECT_EQ(book.styleAt(s, "P40").bottom.rgb, "FFFFFFFF");
    EXPECT_EQ(book.sheet("01내역서").cells["B2"].text, "명          칭");
    EXPECT_TRUE(book.sheet("Sheet3").cells.isEmpty());
}

// A plain file stands where the output folder's parent should be, so the folder cannot be created.
// This also works when the tests run as root, whom missing write permission would not stop.
TEST(ExcelFile, NoWorkbookWithoutAFolderToWriteIn)
{
    const QString blocker = testing_support::programFolder() + QStringLiteral("Temp/blocked");
    QDir().mkpath(QFileInfo(blocker).absolutePath());
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Application xl(blocker + QStringLiteral("/out"));
    EXPECT_THROW(xl.AddWorkbook(), ExcelError);
}

TEST(ExcelFile, UnreleasedWorkbookLeavesNoFileBehind)
{
    const QString folder = outFolder("unreleased");
    {
        Application xl(folder);
        xl.AddWorkbook();
        // The file exists as soon as the workbook is added, before anything is released. The inner
        // block makes the Application's destructor run before the folder is looked at again, and
        // that destructor has to remove the file.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(ExcelFile, AWorkbookNoProgramTakesIsToldWithItsPlace)
{
    // The desktop's opener, here a script in front of the path, either takes
    // the file or exits with the status xdg-open gives when no program can
    // show it.
    const QString bin = outFolder("opener-bin");
    QDir().mkpath(bin);
    const QString script = bin + QStringLiteral("/xdg-open");
    const QByteArray oldPath = qgetenv("PATH");
    // Our folder goes in front so that its xdg-open is found first, while sh and the other tools
    // remain reachable. No OpenedFiles is used here because it would replace the very opener under
    // test.
    qputenv("PATH", QFile::encodeName(bin) + ':' + oldPath);
    const struct {
        int status;
        bool told;
    } cases[] = {{0, false}, {3, true}, {4, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("#!/bin/sh\nexit ") + QByteArray::number(c.status) + '\n');
        f.close();
        // Without the execute bit the script would be passed over in the search along PATH.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        // Asked for anew in each round, which clears the previous round's workbook; the count of
        // exactly one file below depends on it.
        const QString folder = outFolder("unopened");
        Application xl(folder);
        xl.AddWorkbook().Worksheets(1).Cells(1, 1).setValue(QStringLiteral("가"));
        QString told;
        try {
            xl.Release();
        } catch (const ExcelError &e) {
            told = e.message();
        }
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << "the workbook stays where it was written";
        // If Release did not throw, told is empty and cannot contain the path, so one comparison
        // serves both outcomes.
        EXPECT_EQ(told.contains(QDir::toNativeSeparators(QDir(folder).filePath(files[0]))), c.told)
            << told.toStdString();
        if (c.told) {
            EXPECT_TRUE(told.contains(QStringLiteral("저장되어 있습니다")));
        }
    }
    // PATH belongs to the whole process, and the tests that follow must not find the script.
    qputenv("PATH", oldPath);
}

// Removal goes by file name: the workbook and its companion ending in .opened both go, while files
// with other names in the same folder stay.
TEST(ExcelFile, OldWorkbooksAreRemovedOtherFilesStay)
{
    const QString folder = outFolder("old");
    QDir().mkpath(folder);
    for (const char *name : {"JaxoExcel-a1B2c3.xlsx", "JaxoExcel-a1B2c3.xlsx.opened", "PcstLst.cds", "JAXOTMP.GDB"}) {
        QFile f(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Application::RemoveOldWorkbooks(folder);
    QStringList left = QDir(folder).entryList(QDir::Files);
    // Sorted here so that the comparison does not depend on the order of the folder listing.
    left.sort();
    EXPECT_EQ(left, (QStringList{"JAXOTMP.GDB", "PcstLst.cds"}));
}

// A workbook using what the layer offers, in the orders exporters use it:
// formats and borders laid before and after the values, a merge over two
// rows with a value and a format of its own inside it, a merge replaced by
// a wider one, heights, widths, whole-column formats, a sheet added in the
// middle and one left empty. What it shows is compared with the
// description kept in tests/platform/excel/workbooks/ (taken from the layer that
// built workbooks whole in memory); JAXO_WRITE_WORKBOOKS=1 writes it anew.
TEST(ExcelFile, WorkbookShowsWhatItShowedWhenBuiltWholeInMemory)
{
    OpenedFiles opened;
    Application xl(outFolder("content"));
    Workbook &wb = xl.AddWorkbook();
    Worksheet &first = wb.Worksheets(1);
    first.setName(QStringLiteral("원가계산서"));
    first.pageSetup().orientation = xlPortrait;
    first.pageSetup().paperSize = xlPaperA4;
    first.pageSetup().leftMargin = 36;
    first.pageSetup().rightMargin = 18;
    xl.Columns().font().setName(QStringLiteral("굴림체"));
    xl.Columns().font().setSize(10);
    xl.Columns(3).setColumnWidth(12.5);
    xl.Columns(5).setColumnWidth(0);
    xl.Columns(4).interior().setColor(RGB(255, 255, 204));
    xl.Range("B1:H2").Merge();
    xl.Cells(1, 2).setValue(QStringLiteral("공 사 원 가 계 산 서"));
    xl.Cells(1, 2).font().setFontStyle(QStringLiteral("굵은 기울임꼴"));
    // E2 and F2 are covered by the merge B1:H2. Writing to them is allowed, and the kept
    // description fixes what becomes of the value and the fill.
    xl.Cells(2, 5).setValue(QStringLiteral("merged away"));
    xl.Cells(2, 6).interior().setColor(RGB(0, 0, 255));
    // The second merge contains the first and must take its place, because a file with overlapping
    // merges is not valid.
    xl.Range("B3:C3").Merge();
    xl.Range("B3:D3").Merge();
    xl.Cells(3, 2).setValue(QStringLiteral("공사명: 본관"));
    for (int r = 4; r <= 40; ++r) {
        // Columns B, C, D and F try different entries: a number with one decimal, a number between
        // blanks, digits forced to text by an apostrophe, and thousands with decimals or a
        // negative number. Row 4 gives 4938.0 in column B.
        xl.Cells(r, 2).setValue(QString::number(r * 1234.5, 'f', 1));
        xl.Cells(r, 3).setValue(QStringLiteral("  %1 ").arg(r));
        xl.Cells(r, 4).setValue(QStringLiteral("'%1").arg(r));
        xl.Cells(r, 6).setValue(r % 2 ? QStringLiteral("1,234.50") : QStringLiteral("-7"));
        if (r % 5 == 0) xl.Cells(r, 7).setValue(double(r) / 3);
        // Both places marked %1 are filled by the one arg, so row 7 merges B7:C7, after B and C
        // have been given values.
        if (r % 7 == 0) xl.Range(QStringLiteral("B%1:C%1").arg(r)).Merge();
        if (r % 6 == 0) xl.Range(QStringLiteral("A%1").arg(r)).setRowHeight(24);
    }
    // The order matters: the continuous style goes on every side first, and the lines after it
    // replace parts of it with dots between rows, a medium bottom edge and a double left edge.
    // Laid last, it would wipe those styles out.
    xl.Range("B4", "G40").Cells().borders().setLineStyle(xlContinuous);
    xl.Range("B4", "G40").borders().Item(xlInsideHorizontal).setLineStyle(xlDot);
    xl.Range("B4", "G40").borders().Item(xlEdgeBottom).setWeight(xlMedium);
    xl.Range("B4", "B40").borders().Item(xlEdgeLeft).setLineStyle(xlDouble);
    xl.Range("F4:F40").setHorizontalAlignment(xlRight);
    // Row 60 has a height but no cell with a value, so its row must be written for the height
    // alone.
    xl.Range("A60").setRowHeight(30);
    xl.Columns(8).borders().Item(xlLeft).setColor(RGB(255, 0, 0));
    xl.Columns(2).font().setColor(RGB(0, 128, 0));
    xl.Range("C10:C12").Select();

    wb.Worksheets(2).setName(QStringLiteral("둘째"));
    wb.Worksheets(2).Select();
    xl.Cells(5, 5).setValue(QStringLiteral("가운데"));
    // Added after the first sheet, this one lands between the two and becomes active, so the xl
    // calls that follow fill it and not the second sheet.
    Worksheet &middle = wb.AddSheet(&wb.Worksheets(1));
    middle.setName(QStringLiteral("사이"));
    xl.Columns(1).setRowHeight(15);
    xl.Cells(1, 1).setValue(42);
    xl.Range("A2:B3").borders().setWeight(xlThick);
    wb.Worksheets(1).Select();
    const QStringList files = xl.Release();
    ASSERT_EQ(files.size(), 1);

    // The result is empty when the workbook matches; otherwise it is the text shown with the
    // failure.
    const QString difference = xlsx_test::DifferenceFromDescription(
        xlsx_test::Read(files[0]), testing_support::sourceFolder() + QStringLiteral("tests/platform/excel/workbooks/layer.txt"));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

// More cells than the workbook keeps in memory: the blocks used least lately
// wait in the temporary file, and an export that goes back to them (a value,
// a border, a whole column's format, a merge) finds and changes them there.
TEST(ExcelFile, CellsParkedWhileFillingReadBackChanged)
{
    OpenedFiles opened;
    Application xl(outFolder("parked"));
    Workbook &wb = xl.AddWorkbook();
    const int rows = 1500, columns = 120;   // 180,000 cells, more than are kept in memory
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) xl.Cells(r, c).setValue(QStringLiteral("%1-%2").arg(r).arg(c));
    // Leaves the large sheet and returns to it, so that cells of two sheets are in play before the
    // early ones are read again.
    wb.Worksheets(2).Select();
    xl.Cells(1, 1).setValue(QStringLiteral("둘째"));
    wb.Worksheets(1).Select();
    Worksheet &s = wb.Worksheets(1);
    EXPECT_EQ(s.cellValue(2, 3).text, "2-3") << "read back from the file";
    xl.Cells(3, 4).setValue(QStringLiteral("바뀜"));
    xl.Range("B2:C3").borders().Item(xlEdgeBottom).setWeight(xlMedium);
    xl.Columns(5).font().setBold(true);
    xl.Range("F2:G4").Merge();
    EXPECT_EQ(s.cellFormat(4, 2).borders[EdgeTop].weight, xlMedium) << "the neighbour below, made anew";
    EXPECT_TRUE(s.cellFormat(1499, 5).bold.value_or(false));
    const QStringList files = xl.Release();
    ASSERT_EQ(files.size(), 1);

    const xlsx_test::Workbook book = xlsx_test::Read(files[0]);
    const xlsx_test::Sheet &sheet = book.sheets[0];
    // F2:G4 has 3 rows of 2 cells and only F2 keeps its value: 180,000 - 5 = 179,995 cells remain.
    EXPECT_EQ(sheet.cells.size(), qsizetype(rows) * columns - 5) << "five cells of the merge lost their values";
    EXPECT_EQ(sheet.cells["A1"].text, "1-1");
    EXPECT_EQ(sheet.cells["D3"].text, "바뀜");
    // DP is 4 * 26 + 16 = 120, the last column filled.
    EXPECT_EQ(sheet.cells["DP1500"].text, "1500-120");
    EXPECT_EQ(sheet.cells["F2"].text, "2-6");
    EXPECT_TRUE(sheet.cells["G4"].text.isEmpty());
    EXPECT_EQ(sheet.merges, QVector<QString>{"F2:G4"});
    EXPECT_EQ(book.styleAt(sheet, "C3").bottom.style, "medium");
    EXPECT_EQ(book.styleAt(sheet, "C4").top.style, "medium");
    EXPECT_TRUE(book.styleAt(sheet, "E1").bold);
    EXPECT_TRUE(book.styleAt(sheet, "E1500").bold);
    // The bold set on column E must not spill over to its neighbour, even in the last row.
    EXPECT_FALSE(book.styleAt(sheet, "D1500").bold);
    EXPECT_EQ(book.sheets[1].cells["A1"].text, "둘째");
}

// A workbook of more sheets than the process may have open files: each
// sheet's rows do not hold a file of their own until the workbook is closed.
TEST(ExcelFile, MoreSheetsThanOpenFiles)
{
    OpenedFiles opened;
    Application xl(outFolder("sheets"));
    Workbook &wb = xl.AddWorkbook();
    const int sheets = 300;
    // Counting starts at 4 because a new workbook already has three sheets. Each added sheet
    // becomes active and the next goes behind it, so the default second and third sheets end up at
    // positions 299 and 300.
    for (int i = 4; i <= sheets; ++i) wb.AddSheet(&wb.ActiveSheet());
    for (int i = 1; i <= sheets; ++i) {
        wb.Worksheets(i).Select();
        xl.Range("A1:C1").Merge();
        xl.Cells(1, 1).setValue(QStringLiteral("시트 %1").arg(i));
        xl.Cells(2, 2).setValue(double(i));
    }
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // Lowers only the soft limit, which a process may raise again up to the unchanged hard limit.
    // With 128 files allowed and 300 sheets to write, Release would fail if it kept a file open
    // for each sheet.
    low.rlim_cur = 128;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    QStringList files;
    // An exception is caught and noted here, so the next line still restores the limit for the
    // reading below and for later tests.
    EXPECT_NO_THROW(files = xl.Release());
    setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_EQ(files.size(), 1);
    const xlsx_test::Workbook book = xlsx_test::Read(files[0]);
    ASSERT_EQ(book.sheets.size(), sheets);
    // Takes the first two sheets, one from the middle and the last, to show that content stayed
    // with its own sheet.
    for (int i : {1, 2, 150, sheets}) {
        SCOPED_TRACE(i);
        const xlsx_test::Sheet &s = book.sheets[i - 1];
        EXPECT_EQ(s.cells["A1"].text, QStringLiteral("시트 %1").arg(i));
        EXPECT_EQ(s.cells["B2"].text, QString::number(i));
        EXPECT_EQ(s.merges, QVector<QString>{"A1:C1"});
    }
}
