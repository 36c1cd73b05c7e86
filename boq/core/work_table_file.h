#pragma once
// Moving a document between its file and the work table: NDTAIL for a BOQ,
// NCHNUS for a change BOQ.
//
// Loading replaces the whole table in one transaction, from a file that has
// already been read and checked whole (DocumentFile::load): either every row
// of the file is in the table, or the table is exactly as it was and the open
// document stays usable. Every row goes in through one prepared statement.
// A large load has the table's indexes built once from the loaded rows
// instead of kept up row by row; they are on again after any load.
//
// Saving reads the table in one consistent snapshot, in the order the table
// delivers its rows (every record carries its own codes and order number),
// and writes the file through RecordFileWriter, so the previous file survives
// any failure.

#include "document_file.h"

namespace db {
class Database;
}

namespace boqfile {

// Empties NDTAIL and inserts every row of `doc`, all in one transaction.
FileResult loadBoqDocument(db::Database &work, const BoqDocumentFile &doc, ProgressFn progress = {});
// Empties NCHNUS and inserts every row of `doc`, all in one transaction.
FileResult loadChangeDocument(db::Database &work, const ChangeDocumentFile &doc, ProgressFn progress = {});

// A BOQ row as it starts a change BOQ: the after-change values equal the
// before-change ones, a breakdown-priced item ("D") becomes a typed-in item
// ("N") with an empty remark, and the row is unmarked.
ChangeRow changeRowFromBoq(const BoqRow &row);
// Starts a change BOQ from a BOQ document: empties NCHNUS and inserts every
// row of `doc` except the breakdown lines (the change BOQ has none), each
// through changeRowFromBoq, in one transaction.
FileResult startChangeFromBoq(db::Database &work, const BoqDocumentFile &doc, ProgressFn progress = {});

enum class SaveStatus {
    Saved,
    NothingToSave,   // the top-level list is empty: no file written
    Failed,
};

struct SaveResult {
    SaveStatus status = SaveStatus::Saved;
    QString message;   // the message to show when Failed
    explicit operator bool() const { return status == SaveStatus::Saved; }
};

// Writes NDTAIL into the ".Jaxo" file `path` with `projectName` in its
// header. Nothing is written while the table has no top-level ('A') row.
SaveResult saveBoqDocument(db::Database &work, const QString &path, const QString &projectName,
                           ProgressFn progress = {});
// Writes NCHNUS into the ".Cms" file `path`, each row with its move mark.
SaveResult saveChangeDocument(db::Database &work, const QString &path, const QString &projectName,
                              ProgressFn progress = {});

} // namespace boqfile
