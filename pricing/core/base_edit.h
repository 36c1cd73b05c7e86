#pragma once
// Changes of the base database (the price book). Every change runs in the
// base-data transaction of the shared connection and is committed at once;
// a failing statement rolls the whole change back and the user is told in a
// message box whose text and caption name the operation. Without an active
// transaction the user is told so and nothing is written.

#include <QString>
#include <QVariantList>

#include <functional>

namespace db {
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

enum class BaseEditResult {
    Done,          // written and committed
    NoTransaction, // no base-data transaction: told, nothing written
    Failed,        // rolled back whole, the user was told
    Declined,      // the user answered No; nothing written
};

// Runs `steps` on the base scratch query inside the base-data transaction
// and commits. `op` names the messages of a failure.
BaseEditResult RunBaseEdit(BaseOp op, const std::function<void(db::Query &q)> &steps);

// The single integer (or 0 for NULL / no row) that `sql` reads from the base
// database, in the base-data transaction so that it sees pending changes.
int BaseScalar(const QString &sql, const QVariantList &params = {});

} // namespace pricing
