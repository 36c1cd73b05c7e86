// The work data module on the work-database template: calculated columns
// of every row kind, the stored amounts a post writes, insert and append
// positions, owner codes of new rows and the queue of deleted breakdowns.
#include "databases.h"
#include "display_format.h"
#include "program_values.h"
#include "stored_rows.h"
#include "tree_level.h"
#include "work_module.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// A BOQ row for the fixture: the columns a case sets, the rest 0 or empty.
struct Row {
    int acode = 1, bcode = 0, scode = 0;
    QString name, noadd;
    double ino = 0, pcst11 = 0, pcst12 = 0, lcst11 = 0, lcst12 = 0, scst11 = 0, scst12 = 0, csttal = 0;
    int icd1 = 0, icd2 = 0, icd3 = 0;
    QString tag = QStringLiteral("N"), abfs = QStringLiteral("S"), mve = QStringLiteral("F");
    double recv = 0;
    int odrf = 1;
};

class WorkModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        dm = std::make_unique<TdMf>();
        dm->Connect();
        InsertMode = false;
        levelSources().treePath = {};
    }
    void TearDown() override
    {
        levelSources().treePath = {};
        dm.reset();
    }

    void add(const Row &r)
    {
        BoqRow b = stored_rows::ItemRow<BoqRow>(r.acode, r.bcode, r.scode, "", r.odrf, r.ino, r.pcst11, r.lcst11,
                                                r.scst11);
        b.NAME = r.name;
        b.NOADD = r.noadd;
        b.PCST12 = r.pcst12;
        b.LCST12 = r.lcst12;
        b.SCST12 = r.scst12;
        b.CSTTAL = r.csttal;
        b.ICD1 = r.icd1;
        b.ICD2 = r.icd2;
        b.ICD3 = r.icd3;
        b.TAG = r.tag;
        b.ABFS = r.abfs;
        b.MVE = r.mve;
        b.RECV = r.recv;
        stored_rows::InsertAll(dm->database(), QStringLiteral("NDTAIL"), std::vector<BoqRow>{b});
    }
    // One column of the stored rows, in order.
    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        for (const QVariantList &row : test_sql::Values(dm->database(), sql, params)) {
            QStringList cells;
            for (const QVariant &v : row) cells << fieldValueText(v);
            out << cells.join(u'|');
        }
        return out;
    }
    void openItems(int a = 1, int b = 0, int s = 0)
    {
        dm->TSlst.setTableSelect(QStringLiteral("NDTAIL"),
                                 QStringLiteral("ABFS = ? AND ACODE = ? AND BCODE = ? AND SCODE = ?"),
                                 {QStringLiteral("S"), a, b, s}, QStringLiteral("ODRF"));
        dm->TSlst.open();
    }

    std::unique_ptr<TdMf> dm;
};

TEST_F(WorkModule, ItemRowCalculatedColumns)
{
    Row item;                       // priced item
    item.name = "레미콘";
    item.ino = 2, item.pcst11 = 100.5, item.lcst11 = 333.3333, item.scst11 = 10;
    item.pcst12 = 200, item.noadd = "1 + 2 * 3";
    Row supplied = item;            // material supplied by the client
    supplied.recv = 15000, supplied.odrf = 2, supplied.noadd = "  ";
    Row sum;                        // sum row keeps its stored sums
    sum.tag = "T", sum.pcst12 = 1234567, sum.lcst12 = 55, sum.scst12 = 7, sum.odrf = 3, sum.noadd = "2*";
    Row breakdown = item;           // breakdown item, marked for moving
    breakdown.tag = "D", breakdown.mve = "T", breakdown.odrf = 4, breakdown.ino = -2.5, breakdown.lcst11 = 1000;
    for (const Row &r : {item, supplied, sum, breakdown}) add(r);
    openItems();
    Dataset &ds = dm->TSlst;
    ASSERT_EQ(ds.rowCount(), 4);

    struct Expect { const char *field; QStringList shown; };
    const Expect cases[] = {
        {"rTg", {"○", "○", "○", "☞"}},
        {"PCST22", {"          200", "지   급     ", "    1,234,567", "         -250"}},
        {"LCST22", {"666", "666", "55", "-2,500"}},
        {"SCST22", {"20", "20", "7", "-25"}},
        {"TCST31", {"443", "443", "", "1,110"}},
        {"TCST32", {"886", "686", "1,234,629", "-2,325"}},
        {"NoCal", {"7", "", "???", "7"}},
    };
    for (const Expect &e : cases) {
        const int f = ds.requireField(QString::fromLatin1(e.field));
        QStringList shown;
        for (int row = 0; row < ds.rowCount(); ++row) shown << ds.displayText(row, f);
        EXPECT_EQ(shown, e.shown) << e.field;
    }
}

