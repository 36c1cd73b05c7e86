#pragma once
// A termination request (a logout's SIGTERM) reaches the program as a byte
// on a socket its event loop reads. Long work runs on the GUI thread, so the
// loop would read the request only once the work is done; the work looks at
// the socket between its steps instead and stops, leaving everything as it
// was before it began, and the loop then reads the request and ends the
// program.

#include <exception>

// The socket requests arrive on; -1 for none (the default).
void WatchTerminationSocket(int fd);

// True when a request waits on the socket, not yet read.
bool TerminationPending();

// Long work stopped for a termination request; its transaction rolls back
// on the way out, and nobody is told: the program is ending.
class WorkInterrupted : public std::exception {
public:
    const char *what() const noexcept override { return "work stopped for a termination request"; }
};

// Throws WorkInterrupted when a request waits.
void StopIfTerminationPending();
