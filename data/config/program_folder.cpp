#include "program_folder.h"

#include "file_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramFolder()
{
    QString dir = qEnvironmentVariable("JAXO_HOME");
    if (dir.isEmpty()) {
        if (QCoreApplication::instance()) {
            dir = QCoreApplication::applicationDirPath();
        } else {
            dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
            dir = QFileInfo(dir).absolutePath();
        }
    }
    dir = QDir(dir).absolutePath();
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

QString ProgramPath(const QString &relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    while (rel.startsWith(u'/')) rel.remove(0, 1);
    return JoinPath(ProgramFolder(), rel);
}

QString TransferFilePath() { return ProgramPath(QStringLiteral("Temp/TmPeople.Tmp")); }

QString EngineLockFolder() { return ProgramFolder() + QStringLiteral("Temp/Lock"); }
