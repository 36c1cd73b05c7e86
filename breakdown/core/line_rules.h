#pragma once
// The money rules of a base breakdown's lines, exact in Money, and the
// record in which cut lines travel through the transfer file.

#include "money.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace sumbro {

// A line's amount: quantity x unit price, cut to tenths toward zero.
Money LineAmount(double quantity, double unitPrice);
// The price the price kind applies to three source prices ("as chosen");
// 0 for a kind the program does not know.
Money ChosenPrice(int kind, Money a, Money b, Money c);
// The same cut to tenths toward zero (the form stored in the working copy).
Money TenthsPrice(int kind, Money a, Money b, Money c);

// What the ratio rule reads of a line.
struct PriceLine {
    QString tag;
    int nort = 0;
    double ino = 0, pcstt = 0, lcost = 0, scstt = 0;
    double rates[9] = {};   // PRT1, LRT1, SRT1, PRT2, ... SRT3
};
// The unit prices (material, labour, expense) of ratio line `ratio` of slot
// NORT: each is its rate of the slot times the full cost (quantity x the
// three unit prices) of the other lines whose three rates of the slot equal
// its own; exact, rounded to four decimals.
struct RatioPrices { Money material, labour, expense; };
RatioPrices RatioLinePrices(const PriceLine &ratio, const QVector<PriceLine> &lines);

// One cut line of the transfer file: 256 bytes, little-endian.
struct TBreakdownLineRec {
    static constexpr int kSize = 256;
    int pcode3 = 0;
    QString pname, pstan, punit, petc;
    double ino = 0, pcsta = 0, pcstb = 0, pcstc = 0, scsta = 0, scstb = 0, scstc = 0;
    double pcstt = 0, lcost = 0, scstt = 0;
    double rates[9] = {};   // PRT1, LRT1, SRT1, PRT2, ... SRT3
    double nort = 0;
    int icd1 = 0, icd2 = 0, icd3 = 0;
    QString tag;

    QByteArray toBytes() const;
    static TBreakdownLineRec fromBytes(const QByteArray &bytes);
};

} // namespace sumbro
