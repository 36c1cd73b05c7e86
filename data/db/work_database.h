#pragma once
// The work database: "Temp/JAXOTMP.GDB" in the data folder, made from the
// program folder's template "jaxotmp.dll" when missing. It holds the open document and the
// scratch tables; nothing in it outlives the program run except through the
// document files.

#include <functional>
#include "firebird.h"

class WorkDocument;

#include <QString>
#include <QVariantList>

// Full path of the work database (data folder) and of its template
// (program folder).
QString WorkDbPath();
QString WorkDbTemplatePath();

// Start-up step: when the work database is missing, copies the template to
// it (making the Temp folder first). A failed copy is not reported here; it
// shows up when the connection fails. True when the work database exists.
bool PrepareWorkDb();

// Lets the work database count the changes of the documents' rows, whatever
// makes them: a trigger on each document table (NDTAIL and NCHNUS for the
// BOQ document, NMINUS for the progress document) notes each transaction
// that inserts or deletes a row, or updates one so that a value differs, as
// one row of DOCUMENT_CHANGES; a rolled-back transaction notes nothing. Made
// when missing or no longer covering every column of its table (a work
// database from an older template, a table that gained a column). Throws
// db::Error.
void PrepareDocumentChanges(db::Database &database);

// The work data module's connection to the work database (`SQLConect`), its
// transaction (read committed, started on demand) and the scratch query
// `sQTmp`. The data module owns one; while one lives it is the connection of
// `RunSql` and `CommitWork` (the latest one made, when several live).
//
// The work transaction is for changes only. A read-write transaction left
// active holds the engine's garbage collection back for as long as it lives,
// so every document deleted from the work tables meanwhile stays on disk and
// slows each later read; reads outside a change therefore run in a read-only
// read-committed transaction, which the engine counts as committed from its
// start and which never holds the collection back.
class WorkConnection {
public:
    // While connected, the connection counts the committed changes of
    // `document` (see PrepareDocumentChanges) and tells it of each commit.
    explicit WorkConnection(WorkDocument &document);
    WorkConnection();   // counts the BOQ document's (BoqDocument)
    ~WorkConnection();
    WorkConnection(const WorkConnection &) = delete;
    WorkConnection &operator=(const WorkConnection &) = delete;

    // Attaches the work database; throws db::Error.
    void connect(const QString &path = WorkDbPath(), const db::Login &login = db::InstallationLogin());
    // Rolls back what is not committed and detaches. Never throws.
    void disconnect();
    bool connected() const;

    db::Database &database() { return m_database; }
    db::Transaction &transaction() { return m_transaction; }
    db::Query &sQTmp() { return m_scratch; }
    // The transaction of `RunSql`'s reads while no change is under way.
    db::Transaction &readTransaction() { return m_read; }
    // Ends the read transaction (closing the scratch query's rows when they
    // were read in it). Never throws.
    void endRead();

    // The connection the shared services use; nullptr when none lives.
    static WorkConnection *shared();


private:
    void countDocumentChanges();

    db::Database m_database;
    db::Transaction m_transaction;
    db::Transaction m_read;
    db::Query m_scratch;
    WorkDocument &m_document;
};

// Closes the scratch query, gives it `sql` and its parameters, then executes
// it (exec true) or opens it on its first row (exec false). Returns the
// scratch query for reading. A statement executed starts the work
// transaction when none is active and stays uncommitted until CommitWork; a
// read while the work transaction is active runs in it (so a change sees its
// own steps), otherwise in the read transaction, which the next RunSql,
// CommitWork or RollbackWork ends. Database errors reach the caller as
// db::Error (also when no work connection is open).
db::Query &RunSql(bool exec, const QString &sql, const QVariantList &params = {});

// Commits the work transaction (starting one first when none is active) and
// ends the read transaction. When the commit fails: rolls back, beeps, shows "처리실패!!" and returns
// false, so a multi-step change can stop there.
bool CommitWork();

// Rolls back what the work transaction holds and ends the read transaction.
// Never throws.
void RollbackWork();

// One multi-step change of the document: its steps run in the work
// transaction, `commit` ends it through CommitWork; leaving the scope without
// a successful commit (a step threw, or the caller gave up) rolls every step
// back, so a failure leaves the document as it was.
class WorkUnit {
public:
    WorkUnit() = default;
    ~WorkUnit();
    WorkUnit(const WorkUnit &) = delete;
    WorkUnit &operator=(const WorkUnit &) = delete;

    bool commit();

private:
    bool m_done = false;
};

// Runs `body` in a transaction of its own on `database` and commits it. Any
// failure rolls everything back and is shown to the user: a statement's
// failure with the engine's message, anything else and a failed commit as
// "처리실패!!" (the commit failure with a beep). True when committed. Work
// stopped for a termination request rolls back and passes WorkInterrupted on.
bool InOneTransaction(db::Database &database, const std::function<void(db::Transaction &)> &body);
