#include "bulk_adjust.h"

#include "breakdown_rules.h"
#include "rollup.h"
#include "rollup_rules.h"

#include "decimal.h"

#include "failure_report.h"
#include "firebird.h"
#include "program_values.h"
#include "termination_request.h"
#include "work_database.h"

#include <map>

namespace sheet {

namespace {

bool isPricedKind(const QString &tag)
{
    return tag == u"C" || tag == u"L" || tag == u"N" || tag == u"P";
}

// The column pairs of one side of a row: unit price or quantity, and the
// amount it drives.
struct Side {
    double ChangeRow::*quantity;
    double ChangeRow::*price[3];
    const char *quantityName;
    const char *priceName[3];
    const char *amountName[3];
    const char *totalName;
};

const Side kBefore{&ChangeRow::INO,
                   {&ChangeRow::PCST11, &ChangeRow::LCST11, &ChangeRow::SCST11},
                   "INO",
                   {"PCST11", "LCST11", "SCST11"},
                   {"PCST12", "LCST12", "SCST12"},
                   "CSTTAL"};
const Side kAfter{&ChangeRow::CNO,
                  {&ChangeRow::PCTC11, &ChangeRow::LCTC11, &ChangeRow::SCTC11},
                  "CNO",
                  {"PCTC11", "LCTC11", "SCTC11"},
                  {"PCTC12", "LCTC12", "SCTC12"},
                  "CTCTAL"};

double ChangeRow::*adjusted(const Side &side, AdjustColumn c)
{
    return c == AdjustColumn::Quantity ? side.quantity : side.price[int(c)];
}
const char *adjustedName(const Side &side, AdjustColumn c)
{
    return c == AdjustColumn::Quantity ? side.quantityName : side.priceName[int(c)];
}

// The amounts a row stores after its new value, as its grid shows them and
// as a recalculation would store them: an item row's by the posting rule
// (whole units, supplied material left out), a breakdown line's by the line
// rule. A fraction kept here would stay in the document's sums until the
// row's sheet were opened again.
rollup::CostSplit shownAmounts(const ChangeRow &row, const Side &side)
{
    if (row.ABFS.trimmed() == u"X") return rollup::BreakdownLineAmounts(row);
    const rollup::ItemAmounts a = rollup::PostedItemAmounts(row.*side.quantity, row.*side.price[0],
                                                            row.*side.price[1], row.*side.price[2], row.RECV != 0);
    return {a.P, a.L, a.S};
}

double adjust(double value, Money rate)
{
    return AdjustValue(Money::fromDouble(value), rate).toDouble();
}

// Raises the day rate of the head-count rows that `where` selects by the
// whole change, not cut: a day rate is a price per person-day, and the
// labour rows built from it later round it their own way.
void raiseHeadCounts(db::Database &work, db::Transaction &tr, Page page, const char *column,
                     const QString &where, const QVariantList &params, Money rate)
{
    const double ChangeRow::*member = QByteArray(column) == "LCTC11" ? &ChangeRow::LCTC11 : &ChangeRow::LCST11;
    const QString update = QStringLiteral("update %1 set %2=? where RDB$DB_KEY=?").arg(boq::TableName(page), column);
    for (const StoredRow &h : readRows(work, tr, page, QStringLiteral("TAG='M' and ") + where,
                                       params, QString()))
        work.executeImmediate(tr, update, {RaiseDayRate(Money::fromDouble(h.row.*member), rate).toDouble(), h.key});
}

void adjustList(db::Database &work, db::Transaction &tr, const BulkRequest &rq)
{
    const bool breakdown = rq.scope == AdjustScope::Breakdown;
    const Page page = rq.scope == AdjustScope::ChangeItemList ? Page::Change : Page::Boq;
    const Side &side = page == Page::Change ? kAfter : kBefore;
    const QString where = breakdown ? QStringLiteral("ABFS='X' and ICD1=? and ICD2=? and ICD3=?")
                                    : rq.list.where();
    const QVariantList params = breakdown
        ? QVariantList{rq.breakdown.icd1, rq.breakdown.icd2, rq.breakdown.icd3}
        : rq.list.params();
    const bool useMarks = rq.marked.size() >= 2;
    const bool headCounts = rq.column == AdjustColumn::Labour && !breakdown;

    const QString update = QStringLiteral("update %1 set %2=?, %3=?, %4=?, %5=?, %6=? where RDB$DB_KEY=?")
                               .arg(boq::TableName(page), adjustedName(side, rq.column), side.amountName[0],
                                    side.amountName[1], side.amountName[2], side.totalName);
    double ChangeRow::*member = adjusted(side, rq.column);
    std::set<int> markedTrades;
    for (const StoredRow &r : readRows(work, tr, page, where, params)) {
        if (useMarks ? !rq.marked.count(r.row.ODRF) : !isPricedKind(r.row.TAG)) continue;
        ChangeRow row = r.row;
        row.*member = adjust(row.*member, rq.rate);
        if (breakdown) {
            // Breakdown lines are priced by the breakdown recalculation.
            work.executeImmediate(tr, QStringLiteral("update %1 set %2=? where RDB$DB_KEY=?")
                                          .arg(boq::TableName(page), adjustedName(side, rq.column)),
                                  {row.*member, r.key});
            continue;
        }
        const rollup::CostSplit a = shownAmounts(row, side);
        work.executeImmediate(tr, update, {row.*member, a.P.toDouble(), a.L.toDouble(), a.S.toDouble(),
                                           a.total().toDouble(), r.key});
        if (useMarks && r.row.TAG == u"L") markedTrades.insert(r.row.ICD3);
    }
    if (!headCounts) return;
    // The head-count rows of the change BOQ keep their day rate in LCST11.
    if (!useMarks) {
        raiseHeadCounts(work, tr, page, "LCST11", rq.list.whereAllKinds(), rq.list.params(), rq.rate);
        return;
    }
    for (int trade : markedTrades)
        raiseHeadCounts(work, tr, page, "LCST11", rq.list.whereAllKinds() + QStringLiteral(" and NORT=?"),
                        rq.list.params() + QVariantList{trade}, rq.rate);
}

void adjustDocument(db::Database &work, db::Transaction &tr, const BulkRequest &rq)
{
    const Page page = rq.scope == AdjustScope::ChangeDocument ? Page::Change : Page::Boq;
    const Side &side = page == Page::Change ? kAfter : kBefore;
    const auto rows = readRows(work, tr, page,
                               QStringLiteral("(ABFS='S' or ABFS='X') and TAG<>'T' and TAG<>'R' and TAG<>'M' "
                                              "and TAG<>'D'"),
                               {});
    const QString update =
        QStringLiteral("update %1 set %2=?, %3=?, %4=?, %5=?, %6=? where RDB$DB_KEY=?")
            .arg(boq::TableName(page), adjustedName(side, rq.column), side.amountName[0], side.amountName[1],
                 side.amountName[2], side.totalName);
    int shown = -1;
    const qsizetype total = qsizetype(rows.size());
    for (qsizetype i = 0; i < total; ++i) {
        const StoredRow &r = rows[size_t(i)];
        if (isPricedKind(r.row.TAG)) {
            ChangeRow row = r.row;
            double ChangeRow::*member = adjusted(side, rq.column);
            row.*member = adjust(row.*member, rq.rate);
            const rollup::CostSplit a = shownAmounts(row, side);
            work.executeImmediate(tr, update,
                                  {row.*member, a.P.toDouble(), a.L.toDouble(), a.S.toDouble(),
                                   a.total().toDouble(), r.key});
        }
        const int percent = int((i + 1) * 100 / total);
        if (rq.progress && percent != shown) rq.progress(shown = percent);
    }
    if (rq.column == AdjustColumn::Labour)
        raiseHeadCounts(work, tr, page, page == Page::Change ? "LCTC11" : "LCST11", QStringLiteral("1=1"), {},
                        rq.rate);
}

// An adjustment whose rows, lists or document would leave the money range
// is refused as a whole: the later recalculation could not store it, and a
// capped total would be saved as a real one.
void requireInRange(db::Database &work, db::Transaction &tr, const BulkRequest &rq)
{
    const bool change = rq.scope == AdjustScope::ChangeItemList || rq.scope == AdjustScope::ChangeDocument;
    const QString table = boq::TableName(change ? Page::Change : Page::Boq);
    if (rq.scope == AdjustScope::ItemList || rq.scope == AdjustScope::ChangeItemList) {
        RequireItemListInRange(work, tr, table, rq.list.where(), rq.list.params());
        return;
    }
    std::vector<QVariantList> lists;
    {
        db::Statement st(work, tr,
                         QStringLiteral("SELECT DISTINCT ACODE, BCODE, SCODE FROM %1 WHERE ABFS = 'S' AND TAG <> 'M'")
                             .arg(table));
        db::Cursor c = st.open(tr, {});
        while (c.next()) lists.push_back({c.value(0), c.value(1), c.value(2)});
    }
    for (const QVariantList &codes : lists)
        RequireItemListInRange(work, tr, table,
                               QStringLiteral("ABFS = 'S' AND TAG <> 'M' AND ACODE = ? AND BCODE = ? AND SCODE = ?"),
                               codes);
}

} // namespace

std::optional<AdjustScope> AdjustScopeFor(int dlgTag, bool breakdownOpen)
{
    switch (dlgTag) {
    case 1: return breakdownOpen ? AdjustScope::Breakdown : AdjustScope::ItemList;
    case 5: return AdjustScope::ChangeItemList;
    case 2: return AdjustScope::Document;
    case 7: return AdjustScope::ChangeDocument;
    default: return std::nullopt;
    }
}

Money RaiseDayRate(Money dayRate, Money rate)
{
    // v × P / 100 at 4 + 4 + 2 decimals, to the four decimals of money.
    const Money::Wide change = decimal::divideRounded(Money::wideProduct(dayRate, rate), Money::Wide(1000000),
                                                      Money::Rounding::HalfEven);
    return dayRate + Money::fromRaw(Money::clampRaw(change));
}

Money AdjustValue(Money value, Money rate)
{
    // v × P / 100 at 4 + 4 + 2 decimals, cut to whole units.
    const Money::Wide change = Money::wideProduct(value, rate) / Money::Wide(10000000000LL);
    return value + Money::fromUnits(int64_t(change));
}

BulkOutcome BulkAdjust(const BulkRequest &rq)
{
    if (rq.rate.isZero()) return BulkOutcome::NothingToDo;
    const bool document = rq.scope == AdjustScope::Document || rq.scope == AdjustScope::ChangeDocument;
    WorkConnection *w = WorkConnection::shared();
    bool committed = false;
    const bool ran = RunReportedUnder(QStringLiteral("금액 일괄 조정에 실패했습니다."), [&] {
        if (!w) throw db::Error(QStringLiteral("작업 데이터베이스가 연결되어 있지 않습니다."));
        WorkUnit unit;
        w->transaction().ensureStarted();
        if (document) adjustDocument(w->database(), w->transaction(), rq);
        else adjustList(w->database(), w->transaction(), rq);
        // Breakdown lines are priced, and checked, by the breakdown recalculation.
        if (rq.scope != AdjustScope::Breakdown) requireInRange(w->database(), w->transaction(), rq);
        committed = unit.commit();
    });
    // A termination request stops the work untold (the edge tells nothing of it).
    if (!ran) return TerminationPending() ? BulkOutcome::Interrupted : BulkOutcome::Failed;
    if (!committed) return BulkOutcome::Failed;
    if (rq.scope == AdjustScope::Document && rq.recalcBreakdowns) rq.recalcBreakdowns();
    if (document && rq.progress) rq.progress(100);
    return BulkOutcome::Done;
}

} // namespace sheet
