#pragma once
// Changes of the base database (the price book). Every change runs in the
// base-data transaction of the shared connection and is committed at once;
// a failing statement rolls the whole change back and the user is told in a
// message box whose text and caption name the operation. Without an active
// transaction the user is told so and nothing is written.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace db {
class Error;
class Query;
}

namespace pricing {

enum class BaseOp { Save, Edit, Delete, MarkMove, Move };

// The failure text and caption of an operation ("저장에 실패했습니다. 다시
// 시도해 주세요." / "저장실패", ...).
QString BaseFailText(BaseOp op);
QString BaseFailCaption(BaseOp op);
// "트랜잰션모드가 아닙니다."
QString NoTransactionText();
// A change that could not reach the server: nothing was written, and what
// the user entered stays in the window for another try.
QString ServerLostSaveText();
// A delete that could not reach the server: nothing was deleted.
QString ServerLostDeleteText();
// What the change `op` tells when it could not reach the server.
QString ServerLostText(BaseOp op);
// A read that could not reach the server.
QString ServerLostReadText();
// True when `error` came from the server's connection, not the statement.
bool BaseServerFault(const db::Error &error);
// What the user is told when a read of the base database failed: the
// server's Korean text for a lost server, else `otherwise`. The engine's
// text goes to the log.
QString BaseReadFailureText(const db::Error &error, const QString &otherwise = QString());

enum class BaseEditResult {
    Done,          // written and committed
    NoTransaction, // no base-data transaction: told, nothing written
    Failed,        // rolled back whole, the user was told
    ServerLost,    // the server could not be reached: told, nothing written;
                   // the window keeps the entry so saving again can succeed
    Declined,      // the user answered No; nothing written
};

// Beeps and tells that the change `op` could not reach the server
// (ServerLostText).
BaseEditResult TellServerLost(BaseOp op);

// Runs `read`, which the change `op` needs first; nothing when it ran. A
// read that could not reach the server is told as TellServerLost does
// (ServerLost); any other failure goes to the log only (Failed).
std::optional<BaseEditResult> ReadForBaseEdit(BaseOp op, const std::function<void()> &read);

// Runs `steps` on the base scratch query inside the base-data transaction
// and commits. `op` names the messages of a failure.
BaseEditResult RunBaseEdit(BaseOp op, const std::function<void(db::Query &q)> &steps);

// Runs `read` with a query of a read-only transaction of its own on the
// base database, so it sees what other users committed up to now. A server
// that restarted since the last call is attached again and `read` run once
// more (it must start from nothing each time). Throws db::Error; a lost
// connection when the server does not answer.
void ReadBase(const std::function<void(db::Query &q)> &read);

// The columns of one record that the user changed, with their new values:
// only these are written, so a column another user changed meanwhile keeps
// that user's value.
struct ChangedColumns {
    QStringList assignments;
    QVariantList values;
    template <typename T>
    void note(const QString &column, const T &now, const T &was, const QVariant &value)
    {
        if (now == was) return;
        assignments << column + QStringLiteral(" = ?");
        values << value;
    }
    bool empty() const { return assignments.isEmpty(); }
    // " SET A = ?, B = ?"
    QString setClause() const { return QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")); }
};

// The single integer (or 0 for NULL / no row) that `sql` reads from the base
// database, in the base-data transaction so that it sees pending changes.
// A server that does not answer fails it as a lost connection.
int BaseScalar(const QString &sql, const QVariantList &params = {});

// How many rows use what is about to be deleted, as `count` reads it.
// Nothing when the server cannot be reached (told: nothing is to be
// deleted); any other failure counts as used, so the user is asked rather
// than the rows deleted unasked.
std::optional<int> UsesBeforeDelete(const std::function<int()> &count);

} // namespace pricing
