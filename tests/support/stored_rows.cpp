#include "stored_rows.h"

#include "row_columns.h"
#include "work_database.h"

#include <QStringList>

using namespace rollup::detail;

namespace stored_rows {

namespace {

template <size_t N>
std::vector<ColumnRef> All(const std::array<std::string_view, N> &names)
{
    std::vector<ColumnRef> out;
    for (std::string_view n : names) out.push_back(ColumnOf(n));
    return out;
}

template <class Row, size_t N>
void InsertWith(db::Database &work, db::Transaction &tr, const QString &table,
                const std::array<std::string_view, N> &names, const Row &row)
{
    QStringList cols, marks;
    QVariantList values;
    for (const ColumnRef &c : All(names)) {
        cols << c.name;
        marks << QStringLiteral("?");
        values << ValueOf(row, c);
    }
    work.executeImmediate(tr, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, cols.join(u','), marks.join(u',')), values);
}

template <class Row, size_t N>
std::vector<Row> ReadWith(db::Database &work, db::Transaction &tr, const QString &table,
                          const std::array<std::string_view, N> &names, const QString &where,
                          const QVariantList &params, const QString &order)
{
    std::vector<Row> out;
    for (auto &k : ReadRows<Row>(work, tr, table, All(names), where, params, order)) out.push_back(std::move(k.row));
    return out;
}

} // namespace

void Insert(db::Database &work, db::Transaction &tr, const QString &table, const BoqRow &row)
{
    InsertWith(work, tr, table, kBoqColumns, row);
}

void Insert(db::Database &work, db::Transaction &tr, const QString &table, const ChangeRow &row)
{
    if (table == QStringLiteral("NCHNUS"))
        InsertWith(work, tr, table, kChangeColumns, row);
    else
        InsertWith(work, tr, table, kBoqColumns, row);
}

ChangeRow FromTable(const TableRow &t)
{
    ChangeRow r;
    r.ACODE = t.a;
    r.BCODE = t.b;
    r.SCODE = t.s;
    const bool workType = t.abfs == u"A" || t.abfs == u"B" || t.abfs == u"F";
    (workType ? r.NOADD : r.NAME) = t.name;
    r.STAN = t.stan;
    r.UNIT = t.unit;
    r.ETC = t.etc;
    r.INO = t.ino;
    r.PCST11 = t.p11;
    r.PCST12 = t.p12;
    r.LCST11 = t.l11;
    r.LCST12 = t.l12;
    r.SCST11 = t.s11;
    r.SCST12 = t.s12;
    r.CSTTAL = t.total;
    r.ICD1 = t.icd1;
    r.ICD2 = t.icd2;
    r.ICD3 = t.icd3;
    r.NORT = t.nort;
    r.PRT[0] = t.prt1;
    r.TAG = t.tag;
    r.ABFS = t.abfs;
    r.MVE = QStringLiteral("F");
    r.SUB = t.sub;
    r.RECV = t.recv;
    r.ODRF = t.odrf;
    r.CNO = t.cno;
    r.PCTC11 = t.p11;
    r.PCTC12 = t.pc12;
    r.LCTC11 = t.l11;
    r.LCTC12 = t.lc12;
    r.SCTC11 = t.s11;
    r.SCTC12 = t.sc12;
    r.CTCTAL = t.ctotal;
    return r;
}

void Fill(db::Database &work, db::Transaction &tr, const QString &table, const std::vector<TableRow> &rows)
{
    for (const TableRow &t : rows) Insert(work, tr, table, FromTable(t));
}

bool FillWork(const QString &table, const std::vector<TableRow> &rows)
{
    WorkConnection &c = *WorkConnection::shared();
    c.transaction().ensureStarted();
    Fill(c.database(), c.transaction(), table, rows);
    return CommitWork();
}

std::vector<BoqRow> ReadBoq(db::Database &work, db::Transaction &tr, const QString &table, const QString &where,
                            const QVariantList &params, const QString &order)
{
    return ReadWith<BoqRow>(work, tr, table, kBoqColumns, where, params, order);
}

std::vector<ChangeRow> ReadChange(db::Database &work, db::Transaction &tr, const QString &where,
                                  const QVariantList &params, const QString &order)
{
    return ReadWith<ChangeRow>(work, tr, QStringLiteral("NCHNUS"), kChangeColumns, where, params, order);
}

} // namespace stored_rows
