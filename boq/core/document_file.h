#pragma once
// Reading and writing the files of fixed-size records: BOQ documents
// (".Jaxo", TBoqFileRec), change-BOQ documents (".Cms", TChangeFileRec) and
// the transfer file TmPeople.Tmp (rows only, either record).
//
// A document file is a header record followed by one record per row of the
// work table. Writing never puts the previous file at risk: the records go
// into a temporary file beside it, which replaces the old file only once the
// whole write succeeded. Reading takes in and checks the whole file before
// anyone sees a row, so a damaged or cut-off file is refused with a message
// and the open document stays as it was.
//
// Nothing here shows a window: failures come back as the Korean message to
// show, progress goes to a callback (the wait gauge).

#include "document_record.h"
#include "user_message.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFile;
class QSaveFile;

namespace boqfile {

// Receives the gauge position, 0..100; called only when it changes.
using ProgressFn = std::function<void(int percent)>;

// The outcome of a file step: ok, or the message for the user.
struct FileResult {
    bool ok = true;
    QString message;

    static FileResult success() { return {}; }
    static FileResult failure(const QString &message) { return {false, message}; }
    explicit operator bool() const { return ok; }
};

// Turns "i of n done" into gauge positions, reporting only changes.
class Gauge {
public:
    Gauge(ProgressFn fn, qint64 total) : fn_(std::move(fn)), total_(total > 0 ? total : 1) {}
    // (done × 100) div total, held at 100.
    void step(qint64 done);

private:
    ProgressFn fn_;
    qint64 total_;
    int last_ = -1;
};

// A document file checked whole before anyone sees a row; rows are decoded
// on demand, so a caller can stream them into the work table without a
// second copy.
template <class Rec>
class DocumentFile {
public:
    using Row = typename Rec::Row;

    // Reads and checks every record of `path` and keeps them. Refused: a file
    // that cannot be read, one shorter than a record, one of more rows than a
    // document may hold, one whose texts overrun their fields, and one with
    // fewer rows than its header announces (a header in front is checked
    // before the rest is read). A trailing partial record is ignored.
    FileResult load(const QString &path);
    // The same checks, a block at a time, keeping only the file open and a
    // checksum of each block: the rows are read again by forEachRow. A
    // document of 100,000 rows is 45 MB that need not stay in memory while
    // the work table takes it.
    FileResult open(const QString &path);
    // Every row in order, to `take(Row &&)`; from the records held, or read
    // again from the opened file. Refused when the opened file no longer
    // holds what was checked (another program wrote into it meanwhile).
    template <class Take>
    FileResult forEachRow(Take &&take) const;

    // The last header record seen (its position does not matter).
    bool hasHeader() const { return hasHeader_; }
    QString projectName() const { return projectName_; }
    // Rows the header announces; 0 without a header or when it says 0.
    int announcedRows() const { return announced_; }
    // The count the gauge runs against: the header's, or 100.
    qint64 gaugeTotal() const { return announced_ > 0 ? announced_ : 100; }

    qsizetype rowCount() const { return opened_ ? openedRows_ : qsizetype(rowRecords_.size()); }
    // The records held, after load() only.
    const Rec &rowRecord(qsizetype i) const { return rowRecords_[size_t(i)]; }
    Row row(qsizetype i) const { return rowRecord(i).toRow(); }
    std::vector<Row> rows() const;

private:
    FileResult readAgain(const std::function<void(const Rec &)> &each) const;

    std::vector<Rec> rowRecords_;
    std::shared_ptr<QFile> opened_;   // after open(): read again by forEachRow
    QString path_;
    qsizetype openedRows_ = 0;
    std::vector<quint32> blockSums_;
    bool hasHeader_ = false;
    QString projectName_;
    int announced_ = 0;
};

template <class Rec>
template <class Take>
FileResult DocumentFile<Rec>::forEachRow(Take &&take) const
{
    if (!opened_) {
        for (const Rec &rec : rowRecords_) take(rec.toRow());
        return FileResult::success();
    }
    return readAgain([&](const Rec &rec) { take(rec.toRow()); });
}

using BoqDocumentFile = DocumentFile<TBoqFileRec>;
using ChangeDocumentFile = DocumentFile<TChangeFileRec>;

// Writes one record file through a temporary file in the target's folder.
// Either commit() succeeds and the target holds the new records, or the
// target is left exactly as it was.
template <class Rec>
class RecordFileWriter {
public:
    using Row = typename Rec::Row;

