#pragma once
// A change BOQ as a document: starting one from a saved BOQ (".Jaxo"),
// opening and saving ".Cms" files. The file work itself is the document
// layer's; this adds what the change page needs around it (the project name,
// the untitled name, the extension a typed name gets).

#include "document_file.h"
#include "work_table_file.h"

#include <QString>

namespace db {
class Database;
}

namespace boq {

// The name of a change BOQ that has not been saved yet.
QString UntitledChangeName();
// The open and save dialogs' filters: a change BOQ, and a BOQ to start from.
QString ChangeFileFilter();
QString BoqStartFileFilter();
// A name typed without an extension gets ".Cms".
QString WithChangeExtension(const QString &name);

// The outcome of a start or an open: the project name the file carries.
struct ChangeOpenResult {
    boqfile::FileResult file;
    QString projectName;
    explicit operator bool() const { return file.ok; }
};

// Replaces NCHNUS by a new change BOQ made from the BOQ file `jaxoPath`:
// every row but the breakdown lines, both sides equal, breakdown-priced items
// as typed-in items. A file that cannot be read is refused with a message and
// the open change BOQ stays as it was.
ChangeOpenResult StartChangeBoq(db::Database &work, const QString &jaxoPath, boqfile::ProgressFn progress = {});
// Replaces NCHNUS by the change BOQ of the ".Cms" file `path` (rows come in
// unmarked).
ChangeOpenResult OpenChangeBoq(db::Database &work, const QString &path, boqfile::ProgressFn progress = {});
// Writes NCHNUS into `path` (".Cms" added to a name without extension).
boqfile::SaveResult SaveChangeBoq(db::Database &work, const QString &path, const QString &projectName,
                                  boqfile::ProgressFn progress = {});

} // namespace boq
