/*
 * Turns document rows into SQL and back for the tests. Writes to NDTAIL and NCHNUS go through one
 * helper that picks the column list by table name, then through a single INSERT builder, which
 * DETAIL rows reach directly with column pairs of their own. Reads use the same column lists, so a
 * row comes back through the columns it was written with. Functions that take a transaction leave
 * the commit to the caller; those without one wrap the same calls in a transaction of their own
 * or, for the shared connection, commit it.
 */
#include "stored_rows.h"

#include "row_columns.h"
#include "work_database.h"

#include <QStringList>
#include <gtest/gtest.h>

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

// Columns of a row and the values they are written with.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;

void InsertInto(db::Database &work, db::Transaction &tr, const QString &table, const ColumnValues &columns,
                UnsetText unset)
{
    QStringList cols, marks;
    QVariantList values;
    // Name, mark and value are appended together, so the nth mark binds the nth column: columns A
    // and B give (A,B) VALUES (?,?). Only names are spliced into the SQL; the values are bound as
    // parameters.
    for (const auto &[name, given] : columns) {
        cols << name;
        marks << QStringLiteral("?");
        QVariant value = given;
        // Only a null QString counts as unset. A text given as "" is not null and stays empty, and
        // numbers pass unchanged, so a 0 is stored as 0 under either setting.
        if (unset == UnsetText::Null && value.typeId() == QMetaType::QString && value.toString().isNull())
            value = QVariant();
        values << value;
    }
    work.executeImmediate(tr, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, cols.join(u','), marks.join(u',')), values);
}

template <class Row, size_t N>
void InsertWith(db::Database &work, db::Transaction &tr, const QString &table,
                const std::array<std::string_view, N> &names, const Row &row, UnsetText unset)
{
    ColumnValues columns;
    for (const ColumnRef &c : All(names)) columns.emplace_back(c.name, ValueOf(row, c));
    InsertInto(work, tr, table, columns, unset);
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
    ChangeRow change;
    // Fills just the base part; the after-change fields keep the defaults of ChangeRow. The call
    // below takes the ChangeRow overload because `change` has that type, so this function does not
    // call itself.
    static_cast<BoqRow &>(change) = row;
    Insert(work, tr, table, change);
}

namespace {

void InsertChange(db::Database &work, db::Transaction &tr, const QString &table, const ChangeRow &row,
                  UnsetText unset)
{
    // The comparison is exact: any other name, a lower-case one included, gets the BOQ columns.
    // The cast makes InsertWith read the row as a plain BoqRow.
    if (table == QStringLiteral("NCHNUS"))
        InsertWith(work, tr, table, kChangeColumns, row, unset);
    else
        InsertWith(work, tr, table, kBoqColumns, static_cast<const BoqRow &>(row), unset);
}

} // namespace

void Insert(db::Database &work, db::Transaction &tr, const QString &table, const ChangeRow &row)
{
    InsertChange(work, tr, table, row, UnsetText::Empty);
}

TableRow WorkTypeEntry(const QString &abfs, int a, int b, int s, int odrf, const QString &name, int sub)
{
    // Fields not named here keep TableRow's defaults: prices and amounts 0, stan and etc null,
    // which UnsetText::Null later stores as NULL.
    return {.abfs = abfs, .tag = abfs, .a = a, .b = b, .s = s, .odrf = odrf, .name = name, .ino = 1, .sub = sub,
            .unit = QStringLiteral("식")};
}

TableRow ItemEntry(int a, int b, int s, const QString &tag, int odrf, const QString &name, double ino, double p11,
                   double l11)
{
    return {.abfs = QStringLiteral("S"), .tag = tag, .a = a, .b = b, .s = s, .odrf = odrf, .name = name, .ino = ino,
            .p11 = p11, .l11 = l11};
}

ChangeRow FromTable(const TableRow &t)
{
    ChangeRow r;
    r.ACODE = t.a;
    r.BCODE = t.b;
    r.SCODE = t.s;
    // The level letter picks where the name goes: "A" sets NOADD and leaves NAME unset, while "S"
    // or "X" sets NAME and leaves NOADD unset.
    const bool workType = t.abfs == u"A" || t.abfs == u"B" || t.abfs == u"F";
    (workType ? r.NOADD : r.NAME) = t.name;
    r.STAN = t.stan;
    r.UNIT = t.unit;
    r.ETC = t.etc;
    r.INO = t.ino;
    // Amounts are copied, not worked out: with ino 2, p11 100 and p12 left at 0, PCST11 is 100 and
    // PCST12 is 0.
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
    // Before and after share the unit prices but not the amounts: p11 100, p12 200 and pc12 300
    // give PCST11 and PCTC11 100, PCST12 200 and PCTC12 300.
    r.PCTC11 = t.p11;
    r.PCTC12 = t.pc12;
    r.LCTC11 = t.l11;
    r.LCTC12 = t.lc12;
    r.SCTC11 = t.s11;
    r.SCTC12 = t.sc12;
    r.CTCTAL = t.ctotal;
    return r;
}

void Fill(db::Database &work, db::Transaction &tr, const QString &table, const std::vector<TableRow> &rows,
          UnsetText unset)
{
    for (const TableRow &t : rows) InsertChange(work, tr, table, FromTable(t), unset);
}

