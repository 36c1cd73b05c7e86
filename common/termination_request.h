#pragma once
// A termination request (a logout's SIGTERM) reaches the program as a byte
// on a socket its event loop reads. Long work runs on the GUI thread, so the
// loop would read the request only once the work is done; the work looks at
// the socket between its steps instead and stops, leaving everything as it
// was before it began, and the loop then reads the request and ends the
// program.
//
// The request's state lives in a shared library of its own
// (libKelmorTermination.so), which the program and the module libraries it
// loads all link: a module's long work looks at the program's socket, not at
// a copy of its own that nobody sets. Hence the exported names below, which
// the modules' hidden symbols leave alone.

#include <exception>

#define KELMOR_TERMINATION_API __attribute__((visibility("default")))

// The socket requests arrive on; -1 for none (the default).
KELMOR_TERMINATION_API void WatchTerminationSocket(int fd);

// True when a request waits on the socket, not yet read.
KELMOR_TERMINATION_API bool TerminationPending();

// Long work stopped for a termination request; its transaction rolls back
// on the way out, and nobody is told: the program is ending. One type, from
// the shared library, for the program and every module.
class KELMOR_TERMINATION_API WorkInterrupted : public std::exception {
public:
    const char *what() const noexcept override;
};

// Throws WorkInterrupted when a request waits.
KELMOR_TERMINATION_API void StopIfTerminationPending();
