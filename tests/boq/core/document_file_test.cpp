// Document and transfer files on disk: what a reader accepts and refuses,
// what a writer leaves behind when it fails.
#include "document_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace boqfile;

namespace {

// The tag follows the level: an "S" row is tagged "N", and another level is its own tag. Amount
// and total are worked out here, so 120.5 at 3500 gives 421,750 in both. MVE is "F" because that
// is how the readers hand rows back, which lets the tests compare whole rows with ==.
BoqRow row(int acode, const QString &abfs, const QString &name, int odrf, double ino = 1, double price = 0)
{
    BoqRow r;
    r.ACODE = acode;
    r.ABFS = abfs;
    r.TAG = abfs == u"S" ? QStringLiteral("N") : abfs;
    r.NAME = name;
    r.ODRF = odrf;
    r.INO = ino;
    r.PCST11 = price;
    r.PCST12 = ino * price;
    r.CSTTAL = r.PCST12;
    r.MVE = QStringLiteral("F");
    return r;
}

// The order counts: the failed-write test spoils the last row and expects the message to call it
// the fourth. The longest fraction is 33.25 × 65000.5 = 2161266.625, three decimals, which fits
// the four a record keeps, so the rows survive a round trip unchanged.
std::vector<BoqRow> smallBoq()
{
    return {
        row(1, QStringLiteral("A"), QStringLiteral("토공사"), 1),
        row(2, QStringLiteral("A"), QStringLiteral("철근콘크리트공사"), 2),
        row(1, QStringLiteral("S"), QStringLiteral("터파기"), 1, 120.5, 3500),
        row(2, QStringLiteral("S"), QStringLiteral("레미콘"), 1, 33.25, 65000.5),
    };
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Returns void so that ASSERT can be used; a failure leaves this helper but not the calling test.
// Truncating matters where one path is written again and again, since a shorter case would
// otherwise keep the tail of the longer one before it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// QByteArray copies the bytes here, so the result outlives the record and may be taken from a
// temporary such as TBoqFileRec::header(...).
QByteArray recordBytes(const TBoqFileRec &rec) { return QByteArray(rec.data(), TBoqFileRec::kSize); }

QByteArray rowRecord(const BoqRow &r)
{
    TBoqFileRec rec;
    EXPECT_TRUE(rec.assign(r));
    return recordBytes(rec);
}

// GoogleTest builds a new fixture for each test, so each one starts in an empty folder of its own,
// which goes away with the fixture.
class DocumentFileTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Hidden files are listed too, so a temporary file left under a dotted name would also make
    // the folder checks fail.
    QStringList folderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DocumentFileTest, BoqDocumentRoundTrip)
{
    const std::vector<BoqRow> rows = smallBoq();
    const QString file = path(QStringLiteral("공사.Jaxo"));
    std::vector<int> gauge;
    ASSERT_TRUE(writeBoqDocument(file, QStringLiteral("신축공사"), rows, [&](int p) { gauge.push_back(p); }));

    // One header record and four rows of 448 bytes each, 2240 in all, with nothing after the last
    // row.
    EXPECT_EQ(QFileInfo(file).size(), 448 * 5);
    EXPECT_EQ(gauge.back(), 100);
    EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));

    BoqDocumentFile doc;
    ASSERT_TRUE(doc.load(file));
    EXPECT_TRUE(doc.hasHeader());
    EXPECT_EQ(doc.projectName(), QStringLiteral("신축공사"));
    EXPECT_EQ(doc.announcedRows(), 4);
    EXPECT_EQ(doc.rows(), rows);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("공사.Jaxo")});
}

TEST_F(DocumentFileTest, ChangeDocumentRoundTripComesBackUnmarked)
{
    std::vector<ChangeRow> rows(3);
    for (int i = 0; i < 3; ++i) {
        // The cast assigns the BoqRow part alone and leaves the change fields at their defaults
        // for the lines below. Item i has quantity i at price 10, so the last one has an amount of
        // 20.
        static_cast<BoqRow &>(rows[size_t(i)]) = row(1, QStringLiteral("S"), QStringLiteral("항목%1").arg(i), i + 1, i, 10);
        rows[size_t(i)].CNO = i + 0.5;
        rows[size_t(i)].PCTC11 = 11;
        rows[size_t(i)].CTCTAL = (i + 0.5) * 11;
        rows[size_t(i)].MVE = i == 1 ? QStringLiteral("T") : QStringLiteral("F");
    }
    const QString file = path(QStringLiteral("변경.Cms"));
    ASSERT_TRUE(writeChangeDocument(file, QStringLiteral("변경공사"), rows));
    EXPECT_EQ(QFileInfo(file).size(), 512 * 4);

    ChangeDocumentFile doc;
    ASSERT_TRUE(doc.load(file));
    EXPECT_EQ(doc.projectName(), QStringLiteral("변경공사"));
    // The middle row was written marked "T". Reading drops the mark, so the expectation is changed
    // after the write, not before it.
    rows[1].MVE = QStringLiteral("F");
    EXPECT_EQ(doc.rows(), rows);
}

