/*
 * Maps what the user types for one work-type line onto a BoqRow and back, and supplies the title,
 * size, place and mode of the dialog's pages. ApplyLineEntry writes an entry's fields: NewLineRow
 * calls it on a fresh row, and LineEntryOfRow reads the same fields back for an edit. Both
 * directions ask TotalTypedDirectly whether the total unit price is typed or summed from the split
 * prices. The places of pages 1 to 3 are read and stored under the keys from PagePlaceKeys, so
 * both sides name the same entries.
 */
#include "line_entry.h"

#include "cp949.h"
#include "ini_access.h"
#include "text_helpers.h"

namespace boq {

namespace {

Money M(double v) { return Money::fromDouble(v); }

// Both factors become Money first, so the multiplication does not run in binary floating point;
// the result is rounded half to even.
double Times(double price, double quantity)
{
    return Money::product(M(price), M(quantity), 4, Money::Rounding::HalfEven).toDouble();
}

const QString kIni = QStringLiteral("JaxoNCfg.ini");
const QString kPlaceSection = QStringLiteral("FormTopLft");

QPoint StoredPlace(int page)
{
    const PlaceKeys keys = PagePlaceKeys(page);
    // QPoint takes x first, so the left key is read before the top one, although PlaceKeys lists
    // top first.
    return {ReadIniInt(kIni, kPlaceSection, keys.left, 780), ReadIniInt(kIni, kPlaceSection, keys.top, 220)};
}

} // namespace

QChar LevelLetter(int level)
{
    switch (level) {
    case 0: return u'A';
    case 1: return u'B';
    default: return u'F';
    }
}

double SplitUnitPriceTotal(const LineEntry &entry)
{
    return (M(entry.material) + M(entry.labour) + M(entry.expense)).toDouble();
}

bool TotalTypedDirectly(const LineEntry &entry)
{
    // Tests the sum and not each price, so 100, -100 and 0 also count as a directly typed total.
    return (M(entry.material) + M(entry.labour) + M(entry.expense)).isZero();
}

QString LineTag(LineKind kind, int level)
{
    switch (kind) {
    case LineKind::OtherRatio: return QStringLiteral("R");
    case LineKind::NonSummed: return QStringLiteral("E");
    case LineKind::WorkType: break;
    }
    return QString(LevelLetter(level));
}

LineKind KindOfTag(const QString &tag)
{
    const QString t = tag.trimmed();
    if (t == u"R") return LineKind::OtherRatio;
    if (t == u"E") return LineKind::NonSummed;
    // Any other tag, blank or "T" included, reads as a work type; writing such an entry back puts
    // the level letter into TAG.
    return LineKind::WorkType;
}

void ApplyLineEntry(BoqRow &row, const LineEntry &entry, int level)
{
    // Prices 100, 50 and 0 with quantity 3 give split amounts 300, 150 and 0 and a CSTTAL of 450.
    // With all prices 0 and a typed total of 200, the split amounts are 0 and CSTTAL alone carries
    // 600.
    const double unitTotal = TotalTypedDirectly(entry) ? entry.total : SplitUnitPriceTotal(entry);
    row.NOADD = entry.name;
    row.INO = entry.quantity;
    row.PCST11 = entry.material;
    row.PCST12 = Times(entry.material, entry.quantity);
    row.LCST11 = entry.labour;
    row.LCST12 = Times(entry.labour, entry.quantity);
    row.SCST11 = entry.expense;
    row.SCST12 = Times(entry.expense, entry.quantity);
    row.CSTTAL = Times(unitTotal, entry.quantity);
    row.ETC = cp949::cutToWidth(entry.remark, kLineRemarkMaxBytes);
    if (level < 2) row.SUB = (entry.kind == LineKind::WorkType && entry.hasSubLevels) ? 1 : 0;
    row.TAG = LineTag(entry.kind, level);
}

BoqRow NewLineRow(const LineEntry &entry, int level)
{
    BoqRow row;
    row.UNIT = QStringLiteral("식");
    // ABFS takes the level letter whatever the kind, unlike TAG, so ratio and non-summed lines
    // still belong to the list of their level.
    row.ABFS = QString(LevelLetter(level));
    row.MVE = QStringLiteral("F");
    row.SUB = 0;
    ApplyLineEntry(row, entry, level);
    return row;
}

LineEntry LineEntryOfRow(const BoqRow &row)
{
    LineEntry e;
    e.kind = KindOfTag(row.TAG);
    e.hasSubLevels = row.SUB == 1;
    e.name = row.NOADD.trimmed();
    e.quantity = row.INO;
    e.material = row.PCST11;
    e.labour = row.LCST11;
    e.expense = row.SCST11;
    e.remark = row.ETC.trimmed();
    if (TotalTypedDirectly(e)) {
        // Undoes the multiplication of ApplyLineEntry: CSTTAL 600 with quantity 3 gives a unit
        // total of 200. When the quotient has no value, the amount itself becomes the unit total.
        const std::optional<Money> perUnit = Money::quotient(M(row.CSTTAL), M(row.INO));
        e.total = perUnit ? perUnit->toDouble() : row.CSTTAL;
    } else {
        e.total = SplitUnitPriceTotal(e);
    }
    return e;
}

int NextFieldTag(int tag, bool totalEnabled)
{
    switch (tag) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    // A disabled total field is skipped: 5 leads to 0, the remark, and from there the default
    // leads back to 1.
    case 5: return totalEnabled ? 6 : 0;
    case 6: return 0;
    default: return 1;
    }
}

