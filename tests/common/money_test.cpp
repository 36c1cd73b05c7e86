#include "money.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <vector>

namespace {
Money M(const char *s) { return *Money::parse(QString::fromLatin1(s)); }
}

TEST(Money, ParseAndPlainText)
{
    struct Case { const char *in; int64_t raw; const char *text; };
    const Case cases[] = {
        {"1234.5", 12345000, "1234.5"},
        {"-2", -20000, "-2"},
        {"0.33335", 3334, "0.3334"},  // ties to even at the fifth decimal
        {"0.33345", 3334, "0.3334"},
        {".5", 5000, "0.5"},
        {"12345678901234", 123456789012340000, "12345678901234"},
    };
    for (const Case &c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.in));
        ASSERT_TRUE(m) << c.in;
        EXPECT_EQ(m->raw(), c.raw) << c.in;
        EXPECT_EQ(m->toPlainText(), QString::fromLatin1(c.text)) << c.in;
    }
    for (const char *bad : {"", "-", "1.2.3", "1,000", "12a", "."})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad))) << bad;
}

TEST(Money, FromDoubleRoundsToFourDecimals)
{
    EXPECT_EQ(Money::fromDouble(0.00004).raw(), 0);
    EXPECT_EQ(Money::fromDouble(0.00016).raw(), 2);
    EXPECT_EQ(Money::fromDouble(-1234.5).raw(), -12345000);
    EXPECT_EQ(Money::fromDouble(999.99999999).raw(), 10000000);
}

// A double enters as the decimal it shows, over the whole range: scaled in
// double precision a third of the 14-digit and half of the 15-digit amounts
// came back a ten-thousandth low, and their whole-won cut a won low. Back out,
// a money value is the double nearest to it.
TEST(Money, FifteenDigitAmountsEnterAndLeaveExactly)
{
    const struct { double in; const char *money; } cases[] = {
        {456789012345678, "456789012345678"},
        {922337203685477, "922337203685477"},
        {-922337203685477, "-922337203685477"},
        {100000000000001, "100000000000001"},
        {473731512566543, "473731512566543"},
        {12345678901234.5, "12345678901234.5"},
        {0.1 + 0.2, "0.3"},
        {0.00015, "0.0002"},   // the fifth decimal's tie goes to the even neighbour
        {0.00025, "0.0002"},
        {1e-300, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.money);
        const Money m = Money::fromDouble(c.in);
        EXPECT_EQ(m, M(c.money));
        EXPECT_EQ(m.truncated(), M(c.money).truncated());
    }
    for (const char *whole : {"473731512566543", "922337203685477", "-562949953421311", "12345678901234.5"})
        EXPECT_EQ(M(whole).toDouble(), QString::fromLatin1(whole).toDouble()) << whole;
}

// Whatever way a double is turned into money, it must give the decimal the
// double shows, rounded half to even: amounts read back from the tables
// (whole ten-thousandths, most of them) and their neighbours one step off,
// near the 2^50 ten-thousandths where the exactness of a plain product ends,
// and values with a fifth decimal.
TEST(Money, EveryDoubleEntersAsTheDecimalItShows)
{
    std::mt19937_64 random(42);
    std::vector<double> values = {0.03, -0.03, 0.1 + 0.2, 2047500.5, 1e-5, 112589990684.2624, -112589990684.2623,
                                  112589990684.2625, 112589990684.26245, 0.00005, 0.00015, 12345.67895};
    for (int i = 0; i < 20000; ++i) {
        // Raw counts of every size, past 2^50 far into the doubles that are no counts.
        const int64_t raw = int64_t(random() >> (2 + i % 60)) * (i % 2 ? 1 : -1);
        const double v = Money::fromRaw(raw).toDouble();
        values.insert(values.end(), {v, std::nextafter(v, HUGE_VAL), std::nextafter(v, -HUGE_VAL)});
        values.push_back(double(int64_t(random() >> 20)) / 100000.0);
    }
    for (const double v : values) {
        char text[400];
        const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr;
        const auto expected = Money::parse(QString::fromLatin1(text, end - text));
        ASSERT_TRUE(expected) << std::string(text, end);
        EXPECT_EQ(Money::fromDouble(v), *expected) << std::string(text, end);
    }
}

