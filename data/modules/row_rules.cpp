/*
 * Turns the stored prices and quantities of a row into Money, with whole amounts for item rows and
 * one decimal place for breakdown lines.
 */
#include "row_rules.h"

namespace row_rules {

namespace {
Money m(double v) { return Money::fromDouble(v); }
constexpr auto kBias = Money::Rounding::BiasTruncate;
} // namespace

Money itemMaterialAmount(double unitPrice, double quantity)
{
    return Money::product(m(unitPrice).roundedEven(0), m(quantity), 0, kBias);
}

Money itemAmount(double unitPrice, double quantity) { return Money::product(m(unitPrice), m(quantity), 0, kBias); }

// Rounded to two places first, then cut to one: a product of 10.096 becomes 10.10 and then 10.1,
// where cutting at once would give 10.0.
Money lineMaterialAmount(double unitPrice, double quantity)
{
    return Money::fromWide(Money::wideProduct(m(unitPrice), m(quantity)), 2, Money::Rounding::HalfAway).truncated(1);
}

Money lineAmount(double unitPrice, double quantity) { return Money::product(m(unitPrice), m(quantity), 1, kBias); }

Money unitPriceTotal(double material, double labour, double expense)
{
    return m(material).roundedEven(0) + m(labour) + m(expense);
}

Money quantityChange(double before, double after) { return (m(after) - m(before)).truncated(3); }

} // namespace row_rules
