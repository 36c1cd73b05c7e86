#pragma once
// The labour basis sheet of one item list: one row per item specification
// with its quantity, premium rate, quantity with premium and the person-days
// per unit of up to six trades, read from the list's head-count rows, and a
// total row. The rows live in the work table PELTMP, which the labour report
// prints; changed rates go back into the head-count rows on request.
//
// Figures are exact: quantities at four decimals, person-days per unit at
// eight (as the roll-up reads standard labour quantities), products in
// integers.

#include "boq_row.h"
#include "money.h"
#include "rollup_rules.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <vector>

namespace workbench {

inline constexpr int kLabourTradeColumns = 6;

// One trade of the sheet: its code (NORT of the head counts) and name (ETC).
struct LabourTrade {
    int nort = 0;
    QString name;
    bool operator==(const LabourTrade &) const = default;
};

// One row of PELTMP.
struct LabourSummaryRow {
    QString NAME, STAN, UNIT;
    double INO = 0;
    double LRTE = 0;   // premium rate in per cent, editable
    double ORTE = 0;   // the rate as read, to see what changed
    std::array<double, kLabourTradeColumns> LNO{};
    int ICD1 = 0, ICD2 = 0, ICD3 = 0;
    QString TAG;       // "P" item row, "T" total row

    bool isTotal() const { return TAG == QStringLiteral("T"); }
    bool operator==(const LabourSummaryRow &) const = default;
};

// The sheet built from head-count rows (ABFS 'S', TAG 'M').
struct LabourSheet {
    std::vector<LabourTrade> trades;       // at most six, by trade code
    std::vector<LabourSummaryRow> rows;    // item rows, then the total row
};

// The trades of the head counts: the distinct (name, code) pairs by code
// (then name), the first six of them.
std::vector<LabourTrade> LabourTradesOf(std::span<const BoqRow> headCounts);
// The trade column (0..5) of a head count's trade code: the first trade
// among the first five with that code, else the sixth column.
int LabourTradeColumn(std::span<const LabourTrade> trades, int nort);
// The sheet of head counts read in specification order (ICD1, ICD2, ICD3,
// NORT): a row per run of equal codes, named, quantified and rated by its
// first head count; each head count's person-days per unit go to its trade
// column, a later one of the same column replacing an earlier one. The total
// row (12 blanks + "계", codes 999999/99999/9999) is appended with its
// columns summed.
LabourSheet BuildLabourSheet(std::span<const BoqRow> headCounts);

// The quantity with premium of an item row: INO + Truncate(LRTE × INO) / 100,
// the premium cut to hundredths.
Money QuantityWithPremium(const LabourSummaryRow &row);
// The same as the sheet shows it ("mNo"): plain number text.
QString QuantityWithPremiumText(const LabourSummaryRow &row);
// The text of trade column k (0..5) ("mNo1".."mNo6"): on an item row the
// person-days per unit right-aligned in 7 followed by the person-days of the
// row (quantity with premium × per unit, two decimals) right-aligned in 8; on
// the total row the column total right-aligned in 8; empty when 0.
QString LabourTradeCellText(const LabourSummaryRow &row, int k);
// Person-days per unit as plain number text (up to eight decimals).
QString PersonDaysText(double perUnit);

// The column totals into the total row, as the labour rebuild totals the
// head counts of a trade: each item row adds its person-days
// Truncate(INO × (1 + LRTE/100) × per unit × 1000) / 1000, the total is
// Truncate((sum + 0.004) × 100) / 100. Rows without a total row stay as they are.
void SumLabourColumns(std::vector<LabourSummaryRow> &rows);

// Keys the rate column takes: digits, Backspace and Enter (whole per cent).
bool AcceptsRateKey(QChar key);

// ---- on the program's work connection ------------------------------------

// True when the item list `branch` has head-count rows, so a labour sheet
// can be made; false also when the database cannot be read (the reason shown).
bool HasHeadCounts(const rollup::ItemScope &branch);

// The labour sheet of one item list, stored in PELTMP.
class LabourSummary {
public:
    // Empties PELTMP, reads the head counts of `branch` and stores the new
    // sheet. False when the work database failed (the reason shown; the
    // sheet is then empty).
    bool Build(const rollup::ItemScope &branch);

    const rollup::ItemScope &branch() const { return branch_; }
    const std::vector<LabourTrade> &trades() const { return sheet_.trades; }
    // Titles of the six trade columns: the trade names, empty where none.
    QStringList TradeTitles() const;
    const std::vector<LabourSummaryRow> &rows() const { return sheet_.rows; }

    // Sets the premium rate of item row `row` (the total row takes none).
    bool SetRate(size_t row, int percent);
    // Totals the columns again and stores every row in PELTMP.
    bool Sum();
    // Writes every changed rate into the list's head counts of that
    // specification and, when one was written, rebuilds the list's labour
    // rows. `written` tells whether a rate was written.
    bool WriteBack(bool *written = nullptr);

private:
    bool Store();

    rollup::ItemScope branch_;
    LabourSheet sheet_;
};

} // namespace workbench
