#include "zip_layer.h"

#include "cp949.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace zip_layer {
namespace {

QString libzipText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

QString archiveText(zip_t *za)
{
    return QString::fromLocal8Bit(zip_error_strerror(zip_get_error(za)));
}

QString fileText(zip_file_t *zf)
{
    return QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(zf)));
}

// Archives written by other programs may hold names in the system's code
// page without the UTF-8 flag; a name that is not valid UTF-8 is taken as
// code page 949.
QString decodeName(const char *raw)
{
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return cp949::decode(bytes);
}

struct ZipCloser {
    void operator()(zip_t *za) const { if (za) zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t *zf) const { if (zf) zip_fclose(zf); }
};

ZipOutcome failed(const QString &error)
{
    ZipOutcome o;
    o.error = error;
    return o;
}

mode_t currentUmask()
{
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// The permissions of an extracted file: those of the file it replaces (an
// update keeps the program runnable), else those stored by a Unix archiver,
// else rw for everyone; the user's umask applies to the last two. Never
// set-id bits.
mode_t modeFor(zip_t *za, zip_uint64_t index, const QString &finalPath)
{
    struct stat st{};
    if (::stat(QFile::encodeName(finalPath).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0777;
    mode_t mode = 0666;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        const mode_t stored = (attributes >> 16) & 0777;
        if (stored != 0) mode = stored;
    }
    return (mode & ~currentUmask()) | S_IRUSR | S_IWUSR;
}

void removeAll(const std::vector<QString> &paths)
{
    for (const QString &p : paths) QFile::remove(p);
}

} // namespace

bool IsSafeEntryName(const QString &name)
{
    if (name.isEmpty()) return false;
    if (name.startsWith(u'/') || name.startsWith(u'\\')) return false;
    if (name.size() >= 2 && name.at(1) == u':') return false;  // "C:..." drive path
    QString n = name;
    n.replace(u'\\', u'/');
    const QStringList parts = n.split(u'/');
    for (const QString &part : parts)
        if (part == QLatin1String("..")) return false;
    return true;
}

QString EntryFileName(const QString &name)
{
    QString n = name;
    n.replace(u'\\', u'/');
    const QString last = n.section(u'/', -1);
    if (last == QLatin1String(".") || last == QLatin1String("..")) return QString();
    return last;
}

bool IsStoredUncompressed(const QString &fileName)
{
    static const char *const kinds[] = {"GIF", "PNG", "Z", "ZIP", "ZOO", "ARC", "LZH", "ARJ", "TAZ", "TGZ", "LHA"};
    const int dot = fileName.lastIndexOf(u'.');
    if (dot < 0) return false;
    const QString suffix = fileName.mid(dot + 1);
    for (const char *k : kinds)
        if (suffix.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

ZipOutcome CreateArchive(const QString &archivePath, const QStringList &files)
{
    const QFileInfo archiveInfo(archivePath);
    if (!QDir().mkpath(archiveInfo.absolutePath()))
        return failed(QStringLiteral("백업 폴더를 만들 수 없습니다: ") + archiveInfo.absolutePath());

    int code = 0;
    ZipHandle za(zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!za)
        return failed(QStringLiteral("압축파일을 만들 수 없습니다: ") + archivePath + u'\n' + libzipText(code));

    const QString archiveCanonical = archiveInfo.canonicalFilePath();
    int added = 0;
    for (const QString &file : files) {
        const QFileInfo fi(file);
        // An archive never holds an old copy of itself.
        if (!archiveCanonical.isEmpty() && fi.canonicalFilePath() == archiveCanonical) continue;
        const QByteArray name = fi.fileName().toUtf8();
        zip_source_t *src = zip_source_file(za.get(), QFile::encodeName(fi.absoluteFilePath()).constData(), 0, -1);
        if (!src)
            return failed(QStringLiteral("파일을 읽을 수 없습니다: ") + file + u'\n' + archiveText(za.get()));
        const zip_int64_t index = zip_file_add(za.get(), name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            return failed(QStringLiteral("파일을 압축할 수 없습니다: ") + file + u'\n' + archiveText(za.get()));
        }
        const bool store = IsStoredUncompressed(fi.fileName());
        zip_set_file_compression(za.get(), zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 9);
        ++added;
    }
    // Closing an archive without entries would delete an existing one.
    if (added == 0) return failed(QStringLiteral("압축할 파일이 없습니다."));

    // libzip writes a temporary file beside the archive and renames it over
    // the old one only when every file was read and written.
    if (zip_close(za.get()) != 0)
        return failed(QStringLiteral("압축파일을 만들지 못했습니다: ") + archivePath + u'\n' + archiveText(za.get()));
    za.release();

    ZipOutcome ok;
    ok.ok = true;
    ok.files = added;
    return ok;
}

QStringList ArchiveEntryNames(const QString &archivePath)
{
    int code = 0;
    ZipHandle za(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    QStringList names;
    if (!za) return names;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char *raw = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW)) names << decodeName(raw);
    return names;
}

ZipOutcome ExtractArchive(const QString &archivePath, const QString &targetFolder)
{
    int code = 0;
    // No extra consistency checks: archives of other zip programs often
    // differ in harmless header details. Every entry's checksum and size are
    // checked as it is read.
    ZipHandle za(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    if (!za)
        return failed(QStringLiteral("압축파일을 열 수 없습니다: ") + archivePath + u'\n' + libzipText(code));

    if (!QDir().mkpath(targetFolder))
        return failed(QStringLiteral("폴더를 만들 수 없습니다: ") + targetFolder);
    const QDir target(QFileInfo(targetFolder).absoluteFilePath());

    // Check every entry before anything is written; a later entry of the
    // same file name wins, as it would when extracted in order.
    std::map<QString, zip_uint64_t> plan;
    std::vector<QString> order;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *raw = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw) return failed(QStringLiteral("압축파일이 손상되었습니다: ") + archivePath);
        const QString name = decodeName(raw);
        if (!IsSafeEntryName(name))
            return failed(QStringLiteral("압축파일에 허용되지 않는 경로가 있어 풀지 않았습니다: ") + name);
        const QString fileName = EntryFileName(name);
        if (fileName.isEmpty()) continue;  // a folder
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0)
            return failed(QStringLiteral("압축파일이 손상되었습니다: ") + archivePath + u'\n' + archiveText(za.get()));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return failed(QStringLiteral("암호가 걸린 파일은 풀 수 없습니다: ") + name);
        if (QFileInfo(target.filePath(fileName)).isDir())
            return failed(QStringLiteral("같은 이름의 폴더가 있어 풀 수 없습니다: ") + target.filePath(fileName));
        if (!plan.count(fileName)) order.push_back(fileName);
        plan[fileName] = zip_uint64_t(i);
    }

    // Each file goes to a temporary file in the target folder first.
    std::vector<QString> temps;
    std::vector<QString> finals;
    for (const QString &fileName : order) {
        const zip_uint64_t index = plan[fileName];
        const QString finalPath = target.filePath(fileName);
        QTemporaryFile tmp(target.filePath(QStringLiteral(".kzip-XXXXXX")));
        tmp.setAutoRemove(true);
        if (!tmp.open()) {
            removeAll(temps);
            return failed(QStringLiteral("파일을 쓸 수 없습니다: ") + finalPath + u'\n' + tmp.errorString());
        }
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(za.get(), index, 0, &st);
        std::unique_ptr<zip_file_t, ZipFileCloser> zf(zip_fopen_index(za.get(), index, 0));
        if (!zf) {
            removeAll(temps);
            return failed(QStringLiteral("압축파일을 풀 수 없습니다: ") + fileName + u'\n' + archiveText(za.get()));
        }
        QByteArray buf(1 << 16, Qt::Uninitialized);
        zip_uint64_t total = 0;
        for (;;) {
            // The checksum is verified when the last bytes are read.
            const zip_int64_t got = zip_fread(zf.get(), buf.data(), zip_uint64_t(buf.size()));
            if (got < 0) {
                const QString why = fileText(zf.get());
                removeAll(temps);
                return failed(QStringLiteral("압축파일이 손상되었습니다: ") + fileName + u'\n' + why);
            }
            if (got == 0) break;
            if (tmp.write(buf.constData(), got) != got) {
                const QString why = tmp.errorString();
                removeAll(temps);
                return failed(QStringLiteral("파일을 쓸 수 없습니다: ") + finalPath + u'\n' + why);
            }
            total += zip_uint64_t(got);
        }
        if ((st.valid & ZIP_STAT_SIZE) && total != st.size) {
            removeAll(temps);
            return failed(QStringLiteral("압축파일이 손상되었습니다: ") + fileName);
        }
        if (!tmp.flush()) {
            const QString why = tmp.errorString();
            removeAll(temps);
            return failed(QStringLiteral("파일을 쓸 수 없습니다: ") + finalPath + u'\n' + why);
        }
        ::fchmod(tmp.handle(), modeFor(za.get(), index, finalPath));
        if (st.valid & ZIP_STAT_MTIME)
            tmp.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(st.mtime)), QFileDevice::FileModificationTime);
        tmp.close();
        tmp.setAutoRemove(false);
        temps.push_back(tmp.fileName());
        finals.push_back(finalPath);
    }

    // Every file is whole: put them in place. rename() replaces a file (or a
    // link) in one step and never writes through a link.
    for (size_t i = 0; i < temps.size(); ++i) {
        if (std::rename(QFile::encodeName(temps[i]).constData(), QFile::encodeName(finals[i]).constData()) != 0) {
            removeAll(std::vector<QString>(temps.begin() + long(i), temps.end()));
            return failed(QStringLiteral("파일을 바꿀 수 없습니다: ") + finals[i]);
        }
    }

    ZipOutcome ok;
    ok.ok = true;
    ok.files = int(temps.size());
    return ok;
}

} // namespace zip_layer
