// LAN mode against a real Firebird server on the loopback address: the base
// database of a "server PC" is found through its configuration file and
// attached with the installation's log-in; a refused log-in, a stopped
// server and an unknown host name each end in their message and the local
// base database.
#include "base_db_locator.h"
#include "config_file.h"
#include "firebird.h"
#include "firebird_server.h"
#include "ini_access.h"
#include "lan_paths.h"
#include "message_recorder.h"
#include "program_folder.h"
#include "program_values.h"
#include "test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QString User = QStringLiteral("SYSDBA");
const QString Password = QStringLiteral("lan-test-pw");
const QString LocalFailedMsg = QStringLiteral(" 기초 데이타베이스 파일에 문제가 있습니다.");

// The file name of the database a connection is attached to, as its engine sees it.
QString attachedFile(db::Database &database)
{
    db::Transaction t(database);
    t.start();
    db::Query q(database, t);
    q.setSql(QStringLiteral("select mon$database_name from mon$database"));
    q.open();
    const QString name = q.text(0);
    t.commit();
    return name;
}

void createDatabase(const QString &path)
{
    db::Database d;
    d.create(path, db::InstallationLogin(), {8192, false});
    d.detach();
}

class LanServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing_support::resetProgramFolder();
        qputenv("ISC_USER", User.toUtf8());
        qputenv("ISC_PASSWORD", Password.toUtf8());
        server = new FirebirdServer(User, Password);
        QString why;
        ASSERT_TRUE(server->start(&why)) << why.toStdString();

        // The server PC's installation: its configuration file names its
        // address list and its program folder; its base database lives there.
        serverFolder = server->dataFolder();
        QDir().mkpath(serverFolder + QStringLiteral("DbData"));
        serverDbFile = serverFolder + BaseDbRelativePath;
        createDatabase(server->remotePath(serverDbFile));
        serverIniPath = serverFolder + ConfigIniName;
        writeServerAddress(QStringLiteral("127.0.0.1/%1 ").arg(server->port()));
        WriteIniStr(serverIniPath, QStringLiteral("작업폴더"), QStringLiteral("dBase"), serverIniPath);

        // This PC's installation: its own base database, and the server's
        // file as the one that names the base database.
        QDir().mkpath(ProgramPath(QStringLiteral("DbData")));
        createDatabase(LocalBaseDbPath());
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
    void TearDown() override { base.detach(); }

    void locate()
    {
        BaseDbLocator locator;
        locator.locate(20, 30);
        ASSERT_TRUE(LanMode);
        QSignalSpy done(&locator, &BaseDbLocator::lookupFinished);
        ASSERT_TRUE(done.wait(20000));
    }

    // The base-database opening of the windows that use it: attach, and
    // report a failure with the wording of the mode.
    bool openBase(const QString &path)
    {
        try {
            base.attach(path, db::InstallationLogin());
            return true;
        } catch (const db::Error &) {
            Beep();
            UserMessage(MsgKind::Info, LanMode ? ServerNotRunningMsg : LocalFailedMsg);
            return false;
        }
    }

    void expectLocalBaseDatabase()
    {
        EXPECT_FALSE(LanMode);
        EXPECT_EQ(BaseDbPath, LocalBaseDbPath());
        ASSERT_TRUE(base.connected());
        EXPECT_EQ(QDir(attachedFile(base)).canonicalPath(), QDir(LocalBaseDbPath()).canonicalPath());
    }

    static FirebirdServer *server;
    static QString serverFolder, serverDbFile, serverIniPath;
    db::Database base;
};

FirebirdServer *LanServer::server = nullptr;
QString LanServer::serverFolder, LanServer::serverDbFile, LanServer::serverIniPath;

TEST_F(LanServer, AttachesTheServersBaseDatabaseWithTheInstallationLogin)
{
    MessageRecorder messages;
    locate();
    EXPECT_TRUE(LanMode);
    EXPECT_EQ(BaseDbPath, server->remotePath(serverDbFile));
    EXPECT_TRUE(OpenBaseDbOrLocal([this](const QString &p) { return openBase(p); }));
    EXPECT_TRUE(LanMode);
    EXPECT_EQ(QDir(attachedFile(base)).canonicalPath(), QDir(serverDbFile).canonicalPath());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(LanServer, RefusedLoginEndsOnTheLocalBaseDatabase)
{
    MessageRecorder messages;
    locate();
    qputenv("ISC_PASSWORD", "not-the-password");
    EXPECT_TRUE(OpenBaseDbOrLocal([this](const QString &p) { return openBase(p); }));
    EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg});
    EXPECT_EQ(messages.beeps, 1);
    expectLocalBaseDatabase();
}

TEST_F(LanServer, UnknownServerNameEndsOnTheLocalBaseDatabase)
{
    MessageRecorder messages;
    writeServerAddress(QStringLiteral("no-such-server.invalid/%1 127.0.0.1 ").arg(server->port()));
    BaseDbLocator locator;
    locator.locate(20, 30);
    QSignalSpy done(&locator, &BaseDbLocator::lookupFinished);
    ASSERT_TRUE(done.wait(20000));
    writeServerAddress(QStringLiteral("127.0.0.1/%1 ").arg(server->port()));
    EXPECT_EQ(messages.texts, QStringList{SubConnectFailedMsg});
    EXPECT_TRUE(OpenBaseDbOrLocal([this](const QString &p) { return openBase(p); }));
    EXPECT_EQ(messages.texts, QStringList{SubConnectFailedMsg});
    expectLocalBaseDatabase();
}

// Last: the server stays down afterwards.
TEST_F(LanServer, ZStoppedServerEndsOnTheLocalBaseDatabase)
{
    MessageRecorder messages;
    locate();
    server->stop();
    EXPECT_TRUE(OpenBaseDbOrLocal([this](const QString &p) { return openBase(p); }));
    EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg});
    expectLocalBaseDatabase();
}

} // namespace
