// What the tools compute without their windows: the calculator's exact
// arithmetic, the help address check and the offered characters.
#include "calculator_engine.h"
#include "cp949.h"
#include "symbol_table.h"
#include "tool_kit.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Keys: digits, ".", "+-*/", "=", n (negate), b (backspace), e (CE), c (C).
QString run(const char *keys)
{
    // A new engine for each key sequence, so no pending operator or error carries over from one
    // case to the next.
    CalculatorEngine e;
    using Op = CalculatorEngine::Op;
    for (const char *k = keys; *k; ++k) {
        switch (*k) {
        case '.': e.point(); break;
        case '+': e.operation(Op::Add); break;
        case '-': e.operation(Op::Subtract); break;
        case '*': e.operation(Op::Multiply); break;
        case '/': e.operation(Op::Divide); break;
        case '=': e.equals(); break;
        case 'n': e.negate(); break;
        case 'b': e.backspace(); break;
        case 'e': e.clearEntry(); break;
        case 'c': e.clear(); break;
        // Whatever is not listed above is sent as a digit, so the sequences may hold no other
        // characters: a stray 'x' would arrive as 'x' - '0' = 72.
        default: e.digit(*k - '0');
        }
    }
    return e.display();
}

} // namespace

TEST(Calculator, KeySequences)
{
    const QString divByZero = QStringLiteral("0으로 나눌 수 없습니다.");
    const QString overflow = QStringLiteral("계산 범위를 넘었습니다.");
    struct Case {
        const char *keys;
        QString want;
    };
    // Results keep four decimals, ties going to the even digit: 0.0003*0.5 = 0.00015 becomes
    // 0.0002, and 0.0005*0.5 = 0.00025 also becomes 0.0002, where rounding half up would give
    // 0.0003. Entry stops at 14 digits, but results may be longer: 899,999,999,999,991 fits, while
    // adding 99,999,999,999,999 to it gives 999,999,999,999,990 and overflows. The largest 64-bit
    // integer scaled by 10,000, about 922,337,203,685,477, lies between the two. With "5+=" the
    // shown 5 serves as the second operand too.
    const Case cases[] = {
        {"", QStringLiteral("0")},
        {"12+3=", QStringLiteral("15")},
        {"2+3*4=", QStringLiteral("20")},               // left to right
        {"0.1+0.2=", QStringLiteral("0.3")},            // no binary residue
        {"1/3=", QStringLiteral("0.3333")},
        {"2/3=", QStringLiteral("0.6667")},
        {"0.0003*0.5=", QStringLiteral("0.0002")},      // tie to even
        {"0.0005*0.5=", QStringLiteral("0.0002")},
        {"1.5*1.5=", QStringLiteral("2.25")},
        {"1234567*1000=", QStringLiteral("1,234,567,000")},
        {"3-5=", QStringLiteral("-2")},
        {"5+-3=", QStringLiteral("2")},                 // a second operator replaces the first
        {"5+=", QStringLiteral("10")},
        {"3n", QStringLiteral("-3")},
        {"3=n", QStringLiteral("-3")},
        {"12b", QStringLiteral("1")},
        {"1b", QStringLiteral("0")},
        {"5.", QStringLiteral("5.")},
        {"5.*2=", QStringLiteral("10")},
        {"1.23456", QStringLiteral("1.2345")},          // four decimals at most
        {"00012", QStringLiteral("12")},
        {"1234567890123456789", QStringLiteral("12,345,678,901,234")},
        {"7+8e2=", QStringLiteral("9")},
        {"7+8c", QStringLiteral("0")},
        {"5/0=", divByZero},
        {"5/0=7", QStringLiteral("7")},                 // the next digit starts afresh
        {"5/0=+", divByZero},
        {"99999999999999*99999999999999=", overflow},
        {"99999999999999*100000=", overflow},
        {"99999999999999*9=", QStringLiteral("899,999,999,999,991")},
        {"99999999999999+99999999999999=", QStringLiteral("199,999,999,999,998")},
        {"99999999999999*9=*2=", overflow},
        {"99999999999999*9=+99999999999999=", overflow},
        {"1/0.0001=", QStringLiteral("10,000")},
    };
    for (const Case &c : cases) EXPECT_EQ(run(c.keys), c.want) << c.keys;
}