TEST_F(WorkModule, PostStoresTheCalculatedAmounts)
{
    Row item;
    item.ino = 1, item.pcst11 = 100.5, item.lcst11 = 1234.56;
    Row supplied = item;
    supplied.recv = 15000, supplied.odrf = 2, supplied.pcst12 = 99;
    Row sum;
    sum.tag = "T", sum.odrf = 3, sum.lcst12 = 55, sum.csttal = 77;
    Row huge = item;                // ten billion material amount
    huge.odrf = 4, huge.pcst11 = 1000000, huge.lcst11 = 0;
    for (const Row &r : {item, supplied, sum, huge}) add(r);
    openItems();
    Dataset &ds = dm->TSlst;
    for (int row = 0; row < ds.rowCount(); ++row) {
        ds.setRecNo(row);
        ds.setValue(u"INO", row == 3 ? 10000.0 : 2.0);
        ds.post();
    }
    ds.applyUpdates();
    EXPECT_EQ(column("SELECT PCST12, LCST12, SCST12, CSTTAL FROM NDTAIL ORDER BY ODRF"),
              (QStringList{"200|2469|0|2669", "0|2469|0|2469", "0|55|0|77", "10000000000|0|0|10000000000"}));
    EXPECT_EQ(ds.displayText(3, ds.fieldIndex(u"PCST22")), QStringLiteral("10,000,000,000"));
}

TEST_F(WorkModule, InsertAndAppendPositions)
{
    for (int i = 1; i <= 5; ++i) {
        Row r;
        r.name = QStringLiteral("행%1").arg(i);
        r.odrf = i;
        add(r);
    }
    Row other;                       // a row of another list keeps its order
    other.acode = 2, other.odrf = 3, other.name = "남";
    add(other);
    dm->TAlst.setTableSelect(QStringLiteral("NDTAIL"), QStringLiteral("ABFS = ?"), {QStringLiteral("A")});
    Row top;
    top.abfs = "A", top.tag = "A", top.name = "토공";
    add(top);
    dm->TAlst.open();
    openItems();
    Dataset &ds = dm->TSlst;

    InsertMode = true;
    ds.setRecNo(2);
    ds.insert();
    EXPECT_EQ(ds.asInt(u"ODRF"), 3);
    EXPECT_EQ(ds.asInt(u"ACODE"), 1);
    EXPECT_EQ(ds.text(u"ABFS"), QStringLiteral("S"));
    EXPECT_EQ(ds.text(u"TAG"), QStringLiteral("N"));
    ds.setValue(u"NAME", QStringLiteral("새"));
    ds.post();
    // Another row before the new one, which is not stored yet: it moves down too.
    ds.insert();
    EXPECT_EQ(ds.asInt(u"ODRF"), 3);
    ds.setValue(u"NAME", QStringLiteral("새2"));
    ds.post();
    ds.applyUpdates();
    EXPECT_EQ(column("SELECT NAME, ODRF FROM NDTAIL WHERE ABFS = 'S' ORDER BY ACODE, ODRF"),
              (QStringList{"행1|1", "행2|2", "새2|3", "새|4", "행3|5", "행4|6", "행5|7", "남|3"}));
    // The rows on screen show their new order at once.
    EXPECT_EQ(ds.textAt(4, ds.fieldIndex(u"ODRF")), QStringLiteral("5"));

    InsertMode = false;
    ds.setRecNo(0);
    ds.append();
    EXPECT_EQ(ds.asInt(u"ODRF"), 8);
    ds.cancel();
}

