/*
 * Runs a dataset's SELECTs and write batches on Firebird and turns database errors into
 * DatasetError. A read outside a session prepares its statement and commits a transaction of its
 * own; while a ReadSession lives, reads share one transaction and keep their prepared statements
 * by SQL text. A write batch runs in one transaction, with inserts that must return a key
 * rewritten as a selectable block. When joined_ is set, reads and writes run in that transaction
 * instead, and its commit or rollback is left to whoever owns it.
 */
#include "firebird_store.h"

#include "firebird.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QStringList>

#include <memory>

namespace {

// Firebird keeps NUMERIC columns as scaled integers, so an integer type with a scale becomes
// Double. Text blobs (subtype 1) and the types not listed, such as dates, become Text with width
// 0, meaning unlimited.
FieldDef fieldOf(const db::Column &c)
{
    FieldDef f;
    f.name = c.name;
    f.nullable = c.nullable;
    switch (c.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        f.type = c.scale == 0 ? FieldType::Integer : FieldType::Double;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        f.type = FieldType::Double;
        break;
    case SQL_TEXT:
        f.type = FieldType::FixedText;
        f.width = c.charLength;
        break;
    case SQL_VARYING:
        f.type = FieldType::Text;
        f.width = c.charLength;
        break;
    case SQL_BLOB:
        f.type = c.subType == 1 ? FieldType::Text : FieldType::Blob;
        break;
    default:
        f.type = FieldType::Text;
        break;
    }
    return f;
}

// The declaration of a parameter in PSQL, from its description.
QString declaration(const db::Column &c)
{
    switch (c.sqlType) {
    // Firebird reports decimals as a negative scale: SQL_LONG with scale -2 becomes NUMERIC(9,2).
    case SQL_SHORT: return c.scale ? QStringLiteral("NUMERIC(4,%1)").arg(-c.scale) : QStringLiteral("SMALLINT");
    case SQL_LONG: return c.scale ? QStringLiteral("NUMERIC(9,%1)").arg(-c.scale) : QStringLiteral("INTEGER");
    case SQL_INT64: return c.scale ? QStringLiteral("NUMERIC(18,%1)").arg(-c.scale) : QStringLiteral("BIGINT");
    case SQL_FLOAT: return QStringLiteral("FLOAT");
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QStringLiteral("DOUBLE PRECISION");
    // A length of 0 cannot be declared, so it is raised to 1.
    case SQL_TEXT: return QStringLiteral("CHAR(%1)").arg(qMax(1, c.charLength));
    case SQL_VARYING: return QStringLiteral("VARCHAR(%1)").arg(qMax(1, c.charLength));
    case SQL_BLOB: return QStringLiteral("BLOB SUB_TYPE %1").arg(c.subType);
    case SQL_TYPE_DATE: return QStringLiteral("DATE");
    case SQL_TYPE_TIME: return QStringLiteral("TIME");
    case SQL_TIMESTAMP: return QStringLiteral("TIMESTAMP");
    case SQL_BOOLEAN: return QStringLiteral("BOOLEAN");
    default: return QStringLiteral("VARCHAR(32765)");
    }
}

// "INSERT ... RETURNING RDB$DB_KEY" as a selectable block, so the key of the
// new row comes back through a cursor. The parameters keep the types the
// insert declares for them.
QString keyReturningBlock(const QString &insertSql, const QVector<db::Column> &params)
{
    QString body = insertSql;
    // The block adds its own RETURNING ... INTO :K, so the clause already in the statement is cut
    // off first.
    const int ret = body.lastIndexOf(QLatin1String("RETURNING"), -1, Qt::CaseInsensitive);
    if (ret >= 0) body.truncate(ret);
    QStringList decls;
    int n = 0;
    QString bodyNamed;
    // Inside a block parameters go by name: "VALUES (?, ?)" becomes "VALUES (:P0, :P1)". The
    // numbers follow the order of the marks and so match the declarations made below from params,
    // which must be in that same order.
    for (const QChar ch : body) {
        if (ch == u'?') {
            bodyNamed += QStringLiteral(":P%1").arg(n);
            ++n;
        } else {
            bodyNamed += ch;
        }
    }
    for (int i = 0; i < params.size(); ++i) decls << QStringLiteral("P%1 %2 = ?").arg(i).arg(declaration(params[i]));
    // SUSPEND hands K out as a row; without it the cursor would find nothing to fetch.
    return QStringLiteral("EXECUTE BLOCK (%1) RETURNS (K CHAR(8) CHARACTER SET OCTETS) AS BEGIN %2 "
                          "RETURNING RDB$DB_KEY INTO :K; SUSPEND; END")
        .arg(decls.join(QStringLiteral(", ")), bodyNamed);
}

} // namespace

// The shared transaction and the statements of the open read sessions.
struct FirebirdStore::Reads {
    explicit Reads(db::Database &database) : transaction(database, {db::Isolation::ReadCommitted, true, 10}) {}

    struct Prepared {
        db::Statement statement;
        bool busy = false;   // its cursor is being walked (a read inside a read)
    };

    // Declared before the statements, so that members are destroyed in the right order: statements
    // first, then the transaction.
    db::Transaction transaction;
    QHash<QString, std::shared_ptr<Prepared>> statements;
};

FirebirdStore::FirebirdStore(db::Database &database) : db_(database) {}

FirebirdStore::~FirebirdStore() = default;

FirebirdStore::ReadSession::ReadSession(FirebirdStore &store) : store_(store)
{
    // Sessions may nest: the first creates the shared reads, later ones only count up, and the
    // last to end tears them down.
    if (store_.sessions_++ == 0) store_.reads_ = std::make_unique<Reads>(store_.db_);
}

