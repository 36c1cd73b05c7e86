// A logout's SIGTERM ends the program: the handler survives the database
// client's attach, and the running program ends within a few seconds with
// its databases let go.
#include "databases.h"
#include "firebird.h"
#include "termination_signals.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>

namespace {

// The database files below `folder` that process `pid` holds open.
QStringList openDatabases(qint64 pid, const QString &folder)
{
    QStringList open;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        if (target.startsWith(folder) && target.endsWith(QStringLiteral(".GDB"), Qt::CaseInsensitive)) open << target;
    }
    return open;
}

} // namespace

TEST(Termination, TheHandlerOutlivesTheDatabaseClientsAttach)
{
    testing_support::installDatabases();
    TerminationSignals termination;
    QSignalSpy requested(&termination, &TerminationSignals::requested);
    db::Database base;
    base.attach(testing_support::baseDbPath());
    ASSERT_TRUE(base.connected());
    db::Database work;
    work.attach(testing_support::workDbPath());

    ::raise(SIGTERM);
    ASSERT_TRUE(requested.wait(3000));
    EXPECT_EQ(requested.at(0).at(0).toInt(), SIGTERM);
    // The program is still here to end on its own terms.
    EXPECT_TRUE(base.connected());
    base.detach();
    work.detach();
}

TEST(Termination, TheRunningProgramEndsOnSigtermAndLetsItsDatabasesGo)
{
    testing_support::resetProgramFolder();
    testing_support::installDatabases();
    const QString folder = testing_support::programFolder();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JAXO_HOME"), folder);
    env.remove(QStringLiteral("JAXO_PROGRAM_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(testing_support::buildBinFolder() + QStringLiteral("JaxoWnt"), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Up and working: the work database is attached.
    QElapsedTimer t;
    t.start();
    while (openDatabases(program.processId(), folder).isEmpty() && t.elapsed() < 30000) QThread::msleep(50);
    ASSERT_FALSE(openDatabases(program.processId(), folder).isEmpty()) << program.readAll().toStdString();
    QThread::msleep(300);

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000)) << "still running 5 s after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAll().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
}
