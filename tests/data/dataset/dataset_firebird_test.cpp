// The dataset on a real embedded database: reading, pending edits written
// back by row identity, and the time to load a large table.
#include "dataset.h"
#include "firebird.h"
#include "firebird_store.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Resident memory of this process in kilobytes (0 where it cannot be read).
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const auto m = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : 0;
}

class DatasetOnFirebird : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testing_support::programFolder() + QStringLiteral("dataset.fdb");
        QFile::remove(path);
        db.create(path, db::InstallationLogin(), {8192, false});
        run("CREATE TABLE ITEMS (ACODE INTEGER NOT NULL, NAME VARCHAR(30), ETC CHAR(15), INO DOUBLE PRECISION, "
            "ODRF INTEGER NOT NULL)");
    }
    void TearDown() override
    {
        db.detach();
        QFile::remove(path);
    }
    void run(const QString &sql, const QVariantList &params = {})
    {
        db::Transaction t(db);
        t.start();
        db.executeImmediate(t, sql, params);
        t.commit();
    }
    void fill(int n)
    {
        db::Transaction t(db);
        t.start();
        db::Statement ins(db, t, "INSERT INTO ITEMS VALUES (?, ?, ?, ?, ?)");
        for (int i = 1; i <= n; ++i)
            ins.execute(t, {1, QStringLiteral("항목%1").arg(i), QStringLiteral("비고"), i * 0.5, i});
        t.commit();
    }
    // The rows as the table holds them, "NAME:ODRF" in order.
    QStringList table()
    {
        QStringList out;
        db::Transaction t(db);
        t.start();
        db::Statement sel(db, t, "SELECT NAME, ODRF, INO FROM ITEMS ORDER BY ODRF, NAME");
        db::Cursor c = sel.open(t);
        while (c.next()) out << QStringLiteral("%1:%2:%3").arg(c.text(0)).arg(c.toInt(1)).arg(c.toDouble(2));
        t.commit();
        return out;
    }

    // Every row of ITEMS in order, through a dataset on this database.
    Dataset &openItems()
    {
        ds.setStore(&store);
        ds.setTableSelect(QStringLiteral("ITEMS"), {}, {}, QStringLiteral("ODRF"));
        ds.open();
        return ds;
    }

    QString path;
    db::Database db;
    FirebirdStore store{db};
    Dataset ds{QStringLiteral("rows")};
};

TEST_F(DatasetOnFirebird, ReadsTypedFieldsWithWidths)
{
    fill(3);
    ds.setStore(&store);
    ds.setTableSelect(QStringLiteral("ITEMS"), QStringLiteral("ACODE = ? AND ODRF >= ?"), {1, 2},
                      QStringLiteral("ODRF"));
    ds.open();
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.field(ds.fieldIndex(u"NAME")).width, 30);
    EXPECT_EQ(ds.field(ds.fieldIndex(u"ETC")).type, FieldType::FixedText);
    EXPECT_FALSE(ds.field(ds.fieldIndex(u"ACODE")).nullable);
    EXPECT_EQ(ds.text(u"ETC"), QStringLiteral("비고"));   // CHAR padding is not part of the value
    EXPECT_EQ(ds.asDouble(u"INO"), 1.0);
    EXPECT_EQ(ds.rowKey(0).size(), 8);
}

// Edits stay pending while other code shifts the order of the same rows;
// applying them writes only the edited columns of the edited rows.
TEST_F(DatasetOnFirebird, PendingEditsApplyByIdentityAfterOtherRowsChanged)
{
    fill(5);
    openItems();
    ds.setRecNo(1);
    ds.setValue(u"INO", 100.0);   // 항목2
    ds.post();
    ds.setRecNo(3);
    ds.remove();                  // 항목4
    ds.append();
    ds.setValue(u"ACODE", 1);
    ds.setValue(u"NAME", QStringLiteral("새행"));
    ds.setValue(u"ODRF", 9);
    ds.post();

    // Meanwhile the order of the other rows (the edited one among them) is
    // shifted and one row is inserted ahead of all of them.
    run("UPDATE ITEMS SET ODRF = ODRF + 10 WHERE NAME <> '항목4'");
    run("INSERT INTO ITEMS VALUES (1, '앞', NULL, 0, 1)");

    ds.applyUpdates();
    EXPECT_EQ(table(), (QStringList{"앞:1:0", "새행:9:0", "항목1:11:0.5", "항목2:12:100", "항목3:13:1.5",
                                    "항목5:15:2.5"}));

    // The new row got its identity: editing it again updates that row.
    ds.last();
    ds.setValue(u"INO", 7.0);
    ds.post();
    ds.applyUpdates();
    EXPECT_TRUE(table().contains("새행:9:7"));
    EXPECT_EQ(table().size(), 6);
}

TEST_F(DatasetOnFirebird, ARowDeletedElsewhereFailsTheWholeApply)
{
    fill(3);
    openItems();
    ds.setValue(u"INO", 50.0);    // 항목1
    ds.post();
    ds.setRecNo(2);
    ds.setValue(u"INO", 60.0);    // 항목3
    ds.post();
    run("DELETE FROM ITEMS WHERE ODRF = 3");
    EXPECT_THROW(ds.applyUpdates(), DatasetError);
    EXPECT_EQ(ds.pendingCount(), 2);
    EXPECT_EQ(table(), (QStringList{"항목1:1:0.5", "항목2:2:1"}));   // nothing half written
}

