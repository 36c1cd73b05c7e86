#include "zip_layer.h"

#include "cp949.h"
#include "file_paths.h"
#include "termination_request.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zip_layer {
namespace {

QString archiveText(zip_t *za)
{
    return ZipErrorText(zip_error_code_zip(zip_get_error(za)));
}

QString fileText(zip_file_t *zf)
{
    return ZipErrorText(zip_error_code_zip(zip_file_get_error(zf)));
}

// Archives written by other programs may hold names in the system's code
// page without the UTF-8 flag; a name that is not valid UTF-8 is taken as
// code page 949. `readable` tells whether either read every byte: a name
// that is neither would be written under a name the archive does not hold.
// A name that is neither comes back with its printable ASCII as it stands
// and every other byte as "\xNN", so the user reads what the archive holds
// instead of replacement marks.
QString decodeName(const char *raw, bool *readable = nullptr)
{
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (readable) *readable = true;
    if (!utf8.hasError()) return text;
    text = cp949::decode(bytes);
    if (!text.contains(QChar::ReplacementCharacter)) return text;
    if (readable) *readable = false;
    QString shown;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f && b != '\\') shown += QChar(b);
        else shown += QStringLiteral("\\x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
    }
    return shown;
}

// Figures in messages with their thousands separators.
QString figure(quint64 value)
{
    return QLocale(QLocale::English).toString(qulonglong(value));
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
        if (part == QLatin1String("..") || part.startsWith(u':')) return false;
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
        return failed(QStringLiteral("압축파일을 만들 수 없습니다: ") + archivePath + u'\n' + ZipErrorText(code));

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

namespace {

// The archive file as the zip library reads it, counting the bytes taken:
// what an entry really packs is what reading it takes from the file,
// whatever the archive's directory declares.
class CountedArchiveFile {
public:
    CountedArchiveFile() { zip_error_init(&m_error); }
    ~CountedArchiveFile()
    {
        if (m_fd >= 0) ::close(m_fd);
        zip_error_fini(&m_error);
    }
    CountedArchiveFile(const CountedArchiveFile &) = delete;
    CountedArchiveFile &operator=(const CountedArchiveFile &) = delete;

    // A zip library error code; ZIP_ER_OK when the file is open.
    int open(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) return errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN;
        struct stat st{};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return ZIP_ER_OPEN;
        m_size = quint64(st.st_size);
        m_mtime = st.st_mtime;
        return ZIP_ER_OK;
    }
    quint64 size() const { return m_size; }
    quint64 bytesRead() const { return m_read; }
    zip_source_t *source(zip_error_t *error) { return zip_source_function_create(&callback, this, error); }

private:
    static zip_int64_t callback(void *self, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<CountedArchiveFile *>(self)->handle(data, len, cmd);
    }

    zip_int64_t handle(void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_OPEN: m_offset = 0; return 0;
        case ZIP_SOURCE_READ: {
            const ssize_t n = ::pread(m_fd, data, size_t(std::min<zip_uint64_t>(len, 1u << 30)), off_t(m_offset));
            if (n < 0) {
                zip_error_set(&m_error, ZIP_ER_READ, errno);
                return -1;
            }
            m_offset += quint64(n);
            m_read += quint64(n);
            return n;
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &m_error);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = m_size;
            st->mtime = m_mtime;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&m_error, data, len);
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = zip_source_seek_compute_offset(m_offset, m_size, data, len, &m_error);
            if (to < 0) return -1;
            m_offset = quint64(to);
            return 0;
        }
        case ZIP_SOURCE_TELL: return zip_int64_t(m_offset);
        case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_SEEKABLE;
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    int m_fd = -1;
    quint64 m_size = 0;
    time_t m_mtime = 0;
    quint64 m_offset = 0;
    quint64 m_read = 0;
    zip_error_t m_error;
};

// An archive opened for reading; the file outlives the zip library's handle.
struct ReadArchive {
    std::unique_ptr<CountedArchiveFile> file;
    ZipHandle za;
    explicit operator bool() const { return bool(za); }
};

