/*
 * Turns a double into the grouped text an entry field shows: fixed at four decimals, cut of
 * trailing zeros, then passed to GroupedNumber.
 */
#include "number_field.h"

#include "money.h"
#include "money_text.h"

#include <QRegularExpression>

QString GroupedNumber(const QString &plain)
{
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)(\\.\\d*)?$"));
    const QRegularExpressionMatch m = number.match(plain);
    if (!m.hasMatch()) return plain;
    QString digits = m.captured(2);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    return m.captured(1) + digits + m.captured(3);
}

QString NumberFieldText(double value)
{
    // A sum that left the money range is no figure, whatever its digits.
    if (!Money::fits(value)) return BeyondRangeText();
    QString plain = QString::number(value, 'f', 4);
    static const QRegularExpression zeros(QStringLiteral("\\.?0+$"));
    // The four decimals put a point in the text, so zeros of the whole part stay: "100.0000"
    // becomes "100".
    plain.remove(zeros);
    if (plain == u"-0") plain = QStringLiteral("0");
    return GroupedNumber(plain);
}
