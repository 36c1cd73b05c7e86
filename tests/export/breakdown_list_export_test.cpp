// The breakdown-list export: the list sheet, the blocks of the second sheet,
// and the copy of the breakdown lines it leaves in SDTAIL.
#include "breakdown_list_export.h"
#include "export_fixture.h"

#include "dataset.h"
#include "stored_rows.h"

using namespace breakdown_export;

namespace {

// Builds the row that puts a breakdown on the list. Item gets placeholder codes 1, 0, 0, replaced
// by k1 to k3; STAN and ETC are fixed because the tests compare them in the list sheet and the
// block titles.
ChangeRow Listed(int k1, int k2, int k3, int odrf, const QString &name, double p, double l, double e)
{
    ChangeRow r = Item(1, 0, 0, odrf, name, 1, p, l, e, "D");
    r.ICD1 = k1;
    r.ICD2 = k2;
    r.ICD3 = k3;
    r.STAN = QStringLiteral("0.5-1.0");
    r.ETC = QStringLiteral("호표1");
    return r;
}

// Builds one line inside a breakdown. It belongs to the Listed row with the same three codes; tag
// "R" makes it a ratio line.
ChangeRow Line(int k1, int k2, int k3, int odrf, const QString &name, double ino, double p, double l = 0,
               double e = 0, const char *tag = "N")
{
    ChangeRow r = stored_rows::LineRow<ChangeRow>(k1, k2, k3, tag, odrf, ino, p, l, e);
    r.NAME = name;
    return r;
}

// An absent address yields a default Cell, so a missing cell and an empty one both read as an
// empty string.
QString text(const xlsx_test::Sheet &s, const QString &address) { return s.cells.value(address).text; }

} // namespace

