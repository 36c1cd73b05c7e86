#pragma once
// Small helpers for the archive tests: files with given bytes and archives
// built entry by entry, including ones our own layer would never write.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace zip_fixture {

void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// An archive with the given (stored name, bytes) entries exactly as given;
// `store` keeps the bytes uncompressed.
void writeRawArchive(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries,
                     bool store = false);

// Marks the entry `name` of an archive as made on Unix with the file type
// and permissions `unixMode` (S_IFLNK | 0777 for a link, for one).
void setEntryMode(const QString &path, const QByteArray &name, unsigned unixMode);

// Writes `packedBytes` as the compressed size the archive's directory (and
// the entry's local header) declares for the entry `name`, as a forged
// archive would.
void setDeclaredPackedSize(const QString &path, const QByteArray &name, quint32 packedBytes);

// The general-purpose flags of the local header of the entry `name`
// (raw bytes); -1 when not found.
int localHeaderFlags(const QString &archivePath, const QByteArray &name);

// Files left in `folder` whose names start with ".kzip-" (temporary files).
int leftoverTemps(const QString &folder);

// Bytes that compress poorly, so a stored entry holds them as they are.
QByteArray noise(int size, unsigned seed);

} // namespace zip_fixture
