#include "premium_labour.h"

#include "rollup.h"

#include "cp949.h"
#include "failure_report.h"
#include "firebird.h"
#include "program_values.h"
#include "rollup_rules.h"
#include "user_message.h"
#include "work_database.h"

#include <map>
#include <optional>

namespace sheet {

namespace {

struct Trade {
    QString name;   // empty when the base data has none
    Money dayRate;  // 0 when the base data has none
};

struct TradeTotal {
    Money days;        // before the change
    Money daysAfter;   // after the change (change BOQ)
};

// Reads the standard labour quantities and the trades of the base data, each
// trade once.
class BaseLabour {
public:
    explicit BaseLabour(db::Database &base)
        : m_tr(base, {db::Isolation::ReadCommitted, true, 10})
    {
        m_tr.start();
        m_quantities.prepare(base, m_tr,
                             QStringLiteral("select LCODE, INO from PNOMU where TAG='T' and PCODE1=? "
                                            "and PCODE2=? and PCODE3=? order by LCODE"));
        m_name.prepare(base, m_tr,
                       QStringLiteral("select PSTAN from PSTAN where TAG='T' and PCODE1=0 and PCODE2=1 "
                                      "and PCODE3=?"));
        m_rate.prepare(base, m_tr,
                       QStringLiteral("select LCOST from PCOSTA where PCODE1=0 and PCODE2=1 and PCODE3=?"));
    }

    // (trade code, person-days per unit) of a specification.
    std::vector<std::pair<int, Money>> quantities(int c1, int c2, int c3)
    {
        std::vector<std::pair<int, Money>> out;
        db::Cursor cur = m_quantities.open(m_tr, {c1, c2, c3});
        while (cur.next()) out.emplace_back(cur.toInt(0), Money::fromDouble(cur.toDouble(1)));
        return out;
    }

