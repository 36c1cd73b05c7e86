#pragma once
// A BOQ of a given number of items, shaped like an estimator's: top, middle
// and small work types, item sheets of forty lines with Korean names,
// quantity formulas, priced material, labour and expense, a ratio row and
// the sums at the foot of each sheet.

#include "boq_row.h"

#include <vector>

namespace boqtest {

// A line of the item list (a, b, s), unmarked, numbered `order`.
inline BoqRow listLine(int a, int b, int s, int order)
{
    BoqRow r;
    r.ACODE = a;
    r.BCODE = b;
    r.SCODE = s;
    r.ABFS = QStringLiteral("S");
    r.MVE = QStringLiteral("F");
    r.ODRF = order;
    return r;
}

// An item priced in all three columns: the `made`-th of the document, with
// `quantity`.
inline void priceLine(BoqRow &r, int made, double quantity)
{
    r.NAME = QStringLiteral("레미콘 타설 %1").arg(made);
    r.STAN = QStringLiteral("25-240-15");
    r.UNIT = QStringLiteral("㎥");
    r.ETC = QStringLiteral("현장");
    r.NOADD = QStringLiteral("(12.5+3.25)*2");
    r.INO = quantity;
    r.PCST11 = 65000 + made % 1000;
    r.LCST11 = 12345.5;
    r.SCST11 = 321;
    r.PCST12 = r.INO * r.PCST11;
    r.LCST12 = r.INO * r.LCST11;
    r.SCST12 = r.INO * r.SCST11;
    r.CSTTAL = r.PCST12 + r.LCST12 + r.SCST12;
    r.PCSTA = r.PCST11;
    r.PCSTB = r.PCST11 + 100;
    r.PAGEA = QStringLiteral("123");
}

inline std::vector<BoqRow> generatedBoq(int items)
{
    constexpr int kPerSheet = 40, kSmallPerMiddle = 10, kMiddlePerTop = 10;
    std::vector<BoqRow> rows;
    rows.reserve(size_t(items) + size_t(items) / kPerSheet * 2 + 16);
    const auto workType = [&](const char *level, int a, int b, int s, int order, int sub) {
        BoqRow r;
        r.ACODE = a;
        r.BCODE = b;
        r.SCODE = s;
        r.TAG = r.ABFS = QString::fromLatin1(level);
        r.NAME = QStringLiteral("공종 %1-%2-%3").arg(a).arg(b).arg(s);
        r.NOADD = QStringLiteral("철근콘크리트 구조물 공사 %1").arg(order);
        r.UNIT = QStringLiteral("식");
        r.INO = 1;
        r.SUB = sub;
        r.ODRF = order;
        r.MVE = QStringLiteral("F");
        rows.push_back(r);
    };

    int made = 0;
    for (int sheet = 0; made < items; ++sheet) {
        const int a = sheet / (kSmallPerMiddle * kMiddlePerTop) + 1;
        const int b = sheet / kSmallPerMiddle % kMiddlePerTop + 1;
        const int s = sheet % kSmallPerMiddle + 1;
        if (b == 1 && s == 1) workType("A", a, 0, 0, a, 1);
        if (s == 1) workType("B", a, b, 0, b, 1);
        workType("F", a, b, s, s, 0);
        const int lines = std::min(kPerSheet, items - made);
        for (int i = 1; i <= lines; ++i, ++made) {
            BoqRow r = listLine(a, b, s, i);
            if (i == lines && lines > 2) {
                r.TAG = QStringLiteral("T");
                r.NAME = QStringLiteral("소    계");
                r.ICD1 = 1;
            } else if (i == lines - 1 && lines > 2) {
                r.TAG = QStringLiteral("R");
                r.NAME = QStringLiteral("공구손료");
                r.STAN = QStringLiteral("인건비의 3%");
                r.NORT = 1;
                r.LCST11 = r.LCST12 = r.CSTTAL = 1234;
            } else {
                r.TAG = i % 3 == 0 ? QStringLiteral("D") : QStringLiteral("P");
                priceLine(r, made, 31.5 + i);
                r.PRT[0] = 0.03;
                r.ICD1 = made % 97;
                r.ICD2 = 2;
                r.ICD3 = i;
            }
            rows.push_back(r);
        }
    }
    return rows;
}

// A BOQ shaped like a big bid: `tops` top work types of `middles` middle
// work types each, every middle one holding an item list of `perList` lines
// (the last two a ratio row and the sum row), a third of the items priced by
// one of a hundred breakdowns of three lines.
inline std::vector<BoqRow> shapedBoq(int tops, int middles, int perList)
{
    constexpr int kBreakdowns = 100, kLinesPerBreakdown = 3;
    std::vector<BoqRow> rows;
    rows.reserve(size_t(tops) * size_t(middles) * size_t(perList + 1) + size_t(tops)
                 + kBreakdowns * kLinesPerBreakdown);
    int made = 0;
    for (int a = 1; a <= tops; ++a) {
        BoqRow top;
        top.ACODE = a;
        top.TAG = top.ABFS = QStringLiteral("A");
        top.NAME = QStringLiteral("건축공사 %1동").arg(a);
        top.NOADD = QStringLiteral("철근콘크리트조 지상 15층");
        top.UNIT = QStringLiteral("식");
        top.INO = 1;
        top.SUB = 1;
        top.ODRF = a;
        top.MVE = QStringLiteral("F");
        rows.push_back(top);
        for (int b = 1; b <= middles; ++b) {
            BoqRow mid = top;
            mid.BCODE = b;
            mid.TAG = mid.ABFS = QStringLiteral("B");
            mid.NAME = QStringLiteral("골조공사 %1-%2").arg(a).arg(b);
            mid.SUB = 0;
            mid.ODRF = b;
            rows.push_back(mid);
            for (int i = 1; i <= perList; ++i, ++made) {
                BoqRow r = listLine(a, b, 0, i);
                if (i == perList && perList > 2) {
                    r.TAG = QStringLiteral("T");
                    r.NAME = QStringLiteral("소    계");
                } else if (i == perList - 1 && perList > 2) {
                    r.TAG = QStringLiteral("R");
                    r.NAME = QStringLiteral("공구손료");
                    r.STAN = QStringLiteral("인건비의 3%");
                    r.UNIT = QStringLiteral("식");
                    r.INO = 1;
                    r.NORT = 1;
                    r.LRT[0] = 0.03;
                } else {
                    const bool breakdown = i % 3 == 0;
                    r.TAG = breakdown ? QStringLiteral("D") : QStringLiteral("P");
                    priceLine(r, made, 31.5 + i % 17);
                    r.PRT[0] = 1;
                    r.LRT[0] = 1;
                    if (breakdown) {
                        r.ETC = QStringLiteral("일위대가");
                        r.ICD1 = 1;
                        r.ICD2 = 1 + made % kBreakdowns;
                        r.ICD3 = 1;
                    }
                }
                rows.push_back(r);
            }
        }
    }
    for (int k = 1; k <= kBreakdowns; ++k) {
        for (int l = 1; l <= kLinesPerBreakdown; ++l) {
            BoqRow x;
            x.ABFS = QStringLiteral("X");
            x.TAG = l == kLinesPerBreakdown ? QStringLiteral("L") : QStringLiteral("P");
            x.NAME = l == kLinesPerBreakdown ? QStringLiteral("보통인부") : QStringLiteral("시멘트 %1").arg(l);
            x.UNIT = l == kLinesPerBreakdown ? QStringLiteral("인") : QStringLiteral("kg");
            x.ICD1 = 1;
            x.ICD2 = k;
            x.ICD3 = 1;
            x.ODRF = l;
            x.INO = 0.25 * l;
            x.PCST11 = l == kLinesPerBreakdown ? 0 : 5000 + k;
            x.LCST11 = l == kLinesPerBreakdown ? 98000 : 0;
            x.PCST12 = x.INO * x.PCST11;
            x.LCST12 = x.INO * x.LCST11;
            x.CSTTAL = x.PCST12 + x.LCST12;
            x.MVE = QStringLiteral("F");
            rows.push_back(x);
        }
    }
    return rows;
}

} // namespace boqtest