// One entry the archive gives: its file name in the target folder and its
// index and unpacked size.
struct PlannedEntry {
    QString fileName;
    zip_uint64_t index = 0;
    quint64 size = 0;
};

// An entry that unpacks to more than kRatioFloorBytes and to more than
// kMaxRatio times `packedBytes`.
bool outgrows(quint64 unpackedBytes, quint64 packedBytes)
{
    return unpackedBytes > kRatioFloorBytes && unpackedBytes / kMaxRatio >= packedBytes;
}

// The one entry check of every archive read from outside. Fills `plan` with
// the files to extract, in order, a later entry of the same file name in
// place of an earlier one (as extracting in order would leave it); folder
// entries give nothing. False with the reason in `error`.
bool planEntries(const ReadArchive &archive, const QString &archivePath, quint64 maxBytes,
                 std::vector<PlannedEntry> &plan, QString &error)
{
    zip_t *za = archive.za.get();
    std::map<QString, size_t> slot;
    quint64 total = 0;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n > zip_int64_t(kMaxEntries)) {
        error = QStringLiteral("압축 항목이 %1개를 넘는 압축파일이라 풀지 않았습니다: ").arg(figure(kMaxEntries)) + archivePath;
        return false;
    }
    for (zip_int64_t i = 0; i < n; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char *raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
        if (!raw) {
            error = QStringLiteral("압축파일이 손상되었습니다: ") + archivePath;
            return false;
        }
        bool readable = true;
        const QString name = decodeName(raw, &readable);
        if (!readable) {
            error = QStringLiteral("압축파일에 이름을 읽을 수 없는 항목이 있어 풀지 않았습니다: ") + name;
            return false;
        }
        if (!IsSafeEntryName(name)) {
            error = QStringLiteral("압축파일에 허용되지 않는 경로가 있어 풀지 않았습니다: ") + name;
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, index, 0, &opsys, &attributes);
        const bool folderName = name.endsWith(u'/') || name.endsWith(u'\\');
        const mode_t type = opsys == ZIP_OPSYS_UNIX ? mode_t((attributes >> 16) & S_IFMT) : mode_t(0);
        // A link would be written as a small file holding its target, in
        // place of the file it names; devices and pipes are no files either.
        if (type != 0 && type != S_IFREG && !(type == S_IFDIR && folderName)) {
            error = QStringLiteral("압축파일에 일반 파일이 아닌 항목(링크 등)이 있어 풀지 않았습니다: ") + name;
            return false;
        }
        const QString fileName = EntryFileName(name);
        if (fileName.isEmpty() || folderName || type == S_IFDIR) continue;  // a folder
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = QStringLiteral("압축파일이 손상되었습니다: ") + archivePath + u'\n' + archiveText(za);
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = QStringLiteral("암호가 걸린 파일은 풀 수 없습니다: ") + name;
            return false;
        }
        if ((st.valid & ZIP_STAT_COMP_SIZE) && outgrows(st.size, st.comp_size)) {
            error = QStringLiteral("압축을 풀면 %1MB가 되는 비정상적인 압축 항목(압축 크기 %2KB)이 있어 풀지 않았습니다: %3")
                        .arg(figure(st.size >> 20), figure(quint64(st.comp_size) >> 10), name);
            return false;
        }
        total += quint64(st.size);
        if (st.size > maxBytes || total > maxBytes) {
            error = QStringLiteral("압축을 풀면 %1MB를 넘는 파일이라 풀지 않았습니다: ").arg(figure(maxBytes >> 20)) + archivePath;
            return false;
        }
        PlannedEntry entry{fileName, index, quint64(st.size)};
        const auto it = slot.find(fileName);
        if (it == slot.end()) {
            slot.emplace(fileName, plan.size());
            plan.push_back(entry);
        } else {
            plan[it->second] = entry;
        }
    }
    // Many small entries may each stay under the bound multiple; together
    // they answer to the archive's own size.
    if (outgrows(total, archive.file->size())) {
        error = QStringLiteral("압축을 풀면 %1MB가 되는 비정상적인 압축파일(파일 크기 %2KB)이라 풀지 않았습니다: %3")
                    .arg(figure(total >> 20), figure(archive.file->size() >> 10), archivePath);
        return false;
    }
    return true;
}

