/*
 * Pads, trims and rewrites texts for fixed-width columns, and converts telephone numbers between
 * their stored and edit forms. Padding measures the text with cp949::width, turns the missing
 * bytes into a number of fill characters and puts them before or after the text. LPadStr and
 * RPadStr trim first, PadLeft does not. The telephone functions first drop blanks, then split off
 * the area part and lay out the rest through PadLeft.
 */
#include "text_helpers.h"

#include "cp949.h"

#include <algorithm>

namespace {

bool isBlankOrControl(QChar c) { return c.unicode() <= u' '; }

int clampWidth(int width) { return std::clamp(width, 0, kMaxPadWidth); }

// Copies of `ch` that fill `gap` bytes without overrunning it (a double-byte
// fill character never sticks out of the column).
QString fillFor(QChar ch, int gap)
{
    const int chWidth = cp949::charWidth(ch.unicode());
    // Division rounds down: a gap of 5 bytes and a two-byte fill give 2 copies, one byte short of
    // the width. A text already wider gives a negative gap and no fill.
    return gap > 0 ? FillStr(ch, gap / chWidth) : QString();
}

QString padLeft(const QString &s, int width, QChar ch)
{
    return fillFor(ch, clampWidth(width) - cp949::width(s)) + s;
}

QString padRight(const QString &s, int width, QChar ch)
{
    return s + fillFor(ch, clampWidth(width) - cp949::width(s));
}

// "1234567" -> "123-4567": the last four digits after a hyphen.
QString lastFourAfterHyphen(const QString &digits)
{
    // With fewer than four digits the head is empty: "123" becomes "-123".
    const qsizetype head = std::max<qsizetype>(0, digits.size() - 4);
    return digits.left(head) + u'-' + digits.mid(head);
}

} // namespace

QString ReplaceChar(QChar oldCh, QChar newCh, const QString &s)
{
    QString r = s;
    r.replace(oldCh, newCh);
    return r;
}

QString CenterStr(const QString &s, int width)
{
    const int len = cp949::width(s);
    // For a 4-byte text and width 10 the target is (10 - 4) / 2 + 4 = 7, so three blanks go in
    // front.
    return LPadStr(u' ', s, (width - len) / 2 + len);
}

QString DelChar(QChar ch, const QString &s)
{
    QString r = TrimStr(s);
    r.remove(ch);
    return r;
}

bool IsNumStr(const QString &s)
{
    if (TrimStr(s).isEmpty()) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'.';
    });
}

QString RepeatChar(QChar ch, int count) { return FillStr(ch, count); }

QString LPadStr(QChar ch, const QString &s, int width) { return padLeft(TrimStr(s), width, ch); }

QString RPadStr(QChar ch, const QString &s, int width) { return padRight(TrimStr(s), width, ch); }

QString LTrimStr(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlankOrControl(s[i])) ++i;
    return s.mid(i);
}

QString RTrimStr(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlankOrControl(s[n - 1])) --n;
    return s.left(n);
}

QString TrimStr(const QString &s) { return LTrimStr(RTrimStr(s)); }

QString DelSpace(const QString &s)
{
    QString r = s;
    r.remove(u' ');
    return r;
}

QString PadLeft(const QString &s, int width, QChar ch) { return padLeft(s, width, ch); }

QString FillStr(QChar ch, int count)
{
    if (ch.isNull() || count <= 0) return QString();
    return QString(std::min(count, kMaxPadWidth), ch);
}

QString TransChars(const QString &s, const QString &fromChars, const QString &toChars)
{
    if (cp949::width(s) <= 1 || fromChars.isEmpty() || toChars.isEmpty()) return s;
    QString to = toChars;
    if (to.size() < fromChars.size()) to += QString(fromChars.size() - to.size(), to.back());
    QString r = s;
    for (QChar &c : r) {
        // The loop goes on after a hit: with pairs a to b and b to c, an "a" ends as "c".
        for (qsizetype i = 0; i < fromChars.size(); ++i)
            if (c == fromChars[i]) c = to[i];
    }
    return r;
}

QString TelToEdit(const QString &stored)
{
    QString t = DelSpace(stored);
    if (t.startsWith(u'(')) t.remove(0, 1);
    const qsizetype close = t.indexOf(u')');
    // Without ")" the whole number is the area part: no digit is dropped.
    const QString area = close < 0 ? t : t.left(close);
    QString rest = close < 0 ? QString() : TrimStr(t.mid(close + 1));
    rest.remove(u'-');
    if (rest.isEmpty()) return PadLeft(area, 3, u' ');
    // "(02)123-4567" gives area "02" and rest "1234567", so the result is " 02", a hyphen and "
    // 123-4567".
    return PadLeft(area, 3, u' ') + u'-' + PadLeft(lastFourAfterHyphen(rest), 9, u' ');
}

QString EditToTel(int areaWidth, const QString &edit)
{
    const QString t = DelSpace(edit);
    const qsizetype dash = t.indexOf(u'-');
    // Without "-" there is nothing to split: the number is kept as typed.
    const QString area = dash < 0 ? t : t.left(dash);
    QString rest = dash < 0 ? QString() : t.mid(dash + 1);
    rest.remove(u'-');
    if (rest.isEmpty()) return PadLeft(area, 3, u' ');
    // Only the first hyphen separates the area: "031-123-4567" with areaWidth 3 gives "(031)
    // 123-4567", the blank coming from the 9-byte field.
    return u'(' + PadLeft(area, areaWidth, u' ') + u')' + PadLeft(lastFourAfterHyphen(rest), 9, u' ');
}
