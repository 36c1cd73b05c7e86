#pragma once
// Reading and writing selected columns of document rows by name, keyed by
// the engine's row identity (the document tables have no key of their own).

#include "boq_row.h"
#include "firebird.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <string_view>
#include <vector>

namespace rollup::detail {

// One column of NDTAIL/NCHNUS as a member of the row types.
struct ColumnRef {
    QString name;
    int BoqRow::*i = nullptr;
    double BoqRow::*d = nullptr;
    QString BoqRow::*s = nullptr;
    std::array<double, 4> BoqRow::*rates = nullptr;
    int slot = 0;                    // index into `rates`
    double ChangeRow::*change = nullptr;  // the after-change columns
};
// Throws std::invalid_argument for a name that is no column of the tables.
ColumnRef ColumnOf(std::string_view name);
std::vector<ColumnRef> ColumnsOf(std::initializer_list<std::string_view> names);

QVariant ValueOf(const BoqRow &row, const ColumnRef &c);
QVariant ValueOf(const ChangeRow &row, const ColumnRef &c);
void Load(BoqRow &row, const ColumnRef &c, const db::Cursor &cursor, int column);
void Load(ChangeRow &row, const ColumnRef &c, const db::Cursor &cursor, int column);

// A row with its identity (RDB$DB_KEY) in the transaction that read it.
template <class Row>
struct Keyed {
    QByteArray key;
    Row row;
};

// "SELECT RDB$DB_KEY, <columns> FROM <table> WHERE <where> ORDER BY <order>".
// `expected` rows are held from the start: a read of tens of thousands of
// rows then never holds two copies of itself while it grows.
template <class Row>
std::vector<Keyed<Row>> ReadRows(db::Database &work, db::Transaction &tr, const QString &table,
                                 const std::vector<ColumnRef> &columns, const QString &where,
                                 const QVariantList &params, const QString &order, size_t expected = 0);

// Writes `columns` of rows back by their identity, with one prepared
// statement; a row whose columns equal its `before` is not written.
template <class Row>
class RowWriter {
public:
    RowWriter(db::Database &work, db::Transaction &tr, const QString &table, std::vector<ColumnRef> columns);
    // Returns true when the row was written.
    bool write(const Keyed<Row> &row, const Row &before);
    void write(const Keyed<Row> &row);

private:
    db::Transaction *tr_;
    std::vector<ColumnRef> columns_;
    db::Statement statement_;
};

// Whether `a` and `b` differ in any of `columns`.
template <class Row>
bool Differ(const Row &a, const Row &b, const std::vector<ColumnRef> &columns)
{
    for (const ColumnRef &c : columns)
        if (ValueOf(a, c) != ValueOf(b, c)) return true;
    return false;
}

} // namespace rollup::detail
