/*
 * Turns a ListPlace into SQL on the work tables and runs the caller's edits as one change. ScopeOf
 * gives the condition that both the duplicate test and the positioning build on. An insert asks
 * for its position first, which may shift rows, and then writes its row with that number. Both
 * steps belong inside RunAsOneChange, because neither commits and a shift without its row would
 * leave a gap.
 */
#include "list_place.h"

#include "base_database.h"
#include "failure_report.h"
#include "row_columns.h"
#include "user_message.h"
#include "work_database.h"

#include <QStringList>

namespace pricing {

std::optional<Target> TargetFromTag(int dlgTag)
{
    switch (dlgTag) {
    case 0: return Target::Breakdown;
    case 1: return Target::BoqSheet;
    case 2: return Target::ChangeSheet;
    default: return std::nullopt;
    }
}

QString TableOf(Target target)
{
    return target == Target::ChangeSheet ? QStringLiteral("NCHNUS") : QStringLiteral("NDTAIL");
}

QString TableOf(const ListPlace &place) { return TableOf(place.target); }

ScopeSql ScopeOf(const ListPlace &place)
{
    if (place.target == Target::Breakdown)
        return {QStringLiteral("ABFS = 'X' AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
                {place.icd1, place.icd2, place.icd3}};
    // Conditions and parameters grow together to keep the placeholders in step. Depth 2 gives
    // ACODE and BCODE only; a depth outside 1 to 3 is brought to the nearer end.
    ScopeSql scope{QStringLiteral("ABFS = 'S'"), {}};
    const int codes[] = {place.acode, place.bcode, place.scode};
    const char *names[] = {"ACODE", "BCODE", "SCODE"};
    for (int i = 0; i < qBound(1, place.depth, 3); ++i) {
        scope.where += QStringLiteral(" AND %1 = ?").arg(QLatin1String(names[i]));
        scope.params << codes[i];
    }
    return scope;
}

bool RowCodeExists(const ListPlace &place, int c1, int c2, int c3)
{
    const ScopeSql scope = ScopeOf(place);
    // The two kinds of row use the columns the other way round: breakdown lines keep their owner
    // in ICD1-3 and the base key in ACODE-SCODE.
    const QString codes = place.target == Target::Breakdown
        ? QStringLiteral("ACODE = ? AND BCODE = ? AND SCODE = ?")
        : QStringLiteral("ICD1 = ? AND ICD2 = ? AND ICD3 = ?");
    // The NULL test is needed because in SQL a comparison with NULL is not true, so untagged rows
    // would otherwise go uncounted.
    db::Query &q = RunSql(false,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3 AND (TAG IS NULL OR TAG <> 'R')")
            .arg(TableOf(place), scope.where, codes),
        scope.params + QVariantList{c1, c2, c3});
    const bool found = !q.eof() && q.toInt64(0) > 0;
    q.close();
    return found;
}

int OpenInsertPosition(const ListPlace &place)
{
    const ScopeSql scope = ScopeOf(place);
    // Head-count rows keep their own order among the items.
    const QString kinds = place.target == Target::Breakdown
        ? QString() : QStringLiteral(" AND (TAG IS NULL OR TAG <> 'M')");
    // With rows 1, 2, 3 and the current one at 2, rows 2 and 3 become 3 and 4 and the new row gets
    // 2. Without a current row nothing is moved.
    if (place.insertMode) {
        const int n = place.currentOrder.value_or(0);
        if (place.currentOrder)
            RunSql(true, QStringLiteral("UPDATE %1 SET ODRF = ODRF + 1 WHERE %2%3 AND ODRF >= ?")
                             .arg(TableOf(place), scope.where, kinds),
                   scope.params + QVariantList{n});
        return n;
    }
    db::Query &q = RunSql(false, QStringLiteral("SELECT MAX(ODRF) FROM %1 WHERE %2%3")
                                     .arg(TableOf(place), scope.where, kinds),
                          scope.params);
    const int last = q.eof() ? 0 : q.toInt(0);
    q.close();
    return last + 1;
}

void InsertRow(Target target, const ChangeRow &r)
{
    const bool change = target == Target::ChangeSheet;
    QStringList cols, marks;
    QVariantList values;
    // Name, placeholder and value are appended in one step, so the three lists cannot get out of
    // line.
    auto add = [&](std::string_view name) {
        const auto column = rollup::detail::ColumnOf(name);
        cols << column.name;
        marks << QStringLiteral("?");
        values << (change ? rollup::detail::ValueOf(r, column) : rollup::detail::ValueOf(static_cast<const BoqRow &>(r), column));
    };
    if (change) for (auto c : kChangeColumns) add(c);
    else for (auto c : kBoqColumns) add(c);
    RunSql(true, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(TableOf(target), cols.join(u','), marks.join(u',')),
           values);
}

QString FailedChangeText()
{
    return QStringLiteral("자료를 저장하지 못했습니다. 변경 내용은 모두 취소되었습니다.");
}

bool RunChangeSteps(const std::function<void()> &steps)
{
    // The second function undoes the uncommitted work when the steps fail.
    return RunReported(
        steps,
        [](const db::Error &) { return FailureMessage(FailedChangeText(), MsgKind::Warning, QStringLiteral("처리실패!!")); },
        [] {
            RollbackWork();
            Beep();
        });
}

db::Query &BaseQuery()
{
    BaseConnection *c = BaseConnection::shared();
    if (!c) throw db::Error(QStringLiteral("The base database is not connected"));
    // A connection found lost by an earlier call is attached again (the
    // server may be back); a live one is used without asking. A server that
    // still does not answer fails as a lost one.
    c->RequireAlive();
    return c->iBQury();
}

PickResult RunAsOneChange(const std::function<void()> &steps)
{
    // Declared outside the lambda because there are two ways to fail: an error in the steps makes
    // RunChangeSteps return false, while a refused commit shows only in this flag.
    bool committed = false;
    if (!RunChangeSteps([&] {
            WorkUnit unit;
            steps();
            committed = unit.commit();   // CommitWork tells a failed commit
        }))
        return PickResult::Failed;
    return committed ? PickResult::Inserted : PickResult::Failed;
}

} // namespace pricing
