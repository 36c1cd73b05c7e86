#pragma once
// A private work database per test, the change table read back whole, and
// builders for the change rows the tests start from.

#include "attached_work_db.h"
#include "databases.h"
#include "firebird.h"
#include "row_columns.h"
#include "stored_rows.h"
#include "user_message.h"
#include "work_rows.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

class ChangeDb : public AttachedWorkDb {
protected:
    ChangeDb() : AttachedWorkDb(false) {}

    void exec(const QString &sql, const QVariantList &params = {}) { test_sql::Exec(work, sql, params); }
    void insert(const std::vector<ChangeRow> &rows, const QString &table = QStringLiteral("NCHNUS"))
    {
        stored_rows::InsertAll(work, table, rows);
    }
    std::vector<ChangeRow> rows(const QString &where, const QVariantList &params = {})
    {
        return stored_rows::ChangeRows(work, where, params);
    }
    // The value of a COUNT query.
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return qint64(test_sql::Scalar(work, sql, params));
    }
    QByteArray keyOf(const QString &where, const QVariantList &params = {})
    {
        return stored_rows::KeyOf(work, QStringLiteral("NCHNUS"), where, params);
    }
};

// A work-type row with both sides' unit prices and amounts (× INO).
inline ChangeRow ChangeWorkType(const char *abfs, int a, int b, int s, int odrf, const char *tag = nullptr,
                                int sub = 0, double ino = 1)
{
    ChangeRow r = stored_rows::WorkTypeRow<ChangeRow>(abfs, a, b, s, odrf, QStringLiteral("공종"), tag, sub);
    r.INO = ino;
    r.CNO = ino;
    return r;
}

// An item row with both sides' quantities and unit prices; amounts left 0
// (the sheet's recalculation posts them).
inline ChangeRow ChangeItem(int a, int b, int s, const char *tag, int odrf, double ino, double p, double cno,
                            double pc, double l = 0, double lc = 0)
{
    ChangeRow r = stored_rows::ItemRow<ChangeRow>(a, b, s, tag, odrf, ino, p, l);
    r.NAME = QStringLiteral("품목");
    r.CNO = cno;
    r.PCTC11 = pc;
    r.LCTC11 = lc;
    return r;
}
