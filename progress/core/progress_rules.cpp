/*
 * Works out the money of single rows and whole lists from plain ProgressRow values and keeps no
 * state between calls. For an item, BeforePostItem settles the previous part, takes the amounts
 * from ItemFiguresOf and writes them into the row. For a list, one walk refills the sum rows and
 * yields twelve totals, which SumsOfTotals and WriteOwnerRow can carry into the row one level up.
 * RollForwardRow and FinalPaymentRow prepare rows for the next or the last payment; sum rows have
 * to be refilled after the first, and items posted after the second.
 */
#include "progress_rules.h"

#include "cp949.h"
#include "decimal.h"
#include "money_text.h"
#include "row_rules.h"
#include "rollup_rules.h"

namespace progress_rules {

namespace {

Money m(double v) { return Money::fromDouble(v); }
using Wide = Money::Wide;
using Rounding = Money::Rounding;

// Int(part / total × 10000): hundredths of a percent, cut toward zero.
Wide Hundredths(Money part, Money total) { return Wide(part.raw()) * 10000 / Wide(total.raw()); }

// Splits the absolute value and puts the sign back last, since -5 / 10 is 0 in integer division
// and would lose it: 123 gives "12.3%", 120 gives "12%", -5 gives "-0.5%".
QString TenthsText(int64_t tenths)
{
    const int64_t a = tenths < 0 ? -tenths : tenths;
    QString text = QString::number(a / 10);
    if (a % 10) text += QLatin1Char('.') + QString::number(a % 10);
    if (tenths < 0) text.prepend(QLatin1Char('-'));
    return text + QLatin1Char('%');
}

} // namespace

const QString &SuppliedText() { return row_rules::kSuppliedText; }

// The cut to hundredths comes before the rounding and can decide it: 12.259 of 100 is cut to 1225,
// a tie that goes to the even 122. The zero test also keeps the division from a zero total.
int64_t RatioTenths(Money part, Money total)
{
    if (part.isZero() || total.isZero()) return 0;
    return int64_t(decimal::divideRounded(Hundredths(part, total), 10, Rounding::HalfEven));
}

// Rounds straight from the hundredths, not from RatioTenths: 13.46 of 100 gives 1346 and then 13%,
// where going through 135 tenths would give 14%.
QString WorkTypeRatioText(Money part, Money total)
{
    if (part.isZero() || total.isZero()) return QStringLiteral("0%");
    return QString::number(int64_t(decimal::divideRounded(Hundredths(part, total), 100, Rounding::HalfEven)))
        + QLatin1Char('%');
}

QString ItemRatioText(Money part, Money total) { return TenthsText(RatioTenths(part, total)); }

// Two ratios rounded apart can miss the full 1000: 33.455 and 66.545 of 100 give 334 + 665 = 999.
// Any other sum passes unchanged.
int64_t CumulativeRatioTenths(int64_t previousTenths, int64_t thisTenths)
{
    const int64_t sum = previousTenths + thisTenths;
    return sum == 999 ? 1000 : sum;
}

// The cumulative ratio comes from the summed amounts, not from the two ratios, so the percentages
// need not add up: 10.4 and 10.4 of 100 show 10%, 10% and 21%.
WorkTypeFigures WorkTypeFiguresOf(const ProgressRow &r)
{
    WorkTypeFigures f;
    f.cumP = m(r.PSTA12) + m(r.PSTB12);
    f.cumL = m(r.LSTA12) + m(r.LSTB12);
    f.cumS = m(r.SSTA12) + m(r.SSTB12);
    f.cumT = m(r.CSTALA) + m(r.CSTBLA);
    const Money contract = m(r.CSTTAL);
    f.ratio[0] = WorkTypeRatioText(m(r.CSTALA), contract);
    f.ratio[1] = WorkTypeRatioText(m(r.CSTBLA), contract);
    f.ratio[2] = WorkTypeRatioText(f.cumT, contract);
    return f;
}

ItemFigures ItemFiguresOf(const ProgressRow &r)
{
    ItemFigures f;
    const bool sum = r.isSumRow();
    if (sum) {
        // A sum row has no prices to calculate from; its amounts are taken as the list walk stored
        // them.
        f.P = {m(r.PCST12), m(r.PSTA12), m(r.PSTB12), m(r.PSTA12) + m(r.PSTB12)};
        f.L = {m(r.LCST12), m(r.LSTA12), m(r.LSTB12), m(r.LSTA12) + m(r.LSTB12)};
        f.S = {m(r.SCST12), m(r.SSTA12), m(r.SSTB12), m(r.SSTA12) + m(r.SSTB12)};
        for (int g = 0; g < 4; ++g) f.materialText[size_t(g)] = MoneyStr(13, f.P[size_t(g)]);
    } else {
        f.hasQuantity = true;
        f.mNO = m(r.NOA) + m(r.NOB);
        f.supplied = r.RECV != 0;
        // What was paid before stays as paid; this payment is what the
        // cumulative quantity comes to, less that. An item paid in full so
        // reaches its contract amount, however its payments were cut.
        f.P[0] = row_rules::itemMaterialAmount(r.PCST11, r.INO);
        f.P[1] = m(r.PSTA12);
        f.P[3] = row_rules::itemMaterialAmountOfParts(r.PSTA11, r.NOA, r.PSTB11, r.NOB);
        // With a cumulative amount of 500 and 299 stored as paid, this payment is 201, even if its
        // own quantity and price come to 200.
        f.P[2] = f.P[3] - f.P[1];
        // The empty third slot is this payment, filled below once the cumulative and previous
        // amounts are both there.
        f.L = {row_rules::itemAmount(r.LCST11, r.INO), m(r.LSTA12), Money(),
               row_rules::itemAmountOfParts(r.LSTA11, r.NOA, r.LSTB11, r.NOB)};
        f.S = {row_rules::itemAmount(r.SCST11, r.INO), m(r.SSTA12), Money(),
               row_rules::itemAmountOfParts(r.SSTA11, r.NOA, r.SSTB11, r.NOB)};
        f.L[2] = f.L[3] - f.L[1];
        f.S[2] = f.S[3] - f.S[1];
        f.PLSCST = m(r.PCST11) + m(r.LCST11) + m(r.SCST11);
        // For owner-supplied material only the text changes; P keeps the calculated amounts, so
        // BeforePostItem has to zero what it stores.
        for (int g = 0; g < 4; ++g)
            f.materialText[size_t(g)] = f.supplied ? SuppliedText() : MoneyStr(13, f.P[size_t(g)]);
    }
    // Row totals add the material as stored; owner-supplied material stays out.
    const bool noMaterial = r.RECV != 0;
    // Labour and expense are the figures just calculated, but material is read from the row. T is
    // therefore sure to match P + L + S only for a posted item whose material is not
    // owner-supplied.
    const Money stored[3] = {m(r.PCST12), m(r.PSTA12), m(r.PSTB12)};
    for (int g = 0; g < 3; ++g)
        f.T[size_t(g)] = (noMaterial ? Money() : stored[g]) + f.L[size_t(g)] + f.S[size_t(g)];
    f.T[3] = f.T[1] + f.T[2];
    f.ratio[0] = ItemRatioText(f.T[1], f.T[0]);
    f.ratio[1] = ItemRatioText(f.T[2], f.T[0]);
    f.ratio[2] = ItemRatioText(f.T[3], f.T[0]);
    // Raised for items only; a sum row at 99.9% keeps that text.
    if (!sum && f.ratio[2] == QLatin1String("99.9%")) f.ratio[2] = QStringLiteral("100%");
    return f;
}

// CSTALA is not touched here; BeforePostItem rebuilds it from the three amounts afterwards.
void RestatePrevious(ProgressRow &r)
{
    r.PSTA12 = r.RECV != 0 ? 0.0 : row_rules::itemMaterialAmount(r.PSTA11, r.NOA).toDouble();
    r.LSTA12 = row_rules::itemAmount(r.LSTA11, r.NOA).toDouble();
    r.SSTA12 = row_rules::itemAmount(r.SSTA11, r.NOA).toDouble();
}

void BeforePostItem(ProgressRow &r, PreviousPart previous)
{
    if (r.isSumRow()) return;
    bool restate = previous == PreviousPart::Restated;
    if (r.kind() == 'N' && r.ICD1 == 0 && r.ICD2 == 0) {
        // A typed-in row priced only for this payment takes those prices as
        // its contract and previous prices.
        const auto takeOver = [&restate](double &contract, double &prior, double current) {
            // A component with a contract or previous price already set is left alone, so later
            // posts do not overwrite it. With both at 0 and a current price of 500, both become
            // 500 and the previous amounts are restated; a current price of 0 changes nothing and
            // asks for no restating.
            if (!(m(contract) + m(prior)).isZero()) return;
            restate = restate || m(prior) != m(current);
            contract = prior = current;
        };
        takeOver(r.PCST11, r.PSTA11, r.PSTB11);
        takeOver(r.LCST11, r.LSTA11, r.LSTB11);
        takeOver(r.SCST11, r.SSTA11, r.SSTB11);
    }
    // Must come before ItemFiguresOf, which takes the previous amounts as given and subtracts them
    // to get this payment.
    if (restate) RestatePrevious(r);
    const ItemFigures f = ItemFiguresOf(r);
    r.LCST12 = f.L[0].toDouble();
    r.SCST12 = f.S[0].toDouble();
    r.LSTA12 = f.L[1].toDouble();
    r.SSTA12 = f.S[1].toDouble();
    r.LSTB12 = f.L[2].toDouble();
    r.SSTB12 = f.S[2].toDouble();
    const bool supplied = r.RECV != 0;
    // Zeroed here so that neither the stored amounts nor the three totals below contain
    // owner-supplied material; its quantities and prices stay in the row.
    const Money p0 = supplied ? Money() : f.P[0];
    const Money p1 = supplied ? Money() : f.P[1];
    const Money p2 = supplied ? Money() : f.P[2];
    r.PCST12 = p0.toDouble();
    r.PSTA12 = p1.toDouble();
    r.PSTB12 = p2.toDouble();
    r.CSTTAL = (p0 + f.L[0] + f.S[0]).toDouble();
    r.CSTALA = (p1 + f.L[1] + f.S[1]).toDouble();
    r.CSTBLA = (p2 + f.L[2] + f.S[2]).toDouble();
}

// 'T' and the 0 of an empty TAG fall to the default, so an item sheet's sum rows are not added on
// top of the items they sum.
bool IsCountedItemKind(char kind)
{
    switch (kind) {
    case 'P': case 'L': case 'C': case 'N': case 'D': case 'R': return true;
    default: return false;
    }
}

NineSums ItemSums(std::span<const ProgressRow> items)
{
    using R = ProgressRow;
    static constexpr double R::*members[9] = {&R::PCST12, &R::LCST12, &R::SCST12, &R::PSTA12, &R::LSTA12,
                                               &R::SSTA12, &R::PSTB12, &R::LSTB12, &R::SSTB12};
    NineSums sums;
    for (const ProgressRow &row : items) {
        if (row.level() != 'S' || !IsCountedItemKind(row.kind())) continue;
        for (size_t i = 0; i < 9; ++i) sums.v[i] += m(row.*members[i]);
    }
    // Cut once after adding, not row by row: 0.6 + 0.6 gives 1, where cutting each first would
    // give 0.
    for (Money &v : sums.v) v = v.truncated();
    return sums;
}

// Skips indexes 3, 7 and 11, the group totals, because WriteOwnerRow forms its own from the three
// parts.
NineSums SumsOfTotals(const Twelve &t)
{
    return NineSums{{t[0], t[1], t[2], t[4], t[5], t[6], t[8], t[9], t[10]}};
}

void WriteOwnerRow(ProgressRow &r, const NineSums &s)
{
    const Money q = m(r.INO);
    const auto times = [q](Money v) { return Money::product(q, v, 4, Rounding::HalfEven).toDouble(); };
    // Prices and amounts must keep the order of NineSums, as the loops below pair them by index
    // and take three in a row as one group.
    double *const prices[9] = {&r.PCST11, &r.LCST11, &r.SCST11, &r.PSTA11, &r.LSTA11,
                               &r.SSTA11, &r.PSTB11, &r.LSTB11, &r.SSTB11};
    double *const amounts[9] = {&r.PCST12, &r.LCST12, &r.SCST12, &r.PSTA12, &r.LSTA12,
                                &r.SSTA12, &r.PSTB12, &r.LSTB12, &r.SSTB12};
    double *const totals[3] = {&r.CSTTAL, &r.CSTALA, &r.CSTBLA};
    for (size_t i = 0; i < 9; ++i) {
        *prices[i] = s.v[i].toDouble();
        *amounts[i] = times(s.v[i]);
    }
    // The total is the quantity times the summed prices, rounded once: INO 2 with sums 100, 50 and
    // 25 gives 2 × 175 = 350. All three groups use the contract quantity.
    for (size_t g = 0; g < 3; ++g) *totals[g] = times(s.v[g * 3] + s.v[g * 3 + 1] + s.v[g * 3 + 2]);
}

namespace {

Twelve TwelveOf(const ProgressRow &row)
{
    Twelve out;
    const auto &members = progress_row::TwelveAmounts();
    for (size_t i = 0; i < 12; ++i) out[i] = m(row.*members[i]);
    return out;
}

// Relies on the rows being in list order, since a sum row takes only what the walk has met before
// it.
std::vector<size_t> ApplySumRows(std::vector<ProgressRow> &rows, Twelve &totals, bool itemList)
{
    rollup::SumRowWalk<12> walk;
    std::vector<size_t> changed;
    const auto &members = progress_row::TwelveAmounts();
    for (size_t i = 0; i < rows.size(); ++i) {
        ProgressRow &row = rows[i];
        if (!row.isSumRow()) {
            walk.add(TwelveOf(row));
            continue;
        }
        auto values = walk.sumRow(row.ICD1);
        // When the walk has no sum for this ICD1, the row keeps its stored amounts and is not
        // reported.
        if (!values) continue;
        // Index g * 4 + 3 is a group's total. The grand total row keeps the walked sum of the
        // rows' own totals instead.
        if (itemList && row.ICD1 != rollup::kGrandTotal)
            for (size_t g = 0; g < 3; ++g)
                (*values)[g * 4 + 3] = (*values)[g * 4] + (*values)[g * 4 + 1] + (*values)[g * 4 + 2];
        // Compared with a copy so that only rows whose values really differ are returned.
        const ProgressRow before = row;
        for (size_t k = 0; k < 12; ++k) row.*members[k] = (*values)[k].toDouble();
        if (!(row == before)) changed.push_back(i);
    }
    // Read from the walk and not from a sum row, so the totals are there even when the list has no
    // 합계 row.
    for (size_t k = 0; k < 12; ++k) totals[k] = walk.grand()[k].truncated();
    return changed;
}

} // namespace

std::vector<size_t> ApplyListSumRows(std::vector<ProgressRow> &rows, Twelve &totals)
{
    return ApplySumRows(rows, totals, false);
}

std::vector<size_t> ApplyItemSumRows(std::vector<ProgressRow> &rows, Twelve &totals)
{
    return ApplySumRows(rows, totals, true);
}

TotalLines TotalLinesOf(const Twelve &t)
{
    TotalLines out;
    for (size_t g = 0; g < 3; ++g)
        for (size_t c = 0; c < 4; ++c) out.line[g][c] = t[g * 4 + c].truncated();
    // Adds the lines already cut, so the four lines agree with each other: 10.6 and 5.6 give 10 +
    // 5 = 15, not 16.
    for (size_t c = 0; c < 4; ++c) out.line[3][c] = out.line[1][c] + out.line[2][c];
    out.ratioTenths[0] = 1000;
    for (size_t g = 1; g < 4; ++g) out.ratioTenths[g] = RatioTenths(out.line[g][3], out.line[0][3]);
    return out;
}

bool RollForwardRow(ProgressRow &r)
{
    const char level = r.level();
    const char kind = r.kind();
    if (level == 'A' || level == 'B' || level == 'F') {
        // Work-type rows of other kinds are left as they are. For 'R' and 'E' the unit prices are
        // joined like the amounts, while NOA and NOB stay.
        if (kind != 'R' && kind != 'E') return false;
        const auto join = [](double &previous, double &current) {
            previous = (m(previous) + m(current)).toDouble();
            current = 0;
        };
        join(r.PSTA11, r.PSTB11);
        join(r.LSTA11, r.LSTB11);
        join(r.SSTA11, r.SSTB11);
        join(r.PSTA12, r.PSTB12);
        join(r.LSTA12, r.LSTB12);
        join(r.SSTA12, r.SSTB12);
        join(r.CSTALA, r.CSTBLA);
        return true;
    }
    // An item sheet's total rows are no items: they are refilled from the
    // rolled items afterwards.
    if (level != 'S' || r.isSumRow()) return false;
    const Money ino = m(r.INO), noa = m(r.NOA), nob = m(r.NOB);
    // True when INO × NOB is exactly 1, tested on scaled integers. 2 × 0.5 passes as well, which
    // is why INO and NOB are compared again below.
    const bool unitQuantity = Money::wideProduct(ino, nob) == Money::Wide(Money::kScale) * Money::kScale;
    // Compares the sums of the three unit prices, not each price by itself.
    const bool samePrices = m(r.PCST11) + m(r.LCST11) + m(r.SCST11) == m(r.PSTB11) + m(r.LSTB11) + m(r.SSTB11);
    const auto joinAmounts = [&r] {
        r.NOA = (m(r.NOA) + m(r.NOB)).toDouble();
        r.PSTA12 = (m(r.PSTA12) + m(r.PSTB12)).toDouble();
        r.LSTA12 = (m(r.LSTA12) + m(r.LSTB12)).toDouble();
        r.SSTA12 = (m(r.SSTA12) + m(r.SSTB12)).toDouble();
        r.CSTALA = (m(r.CSTALA) + m(r.CSTBLA)).toDouble();
        r.NOB = r.PSTB12 = r.LSTB12 = r.SSTB12 = r.CSTBLA = 0;
    };
    if (!unitQuantity) {
        // Reaching the contract quantity is allowed, passing it is not: of 10 contracted, 6 paid
        // and 4 now are joined, while 6 and 5 leave the row unchanged.
        if (ino < noa + nob || !samePrices) return false;
        joinAmounts();
        return true;
    }
    if (ino != nob) return false;
    if (samePrices) {
        joinAmounts();
        return true;
    }
    // A lump sum of quantity 1 paid in part: what is paid becomes the
    // previous price, what remains this payment's price.
    const Money p = m(r.PSTA12) + m(r.PSTB12), l = m(r.LSTA12) + m(r.LSTB12), s = m(r.SSTA12) + m(r.SSTB12);
    // For a contract price of 1000 with 300 paid before and 200 now, the previous part becomes
    // quantity 1 at 500 and the remaining 500 becomes this payment's price, with NOB 0 until a
    // quantity is entered. The sums p, l and s are taken first because these lines overwrite their
    // sources.
    r.NOA = 1;
    r.PSTA11 = r.PSTA12 = p.toDouble();
    r.LSTA11 = r.LSTA12 = l.toDouble();
    r.SSTA11 = r.SSTA12 = s.toDouble();
    r.CSTALA = (p + l + s).toDouble();
    r.NOB = 0;
    r.PSTB11 = (m(r.PCST11) - p).toDouble();
    r.LSTB11 = (m(r.LCST11) - l).toDouble();
    r.SSTB11 = (m(r.SCST11) - s).toDouble();
    r.PSTB12 = r.LSTB12 = r.SSTB12 = r.CSTBLA = 0;
    return true;
}

void FinalPaymentRow(ProgressRow &r)
{
    if (r.isSumRow()) return;
    // With quantity 1 the remainder goes into the prices: a contract amount of 1000 with 400 paid
    // gives NOB 1 at 600.
    if (m(r.INO) == Money::fromUnits(1) && m(r.NOA) >= Money()) {
        r.NOB = 1;
        r.PSTB11 = (m(r.PCST12) - m(r.PSTA12)).toDouble();
        r.LSTB11 = (m(r.LCST12) - m(r.LSTA12)).toDouble();
        r.SSTB11 = (m(r.SCST12) - m(r.SSTA12)).toDouble();
    } else {
        // Here the remainder is a quantity and the prices stay: INO 10 and NOA 6 give 4, and NOA
        // 12 gives -2. The amounts follow only when the row is posted.
        r.NOB = (m(r.INO) - m(r.NOA)).toDouble();
    }
}

QString SumRowTitle(const QString &caption)
{
    QString t = caption;
    // Dropping the blanks first lets an already spaced title pass through again with the same
    // result.
    t.remove(QLatin1Char(' '));
    const QString gap(11, QLatin1Char(' '));
    // One Hangul syllable is two bytes wide in CP949, so a single syllable such as 계 takes this
    // branch.
    if (cp949::width(t) <= 2) return gap + t;
    return QStringLiteral("   ") + t.left(1) + gap + t.mid(1);
}

} // namespace progress_rules
