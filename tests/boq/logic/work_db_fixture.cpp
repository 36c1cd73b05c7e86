#include "work_db_fixture.h"

#include "item_sheet.h"
#include "row_columns.h"
#include "row_rules.h"
#include "stored_rows.h"

void WorkDbTest::exec(const QString &sql, const QVariantList &params)
{
    boq::InTransaction(work, [&](db::Transaction &tr) { work.executeImmediate(tr, sql, params); });
}

void WorkDbTest::insert(const BoqRow &row, boq::DocTable table)
{
    boq::InTransaction(work, [&](db::Transaction &tr) { boq::InsertRow(work, tr, table, row); });
}

void WorkDbTest::insert(const std::vector<BoqRow> &rows)
{
    boq::InTransaction(work, [&](db::Transaction &tr) {
        for (const BoqRow &r : rows) boq::InsertRow(work, tr, boq::DocTable::Boq, r);
    });
}

std::vector<BoqRow> WorkDbTest::rows(const QString &where, const QVariantList &params, const QString &order,
                                     boq::DocTable table)
{
    std::vector<BoqRow> out;
    boq::InTransaction(work, [&](db::Transaction &tr) {
        out = stored_rows::ReadBoq(work, tr, boq::TableName(table), where, params, order);
    });
    return out;
}

qint64 WorkDbTest::count(const QString &where, const QVariantList &params, boq::DocTable table)
{
    qint64 n = 0;
    boq::InTransaction(work, [&](db::Transaction &tr) {
        n = boq::ScalarInt(work, tr, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(boq::TableName(table)) + where,
                           params);
    });
    return n;
}

QByteArray WorkDbTest::keyOf(const QString &where, const QVariantList &params, boq::DocTable table)
{
    QByteArray key;
    boq::InTransaction(work, [&](db::Transaction &tr) {
        db::Statement st(work, tr, QStringLiteral("SELECT RDB$DB_KEY FROM %1 WHERE ").arg(boq::TableName(table)) + where);
        db::Cursor cur = st.open(tr, params);
        EXPECT_TRUE(cur.next()) << qPrintable(where);
        key = cur.value(0).toByteArray();
        EXPECT_FALSE(cur.next()) << "more than one row: " << qPrintable(where);
    });
    return key;
}

BoqRow WorkType(const char *abfs, int a, int b, int s, int odrf, const char *tag, int sub)
{
    return stored_rows::WorkTypeRow<BoqRow>(abfs, a, b, s, odrf, QStringLiteral("공종%1").arg(odrf), tag, sub);
}

BoqRow Item(int a, int b, int s, const char *tag, int odrf, double ino, double p, double l, double e)
{
    BoqRow r = stored_rows::ItemRow<BoqRow>(a, b, s, tag, odrf, ino, p, l, e);
    r.NAME = QStringLiteral("품목%1").arg(odrf);
    if (r.TAG != u"T" && r.TAG != u"M") boq::PostItemAmounts(r);
    return r;
}

BoqRow Line(int k1, int k2, int k3, const char *tag, int odrf, double ino, double p, double l, double e)
{
    BoqRow r = stored_rows::LineRow<BoqRow>(k1, k2, k3, tag, odrf, ino, p, l, e);
    r.PCST12 = row_rules::lineMaterialAmount(p, ino).toDouble();
    r.LCST12 = row_rules::lineAmount(l, ino).toDouble();
    r.SCST12 = row_rules::lineAmount(e, ino).toDouble();
    r.CSTTAL = r.PCST12 + r.LCST12 + r.SCST12;
    return r;
}
