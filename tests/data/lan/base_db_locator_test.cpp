// Deciding between the local and the server's base database, the LAN reset
// and the settings dialog's server-path step.
#include "base_database.h"
#include "base_db_locator.h"
#include "config_file.h"
#include "ini_access.h"
#include "lan_paths.h"
#include "message_recorder.h"
#include "program_folder.h"
#include "program_values.h"
#include "test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Follows the choice of base database from the stored settings to the final path. locate() reads
// the configuration file and settles on the local database at once, or switches to LAN mode and
// starts a lookup whose answer arrives through the event loop and either completes BaseDbPath or
// falls back to the local file. LanReset and ApplyServerPathField write the settings that the next
// locate() reads. Results are kept in globals such as LanMode, BaseDbPath and DlgTag, which
// outlast a test and so have to be set again before use.
const QString SubPc = QStringLiteral("서브PC");

class Locate : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        LanMode = false;
        BaseDbPath.clear();
        ServerIp.clear();
        // Any value but 0 will do, so that the 0 set by locate() can be told from an untouched
        // tag.
        DlgTag = 5;
        locator.disconnectBaseDb = [this] { ++disconnects; };
    }

    // A server installation's configuration file in a folder of the program folder.
    QString serverIni(const QString &pcip, const QString &dBase = QString())
    {
        QDir().mkpath(ProgramPath(QStringLiteral("server")));
        const QString path = ProgramPath(QStringLiteral("server/JaxoNCfg.ini"));
        WriteIniStr(path, SubPc, QStringLiteral("PCIP"), pcip);
        // A null dBase stands for the file's own path, while an empty but non-null one is written
        // as it is.
        WriteIniStr(path, QStringLiteral("작업폴더"), QStringLiteral("dBase"),
                    dBase.isNull() ? path : dBase);
        return path;
    }

    // Runs the location step and waits for the lookup it starts.
    void locateAndWait()
    {
        // The signal is sent while locate() runs, so the spy has to exist before the call.
        QSignalSpy located(&locator, &BaseDbLocator::located);
        locator.locate(0, 30);
        EXPECT_EQ(located.count(), 1);
        // LAN mode still on after locate() means a lookup is under way. Its answer needs the event
        // loop, so a spy made only now cannot miss it.
        if (LanMode) {
            QSignalSpy done(&locator, &BaseDbLocator::lookupFinished);
            // When the wait runs out, this assertion leaves only the helper, and the calling test
            // goes on.
            ASSERT_TRUE(done.wait(20000));
        }
    }

    BaseDbLocator locator;
    int disconnects = 0;
};

TEST_F(Locate, OwnFileOrNoSettingMeansTheLocalBaseDatabase)
{
    // The null entry writes nothing, so the first pass runs without the setting; the upper-case
    // entry shows that case does not make the own file a server's.
    for (const QString &fSerDv : {QString(), ConfigFilePath(), ConfigFilePath().toUpper()}) {
        MessageRecorder messages;
        if (!fSerDv.isNull()) WriteIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), fSerDv);
        locator.locate(0, 30);
        EXPECT_FALSE(LanMode) << fSerDv.toStdString();
        EXPECT_EQ(BaseDbPath, LocalBaseDbPath());
        EXPECT_FALSE(locator.lookupPending());
        EXPECT_EQ(DlgTag, 0);
        EXPECT_TRUE(messages.texts.isEmpty());
    }
    EXPECT_EQ(disconnects, 3); // the base database is closed at every step
}

TEST_F(Locate, CaptionAdjustFollowsTheCaptionHeight)
{
    // 21 and 22 lie on either side of the switch: the lower height gives an adjustment of 6, the
    // next one gives 0.
    locator.locate(0, 21);
    EXPECT_EQ(CaptionAdjust, 6);
    locator.locate(0, 22);
    EXPECT_EQ(CaptionAdjust, 0);
}

TEST_F(Locate, ServerFoundByNameGivesTheServersDatabase)
{
    MessageRecorder messages;
    // The first address, port included, goes into the connection path, while ServerIp keeps the
    // whole list without its last blank. Of dBase only the folder /srv/jaxo/ is used.
    const QString ini = serverIni(QStringLiteral("127.0.0.1/3051 10.1.2.3 "), QStringLiteral("/srv/jaxo/JaxoNCfg.ini"));
    WriteIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), ini);
    locator.locate(0, 30);
    EXPECT_TRUE(LanMode);
    EXPECT_EQ(ServerIp, QStringLiteral("127.0.0.1/3051 10.1.2.3"));
    EXPECT_EQ(BaseDbPath, QStringLiteral("127.0.0.1/3051:/srv/jaxo/")); // file part only after the lookup
    QSignalSpy done(&locator, &BaseDbLocator::lookupFinished);
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_TRUE(LanMode);
    EXPECT_EQ(BaseDbPath, QStringLiteral("127.0.0.1/3051:/srv/jaxo/DbData/JAXOWDATA.GDB"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(Locate, FailedLookupFallsBackToTheLocalDatabaseWithoutChangingTheSettings)
{
    // An unknown name, the address an unreadable server file yields, an
    // empty address list, and an empty fSerDv (which names no readable file).
    const QString cases[] = {QStringLiteral("no-such-server.invalid "), QStringLiteral("00.00.00.00"),
                             QStringLiteral("   "), QString()};
    for (const QString &pcip : cases) {
        MessageRecorder messages;
        // The null entry stores an empty fSerDv. Unlike a missing setting, an empty one counts as
        // a LAN setting and so reaches the failing lookup.
        const QString fSerDv = pcip.isNull() ? QString(QStringLiteral("")) : serverIni(pcip);
        WriteIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), fSerDv);
        locateAndWait();
        EXPECT_FALSE(LanMode) << pcip.toStdString();
        EXPECT_EQ(BaseDbPath, LocalBaseDbPath());
        EXPECT_EQ(messages.texts, QStringList{SubConnectFailedMsg});
        EXPECT_TRUE(LocalBaseStandsIn) << pcip.toStdString();
        // The setting must survive the failure, so that a later start tries the server again. The
        // default "?" tells a missing key from an empty value.
        EXPECT_EQ(ReadIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), QStringLiteral("?")), fSerDv);
    }
    // The local setting chosen again: the local base data is the chosen one.
    WriteIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), ConfigFilePath());
    locateAndWait();
    EXPECT_FALSE(LocalBaseStandsIn);
}

