// Starting, opening and saving a change BOQ on a real work database.
#include "change_document.h"
#include "change_fixture.h"
#include "change_list.h"

#include "test_support.h"

#include <QDir>
#include <QFile>

using namespace boq;

namespace {

// Each test gets its own work database from ChangeDb and keeps its document files in the program
// folder through path(), so what a test reads back is what it wrote itself.
class ChangeDocumentTest : public ChangeDb {
protected:
    QString path(const QString &name) { return QDir(testing_support::programFolder()).filePath(name); }

    // A BOQ with a top work type over an item list: a breakdown-priced item,
    // its breakdown line, a head-count row and a cost-statement row.
    std::vector<BoqRow> sampleBoq()
    {
        // The rows must agree with each other: quantity 1 at 1500 here equals the two summed items
        // below it, 2 × 500 = 1000 plus 1 × 500 = 500.
        BoqRow a = ChangeWorkType("A", 1, 0, 0, 1);
        a.PCST11 = 1500;
        a.PCST12 = 1500;
        a.CSTTAL = 1500;
        // The trailing zeros are the after side's quantity and price. They stay 0 so that equal
        // sides later can only come from starting the change BOQ.
        BoqRow d = ChangeItem(1, 0, 0, "D", 1, 2, 500, 0, 0);
        d.PCST12 = 1000;
        d.CSTTAL = 1000;
        d.ETC = QStringLiteral("대가");
        d.ICD1 = 7;
        BoqRow n = ChangeItem(1, 0, 0, "N", 2, 1, 500, 0, 0);
        n.PCST12 = 500;
        n.CSTTAL = 500;
        n.ETC = QStringLiteral("비고");
        // Its first code, 7, matches the ICD1 of item D above, and ABFS X sets it apart from the
        // rows of the lists.
        BoqRow x = ChangeItem(7, 0, 0, "P", 1, 1, 500, 0, 0);
        x.ABFS = QStringLiteral("X");
        BoqRow m = ChangeItem(1, 0, 0, "M", 3, 1, 0, 0, 0);
        BoqRow w = ChangeWorkType("W", 0, 0, 0, 1, "W");
        return {a, d, n, x, m, w};
    }
};

} // namespace

TEST_F(ChangeDocumentTest, StartFromBoqFileReplacesTheOpenChangeBoq)
{
    insert({ChangeWorkType("A", 9, 0, 0, 1)});   // unsaved rows of the change BOQ open before
    ASSERT_TRUE(boqfile::writeBoqDocument(path("in.Jaxo"), QStringLiteral("원설계 공사"), sampleBoq()));

    const ChangeOpenResult r = StartChangeBoq(work, path("in.Jaxo"));
    ASSERT_TRUE(r) << qPrintable(r.file.message);
    EXPECT_EQ(r.projectName, QStringLiteral("원설계 공사"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCHNUS WHERE ACODE = 9"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCHNUS WHERE ABFS = 'X'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCHNUS WHERE TAG = 'M'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCHNUS WHERE ABFS = 'W'"), 1);
    // The head-count row is kept too, so it is filtered out here to leave just D and N.
    const auto items = rows("ABFS = 'S' AND TAG <> 'M'");
    ASSERT_EQ(items.size(), 2u);
    // The breakdown-priced D arrives as a plain N with its remark emptied, while the item that was
    // already N keeps its remark.
    EXPECT_EQ(items[0].TAG, QStringLiteral("N"));
    EXPECT_EQ(items[0].ETC, QString());
    EXPECT_EQ(items[1].ETC, QStringLiteral("비고"));
    for (const ChangeRow &i : items) {
        EXPECT_EQ(i.CNO, i.INO);
        EXPECT_EQ(i.PCTC12, i.PCST12);
        EXPECT_EQ(i.CTCTAL, i.CSTTAL);
    }

    // Both totals come from the top work type: 1500 before and, as its after side was copied, 1500
    // after, so the difference is zero.
    const rollup::ChangeLevelTotals t = ChangeListTotals(work, WorkTypeList::top(DocTable::Change));
    EXPECT_EQ(t.T, Money::fromUnits(1500));
    EXPECT_EQ(t.TC, t.T);
    EXPECT_TRUE(ChangeDifference(t).isZero());
}

TEST_F(ChangeDocumentTest, UnreadableFileLeavesTheChangeBoqAsItWas)
{
    insert({ChangeWorkType("A", 9, 0, 0, 1)});
    QFile f(path("short.Jaxo"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
    f.close();
    // One file exists but is too short to be a document, the other does not exist. Both run
    // against the same row, so neither failure may clear the table before the file has been read.
    for (const QString &name : {path("short.Jaxo"), path("missing.Jaxo")}) {
        const ChangeOpenResult r = StartChangeBoq(work, name);
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.file.message.isEmpty());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCHNUS WHERE ACODE = 9"), 1);
}

TEST_F(ChangeDocumentTest, SavedMoveMarksComeBackCleared)
{
    ChangeRow a = ChangeWorkType("A", 1, 0, 0, 1);
    a.MVE = QStringLiteral("T");
    a.PCTC11 = 700;
    a.CTCTAL = 700;
    insert({a, ChangeWorkType("A", 2, 0, 0, 2)});
    // The path has no extension; saving adds .Cms, as the next check shows.
    const boqfile::SaveResult saved = SaveChangeBoq(work, path("doc"), QStringLiteral("변경 공사"));
    ASSERT_TRUE(saved) << qPrintable(saved.message);
    ASSERT_TRUE(QFile::exists(path("doc.Cms")));

    // Emptying the table first proves that the rows checked below come from the file.
    exec("DELETE FROM NCHNUS");
    const ChangeOpenResult r = OpenChangeBoq(work, path("doc.Cms"));
    ASSERT_TRUE(r) << qPrintable(r.file.message);
    EXPECT_EQ(r.projectName, QStringLiteral("변경 공사"));
    const auto back = rows("ABFS = 'A'");
    ASSERT_EQ(back.size(), 2u);
    // The mark went in as T. Only the round trip is checked, not whether saving or opening clears
    // it, and the after amount of 700 must survive it.
    EXPECT_EQ(back[0].MVE, QStringLiteral("F"));
    EXPECT_EQ(back[0].CTCTAL, 700);
}

TEST(ChangeDocumentNames, ExtensionAndUntitledName)
{
    EXPECT_EQ(WithChangeExtension("a/공사"), QStringLiteral("a/공사.Cms"));
    EXPECT_EQ(WithChangeExtension("a/공사.Cms"), QStringLiteral("a/공사.Cms"));
    EXPECT_EQ(UntitledChangeName(), QStringLiteral("이름없음.Cms"));
}
