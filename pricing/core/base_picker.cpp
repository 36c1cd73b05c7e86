#include "base_picker.h"

#include "base_module.h"
#include "price_rules.h"
#include "text_helpers.h"
#include "user_message.h"
#include "work_database.h"

namespace pricing {

QString KindEntry::shown() const
{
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

QVector<KindEntry> LoadKinds()
{
    QVector<KindEntry> out;
    db::Query &q = BaseQuery();
    q.setSql(QStringLiteral("SELECT PCODE1, PKIND, ODRF, MVE FROM PKIND ORDER BY ODRF"));
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.toInt(0), q.text(1), q.toInt(2), q.text(3)});
    q.close();
    return out;
}

QVector<NameEntry> LoadNames(const QString &searchText, int kindCode, int category)
{
    QString sql = QStringLiteral(
        "SELECT PCODE1, PCODE2, PNAME, PINDX, CTG, ODRF, TAG FROM PNAME WHERE (TAG IS NULL OR TAG <> 'M')");
    QVariantList params;
    if (!DelSpace(searchText).isEmpty()) {
        sql += QStringLiteral(" AND PINDX LIKE ? ESCAPE '\\'");
        params << LikeContainsPattern(searchText);
    } else {
        if (kindCode != 0) {
            sql += QStringLiteral(" AND PCODE1 = ?");
            params << kindCode;
        }
        if (category > 0) {
            sql += QStringLiteral(" AND CTG = ?");
            params << category - 1;
        }
    }
    sql += QStringLiteral(" ORDER BY PNAME, PCODE1, PCODE2, ODRF");
    QVector<NameEntry> out;
    db::Query &q = BaseQuery();
    q.setSql(sql);
    for (q.open(params); !q.eof(); q.next())
        out.push_back({q.toInt(0), q.toInt(1), q.text(2), q.text(3), q.toInt(4), q.toInt(5), q.text(6)});
    q.close();
    return out;
}

QVector<TradeEntry> LoadTrades()
{
    QVector<TradeEntry> out;
    db::Query &q = BaseQuery();
    q.setSql(QStringLiteral(
        "SELECT A.PCODE3, A.PSTAN, A.PETC, A.MVE, A.ODRF, B.LCOST FROM PSTAN A "
        "LEFT JOIN PCOSTA B ON B.PCODE1 = A.PCODE1 AND B.PCODE2 = A.PCODE2 AND B.PCODE3 = A.PCODE3 "
        "WHERE A.TAG = 'T' AND A.PCODE1 = 0 AND A.PCODE2 = 1 ORDER BY A.PSTAN"));
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.toInt(0), q.text(1), q.text(2), q.text(3), q.toInt(4), M(q.toDouble(5))});
    q.close();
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
    try {
        if (RowCodeExists(place, 0, 1, trade.pcode3)) {
            UserMessage(MsgKind::Info, DuplicateTradeText());
            return PickResult::Duplicate;
        }
    } catch (const db::Error &e) {
        ReportFailedChange(e);
        return PickResult::Failed;
    }
    ChangeRow row = LabourRow(place, trade);
    return RunAsOneChange([&] {
        row.ODRF = OpenInsertPosition(place);
        InsertRow(place.target, row);
        if (newOrder) *newOrder = row.ODRF;
    });
}

} // namespace pricing
