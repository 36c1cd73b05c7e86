#include "backup_job.h"

#include "ini_access.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kzip {

namespace {
const QString kSection = QStringLiteral("ZipList");
} // namespace

BackupSettings LoadBackupSettings(const QString &iniName)
{
    BackupSettings s;
    s.zipsDir = ReadIniStr(iniName, kSection, QStringLiteral("ZipsDir"), QStringLiteral("C:\\"));
    s.ziptDir = ReadIniStr(iniName, kSection, QStringLiteral("ZiptDir"), QStringLiteral("C:\\"));
    s.zipName = ReadIniStr(iniName, kSection, QStringLiteral("ZipName"), QStringLiteral("BakUp.Zip"));
    s.zipFiles = ReadIniStr(iniName, kSection, QStringLiteral("ZipFiles"), QStringLiteral("*.gdb"));
    return s;
}

QStringList SplitZipSpecs(const QString &zipFiles)
{
    QStringList specs;
    for (const QString &piece : zipFiles.split(u';'))
        if (!piece.trimmed().isEmpty()) specs << piece.trimmed();
    return specs;
}

QStringList FilesOfSpec(const QString &spec)
{
    const QString local = LocalPath(spec);
    const int slash = local.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : local.left(slash));
    QString mask = local.mid(slash + 1);
    if (mask.isEmpty()) return {};
    if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");

    const QRegularExpression re(
        QRegularExpression::wildcardToRegularExpression(mask),
        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    QStringList files;
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (re.match(fi.fileName()).hasMatch()) files << fi.absoluteFilePath();
    return files;
}

BackupResult RunBackup(const BackupSettings &settings)
{
    BackupResult r;
    QStringList specs = SplitZipSpecs(settings.zipFiles);
    if (specs.isEmpty()) {
        r.nothingToDo = true;
        r.outcome.ok = true;
        return r;
    }
    if (specs.size() > kMaxZipSpecs) {
        r.unusedSpecs = int(specs.size()) - kMaxZipSpecs;
        specs = specs.mid(0, kMaxZipSpecs);
    }
    QStringList files;
    for (const QString &spec : specs) files << FilesOfSpec(spec);
    if (files.isEmpty()) {
        r.outcome.error = QStringLiteral("백업할 파일이 없습니다: ") + specs.join(u';');
        return r;
    }
    r.outcome = zip_layer::CreateArchive(LocalPath(settings.archivePath()), files);
    return r;
}

bool ArchiveExists(const BackupSettings &settings)
{
    return QFileInfo(LocalPath(settings.archivePath())).isFile();
}

zip_layer::ZipOutcome RunRestore(const BackupSettings &settings)
{
    return zip_layer::ExtractArchive(LocalPath(settings.archivePath()), LocalPath(settings.zipsDir));
}

} // namespace kzip
