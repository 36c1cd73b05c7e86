/*
 * Exercises reading and saving the work folder kept under wPath in an ini file, against real
 * directories below the program folder. Reading creates a usable folder, stores the default over
 * an unusable setting, and falls back without storing when creation fails. Saving takes the folder
 * from a document's name, makes it current and stores it.
 */
#include "config_error.h"
#include "cp949.h"
#include "ini_access.h"
#include "program_folder.h"
#include "test_support.h"
#include "work_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kIni = QStringLiteral("JaxoNCfg.ini");

class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        home = testing_support::programFolder();
    }
    // Saving changes the current directory of the whole process, so it is moved out of the program
    // folder.
    void TearDown() override { QDir::setCurrent(QDir::tempPath()); }
    // Reads the raw setting, which may differ from what GetWorkFolder returns.
    QString stored() const { return ReadIniStr(kIni, "작업폴더", "wPath", "<none>"); }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void makeFile(const QString &name) const
    {
        QFile f(home + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString home;
};

TEST_F(WorkFolderTest, EmptyOrForeignSettingStoresAndUsesTheDefault)
{
    for (const QString &before : {QString(), QStringLiteral("C:\\Jaxo\\Work\\"), QStringLiteral("docs/")}) {
        SCOPED_TRACE(before.toStdString());
        // Starting afresh keeps the default stored by the previous round out of this one.
        testing_support::resetProgramFolder();
        // The empty case writes nothing, so it covers a missing setting.
        if (!before.isEmpty()) WriteIniStr(kIni, "작업폴더", "wPath", before);
        EXPECT_EQ(GetWorkFolder(kIni), home + "Work/");
        EXPECT_EQ(stored(), home + "Work/");
        EXPECT_TRUE(QFileInfo(home + "Work").isDir());
    }
}

// A stored folder ending in a byte pair the code page leaves empty is no
// folder this program could have written.
TEST_F(WorkFolderTest, SettingEndingInAnUnknownPairUsesTheDefault)
{
    QFile ini(home + kIni);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The pair is appended as raw bytes after encoding, since no text would encode to it.
    ini.write(cp949::encode(QStringLiteral("[작업폴더]\r\nwPath=") + home + QStringLiteral("문서")) + "\xA2\xE8\r\n");
    ini.close();
    EXPECT_EQ(GetWorkFolder(kIni), home + "Work/");
    EXPECT_EQ(stored(), home + "Work/");
}

TEST_F(WorkFolderTest, StoredFolderIsCreatedWithItsParents)
{
    WriteIniStr(kIni, "작업폴더", "wPath", home + "문서/견적");
    // The returned path gains a closing slash; the stored one does not.
    EXPECT_EQ(GetWorkFolder(kIni), home + "문서/견적/");
    EXPECT_TRUE(QFileInfo(home + "문서/견적").isDir());
    EXPECT_EQ(stored(), home + "문서/견적"); // as the user left it
}

TEST_F(WorkFolderTest, UncreatableFolderFallsBackWithoutStoringOrCreating)
{
    // A plain file stands where a directory is needed, so creating "plain/sub" must fail.
    makeFile("plain");
    WriteIniStr(kIni, "작업폴더", "wPath", home + "plain/sub/");
    EXPECT_EQ(GetWorkFolder(kIni), home + "Work/");
    EXPECT_EQ(stored(), home + "plain/sub/");
    EXPECT_FALSE(QFileInfo::exists(home + "Work"));
}

TEST_F(WorkFolderTest, SaveMakesTheDocumentsFolderCurrentAndStoresIt)
{
    SaveWorkFolder(home + "현장/A동/공사.Jaxo", kIni);
    EXPECT_TRUE(QFileInfo(home + "현장/A동").isDir());
    EXPECT_EQ(QDir::currentPath() + u'/', home + "현장/A동/");
    EXPECT_EQ(stored(), home + "현장/A동/");
    EXPECT_EQ(GetWorkFolder(kIni), home + "현장/A동/");

    // A name relative to the current directory.
    SaveWorkFolder("sub/b.Cms", kIni);
    // The name resolves against the folder the first save made current, giving 현장/A동/ + sub/.
    EXPECT_EQ(stored(), home + "현장/A동/sub/");

    makeFile("plain");
    // The throw comes before the setting is written, so the previous folder stays stored.
    EXPECT_THROW(SaveWorkFolder(home + "plain/x/a.Jaxo", kIni), FolderError);
    EXPECT_EQ(stored(), home + "현장/A동/sub/");
}

} // namespace
