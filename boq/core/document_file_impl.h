#pragma once
// The record-file layer's templates: reading and checking a whole file of
// fixed-size records, and writing one through a temporary file. Included by
// each library that instantiates DocumentFile and RecordFileWriter for a
// record of its own. A record type gives: kSize, Row, data(), textsFit(),
// isHeader(), headerName(), headerRowCount(), header(name, count),
// toRow(), mveSlot() and assign(row, mveSlot, error).

#include "document_file.h"
#include "number_field.h"
#include "row_headings.h"

#include <QDir>
#include <QLocale>
#include <QFile>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace boqfile {
namespace detail {

inline QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

inline QString cannotOpen(const QString &path)
{
    return QStringLiteral("%1\n파일을 열 수 없습니다.").arg(shown(path));
}

inline QString cannotRead(const QString &path)
{
    return QStringLiteral("%1\n파일을 읽는 중 오류가 발생했습니다.").arg(shown(path));
}

inline QString notSaved(const QString &path)
{
    return QStringLiteral("%1\n파일을 저장하지 못했습니다. 기존 파일은 그대로 남아 있습니다.").arg(shown(path));
}

// Asks for large pages behind a big buffer about to be filled: a 100,000-row
// document is tens of megabytes, and touching it page by page costs more
// than reading it.
inline void preferLargePages(void *data, size_t bytes)
{
#ifdef __linux__
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// The most rows a document file may hold. A file is read whole into memory
// and checked before its rows go into the work table in one transaction, so
// a file many times the largest real document would take the memory and
// minutes before any row shows; no save of this program writes one.
inline constexpr qint64 kMaxDocumentRows = 500'000;

// A count or size as the messages show figures: "500,000".
inline QString figure(qint64 n) { return GroupedNumber(QString::number(n)); }

inline QString truncated(const QString &path, qint64 announced, qint64 held)
{
    return QStringLiteral("%1\n파일이 잘려 있어 열 수 없습니다. (자료 %2개 중 %3개만 남아 있음)")
        .arg(shown(path), figure(announced), figure(held));
}

template <class Rec>
QString tooLarge(const QString &path, qint64 bytes)
{
    constexpr qint64 mb = 1024 * 1024;
    return QStringLiteral("%1\n파일이 너무 커서 열 수 없습니다. (%2 MB)\n"
                          "문서 파일은 자료 %3개, %4 MB까지 열 수 있습니다. 파일 전체를 메모리에 읽어 검사한 뒤 "
                          "작업 데이터베이스로 옮기므로, 이보다 큰 파일은 메모리가 모자라거나 몇 분씩 걸립니다. "
                          "이 프로그램은 이보다 큰 문서를 저장하지 않으므로, 손상되었거나 다른 종류의 파일입니다.")
        .arg(shown(path), figure((bytes + mb - 1) / mb), figure(kMaxDocumentRows),
             figure((kMaxDocumentRows + 1) * Rec::kSize / mb));
}

inline QString changedWhileOpening(const QString &path)
{
    return QStringLiteral("%1\n파일을 여는 동안 다른 프로그램이 파일을 바꾸었습니다. 열려 있던 작업은 그대로 남아 "
                          "있습니다. 다시 열어 보십시오.")
        .arg(shown(path));
}

// Records read and checked at a time: a block is a fraction of a megabyte.
inline constexpr qint64 kBlockRecords = 1024;

inline quint32 blockSum(const char *data, qint64 bytes)
{
    return quint32(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(data), size_t(bytes)));
}

// Reads the whole records of `file` from its start and hands them to
// `take(first record, count)`: with `whole`, all at once in `buffer`, else a
// block at a time (the first record alone, then kBlockRecords); a trailing
// partial record is left out. Before any byte past the first record is
// read, the file's size is held against the bound above and a header in
// front against the records the file can hold. Every record is checked for
// texts that overrun their fields, the mark of a damaged file or a file of
// another kind.
template <class Rec, class Take>
FileResult scanRecords(QFile &file, const QString &path, std::vector<Rec> &buffer, bool whole, Take &&take)
{
    const qint64 records = file.size() / Rec::kSize;
    if (records > kMaxDocumentRows + 1) return FileResult::failure(tooLarge<Rec>(path, file.size()));
    if (!file.seek(0)) return FileResult::failure(cannotRead(path));
    buffer.clear();
    if (whole) {
        buffer.reserve(size_t(records));
        preferLargePages(buffer.data(), size_t(records) * Rec::kSize);
    }
    buffer.resize(size_t(whole ? records : std::min(kBlockRecords, records)));
    for (qint64 first = 0; first < records;) {
        const qint64 count = first == 0 ? 1 : std::min(whole ? records - first : kBlockRecords, records - first);
        Rec *block = buffer.data() + (whole ? first : 0);
        if (file.read(block->data(), count * Rec::kSize) != count * Rec::kSize)
            return FileResult::failure(cannotRead(path));
        if (first == 0 && block->isHeader() && block->headerRowCount() > records - 1)
            return FileResult::failure(truncated(path, block->headerRowCount(), records - 1));
        for (qint64 i = 0; i < count; ++i) {
            if (!block[i].textsFit())
                return FileResult::failure(
                    QStringLiteral("%1\n파일이 손상되었거나 이 프로그램의 파일이 아닙니다. (%2번째 기록)")
                        .arg(shown(path)).arg(first + i + 1));
        }
        if (FileResult r = take(static_cast<const Rec *>(block), count); !r) return r;
        first += count;
    }
    return FileResult::success();
}

// Reads the whole records of `path` into `records`, in one buffer.
template <class Rec>
FileResult readRecords(const QString &path, std::vector<Rec> &records)
{
    records.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return FileResult::failure(cannotOpen(path));
    std::vector<Rec> read;
    if (FileResult r = scanRecords(file, path, read, true, [](const Rec *, qint64) { return FileResult::success(); });
        !r)
        return r;
    records = std::move(read);
    return FileResult::success();
}

} // namespace detail

