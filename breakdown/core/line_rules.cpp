/*
 * Works out a line's amount, the price a price kind selects and a ratio line's unit prices in
 * fixed-point Money. The ratio rule itself belongs to the roll-up; here the lines are recast as
 * its rows. The rest packs a cut line into a fixed record and reads it back, and both directions
 * must keep the same offsets.
 */
#include "line_rules.h"

#include "base_module.h"
#include "cp949.h"
#include "decimal.h"
#include "rollup_rules.h"
#include "row_rules.h"

#include <QtEndian>

#include <cstring>

namespace sumbro {

Money LineAmount(double quantity, double unitPrice)
{
    // Quantities carry eight decimals, prices four: the product sits at twelve.
    const Money::Wide v = row_rules::exactQuantity(quantity) * Money::Wide(Money::fromDouble(unitPrice).raw());
    // Dividing leaves whole tenths and drops the rest toward zero; times 1000 returns to four
    // decimals. For 2.5 x 3.33 the product 8325000000000 gives 83, then raw 83000, which is 8.3.
    constexpr Money::Wide kToTenths = Money::Wide(100000000000LL); // 10^11
    return Money::fromRaw(int64_t(v / kToTenths) * 1000);
}

Money ChosenPrice(int kind, Money a, Money b, Money c)
{
    return AppliedPrice(kind, a, b, c).value_or(Money());
}

Money TenthsPrice(int kind, Money a, Money b, Money c) { return ChosenPrice(kind, a, b, c).truncated(1); }

RatioPrices RatioLinePrices(const PriceLine &ratio, const QVector<PriceLine> &lines)
{
    // The ratio rule of every breakdown, over rows as the roll-up reads them.
    auto row = [](const PriceLine &l) {
        BoqRow r;
        r.TAG = l.tag;
        r.NORT = l.nort;
        r.INO = l.ino;
        r.PCST11 = l.pcstt;
        r.LCST11 = l.lcost;
        r.SCST11 = l.scstt;
        for (size_t slot = 0; slot < 3; ++slot) {
            r.PRT[slot] = l.rates[slot * 3];
            r.LRT[slot] = l.rates[slot * 3 + 1];
            r.SRT[slot] = l.rates[slot * 3 + 2];
        }
        return r;
    };
    const int n = ratio.nort;
    if (n < 1 || n > 3) return {};
    std::vector<BoqRow> others;
    for (const PriceLine &l : lines)
        if (l.tag != u"R") others.push_back(row(l));
    // Pointers are taken in a second pass, once others has stopped growing, since push_back may
    // move its rows.
    std::vector<const BoqRow *> candidates;
    for (const BoqRow &r : others) candidates.push_back(&r);
    const rollup::CostSplit p = rollup::RatioPricesToFourDecimals(n, rollup::RatesOfSlot(row(ratio), n), candidates);
    return {p.P, p.L, p.S};
}

namespace {

void putShort(char *at, const QString &text, int max)
{
    const QByteArray bytes = cp949::encode(cp949::cutToWidth(text, max));
    // The length byte comes first, so a field takes max + 1 bytes: pname fills 4 to 34 and pstan
    // starts at 35.
    at[0] = char(bytes.size());
    std::memcpy(at + 1, bytes.constData(), size_t(bytes.size()));
}

QString getShort(const char *at, int max)
{
    // The stored length is held to max, so a damaged length byte can't pull in the next field.
    const int len = qMin(int(quint8(at[0])), max);
    return cp949::decode(QByteArray(at + 1, len));
}

void putMoney(char *at, double v) { qToLittleEndian<qint64>(Money::fromDouble(v).raw(), at); }
double getMoney(const char *at) { return Money::fromRaw(qFromLittleEndian<qint64>(at)).toDouble(); }

} // namespace

QByteArray TBreakdownLineRec::toBytes() const
{
    // The zero fill settles the bytes no field writes, 77 to 79 and 254 to 255, and the tails of
    // short texts.
    QByteArray out(kSize, '\0');
    char *p = out.data();
    qToLittleEndian<qint32>(pcode3, p);
    putShort(p + 4, pname, 30);
    putShort(p + 35, pstan, 20);
    putShort(p + 56, punit, 4);
    putShort(p + 61, petc, 15);
    const double money[] = {ino, pcsta, pcstb, pcstc, scsta, scstb, scstc, pcstt, lcost, scstt};
    for (int i = 0; i < 10; ++i) putMoney(p + 80 + 8 * i, money[i]);
    for (int i = 0; i < 9; ++i) putMoney(p + 160 + 8 * i, rates[i]);
    putMoney(p + 232, nort);
    qToLittleEndian<qint32>(icd1, p + 240);
    qToLittleEndian<qint32>(icd2, p + 244);
    qToLittleEndian<qint32>(icd3, p + 248);
    putShort(p + 252, tag, 1);
    return out;
}

TBreakdownLineRec TBreakdownLineRec::fromBytes(const QByteArray &bytes)
{
    TBreakdownLineRec r;
    // A record that is too short gives the default values, not a partly read line.
    if (bytes.size() < kSize) return r;
    const char *p = bytes.constData();
    r.pcode3 = qFromLittleEndian<qint32>(p);
    r.pname = getShort(p + 4, 30);
    r.pstan = getShort(p + 35, 20);
    r.punit = getShort(p + 56, 4);
    r.petc = getShort(p + 61, 15);
    // The order must match money in toBytes; a swap in one of them alone would silently exchange
    // values.
    double *money[] = {&r.ino, &r.pcsta, &r.pcstb, &r.pcstc, &r.scsta, &r.scstb, &r.scstc, &r.pcstt, &r.lcost, &r.scstt};
    for (int i = 0; i < 10; ++i) *money[i] = getMoney(p + 80 + 8 * i);
    for (int i = 0; i < 9; ++i) r.rates[i] = getMoney(p + 160 + 8 * i);
    r.nort = getMoney(p + 232);
    r.icd1 = qFromLittleEndian<qint32>(p + 240);
    r.icd2 = qFromLittleEndian<qint32>(p + 244);
    r.icd3 = qFromLittleEndian<qint32>(p + 248);
    r.tag = getShort(p + 252, 1);
    return r;
}

} // namespace sumbro
