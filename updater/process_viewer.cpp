/*
 * Finds and stops processes by reading /proc. ReadProcessList collects this user's live processes
 * with their executables, firstRunning compares those paths with the canonical form of the wanted
 * one, and IsProgramRunning and KillProgram build on that answer. TerminateProcessId sends
 * SIGTERM, waits, then sends SIGKILL. Nothing is cached: each question scans /proc again, so a
 * process may end between two steps and the code has to allow for it.
 */
#include "process_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kDeletedMark(" (deleted)");

QString procPath(int pid, const char *what)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what));
}

// The executable a process runs; empty for a process that has ended (or a
// zombie), one of another user, or a kernel thread.
QString executableOf(int pid)
{
    QString exe = QFile::symLinkTarget(procPath(pid, "exe"));
    if (exe.endsWith(kDeletedMark)) exe.chop(kDeletedMark.size());
    return exe;
}

bool ownedByMe(int pid)
{
    struct stat st{};
    return ::stat(QFile::encodeName(QStringLiteral("/proc/%1").arg(pid)).constData(), &st) == 0 &&
           st.st_uid == ::getuid();
}

// A process that still runs: it exists and is not a zombie waiting for its
// parent.
bool isAlive(int pid)
{
    QFile stat(procPath(pid, "stat"));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold ")" or spaces, so the last ")" is
    // searched. In "42 (a) b) S 1" the state S is two characters after it.
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size()) return false;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

// The path a process would show for `path`.
QString comparablePath(const QString &path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    // A file that no longer exists has no canonical path; the cleaned absolute path still lets its
    // running process be matched.
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

bool waitGone(int pid, int ms)
{
    QElapsedTimer t;
    t.start();
    while (isAlive(pid)) {
        if (t.elapsed() > ms) return false;
        // Pending events run during the wait, so slots of the caller can be entered before this
        // returns.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

int firstRunning(const QString &path)
{
    const QString wanted = comparablePath(path);
    for (const TProcessInfo &p : ReadProcessList())
        if (p.ProcessFile == wanted) return p.ProcessId;
    return 0;
}

} // namespace

std::vector<TProcessInfo> ReadProcessList()
{
    std::vector<TProcessInfo> list;
    const int self = int(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool numeric = false;
        const int pid = e.toInt(&numeric);
        if (!numeric || pid <= 0 || pid == self || !ownedByMe(pid)) continue;
        const QString exe = executableOf(pid);
        if (exe.isEmpty() || !isAlive(pid)) continue;
        list.push_back({exe, pid});
    }
    // Folder entries come sorted as text, "10" before "9"; the numeric order decides which process
    // counts as the first.
    std::sort(list.begin(), list.end(), [](const TProcessInfo &a, const TProcessInfo &b) { return a.ProcessId < b.ProcessId; });
    return list;
}

bool IsProgramRunning(const QString &path)
{
    if (path.trimmed().isEmpty()) return false;
    return firstRunning(path) != 0;
}

bool TerminateProcessId(int processId)
{
    // kill() takes 0 and negative ids as process groups, so they must not get through.
    if (processId <= 0 || processId == int(::getpid())) return false;
    // Comes before the owner check: an ended process has no /proc folder to read the owner from
    // and would be refused instead of counted as gone.
    if (!isAlive(processId)) return true;
    if (!ownedByMe(processId)) return false;
    // ESRCH means the process ended between the check and the signal, which counts as success.
    if (::kill(processId, SIGTERM) != 0) return errno == ESRCH;
    if (waitGone(processId, 3000)) return true;
    if (::kill(processId, SIGKILL) != 0) return errno == ESRCH;
    return waitGone(processId, 2000);
}

bool KillProgram(const QString &path, bool all)
{
    if (path.trimmed().isEmpty()) return false;
    int pid = firstRunning(path);
    if (!all) return pid == 0 || TerminateProcessId(pid);
    while (pid != 0) {
        if (!TerminateProcessId(pid)) return false;
        // Searching afresh also catches a copy started in the meantime.
        pid = firstRunning(path);
    }
    return true;
}
