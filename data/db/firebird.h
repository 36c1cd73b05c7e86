#pragma once
// Our layer over the Firebird client library's own object interface.
//
// Every database of the program is SQL dialect 3 with UTF8 as its default
// character set, and every connection talks UTF8. Two rules are settled here
// once, so no caller repeats them:
//
//  - Text widths. The column widths of the program's tables count CP949 bytes
//    (a Hangul syllable takes two), while the database counts characters. A
//    text bound to a CHAR or VARCHAR parameter is cut to the column's declared
//    width in CP949 bytes (never half a double-byte character) on the way in.
//    Comparisons see the same cut, so "NAME = ?" finds what an insert of the
//    same text stored.
//  - CHAR padding. The trailing blanks of CHAR columns are stripped on read:
//    a CHAR(15) holding "abc" reads back as "abc", the same as a VARCHAR.
//
// Values travel as QVariant: an invalid (or null) QVariant is SQL NULL; int,
// qint64, double, bool, QString, QByteArray (blobs), QDate and QDateTime are
// accepted as parameters and converted once to the parameter's type. Every
// value reaches SQL as a bound parameter.
//
// Objects: a `Database` is one attachment (embedded engine for a local path,
// the server for "host:path" or "host/port:path"); several `Transaction`s may
// run on it; a `Statement` is prepared once and executed many times, its
// message buffers built once; a `Cursor` walks the rows of an open statement.
// `Query` bundles statement and cursor for the scratch-query style of use.
// Ending a transaction closes the cursors opened in it; detaching a database
// rolls back its open transactions and frees its statements, so objects may
// be destroyed in any order. Not thread-safe: one thread per database.
//
// Errors of the engine arrive as `db::Error`, carrying the engine's message
// and its status codes.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace db {

namespace detail {
struct AttachmentState;
struct TransactionState;
struct StatementState;
struct CursorState;
} // namespace detail

// What a failure means to the user of a connection.
enum class ErrorKind {
    Other,
    Unreachable,    // no server answers at the address
    LoginRefused,   // the server refused the user name or password
    ConnectionLost, // the connection broke while in use
    TimedOut,       // the server did not answer within the time limit
    TooLarge,       // a number beyond the money range was to be stored or computed
};

// A failure reported by the engine (or a misuse of this layer).
class Error : public std::runtime_error {
public:
    Error(const QString &message, std::vector<intptr_t> codes = {}, int sqlCode = 0);

    QString message() const { return m_message; }
    // The isc error codes of the engine's status vector, in order;
    // `gdsCode` is the first (0 for a layer error).
    const std::vector<intptr_t> &codes() const { return m_codes; }
    intptr_t gdsCode() const;
    // True when `code` (an isc_... value) appears anywhere in the status vector.
    bool hasCode(intptr_t code) const;
    int sqlCode() const { return m_sqlCode; }
    ErrorKind kind() const;
    // Unreachable, lost or timed out: the server, not the statement, failed.
    bool isConnectionFault() const;

private:
    QString m_message;
    std::vector<intptr_t> m_codes;
    int m_sqlCode;
};

// The engine's texts are English and technical: they go to the log, and
// the user reads this Korean text for the failure's kind instead.
QString UserTextOf(const Error &error);
// UserTextOf, once the engine's own text is in the log under `context`.
QString LoggedUserTextOf(const char *context, const Error &error);

// Time limits of the calls that go over the network (an attachment to
// "host:path"). Attaching gives up after `attachSeconds`. Any other call
// still running after `callMs` is cancelled through the attachment's cancel
// operation; when the server does not answer even that within `graceMs`
// (a stalled server), the connection is cut, so the call returns and the
// attachment counts as lost.
struct NetworkLimits {
    int attachSeconds = 10;
    int callMs = 15000;
    int graceMs = 3000;
};
void SetNetworkLimits(const NetworkLimits &limits);
NetworkLimits CurrentNetworkLimits();

// Called on the calling thread when a call over the network begins (true)
// and ends (false), so the program can show that it waits. Returns the hook
// it replaces.
using NetworkWaitHook = std::function<void(bool waiting)>;
NetworkWaitHook SetNetworkWaitHook(NetworkWaitHook hook);

// True for the server forms "host:path" and "host/port:path".
bool IsRemotePath(const QString &path);

// The UTF-8 bytes a text column holds of `text`: cut to `charLength` in CP949
// bytes (0: not cut), then to `maxBytes`, never in half a character.
QByteArray ColumnTextBytes(const QString &text, int charLength, int maxBytes);

// Login of a connection. The password is never logged or shown.
struct Login {
    QString user;
    QString password;
};

