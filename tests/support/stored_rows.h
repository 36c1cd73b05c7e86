#pragma once
// Document rows as the work database holds them, for every test fixture that
// lays out a work database: the work-type, item and breakdown-line rows they
// start from, rows written and read back with every column of their table
// (in the caller's transaction, or each call in a transaction of its own),
// and the counts and row keys the fixtures check them with.

#include "boq_row.h"
#include "breakdown_rules.h"
#include "firebird.h"
#include "rollup_rules.h"
#include "test_sql.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <vector>

namespace stored_rows {

// NDTAIL takes the BOQ columns, NCHNUS the change columns; a change row
// written to NDTAIL gives its BOQ columns, a BOQ row written to NCHNUS has
// its after-change columns 0.
void Insert(db::Database &work, db::Transaction &tr, const QString &table, const BoqRow &row);
void Insert(db::Database &work, db::Transaction &tr, const QString &table, const ChangeRow &row);

// A work-type row of level letter `abfs` (its TAG the same letter unless
// given): one "식" of the work type `name`.
template <class Row>
Row WorkTypeRow(const char *abfs, int a, int b, int s, int odrf, const QString &name, const char *tag = nullptr,
                int sub = 0)
{
    Row r;
    r.ACODE = a;
    r.BCODE = b;
    r.SCODE = s;
    r.ABFS = QString::fromLatin1(abfs);
    r.TAG = QString::fromLatin1(tag ? tag : abfs);
    r.MVE = QStringLiteral("F");
    r.UNIT = QStringLiteral("식");
    r.NOADD = name;
    r.INO = 1;
    r.SUB = sub;
    r.ODRF = odrf;
    return r;
}

namespace detail {

// The kind, order, quantity and unit prices an item row and a breakdown line
// share.
template <class Row>
Row Priced(Row r, const char *tag, int odrf, double ino, double p, double l, double e)
{
    r.TAG = QString::fromLatin1(tag);
    r.MVE = QStringLiteral("F");
    r.INO = ino;
    r.PCST11 = p;
    r.LCST11 = l;
    r.SCST11 = e;
    r.ODRF = odrf;
    return r;
}

} // namespace detail

// An item row ('S') of the list (a, b, s) with its quantity and unit prices;
// its amounts are left for the fixture to post the way its tests need.
template <class Row>
Row ItemRow(int a, int b, int s, const char *tag, int odrf, double ino, double p, double l = 0, double e = 0)
{
    Row r;
    r.ACODE = a;
    r.BCODE = b;
    r.SCODE = s;
    r.ABFS = QStringLiteral("S");
    return detail::Priced(r, tag, odrf, ino, p, l, e);
}

// A breakdown line ('X') of key (k1, k2, k3) with its quantity and unit
// prices; its amounts are left as for ItemRow.
template <class Row>
Row LineRow(int k1, int k2, int k3, const char *tag, int odrf, double ino, double p, double l = 0, double e = 0)
{
    Row r;
    r.ABFS = QStringLiteral("X");
    r.ICD1 = k1;
    r.ICD2 = k2;
    r.ICD3 = k3;
    return detail::Priced(r, tag, odrf, ino, p, l, e);
}

// An item row as ItemRow, its amounts posted as the item sheet posts them.
template <class Row>
Row PostedItemRow(int a, int b, int s, const char *tag, int odrf, double ino, double p, double l = 0, double e = 0)
{
    Row r = ItemRow<Row>(a, b, s, tag, odrf, ino, p, l, e);
    rollup::PostItemAmounts(r);
    return r;
}

// A breakdown line as LineRow, its amounts as the breakdown posts them.
template <class Row>
Row PostedLineRow(int k1, int k2, int k3, const char *tag, int odrf, double ino, double p, double l = 0,
                  double e = 0)
{
    Row r = LineRow<Row>(k1, k2, k3, tag, odrf, ino, p, l, e);
    rollup::SetBreakdownLineAmounts(r);
    return r;
}

// `row` with the rates of its ratio slot `slot` (1 to 4) on material, labour
// and expense.
template <class Row>
Row Rated(Row row, int slot, double p, double l = 0, double e = 0)
{
    row.PRT[size_t(slot - 1)] = p;
    row.LRT[size_t(slot - 1)] = l;
    row.SRT[size_t(slot - 1)] = e;
    return row;
}

// One row of the short table a fixture lays out: its level letter and kind,
// codes and order, its name (NOADD of a work type, NAME of an item or a
// breakdown line), and the quantity, unit prices and amounts as they are to
// be stored. The change columns (NCHNUS only) keep the unit prices and take
// the after-change quantity and amounts given here.
struct TableRow {
    QString abfs{}, tag{};
    int a = 0, b = 0, s = 0, odrf = 1;
    QString name{};
    double ino = 0, p11 = 0, p12 = 0, l11 = 0, l12 = 0, s11 = 0, s12 = 0, total = 0;
    int sub = 0;
    double recv = 0;
    QString etc{}, unit{};
    double cno = 0, pc12 = 0, lc12 = 0, sc12 = 0, ctotal = 0;
    QString stan{};
    int icd1 = 0, icd2 = 0, icd3 = 0;   // the breakdown an item or line belongs to
    int nort = 0;                        // a ratio line's kind
    double prt1 = 0;                     // and its material multiplier
    double pcstb = 0, pcstc = 0;         // a DETAIL line's material prices of kinds B and C
    int podr = 1;                        // and its place among the breakdowns
};

// The work type and item rows of the table, as WorkTypeRow and ItemRow make
// them.
TableRow WorkTypeEntry(const QString &abfs, int a, int b, int s, int odrf, const QString &name, int sub = 0);
TableRow ItemEntry(int a, int b, int s, const QString &tag, int odrf, const QString &name, double ino = 1,
                   double p11 = 0, double l11 = 0);

ChangeRow FromTable(const TableRow &row);
// How a text the table leaves unset is stored: empty, as the windows store
// it, or NULL, as in a row written with only some of its columns.
enum class UnsetText { Empty, Null };
// Writes the rows of the table to `table` (NDTAIL or NCHNUS).
void Fill(db::Database &work, db::Transaction &tr, const QString &table, const std::vector<TableRow> &rows,
          UnsetText unset = UnsetText::Empty);
// The same through the connection RunSql and CommitWork use, committed
// there; false when the commit failed.
bool FillWork(const QString &table, const std::vector<TableRow> &rows, UnsetText unset = UnsetText::Empty);
// Writes the rows of the table to DETAIL, the lines of base breakdowns as a
// work copy holds them for the breakdown editor: the breakdown's key in a, b
// and s, the material prices of kinds A, B and C in p11, pcstb and pcstc,
// labour in l11; the other prices and rates are 0.
void FillDetail(db::Database &work, db::Transaction &tr, const std::vector<TableRow> &rows,
                UnsetText unset = UnsetText::Empty);

// Whole rows of `table` matching `where`, in `order`.
std::vector<BoqRow> ReadBoq(db::Database &work, db::Transaction &tr, const QString &table, const QString &where,
                            const QVariantList &params, const QString &order);
// Change rows; read from NDTAIL their after-change columns are 0.
std::vector<ChangeRow> ReadChange(db::Database &work, db::Transaction &tr, const QString &where,
                                  const QVariantList &params, const QString &order,
                                  const QString &table = QStringLiteral("NCHNUS"));

// ---- each call in a transaction of its own on `work`, committed, as the ----
// ---- statements of test_sql.h ---------------------------------------------

// The rows written to `table` in one transaction.
void InsertAll(db::Database &work, const QString &table, const std::vector<BoqRow> &rows);
void InsertAll(db::Database &work, const QString &table, const std::vector<ChangeRow> &rows);
// Whole rows read back, as ReadBoq and ReadChange.
std::vector<BoqRow> Rows(db::Database &work, const QString &table, const QString &where,
                         const QVariantList &params = {}, const QString &order = QStringLiteral("ODRF"));
std::vector<ChangeRow> ChangeRows(db::Database &work, const QString &where, const QVariantList &params = {},
                                  const QString &order = QStringLiteral("ODRF"));
// The rows of `table` matching `where`.
qint64 Count(db::Database &work, const QString &table, const QString &where, const QVariantList &params = {});
// The identity of the one row of `table` matching `where`; the test fails
// when no row or more than one matches.
QByteArray KeyOf(db::Database &work, const QString &table, const QString &where, const QVariantList &params = {});

} // namespace stored_rows