TEST_F(WorkModule, NewRowsTakeTheirOwnerCodes)
{
    // Tree window open on a small work type: codes from its path.
    levelSources().treePath = [] { return QStringLiteral("010203] 철근콘크리트"); };
    openItems(1, 2, 3);
    dm->TSlst.append();
    EXPECT_EQ(dm->TSlst.asInt(u"ACODE"), 1);
    EXPECT_EQ(dm->TSlst.asInt(u"BCODE"), 2);
    EXPECT_EQ(dm->TSlst.asInt(u"SCODE"), 3);
    EXPECT_EQ(dm->TSlst.asInt(u"ODRF"), 1);   // append on an empty list
    dm->TSlst.cancel();

    // Insert mode on an empty list gives order 0 and shifts nothing.
    InsertMode = true;
    dm->TSlst.insert();
    EXPECT_EQ(dm->TSlst.asInt(u"ODRF"), 0);
    dm->TSlst.cancel();

    // A path without codes names no item list: nothing is shifted or made.
    Row other;
    other.acode = 7, other.odrf = 1;
    add(other);
    levelSources().treePath = [] { return QStringLiteral("ab] 이상한 경로"); };
    EXPECT_THROW(dm->TSlst.insert(), DatasetError);
    EXPECT_EQ(dm->TSlst.rowCount(), 0);
    EXPECT_EQ(column("SELECT ODRF FROM NDTAIL"), QStringList{"1"});
}

TEST_F(WorkModule, DeletingABreakdownItemQueuesItsKey)
{
    Row d;
    d.tag = "D", d.icd1 = 4, d.icd2 = 5, d.icd3 = 6;
    Row n;
    n.odrf = 2, n.icd1 = 7;
    add(d);
    add(n);
    openItems();
    dm->TSlst.first();
    dm->TSlst.remove();
    dm->TSlst.remove();
    dm->TSlst.applyUpdates();
    EXPECT_EQ(column("SELECT ICD1, ICD2, ICD3 FROM DGADEL"), QStringList{"4|5|6"});
    EXPECT_TRUE(column("SELECT NAME FROM NDTAIL").isEmpty());
}

TEST_F(WorkModule, BreakdownLines)
{
    Row item;
    item.tag = "D", item.icd1 = 1, item.icd2 = 2, item.icd3 = 3;
    add(item);
    Row line;
    line.acode = 0, line.abfs = "X", line.icd1 = 1, line.icd2 = 2, line.icd3 = 3;
    line.ino = 1, line.pcst11 = 1234.56, line.lcst11 = 1234.56;
    add(line);
    openItems();
    Dataset &lines = dm->Tdtail;
    lines.setTableSelect(QStringLiteral("NDTAIL"), QStringLiteral("ABFS = ? AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
                         {QStringLiteral("X"), 1, 2, 3}, QStringLiteral("ODRF"));
    lines.open();
    EXPECT_EQ(lines.displayText(0, lines.fieldIndex(u"PCST22")), QStringLiteral("     1,234.5"));
    EXPECT_EQ(lines.displayText(0, lines.fieldIndex(u"LCST22")), QStringLiteral("1,234.5"));
    EXPECT_EQ(lines.asMoney(u"TCST32"), Money::fromRaw(24690000));

    lines.append();
    EXPECT_EQ(lines.asInt(u"ICD3"), 3);
    EXPECT_EQ(lines.text(u"MVE"), QStringLiteral("F"));
    EXPECT_EQ(lines.text(u"ABFS"), QStringLiteral("X"));
    EXPECT_EQ(lines.asInt(u"ODRF"), 2);
    lines.setValue(u"INO", 3.0);
    lines.setValue(u"PCST11", 12.34);
    lines.post();
    lines.first();
    lines.edit();
    lines.post();
    lines.applyUpdates();
    EXPECT_EQ(column("SELECT PCST12, LCST12, CSTTAL FROM NDTAIL WHERE ABFS = 'X' ORDER BY ODRF"),
              (QStringList{"1234.5|1234.5|2469", "37|0|37"}));
}

} // namespace

