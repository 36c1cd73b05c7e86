/*
 * Reads rows of either document table into one common row type, each paired with its engine row
 * key, using a column list chosen by page.
 */
#include "sheet_rows.h"

#include "firebird.h"
#include "row_columns.h"


namespace sheet {

using rollup::detail::ColumnRef;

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
    // Both lists are built once, on the first call, and returned by reference, so later reads
    // resolve no names again.
    static const std::vector<ColumnRef> boq = refs(kBoqColumns);
    static const std::vector<ColumnRef> change = refs(kChangeColumns);
    return page == Page::Boq ? boq : change;
}

} // namespace

std::vector<StoredRow> readRows(db::Database &work, db::Transaction &tr, Page page,
                                const QString &where, const QVariantList &params, const QString &orderBy)
{
    tr.ensureStarted();
    std::vector<StoredRow> rows;
    // Both pages are read as ChangeRow; the column list decides which fields are filled. Use the
    // returned keys in this same transaction.
    for (auto &k : rollup::detail::ReadRows<ChangeRow>(work, tr, boq::TableName(page), columnsOf(page), where, params,
                                                       orderBy))
        rows.push_back({std::move(k.key), std::move(k.row)});
    return rows;
}

} // namespace sheet
