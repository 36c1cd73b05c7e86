// The start-up steps of the data folder, where the data folder is, the
// removable-drive rule and the outside starts of the main window.
#include "base_database.h"
#include "config_file.h"
#include "databases.h"
#include "ini_access.h"
#include "program_folder.h"
#include "start_up.h"
#include "test_support.h"
#include "work_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// Gives the bytes as hex text, so binary files compare exactly and a mismatch prints readably. A
// file that cannot be opened gives a null string.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}

// Makes the parent folders first, so tests can name nested paths that do not exist yet. The ASSERT
// leaves just this helper; the calling test is marked failed but runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(PrepareDataFolder, FirstStartWritesTheFilesASecondStartKeepsThem)
{
    testing_support::resetProgramFolder();
    writeFile(WorkDbTemplatePath(), "template database");
    QFile::setPermissions(WorkDbTemplatePath(), QFile::ReadOwner); // installed read-only

    // The date is passed in rather than read from the clock, so the Enday entry can be checked for
    // a fixed value: 2026-03-04 is stored as 2026.03.04.
    const StartUpReport first = PrepareDataFolder(QDate(2026, 3, 4));
    EXPECT_TRUE(first.wroteDefaults);
    EXPECT_TRUE(first.copiedWorkDb);
    EXPECT_TRUE(first.problems.isEmpty()) << first.problems.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(DataPath(QStringLiteral("Temp"))).isDir());
    EXPECT_EQ(readFile(WorkDbPath()), readFile(WorkDbTemplatePath()));
    EXPECT_TRUE(QFileInfo(WorkDbPath()).isWritable());
    // The defaults, then this PC's entries over them.
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("ZipList"), QStringLiteral("Enday"), QString()),
              QStringLiteral("2026.03.04"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("등록"), QStringLiteral("fAcost"), QString()),
              QStringLiteral("물가자료"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("dBase"), QString()), ConfigFilePath());
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("서브PC"), QStringLiteral("pName"), QString()), QStringLiteral("nonsetup"));
    // The fallback "?" tells a missing entry from an empty one: the next check asks that lName was
    // written, whatever its value.
    const QString lName = ReadIniStr(ConfigIniName, QStringLiteral("서브PC"), QStringLiteral("lName"), QStringLiteral("?"));
    EXPECT_NE(lName, QStringLiteral("?"));

    // The user's settings and the open document's database survive the next start.
    WriteIniStr(ConfigIniName, QStringLiteral("등록"), QStringLiteral("fSangho"), QStringLiteral("한빛건설"));
    // Unlike the user's company name, dBase is set again at each of the two starts. The stale
    // value planted here must be replaced by the path of the configuration file.
    WriteIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("dBase"), QStringLiteral("stale"));
    // These bytes differ from the template's, so a second copy over the work database would show
    // in the last check.
    writeFile(WorkDbPath(), "document in work");
    // The later date is deliberate: if the defaults were written again, Enday would become
    // 2027.01.01 instead of staying 2026.03.04.
    const StartUpReport second = PrepareDataFolder(QDate(2027, 1, 1));
    EXPECT_FALSE(second.wroteDefaults);
    EXPECT_FALSE(second.copiedWorkDb);
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("등록"), QStringLiteral("fSangho"), QString()), QStringLiteral("한빛건설"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("ZipList"), QStringLiteral("Enday"), QString()),
              QStringLiteral("2026.03.04"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("dBase"), QString()), ConfigFilePath());
    EXPECT_EQ(readFile(WorkDbPath()), QString::fromLatin1(QByteArray("document in work").toHex()));
}

// Without a template the copy is skipped and no empty database file is left behind, yet the Temp
// folder is still made.
TEST(PrepareDataFolder, MissingTemplateLeavesNoWorkDatabase)
{
    testing_support::resetProgramFolder();
    const StartUpReport r = PrepareDataFolder(QDate(2026, 3, 4));
    EXPECT_FALSE(r.copiedWorkDb);
    EXPECT_FALSE(QFile::exists(WorkDbPath()));
    EXPECT_TRUE(QFileInfo(DataPath(QStringLiteral("Temp"))).isDir());
}

