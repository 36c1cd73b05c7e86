// The updater's hand-over and jobs without the window.
#include "update_job.h"
#include "zip_fixture.h"

#include "ini_access.h"
#include "registry.h"
#include "test_support.h"
#include "update_hand_over.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zip_fixture;

namespace {

// Resets the program folder before each test and keeps its path in root. File names are appended
// to root directly, which relies on its ending in "/".
class UpdateJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        root = testing_support::programFolder();
    }
    QString root;
};

TEST_F(UpdateJob, NoHandOverGivesTheDefaults)
{
    // With no configuration file name handed over, zipName, exeName and tempDay take the defaults
    // built into LoadUpdateSettings.
    const upd::UpdateSettings s = upd::LoadUpdateSettings();
    EXPECT_EQ(s.folder, root);
    EXPECT_TRUE(s.iniFile.isEmpty());
    EXPECT_TRUE(s.exeFile.isEmpty());
    EXPECT_EQ(s.packagePath(), root + "BakUp.Zip");
    EXPECT_EQ(s.exeName, "BakUp.Exe");
    EXPECT_EQ(s.tempDay, "19630527");
    EXPECT_TRUE(upd::ProgramToStop(s).isEmpty());
    // Nothing to record into.
    EXPECT_NO_THROW(upd::RecordUpdateDay(s));
}

TEST_F(UpdateJob, ReadsTheHandOverAndRecordsTheDay)
{
    ASSERT_TRUE(WriteUpdateHandOverValue(kUpdateIniFileValue, "JaxoNCfg.ini"));
    ASSERT_TRUE(WriteUpdateHandOverValue(kUpdateExeFileValue, root + "JaxoWnt.exe"));
    WriteIniStr("JaxoNCfg.ini", "ZipList", "ZipName", "JaxoNetUp.zip");
    WriteIniStr("JaxoNCfg.ini", "ZipList", "ExeName", "JaxoWnt.exe");
    WriteIniStr("JaxoNCfg.ini", "ZipList", "Tempday", "2026.12.01");

    const upd::UpdateSettings s = upd::LoadUpdateSettings();
    EXPECT_EQ(s.iniFile, "JaxoNCfg.ini");
    EXPECT_EQ(s.packagePath(), root + "JaxoNetUp.zip");
    EXPECT_EQ(s.tempDay, "2026.12.01");
    upd::RecordUpdateDay(s);
    // Enday was not written above and the default here is empty, so the value must come from
    // RecordUpdateDay, which copies tempDay.
    EXPECT_EQ(ReadIniStr("JaxoNCfg.ini", "ZipList", "Enday", ""), "2026.12.01");
}