TEST_F(DocumentFileTest, ProjectNameComesBackCutToThirtyBytes)
{
    // 11 syllables are 22 bytes; 8 letters bring it to 30, the 9th is cut.
    const QString name = QString(11, QChar(u'가')) + QStringLiteral("ABCDEFGHI");
    const QString file = path(QStringLiteral("a.Jaxo"));
    ASSERT_TRUE(writeBoqDocument(file, name, smallBoq()));
    BoqDocumentFile doc;
    ASSERT_TRUE(doc.load(file));
    EXPECT_EQ(doc.projectName(), QString(11, QChar(u'가')) + QStringLiteral("ABCDEFGH"));

    // A cut that would fall inside a syllable stops before it.
    ASSERT_TRUE(writeBoqDocument(file, QStringLiteral("A") + QString(15, QChar(u'나')), smallBoq()));
    ASSERT_TRUE(doc.load(file));
    // The name is 1 + 15 × 2 = 31 bytes. Fourteen syllables end at byte 29, and the fifteenth
    // would need bytes 30 and 31, so one byte of the field stays unused.
    EXPECT_EQ(doc.projectName(), QStringLiteral("A") + QString(14, QChar(u'나')));
}

// Files put together record by record: where the header stands, how many
// rows it announces, what trails the last whole record.
TEST_F(DocumentFileTest, ReaderAcceptsAndRefuses)
{
    const std::vector<BoqRow> rows = smallBoq();
    const QByteArray header3 = recordBytes(TBoqFileRec::header(QStringLiteral("현장"), 3));
    const QByteArray header0 = recordBytes(TBoqFileRec::header(QStringLiteral("현장"), 0));
    const QByteArray r0 = rowRecord(rows[0]), r1 = rowRecord(rows[1]), r2 = rowRecord(rows[2]);
    QByteArray damaged = r1;
    // Byte 12 is the length byte of NAME, whose field holds 30. Writing to the copy detaches it,
    // so r1 itself stays intact for the other cases.
    damaged[12] = char(31);   // NAME longer than its field

    struct Case {
        const char *what;
        QByteArray bytes;
        bool ok;
        int rows;
        bool header;
        // The count the gauge runs against: the announced rows, or 100 when there is no header,
        // the header announces 0, or the file is refused.
        qint64 gaugeTotal;
    };
    // An announced count is a lower limit: extra rows are accepted, missing ones refuse the file.
    // Bytes after the last whole record are dropped before counting, so a cut last row leaves 2
    // rows against 3 announced and fails, while 447 stray bytes after 3 whole rows do no harm.
    const Case cases[] = {
        {"header first", header3 + r0 + r1 + r2, true, 3, true, 3},
        {"trailing partial record ignored", header3 + r0 + r1 + r2 + QByteArray(447, 'x'), true, 3, true, 3},
        {"header not first", r0 + header3 + r1 + r2, true, 3, true, 3},
        {"no header: every record a row", r0 + r1, true, 2, false, 100},
        {"header announcing 0 counts against 100", header0 + r0, true, 1, true, 100},
        {"more rows than announced", header3 + r0 + r1 + r2 + r0, true, 4, true, 3},
        {"fewer rows than announced", header3 + r0 + r1, false, 0, false, 100},
        {"cut inside the last row", header3 + r0 + r1 + r2.left(200), false, 0, false, 100},
        {"empty file", QByteArray(), false, 0, false, 100},
        {"shorter than one record", header3.left(447), false, 0, false, 100},
        {"text overrunning its field", header3 + r0 + damaged + r2, false, 0, false, 100},
    };
    // The same over more than one block of records.
    QByteArray many = recordBytes(TBoqFileRec::header(QStringLiteral("현장"), 2500));
    for (int i = 0; i < 2500; ++i) many += i % 2 ? r1 : r0;
    QByteArray manyDamaged = many;
    // Record 2000, counting the header as 0, is the row appended at i = 1999. Its NAME length byte
    // lies at 2000 × 448 + 12 = 896,012.
    manyDamaged[qsizetype(2000) * 448 + 12] = char(31);
    const Case longer[] = {
        {"several blocks", many, true, 2500, true, 2500},
        {"several blocks, the last cut", many.left(many.size() - 1), false, 0, false, 100},
        {"several blocks, a text overrunning in the second", manyDamaged, false, 0, false, 100},
    };
    // Both ways a file is read, whole or checked and read again, accept and
    // refuse alike and give the same rows.
    for (const auto &list : {std::vector<Case>(std::begin(cases), std::end(cases)),
                             std::vector<Case>(std::begin(longer), std::end(longer))}) {
        for (const Case &c : list) {
            const QString file = path(QStringLiteral("t.Jaxo"));
            writeBytes(file, c.bytes);
            // New objects for each case, so nothing read in an earlier case can show through in a
            // refused one.
            BoqDocumentFile whole, checked;
            const FileResult results[] = {whole.load(file), checked.open(file)};
            for (int way = 0; way < 2; ++way) {
                SCOPED_TRACE(std::string(c.what) + (way == 0 ? ", read whole" : ", checked and read again"));
                const BoqDocumentFile &doc = way == 0 ? whole : checked;
                const FileResult &r = results[way];
                EXPECT_EQ(r.ok, c.ok) << r.message.toStdString();
                EXPECT_EQ(r.message.isEmpty(), c.ok);
                EXPECT_EQ(doc.rowCount(), c.rows);
                EXPECT_EQ(doc.hasHeader(), c.header);
                EXPECT_EQ(doc.projectName(), c.header ? QStringLiteral("현장") : QString());
                EXPECT_EQ(doc.gaugeTotal(), c.gaugeTotal);
                std::vector<BoqRow> rows;
                // The walk must succeed even for a refused file, where it simply visits no rows.
                // For the first object this checks forEachRow against rows(), for the second the
                // rows read again against those read whole.
                EXPECT_TRUE(doc.forEachRow([&](BoqRow &&row) { rows.push_back(std::move(row)); }));
                EXPECT_EQ(rows, whole.rows());
            }
            EXPECT_EQ(results[0].message, results[1].message) << c.what;
        }
    }
}

