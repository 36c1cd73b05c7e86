/*
 * Tests the price list file and the comparison that builds a price list from the material rows of
 * the work database. The plain tests call the merge, save and load functions directly, while the
 * database tests insert rows into the work tables and let Build collect them. From there rows pass
 * through Remove in memory and reach the file at PriceListPath() by Save. That file is the state
 * the database tests share, so it is deleted before each of them.
 */
#include "price_comparison.h"

#include "test_support.h"
#include "workbench_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace workbench;

namespace {

// Each price column gets its own offset so that a swapped column shows: price 100 gives PCSTA 101,
// PCSTB 102 and PCSTC 103. The codes k1..k3 go to ICD1..ICD3 on "S" rows but to ACODE, BCODE and
// SCODE on the others.
BoqRow Material(const char *abfs, int k1, int k2, int k3, double price, const char *name = "이형철근")
{
    BoqRow r = Item(0, 0, 0, "P", 1, 1, price);
    r.ABFS = QString::fromLatin1(abfs);
    r.NAME = QString::fromUtf8(name);
    r.STAN = QStringLiteral("D%1").arg(k3);
    r.UNIT = QStringLiteral("TON");
    r.PCSTA = price + 1;
    r.PAGEA = QStringLiteral("12");
    r.PCSTB = price + 2;
    r.PAGEB = QStringLiteral("34");
    r.PCSTC = price + 3;
    if (r.ABFS == QStringLiteral("S")) {
        r.ACODE = 1;
        r.ICD1 = k1, r.ICD2 = k2, r.ICD3 = k3;
    } else {
        r.ICD1 = 9, r.ICD2 = 9, r.ICD3 = 9;   // the breakdown's key
        r.ACODE = k1, r.BCODE = k2, r.SCODE = k3;
    }
    return r;
}

PriceRow Row(int k3, double price)
{
    PriceRow r;
    r.NAME = QStringLiteral("자재");
    r.ICD1 = 1;
    r.ICD3 = k3;
    r.PCST11 = price;
    return r;
}

std::vector<double> Prices(const std::vector<PriceRow> &rows)
{
    std::vector<double> out;
    for (const PriceRow &r : rows) out.push_back(r.PCST11);
    return out;
}

} // namespace

// The result is ordered by code, not by input. Within a list the first row wins (20 over 21, 30
// over 31), and the first list wins over the second (10 over 11).
TEST(PriceList, OneRowPerSpecificationTheFirstGiven)
{
    const auto rows = OnePerSpecification({Row(2, 20), Row(1, 10), Row(2, 21)}, {Row(3, 30), Row(1, 11), Row(3, 31)});
    EXPECT_EQ(Prices(rows), (std::vector<double>{10, 20, 30}));
    EXPECT_TRUE(OnePerSpecification({}, {}).empty());
}

TEST(PriceList, FileKeepsEveryFieldExactly)
{
    PriceRow odd;
    // Tab and newline separate fields and rows in the file and the backslash starts an escape, so
    // a text holding all three survives only if it is escaped on save and restored on load.
    odd.NAME = QStringLiteral("탭\t와\\역슬래시\n줄");
    odd.STAN = QStringLiteral("D13");
    odd.UNIT = QStringLiteral("TON");
    odd.PCST11 = 0.1 + 0.2;   // not a short decimal
    odd.PCSTA = 1234567.891;
    odd.PAGEA = QStringLiteral("p 12");
    odd.PCSTB = -5;
    odd.PCSTC = 1e15;
    odd.ICD1 = 7, odd.ICD2 = -1, odd.ICD3 = 123456;
    const std::vector<PriceRow> rows{odd, Row(1, 0), PriceRow{}};

    const QString path = testing_support::programFolder() + QStringLiteral("lists/sub/p.cds");
    QString error;
    ASSERT_TRUE(SavePriceList(path, rows, &error)) << error.toStdString();
    const auto back = LoadPriceList(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, rows);

    // Saving an empty list over the three rows must leave a readable file with none, not the old
    // content.
    ASSERT_TRUE(SavePriceList(path, {}));
    EXPECT_EQ(LoadPriceList(path)->size(), 0u);
}

