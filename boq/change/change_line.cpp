/*
 * Converts between the values typed for a change line and the row that stores them. The before
 * side goes through the ordinary line functions, and the after side is added on top, using the
 * before side's quantity. Sums and products run through Money and come back as doubles.
 */
#include "change_line.h"

#include "cp949.h"

namespace boq {

namespace {

Money M(double v) { return Money::fromDouble(v); }

double Times(double unit, double quantity) { return LineAmount(M(unit), quantity); }

double PerUnit(double amount, double quantity)
{
    const std::optional<Money> q = Money::quotient(M(amount), M(quantity));
    // Without a quotient the amount itself serves as the unit value.
    return q ? q->toDouble() : amount;
}

} // namespace

double LineAmount(Money unit, double quantity)
{
    return Money::product(unit, M(quantity), 4, Money::Rounding::HalfEven).toDouble();
}

double AfterUnitPriceTotal(const ChangeLineEntry &e)
{
    return (M(e.material) + M(e.labour) + M(e.expense)).toDouble();
}

bool AfterTotalTypedDirectly(const ChangeLineEntry &e)
{
    // Tests the sum, not each price: 100, -100 and 0 also count as a directly typed total.
    return (M(e.material) + M(e.labour) + M(e.expense)).isZero();
}

double BeforeUnitTotal(const ChangeLineEntry &e)
{
    return TotalTypedDirectly(e.before) ? e.before.total : SplitUnitPriceTotal(e.before);
}

double AfterUnitTotal(const ChangeLineEntry &e)
{
    return AfterTotalTypedDirectly(e) ? e.total : AfterUnitPriceTotal(e);
}

Money ChangeLineDifference(const ChangeLineEntry &e)
{
    // Compares unit totals; the quantity plays no part.
    return M(AfterUnitTotal(e)) - M(BeforeUnitTotal(e));
}

void ApplyChangeLineEntry(ChangeRow &row, const ChangeLineEntry &e, int level)
{
    // The before side is the ordinary line; SUB is written at every level
    // here, so the level given to the shared rule does not decide it.
    ApplyLineEntry(row, e.before, 0);
    // Must follow ApplyLineEntry, which was given level 0; the real level goes into TAG here.
    row.TAG = LineTag(e.before.kind, level);
    row.SUB = (e.before.kind == LineKind::WorkType && e.before.hasSubLevels) ? 1 : 0;
    const double q = e.before.quantity;
    row.CNO = q;
    row.PCTC11 = e.material;
    row.PCTC12 = Times(e.material, q);
    row.LCTC11 = e.labour;
    row.LCTC12 = Times(e.labour, q);
    row.SCTC11 = e.expense;
    row.SCTC12 = Times(e.expense, q);
    // Multiplies the unit total rather than adding the three amounts, so a directly typed total
    // reaches the row even when all three prices are zero.
    row.CTCTAL = Times(AfterUnitTotal(e), q);
}

ChangeRow NewChangeLineRow(const ChangeLineEntry &e, int level)
{
    ChangeRow row;
    // Assigns only the BoqRow part; the after-change fields are filled by the call below.
    static_cast<BoqRow &>(row) = NewLineRow(e.before, level);
    ApplyChangeLineEntry(row, e, level);
    return row;
}

ChangeLineEntry ChangeLineEntryOfRow(const ChangeRow &row)
{
    ChangeLineEntry e;
    e.before = LineEntryOfRow(row);
    e.material = row.PCTC11;
    e.labour = row.LCTC11;
    e.expense = row.SCTC11;
    // A directly typed total is not stored per unit, so it is divided back out: CTCTAL 5000 with
    // INO 4 gives 1250.
    e.total = AfterTotalTypedDirectly(e) ? PerUnit(row.CTCTAL, row.INO) : AfterUnitPriceTotal(e);
    return e;
}

ChangeLineEntry NewChangeLineEntry()
{
    return {};
}

int NextChangeFieldTag(int tag, bool beforeTotalEnabled, bool afterTotalEnabled)
{
    switch (tag) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return beforeTotalEnabled ? 6 : kChangeRemarkTag;
    case 6: case 10: return kChangeRemarkTag;
    case 7: return 8;
    case 8: return 9;
    case 9: return afterTotalEnabled ? 10 : kChangeRemarkTag;
    // 0 means no next field, as after the remark.
    default: return 0;
    }
}

} // namespace boq
