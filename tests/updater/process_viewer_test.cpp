// The process finder on real child processes: a copy of a small system
// program placed under the estimating program's file name.
#include "process_viewer.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies the system's sleep program to JaxoWnt in the program folder, so each test has a file of
// its own to run and look up, apart from other sleep processes.
class ProcessViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        sleepExe = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ASSERT_FALSE(sleepExe.isEmpty());
        program = testing_support::programFolder() + "JaxoWnt";
        ASSERT_TRUE(QFile::copy(sleepExe, program));
    }
    void TearDown() override
    {
        for (auto &p : children) {
            // Killing a process that has already ended does nothing; the wait lets Qt collect the
            // child before the QProcess object is destroyed.
            p->kill();
            p->waitForFinished(2000);
        }
    }
    QProcess *start(const QString &exe, const QStringList &args = {"30"})
    {
        children.push_back(std::make_unique<QProcess>());
        QProcess *p = children.back().get();
        p->start(exe, args);
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    // waitForFinished returns false for a process that has already finished, so the state is
    // looked at first.
    static bool ended(QProcess *p) { return p->state() == QProcess::NotRunning || p->waitForFinished(3000); }

    QString sleepExe, program;
    std::vector<std::unique_ptr<QProcess>> children;
};

TEST_F(ProcessViewer, FindsTheExactProgramFileOnly)
{
    EXPECT_FALSE(IsProgramRunning(program));
    QProcess *p = start(program);
    EXPECT_TRUE(IsProgramRunning(program));
    // A name that is only part of it, the same name elsewhere, nothing.
    const QString elsewhere = testing_support::programFolder() + "other/JaxoWnt";
    QDir().mkpath(testing_support::programFolder() + "other");
    QFile::copy(sleepExe, elsewhere);
    EXPECT_FALSE(IsProgramRunning(testing_support::programFolder() + "Jaxo"));
    EXPECT_FALSE(IsProgramRunning(elsewhere));
    EXPECT_FALSE(IsProgramRunning(QString()));
    EXPECT_FALSE(KillProgram(QString(), false));

    bool listed = false;
    for (const TProcessInfo &i : ReadProcessList())
        if (i.ProcessId == int(p->processId())) listed = i.ProcessFile == QFileInfo(program).canonicalFilePath();
    EXPECT_TRUE(listed);
}

TEST_F(ProcessViewer, AProgramWhoseFileWasReplacedIsStillFound)
{
    start(program);
    // The old file is unlinked first because QFile::copy does not overwrite. The running process
    // keeps the unlinked file, and /proc then marks its path with " (deleted)".
    ASSERT_TRUE(QFile::remove(program));
    ASSERT_TRUE(QFile::copy(sleepExe, program));
    EXPECT_TRUE(IsProgramRunning(program));
    EXPECT_TRUE(KillProgram(program, false));
    EXPECT_FALSE(IsProgramRunning(program));
}

TEST_F(ProcessViewer, KillsTheFirstOrEveryProcessOfTheProgram)
{
    QProcess *a = start(program);
    QProcess *b = start(program);
    QProcess *other = start(sleepExe);

    // The process list is sorted by id, so the first match is normally a, which was started before
    // b.
    EXPECT_TRUE(KillProgram(program, false));
    EXPECT_TRUE(ended(a));
    EXPECT_EQ(b->state(), QProcess::Running);
    EXPECT_TRUE(IsProgramRunning(program));

    // With b still running this makes two matches, so the loop in KillProgram has to go round more
    // than once.
    start(program);
    EXPECT_TRUE(KillProgram(program, true));
    EXPECT_FALSE(IsProgramRunning(program));
    EXPECT_TRUE(ended(b));
    // Nothing else of this user is touched.
    EXPECT_EQ(other->state(), QProcess::Running);
    // Nothing running: nothing to stop.
    EXPECT_TRUE(KillProgram(program, false));
}

TEST_F(ProcessViewer, AProcessIgnoringThePoliteRequestIsForcedToEnd)
{
    // An ignored signal stays ignored across exec, and exec keeps the process id, so
    // p->processId() is that of the program itself. SIGTERM then has no effect, and the call has
    // to go on to SIGKILL after its 3000 ms wait.
    QProcess *p = start(QStringLiteral("/bin/sh"), {"-c", "trap '' TERM; exec " + program + " 30"});
    // Wait until the shell has become the program.
    for (int i = 0; i < 100 && !IsProgramRunning(program); ++i) QThread::msleep(10);
    ASSERT_TRUE(IsProgramRunning(program));
    EXPECT_TRUE(TerminateProcessId(int(p->processId())));
    EXPECT_TRUE(ended(p));
}

TEST_F(ProcessViewer, RefusesThisProcessAndOtherUsersProcesses)
{
    EXPECT_FALSE(TerminateProcessId(int(::getpid())));
    // For kill(), id 0 means the caller's whole process group, so it must be turned down before a
    // signal is sent.
    EXPECT_FALSE(TerminateProcessId(0));
    if (::getuid() == 0) GTEST_SKIP() << "running as root";
    // Any process of another user; the call must refuse before signalling.
    for (const QString &e : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const int pid = e.toInt(&numeric);
        struct stat st{};
        // The owner of /proc/<pid> stands for the user the process runs as. stat fails for a
        // process that ended since the folder was listed, and the loop moves on.
        if (numeric && ::stat(QFile::encodeName("/proc/" + e).constData(), &st) == 0 && st.st_uid != ::getuid()) {
            EXPECT_FALSE(TerminateProcessId(pid));
            return;
        }
    }
    GTEST_SKIP() << "no process of another user";
}

} // namespace
