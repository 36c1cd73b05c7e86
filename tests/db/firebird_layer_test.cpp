// The Firebird layer against real embedded databases in the test's own folder.
#include "firebird.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Writes rows into a newly created Firebird database and reads them back through a statement and
// its cursor, checking each column type and NULL. SetUp removes a leftover file before creating
// the database, and TearDown detaches before deleting it. ddl commits in a transaction of its own,
// so the table exists before statements are prepared on it.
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
    // A row of NULLs in every column; "nulls last" in the select makes it reliably the second one
    // fetched.
    ins.execute(t, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    t.commit();

    t.start();
    db::Statement sel(db, t, "select I, B, D, N, V, C, X from T order by I nulls last");
    db::Cursor c = sel.open(t);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0), QVariant(7));
    // The lower-case name finds column B, and 2 to the 40th would not survive a 32-bit conversion.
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
