#include "program_folder.h"

#include "file_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

QString asFolder(const QString &path)
{
    QString dir = QDir(path).absolutePath();
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

QString executableFolder()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString inside(const QString &folder, const QString &relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    while (rel.startsWith(u'/')) rel.remove(0, 1);
    return JoinPath(folder, rel);
}

} // namespace

QString ProgramFolder()
{
    const QString named = qEnvironmentVariable("JAXO_PROGRAM_DIR");
    return asFolder(named.isEmpty() ? executableFolder() : named);
}

QString ProgramPath(const QString &relative) { return inside(ProgramFolder(), relative); }

QString UserDataFolder(const QString &xdgDataHome, const QString &home)
{
    const QString base = QDir::isAbsolutePath(xdgDataHome) ? xdgDataHome : home + QStringLiteral("/.local/share");
    return asFolder(base + QStringLiteral("/jaxo"));
}

QString DataFolder()
{
    const QString named = qEnvironmentVariable("JAXO_HOME");
    if (!named.isEmpty()) return asFolder(named);
    QString home = qEnvironmentVariable("HOME");
    // A start with no HOME (a service, a bare `env -i`) still finds the
    // user's own folder, never the root of the file system.
    if (home.isEmpty()) {
        if (const passwd *pw = ::getpwuid(::getuid())) home = QFile::decodeName(pw->pw_dir);
    }
    return UserDataFolder(qEnvironmentVariable("XDG_DATA_HOME"), home);
}

QString DataPath(const QString &relative) { return inside(DataFolder(), relative); }

bool CopyTemplateIfMissing(const QString &templatePath, const QString &target)
{
    if (QFileInfo::exists(target)) return true;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy writes a temporary file and renames it: a start cut short
    // leaves no half-copied database under the real name.
    if (!QFile::copy(templatePath, target)) return false;
    // The template may be read-only in an installed program folder.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QString TransferFilePath() { return DataPath(QStringLiteral("Temp/TmPeople.Tmp")); }

QString EngineLockFolder() { return DataFolder() + QStringLiteral("Temp/Lock"); }