TEST_F(Locate, ALaterStepDropsTheAnswerOfAnEarlierLookup)
{
    MessageRecorder messages;
    WriteIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), serverIni(QStringLiteral("no-such-server.invalid ")));
    locator.locate(0, 30);
    EXPECT_TRUE(locator.lookupPending());
    WriteIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), ConfigFilePath());
    locator.locate(0, 30);
    // Runs the event loop long enough for a late answer to arrive; if it were still used, the
    // failure message would be recorded.
    QTest::qWait(1500);
    EXPECT_FALSE(LanMode);
    EXPECT_EQ(BaseDbPath, LocalBaseDbPath());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST(LanReset, RefusedWhileBusyCancelledOnNoDoneOtherwise)
{
    testing_support::resetProgramFolder();
    const QString server = QStringLiteral("\\\\HOST\\Prog\\JaxoNCfg.ini");
    WriteIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), server);
    int disconnects = 0;
    auto disconnect = [&disconnects] { ++disconnects; };

    {
        MessageRecorder messages;
        LanMode = true;
        // While busy the reset is refused with a beep alone, before the question is even asked.
        EXPECT_EQ(LanReset(true, disconnect), LanResetOutcome::Refused);
        EXPECT_EQ(messages.beeps, 1);
        EXPECT_TRUE(messages.texts.isEmpty());
    }
    {
        QStringList asked;
        const MessageHandler old = SetMessageHandler([&asked](MsgKind, const QString &text, const QString &) {
            asked << text;
            return false; // "아니오"
        });
        EXPECT_EQ(LanReset(false, disconnect), LanResetOutcome::Cancelled);
        // The handler refers to the local list, so the old one has to be back before the block
        // ends.
        SetMessageHandler(old);
        EXPECT_EQ(asked, QStringList{LanResetConfirmMsg});
    }
    // Neither the refusal nor the "no" may have changed the mode, closed the database or touched
    // the setting.
    EXPECT_TRUE(LanMode);
    EXPECT_EQ(disconnects, 0);
    EXPECT_EQ(ReadIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), QString()), server);

    MessageRecorder messages;
    EXPECT_EQ(LanReset(false, disconnect), LanResetOutcome::Done);
    EXPECT_EQ(messages.texts, (QStringList{LanResetConfirmMsg, LanResetDoneMsg}));
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(LanMode);
    EXPECT_EQ(BaseDbPath, LocalBaseDbPath());
    const QString own = ConfigFilePath();
    EXPECT_EQ(ReadIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), QString()), own);
    EXPECT_EQ(ReadIniStr(ConfigIniName, SubPc, QStringLiteral("pName"), QString()), QStringLiteral("nonsetup"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("설치PC"), QStringLiteral("lName"), QString()), QStringLiteral("nonsetup"));
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("dBase"), QString()), own);
    // The default of -1 shows that the 0 was really written.
    EXPECT_EQ(ReadIniInt(ConfigIniName, QStringLiteral("자료선택"), QStringLiteral("choice"), -1), 0);

    // The next start is local as well.
    BaseDbLocator locator;
    // A new locator has only the stored settings to go by, so staying local proves that the reset
    // reached the file.
    locator.locate(0, 30);
    EXPECT_FALSE(LanMode);
}

TEST(ServerPathStep, StoresTheChoiceAndAsksForANewLocation)
{
    testing_support::resetProgramFolder();
    const QString own = ConfigFilePath();
    int disconnects = 0;
    auto disconnect = [&disconnects] { ++disconnects; };

    DlgTag = 0;
    // The drive component and the trailing blank are both dropped before the path is stored; the
    // tag 99 is the request for a new location.
    ApplyServerPathField(QStringLiteral("\\\\HOST\\c\\Prog\\JaxoNCfg.ini "), disconnect);
    EXPECT_TRUE(LanMode);
    EXPECT_EQ(DlgTag, 99);
    EXPECT_EQ(ReadIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), QString()),
              QStringLiteral("\\\\HOST\\Prog\\JaxoNCfg.ini"));

    // Puts a foreign value in place, so that its replacement by the own path can be seen.
    WriteIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("dBase"), QStringLiteral("elsewhere"));
    DlgTag = 0;
    ApplyServerPathField(QStringLiteral("   "), disconnect);
    EXPECT_FALSE(LanMode);
    EXPECT_EQ(DlgTag, 99);
    EXPECT_EQ(ReadIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), QString()), own);
    EXPECT_EQ(ReadIniStr(ConfigIniName, QStringLiteral("작업폴더"), QStringLiteral("dBase"), QString()), own);
    // Both choices close the base database, the server's and the local one.
    EXPECT_EQ(disconnects, 2);
}

} // namespace
