// The backup window, headless: what it shows, what the start button does in
// each mode, and the library's entry driven through the built library.
#include "backup_window.h"
#include "zip_fixture.h"

#include "ini_access.h"
#include "message_box.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zip_fixture;

namespace {

class BackupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        root = testing_support::programFolder();
        SetMsgBoxAnswerer([this](MsgKind, const QString &text, const QString &) {
            asked << text;
            return answer;
        });
    }
    void TearDown() override { SetMsgBoxAnswerer({}); }

    void handOver(bool restore)
    {
        WriteIniStr(ini, "ZipList", "ZiptDir", root + "BakUp\\");
        WriteIniStr(ini, "ZipList", "ZipName", "JaxoWinDb.Zip");
        WriteIniStr(ini, "ZipList", "ZipFiles", root + "DbData\\*.gdb;");
        if (restore) WriteIniStr(ini, "ZipList", "ZipsDir", root + "DbData\\");
    }

    QString root;
    const QString ini = QStringLiteral("JaxoNCfg.ini");
    QStringList asked;
    bool answer = true;
};

TEST_F(BackupWindow, ShowsTheArchiveAndTheModesCaptions)
{
    {
        kzip::Tmainf w(kzip::ModeBackup, ini);
        w.show();
        // No section at all: the default folder and name.
        EXPECT_EQ(w.LZipFile->text(), "C:\\BakUp.Zip   ");
        EXPECT_EQ(w.StartBtn->text(), "압축");
        EXPECT_EQ(w.TitleLabel->text(), ">> 작업내용을 백업합니다.");
        EXPECT_EQ(w.ExitBtn->text(), "취소");
        EXPECT_EQ(w.Bevel->width(), w.LZipFile->width());
        EXPECT_EQ(w.size(), QSize(321, 145));
    }
    handOver(true);
    kzip::Tmainf w(kzip::ModeRestore, ini);
    w.show();
    EXPECT_EQ(w.LZipFile->text(), root + "BakUp\\JaxoWinDb.Zip   ");
    EXPECT_EQ(w.StartBtn->text(), "복구");
    EXPECT_EQ(w.TitleLabel->text(), ">> 백업내용을 복구합니다.");
}

