// The updater's window, headless: the estimating program stopped on show,
// the package unpacked on "시작", the day recorded, the program started.
#include "update_window.h"
#include "zip_fixture.h"

#include "ini_access.h"
#include "message_box.h"
#include "process_viewer.h"
#include "test_support.h"
#include "update_hand_over.h"
#include "user_message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace zip_fixture;

namespace {

// Drives the real window without a person: message boxes are answered by a lambda that keeps their
// text in told, beeps are counted, and the programs to start are noted through record().
class UpdateWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        root = testing_support::programFolder();
        SetMsgBoxAnswerer([this](MsgKind, const QString &text, const QString &) {
            told << text;
            return true;
        });
        SetBeepHandler([this](int, int) { ++beeps; });
        // As the updater's main() does: every message reaches a message box.
        previousMessages = SetMessageHandler(&ShowMsgBox);
    }
    void TearDown() override
    {
        // The answerer and the beep handler capture this, so they must be cleared before the
        // fixture is destroyed. The previous message handler is put back for later tests.
        SetMessageHandler(previousMessages);
        SetMsgBoxAnswerer({});
        SetBeepHandler({});
    }

    // Enday starts at 2026.01.05, older than Tempday, so a test can tell a recorded day
    // (2026.12.01) from an untouched one. The program is handed over as JaxoWnt.exe while the
    // tests put JaxoWnt in the folder, so the ending has to be cut on the way.
    void handOver()
    {
        ASSERT_TRUE(WriteUpdateHandOverValue(kUpdateIniFileValue, "JaxoNCfg.ini"));
        ASSERT_TRUE(WriteUpdateHandOverValue(kUpdateExeFileValue, root + "JaxoWnt.exe"));
        WriteIniStr("JaxoNCfg.ini", "ZipList", "ZipName", "JaxoNetUp.zip");
        WriteIniStr("JaxoNCfg.ini", "ZipList", "ExeName", "JaxoWnt.exe");
        WriteIniStr("JaxoNCfg.ini", "ZipList", "Tempday", "2026.12.01");
        WriteIniStr("JaxoNCfg.ini", "ZipList", "Enday", "2026.01.05");
    }
    // The estimating program: a copy of a small system program under its name.
    void installProgram()
    {
        const QString sleepExe = QStandardPaths::findExecutable("sleep");
        ASSERT_FALSE(sleepExe.isEmpty());
        ASSERT_TRUE(QFile::copy(sleepExe, root + "JaxoWnt"));
    }
    // Replaces the real starter, which would launch a detached process. It reports success, so the
    // window adds no message about a failed start to told.
    void record(upd::Tmainf &w)
    {
        w.setProgramStarter([this](const QString &path) {
            started << path;
            return true;
        });
    }

    QString root;
    QStringList told, started;
    int beeps = 0;
    MessageHandler previousMessages;
};

TEST_F(UpdateWindow, WithoutHandOverTheDefaultPackageIsReportedMissing)
{
    upd::Tmainf w;
    record(w);
    w.show();
    // The window appends one space to the package path it shows.
    EXPECT_EQ(w.LZipFile->text(), root + "BakUp.Zip ");
    EXPECT_EQ(w.Bevel->width(), w.LZipFile->width());
    EXPECT_EQ(w.windowTitle(), " Progarm files UpDate ");
    EXPECT_EQ(w.size(), QSize(350, 155));
    QTest::mouseClick(w.StartBtn, Qt::LeftButton);
    EXPECT_EQ(told, QStringList{"압축파일이 존재하지 않습니다."});
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(w.isVisible());
    // A missing package ends the click handler before it reaches the starter.
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpdateWindow, StopsTheProgramUnpacksRecordsAndStartsItAgain)
{
    handOver();
    installProgram();
    // The window finds this process through /proc by its file, so it must be running before
    // w.show(), which triggers the stop.
    QProcess running;
    running.start(root + "JaxoWnt", {"30"});
    ASSERT_TRUE(running.waitForStarted(5000));
    writeRawArchive(root + "JaxoNetUp.zip", {{"JaxoWnt", "#!/bin/sh\n"}, {QStringLiteral("도움말.htm").toUtf8(), "help"}});

    upd::Tmainf w;
    record(w);
    w.show();
    // Showing the window stops the running program.
    EXPECT_TRUE(running.waitForFinished(5000));
    EXPECT_FALSE(IsProgramRunning(root + "JaxoWnt"));
    EXPECT_EQ(w.LZipFile->text(), root + "JaxoNetUp.zip ");

    QTest::mouseClick(w.StartBtn, Qt::LeftButton);
    EXPECT_EQ(told, QStringList{"프로그램 압축파일을 모두 풀었습니다."});
    EXPECT_EQ(readFile(root + "JaxoWnt"), "#!/bin/sh\n");
    EXPECT_EQ(readFile(root + "도움말.htm"), "help");
    EXPECT_EQ(ReadIniStr("JaxoNCfg.ini", "ZipList", "Enday", ""), "2026.12.01");
    EXPECT_TRUE(QFile::exists(root + "JaxoNetUp.zip"));
    EXPECT_FALSE(w.isVisible());
    // The settings name JaxoWnt.exe; the file found in the folder is JaxoWnt, by now the one from
    // the package.
    EXPECT_EQ(started, QStringList{root + "JaxoWnt"});
}

