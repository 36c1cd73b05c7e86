/*
 * Runs page statements as reported units and builds full-row inserts from column lists. The insert
 * functions and RunWorkRead open no unit of their own, so inserts belong inside a RunWorkChange
 * body, which alone commits.
 */
#include "workbench_store.h"

#include "failure_report.h"
#include "firebird.h"
#include "row_columns.h"
#include "work_database.h"

#include <QStringList>

namespace workbench {

namespace {

template <class Row, size_t N>
void InsertRow(const QString &table, const std::array<std::string_view, N> &names, const Row &row)
{
    // Filled in one pass, so the third name, the third mark and the third bound value belong to
    // the same column.
    QStringList columns, marks;
    QVariantList values;
    for (std::string_view name : names) {
        const rollup::detail::ColumnRef c = rollup::detail::ColumnOf(name);
        columns << c.name;
        marks << QStringLiteral("?");
        values << rollup::detail::ValueOf(row, c);
    }
    RunSql(true, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')),
           values);
}

} // namespace

bool RunWorkChange(const std::function<void()> &body)
{
    WorkUnit unit;
    // The short circuit skips the commit after a failed body.
    return RunReported(body) && unit.commit();
}

bool RunWorkRead(const std::function<void()> &body) { return RunReported(body); }

bool CountsAny(const QString &countSql, const QVariantList &params)
{
    bool found = false;
    const bool ok = RunWorkRead([&] {
        db::Query &q = RunSql(false, countSql, params);
        found = !q.eof() && q.toInt64(0) > 0;
    });
    return ok && found;
}

void InsertBoqRow(const BoqRow &row) { InsertRow(QStringLiteral("NDTAIL"), kBoqColumns, row); }
void InsertChangeRow(const ChangeRow &row) { InsertRow(QStringLiteral("NCHNUS"), kChangeColumns, row); }

} // namespace workbench
