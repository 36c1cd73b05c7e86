/*
 * Reads the pick lists of the base database and turns a picked labour trade into a row of a list.
 * The three Load functions copy dataset rows of the base-data module into plain structs through
 * viaModule, while the three Current functions query a single record directly through ReadBase.
 * InsertLabourRow tests for a duplicate first, then builds the row with LabourRow and gives it its
 * order number inside the change that stores it.
 */
#include "base_picker.h"

#include "base_edit.h"
#include "base_module.h"
#include "dataset.h"
#include "field.h"
#include "firebird.h"
#include "text_helpers.h"
#include "user_message.h"
#include "work_database.h"

namespace pricing {

QString KindEntry::shown() const
{
    // MVE is compared with F exactly, so an empty mark shows the arrow too.
    return mve == u"F" ? pkind : QStringLiteral("▶") + pkind;
}

QString NameEntry::categoryText() const
{
    switch (ctg) {
    case 0: return QStringLiteral("자재");
    case 1: return QStringLiteral("대가");
    case 2: return QStringLiteral("장비");
    default: return QString();
    }
}

namespace {

// Runs `read` on the datasets of the base-data module, their failures
// reported as the layer's own errors. A server that went away (or never
// answered this window) is attached again first, and once more when the
// read finds the connection broken; while it does not answer the read fails
// as a lost server.
template <typename F>
auto viaModule(F read)
{
    if (!dBMf) throw db::Error(QStringLiteral("The base-data module does not exist"));
    // The callback fills this variable instead of returning a value, so the type `read` returns
    // must be default-constructible and assignable. A repeated run simply overwrites it.
    decltype(read(*dBMf)) out;
    dBMf->connection().RunRead([&] {
        // The translation sits inside the callback, so RunRead itself meets a db::Error and not a
        // DatasetError.
        try {
            out = read(*dBMf);
        } catch (const DatasetError &e) {
            throw db::Error(e.message());
        }
    });
    return out;
}

} // namespace

QVector<KindEntry> LoadKinds()
{
    return viaModule([](TdBMf &m) {
        m.TPkind.open();
        QVector<KindEntry> out;
        for (int r = 0; r < m.TPkind.rowCount(); ++r) {
            const RowRef row(m.TPkind, r);
            out.push_back({row.asInt(u"PCODE1"), row.text(u"PKIND"), row.asInt(u"ODRF"), row.text(u"MVE")});
        }
        return out;
    });
}

QVector<NameEntry> LoadNames(const QString &searchText, int kindCode, int category)
{
    return viaModule([&](TdBMf &m) {
        // This call must come first: it fills TPname for the search and filter, and the loop below
        // copies what it finds there.
        m.LoadNameList(searchText, kindCode, category);
        QVector<NameEntry> out;
        for (int r = 0; r < m.TPname.rowCount(); ++r) {
            const RowRef row(m.TPname, r);
            out.push_back({row.asInt(u"PCODE1"), row.asInt(u"PCODE2"), row.text(u"PNAME"), row.text(u"PINDX"),
                           row.asInt(u"CTG"), row.asInt(u"ODRF"), row.text(u"TAG")});
        }
        return out;
    });
}

QVector<TradeEntry> LoadTrades()
{
    return viaModule([](TdBMf &m) {
        m.OpenLabor();
        QVector<TradeEntry> out;
        for (int r = 0; r < m.qLabor.rowCount(); ++r) {
            const RowRef row(m.qLabor, r);
            out.push_back({row.asInt(u"PCODE3"), row.text(u"PSTAN"), row.text(u"PETC"), row.text(u"MVE"),
                           row.asInt(u"ODRF"), row.asMoney(u"LCOST")});
        }
        return out;
    });
}

std::optional<KindEntry> CurrentKind(int pcode1)
{
    std::optional<KindEntry> out;
    ReadBase([&](db::Query &q) {
        // Clearing first makes the callback repeatable: a run that finds no row leaves nothing
        // behind from an earlier one. CurrentName and CurrentTrade do the same.
        out.reset();
        q.setSql(QStringLiteral("SELECT PCODE1, PKIND, ODRF, MVE FROM PKIND WHERE PCODE1 = ?"));
        q.open({pcode1});
        if (!q.eof()) out = KindEntry{q.toInt(0), q.text(1), q.toInt(2), q.text(3)};
    });
    return out;
}

std::optional<NameEntry> CurrentName(int pcode1, int pcode2)
{
    std::optional<NameEntry> out;
    ReadBase([&](db::Query &q) {
        out.reset();
        q.setSql(QStringLiteral("SELECT PCODE1, PCODE2, PNAME, PINDX, CTG, ODRF, TAG FROM PNAME "
                                "WHERE PCODE1 = ? AND PCODE2 = ?"));
        q.open({pcode1, pcode2});
        if (!q.eof()) out = NameEntry{q.toInt(0), q.toInt(1), q.text(2), q.text(3), q.toInt(4), q.toInt(5), q.text(6)};
    });
    return out;
}

std::optional<TradeEntry> CurrentTrade(int code)
{
    std::optional<TradeEntry> out;
    ReadBase([&](db::Query &q) {
        out.reset();
        // The left join keeps a trade that has no row in PCOSTA. The constants 0 and 1 are the
        // codes LabourRow puts before PCODE3 to identify a trade.
        q.setSql(QStringLiteral("SELECT S.PCODE3, S.PSTAN, S.PETC, S.MVE, S.ODRF, C.LCOST FROM PSTAN S "
                                "LEFT JOIN PCOSTA C ON C.PCODE1 = S.PCODE1 AND C.PCODE2 = S.PCODE2 AND "
                                "C.PCODE3 = S.PCODE3 WHERE S.PCODE1 = 0 AND S.PCODE2 = 1 AND S.PCODE3 = ? AND S.TAG = 'T'"));
        q.open({code});
        if (!q.eof())
            out = TradeEntry{q.toInt(0), q.text(1), q.text(2), q.text(3), q.toInt(4), Money::fromDouble(q.toDouble(5))};
    });
    return out;
}

ChangeRow LabourRow(const ListPlace &place, const TradeEntry &trade)
{
    ChangeRow r;
    r.NAME = QStringLiteral("인    건    비      [품]");
    r.STAN = trade.pstan;
    r.UNIT = QStringLiteral("인");
    r.ETC = trade.petc;
    r.TAG = QStringLiteral("L");
    r.MVE = QStringLiteral("F");
    const double rate = trade.lcost.toDouble();
    // The two code triples swap roles with the target. Trade 7 in a breakdown gets 0, 1, 7 in
    // ACODE, BCODE, SCODE and the owning breakdown in ICD1 to ICD3; on a sheet the place's codes
    // go into the first triple and 0, 1, 7 into the second.
    switch (place.target) {
    case Target::Breakdown:
        r.ACODE = 0; r.BCODE = 1; r.SCODE = trade.pcode3;
        r.ICD1 = place.icd1; r.ICD2 = place.icd2; r.ICD3 = place.icd3;
        r.LCST11 = rate;
        r.ABFS = QStringLiteral("X");
        break;
    case Target::BoqSheet:
    case Target::ChangeSheet:
        r.ACODE = place.acode; r.BCODE = place.bcode; r.SCODE = place.scode;
        r.ICD1 = 0; r.ICD2 = 1; r.ICD3 = trade.pcode3;
        // The change BOQ takes the day rate as the price after the change.
        if (place.target == Target::ChangeSheet) r.LCTC11 = rate;
        else r.LCST11 = rate;
        r.ABFS = QStringLiteral("S");
        break;
    }
    return r;
}

QString DuplicateTradeText() { return QStringLiteral("이미 투입되어 있는 직종입니다."); }

PickResult InsertLabourRow(const ListPlace &place, const TradeEntry &trade, int *newOrder)
{
    bool taken = false;
    // A false return means the test could not run, so `taken` says nothing then and the result is
    // Failed, not Duplicate.
    if (!RunChangeSteps([&] { taken = RowCodeExists(place, 0, 1, trade.pcode3); })) return PickResult::Failed;
    if (taken) {
        UserMessage(MsgKind::Info, DuplicateTradeText());
        return PickResult::Duplicate;
    }
    ChangeRow row = LabourRow(place, trade);
    return RunAsOneChange([&] {
        // Opening the position and inserting the row belong to one change, so a gap in the order
        // is not kept without its row. Read newOrder only after a result of Inserted.
        row.ODRF = OpenInsertPosition(place);
        InsertRow(place.target, row);
        if (newOrder) *newOrder = row.ODRF;
    });
}

} // namespace pricing
