#pragma once
// The dataset store over our Firebird layer: each read is one prepared
// statement in one read-only transaction; each write batch one transaction,
// every distinct statement text prepared once for the whole batch.

#include "dataset_store.h"

#include <memory>

namespace db {
class Database;
class Transaction;
}

class FirebirdStore : public DatasetStore {
public:
    explicit FirebirdStore(db::Database &database);

    db::Database &database() const { return db_; }

    // Runs reads and writes inside `transaction` (started when needed),
    // leaving its commit or rollback to its owner, so a multi-step change
    // that also writes through datasets stays one transaction and its reads
    // see its own writes. nullptr: each read and each write batch in a
    // transaction of its own (the default).
    void setTransaction(db::Transaction *transaction) { joined_ = transaction; }
    db::Transaction *transaction() const { return joined_; }

    // Many reads as one (a whole export): while one lives, the store's reads
    // share one read-only transaction, and each distinct statement text is
    // prepared once and reused. The prepared statements go with the last
    // session, so none outlives it to hold the tables it reads against a
    // later change of their structure. Sessions nest.
    class ReadSession {
    public:
        explicit ReadSession(FirebirdStore &store);
        ~ReadSession();
        ReadSession(const ReadSession &) = delete;
        ReadSession &operator=(const ReadSession &) = delete;

    private:
        FirebirdStore &store_;
    };

    void select(const QString &sql, const QVariantList &params,
                const std::function<void(const QVector<FieldDef> &)> &columns,
                const std::function<void(QVector<QVariant> &&)> &row) override;
    QVector<QByteArray> write(const QVector<StoreWrite> &batch) override;

    ~FirebirdStore() override;

private:
    struct Reads;

    db::Database &db_;
    db::Transaction *joined_ = nullptr;
    std::unique_ptr<Reads> reads_;
    int sessions_ = 0;
};
