/*
 * Reads rows of NMINUS into memory, hands them to the functions of progress_rules and writes them
 * back by their RDB$DB_KEY. Roll-ups climb from the items: owner rows get their amounts from the
 * list below, and then the list's sum rows are refilled from a fresh read, so owners must be
 * written first. The inner helpers take the caller's transaction, while the bool routines open one
 * through InOneTransaction, so a whole roll-up stands or falls together. The list functions build
 * the condition of one level and number, insert and delete its rows.
 */
#include "progress_services.h"

#include "work_database.h"

#include "firebird.h"
#include "termination_request.h"
#include "user_message.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <tuple>

namespace progress {

namespace {

const QString kTable = QStringLiteral("NMINUS");

// Column 0 is the key and the fields follow in the order of progress_row::Columns(), which
// ReadRows counts on. An empty where or order leaves its clause out.
QString SelectSql(const QString &where, const QString &order)
{
    QString sql = QStringLiteral("SELECT RDB$DB_KEY, %1 FROM NMINUS").arg(progress_row::Columns().join(u','));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

// The list a roll-up walks, its non-summed rows left out.
struct ListQuery {
    QString where;
    QVariantList params;
};
ListQuery MiddleList(int acode) { return {QStringLiteral("ABFS = 'B' AND TAG <> 'E' AND ACODE = ?"), {acode}}; }
ListQuery SmallList(int acode, int bcode)
{
    return {QStringLiteral("ABFS = 'F' AND TAG <> 'E' AND ACODE = ? AND BCODE = ?"), {acode, bcode}};
}
ListQuery TopList() { return {QStringLiteral("ABFS = 'A' AND TAG <> 'E'"), {}}; }

// Refills the sum rows of one list and gives its totals.
Twelve RollUpList(db::Database &work, db::Transaction &tr, const ListQuery &list)
{
    // Reads the list again, by ODRF, although the callers may have just walked it: the owner rows
    // they updated in this transaction must be in these rows before the sums are formed.
    std::vector<KeyedRow> keyed = ReadRows(work, tr, list.where, list.params);
    std::vector<ProgressRow> rows;
    rows.reserve(keyed.size());
    for (const KeyedRow &k : keyed) rows.push_back(k.row);
    Twelve totals{};
    // ApplyListSumRows works on the plain copies and returns the indexes to write back. rows and
    // keyed were filled in step, so index i finds the key belonging to rows[i]; sorting or
    // filtering one alone would put sums into the wrong row.
    for (size_t i : progress_rules::ApplyListSumRows(rows, totals)) {
        keyed[i].row = rows[i];
        UpdateRow(work, tr, keyed[i]);
    }
    return totals;
}

NineSums ItemSumsIn(db::Database &work, db::Transaction &tr, const ItemScope &scope)
{
    std::vector<ProgressRow> items;
    for (KeyedRow &k : ReadRows(work, tr, ItemListWhere(), ItemListParams(scope), {})) items.push_back(std::move(k.row));
    return progress_rules::ItemSums(items);
}

// Changes owner in place and compares it with a copy taken before, so an equal row costs no
// UPDATE.
void WriteOwner(db::Database &work, db::Transaction &tr, KeyedRow &owner, const NineSums &sums)
{
    const ProgressRow before = owner.row;
    progress_rules::WriteOwnerRow(owner.row, sums);
    if (!(owner.row == before)) UpdateRow(work, tr, owner);
}

Twelve RollUpSmall(db::Database &work, db::Transaction &tr, int acode, int bcode)
{
    const ListQuery list = SmallList(acode, bcode);
    for (KeyedRow &row : ReadRows(work, tr, list.where, list.params)) {
        StopIfTerminationPending();
        if (row.row.kind() == 'F') WriteOwner(work, tr, row, ItemSumsIn(work, tr, {acode, bcode, row.row.SCODE}));
    }
    return RollUpList(work, tr, list);
}

Twelve RollUpMiddle(db::Database &work, db::Transaction &tr, int acode)
{
    const ListQuery list = MiddleList(acode);
    for (KeyedRow &row : ReadRows(work, tr, list.where, list.params)) {
        StopIfTerminationPending();
        if (row.row.kind() != 'B') continue;
        // SUB chooses the source. With acode 2 and BCODE 5, SUB 1 first rolls up the small list of
        // (2, 5) and takes its totals; any other value adds up the items stored under (2, 5, 0).
        // RollUpSmall writes only rows with ABFS 'F', so the copies held by this loop stay
        // current.
        const NineSums sums = row.row.SUB == 1
                                  ? progress_rules::SumsOfTotals(RollUpSmall(work, tr, acode, row.row.BCODE))
                                  : ItemSumsIn(work, tr, {acode, row.row.BCODE, 0});
        WriteOwner(work, tr, row, sums);
    }
    return RollUpList(work, tr, list);
}

} // namespace

// The three marks are bound by ItemListParams in the same order. TAG is not tested, so the total
// rows of the item list come along, and a caller that wants items alone must skip them.
QString ItemListWhere() { return QStringLiteral("ABFS = 'S' AND ACODE = ? AND BCODE = ? AND SCODE = ?"); }
QVariantList ItemListParams(const ItemScope &scope) { return {scope.acode, scope.bcode, scope.scode}; }

std::vector<KeyedRow> ReadRows(db::Database &work, db::Transaction &tr, const QString &where,
                               const QVariantList &params, const QString &order)
{
    db::Statement st(work, tr, SelectSql(where, order));
    db::Cursor cur = st.open(tr, params);
    std::vector<KeyedRow> rows;
    while (cur.next()) {
        KeyedRow k;
        k.key = cur.value(0).toByteArray();
        for (int i = 0; i < progress_row::kColumnCount; ++i) progress_row::SetValue(k.row, i, cur.value(i + 1));
        rows.push_back(std::move(k));
    }
    return rows;
}

// Drops the keys, since an RDB$DB_KEY is by default only good within the transaction that read it,
// and this one ends here. There is no bool to report failure: an exception from the database goes
// on to the caller.
std::vector<ProgressRow> ReadRows(db::Database &work, const QString &where, const QVariantList &params,
                                  const QString &order)
{
    db::Transaction tr(work, {db::Isolation::ReadCommitted, true});
    tr.start();
    std::vector<ProgressRow> out;
    for (KeyedRow &k : ReadRows(work, tr, where, params, order)) out.push_back(std::move(k.row));
    tr.commit();
    return out;
}

// Writes every column, not just the changed ones. A copy read before another update of the same
// row would put the older values back, so callers must pass a current one. The key is bound last
// because its mark stands in the WHERE clause.
void UpdateRow(db::Database &work, db::Transaction &tr, const KeyedRow &row)
{
    QStringList sets;
    for (const QString &c : progress_row::Columns()) sets << c + QStringLiteral(" = ?");
    QVariantList values = progress_row::Values(row.row);
    values << row.key;
    work.executeImmediate(tr, QStringLiteral("UPDATE NMINUS SET %1 WHERE RDB$DB_KEY = ?").arg(sets.join(u',')),
                          values);
}

void InsertRows(db::Database &work, db::Transaction &tr, const std::vector<ProgressRow> &rows)
{
    if (rows.empty()) return;
    QStringList marks;
    for (int i = 0; i < progress_row::kColumnCount; ++i) marks << QStringLiteral("?");
    db::Statement st(work, tr,
                     QStringLiteral("INSERT INTO NMINUS (%1) VALUES (%2)")
                         .arg(progress_row::Columns().join(u','), marks.join(u',')));
    for (const ProgressRow &row : rows) {
        StopIfTerminationPending();
        st.execute(tr, progress_row::Values(row));
    }
}


bool SumProgressItems(db::Database &work, NineSums &sums, const ItemScope &scope)
{
    sums = {};
    return InOneTransaction(work, [&](db::Transaction &tr) { sums = ItemSumsIn(work, tr, scope); });
}

// Takes the work-type rows as they are stored and only refills the sum rows among them;
// RecalcProgressList first recomputes the owners from the level below.
bool RollUpProgressSubLevel(db::Database &work, Twelve &totals, int acode, int bcode)
{
    totals = {};
    return InOneTransaction(work, [&](db::Transaction &tr) {
        totals = RollUpList(work, tr, bcode != 0 ? SmallList(acode, bcode) : MiddleList(acode));
    });
}

bool RollUpProgressTopLevel(db::Database &work, Twelve &totals, int acode, int bcode)
{
    totals = {};
    return InOneTransaction(work, [&](db::Transaction &tr) {
        totals = RollUpList(work, tr, acode != 0 ? SmallList(acode, bcode) : TopList());
    });
}

bool RollUpProgressDocument(db::Database &work, Twelve &totals)
{
    totals = {};
    return InOneTransaction(work, [&](db::Transaction &tr) {
        // Goes down before it writes: a top row with SUB 1 makes RollUpMiddle finish its middle
        // list, which finishes the small lists in turn, and only then are the returned totals
        // written to the top row.
        for (KeyedRow &row : ReadRows(work, tr, QStringLiteral("ABFS = 'A'"), {})) {
            StopIfTerminationPending();
            if (row.row.kind() != 'A') continue;
            const NineSums sums = row.row.SUB == 1
                                      ? progress_rules::SumsOfTotals(RollUpMiddle(work, tr, row.row.ACODE))
                                      : ItemSumsIn(work, tr, {row.row.ACODE, 0, 0});
            WriteOwner(work, tr, row, sums);
        }
        totals = RollUpList(work, tr, TopList());
    });
}

bool RecalcProgressList(db::Database &work, int acode, int bcode)
{
    return InOneTransaction(work, [&](db::Transaction &tr) {
        // With a bcode just this small list is done. With bcode 0 RollUpMiddle also goes through
        // the small lists below the middle rows, so more than the named list can be rewritten.
        if (bcode != 0) {
            const ListQuery list = SmallList(acode, bcode);
            for (KeyedRow &row : ReadRows(work, tr, list.where, list.params))
                if (row.row.kind() == 'F') WriteOwner(work, tr, row, ItemSumsIn(work, tr, {acode, bcode, row.row.SCODE}));
            RollUpList(work, tr, list);
        } else {
            RollUpMiddle(work, tr, acode);
        }
    });
}

namespace {

// Refills the total rows of one item list (its rows in list order) and
// returns the list's twelve totals.
Twelve RefreshItemSumRows(db::Database &work, db::Transaction &tr, std::vector<KeyedRow> &keyed)
{
    Twelve totals{};
    std::vector<ProgressRow> rows;
    for (const KeyedRow &k : keyed) rows.push_back(k.row);
    for (size_t i : progress_rules::ApplyItemSumRows(rows, totals)) {
        keyed[i].row = rows[i];
        UpdateRow(work, tr, keyed[i]);
    }
    return totals;
}

} // namespace

bool RecalcItemList(db::Database &work, Twelve &totals, const ItemScope &scope)
{
    totals = {};
    return InOneTransaction(work, [&](db::Transaction &tr) {
        std::vector<KeyedRow> keyed = ReadRows(work, tr, ItemListWhere(), ItemListParams(scope));
        totals = RefreshItemSumRows(work, tr, keyed);
    });
}

bool RollForwardDocument(db::Database &work)
{
    return InOneTransaction(work, [&](db::Transaction &tr) {
        for (KeyedRow &row : ReadRows(work, tr, {}, {}, {})) {
            StopIfTerminationPending();
            if (progress_rules::RollForwardRow(row.row)) UpdateRow(work, tr, row);
        }
        // The roll-up that follows refreshes the lists' total rows; the item
        // sheets' total rows are refreshed here, or a sheet not opened again
        // would be saved, printed and exported with the figures of before.
        std::map<std::tuple<int, int, int>, std::vector<KeyedRow>> sheets;
        // Read after the loop above so that the rows carry the rolled-forward figures. They arrive
        // by ODRF over all sheets, and pushing them in that order keeps each sheet's own list
        // order within its group.
        for (KeyedRow &row : ReadRows(work, tr, QStringLiteral("ABFS = 'S'"), {}))
            sheets[{row.row.ACODE, row.row.BCODE, row.row.SCODE}].push_back(std::move(row));
        for (auto &[scope, keyed] : sheets) {
            StopIfTerminationPending();
            RefreshItemSumRows(work, tr, keyed);
        }
    });
}

bool FinalPayment(db::Database &work, const ItemScope &scope)
{
    return InOneTransaction(work, [&](db::Transaction &tr) {
        for (KeyedRow &row : ReadRows(work, tr, ItemListWhere(), ItemListParams(scope))) {
            // Sum rows are passed over and keep their old figures until RecalcItemList runs for
            // the list.
            if (row.row.isSumRow()) continue;
            const ProgressRow before = row.row;
            progress_rules::FinalPaymentRow(row.row);
            progress_rules::BeforePostItem(row.row, progress_rules::PreviousPart::AsPaid);
            if (!(row.row == before)) UpdateRow(work, tr, row);
        }
    });
}

bool WriteOwnerTotals(db::Database &work, const QByteArray &key, const Twelve &totals)
{
    return InOneTransaction(work, [&](db::Transaction &tr) {
        std::vector<KeyedRow> rows = ReadRows(work, tr, QStringLiteral("RDB$DB_KEY = ?"), {key}, {});
        // A key that finds no row ends the work without an error and without writing.
        if (rows.empty()) return;
        WriteOwner(work, tr, rows.front(), progress_rules::SumsOfTotals(totals));
    });
}

// Unlike the roll-up conditions these keep the rows with TAG 'E', so numbering and clearing marks
// reach them too. Each case needs as many values from ListParams as it has marks.
QString ListWhere(const ListScope &scope)
{
    switch (scope.level) {
    case 0: return QStringLiteral("ABFS = 'A'");
    case 1: return QStringLiteral("ABFS = 'B' AND ACODE = ?");
    case 2: return QStringLiteral("ABFS = 'F' AND ACODE = ? AND BCODE = ?");
    default: return ItemListWhere();
    }
}

QVariantList ListParams(const ListScope &scope)
{
    switch (scope.level) {
    case 0: return {};
    case 1: return {scope.acode};
    case 2: return {scope.acode, scope.bcode};
    default: return ItemListParams({scope.acode, scope.bcode, scope.scode});
    }
}

ProgressRow OtherContentRow(const ListScope &scope, const QString &name, const Twelve &amounts)
{
    ProgressRow r;
    static const char *const levels[] = {"A", "B", "F", "S"};
    r.ABFS = QString::fromLatin1(levels[std::clamp(scope.level, 0, 3)]);
    r.TAG = QStringLiteral("R");
    r.UNIT = QStringLiteral("식");
    r.INO = 1;
    r.NOADD = name;
    const auto &members = progress_row::TwelveAmounts();
    // Pairs by position: TwelveAmounts() must name the fields in the order Twelve holds the
    // values.
    for (size_t i = 0; i < 12; ++i) r.*members[i] = amounts[i].toDouble();
    return r;
}

ProgressRow SumRowOf(const ListScope &scope, int kind, const QString &title)
{
    ProgressRow r = OtherContentRow(scope, QString(), Twelve{});
    r.TAG = QStringLiteral("T");
    r.UNIT.clear();
    r.INO = 0;
    r.ICD1 = kind;
    (scope.level == 3 ? r.NAME : r.NOADD) = title;
    return r;
}

int AddListRow(db::Database &work, const ListScope &scope, ProgressRow row, bool insertMode, int currentOrder)
{
    int order = 0;
    const bool ok = InOneTransaction(work, [&](db::Transaction &tr) {
        const QString where = ListWhere(scope);
        const QVariantList params = ListParams(scope);
        db::Query q(work, tr);
        row.ACODE = scope.acode;
        row.BCODE = scope.level >= 2 ? scope.bcode : 0;
        row.SCODE = scope.level >= 3 ? scope.scode : 0;
        // The new code is one above the greatest in the list: with middle rows 1, 2 and 4 under a
        // top row the next BCODE is 5, so a gap is not filled. An empty list gives 1, as MAX is
        // null there. Item rows get no code of their own and skip this.
        if (scope.level < 3) {
            static const char *const codes[] = {"ACODE", "BCODE", "SCODE"};
            q.setSql(QStringLiteral("SELECT MAX(%1) FROM NMINUS WHERE %2").arg(QLatin1String(codes[scope.level]), where));
            q.open(params);
            const int next = (q.eof() || q.isNull(0) ? 0 : q.toInt(0)) + 1;
            (scope.level == 0 ? row.ACODE : scope.level == 1 ? row.BCODE : row.SCODE) = next;
        }
        if (insertMode && currentOrder > 0) {
            order = currentOrder;
            // Makes room before the insert. With orders 1, 2, 3 and currentOrder 2, rows 2 and 3
            // become 3 and 4 and the new row takes 2.
            QString gap = QStringLiteral("UPDATE NMINUS SET ODRF = ODRF + 1 WHERE ODRF >= ? AND ") + where;
            if (scope.level == 3) gap += QStringLiteral(" AND TAG <> 'M'");
            work.executeImmediate(tr, gap, QVariantList{order} + params);
        } else {
            q.setSql(QStringLiteral("SELECT MAX(ODRF) FROM NMINUS WHERE ") + where);
            q.open(params);
            order = (q.eof() || q.isNull(0) ? 0 : q.toInt(0)) + 1;
        }
        q.close();
        row.ODRF = order;
        InsertRows(work, tr, {row});
    });
    // order may already be set when the insert fails, so ok decides the result.
    return ok ? order : 0;
}

bool DeleteListRow(db::Database &work, const ListScope &scope, const QByteArray &key, const ProgressRow &row)
{
    return InOneTransaction(work, [&](db::Transaction &tr) {
        const char kind = row.kind();
        if (scope.level < 3 && kind != 'E' && kind != 'R' && kind != 'T') {
            // A work type takes every row under it along.
            static const char *const below[] = {"ABFS <> 'A' AND ACODE = ?",
                                                "ABFS <> 'B' AND ACODE = ? AND BCODE = ?",
                                                "ABFS <> 'F' AND ACODE = ? AND BCODE = ? AND SCODE = ?"};
            // Codes are added until they match the marks of the chosen condition. At level 1 with
            // ACODE 2 and BCODE 3 this removes the small rows and items of (2, 3); the ABFS test
            // spares the middle row itself, which goes by its key below.
            QVariantList codes{row.ACODE};
            if (scope.level >= 1) codes << row.BCODE;
            if (scope.level >= 2) codes << row.SCODE;
            work.executeImmediate(tr, QStringLiteral("DELETE FROM NMINUS WHERE ") + QLatin1String(below[scope.level]),
                                  codes);
        }
        // The remaining rows are not renumbered: deleting order 2 of 1, 2, 3 leaves 1 and 3.
        work.executeImmediate(tr, QStringLiteral("DELETE FROM NMINUS WHERE RDB$DB_KEY = ?"), {key});
    });
}

bool ClearMarks(db::Database &work, const ListScope &scope)
{
    return InOneTransaction(work, [&](db::Transaction &tr) {
        work.executeImmediate(tr, QStringLiteral("UPDATE NMINUS SET MVE = 'F' WHERE ") + ListWhere(scope),
                              ListParams(scope));
    });
}

bool ReplaceDocument(db::Database &work, const std::vector<ProgressRow> &rows)
{
    return InOneTransaction(work, [&](db::Transaction &tr) {
        // Deleting and inserting share the transaction, so a stop between the inserted rows brings
        // the former document back.
        work.executeImmediate(tr, QStringLiteral("DELETE FROM NMINUS"));
        InsertRows(work, tr, rows);
    });
}

bool ReadDocument(db::Database &work, std::vector<ProgressRow> &rows)
{
    rows.clear();
    return InOneTransaction(work, [&](db::Transaction &tr) {
        for (KeyedRow &k : ReadRows(work, tr, {}, {}, {})) rows.push_back(std::move(k.row));
    });
}

} // namespace progress