bool FillWork(const QString &table, const std::vector<TableRow> &rows, UnsetText unset)
{
    WorkConnection &c = *WorkConnection::shared();
    // The transaction has to be running before the first insert. If Fill throws, CommitWork is not
    // reached and the rows stay uncommitted.
    c.transaction().ensureStarted();
    Fill(c.database(), c.transaction(), table, rows, unset);
    return CommitWork();
}

namespace {

// DETAIL's columns and the values of a table row they are written with.
ColumnValues DetailColumns(const TableRow &t)
{
    // The level letter, s11, sub, recv, the stored amounts and the after-change fields of the
    // table row have no place here, so values set in them do not reach DETAIL.
    return {{"PCODE1", t.a},      {"PCODE2", t.b},         {"PCODE3", t.s},         {"PNAME", t.name},
            {"PSTAN", t.stan},    {"PUNIT", t.unit},       {"PETC", t.etc},         {"INO", t.ino},
            {"PCSTA", t.p11},     {"PCSTB", t.pcstb},      {"PCSTC", t.pcstc},      {"PCSTT", 0.0},
            {"LCOST", t.l11},     {"SCSTA", 0.0},          {"SCSTB", 0.0},          {"SCSTC", 0.0},
            {"SCSTT", 0.0},       {"PRT1", t.prt1},        {"LRT1", 0.0},           {"SRT1", 0.0},
            {"PRT2", 0.0},        {"LRT2", 0.0},           {"SRT2", 0.0},           {"PRT3", 0.0},
            {"LRT3", 0.0},        {"SRT3", 0.0},           {"NORT", t.nort},        {"ICD1", t.icd1},
            {"ICD2", t.icd2},     {"ICD3", t.icd3},        {"TAG", t.tag},          {"MVE", QStringLiteral("F")},
            {"ODRF", t.odrf},     {"PODR", t.podr}};
}

} // namespace

void FillDetail(db::Database &work, db::Transaction &tr, const std::vector<TableRow> &rows, UnsetText unset)
{
    for (const TableRow &t : rows) InsertInto(work, tr, QStringLiteral("DETAIL"), DetailColumns(t), unset);
}

std::vector<BoqRow> ReadBoq(db::Database &work, db::Transaction &tr, const QString &table, const QString &where,
                            const QVariantList &params, const QString &order)
{
    return ReadWith<BoqRow>(work, tr, table, kBoqColumns, where, params, order);
}

std::vector<ChangeRow> ReadChange(db::Database &work, db::Transaction &tr, const QString &where,
                                  const QVariantList &params, const QString &order, const QString &table)
{
    // Mirrors the choice InsertChange makes; the two must change together, or a row would be read
    // through other columns than it was written with.
    if (table == QStringLiteral("NCHNUS"))
        return ReadWith<ChangeRow>(work, tr, table, kChangeColumns, where, params, order);
    return ReadWith<ChangeRow>(work, tr, table, kBoqColumns, where, params, order);
}

void InsertAll(db::Database &work, const QString &table, const std::vector<BoqRow> &rows)
{
    // One transaction spans the list: when a row throws, the earlier ones roll back with it.
    test_sql::InOwnTransaction(work, [&](db::Transaction &tr) {
        for (const BoqRow &r : rows) Insert(work, tr, table, r);
    });
}

void InsertAll(db::Database &work, const QString &table, const std::vector<ChangeRow> &rows)
{
    test_sql::InOwnTransaction(work, [&](db::Transaction &tr) {
        for (const ChangeRow &r : rows) Insert(work, tr, table, r);
    });
}

std::vector<BoqRow> Rows(db::Database &work, const QString &table, const QString &where, const QVariantList &params,
                         const QString &order)
{
    std::vector<BoqRow> out;
    test_sql::InOwnTransaction(work,
                               [&](db::Transaction &tr) { out = ReadBoq(work, tr, table, where, params, order); });
    return out;
}

std::vector<ChangeRow> ChangeRows(db::Database &work, const QString &where, const QVariantList &params,
                                  const QString &order)
{
    std::vector<ChangeRow> out;
    test_sql::InOwnTransaction(work, [&](db::Transaction &tr) { out = ReadChange(work, tr, where, params, order); });
    return out;
}

qint64 Count(db::Database &work, const QString &table, const QString &where, const QVariantList &params)
{
    // `where` is required, as an empty one leaves the SQL ending in WHERE; for the whole table
    // pass a condition such as 1=1. It is appended after arg(), so a %1 inside a LIKE pattern is
    // left as it is. The count passes through a double, which is exact up to 2^53.
    return qint64(test_sql::Scalar(work, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(table) + where, params));
}

QByteArray KeyOf(db::Database &work, const QString &table, const QString &where, const QVariantList &params)
{
    QByteArray key;
    test_sql::InOwnTransaction(work, [&](db::Transaction &tr) {
        // The statement and its cursor belong to the lambda, so both are gone before
        // InOwnTransaction commits.
        db::Statement st(work, tr, QStringLiteral("SELECT RDB$DB_KEY FROM %1 WHERE ").arg(table) + where);
        db::Cursor cur = st.open(tr, params);
        EXPECT_TRUE(cur.next()) << qPrintable(where);
        key = cur.value(0).toByteArray();
        // A second row means `where` was not unique. EXPECT does not stop the test, so with two
        // matches the failure is recorded and the first row's key is still returned.
        EXPECT_FALSE(cur.next()) << "more than one row: " << qPrintable(where);
    });
    return key;
}

} // namespace stored_rows