// ---------------------------------------------------------------- reading

template <class Rec>
FileResult DocumentFile<Rec>::load(const QString &path)
{
    *this = DocumentFile();
    docrec::TakeUnkeptTexts();   // the notice after a load tells of this file only
    DocumentFile doc;
    if (FileResult r = detail::readRecords(path, doc.rowRecords_); !r) return r;
    // Every writer puts a header first: a file without one whole record is
    // what a broken copy or an interrupted save leaves behind.
    if (doc.rowRecords_.empty())
        return FileResult::failure(
            QStringLiteral("%1\n파일이 비어 있거나 잘려 있어 열 수 없습니다.").arg(detail::shown(path)));

    // The header records leave the buffer in place: the rows close up
    // behind them, in their order, without a second copy of the file.
    size_t kept = 0;
    for (size_t i = 0; i < doc.rowRecords_.size(); ++i) {
        const Rec &rec = doc.rowRecords_[i];
        if (rec.isHeader()) {
            doc.hasHeader_ = true;
            doc.projectName_ = rec.headerName();
            doc.announced_ = std::max(0, rec.headerRowCount());
        } else {
            if (kept != i) doc.rowRecords_[kept] = rec;
            ++kept;
        }
    }
    doc.rowRecords_.resize(kept);
    if (doc.hasHeader_ && doc.rowCount() < doc.announced_)
        return FileResult::failure(detail::truncated(path, doc.announced_, doc.rowCount()));
    *this = std::move(doc);
    return FileResult::success();
}

