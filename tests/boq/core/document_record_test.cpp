// The record layouts, checked byte by byte against records built by hand
// from their offsets, and the way back from bytes to rows.
#include "document_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Little-endian bytes, spelled out so the test does not share the code's
// conversions.
std::string le32(int64_t v)
{
    std::string s(4, '\0');
    // The cast to unsigned keeps the shift well defined for negative values: -1 gives four FF
    // bytes, and 258 gives 02 01 00 00.
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char((uint64_t(v) >> (8 * i)) & 0xFF);
    return s;
}

// The eight-byte form, used for the money columns, which are stored as ten-thousandths. A value of
// -0.25 is -2500, written as 3C F6 and six FF bytes.
std::string le64(int64_t v)
{
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i) s[size_t(i)] = char((uint64_t(v) >> (8 * i)) & 0xFF);
    return s;
}

// A short string: length byte, then the text (zero fill comes from the
// zeroed record).
std::string str(const std::string &bytes) { return std::string(1, char(bytes.size())) + bytes; }

// An expected piece of a record: where it starts, counted from the first byte, and its raw bytes,
// including the length byte in the case of a text.
struct Field {
    int offset;
    std::string bytes;
};

template <size_t N>
std::vector<unsigned char> handMade(const std::vector<Field> &fields)
{
    // Whatever no field names stays zero, so the comparison also demands zeros in the padding, the
    // spare field and the unused ends of texts.
    std::vector<unsigned char> rec(N, 0);
    for (const Field &f : fields) {
        EXPECT_LE(f.offset + f.bytes.size(), N) << "field at " << f.offset;
        std::memcpy(rec.data() + f.offset, f.bytes.data(), f.bytes.size());
    }
    return rec;
}

template <size_t N>
void expectSameBytes(const std::array<unsigned char, N> &actual, const std::vector<unsigned char> &expected)
{
    // Fatal, because the loop below indexes expected up to N.
    ASSERT_EQ(expected.size(), N);
    int mismatches = 0;
    // Stops after ten differences: one shifted field would otherwise report nearly every byte
    // behind it.
    for (size_t i = 0; i < N && mismatches < 10; ++i) {
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "byte " << i << " (0x" << std::hex << i << std::dec << "): got "
                          << int(actual[i]) << ", expected " << int(expected[i]);
            ++mismatches;
        }
    }
}

// "가" B0A1, "나" B3AA, "다" B4D9 in CP949.
const std::string kGa = "\xB0\xA1", kNa = "\xB3\xAA", kDa = "\xB4\xD9";

// Shared by the document and the change layout tests. The values are picked for what encoding does
// to them: negative numbers, texts too long for their fields, roundings and ties.
BoqRow sampleRow()
{
    BoqRow r;
    r.ACODE = 7;
    r.BCODE = 258;        // 0x102: both bytes matter
    r.SCODE = -1;
    // 31 bytes: one ASCII letter then 15 syllables. The 30-byte field ends in
    // the middle of the last syllable, which must be left out whole.
    r.NAME = QStringLiteral("a") + QString(15, QChar(u'가'));
    r.STAN = QStringLiteral("가나다 D13");
    r.UNIT = QStringLiteral("m3");
    r.ETC = QStringLiteral("지급");
    r.NOADD = QStringLiteral("2*3.5");
    r.INO = 1.5;           // 15000
    r.PCST11 = -0.25;      // -2500
    r.PCST12 = 1.23456;    // rounded at the fourth decimal: 12346
    // Ties (the products below are exactly .5 in double arithmetic) go to the
    // even neighbour.
    r.LCST11 = 1.23455;    // 12345.5 -> 12346
    r.LCST12 = 1000000;
    r.SCST11 = 0.00005;    // 0.5 -> 0
    r.SCST12 = 0.00025;    // 2.5 -> 2
    r.CSTTAL = 1234567.8901;
    for (int slot = 0; slot < 4; ++slot) {
        // The three arrays get different scales and signs, so a swapped array or slot shows in the
        // bytes: slot 0 is stored as 100, 1000 and -10000.
        r.PRT[slot] = 0.01 * (slot + 1);
        r.LRT[slot] = 0.1 * (slot + 1);
        r.SRT[slot] = -(slot + 1);
    }
    r.NORT = 3;
    r.ICD1 = 11;
    r.ICD2 = 22;
    r.ICD3 = 33;
    r.PCSTA = 100;
    r.PCSTB = 200.5;
    r.PCSTC = 0;
    r.PAGEA = QStringLiteral("12");
    r.PAGEB = QStringLiteral("가나다");   // 6 bytes into a width of 4: "가나"
    r.TAG = QStringLiteral("P");
    r.ABFS = QStringLiteral("S");
    r.MVE = QStringLiteral("T");
    r.SUB = 1;
    r.RECV = 5000;
    r.LRTE = 12.5;
    r.ODRF = 42;
    return r;
}

