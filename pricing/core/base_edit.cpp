/*
 * Runs changes and reads of the base database and turns their failures into results and messages.
 * A change gets the shared transaction from activeTransaction, runs the caller's steps in it and
 * commits; if something throws, describeFailure picks the text and the transaction is rolled back.
 * BaseScalar reads in that same transaction but throws instead of telling, so the caller has to
 * handle the error. ReadBase works in a separate transaction and leaves the shared one untouched.
 */
#include "base_edit.h"

#include "base_database.h"
#include "failure_report.h"
#include "list_place.h"
#include "user_message.h"

namespace pricing {

// A new BaseOp needs a case here and in BaseFailCaption, or its text and caption stay empty.
QString BaseFailText(BaseOp op)
{
    switch (op) {
    case BaseOp::Save: return QStringLiteral("저장에 실패했습니다. 다시 시도해 주세요.");
    case BaseOp::Edit: return QStringLiteral("수정에 실패했습니다. 다시 시도해 주세요.");
    case BaseOp::Delete: return QStringLiteral("삭제에 실패했습니다. 다시 시도해 주세요.");
    case BaseOp::MarkMove: return QStringLiteral("이동설정에 실패했습니다. 다시 시도해 주세요.");
    case BaseOp::Move: return QStringLiteral("자료이동에 실패했습니다. 다시 시도해 주세요.");
    }
    return QString();
}

QString BaseFailCaption(BaseOp op)
{
    switch (op) {
    case BaseOp::Save: return QStringLiteral("저장실패");
    case BaseOp::Edit: return QStringLiteral("수정실패");
    case BaseOp::Delete: return QStringLiteral("삭제실패");
    case BaseOp::MarkMove: return QStringLiteral("이동설정실패");
    case BaseOp::Move: return QStringLiteral("자료이동실패");
    }
    return QString();
}

QString NoTransactionText() { return QStringLiteral("트랜잰션모드가 아닙니다."); }

QString ServerLostSaveText()
{
    return QStringLiteral("서버에 연결할 수 없어 저장하지 못했습니다.\n입력한 내용은 그대로 남아 있으니 "
                          "서버가 다시 작동하면 다시 저장해 주세요.");
}

QString ServerLostDeleteText()
{
    return QStringLiteral("서버에 연결할 수 없어 삭제하지 못했습니다.\n아무것도 삭제되지 않았으니 "
                          "서버가 다시 작동하면 다시 삭제해 주세요.");
}

QString ServerLostText(BaseOp op)
{
    // Marking and moving a kind share the text of a save.
    return op == BaseOp::Delete ? ServerLostDeleteText() : ServerLostSaveText();
}

QString ServerLostReadText()
{
    return QStringLiteral("서버에 연결할 수 없어 기초자료를 읽지 못했습니다.\n서버가 다시 작동하면 다시 시도해 주세요.");
}

bool BaseServerFault(const db::Error &error)
{
    if (error.isConnectionFault()) return true;
    // Errors that passed through the dataset layer lost their codes; the
    // connection remembers that it was lost.
    BaseConnection *c = BaseConnection::shared();
    return c && c->iDatabase().lost();
}

QString BaseReadFailureText(const db::Error &error, const QString &otherwise)
{
    qWarning("base data: %s", qPrintable(error.message()));
    if (BaseServerFault(error)) return ServerLostReadText();
    return otherwise.isEmpty() ? db::UserTextOf(error) : otherwise;
}

namespace {

// The base-data transaction, started when the base database is connected;
// nullptr when there is none to work in. A server that went away since the
// window read its data is attached again first.
db::Transaction *activeTransaction(bool *serverLost = nullptr)
{
    BaseConnection *c = BaseConnection::shared();
    if (!c) return nullptr;
    if (!c->EnsureAlive()) {
        // Without a server behind the connection the flag stays false, and the caller reports a
        // missing transaction instead.
        if (serverLost) *serverLost = c->UsesServer();
        return nullptr;
    }
    try {
        // A failed start is only logged; active() below decides what the caller gets.
        c->iTranstion().ensureStarted();
    } catch (const db::Error &e) {
        qWarning("base data: %s", qPrintable(e.message()));
    }
    return c->iTranstion().active() ? &c->iTranstion() : nullptr;
}

// How a failure of the change `op` is told: with the lost server's text
// (`lost` set; its beep is the caller's) or with `otherwise`.
FailureText describeFailure(BaseOp op, bool &lost, const QString &otherwise)
{
    // lost is captured by reference and written when the lambda runs, so it must outlive the
    // RunReported call that receives the lambda.
    return [op, &lost, otherwise](const db::Error &e) {
        lost = BaseServerFault(e);
        return FailureMessage(lost ? ServerLostText(op) : otherwise, MsgKind::Warning, BaseFailCaption(op));
    };
}

} // namespace

BaseEditResult TellServerLost(BaseOp op)
{
    Beep();
    UserMessage(MsgKind::Warning, ServerLostText(op), BaseFailCaption(op));
    return BaseEditResult::ServerLost;
}

BaseEditResult RunBaseEdit(BaseOp op, const std::function<void(db::Query &q)> &steps)
{
    bool serverLost = false;
    db::Transaction *t = activeTransaction(&serverLost);
    if (!t) {
        if (serverLost) return TellServerLost(op);
        UserMessage(MsgKind::Info, NoTransactionText());
        return BaseEditResult::NoTransaction;
    }
    bool lost = false;
    // The commit belongs to the reported part, so a failing commit is rolled back and told like a
    // failing statement. The query is closed first so that no result is left open across the
    // commit.
    const bool done = RunReported(
        [&] {
            db::Query &q = BaseQuery();
            steps(q);
            q.close();
            t->commit();
        },
        describeFailure(op, lost, BaseFailText(op)),
        [&] {
            // The test of lost below relies on the failure having been described before this
            // cleanup runs.
            t->rollbackQuietly();
            if (lost) Beep();
        });
    if (done) return BaseEditResult::Done;
    return lost ? BaseEditResult::ServerLost : BaseEditResult::Failed;
}

std::optional<BaseEditResult> ReadForBaseEdit(BaseOp op, const std::function<void()> &read)
{
    bool lost = false;
    // With the empty text an ordinary failure opens no message box; the caller sees Failed and
    // decides what to say.
    if (RunReported(read, describeFailure(op, lost, QString()), [&lost] {
            if (lost) Beep();
        }))
        return std::nullopt;
    return lost ? BaseEditResult::ServerLost : BaseEditResult::Failed;
}

void ReadBase(const std::function<void(db::Query &q)> &read)
{
    BaseConnection *c = BaseConnection::shared();
    if (!c) throw db::Error(QStringLiteral("The base database is not connected"));
    c->RunRead([&] {
        // Transaction and query are created inside the lambda because RunRead may run it twice,
        // and the second run needs new ones on the database attached again.
        db::Transaction t(c->iDatabase(), {db::Isolation::ReadCommitted, true});
        t.start();
        db::Query q(c->iDatabase(), t);
        read(q);
        q.close();
        t.commit();
    });
}

int BaseScalar(const QString &sql, const QVariantList &params)
{
    bool serverLost = false;
    db::Transaction *t = activeTransaction(&serverLost);
    if (!t) throw serverLost ? BaseServerLostError() : db::Error(NoTransactionText());
    db::Query &q = BaseQuery();
    q.setSql(sql);
    q.open(params);
    // No row and NULL both give 0, so callers cannot tell them from a stored 0.
    const int v = q.eof() || q.isNull(0) ? 0 : q.toInt(0);
    q.close();
    return v;
}

std::optional<int> UsesBeforeDelete(const std::function<int()> &count)
{
    int uses = 1;   // a count that cannot be read counts as in use
    bool lost = false;
    if (RunReported([&] { uses = count(); },
                    [&](const db::Error &e) {
                        lost = BaseServerFault(e);
                        return lost ? ServerLostReadText() : QString();
                    }))
        return uses;
    if (lost) return std::nullopt;
    // The count failed although the server was not lost; 1 makes confirmAndDelete ask its second
    // question.
    return 1;
}

} // namespace pricing