template <class Rec>
FileResult DocumentFile<Rec>::open(const QString &path)
{
    *this = DocumentFile();
    docrec::TakeUnkeptTexts();   // the notice after a load tells of this file only
    DocumentFile doc;
    doc.path_ = path;
    // Kept open: a save of another program replaces the file by renaming,
    // and this one still reads what it checked.
    doc.opened_ = std::make_shared<QFile>(path);
    if (!doc.opened_->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return FileResult::failure(detail::cannotOpen(path));
    std::vector<Rec> block;
    qint64 records = 0;
    const FileResult scanned =
        detail::scanRecords(*doc.opened_, path, block, false, [&](const Rec *recs, qint64 count) {
            for (qint64 i = 0; i < count; ++i) {
                if (recs[i].isHeader()) {
                    doc.hasHeader_ = true;
                    doc.projectName_ = recs[i].headerName();
                    doc.announced_ = std::max(0, recs[i].headerRowCount());
                } else {
                    ++doc.openedRows_;
                }
            }
            records += count;
            doc.blockSums_.push_back(detail::blockSum(recs->data(), count * Rec::kSize));
            return FileResult::success();
        });
    if (!scanned) return scanned;
    if (records == 0)
        return FileResult::failure(
            QStringLiteral("%1\n파일이 비어 있거나 잘려 있어 열 수 없습니다.").arg(detail::shown(path)));
    if (doc.hasHeader_ && doc.openedRows_ < doc.announced_)
        return FileResult::failure(detail::truncated(path, doc.announced_, doc.openedRows_));
    *this = std::move(doc);
    return FileResult::success();
}

template <class Rec>
FileResult DocumentFile<Rec>::readAgain(const std::function<void(const Rec &)> &each) const
{
    std::vector<Rec> block;
    size_t at = 0;
    const FileResult read = detail::scanRecords(*opened_, path_, block, false, [&](const Rec *recs, qint64 count) {
        if (at >= blockSums_.size() || detail::blockSum(recs->data(), count * Rec::kSize) != blockSums_[at++])
            return FileResult::failure(detail::changedWhileOpening(path_));
        for (qint64 i = 0; i < count; ++i)
            if (!recs[i].isHeader()) each(recs[i]);
        return FileResult::success();
    });
    // The file passed every check when it was opened: a check it fails now
    // is a change as well.
    if (!read && read.message == detail::cannotRead(path_)) return read;
    if (!read || at != blockSums_.size()) return FileResult::failure(detail::changedWhileOpening(path_));
    return FileResult::success();
}

template <class Rec>
std::vector<typename Rec::Row> DocumentFile<Rec>::rows() const
{
    std::vector<Row> out;
    out.reserve(rowRecords_.size());
    for (const Rec &rec : rowRecords_) out.push_back(rec.toRow());
    return out;
}

// ---------------------------------------------------------------- writing

template <class Rec>
RecordFileWriter<Rec>::RecordFileWriter() = default;

template <class Rec>
RecordFileWriter<Rec>::~RecordFileWriter()
{
    if (file_) file_->cancelWriting();
}

template <class Rec>
FileResult RecordFileWriter<Rec>::begin(const QString &path)
{
    if (file_) file_->cancelWriting();
    path_ = path;
    written_ = 0;
    failed_ = false;
    gauge_.reset();
    file_ = std::make_unique<QSaveFile>(path);
    // No writing in place, ever: without a temporary file beside the
    // target the old document would be at stake.
    file_->setDirectWriteFallback(false);
    if (!file_->open(QIODevice::WriteOnly)) {
        file_.reset();
        failed_ = true;
        return FileResult::failure(QStringLiteral("%1\n파일을 만들 수 없습니다.").arg(detail::shown(path)));
    }
    return FileResult::success();
}

template <class Rec>
FileResult RecordFileWriter<Rec>::fail(const QString &message)
{
    if (file_) file_->cancelWriting();
    file_.reset();
    failed_ = true;
    return FileResult::failure(message);
}

template <class Rec>
FileResult RecordFileWriter<Rec>::writeFailure()
{
    return fail(detail::notSaved(path_));
}

namespace detail {

// A file no reader would open again must not replace a good one.
inline QString tooManyRows(const QString &path, qint64 rowCount)
{
    return QStringLiteral("%1\n자료가 %2개로, 문서 파일 하나에 담을 수 있는 %3개를 넘어 다시 열 수 없게 됩니다.\n"
                          "파일을 저장하지 못했습니다. 기존 파일은 그대로 남아 있습니다.")
        .arg(shown(path), figure(rowCount), figure(kMaxDocumentRows));
}

} // namespace detail

template <class Rec>
FileResult RecordFileWriter<Rec>::beginDocument(const QString &path, const QString &projectName,
                                                qint64 rowCount, ProgressFn progress)
{
    if (rowCount < 0 || rowCount > INT32_MAX) return fail(detail::notSaved(path));
    if (rowCount > detail::kMaxDocumentRows) return fail(detail::tooManyRows(path, rowCount));
    if (FileResult r = begin(path); !r) return r;
    expected_ = rowCount;
    gauge_ = std::make_unique<Gauge>(std::move(progress), rowCount);
    const Rec header = Rec::header(projectName, int(rowCount));
    if (file_->write(header.data(), Rec::kSize) != Rec::kSize) return writeFailure();
    return FileResult::success();
}

template <class Rec>
FileResult RecordFileWriter<Rec>::beginCountedDocument(const QString &path, const QString &projectName,
                                                       ProgressFn progress, qint64 gaugeTotal)
{
    if (FileResult r = begin(path); !r) return r;
    expected_ = kCounted;
    projectName_ = projectName;
    gauge_ = std::make_unique<Gauge>(std::move(progress), gaugeTotal > 0 ? gaugeTotal : 100);
    // The header's place: it is written again with the count at commit.
    const Rec header = Rec::header(projectName, 0);
    if (file_->write(header.data(), Rec::kSize) != Rec::kSize) return writeFailure();
    return FileResult::success();
}

template <class Rec>
FileResult RecordFileWriter<Rec>::beginTransfer(const QString &path)
{
    expected_ = kTransfer;
    return begin(path);
}

template <class Rec>
FileResult RecordFileWriter<Rec>::add(const Row &row, const QString &mveSlot)
{
    Rec rec;
    docrec::EncodeError error;
    if (!rec.assign(row, mveSlot, &error)) return refuse(row.NAME, error);
    return add(rec);
}

template <class Rec>
FileResult RecordFileWriter<Rec>::refuse(const QString &rowName, const docrec::EncodeError &error)
{
    if (!file_ || failed_) return FileResult::failure(detail::notSaved(path_));
    return fail(QStringLiteral("%1\n%2번째 자료('%3')의 %4 값(%5)이 너무 커서 파일에 담을 수 없습니다.\n"
                               "파일을 저장하지 못했습니다. 기존 파일은 그대로 남아 있습니다.")
                    .arg(detail::shown(path_), detail::figure(written_ + 1), rowName.trimmed(),
                         RowColumnHeading(error.column),
                         std::abs(error.value) < 1e18 ? QLocale(QLocale::English).toString(error.value, 'f', 2)
                                                      : QLocale(QLocale::English).toString(error.value, 'g', 6)));
}

template <class Rec>
FileResult RecordFileWriter<Rec>::add(const Rec &record)
{
    if (!file_ || failed_) return FileResult::failure(detail::notSaved(path_));
    if (expected_ >= 0 && written_ >= expected_) return writeFailure();
    if (file_->write(record.data(), Rec::kSize) != Rec::kSize) return writeFailure();
    ++written_;
    if (gauge_) gauge_->step(written_);
    return FileResult::success();
}

template <class Rec>
FileResult RecordFileWriter<Rec>::commit()
{
    if (!file_ || failed_) return FileResult::failure(detail::notSaved(path_));
    // The header announced a count; a file with fewer rows would be refused
    // by every reader, so it must never replace a good one.
    if (expected_ >= 0 && written_ != expected_) return writeFailure();
    if (expected_ == kCounted) {
        if (written_ > detail::kMaxDocumentRows) return fail(detail::tooManyRows(path_, written_));
        const Rec header = Rec::header(projectName_, int(written_));
        if (!file_->seek(0) || file_->write(header.data(), Rec::kSize) != Rec::kSize) return writeFailure();
    }
    if (!file_->commit()) {
        file_.reset();
        failed_ = true;
        return FileResult::failure(detail::notSaved(path_));
    }
    file_.reset();
    return FileResult::success();
}

// ---------------------------------------------------------------- whole files

namespace detail {

template <class Rec>
FileResult writeDocument(const QString &path, const QString &projectName,
                         const std::vector<typename Rec::Row> &rows, ProgressFn progress)
{
    RecordFileWriter<Rec> writer;
    if (FileResult r = writer.beginDocument(path, projectName, qint64(rows.size()), std::move(progress)); !r)
        return r;
    for (const auto &row : rows)
        if (FileResult r = writer.add(row); !r) return r;
    return writer.commit();
}

template <class Rec>
FileResult writeTransfer(const QString &path, const std::vector<typename Rec::Row> &rows,
                         const QString &slot)
{
    RecordFileWriter<Rec> writer;
    if (FileResult r = writer.beginTransfer(path); !r) return r;
    for (const auto &row : rows)
        if (FileResult r = writer.add(row, slot); !r) return r;
    return writer.commit();
}

template <class Rec>
FileResult readTransfer(const QString &path, std::vector<typename Rec::Row> &rows,
                        std::vector<QString> *mveSlots)
{
    rows.clear();
    if (mveSlots) mveSlots->clear();
    std::vector<Rec> records;
    if (FileResult r = detail::readRecords(path, records); !r) return r;
    rows.reserve(records.size());
    for (const Rec &rec : records) {
        rows.push_back(rec.toRow());
        if (mveSlots) mveSlots->push_back(rec.mveSlot());
    }
    return FileResult::success();
}

} // namespace detail

} // namespace boqfile
