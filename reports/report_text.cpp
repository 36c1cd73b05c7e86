/*
 * Turns data values into the text a printed cell shows, and works out how many rows fill a form's
 * last page. The functions keep no state; both money overloads and the text variant end in the
 * Money version, and AmountRule hands on to ZeroRule unless amounts are suppressed.
 */
#include "report_text.h"

#include "cp949.h"
#include "money_text.h"
#include "text_helpers.h"

int PaddedRowCount(int rows, int firstPage, int perPage)
{
    if (perPage <= 0) return rows;
    if (firstPage > 0) {
        if (rows <= firstPage) return firstPage;
        // Counts the title page as a full one. With 20 rows first and 25 after, 30 rows give 35,
        // so 20 + 25 * 1 = 45; 45 rows give 50 and need no padding.
        const int past = rows + perPage - firstPage;
        if (past % perPage == 0) return rows;
        return firstPage + perPage * (past / perPage);
    }
    // Zero rows stay zero here, while a form with a title still gets a full first page.
    if (rows % perPage == 0) return rows;
    return perPage * (rows / perPage + 1);
}

QString ReportMoneyText(Money value, int width) { return NumStr(1, width, value); }

QString ReportMoneyText(double value, int width) { return ReportMoneyText(Money::fromDouble(value), width); }

QString ReportMoneyTextOf(const QString &moneyText, int width)
{
    const auto m = MoneyToCurr(moneyText);
    return m ? ReportMoneyText(*m, width) : QString();
}

QString AmountRule(const QString &text, bool suppressAmounts)
{
    if (suppressAmounts) return {};
    return ZeroRule(text);
}

QString ZeroRule(const QString &text)
{
    if (text.trimmed() == u"0") return {};
    return LTrimStr(text);
}

QString SplitLongText(const QString &text, int width, const QString &separator)
{
    const QString s = RTrimStr(text);
    if (width <= 0 || cp949::width(s) <= width) return text;
    // Find the character holding byte `width` (1-based).
    int bytes = 0;
    int cutBytes = width;
    for (const QChar *p = s.constBegin(); p != s.constEnd();) {
        char32_t ch = p->unicode();
        int units = 1;
        if (p->isHighSurrogate() && p + 1 != s.constEnd() && (p + 1)->isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(*p, *(p + 1));
            units = 2;
        }
        const int w = cp949::charWidth(ch);
        // For width 10, a double-byte character on bytes 10 and 11 cuts at 9; one on bytes 9 and
        // 10 cuts at 8 and moves whole to the rest.
        if (bytes + w >= width) {
            if (w == 1) cutBytes = width;
            else if (bytes + 1 == width) cutBytes = width - 1;   // byte W begins the character
            else cutBytes = width - 2;                           // byte W ends it
            break;
        }
        bytes += w;
        p += units;
    }
    const QString head = cp949::cutToWidth(s, cutBytes);
    return head + separator + s.mid(head.size());
}

QString LabourRowName(const QString &name)
{
    if (DelSpace(name) == u"인건비[품]") return QStringLiteral("인   건   비   [품]");
    return name;
}

QString PageNumberText(int page) { return QStringLiteral("Page: ") + QString::number(page); }
