/*
 * Lets long work poll a watched socket between steps and unwinds it with an exception when a byte
 * waits.
 */
#include "termination_request.h"

#include <poll.h>

#include <atomic>

namespace {
std::atomic<int> g_socket{-1};
} // namespace

void WatchTerminationSocket(int fd)
{
    g_socket = fd;
}

bool TerminationPending()
{
    const int fd = g_socket;
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    // The zero timeout keeps this from blocking, and the byte stays for the event loop.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

const char *WorkInterrupted::what() const noexcept { return "work stopped for a termination request"; }

void StopIfTerminationPending()
{
    if (TerminationPending()) throw WorkInterrupted();
}