TEST(Money, RoundingModes)
{
    using R = Money::Rounding;
    struct Case { const char *in; int places; R mode; const char *out; };
    const Case cases[] = {
        {"2.9", 0, R::Truncate, "2"},       {"-2.9", 0, R::Truncate, "-2"},
        {"2.5", 0, R::HalfEven, "2"},       {"3.5", 0, R::HalfEven, "4"},
        {"-2.5", 0, R::HalfEven, "-2"},     {"2.5", 0, R::HalfAway, "3"},
        {"-1234.6", 0, R::HalfAway, "-1235"},
        {"1234.56", 1, R::Truncate, "1234.5"},
        {"999.9991", 0, R::BiasTruncate, "1000"},
        {"999.999", 0, R::BiasTruncate, "1000"},
        {"999.99", 0, R::BiasTruncate, "999"},
        {"-999.9991", 0, R::BiasTruncate, "-1000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(M(c.in).rounded(c.places, c.mode), M(c.out)) << c.in << " @" << c.places;
}

TEST(Money, BiasedProductsOfTheBoqTable)
{
    using R = Money::Rounding;
    struct Case { const char *price, *qty; int places; const char *amount; };
    const Case cases[] = {
        {"1000", "-2.5", 0, "-2500"},
        {"333.3333", "3", 0, "1000"},
        {"333.3333", "-3", 0, "-1000"},
        {"333.33", "3", 0, "999"},
        {"100", "2", 0, "200"},
        {"1234.56", "1", 1, "1234.5"},
        {"1234.56", "1", 0, "1234"},
        {"0", "5", 0, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Money::product(M(c.price), M(c.qty), c.places, R::BiasTruncate), M(c.amount))
            << c.price << " x " << c.qty;
    // The material amount rounds the unit price first: Round(100.5) is 100.
    EXPECT_EQ(Money::product(M("100.5").roundedEven(), M("2"), 0, R::BiasTruncate), M("200"));
    EXPECT_EQ(Money::product(M("101.5").roundedEven(), M("2"), 0, R::BiasTruncate), M("204"));
}

TEST(Money, LargeAmountsStayExact)
{
    const Money big = M("12345678901.2345");
    EXPECT_EQ((big + big).toPlainText(), QStringLiteral("24691357802.469"));
    EXPECT_EQ(Money::product(big, M("100"), 0, Money::Rounding::Truncate).toPlainText(),
              QStringLiteral("1234567890123"));
}

TEST(Money, Quotient)
{
    EXPECT_EQ(*Money::quotient(M("1"), M("3")), M("0.3333"));
    EXPECT_EQ(*Money::quotient(M("2"), M("3")), M("0.6667"));
    EXPECT_EQ(*Money::quotient(M("-10"), M("4")), M("-2.5"));
    EXPECT_FALSE(Money::quotient(M("1"), M("0")));
}

TEST(Money, AResultBeyondTheRangeIsMarkedAndStaysMarked)
{
    using R = Money::Rounding;
    // The ends of the range are the mark, never a value that enters.
    EXPECT_FALSE(Money::parse(QStringLiteral("922337203685477.5807")));
    EXPECT_FALSE(Money::parse(QStringLiteral("-922337203685477.5807")));
    EXPECT_EQ(*Money::parse(QStringLiteral("922337203685477.5806")), Money::fromRaw(INT64_MAX - 1));
    EXPECT_FALSE(Money::parse(QStringLiteral("922337203685477.5808")));
    EXPECT_FALSE(Money::fits(9.223372036854776e14));
    EXPECT_EQ(Money::min(), -Money::max());

    struct Case { const char *what; Money got; bool marked; Money value; };
    const Money nearTop = M("922337203685477.4");
    const Case cases[] = {
        {"fromDouble(1e20)", Money::fromDouble(1e20), true, Money::max()},
        {"fromDouble(-1e20)", Money::fromDouble(-1e20), true, Money::min()},
        {"fromDouble(inf)", Money::fromDouble(HUGE_VAL), true, Money::max()},
        {"fromDouble(nan)", Money::fromDouble(std::nan("")), false, Money()},
        // Rounded to whole units: the last whole unit inside the range.
        {"rounded half away", nearTop.roundedAway(), false, M("922337203685477")},
        {"rounded half even", nearTop.roundedEven(), false, M("922337203685477")},
        {"negative rounded", (-nearTop).roundedAway(), false, M("-922337203685477")},
        {"rounded up past the last whole unit", M("922337203685477.5").roundedAway(), true, Money::max()},
        {"rounded even past it", (-M("922337203685477.5")).roundedEven(), true, Money::min()},
        {"rounding a mark", Money::max().rounded(0, R::BiasTruncate), true, Money::max()},
        {"sum", Money::max() + M("1"), true, Money::max()},
        {"difference", Money::min() - M("1"), true, Money::min()},
        // A sum that passed the end on its way is no figure, whatever follows.
        {"back inside", M("900000000000000") + M("900000000000000") - M("900000000000000"), true, Money::max()},
        {"mark minus five", Money::min() - M("5") + M("5"), true, Money::min()},
        {"negation of the lowest raw", -Money::fromRaw(INT64_MIN), true, Money::max()},
        {"units", Money::fromUnits(INT64_MAX / 1000), true, Money::max()},
        {"product", Money::product(M("1000000000000"), M("1000000"), 0, R::Truncate), true, Money::max()},
        {"negative product", Money::product(M("-100.5"), M("456789012345678"), 0, R::BiasTruncate), true,
         Money::min()},
        {"product of a mark", Money::product(Money::max(), M("0.5"), 0, R::Truncate), true, Money::max()},
        {"product at the top", Money::product(M("922337203685477"), M("1"), 0, R::Truncate), false,
         M("922337203685477")},
        {"quotient", *Money::quotient(M("922337203685477"), M("0.0001")), true, Money::max()},
        {"quotient of a mark", *Money::quotient(Money::max(), M("-2")), true, Money::min()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got.atLimit(), c.marked) << c.what;
        EXPECT_EQ(c.got, c.value) << c.what;
    }
    EXPECT_FALSE(M("1").atLimit());
}

TEST(Money, CheckedEntryRefusesValuesBeyondTheRange)
{
    struct Case { double in; bool fits; };
    const Case cases[] = {{1e14, true}, {-9.2e14, true}, {1e15, false}, {-1e15, false}, {1e20, false},
                          {HUGE_VAL, false}, {std::nan(""), false}};
    for (const Case &c : cases) {
        EXPECT_EQ(Money::fits(c.in), c.fits) << c.in;
        EXPECT_EQ(Money::fromDoubleChecked(c.in).has_value(), c.fits) << c.in;
    }
}
