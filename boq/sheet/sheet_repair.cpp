/*
 * Sorts one item list so that equal rows become neighbours, gathers the engine keys of the repeats
 * and deletes them by key in one work unit; a small lookup also picks the sheet's help page.
 */
#include "sheet_repair.h"

#include "failure_report.h"
#include "firebird.h"
#include "program_values.h"
#include "work_database.h"

#include <array>

namespace sheet {

std::optional<int> RepairDuplicateRows(const boq::SheetScope &list)
{
    WorkConnection *w = WorkConnection::shared();
    int removed = 0;
    bool committed = false;
    // A missing connection is thrown inside this block, so it ends like a database error: ran is
    // false and the caller gets nullopt.
    const bool ran = RunReportedUnder(QStringLiteral("자료를 복구하지 못했습니다."), [&] {
        if (!w) throw db::Error(QStringLiteral("작업 데이터베이스가 연결되어 있지 않습니다."));
        WorkUnit unit;
        db::Transaction &tr = w->transaction();
        tr.ensureStarted();
        // Ties keep the order the rows were stored in, so the first stored stays.
        db::Statement st(w->database(), tr,
                         QStringLiteral("select RDB$DB_KEY, ACODE, BCODE, SCODE, coalesce(NAME, ''), "
                                        "coalesce(STAN, ''), coalesce(UNIT, ''), coalesce(TAG, ''), ODRF "
                                        "from NDTAIL where %1 "
                                        "order by 2, 3, 4, 5, 6, 7, 8, 9, 1")
                             .arg(list.where()));
        // Keys are gathered first, and the cursor's block ends before the first delete, so no row
        // is removed while the list is still being read.
        std::vector<QByteArray> duplicates;
        {
            db::Cursor cur = st.open(tr, list.params());
            std::optional<std::array<QVariant, 8>> previous;
            while (cur.next()) {
                // Column 0 is the row key, so the compared fields are columns 1 to 8. A NULL text
                // was read as an empty one, so the two count as equal.
                std::array<QVariant, 8> fields;
                for (int i = 0; i < 8; ++i) fields[size_t(i)] = cur.value(i + 1);
                // previous is replaced when a row differs; of three equal rows, the second and
                // third are both queued against the first.
                if (previous && *previous == fields) duplicates.push_back(cur.value(0).toByteArray());
                else previous = fields;
            }
        }
        for (const QByteArray &key : duplicates)
            w->database().executeImmediate(tr, QStringLiteral("delete from NDTAIL where RDB$DB_KEY=?"), {key});
        removed = int(duplicates.size());
        committed = unit.commit();
    });
    if (!ran || !committed) return std::nullopt;
    return removed;
}

QString SheetHelpPage(Page page, bool formulaMode)
{
    if (page == Page::Change) return QStringLiteral("cms02.htm");
    return formulaMode ? QStringLiteral("slst07.htm") : QStringLiteral("slst01.htm");
}

} // namespace sheet
