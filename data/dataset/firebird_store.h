#pragma once
// The dataset store over our Firebird layer: each read is one prepared
// statement in one read-only transaction; each write batch one transaction,
// every distinct statement text prepared once for the whole batch.

#include "dataset_store.h"

namespace db {
class Database;
}

class FirebirdStore : public DatasetStore {
public:
    explicit FirebirdStore(db::Database &database) : db_(database) {}

    db::Database &database() const { return db_; }

    void select(const QString &sql, const QVariantList &params,
                const std::function<void(const QVector<FieldDef> &)> &columns,
                const std::function<void(QVector<QVariant> &&)> &row) override;
    QVector<QByteArray> write(const QVector<StoreWrite> &batch) override;

private:
    db::Database &db_;
};
