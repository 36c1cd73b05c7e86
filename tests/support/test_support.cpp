#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace testing_support {
namespace {
std::unique_ptr<QTemporaryDir> &folder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

QString programFolder()
{
    auto &dir = folder();
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/jaxo-test-XXXXXX"));
        qputenv("JAXO_HOME", dir->path().toUtf8());
    }
    return dir->path() + u'/';
}

void resetProgramFolder()
{
    QDir d(programFolder());
    for (const QString &e : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFileInfo fi(d.filePath(e));
        if (fi.isDir()) QDir(fi.filePath()).removeRecursively();
        else QFile::remove(fi.filePath());
    }
}

QString buildBinFolder() { return QString::fromLocal8Bit(qgetenv("JAXO_BUILD_BIN")) + u'/'; }
QString sourceFolder() { return QString::fromLocal8Bit(qgetenv("JAXO_SOURCE_DIR")) + u'/'; }

} // namespace testing_support