// A LIKE pattern that finds `text` anywhere, with "%", "_" and "\" in it
// taken literally. Bind it to `LikeParam` ("where PINDX like " + LikeParam):
// a plain "like ?" parameter takes the column's width, and the width rule
// above would cut a long pattern.
QString LikeContains(const QString &text);
inline const QString LikeParam = QStringLiteral("cast(? as varchar(400)) escape '\\'");

// The database user and password the installation provides (the same pair
// serves every database of the program): the installation settings, where
// the client's ISC_USER and ISC_PASSWORD take precedence.
Login InstallationLogin();

struct CreateOptions {
    int pageSize = 8192;
    // Synchronous writes: on for data that must survive a power cut (the base
    // database), off for scratch databases rebuilt from documents.
    bool forcedWrites = true;
};

class Transaction;
class Statement;
class Cursor;

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Attaches `path` (a local file through the embedded engine, or the
    // server form "host:path" / "host/port:path"). Throws Error.
    void attach(const QString &path, const Login &login = InstallationLogin());
    // Creates a new database file (dialect 3, UTF8) and stays attached to it.
    void create(const QString &path, const Login &login = InstallationLogin(),
                const CreateOptions &options = {});
    // Rolls back open transactions, frees statements, detaches. Never throws.
    void detach();

    bool connected() const;
    QString path() const;
    // Attached through the network.
    bool remote() const;
    // Attached, but a call found the connection gone: it only waits to be
    // detached.
    bool lost() const;
    // Lost because a call passed its time limit: the server is there but
    // stalls (rather than gone, or restarted and forgetting the attachment).
    bool stalled() const;
    // Asks the server whether the attachment still lives (within the time
    // limit); false, and the attachment counts as lost, when it does not.
    // `stalled` tells, on false, that the server did not answer within the
    // limit (it is there but stalls) rather than that it is gone.
    bool ping(bool *stalled = nullptr);

    // Runs one statement that returns no rows (DDL, or DML without reuse) in
    // `transaction`.
    void executeImmediate(Transaction &transaction, const QString &sql,
                          const QVariantList &params = {});

    // True when the database has a user table or view of that name.
    bool relationExists(Transaction &transaction, const QString &name);

    // Calls `committed` after each commit (or commit retaining) of a
    // read-write transaction of this attachment, so a watcher can ask the
    // database what changed; read-only transactions tell nothing. Replaces
    // an earlier hook; an empty function ends it.
    void onCommit(std::function<void()> committed);

    const std::shared_ptr<detail::AttachmentState> &state() const { return m_state; }

private:
    std::shared_ptr<detail::AttachmentState> m_state;
};

enum class Isolation { ReadCommitted, Snapshot };

struct TransactionOptions {
    Isolation isolation = Isolation::ReadCommitted;
    bool readOnly = false;
    // Seconds to wait on a lock conflict before failing; 0 fails at once.
    int lockTimeoutSeconds = 10;
};

class Transaction {
public:
    explicit Transaction(Database &database, TransactionOptions options = {});
    ~Transaction(); // rolls back when still active
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Database &database() const { return *m_database; }
    TransactionOptions options() const { return m_options; }

    void start();
    // Starts the transaction when it is not active.
    void ensureStarted();
    bool active() const;
    // Commit and rollback close the cursors opened in this transaction first.
    void commit();
    void rollback();
    void commitRetaining();
    // Rolls back when active; never throws.
    void rollbackQuietly();

    detail::TransactionState *state() const { return m_state.get(); }
    const std::shared_ptr<detail::TransactionState> &sharedState() const { return m_state; }

private:
    Database *m_database;
    TransactionOptions m_options;
    std::shared_ptr<detail::TransactionState> m_state;
};

// Metadata of one parameter or output column.
struct Column {
    QString name;      // output: alias (as the statement names it); input: empty
    QString relation;  // table of the column, when known
    QString field;     // column name in the table, when known
    int sqlType = 0;   // SQL_... without the nullable bit
    int subType = 0;
    int scale = 0;
    int charLength = 0; // declared width of a text column in characters
    bool nullable = true;
};

class Statement {
public:
    Statement();
    // Prepares `sql` on `database` (the transaction is only used for the
    // preparation; executions name their own).
    Statement(Database &database, Transaction &transaction, const QString &sql);
    ~Statement();
    Statement(Statement &&) noexcept;
    Statement &operator=(Statement &&) noexcept;

    void prepare(Database &database, Transaction &transaction, const QString &sql);
    bool prepared() const;
    QString sql() const;
    void free();

    int paramCount() const;
    int columnCount() const;
    const QVector<Column> &params() const;
    const QVector<Column> &columns() const;
    // Index of the output column `name` (case-insensitive), -1 when none.
    int columnIndex(const QString &name) const;

