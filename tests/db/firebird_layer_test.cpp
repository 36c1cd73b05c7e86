// The Firebird layer against real embedded databases in the test's own folder.
#include "firebird.h"
#include "program_folder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class FirebirdLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testing_support::programFolder() + QStringLiteral("layer.fdb");
        QFile::remove(path);
        db.create(path, db::InstallationLogin(), {8192, false});
    }
    void TearDown() override
    {
        db.detach();
        QFile::remove(path);
    }
    void ddl(const QString &sql)
    {
        db::Transaction t(db);
        t.start();
        db.executeImmediate(t, sql);
        t.commit();
    }

    QString path;
    db::Database db;
};

TEST_F(FirebirdLayer, InsertsAndReadsBackTypedValues)
{
    ddl("create table T (I integer, B bigint, D double precision, N numeric(15,2), "
        "V varchar(10), C char(6), X blob sub_type 1)");
    db::Transaction t(db);
    t.start();
    db::Statement ins(db, t, "insert into T values (?, ?, ?, ?, ?, ?, ?)");
    ins.execute(t, {7, qint64(1) << 40, 2.5, 12.34, QStringLiteral("가나"), QStringLiteral("ab"),
                    QStringLiteral("긴 글")});
    ins.execute(t, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    t.commit();

    t.start();
    db::Statement sel(db, t, "select I, B, D, N, V, C, X from T order by I nulls last");
    db::Cursor c = sel.open(t);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0), QVariant(7));
    EXPECT_EQ(c.toInt64("b"), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(c.toDouble("D"), 2.5);
    EXPECT_DOUBLE_EQ(c.toDouble("N"), 12.34);
    EXPECT_EQ(c.text("V"), QStringLiteral("가나"));
    EXPECT_EQ(c.text("C"), QStringLiteral("ab")); // CHAR padding stripped
    EXPECT_EQ(c.value("X").toString(), QStringLiteral("긴 글"));
    ASSERT_TRUE(c.next());
    for (int i = 0; i < c.columnCount(); ++i) EXPECT_TRUE(c.isNull(i)) << i;
    EXPECT_FALSE(c.next());
    t.commit();
}

} // namespace

#include "databases.h"
#include "boq_row.h"
#include <QElapsedTimer>

namespace {
TEST(FirebirdSpeed, HundredThousandRowsThroughOnePreparedInsert)
{
    testing_support::installDatabases();
    db::Database db;
    db.attach(testing_support::workDbPath());
    db::Transaction t(db);
    t.start();
    QString cols, marks;
    for (auto c : kBoqColumns) {
        cols += (cols.isEmpty() ? "" : ",") + QString::fromLatin1(c.data(), c.size());
        marks += marks.isEmpty() ? "?" : ",?";
    }
    db::Statement ins(db, t, "insert into NDTAIL (" + cols + ") values (" + marks + ")");
    QElapsedTimer clock;
    clock.start();
    const int rows = 100000;
    const QString name = QStringLiteral("철근콘크리트 구조물"), stan = QStringLiteral("25-21-120"),
                  unit = QStringLiteral("M3"), empty, s = QStringLiteral("S"), n = QStringLiteral("N"),
                  f = QStringLiteral("F");
    for (int r = 0; r < rows; ++r) {
        int i = 0;
        ins.bind(i++, 1 + r / 1000); ins.bind(i++, 0); ins.bind(i++, 0);
        ins.bind(i++, name); ins.bind(i++, stan); ins.bind(i++, unit); ins.bind(i++, empty); ins.bind(i++, empty);
        for (int k = 0; k < 8; ++k) ins.bind(i++, 1000.5 + k);
        for (int k = 0; k < 12; ++k) ins.bind(i++, 0.0);
        for (int k = 0; k < 4; ++k) ins.bind(i++, 0);
        for (int k = 0; k < 3; ++k) ins.bind(i++, 0.0);
        ins.bind(i++, empty); ins.bind(i++, empty);
        ins.bind(i++, n); ins.bind(i++, s); ins.bind(i++, f);
        ins.bind(i++, 0); ins.bind(i++, 0.0); ins.bind(i++, 0.0); ins.bind(i++, r % 1000 + 1);
        ins.execute(t);
    }
    t.commit();
    const double insertSeconds = clock.elapsed() / 1000.0;
    clock.restart();
    t.start();
    db::Statement sel(db, t, "select " + cols + " from NDTAIL");
    db::Cursor c = sel.open(t);
    int count = 0;
    double sum = 0;
    while (c.next()) {
        ++count;
        sum += c.toDouble(8);
        (void)c.text(3);
    }
    t.commit();
    const double readSeconds = clock.elapsed() / 1000.0;
    EXPECT_EQ(count, rows);
    std::printf("100000 NDTAIL rows: insert %.2f s, read %.2f s\n", insertSeconds, readSeconds);
}
} // namespace