// Reads one planned entry to its end, handing its bytes to `sink`; the
// checksum is compared when the last bytes are read, and an entry holding
// more or fewer bytes than it declares is damaged. An entry that outgrows
// the bytes its reading really takes from the archive stops as soon as it
// does. False with the reason. Stops between its reads, throwing
// WorkInterrupted, when the program is asked to end.
bool readEntry(const ReadArchive &archive, const PlannedEntry &entry,
               const std::function<bool(const char *, qint64)> &sink, QString &error)
{
    zip_t *za = archive.za.get();
    const quint64 readBefore = archive.file->bytesRead();
    std::unique_ptr<zip_file_t, ZipFileCloser> zf(zip_fopen_index(za, entry.index, 0));
    if (!zf) {
        error = QStringLiteral("압축파일을 풀 수 없습니다: ") + entry.fileName + u'\n' + archiveText(za);
        return false;
    }
    QByteArray buf(1 << 16, Qt::Uninitialized);
    quint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(zf.get(), buf.data(), zip_uint64_t(buf.size()));
        if (got < 0) {
            error = QStringLiteral("압축파일이 손상되었습니다: ") + entry.fileName + u'\n' + fileText(zf.get());
            return false;
        }
        if (got == 0) break;
        total += quint64(got);
        if (total > entry.size) break;
        const quint64 packed = archive.file->bytesRead() - readBefore;
        if (outgrows(total, packed)) {
            error = QStringLiteral("압축을 풀면 %1MB를 넘는 비정상적인 압축 항목(실제 압축 크기 %2KB)이 있어 풀지 않았습니다: %3")
                        .arg(figure(total >> 20), figure(packed >> 10), entry.fileName);
            return false;
        }
        if (!sink(buf.constData(), got)) return false;
        StopIfTerminationPending();
    }
    if (total != entry.size) {
        error = QStringLiteral("압축파일이 손상되었습니다: ") + entry.fileName;
        return false;
    }
    return true;
}

ReadArchive openForReading(const QString &archivePath, QString &error)
{
    ReadArchive archive;
    archive.file = std::make_unique<CountedArchiveFile>();
    int code = archive.file->open(archivePath);
    if (code == ZIP_ER_OK) {
        zip_error_t zerr;
        zip_error_init(&zerr);
        if (zip_source_t *src = archive.file->source(&zerr)) {
            // No extra consistency checks: archives of other zip programs
            // often differ in harmless header details. Every entry's checksum
            // and size are checked as it is read.
            archive.za.reset(zip_open_from_source(src, ZIP_RDONLY, &zerr));
            if (!archive.za) zip_source_free(src);
        }
        code = zip_error_code_zip(&zerr);
        zip_error_fini(&zerr);
    }
    if (!archive.za) error = QStringLiteral("압축파일을 열 수 없습니다: ") + archivePath + u'\n' + ZipErrorText(code);
    return archive;
}

// Puts the files a failed extraction replaced back: each from its kept
// copy, or removed when there was none. True when every one is back.
bool putBack(const std::vector<QString> &finals, const std::vector<QString> &kept, size_t count)
{
    bool all = true;
    for (size_t i = 0; i < count; ++i) {
        const QByteArray finalName = QFile::encodeName(finals[i]);
        if (kept[i].isEmpty()) {
            all = ::unlink(finalName.constData()) == 0 && all;
        } else {
            all = std::rename(QFile::encodeName(kept[i]).constData(), finalName.constData()) == 0 && all;
        }
    }
    return all;
}