// A row text ending in the first byte pair of an empty code reads as a
// replacement character; the reader stays inside the field.
TEST_F(DocumentFileTest, RowTextsEndingInAnUnknownPairAreRead)
{
    BoqRow r = row(1, QStringLiteral("S"), QStringLiteral("가나##"), 1);
    // "##" holds the place of the two bytes put in below, so the length bytes written by assign
    // already count them.
    r.UNIT = QStringLiteral("##");
    r.NOADD = QStringLiteral("1+2##");
    QByteArray rec = rowRecord(r);
    // Each end is offset + length byte + text length. For NAME that is 12 + 1 + 6 = 19, so bytes
    // 17 and 18, the "##", are replaced. Two bytes for two keep the record at 448.
    for (const int end : {12 + 1 + 6, 64 + 1 + 2, 85 + 1 + 5}) rec.replace(end - 2, 2, "\xA2\xE8");
    const QString file = path(QStringLiteral("t.Jaxo"));
    writeBytes(file, recordBytes(TBoqFileRec::header(QStringLiteral("현장"), 1)) + rec);
    BoqDocumentFile doc;
    const FileResult loaded = doc.load(file);
    ASSERT_TRUE(loaded.ok) << loaded.message.toStdString();
    ASSERT_EQ(doc.rowCount(), 1);
    const BoqRow back = doc.row(0);
    EXPECT_EQ(back.NAME, QStringLiteral("가나\uFFFD"));
    EXPECT_EQ(back.UNIT, QStringLiteral("\uFFFD"));
    EXPECT_EQ(back.NOADD, QStringLiteral("1+2\uFFFD"));
}

TEST_F(DocumentFileTest, MissingFileIsReportedByName)
{
    BoqDocumentFile doc;
    const FileResult r = doc.load(path(QStringLiteral("없는파일.Jaxo")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("없는파일.Jaxo")));
}

TEST_F(DocumentFileTest, FailedWriteLeavesTheOldFileWhole)
{
    const QString file = path(QStringLiteral("공사.Jaxo"));
    ASSERT_TRUE(writeBoqDocument(file, QStringLiteral("처음"), smallBoq()));
    const QByteArray before = fileBytes(file);

    // A value the record cannot hold, in the last row: three rows are already
    // written when the write fails.
    std::vector<BoqRow> rows = smallBoq();
    // Stored in ten-thousandths this would be about 9,223,372,036,854,776,300, just past the
    // 64-bit limit of 9,223,372,036,854,775,807. The nearest double is 922337203685477.625, and
    // the text expected below stops at the first decimal.
    rows.back().CSTTAL = 922337203685477.63;
    const FileResult r = writeBoqDocument(file, QStringLiteral("나중"), rows);
    EXPECT_FALSE(r.ok);
    // The row by its place and name, the column by its heading, the value
    // with its separators.
    EXPECT_TRUE(r.message.contains(QStringLiteral("4번째 자료('%1')의 계 값(922,337,203,685,477.6")
                                       .arg(rows.back().NAME.trimmed())))
        << r.message.toStdString();
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("공사.Jaxo")}) << "no temporary file left";

    // A writer abandoned before commit (an exception, a closed window).
    {
        // The block ends the writer's life before the folder is looked at; its destructor has to
        // clear away what was begun.
        RecordFileWriter<TBoqFileRec> writer;
        ASSERT_TRUE(writer.beginDocument(file, QStringLiteral("나중"), 4));
        ASSERT_TRUE(writer.add(smallBoq()[0]));
    }
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("공사.Jaxo")});

    // Fewer rows than the header announced never replace the file.
    {
        RecordFileWriter<TBoqFileRec> writer;
        ASSERT_TRUE(writer.beginDocument(file, QStringLiteral("나중"), 4));
        ASSERT_TRUE(writer.add(smallBoq()[0]));
        // One row was added where four were announced, so the commit is refused and the old file
        // stays in place.
        EXPECT_FALSE(writer.commit());
        EXPECT_FALSE(writer.add(smallBoq()[1])) << "a failed writer stays failed";
    }
    EXPECT_EQ(fileBytes(file), before);

    // A folder that does not exist.
    const QString nowhere = path(QStringLiteral("없는폴더/공사.Jaxo"));
    EXPECT_FALSE(writeBoqDocument(nowhere, QStringLiteral("x"), smallBoq()));
    EXPECT_FALSE(QFile::exists(nowhere));
}

