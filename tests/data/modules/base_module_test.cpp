// The base-data module on the generated base database: the applied price
// of each price kind, the name search and the calculated fields.
#include "base_module.h"
#include "databases.h"
#include "display_format.h"
#include "locate.h"
#include "program_values.h"

#include <gtest/gtest.h>

namespace {

// Both sides of a comparison are held as Money, so expected amounts are matched as decimals and
// not as floating-point results.
Money units(double v) { return Money::fromDouble(v); }

TEST(AppliedPrice, EachKindAndItsFallback)
{
    // An empty price means the kind yields no price at all, which is kept apart from a price of 0.
    struct Case { int kind; double a, b, c; std::optional<double> price; };
    // Kinds 0, 1 and 2 take a, b and c in turn. When the chosen source is 0 they fall back to the
    // lowest non-zero of the others: kind 1 with 900, 0, 1000 gives 900. Kind 3 agrees with the
    // lowest non-zero source and kind 4 with the highest; numbers outside 0 to 4 give no price.
    const Case cases[] = {
        {0, 0, 1200, 1100, 1100},   // source A empty: the lowest non-zero
        {0, 0, 0, 0, 0},
        {0, 1300, 1200, 1100, 1300},
        {1, 900, 0, 1000, 900},
        {1, 900, 950, 1000, 950},
        {2, 900, 800, 0, 800},
        {3, 0, 500, 300, 300},
        {4, 1000, 0, 900, 1000},
        {5, 1000, 0, 900, std::nullopt},
        {-1, 1000, 0, 900, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto p = AppliedPrice(c.kind, units(c.a), units(c.b), units(c.c));
        // This has to come first: *c.price below is read only when p holds a value, and the
        // assertion has tied the two together.
        ASSERT_EQ(p.has_value(), c.price.has_value()) << c.kind;
        if (p) {
            EXPECT_EQ(*p, units(*c.price)) << c.kind << " " << c.a << " " << c.b << " " << c.c;
        }
    }
}

TEST(LikeContains, EscapesWildcards)
{
    EXPECT_EQ(db::LikeContains(QStringLiteral("철근")), QStringLiteral("%철근%"));
    // The percent sign, the underscore and the backslash each get a backslash in front, while the
    // two outer percent signs stay live as the wildcards of "contains". An unescaped backslash
    // would turn the character after it into an escaped one.
    EXPECT_EQ(db::LikeContains(QStringLiteral("10%_a\\b")), QStringLiteral("%10\\%\\_a\\\\b%"));
}

// Each test starts from a freshly installed base database with the name, specification and price
// tables emptied, so the lists hold only rows the test stored itself. Other tables keep their
// generated contents and have to be cleared by the test that uses them.
class BaseModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        bm = std::make_unique<TdBMf>();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a module
        // without a database.
        ASSERT_TRUE(bm->OpenBaseDb(testing_support::baseDbPath()));
        run("DELETE FROM PNAME");
        run("DELETE FROM PSTAN");
        run("DELETE FROM PCOSTA");
        // PriceKind is a global that outlives the module; a test that leaves it at another kind
        // would otherwise change the prices of the next one.
        PriceKind = 0;
    }
    void TearDown() override { bm.reset(); }
    // Each call is a transaction of its own and is committed before it returns, so whatever the
    // module opens afterwards can see the row.
    void run(const QString &sql, const QVariantList &params = {})
    {
        db::Transaction t(bm->iDatabase());
        t.start();
        bm->iDatabase().executeImmediate(t, sql, params);
        t.commit();
    }
    // The second code also serves as the order number ODRF. The search index is passed apart from
    // the name because the two may differ, as in "할증 10%" and "할증10%".
    void name(int c1, int c2, const QString &pname, const QString &index, int ctg, const QString &tag = "F")
    {
        run("INSERT INTO PNAME (PCODE1, PCODE2, PNAME, PINDX, CTG, ODRF, TAG) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {c1, c2, pname, index, ctg, c2, tag});
    }
    // A specification and its three source prices lie in two tables under the same key (1, 2, c3).
    // Tests that need its name must therefore store name 1-2.
    void spec(int c3, const QString &stan, double a, double b, double c, const QString &mve = "F")
    {
        run("INSERT INTO PSTAN (PCODE1, PCODE2, PCODE3, PSTAN, PUNIT, TAG, MVE, ODRF) VALUES (1, 2, ?, ?, 'M3', 'F', ?, ?)",
            {c3, stan, mve, c3});
        run("INSERT INTO PCOSTA (PCODE1, PCODE2, PCODE3, PCSTA, PCSTB, PCSTC) VALUES (1, 2, ?, ?, ?, ?)",
            {c3, a, b, c});
    }
    QStringList names()
    {
        QStringList out;
        for (int i = 0; i < bm->TPname.rowCount(); ++i) out << bm->TPname.textAt(i, bm->TPname.fieldIndex(u"PNAME"));
        return out;
    }

    std::unique_ptr<TdBMf> bm;
};

TEST_F(BaseModule, SearchTextMatchesLiterally)
{
    // The index has no blank here, which is why searching "증1" finds this row: the name itself
    // reads "증 1" at that place.
    name(1, 1, "할증 10%", "할증10%", 0);
    name(1, 2, "할증 100", "할증100", 0);
    name(1, 3, "A_B", "A_B", 1);
    name(1, 4, "AXB", "AXB", 2);
    name(2, 5, "철근 D10", "철근 D10", 0);
    // Its index contains "철근", so only the tag M can keep this row out of that search.
    name(2, 6, "숨김", "철근 숨김", 0, "M");
    struct Case { const char *search; int kind, category; QStringList found; };
    // The order of the names counts as well: "A" must list AXB before A_B, although their codes
    // are 4 and 3.
    const Case cases[] = {
        {"10%", 0, 0, {"할증 10%"}},
        {"_", 0, 0, {"A_B"}},
        {"증1", 0, 0, {"할증 10%", "할증 100"}},
        {"근 D", 0, 0, {"철근 D10"}},          // inner blank as typed
        {"철근", 0, 0, {"철근 D10"}},           // hidden names never appear
        {"   ", 2, 0, {"철근 D10"}},            // blanks only: the kind applies
        {"", 0, 3, {"AXB"}},                    // category "경비" lists CTG 2
        {"A", 2, 3, {"AXB", "A_B"}},            // a search ignores kind and category
    };
    for (const Case &c : cases) {
        bm->LoadNameList(QString::fromUtf8(c.search), c.kind, c.category);
        EXPECT_EQ(names(), c.found) << c.search;
    }
    // These lines read the list left by the last case, AXB (CTG 2) above A_B (CTG 1). odrNo is the
    // row's position counted from 1, not its stored order: A_B was stored with order 3 and shows
    // 2.
    EXPECT_EQ(bm->TPname.displayText(0, bm->TPname.fieldIndex(u"mGbn")), QStringLiteral("장비"));
    EXPECT_EQ(bm->TPname.displayText(1, bm->TPname.fieldIndex(u"mGbn")), QStringLiteral("대가"));
    EXPECT_EQ(bm->TPname.textAt(1, bm->TPname.fieldIndex(u"odrNo")), QStringLiteral("2"));
}

TEST_F(BaseModule, SpecificationPricesByPriceKind)
{
    spec(1, "25-210-12", 0, 1200, 1100);
    spec(2, "25-240-15", 1000, 0, 900, "T");
    spec(3, "없음", 0, 0, 0);
    bm->OpenStanList(1, 2);
    Dataset &st = bm->TPstan;
    const int tcstt = st.fieldIndex(u"TCSTT");
    EXPECT_FALSE(st.valueAt(0, tcstt).isValid());   // no name list open: no price
    // The name is stored and loaded after the specification list was opened, and that list is not
    // reopened: its price column must pick up the name list by itself.
    name(1, 2, "레미콘", "레미콘", 0);
    bm->LoadNameList({}, 1, 0);
    struct Case { int kind; QStringList prices; };
    // Row by row for kind 0: source A is empty, so the lower of 1,200 and 1,100; then A itself,
    // 1,000; then nothing, as all three are 0. For kind 1 the second row has no B and falls back
    // to 900.
    const Case cases[] = {{0, {"1,100", "1,000", ""}}, {1, {"1,200", "900", ""}}, {4, {"1,200", "1,000", ""}},
                          {9, {"", "", ""}}};
    for (const Case &c : cases) {
        // Only the global changes between cases, so the price has to be calculated when it is
        // read, not when the list is opened.
        PriceKind = c.kind;
        QStringList shown;
        for (int i = 0; i < st.rowCount(); ++i) shown << st.displayText(i, tcstt);
        EXPECT_EQ(shown, c.prices) << c.kind;
    }
    EXPECT_EQ(st.textAt(0, st.fieldIndex(u"odrNo")), QStringLiteral("1"));
    // The second row was stored with MVE "T", and the mark takes the place of its number.
    EXPECT_EQ(st.textAt(1, st.fieldIndex(u"odrNo")), QStringLiteral("▶"));
    EXPECT_TRUE(LocateRow(&st, QStringLiteral("PSTAN"), QStringLiteral("없음")));
    EXPECT_EQ(st.recNo(), 2);
    // All rows share the unit M3, so PCODE3 decides. The match lies above the current row 2, which
    // shows that the search is not limited to the rows below.
    EXPECT_TRUE(LocateRow2(&st, QStringLiteral("PCODE3"), QStringLiteral("PUNIT"), QStringLiteral("1"),
                           QStringLiteral("M3")));
    EXPECT_EQ(st.recNo(), 0);
}

TEST_F(BaseModule, StandardLabourQuantitiesWithTheirTrades)
{
    // SetUp does not empty this table.
    run("DELETE FROM PNOMU");
    // A trade is itself a specification under codes 0 and 1; LCODE 7 in PNOMU refers to its
    // PCODE3, and its rate is LCOST in PCOSTA.
    run("INSERT INTO PSTAN (PCODE1, PCODE2, PCODE3, PSTAN, TAG, MVE, ODRF) VALUES (0, 1, 7, '보통인부', 'T', 'F', 1)");
    run("INSERT INTO PCOSTA (PCODE1, PCODE2, PCODE3, LCOST) VALUES (0, 1, 7, 100000)");
    run("INSERT INTO PNOMU (LCODE, INO, PCODE1, PCODE2, PCODE3, TAG) VALUES (7, 0.00125, 1, 2, 3, 'T')");
    // No trade 9 is stored. The line must still be listed, so the lookup of the trade may not drop
    // rows without a match.
    run("INSERT INTO PNOMU (LCODE, INO, PCODE1, PCODE2, PCODE3, TAG) VALUES (9, 2, 1, 2, 3, 'T')");
    bm->OpenPeople(1, 2, 3);
    Dataset &ds = bm->iTpeopl;
    ASSERT_EQ(ds.rowCount(), 2);
    // A standard quantity keeps its fifth decimal in the labour cost per unit.
    EXPECT_EQ(ds.text(u"mLnme"), QStringLiteral("보통인부"));
    EXPECT_EQ(ds.asMoney(u"mLCst"), units(100000));
    // 100,000 × 0.00125 = 125; a quantity held to four decimals would give 120 or 130.
    EXPECT_EQ(ds.asMoney(u"mLmny"), units(125));
    // A trade that is gone has no name and costs nothing.
    ds.next();
    EXPECT_EQ(ds.text(u"mLnme"), QString());
    EXPECT_EQ(ds.asMoney(u"mLmny"), units(0));
}

TEST_F(BaseModule, BreakdownUnitPricesAndCodeText)
{
    // DETAIL rows are stored below without first and second codes; 1 and 2 reach the code text
    // N001-002-123 from this name.
    name(1, 2, "콘크리트타설", "콘크리트타설", 1);
    bm->LoadNameList({}, 1, 0);
    bm->connection().connectWork();
    db::Database &work = bm->mDatabase();
    db::Transaction t(work);
    t.start();
    work.executeImmediate(t, "DELETE FROM DETAIL");
    // Two lines of specification 123: material with a labour rate, labour.
    work.executeImmediate(t,
        "INSERT INTO DETAIL (PCODE3, PODR, INO, PCSTT, LCOST, SCSTT, PRT1, PRT2, PRT3, LRT1, LRT2, LRT3, SRT1, SRT2, "
        "SRT3, TAG) VALUES (123, 1, ?, ?, 0, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 'P')",
        {3.0, 333.3333, 0.1});
    // The rate SRT1 applies to this line's own labour: 0.5 × 150,000 = 75,000, and 3 % of it is
    // the 2,250 expected as expenses.
    work.executeImmediate(t,
        "INSERT INTO DETAIL (PCODE3, PODR, INO, PCSTT, LCOST, SCSTT, PRT1, PRT2, PRT3, LRT1, LRT2, LRT3, SRT1, SRT2, "
        "SRT3, TAG) VALUES (123, 1, ?, 0, ?, 0, 0, 0, 0, 0, 0, 0, ?, 0, 0, 'L')",
        {0.5, 150000.0, 0.03});
    // A line tagged R stays out of the sums; counted, it would add 99,999 to the material price.
    work.executeImmediate(t, "INSERT INTO DETAIL (PCODE3, PODR, INO, PCSTT, TAG) VALUES (123, 1, 1, 99999, 'R')");
    // Specification 124: a rate of an eighth of a per cent.
    work.executeImmediate(t,
        "INSERT INTO DETAIL (PCODE3, PODR, INO, PCSTT, LCOST, SCSTT, PRT1, PRT2, PRT3, LRT1, LRT2, LRT3, SRT1, SRT2, "
        "SRT3, TAG) VALUES (124, 2, 1, 1000000, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, 'P')",
        {0.00125});
    // Specification 125: a labour line of 0.00125 person-days.
    work.executeImmediate(t,
        "INSERT INTO DETAIL (PCODE3, PODR, INO, PCSTT, LCOST, SCSTT, PRT1, PRT2, PRT3, LRT1, LRT2, LRT3, SRT1, SRT2, "
        "SRT3, TAG) VALUES (125, 3, 0.00125, 0, 150000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'L')");
    // OpenTdStan is not handed this transaction, so the lines must be committed before it reads
    // them.
    t.commit();
    bm->OpenTdStan();
    Dataset &ds = bm->TdStan;
    // Five lines make three rows, one for each PCODE3.
    ASSERT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.text(u"PETC"), QStringLiteral("N001-002-123"));
    // Exact sums cut to whole units: 999.9999 stays 999, 75,000 + 99.99999
    // stays 75,099 (rounding the sum to four decimals first would give 75,100).
    EXPECT_EQ(ds.asMoney(u"PCOST"), units(999));
    EXPECT_EQ(ds.asMoney(u"LCOST"), units(75099));
    EXPECT_EQ(ds.asMoney(u"SCOST"), units(2250));
    // The total adds the parts after each was cut: 999 + 75,099 + 2,250. Adding the exact sums
    // first would give 78,349.
    EXPECT_EQ(ds.asMoney(u"TCSTT"), units(78348));
    // Rates keep every decimal they were given: 1,000,000 + 0.125 % of it.
    ds.next();
    EXPECT_EQ(ds.asMoney(u"PCOST"), units(1001250));
    // And quantities every decimal they were given: 187.5 cut to 187.
    ds.next();
    EXPECT_EQ(ds.asMoney(u"LCOST"), units(187));
}

} // namespace
