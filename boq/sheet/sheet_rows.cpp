#include "sheet_rows.h"

#include "firebird.h"
#include "row_columns.h"

#include <QStringList>

namespace sheet {

using rollup::detail::ColumnRef;

QString tableName(Page page)
{
    return page == Page::Boq ? QStringLiteral("NDTAIL") : QStringLiteral("NCHNUS");
}

QString scopeWhere()
{
    return QStringLiteral("ACODE=? and BCODE=? and SCODE=?");
}

QVariantList scopeParams(const ListScope &list)
{
    return {list.acode, list.bcode, list.scode};
}

namespace {

template <size_t N>
std::vector<ColumnRef> refs(const std::array<std::string_view, N> &names)
{
    std::vector<ColumnRef> out;
    for (std::string_view n : names) out.push_back(rollup::detail::ColumnOf(n));
    return out;
}

// Every column of the page's table, in its insert order.
const std::vector<ColumnRef> &columnsOf(Page page)
{
    static const std::vector<ColumnRef> boq = refs(kBoqColumns);
    static const std::vector<ColumnRef> change = refs(kChangeColumns);
    return page == Page::Boq ? boq : change;
}

} // namespace

QVariantList rowValues(Page page, const ChangeRow &row)
{
    QVariantList out;
    for (const ColumnRef &c : columnsOf(page)) out << rollup::detail::ValueOf(row, c);
    return out;
}

std::vector<StoredRow> readRows(db::Database &work, db::Transaction &tr, Page page,
                                const QString &where, const QVariantList &params, const QString &orderBy)
{
    tr.ensureStarted();
    std::vector<StoredRow> rows;
    for (auto &k : rollup::detail::ReadRows<ChangeRow>(work, tr, tableName(page), columnsOf(page), where, params,
                                                       orderBy))
        rows.push_back({std::move(k.key), std::move(k.row)});
    return rows;
}

void insertRow(db::Database &work, db::Transaction &tr, Page page, const ChangeRow &row)
{
    tr.ensureStarted();
    QStringList names, marks;
    for (const ColumnRef &c : columnsOf(page)) {
        names << c.name;
        marks << QStringLiteral("?");
    }
    work.executeImmediate(tr,
                          QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(tableName(page), names.join(QStringLiteral(", ")), marks.join(u',')),
                          rowValues(page, row));
}

} // namespace sheet
