#include "item_sheet.h"

#include "rollup.h"
#include "row_columns.h"

#include <algorithm>
#include <set>

namespace boq {

using rollup::detail::ColumnsOf;
using rollup::detail::Keyed;
using rollup::detail::ReadRows;
using rollup::detail::RowWriter;

namespace {

const QString kItems = QStringLiteral("NDTAIL");


const std::vector<rollup::detail::ColumnRef> &PriceColumns()
{
    static const auto columns =
        ColumnsOf({"INO", "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"});
    return columns;
}

std::optional<Keyed<BoqRow>> ReadByKey(db::Database &work, db::Transaction &tr, const QByteArray &key,
                                       DocTable table = DocTable::Boq)
{
    auto rows = ReadRows<BoqRow>(work, tr, TableName(table), BoqColumnRefs(), QStringLiteral("RDB$DB_KEY = ?"), {key},
                                 QString());
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

QString Kind(const BoqRow &row) { return row.TAG.trimmed(); }

} // namespace

// ---- scope ------------------------------------------------------------------

SheetScope SheetScope::of(const WorkTypeList &list, int code)
{
    const rollup::ItemScope c = list.codesOf(code);
    return {c.acode, c.bcode, c.scode, list.level + 1};
}

rollup::ItemScope SheetScope::codes() const
{
    return {acode, depth >= 2 ? bcode : 0, depth >= 3 ? scode : 0};
}

QString SheetScope::whereAllKinds() const
{
    QString w = QStringLiteral("ABFS = 'S' AND ACODE = ?");
    if (depth >= 2) w += QStringLiteral(" AND BCODE = ?");
    if (depth >= 3) w += QStringLiteral(" AND SCODE = ?");
    return w;
}

QString SheetScope::where() const
{
    return whereAllKinds() + QStringLiteral(" AND TAG <> 'M'");
}

QVariantList SheetScope::params() const
{
    QVariantList p{acode};
    if (depth >= 2) p << bcode;
    if (depth >= 3) p << scode;
    return p;
}

// ---- rows -------------------------------------------------------------------

std::vector<SheetRow> ReadSheet(db::Database &work, const SheetScope &scope)
{
    std::vector<SheetRow> out;
    InTransaction(work, [&](db::Transaction &tr) {
        for (auto &k : ReadRows<BoqRow>(work, tr, kItems, BoqColumnRefs(), scope.where(), scope.params(),
                                        QStringLiteral("ODRF")))
            out.push_back({std::move(k.key), std::move(k.row)});
    });
    return out;
}

std::optional<BoqRow> SheetRowByKey(db::Database &work, const QByteArray &key)
{
    std::optional<BoqRow> row;
    InTransaction(work, [&](db::Transaction &tr) {
        if (auto k = ReadByKey(work, tr, key)) row = std::move(k->row);
    });
    return row;
}

void ShiftItemOrder(db::Database &work, db::Transaction &tr, DocTable table, const SheetScope &scope, int order)
{
    QVariantList p = scope.params();
    p << order;
    work.executeImmediate(tr,
                          QStringLiteral("UPDATE %1 SET ODRF = ODRF + 1 WHERE %2 AND ODRF >= ?")
                              .arg(TableName(table), scope.where()),
                          p);
}

int PlaceNewItem(db::Database &work, db::Transaction &tr, DocTable table, const SheetScope &scope,
                 std::optional<int> before)
{
    if (before) {
        ShiftItemOrder(work, tr, table, scope, *before);
        return *before;
    }
    return int(ScalarInt(work, tr,
                         QStringLiteral("SELECT MAX(ODRF) FROM %1 WHERE %2").arg(TableName(table), scope.where()),
                         scope.params())) +
           1;
}

namespace {

BoqRow NewItem(const SheetScope &scope, const QString &name, const QString &spec, const QString &unit,
               const QString &tag)
{
    BoqRow row;
    const rollup::ItemScope c = scope.codes();
    row.ACODE = c.acode;
    row.BCODE = c.bcode;
    row.SCODE = c.scode;
    row.NAME = name;
    row.STAN = spec;
    row.UNIT = unit;
    row.TAG = tag;
    row.ABFS = QStringLiteral("S");
    row.MVE = QStringLiteral("F");
    return row;
}

} // namespace

int AddItemRow(db::Database &work, const SheetScope &scope, std::optional<int> before, const QString &name,
               const QString &spec, const QString &unit, const QString &tag, DocTable table)
{
    BoqRow row = NewItem(scope, name, spec, unit, tag);
    InTransaction(work, [&](db::Transaction &tr) {
        row.ODRF = PlaceNewItem(work, tr, table, scope, before);
        InsertRow(work, tr, table, row);
    });
    return row.ODRF;
}

std::optional<int> DuplicateItemRow(db::Database &work, const SheetScope &scope, const QByteArray &key,
                                    std::optional<int> before, DocTable table)
{
    std::optional<BoqRow> source;
    InTransaction(work, [&](db::Transaction &tr) {
        if (auto k = ReadByKey(work, tr, key, table)) source = std::move(k->row);
    });
    if (!source || Kind(*source) == u"R") return std::nullopt;
    return AddItemRow(work, scope, before, source->NAME, source->STAN, source->UNIT, QStringLiteral("N"), table);
}

int DeleteItemRow(db::Database &work, const SheetScope &scope, const QByteArray &key)
{
    int order = 0;
    bool rebuildLabour = false;
    InTransaction(work, [&](db::Transaction &tr) {
        const auto found = ReadByKey(work, tr, key);
        if (!found) throw db::Error(QStringLiteral("삭제할 자료가 없습니다."));
        const BoqRow &row = found->row;
        const QString kind = Kind(row);
        QVariantList p = scope.params();
        if (kind == u"L") {
            p << row.ICD3;
            work.executeImmediate(tr,
                                  QStringLiteral("DELETE FROM NDTAIL WHERE %1 AND TAG = 'M' AND NORT = ?")
                                      .arg(scope.whereAllKinds()),
                                  p);
        } else if (kind == u"P") {
            // Head counts carry the base key of their material row, so two
            // rows of one specification share it; only this row's own go:
            // one per trade, the one that carries this row's quantity. When
            // no other row of the key is left, every head count of it goes.
            p << row.ICD1 << row.ICD2 << row.ICD3;
            const QString keyWhere = scope.whereAllKinds() + QStringLiteral(" AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?");
            auto heads = ReadRows<BoqRow>(work, tr, kItems, ColumnsOf({"NORT", "INO"}),
                                          keyWhere + QStringLiteral(" AND TAG = 'M'"), p, QStringLiteral("NORT"));
            QVariantList q = p;
            q << key;
            const qint64 siblings = ScalarInt(
                work, tr,
                QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE %1 AND TAG = 'P' AND RDB$DB_KEY <> ?").arg(keyWhere),
                q);
            std::set<int> tradesDone;
            db::Statement del(work, tr, QStringLiteral("DELETE FROM NDTAIL WHERE RDB$DB_KEY = ?"));
            for (const auto &h : heads) {
                const bool own = siblings == 0 || (!tradesDone.count(h.row.NORT) &&
                                                   Money::fromDouble(h.row.INO) == Money::fromDouble(row.INO));
                if (!own) continue;
                tradesDone.insert(h.row.NORT);
                del.execute(tr, {h.key});
                rebuildLabour = true;
            }
        } else if (kind == u"R" && rollup::IsRatioSlot(row.NORT)) {
            const QString n = QString::number(row.NORT);
            p << row.ICD3;
            work.executeImmediate(tr,
                                  QStringLiteral("UPDATE NDTAIL SET PRT%1 = 0, LRT%1 = 0, SRT%1 = 0 "
                                                 "WHERE %2 AND TAG <> 'R' AND NORT = ?")
                                      .arg(n, scope.where()),
                                  p);
        } else if (kind == u"D") {
            work.executeImmediate(tr, QStringLiteral("INSERT INTO DGADEL (ICD1, ICD2, ICD3) VALUES (?, ?, ?)"),
                                  {row.ICD1, row.ICD2, row.ICD3});
        }
        order = row.ODRF;
        work.executeImmediate(tr, QStringLiteral("DELETE FROM NDTAIL WHERE RDB$DB_KEY = ?"), {key});
        QVariantList g = scope.params();
        g << order;
        work.executeImmediate(tr,
                              QStringLiteral("UPDATE NDTAIL SET ODRF = ODRF - 1 WHERE %1 AND ODRF > ?").arg(scope.where()),
                              g);
    });
    if (rebuildLabour && !RebuildLabourRows(work, scope.codes())) throw ShownFailure();
    return order;
}

void RenumberSheet(db::Database &work, const SheetScope &scope)
{
    InTransaction(work, [&](db::Transaction &tr) {
        RenumberRowsWhere(work, tr, DocTable::Boq, scope.where(), scope.params());
    });
}

bool ToggleSuppliedMaterial(db::Database &work, const QByteArray &key)
{
    bool changed = false;
    InTransaction(work, [&](db::Transaction &tr) {
        auto found = ReadByKey(work, tr, key);
        if (!found) return;
        BoqRow &row = found->row;
        if (Kind(row) != u"N" && Kind(row) != u"P") return;
        if (row.RECV != 0) {
            row.PCST11 = row.RECV;
            row.RECV = 0;
        } else {
            row.RECV = row.PCST11;
            row.PCST11 = 0;
        }
        PostItemAmounts(row);
        auto columns = PriceColumns();
        columns.push_back(rollup::detail::ColumnOf("RECV"));
        RowWriter<BoqRow>(work, tr, kItems, columns).write(*found);
        changed = true;
    });
    return changed;
}

void ClearDeleteQueue(db::Database &work)
{
    InTransaction(work, [&](db::Transaction &tr) { work.executeImmediate(tr, QStringLiteral("DELETE FROM DGADEL")); });
}

// ---- recalculation ----------------------------------------------------------

rollup::LevelTotals CalcSheetRows(std::vector<BoqRow> &rows, const BreakdownLines &lines, std::vector<size_t> *changed)
{
    const std::vector<BoqRow> before = rows;
    // Amounts follow quantities and prices however they were written.
    for (BoqRow &row : rows)
        if (rollup::PostsOwnAmounts(rollup::RowKind(row))) PostItemAmounts(row);
    // Breakdown rows first, so that a ratio row above one of them is priced
    // from its new prices in the same walk.
    for (BoqRow &row : rows) {
        if (rollup::RowKind(row) != 'D') continue;
        auto it = lines.find({row.ICD1, row.ICD2, row.ICD3});
        std::vector<BoqRow> copy = it == lines.end() ? std::vector<BoqRow>{} : it->second;
        const rollup::CostSplit unit = rollup::PriceBreakdown(copy);
        row.PCST11 = unit.P.toDouble();
        row.LCST11 = unit.L.toDouble();
        row.SCST11 = unit.S.toDouble();
        PostItemAmounts(row);
    }
    std::vector<const BoqRow *> bases;
    for (const BoqRow &row : rows)
        if (rollup::IsRatioBaseKind(rollup::RowKind(row))) bases.push_back(&row);
    for (BoqRow &row : rows) {
        if (rollup::RowKind(row) != 'R' || !rollup::IsRatioSlot(row.NORT)) continue;
        const rollup::CostSplit prices =
            rollup::RatioPrices(row.NORT, rollup::RatesOfSlot(row, row.NORT), bases);
        row.INO = 1;
        rollup::SetRatioPrices(row, prices);
    }
    rollup::ApplyItemSumRows(rows);
    const rollup::CostSplit split = rollup::ItemTotals(rows);
    Money total;
    for (const BoqRow &row : rows)
        if (rollup::IsItemTotalKind(rollup::RowKind(row))) total += Money::fromDouble(row.CSTTAL);
    if (changed) {
        changed->clear();
        for (size_t i = 0; i < rows.size(); ++i)
            if (!(rows[i] == before[i])) changed->push_back(i);
    }
    return {split.P, split.L, split.S, total.truncated()};
}

rollup::LevelTotals CalcSheetTotals(db::Database &work, const SheetScope &scope)
{
    rollup::LevelTotals totals;
    InTransaction(work, [&](db::Transaction &tr) {
        auto keyed = ReadRows<BoqRow>(work, tr, kItems, BoqColumnRefs(), scope.where(), scope.params(),
                                      QStringLiteral("ODRF"));
        BreakdownLines lines;
        for (const auto &k : keyed) {
            if (rollup::RowKind(k.row) != 'D') continue;
            const BreakdownKey key{k.row.ICD1, k.row.ICD2, k.row.ICD3};
            if (lines.count(key)) continue;
            auto &out = lines[key];
            for (auto &l : ReadRows<BoqRow>(work, tr, kItems, BoqColumnRefs(),
                                            QStringLiteral("ABFS = 'X' AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
                                            {k.row.ICD1, k.row.ICD2, k.row.ICD3}, QStringLiteral("ODRF")))
                out.push_back(std::move(l.row));
        }
        std::vector<BoqRow> rows;
        rows.reserve(keyed.size());
        for (const auto &k : keyed) rows.push_back(k.row);
        std::vector<size_t> changed;
        totals = CalcSheetRows(rows, lines, &changed);
        RowWriter<BoqRow> writer(work, tr, kItems, PriceColumns());
        for (size_t i : changed) {
            keyed[i].row = rows[i];
            writer.write(keyed[i]);
        }
    });
    return totals;
}

} // namespace boq