TEST_F(UpdateWindow, AFailedUnpackRecordsNothingAndStartsTheOldProgram)
{
    handOver();
    writeFile(root + "JaxoWnt", "old program");
    // The second entry climbs out of the folder and makes the whole package fail, so JaxoWnt must
    // keep its old text although its own entry is harmless.
    writeRawArchive(root + "JaxoNetUp.zip", {{"JaxoWnt", "new"}, {"../../outside", "evil"}});
    upd::Tmainf w;
    record(w);
    w.show();
    QTest::mouseClick(w.StartBtn, Qt::LeftButton);
    ASSERT_EQ(told.size(), 1);
    // The text is checked by its beginning because the reason from the zip layer follows it.
    EXPECT_TRUE(told[0].startsWith("압축파일을 풀지 못했습니다."));
    EXPECT_EQ(readFile(root + "JaxoWnt"), "old program");
    EXPECT_EQ(ReadIniStr("JaxoNCfg.ini", "ZipList", "Enday", ""), "2026.01.05");
    EXPECT_EQ(started, QStringList{root + "JaxoWnt"});
}

TEST_F(UpdateWindow, ADayThatCannotBeRecordedIsToldOnceAfterTheUnpackedFiles)
{
    ASSERT_TRUE(WriteUpdateHandOverValue(kUpdateIniFileValue, "JaxoNCfg.ini"));
    ASSERT_TRUE(WriteUpdateHandOverValue(kUpdateExeFileValue, root + "BakUp.Exe"));
    // A configuration file that cannot be read is never written over.
    ASSERT_TRUE(QDir().mkpath(root + "JaxoNCfg.ini"));
    // As the settings cannot be read, the window falls back to the default names BakUp.Zip and
    // BakUp.Exe.
    writeRawArchive(root + "BakUp.Zip", {{"BakUp.Exe", "new program"}});
    upd::Tmainf w;
    record(w);
    w.show();
    QTest::mouseClick(w.StartBtn, Qt::LeftButton);
    // The unpack message comes first and the failure to record after it. The single beep belongs
    // to the first message, and the program is started all the same.
    ASSERT_EQ(told.size(), 2) << told.join(u'|').toStdString();
    EXPECT_EQ(told[0], "프로그램 압축파일을 모두 풀었습니다.");
    EXPECT_TRUE(told[1].startsWith(QStringLiteral("설정 파일을 읽을 수 없습니다: ") + root + "JaxoNCfg.ini\n"))
        << told[1].toStdString();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(readFile(root + "BakUp.Exe"), "new program");
    EXPECT_TRUE(QFileInfo(root + "JaxoNCfg.ini").isDir());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(started, QStringList{root + "BakUp.Exe"});
}

TEST_F(UpdateWindow, CancelEndsWithoutUnpackingOrStarting)
{
    handOver();
    writeFile(root + "JaxoWnt", "old program");
    writeRawArchive(root + "JaxoNetUp.zip", {{"JaxoWnt", "new"}});
    // Round 0 presses ExitBtn and round 1 CloseBtn, each in a new window. The package is a good
    // one, so the cancel alone keeps the old program in place.
    for (int which = 0; which < 2; ++which) {
        upd::Tmainf w;
        record(w);
        w.show();
        QTest::mouseClick(which == 0 ? w.ExitBtn : w.CloseBtn, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(readFile(root + "JaxoWnt"), "old program");
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(told.isEmpty());
}

} // namespace
