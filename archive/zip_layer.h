#pragma once
// Our zip layer over libzip, shared by the backup library, the update
// command and the updater.
//
// Archives are ordinary zip files. Entries are stored by their file name
// alone (no folders), names in UTF-8 with the UTF-8 flag set, so the archive
// reads back the same on any system.
//
// Every archive read from outside (a restore, a downloaded package, the
// updater's unpack) passes one entry check: names that could leave the
// target folder (absolute, drive letters, "..", a part starting with ":"),
// names that read in neither UTF-8 nor code page 949, links and other
// entries that are not plain files, encrypted entries, an entry that
// unpacks to an absurd multiple of its packed size, an archive that does
// so as a whole or holds more than kMaxEntries entries, and an unpacked
// size over the caller's limit refuse the whole archive. The sizes an
// archive declares are not trusted: an entry that unpacks to more than it
// declares is damaged, and one that outgrows the bytes its reading really
// takes from the archive file stops there. An extraction is refused as
// well when the target's disk could not hold it.
//
// Extraction is all or nothing: every entry is unpacked into a temporary
// file in the target folder; only when every entry was read whole and its
// checksum matched are the temporary files renamed over the files they
// replace, and a failure among the renames puts the replaced files back.
// A failure takes away the temporary files and the folders the extraction
// made; what a killed extraction left (its temporary files, and the folders
// it made while nothing else came into them) goes at the next extraction
// into that folder (or RemoveLeftovers). An extraction or a check stops
// between its reads when the program is asked to end (WorkInterrupted,
// termination_request.h), and leaves everything as a failure does. Error
// texts are Korean, never the zip library's own.

#include <QString>
#include <QStringList>

namespace zip_layer {

struct ZipOutcome {
    bool ok = false;
    QString error;   // Korean, ready to show; empty when ok
    int files = 0;   // files stored, extracted or checked
    // A failed extraction that could not put every replaced file back: the
    // target folder is no longer as it was.
    bool changed = false;
};

// Upper bounds of the unpacked size of an archive: base databases of a
// restore, and the program files of an update package.
inline constexpr quint64 kRestoreMaxBytes = quint64(4) << 30;
inline constexpr quint64 kPackageMaxBytes = quint64(512) << 20;

// An entry of more than kRatioFloorBytes unpacked that grows more than
// kMaxRatio times on unpacking holds no database or program file: sparse
// databases pack about 25 to 1, and deflate cannot pass about 1,030 to 1.
inline constexpr quint64 kRatioFloorBytes = quint64(16) << 20;
inline constexpr quint64 kMaxRatio = 200;

// A backup holds a few databases and an update package a program's files;
// an archive of more entries is none of ours.
inline constexpr quint64 kMaxEntries = 10000;

// Why an extraction needing `neededBytes` cannot go to a disk with
// `freeBytes` free; empty when it fits.
QString FreeSpaceRefusal(quint64 neededBytes, quint64 freeBytes, const QString &targetFolder);

// The Korean text of a zip library error code.
QString ZipErrorText(int code);

// Writes a new archive at `archivePath` holding `files` (paths of regular
// files), each under its own file name; a later file of the same name
// replaces an earlier one. The archive replaces an existing file of that name
// only once it is complete, so a failure keeps the previous archive.
// Deflate level 9, except already-compressed kinds, which are stored.
ZipOutcome CreateArchive(const QString &archivePath, const QStringList &files);

// Extracts every file of the archive into `targetFolder` (created when
// missing), without the stored folders, replacing existing files. An archive
// that unpacks to more than `maxBytes`, or to more than the target's disk
// has free, is refused before anything is written.
ZipOutcome ExtractArchive(const QString &archivePath, const QString &targetFolder,
                          quint64 maxBytes = kRestoreMaxBytes);

// The checks of ExtractArchive without writing anything: every entry passes
// the entry check and reads whole with its checksum matching. `files` counts
// the files the archive would give.
ZipOutcome CheckArchive(const QString &archivePath, quint64 maxBytes);

// Removes the temporary files that extractions into `folder` left when
// their process was killed (those of a process still running stay). When
// such an extraction made `folder` and nothing else is in it now, the folder
// goes too, and so do the empty folders above it that it made. A folder the
// extraction did not make, or one holding anything else, stays.
void RemoveLeftovers(const QString &folder);

// The names of the archive's entries as stored (decoded), in order; empty
// when the archive cannot be read.
QStringList ArchiveEntryNames(const QString &archivePath);

// True when a stored entry name may be extracted: not absolute, no drive
// letter, no ".." part, no part starting with ":" (a resource path to Qt).
// Both "/" and "\" count as separators.
bool IsSafeEntryName(const QString &name);
// The file name an entry extracts to (the part after the last separator);
// empty for a folder entry.
QString EntryFileName(const QString &name);
// True for file kinds that are stored without compression.
bool IsStoredUncompressed(const QString &fileName);

} // namespace zip_layer