// The value carries no thousands separators, unlike the display: 1234*3 is 3702 here. After an
// error there is no value at all, so a caller cannot mistake the failure for a zero.
TEST(Calculator, ValueIsThePlainNumberShown)
{
    CalculatorEngine e;
    for (int d : {1, 2, 3, 4}) e.digit(d);
    e.operation(CalculatorEngine::Op::Multiply);
    e.digit(3);
    e.equals();
    // Has to be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(e.value().has_value());
    EXPECT_EQ(e.value()->toPlainText(), QStringLiteral("3702"));
    // Goes on from the result 3702 without a clear, so the error must also wipe out a value that
    // was valid before.
    e.operation(CalculatorEngine::Op::Divide);
    e.digit(0);
    e.equals();
    EXPECT_TRUE(e.hasError());
    EXPECT_EQ(e.value(), std::nullopt);
}

TEST(Calculator, GroupsThousands)
{
    // Grouping works on text, not on a number, so the point in "1000." survives while the user is
    // still typing decimals. The sign and the fraction take no part in the grouping, and "123456"
    // checks that a full leading group gets no comma in front.
    const std::pair<const char *, const char *> cases[] = {
        {"0", "0"}, {"123", "123"}, {"1234", "1,234"}, {"-1234567.5", "-1,234,567.5"},
        {"1000.", "1,000."}, {"-0.25", "-0.25"}, {"123456", "123,456"},
    };
    for (const auto &[in, want] : cases) EXPECT_EQ(GroupThousands(QString::fromLatin1(in)), QString::fromLatin1(want)) << in;
}

TEST(HelpUrl, OnlyWebAddressesAreOpened)
{
    struct Case {
        const char *text;
        const char *url; // empty: refused
    };
    const Case cases[] = {
        {"http://help.example/help/jaxownt/a.htm", "http://help.example/help/jaxownt/a.htm"},
        {"HTTPS://help.example/help/jaxownt/a.htm", "https://help.example/help/jaxownt/a.htm"},
        {"help.example/help/jaxownt/a.htm", "http://help.example/help/jaxownt/a.htm"},
        {" http://help.example:8080/help/jaxownt/a.htm ", "http://help.example:8080/help/jaxownt/a.htm"},
        {"a.htm", ""},
        {"", ""},
        {"file:///etc/help/jaxownt/a.htm", ""},
        {"javascript:alert(1)", ""},
        {"http:///help/jaxownt/a.htm", ""},
        {"smb://server/share/help/jaxownt/a.htm", ""},
    };
    for (const Case &c : cases) {
        const HelpUrlCheck check = CheckHelpUrl(QString::fromUtf8(c.text));
        if (*c.url) {
            EXPECT_TRUE(check.ok()) << c.text << ": " << check.error.toStdString();
            EXPECT_EQ(check.url.toString(), QString::fromUtf8(c.url)) << c.text;
        } else {
            EXPECT_FALSE(check.ok()) << c.text;
        }
    }
}

TEST(SymbolTable, EveryCharacterFitsADocumentRecord)
{
    // Kept across all groups, so a character offered in two different groups is caught as well as
    // one repeated within a group.
    QSet<QString> seen;
    for (const SymbolGroup &g : SymbolGroups()) {
        EXPECT_FALSE(g.symbols.isEmpty()) << g.title.toStdString();
        for (const QString &s : g.symbols) {
            // Counted in code points, because QString::size() counts UTF-16 units and would give 2
            // for a single character outside the basic plane.
            EXPECT_EQ(s.toUcs4().size(), 1) << s.toStdString();
            const QByteArray bytes = cp949::encode(s);
            // Two bytes rules out plain ASCII, which takes one byte in CP949.
            EXPECT_EQ(bytes.size(), 2) << s.toStdString();
            // The way back catches a character that was replaced by something else when encoded,
            // which the length alone would not show.
            EXPECT_EQ(cp949::decode(bytes), s) << s.toStdString();
            EXPECT_FALSE(seen.contains(s)) << "twice: " << s.toStdString();
            seen.insert(s);
        }
    }
}
