#pragma once
// One row of the progress-payment document (table NMINUS): the codes and
// texts of a BOQ row, and three groups of quantity, unit prices and amounts:
// the contract, the part paid up to the previous payment and this payment.
// The cumulative part (previous + this) is always derived, never stored.
//
// Members carry the column names so SQL, files and code read alike. Amounts
// are kept as the table keeps them (doubles); every sum and rounding goes
// through Money.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <string_view>

struct ProgressRow {
    int ACODE = 0, BCODE = 0, SCODE = 0;
    QString NAME, STAN, UNIT, ETC, NOADD;
    double INO = 0, PCST11 = 0, PCST12 = 0, LCST11 = 0, LCST12 = 0, SCST11 = 0, SCST12 = 0, CSTTAL = 0;
    double NOA = 0, PSTA11 = 0, PSTA12 = 0, LSTA11 = 0, LSTA12 = 0, SSTA11 = 0, SSTA12 = 0, CSTALA = 0;
    double NOB = 0, PSTB11 = 0, PSTB12 = 0, LSTB11 = 0, LSTB12 = 0, SSTB11 = 0, SSTB12 = 0, CSTBLA = 0;
    int ICD1 = 0, ICD2 = 0, ICD3 = 0;
    QString TAG, ABFS, MVE = QStringLiteral("F");
    int SUB = 0;
    double RECV = 0, LRTE = 0;
    int ODRF = 0;

    // The row kind letter (TAG) and level letter (ABFS); 0 when empty.
    char kind() const;
    char level() const;
    bool isSumRow() const { return kind() == 'T'; }

    bool operator==(const ProgressRow &) const = default;
};

namespace progress_row {

// The 42 columns of NMINUS in table order (the order of the file records).
const QStringList &Columns();
inline constexpr int kColumnCount = 42;

// The 24 money columns INO .. CSTBLA in table order, as members.
using AmountMember = double ProgressRow::*;
const std::array<AmountMember, 24> &Amounts();

// The twelve amounts a work-type roll-up sums and sum rows receive:
// contract PCST12 LCST12 SCST12 CSTTAL, previous PSTA12 LSTA12 SSTA12
// CSTALA, this payment PSTB12 LSTB12 SSTB12 CSTBLA.
const std::array<AmountMember, 12> &TwelveAmounts();

// A column's value of a row, and the row's column from a value (NULL reads
// as 0 or empty).
QVariant ValueOf(const ProgressRow &row, int column);
void SetValue(ProgressRow &row, int column, const QVariant &value);
// All 42 values in column order.
QVariantList Values(const ProgressRow &row);

} // namespace progress_row