TEST(DataFolder, IsTheUsersOwnUnderTheBaseDirectoriesUnlessJaxoHomeNamesOne)
{
    // Each row gives the XDG base directory, the home folder and the expected result. An absolute
    // base gets "jaxo/" added, with one slash between them whether or not the base ends in one; an
    // empty or relative base falls back to .local/share under the home folder.
    const struct { const char *xdg, *home, *folder; } cases[] = {
        {"", "/home/kim", "/home/kim/.local/share/jaxo/"},
        {"/data/kim", "/home/kim", "/data/kim/jaxo/"},
        {"/data/kim/", "/home/kim", "/data/kim/jaxo/"},
        // The base directories ignore a relative path.
        {"share", "/home/kim", "/home/kim/.local/share/jaxo/"},
        {"", "/home/김 견적", "/home/김 견적/.local/share/jaxo/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UserDataFolder(QString::fromUtf8(c.xdg), QString::fromUtf8(c.home)), QString::fromUtf8(c.folder))
            << c.xdg << " " << c.home;

    // The environment belongs to the whole test process, so the three values are kept here and put
    // back at the end. The checks between are EXPECTs, which do not leave the test early, so the
    // restoring lines are reached.
    const QByteArray home = qgetenv("JAXO_HOME"), xdg = qgetenv("XDG_DATA_HOME"), program = qgetenv("JAXO_PROGRAM_DIR");
    // JAXO_HOME wins over XDG_DATA_HOME, so it has to be unset before the XDG rule can be seen.
    qunsetenv("JAXO_HOME");
    qputenv("XDG_DATA_HOME", "/data/kim");
    EXPECT_EQ(DataFolder(), QStringLiteral("/data/kim/jaxo/"));
    // DataPath also takes names with backslashes and turns them into slashes: DbData\JAXOWDATA.GDB
    // ends up below DbData/.
    EXPECT_EQ(DataPath(QStringLiteral("DbData\\JAXOWDATA.GDB")), QStringLiteral("/data/kim/jaxo/DbData/JAXOWDATA.GDB"));
    qputenv("JAXO_HOME", "/srv/other");
    // JAXO_HOME names the data folder itself: a closing slash is added, but no "jaxo" folder as
    // with the XDG base.
    EXPECT_EQ(DataFolder(), QStringLiteral("/srv/other/"));
    // The program's own files load from the folder of the running executable.
    qunsetenv("JAXO_PROGRAM_DIR");
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
    qputenv("JAXO_HOME", home);
    qputenv("XDG_DATA_HOME", xdg);
    qputenv("JAXO_PROGRAM_DIR", program);
}

// Every file under `root` with its bytes.
std::map<QString, QByteArray> snapshot(const QString &root)
{
    // Keyed by the path relative to root, so comparing two maps finds added, removed, renamed and
    // changed files at once. Folders are not recorded, so a new empty folder makes no difference.
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // The marker keeps a file that cannot be read from looking like an empty one.
        files[QDir(root).relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// The build's rules that make the templates, run as the build runs them.
void remakeTemplates(const QString &programFolder)
{
    const QString maker = testing_support::buildBinFolder() + QStringLiteral("../tools/jaxo_makedb");
    const QString sql = testing_support::sourceFolder() + QStringLiteral("data/db/sql/");
    // The first run makes the work template from one script; the second makes the base template
    // from its schema and then its sample rows.
    const QStringList runs[] = {
        {QStringLiteral("--scratch"), programFolder + QStringLiteral("jaxotmp.dll"), sql + QStringLiteral("work_template.sql")},
        {programFolder + BaseDbTemplateName, sql + QStringLiteral("base.sql"), sql + QStringLiteral("base_sample.sql")},
    };
    for (const QStringList &args : runs) {
        QProcess make;
        // Error output joins standard output, so the readAll() in the exit code check shows what
        // the tool complained about.
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(maker, args);
        // Allows two minutes for each run. It also fails when the tool could not be started, which
        // is why the message gives its path.
        ASSERT_TRUE(make.waitForFinished(120000)) << qPrintable(maker);
        ASSERT_EQ(make.exitCode(), 0) << make.readAll().toStdString();
    }
}
// The program folder holds templates only. A first start fills an empty data
// folder from them; the user's entries then live there, and neither a rebuild
// of the templates nor the next start changes a byte of them.
TEST(DataFolder, AFirstStartFillsItARebuildAndTheNextStartLeaveItAsItIs)
{
    testing_support::resetProgramFolder();
    testing_support::installDatabases();
    // The two removals come before JAXO_HOME changes, because both paths follow the data folder.
    // Afterwards the old folder holds no database in use, just the templates.
    QFile::remove(WorkDbPath());
    QFile::remove(LocalBaseDbPath());
    const QString program = ProgramFolder();
    const QByteArray home = qgetenv("JAXO_HOME");
    QTemporaryDir dataHome;
    // The jaxo folder does not exist yet, so the first start has to make it. The closing slash
    // matches what DataFolder() returns and lets file names be appended directly.
    const QString data = dataHome.path() + QStringLiteral("/jaxo/");
    qputenv("JAXO_HOME", QFile::encodeName(data));
    ASSERT_EQ(DataFolder(), data);

    const StartUpReport first = PrepareDataFolder(QDate(2026, 3, 4));
    EXPECT_TRUE(first.wroteDefaults);
    EXPECT_TRUE(first.copiedWorkDb);
    EXPECT_TRUE(first.copiedBaseDb);
    EXPECT_TRUE(first.problems.isEmpty()) << first.problems.join(u'\n').toStdString();
    EXPECT_EQ(WorkDbPath(), data + QStringLiteral("Temp/JAXOTMP.GDB"));
    EXPECT_EQ(LocalBaseDbPath(), data + QStringLiteral("DbData/JAXOWDATA.GDB"));
    EXPECT_EQ(readFile(WorkDbPath()), readFile(program + QStringLiteral("jaxotmp.dll")));
    EXPECT_EQ(readFile(LocalBaseDbPath()), readFile(program + BaseDbTemplateName));
    EXPECT_TRUE(QFileInfo(LocalBaseDbPath()).isWritable());
    EXPECT_EQ(ConfigFilePath(), data + ConfigIniName);
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("wPath"), QString()), data + QStringLiteral("Work/"));

    // The user's entries: a company name, a price in the base database, a document.
    WriteIniStr(ConfigIniName, QStringLiteral("등록"), QStringLiteral("fSangho"), QStringLiteral("한빛건설"));
    {
        // Appending makes the base database differ from its template, so a fresh copy over it
        // would be noticed. The block closes the file, which flushes the bytes before the snapshot
        // reads them.
        QFile base(LocalBaseDbPath());
        ASSERT_TRUE(base.open(QIODevice::Append));
        base.write("entered prices");
    }
    writeFile(data + QStringLiteral("Work/현장.Jaxo"), "document");
    const auto entered = snapshot(data);

    remakeTemplates(program);
    // Other users' first starts copy from this template, so the rebuilt file must stay readable to
    // them.
    EXPECT_TRUE(QFileInfo(program + BaseDbTemplateName).permissions() & QFile::ReadOther);
    EXPECT_EQ(snapshot(data), entered);
    // The start may write its own entries again, but the result must be byte for byte the same.
    // The snapshot check before this call covers the rebuild alone, the one after it the start.
    const StartUpReport next = PrepareDataFolder(QDate(2026, 3, 4));
    EXPECT_FALSE(next.wroteDefaults);
    EXPECT_FALSE(next.copiedWorkDb);
    EXPECT_FALSE(next.copiedBaseDb);
    EXPECT_EQ(snapshot(data), entered);
    qputenv("JAXO_HOME", home);
}

TEST(RemovableDrive, PartitionsAnswerForTheirDisk)
{
    // A small copy of the kernel's device tree: a USB stick with a partition,
    // a fixed disk with a partition, and a whole-disk file system.
    QTemporaryDir sys;
    const QString root = sys.path();
    // Writes the removable flag, which belongs to the whole disk; a partition's folder has a
    // "partition" file instead and no flag of its own.
    auto disk = [&](const QString &name, const char *removable) {
        writeFile(root + QStringLiteral("/devices/%1/removable").arg(name), removable);
    };
    // Links a major:minor number to its device folder, as /sys/dev/block does. The folder is made
    // first because a link cannot be created in a missing one.
    auto dev = [&](const QString &number, const QString &target) {
        QDir().mkpath(root + QStringLiteral("/dev/block"));
        QFile::link(root + QStringLiteral("/devices/") + target, root + QStringLiteral("/dev/block/") + number);
    };
    disk(QStringLiteral("sdb"), "1\n");
    writeFile(root + QStringLiteral("/devices/sdb/sdb1/partition"), "1\n");
    disk(QStringLiteral("sda"), "0\n");
    writeFile(root + QStringLiteral("/devices/sda/sda2/partition"), "2\n");
    disk(QStringLiteral("mmcblk0"), "1\n");
    dev(QStringLiteral("8:17"), QStringLiteral("sdb/sdb1"));
    dev(QStringLiteral("8:2"), QStringLiteral("sda/sda2"));
    dev(QStringLiteral("179:0"), QStringLiteral("mmcblk0"));

    // 8:17 leads to sdb/sdb1, which has no flag, so its parent sdb answers with 1: removable. 8:2
    // reaches sda in the same way and gets 0. 179:0 is a whole disk and answers for itself. 8:99
    // has no link, and an unknown device counts as not removable.
    const struct { unsigned major, minor; bool removable; } cases[] = {
        {8, 17, true}, {8, 2, false}, {179, 0, true}, {8, 99, false}};
    for (const auto &c : cases)
        EXPECT_EQ(BlockDeviceRemovable(root, c.major, c.minor), c.removable) << c.major << ":" << c.minor;
    // This test's own folder is no removable disk.
    EXPECT_FALSE(OnRemovableDrive(testing_support::programFolder()));
}

TEST(StartUpTexts, WorkDatabaseFailureNamesTheServerOnlyInLanMode)
{
    EXPECT_EQ(WorkDbFailedMessage(false),
              QStringLiteral(" 데이타베이스가 정상적으로 작동하지 않습니다.\n\n 종료 후 다시 실행해 보시기 바랍니다.  확인 !!! "));
    EXPECT_TRUE(WorkDbFailedMessage(true).startsWith(QStringLiteral(" 서브 컴퓨터에 Firebird Server가 작동하지 않고 있습니다.\n\n")));
}

TEST(OutsideStarts, HomePageOnlyAsAWebAddress)
{
    // Spaces around the address are trimmed, and http and https are accepted. Any other row,
    // including an address without a scheme, gives an empty QUrl, whose text is empty too.
    const struct { const char *setting; const char *url; } cases[] = {
        {"https://www.example.com/", "https://www.example.com/"},
        {"  http://example.com/a?b=1 ", "http://example.com/a?b=1"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"www.example.com", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HomePageUrl(QString::fromUtf8(c.setting)).toString(), QString::fromUtf8(c.url)) << c.setting;
}

TEST(OutsideStarts, DownloadProgramOnlyByBareNameFromTheProgramFolder)
{
    testing_support::resetProgramFolder();
    writeFile(ProgramPath(QStringLiteral("RemoteHelp")), "#!/bin/sh\n");
    // writeFile() sets no execute right, so it is added here; that right is what separates
    // RemoteHelp from notes.txt in the cases below.
    QFile::setPermissions(ProgramPath(QStringLiteral("RemoteHelp")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(ProgramPath(QStringLiteral("notes.txt")), "text");

    // An empty setting gives neither a path nor an error, since there is nothing to start. The
    // other rows give exactly one of the two. A name with a slash or backslash is refused even
    // where it would lead to an existing program, as /bin/sh does.
    const struct { const char *setting; bool starts; bool error; } cases[] = {
        {"RemoteHelp", true, false},
        {" RemoteHelp ", true, false},
        {"", false, false},
        {"notes.txt", false, true},          // not executable
        {"Missing", false, true},
        {"/bin/sh", false, true},            // a path, not a name
        {"..\\RemoteHelp", false, true},
        {"sub/RemoteHelp", false, true},
        {"..", false, true},
    };
    for (const auto &c : cases) {
        const DownloadProgram p = ResolveDownloadProgram(QString::fromUtf8(c.setting));
        EXPECT_EQ(!p.path.isEmpty(), c.starts) << c.setting;
        EXPECT_EQ(!p.error.isEmpty(), c.error) << c.setting;
        if (c.starts) {
            // The path is built from the trimmed name, so " RemoteHelp " leads to the same file as
            // the plain spelling.
            EXPECT_EQ(p.path, ProgramPath(QStringLiteral("RemoteHelp")));
        }
    }
}

} // namespace
