#include "work_fixture.h"

#include "stored_rows.h"

void WorkFixture::exec(const QString &sql, const QVariantList &params) { test_sql::Exec(work, sql, params); }

void WorkFixture::failOn(const QString &table, const QString &event, const QString &condition)
{
    test_sql::FailOn(work, table, event, condition);
}

void WorkFixture::insert(const BoqRow &row) { insert(std::vector<BoqRow>{row}); }
void WorkFixture::insert(const ChangeRow &row)
{
    stored_rows::InsertAll(work, QStringLiteral("NCHNUS"), std::vector<ChangeRow>{row});
}
void WorkFixture::insert(const std::vector<BoqRow> &rows)
{
    stored_rows::InsertAll(work, QStringLiteral("NDTAIL"), rows);
}

std::vector<BoqRow> WorkFixture::rows(const QString &where, const QVariantList &params, const QString &order)
{
    return stored_rows::Rows(work, QStringLiteral("NDTAIL"), where, params, order);
}

std::vector<ChangeRow> WorkFixture::changeRows(const QString &where, const QVariantList &params, const QString &order)
{
    return stored_rows::ChangeRows(work, where, params, order);
}

double WorkFixture::scalar(const QString &sql, const QVariantList &params)
{
    return test_sql::Scalar(work, sql, params);
}

namespace {

// The amounts as the plain products of quantity and unit prices, unposted:
// the routines under test start from rows as they find them (half a labour
// unit, a line at 10.55 a unit), not as the item sheet would post them.
BoqRow WithPlainAmounts(BoqRow r)
{
    r.PCST12 = r.PCST11 * r.INO;
    r.LCST12 = r.LCST11 * r.INO;
    r.SCST12 = r.SCST11 * r.INO;
    r.CSTTAL = r.PCST12 + r.LCST12 + r.SCST12;
    return r;
}

} // namespace

BoqRow Item(int a, int b, int s, const char *tag, int odrf, double ino, double p, double l, double e)
{
    return WithPlainAmounts(stored_rows::ItemRow<BoqRow>(a, b, s, tag, odrf, ino, p, l, e));
}

BoqRow Stored(const char *abfs, int a, int b, int s, const char *tag, int odrf, double p, double l, double e, double t)
{
    BoqRow r = Item(a, b, s, tag, odrf);
    r.ABFS = QString::fromLatin1(abfs);
    r.PCST12 = p;
    r.LCST12 = l;
    r.SCST12 = e;
    r.CSTTAL = t < 0 ? p + l + e : t;
    return r;
}

BoqRow SumRow(const char *abfs, int a, int b, int s, int kind, int odrf)
{
    BoqRow r = Stored(abfs, a, b, s, "T", odrf, -1, -1, -1, -1);  // stale until rolled up
    r.ICD1 = kind;
    return r;
}

BoqRow Line(int k1, int k2, int k3, const char *tag, int odrf, double ino, double p, double l, double e)
{
    return WithPlainAmounts(stored_rows::LineRow<BoqRow>(k1, k2, k3, tag, odrf, ino, p, l, e));
}
