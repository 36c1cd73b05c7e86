// The backup hand-over, the spec list and the two jobs without the window.
#include "backup_job.h"
#include "zip_fixture.h"

#include "ini_access.h"
#include "test_support.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zip_fixture;
using namespace kzip;

namespace {

// Resets the program folder before each test, so no archive or setting of an earlier test counts.
// Tests append relative names straight to root, which therefore has to end in a separator.
class BackupJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        root = testing_support::programFolder();
    }
    QString root;
};

TEST_F(BackupJob, SpecListsSplitIntoTheirNonEmptyPieces)
{
    // Leading, trailing and doubled semicolons yield no empty spec: "a.gdb;;b.gdb" gives two
    // specs, ";;" gives none.
    const struct { const char *list; QStringList specs; } cases[] = {
        {"C:\\Jaxo\\DbData\\*.gdb;", {"C:\\Jaxo\\DbData\\*.gdb"}},
        {"a.gdb;;b.gdb", {"a.gdb", "b.gdb"}},
        {";a.gdb", {"a.gdb"}},
        {"", {}},
        {";;", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(SplitZipSpecs(QString::fromUtf8(c.list)), c.specs) << c.list;
}

TEST_F(BackupJob, SettingsPathsBecomePathsOfThisSystem)
{
    // The drive letter and colon go and backslashes become slashes, so "d:\백업\" turns into "/백업/".
    // Relative paths stay relative, and paths already in local form, like the empty one, come back
    // unchanged.
    const struct { const char *in, *out; } cases[] = {
        {"C:\\", "/"},          {"C:\\BakUp.Zip", "/BakUp.Zip"}, {"d:\\백업\\", "/백업/"},
        {"DbData\\*.gdb", "DbData/*.gdb"}, {"/home/u/DbData/", "/home/u/DbData/"}, {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(LocalPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(BackupJob, MissingSectionGivesTheDefaults)
{
    // The test writes no settings first, so these values come from the defaults. They keep their
    // Windows form; LocalPath is what converts such a path.
    const BackupSettings s = LoadBackupSettings(QStringLiteral("JaxoNCfg.ini"));
    EXPECT_EQ(s.zipsDir, "C:\\");
    EXPECT_EQ(s.archivePath(), "C:\\BakUp.Zip");
    EXPECT_EQ(s.zipFiles, "*.gdb");
}

TEST_F(BackupJob, ASpecMatchesFilesOfOneFolderWithoutRegardToCase)
{
    // One file for each way to miss or match: upper and lower case, another extension, a subfolder
    // and no extension at all.
    for (const char *f : {"DbData/JAXOWDATA.GDB", "DbData/jaxotmp.gdb", "DbData/notes.txt", "DbData/old/x.gdb", "DbData/noext"})
        writeFile(root + f, "x");
    auto names = [](const QStringList &files) {
        QStringList n;
        for (const QString &f : files) n << QFileInfo(f).fileName();
        return n;
    };
    EXPECT_EQ(names(FilesOfSpec(root + "DbData\\*.gdb")), QStringList({"JAXOWDATA.GDB", "jaxotmp.gdb"}));
    // "*.*" has to take "noext" too, although that name holds no dot; the file in "old" stays out
    // because subfolders are not searched.
    EXPECT_EQ(names(FilesOfSpec(root + "DbData/*.*")), QStringList({"JAXOWDATA.GDB", "jaxotmp.gdb", "noext", "notes.txt"}));
    // Each question mark stands for exactly one character: "WDATA" fills all five, while the "tmp"
    // of jaxotmp.gdb has only three.
    EXPECT_EQ(names(FilesOfSpec(root + "DbData/jaxo?????.gdb")), QStringList({"JAXOWDATA.GDB"}));
    // A spec that ends in a separator names no file pattern and matches nothing, and neither does
    // one whose folder is missing.
    EXPECT_TRUE(FilesOfSpec(root + "DbData\\").isEmpty());
    EXPECT_TRUE(FilesOfSpec(root + "Nowhere/*.gdb").isEmpty());
}

TEST_F(BackupJob, BackupAndRestoreThroughTheHandOver)
{
    // The backup folder as the configuration file holds it, and as a folder
    // picker gives it (no final separator): the archive lies inside it.
    for (const char *folder : {"BakUp\\", "BakUp/", "BakUp"}) {
        SCOPED_TRACE(folder);
        // Each round starts empty, otherwise the archive of the previous folder spelling could
        // satisfy the checks of this one.
        testing_support::resetProgramFolder();
        writeFile(root + "DbData/JAXOWDATA.GDB", noise(50000, 7));
        writeFile(root + "DbData/기초.gdb", "korean");
        const QString ini = QStringLiteral("JaxoNCfg.ini");
        WriteIniStr(ini, "ZipList", "ZiptDir", root + folder);
        WriteIniStr(ini, "ZipList", "ZipName", "JaxoWinDb.Zip");
        WriteIniStr(ini, "ZipList", "ZipFiles", root + "DbData\\*.gdb;");
        // The restore unpacks into the folder the files were packed from, so it has to replace
        // them.
        WriteIniStr(ini, "ZipList", "ZipsDir", root + "DbData\\");

        const BackupSettings s = LoadBackupSettings(ini);
        const BackupResult r = RunBackup(s);
        ASSERT_TRUE(r.outcome.ok) << r.outcome.error.toStdString();
        EXPECT_EQ(r.outcome.files, 2);
        EXPECT_TRUE(ArchiveExists(s));
        EXPECT_EQ(zip_layer::ArchiveEntryNames(root + "BakUp/JaxoWinDb.Zip"), QStringList({"JAXOWDATA.GDB", "기초.gdb"}));
        // Joining "BakUp" and the archive name without a separator would put the archive beside
        // the folder under this name.
        EXPECT_FALSE(QFileInfo::exists(root + "BakUpJaxoWinDb.Zip"));

        // Changing the file after the backup makes sure that the old contents below can come only
        // from the restore.
        writeFile(root + "DbData/JAXOWDATA.GDB", "changed since");
        ASSERT_TRUE(RunRestore(s).ok);
        EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB"), noise(50000, 7));
        EXPECT_EQ(readFile(root + "DbData/기초.gdb"), "korean");
    }
}

TEST_F(BackupJob, OnlyTheFirst31SpecsAreUsed)
{
    QStringList specs;
    // Each file gets a spec of its own, so the file count equals the number of specs used: of 33,
    // 31 are packed and 2 reported as unused, f32 being the first left out.
    for (int i = 1; i <= 33; ++i) {
        writeFile(root + QStringLiteral("src/f%1.gdb").arg(i), "x");
        specs << root + QStringLiteral("src/f%1.gdb").arg(i);
    }
    BackupSettings s{root, root, "b.zip", specs.join(u';')};
    const BackupResult r = RunBackup(s);
    ASSERT_TRUE(r.outcome.ok);
    EXPECT_EQ(r.outcome.files, 31);
    EXPECT_EQ(r.unusedSpecs, 2);
    EXPECT_FALSE(zip_layer::ArchiveEntryNames(root + "b.zip").contains("f32.gdb"));
}

TEST_F(BackupJob, NoSpecOrNoFileWritesNoArchive)
{
    // Two different ends: a list without any spec is nothing to do, while a spec that matches no
    // file is a failure with a message. Neither may leave an archive behind.
    BackupSettings s{root, root, "b.zip", ";;"};
    BackupResult r = RunBackup(s);
    EXPECT_TRUE(r.nothingToDo);
    s.zipFiles = root + "nothing/*.gdb";
    r = RunBackup(s);
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_FALSE(r.outcome.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + "b.zip"));
}

} // namespace