TEST(PriceList, DamagedOrForeignFilesAreRefused)
{
    const QString path = testing_support::programFolder() + QStringLiteral("bad.cds");
    // In order: no content, a foreign first line, another version number, a row with too few
    // fields, a price that is not a number, and an unknown escape in an otherwise complete row.
    const QByteArray cases[] = {
        "",
        "something else\n",
        "JaxoPriceList\t2\n",
        "JaxoPriceList\t1\na\tb\n",
        "JaxoPriceList\t1\nn\ts\tu\tx\t0\t\t0\t\t0\t1\t2\t3\n",
        "JaxoPriceList\t1\nn\\q\ts\tu\t1\t0\t\t0\t\t0\t1\t2\t3\n",
    };
    for (const QByteArray &content : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        QString error;
        EXPECT_FALSE(LoadPriceList(path, &error)) << content.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(LoadPriceList(path + QStringLiteral(".missing")));
}

// ---- on the work database --------------------------------------------------

class PriceComparisonDb : public WorkbenchFixture {
protected:
    void SetUp() override
    {
        WorkbenchFixture::SetUp();
        // Build reads a list it finds at this path, so one left by an earlier test would change
        // the outcome of the next.
        QFile::remove(PriceListPath());
    }
};

TEST_F(PriceComparisonDb, OneRowPerMaterialSpecificationOfItemsAndBreakdowns)
{
    // The next three rows must stay out: two whose RECV equals their full price, and one whose TAG
    // is not "P". Eight rows go in and three come out.
    BoqRow supplied = Material("S", 1, 1, 4, 400);
    supplied.RECV = 400;
    supplied.PCST11 = 0;
    BoqRow suppliedLine = Material("X", 1, 1, 5, 500);
    suppliedLine.RECV = 500;
    BoqRow other = Material("S", 1, 1, 6, 600);
    other.TAG = QStringLiteral("C");
    insert(std::vector<BoqRow>{
        Material("X", 1, 1, 1, 111, "라인가격"),  // also an item: the item's prices win
        Material("S", 1, 1, 1, 100),
        Material("S", 1, 1, 2, 220),
        Material("S", 1, 1, 2, 200),              // one specification at two prices: the first read
        Material("X", 1, 1, 3, 300),              // only in a breakdown: its own codes
        supplied, suppliedLine, other,
    });

    PriceComparison comparison;
    ASSERT_TRUE(comparison.Build());
    const auto &rows = comparison.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Prices(rows), (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(rows[0].NAME, QStringLiteral("이형철근"));
    EXPECT_EQ(rows[0].PAGEA, QStringLiteral("12"));
    EXPECT_EQ(rows[0].PCSTC, 103);
    // The breakdown row carries 9, 9, 9 in ICD1..ICD3, so 1, 1, 3 can only come from its ACODE,
    // BCODE and SCODE.
    EXPECT_EQ(std::tuple(rows[2].ICD1, rows[2].ICD2, rows[2].ICD3), std::tuple(1, 1, 3));
    EXPECT_TRUE(HasPriceComparisonData());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PriceComparisonDb, NoMaterialRowsNothingToCompare)
{
    insert(Material("S", 1, 1, 1, 100));
    EXPECT_TRUE(HasPriceComparisonData());
    exec(QStringLiteral("UPDATE NDTAIL SET TAG = 'C'"));
    EXPECT_FALSE(HasPriceComparisonData());
    PriceComparison comparison;
    // Finding no materials is a success with an empty list, unlike the damaged file below.
    ASSERT_TRUE(comparison.Build());
    EXPECT_TRUE(comparison.rows().empty());
}

TEST_F(PriceComparisonDb, TheFileChangesOnlyWhenThePriceListIsSaved)
{
    insert(std::vector<BoqRow>{Material("S", 1, 1, 1, 100), Material("S", 1, 1, 2, 200), Material("S", 1, 1, 3, 300)});

    PriceComparison comparison;
    ASSERT_TRUE(comparison.Build());
    // The fallback list has one row, so a file that is missing or cannot be read gives size 1 and
    // fails here instead of passing as empty.
    ASSERT_EQ(LoadPriceList(PriceListPath()).value_or(std::vector<PriceRow>{Row(0, 1)}).size(), 0u);  // made empty

    ASSERT_TRUE(comparison.Remove(1));
    // Two rows are left after the first removal, so index 2 is now past the end and is refused.
    EXPECT_FALSE(comparison.Remove(2));
    EXPECT_EQ(LoadPriceList(PriceListPath())->size(), 0u);   // removal alone writes nothing
    ASSERT_TRUE(comparison.Save());
    EXPECT_EQ(Prices(*LoadPriceList(PriceListPath())), (std::vector<double>{100, 300}));

    // The next build reuses the file, and leaves it as it is until the next save.
    PriceComparison again;
    ASSERT_TRUE(again.Build());
    // The rows come from the database again, so the removed one is back although the file holds
    // only two.
    EXPECT_EQ(again.rows().size(), 3u);
    EXPECT_EQ(Prices(*LoadPriceList(PriceListPath())), (std::vector<double>{100, 300}));
}

TEST_F(PriceComparisonDb, ADamagedFileLeavesTheComparisonEmptyAndSaysWhy)
{
    insert(Material("S", 1, 1, 1, 100));
    QDir().mkpath(testing_support::programFolder() + QStringLiteral("Temp"));
    QFile f(PriceListPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a list");
    f.close();
    PriceComparison comparison;
    EXPECT_FALSE(comparison.Build());
    EXPECT_TRUE(comparison.rows().empty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("PcstLst.cds")));
}