namespace {

// A change-BOQ item: both sides posted from their own columns.
TEST_F(WorkModule, ChangeItemPostsBothSides)
{
    db::Database &d = dm->database();
    db::Transaction t(d);
    t.start();
    d.executeImmediate(t,
        "INSERT INTO NCHNUS (ACODE, BCODE, SCODE, INO, PCST11, LCST11, SCST11, CNO, PCTC11, LCTC11, SCTC11, "
        "TAG, ABFS, MVE, RECV, ODRF) VALUES (1, 0, 0, ?, ?, ?, 0, ?, ?, ?, 0, 'N', 'S', 'T', ?, 1)",
        {2.0, 100.5, 1000.0, 3.5, 101.5, 1000.0, 0.0});
    d.executeImmediate(t,
        "INSERT INTO NCHNUS (ACODE, BCODE, SCODE, INO, PCST11, LCST11, SCST11, CNO, PCTC11, LCTC11, SCTC11, "
        "TAG, ABFS, MVE, RECV, ODRF) VALUES (1, 0, 0, ?, ?, ?, 0, ?, ?, ?, 0, 'N', 'S', 'F', ?, 2)",
        {2.0, 100.5, 1000.0, 3.5, 101.5, 1000.0, 500.0});
    t.commit();
    Dataset &ds = dm->TScst;
    ds.setTableSelect(QStringLiteral("NCHNUS"), QStringLiteral("ABFS = ?"), {QStringLiteral("S")},
                      QStringLiteral("ODRF"));
    ds.open();
    EXPECT_EQ(ds.text(u"rTg"), QStringLiteral("☞"));
    EXPECT_EQ(ds.displayText(0, ds.fieldIndex(u"mNo")), QStringLiteral("1.5"));   // not rounded to a whole 2
    EXPECT_EQ(ds.displayText(1, ds.fieldIndex(u"PCTC22")), QStringLiteral("지   급     "));
    for (int row = 0; row < 2; ++row) {
        ds.setRecNo(row);
        ds.edit();
        ds.post();
    }
    ds.applyUpdates();
    EXPECT_EQ(column("SELECT PCST12, LCST12, CSTTAL, PCTC12, LCTC12, CTCTAL FROM NCHNUS ORDER BY ODRF"),
              (QStringList{"200|2000|2200|357|3500|3857", "0|2000|2000|0|3500|3500"}));
    EXPECT_EQ(ds.displayText(0, ds.fieldIndex(u"mCTTAL")), QStringLiteral("            1,657"));
}

} // namespace

namespace {

// A routine that writes through a dataset and a statement is one
// transaction while the module's datasets join the work transaction.
TEST_F(WorkModule, DatasetWritesJoinTheWorkTransaction)
{
    Row r;
    r.name = "원래";
    add(r);
    // Renames the row through TSlst and sets every quantity by a statement,
    // in one unit that is committed or left without a commit.
    auto routine = [&](bool commit) {
        dm->UseWorkTransaction(true);
        {
            WorkUnit unit;
            openItems();
            dm->TSlst.setValue(u"NAME", QStringLiteral("바뀜"));
            dm->TSlst.post();
            dm->TSlst.applyUpdates();
            RunSql(true, QStringLiteral("UPDATE NDTAIL SET INO = ?"), {5.0});
            // The routine's own reads see its writes.
            dm->mvDtail.setTableSelect(QStringLiteral("NDTAIL"), QStringLiteral("NAME = ?"),
                                       {QStringLiteral("바뀜")});
            dm->mvDtail.open();
            EXPECT_EQ(dm->mvDtail.asDouble(u"INO"), 5.0);
            if (commit) {
                EXPECT_TRUE(unit.commit());
            }
        }
        dm->UseWorkTransaction(false);
        return column("SELECT NAME, INO FROM NDTAIL");
    };
    EXPECT_EQ(routine(false), QStringList{"원래|0"});   // a later step failed
    EXPECT_EQ(routine(true), QStringList{"바뀜|5"});
}

} // namespace

