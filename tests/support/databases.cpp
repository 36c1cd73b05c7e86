#include "databases.h"

#include "program_folder.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace testing_support {
namespace {
// The build's program folder; a test binary started by hand (outside ctest)
// finds it beside its own folder.
QString generatedFolder()
{
    if (!qEnvironmentVariableIsEmpty("JAXO_BUILD_BIN")) return buildBinFolder();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
}

void install(const QString &from, const QString &to)
{
    const QString source = generatedFolder() + from;
    const QString target = programFolder() + to;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    // Thrown, not aborted: the test fails, and what it started (a server, its
    // folders) is still ended on the way out.
    if (!QFile::copy(source, target))
        throw std::runtime_error(qPrintable(QStringLiteral("cannot install %1 as %2").arg(source, target)));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

void installDatabases()
{
    install(QStringLiteral("jaxotmp.dll"), QStringLiteral("jaxotmp.dll"));
    install(QStringLiteral("jaxotmp.dll"), QStringLiteral("Temp/JAXOTMP.GDB"));
    install(BaseDbTemplateName, BaseDbTemplateName);
    install(BaseDbTemplateName, QStringLiteral("DbData/JAXOWDATA.GDB"));
}

QString workDbPath() { return programFolder() + QStringLiteral("Temp/JAXOTMP.GDB"); }
QString baseDbPath() { return programFolder() + QStringLiteral("DbData/JAXOWDATA.GDB"); }

} // namespace testing_support
