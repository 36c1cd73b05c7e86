/*
 * Gives a test binary its surroundings. The first call of programFolder() creates the temporary
 * folder and puts its path in the environment, so it has to come before code that reads those
 * variables; later calls return the same path. The library and termination classes each hold a
 * system resource from constructor to destructor.
 */
#include "test_support.h"

#include "termination_request.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace testing_support {
namespace {
std::unique_ptr<QTemporaryDir> &folder()
{
    // Empty until programFolder() fills it; destroyed at normal process exit, when QTemporaryDir
    // deletes the folder.
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

QString programFolder()
{
    auto &dir = folder();
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/jaxo-test-XXXXXX"));
        // The test binary stands in for the program: its data folder and
        // its program folder are the one temporary folder, so a test puts a
        // template or a tool library where the code under test looks.
        qputenv("JAXO_HOME", QFile::encodeName(dir->path()));
        qputenv("JAXO_PROGRAM_DIR", QFile::encodeName(dir->path()));
    }
    return dir->path() + u'/';
}

void resetProgramFolder()
{
    // Deletes the contents but not the folder, so its path and the variables naming it stay valid.
    QDir d(programFolder());
    for (const QString &e : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFileInfo fi(d.filePath(e));
        if (fi.isDir()) QDir(fi.filePath()).removeRecursively();
        else QFile::remove(fi.filePath());
    }
}

QString buildBinFolder() { return QString::fromLocal8Bit(qgetenv("JAXO_BUILD_BIN")) + u'/'; }
QString sourceFolder() { return QString::fromLocal8Bit(qgetenv("JAXO_SOURCE_DIR")) + u'/'; }

ProgramLibrary::ProgramLibrary(const QString &fileName)
{
    m_handle = ::dlopen(QFile::encodeName(buildBinFolder() + fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) m_error = QString::fromLocal8Bit(::dlerror());
}

ProgramLibrary::~ProgramLibrary()
{
    if (m_handle) ::dlclose(m_handle);
}

void *ProgramLibrary::symbol(const char *name)
{
    // Leaves m_error alone, so the load failure noted by the constructor can still be read.
    if (!m_handle) return nullptr;
    void *found = ::dlsym(m_handle, name);
    if (!found) m_error = QString::fromLocal8Bit(::dlerror());
    return found;
}

PendingTerminationRequest::PendingTerminationRequest()
{
    // The byte is written before the watch begins, so the request is already waiting when the
    // socket is first looked at.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_socket) != 0
        || ::write(m_socket[1], "\x0f", 1) != 1)
        qFatal("no termination request: %s", std::strerror(errno));
    WatchTerminationSocket(m_socket[0]);
}

PendingTerminationRequest::~PendingTerminationRequest()
{
    // The watch ends before the close, since the number of a closed descriptor can be reused.
    WatchTerminationSocket(-1);
    ::close(m_socket[0]);
    ::close(m_socket[1]);
}

bool PendingTerminationRequest::stillWaiting() const { return TerminationPending(); }

} // namespace testing_support
