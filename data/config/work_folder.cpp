#include "work_folder.h"

#include "config_error.h"
#include "config_file.h"
#include "cp949.h"
#include "ini_access.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("작업폴더");
const QString kKey = QStringLiteral("wPath");

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// The file holds code page 949: a path with a character it cannot hold would
// come back as another path, so such a path is used but not stored.
bool storable(const QString &folder)
{
    return cp949::decode(cp949::encode(folder)) == folder;
}

} // namespace

QString GetWorkFolder(const QString &iniName)
{
    const QString fallback = DefaultWorkFolder();
    QString folder = ReadIniStr(iniName, kSection, kKey, QString());
    folder.replace(u'\\', u'/');
    // Bytes that are no code-page-949 text name no folder this program wrote.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || folder.contains(QChar(0xFFFD))) {
        folder = fallback;
        if (storable(folder)) {
            try {
                WriteIniStr(iniName, kSection, kKey, folder);
            } catch (const IniWriteError &) {
                // A read-only configuration file must not keep the user from
                // opening or saving documents; the folder is still usable.
            }
        }
    }
    folder = withSlash(folder);
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) return fallback;
    return folder;
}

void SaveWorkFolder(const QString &fileName, const QString &iniName)
{
    QString name = fileName;
    name.replace(u'\\', u'/');
    const QString folder = withSlash(QFileInfo(name).absolutePath());
    QDir().mkpath(folder);
    if (!QDir::setCurrent(folder))
        throw FolderError(QStringLiteral("폴더를 열 수 없습니다: %1").arg(folder));
    if (storable(folder)) WriteIniStr(iniName, kSection, kKey, folder);
}
