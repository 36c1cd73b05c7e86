#pragma once
// The record-file layer's templates: reading and checking a whole file of
// fixed-size records, and writing one through a temporary file. Included by
// each library that instantiates DocumentFile and RecordFileWriter for a
// record of its own. A record type gives: kSize, Row, data(), textsFit(),
// isHeader(), headerName(), headerRowCount(), header(name, count),
// toRow(), mveSlot() and assign(row, mveSlot, error).

#include "document_file.h"
#include "number_field.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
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

inline QString truncated(const QString &path, qint64 announced, qint64 held)
{
    return QStringLiteral("%1\n파일이 잘려 있어 열 수 없습니다. (자료 %2개 중 %3개만 남아 있음)")
        .arg(shown(path)).arg(announced).arg(held);
}

// The most rows a document file may hold. A file is read whole into memory
// and checked before its rows go into the work table in one transaction, so
// a file many times the largest real document would take the memory and
// minutes before any row shows; no save of this program writes one.
inline constexpr qint64 kMaxDocumentRows = 500'000;

// A count or size as the messages show figures: "500,000".
inline QString figure(qint64 n) { return GroupedNumber(QString::number(n)); }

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

// Reads the whole records of `path` into `records`, in one buffer and one
// pass; a trailing partial record is left out. Before any byte past the
// first record is read, the file's size is held against the bound above and
// a header in front against the records the file can hold. Every record is
// checked for texts that overrun their fields, the mark of a damaged file
// or a file of another kind.
template <class Rec>
FileResult readRecords(const QString &path, std::vector<Rec> &records)
{
    records.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return FileResult::failure(cannotOpen(path));
    const qint64 whole = file.size() / Rec::kSize;
    if (whole > kMaxDocumentRows + 1) return FileResult::failure(tooLarge<Rec>(path, file.size()));
    std::vector<Rec> read;
    read.reserve(size_t(whole));
    preferLargePages(read.data(), size_t(whole) * Rec::kSize);
    read.resize(size_t(whole));
    if (whole > 0) {
        if (file.read(read.front().data(), Rec::kSize) != Rec::kSize) return FileResult::failure(cannotRead(path));
        if (const Rec &first = read.front(); first.isHeader() && first.headerRowCount() > whole - 1)
            return FileResult::failure(truncated(path, first.headerRowCount(), whole - 1));
        const qint64 rest = (whole - 1) * Rec::kSize;
        if (rest > 0 && file.read(read[1].data(), rest) != rest) return FileResult::failure(cannotRead(path));
    }
    for (size_t i = 0; i < read.size(); ++i) {
        if (!read[i].textsFit())
            return FileResult::failure(
                QStringLiteral("%1\n파일이 손상되었거나 이 프로그램의 파일이 아닙니다. (%2번째 기록)")
                    .arg(shown(path)).arg(qint64(i) + 1));
    }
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

template <class Rec>
FileResult RecordFileWriter<Rec>::beginDocument(const QString &path, const QString &projectName,
                                                qint64 rowCount, ProgressFn progress)
{
    if (rowCount < 0 || rowCount > INT32_MAX) return fail(detail::notSaved(path));
    // A file no reader would open again must not replace a good one.
    if (rowCount > detail::kMaxDocumentRows)
        return fail(QStringLiteral("%1\n자료가 %2개로, 문서 파일 하나에 담을 수 있는 %3개를 넘어 다시 열 수 없게 됩니다.\n"
                                   "파일을 저장하지 못했습니다. 기존 파일은 그대로 남아 있습니다.")
                        .arg(detail::shown(path), detail::figure(rowCount), detail::figure(detail::kMaxDocumentRows)));
    if (FileResult r = begin(path); !r) return r;
    expected_ = rowCount;
    gauge_ = std::make_unique<Gauge>(std::move(progress), rowCount);
    const Rec header = Rec::header(projectName, int(rowCount));
    if (file_->write(header.data(), Rec::kSize) != Rec::kSize) return writeFailure();
    return FileResult::success();
}

template <class Rec>
FileResult RecordFileWriter<Rec>::beginTransfer(const QString &path)
{
    expected_ = -1;
    return begin(path);
}

template <class Rec>
FileResult RecordFileWriter<Rec>::add(const Row &row, const QString &mveSlot)
{
    if (!file_ || failed_) return FileResult::failure(detail::notSaved(path_));
    if (expected_ >= 0 && written_ >= expected_) return writeFailure();
    Rec rec;
    docrec::EncodeError error;
    if (!rec.assign(row, mveSlot, &error))
        return fail(QStringLiteral("%1\n%2번째 자료의 %3 값(%4)이 너무 커서 파일에 담을 수 없습니다.\n"
                                   "파일을 저장하지 못했습니다. 기존 파일은 그대로 남아 있습니다.")
                        .arg(detail::shown(path_)).arg(written_ + 1).arg(error.column)
                        .arg(error.value, 0, 'g', 17));
    if (file_->write(rec.data(), Rec::kSize) != Rec::kSize) return writeFailure();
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
