/*
 * Turns the ZipList settings into the two archive jobs. A backup splits the spec list, expands
 * each spec into files and hands them to the zip layer; a restore first holds the archive's entry
 * names against the same specs and extracts only when no file name falls outside them. Both
 * directions go through MaskOfSpec, so a name the backup picks is one the restore accepts. No
 * state is kept between calls, and a refusal comes back as text in the outcome's error.
 */
#include "backup_job.h"

#include "ini_access.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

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
    // Empty pieces drop out: "a.gdb; ;b.gdb;" gives two specs, and a blank value gives none.
    for (const QString &piece : zipFiles.split(u';'))
        if (!piece.trimmed().isEmpty()) specs << piece.trimmed();
    return specs;
}

namespace {

// The file-name part of a spec as a pattern, matched without regard to case;
// "*.*" is every file. None for a spec that names no file.
std::optional<QRegularExpression> MaskOfSpec(const QString &spec)
{
    const QString local = LocalPath(spec);
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole spec; "C:\data\*.gdb" leaves
    // "*.gdb".
    QString mask = local.mid(local.lastIndexOf(u'/') + 1);
    if (mask.isEmpty()) return std::nullopt;
    // As a wildcard "*.*" would demand a dot and miss a file named "README".
    if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

QStringList FilesOfSpec(const QString &spec)
{
    const std::optional<QRegularExpression> re = MaskOfSpec(spec);
    if (!re) return {};
    const QString local = LocalPath(spec);
    const int slash = local.lastIndexOf(u'/');
    // A slash at index 0 means the root; left(0) would be empty and lose it.
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : local.left(slash));
    const QDir dir(folder);
    QStringList files;
    // A missing folder lists nothing, so its spec adds no files and raises no error.
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (re->match(fi.fileName()).hasMatch()) files << fi.absoluteFilePath();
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
        // With 33 specs this reports 2, and the first 31 are kept.
        r.unusedSpecs = int(specs.size()) - kMaxZipSpecs;
        specs = specs.mid(0, kMaxZipSpecs);
    }
    QStringList files;
    for (const QString &spec : specs) files << FilesOfSpec(spec);
    // This return comes before CreateArchive, so an earlier archive stays as it was.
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

QString ForeignArchiveRefusal(const QStringList &entryNames, const QString &zipFiles)
{
    QList<QRegularExpression> masks;
    for (const QString &spec : SplitZipSpecs(zipFiles))
        if (std::optional<QRegularExpression> re = MaskOfSpec(spec)) masks << *re;
    QStringList foreign;
    int kept = 0;
    for (const QString &name : entryNames) {
        const QString file = zip_layer::EntryFileName(name);
        // Folder entries such as "data/" have no file name and count neither way.
        if (file.isEmpty()) continue;
        const bool ours = std::any_of(masks.cbegin(), masks.cend(),
                                      [&](const QRegularExpression &re) { return re.match(file).hasMatch(); });
        if (ours) ++kept;
        else foreign << file;
    }
    if (!foreign.isEmpty())
        return QStringLiteral("기초자료 백업파일이 아닌 압축파일이라 풀지 않았습니다. 기초자료가 아닌 파일: ")
               + foreign.join(QStringLiteral(", "));
    if (kept == 0) return QStringLiteral("압축파일에 복구할 기초자료가 없습니다.");
    return {};
}

zip_layer::ZipOutcome RunRestore(const BackupSettings &settings)
{
    const QString archive = LocalPath(settings.archivePath());
    const QStringList names = zip_layer::ArchiveEntryNames(archive);
    zip_layer::ZipOutcome o;
    // No names: an archive that cannot be read says why in its own words.
    if (names.isEmpty()) o = zip_layer::CheckArchive(archive, zip_layer::kRestoreMaxBytes);
    // An archive that opens but is empty passes CheckArchive, and this line then gives it the
    // nothing-to-restore text; an unreadable one keeps CheckArchive's error.
    if (!names.isEmpty() || o.ok) o.error = ForeignArchiveRefusal(names, settings.zipFiles);
    if (!o.error.isEmpty()) {
        // CheckArchive may have left ok true.
        o.ok = false;
        return o;
    }
    return zip_layer::ExtractArchive(archive, LocalPath(settings.zipsDir));
}

} // namespace kzip