    RecordFileWriter();
    ~RecordFileWriter();   // discards an uncommitted write
    RecordFileWriter(const RecordFileWriter &) = delete;
    RecordFileWriter &operator=(const RecordFileWriter &) = delete;

    // Starts a document: the header record, then `rowCount` rows must follow.
    FileResult beginDocument(const QString &path, const QString &projectName, qint64 rowCount,
                             ProgressFn progress = {});
    // Starts a document whose rows are counted as they come: the header
    // gets their number at commit(). The gauge runs against `gaugeTotal`
    // (rows expected, or 0 when none are known).
    FileResult beginCountedDocument(const QString &path, const QString &projectName, ProgressFn progress,
                                    qint64 gaugeTotal);
    // Starts a transfer file: rows only, as many as come.
    FileResult beginTransfer(const QString &path);
    // One row. `mveSlot` fills the MVE slot of a BOQ record (the copy kind of
    // a branch copy; empty otherwise); a change record always carries the
    // row's own MVE.
    FileResult add(const Row &row, const QString &mveSlot = QString());
    // One row its caller encoded.
    FileResult add(const Rec &record);
    // Ends the write for a row whose value `error` could not be encoded; the
    // message names the row by `rowName`.
    FileResult refuse(const QString &rowName, const docrec::EncodeError &error);
    // Replaces the target with the written file.
    FileResult commit();
    qint64 rowsWritten() const { return written_; }

private:
    FileResult begin(const QString &path);
    FileResult fail(const QString &message);
    FileResult writeFailure();

    std::unique_ptr<QSaveFile> file_;
    QString path_;
    static constexpr qint64 kTransfer = -1, kCounted = -2;
    qint64 expected_ = kTransfer;   // or the count the header announced
    QString projectName_;           // kCounted: for the header written at commit
    qint64 written_ = 0;
    std::unique_ptr<Gauge> gauge_;
    bool failed_ = false;
};

// The kinds of document file, each named by its own extension.
enum class DocumentKind { Boq, Change, Progress };
// ".Jaxo", ".Cms", ".Mcs".
QString DocumentExtension(DocumentKind kind);
// The file a document of `kind` is saved to when the user chose `chosen`:
// a name without the kind's extension gets it. Empty, with `refusal` set to
// the message for the user, when `chosen` names a document of another kind:
// its file would be replaced by records no reader of that kind takes.
QString DocumentSaveName(const QString &chosen, DocumentKind kind, QString *refusal);
// The file "save as" writes a document of `kind` to, saved until now as
// `current`, when the user chose `chosen` in a file dialog that asked
// nothing: DocumentSaveName's name. A refusal is told through `ask` (Info);
// a name of another file that exists is asked about through `ask`
// (Confirm), once, whatever the user typed the extension or not. Empty when
// refused or not confirmed.
QString SaveAsTarget(const QString &chosen, DocumentKind kind, const QString &current, const MessageHandler &ask);

// After `document` was read: the message that tells which of its texts
// show characters code page 949 cannot read (U+FFFD) and cannot keep their
// bytes on the next save; empty when there are none.
QString UnkeptTextsNotice(WorkDocument &document);

// Whole-file conveniences. They read and write the texts of the open BOQ
// or change BOQ (BoqDocument).
FileResult writeBoqDocument(const QString &path, const QString &projectName,
                            const std::vector<BoqRow> &rows, ProgressFn progress = {});
FileResult writeChangeDocument(const QString &path, const QString &projectName,
                               const std::vector<ChangeRow> &rows, ProgressFn progress = {});

// The transfer file: rows only. A BOQ transfer may carry one copy kind in
// the MVE slot of every record (the tree's branch copy).
FileResult writeBoqTransfer(const QString &path, const std::vector<BoqRow> &rows,
                            const QString &copyKind = QString());
FileResult writeChangeTransfer(const QString &path, const std::vector<ChangeRow> &rows);

// Reads a transfer file: every whole record is a row (MVE "F"); `mveSlots`,
// when given, receives each record's MVE slot as written.
FileResult readBoqTransfer(const QString &path, std::vector<BoqRow> &rows,
                           std::vector<QString> *mveSlots = nullptr);
FileResult readChangeTransfer(const QString &path, std::vector<ChangeRow> &rows,
                              std::vector<QString> *mveSlots = nullptr);

} // namespace boqfile
