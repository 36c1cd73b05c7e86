#pragma once
// Every test binary runs in a program folder of its own, made empty at start
// and named by JAXO_HOME (the data folder) and JAXO_PROGRAM_DIR (the program
// folder) alike, so tests never share configuration files or databases and
// can run in parallel. A test that starts the built program leaves
// JAXO_PROGRAM_DIR out of its environment: the program loads its own files.

#include <QString>

namespace testing_support {

// The temporary program folder of this test binary (with a trailing "/").
QString programFolder();
// Empties the program folder again (for tests that need a first start).
void resetProgramFolder();
// The build's own program folder (generated databases and libraries).
QString buildBinFolder();
// The source tree (for test fixtures kept beside the tests).
QString sourceFolder();

// A library of the build's program folder, loaded by its own name as the
// program loads it (its symbols kept to itself); let go with the object.
class ProgramLibrary {
public:
    explicit ProgramLibrary(const QString &fileName);
    ~ProgramLibrary();
    ProgramLibrary(const ProgramLibrary &) = delete;
    ProgramLibrary &operator=(const ProgramLibrary &) = delete;
    // The exported entry `name`; null when the library did not load or does
    // not export it (error() says why).
    template <class Fn>
    Fn entry(const char *name) { return reinterpret_cast<Fn>(symbol(name)); }
    QString error() const { return m_error; }

private:
    void *symbol(const char *name);
    void *m_handle = nullptr;
    QString m_error;
};

// A termination request (termination_request.h) waiting from now on, as a
// logout's SIGTERM waits on the program's socket; gone with the object.
class PendingTerminationRequest {
public:
    PendingTerminationRequest();
    ~PendingTerminationRequest();
    PendingTerminationRequest(const PendingTerminationRequest &) = delete;
    PendingTerminationRequest &operator=(const PendingTerminationRequest &) = delete;
    // True while no work took the request: it is left for the program's loop.
    bool stillWaiting() const;

private:
    int m_socket[2] = {-1, -1};
};

} // namespace testing_support
