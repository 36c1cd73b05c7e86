/*
 * Passes the fixture's database helpers on to stored_rows and builds the rows that the tests
 * insert. Each helper that takes a DocTable turns it into a table name first, so one set of calls
 * serves both document tables. WorkType, Item and Line only build a row in memory; nothing is
 * stored until a test hands it to insert.
 */
#include "work_db_fixture.h"

#include "stored_rows.h"

#include <cstring>

void WorkDbTest::exec(const QString &sql, const QVariantList &params) { test_sql::Exec(work, sql, params); }

// Wraps the row in a vector so that both overloads store through the same InsertAll call.
void WorkDbTest::insert(const BoqRow &row, boq::DocTable table) { insert(std::vector<BoqRow>{row}, table); }

void WorkDbTest::insert(const std::vector<BoqRow> &rows, boq::DocTable table)
{
    stored_rows::InsertAll(work, boq::TableName(table), rows);
}

std::vector<BoqRow> WorkDbTest::rows(const QString &where, const QVariantList &params, const QString &order,
                                     boq::DocTable table)
{
    return stored_rows::Rows(work, boq::TableName(table), where, params, order);
}

qint64 WorkDbTest::count(const QString &where, const QVariantList &params, boq::DocTable table)
{
    return stored_rows::Count(work, boq::TableName(table), where, params);
}

QByteArray WorkDbTest::keyOf(const QString &where, const QVariantList &params, boq::DocTable table)
{
    return stored_rows::KeyOf(work, boq::TableName(table), where, params);
}

BoqRow WorkType(const char *abfs, int a, int b, int s, int odrf, const char *tag, int sub)
{
    return stored_rows::WorkTypeRow<BoqRow>(abfs, a, b, s, odrf, QStringLiteral("공종%1").arg(odrf), tag, sub);
}

BoqRow Item(int a, int b, int s, const char *tag, int odrf, double ino, double p, double l, double e)
{
    // Sum and head-count rows keep the amounts they are given.
    const bool posts = std::strcmp(tag, "T") != 0 && std::strcmp(tag, "M") != 0;
    // The tag must not be null, since strcmp reads it above; WorkType does accept a null tag and
    // passes it on.
    BoqRow r = posts ? stored_rows::PostedItemRow<BoqRow>(a, b, s, tag, odrf, ino, p, l, e)
                     : stored_rows::ItemRow<BoqRow>(a, b, s, tag, odrf, ino, p, l, e);
    // The name keeps the order number given here, so a test can still recognise a row after it was
    // renumbered.
    r.NAME = QStringLiteral("품목%1").arg(odrf);
    return r;
}

BoqRow Line(int k1, int k2, int k3, const char *tag, int odrf, double ino, double p, double l, double e)
{
    return stored_rows::PostedLineRow<BoqRow>(k1, k2, k3, tag, odrf, ino, p, l, e);
}
