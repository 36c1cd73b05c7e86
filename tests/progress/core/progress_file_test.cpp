// ".Mcs" records and files, the transfer file and the import of BOQ files.
#include "cp949.h"
#include "progress_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace progressfile;

namespace {

// A record written by hand, byte by byte at the offsets of the format.
struct Bytes {
    // Zero-filled, so bytes a test does not set are expected to be zero in the real record too.
    std::array<unsigned char, 440> b{};
    void i32(int at, int32_t v) { qToLittleEndian<qint32>(v, b.data() + at); }
    // Takes the stored integer, which is the amount times 10,000: 1.5 is passed as 15000. Writing
    // the scaled number by hand keeps the check independent of the conversion under test.
    void cur(int at, int64_t raw) { qToLittleEndian<qint64>(raw, b.data() + at); }
    // A length byte comes first, then the text without a terminator. The length counts bytes, not
    // characters, so two Hangul syllables give 4.
    void str(int at, const QByteArray &cp949) {
        b[size_t(at)] = uchar(cp949.size());
        std::memcpy(b.data() + at + 1, cp949.constData(), size_t(cp949.size()));
    }
};

// NOA is 0.0001, the smallest step an amount can hold, and CSTTAL is negative, so lost precision
// or a lost sign shows. MVE is "T" because a plain read turns it into "F".
ProgressRow SampleRow()
{
    ProgressRow r;
    r.ACODE = 3; r.BCODE = 2; r.SCODE = 1;
    r.NAME = QStringLiteral("철근"); r.STAN = QStringLiteral("D13"); r.UNIT = QStringLiteral("TON");
    r.ETC = QStringLiteral("비고"); r.NOADD = QStringLiteral("x");
    r.INO = 1.5; r.PCST11 = 100; r.CSTTAL = -2.25;
    r.NOA = 0.0001; r.CSTALA = 7;
    r.NOB = 2; r.CSTBLA = 12345678;
    r.ICD1 = 9; r.ICD2 = 8; r.ICD3 = 7;
    r.TAG = QStringLiteral("P"); r.ABFS = QStringLiteral("S"); r.MVE = QStringLiteral("T");
    r.SUB = 1; r.RECV = 1; r.LRTE = 12.5; r.ODRF = 42;
    return r;
}

QString TempPath(const QString &name) { return testing_support::programFolder() + name; }

} // namespace

TEST(ProgressFileRec, RowRecordIsByteExact)
{
    Bytes e;
    e.i32(0, 3); e.i32(4, 2); e.i32(8, 1);
    // Text fields follow each other without gaps, each taking one length byte plus its width: NAME
    // at 12 with 30 bytes ends where STAN starts, at 12 + 1 + 30 = 43.
    e.str(12, cp949::encode(QStringLiteral("철근")));
    e.str(43, "D13"); e.str(64, "TON");
    e.str(69, cp949::encode(QStringLiteral("비고")));
    e.str(85, "x");
    // The amounts lie in three groups of eight 8-byte values, starting at 192, 256 and 320. The
    // last value of each group is its total, at 248, 312 and 376.
    e.cur(192, 15000); e.cur(200, 1000000); e.cur(248, -22500);
    e.cur(256, 1); e.cur(312, 70000);
    e.cur(320, 20000); e.cur(376, 123456780000);
    e.i32(384, 9); e.i32(388, 8); e.i32(392, 7);
    e.str(396, "P"); e.str(398, "S"); e.str(400, "T");
    // SUB takes a single byte. The next amount starts at 408, so bytes 403 to 407 are a gap that
    // must stay zero.
    e.b[402] = 1;
    e.cur(408, 10000); e.cur(416, 125000);
    e.i32(424, 42);

    TProgressFileRec rec;
    ASSERT_TRUE(rec.assign(SampleRow()));
    EXPECT_EQ(0, std::memcmp(rec.bytes.data(), e.b.data(), 440));
    EXPECT_FALSE(rec.isHeader());

    // Passing true keeps the MVE mark, so the whole row compares equal; without it the mark is
    // reset to "F".
    EXPECT_EQ(rec.toRow(true), SampleRow());
    EXPECT_EQ(rec.toRow().MVE, QStringLiteral("F"));
}

