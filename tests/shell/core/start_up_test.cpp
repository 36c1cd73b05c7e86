// The start-up steps of the program folder, the removable-drive rule and the
// outside starts of the main window.
#include "config_file.h"
#include "ini_access.h"
#include "program_folder.h"
#include "start_up.h"
#include "test_support.h"
#include "work_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(PrepareProgramFolder, FirstStartWritesTheFilesASecondStartKeepsThem)
{
    testing_support::resetProgramFolder();
    writeFile(WorkDbTemplatePath(), "template database");
    QFile::setPermissions(WorkDbTemplatePath(), QFile::ReadOwner); // installed read-only

    const StartUpReport first = PrepareProgramFolder(QDate(2026, 3, 4));
    EXPECT_TRUE(first.wroteDefaults);
    EXPECT_TRUE(first.copiedWorkDb);
    EXPECT_TRUE(first.problems.isEmpty()) << first.problems.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(ProgramPath(QStringLiteral("Temp"))).isDir());
    EXPECT_EQ(readFile(WorkDbPath()), readFile(WorkDbTemplatePath()));
    EXPECT_TRUE(QFileInfo(WorkDbPath()).isWritable());
    // The defaults, then this PC's entries over them.
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("ZipList"), QStringLiteral("Enday"), QString()),
              QStringLiteral("2026.03.04"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("등록"), QStringLiteral("fAcost"), QString()),
              QStringLiteral("물가자료"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("dBase"), QString()), ConfigFilePath());
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("서브PC"), QStringLiteral("pName"), QString()), QStringLiteral("nonsetup"));
    const QString lName = ReadIniStr(ConfigIniName, QStringLiteral("서브PC"), QStringLiteral("lName"), QStringLiteral("?"));
    EXPECT_NE(lName, QStringLiteral("?"));

    // The user's settings and the open document's database survive the next start.
    WriteIniStr(ConfigIniName, QStringLiteral("등록"), QStringLiteral("fSangho"), QStringLiteral("한빛건설"));
    WriteIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("dBase"), QStringLiteral("stale"));
    writeFile(WorkDbPath(), "document in work");
    const StartUpReport second = PrepareProgramFolder(QDate(2027, 1, 1));
    EXPECT_FALSE(second.wroteDefaults);
    EXPECT_FALSE(second.copiedWorkDb);
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("등록"), QStringLiteral("fSangho"), QString()), QStringLiteral("한빛건설"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("ZipList"), QStringLiteral("Enday"), QString()),
              QStringLiteral("2026.03.04"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("dBase"), QString()), ConfigFilePath());
    EXPECT_EQ(readFile(WorkDbPath()), QString::fromLatin1(QByteArray("document in work").toHex()));
}

TEST(PrepareProgramFolder, MissingTemplateLeavesNoWorkDatabase)
{
    testing_support::resetProgramFolder();
    const StartUpReport r = PrepareProgramFolder(QDate(2026, 3, 4));
    EXPECT_FALSE(r.copiedWorkDb);
    EXPECT_FALSE(QFile::exists(WorkDbPath()));
    EXPECT_TRUE(QFileInfo(ProgramPath(QStringLiteral("Temp"))).isDir());
}

TEST(RemovableDrive, PartitionsAnswerForTheirDisk)
{
    // A small copy of the kernel's device tree: a USB stick with a partition,
    // a fixed disk with a partition, and a whole-disk file system.
    QTemporaryDir sys;
    const QString root = sys.path();
    auto disk = [&](const QString &name, const char *removable) {
        writeFile(root + QStringLiteral("/devices/%1/removable").arg(name), removable);
    };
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
    QFile::setPermissions(ProgramPath(QStringLiteral("RemoteHelp")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(ProgramPath(QStringLiteral("notes.txt")), "text");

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
            EXPECT_EQ(p.path, ProgramPath(QStringLiteral("RemoteHelp")));
        }
    }
}

} // namespace
