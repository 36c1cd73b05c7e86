// The money rules of BOQ rows and breakdown lines.
#include "row_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace row_rules;

// Expected amounts are written as text so that fifteen-digit values and tenths are exact. The text
// must be a valid amount, as the parsed result is used without a check.
Money units(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

TEST(RowRules, AmountsOfItemsAndLines)
{
    struct Case {
        const char *what;
        // The rule takes the unit price first and the quantity second; the types would not reveal
        // a swap.
        Money (*rule)(double, double);
        double unit, qty;
        const char *expected;
    };
    // itemAmount lifts 333.3333 × 3 = 999.9999 to 1,000 but cuts 999.99 to 999, so it rounds at a
    // finer place before cutting. itemMaterialAmount rounds the unit price half to even before
    // multiplying: 100.5 becomes 100 and gives 200, while 101.5 becomes 102 and gives 204. The
    // line rules keep one decimal: 1,000 × 0.00135 = 1.35 gives 1.3.
    const Case cases[] = {
        {"negative quantity, bias subtracted", itemAmount, 1000, -2.5, "-2500"},
        {"a product just under a unit goes over", itemAmount, 333.3333, 3, "1000"},
        {"the same below zero", itemAmount, 333.3333, -3, "-1000"},
        {"a product a hundredth under stays under", itemAmount, 333.33, 3, "999"},
        {"material unit price rounded half to even", itemMaterialAmount, 100.5, 2, "200"},
        {"the other half", itemMaterialAmount, 101.5, 2, "204"},
        {"item labour to whole units", itemAmount, 1234.56, 1, "1234"},
        {"line labour to tenths", lineAmount, 1234.56, 1, "1234.5"},
        {"line labour, negative", lineAmount, 1234.56, -1, "-1234.5"},
        {"line material: two decimals, then tenths", lineMaterialAmount, 1234.56, 1, "1234.5"},
        {"line material rounds at hundredths first", lineMaterialAmount, 0.995, 1, "1"},
        {"line material: 999.9999 shows as 1,000.00, so 1000.0", lineMaterialAmount, 333.3333, 3, "1000"},
        {"line material cut at tenths", lineMaterialAmount, 12.34, 3, "37"},
        {"ten billion stays exact", itemMaterialAmount, 1000000, 10000, "10000000000"},
        {"a quantity keeps its fifth decimal: line labour", lineAmount, 150000, 0.00125, "187.5"},
        {"the same on an item row", itemAmount, 150000, 0.00125, "187"},
        {"line material of a fifth-decimal quantity", lineMaterialAmount, 1000, 0.00135, "1.3"},
        {"item material of a fifth-decimal quantity", itemMaterialAmount, 100000, 0.00125, "125"},
        // The widest amounts a record holds, exact at every rounding place: a
        // stored double is read as the decimal it shows, never scaled in double
        // precision (456,789,012,345,678 × 10,000 is no double and came back a won low).
        {"item row", itemAmount, 456789012345678, 1, "456789012345678"},
        {"item row at the top of the range", itemAmount, 922337203685477, 1, "922337203685477"},
        {"item row, negative", itemAmount, -456789012345678, 1, "-456789012345678"},
        {"item row of a fifteen-digit quantity", itemAmount, 1, 876543210987654, "876543210987654"},
        {"item row, one won over a round figure", itemAmount, 100000000000001, 1, "100000000000001"},
        {"item material", itemMaterialAmount, 922337203685477, 1, "922337203685477"},
        {"item material, its half rounded to even first", itemMaterialAmount, 45678901234567.5, 1, "45678901234568"},
        {"breakdown line", lineAmount, 922337203685477, 1, "922337203685477"},
        {"breakdown line at tenths", lineAmount, 12345678901234.5, 1, "12345678901234.5"},
        {"breakdown line material", lineMaterialAmount, 456789012345678, 1, "456789012345678"},
        {"breakdown line material, negative", lineMaterialAmount, 922337203685477, -1, "-922337203685477"},
    };
    // The case's own text is printed, since one line checks all the rules.
    for (const Case &c : cases) EXPECT_EQ(c.rule(c.unit, c.qty), units(c.expected)) << c.what;
}

TEST(RowRules, UnitTotalAndQuantityChange)
{
    // Only the first argument, the material price, is rounded before adding: 100.5 becomes 100,
    // and 100 + 20.25 + 3 = 123.25, not 123.75.
    EXPECT_EQ(unitPriceTotal(100.5, 20.25, 3), units("123.25"));
    EXPECT_EQ(unitPriceTotal(101.5, 0, 0), units("102"));
    // A fifteen-digit labour price must pass through the sum unchanged.
    EXPECT_EQ(unitPriceTotal(0, 456789012345678, 0), units("456789012345678"));
    // The change is the second quantity less the first, cut to three decimals: 2.2345 − 1.5 =
    // 0.7345 gives 0.734. The swapped pair below shows that the cut goes towards zero, as −0.7345
    // gives −0.734.
    EXPECT_EQ(quantityChange(1.5, 2.2345), units("0.734"));
    EXPECT_EQ(quantityChange(2.2345, 1.5), units("-0.734"));
    EXPECT_EQ(quantityChange(1, 1.99995), units("0.999"));   // cut, never rounded up first
}

} // namespace
