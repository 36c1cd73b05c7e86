#pragma once
// What a dataset needs of the database: one SELECT read in one transaction,
// and a batch of writes applied in one transaction. The Firebird binding
// lives in firebird_store.*; tests may supply their own.

#include "field.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>

// A database or dataset failure with the text the user is shown.
class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// A value that would leave the money range: the message is the user's own
// text (which value is too large), told as it stands.
class MoneyRangeError : public DatasetError {
public:
    using DatasetError::DatasetError;
};

// One statement of a write batch. Parameters are always bound, never spliced.
struct StoreWrite {
    QString sql;
    QVariantList params;
    // The statement ends in "RETURNING RDB$DB_KEY": the key of the new row
    // is handed back.
    bool returnsKey = false;
    // The statement must touch exactly this many rows (-1: any number). A
    // different count fails the whole batch.
    int expectedRows = -1;
};

class DatasetStore {
public:
    virtual ~DatasetStore() = default;

    // Runs `sql` with `params`; reports the columns once, then every row in
    // order. Text values arrive as QString (CHAR without its padding),
    // integers as qint64, doubles as double, NULL as an invalid QVariant, and
    // an RDB$DB_KEY column as QByteArray.
    virtual void select(const QString &sql, const QVariantList &params,
                        const std::function<void(const QVector<FieldDef> &)> &columns,
                        const std::function<void(QVector<QVariant> &&)> &row) = 0;

    // Runs the batch in one transaction and commits it; on any failure rolls
    // the whole batch back and throws DatasetError. Returns, in batch order,
    // the keys of the statements with `returnsKey`.
    virtual QVector<QByteArray> write(const QVector<StoreWrite> &batch) = 0;
};
