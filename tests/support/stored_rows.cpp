#include "stored_rows.h"

#include "row_columns.h"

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
