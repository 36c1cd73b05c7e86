#pragma once
// What the backup window does, without the window: the hand-over of the
// ZipList section, the file specs and the two jobs.

#include "file_paths.h"
#include "settings_path.h"
#include "zip_layer.h"

#include <QString>
#include <QStringList>

namespace kzip {

// The spec list holds at most this many specs; later ones are not used.
inline constexpr int kMaxZipSpecs = 31;

struct BackupSettings {
    QString zipsDir;   // folder a restore extracts into
    QString ziptDir;   // folder of the archive
    QString zipName;   // archive file name
    QString zipFiles;  // ";"-separated file specs to back up

    // The folder and the name, as the settings give them; a folder picked
    // without its final separator still names the archive inside it.
    QString archivePath() const { return JoinPath(ziptDir, zipName); }
};

// Section ZipList of `iniName` (relative to the program folder), with the
// defaults of a missing section or key.
BackupSettings LoadBackupSettings(const QString &iniName);

// The non-empty pieces of a ";"-separated spec list, in order (all of them;
// the backup uses the first kMaxZipSpecs).
QStringList SplitZipSpecs(const QString &zipFiles);

// The regular files one spec names: a folder (optional, relative to the
// current folder) and a file mask with "*" and "?" matched without regard to
// case; "*.*" is every file. No recursion. Sorted by name.
QStringList FilesOfSpec(const QString &spec);

struct BackupResult {
    zip_layer::ZipOutcome outcome;
    int unusedSpecs = 0;  // specs after the kMaxZipSpecs-th, not backed up
    bool nothingToDo = false;  // no spec at all: no archive is written
};

// Backs up the files of the first kMaxZipSpecs specs into the archive.
BackupResult RunBackup(const BackupSettings &settings);

// True when the archive of the settings exists.
bool ArchiveExists(const BackupSettings &settings);

// Why an archive with these entries is not one the backup made, and so must
// not be restored: an entry whose file name no spec of `zipFiles` names, or
// no file at all.
// Empty when every entry is one the backup could have stored.
QString ForeignArchiveRefusal(const QStringList &entryNames, const QString &zipFiles);

// Extracts the archive into zipsDir (all or nothing, see zip_layer.h); a
// damaged archive or one the backup did not make is refused untouched.
zip_layer::ZipOutcome RunRestore(const BackupSettings &settings);

} // namespace kzip