// Bytes 0 to 255, which both layouts have in common. The texts end at 85 + 1 + 100 = 186, and the
// money columns begin at 192, the next multiple of 8.
std::vector<Field> sampleCommonFields()
{
    // One letter and 14 syllables make 29 bytes. The length byte is therefore 29, and the last
    // byte of the 30-byte field stays zero.
    std::string name = "a";
    for (int i = 0; i < 14; ++i) name += kGa;
    return {
        {0, le32(7)}, {4, le32(258)}, {8, le32(-1)},
        {12, str(name)},
        {43, str(kGa + kNa + kDa + " D13")},
        {64, str("m3")},
        {69, str("\xC1\xF6\xB1\xDE")},   // 지급
        {85, str("2*3.5")},
        {192, le64(15000)}, {200, le64(-2500)}, {208, le64(12346)}, {216, le64(12346)},
        {224, le64(10000000000LL)}, {232, le64(0)}, {240, le64(2)}, {248, le64(12345678901LL)},
    };
}

} // namespace

TEST(BoqFileRecord, LayoutMatchesAHandMadeRecord)
{
    std::vector<Field> fields = sampleCommonFields();
    // The ratios lie slot by slot, PRT, LRT and SRT of slot 0 first, not array by array. After
    // ODRF at 432 the record is zero up to byte 448.
    const std::vector<Field> tail = {
        {256, le64(100)}, {264, le64(1000)}, {272, le64(-10000)},
        {280, le64(200)}, {288, le64(2000)}, {296, le64(-20000)},
        {304, le64(300)}, {312, le64(3000)}, {320, le64(-30000)},
        {328, le64(400)}, {336, le64(4000)}, {344, le64(-40000)},
        {352, le32(3)}, {356, le32(11)}, {360, le32(22)}, {364, le32(33)},
        {368, le64(1000000)}, {376, le64(2005000)}, {384, le64(0)},
        {392, str("12")}, {397, str(kGa + kNa)},
        {407, str("P")}, {409, str("S")},
        // 402 spare and 411 MVE slot stay empty in a document record.
        {413, "\x01"},
        {416, le64(50000000)}, {424, le64(125000)},
        {432, le32(42)},
    };
    fields.insert(fields.end(), tail.begin(), tail.end());

    TBoqFileRec rec;
    // No kind is passed, so the slot at 411 stays empty although the sample row is marked "T".
    ASSERT_TRUE(rec.assign(sampleRow()));
    expectSameBytes(rec.bytes, handMade<448>(fields));
}

TEST(BoqFileRecord, HeaderCarriesNameVersionAndRowCount)
{
    // A header is an ordinary record with its fields put to other use: the name stands in NAME,
    // the version text in UNIT and the row count in ODRF.
    const TBoqFileRec h = TBoqFileRec::header(QStringLiteral("가나 Dam"), 3);
    expectSameBytes(h.bytes, handMade<448>({
        {12, str(kGa + kNa + " Dam")},
        {64, str("V1.7")},
        {407, str("G")}, {409, str("G")},
        {432, le32(3)},
    }));
    EXPECT_TRUE(h.isHeader());
    EXPECT_EQ(h.headerName(), QStringLiteral("가나 Dam"));
    EXPECT_EQ(h.headerRowCount(), 3);

    // Same fields, but from the tag on they lie 64 bytes later than in the document record. A
    // count of 0 still makes a valid header.
    const TChangeFileRec c = TChangeFileRec::header(QStringLiteral("x"), 0);
    expectSameBytes(c.bytes, handMade<512>({
        {12, str("x")}, {64, str("V1.7")}, {471, str("G")}, {473, str("G")}, {496, le32(0)},
    }));
    EXPECT_TRUE(c.isHeader());
}

