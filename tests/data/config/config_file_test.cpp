/*
 * Tests the program's settings files with real files in the program folder. Reads fall back to the
 * caller's default when a file, section or key is missing, while a write that fails raises
 * IniWriteError and must leave the old content alone. Whole files are compared as code page 949
 * bytes, so encoding, key order and line ends all count. The last tests cover the update note and
 * a nameplate line whose blanks are stored as question marks.
 */
#include "config_error.h"
#include "config_file.h"
#include "ini_access.h"
#include "program_folder.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    // Runs before each test; tests that expect a missing file depend on this reset.
    void SetUp() override { testing_support::resetProgramFolder(); }

    // Joins without a separator, so the program folder has to end with a slash.
    static QString path(const QString &name) { return testing_support::programFolder() + name; }
    // Returns void because ASSERT_TRUE needs that; a failed assertion leaves this helper but not
    // the calling test. The file is closed on return, so the bytes are written out before the code
    // under test reads them.
    static void put(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and an empty one both give an empty array.
    static QByteArray get(const QString &name)
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ConfigFileTest, FirstStartWritesExactlyTheListedKeys)
{
    // A constant date makes the Enday line predictable; month and day are written with two digits.
    WriteDefaultConfig(QDate(2026, 3, 5));
    // These bytes are UTF-8 while the file is in code page 949, so the two agree as long as the
    // folder's path is plain ASCII.
    const QByteArray home = testing_support::programFolder().toUtf8();
    const QByteArray expected =
        "[\xB5\xEE\xB7\xCF]\r\n" // 등록
        "fSangho=\r\nfName=\r\nfTel=\r\nfUptea=\r\nfUpjog=\r\nfSaNo=\r\nfAddr=\r\n"
        "fAcost=\xB9\xB0\xB0\xA1\xC0\xDA\xB7\xE1\r\n" // 물가자료
        "fBcost=\xB0\xA1\xB0\xDD\xC1\xA4\xBA\xB8\r\n" // 가격정보
        "fCcost=\xBD\xC3\xC1\xDF\xB4\xDC\xB0\xA1\r\n" // 시중단가
        "[\xB8\xED\xC6\xC7]\r\n"                      // 명판
        "eMem1=\r\neMem2=\r\neMem3=\r\neMem4=\r\neMem5=\r\n"
        "[\xC0\xDA\xB7\xE1\xBC\xB1\xC5\xC3]\r\n" // 자료선택
        "Kind=0\r\n"
        "[\xBC\xAD\xBA\xEAPC]\r\n" // 서브PC
        "pName=nonsetup\r\n"
        "[\xC0\xDB\xBE\xF7\xC6\xFA\xB4\xF5]\r\n" // 작업폴더
        "dBase=" + home + "JaxoNCfg.ini\r\n"
        "wPath=" + home + "Work/\r\n"
        "[ZipList]\r\n"
        "Enday=2026.03.05\r\n";
    EXPECT_EQ(get(ConfigIniName), expected);
    // Read back through the access functions, with the read defaults unused.
    EXPECT_EQ(ReadIniStr(ConfigIniName, "등록", "fBcost", "x"), "가격정보");
    // A key that is present but empty counts as found, so the default "x" must not appear.
    EXPECT_EQ(ReadIniStr(ConfigIniName, "등록", "fTel", "x"), "");
    EXPECT_EQ(ReadIniInt(ConfigIniName, "자료선택", "Kind", 7), 0);
}

TEST_F(ConfigFileTest, MissingFileOrKeyGivesTheDefault)
{
    EXPECT_EQ(ReadIniStr(ConfigIniName, "등록", "fAcost", "물가자료"), "물가자료");
    EXPECT_EQ(ReadIniInt(ConfigIniName, "자료선택", "Kind", 0), 0);
    // The section and key exist here, but abc is not a number, so the default is used.
    put(ConfigIniName, "[\xC0\xDA\xB7\xE1\xBC\xB1\xC5\xC3]\r\nchoice=0\r\nKind=abc\r\n");
    EXPECT_EQ(ReadIniInt(ConfigIniName, "자료선택", "Kind", 0), 0);
    EXPECT_EQ(ReadIniInt(ConfigIniName, "작업환경", "ArrowTag", 2), 2);
    EXPECT_FALSE(QFile::exists(path("JaxoNUpdt.ini"))); // reading creates nothing
}

