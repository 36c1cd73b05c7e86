#pragma once
// Our zip layer over libzip, shared by the backup library and the updater.
//
// Archives are ordinary zip files. Entries are stored by their file name
// alone (no folders), names in UTF-8 with the UTF-8 flag set, so the archive
// reads back the same on any system.
//
// Extraction is all or nothing as far as the file system allows: every entry
// is first checked (no absolute paths, no "..", no drive letters) and then
// unpacked into a temporary file in the target folder; only when every entry
// was read whole and its checksum matched are the temporary files renamed
// over the files they replace. A damaged or hostile archive thus leaves the
// target folder as it was.

#include <QString>
#include <QStringList>

namespace zip_layer {

struct ZipOutcome {
    bool ok = false;
    QString error;   // Korean, ready to show; empty when ok
    int files = 0;   // files stored or extracted
};

// Writes a new archive at `archivePath` holding `files` (paths of regular
// files), each under its own file name; a later file of the same name
// replaces an earlier one. The archive replaces an existing file of that name
// only once it is complete, so a failure keeps the previous archive.
// Deflate level 9, except already-compressed kinds, which are stored.
ZipOutcome CreateArchive(const QString &archivePath, const QStringList &files);

// Extracts every file of the archive into `targetFolder` (created when
// missing), without the stored folders, replacing existing files.
ZipOutcome ExtractArchive(const QString &archivePath, const QString &targetFolder);

// The names of the archive's entries as stored (decoded), in order; empty
// when the archive cannot be read.
QStringList ArchiveEntryNames(const QString &archivePath);

// True when a stored entry name may be extracted: not absolute, no drive
// letter, no ".." part. Both "/" and "\" count as separators.
bool IsSafeEntryName(const QString &name);
// The file name an entry extracts to (the part after the last separator);
// empty for a folder entry.
QString EntryFileName(const QString &name);
// True for file kinds that are stored without compression.
bool IsStoredUncompressed(const QString &fileName);

} // namespace zip_layer