const QString kTempPrefix = QStringLiteral(".kzip-");
// Marks a folder an extraction made, until the extraction is done: the
// temporary files' prefix and process, and a tail no temporary file's
// six-character tail can be.
const QString kFolderMarkTail = QStringLiteral("-made-folder");

// A temporary file of an extraction whose process is gone: its name carries
// the process number (".kzip-<process>-XXXXXX", "-old" for a kept copy);
// an older form without one is a leftover as well. This process runs no
// extraction into a folder while it starts another there.
bool isLeftover(const QString &fileName)
{
    static const QRegularExpression withProcess(QStringLiteral("^\\.kzip-(\\d+)-"));
    const QRegularExpressionMatch m = withProcess.match(fileName);
    if (!m.hasMatch()) return true;
    bool ok = false;
    const qint64 pid = m.captured(1).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return true;
    if (pid_t(pid) == ::getpid()) return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool isFolderMark(const QString &fileName)
{
    return fileName.startsWith(kTempPrefix) && fileName.endsWith(kFolderMarkTail);
}

// Removes the leftovers in `folder`; true when one of them marked the folder
// as made by an extraction.
bool removeLeftoversIn(const QDir &folder)
{
    bool made = false;
    for (const QString &name : folder.entryList({kTempPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isLeftover(name)) continue;
        made = made || isFolderMark(name);
        QFile::remove(folder.filePath(name));
    }
    return made;
}

bool holdsLeftoverFolderMark(const QDir &folder)
{
    const QStringList names = folder.entryList({kTempPrefix + u'*' + kFolderMarkTail}, QDir::Files | QDir::Hidden);
    return std::any_of(names.cbegin(), names.cend(), isLeftover);
}

// What an extraction wrote before it stopped: removed however it stops
// short, an exception included.
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch()
    {
        removeAll(temps);
        removeAll(marks);
        for (const QString &folder : madeFolders) QDir().rmdir(folder);
    }
    // The folders from `target` up to the first that exists, made now, each
    // marked as this process's while the extraction runs: a kill leaves the
    // mark, and the folder is known for ours (RemoveLeftovers).
    bool makeFolder(const QString &target)
    {
        QStringList missing;
        for (QString f = QDir::cleanPath(target); !QFileInfo::exists(f) && !QDir(f).isRoot();
             f = QFileInfo(f).absolutePath())
            missing.prepend(f);  // outermost first
        for (const QString &folder : missing) {
            if (!QDir().mkdir(folder)) {
                if (QFileInfo(folder).isDir()) continue;  // made meanwhile by someone else: not ours
                return false;
            }
            madeFolders.prepend(folder);  // deepest first
            const QString mark = JoinPath(folder, kTempPrefix + QString::number(::getpid()) + kFolderMarkTail);
            if (QFile f(mark); f.open(QIODevice::WriteOnly)) marks.push_back(mark);
        }
        return QFileInfo(target).isDir();
    }
    // Everything written is now where it belongs.
    void keep()
    {
        temps.clear();
        removeAll(marks);
        marks.clear();
        madeFolders.clear();
    }

    std::vector<QString> temps;

private:
    std::vector<QString> marks;
    QStringList madeFolders;
};

} // namespace

void RemoveLeftovers(const QString &folder)
{
    QDir dir(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    // A folder a killed extraction made goes too once nothing but its
    // leftovers was in it, and so does each folder it made above; one that
    // holds anything else stays, without the mark.
    for (bool made = removeLeftoversIn(dir); made && !dir.isRoot();
         made = holdsLeftoverFolderMark(dir) && removeLeftoversIn(dir)) {
        const QString here = dir.absolutePath();
        if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) QDir().rmdir(here);
        dir.setPath(QFileInfo(here).absolutePath());
    }
}

