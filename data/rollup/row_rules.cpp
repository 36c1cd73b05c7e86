#include "row_rules.h"

#include "decimal.h"

#include <algorithm>
#include <cmath>

namespace row_rules {

namespace {
Money m(double v) { return Money::fromDouble(v); }

using Wide = Money::Wide;
using Rounding = Money::Rounding;

// A quantity may carry more decimals than money (a breakdown line of 0.00125
// person-days): it enters a product at eight decimals, so the product of a
// four-decimal price and a quantity sits at twelve.
constexpr int kProductPlaces = 12;

// Beyond this a twelve-decimal product is far outside the money range;
// products are held there instead of overflowing 128 bits.
constexpr Wide kProductLimit = Wide(1) << 120;

Wide exactProduct(double unitPrice, double quantity)
{
    Wide p;
    if (!__builtin_mul_overflow(Wide(m(unitPrice).raw()), exactQuantity(quantity), &p) && p < kProductLimit &&
        p > -kProductLimit)
        return p;
    return (unitPrice < 0) != (quantity < 0) ? -kProductLimit : kProductLimit;
}

// A twelve-decimal product brought to money at `places` decimals (0..4).
// BiasTruncate adds 0.001 toward the sign of the product, then cuts.
Money fromProduct(Wide product, int places, Rounding mode)
{
    if (mode == Rounding::BiasTruncate) {
        product += (product >= 0 ? 1 : -1) * decimal::pow10(kProductPlaces - 3);
        mode = Rounding::Truncate;
    }
    const Wide q = decimal::divideRounded(product, decimal::pow10(kProductPlaces - places), mode);
    // A product beyond the money range is marked as such, never wraps.
    const Wide limit = Wide(Money::kMaxRaw - 1) / decimal::pow10(4 - places);
    if (q > limit) return Money::max();
    if (q < -limit) return Money::min();
    return Money::fromRaw(int64_t(q * decimal::pow10(4 - places)));
}

Money product(double unitPrice, double quantity, int places, Rounding mode)
{
    return fromProduct(exactProduct(unitPrice, quantity), places, mode);
}
} // namespace

Wide exactQuantity(double value)
{
    if (!std::isfinite(value)) return 0;
    // Held far beyond any quantity money can carry, and far inside 128 bits.
    const Wide limit = decimal::pow10(30);
    const auto q = decimal::fromDouble(value, 8, Rounding::HalfEven);
    if (!q) return value < 0 ? -limit : limit;
    return std::clamp(*q, -limit, limit);
}

Money itemMaterialAmount(double unitPrice, double quantity)
{
    return product(m(unitPrice).roundedEven(0).toDouble(), quantity, 0, Rounding::BiasTruncate);
}

Money itemAmount(double unitPrice, double quantity) { return product(unitPrice, quantity, 0, Rounding::BiasTruncate); }

Money itemAmountOfParts(double unit1, double qty1, double unit2, double qty2)
{
    // Each product is held far inside 128 bits, so is their sum.
    return fromProduct(exactProduct(unit1, qty1) + exactProduct(unit2, qty2), 0, Rounding::BiasTruncate);
}

Money itemMaterialAmountOfParts(double unit1, double qty1, double unit2, double qty2)
{
    return itemAmountOfParts(m(unit1).roundedEven(0).toDouble(), qty1, m(unit2).roundedEven(0).toDouble(), qty2);
}

Money lineMaterialAmount(double unitPrice, double quantity)
{
    return product(unitPrice, quantity, 2, Rounding::HalfAway).truncated(1);
}

Money lineAmount(double unitPrice, double quantity) { return product(unitPrice, quantity, 1, Rounding::BiasTruncate); }

Money unitPriceTotal(double material, double labour, double expense)
{
    return m(material).roundedEven(0) + m(labour) + m(expense);
}

Money quantityChange(double before, double after)
{
    // The difference at eight decimals, raised to the twelve of a product.
    return fromProduct((exactQuantity(after) - exactQuantity(before)) * decimal::pow10(4), 3, Rounding::Truncate);
}

} // namespace row_rules