namespace {

// A document of 100,000 rows through the bulk-load set: appended and
// applied in one transaction, then read back.
TEST_F(WorkModule, BulkLoadOf100000Rows)
{
    const int n = 100000;
    Dataset &ds = dm->TnDtail;
    ds.setFetchNewKeys(false);   // the set is closed after the load
    ds.open();
    QElapsedTimer timer;
    timer.start();
    const int fName = ds.requireField(u"NAME"), fIno = ds.requireField(u"INO"), fOdrf = ds.requireField(u"ODRF");
    const int fA = ds.requireField(u"ACODE"), fB = ds.requireField(u"BCODE"), fS = ds.requireField(u"SCODE");
    const int fTag = ds.requireField(u"TAG"), fAbfs = ds.requireField(u"ABFS");
    for (int i = 1; i <= n; ++i) {
        ds.append();
        ds.setValue(fA, 1);
        ds.setValue(fB, 0);
        ds.setValue(fS, 0);
        ds.setValue(fName, QStringLiteral("레미콘"));
        ds.setValue(fIno, i * 0.5);
        ds.setValue(fTag, QStringLiteral("P"));
        ds.setValue(fAbfs, QStringLiteral("S"));
        ds.setValue(fOdrf, i);
        ds.post();
    }
    const qint64 filled = timer.restart();
    ds.applyUpdates();
    const qint64 applied = timer.restart();
    ds.close();
    ds.open();
    const qint64 read = timer.elapsed();
    EXPECT_EQ(ds.rowCount(), n);
    std::printf("bulk set of %d rows: filled %lld ms, applied %lld ms, read back %lld ms\n", n, filled, applied, read);
}

} // namespace

namespace {

// A quantity typed into the item grid goes through the row rules: the
// stored amounts follow on post and reach the table when applied.
TEST_F(WorkModule, GridEditsGoThroughTheRowRules)
{
    Row item;
    item.pcst11 = 100.5, item.lcst11 = 333.3333, item.noadd = "1";
    add(item);
    openItems();
    DatasetModel &model = dm->dSlst;
    model.setColumns({{QStringLiteral("rTg"), QStringLiteral("No")},
                      {QStringLiteral("INO"), QStringLiteral("수량")},
                      {QStringLiteral("PCST22"), QStringLiteral("재료비")},
                      {QStringLiteral("LCST22"), QStringLiteral("노무비")},
                      {QStringLiteral("CSTTAL"), QStringLiteral("합계"), 14, true}});
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);   // calculated
    EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);   // read-only column
    ASSERT_TRUE(model.setData(model.index(0, 1), 3.0));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("          300"));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("1,000"));
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), QStringLiteral("1,300"));
    EXPECT_EQ(column("SELECT CSTTAL FROM NDTAIL"), QStringList{"0"});     // still pending
    dm->TSlst.applyUpdates();
    EXPECT_EQ(column("SELECT INO, PCST12, LCST12, CSTTAL FROM NDTAIL"), QStringList{"3|300|1000|1300"});
}

} // namespace

namespace {

// Work-type rows show their order (two characters at most) or the move
// mark; the change lists the differences; the breakdown list the total.
TEST_F(WorkModule, WorkTypeRowsAndBreakdownList)
{
    Row a;
    a.abfs = "A", a.tag = "A", a.odrf = 123;
    Row moving = a;
    moving.mve = "T", moving.odrf = 5;
    Row d;
    d.tag = "D", d.pcst11 = 100.5, d.lcst11 = 0.25, d.scst11 = 3;
    for (const Row &r : {a, moving, d}) add(r);
    dm->TAlst.open();
    QStringList marks;
    for (int i = 0; i < dm->TAlst.rowCount(); ++i) marks << dm->TAlst.textAt(i, dm->TAlst.fieldIndex(u"rTg"));
    EXPECT_EQ(marks, (QStringList{"12", "☞"}));
    dm->qDList.open();
    EXPECT_EQ(dm->qDList.asMoney(u"mToTAL"), *Money::parse(QStringLiteral("103.75")));

    db::Database &dbase = dm->database();
    db::Transaction t(dbase);
    t.start();
    dbase.executeImmediate(t, "INSERT INTO NCHNUS (ACODE, BCODE, SCODE, PCST12, PCTC12, CSTTAL, CTCTAL, ABFS, MVE, "
                              "ODRF) VALUES (1, 0, 0, ?, ?, ?, ?, 'A', 'F', 1)",
                           {1000.25, 700.0, 5.0, 2000000.0});
    t.commit();
    dm->TAcst.open();
    EXPECT_EQ(dm->TAcst.displayText(0, dm->TAcst.fieldIndex(u"mPST12")), QStringLiteral("             -300"));
    EXPECT_EQ(dm->TAcst.displayText(0, dm->TAcst.fieldIndex(u"mCTTAL")), QStringLiteral("        1,999,995"));
}

} // namespace
