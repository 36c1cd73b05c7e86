/*
 * Turns number values into grid text by way of Money, so integers, doubles and amounts are all
 * rounded by the same decimal rule. formatNumber() does the rounding and grouping, and the
 * quantity and column formats build on its result.
 */
#include "display_format.h"

Money moneyOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return Money();
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money::fromUnits(value.toLongLong());
    default:
        return Money::fromDouble(value.toDouble());
    }
}

QString formatNumber(const QVariant &value, int decimals)
{
    if (!value.isValid() || value.isNull()) return {};
    const Money m = moneyOf(value).rounded(decimals, Money::Rounding::HalfAway);
    // Tested after rounding, so 0.04 with one decimal is blank as well.
    if (m.isZero()) return {};
    const QString plain = m.toPlainText();   // "-1234.5"
    const bool neg = plain.startsWith(u'-');
    const qsizetype dot = plain.indexOf(u'.');
    const QString whole = plain.mid(neg ? 1 : 0, (dot < 0 ? plain.size() : dot) - (neg ? 1 : 0));
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is left: "1234" gets one at i = 1
        // and becomes "1,234".
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += u',';
        grouped += whole[i];
    }
    if (grouped == QLatin1String("0")) grouped.clear();   // "#" shows no leading zero
    QString out = (neg ? QStringLiteral("-") : QString()) + grouped;
    if (dot >= 0) out += plain.mid(dot);
    return out;
}

QString formatQuantity(const QVariant &value)
{
    QString t = formatNumber(value, 3);
    // formatNumber() gives ".25" or "-.25"; the zero goes back before the point, after any sign.
    if (t.startsWith(u'.')) t.prepend(u'0');
    else if (t.startsWith(u"-.")) t.insert(1, u'0');
    return t;
}

DisplayFn numberDisplay(int decimals)
{
    return [decimals](const QVariant &v, const RowRef &) { return formatNumber(v, decimals); };
}