ZipOutcome CheckArchive(const QString &archivePath, quint64 maxBytes)
{
    QString error;
    const ReadArchive archive = openForReading(archivePath, error);
    if (!archive) return failed(error);
    std::vector<PlannedEntry> plan;
    if (!planEntries(archive, archivePath, maxBytes, plan, error)) return failed(error);
    for (const PlannedEntry &e : plan)
        if (!readEntry(archive, e, [](const char *, qint64) { return true; }, error)) return failed(error);
    ZipOutcome ok;
    ok.ok = true;
    ok.files = int(plan.size());
    return ok;
}

ZipOutcome ExtractArchive(const QString &archivePath, const QString &targetFolder, quint64 maxBytes)
{
    const QString target = QFileInfo(targetFolder).absoluteFilePath();
    // What an extraction killed half-way left here goes first: its space
    // counts as free.
    RemoveLeftovers(target);

    QString error;
    const ReadArchive archive = openForReading(archivePath, error);
    if (!archive) return failed(error);
    zip_t *za = archive.za.get();

    // Every entry is checked before anything is written. The files being
    // replaced stay on the disk until the new ones are whole, so the disk
    // must hold the whole unpacked size besides them.
    std::vector<PlannedEntry> plan;
    if (!planEntries(archive, archivePath, maxBytes, plan, error)) return failed(error);
    quint64 needed = 0;
    for (const PlannedEntry &e : plan) needed += e.size;
    QString existing = target;
    while (!QFileInfo(existing).isDir() && !QDir(existing).isRoot()) existing = QFileInfo(existing).absolutePath();
    const QStorageInfo disk(existing);
    if (disk.isValid() && disk.isReady()) {
        error = FreeSpaceRefusal(needed, quint64(std::max<qint64>(disk.bytesAvailable(), 0)), targetFolder);
        if (!error.isEmpty()) return failed(error);
    }
    for (const PlannedEntry &e : plan) {
        if (QFileInfo(JoinPath(target, e.fileName)).isDir())
            return failed(QStringLiteral("같은 이름의 폴더가 있어 풀 수 없습니다: ") + JoinPath(target, e.fileName));
    }
    Scratch scratch;
    if (!scratch.makeFolder(target)) return failed(QStringLiteral("폴더를 만들 수 없습니다: ") + targetFolder);

    // Each file goes to a temporary file in the target folder first; its
    // name tells a later extraction whether its process still runs.
    const QString tempTemplate = JoinPath(target, kTempPrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    std::vector<QString> finals;
    for (const PlannedEntry &e : plan) {
        const QString finalPath = JoinPath(target, e.fileName);
        QTemporaryFile tmp(tempTemplate);
        tmp.setAutoRemove(true);
        if (!tmp.open()) return failed(QStringLiteral("파일을 쓸 수 없습니다: ") + finalPath);
        const bool read = readEntry(archive, e, [&](const char *data, qint64 size) {
            if (tmp.write(data, size) == size) return true;
            error = QStringLiteral("파일을 쓸 수 없습니다: ") + finalPath;
            return false;
        }, error);
        if (!read || !tmp.flush()) {
            if (read) error = QStringLiteral("파일을 쓸 수 없습니다: ") + finalPath;
            return failed(error);
        }
        ::fchmod(tmp.handle(), modeFor(za, e.index, finalPath));
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, e.index, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
            tmp.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(st.mtime)), QFileDevice::FileModificationTime);
        tmp.close();
        tmp.setAutoRemove(false);
        scratch.temps.push_back(tmp.fileName());
        finals.push_back(finalPath);
    }
    std::vector<QString> &temps = scratch.temps;

    // Every file is whole: keep a second name of each file being replaced,
    // then put the new files in place. rename() replaces a file (or a link)
    // in one step and never writes through a link.
    std::vector<QString> kept(finals.size());
    for (size_t i = 0; i < finals.size(); ++i) {
        struct stat st{};
        if (::lstat(QFile::encodeName(finals[i]).constData(), &st) != 0) continue;
        const QString keep = temps[i] + QStringLiteral("-old");
        if (::link(QFile::encodeName(finals[i]).constData(), QFile::encodeName(keep).constData()) != 0) {
            for (size_t j = 0; j < i; ++j)
                if (!kept[j].isEmpty()) QFile::remove(kept[j]);
            return failed(QStringLiteral("파일을 바꿀 수 없습니다: ") + finals[i]);
        }
        kept[i] = keep;
    }
    for (size_t i = 0; i < temps.size(); ++i) {
        if (std::rename(QFile::encodeName(temps[i]).constData(), QFile::encodeName(finals[i]).constData()) != 0) {
            ZipOutcome o = failed(QStringLiteral("파일을 바꿀 수 없습니다: ") + finals[i]);
            o.changed = !putBack(finals, kept, i);
            for (size_t j = i; j < kept.size(); ++j)
                if (!kept[j].isEmpty()) QFile::remove(kept[j]);
            temps.erase(temps.begin(), temps.begin() + long(i));
            return o;
        }
    }
    for (const QString &k : kept)
        if (!k.isEmpty()) QFile::remove(k);
    const int files = int(temps.size());
    scratch.keep();

    ZipOutcome ok;
    ok.ok = true;
    ok.files = files;
    return ok;
}

