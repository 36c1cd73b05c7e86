#include "money_text.h"

#include "decimal.h"
#include "text_helpers.h"

#include <QRegularExpression>

namespace {

// |value| / 10^places with thousands separators and `places` decimals,
// preceded by `prefix` and a "-" for a negative non-zero value.
QString groupedText(decimal::Wide scaled, int places, const QString &prefix)
{
    const bool neg = scaled < 0;
    decimal::Wide mag = neg ? -scaled : scaled;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(mag % 10)));
        mag /= 10;
    } while (mag != 0);
    if (digits.size() <= places) digits = QString(places + 1 - digits.size(), u'0') + digits;
    const qsizetype wholeLen = digits.size() - places;
    QString text;
    for (qsizetype i = 0; i < wholeLen; ++i) {
        if (i > 0 && (wholeLen - i) % 3 == 0) text += u',';
        text += digits[i];
    }
    if (places > 0) text += u'.' + digits.mid(wholeLen);
    return (neg ? QStringLiteral("-") : QString()) + prefix + text;
}

// The value of the plain number text `s` rounded half away at `places`
// decimals and grouped; none when `s` is not a number.
std::optional<QString> formatNumber(const QString &s, int places, const QString &prefix)
{
    const QString t = TrimStr(s);
    const auto value = decimal::parse(t.isEmpty() ? QStringLiteral("0") : t);
    if (!value) return std::nullopt;
    const auto scaled = decimal::scaledTo(*value, places, Money::Rounding::HalfAway);
    if (!scaled) return std::nullopt;
    return groupedText(*scaled, places, prefix);
}

// A number beyond the money range, or on its end, is the mark of a result
// that left it: it is never shown as a figure.
bool beyondRange(const QString &s)
{
    const QString t = TrimStr(s);
    return !t.isEmpty() && decimal::parse(t) && !Money::parse(t);
}

QString beyondRangeText(int width) { return PadLeft(BeyondRangeText(), width, u' '); }

} // namespace

QString BeyondRangeText() { return QStringLiteral("범위초과"); }

QString StripMoney(const QString &s)
{
    QString t = TrimStr(s);
    const qsizetype sym = t.indexOf(u'\\');
    if (sym >= 0) t.remove(sym, 1);
    t.remove(u',');
    return t;
}

QString MoneyFmt(int noSymbol, const QString &s, int width)
{
    if (beyondRange(s)) return beyondRangeText(width);
    const auto text = formatNumber(s, 0, noSymbol == 1 ? QString() : QStringLiteral("\\"));
    return PadLeft(text ? *text : TrimStr(s), width, u' ');
}

QString MoneyStr(int width, Money value) { return MoneyFmt(1, value.toPlainText(), width); }

QString NumFmt(int kind, const QString &s, int count)
{
    if (beyondRange(s)) return beyondRangeText(kind == 1 ? count - 3 : kind == 3 ? count - 1 : count);
    const auto text = formatNumber(s, 2, QString());
    if (!text) return PadLeft(TrimStr(s), count, u' ');
    switch (kind) {
    case 1: return PadLeft(text->chopped(3), count - 3, u' ');
    case 3: return PadLeft(text->chopped(1), count - 1, u' ');
    default: return PadLeft(*text, count, u' ');
    }
}

QString NumStr(int kind, int width, Money value) { return NumFmt(kind, value.toPlainText(), width); }

std::optional<Money> MoneyToCurr(const QString &s) { return Money::parse(StripMoney(s)); }

namespace {
QString rangeText()
{
    const QString last = MoneyFmt(1, QString::number(Money::max().units()), 0);
    return QStringLiteral("-%1에서 %1").arg(last);
}
} // namespace

QString MoneyRangeMessage(const QString &text)
{
    return QStringLiteral("'%1'은(는) 너무 큰 값입니다. 금액과 수량은 %2 사이의 값만 넣을 수 있습니다.")
        .arg(text.trimmed(), rangeText());
}

QString ResultRangeMessage(const QString &what)
{
    return QStringLiteral("%1 값이 너무 커서 받아들이지 않았습니다. 금액과 합계는 %2 사이여야 합니다.")
        .arg(what, rangeText());
}

std::optional<Money> TypedMoney(const QString &text, QString *error)
{
    const QString plain = StripMoney(text);
    if (plain.isEmpty()) return Money();
    if (const auto v = Money::parse(plain)) return v;
    if (error) {
        // A well-formed number that did not parse lies beyond the range.
        static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
        const bool number = kNumber.match(plain).hasMatch();
        *error = number ? MoneyRangeMessage(text) : QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다.").arg(text.trimmed());
    }
    return std::nullopt;
}
