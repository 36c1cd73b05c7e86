#include "databases.h"

#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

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
    if (!QFile::copy(source, target)) {
        std::fprintf(stderr, "cannot install %s as %s\n", qPrintable(source), qPrintable(target));
        std::abort();
    }
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

void installDatabases()
{
    install(QStringLiteral("jaxotmp.dll"), QStringLiteral("jaxotmp.dll"));
    install(QStringLiteral("jaxotmp.dll"), QStringLiteral("Temp/JAXOTMP.GDB"));
    install(QStringLiteral("DbData/JAXOWDATA.GDB"), QStringLiteral("DbData/JAXOWDATA.GDB"));
}

QString workDbPath() { return programFolder() + QStringLiteral("Temp/JAXOTMP.GDB"); }
QString baseDbPath() { return programFolder() + QStringLiteral("DbData/JAXOWDATA.GDB"); }

} // namespace testing_support
