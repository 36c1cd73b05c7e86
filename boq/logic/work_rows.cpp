/*
 * Provides the transaction wrapper and the row access that list routines build on. Work is passed
 * in as a function, run between start and commit, and undone as a whole on an exception. Inserts
 * and renumbering are driven by column lists, so a column's name, placeholder and value stay in
 * step. The row routines use the caller's transaction and do not commit it.
 */
#include "work_rows.h"

#include "row_columns.h"

#include <QStringList>

namespace boq {

QString TableName(DocTable table)
{
    return table == DocTable::Boq ? QStringLiteral("NDTAIL") : QStringLiteral("NCHNUS");
}

void InTransaction(db::Database &database, const std::function<void(db::Transaction &)> &work)
{
    db::Transaction tr(database);
    tr.start();
    try {
        work(tr);
        // The commit is inside the try, so a failing commit also leads to the rollback, and the
        // original exception is the one passed on.
        tr.commit();
    } catch (...) {
        tr.rollbackQuietly();
        throw;
    }
}

bool InTransactionChanging(db::Database &database, const std::function<void(db::Transaction &)> &work)
{
    bool changed = false;
    InTransaction(database, [&](db::Transaction &tr) {
        work(tr);
        // Asked before the commit, while CURRENT_TRANSACTION is still the one that did the work.
        // Firebird fixes its monitoring snapshot at the first read of a MON$ table in a
        // transaction, so `work` must not query these tables itself.
        changed = ScalarInt(database, tr,
                            QStringLiteral("SELECT S.MON$RECORD_INSERTS + S.MON$RECORD_UPDATES + S.MON$RECORD_DELETES "
                                           "FROM MON$TRANSACTIONS T JOIN MON$RECORD_STATS S ON S.MON$STAT_ID = T.MON$STAT_ID "
                                           "WHERE T.MON$TRANSACTION_ID = CURRENT_TRANSACTION")) > 0;
    });
    return changed;
}

void InTransaction(db::Database &database, const std::function<void(db::Transaction &)> &work, bool *changed)
{
    if (changed) *changed = InTransactionChanging(database, work);
    else InTransaction(database, work);
}

const std::vector<rollup::detail::ColumnRef> &BoqColumnRefs()
{
    static const std::vector<rollup::detail::ColumnRef> columns = [] {
        std::vector<rollup::detail::ColumnRef> c;
        for (std::string_view n : kBoqColumns) c.push_back(rollup::detail::ColumnOf(n));
        return c;
    }();
    return columns;
}

namespace {

template <class Row, size_t N>
void InsertWith(db::Database &database, db::Transaction &tr, const QString &table, const Row &row,
                const std::array<std::string_view, N> &columns)
{
    QStringList names, marks;
    QVariantList values;
    for (std::string_view c : columns) {
        const rollup::detail::ColumnRef ref = rollup::detail::ColumnOf(c);
        names << ref.name;
        marks << QStringLiteral("?");
        values << rollup::detail::ValueOf(row, ref);
    }
    database.executeImmediate(tr, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, names.join(u','), marks.join(u',')),
                              values);
}

} // namespace

void InsertRow(db::Database &database, db::Transaction &tr, DocTable table, const BoqRow &row)
{
    // Only the base part is copied; the fields ChangeRow adds keep their initial values and are
    // written for the change table alone.
    ChangeRow change;
    static_cast<BoqRow &>(change) = row;
    InsertRow(database, tr, table, change);
}

void InsertRow(db::Database &database, db::Transaction &tr, DocTable table, const ChangeRow &row)
{
    if (table == DocTable::Boq) InsertWith(database, tr, TableName(table), static_cast<const BoqRow &>(row), kBoqColumns);
    else InsertWith(database, tr, TableName(table), row, kChangeColumns);
}

void RenumberRowsWhere(db::Database &database, db::Transaction &tr, DocTable table, const QString &where,
                       const QVariantList &params)
{
    const auto columns = rollup::detail::ColumnsOf({"ODRF", "MVE"});
    auto rows = rollup::detail::ReadRows<BoqRow>(database, tr, TableName(table), columns, where, params,
                                                 QStringLiteral("ODRF"));
    rollup::detail::RowWriter<BoqRow> writer(database, tr, TableName(table), columns);
    for (size_t i = 0; i < rows.size(); ++i) {
        const BoqRow before = rows[i].row;
        // Orders 2, 5 and 6 become 1, 2 and 3. The untouched copy in `before` gives the writer the
        // old values to compare with.
        rows[i].row.ODRF = int(i) + 1;
        rows[i].row.MVE = QStringLiteral("F");
        writer.write(rows[i], before);
    }
}

qint64 ScalarInt(db::Database &database, db::Transaction &tr, const QString &sql, const QVariantList &params)
{
    db::Statement st(database, tr, sql);
    db::Cursor cur = st.open(tr, params);
    // MAX over an empty list thus gives 0, and callers that add 1 start at 1.
    return cur.next() ? cur.toInt64(0) : 0;
}

} // namespace boq