    // Binds parameter `index` (0-based) for the next execute/open.
    void bind(int index, const QVariant &value);
    void bindNull(int index);
    void bind(int index, int value);
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bind(int index, const QString &value);
    void bind(int index, const char *utf8);
    // Binds all parameters at once (the count must match).
    void bindAll(const QVariantList &values);

    // Executes a statement that returns no rows.
    void execute(Transaction &transaction);
    void execute(Transaction &transaction, const QVariantList &values);
    // Rows changed by the last execute, when the engine reports it.
    qint64 affectedRows();

    // Opens a cursor over the rows. Only one cursor per statement is open at
    // a time; opening again closes the previous one.
    Cursor open(Transaction &transaction);
    Cursor open(Transaction &transaction, const QVariantList &values);

    detail::StatementState *state() const { return m_state.get(); }

private:
    std::shared_ptr<detail::StatementState> m_state;
};

class Cursor {
public:
    Cursor();
    ~Cursor();
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;

    bool isOpen() const;
    // Moves to the next row; false (and the cursor closed) after the last.
    bool next();
    void close();

    int columnCount() const;
    const QVector<Column> &columns() const;
    int columnIndex(const QString &name) const; // -1 when none
    // Index of `name`; throws Error when the statement has no such column.
    int indexOf(const QString &name) const;

    bool isNull(int column) const;
    // QVariant of the column's natural type; an invalid QVariant for NULL.
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    // Typed reads; NULL reads as 0 / "".
    qint64 toInt64(int column) const;
    int toInt(int column) const { return int(toInt64(column)); }
    double toDouble(int column) const;
    QString text(int column) const;
    QString text(const QString &name) const { return text(indexOf(name)); }
    double toDouble(const QString &name) const { return toDouble(indexOf(name)); }
    qint64 toInt64(const QString &name) const { return toInt64(indexOf(name)); }
    int toInt(const QString &name) const { return toInt(indexOf(name)); }
    // Blob contents (text blobs as UTF-8 bytes).
    QByteArray blob(int column) const;
    // A text column's UTF-8 bytes where the fetched row holds them (a CHAR
    // without its padding), for a reader that copies a whole table out
    // without a string per value: text(), before it becomes a QString.
    // Empty for NULL; valid until the next fetch. Throws Error for a column
    // out of range, one that is no text, or a binary one.
    std::string_view textBytes(int column) const;

private:
    friend class Statement;
    explicit Cursor(std::shared_ptr<detail::CursorState> state);
    std::shared_ptr<detail::CursorState> m_state;
};

// A statement with its current cursor, in the manner of a scratch query: set
// the text, then `execute` or `open` (which moves to the first row). The last
// few texts stay prepared, so a loop that alternates statements with new
// parameters prepares each once.
class Query {
public:
    Query(Database &database, Transaction &transaction);
    ~Query();

    Database &database() const { return *m_database; }
    Transaction &transaction() const { return *m_transaction; }

    void setSql(const QString &sql);
    QString sql() const;
    void close();

    void execute(const QVariantList &params = {});
    void open(const QVariantList &params = {});
    // Opens the text in `transaction` instead of the query's own (another
    // transaction of the same database); the query's own is not started.
    void open(Transaction &transaction, const QVariantList &params);
    bool isOpen() const;
    bool eof() const;   // no current row
    bool next();        // false at the end
    qint64 affectedRows();

    const Cursor &cursor() const { return m_cursor; }
    int columnIndex(const QString &name) const { return m_cursor.columnIndex(name); }
    QVariant value(int column) const { return m_cursor.value(column); }
    QVariant value(const QString &name) const { return m_cursor.value(name); }
    QString text(const QString &name) const { return m_cursor.text(name); }
    double toDouble(const QString &name) const { return m_cursor.toDouble(name); }
    qint64 toInt64(const QString &name) const { return m_cursor.toInt64(name); }
    int toInt(const QString &name) const { return m_cursor.toInt(name); }
    QString text(int column) const { return m_cursor.text(column); }
    double toDouble(int column) const { return m_cursor.toDouble(column); }
    qint64 toInt64(int column) const { return m_cursor.toInt64(column); }
    int toInt(int column) const { return m_cursor.toInt(column); }
    bool isNull(int column) const { return m_cursor.isNull(column); }

private:
    void ensurePrepared(Transaction &transaction);

    Database *m_database;
    Transaction *m_transaction;
    QString m_sql;
    std::vector<Statement> m_prepared; // most recently used first
    Cursor m_cursor;
    bool m_eof = true;
};

} // namespace db
