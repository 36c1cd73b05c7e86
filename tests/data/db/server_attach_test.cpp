// The layer over the network: a base database on a Firebird server, attached
// in the "host/port:path" form with a user and password.
#include "base_database.h"
#include "databases.h"
#include "firebird.h"
#include "message_recorder.h"

#include "firebird_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ServerAttach, BaseDatabaseOnAServer)
{
    // The databases belong to SYSDBA, the installation's default user.
    const db::Login login{QStringLiteral("SYSDBA"), QStringLiteral("s3cret'pw")};
    FirebirdServer server(login.user, login.password);
    QString why;
    ASSERT_TRUE(server.start(&why)) << qPrintable(why);

    testing_support::installDatabases();
    const QString local = server.dataFolder() + QStringLiteral("JAXOWDATA.GDB");
    ASSERT_TRUE(QFile::copy(testing_support::baseDbPath(), local));
    const QString remote = server.remotePath(local);

    db::Database d;
    d.attach(remote, login);
    db::Transaction t(d);
    t.start();
    db::Statement s(d, t, "select PKIND from PKIND where PCODE1 = ?");
    db::Cursor c = s.open(t, {1});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.text(0), QStringLiteral("토목자재"));
    t.commit();
    d.detach();

    db::Database refused;
    EXPECT_THROW(refused.attach(remote, db::Login{login.user, QStringLiteral("wrong")}), db::Error);

    // The LAN wording when the server does not answer.
    MessageRecorder messages;
    BaseConnection base;
    server.stop();
    EXPECT_FALSE(base.OpenBaseDb(remote, true));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral(" 서브 컴퓨터에 Firebird Server가 작동하지 않고 있습니다.")});
}

// True while process `pid` runs (a zombie has ended).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

// Waits (within a minute) for process `pid` to end.
bool ends(qint64 pid)
{
    for (int i = 0; i < 600 && processRuns(pid); ++i) QThread::msleep(100);
    return !processRuns(pid);
}

// A test process killed outright, with no chance to stop its server, takes
// the server with it.
TEST(ServerLifetime, TheServerEndsWithTheProcessThatStartedIt)
{
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/server_holder"), {});
    ASSERT_TRUE(holder.waitForStarted(10000)) << qPrintable(holder.errorString());
    while (!holder.canReadLine() && holder.waitForReadyRead(60000)) {}
    const QStringList started = QString::fromUtf8(holder.readLine()).trimmed().split(u' ');
    ASSERT_EQ(started.size(), 2) << holder.readAllStandardError().toStdString();
    const qint64 server = started.at(0).toLongLong();
    ASSERT_GT(server, 0);
    EXPECT_TRUE(processRuns(server));

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(ends(server)) << "the server outlived its test process";
    if (processRuns(server)) ::kill(pid_t(server), SIGKILL);
    QDir(started.at(1)).removeRecursively();
}

// A test that fails on a missing database of the build fails as a test: the
// server it started is stopped on the way out, not left behind by an abort.
TEST(ServerLifetime, AFailingTestStopsItsServer)
{
    const QByteArray bin = qgetenv("JAXO_BUILD_BIN");
    QTemporaryDir empty;
    qint64 server = 0;
    {
        FirebirdServer running(QStringLiteral("SYSDBA"), QStringLiteral("pw"));
        QString why;
        ASSERT_TRUE(running.start(&why)) << qPrintable(why);
        server = running.processId();
        qputenv("JAXO_BUILD_BIN", empty.path().toUtf8());
        EXPECT_THROW(testing_support::installDatabases(), std::runtime_error);
        qputenv("JAXO_BUILD_BIN", bin);
    }
    EXPECT_TRUE(ends(server));
}

// Every core kept busy while it lives, as a full parallel test run does.
class BusyMachine {
public:
    BusyMachine()
    {
        const unsigned n = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            m_threads.emplace_back([this] {
                unsigned long spins = 0;
                while (m_busy.load(std::memory_order_relaxed)) ++spins;
                m_sink += spins;
            });
    }
    ~BusyMachine()
    {
        m_busy = false;
        for (std::thread &t : m_threads) t.join();
    }

private:
    std::atomic<bool> m_busy{true};
    std::atomic<unsigned long> m_sink{0};
    std::vector<std::thread> m_threads;
};

TEST(ServerAttach, AStartedServerTakesTheFirstAttachOnABusyMachine)
{
    const db::Login login{QStringLiteral("SYSDBA"), QStringLiteral("busy-pw")};
    FirebirdServer server(login.user, login.password);
    testing_support::installDatabases();
    BusyMachine load;
    QString why;
    ASSERT_TRUE(server.start(&why)) << qPrintable(why);
    const QString local = server.dataFolder() + QStringLiteral("JAXOWDATA.GDB");
    ASSERT_TRUE(QFile::copy(testing_support::baseDbPath(), local));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            if (round % 2) server.kill();
            else server.stop();
            ASSERT_TRUE(server.start(&why)) << qPrintable(why);
        }
        db::Database d;
        try {
            d.attach(server.remotePath(local), login);
        } catch (const db::Error &e) {
            ADD_FAILURE() << "the first attach after the start: " << qPrintable(e.message());
        }
        d.detach();
    }
}

} // namespace