// A save over the row limit is refused with its figures as the open refusal
// prints them, thousands separated.
TEST_F(DocumentFileTest, RowLimitRefusalSeparatesThousands)
{
    const QString file = path(QStringLiteral("큰공사.Jaxo"));
    RecordFileWriter<TBoqFileRec> writer;
    // The announced count alone is enough for the refusal, one row over the limit; no row has to
    // be added.
    const FileResult r = writer.beginDocument(file, QStringLiteral("큰"), 500'001);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("자료가 500,001개로")) && r.message.contains(QStringLiteral("500,000개를")))
        << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(DocumentFileTest, WriterGaugeCountsRows)
{
    std::vector<BoqRow> rows(250, row(1, QStringLiteral("S"), QStringLiteral("x"), 1));
    std::vector<int> gauge;
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("g.Jaxo")), QStringLiteral("g"), rows,
                                 [&](int p) { gauge.push_back(p); }));
    // (i × 100) div 250 for i = 1..250: every position 0..100 reported once.
    ASSERT_EQ(gauge.size(), 101u);
    // Row 3 gives 300 div 250 = 1, while rows 1 and 2 both give 0. A row adds 0.4, less than one
    // position, so none is skipped and the repeats are not reported.
    for (int p = 0; p <= 100; ++p) EXPECT_EQ(gauge[size_t(p)], p);
}

TEST_F(DocumentFileTest, TransferFilesHoldRowsOnly)
{
    const std::vector<BoqRow> rows = smallBoq();
    const QString file = path(QStringLiteral("TmPeople.Tmp"));
    // The kind "B" goes into the MVE slot of the four records and comes back through kinds; the
    // rows themselves still read back as "F".
    ASSERT_TRUE(writeBoqTransfer(file, rows, QStringLiteral("B")));
    EXPECT_EQ(QFileInfo(file).size(), 448 * 4);
    std::vector<BoqRow> back;
    std::vector<QString> kinds;
    ASSERT_TRUE(readBoqTransfer(file, back, &kinds));
    EXPECT_EQ(back, rows);
    EXPECT_EQ(kinds, std::vector<QString>(4, QStringLiteral("B")));

    std::vector<ChangeRow> changes(2);
    changes[0].NAME = QStringLiteral("첫째");
    changes[0].MVE = QStringLiteral("T");
    changes[0].CNO = 4;
    changes[1].NAME = QStringLiteral("둘째");
    changes[1].MVE = QStringLiteral("T");
    ASSERT_TRUE(writeChangeTransfer(file, changes));
    EXPECT_EQ(QFileInfo(file).size(), 512 * 2);
    std::vector<ChangeRow> changesBack;
    // The change writer is given no kind: the slot carries the row's own mark. kinds still holds
    // four entries from the read above, so a size of two shows that they were replaced.
    ASSERT_TRUE(readChangeTransfer(file, changesBack, &kinds));
    EXPECT_EQ(kinds, std::vector<QString>(2, QStringLiteral("T")));
    ASSERT_EQ(changesBack.size(), 2u);
    EXPECT_EQ(changesBack[0].NAME, QStringLiteral("첫째"));
    EXPECT_EQ(changesBack[0].CNO, 4);
    EXPECT_EQ(changesBack[0].MVE, QStringLiteral("F"));

    // An empty cut is an empty file, and reads back as no rows.
    ASSERT_TRUE(writeBoqTransfer(file, {}));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    // back still holds the four rows read earlier, so this also shows that reading an empty file
    // clears the list.
    ASSERT_TRUE(readBoqTransfer(file, back));
    EXPECT_TRUE(back.empty());
}
