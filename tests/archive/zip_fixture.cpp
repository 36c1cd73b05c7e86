/*
 * Builds the files and archives the tests work on, and inspects or alters them afterwards. Entries
 * and their attributes go through libzip, while header fields are read and patched directly in the
 * file's bytes, which pass through readFile and writeFile. A failed ASSERT ends only the helper it
 * stands in; the calling test records the failure and runs on.
 */
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <zip.h>

namespace zip_fixture {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The marker keeps a missing file from comparing equal to an empty one.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
}

void writeRawArchive(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries, bool store)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto &[name, bytes] : entries) {
        // libzip reads the buffer only at zip_close and, given the final argument 1, frees it
        // itself, so it needs a malloc copy that outlives this loop. The extra byte avoids a
        // zero-size allocation for empty entries.
        void *copy = malloc(size_t(bytes.size()) + 1);
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(bytes.size()), 1);
        // The raw flag leaves the name's bytes unconverted, which lets tests store names that are
        // not UTF-8.
        const zip_int64_t i = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        ASSERT_GE(i, 0) << zip_strerror(za);
        if (store) zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

void setEntryMode(const QString &path, const QByteArray &name, unsigned unixMode)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), 0, &err);
    ASSERT_NE(za, nullptr);
    const zip_int64_t i = zip_name_locate(za, name.constData(), ZIP_FL_ENC_RAW);
    ASSERT_GE(i, 0) << name.constData();
    // The Unix mode sits in the upper 16 bits of the external attributes: S_IFLNK | 0777 is 0xA1FF
    // and is stored as 0xA1FF0000.
    ASSERT_EQ(zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(unixMode) << 16), 0);
    ASSERT_EQ(zip_close(za), 0);
}

void setDeclaredPackedSize(const QString &path, const QByteArray &name, quint32 packedBytes)
{
    QByteArray bytes = readFile(path);
    // Offsets count from the signature. Both headers state the packed size, so both are patched to
    // agree.
    const struct { const char *signature; int nameLengthAt, nameAt, sizeAt; } headers[] = {
        {"PK\x01\x02", 28, 46, 20},  // the directory's entry
        {"PK\x03\x04", 26, 30, 18},  // the local header
    };
    for (const auto &h : headers) {
        bool found = false;
        for (int at = 0; (at = int(bytes.indexOf(QByteArray(h.signature, 4), at))) >= 0; at += 4) {
            const int nameLen = int(uchar(bytes[at + h.nameLengthAt])) | int(uchar(bytes[at + h.nameLengthAt + 1])) << 8;
            if (bytes.mid(at + h.nameAt, nameLen) != name) continue;
            // Header numbers are little-endian, lowest byte first: 0x00024000 is written as 00 40
            // 02 00.
            for (int i = 0; i < 4; ++i) bytes[at + h.sizeAt + i] = char(packedBytes >> (8 * i));
            found = true;
        }
        ASSERT_TRUE(found) << h.signature + 2;
    }
    writeFile(path, bytes);
}

int localHeaderFlags(const QString &archivePath, const QByteArray &name)
{
    const QByteArray bytes = readFile(archivePath);
    int at = 0;
    while ((at = int(bytes.indexOf(QByteArray("PK\x03\x04", 4), at))) >= 0) {
        // Captures the position by reference, so offsets follow the header being looked at.
        const auto u16 = [&](int o) { return int(uchar(bytes[at + o])) | int(uchar(bytes[at + o + 1])) << 8; };
        const int nameLen = u16(26);
        if (bytes.mid(at + 30, nameLen) == name) return u16(6);
        at += 4;
    }
    return -1;
}

int leftoverTemps(const QString &folder)
{
    // Names that start with a dot count as hidden and would be missed without the Hidden filter.
    return int(QDir(folder).entryList({QStringLiteral(".kzip-*")}, QDir::Files | QDir::Hidden).size());
}

QByteArray noise(int size, unsigned seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        // Unsigned overflow wraps, so the same size and seed give the same bytes again, and tests
        // can call this anew to compare.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after few steps, so the byte is taken from
        // higher up.
        b[i] = char(seed >> 16);
    }
    return b;
}

} // namespace zip_fixture