TEST_F(DatasetOnFirebird, RefreshKeepsTheCurrentRow)
{
    fill(5);
    openItems();
    ds.setRecNo(2);
    run("INSERT INTO ITEMS VALUES (1, '맨앞', NULL, 0, 0)");
    ds.refresh();
    EXPECT_EQ(ds.text(u"NAME"), QStringLiteral("항목3"));
    EXPECT_EQ(ds.recNo(), 3);
    run("DELETE FROM ITEMS WHERE NAME = '항목3'");
    ds.refresh();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.text(u"NAME"), QStringLiteral("항목4"));
}

TEST_F(DatasetOnFirebird, Loads100000Rows)
{
    run("DROP TABLE ITEMS");
    run("CREATE TABLE ITEMS (ACODE INTEGER NOT NULL, BCODE INTEGER NOT NULL, SCODE INTEGER NOT NULL, "
        "NAME VARCHAR(30), STAN VARCHAR(20), UNIT VARCHAR(4), ETC CHAR(15), NOADD CHAR(100), INO DOUBLE PRECISION, "
        "PCST11 DOUBLE PRECISION, PCST12 DOUBLE PRECISION, LCST11 DOUBLE PRECISION, LCST12 DOUBLE PRECISION, "
        "SCST11 DOUBLE PRECISION, SCST12 DOUBLE PRECISION, CSTTAL DOUBLE PRECISION, TAG CHAR(1), ABFS CHAR(1), "
        "ODRF INTEGER NOT NULL)");
    const int n = 100000;
    {
        db::Transaction t(db);
        t.start();
        db::Statement ins(db, t, "INSERT INTO ITEMS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= n; ++i)
            ins.execute(t, {1, 2, 3, QStringLiteral("레미콘"), QStringLiteral("25-210-12"), QStringLiteral("M3"),
                            QString(), QStringLiteral("12*3.5"), 42.0, 61000.0, 2562000.0, 0.0, 0.0, 0.0, 0.0,
                            2562000.0, QStringLiteral("P"), QStringLiteral("S"), i});
        t.commit();
    }
    // The engine's own pace: the same rows through a bare cursor.
    QElapsedTimer timer;
    timer.start();
    {
        db::Transaction t(db);
        t.start();
        db::Statement sel(db, t, "SELECT RDB$DB_KEY, ITEMS.* FROM ITEMS ORDER BY ODRF");
        db::Cursor c = sel.open(t);
        int rows = 0;
        while (c.next()) ++rows;
        t.commit();
        ASSERT_EQ(rows, n);
    }
    const qint64 bare = timer.elapsed();
    const long before = residentKb();
    timer.restart();
    openItems();
    const qint64 ms = timer.elapsed();
    ASSERT_EQ(ds.rowCount(), n);
    EXPECT_EQ(ds.valueAt(n - 1, ds.fieldIndex(u"ODRF")).toInt(), n);
    RecordProperty("load_ms", int(ms));
    std::printf("loading %d rows of 19 columns: %lld ms (bare cursor %lld ms), %ld MB held\n", n, ms, bare,
                (residentKb() - before) / 1024);
}

} // namespace

namespace {

// The place of a deleted row may go to a new row: a pending edit or delete
// of the old row must not reach the new one.
TEST_F(DatasetOnFirebird, APendingEditNeverReachesAnotherRowInTheSamePlace)
{
    fill(2);
    openItems();
    ds.setValue(u"INO", 99.0);     // 항목1
    ds.post();
    ds.next();
    ds.remove();                   // 항목2
    // Another writer changes the edited column, and replaces the deleted row.
    run("UPDATE ITEMS SET INO = 5 WHERE ODRF = 1");
    run("UPDATE ITEMS SET NAME = '딴행' WHERE ODRF = 2");
    EXPECT_THROW(ds.applyUpdates(), DatasetError);
    EXPECT_EQ(table(), (QStringList{"항목1:1:5", "딴행:2:1"}));
    EXPECT_EQ(ds.pendingCount(), 2);
}

} // namespace

// Many reads as one: a statement text read again answers its own
// parameters, a read inside another read's rows (the same text) is its own
// cursor, and when the session ends no prepared statement is left to hold
// the table against a change of its structure.
TEST_F(DatasetOnFirebird, AReadSessionReusesStatementsAndReleasesThemAtItsEnd)
{
    fill(6);
    const QString sql = QStringLiteral("SELECT NAME FROM ITEMS WHERE ODRF <= ? ORDER BY ODRF");
    auto names = [&](int last, const std::function<void()> &eachRow = {}) {
        QStringList out;
        store.select(sql, {last}, [](const QVector<FieldDef> &) {}, [&](QVector<QVariant> &&row) {
            out << row[0].toString();
            if (eachRow) eachRow();
        });
        return out;
    };
    {
        FirebirdStore::ReadSession reads(store);
        EXPECT_EQ(names(2), (QStringList{QStringLiteral("항목1"), QStringLiteral("항목2")}));
        EXPECT_EQ(names(1), QStringList{QStringLiteral("항목1")});
        QStringList inner;
        const QStringList outer = names(3, [&] { inner += names(1); });
        EXPECT_EQ(outer.size(), 3);
        EXPECT_EQ(inner, QStringList(3, QStringLiteral("항목1")));
        {
            FirebirdStore::ReadSession nested(store);
            EXPECT_EQ(names(6).size(), 6);
        }
        EXPECT_EQ(names(4).size(), 4);   // the inner session's end left the outer one's statements
    }
    EXPECT_NO_THROW(run(QStringLiteral("DROP TABLE ITEMS")));
}