// ---- caller protocol --------------------------------------------------------

DialogPageSetup WorkTypeLineSetup(bool edit, const DialogContext &ctx)
{
    DialogPageSetup s;
    s.page = 0;
    s.title = CenterStr(edit ? QStringLiteral("내  역  서  공  종  명  수  정")
                             : QStringLiteral("내  역  서  공  종  명  등  록"), 80);
    s.size = {390, 270};
    // Centres the page: on a screen 1024 wide, left is (1024 - 390) / 2 = 317. The 390 and 270
    // repeat s.size and must change with it.
    const int left = ctx.fromTree ? (ctx.topList.width() - 390) / 2 : (ctx.screenWidth - 390) / 2;
    s.place = {left, (ctx.topList.height() - 270) / 2};
    s.dlgTag = edit ? 2 : 1;
    return s;
}

DialogPageSetup PremiumRateSetup(int dlgTag)
{
    return {1, CenterStr(QStringLiteral("◎ 할 증 비 율 ◎"), 40), {190, 147}, StoredPlace(1), dlgTag};
}

DialogPageSetup BulkAdjustSetup(int dlgTag)
{
    return {2, CenterStr(QStringLiteral("금 액 일 괄 조 정"), 40), {195, 180}, StoredPlace(2), dlgTag};
}

DialogPageSetup SumMenuSetup(bool changePage)
{
    return {3, CenterStr(QStringLiteral("집계메뉴"), 24), {118, 140}, StoredPlace(3), changePage ? 2 : 1};
}

DialogPageSetup PriceSourceSetup(const DialogContext &ctx)
{
    return {4, CenterStr(QStringLiteral("◎ 작업단가표변경 ◎"), 38), {200, 150},
            {ctx.topList.width() / 2, ctx.topList.top() + 280}, -1};
}

DialogPageSetup LabourTradeSetup(bool edit, const DialogContext &ctx)
{
    return {5, CenterStr(edit ? QStringLiteral("◎ 직 종 명 수 정 ◎") : QStringLiteral("◎ 직 종 명 등 록 ◎"), 48),
            {240, 200}, {ctx.owner.left() + 35, ctx.owner.top() + 150}, edit ? 2 : 1};
}

DialogPageSetup KindNameSetup(bool edit, const DialogContext &ctx)
{
    return {6,
            CenterStr(edit ? QStringLiteral("◎ 자 료 분 류 명 수 정 ◎") : QStringLiteral("◎ 자 료 분 류 명 등 록 ◎"),
                      44),
            {230, 158}, {ctx.owner.left() + 80, ctx.owner.top() + 150}, edit ? 2 : 1};
}

DialogPageSetup MaterialNameSetup(bool edit, const DialogContext &ctx)
{
    return {7,
            CenterStr(edit ? QStringLiteral("◎ 자  료  명  수  정 ◎") : QStringLiteral("◎ 자  료  명  등  록 ◎"),
                      58),
            {290, 230}, {ctx.owner.left() + 35, ctx.owner.top() + 120}, edit ? 2 : 1};
}

DialogPageSetup ChangeLineSetup(bool edit, const DialogContext &ctx)
{
    DialogPageSetup s;
    s.page = 8;
    s.title = CenterStr(edit ? QStringLiteral("변  경   내  역  서  공  종  명  수  정")
                             : QStringLiteral("변  경   내  역  서  공  종  명  등  록"), 80);
    s.size = {390, 350};
    s.place = {(ctx.screenWidth - 390) / 2, (ctx.topList.height() - 350) / 2};
    s.dlgTag = edit ? 2 : 1;
    return s;
}

PlaceKeys PagePlaceKeys(int page)
{
    switch (page) {
    case 1: return {QStringLiteral("할증Top"), QStringLiteral("할증Lft")};
    case 2: return {QStringLiteral("조정Top"), QStringLiteral("조정Lft")};
    case 3: return {QStringLiteral("합계Top"), QStringLiteral("합계Lft")};
    default: return {};
    }
}

void StorePagePlace(int page, QPoint place)
{
    const PlaceKeys keys = PagePlaceKeys(page);
    // Pages without keys keep no place; returning here avoids writing under an empty key name.
    if (keys.top.isEmpty()) return;
    WriteIniInt(kIni, kPlaceSection, keys.top, place.y());
    WriteIniInt(kIni, kPlaceSection, keys.left, place.x());
}

} // namespace boq