TEST_F(ConfigFileTest, WritesKeepCommentsLineEndsAndOtherKeys)
{
    const QByteArray before = "; installed by hand\r\n[\xB5\xEE\xB7\xCF]\r\nfName = \xC8\xAB\r\n\r\n[x]\r\ny=1\r\n";
    put(ConfigIniName, before);
    // The new key goes below fName, ahead of the blank line that ends the section; the next write
    // needs a section that does not exist and adds it at the end of the file.
    WriteIniStr(ConfigIniName, "등록", "fSangho", "한국건설");
    WriteIniInt(ConfigIniName, "인쇄출력", "Gubn", 1);
    EXPECT_EQ(get(ConfigIniName),
              "; installed by hand\r\n[\xB5\xEE\xB7\xCF]\r\nfName = \xC8\xAB\r\nfSangho=\xC7\xD1\xB1\xB9\xB0\xC7\xBC\xB3\r\n"
              "\r\n[x]\r\ny=1\r\n[\xC0\xCE\xBC\xE2\xC3\xE2\xB7\xC2]\r\nGubn=1\r\n");
    EXPECT_EQ(ReadIniStr(ConfigIniName, "등록", "fname", ""), "홍");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(testing_support::programFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList({ConfigIniName}));
}

TEST_F(ConfigFileTest, RewriteKeepsTheFilePermissions)
{
    put(ConfigIniName, "[a]\r\nb=1\r\n");
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path(ConfigIniName), perms));
    WriteIniInt(ConfigIniName, "a", "b", 2);
    // Qt also reports the rights of the current user in the User flags; they are masked out
    // because perms names only owner and group.
    EXPECT_EQ(QFile::permissions(path(ConfigIniName)) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), perms);
}

TEST_F(ConfigFileTest, AFailedWriteRaisesAndLosesNothing)
{
    // A name that is a folder cannot be read, so it is never replaced.
    ASSERT_TRUE(QDir(testing_support::programFolder()).mkdir("Busy.ini"));
    EXPECT_THROW(WriteIniStr("Busy.ini", "a", "b", "c"), IniWriteError);
    EXPECT_TRUE(QFileInfo(path("Busy.ini")).isDir());
    EXPECT_EQ(ReadIniStr("Busy.ini", "a", "b", "dflt"), "dflt");

    // A folder that does not exist: nothing to write into.
    EXPECT_THROW(WriteIniInt("NoSuchFolder/x.ini", "a", "b", 1), IniWriteError);

    // Permission bits do not stop root, so the checks that hold for root come before this line.
    if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    put(ConfigIniName, "[a]\r\nb=1\r\n");
    QDir(testing_support::programFolder()).mkdir("ro");
    put("ro/x.ini", "[a]\r\nb=1\r\n");
    // The folder loses its write permission while x.ini keeps its own. The write must fail even
    // so, which a plain overwrite of the file would not do.
    QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::ExeOwner);
    try {
        WriteIniInt("ro/x.ini", "a", "b", 2);
        ADD_FAILURE() << "no error raised";
    } catch (const IniWriteError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // Gives the write permission back so that the folder's content can be deleted later.
    QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(get("ro/x.ini"), "[a]\r\nb=1\r\n");
}

TEST_F(ConfigFileTest, ReadsTheUpdateNote)
{
    EXPECT_EQ(ReadOfferedUpdateDay(), "");
    put(UpdateNoteIniName, "[UpDate]\r\nLastDay = 2026.01.15 \r\n");
    EXPECT_EQ(ReadOfferedUpdateDay(), "2026.01.15");
    put(UpdateNoteIniName, "[update]\nlastday=2026.02.01\n");
    EXPECT_EQ(ReadOfferedUpdateDay(), "2026.02.01");
}

TEST_F(ConfigFileTest, NameplateLine3KeepsItsBlanks)
{
    struct Case {
        QString shown, stored;
    };
    // Values are trimmed when read from the file, so outer blanks would be lost if they were
    // stored as they are. Text of one character is left alone in both directions, which is why a
    // single "?" comes back as "?" and not as a blank.
    const Case cases[] = {
        {"  대표 홍길동  외", "??대표?홍길동??외"},
        {" 서울시 ", "?서울시?"},
        {"없음", "없음"},
        {" ", " "}, // one character: as it is
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(NameplateLine3ToStored(c.shown), c.stored);
        EXPECT_EQ(NameplateLine3FromStored(c.stored), c.shown);
    }
    EXPECT_EQ(NameplateLine3FromStored("?"), "?");

    WriteNameplateLine3("  대표 홍길동 ");
    EXPECT_EQ(ReadIniStr(ConfigIniName, "명판", "eMem3", ""), "??대표?홍길동?");
    EXPECT_EQ(ReadNameplateLine3(), "  대표 홍길동 ");
}

} // namespace
