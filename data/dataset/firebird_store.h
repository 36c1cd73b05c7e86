#pragma once
// The dataset store over our Firebird layer: each read is one prepared
// statement in one read-only transaction; each write batch one transaction,
// every distinct statement text prepared once for the whole batch.

#include "dataset_store.h"

namespace db {
class Database;
class Transaction;
}

class FirebirdStore : public DatasetStore {
public:
    explicit FirebirdStore(db::Database &database) : db_(database) {}

    db::Database &database() const { return db_; }

    // Runs reads and writes inside `transaction` (started when needed),
    // leaving its commit or rollback to its owner, so a multi-step change
    // that also writes through datasets stays one transaction and its reads
    // see its own writes. nullptr: each read and each write batch in a
    // transaction of its own (the default).
    void setTransaction(db::Transaction *transaction) { joined_ = transaction; }
    db::Transaction *transaction() const { return joined_; }

    void select(const QString &sql, const QVariantList &params,
                const std::function<void(const QVector<FieldDef> &)> &columns,
                const std::function<void(QVector<QVariant> &&)> &row) override;
    QVector<QByteArray> write(const QVector<StoreWrite> &batch) override;

private:
    db::Database &db_;
    db::Transaction *joined_ = nullptr;
};
