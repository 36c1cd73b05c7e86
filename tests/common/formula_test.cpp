#include "formula.h"
#include "money.h"

#include <gtest/gtest.h>

namespace {
QString L(const char *s) { return QString::fromLatin1(s); }
const char *const kBad = "???";
}

TEST(Formula, Values)
{
    struct Case { const char *formula, *value; };
    const Case cases[] = {
        {"2*3+4", "10"},
        {"2+3*4-5", "9"},
        {"10/4", "2.5"},
        {"1/3", "0.3333"},
        {"2/3", "0.6667"},
        {"2/3*3", "2.0001"},            // each step is rounded
        {"12.34567", "12.34567"},       // a single number is returned as written
        {"007", "007"},
        {"12.34567*1", "12.3457"},
        {"10-12+5", "3"},
        {"(1-3)*3", "-6"},
        {"1-5-2", "-6"},
        {"(1+(2*(3+4)+5)+6)", "26"},
        {"2*(1-3)", "-4"},              // the group's minus is the sign of -2
        {"5-(0-3)", "8"},
        {"(5)", "5"},
        {"(0-5)", "-5"},
        {"8/2/2", "2"},                 // left to right
        {"2*3/4", "1.5"},
        {"1-2*3", "-5"},
        {"0.00005*1", "0"},             // ties to even at four decimals
        {"0.00015*1", "0.0002"},
        {"0.00025*1", "0.0002"},
        {"1/8", "0.125"},
        {"1/16", "0.0625"},
        {"1/32", "0.0312"},             // 0.03125: the tie goes to the even neighbour
        {"3/32", "0.0938"},
        {"0.1+0.2", "0.3"},             // exact, no binary fractions
        {"1.1*1.1", "1.21"},
        {"10000000000*1000", "10000000000000"},
        {"922337203685477.5807*1", "922337203685477.5807"},
        {"123456789012.3456+0", "123456789012.3456"},  // every digit kept between steps
        {"0.000000000000000000001*1000", "0"},
        {"10000000000000000/100", "100000000000000"},   // only results must fit
        {"0.000000000000000000000000001*100000000000000000000000", "0.0001"},
        {"1/3000000", "0"},
        {"1/20000", "0"},               // 0.00005: the tie goes to the even 0
        {"3/20000", "0.0002"},
            };
    for (const Case &c : cases)
        EXPECT_EQ(CalcFormula(L(c.formula)), L(c.value)) << c.formula;
}

TEST(Formula, Rejected)
{
    const char *const cases[] = {
        // The grammar.
        "", "-5", "5*", ".5", "5.", "5(", "1,000", "12a", "+5", "5+", "(5", "5)",
        "(1+2)*(3+4)",      // two groups side by side
        "((1+2))",          // "(" directly followed by "("
        "()", "(.5)", "(5).", "2**3", "2*-3", "1 + 2", "x", "2^3", "(1+2))", "((1+2)",
        "\xEF\xBC\x92*3",   // a full-width digit is not a digit
        // A digit touching a group from outside.
        "2(3+4)", "(3+4)2", "1+2(3)", "(1+(2)3)",
        // Values that cannot be computed.
        "5/0", "5/(1-1)", "1.2.3*2", "1.2.3", "(1.2.3)", "0/0",
        "922337203685477.5807+0.0001",   // beyond the four-decimal range
        "1000000000000*1000000",
        "99999999999999999999",          // a single number no quantity can hold
        "(5*)", "(*5)", "(+5)", "(5-)",  // operators the grammar lets stand inside a group
    };
    for (const char *f : cases) {
        const QString formula = QString::fromUtf8(f);
        EXPECT_EQ(CalcFormula(formula), L(kBad)) << f;
    }
}

TEST(Formula, GrammarAlone)
{
    struct Case { const char *formula; bool bad; };
    const Case cases[] = {
        {"1", false}, {"(1)", false}, {"(-1)", false}, {"1.5*(2-3)", false},
        {"(1+(2))", true},      // "))" never stands in a formula
        {"1.2.3", false},       // a number's form is checked when computed
        {"2(3)", true}, {"(3)2", true}, {"(1)(2)", true}, {")1(", true},
    };
    for (const Case &c : cases) EXPECT_EQ(FormulaBad(L(c.formula)), c.bad) << c.formula;

    EXPECT_FALSE(ParensBad(L("((()))")));
    EXPECT_FALSE(ParensBad(L("no groups")));
    EXPECT_TRUE(ParensBad(L("()()")));
    EXPECT_TRUE(ParensBad(L("(()")));
    EXPECT_TRUE(ParensBad(L(")(")));
}

TEST(Formula, Steps)
{
    EXPECT_EQ(EvalParens(L("1+(2*(3+4))")), L("1+(2*7)"));
    EXPECT_EQ(EvalParens(L("2*(1-3)")), L("2*-2"));
    EXPECT_EQ(EvalParens(L("2*(1/0)")), L(kBad));
    EXPECT_EQ(EvalParens(L("12")), L("12"));

    EXPECT_EQ(EvalFlat(L("2*-2")), L("-4"));
    EXPECT_EQ(EvalFlat(L("-2*-2")), L("4"));
    EXPECT_EQ(EvalFlat(L("1--6")), L("7"));
    EXPECT_EQ(EvalFlat(L("-12.5")), L("-12.5"));
    EXPECT_EQ(EvalFlat(L("1---6")), L(kBad));

    struct Case { const char *left; char op; const char *right, *result; };
    const Case ops[] = {
        {"7", '*', "6", "42"}, {"7", '/', "2", "3.5"}, {"7", '+', "-8", "-1"}, {"7", '-', "8", "-1"},
        {"-1", '/', "3", "-0.3333"}, {"-2", '/', "3", "-0.6667"}, {"1", '/', "-0.00000001", "-100000000"},
        {"0.00001", '/', "0.00002", "0.5"}, {"123456789", '/', "0.0001", "1234567890000"},
        {"1", '%', "2", kBad}, {"1", '/', "0", kBad}, {"a", '+', "1", kBad},
    };
    for (const Case &c : ops)
        EXPECT_EQ(ApplyOp(L(c.left), QChar(c.op), L(c.right)), L(c.result)) << c.left << c.op << c.right;
}

TEST(Formula, AnyTextEndsInANumberOrTheMarker)
{
    // Random texts over the formula's own characters: every answer is "???"
    // or a number a quantity field can take.
    const QString alphabet = QStringLiteral("0123456789.+-*/()");
    uint32_t seed = 12345;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    for (int n = 0; n < 20000; ++n) {
        QString f;
        const int len = 1 + int(next() % 24);
        for (int i = 0; i < len; ++i) f += alphabet[int(next() % alphabet.size())];
        const QString v = CalcFormula(f);
        EXPECT_TRUE(v == L(kBad) || Money::parse(v)) << f.toStdString() << " -> " << v.toStdString();
    }
}