TEST(BoqFileRecord, HeaderIsKnownByTagAndLevelBothG)
{
    struct Case { const char16_t *tag, *abfs; bool header; };
    // Both fields must match, and in upper case. The first case is a plain row: assign accepts it,
    // and the record then reads as a header, so no real row may carry "G" in both.
    const Case cases[] = {
        {u"G", u"G", true}, {u"G", u"S", false}, {u"S", u"G", false}, {u"", u"G", false},
        {u"g", u"g", false},
    };
    for (const Case &c : cases) {
        BoqRow r;
        r.TAG = QString::fromUtf16(c.tag);
        r.ABFS = QString::fromUtf16(c.abfs);
        TBoqFileRec rec;
        ASSERT_TRUE(rec.assign(r));
        EXPECT_EQ(rec.isHeader(), c.header) << r.TAG.toStdString() << "/" << r.ABFS.toStdString();
    }
}

TEST(BoqFileRecord, BranchCopyKindGoesIntoTheMveSlot)
{
    TBoqFileRec rec;
    // The sample row is marked "T", yet the slot gets the "F" passed here: for this record the
    // argument decides, not the row.
    ASSERT_TRUE(rec.assign(sampleRow(), QStringLiteral("F")));
    EXPECT_EQ(rec.bytes[411], 1);
    EXPECT_EQ(rec.bytes[412], 'F');
    EXPECT_EQ(rec.mveSlot(), QStringLiteral("F"));
    EXPECT_EQ(rec.toRow().MVE, QStringLiteral("F"));
}

TEST(ChangeFileRecord, LayoutMatchesAHandMadeRecord)
{
    ChangeRow r;
    static_cast<BoqRow &>(r) = sampleRow();
    r.CNO = 2;
    r.PCTC11 = 3;
    r.PCTC12 = 4;
    r.LCTC11 = 5;
    r.LCTC12 = -6;
    r.SCTC11 = 7.5;
    r.SCTC12 = 8;
    r.CTCTAL = 9.0001;

    std::vector<Field> fields = sampleCommonFields();
    // Eight change values of 8 bytes are inserted at 256, which moves everything behind them by
    // 64: the ratios from 256 to 320, ODRF from 432 to 496, and the record size from 448 to 512.
    const std::vector<Field> tail = {
        {256, le64(20000)}, {264, le64(30000)}, {272, le64(40000)}, {280, le64(50000)},
        {288, le64(-60000)}, {296, le64(75000)}, {304, le64(80000)}, {312, le64(90001)},
        {320, le64(100)}, {328, le64(1000)}, {336, le64(-10000)},
        {344, le64(200)}, {352, le64(2000)}, {360, le64(-20000)},
        {368, le64(300)}, {376, le64(3000)}, {384, le64(-30000)},
        {392, le64(400)}, {400, le64(4000)}, {408, le64(-40000)},
        {416, le32(3)}, {420, le32(11)}, {424, le32(22)}, {428, le32(33)},
        {432, le64(1000000)}, {440, le64(2005000)}, {448, le64(0)},
        {456, str("12")}, {461, str(kGa + kNa)},
        {471, str("P")}, {473, str("S")},
        {475, str("T")},   // the change record keeps the row's mark
        {477, "\x01"},
        {480, le64(50000000)}, {488, le64(125000)},
        {496, le32(42)},
    };
    fields.insert(fields.end(), tail.begin(), tail.end());

    TChangeFileRec rec;
    ASSERT_TRUE(rec.assign(r));
    expectSameBytes(rec.bytes, handMade<512>(fields));
}

