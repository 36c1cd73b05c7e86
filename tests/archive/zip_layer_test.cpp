// The zip layer: what it writes reads back byte for byte under Korean names,
// and nothing it is handed can write outside its folder or leave a file
// half replaced.
#include "zip_fixture.h"
#include "zip_layer.h"

#include "termination_request.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <zip.h>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>

using namespace zip_fixture;
using namespace zip_layer;

namespace {

class ZipLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        root = testing_support::programFolder();
    }
    QString root;
};

TEST_F(ZipLayer, KoreanNamesRoundTripAsUtf8WithTheFlag)
{
    const QByteArray db = noise(200000, 1) + QByteArray(5000, '\0');
    writeFile(root + "src/기초자료.gdb", db);
    writeFile(root + "src/JAXOWDATA.GDB", "base");
    writeFile(root + "src/사진.PNG", noise(3000, 2));
    const QString zip = root + "bak/백업.zip";

    const ZipOutcome made = CreateArchive(zip, {root + "src/기초자료.gdb", root + "src/JAXOWDATA.GDB", root + "src/사진.PNG"});
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(made.files, 3);
    EXPECT_EQ(ArchiveEntryNames(zip), QStringList({"기초자료.gdb", "JAXOWDATA.GDB", "사진.PNG"}));

    // Names are UTF-8 bytes with the language-encoding flag (bit 11).
    const int flags = localHeaderFlags(zip, QStringLiteral("기초자료.gdb").toUtf8());
    ASSERT_GE(flags, 0);
    EXPECT_TRUE(flags & 0x0800);

    // Already compressed kinds are stored, the rest deflated.
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, QStringLiteral("사진.PNG").toUtf8().constData(), 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    ASSERT_EQ(zip_stat(za, QStringLiteral("기초자료.gdb").toUtf8().constData(), 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    zip_close(za);

    const ZipOutcome out = ExtractArchive(zip, root + "restore");
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(out.files, 3);
    EXPECT_EQ(readFile(root + "restore/기초자료.gdb"), db);
    EXPECT_EQ(readFile(root + "restore/JAXOWDATA.GDB"), "base");
    EXPECT_EQ(readFile(root + "restore/사진.PNG"), noise(3000, 2));
    EXPECT_EQ(leftoverTemps(root + "restore"), 0);
}

TEST_F(ZipLayer, StoredFoldersAreDroppedAndExistingFilesReplaced)
{
    writeRawArchive(root + "p.zip", {{"sub/", ""}, {"sub/dir/a.txt", "new a"}, {"b.txt", "first b"}, {"x\\b.txt", "last b"}});
    writeFile(root + "t/a.txt", "old a");
    writeFile(root + "t/keep.txt", "untouched");
    const ZipOutcome out = ExtractArchive(root + "p.zip", root + "t");
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(readFile(root + "t/a.txt"), "new a");
    EXPECT_EQ(readFile(root + "t/b.txt"), "last b");
    EXPECT_EQ(readFile(root + "t/keep.txt"), "untouched");
    EXPECT_FALSE(QFileInfo::exists(root + "t/sub"));
}

TEST_F(ZipLayer, EntryNamesThatCouldLeaveTheFolderAreUnsafe)
{
    const struct { const char *name; bool safe; } cases[] = {
        {"a.gdb", true},         {"DbData/a.gdb", true},    {"a..b.gdb", true},  {"./a.gdb", true},
        {"../a.gdb", false},     {"a/../../b.gdb", false},  {"..", false},       {"..\\a.gdb", false},
        {"/etc/passwd", false},  {"\\a.gdb", false},        {"C:\\a.gdb", false}, {"c:a.gdb", false},
        {"", false},             {":JAXOWDATA.GDB", false}, {"sub/:a.gdb", false}, {"ab:c.gdb", true},
    };
    for (const auto &c : cases) EXPECT_EQ(IsSafeEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

// A name that is not UTF-8 is read as CP949; one ending in a pair the code
// page leaves empty cannot be read, and would be written under a name the
// archive does not hold: the archive is refused.
TEST_F(ZipLayer, AnEntryNameThatDoesNotDecodeIsRefused)
{
    const QString zip = root + "odd.zip";
    writeRawArchive(zip, {{"A.GDB", "a"}, {QByteArray("\xB0\xA1\xA2\xE8.GDB"), QByteArray("x")}});
    // The name is told by its bytes, not by replacement marks.
    EXPECT_EQ(ArchiveEntryNames(zip), QStringList({"A.GDB", QStringLiteral("\\xB0\\xA1\\xA2\\xE8.GDB")}));
    EXPECT_FALSE(CheckArchive(zip, kRestoreMaxBytes).ok);
    const ZipOutcome out = ExtractArchive(zip, root + "restore");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, QStringLiteral("압축파일에 이름을 읽을 수 없는 항목이 있어 풀지 않았습니다: \\xB0\\xA1\\xA2\\xE8.GDB"));
    EXPECT_FALSE(QFileInfo::exists(root + "restore"));

    // The code page's own names still read.
    writeRawArchive(zip, {{QByteArray("\xB0\xA1.GDB"), QByteArray("x")}});
    ASSERT_TRUE(ExtractArchive(zip, root + "restore").ok);
    EXPECT_EQ(readFile(root + QStringLiteral("restore/가.GDB")), "x");
}

TEST_F(ZipLayer, AHostileArchiveChangesNothing)
{
    // The current folder is where a name Qt reads as a resource path (":x")
    // used to land.
    const QString outside = root + "cwd";
    QDir().mkpath(outside);
    const QString oldCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(outside));

    const QByteArray big(3 << 20, '\0');  // 3 MB of zeros pack into a few KB
    struct Case {
        const char *what;
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        QByteArray modeOf;  // the entry marked with `mode`
        unsigned mode;
        quint64 maxBytes;
        int cutTo;          // bytes of the archive kept; 0 keeps it whole
    };
    const Case cases[] = {
        {"climbs out", {{"JAXOWDATA.GDB", "evil"}, {"../escaped.gdb", "evil"}}, {}, 0, kRestoreMaxBytes, 0},
        {"absolute", {{"JAXOWDATA.GDB", "evil"}, {"/tmp/abs.gdb", "evil"}}, {}, 0, kRestoreMaxBytes, 0},
        {"climbs out with \\", {{"JAXOWDATA.GDB", "evil"}, {"..\\..\\escaped.gdb", "evil"}}, {}, 0, kRestoreMaxBytes, 0},
        {"resource name", {{"A.GDB", "evil"}, {":JAXOWDATA.GDB", "evil"}}, {}, 0, kRestoreMaxBytes, 0},
        {"link", {{"JAXOWDATA.GDB", "/etc/passwd"}}, "JAXOWDATA.GDB", S_IFLNK | 0777, kRestoreMaxBytes, 0},
        {"pipe", {{"A.GDB", "x"}, {"JAXOWDATA.GDB", ""}}, "JAXOWDATA.GDB", S_IFIFO | 0644, kRestoreMaxBytes, 0},
        {"device", {{"JAXOWDATA.GDB", ""}}, "JAXOWDATA.GDB", S_IFCHR | 0644, kRestoreMaxBytes, 0},
        {"over the size limit", {{"A.GDB", "x"}, {"JAXOWDATA.GDB", big}}, {}, 0, quint64(2) << 20, 0},
        {"over the limit together", {{"A.GDB", big}, {"JAXOWDATA.GDB", big}}, {}, 0, quint64(5) << 20, 0},
        {"truncated", {{"JAXOWDATA.GDB", noise(8000, 9)}}, {}, 0, kRestoreMaxBytes, 4000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root + "db").removeRecursively();
        writeFile(root + "db/JAXOWDATA.GDB", "mine");
        writeRawArchive(root + "h.zip", c.entries);
        if (c.mode != 0) setEntryMode(root + "h.zip", c.modeOf, c.mode);
        if (c.cutTo > 0) writeFile(root + "h.zip", readFile(root + "h.zip").left(c.cutTo));

        const ZipOutcome checked = CheckArchive(root + "h.zip", c.maxBytes);
        EXPECT_FALSE(checked.ok);
        const ZipOutcome out = ExtractArchive(root + "h.zip", root + "db", c.maxBytes);
        EXPECT_FALSE(out.ok);
        EXPECT_FALSE(out.changed);
        EXPECT_FALSE(out.error.isEmpty());
        EXPECT_EQ(readFile(root + "db/JAXOWDATA.GDB"), "mine");
        EXPECT_FALSE(QFileInfo(root + "db/JAXOWDATA.GDB").isSymLink());
        EXPECT_EQ(QDir(root + "db").entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(root + "escaped.gdb"));
        EXPECT_TRUE(QDir(outside).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
    QDir::setCurrent(oldCwd);
}

// Packed databases of mostly empty pages restore; an entry that grows past
// the bound multiple is refused, however small its unpacked size.
TEST_F(ZipLayer, AbsurdCompressionIsRefusedAndSparseDatabasesPass)
{
    struct Case { const char *what; QByteArray bytes; bool ok; };
    const Case cases[] = {
        {"sparse database", noise(1 << 20, 3) + QByteArray(24 << 20, '\0'), true},
        {"small entry of zeros", QByteArray(qsizetype(kRatioFloorBytes), '\0'), true},
        {"zeros past the floor", QByteArray(qsizetype(kRatioFloorBytes) + 1, '\0'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(root + "DbData/JAXOWDATA.GDB", "today's work");
        writeRawArchive(root + "bak.zip", {{"JAXOWDATA.GDB", c.bytes}});
        const ZipOutcome checked = CheckArchive(root + "bak.zip", kRestoreMaxBytes);
        const ZipOutcome out = ExtractArchive(root + "bak.zip", root + "DbData");
        EXPECT_EQ(checked.ok, c.ok) << checked.error.toStdString();
        EXPECT_EQ(out.ok, c.ok) << out.error.toStdString();
        EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB") == c.bytes, c.ok);
        EXPECT_EQ(leftoverTemps(root + "DbData"), 0);
    }
}

// Entries that each stay under the bound are bounded together by the
// archive's own size, and an archive of more entries than any backup or
// package holds is refused.
TEST_F(ZipLayer, AnArchiveIsBoundedAsAWhole)
{
    const auto parts = [](int count, const QByteArray &bytes) {
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        for (int i = 0; i < count; ++i) entries.emplace_back(QStringLiteral("PART%1.GDB").arg(i, 2, 10, QChar(u'0')).toLatin1(), bytes);
        return entries;
    };
    struct Case { const char *what; std::vector<std::pair<QByteArray, QByteArray>> entries; bool ok; };
    const Case cases[] = {
        {"zeros in twenty parts", parts(20, QByteArray(1000000, '\0')), false},
        {"sparse databases in twenty parts", parts(20, noise(100000, 5) + QByteArray(900000, '\0')), true},
        {"as many entries as allowed", parts(int(kMaxEntries), "x"), true},
        {"one entry more", parts(int(kMaxEntries) + 1, "x"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root + "DbData").removeRecursively();
        writeFile(root + "DbData/PART00.GDB", "today's work");
        writeRawArchive(root + "bak.zip", c.entries);
        const ZipOutcome checked = CheckArchive(root + "bak.zip", kRestoreMaxBytes);
        EXPECT_EQ(checked.ok, c.ok) << checked.error.toStdString();
        if (c.entries.size() > 100) continue;  // the check is the bound; unpacking adds nothing
        const ZipOutcome out = ExtractArchive(root + "bak.zip", root + "DbData");
        EXPECT_EQ(out.ok, c.ok) << out.error.toStdString();
        EXPECT_EQ(readFile(root + "DbData/PART00.GDB") == c.entries[0].second, c.ok);
        EXPECT_EQ(QDir(root + "DbData").entryList(QDir::Files | QDir::Hidden).size(), c.ok ? c.entries.size() : 1);
    }
}

// An archive's directory may declare a packed size far above the bytes an
// entry really packs, so that the declared multiple looks harmless: the
// entry stops once it outgrows what its reading takes from the file.
TEST_F(ZipLayer, AnEntryStopsWhenItOutgrowsItsRealPackedBytes)
{
    const QByteArray zeros(20 << 20, '\0');       // packs into about 20 KB
    const QByteArray padding = noise(150000, 6);  // stored after it, as it is
    writeRawArchive(root + "bak.zip", {{"JAXOWDATA.GDB", zeros}, {"PAD.GDB", padding}});
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(root + "bak.zip").constData(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, "JAXOWDATA.GDB", 0, &st), 0);
    zip_close(za);
    ASSERT_GT(quint64(zeros.size()) / kMaxRatio, st.comp_size);
    // Declared: the entry runs over the padding, 20 MB from about 150 KB.
    setDeclaredPackedSize(root + "bak.zip", "JAXOWDATA.GDB", quint32(st.comp_size + 140000));

    writeFile(root + "DbData/JAXOWDATA.GDB", "today's work");
    const ZipOutcome checked = CheckArchive(root + "bak.zip", kRestoreMaxBytes);
    EXPECT_FALSE(checked.ok);
    EXPECT_TRUE(checked.error.contains(QStringLiteral("실제 압축 크기"))) << checked.error.toStdString();
    const ZipOutcome out = ExtractArchive(root + "bak.zip", root + "DbData");
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("실제 압축 크기"))) << out.error.toStdString();
    EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB"), "today's work");
    EXPECT_EQ(QDir(root + "DbData").entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ZipLayer, AnExtractionTheDiskCannotHoldIsRefused)
{
    struct Case { quint64 needed, free; const char *message; };
    const Case cases[] = {
        {100 << 20, 100 << 20, ""},
        {(100 << 20) + 1, 100 << 20, "디스크 공간이 부족하여 압축을 풀지 않았습니다. 필요한 공간 101MB, 남은 공간 100MB: D"},
        {quint64(5) << 30, 0, "디스크 공간이 부족하여 압축을 풀지 않았습니다. 필요한 공간 5120MB, 남은 공간 0MB: D"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FreeSpaceRefusal(c.needed, c.free, "D"), QString::fromUtf8(c.message)) << c.needed;
}

TEST_F(ZipLayer, AFailureAmongTheRenamesPutsTheReplacedFilesBack)
{
    // The second name is too long for the file system: its rename fails
    // after the first file was already put in place.
    const QByteArray tooLong = QByteArray(300, 'x') + ".GDB";
    writeRawArchive(root + "r.zip", {{"A.GDB", "new A"}, {"B.GDB", "new B"}, {tooLong, "long"}});
    writeFile(root + "db/A.GDB", "old A");
    const ZipOutcome out = ExtractArchive(root + "r.zip", root + "db");
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(readFile(root + "db/A.GDB"), "old A");
    EXPECT_FALSE(QFileInfo::exists(root + "db/B.GDB"));
    EXPECT_EQ(QDir(root + "db").entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ZipLayer, ADamagedArchiveLeavesNoHalfRestoredFile)
{
    // Two entries: the first is fine, the second's bytes are flipped, so its
    // checksum fails only at its end. Neither file may change.
    const QByteArray first = noise(4000, 3), second = noise(4000, 4);
    writeRawArchive(root + "d.zip", {{"A.GDB", first}, {"B.GDB", second}}, true);
    QByteArray bytes = readFile(root + "d.zip");
    const int at = int(bytes.indexOf(second.mid(3000, 32)));
    ASSERT_GT(at, 0);
    bytes[at] = char(bytes[at] ^ 0x55);
    writeFile(root + "d.zip", bytes);

    writeFile(root + "db/A.GDB", "old A");
    writeFile(root + "db/B.GDB", "old B");
    const ZipOutcome out = ExtractArchive(root + "d.zip", root + "db");
    EXPECT_FALSE(out.ok);
    // The zip library's reason reaches the user in Korean.
    EXPECT_TRUE(out.error.contains(ZipErrorText(ZIP_ER_CRC))) << out.error.toStdString();
    EXPECT_FALSE(out.error.contains(QStringLiteral("CRC error"))) << out.error.toStdString();
    EXPECT_EQ(readFile(root + "db/A.GDB"), "old A");
    EXPECT_EQ(readFile(root + "db/B.GDB"), "old B");
    EXPECT_EQ(leftoverTemps(root + "db"), 0);

    writeFile(root + "junk.zip", "not a zip at all");
    const ZipOutcome junk = ExtractArchive(root + "junk.zip", root + "db");
    EXPECT_FALSE(junk.ok);
    EXPECT_TRUE(junk.error.contains(ZipErrorText(ZIP_ER_NOZIP))) << junk.error.toStdString();
    EXPECT_FALSE(ExtractArchive(root + "missing.zip", root + "db").ok);
}

// A failed extraction takes away the folders it made; one killed half-way
// leaves temporary files that the next extraction into the folder removes,
// while those of an extraction still running stay.
TEST_F(ZipLayer, NothingOfAFailedOrKilledExtractionStays)
{
    writeRawArchive(root + "d.zip", {{"A.GDB", noise(4000, 3)}}, true);
    QByteArray bytes = readFile(root + "d.zip");
    const int at = int(bytes.indexOf(noise(4000, 3).mid(3000, 32)));
    ASSERT_GT(at, 0);
    bytes[at] = char(bytes[at] ^ 0x55);
    writeFile(root + "d.zip", bytes);
    EXPECT_FALSE(ExtractArchive(root + "d.zip", root + "new/DbData").ok);
    EXPECT_FALSE(QFileInfo::exists(root + "new"));

    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString running = QStringLiteral(".kzip-%1-Ab12Cd").arg(::getppid());
    const QStringList leftovers = {QStringLiteral(".kzip-%1-Xy34Zw").arg(gone),
                                   QStringLiteral(".kzip-%1-Xy34Zw-old").arg(gone), ".kzip-Qr56St"};
    for (const QString &name : leftovers + QStringList{running}) writeFile(root + "DbData/" + name, noise(1000, 7));
    writeRawArchive(root + "bak.zip", {{"JAXOWDATA.GDB", "restored"}});
    ASSERT_TRUE(ExtractArchive(root + "bak.zip", root + "DbData").ok);
    EXPECT_EQ(QDir(root + "DbData").entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({running, "JAXOWDATA.GDB"}));
}

// A termination request stops an extraction and a check between their
// reads: the folder is as it was, the folders the extraction made are gone,
// and the stop passes on to the command's edge.
TEST_F(ZipLayer, ATerminationRequestStopsAnExtractionAndChangesNothing)
{
    writeRawArchive(root + "bak.zip", {{"JAXOWDATA.GDB", noise(1 << 20, 9)}});
    writeFile(root + "DbData/JAXOWDATA.GDB", "today's work");
    testing_support::PendingTerminationRequest request;
    EXPECT_THROW(ExtractArchive(root + "bak.zip", root + "DbData"), WorkInterrupted);
    EXPECT_THROW(ExtractArchive(root + "bak.zip", root + "new/DbData"), WorkInterrupted);
    EXPECT_THROW(CheckArchive(root + "bak.zip", kRestoreMaxBytes), WorkInterrupted);
    EXPECT_EQ(QDir(root + "DbData").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"JAXOWDATA.GDB"}));
    EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB"), "today's work");
    EXPECT_FALSE(QFileInfo::exists(root + "new"));
    EXPECT_TRUE(request.stillWaiting());
}

// Extracts `archive` into `target` in a child process that dies half-way, as
// a kill leaves it: the stop a waiting termination request raises after the
// first bytes finds no handler on the child thread's stack, so nothing is
// unwound or cleaned before the process dies.
void extractKilledHalfWay(const QString &archive, const QString &target)
{
    struct Job {
        QString archive, target;
    } job{archive, target};
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            testing_support::PendingTerminationRequest request;
            std::set_terminate([] { ::raise(SIGKILL); });
            pthread_t thread;
            ::pthread_create(&thread, nullptr, [](void *j) -> void * {
                const Job &job = *static_cast<Job *>(j);
                ExtractArchive(job.archive, job.target);
                return nullptr;
            }, &job);
            ::pthread_join(thread, nullptr);
        },
        testing::KilledBySignal(SIGKILL), "");
}

// A killed extraction leaves the folders it made marked as its own: the next
// clean-up of its folder takes its leftovers away, and each folder it made
// that holds nothing else. A folder it did not make, one that holds anything
// else, and one marked by an extraction still running, stay.
TEST_F(ZipLayer, TheFoldersOfAKilledExtractionGoAtTheNextCleanUp)
{
    writeRawArchive(root + "bak.zip", {{"JAXOWDATA.GDB", noise(1 << 20, 9)}});
    struct Case {
        const char *what;
        const char *target;       // below root; what is missing of it the extraction makes
        const char *userFile;     // written after the kill; empty: none
        QStringList remaining;    // root's entries afterwards (hidden ones included)
        const char *userFolder;   // made before the extraction; empty: none
    };
    const Case cases[] = {
        {"nothing came in", "a/b/DbData", "", {"bak.zip"}, ""},
        {"a file came into the target", "a/b/DbData", "a/b/DbData/JAXOWDATA.GDB",
         {"a", "a/b", "a/b/DbData", "a/b/DbData/JAXOWDATA.GDB", "bak.zip"}, ""},
        {"a file came in above", "a/b/DbData", "a/notes.txt", {"a", "a/notes.txt", "bak.zip"}, ""},
        {"the user's folder above", "mine/DbData", "", {"bak.zip", "mine"}, "mine"},
    };
    const auto entries = [this] {
        QStringList all;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) all << QDir(root).relativeFilePath(it.next());
        all.sort();
        return all;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &e : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) QDir(root + e).removeRecursively();
        if (*c.userFolder) {
            ASSERT_TRUE(QDir().mkpath(root + c.userFolder));
        }
        const QString target = root + c.target;
        extractKilledHalfWay(root + "bak.zip", target);
        // Killed with its folders made and still marked: it died half-way.
        ASSERT_EQ(leftoverTemps(target), 1) << entries().join(u' ').toStdString();
        if (*c.userFile) writeFile(root + c.userFile, "kept");
        RemoveLeftovers(target);
        EXPECT_EQ(entries(), c.remaining);
        if (*c.userFile) {
            EXPECT_EQ(readFile(root + c.userFile), "kept");
        }
    }

    // Marked by an extraction that still runs: nothing is touched.
    const QString running = QStringLiteral(".kzip-%1-made-folder").arg(::getppid());
    writeFile(root + "busy/" + running, "");
    RemoveLeftovers(root + "busy");
    EXPECT_TRUE(QFileInfo::exists(root + "busy/" + running));
}

TEST_F(ZipLayer, AFailedBackupKeepsThePreviousArchive)
{
    writeFile(root + "src/a.gdb", "a");
    const QString zip = root + "bak.zip";
    ASSERT_TRUE(CreateArchive(zip, {root + "src/a.gdb"}).ok);
    const QByteArray before = readFile(zip);

    EXPECT_FALSE(CreateArchive(zip, {root + "src/a.gdb", root + "src/gone.gdb"}).ok);
    EXPECT_EQ(readFile(zip), before);
    EXPECT_FALSE(CreateArchive(zip, {}).ok);
    EXPECT_EQ(readFile(zip), before);
    // The archive itself is never packed into itself.
    EXPECT_FALSE(CreateArchive(zip, {zip}).ok);
    EXPECT_EQ(readFile(zip), before);
}

TEST_F(ZipLayer, ExtractedFilesKeepTheModeOfTheFileTheyReplace)
{
    const mode_t oldMask = ::umask(022);
    writeRawArchive(root + "u.zip", {{"JaxoWnt", "#!/bin/sh\n"}, {"new.txt", "n"}});
    writeFile(root + "prog/JaxoWnt", "old");
    QFile::setPermissions(root + "prog/JaxoWnt", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(ExtractArchive(root + "u.zip", root + "prog").ok);
    ::umask(oldMask);
    // The replaced program stays runnable; a new file gets the stored
    // rw-rw-rw- less the umask.
    EXPECT_EQ(QFile::permissions(root + "prog/JaxoWnt") & 0x0FFF, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFile::permissions(root + "prog/new.txt") & 0x0FFF,
              QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace
