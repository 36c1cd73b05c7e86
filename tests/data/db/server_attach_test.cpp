// The layer over the network: a base database on a Firebird server, attached
// in the "host/port:path" form with a user and password.
#include "base_database.h"
#include "databases.h"
#include "firebird.h"
#include "message_recorder.h"

#include "firebird_server.h"

#include <QFile>
#include <gtest/gtest.h>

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

} // namespace
