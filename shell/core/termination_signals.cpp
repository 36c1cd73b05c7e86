/*
 * Carries a termination signal from the signal handler into the Qt event loop. The handler writes
 * one byte into a socket pair, the notifier wakes the loop, and readPipe emits the request. The
 * pair is file-wide because a signal handler gets no object pointer.
 */
#include "termination_signals.h"

#include "termination_request.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char number = char(signalNumber);
    // A full pipe already holds a request: nothing is lost.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        qWarning("termination signals: no pipe, the default handling stays");
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    // Long work looks at the socket too: it does not let the loop read it.
    WatchTerminationSocket(g_pipe[0]);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    // The handlers go in last, when the sockets and the notifier are ready for the first byte.
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (g_pipe[0] < 0) return;
    // Default handling returns before the sockets close, so a later signal does not write to a
    // closed descriptor.
    for (int s : kSignals) ::signal(s, SIG_DFL);
    WatchTerminationSocket(-1);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPipe()
{
    // The sockets do not block: the loop ends when no byte is left.
    char number = 0;
    while (::read(g_pipe[0], &number, 1) == 1) Q_EMIT requested(int(number));
}