FirebirdStore::ReadSession::~ReadSession()
{
    if (--store_.sessions_ > 0) return;
    // Statements first: they were prepared in the transaction's attachment.
    store_.reads_->statements.clear();
    if (store_.reads_->transaction.active()) {
        try {
            // An exception must not leave a destructor, so a failed commit ends in a quiet
            // rollback.
            store_.reads_->transaction.commit();
        } catch (const db::Error &) {
            store_.reads_->transaction.rollbackQuietly();
        }
    }
    store_.reads_.reset();
}

namespace {

// Walks the rows of `st`, reporting the columns first.
void readRows(db::Statement &st, db::Transaction &t, const QVariantList &params,
              const std::function<void(const QVector<FieldDef> &)> &columns,
              const std::function<void(QVector<QVariant> &&)> &row)
{
    QVector<FieldDef> defs;
    defs.reserve(st.columnCount());
    for (const db::Column &c : st.columns()) defs.push_back(fieldOf(c));
    // Reported before the cursor opens, so a result without rows still tells its columns.
    columns(defs);
    db::Cursor cur = st.open(t, params);
    const int n = cur.columnCount();
    while (cur.next()) {
        QVector<QVariant> values(n);
        for (int i = 0; i < n; ++i) values[i] = cur.value(i);
        row(std::move(values));
    }
    cur.close();
}

} // namespace

void FirebirdStore::select(const QString &sql, const QVariantList &params,
                           const std::function<void(const QVector<FieldDef> &)> &columns,
                           const std::function<void(QVector<QVariant> &&)> &row)
{
    try {
        if (reads_) {
            db::Transaction &t = joined_ ? *joined_ : reads_->transaction;
            t.ensureStarted();
            std::shared_ptr<Reads::Prepared> &slot = reads_->statements[sql];
            // A statement still walking its rows, or one the database freed
            // when it detached, is replaced.
            if (!slot || slot->busy || !slot->statement.prepared()) {
                auto fresh = std::make_shared<Reads::Prepared>();
                fresh->statement.prepare(db_, t, sql);
                slot = fresh;
            }
            // The row callback may read through this store again, which can move the hash entries
            // or replace this slot. The copy keeps the statement alive for the whole walk, and
            // slot is not used after this point.
            const std::shared_ptr<Reads::Prepared> held = slot;
            held->busy = true;
            // Clears the flag even when a callback throws; otherwise the statement would look busy
            // for good and the next read would have to prepare a new one.
            struct Release {
                Reads::Prepared &p;
                ~Release() { p.busy = false; }
            } release{*held};
            readRows(held->statement, t, params, columns, row);
            return;
        }
        db::Transaction own(db_, {db::Isolation::ReadCommitted, true, 10});
        db::Transaction &t = joined_ ? *joined_ : own;
        t.ensureStarted();
        db::Statement st(db_, t, sql);
        readRows(st, t, params, columns, row);
        // Only the read's own transaction is ended here; committing a joined one would end its
        // owner's work early.
        if (!joined_) t.commit();
    } catch (const db::Error &e) {
        throw DatasetError(e.message());
    }
}

QVector<QByteArray> FirebirdStore::write(const QVector<StoreWrite> &batch)
{
    QVector<QByteArray> keys;
    db::Transaction own(db_);
    db::Transaction &t = joined_ ? *joined_ : own;
    try {
        t.ensureStarted();
        QHash<QString, std::shared_ptr<db::Statement>> prepared;
        auto statementFor = [&](const StoreWrite &w) {
            // Each SQL text is prepared once per batch, so many rows written by the same statement
            // share it. The text alone is the key, so writes with equal text must agree on
            // returnsKey.
            auto &slot = prepared[w.sql];
            if (!slot) {
                if (w.returnsKey) {
                    // Prepared only to learn the parameter types, which the block has to declare;
                    // this insert is never executed.
                    db::Statement insert(db_, t, w.sql);
                    slot = std::make_shared<db::Statement>(db_, t, keyReturningBlock(w.sql, insert.params()));
                } else {
                    slot = std::make_shared<db::Statement>(db_, t, w.sql);
                }
            }
            return slot;
        };
        for (const StoreWrite &w : batch) {
            auto st = statementFor(w);
            if (w.returnsKey) {
                db::Cursor cur = st->open(t, w.params);
                if (!cur.next()) throw DatasetError(QStringLiteral("새 행의 식별값을 받지 못했습니다."));
                keys.push_back(cur.value(0).toByteArray());
                cur.close();
                continue;
            }
            st->execute(t, w.params);
            // Thrown inside the try, so a wrong count on a late statement also undoes the writes
            // before it when the transaction is the batch's own.
            if (w.expectedRows >= 0 && st->affectedRows() != w.expectedRows)
                throw DatasetError(QStringLiteral("저장할 행을 찾지 못했습니다. 다른 작업이 먼저 바꾸었거나 지웠습니다."));
        }
        if (!joined_) t.commit();
    } catch (const db::Error &e) {
        // In a joined transaction the batch's earlier writes are still there after a failure, so
        // its owner must roll back to be rid of them.
        if (!joined_) t.rollbackQuietly();
        throw DatasetError(e.message());
    } catch (...) {
        // Reached by the DatasetErrors thrown above, which already carry the text for the user and
        // pass on unchanged.
        if (!joined_) t.rollbackQuietly();
        throw;
    }
    return keys;
}
