// LAN mode against a real Firebird server on the loopback address: the base
// database of a "server PC" is found through its configuration file and
// attached with the installation's log-in; a refused log-in and a stopped
// server each end in their message with nothing attached (the program stays
// with the server, the window shows no base data); an unknown host name ends
// in its message and the local base database for the run.
#include "base_database.h"
#include "base_db_locator.h"
#include "config_file.h"
#include "databases.h"
#include "firebird.h"
#include "firebird_server.h"
#include "ini_access.h"
#include "lan_paths.h"
#include "program_values.h"
#include "test_support.h"

#include "message_recorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The installation's default user, with a password of the test's own.
const QString User = QStringLiteral("SYSDBA");
const QString Password = QStringLiteral("lan-test-pw");

// The file a connection is attached to, as its engine names it.
QString attachedFile(db::Database &database)
{
    db::Transaction t(database);
    t.start();
    db::Query q(database, t);
    q.setSql(QStringLiteral("select mon$database_name from mon$database"));
    q.open();
    const QString name = q.text(0);
    t.commit();
    return QDir(name).canonicalPath();
}

class LanServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing_support::installDatabases();
        QString why;
        server = FirebirdServer::startWithClientLogin(User, Password, &why);
        ASSERT_NE(server, nullptr) << why.toStdString();

        // The server PC's installation: its configuration file names its
        // address list and its program folder; its base database lives there.
        const QString serverFolder = server->dataFolder();
        serverDbFile = server->installBaseDatabase(testing_support::baseDbPath());
        ASSERT_FALSE(serverDbFile.isEmpty());
        serverIniPath = serverFolder + ConfigIniName;
        writeServerAddress(QStringLiteral("127.0.0.1/%1 ").arg(server->port()));
        WriteIniStr(serverIniPath, QStringLiteral("작업폴더"), QStringLiteral("dBase"), serverIniPath);

        // This PC names the server's file as the one that names the base database.
        WriteIniStr(ConfigIniName, QStringLiteral("서브PC"), QStringLiteral("fSerDv"), serverIniPath);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    static void writeServerAddress(const QString &pcip)
    {
        WriteIniStr(serverIniPath, QStringLiteral("서브PC"), QStringLiteral("PCIP"), pcip);
    }

    void SetUp() override { qputenv("ISC_PASSWORD", Password.toUtf8()); }

    // The location step, until its lookup has answered.
    void locate()
    {
        BaseDbLocator locator;
        locator.disconnectBaseDb = [this] { base.iDatabase().detach(); };
        locator.locate(20, 30);
        ASSERT_TRUE(LanMode);
        QSignalSpy done(&locator, &BaseDbLocator::lookupFinished);
        ASSERT_TRUE(done.wait(20000));
    }

    // Nothing attached, and the next window tries the server again.
    void expectNothingAttached()
    {
        EXPECT_TRUE(LanMode);
        EXPECT_EQ(BaseDbPath, server->remotePath(serverDbFile));
        EXPECT_FALSE(base.iDatabase().connected());
    }

    void expectLocalBaseDatabase()
    {
        EXPECT_FALSE(LanMode);
        EXPECT_EQ(BaseDbPath, LocalBaseDbPath());
        ASSERT_TRUE(base.iDatabase().connected());
        EXPECT_EQ(attachedFile(base.iDatabase()), QDir(LocalBaseDbPath()).canonicalPath());
    }

    static FirebirdServer *server;
    static QString serverDbFile, serverIniPath;
    BaseConnection base;
};

FirebirdServer *LanServer::server = nullptr;
QString LanServer::serverDbFile, LanServer::serverIniPath;

TEST_F(LanServer, AttachesTheServersBaseDatabaseWithTheInstallationLogin)
{
    MessageRecorder messages;
    locate();
    EXPECT_TRUE(LanMode);
    EXPECT_EQ(BaseDbPath, server->remotePath(serverDbFile));
    EXPECT_TRUE(OpenBaseDb(BaseDbPath));
    EXPECT_TRUE(LanMode);
    EXPECT_EQ(attachedFile(base.iDatabase()), QDir(serverDbFile).canonicalPath());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(LanServer, RefusedLoginIsToldAndAttachesNothing)
{
    MessageRecorder messages;
    locate();
    qputenv("ISC_PASSWORD", "not-the-password");
    EXPECT_FALSE(OpenBaseDb(BaseDbPath));
    EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg});
    EXPECT_EQ(messages.beeps, 1);
    expectNothingAttached();
}

TEST_F(LanServer, UnknownServerNameEndsOnTheLocalBaseDatabase)
{
    MessageRecorder messages;
    // Only the first address counts, even when a later one would answer.
    writeServerAddress(QStringLiteral("no-such-server.invalid/%1 127.0.0.1 ").arg(server->port()));
    BaseDbLocator locator;
    locator.locate(20, 30);
    QSignalSpy done(&locator, &BaseDbLocator::lookupFinished);
    ASSERT_TRUE(done.wait(20000));
    writeServerAddress(QStringLiteral("127.0.0.1/%1 ").arg(server->port()));
    EXPECT_EQ(messages.texts, QStringList{SubConnectFailedMsg});
    EXPECT_TRUE(OpenBaseDb(BaseDbPath));
    EXPECT_EQ(messages.texts, QStringList{SubConnectFailedMsg});
    expectLocalBaseDatabase();
}

// Last: the server stays down afterwards.
TEST_F(LanServer, ZStoppedServerIsToldAndAttachesNothing)
{
    MessageRecorder messages;
    locate();
    server->stop();
    EXPECT_FALSE(OpenBaseDb(BaseDbPath));
    EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg});
    expectNothingAttached();
}

} // namespace
