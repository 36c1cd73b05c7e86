#include "workbench_store.h"

#include "firebird.h"
#include "row_columns.h"
#include "user_message.h"
#include "work_database.h"

#include <QStringList>

#include <stdexcept>

namespace workbench {

namespace {

bool Report(const QString &text)
{
    UserMessage(MsgKind::Warning, text);
    return false;
}

// The engine's text is for the log; the user reads the failure's kind.
bool Report(const db::Error &error)
{
    qWarning("workbench: %s", qPrintable(error.message()));
    return Report(db::UserTextOf(error));
}

template <class Row, size_t N>
void InsertRow(const QString &table, const std::array<std::string_view, N> &names, const Row &row)
{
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
    try {
        body();
    } catch (const db::Error &e) {
        return Report(e);
    } catch (const std::exception &) {
        return Report(QStringLiteral("처리실패!!"));
    }
    return unit.commit();
}

bool RunWorkRead(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const db::Error &e) {
        return Report(e);
    } catch (const std::exception &) {
        return Report(QStringLiteral("처리실패!!"));
    }
}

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
