// The layer over the network: a base database on a Firebird server, attached
// in the "host/port:path" form with a user and password.
#include "base_database.h"
#include "databases.h"
#include "firebird.h"
#include "message_recorder.h"

#include "firebird_server.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ServerAttach, BaseDatabaseOnAServer)
{
    // The databases belong to SYSDBA, the installation's default user.
    const db::Login login{QStringLiteral("SYSDBA"), QStringLiteral("s3cret'pw")};
    FirebirdServer server(login.user, login.password);
    QString why;
    if (!server.start(&why)) GTEST_SKIP() << qPrintable(why);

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
    if (!server.start(&why)) GTEST_SKIP() << qPrintable(why);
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