TEST(ProgressFileRec, HeaderIsByteExact)
{
    Bytes e;
    // The header reuses the row layout: the project name lies in NAME, the version in UNIT, "G" in
    // both TAG and ABFS marks it as a header, and ODRF holds the number of rows that follow.
    e.str(12, cp949::encode(QStringLiteral("공사")));
    e.str(64, "V1.7");
    e.str(396, "G"); e.str(398, "G");
    e.i32(424, 5);
    const TProgressFileRec rec = TProgressFileRec::header(QStringLiteral("공사"), 5);
    EXPECT_EQ(0, std::memcmp(rec.bytes.data(), e.b.data(), 440));
    EXPECT_TRUE(rec.isHeader());
}

TEST(ProgressFileRec, LongTextsAreCutAtWholeCharacters)
{
    struct Case { QString text; int width; QString expected; };
    const QString hangul16 = QString(16, QChar(0xAC00));   // 32 bytes
    const Case cases[] = {
        {hangul16, 30, QString(15, QChar(0xAC00))},
        {QStringLiteral("a") + hangul16, 30, QStringLiteral("a") + QString(14, QChar(0xAC00))},   // 29 bytes, not 30
        {QString(40, u'z'), 30, QString(30, u'z')},
    };
    // The cut must never split a two-byte character. With "a" in front, 14 syllables make 1 + 28 =
    // 29 bytes, and a fifteenth would need 31, so the thirtieth byte stays unused.
    for (const Case &c : cases) {
        ProgressRow r;
        r.NAME = c.text;
        TProgressFileRec rec;
        ASSERT_TRUE(rec.assign(r));
        EXPECT_EQ(rec.toRow().NAME, c.expected);
        EXPECT_TRUE(rec.textsFit());
    }
    // A project name longer than 30 bytes comes back cut.
    EXPECT_EQ(TProgressFileRec::header(hangul16, 0).headerName(), QString(15, QChar(0xAC00)));
}

TEST(ProgressFile, SaveAndReopenKeepsEveryColumnButMarks)
{
    const QString path = TempPath(QStringLiteral("doc.Mcs"));
    std::vector<ProgressRow> rows = {SampleRow(), ProgressRow()};
    rows[1].TAG = QStringLiteral("T");
    rows[1].ABFS = QStringLiteral("A");
    ASSERT_TRUE(WriteProgressDocument(path, QStringLiteral("현장"), rows));
    // One header record and two row records.
    EXPECT_EQ(QFile(path).size(), 3 * 440);

    progressfile::ProgressDocument doc;
    ASSERT_TRUE(ReadProgressDocument(path, doc));
    EXPECT_EQ(doc.projectName, QStringLiteral("현장"));
    EXPECT_EQ(doc.announcedRows, 2);
    ASSERT_EQ(doc.rows.size(), 2u);
    // The first row was saved with MVE "T", and reading a document resets it, so this is the one
    // column where the row differs from what was saved.
    ProgressRow expected = SampleRow();
    expected.MVE = QStringLiteral("F");
    EXPECT_EQ(doc.rows[0], expected);
    EXPECT_EQ(doc.rows[1], rows[1]);
}