QString FreeSpaceRefusal(quint64 neededBytes, quint64 freeBytes, const QString &targetFolder)
{
    if (neededBytes <= freeBytes) return QString();
    // Megabytes rounded up, so a shortfall never reads as equal figures.
    const auto mb = [](quint64 bytes) { return (bytes + (quint64(1) << 20) - 1) >> 20; };
    return QStringLiteral("디스크 공간이 부족하여 압축을 풀지 않았습니다. 필요한 공간 %1MB, 남은 공간 %2MB: %3")
        .arg(mb(neededBytes)).arg(freeBytes >> 20).arg(targetFolder);
}

QString ZipErrorText(int code)
{
    switch (code) {
    case ZIP_ER_OK: return QString();
    case ZIP_ER_MULTIDISK: return QStringLiteral("여러 개로 나뉜 압축파일은 풀 수 없습니다.");
    case ZIP_ER_RENAME: return QStringLiteral("임시 파일의 이름을 바꿀 수 없습니다.");
    case ZIP_ER_CLOSE: return QStringLiteral("압축파일을 닫을 수 없습니다.");
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_READ: return QStringLiteral("파일을 읽을 수 없습니다.");
    case ZIP_ER_WRITE: return QStringLiteral("파일을 쓸 수 없습니다.");
    case ZIP_ER_CRC: return QStringLiteral("CRC 검사 오류: 압축된 내용이 손상되었습니다.");
    case ZIP_ER_NOENT: return QStringLiteral("파일이 없습니다.");
    case ZIP_ER_EXISTS: return QStringLiteral("같은 이름의 파일이 이미 있습니다.");
    case ZIP_ER_OPEN: return QStringLiteral("파일을 열 수 없습니다.");
    case ZIP_ER_TMPOPEN: return QStringLiteral("임시 파일을 만들 수 없습니다.");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("압축된 내용이 손상되었습니다.");
    case ZIP_ER_MEMORY: return QStringLiteral("메모리가 부족합니다.");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("지원하지 않는 압축 방식입니다.");
    case ZIP_ER_EOF: return QStringLiteral("압축파일이 중간에 끊겼습니다.");
    case ZIP_ER_NOZIP: return QStringLiteral("압축(zip) 파일이 아닙니다.");
    case ZIP_ER_INCONS: return QStringLiteral("압축파일의 구조가 맞지 않습니다(손상된 파일).");
    case ZIP_ER_REMOVE: return QStringLiteral("파일을 지울 수 없습니다.");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("암호가 걸린 압축파일은 풀 수 없습니다.");
    case ZIP_ER_RDONLY: return QStringLiteral("읽기 전용 압축파일입니다.");
    default: return QStringLiteral("압축 처리 오류입니다. (코드 %1)").arg(code);
    }
}

} // namespace zip_layer
