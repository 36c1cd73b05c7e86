#pragma once
// A store that serves fixed rows and records the writes it is asked for:
// enough to test the row buffer without a database.

#include "dataset_store.h"

struct FakeStore : DatasetStore {
    QVector<FieldDef> columns;
    QVector<QVector<QVariant>> rows;
    QVector<QVector<StoreWrite>> batches;
    QString lastSql;
    QVariantList lastParams;
    bool failWrites = false;
    int nextKey = 1000;

    void select(const QString &sql, const QVariantList &params,
                const std::function<void(const QVector<FieldDef> &)> &cols,
                const std::function<void(QVector<QVariant> &&)> &row) override
    {
        lastSql = sql;
        lastParams = params;
        cols(columns);
        for (QVector<QVariant> r : rows) row(std::move(r));
    }
    QVector<QByteArray> write(const QVector<StoreWrite> &batch) override
    {
        if (failWrites) throw DatasetError(QStringLiteral("쓰기 실패"));
        batches.push_back(batch);
        QVector<QByteArray> keys;
        for (const StoreWrite &w : batch)
            if (w.returnsKey) keys.push_back(QByteArray::number(nextKey++));
        return keys;
    }
};