TEST_F(BackupWindow, StartBacksUpAndCloses)
{
    writeFile(root + "DbData/JAXOWDATA.GDB", "base data");
    handOver(false);
    kzip::Tmainf w(kzip::ModeBackup, ini);
    w.show();
    QTest::mouseClick(w.StartBtn, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    EXPECT_EQ(zip_layer::ArchiveEntryNames(root + "BakUp/JaxoWinDb.Zip"), QStringList{"JAXOWDATA.GDB"});
}

TEST_F(BackupWindow, ABackupThatFindsNothingSaysSo)
{
    handOver(false);
    kzip::Tmainf w(kzip::ModeBackup, ini);
    w.show();
    QTest::mouseClick(w.StartBtn, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("백업자료를 압축하지 못했습니다."));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(BackupWindow, RestoreAsksAndReplacesOnlyOnYes)
{
    writeFile(root + "DbData/JAXOWDATA.GDB", "backed up");
    handOver(true);
    ASSERT_TRUE(kzip::RunBackup(kzip::LoadBackupSettings(ini)).outcome.ok);
    writeFile(root + "DbData/JAXOWDATA.GDB", "today's work");

    for (bool yes : {false, true}) {
        asked.clear();
        answer = yes;
        kzip::Tmainf w(kzip::ModeRestore, ini);
        w.show();
        QTest::mouseClick(w.StartBtn, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], " 현재의 작업자료가 복구자료에 의해 대체됩니다.\n\n 하시고자 하는 작업이 맞습니까??");
        EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB"), yes ? "backed up" : "today's work");
    }
}

TEST_F(BackupWindow, RestoreWithoutArchiveAsksNothingAndChangesNothing)
{
    writeFile(root + "DbData/JAXOWDATA.GDB", "today's work");
    handOver(true);
    kzip::Tmainf w(kzip::ModeRestore, ini);
    w.show();
    QTest::mouseClick(w.StartBtn, Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB"), "today's work");
}

TEST_F(BackupWindow, AHostileArchiveIsRefusedWithAMessage)
{
    writeFile(root + "DbData/JAXOWDATA.GDB", "today's work");
    handOver(true);
    writeRawArchive(root + "BakUp/JaxoWinDb.Zip", {{"JAXOWDATA.GDB", "evil"}, {"../../x.gdb", "evil"}});
    kzip::Tmainf w(kzip::ModeRestore, ini);
    w.show();
    QTest::mouseClick(w.StartBtn, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith("백업자료를 복구하지 못했습니다."));
    EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB"), "today's work");
}

// A zip the backup did not make (other files, or no base data at all) is
// refused before anything is unpacked: the message says why in Korean, and
// the base data folder keeps its file and gains none.
TEST_F(BackupWindow, AnArchiveTheBackupDidNotMakeIsRefused)
{
    const struct {
        const char *what;
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        const char *reason;
    } cases[] = {
        {"other files", {{"readme.txt", "hello"}, {"photo.jpg", "jpeg"}},
         "기초자료가 아닌 파일: readme.txt, photo.jpg"},
        {"base data among other files", {{"JAXOWDATA.GDB", "old"}, {"setup.exe", "MZ"}},
         "기초자료가 아닌 파일: setup.exe"},
        {"a folder only", {{"DbData/", ""}}, "압축파일에 복구할 기초자료가 없습니다."},
        {"no entry", {}, "압축파일에 복구할 기초자료가 없습니다."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        writeFile(root + "DbData/JAXOWDATA.GDB", "today's work");
        handOver(true);
        if (c.entries.empty())
            writeFile(root + "BakUp/JaxoWinDb.Zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        else
            writeRawArchive(root + "BakUp/JaxoWinDb.Zip", c.entries);
        kzip::Tmainf w(kzip::ModeRestore, ini);
        w.show();
        QTest::mouseClick(w.StartBtn, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(asked.size(), 2);
        EXPECT_TRUE(asked[1].startsWith("백업자료를 복구하지 못했습니다. 현재의 자료는 그대로 남아 있습니다."))
            << asked[1].toStdString();
        EXPECT_TRUE(asked[1].contains(QString::fromUtf8(c.reason))) << asked[1].toStdString();
        EXPECT_EQ(QDir(root + "DbData").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"JAXOWDATA.GDB"}));
        EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB"), "today's work");
    }
}

// An archive whose one entry unpacks to 1,000 times its packed size, its
// sizes stated honestly, is refused with the reason; the folder keeps its
// files and gains none.
TEST_F(BackupWindow, AZipBombIsRefusedWithTheReason)
{
    writeFile(root + "DbData/JAXOWDATA.GDB", "today's work");
    handOver(true);
    writeRawArchive(root + "BakUp/JaxoWinDb.Zip", {{"bomb.gdb", QByteArray(64 << 20, '\0')}});
    kzip::Tmainf w(kzip::ModeRestore, ini);
    w.show();
    QTest::mouseClick(w.StartBtn, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith("백업자료를 복구하지 못했습니다.")) << asked[1].toStdString();
    EXPECT_TRUE(asked[1].contains("압축을 풀면 64MB가 되는 비정상적인 압축 항목")) << asked[1].toStdString();
    EXPECT_TRUE(asked[1].contains("bomb.gdb"));
    EXPECT_EQ(QDir(root + "DbData").entryList(QDir::Files | QDir::Hidden), QStringList({"JAXOWDATA.GDB"}));
    EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB"), "today's work");
}

TEST_F(BackupWindow, CancelAndCloseDoNoWork)
{
    writeFile(root + "DbData/JAXOWDATA.GDB", "base data");
    handOver(false);
    for (int which = 0; which < 2; ++which) {
        kzip::Tmainf w(kzip::ModeBackup, ini);
        w.show();
        QTest::mouseClick(which == 0 ? w.ExitBtn : w.CloseBtn, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(QFileInfo::exists(root + "BakUp/JaxoWinDb.Zip"));
}

// The entry of the built library shows its window modally; pressing the
// start button backs up and returns from the call.
TEST_F(BackupWindow, TheLibraryEntryRunsTheWindow)
{
    writeFile(root + "DbData/JAXOWDATA.GDB", "base data");
    handOver(false);
    testing_support::ProgramLibrary lib(QStringLiteral("KelmorZip.so"));
    const auto entry = lib.entry<void (*)(int32_t, const char *)>("kZipdll");
    ASSERT_NE(entry, nullptr) << lib.error().toStdString();

    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        auto *start = w ? w->findChild<QPushButton *>("StartBtn") : nullptr;
        if (!start) return;
        poll.stop();
        if (auto *l = w->findChild<QLabel *>("LZipFile")) shown = l->text();
        start->click();
    });
    poll.start(10);
    entry(0, "JaxoNCfg.ini");
    EXPECT_EQ(shown, root + "BakUp\\JaxoWinDb.Zip   ");
    EXPECT_EQ(zip_layer::ArchiveEntryNames(root + "BakUp/JaxoWinDb.Zip"), QStringList{"JAXOWDATA.GDB"});
}

} // namespace

// A termination request that waits while the built library restores stops
// the restore between its reads: the library looks at the program's request,
// not at a copy of its own. The base data keeps its files, nothing of the
// restore stays beside them, nobody is told of a failure, and the request is
// left for the program's loop, which ends the program.
TEST_F(BackupWindow, ATerminationRequestStopsARestoreInTheLibrary)
{
    writeFile(root + "DbData/JAXOWDATA.GDB", "today's work");
    handOver(true);
    writeRawArchive(root + "BakUp/JaxoWinDb.Zip", {{"JAXOWDATA.GDB", noise(1 << 20, 5)}});
    testing_support::ProgramLibrary lib(QStringLiteral("KelmorZip.so"));
    const auto entry = lib.entry<void (*)(int32_t, const char *)>("kZipdll");
    ASSERT_NE(entry, nullptr) << lib.error().toStdString();

    // The library shows its own boxes: the restore's question is answered yes.
    QStringList boxes;
    bool started = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            boxes << box->text();
            box->defaultButton()->click();
            return;
        }
        auto *start = w ? w->findChild<QPushButton *>("StartBtn") : nullptr;
        if (!start || started) return;
        started = true;
        // Clicked from a timer of its own: this one goes on answering the
        // boxes the click raises.
        QTimer::singleShot(0, start, &QPushButton::click);
    });
    bool stillWaiting = false;
    {
        testing_support::PendingTerminationRequest request;
        poll.start(10);
        entry(1, "JaxoNCfg.ini");
        poll.stop();
        stillWaiting = request.stillWaiting();
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(boxes, QStringList{kzip::RestoreQuestion()});
    EXPECT_EQ(QDir(root + "DbData").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"JAXOWDATA.GDB"}));
    EXPECT_EQ(readFile(root + "DbData/JAXOWDATA.GDB"), "today's work");
    EXPECT_TRUE(stillWaiting);
}
