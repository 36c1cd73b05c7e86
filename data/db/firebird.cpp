/*
 * Carries SQL between the program and the Firebird client library: values go into a message
 * buffer, statements run inside a transaction, and rows come back through a cursor. Shared state
 * objects stand behind the public classes; the attachment lists its transactions and statements, a
 * transaction its cursors, so a detach can close them in order while the wrappers still exist.
 * Calls over a remote attachment run inside a NetCall, which sets a deadline with the watchdog
 * thread and marks the attachment lost on a connection fault. The order of use is attach, start,
 * prepare, execute or open, then commit.
 */
#include "firebird.h"
#include "table_file.h"

#include "cp949.h"
#include "money_text.h"
#include "install_settings.h"
#include "program_folder.h"

#include <langinfo.h>
#include <signal.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <firebird/Interface.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <iterator>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <string_view>
#include <list>
#include <mutex>
#include <thread>

namespace db {

using namespace Firebird;

// ---------------------------------------------------------------- errors

Error::Error(const QString &message, std::vector<intptr_t> codes, int sqlCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_codes(std::move(codes)),
      m_sqlCode(sqlCode)
{
}

// Zero means an error without engine codes, such as this layer's own "Statement is not prepared".
intptr_t Error::gdsCode() const { return m_codes.empty() ? 0 : m_codes.front(); }

bool Error::hasCode(intptr_t code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

// Returns at the first code it can classify and passes over the ones it does not know.
// {isc_network_error, isc_net_read_err} gives ConnectionLost, {isc_network_error} alone gives
// Unreachable, and an error without codes is Other.
ErrorKind Error::kind() const
{
    // The first code decides: the later ones only add detail (a failed
    // connect carries the network error first, the failing system call after).
    for (const intptr_t code : m_codes) {
        switch (code) {
        case isc_login: return ErrorKind::LoginRefused;
        // Only this layer's watchdog cancels a call.
        case isc_cancelled: return ErrorKind::TimedOut;
        case isc_net_connect_err:
        case isc_net_event_connect_err:
        case isc_connect_reject:
        case isc_unavailable:
            return ErrorKind::Unreachable;
        case isc_network_error:
            // "Unable to complete network request": no server at the other
            // end when attaching, a dropped one afterwards.
            return hasCode(isc_net_read_err) || hasCode(isc_net_write_err) ? ErrorKind::ConnectionLost
                                                                           : ErrorKind::Unreachable;
        case isc_arith_except:
            // Also a string truncation or a division by zero: only an
            // overflow is a value too large.
            if (hasCode(isc_numeric_out_of_range)) return ErrorKind::TooLarge;
            // Leaves only the switch: the loop goes on, so a later code can still decide the kind.
            break;
        case isc_numeric_out_of_range:
            return ErrorKind::TooLarge;
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_net_server_shutdown:
            return ErrorKind::ConnectionLost;
        default:
            break;
        }
    }
    return ErrorKind::Other;
}

// A refused login is not counted as a connection fault: there the server did answer.
bool Error::isConnectionFault() const
{
    const ErrorKind k = kind();
    return k == ErrorKind::Unreachable || k == ErrorKind::ConnectionLost || k == ErrorKind::TimedOut;
}

// Chooses the sentence by kind alone. The engine's own message does not enter it, so a caller that
// wants the detail kept uses LoggedUserTextOf, which writes it to the log first.
QString UserTextOf(const Error &error)
{
    switch (error.kind()) {
    case ErrorKind::Unreachable: return QStringLiteral("서버에 연결할 수 없습니다.");
    case ErrorKind::LoginRefused:
        return QStringLiteral("서버가 접속을 거부했습니다. 데이타베이스 사용자와 암호를 확인해 주세요.");
    case ErrorKind::ConnectionLost: return QStringLiteral("서버와의 연결이 끊어졌습니다.");
    case ErrorKind::TimedOut: return QStringLiteral("서버가 제한 시간 안에 응답하지 않았습니다.");
    case ErrorKind::TooLarge: return ResultRangeMessage(QStringLiteral("계산한 금액이나 합계"));
    case ErrorKind::Other: break;
    }
    return QStringLiteral("데이타베이스 작업에 실패했습니다.");
}

QString LoggedUserTextOf(const char *context, const Error &error)
{
    qWarning("%s: %s", context, qPrintable(error.message()));
    return UserTextOf(error);
}

namespace {
// Guards g_limits, which is copied out whole: a call already being watched keeps the limits it
// started with when new ones are set.
std::mutex g_limitsMutex;
NetworkLimits g_limits;
// Called with true before a network wait and with false after it, on the thread that waits.
NetworkWaitHook g_waitHook;
} // namespace

void SetNetworkLimits(const NetworkLimits &limits)
{
    std::lock_guard lock(g_limitsMutex);
    g_limits = limits;
}

NetworkLimits CurrentNetworkLimits()
{
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}

// Hands back the hook that was set before, so a caller can put it back when done.
NetworkWaitHook SetNetworkWaitHook(NetworkWaitHook hook)
{
    std::swap(hook, g_waitHook);
    return hook;
}

bool IsRemotePath(const QString &path)
{
    // "host:path" or "host/port:path"; a drive letter ("C:") is local.
    const int colon = int(path.indexOf(u':'));
    // "server:/data/a.gdb" has its colon at 6 and is remote. "C:/a.gdb" has it at 1 and
    // "/data/a:b.gdb" starts with a slash, so both are local; without a colon the index is -1,
    // local too. A host name of one letter would be taken for a drive.
    return colon > 1 && !path.startsWith(u'/');
}

Login InstallationLogin()
{
    const InstallSettings settings = ReadInstallSettings();
    return Login{settings.dbUser, settings.dbPassword};
}

// Makes the pattern for a "contains" search in which the user's own wildcards count as plain
// characters: 50%_a becomes %50\%\_a%. The statement must name the backslash in an ESCAPE clause,
// since Firebird has no escape character by default. An empty text gives %%, which matches every
// text that is not NULL.
QString LikeContains(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'%';
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') escaped += u'\\';
        escaped += c;
    }
    escaped += u'%';
    return escaped;
}

namespace detail {

// The data folder's lock folder, made when missing, for its owner alone: a
// data folder is one user's, and no one else may plant or alter locks of
// databases they cannot open.
void keepLockFolder()
{
    const QString folder = EngineLockFolder();
    // A folder that is already there keeps its permissions; they are set only on one made here.
    if (QFileInfo(folder).isDir()) return;
    if (!QDir().mkpath(folder)) {
        qWarning("cannot make the database lock folder %s", qPrintable(folder));
        return;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What the engine reads of the process once, when the client library first
// starts it. Its default lock folder belongs to the server package's group,
// and a lock folder inherited from the environment may be another data
// folder's: the lock folder is always this data folder's own. It converts
// a database path to the locale's character set, which in the C or POSIX
// locale holds no Hangul, while Qt names files in UTF-8 whatever the locale:
// the character set is made UTF-8 as well.
void prepareEngine()
{
    keepLockFolder();
    const QByteArray lock = QFile::encodeName(EngineLockFolder());
    if (qgetenv("FIREBIRD_LOCK") != lock) qputenv("FIREBIRD_LOCK", lock);
    // Only LC_CTYPE changes, so number formats and the other locale categories stay as the program
    // set them.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 && !std::setlocale(LC_CTYPE, "C.UTF-8"))
        qWarning("no UTF-8 locale: database paths outside ASCII cannot be opened");
}

// The static is initialised once even when several threads arrive together, so prepareEngine has
// finished before the library is first entered. Code that needs the engine must come through here,
// as util() and provider() do.
IMaster *master()
{
    static IMaster *m = [] {
        prepareEngine();
        return fb_get_master_interface();
    }();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

// The dispatcher chooses by the database path who serves an attach: the embedded engine or the
// network client.
IProvider *provider()
{
    static IProvider *p = master()->getDispatcher();
    return p;
}

// Declared ahead: Status::raise reports to it, while its body needs t_currentCall, which is
// defined further down.
void noteFailure(const Error &e);

// A status object of the client library, disposed with the scope.
class Status {
public:
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    // Lets `&st` be passed straight to the interface calls as their status argument. It also means
    // the address of the Status object itself cannot be taken this way.
    CheckStatusWrapper *operator&() { return &m_wrapper; }
    // Looks at the error bit only: a status that holds nothing but warnings is no failure.
    bool failed() const { return (m_wrapper.getState() & IStatus::STATE_ERRORS) != 0; }
    void clear() { m_wrapper.init(); }

    // Turns the status into an Error: the formatted text for the log, the engine codes for kind(),
    // and the SQL code worked out from a rebuilt legacy vector. It has to run while the NetCall of
    // the failed call is still in scope, because noteFailure finds the attachment through it.
    [[noreturn]] void raise(const char *what = nullptr)
    {
        char buffer[2048];
        util()->formatStatus(buffer, sizeof buffer, &m_wrapper);
        QString message = QString::fromUtf8(buffer).trimmed();
        if (what && *what) message = QString::fromUtf8(what) + QStringLiteral(": ") + message;

        std::vector<intptr_t> codes;
        const intptr_t *v = m_wrapper.getErrors();
        std::vector<ISC_STATUS> legacy;
        // The vector is a run of tagged entries: a counted string takes three places (tag, length,
        // pointer), the others two. {isc_arg_gds, isc_network_error, isc_arg_string, host,
        // isc_arg_end} is thus passed in two steps of two and yields one code.
        while (v && *v != isc_arg_end) {
            const intptr_t kind = v[0];
            legacy.push_back(ISC_STATUS(v[0]));
            if (kind == isc_arg_cstring) {
                legacy.push_back(ISC_STATUS(v[1]));
                legacy.push_back(ISC_STATUS(v[2]));
                v += 3;
                continue;
            }
            if (kind == isc_arg_gds) codes.push_back(v[1]);
            legacy.push_back(ISC_STATUS(v[1]));
            v += 2;
        }
        // isc_sqlcode reads up to this mark, so the copied vector must end with it.
        legacy.push_back(isc_arg_end);
        // The SQL code has no counterpart in the object interface.
        const int sqlCode = int(isc_sqlcode(legacy.data()));
        Error error(message, std::move(codes), sqlCode);
        // Told before the throw: unwinding destroys the NetCall, which clears t_currentCall.
        noteFailure(error);
        throw error;
    }

    void check(const char *what = nullptr)
    {
        if (failed()) raise(what);
    }

private:
    // The wrapper is built on this pointer, so the two members must stay in this order.
    IStatus *m_status;
    CheckStatusWrapper m_wrapper;
};

struct CursorState;
struct StatementState;
struct TransactionState;
// What a Database shares with its transactions and statements. The two lists hold plain pointers:
// each entry is added when its object is made and removed by that object's destructor. The objects
// in turn hold the attachment only weakly, so they do not keep it alive.
struct AttachmentState {
    IAttachment *att = nullptr;
    QString path;
    bool remote = false;
    // Set when a call found the connection gone (or the watchdog cut it):
    // nothing more goes over it, it is only let go.
    std::atomic<bool> lost{false};
    // Set when the watchdog had to cancel a call: the server let it pass
    // its time limit.
    std::atomic<bool> overran{false};
    std::vector<TransactionState *> transactions;
    std::vector<StatementState *> statements;
    // Whom Database::onCommit tells.
    std::function<void()> committed;

    ~AttachmentState() { detach(); }
    void detach();
};


// ---------------------------------------------------------------- watchdog
//
// Firebird 3 has no statement timeout. A call over the network registers a
// deadline here; a thread of its own cancels a call that passed it through
// the attachment's cancel operation, and when the server does not even
// answer that (a stalled server reads nothing), cuts the connection, which
// makes the blocked call return at once. Local (embedded) calls never wait
// on a network and are not watched.

struct WatchedCall {
    AttachmentState *attachment = nullptr;
    std::chrono::steady_clock::time_point deadline;
    // How long the server gets to react to the cancel before its connection is cut.
    int graceMs = 0;
    // Tells the first expiry, which cancels, from the second, which cuts.
    bool cancelled = false;
};

// One list of running calls and one thread for the whole process. arm and disarm run on the
// calling threads, run() on the watchdog's own; m_mutex covers the list and the stop flag.
class Watchdog {
public:
    static Watchdog &instance()
    {
        static Watchdog w;
        return w;
    }

    // The returned iterator is the caller's ticket for disarm; it stays valid while other calls
    // come and go, as a std::list does not move its elements. The thread starts with the first
    // watched call, so purely local work never creates it.
    std::list<WatchedCall>::iterator arm(AttachmentState *attachment, const NetworkLimits &limits)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
        WatchedCall c;
        c.attachment = attachment;
        c.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.callMs);
        c.graceMs = limits.graceMs;
        auto it = m_calls.insert(m_calls.end(), c);
        // The new deadline may come before the one the thread is waiting for, so it has to look
        // again.
        m_wake.notify_all();
        return it;
    }

    void disarm(std::list<WatchedCall>::iterator it)
    {
        std::lock_guard lock(m_mutex);
        m_calls.erase(it);
    }

    ~Watchdog()
    {
        {
            // Set under the mutex, so the thread cannot miss the flag between testing it and going
            // to sleep. The lock is given up before the join, because the thread needs it to leave
            // its loop.
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

private:
    // Sleeps until the nearest deadline, then acts on each call that has passed its own. With a
    // limit of, say, 30 s and a grace of 5 s, a call begun at 0 s is cancelled at 30 s and, if it
    // is still blocked at 35 s, its connection is cut.
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (m_calls.empty()) {
                m_wake.wait(lock);
                continue;
            }
            auto next = std::min_element(m_calls.begin(), m_calls.end(),
                                         [](const WatchedCall &a, const WatchedCall &b) { return a.deadline < b.deadline; });
            // Any other result means the list changed or the wake-up was spurious: the nearest
            // deadline is looked for afresh.
            if (m_wake.wait_until(lock, next->deadline) != std::cv_status::timeout) continue;
            const auto now = std::chrono::steady_clock::now();
            for (WatchedCall &c : m_calls) {
                if (c.deadline > now || !c.attachment->att) continue;
                // The list stays locked: the call cannot end and let its
                // attachment go while it is being cancelled.
                Status st;
                if (!c.cancelled) {
                    c.attachment->overran = true;
                    // Asks the server to stop the request. The blocked call then fails with
                    // isc_cancelled, which Error::kind reads as TimedOut.
                    c.attachment->att->cancelOperation(&st, fb_cancel_raise);
                    c.cancelled = true;
                    // The entry stays in the list with the grace time as its new deadline, so a
                    // call that does not react is met again on a later round.
                    c.deadline = now + std::chrono::milliseconds(c.graceMs);
                } else {
                    // Set before the cut, so the flag is already there when the blocked call
                    // returns to its thread.
                    c.attachment->lost = true;
                    c.attachment->att->cancelOperation(&st, fb_cancel_abort);
                    // Done with: the call returns now. (Not time_point::max(),
                    // which a timed wait cannot take.)
                    c.deadline = now + std::chrono::hours(24);
                }
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::list<WatchedCall> m_calls;
    std::thread m_thread;
    bool m_stop = false;
};

// The attachment of the network call this thread is in, null outside one. NetCall sets and clears
// it; noteFailure reads it.
thread_local AttachmentState *t_currentCall = nullptr;

// One call over the network: watched while it runs, announced to the wait
// hook; a connection fault raised inside marks the attachment lost.
class NetCall {
public:
    // Does nothing for a missing or local attachment, nor when this thread is already inside a
    // call. Closing a cursor during a commit, for instance, is covered by the commit's deadline;
    // the inner object keeps m_attachment null, so its destructor leaves the outer watch alone.
    explicit NetCall(AttachmentState *attachment)
    {
        if (!attachment || !attachment->remote || t_currentCall) return;
        m_attachment = attachment;
        t_currentCall = attachment;
        // Only this call's overrun counts: an earlier one the server
        // answered after all says nothing of this one.
        attachment->overran = false;
        // Announced before the deadline is set, so the time the hook takes is not charged to the
        // call.
        if (g_waitHook) g_waitHook(true);
        m_it = Watchdog::instance().arm(attachment, CurrentNetworkLimits());
    }
    ~NetCall()
    {
        if (!m_attachment) return;
        // The watch ends before the hook is told, so the hook's own work cannot run into the
        // deadline.
        Watchdog::instance().disarm(m_it);
        t_currentCall = nullptr;
        if (g_waitHook) g_waitHook(false);
    }
    NetCall(const NetCall &) = delete;
    NetCall &operator=(const NetCall &) = delete;

private:
    AttachmentState *m_attachment = nullptr;
    std::list<WatchedCall>::iterator m_it;
};

// A timed-out call counts as a lost connection too: after an overrun the attachment is only let
// go. Outside a watched call, as with a local database, nothing is marked.
void noteFailure(const Error &e)
{
    if (t_currentCall && (e.kind() == ErrorKind::ConnectionLost || e.kind() == ErrorKind::TimedOut))
        t_currentCall->lost = true;
}

struct TransactionState {
    std::weak_ptr<AttachmentState> owner;
    ITransaction *tra = nullptr;
    // The open cursors of this transaction, not owned; each takes itself out when it closes.
    std::vector<CursorState *> cursors;
    // Started read-write: its commit is told to Database::onCommit.
    bool writable = false;

    ~TransactionState();
    void closeCursors();
    void end(bool commit);
    void rollbackQuietly();
};

// One parameter or column slot of a message buffer.
struct Slot {
    unsigned type = 0;     // buffer type (after coercion), without the nullable bit
    unsigned length = 0;   // bytes in the buffer (text: without the length word)
    unsigned offset = 0;
    // Place of the null indicator, a short: -1 is written for NULL and 0 for a value.
    unsigned nullOffset = 0;
    unsigned charSet = 0;
    bool binary = false;   // OCTETS text: bytes are kept as they are
    bool fixed = false;    // CHAR: blanks padded on the right
    Column column;
};

// A prepared statement with one input and one output buffer, both laid out once at prepare. Rows
// land in the single output buffer, which is why a statement has one open cursor at a time.
struct StatementState {
    std::weak_ptr<AttachmentState> owner;
    IStatement *stmt = nullptr;
    QString sql;
    unsigned type = 0;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    // Bound values stay here after an execution, so running the statement again without new binds
    // sends the same ones.
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;
    std::vector<Slot> inSlots;
    std::vector<Slot> outSlots;
    QVector<Column> params;
    QVector<Column> columns;
    // Blob parameters are written at execution, inside its transaction.
    std::vector<QVariant> pendingBlobs;
    // Not owned: the cursor holds the statement, and clears this pointer when it closes.
    CursorState *cursor = nullptr;

    ~StatementState();
    void free();
};

// Keeps its statement alive, and with it the row buffer, but not its transaction: when that ends,
// it closes the cursor.
struct CursorState {
    std::shared_ptr<StatementState> statement;
    std::weak_ptr<TransactionState> transaction;
    IResultSet *rs = nullptr;
    bool onRow = false;

    ~CursorState() { close(); }
    void close();
};

template <typename T> void eraseOne(std::vector<T *> &v, T *p)
{
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

// Lets everything go from the inside out: cursors, statements, transactions, then the attachment
// itself. The wrapper objects live on and from then on answer as not prepared or not active. With
// nothing attached it passes through without harm.
void AttachmentState::detach()
{
    IAttachment *held = att;
    // Kept alive until the watch of the detach has ended.
    if (held) held->addRef();
    bool detached = false;
    {
        NetCall call(this);
        for (TransactionState *t : std::vector<TransactionState *>(transactions)) t->closeCursors();
        for (StatementState *s : std::vector<StatementState *>(statements)) s->free();
        for (TransactionState *t : std::vector<TransactionState *>(transactions)) t->rollbackQuietly();
        if (held) {
            Status st;
            held->detach(&st);
            detached = !st.failed();
        }
    }
    if (held) {
        // A detach that succeeds gives up the handle's own reference; after a failed one it is
        // still held and is released here. The second release returns the reference added at the
        // top.
        if (!detached) held->release();
        held->release();
    }
    // Cleared only after the watch has ended, since the watchdog uses this handle to cancel a
    // detach that hangs.
    att = nullptr;
    lost = false;
}

TransactionState::~TransactionState()
{
    rollbackQuietly();
    // The attachment state may be gone before the transaction; then there is no list left to
    // leave.
    if (auto o = owner.lock()) eraseOne(o->transactions, this);
}

void TransactionState::closeCursors()
{
    // Walks a copy, because each close removes its cursor from `cursors` and would invalidate a
    // loop over the vector itself.
    for (CursorState *c : std::vector<CursorState *>(cursors)) c->close();
    cursors.clear();
}

// Commits or rolls back after closing the cursors. When the engine refuses, it throws with `tra`
// still set: the transaction remains active and the caller can still roll it back.
void TransactionState::end(bool commit)
{
    if (!tra) throw Error(QStringLiteral("Transaction is not active"));
    auto o = owner.lock();
    NetCall call(o.get());
    closeCursors();
    Status st;
    if (commit) tra->commit(&st);
    else tra->rollback(&st);
    if (st.failed()) st.raise(commit ? "Commit" : "Rollback");
    tra = nullptr;
    // Told last, with `tra` already cleared, so a callback that asks finds the transaction ended.
    // Rollbacks and read-only transactions are not reported.
    if (commit && writable && o && o->committed) o->committed();
}

// For destructors and detach, where an engine error must not be thrown: a failed rollback is
// passed over, and the handle the engine did not take back is released here.
void TransactionState::rollbackQuietly()
{
    if (!tra) return;
    auto o = owner.lock();
    NetCall call(o.get());
    closeCursors();
    Status st;
    tra->rollback(&st);
    if (st.failed()) tra->release();
    tra = nullptr;
}

StatementState::~StatementState()
{
    free();
    if (auto o = owner.lock()) eraseOne(o->statements, this);
}

// May run more than once: detach frees each listed statement, and its destructor comes here again
// and finds the pointers cleared. The state object itself stays, with prepared() now false.
void StatementState::free()
{
    if (cursor) cursor->close();
    if (inMeta) inMeta->release();
    if (outMeta) outMeta->release();
    inMeta = outMeta = nullptr;
    if (stmt) {
        auto o = owner.lock();
        NetCall call(o.get());
        Status st;
        stmt->free(&st);
        if (st.failed()) stmt->release();
        stmt = nullptr;
    }
}

// Ends the result set and unhooks the cursor from its transaction and its statement. It is reached
// from several sides (the last row, a new execution, the end of the transaction, the destructor),
// so a repeated call finds nothing more to do.
void CursorState::close()
{
    if (rs) {
        auto o = statement ? statement->owner.lock() : nullptr;
        NetCall call(o.get());
        Status st;
        rs->close(&st);
        if (st.failed()) rs->release();
        rs = nullptr;
    }
    onRow = false;
    if (auto t = transaction.lock()) eraseOne(t->cursors, this);
    transaction.reset();
    // Only when the statement still points here: by now it may serve a newer cursor, whose link
    // must stay.
    if (statement && statement->cursor == this) statement->cursor = nullptr;
}

namespace {

// The most bytes one character can take, by character set; the low byte of the described value is
// the set, the rest its collation. layout divides by it to get a width in characters: a
// VARCHAR(30) in UTF8 is described with 120 bytes, and 120 / 4 = 30. Sets not listed count as one
// byte.
int bytesPerChar(unsigned charSet)
{
    switch (charSet & 0xFF) {
    case 3: return 3;                    // UNICODE_FSS
    case 4: return 4;                    // UTF8
    case 5: case 6: case 44: case 56: case 57: case 64: return 2; // double-byte sets
    case 69: return 4;                   // GB18030
    default: return 1;
    }
}

// The buffer type a described type travels in: every integer as a 64-bit
// integer, every scaled or floating number as a double, texts as they are
// (inputs always as VARCHAR), dates, times, blobs and booleans as they are.
unsigned coerce(unsigned type, int scale, bool input)
{
    switch (type) {
    case SQL_SHORT: case SQL_LONG: case SQL_INT64:
        // A NUMERIC(12,2) is described as an integer with scale -2, so 12.34 is held as 1234.
        // Asking for a double leaves the scaling to the engine and 12.34 arrives as such.
        return scale == 0 ? SQL_INT64 : SQL_DOUBLE;
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT:
        return SQL_DOUBLE;
    case SQL_TEXT:
        // A VARCHAR carries its own length, so a parameter for a CHAR column need not be padded
        // here.
        return input ? SQL_VARYING : SQL_TEXT;
    case SQL_NULL:
        // The type of the parameter in "? is null", which has no data type of its own; it travels
        // as a short text, shaped in layout.
        return input ? SQL_VARYING : SQL_NULL;
    default:
        return type;
    }
}

// Reads the described metadata, coerces it and lays out the buffer once.
IMessageMetadata *layout(IMessageMetadata *described, bool input, std::vector<Slot> &slots,
                         QVector<Column> &columns, std::vector<unsigned char> &buffer)
{
    // The caller owns the returned metadata and still has to release `described`. Slots, columns
    // and the statement's parameters or columns share one index.
    Status st;
    const unsigned count = described->getCount(&st);
    st.check();
    slots.assign(count, Slot());
    columns.clear();
    IMetadataBuilder *builder = described->getBuilder(&st);
    st.check();
    for (unsigned i = 0; i < count; ++i) {
        Slot &s = slots[i];
        Column &c = s.column;
        // The lowest bit marks a type as nullable. It is taken off for comparing and put back when
        // the buffer type is set.
        const unsigned type = described->getType(&st, i) & ~1u;
        c.sqlType = int(type);
        c.subType = described->getSubType(&st, i);
        c.scale = described->getScale(&st, i);
        c.nullable = described->isNullable(&st, i);
        if (!input) {
            c.name = QString::fromUtf8(described->getAlias(&st, i));
            c.field = QString::fromUtf8(described->getField(&st, i));
            c.relation = QString::fromUtf8(described->getRelation(&st, i));
        }
        const unsigned length = described->getLength(&st, i);
        s.charSet = described->getCharSet(&st, i);
        st.check();
        s.type = coerce(type, c.scale, input);
        if (type == SQL_TEXT || type == SQL_VARYING) {
            c.charLength = int(length) / bytesPerChar(s.charSet);
            // Character set 1 is OCTETS: bytes without a text meaning.
            s.binary = (s.charSet & 0xFF) == 1;
            s.fixed = type == SQL_TEXT;
        }
        if (type == SQL_NULL && input) {
            // Gives the untyped parameter a form the buffer can hold: one UTF8 character, four
            // bytes.
            builder->setCharSet(&st, i, 4);
            builder->setLength(&st, i, 4);
        }
        if (s.type != type) {
            // Asked for as nullable whatever the column says, so each slot has a null flag that
            // can be used.
            builder->setType(&st, i, s.type | 1);
            if (s.type == SQL_INT64 || s.type == SQL_DOUBLE) {
                builder->setLength(&st, i, 8);
                builder->setScale(&st, i, 0);
            }
        } else {
            builder->setType(&st, i, s.type | 1);
        }
        st.check();
        columns.push_back(c);
    }
    IMessageMetadata *meta = builder->getMetadata(&st);
    builder->release();
    st.check();
    buffer.assign(meta->getMessageLength(&st), 0);
    // Offsets are read from the finished metadata only: coercion changed types and lengths, and
    // the engine decides the alignment.
    for (unsigned i = 0; i < count; ++i) {
        slots[i].offset = meta->getOffset(&st, i);
        slots[i].nullOffset = meta->getNullOffset(&st, i);
        slots[i].length = meta->getLength(&st, i);
    }
    st.check();
    return meta;
}

inline short &nullFlag(std::vector<unsigned char> &buf, const Slot &s)
{
    return *reinterpret_cast<short *>(buf.data() + s.nullOffset);
}

inline bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

[[noreturn]] void conversionError(const Slot &s, int index, const QVariant &v)
{
    throw Error(QStringLiteral("Parameter %1: cannot convert \"%2\" to SQL type %3")
                    .arg(index + 1)
                    .arg(v.toString())
                    .arg(s.type));
}

// A VARCHAR in the buffer is a two-byte length followed by the bytes, without an end mark: one
// Hangul syllable is stored as length 3 and its three UTF-8 bytes.
void writeText(std::vector<unsigned char> &buf, const Slot &s, const QString &text)
{
    // An OCTETS column has no width in characters; the 0 turns that cut off and leaves the byte
    // limit.
    const QByteArray bytes = ColumnTextBytes(text, s.binary ? 0 : s.column.charLength, int(s.length));
    unsigned char *p = buf.data() + s.offset;
    const auto len = static_cast<unsigned short>(bytes.size());
    std::memcpy(p, &len, sizeof len);
    std::memcpy(p + sizeof len, bytes.constData(), len);
}

// Bytes beyond the slot's length are cut off without regard to what they mean.
void writeBytes(std::vector<unsigned char> &buf, const Slot &s, const QByteArray &raw)
{
    const auto len = static_cast<unsigned short>(std::min<qsizetype>(raw.size(), s.length));
    unsigned char *p = buf.data() + s.offset;
    std::memcpy(p, &len, sizeof len);
    std::memcpy(p + sizeof len, raw.constData(), len);
}

ISC_DATE encodeDate(const QDate &d)
{
    return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

ISC_TIME encodeTime(const QTime &t)
{
    // Firebird counts fractions of a second in ten-thousandths: 250 ms become 2500.
    return util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                              unsigned(t.msec()) * 10);
}

QDate decodeDate(ISC_DATE v)
{
    unsigned y = 0, m = 0, d = 0;
    util()->decodeDate(v, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodeTime(ISC_TIME v)
{
    unsigned h = 0, m = 0, s = 0, f = 0;
    util()->decodeTime(v, &h, &m, &s, &f);
    // Back from ten-thousandths to milliseconds; a last digit is dropped, so 2507 gives 250.
    return QTime(int(h), int(m), int(s), int(f / 10));
}

// Converts by the type of the slot, not of the variant, after the caller has checked the index.
// The null flag is cleared at the very end, so a value that cannot be converted throws and leaves
// the flag as it was.
void writeValue(StatementState &stmt, int index, const QVariant &v)
{
    Slot &s = stmt.inSlots[size_t(index)];
    auto &buf = stmt.inBuf;
    if (isNullValue(v)) {
        nullFlag(buf, s) = -1;
        // Forgets a blob bound earlier; otherwise writeBlobs would still store its contents for a
        // parameter that is now NULL.
        if (s.type == SQL_BLOB) stmt.pendingBlobs[size_t(index)] = QVariant();
        return;
    }
    unsigned char *p = buf.data() + s.offset;
    bool ok = true;
    switch (s.type) {
    case SQL_INT64: {
        qint64 n = 0;
        // A floating value is rounded, 2.5 to 3, while a text has to be a whole number: "12.5" or
        // an empty text is refused.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            n = qRound64(v.toDouble());
        else if (v.typeId() == QMetaType::QString)
            n = v.toString().trimmed().toLongLong(&ok);
        else
            n = v.toLongLong(&ok);
        if (!ok) conversionError(s, index, v);
        std::memcpy(p, &n, sizeof n);
        break;
    }
    // Text is read with a decimal point whatever the locale. The range error carries the engine's
    // overflow codes, so Error::kind answers TooLarge and the user gets the same message as for an
    // overflow in the database.
    case SQL_DOUBLE: {
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok)
                                                           : v.toDouble(&ok);
        if (!ok) conversionError(s, index, v);
        // Every number the program stores is money or a quantity: a value
        // beyond the money range is a result that left it, never stored.
        if (!Money::fits(d))
            throw Error(QStringLiteral("Parameter %1: %2 is beyond the money range").arg(index + 1).arg(d, 0, 'g', 17),
                        {isc_arith_except, isc_numeric_out_of_range});
        std::memcpy(p, &d, sizeof d);
        break;
    }
    case SQL_VARYING:
        // Seventeen significant digits are enough to read the same double back from the text; 0.1
        // is written as 0.10000000000000001.
        if (v.typeId() == QMetaType::QByteArray) writeBytes(buf, s, v.toByteArray());
        else if (v.typeId() == QMetaType::Double) writeText(buf, s, QString::number(v.toDouble(), 'g', 17));
        else if (v.typeId() == QMetaType::QDate) writeText(buf, s, v.toDate().toString(Qt::ISODate));
        else writeText(buf, s, v.toString());
        break;
    case SQL_TYPE_DATE: {
        QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        if (!d.isValid()) d = QDate::fromString(v.toString(), Qt::ISODate);
        if (!d.isValid()) conversionError(s, index, v);
        const ISC_DATE x = encodeDate(d);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case SQL_TYPE_TIME: {
        QTime t = v.toTime();
        if (!t.isValid()) conversionError(s, index, v);
        const ISC_TIME x = encodeTime(t);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case SQL_TIMESTAMP: {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid() && v.typeId() == QMetaType::QDate) dt = v.toDate().startOfDay();
        if (!dt.isValid()) conversionError(s, index, v);
        ISC_TIMESTAMP x;
        x.timestamp_date = encodeDate(dt.date());
        x.timestamp_time = encodeTime(dt.time());
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case SQL_BOOLEAN: {
        const unsigned char b = v.toBool() ? 1 : 0;
        *p = b;
        break;
    }
    case SQL_BLOB:
        stmt.pendingBlobs[size_t(index)] = v;
        break;
    default:
        conversionError(s, index, v);
    }
    nullFlag(buf, s) = 0;
}

// Stores each bound blob in the given transaction and puts its id into the input buffer, since a
// statement sends only ids. It must therefore run before the statement itself, as execute and open
// do.
void writeBlobs(StatementState &stmt, AttachmentState &att, TransactionState &tra)
{
    for (size_t i = 0; i < stmt.pendingBlobs.size(); ++i) {
        const QVariant &v = stmt.pendingBlobs[i];
        // Parameters of other types and those bound to NULL have an invalid variant here.
        if (!v.isValid()) continue;
        const QByteArray bytes =
            v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        Slot &s = stmt.inSlots[i];
        ISC_QUAD id{};
        Status st;
        IBlob *blob = att.att->createBlob(&st, tra.tra, &id, 0, nullptr);
        st.check("Blob");
        for (qsizetype at = 0; at < bytes.size();) {
            // A segment's length has to fit in 16 bits, so the contents go in pieces: 70000 bytes
            // as 32768, 32768 and 4464. Empty contents write no segment and give an empty blob,
            // not a NULL.
            const unsigned n = unsigned(std::min<qsizetype>(bytes.size() - at, 32768));
            blob->putSegment(&st, n, bytes.constData() + at);
            if (st.failed()) {
                // close was not reached, so the handle is given back by hand before the throw.
                blob->release();
                st.raise("Blob");
            }
            at += n;
        }
        blob->close(&st);
        if (st.failed()) {
            blob->release();
            st.raise("Blob");
        }
        // Every execution stores its own copy of the contents.
        std::memcpy(stmt.inBuf.data() + s.offset, &id, sizeof id);
    }
}

// The strong reference it returns keeps the attachment state alive for the length of the caller's
// call.
std::shared_ptr<AttachmentState> ownerOf(const StatementState &s)
{
    auto o = s.owner.lock();
    if (!o || !o->att || !s.stmt) throw Error(QStringLiteral("Statement is not prepared"));
    return o;
}

// A Statement does not start a transaction by itself; Query does that before it comes here.
TransactionState &activeState(Transaction &t)
{
    TransactionState *ts = t.state();
    if (!ts || !ts->tra) throw Error(QStringLiteral("Transaction is not active"));
    return *ts;
}

} // namespace
} // namespace detail

using detail::Status;

// Cuts twice: to charLength through cp949::cutToWidth (skipped for 0 or less), then to maxBytes in
// UTF-8. For two Hangul syllables (6 bytes) and a limit of 4, byte 4 lies inside the second
// syllable, so the cut moves back to 3 and one whole syllable remains.
QByteArray ColumnTextBytes(const QString &text, int charLength, int maxBytes)
{
    QByteArray bytes = (charLength > 0 ? cp949::cutToWidth(text, charLength) : text).toUtf8();
    if (bytes.size() > maxBytes) {
        // Never end in half a UTF-8 sequence.
        int n = maxBytes;
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
        bytes.truncate(n);
    }
    return bytes;
}


// ---------------------------------------------------------------- Database

Database::Database() : m_state(std::make_shared<detail::AttachmentState>()) {}

// Detaches outright instead of waiting for the last owner of the shared state to go.
Database::~Database() { detach(); }

namespace {

// Builds the parameter block for an attach, or for a creation when `create` is given. `local` adds
// the embedded engine's configuration; a connect timeout of 0 is left out of the block.
std::vector<unsigned char> buildDpb(const QString &path, const Login &login, bool local,
                                    const CreateOptions *create, int connectTimeout = 0)
{
    Status st;
    IXpbBuilder *dpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    dpb->insertString(&st, isc_dpb_user_name, login.user.toUtf8().constData());
    if (!login.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, login.password.toUtf8().constData());
    // Texts cross the connection in UTF-8 whatever character set a column has, which is what lets
    // this layer use toUtf8 and fromUtf8 throughout.
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (connectTimeout > 0) dpb->insertInt(&st, isc_dpb_connect_timeout, connectTimeout);
    if (local) {
        // A local database is this process's alone (the embedded engine):
        // a read that meets an old version removes it on the spot. The
        // engine's default hands the same work to its collector thread as
        // well, and the two contend: a read over the 100,000 rows a document
        // leaves behind took 2 s that way, 0.6 s this way.
        //
        // External files (see TableFile) only in the folder beside the
        // database that the program keeps for them; one holding a character
        // the configuration's list would read otherwise gets none.
        QByteArray config = "GCPolicy=cooperative";
        const QString bulk = BulkFolderOf(path);
        if (!bulk.contains(u';') && !bulk.contains(u'\n') && !bulk.contains(u'#'))
            config += "\nExternalFileAccess = Restrict " + QFile::encodeName(bulk);
        dpb->insertString(&st, isc_dpb_config, config.constData());
    }
    if (create) {
        dpb->insertInt(&st, isc_dpb_page_size, create->pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        dpb->insertInt(&st, isc_dpb_force_write, create->forcedWrites ? 1 : 0);
    }
    if (st.failed()) {
        dpb->dispose();
        st.raise();
    }
    const unsigned char *b = dpb->getBuffer(&st);
    const unsigned n = dpb->getBufferLength(&st);
    // Copied because the bytes belong to the builder, which is disposed next.
    std::vector<unsigned char> out(b, b + n);
    dpb->dispose();
    return out;
}

} // namespace

namespace {

// The client library installs handlers of its own for the termination
// signals when it attaches; they shut the client down but let the program
// run on, so a logout's SIGTERM would never end it. The handlers the
// program had before the attach are put back.
class TerminationHandlersKept {
public:
    TerminationHandlersKept()
    {
        // With no new action given, sigaction only reports: the current handler is saved and stays
        // in force.
        for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], nullptr, &m_saved[i]);
        // The threads the client starts meanwhile inherit this mask: a
        // termination signal must never interrupt one of them in a wait of
        // the engine, only the program's own threads take it.
        sigset_t block;
        sigemptyset(&block);
        for (int s : kSignals) sigaddset(&block, s);
        ::pthread_sigmask(SIG_BLOCK, &block, &m_mask);
    }
    ~TerminationHandlersKept()
    {
        // The handlers return before the mask is lifted, so a signal held back during the attach
        // is delivered to the program's own handler and not to the client library's.
        for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &m_saved[i], nullptr);
        ::pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    TerminationHandlersKept(const TerminationHandlersKept &) = delete;
    TerminationHandlersKept &operator=(const TerminationHandlersKept &) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction m_saved[std::size(kSignals)] {};
    sigset_t m_mask {};
};

} // namespace

// Drops the present attachment, then makes the new one. The state is filled in only after the
// check, so when this throws the database is left detached.
void Database::attach(const QString &path, const Login &login)
{
    detach();
    const bool remote = IsRemotePath(path);
    // Repeated at each local attach: prepareEngine runs once per process, and the folder may have
    // gone since.
    if (!remote) detail::keepLockFolder();
    const auto dpb = buildDpb(path, login, !remote, nullptr, remote ? CurrentNetworkLimits().attachSeconds : 0);
    const TerminationHandlersKept handlers;
    // Takes the place of a NetCall, which needs an attachment to watch. The wait hook is told in
    // the same way, while the time limit comes from the connect timeout in the parameter block.
    struct Announce {
        bool on;
        explicit Announce(bool on) : on(on && g_waitHook) { if (this->on) g_waitHook(true); }
        ~Announce() { if (on) g_waitHook(false); }
    } announce(remote);
    Status st;
    IAttachment *att = detail::provider()->attachDatabase(&st, path.toUtf8().constData(),
                                                          unsigned(dpb.size()), dpb.data());
    st.check();
    m_state->att = att;
    m_state->path = path;
    m_state->remote = remote;
    m_state->lost = false;
}

// The new database stays attached afterwards, just as after attach.
void Database::create(const QString &path, const Login &login, const CreateOptions &options)
{
    detach();
    if (!IsRemotePath(path)) detail::keepLockFolder();
    const auto dpb = buildDpb(path, login, !IsRemotePath(path), &options);
    const TerminationHandlersKept handlers;
    Status st;
    IAttachment *att = detail::provider()->createDatabase(&st, path.toUtf8().constData(),
                                                          unsigned(dpb.size()), dpb.data());
    st.check();
    m_state->att = att;
    m_state->path = path;
    m_state->remote = IsRemotePath(path);
    m_state->lost = false;
}

void Database::detach() { m_state->detach(); }

bool Database::connected() const { return m_state->att != nullptr; }

bool Database::remote() const { return m_state->remote; }

// False when nothing is attached: it speaks of a handle that is still held but can no longer be
// used.
bool Database::lost() const { return m_state->att && m_state->lost; }

// Tells a server that let a call run out of time from one whose connection broke: both count as
// lost, only the first as stalled.
bool Database::stalled() const { return lost() && m_state->overran; }

// Asks the server whether it still answers. Nothing is sent when there is no attachment or it is
// already known to be lost; then the answer is false and `stalled` stays false.
bool Database::ping(bool *stalled)
{
    if (stalled) *stalled = false;
    if (!m_state->att || m_state->lost) return false;
    // Reset here as well, because a NetCall on a local database, or inside another one, does not
    // do it.
    m_state->overran = false;
    {
        detail::NetCall call(m_state.get());
        Status st;
        m_state->att->ping(&st);
        if (!st.failed()) return true;
    }
    // The failed status is not raised, so noteFailure never hears of it and the mark is set by
    // hand, whatever the error was.
    m_state->lost = true;
    if (stalled) *stalled = m_state->overran;
    return false;
}

QString Database::path() const { return m_state->path; }

// Prepares, runs once and frees again, in a transaction that must already be active. For a text
// that runs repeatedly, a Statement or Query kept by the caller saves the preparing.
void Database::executeImmediate(Transaction &transaction, const QString &sql,
                                const QVariantList &params)
{
    Statement s(*this, transaction, sql);
    s.execute(transaction, params);
}

// There is one callback per database: a new one replaces the old, an empty one ends the reports.
void Database::onCommit(std::function<void()> committed) { m_state->committed = std::move(committed); }

// Unquoted names are stored in upper case, so " pname " is looked up as PNAME; a relation created
// under a quoted lower-case name is not found. Views are relations too and count.
bool Database::relationExists(Transaction &transaction, const QString &name)
{
    Statement s(*this, transaction,
                QStringLiteral("select count(*) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                               "and RDB$RELATION_NAME = ?"));
    Cursor c = s.open(transaction, {name.trimmed().toUpper()});
    return c.next() && c.toInt64(0) > 0;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &database, TransactionOptions options)
    : m_database(&database), m_options(options), m_state(std::make_shared<detail::TransactionState>())
{
    // Listed from the start, active or not, so that a detach reaches it; rollbackQuietly passes
    // over those without a handle.
    m_state->owner = database.state();
    database.state()->transactions.push_back(m_state.get());
}

Transaction::~Transaction() = default; // the state rolls back

void Transaction::start()
{
    detail::AttachmentState *att = m_database->state().get();
    if (!att->att) throw Error(QStringLiteral("Database is not connected"));
    if (m_state->tra) throw Error(QStringLiteral("Transaction is already active"));

    Status st;
    IXpbBuilder *tpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.check();
    tpb->insertTag(&st, m_options.readOnly ? isc_tpb_read : isc_tpb_write);
    if (m_options.isolation == Isolation::ReadCommitted) {
        tpb->insertTag(&st, isc_tpb_read_committed);
        // A read that meets a row changed but not yet committed by another transaction gets the
        // last committed version instead of a conflict.
        tpb->insertTag(&st, isc_tpb_rec_version);
    } else {
        // Snapshot: the transaction goes on seeing the database as it was when it started.
        tpb->insertTag(&st, isc_tpb_concurrency);
    }
    // With 10, a write that meets another transaction's lock waits up to ten seconds; with 0 or
    // less it fails at once.
    if (m_options.lockTimeoutSeconds > 0) {
        tpb->insertTag(&st, isc_tpb_wait);
        tpb->insertInt(&st, isc_tpb_lock_timeout, m_options.lockTimeoutSeconds);
    } else {
        tpb->insertTag(&st, isc_tpb_nowait);
    }
    if (st.failed()) {
        tpb->dispose();
        st.raise();
    }
    const unsigned char *b = tpb->getBuffer(&st);
    const unsigned n = tpb->getBufferLength(&st);
    detail::NetCall call(att);
    ITransaction *tra = att->att->startTransaction(&st, n, b);
    // `b` points into the builder, so it goes only after the start has read it, and before the
    // check, which may throw.
    tpb->dispose();
    st.check("Start transaction");

    m_state->tra = tra;
    m_state->writable = !m_options.readOnly;
}

void Transaction::ensureStarted()
{
    if (!active()) start();
}

bool Transaction::active() const { return m_state->tra != nullptr; }

void Transaction::commit() { m_state->end(true); }

void Transaction::rollback() { m_state->end(false); }

// Makes the changes permanent while the transaction and its cursors go on, so nothing is closed
// here and `tra` stays set. The commit callback is told as after a full commit.
void Transaction::commitRetaining()
{
    if (!m_state->tra) throw Error(QStringLiteral("Transaction is not active"));
    auto o = m_state->owner.lock();
    detail::NetCall call(o.get());
    Status st;
    m_state->tra->commitRetaining(&st);
    st.check("Commit");
    if (m_state->writable && o && o->committed) o->committed();
}

void Transaction::rollbackQuietly() { m_state->rollbackQuietly(); }

// ---------------------------------------------------------------- Statement

Statement::Statement() = default;

Statement::Statement(Database &database, Transaction &transaction, const QString &sql)
{
    prepare(database, transaction, sql);
}

Statement::~Statement() = default;
Statement::Statement(Statement &&) noexcept = default;
Statement &Statement::operator=(Statement &&) noexcept = default;

// Builds a fresh state and puts it in place of the old one only at the end: when the text is
// wrong, this throws and the statement prepared before stays usable. The half-built state leaves
// the attachment's list through its destructor.
void Statement::prepare(Database &database, Transaction &transaction, const QString &sql)
{
    const auto &att = database.state();
    if (!att->att) throw Error(QStringLiteral("Database is not connected"));
    auto state = std::make_shared<detail::StatementState>();
    state->owner = att;
    att->statements.push_back(state.get());
    state->sql = sql;

    const QByteArray text = sql.toUtf8();
    detail::NetCall call(att.get());
    Status st;
    // The 3 is the SQL dialect, the same as in the attach. Prefetching brings the description of
    // parameters and columns along with the prepare, which spares further trips to a remote
    // server.
    state->stmt = att->att->prepare(&st, transaction.state() ? transaction.state()->tra : nullptr,
                                    unsigned(text.size()), text.constData(), 3,
                                    IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed()) {
        state->stmt = nullptr;
        st.raise();
    }
    state->type = state->stmt->getType(&st);
    IMessageMetadata *in = state->stmt->getInputMetadata(&st);
    st.check();
    state->inMeta = detail::layout(in, true, state->inSlots, state->params, state->inBuf);
    in->release();
    IMessageMetadata *out = state->stmt->getOutputMetadata(&st);
    st.check();
    state->outMeta = detail::layout(out, false, state->outSlots, state->columns, state->outBuf);
    out->release();
    // One entry for each parameter, blob or not, so the index is the same as in inSlots.
    state->pendingBlobs.assign(state->inSlots.size(), QVariant());
    // Parameters start as NULL until bound.
    for (const detail::Slot &s : state->inSlots) detail::nullFlag(state->inBuf, s) = -1;
    m_state = std::move(state);
}

bool Statement::prepared() const { return m_state && m_state->stmt; }

QString Statement::sql() const { return m_state ? m_state->sql : QString(); }

// Gives up this object's share only: a cursor still open holds the state, and the statement lives
// until that cursor goes.
void Statement::free() { m_state.reset(); }

int Statement::paramCount() const { return m_state ? int(m_state->inSlots.size()) : 0; }

int Statement::columnCount() const { return m_state ? int(m_state->outSlots.size()) : 0; }

namespace {
// Lets params() and columns() return a reference even when nothing is prepared.
const QVector<Column> &noColumns()
{
    static const QVector<Column> none;
    return none;
}

// Compares with the column's alias and ignores case. When two columns share an alias the first one
// is found; -1 means none.
int findColumn(const QVector<Column> &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
} // namespace

const QVector<Column> &Statement::params() const { return m_state ? m_state->params : noColumns(); }

const QVector<Column> &Statement::columns() const { return m_state ? m_state->columns : noColumns(); }

int Statement::columnIndex(const QString &name) const { return findColumn(columns(), name); }

namespace {
// Indexes count from 0, but the message counts parameters from 1.
detail::StatementState &checkedParam(const std::shared_ptr<detail::StatementState> &s, int index)
{
    if (!s || !s->stmt) throw Error(QStringLiteral("Statement is not prepared"));
    if (index < 0 || index >= int(s->inSlots.size()))
        throw Error(QStringLiteral("Parameter %1 out of range (statement has %2)")
                        .arg(index + 1)
                        .arg(s->inSlots.size()));
    return *s;
}
} // namespace

void Statement::bind(int index, const QVariant &value)
{
    detail::writeValue(checkedParam(m_state, index), index, value);
}

void Statement::bindNull(int index) { bind(index, QVariant()); }

// Goes through the 64-bit form, because unscaled integer slots are 64 bits wide whatever the
// column's own size.
void Statement::bind(int index, int value) { bind(index, qint64(value)); }

// An integer slot takes the value straight into the buffer, without a QVariant on the way; a
// parameter of another type goes through the conversions of writeValue.
void Statement::bind(int index, qint64 value)
{
    auto &s = checkedParam(m_state, index);
    const detail::Slot &slot = s.inSlots[size_t(index)];
    if (slot.type == SQL_INT64) {
        std::memcpy(s.inBuf.data() + slot.offset, &value, sizeof value);
        detail::nullFlag(s.inBuf, slot) = 0;
    } else {
        detail::writeValue(s, index, QVariant(value));
    }
}

void Statement::bind(int index, double value)
{
    auto &s = checkedParam(m_state, index);
    const detail::Slot &slot = s.inSlots[size_t(index)];
    if (slot.type == SQL_DOUBLE) {
        std::memcpy(s.inBuf.data() + slot.offset, &value, sizeof value);
        detail::nullFlag(s.inBuf, slot) = 0;
    } else {
        detail::writeValue(s, index, QVariant(value));
    }
}

// On the direct path an empty or null string is stored as an empty text, not as NULL; bindNull is
// there for that.
void Statement::bind(int index, const QString &value)
{
    auto &s = checkedParam(m_state, index);
    const detail::Slot &slot = s.inSlots[size_t(index)];
    if (slot.type == SQL_VARYING && !slot.binary) {
        detail::writeText(s.inBuf, slot, value);
        detail::nullFlag(s.inBuf, slot) = 0;
    } else {
        detail::writeValue(s, index, QVariant(value));
    }
}

void Statement::bind(int index, const char *utf8) { bind(index, QString::fromUtf8(utf8)); }

// The number of values must match exactly and is checked before the first is written. When one of
// them cannot be converted, those before it are already bound.
void Statement::bindAll(const QVariantList &values)
{
    if (!m_state || !m_state->stmt) throw Error(QStringLiteral("Statement is not prepared"));
    if (values.size() != qsizetype(m_state->inSlots.size()))
        throw Error(QStringLiteral("Statement expects %1 parameters, %2 given")
                        .arg(m_state->inSlots.size())
                        .arg(values.size()));
    for (int i = 0; i < values.size(); ++i) detail::writeValue(*m_state, i, values[i]);
}

void Statement::execute(Transaction &transaction)
{
    auto att = detail::ownerOf(*m_state);
    detail::TransactionState &tra = detail::activeState(transaction);
    detail::NetCall call(att.get());
    // A cursor left open from an earlier run is closed first: the statement has one buffer for its
    // results.
    if (m_state->cursor) m_state->cursor->close();
    // Comes before the run, because it writes the blob ids into the input buffer sent below.
    detail::writeBlobs(*m_state, *att, tra);
    Status st;
    // A singleton result (EXECUTE PROCEDURE, RETURNING) lands in the output buffer.
    m_state->stmt->execute(&st, tra.tra, m_state->inMeta, m_state->inBuf.data(),
                           m_state->columns.isEmpty() ? nullptr : m_state->outMeta,
                           m_state->columns.isEmpty() ? nullptr : m_state->outBuf.data());
    st.check();
}

void Statement::execute(Transaction &transaction, const QVariantList &values)
{
    bindAll(values);
    execute(transaction);
}

// Answers 0 when nothing is prepared; otherwise the engine is asked, which makes it a network call
// of its own on a remote database.
qint64 Statement::affectedRows()
{
    if (!m_state || !m_state->stmt) return 0;
    auto o = m_state->owner.lock();
    detail::NetCall call(o.get());
    Status st;
    const ISC_UINT64 n = m_state->stmt->getAffectedRecords(&st);
    st.check();
    return qint64(n);
}

// Opens the result set and ties it up: the cursor holds the statement, while transaction and
// statement point back so that either can close it. No row is fetched yet; next() brings the
// first.
Cursor Statement::open(Transaction &transaction)
{
    auto att = detail::ownerOf(*m_state);
    detail::TransactionState &tra = detail::activeState(transaction);
    detail::NetCall call(att.get());
    if (m_state->cursor) m_state->cursor->close();
    detail::writeBlobs(*m_state, *att, tra);
    Status st;
    IResultSet *rs = m_state->stmt->openCursor(&st, tra.tra, m_state->inMeta, m_state->inBuf.data(),
                                               m_state->outMeta, 0);
    st.check();
    auto cs = std::make_shared<detail::CursorState>();
    cs->statement = m_state;
    cs->transaction = transaction.sharedState();
    cs->rs = rs;
    m_state->cursor = cs.get();
    tra.cursors.push_back(cs.get());
    return Cursor(std::move(cs));
}

Cursor Statement::open(Transaction &transaction, const QVariantList &values)
{
    bindAll(values);
    return open(transaction);
}

// ---------------------------------------------------------------- Cursor

Cursor::Cursor() = default;
Cursor::Cursor(std::shared_ptr<detail::CursorState> state) : m_state(std::move(state)) {}
Cursor::~Cursor() = default;
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&) noexcept = default;

bool Cursor::isOpen() const { return m_state && m_state->rs; }

// Fetches into the statement's one row buffer, over the row before it, so what is needed of a row
// must be read or copied before the next call.
bool Cursor::next()
{
    if (!isOpen()) return false;
    auto o = m_state->statement->owner.lock();
    detail::NetCall call(o.get());
    Status st;
    const int r = m_state->rs->fetchNext(&st, m_state->statement->outBuf.data());
    st.check();
    if (r == IStatus::RESULT_OK) {
        m_state->onRow = true;
        return true;
    }
    // Closed at once after the last row: further calls return false, and reading a column from
    // then on throws "No current row".
    m_state->close();
    return false;
}

void Cursor::close()
{
    if (m_state) m_state->close();
}

int Cursor::columnCount() const { return m_state ? int(m_state->statement->outSlots.size()) : 0; }

const QVector<Column> &Cursor::columns() const
{
    return m_state ? m_state->statement->columns : noColumns();
}

int Cursor::columnIndex(const QString &name) const { return findColumn(columns(), name); }

int Cursor::indexOf(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0) throw Error(QStringLiteral("Column %1 not found").arg(name));
    return i;
}

namespace {
// Each column read passes through here. There is no row before the first next(), after the last
// one, or once the cursor is closed.
const detail::Slot &rowSlot(const std::shared_ptr<detail::CursorState> &c, int column)
{
    if (!c || !c->onRow) throw Error(QStringLiteral("No current row"));
    const auto &slots = c->statement->outSlots;
    if (column < 0 || column >= int(slots.size()))
        throw Error(QStringLiteral("Column %1 out of range").arg(column + 1));
    return slots[size_t(column)];
}

const unsigned char *at(const std::shared_ptr<detail::CursorState> &c, const detail::Slot &s)
{
    return c->statement->outBuf.data() + s.offset;
}

// Copies the bytes instead of casting the pointer, which avoids the alignment and aliasing rules
// of the language.
template <typename T> T load(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The text's bytes where they lie in the row buffer: VARCHAR without its
// length word, CHAR without its padding (a binary CHAR keeps it).
std::string_view textView(const std::shared_ptr<detail::CursorState> &c, const detail::Slot &s)
{
    const unsigned char *p = at(c, s);
    // The length word never reaches past the slot, whatever the buffer holds.
    if (s.type == SQL_VARYING)
        return {reinterpret_cast<const char *>(p + 2), std::min<size_t>(load<unsigned short>(p), s.length)};
    // A 40-byte slot holding "AB" shrinks in blocks to 32, 24, 16 and 8, where the block is no
    // longer all blanks, and then byte by byte to 2.
    size_t n = s.length;
    if (!s.binary) {
        // A wide CHAR is mostly padding: blanks go eight at a time.
        constexpr uint64_t kBlanks = 0x2020202020202020ull;
        while (n >= 8 && load<uint64_t>(p + n - 8) == kBlanks) n -= 8;
        while (n > 0 && p[n - 1] == ' ') --n;
    }
    return {reinterpret_cast<const char *>(p), n};
}

bool nullAt(const std::shared_ptr<detail::CursorState> &c, const detail::Slot &s)
{
    return load<short>(c->statement->outBuf.data() + s.nullOffset) != 0;
}

// Makes a copy, so the result outlives the row, unlike textView.
QByteArray rawText(const std::shared_ptr<detail::CursorState> &c, const detail::Slot &s)
{
    const unsigned char *p = at(c, s);
    if (s.type == SQL_VARYING) {
        const auto len = load<unsigned short>(p);
        return QByteArray(reinterpret_cast<const char *>(p + 2), len);
    }
    QByteArray b(reinterpret_cast<const char *>(p), int(s.length));
    if (!s.binary) {
        // CHAR columns come back without their padding.
        qsizetype n = b.size();
        while (n > 0 && b[n - 1] == ' ') --n;
        b.truncate(n);
    }
    return b;
}
} // namespace

bool Cursor::isNull(int column) const { return nullAt(m_state, rowSlot(m_state, column)); }

// The variant's type follows the column: text as QString, OCTETS and non-text blobs as QByteArray,
// scaled and floating numbers as double. NULL gives an invalid variant.
QVariant Cursor::value(int column) const
{
    if (isNull(column)) return QVariant();
    const detail::Slot &s = rowSlot(m_state, column);
    const unsigned char *p = at(m_state, s);
    switch (s.type) {
    case SQL_INT64: {
        const qint64 v = load<qint64>(p);
        // sqlType is the type as declared, before coerce widened it: a BIGINT, such as count(*),
        // stays 64 bits, smaller integers come as int.
        if (s.column.sqlType == SQL_INT64) return QVariant(v);
        return QVariant(int(v));
    }
    case SQL_DOUBLE: return QVariant(load<double>(p));
    case SQL_TEXT:
    case SQL_VARYING:
        if (s.binary) return QVariant(rawText(m_state, s));
        return QVariant(QString::fromUtf8(rawText(m_state, s)));
    case SQL_TYPE_DATE: return QVariant(detail::decodeDate(load<ISC_DATE>(p)));
    case SQL_TYPE_TIME: return QVariant(detail::decodeTime(load<ISC_TIME>(p)));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(p);
        return QVariant(QDateTime(detail::decodeDate(ts.timestamp_date), detail::decodeTime(ts.timestamp_time)));
    }
    case SQL_BOOLEAN: return QVariant(*p != 0);
    case SQL_BLOB:
        // Blob subtype 1 is text and is read as UTF-8; other subtypes come as plain bytes.
        if (s.column.subType == 1) return QVariant(QString::fromUtf8(blob(column)));
        return QVariant(blob(column));
    default: return QVariant();
    }
}

QVariant Cursor::value(const QString &name) const { return value(indexOf(name)); }

// NULL reads as 0, so a caller that must tell the two apart asks isNull first. A number with a
// fraction is cut, not rounded: 2.9 gives 2.
qint64 Cursor::toInt64(int column) const
{
    const detail::Slot &s = rowSlot(m_state, column);
    if (nullAt(m_state, s)) return 0;
    if (s.type == SQL_INT64) return load<qint64>(at(m_state, s));
    if (s.type == SQL_DOUBLE) return qint64(load<double>(at(m_state, s)));
    return value(column).toLongLong();
}

// NULL reads as 0.0. A 64-bit integer beyond 2^53 can lose its last digits in the double.
double Cursor::toDouble(int column) const
{
    const detail::Slot &s = rowSlot(m_state, column);
    if (nullAt(m_state, s)) return 0.0;
    if (s.type == SQL_DOUBLE) return load<double>(at(m_state, s));
    if (s.type == SQL_INT64) return double(load<qint64>(at(m_state, s)));
    return value(column).toDouble();
}

QString Cursor::text(int column) const
{
    const detail::Slot &s = rowSlot(m_state, column);
    if (nullAt(m_state, s)) return QString();
    if ((s.type == SQL_TEXT || s.type == SQL_VARYING) && !s.binary) {
        // Straight from the row buffer: a whole document is read this way.
        const std::string_view bytes = textView(m_state, s);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    // Fifteen digits hide the binary rounding: 0.1 + 0.2 reads as 0.3, not 0.30000000000000004.
    // From 1e15 upwards the text turns to exponent form.
    if (s.type == SQL_DOUBLE) return QString::number(load<double>(at(m_state, s)), 'g', 15);
    return value(column).toString();
}

// Nothing is copied: the view points into the row buffer and holds only until the next fetch or
// until the statement is freed. NULL gives an empty view; a column that is not text throws.
std::string_view Cursor::textBytes(int column) const
{
    const detail::Slot &s = rowSlot(m_state, column);
    if ((s.type != SQL_TEXT && s.type != SQL_VARYING) || s.binary)
        throw Error(QStringLiteral("Column %1 is not a text").arg(column + 1));
    return nullAt(m_state, s) ? std::string_view() : textView(m_state, s);
}

// The row holds only the blob's id; the contents are read here, through the transaction the cursor
// was opened in, which must still be active. A column that is no blob is converted from its value
// instead.
QByteArray Cursor::blob(int column) const
{
    if (isNull(column)) return QByteArray();
    const detail::Slot &s = rowSlot(m_state, column);
    if (s.type != SQL_BLOB) return value(column).toByteArray();
    auto tra = m_state->transaction.lock();
    auto att = m_state->statement->owner.lock();
    if (!tra || !tra->tra || !att || !att->att) throw Error(QStringLiteral("Transaction is not active"));
    ISC_QUAD id = load<ISC_QUAD>(at(m_state, s));
    detail::NetCall call(att.get());
    Status st;
    IBlob *b = att->att->openBlob(&st, tra->tra, &id, 0, nullptr);
    st.check("Blob");
    QByteArray out;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int r = b->getSegment(&st, sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means the chunk is full and the rest of the same segment follows, so it
        // brings data just like RESULT_OK.
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
            out.append(chunk, got);
            continue;
        }
        if (r == IStatus::RESULT_NO_DATA) break;
        b->release();
        st.raise("Blob");
    }
    b->close(&st);
    if (st.failed()) b->release();
    return out;
}

// ---------------------------------------------------------------- Query

Query::Query(Database &database, Transaction &transaction)
    : m_database(&database), m_transaction(&transaction)
{
}

Query::~Query() = default;

// Closes the cursor but keeps the statements already prepared, so going back to an earlier text
// costs no new prepare.
void Query::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

QString Query::sql() const { return m_sql; }

void Query::close()
{
    m_cursor.close();
    m_eof = true;
}

// Brings the statement for m_sql to the front of m_prepared, where execute, open and affectedRows
// take it from. The list is in order of last use: with A, B, C kept, asking for C gives C, A, B.
void Query::ensurePrepared(Transaction &transaction)
{
    constexpr size_t kKeep = 8;
    // Statements of a database that was detached meanwhile are gone.
    std::erase_if(m_prepared, [](const Statement &s) { return !s.prepared(); });
    auto it = std::find_if(m_prepared.begin(), m_prepared.end(),
                           [&](const Statement &s) { return s.prepared() && s.sql() == m_sql; });
    if (it != m_prepared.end()) {
        std::rotate(m_prepared.begin(), it, it + 1);
        return;
    }
    transaction.ensureStarted();
    Statement s(*m_database, transaction, m_sql);
    // The one unused longest goes, and only after the new text was prepared: a wrong text costs
    // none of those kept.
    if (m_prepared.size() >= kKeep) m_prepared.pop_back();
    m_prepared.insert(m_prepared.begin(), std::move(s));
}

void Query::execute(const QVariantList &params)
{
    close();
    ensurePrepared(*m_transaction);
    // A statement found among the kept ones did not start the transaction in ensurePrepared, so it
    // is made sure of here.
    m_transaction->ensureStarted();
    m_prepared.front().execute(*m_transaction, params);
}

void Query::open(const QVariantList &params) { open(*m_transaction, params); }

// Fetches the first row at once, so eof() is right straight after opening and a loop reads the
// current row before it calls next().
void Query::open(Transaction &transaction, const QVariantList &params)
{
    close();
    ensurePrepared(transaction);
    transaction.ensureStarted();
    m_cursor = m_prepared.front().open(transaction, params);
    m_eof = !m_cursor.next();
}

bool Query::isOpen() const { return m_cursor.isOpen(); }

// Also true for a query that was never opened, and for one whose cursor was closed by the end of
// its transaction.
bool Query::eof() const { return m_eof || !m_cursor.isOpen(); }

bool Query::next()
{
    if (eof()) return false;
    m_eof = !m_cursor.next();
    return !m_eof;
}

// The front statement is the one last run, so setting another SQL text does not change the answer
// until that text is run.
qint64 Query::affectedRows() { return m_prepared.empty() ? 0 : m_prepared.front().affectedRows(); }

} // namespace db