class BreakdownExportTest : public ExportDbTest {
protected:
    // SDTAIL rows of one breakdown: "ODRF|INO|PCST11|LCST11|SCST11|PCST12|LCST12|SCST12|CSTTAL|TAG".
    QStringList scratch(int k1)
    {
        // Reads through the fixture's own store after the export has run. Only ICD1 is matched, so
        // each breakdown in a test needs its own first code, and the order by ODRF puts the total
        // line, numbered 150, last.
        Dataset ds;
        ds.setStore(&dm->store());
        ds.setSelect(QStringLiteral("SELECT ODRF, INO, PCST11, LCST11, SCST11, PCST12, LCST12, SCST12, CSTTAL, TAG "
                                    "FROM SDTAIL WHERE ICD1 = ? ORDER BY ODRF"),
                     {k1});
        ds.open();
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (int i = 0; i < ds.fieldCount(); ++i) cells << fieldValueText(ds.value(i));
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(BreakdownExportTest, ListSheetAndOneBlockPerBreakdown)
{
    // RECV marks the line as supplied: its 500 of material must stay out of the line total and the
    // block total, while labour and expense still count.
    ChangeRow supplied = Line(1, 1, 1, 3, QStringLiteral("지급자재"), 1, 500, 100, 20.55);
    supplied.RECV = 1;
    // Breakdown 1, 1, 1 is listed twice, at 3000 and 3100, so it must give two list rows and two
    // blocks but one set of scratch lines.
    insert({Listed(1, 1, 1, 1, QStringLiteral("콘크리트타설"), 3000, 120, 20),
            Listed(1, 1, 1, 2, QStringLiteral("콘크리트타설"), 3100, 120, 20),
            Listed(2, 0, 0, 3, QStringLiteral("스물여섯 바이트의 긴 품명"), 0, 90, 0),
            Line(1, 1, 1, 1, QStringLiteral("레미콘"), 1, 1000.5), Line(1, 1, 1, 2, QStringLiteral("철근"), 1, 2000.4),
            supplied, Line(2, 0, 0, 1, QStringLiteral("보통인부"), 0.5, 0, 180.3)});
    ASSERT_TRUE(ExportBreakdownList(*dm, QStringLiteral("본관")));
    EXPECT_TRUE(messages.isEmpty());
    const xlsx_test::Workbook book = lastBook();
    ASSERT_GE(book.sheetNames().size(), 2);
    EXPECT_EQ(book.sheetNames().mid(0, 2), (QStringList{" 일위대가일람표", "단위일위대가표"}));
    const xlsx_test::Sheet &list = book.sheet(" 일위대가일람표");
    EXPECT_TRUE(list.active);
    EXPECT_EQ(text(list, "B1"), "공사명 : 본관");
    EXPECT_EQ(list.merges, QVector<QString>{"B1:I1"});
    EXPECT_EQ(text(list, "H2"), "   계");
    EXPECT_EQ(text(list, "B3"), "콘크리트타설") << "one list row per breakdown and price";
    EXPECT_EQ(text(list, "C3"), "0.5-1.0");
    // 3000 + 120 + 20 from the first listed price, not from the breakdown's lines.
    EXPECT_EQ(text(list, "H3"), "3140");
    EXPECT_EQ(text(list, "B4"), "콘크리트타설") << "listed again under its second price";
    EXPECT_EQ(text(list, "I3"), " 호표1");
    EXPECT_TRUE(text(list, "E5").isEmpty());
    // Breakdowns fill only rows 3 to 5, so a hair line at row 28 shows the grid running on past
    // the data.
    EXPECT_EQ(book.styleAt(list, "I28").bottom.style, "hair");

    const xlsx_test::Sheet &blocks = book.sheet("단위일위대가표");
    EXPECT_TRUE(blocks.merges.isEmpty());
    EXPECT_EQ(text(blocks, "B1"), "[호표1          ]    명칭: 콘크리트타설            규격: 0.5-1.0           (EA)");
    EXPECT_TRUE(book.styleAt(blocks, "B1").bold);
    EXPECT_EQ(text(blocks, "B2"), "        명           칭");
    EXPECT_EQ(book.styleAt(blocks, "M2").fillRgb, "FFC0C0C0");
    EXPECT_EQ(text(blocks, "B3"), "레미콘");
    EXPECT_EQ(text(blocks, "F3"), "1000") << "unit price to tenths, shown whole";
    EXPECT_EQ(text(blocks, "G3"), "     1,000.5") << "material amount kept as text with one decimal";
    EXPECT_EQ(book.styleAt(blocks, "G3").horizontal, "right");
    EXPECT_EQ(text(blocks, "G5"), "지   급     ");
    EXPECT_EQ(book.styleAt(blocks, "G5").horizontal, "center");
    // 20.55 is cut to tenths, not rounded to 20.6; the line total below is then 100 + 20.5.
    EXPECT_EQ(text(blocks, "K5"), "           20.5");
    EXPECT_EQ(text(blocks, "L5"), "          120.5") << "supplied material left out of the line total";
    EXPECT_EQ(text(blocks, "B6"), "  금액합계 ▷▶");
    EXPECT_EQ(text(blocks, "E6"), "0");
    EXPECT_EQ(text(blocks, "G6"), "        3,000") << "Int(1000.5 + 2000.4 + 0.001)";
    EXPECT_EQ(text(blocks, "I6"), "100");
    // 3000 + 100 + 20, added from the whole-number column totals.
    EXPECT_EQ(text(blocks, "L6"), "3120");
    EXPECT_EQ(book.styleAt(blocks, "M7").bottom.style, "thin") << "frame over the captions, lines and one row";
    EXPECT_NE(book.styleAt(blocks, "M8").bottom.style, "thin");
    // The same breakdown under its second list row, then the next breakdown.
    EXPECT_EQ(text(blocks, "B9"), text(blocks, "B1"));
    EXPECT_EQ(text(blocks, "B14"), "  금액합계 ▷▶");
    // A block with three lines takes eight rows: title, captions, lines, total, one framed row and
    // a gap. Titles therefore fall on rows 1, 9 and 17.
    EXPECT_TRUE(text(blocks, "B17").contains(QStringLiteral("명칭: 스물여섯 바이트의 긴 품명규격: ")))
        << "a long name stands unpadded";
    // 0.5 × 180.3 = 90.15, cut to 90.1.
    EXPECT_EQ(text(blocks, "I19"), "           90.1") << "labour amount to tenths, kept as text";
    EXPECT_EQ(book.styleAt(blocks, "I19").horizontal, "right");

    // The lines keep their unrounded input, such as 20.55 and the supplied 500; only the total
    // line carries the cut sums.
    EXPECT_EQ(scratch(1), (QStringList{"1|1|1000.5|0|0|0|0|0|0|N", "2|1|2000.4|0|0|0|0|0|0|N",
                                       "3|1|500|100|20.55|0|0|0|0|N", "150|0|0|0|0|3000|100|20|3120|T"}))
        << "one total line per breakdown, however often it is listed, its total the block's";
}

TEST_F(BreakdownExportTest, RatioLinesSumTheLinesOfTheirSlot)
{
    ChangeRow a = Line(4, 0, 0, 1, QStringLiteral("보통인부"), 2, 100, 50);
    a.PRT[1] = 0.1;
    a.LRT[1] = 0.2;
    ChangeRow b = Line(4, 0, 0, 2, QStringLiteral("특별인부"), 3, 0, 10);
    b.PRT[1] = 0.1;
    b.LRT[1] = 0.2;
    // Its rates differ from those of the ratio lines, so its 1000 must not enter their base,
    // though it still counts in the breakdown's total.
    ChangeRow other = Line(4, 0, 0, 3, QStringLiteral("다른율"), 1, 1000);
    other.PRT[1] = 0.3;
    ChangeRow r1 = Line(4, 0, 0, 4, QStringLiteral("공구손료"), 0, 0, 0, 0, "R");
    // NORT 2 goes with the rates at index 1. A line joins the base when its rates there equal the
    // ratio line's.
    r1.NORT = 2;
    r1.PRT[1] = 0.1;
    r1.LRT[1] = 0.2;
    // An exact copy one place later: had it counted r1's 99 as well, its material would be 42.9
    // instead of 33.
    ChangeRow r2 = r1;
    r2.ODRF = 5;
    ChangeRow lonely = Line(4, 0, 0, 6, QStringLiteral("맞는줄없음"), 0, 0, 0, 0, "R");
    lonely.NORT = 2;
    lonely.PRT[1] = 0.5;
    insert({Listed(4, 0, 0, 1, QStringLiteral("조적"), 0, 0, 0), a, b, other, r1, r2, lonely,
            Listed(5, 0, 0, 2, QStringLiteral("감액"), 0, 0, 0), Line(5, 0, 0, 1, QStringLiteral("공제"), 1, -0.5)});
    ASSERT_TRUE(ExportBreakdownList(*dm, QStringLiteral("본관")));
    // (2 × 150 + 3 × 10) × 0.1 = 33, × 0.2 = 66; ratio lines do not feed each
    // other and carry their amounts as the workbench stores them.
    EXPECT_EQ(scratch(4), (QStringList{"1|2|100|50|0|0|0|0|0|N", "2|3|0|10|0|0|0|0|0|N", "3|1|1000|0|0|0|0|0|0|N",
                                       "4|1|33|66|0|33|66|0|99|R", "5|1|33|66|0|33|66|0|99|R", "6|1|0|0|0|0|0|0|0|R",
                                       "150|0|0|0|0|1266|262|0|1528|T"}));
    // Int cuts toward zero here; rounding down would give -1.
    EXPECT_EQ(scratch(5), (QStringList{"1|1|-0.5|0|0|0|0|0|0|N", "150|0|0|0|0|0|0|0|0|T"}))
        << "a material sum of -0.5 gives Int(-0.499) = 0";
}

TEST_F(BreakdownExportTest, NoBreakdownsNoWorkbook)
{
    // The store holds a row, but none that lists a breakdown, so the export returns false without
    // opening a workbook or showing a message.
    insert({Item(1, 0, 0, 1, QStringLiteral("비계"), 1, 100)});
    EXPECT_FALSE(ExportBreakdownList(*dm, QStringLiteral("본관")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}