TEST(BoqFileRecord, RoundTripGivesTheRowBackUnmarked)
{
    BoqRow r;
    r.ACODE = 3; r.BCODE = 2; r.SCODE = 1;
    r.NAME = QStringLiteral("레미콘 타설");
    r.STAN = QStringLiteral("25-21-15");
    r.UNIT = QStringLiteral("㎥");
    r.ETC = QStringLiteral("비고");
    r.NOADD = QStringLiteral("(10+2.5)*3");
    // No value has more than four decimals, so the ten-thousandths lose nothing and == holds:
    // -12.3456 is stored as -123456. A fifth decimal would come back rounded and break the
    // comparison.
    r.INO = -12.3456; r.PCST11 = 65000; r.PCST12 = -802464; r.LCST11 = 1234.5;
    r.LCST12 = 0.0001; r.SCST11 = 99999999.9999; r.SCST12 = 1; r.CSTTAL = -0.5;
    r.PRT = {0.05, 0, 0, 0.3}; r.LRT = {0, 0.02, 0, 0}; r.SRT = {0, 0, 1.5, 0};
    r.NORT = 4; r.ICD1 = 1; r.ICD2 = -2; r.ICD3 = 2147483647;
    r.PCSTA = 1.1; r.PCSTB = 2.2; r.PCSTC = 3.3;
    r.PAGEA = QStringLiteral("p1"); r.PAGEB = QStringLiteral("쪽");
    r.TAG = QStringLiteral("D"); r.ABFS = QStringLiteral("S"); r.MVE = QStringLiteral("T");
    r.SUB = 0; r.RECV = 777; r.LRTE = 25; r.ODRF = 9;

    TBoqFileRec rec;
    ASSERT_TRUE(rec.assign(r));
    BoqRow expected = r;
    expected.MVE = QStringLiteral("F");
    EXPECT_EQ(rec.toRow(), expected);

    // SUB is a flag: only 1 counts as true.
    r.SUB = 2;
    ASSERT_TRUE(rec.assign(r));
    EXPECT_EQ(rec.toRow().SUB, 0);
}

TEST(ChangeFileRecord, RoundTripKeepsBothSides)
{
    ChangeRow r;
    r.ACODE = 1; r.NAME = QStringLiteral("철근 가공조립"); r.UNIT = QStringLiteral("ton");
    r.INO = 10; r.PCST11 = 100; r.PCST12 = 1000; r.CSTTAL = 1000;
    r.CNO = 12.5; r.PCTC11 = 110; r.PCTC12 = 1375; r.LCTC11 = 3; r.LCTC12 = 37.5;
    r.SCTC11 = 0.25; r.SCTC12 = 3.125; r.CTCTAL = 1415.625;
    r.TAG = QStringLiteral("N"); r.ABFS = QStringLiteral("S"); r.MVE = QStringLiteral("T");
    r.SUB = 1; r.ODRF = 3;

    TChangeFileRec rec;
    ASSERT_TRUE(rec.assign(r));
    // The mark is in the bytes and can be read from the slot, but toRow returns the row as "F".
    // Code that needs the mark has to ask mveSlot.
    EXPECT_EQ(rec.mveSlot(), QStringLiteral("T"));
    ChangeRow expected = r;
    expected.MVE = QStringLiteral("F");
    EXPECT_EQ(rec.toRow(), expected);
}

TEST(BoqFileRecord, MoneyThatDoesNotFitIsRefused)
{
    // 1e15 would be stored as 1e19, beyond the 64-bit limit of about 9.22e18. NaN needs its own
    // case because comparisons with it are false, so a check that looks just for too large or too
    // small would let it through.
    const double bad[] = {1e15, -1e15, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (double v : bad) {
        BoqRow r;
        r.LRTE = v;
        TBoqFileRec rec;
        docrec::EncodeError error;
        EXPECT_FALSE(rec.assign(r, QString(), &error)) << v;
        // The error names the column that failed, which lets a caller report it.
        EXPECT_EQ(error.column, QStringLiteral("LRTE"));
    }
    BoqRow big;
    // Stored as 9e18, below the limit, and a whole number that a double holds exactly, so it comes
    // back equal.
    big.CSTTAL = 900000000000000.0;   // 9e14 still fits
    TBoqFileRec rec;
    EXPECT_TRUE(rec.assign(big));
    EXPECT_EQ(rec.toRow().CSTTAL, 900000000000000.0);
}

TEST(BoqFileRecord, LengthBytePastItsFieldMarksADamagedRecord)
{
    struct Case { int offset; unsigned char length; bool fits; };
    // A length equal to the width still fits, as 30 and 100 show; one more is refused. The spare
    // field at 402 is checked like the others, though a document record leaves it empty.
    const Case cases[] = {
        {12, 30, true}, {12, 31, false}, {43, 21, false}, {64, 5, false}, {69, 16, false},
        {85, 100, true}, {85, 101, false}, {392, 5, false}, {397, 5, false}, {402, 5, false},
        {407, 2, false}, {409, 2, false}, {411, 2, false},
    };
    for (const Case &c : cases) {
        // A new record for each case, so a length byte set earlier cannot decide the result.
        TBoqFileRec rec;
        rec.bytes[size_t(c.offset)] = c.length;
        EXPECT_EQ(rec.textsFit(), c.fits) << "offset " << c.offset;
    }
}
