#pragma once
// What a fixture runs on a database it has attached: statements, each call
// in a transaction of its own, committed (rolled back when it throws); the
// values it reads back, printed readably when a check fails; and a trigger
// that makes the engine refuse a write so a routine fails half way.

#include "firebird.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <ostream>
#include <span>

// Readable values in failure reports.
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isValid() ? v.toString().toStdString() : std::string("NULL"));
}

namespace test_sql {

// A transaction left uncommitted rolls back as it goes.
inline void InOwnTransaction(db::Database &d, const std::function<void(db::Transaction &)> &f)
{
    db::Transaction tr(d);
    tr.start();
    f(tr);
    tr.commit();
}

// The column values of the cursor's current row, in order.
inline QVariantList RowValues(const db::Cursor &c)
{
    QVariantList r;
    for (int i = 0; i < c.columnCount(); ++i) r << c.value(i);
    return r;
}

// One statement (DDL or DML).
inline void Exec(db::Database &d, const QString &sql, const QVariantList &params = {})
{
    InOwnTransaction(d, [&](db::Transaction &tr) { d.executeImmediate(tr, sql, params); });
}

// Several statements in one transaction.
inline void ExecAll(db::Database &d, std::span<const char *const> statements)
{
    InOwnTransaction(d, [&](db::Transaction &tr) {
        for (const char *sql : statements) d.executeImmediate(tr, QString::fromUtf8(sql));
    });
}

// Every row of a query, each its column values in order.
inline QVector<QVariantList> Values(db::Database &d, const QString &sql, const QVariantList &params = {})
{
    QVector<QVariantList> out;
    InOwnTransaction(d, [&](db::Transaction &tr) {
        db::Statement st(d, tr, sql);
        db::Cursor c = st.open(tr, params);
        while (c.next()) out << RowValues(c);
    });
    return out;
}

// The rows an open query has left, each its column values; the query is
// closed after.
inline QVector<QVariantList> Values(db::Query &q)
{
    QVector<QVariantList> out;
    for (; !q.eof(); q.next()) out << RowValues(q.cursor());
    q.close();
    return out;
}

// The first value of the first row of a query; 0 for no row or NULL.
inline double Scalar(db::Database &d, const QString &sql, const QVariantList &params = {})
{
    double v = 0;
    InOwnTransaction(d, [&](db::Transaction &tr) {
        db::Statement st(d, tr, sql);
        db::Cursor c = st.open(tr, params);
        if (c.next()) v = c.toDouble(0);
        c.close();
    });
    return v;
}

// A trigger that makes the engine refuse the writes of `event` (INSERT,
// UPDATE or DELETE) on `table` that meet `condition` (on NEW or OLD row
// values), as a full disk or a lost connection would.
inline void FailOn(db::Database &d, const QString &table, const QString &event, const QString &condition)
{
    static int triggers = 0;
    Exec(d, QStringLiteral("CREATE OR ALTER EXCEPTION E_REFUSED 'refused by the test'"));
    Exec(d, QStringLiteral("CREATE TRIGGER T_REFUSE%1 FOR %2 BEFORE %3 AS BEGIN IF (%4) THEN EXCEPTION E_REFUSED; END")
                .arg(++triggers)
                .arg(table, event, condition));
}

} // namespace test_sql
