#pragma once
// The Korean headings of the document rows' number columns, as the lists
// and sheets show them: what a message names when a value of such a column
// cannot be taken.

#include <QString>
#include <QStringView>

inline QString RowColumnHeading(QStringView column)
{
    static const struct {
        const char16_t *column, *heading;
    } kHeadings[] = {
        {u"INO", u"수량"},
        {u"PCST11", u"재료비 단가"},
        {u"PCST12", u"재료비 금액"},
        {u"LCST11", u"노무비 단가"},
        {u"LCST12", u"노무비 금액"},
        {u"SCST11", u"경비 단가"},
        {u"SCST12", u"경비 금액"},
        {u"CSTTAL", u"계"},
        {u"CNO", u"변경후 수량"},
        {u"PCTC11", u"변경후 재료비 단가"},
        {u"PCTC12", u"변경후 재료비 금액"},
        {u"LCTC11", u"변경후 노무비 단가"},
        {u"LCTC12", u"변경후 노무비 금액"},
        {u"SCTC11", u"변경후 경비 단가"},
        {u"SCTC12", u"변경후 경비 금액"},
        {u"CTCTAL", u"변경후 계"},
        {u"PCSTA", u"재료비 단가 1"},
        {u"PCSTB", u"재료비 단가 2"},
        {u"PCSTC", u"재료비 단가 3"},
    };
    for (const auto &h : kHeadings)
        if (column.compare(QStringView(h.column), Qt::CaseInsensitive) == 0) return QString::fromUtf16(h.heading);
    // The ratio slots PRT1..PRT4, LRT1..LRT4, SRT1..SRT4.
    if (column.size() == 4 && column.mid(1, 2).compare(u"RT", Qt::CaseInsensitive) == 0) {
        switch (column.at(0).toUpper().unicode()) {
        case u'P': return QStringLiteral("재료비 비율");
        case u'L': return QStringLiteral("노무비 비율");
        case u'S': return QStringLiteral("경비 비율");
        default: break;
        }
    }
    return column.toString();
}
