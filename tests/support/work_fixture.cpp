#include "work_fixture.h"

#include "stored_rows.h"

#include <type_traits>

namespace {

// Each write and read of the fixture in a transaction of its own.
template <class F>
auto InOwnTransaction(db::Database &work, F f)
{
    db::Transaction tr(work);
    tr.start();
    if constexpr (std::is_void_v<std::invoke_result_t<F, db::Transaction &>>) {
        f(tr);
        tr.commit();
    } else {
        auto out = f(tr);
        tr.commit();
        return out;
    }
}

} // namespace

void WorkFixture::exec(const QString &sql, const QVariantList &params)
{
    db::Transaction tr(work);
    tr.start();
    work.executeImmediate(tr, sql, params);
    tr.commit();
}

void WorkFixture::failOn(const QString &table, const QString &event, const QString &condition)
{
    exec(QStringLiteral("CREATE OR ALTER EXCEPTION E_REFUSED 'refused by the test'"));
    exec(QStringLiteral("CREATE TRIGGER T_REFUSE%1 FOR %2 BEFORE %3 AS BEGIN IF (%4) THEN EXCEPTION E_REFUSED; END")
             .arg(++triggers_)
             .arg(table, event, condition));
}

void WorkFixture::insert(const BoqRow &row)
{
    InOwnTransaction(work, [&](db::Transaction &tr) { stored_rows::Insert(work, tr, QStringLiteral("NDTAIL"), row); });
}
void WorkFixture::insert(const ChangeRow &row)
{
    InOwnTransaction(work, [&](db::Transaction &tr) { stored_rows::Insert(work, tr, QStringLiteral("NCHNUS"), row); });
}
void WorkFixture::insert(const std::vector<BoqRow> &rows)
{
    for (const BoqRow &r : rows) insert(r);
}

std::vector<BoqRow> WorkFixture::rows(const QString &where, const QVariantList &params, const QString &order)
{
    return InOwnTransaction(work, [&](db::Transaction &tr) {
        return stored_rows::ReadBoq(work, tr, QStringLiteral("NDTAIL"), where, params, order);
    });
}

std::vector<ChangeRow> WorkFixture::changeRows(const QString &where, const QVariantList &params, const QString &order)
{
    return InOwnTransaction(work, [&](db::Transaction &tr) {
        return stored_rows::ReadChange(work, tr, where, params, order);
    });
}

double WorkFixture::scalar(const QString &sql, const QVariantList &params)
{
    db::Transaction tr(work);
    tr.start();
    db::Statement st(work, tr, sql);
    db::Cursor c = st.open(tr, params);
    const double v = c.next() ? c.toDouble(0) : 0;
    c.close();
    tr.commit();
    return v;
}

BoqRow Item(int a, int b, int s, const char *tag, int odrf, double ino, double p, double l, double e)
{
    BoqRow r = stored_rows::ItemRow<BoqRow>(a, b, s, tag, odrf, ino, p, l, e);
    r.PCST12 = p * ino;
    r.LCST12 = l * ino;
    r.SCST12 = e * ino;
    r.CSTTAL = r.PCST12 + r.LCST12 + r.SCST12;
    return r;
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
    BoqRow r = Item(0, 0, 0, tag, odrf, ino, p, l, e);
    r.ABFS = QStringLiteral("X");
    r.ICD1 = k1;
    r.ICD2 = k2;
    r.ICD3 = k3;
    return r;
}