TEST(ProgressFile, BadFilesAreRefusedAndFailedSavesKeepTheOldFile)
{
    const QString path = TempPath(QStringLiteral("bad.Mcs"));
    ASSERT_TRUE(WriteProgressDocument(path, QStringLiteral("p"), {SampleRow(), SampleRow()}));
    // The intact bytes are the source of the damaged variants and, at the end, the reference for a
    // file that must not have changed.
    const QByteArray good = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    struct Case { const char *what; QByteArray content; };
    // Keeps the header and one row, while the header still announces two.
    QByteArray cut = good.left(2 * 440);
    QByteArray overrun = good;
    // Skips the header record and overwrites the length byte of the first row's NAME. The field
    // holds 30 bytes, so 31 is the smallest length that runs past it.
    overrun[440 + 12] = char(31);   // NAME length past its field
    // A BOQ file renamed: 448-byte records whose header marks lie elsewhere.
    const QString boq = TempPath(QStringLiteral("renamed.Jaxo"));
    BoqRow boqRow;
    boqRow.ABFS = boqRow.TAG = QStringLiteral("A");
    boqRow.NOADD = QStringLiteral("토공");
    ASSERT_TRUE(boqfile::writeBoqDocument(boq, QStringLiteral("p"), {boqRow, boqRow}));
    const QByteArray boqBytes = [&] { QFile f(boq); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Some cases have a plausible size, so the size alone cannot reject them: the zeros fill
    // exactly three records, and the rows without a header are two whole ones.
    const Case cases[] = {{"cut short", cut},
                          {"text overrun", overrun},
                          {"empty", QByteArray()},
                          {"zeros", QByteArray(3 * 440, '\0')},
                          {"rows without a header", good.mid(440)},
                          {"a BOQ file", boqBytes}};
    for (const Case &c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        progressfile::ProgressDocument doc;
        // A failed read must leave the caller's document as it was, and this name would reveal a
        // partial overwrite.
        doc.projectName = QStringLiteral("unchanged");
        const FileResult r = ReadProgressDocument(path, doc);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(doc.projectName, QStringLiteral("unchanged")) << c.what;
        EXPECT_TRUE(doc.rows.empty()) << c.what;
    }

    // An amount no record can hold stops the save before the file is touched.
    {
        // The block closes the file before the save below is tried, so the good bytes are on disk
        // by then.
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(good);
    }
    ProgressRow huge = SampleRow();
    // Amounts are stored as 64-bit integers scaled by 10,000, so the largest is about 9.2e14 and
    // 1e300 cannot be converted.
    huge.CSTTAL = 1e300;
    EXPECT_FALSE(WriteProgressDocument(path, QStringLiteral("p"), {huge}).ok);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), good);
}

