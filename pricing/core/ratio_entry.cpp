/*
 * Reads, marks and writes the rows of a list that take part in a ratio. The user's marks live in
 * the MVE column of the table itself, so toggling one is a committed change, and ApplyRatio later
 * finds the rows by that column. ApplyRatio checks the marks and the input, picks a slot, writes
 * the ratio row and the factors as one change, and then clears the marks. PrepareRatioEdit goes
 * the other way: it rebuilds the input from a stored ratio row and sets the marks again from the
 * factors. Each statement is limited by the where text and parameters of ScopeOf, except the
 * clearing of marks, which covers the whole table.
 */
#include "ratio_entry.h"

#include "price_rules.h"
#include "program_values.h"
#include "rollup.h"
#include "user_message.h"
#include "work_database.h"

#include <array>

namespace pricing {

namespace {

// Indexed by the value of RatioColumn, so the order must stay material, labour, expense.
const char *const kLetters[3] = {"PRT", "LRT", "SRT"};

QString slotColumn(RatioColumn c, int slot)
{
    // Slot 3 of the labour column gives "LRT3".
    return QString::fromLatin1(kLetters[int(c)]) + QString::number(slot);
}

// "PRTn = ?, LRTn = 0, SRTn = 0" with the parameter in the column of `c`.
QString slotFactors(RatioColumn c, int slot)
{
    // Labour in slot 2 gives "PRT2 = 0, LRT2 = ?, SRT2 = 0". There is exactly one parameter
    // whatever the column, so callers bind a single factor at this place; the zeros make sure a
    // row has the slot's factor in one column only.
    QStringList parts;
    for (int k = 0; k < 3; ++k)
        parts << slotColumn(RatioColumn(k), slot) + (k == int(c) ? QStringLiteral(" = ?") : QStringLiteral(" = 0"));
    return parts.join(QStringLiteral(", "));
}

// The test for NULL is needed because NOT IN yields unknown for a NULL tag, which would drop the
// untagged rows.
QString notBaseKinds() { return QStringLiteral("(TAG IS NULL OR TAG NOT IN ('R', 'T', 'M'))"); }

} // namespace

QStringList RatioNameChoices()
{
    return {QStringLiteral("잡  자  재  비"), QStringLiteral("공  구  손  료"), QStringLiteral("부    자     재"),
            QStringLiteral("기  구  손  료")};
}

QStringList RatioBasisChoices()
{
    return {QStringLiteral("인건비의 %"), QStringLiteral("강  관 의 %"), QStringLiteral("재료비의 %"),
            QStringLiteral("자재비의 %"), QStringLiteral("보온재의 %"), QStringLiteral("주자재비의 %")};
}

QString RatioCandidate::shownNumber() const
{
    return marked() ? QStringLiteral("▶") : QString::number(odrf);
}

QVector<RatioCandidate> RatioCandidates(const ListPlace &place)
{
    const ScopeSql scope = ScopeOf(place);
    QVector<RatioCandidate> out;
    db::Query &q = RunSql(false, QStringLiteral("SELECT ODRF, NAME, STAN, UNIT, TAG, MVE FROM %1 WHERE %2 AND %3 "
                                                "ORDER BY ODRF")
                                     .arg(TableOf(place), scope.where, notBaseKinds()),
                          scope.params);
    for (; !q.eof(); q.next())
        out.push_back({q.toInt(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5)});
    q.close();
    return out;
}

bool ToggleRatioMark(const ListPlace &place, int odrf)
{
    // A mark that is NULL takes the ELSE branch and becomes 'T', so a row never marked before is
    // marked by the first toggle. The scope's parameters come before odrf because their
    // placeholders stand earlier in the statement.
    const ScopeSql scope = ScopeOf(place);
    if (!RunChangeSteps([&] {
            RunSql(true, QStringLiteral("UPDATE %1 SET MVE = CASE WHEN MVE = 'T' THEN 'F' ELSE 'T' END "
                                        "WHERE %2 AND %3 AND ODRF = ?")
                             .arg(TableOf(place), scope.where, notBaseKinds()),
                   scope.params + QVariantList{odrf});
        }))
        return false;
    return CommitWork();
}

int RatioRowCount(const ListPlace &place)
{
    const ScopeSql scope = ScopeOf(place);
    db::Query &q = RunSql(false, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND TAG = 'R'")
                                     .arg(TableOf(place), scope.where),
                          scope.params);
    const int n = q.eof() ? 0 : q.toInt(0);
    q.close();
    return n;
}

QString RatioLimitText() { return QStringLiteral("비율산은 4항목 이상 등록할 수 없습니다."); }

std::optional<int> NextRatioSlot(const ListPlace &place)
{
    const ScopeSql scope = ScopeOf(place);
    // Five entries let the slot number be the index; entry 0 stays unused. With slots 1 and 3
    // taken, the search below returns 2.
    std::array<bool, 5> used{};
    db::Query &q = RunSql(false, QStringLiteral("SELECT DISTINCT NORT FROM %1 WHERE %2 AND TAG = 'R'")
                                     .arg(TableOf(place), scope.where),
                          scope.params);
    for (; !q.eof(); q.next()) {
        const int n = q.toInt(0);
        // A stored number outside 1 to 4 takes up no slot, and using it as an index would run past
        // the array.
        if (n >= 1 && n <= 4) used[size_t(n)] = true;
    }
    q.close();
    for (int n = 1; n <= 4; ++n)
        if (!used[size_t(n)]) return n;
    return std::nullopt;
}

RatioResult ApplyRatio(const ListPlace &place, const RatioInput &input, std::optional<int> editOrdr, int *rowOrder)
{
    const ScopeSql scope = ScopeOf(place);
    const QString table = TableOf(place);
    const bool change = place.target == Target::ChangeSheet;
    // Counted before anything is checked or written: without a marked row the factor update at the
    // end would touch nothing.
    qint64 marked = 0;
    if (!RunChangeSteps([&] {
            db::Query &q = RunSql(false, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND MVE = 'T'").arg(table, scope.where),
                                  scope.params);
            marked = q.eof() ? 0 : q.toInt64(0);
            q.close();
        }))
        return RatioResult::Failed;
    if (marked == 0) {
        UserMessage(MsgKind::Info, QStringLiteral("합항목 자료가 선택되지 않았습니다."));
        return RatioResult::NoMarkedRows;
    }
    // A zero percent is reported as NoRate even when the name is empty too; NoName comes up only
    // once there is a percent.
    if (input.percent.isZero() || input.name.isEmpty()) {
        if (!input.percent.isZero()) {
            UserMessage(MsgKind::Info, QStringLiteral("비율산 명칭이 입력되지 않았습니다"));
            return RatioResult::NoName;
        }
        UserMessage(MsgKind::Info, QStringLiteral("비율산 비율내용이 입력되지 않았습니다"));
        return RatioResult::NoRate;
    }

    // f = percent x 0.01, exact: a percent of one decimal gives three.
    const double f = Money::fromRaw(input.percent.raw() / 100).toDouble();
    // An edited row stays in the slot it already has; a new one takes the lowest free slot. The
    // slot stays empty when the edited row is not found or its number lies outside 1 to 4, and the
    // call then ends as NoFreeSlot before any write.
    std::optional<int> slot;
    if (!RunChangeSteps([&] {
            if (editOrdr) {
                db::Query &q = RunSql(false, QStringLiteral("SELECT NORT FROM %1 WHERE %2 AND TAG = 'R' AND ODRF = ?")
                                                 .arg(table, scope.where),
                                      scope.params + QVariantList{*editOrdr});
                if (!q.eof()) slot = q.toInt(0);
                q.close();
                if (slot && (*slot < 1 || *slot > 4)) slot.reset();
            } else {
                slot = NextRatioSlot(place);
            }
        }))
        return RatioResult::Failed;
    if (!slot) return RatioResult::NoFreeSlot;
    const int n = *slot;

    // The order of the steps matters: the slot is cleared on the whole list first, then the ratio
    // row is written, then the factor goes to the marked rows. Clearing any later would wipe the
    // factors just written.
    const PickResult r = RunAsOneChange([&] {
        // The slot starts clean on every row of the list, the ratio row included.
        RunSql(true, QStringLiteral("UPDATE %1 SET PRT%3 = 0, LRT%3 = 0, SRT%3 = 0 WHERE %2")
                         .arg(table, scope.where, QString::number(n)),
               scope.params);
        if (editOrdr) {
            // The placeholders run name, basis, slot, factor, and the value list of the UPDATE
            // below follows that order. The pieces appended to the text from here on hold no
            // placeholder, so they do not shift it.
            QString set = QStringLiteral("NAME = ?, STAN = ?, NORT = ?, %1").arg(slotFactors(input.column, n));
            // In the change sheet an edit rewrites just the name, basis, slot and factor;
            // elsewhere the row is also reset to a quantity of 1 with no unit prices.
            if (!change)
                set += QStringLiteral(", UNIT = '식', INO = 1, PCST11 = 0, LCST11 = 0, SCST11 = 0, PCSTA = 0, "
                                      "PCSTB = 0, PCSTC = 0, PAGEA = NULL, PAGEB = NULL, TAG = 'R'");
            // Emptying the other three slots leaves the row one factor, which PrepareRatioEdit
            // relies on when it adds up all twelve to get the percent.
            for (int s = 1; s <= 4; ++s)
                if (s != n && !change)
                    set += QStringLiteral(", PRT%1 = 0, LRT%1 = 0, SRT%1 = 0").arg(s);
            if (place.target == Target::Breakdown) set += QStringLiteral(", ACODE = 0, BCODE = 0, SCODE = 0");
            RunSql(true, QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND TAG = 'R' AND ODRF = ?").arg(table, set, scope.where),
                   QVariantList{input.name, input.basis, n, f} + scope.params + QVariantList{*editOrdr});
            if (rowOrder) *rowOrder = *editOrdr;
        } else {
            // The row is tied to its list by the ICD codes in a breakdown and by ACODE, BCODE and
            // SCODE elsewhere.
            ChangeRow row;
            if (place.target == Target::Breakdown) {
                row.ICD1 = place.icd1; row.ICD2 = place.icd2; row.ICD3 = place.icd3;
                row.ABFS = QStringLiteral("X");
            } else {
                row.ACODE = place.acode; row.BCODE = place.bcode; row.SCODE = place.scode;
                row.ABFS = QStringLiteral("S");
            }
            row.NAME = input.name;
            row.STAN = input.basis;
            row.UNIT = QStringLiteral("식");
            row.INO = 1;
            if (change) row.CNO = 1;
            (input.column == RatioColumn::Material ? row.PRT : input.column == RatioColumn::Labour ? row.LRT : row.SRT)[size_t(n - 1)] = f;
            // NORT counts from 1 while the factor arrays count from 0, so slot 2 has its factor at
            // index 1.
            row.NORT = n;
            row.TAG = QStringLiteral("R");
            // The new row must not be marked, or the update of the marked rows below would treat
            // it as one of its own base rows.
            row.MVE = QStringLiteral("F");
            row.ODRF = OpenInsertPosition(place);
            InsertRow(place.target, row);
            if (rowOrder) *rowOrder = row.ODRF;
        }
        // The factor of the slot on every marked row of the list.
        RunSql(true, QStringLiteral("UPDATE %1 SET %3 WHERE %2 AND MVE = 'T'").arg(table, scope.where, slotFactors(input.column, n)),
               QVariantList{f} + scope.params);
        // The ratio row is priced by the recalculation that follows: a rate
        // that would carry it, its list or the document beyond the money
        // range is refused here, before anything of it is kept.
        if (place.target != Target::Breakdown) {
            WorkConnection *w = WorkConnection::shared();
            if (w) RequireItemListInRange(w->database(), w->transaction(), table, scope.where, scope.params);
        }
    });
    if (r != PickResult::Inserted) return RatioResult::Failed;
    // Runs only after the ratio has been kept, as a commit of its own, so its outcome does not
    // alter the result returned here.
    ClearRatioMarks(place.target);
    return RatioResult::Applied;
}

bool ClearRatioMarks(Target target)
{
    // NULL has to be named because a comparison with it is never true; rows already at 'F' are
    // left untouched.
    if (!RunChangeSteps(
            [&] { RunSql(true, QStringLiteral("UPDATE %1 SET MVE = 'F' WHERE MVE IS NULL OR MVE <> 'F'").arg(TableOf(target))); }))
        return false;
    return CommitWork();
}

std::optional<RatioEditSetup> PrepareRatioEdit(const ListPlace &place, int odrf)
{
    const ScopeSql scope = ScopeOf(place);
    const QString table = TableOf(place);
    // Filled step by step, but handed over through `prepared` only at the end, so a missing row or
    // a failed commit gives the caller nothing instead of half a setup.
    RatioEditSetup setup;
    std::optional<RatioEditSetup> prepared;
    if (!RunChangeSteps([&] {
            db::Query &q = RunSql(false, QStringLiteral("SELECT NAME, STAN, NORT, PRT1, PRT2, PRT3, PRT4, LRT1, LRT2, LRT3, "
                                                        "LRT4, SRT1, SRT2, SRT3, SRT4 FROM %1 WHERE %2 AND TAG = 'R' AND ODRF = ?")
                                             .arg(table, scope.where),
                                  scope.params + QVariantList{odrf});
            if (q.eof()) {
                q.close();
                return;
            }
            setup.name = q.text(0);
            setup.basis = q.text(1);
            setup.slot = q.toInt(2);
            Money sums[3], all;
            for (int c = 0; c < 3; ++c)
                for (int s = 0; s < 4; ++s) {
                    // The factors start at result column 3, four to each letter group. Labour (c =
                    // 1) in slot 2 (s = 1) is column 3 + 4 + 1 = 8, which is LRT2.
                    const Money v = M(q.toDouble(3 + 4 * c + s));
                    sums[c] += v;
                    all += v;
                }
            q.close();
            // Material wins over labour and labour over expense when several have factors. If all
            // sums are zero the column stays empty and no row is marked below.
            for (int c = 0; c < 3; ++c)
                if (!sums[c].isZero()) {
                    setup.column = RatioColumn(c);
                    break;
                }
            // Undoes the scaling of ApplyRatio: a factor of 0.035 has the raw value 350, times 100
            // is 35000, which reads as 3.5 per cent.
            setup.percent = Money::fromRaw(all.raw() * 100);
            // Without a column and a slot from 1 to 4 there is no factor column to name in the
            // statement; the setup is still returned, just without marks.
            if (setup.column && setup.slot >= 1 && setup.slot <= 4) {
                RunSql(true, QStringLiteral("UPDATE %1 SET MVE = 'T' WHERE %2 AND %3 AND %4 <> 0")
                                 .arg(table, scope.where, notBaseKinds(), slotColumn(*setup.column, setup.slot)),
                       scope.params);
                if (!CommitWork()) return;
            }
            prepared = setup;
        }))
        return std::nullopt;
    return prepared;
}

} // namespace pricing