TEST_F(UpdateJob, OnlyTheProgramFileInTheUpdatersFolderIsStopped)
{
    writeFile(root + "JaxoWnt", "x");
    upd::UpdateSettings s = upd::LoadUpdateSettings();
    // In the second case JaxoWnt.exe does not exist, so LocalProgramFile cuts the four characters
    // ".exe" and finds JaxoWnt. The two paths in other folders fail the folder comparison, and a
    // bare name is refused instead of being completed with the folder.
    const struct { QString exeFile, toStop; } cases[] = {
        {root + "JaxoWnt", root + "JaxoWnt"},
        {root + "JaxoWnt.exe", root + "JaxoWnt"},  // the name the program writes elsewhere
        {"/usr/bin/sleep", ""},
        {root + "other/JaxoWnt", ""},
        {"JaxoWnt", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        s.exeFile = c.exeFile;
        EXPECT_EQ(upd::ProgramToStop(s), c.toStop) << c.exeFile.toStdString();
    }
}

TEST_F(UpdateJob, TheProgramToStartIsTheFileInTheFolder)
{
    upd::UpdateSettings s = upd::LoadUpdateSettings();
    s.exeName = "JaxoWnt.exe";
    // Neither JaxoWnt.exe nor JaxoWnt exists yet, so the name comes back as it stands; once
    // JaxoWnt is written, the same settings lead to it.
    EXPECT_EQ(upd::ProgramToStart(s), root + "JaxoWnt.exe");
    writeFile(root + "JaxoWnt", "#!/bin/sh\n");
    EXPECT_EQ(upd::ProgramToStart(s), root + "JaxoWnt");
    // A file that is not executable is not started.
    EXPECT_FALSE(upd::StartProgram(root + "JaxoWnt"));
    EXPECT_FALSE(upd::StartProgram(root + "missing"));
}

TEST_F(UpdateJob, UnpacksThePackageOverTheFolderAndKeepsIt)
{
    // An old file is put there first, so the test shows replacing and not just creating.
    writeFile(root + "JaxoWnt", "old program");
    writeRawArchive(root + "JaxoNetUp.zip", {{"JaxoWnt", "new program"}, {QStringLiteral("도움말.htm").toUtf8(), "help"}});
    upd::UpdateSettings s = upd::LoadUpdateSettings();
    s.zipName = "JaxoNetUp.zip";
    const zip_layer::ZipOutcome r = upd::UnpackPackage(s);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(readFile(root + "JaxoWnt"), "new program");
    EXPECT_EQ(readFile(root + "도움말.htm"), "help");
    EXPECT_TRUE(QFile::exists(root + "JaxoNetUp.zip"));
}

TEST_F(UpdateJob, AHostilePackageReplacesNothing)
{
    struct Case {
        const char *what;
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        QByteArray linkEntry;
    };
    std::vector<std::pair<QByteArray, QByteArray>> manyParts{{"readme.txt", "new"}};
    // Each part unpacks to 1,000,000 zero bytes, far less than the 33,554,432 (32 << 20) of the
    // single-entry case. The 20 parts make 20,000,000 together, so no single entry stands out by
    // its size.
    for (int i = 0; i < 20; ++i) manyParts.emplace_back("part" + QByteArray::number(i) + ".dll", QByteArray(1000000, '\0'));
    // Each case begins with a harmless readme.txt, so an unpack that installed entries one by one
    // until it met the bad one would leave that file behind.
    const Case cases[] = {
        {"link in place of the program", {{"readme.txt", "new"}, {"JaxoWnt", "/bin/sh"}}, "JaxoWnt"},
        {"resource name", {{"readme.txt", "new"}, {":JaxoWnt", "evil"}}, {}},
        {"climbs out", {{"readme.txt", "new"}, {"../JaxoWnt", "evil"}}, {}},
        {"zip bomb", {{"readme.txt", "new"}, {"JaxoWnt", QByteArray(32 << 20, '\0')}}, {}},
        // Would be installed under a name the package does not hold.
        {"name that does not decode", {{"readme.txt", "new"}, {"notes\xA2\xE8", "notes"}}, {}},
        {"zip bomb in many parts", manyParts, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so the old program and the absence of readme.txt are set up
        // anew for each.
        writeFile(root + "JaxoWnt", "old program");
        QFile::remove(root + "readme.txt");
        writeRawArchive(root + "JaxoNetUp.zip", c.entries);
        // The link mode makes the entry's content, /bin/sh, the target of a symbolic link.
        if (!c.linkEntry.isEmpty()) setEntryMode(root + "JaxoNetUp.zip", c.linkEntry, S_IFLNK | 0777);
        upd::UpdateSettings s = upd::LoadUpdateSettings();
        s.zipName = "JaxoNetUp.zip";
        const zip_layer::ZipOutcome r = upd::UnpackPackage(s);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(readFile(root + "JaxoWnt"), "old program");
        // Reading the file would follow a link, so its type is checked separately.
        EXPECT_FALSE(QFileInfo(root + "JaxoWnt").isSymLink());
        EXPECT_FALSE(QFileInfo::exists(root + "readme.txt"));
        // Hidden is needed for names that start with a dot, such as .kzip-*; without it such
        // leftovers would be missing from the list unnoticed.
        EXPECT_EQ(QDir(root).entryList({"notes*", "part*", ".kzip-*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

} // namespace