// Every kind of row a document holds comes back from the file it was saved
// in: a BOQ from its .Jaxo, a change BOQ from its .Cms, and a progress
// document imported from that BOQ (everything but breakdown lines and
// head-count rows, the cost statement included) from its .Mcs.
TEST(DocumentFiles, EveryRowKindComesBackFromItsFile)
{
    struct Kind { const char *abfs, *tag; };
    // Level letters and row kinds of the document tables.
    const Kind kinds[] = {{"A", "A"}, {"A", "E"}, {"A", "R"}, {"A", "T"}, {"B", "B"}, {"B", "E"}, {"B", "R"},
                          {"B", "T"}, {"F", "F"}, {"F", "E"}, {"F", "R"}, {"F", "T"}, {"S", "P"}, {"S", "L"},
                          {"S", "C"}, {"S", "N"}, {"S", "D"}, {"S", "R"}, {"S", "T"}, {"S", "M"}, {"X", "P"},
                          {"X", "L"}, {"X", "C"}, {"X", "N"}, {"W", "E"}};
    std::vector<BoqRow> boq;
    std::vector<ChangeRow> change;
    for (const Kind &k : kinds) {
        BoqRow r;
        r.ABFS = QString::fromLatin1(k.abfs);
        r.TAG = QString::fromLatin1(k.tag);
        r.MVE = QStringLiteral("F");
        // ACODE, NAME and ODRF depend on the position, so a lost or reordered row shows up even
        // between rows of similar kind.
        r.ACODE = int(boq.size()) + 1; r.BCODE = 2; r.SCODE = 3;
        r.NAME = QStringLiteral("이름%1").arg(boq.size());
        r.NOADD = QStringLiteral("공종");
        r.ETC = QStringLiteral("비고");
        r.UNIT = QStringLiteral("M3");
        // CSTTAL is close to the lower limit: times 10,000 it is -9223372036854770000, just inside
        // the 64-bit minimum of -9223372036854775808.
        r.INO = 45.5; r.LCST11 = 57491; r.LCST12 = 2615840; r.CSTTAL = -922337203685477.0;
        r.ICD1 = 1; r.ICD2 = 2; r.ICD3 = 3; r.SUB = 1; r.RECV = 0.5; r.LRTE = 12.5;
        r.ODRF = int(boq.size()) + 1;
        boq.push_back(r);
        ChangeRow c;
        // Assigns only the BoqRow part of the change row; the fields ChangeRow adds are set on the
        // next line.
        static_cast<BoqRow &>(c) = r;
        c.CNO = 2.25; c.LCTC11 = 3; c.CTCTAL = 7;
        change.push_back(c);
    }

    const QString jaxo = TempPath(QStringLiteral("kinds.Jaxo"));
    ASSERT_TRUE(boqfile::writeBoqDocument(jaxo, QStringLiteral("현장"), boq));
    boqfile::BoqDocumentFile boqFile;
    ASSERT_TRUE(boqFile.load(jaxo));
    EXPECT_EQ(boqFile.rows(), boq);

    const QString cms = TempPath(QStringLiteral("kinds.Cms"));
    ASSERT_TRUE(boqfile::writeChangeDocument(cms, QStringLiteral("현장"), change));
    boqfile::ChangeDocumentFile changeFile;
    ASSERT_TRUE(changeFile.load(cms));
    EXPECT_EQ(changeFile.rows(), change);

    progressfile::ProgressDocument imported;
    ASSERT_TRUE(ReadBoqAsProgress(jaxo, imported));
    QStringList importedKinds;
    for (const ProgressRow &r : imported.rows) importedKinds << r.ABFS + r.TAG;
    QStringList expectedKinds;
    // Of the 25 kinds, the four "X" kinds and "S" with "M" drop out, which leaves 20 in their
    // original order.
    for (const Kind &k : kinds)
        if (QLatin1String(k.abfs) != QLatin1String("X") && QLatin1String(k.tag) != QLatin1String("M"))
            expectedKinds << QLatin1String(k.abfs) + QLatin1String(k.tag);
    EXPECT_EQ(importedKinds, expectedKinds);
    const QString mcs = TempPath(QStringLiteral("kinds.Mcs"));
    // Writes the imported rows rather than the BOQ rows, so the final comparison tests the
    // progress file alone and not the conversion.
    ASSERT_TRUE(WriteProgressDocument(mcs, imported.projectName, imported.rows));
    progressfile::ProgressDocument reopened;
    const FileResult read = ReadProgressDocument(mcs, reopened);
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    EXPECT_EQ(reopened.rows, imported.rows);
}

