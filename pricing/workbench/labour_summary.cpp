/*
 * Turns a branch's head-count rows in NDTAIL into a sheet with one row per item, one column per
 * trade and a total row, and carries edited premium rates back. Build comes first: it remembers
 * the branch, reads the rows, shapes them with BuildLabourSheet and copies the sheet to PELTMP.
 * SetRate changes the sheet in memory only, Sum refreshes the totals and PELTMP, and WriteBack
 * updates NDTAIL and has the labour rows rebuilt. Amounts are worked out in scaled integers, so
 * rounding happens at chosen steps only.
 */
#include "labour_summary.h"

#include "money_text.h"
#include "rollup.h"
#include "text_helpers.h"
#include "work_database.h"
#include "workbench_store.h"

#include <algorithm>

namespace workbench {

namespace {

using Wide = Money::Wide;

constexpr int64_t kPerUnitScale = 100000000;  // person-days per unit at eight decimals

// Quantity with premium (×1e4) × person-days per unit (×1e8): ×1e12.
Wide PersonDaysE12(const LabourSummaryRow &row, int k)
{
    // Widened before multiplying: a quantity of 1,000,000 (raw 1e10) times 10 person-days (1e9) is
    // 1e19, beyond int64.
    return Wide(QuantityWithPremium(row).raw()) * Wide(rollup::ExactRate(row.LNO[size_t(k)]));
}

// To the nearest with halves away from zero.
Wide DivHalfAway(Wide v, Wide d)
{
    // Division cuts toward zero and the remainder takes the sign of v, so its magnitude is
    // compared: -25 / 10 gives q = -2, r = -5, and 10 >= 10 moves the result to -3. d must be
    // positive.
    const Wide q = v / d, r = v % d;
    if (2 * (r < 0 ? -r : r) >= d) return v < 0 ? q - 1 : q + 1;
    return q;
}

QString TotalName() { return QString(12, u' ') + QStringLiteral("계"); }

LabourSummaryRow TotalRow()
{
    LabourSummaryRow t;
    t.NAME = TotalName();
    t.ICD1 = 999999;
    t.ICD2 = 99999;
    t.ICD3 = 9999;
    t.TAG = QStringLiteral("T");
    return t;
}

const QString kHeadCountWhere =
    QStringLiteral("ABFS = 'S' AND TAG = 'M' AND ACODE = ? AND BCODE = ? AND SCODE = ?");

// The order must match the placeholders of kHeadCountWhere; parameters of a clause added behind it
// follow these, and those of a SET before it come first.
QVariantList ScopeParams(const rollup::ItemScope &s) { return {s.acode, s.bcode, s.scode}; }

} // namespace

// Distinct pairs of trade number and trimmed name, sorted before the cut, so the lowest numbers
// keep their columns when there are too many trades.
std::vector<LabourTrade> LabourTradesOf(std::span<const BoqRow> headCounts)
{
    std::vector<LabourTrade> all;
    for (const BoqRow &h : headCounts) {
        const LabourTrade t{h.NORT, h.ETC.trimmed()};
        if (std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
    }
    std::sort(all.begin(), all.end(), [](const LabourTrade &a, const LabourTrade &b) {
        return a.nort != b.nort ? a.nort < b.nort : a.name < b.name;
    });
    if (all.size() > size_t(kLabourTradeColumns)) all.resize(kLabourTradeColumns);
    return all;
}

// Only the columns before the last are searched; the last one takes every number not found there.
int LabourTradeColumn(std::span<const LabourTrade> trades, int nort)
{
    const size_t n = std::min(trades.size(), size_t(kLabourTradeColumns - 1));
    for (size_t k = 0; k < n; ++k)
        if (trades[k].nort == nort) return int(k);
    return kLabourTradeColumns - 1;
}

// Each head count is compared with the one before it only, so the input must come ordered by ICD1,
// ICD2, ICD3; an item in two separate runs would get two rows. Empty input gives just the total
// row.
LabourSheet BuildLabourSheet(std::span<const BoqRow> headCounts)
{
    LabourSheet sheet;
    sheet.trades = LabourTradesOf(headCounts);
    const BoqRow *previous = nullptr;
    for (const BoqRow &h : headCounts) {
        const bool sameSpec = previous && previous->ICD1 == h.ICD1 && previous->ICD2 == h.ICD2 &&
                              previous->ICD3 == h.ICD3;
        if (!sameSpec) {
            LabourSummaryRow r;
            r.NAME = h.NAME;
            r.STAN = h.STAN;
            r.UNIT = h.UNIT;
            r.INO = h.INO;
            // ORTE keeps the rate as read; WriteBack finds edited rows by comparing LRTE with it.
            r.LRTE = r.ORTE = h.LRTE;
            r.ICD1 = h.ICD1;
            r.ICD2 = h.ICD2;
            r.ICD3 = h.ICD3;
            r.TAG = QStringLiteral("P");
            sheet.rows.push_back(r);
        }
        sheet.rows.back().LNO[size_t(LabourTradeColumn(sheet.trades, h.NORT))] = h.RECV;
        previous = &h;
    }
    sheet.rows.push_back(TotalRow());
    SumLabourColumns(sheet.rows);
    return sheet;
}

// INO 12.5 at LRTE 15: 187.5 is cut to 187, which makes a premium of 1.87 and a result of 14.37.
Money QuantityWithPremium(const LabourSummaryRow &row)
{
    const Money quantity = Money::fromDouble(row.INO);
    // LRTE × INO / 100 cut to hundredths is LRTE × INO cut to units, / 100.
    const Money premiumHundredths = Money::product(Money::fromDouble(row.LRTE), quantity, 0, Money::Rounding::Truncate);
    return quantity + Money::fromRaw(premiumHundredths.raw() / 100);
}

QString QuantityWithPremiumText(const LabourSummaryRow &row) { return QuantityWithPremium(row).toPlainText(); }

QString PersonDaysText(double perUnit)
{
    const int64_t exact = rollup::ExactRate(perUnit);
    const int64_t mag = exact < 0 ? -exact : exact;
    QString text = QString::number(mag / kPerUnitScale);
    // Padding to eight digits keeps the zeros after the point: 0.05 is 5000000, padded to 05000000
    // and trimmed to 05. Unpadded it would read as 0.5.
    QString fraction = QStringLiteral("%1").arg(mag % kPerUnitScale, 8, 10, QChar(u'0'));
    while (fraction.endsWith(u'0')) fraction.chop(1);
    if (!fraction.isEmpty()) text += u'.' + fraction;
    return exact < 0 ? u'-' + text : text;
}

QString LabourTradeCellText(const LabourSummaryRow &row, int k)
{
    if (k < 0 || k >= kLabourTradeColumns) return {};
    const double perUnit = row.LNO[size_t(k)];
    if (rollup::ExactRate(perUnit) == 0) return {};
    // In the total row LNO holds summed person-days, not a rate per unit, so it is printed without
    // multiplying.
    if (row.isTotal()) return NumStr(2, 8, Money::fromDouble(perUnit));
    // The person-days at two decimals, halves away from zero, as the column format rounds them.
    const Wide hundredths = DivHalfAway(PersonDaysE12(row, k), Wide(10000000000LL));
    // From ×1e12 down to hundredths, then ×100 up to Money's raw scale: 10 units at 0.1255 give
    // 125.5, rounded to 126, raw 12600, shown as 1.26.
    return LPadStr(u' ', PersonDaysText(perUnit), 7) + NumStr(2, 8, Money::fromRaw(int64_t(hundredths) * 100));
}

void SumLabourColumns(std::vector<LabourSummaryRow> &rows)
{
    // The person-days of each cell and the column total come from the labour
    // rebuild's own rules, so the total of a trade is the quantity of the
    // labour row the rebuild makes from the same head counts.
    std::array<int64_t, kLabourTradeColumns> thousandths{};
    LabourSummaryRow *total = nullptr;
    for (LabourSummaryRow &r : rows) {
        if (r.isTotal()) {
            total = &r;
            continue;
        }
        // Only INO, LRTE and RECV are filled in; a rollup rule that read another field would see
        // its default.
        BoqRow headCount;
        headCount.INO = r.INO;
        headCount.LRTE = r.LRTE;
        for (int k = 0; k < kLabourTradeColumns; ++k) {
            headCount.RECV = r.LNO[size_t(k)];
            thousandths[size_t(k)] += rollup::PersonDaysMilli(headCount);
        }
    }
    // Without a total row the sums are dropped and the rows stay as they were.
    if (!total) return;
    for (int k = 0; k < kLabourTradeColumns; ++k)
        total->LNO[size_t(k)] = Money::fromRaw(rollup::LabourQuantityCenti(thousandths[size_t(k)]) * 100).toDouble();
}

bool AcceptsRateKey(QChar key)
{
    return key.isDigit() || key == u'\b' || key == u'\r' || key == u'\n';
}

// ---- LabourSummary ---------------------------------------------------------

bool HasHeadCounts(const rollup::ItemScope &branch)
{
    return CountsAny(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE ") + kHeadCountWhere, ScopeParams(branch));
}

QStringList LabourSummary::TradeTitles() const
{
    QStringList titles;
    for (int k = 0; k < kLabourTradeColumns; ++k)
        titles << (size_t(k) < sheet_.trades.size() ? sheet_.trades[size_t(k)].name : QString());
    return titles;
}

bool LabourSummary::Build(const rollup::ItemScope &branch)
{
    branch_ = branch;
    sheet_ = {};
    // Emptied in a step of its own before reading, so a failed read does not leave another
    // branch's rows in PELTMP.
    if (!RunWorkChange([] { RunSql(true, QStringLiteral("DELETE FROM PELTMP")); })) return false;

    std::vector<BoqRow> heads;
    const bool read = RunWorkRead([&] {
        for (db::Query &q = RunSql(false,
                                   QStringLiteral("SELECT NAME, STAN, UNIT, INO, LRTE, NORT, ETC, RECV, ICD1, ICD2, ICD3 "
                                                  "FROM NDTAIL WHERE ") +
                                       kHeadCountWhere + QStringLiteral(" ORDER BY ICD1, ICD2, ICD3, NORT"),
                                   ScopeParams(branch));
             !q.eof(); q.next()) {
            BoqRow h;
            h.NAME = q.text(0);
            h.STAN = q.text(1);
            h.UNIT = q.text(2);
            h.INO = q.toDouble(3);
            h.LRTE = q.toDouble(4);
            h.NORT = q.toInt(5);
            h.ETC = q.text(6);
            h.RECV = q.toDouble(7);
            h.ICD1 = q.toInt(8);
            h.ICD2 = q.toInt(9);
            h.ICD3 = q.toInt(10);
            heads.push_back(h);
        }
    });
    if (!read) return false;
    sheet_ = BuildLabourSheet(heads);
    if (Store()) return true;
    sheet_ = {};
    return false;
}

bool LabourSummary::SetRate(size_t row, int percent)
{
    // Totals and PELTMP keep their old values until Sum is called.
    if (row >= sheet_.rows.size() || sheet_.rows[row].isTotal() || percent < 0) return false;
    sheet_.rows[row].LRTE = percent;
    return true;
}

bool LabourSummary::Sum()
{
    SumLabourColumns(sheet_.rows);
    return Store();
}

bool LabourSummary::Store()
{
    return RunWorkChange([this] {
        RunSql(true, QStringLiteral("DELETE FROM PELTMP"));
        for (const LabourSummaryRow &r : sheet_.rows)
            RunSql(true,
                   QStringLiteral("INSERT INTO PELTMP (LCODE, NAME, STAN, UNIT, INO, LRTE, ORTE, LNO1, LNO2, LNO3, "
                                  "LNO4, LNO5, LNO6, ICD1, ICD2, ICD3, TAG) "
                                  "VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.NAME, r.STAN, r.UNIT, r.INO, r.LRTE, r.ORTE, r.LNO[0], r.LNO[1], r.LNO[2], r.LNO[3], r.LNO[4],
                    r.LNO[5], r.ICD1, r.ICD2, r.ICD3, r.TAG});
    });
}

bool LabourSummary::WriteBack(bool *written)
{
    if (written) *written = false;
    std::vector<const LabourSummaryRow *> changed;
    for (const LabourSummaryRow &r : sheet_.rows)
        if (!r.isTotal() && r.LRTE != r.ORTE) changed.push_back(&r);
    if (changed.empty()) return true;

    const bool ok = RunWorkChange([&] {
        for (const LabourSummaryRow *r : changed) {
            QVariantList params{r->LRTE};
            params << ScopeParams(branch_) << r->ICD1 << r->ICD2 << r->ICD3;
            // No trade number in the condition: the rate belongs to the item, so the head counts
            // of all its trades take it.
            RunSql(true,
                   QStringLiteral("UPDATE NDTAIL SET LRTE = ? WHERE ") + kHeadCountWhere +
                       QStringLiteral(" AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
                   params);
        }
    });
    if (!ok) return false;
    // Set before the rebuild, so a false result with *written true means the rates are stored but
    // the labour rows were not rebuilt. ORTE moves on only after a successful update, which lets a
    // failed one be tried again.
    if (written) *written = true;
    for (LabourSummaryRow &r : sheet_.rows) r.ORTE = r.LRTE;
    return RebuildLabourRows(branch_);
}

} // namespace workbench