    const Trade &trade(int lcode)
    {
        auto it = m_trades.find(lcode);
        if (it != m_trades.end()) return it->second;
        Trade t;
        db::Cursor name = m_name.open(m_tr, {lcode});
        if (name.next()) t.name = name.text(0);
        name.close();
        db::Cursor rate = m_rate.open(m_tr, {lcode});
        if (rate.next()) t.dayRate = Money::fromDouble(rate.toDouble(0));
        rate.close();
        return m_trades.emplace(lcode, t).first->second;
    }

private:
    db::Transaction m_tr;
    db::Statement m_quantities, m_name, m_rate;
    std::map<int, Trade> m_trades;
};

ChangeRow labourRow(const boq::SheetScope &scope, const Trade &trade, int lcode, Money days, int order)
{
    ChangeRow r;
    static_cast<BoqRow &>(r) =
        rollup::MakeLabourRow(scope.codes(), {lcode, trade.name, trade.dayRate.toDouble(), days.raw() / 10}, order);
    return r;
}

int maxOrder(db::Database &work, db::Transaction &tr, const QString &table, const QString &where,
             const QVariantList &params)
{
    db::Statement st(work, tr, QStringLiteral("select max(ODRF) from %1 where %2").arg(table, where));
    db::Cursor cur = st.open(tr, params);
    return cur.next() ? cur.toInt(0) : 0;
}

void run(db::Database &work, db::Transaction &tr, db::Database &base, const PremiumRequest &rq)
{
    const Page page = rq.dlgTag == 2 ? Page::Change : Page::Boq;
    const QString table = boq::TableName(page);
    const bool breakdown = rq.dlgTag == 0;
    const QString where = breakdown ? QStringLiteral("ABFS='X' and ICD1=? and ICD2=? and ICD3=?")
                                         : rq.list.whereAllKinds();
    const QVariantList params = breakdown
        ? QVariantList{rq.breakdown.icd1, rq.breakdown.icd2, rq.breakdown.icd3}
        : rq.list.params();

    // 1-2. Clear the old rows and collect the person-days of every material row.
    work.executeImmediate(tr, QStringLiteral("delete from PNOMU"));
    work.executeImmediate(tr,
                          QStringLiteral("delete from %1 where %2 and %3").arg(
                              table, where,
                              breakdown ? QStringLiteral("TAG='L'") : QStringLiteral("(TAG='M' or TAG='L')")),
                          params);

    BaseLabour baseData(base);
    std::map<int, TradeTotal> totals;   // ascending trade code
    const auto materials =
        readRows(work, tr, page, where + QStringLiteral(" and TAG='P'"), params);
    for (const StoredRow &m : materials) {
        const ChangeRow &row = m.row;
        const auto needs = breakdown ? baseData.quantities(row.ACODE, row.BCODE, row.SCODE)
                                     : baseData.quantities(row.ICD1, row.ICD2, row.ICD3);
        for (const auto &[lcode, perUnit] : needs) {
            TradeTotal &t = totals[lcode];
            // Each row's person-days enter the trade's total exactly as they
            // are, so the total does not depend on the order of the rows.
            t.days += PersonDays(Money::fromDouble(row.INO), perUnit, rq.rate);
            if (page == Page::Change)
                t.daysAfter += PersonDays(Money::fromDouble(row.CNO), perUnit, rq.rate);
            if (breakdown) continue;
            const Trade &trade = baseData.trade(lcode);
            ChangeRow h;
            h.ACODE = row.ACODE;
            h.BCODE = row.BCODE;
            h.SCODE = row.SCODE;
            h.NAME = row.NAME;
            h.STAN = row.STAN;
            h.UNIT = row.UNIT;
            h.ETC = cp949::cutToWidth(trade.name, 15);
            h.INO = row.INO;
            h.CNO = row.CNO;
            h.LCST11 = trade.dayRate.toDouble();
            h.NORT = lcode;
            h.ICD1 = row.ICD1;
            h.ICD2 = row.ICD2;
            h.ICD3 = row.ICD3;
            h.TAG = QStringLiteral("M");
            h.ABFS = QStringLiteral("S");
            h.MVE = QStringLiteral("F");
            h.RECV = perUnit.toDouble();
            h.LRTE = page == Page::Boq ? rq.rate.toDouble() : 0.0;
            boq::InsertRow(work, tr, page, h);
        }
    }

    // 3-4. One work row per trade with its name and day rate.
    for (const auto &[lcode, t] : totals) {
        const Trade &trade = baseData.trade(lcode);
        work.executeImmediate(tr,
                              QStringLiteral("insert into PNOMU (LCODE, INO, CNO, PSTAN, LCOST) "
                                             "values (?, ?, ?, ?, ?)"),
                              {lcode, t.days.toDouble(), t.daysAfter.toDouble(), trade.name,
                               trade.dayRate.toDouble()});
    }
    if (totals.empty()) return;

    // 5. The labour rows, in trade order.
    const int count = int(totals.size());
    int order;
    if (!breakdown && rq.insertMode && rq.currentOdrf > 0) {
        work.executeImmediate(tr,
                              QStringLiteral("update %1 set ODRF=ODRF+? where %2 and TAG<>'M' and ODRF>=?")
                                  .arg(table, where),
                              QVariantList{count} + params + QVariantList{rq.currentOdrf});
        order = rq.currentOdrf;
    } else {
        order = maxOrder(work, tr, table, where + QStringLiteral(" and TAG<>'M'"), params) + 1;
    }
    for (const auto &[lcode, t] : totals) {
        const Trade &trade = baseData.trade(lcode);
        // A breakdown line names its base specification in its owner codes.
        ChangeRow r = labourRow(breakdown ? boq::SheetScope{0, 1, lcode} : rq.list, trade, lcode, t.days, order++);
        r.LRTE = rq.rate.toDouble();
        if (breakdown) {
            r.ICD1 = rq.breakdown.icd1;
            r.ICD2 = rq.breakdown.icd2;
            r.ICD3 = rq.breakdown.icd3;
            r.ABFS = QStringLiteral("X");
        } else {
            if (page == Page::Change) {
                r.CNO = LabourQuantity(t.daysAfter).toDouble();
                r.LCTC11 = r.LCST11;
            }
        }
        boq::InsertRow(work, tr, page, r);
    }
    // The labour rows are priced by the recalculation that follows: a rate
    // that would carry one of them, the list or the document beyond the
    // money range is refused here, with the rows it would have written.
    if (!breakdown) RequireItemListInRange(work, tr, table, where, params);
}

} // namespace

Money PersonDays(Money quantity, Money perUnit, Money rate)
{
    // The labour-row rebuild works its head-count rows out by the same rule,
    // so both give a trade the same person-days.
    BoqRow headCount;
    headCount.INO = quantity.toDouble();
    headCount.RECV = perUnit.toDouble();
    headCount.LRTE = rate.toDouble();
    return Money::fromRaw(rollup::PersonDaysMilli(headCount) * 10);
}

Money LabourQuantity(Money personDays)
{
    return Money::fromRaw(rollup::LabourQuantityCenti(personDays.raw() / 10) * 100);
}

PremiumOutcome ApplyPremiumRate(db::Database &base, const PremiumRequest &request)
{
    if (request.rate < Money::fromUnits(-100)) {
        UserMessage(MsgKind::Warning, QString::fromUtf16(kPremiumRateTooLow));
        return PremiumOutcome::RateTooLow;
    }
    // Rates are worked with at eight decimals: one beyond them would stop at
    // their end without a word and give the wrong person-days.
    if (rollup::ExactRate(request.rate.toDouble()) == INT64_MAX) {
        UserMessage(MsgKind::Warning, QString::fromUtf16(kPremiumRateTooHigh));
        return PremiumOutcome::RateTooLow;
    }
    WorkConnection *w = WorkConnection::shared();
    bool committed = false;
    const bool ran = RunReportedUnder(QStringLiteral("공량 산출에 실패했습니다."), [&] {
        if (!w) throw db::Error(QStringLiteral("작업 데이터베이스가 연결되어 있지 않습니다."));
        WorkUnit unit;
        w->transaction().ensureStarted();
        run(w->database(), w->transaction(), base, request);
        committed = unit.commit();
    });
    if (!ran || !committed) return PremiumOutcome::Failed;
    DlgTag = 99;
    return PremiumOutcome::Done;
}

int CountHeadCountRows(Page page, const boq::SheetScope &list)
{
    return RunSql(false,
                  QStringLiteral("select count(*) from %1 where TAG='M' and %2")
                      .arg(boq::TableName(page), list.whereAllKinds()),
                  list.params())
        .toInt(0);
}

} // namespace sheet

namespace sheet {

bool MayReplaceHeadCounts(Page page, const boq::SheetScope &list)
{
    return CountHeadCountRows(page, list) == 0
        || UserMessage(MsgKind::Confirm, QString::fromUtf16(kReplaceHeadCountsQuestion));
}

bool WantsLabourCountNow()
{
    return UserMessage(MsgKind::Confirm, QString::fromUtf16(kCountLabourNowQuestion));
}

} // namespace sheet