// The BOQ and the progress document open in one run each write back the
// bytes of their own texts code page 949 cannot read, whatever the other
// read meanwhile: the same text shows for other bytes in each.
TEST(DocumentFiles, EachOpenDocumentWritesBackTheBytesOfItsOwnUnreadableTexts)
{
    const QByteArray boqBytes("\xB0\xA1\xFF\xFE\xB3\xAA", 6);
    const QByteArray progressBytes("\xB0\xA1\xFF\xFF\xFF", 5);
    const QByteArray otherBytes("\xB0\xA1\xFE\xFF\xFF\xFF", 6);
    // The cases below prove something only if all three byte strings decode to one and the same
    // text. Then the text alone cannot tell which bytes to write back, and each document has to
    // remember its own.
    const QString shown = cp949::decode(boqBytes);
    ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));
    ASSERT_EQ(cp949::decode(progressBytes), shown);
    ASSERT_EQ(cp949::decode(otherBytes), shown);

    // A file of `size`-byte records, its first row (after the header) named
    // by `name`, as a short string.
    const auto named = [](const QString &path, int size, const QByteArray &name) {
        QFile f(path);
        // ReadWrite leaves the existing content in place, whereas WriteOnly alone would truncate
        // the file. The name is patched into the file because a row holds decoded text, not raw
        // bytes.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The header is one record of the same size, so skipping `size` bytes lands on the first
        // row.
        ASSERT_TRUE(f.seek(size + docrec::kOffNAME));
        f.write(QByteArray(1, char(name.size())) + name);
    };
    const auto nameBytes = [](const QString &path, int size) {
        QFile f(path);
        // An unreadable file gives an empty array, which then fails the comparison with the
        // expected bytes.
        if (!f.open(QIODevice::ReadOnly) || !f.seek(size + docrec::kOffNAME)) return QByteArray();
        const QByteArray field = f.read(1 + docrec::kWidthNAME);
        // The length byte limits the result, so bytes left in the field after the text are not
        // compared.
        return field.mid(1, uchar(field.at(0)));
    };
    BoqRow boqRow;
    boqRow.ABFS = boqRow.TAG = QStringLiteral("A");
    boqRow.NAME = QStringLiteral("철근");
    const QString jaxo = TempPath(QStringLiteral("own.Jaxo"));
    const QString otherJaxo = TempPath(QStringLiteral("other.Jaxo"));
    const QString mcs = TempPath(QStringLiteral("own.Mcs"));
    const QString cutMcs = TempPath(QStringLiteral("cut.Mcs"));
    ASSERT_TRUE(boqfile::writeBoqDocument(jaxo, QStringLiteral("현장"), {boqRow}));
    named(jaxo, TBoqFileRec::kSize, boqBytes);
    ASSERT_TRUE(boqfile::writeBoqDocument(otherJaxo, QStringLiteral("현장"), {boqRow}));
    named(otherJaxo, TBoqFileRec::kSize, progressBytes);
    ASSERT_TRUE(WriteProgressDocument(mcs, QStringLiteral("현장"), {RowFromBoq(boqRow)}));
    named(mcs, TProgressFileRec::kSize, progressBytes);
    // Cut short: its header, last, announces rows it lacks, and shows the
    // text for bytes of its own.
    {
        QFile f(cutMcs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        TProgressFileRec header = TProgressFileRec::header(QString(), 3);
        // Sets the length byte and then the raw bytes, bypassing the encoder, which works from
        // text.
        header.bytes[docrec::kOffNAME] = uchar(otherBytes.size());
        std::memcpy(header.bytes.data() + docrec::kOffNAME + 1, otherBytes.constData(), size_t(otherBytes.size()));
        f.write(header.data(), header.kSize);
    }

    // What the BOQ's 열기 does with a file read whole.
    std::vector<BoqRow> boqRows;
    const auto openBoq = [&] {
        // The reader object must exist before the load and is told to adopt only after it
        // succeeds. A failed ASSERT returns from the lambda first, so the document keeps the bytes
        // it had, which the last case relies on.
        docrec::DocumentTextsRead texts(BoqDocument());
        boqfile::BoqDocumentFile file;
        ASSERT_TRUE(file.load(jaxo));
        boqRows = file.rows();
        texts.adopt();
    };
    // Both names need their qualifier: with the using directive above, ProgressDocument alone
    // could mean this type or the global function called below.
    progressfile::ProgressDocument progress;
    // What the progress module's 열기 and 신규 do.
    const auto readProgress = [&] {
        docrec::DocumentTextsRead texts(::ProgressDocument());
        ASSERT_TRUE(ReadProgressDocument(mcs, progress));
        texts.adopt();
    };
    const auto importBoq = [&] {
        docrec::DocumentTextsRead texts(::ProgressDocument());
        // The other BOQ carries the progress bytes in its name, so after an import the saved
        // progress file is expected to hold the same bytes as after reading the .Mcs.
        ASSERT_TRUE(ReadBoqAsProgress(otherJaxo, progress));
        texts.adopt();
    };
    const auto failToRead = [&] {
        docrec::DocumentTextsRead texts(::ProgressDocument());
        // Reads into a document of its own, so the rows in `progress` stay those of the last good
        // read.
        progressfile::ProgressDocument kept;
        ASSERT_FALSE(ReadProgressDocument(cutMcs, kept));
    };
    // The steps run in order and share `boqRows` and `progress`. Each case fills both, since both
    // documents are saved and checked after its steps.
    const struct {
        const char *what;
        std::vector<std::function<void()>> steps;
    } cases[] = {
        {"a progress file read after the BOQ", {openBoq, readProgress}},
        {"the BOQ opened after a progress file", {readProgress, openBoq}},
        {"a BOQ read as a new progress document", {openBoq, importBoq}},
        {"a progress file that fails to read", {openBoq, readProgress, failToRead}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both documents outlive a case, so their remembered bytes are cleared; otherwise one case
        // could pass on what the previous one left.
        BoqDocument().setUnreadableTexts({});
        ::ProgressDocument().setUnreadableTexts({});
        for (const auto &step : c.steps) step();
        ASSERT_EQ(boqRows.at(0).NAME, shown);
        ASSERT_EQ(progress.rows.at(0).NAME, shown);
        const QString savedJaxo = TempPath(QStringLiteral("saved.Jaxo"));
        const QString savedMcs = TempPath(QStringLiteral("saved.Mcs"));
        ASSERT_TRUE(boqfile::writeBoqDocument(savedJaxo, QStringLiteral("현장"), boqRows));
        ASSERT_TRUE(WriteProgressDocument(savedMcs, QStringLiteral("현장"), progress.rows));
        // The same text went into both saves, yet each file must get back its own bytes: six for
        // the BOQ and five for the progress document.
        EXPECT_EQ(nameBytes(savedJaxo, TBoqFileRec::kSize), boqBytes);
        EXPECT_EQ(nameBytes(savedMcs, TProgressFileRec::kSize), progressBytes);
        EXPECT_TRUE(boqfile::UnkeptTextsNotice(::ProgressDocument()).isEmpty());
    }
    // Leaves nothing remembered for tests that run later in the same process.
    BoqDocument().setUnreadableTexts({});
    ::ProgressDocument().setUnreadableTexts({});
}

TEST(ProgressFile, DocumentIsItsRecordsInOrder)
{
    const QString path = TempPath(QStringLiteral("exact.Mcs"));
    std::vector<ProgressRow> rows = {SampleRow(), SampleRow()};
    // Different ODRF values make the two records differ, so writing them in the wrong order would
    // fail the comparison.
    rows[1].ODRF = 43;
    ASSERT_TRUE(WriteProgressDocument(path, QStringLiteral("현장"), rows));
    // The file is the header followed by the rows' records with nothing between or after them; a
    // stray trailing byte fails too.
    QByteArray expected(TProgressFileRec::header(QStringLiteral("현장"), 2).data(), 440);
    for (const ProgressRow &r : rows) {
        TProgressFileRec rec;
        ASSERT_TRUE(rec.assign(r));
        expected += QByteArray(rec.data(), 440);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
}

TEST(ProgressFile, TransferFileKeepsRowsInOrder)
{
    const QString path = TempPath(QStringLiteral("TmPeople.Tmp"));
    std::vector<ProgressRow> rows(3, SampleRow());
    for (int i = 0; i < 3; ++i) rows[size_t(i)].ODRF = i + 1;
    ASSERT_TRUE(WriteProgressTransfer(path, rows));
    // Three rows make exactly three records: unlike a document, the transfer file has no header.
    EXPECT_EQ(QFile(path).size(), 3 * 440);
    std::vector<ProgressRow> back;
    ASSERT_TRUE(ReadProgressTransfer(path, back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].ODRF, 3);
    // The MVE mark is reset here just as when a document is read.
    EXPECT_EQ(back[0].MVE, QStringLiteral("F"));
}

TEST(ProgressImport, BoqRowsBecomeContractRows)
{
    BoqRow top;
    top.ACODE = 1; top.NOADD = QStringLiteral("토공"); top.TAG = QStringLiteral("A"); top.ABFS = QStringLiteral("A");
    top.SUB = 1; top.INO = 1; top.ODRF = 1;
    BoqRow item;
    item.ACODE = 1; item.TAG = QStringLiteral("D"); item.ABFS = QStringLiteral("S");
    item.NAME = QStringLiteral("터파기"); item.ETC = QStringLiteral("일위"); item.INO = 3;
    // LCST12 is 151, although 3 times 50.5 is 151.5, so an import that recalculated the amount
    // instead of copying it would fail below.
    item.PCST11 = 100; item.PCST12 = 300; item.LCST11 = 50.5; item.LCST12 = 151; item.SCST11 = 2;
    item.CSTTAL = 457; item.ICD1 = 4; item.RECV = 0; item.LRTE = 3; item.ODRF = 2;
    item.PRT[0] = 0.5; item.PCSTA = 99;
    BoqRow line = item;
    line.ABFS = QStringLiteral("X");
    BoqRow heads = item;
    heads.TAG = QStringLiteral("M");
    BoqRow sum;
    sum.TAG = QStringLiteral("T"); sum.ABFS = QStringLiteral("S"); sum.ICD1 = 3; sum.PCST12 = 300;
    // Differs from `item` only in its TAG, "N" instead of "D", which is what decides whether ETC
    // survives the import.
    BoqRow typed = item;
    typed.TAG = QStringLiteral("N");

    const QString path = TempPath(QStringLiteral("source.Jaxo"));
    // The third and fourth rows are skipped, so the result holds top, item, sum and typed at
    // indexes 0 to 3.
    ASSERT_TRUE(boqfile::writeBoqDocument(path, QStringLiteral("도로공사"), {top, item, line, heads, sum, typed}));
    progressfile::ProgressDocument doc;
    ASSERT_TRUE(ReadBoqAsProgress(path, doc));
    EXPECT_EQ(doc.projectName, QStringLiteral("도로공사"));
    ASSERT_EQ(doc.rows.size(), 4u);   // breakdown line and head count stay out
    const ProgressRow &r = doc.rows[1];
    EXPECT_EQ(r.NAME, QStringLiteral("터파기"));
    EXPECT_TRUE(r.ETC.isEmpty());     // an item with a breakdown drops its remark
    EXPECT_EQ(doc.rows[3].ETC, QStringLiteral("일위"));
    EXPECT_EQ(r.INO, 3);
    EXPECT_EQ(r.LCST12, 151);
    // The unit prices are also copied into the PSTA and LSTB columns, but the quantities and
    // amounts beside them start at zero: PSTA12 stays 0 although PCST12 is 300.
    EXPECT_EQ(r.PSTA11, 100);
    EXPECT_EQ(r.LSTB11, 50.5);
    EXPECT_EQ(r.NOA, 0);
    EXPECT_EQ(r.PSTA12, 0);
    EXPECT_EQ(r.NOB, 0);
    EXPECT_EQ(r.CSTBLA, 0);
    EXPECT_EQ(r.ICD1, 4);
    EXPECT_EQ(r.LRTE, 3);
    EXPECT_EQ(r.MVE, QStringLiteral("F"));
    EXPECT_EQ(doc.rows[0].SUB, 1);
    // A sum row keeps its stored amount; it has no quantity or unit price here from which 300
    // could be worked out.
    EXPECT_EQ(doc.rows[2].PCST12, 300);
}
