// Rows inserted through a file the engine reads must land exactly as rows
// bound one at a time do.
#include "firebird.h"
#include "table_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QStringList kColumns = {QStringLiteral("I"), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("V")};

class TableFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testing_support::programFolder() + QStringLiteral("bulk.fdb");
        QFile::remove(path);
        QDir(db::BulkFolderOf(path)).removeRecursively();
        QFile::remove(db::BulkFolderOf(path));
        db.create(path, db::InstallationLogin(), {8192, false});
        for (const char *t : {"FILED", "BOUND"})
            ddl(QStringLiteral("create table %1 (ODR integer, I integer, D double precision, C char(6), "
                               "V varchar(10))")
                    .arg(QLatin1String(t)));
    }
    void TearDown() override
    {
        db.detach();
        QFile::remove(path);
        QDir(db::BulkFolderOf(path)).removeRecursively();
        QFile::remove(db::BulkFolderOf(path));
    }
    void ddl(const QString &sql)
    {
        db::Transaction t(db);
        t.start();
        db.executeImmediate(t, sql);
        t.commit();
    }
    int count(const QString &sql)
    {
        db::Transaction t(db);
        t.start();
        db::Statement s(db, t, sql);
        db::Cursor c = s.open(t);
        return c.next() ? c.toInt(0) : -1;
    }

    QString path;
    db::Database db;
};

struct Row {
    qint64 i;
    double d;
    QString c, v;
};

quint64 bitsOf(double d)
{
    quint64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Widest amounts, signs, a zero's sign, integers at their ends; texts empty,
// at the width in CP949 bytes and beyond it, with blanks at either end, a
// quote, characters CP949 lacks and one beyond the basic plane.
const Row kRows[] = {
    {0, 0.0, QString(), QString()},
    {std::numeric_limits<qint32>::min(), -922337203685477.5, QStringLiteral("가나다"), QStringLiteral("가나다라마")},
    {std::numeric_limits<qint32>::max(), 922337203685477.0, QStringLiteral("가나다라"), QStringLiteral("가나다라마바")},
    {-1, -0.0, QStringLiteral(" ab "), QStringLiteral(" ab  ")},
    {7, 0.1, QStringLiteral("it's"), QStringLiteral("'; drop")},
    {8, 1e-300, QStringLiteral("é€ñ"), QStringLiteral("x😀y")},
    {9, 123456789012345.0, QStringLiteral("abcdefgh"), QStringLiteral("0123456789AB")},
};

// Every row filed into one table and bound into the other read back alike,
// to the bit for the amounts and to the byte for the texts.
TEST_F(TableFileTest, FiledRowsLandAsBoundRowsDo)
{
    {
        db::TableFile file(db, QStringLiteral("FILED"), QStringList{QStringLiteral("ODR")} + kColumns);
        ASSERT_TRUE(file.usable());
        int order = 0;
        for (const Row &r : kRows) {
            file.setInt(0, order++);
            file.setInt(1, r.i);
            file.setDouble(2, r.d);
            file.setText(3, r.c);
            file.setText(4, r.v);
            ASSERT_TRUE(file.append());
        }
        db::Transaction t(db);
        t.start();
        file.insertInto(t);
        db::Statement bound(db, t, QStringLiteral("insert into BOUND values (?, ?, ?, ?, ?)"));
        order = 0;
        for (const Row &r : kRows) bound.execute(t, {order++, r.i, r.d, r.c, r.v});
        t.commit();
    }
    db::Transaction t(db, {db::Isolation::Snapshot, true, 10});
    t.start();
    db::Statement filed(db, t, QStringLiteral("select ODR, I, D, C, V from FILED order by ODR"));
    db::Statement bound(db, t, QStringLiteral("select ODR, I, D, C, V from BOUND order by ODR"));
    db::Cursor f = filed.open(t);
    db::Cursor b = bound.open(t);
    for (const Row &r : kRows) {
        ASSERT_TRUE(f.next());
        ASSERT_TRUE(b.next());
        const std::string what = r.v.toStdString();
        EXPECT_EQ(f.toInt64(1), b.toInt64(1)) << what;
        EXPECT_EQ(bitsOf(f.toDouble(2)), bitsOf(b.toDouble(2))) << what;
        EXPECT_EQ(f.textBytes(3), b.textBytes(3)) << what;
        EXPECT_EQ(f.textBytes(4), b.textBytes(4)) << what;
        EXPECT_FALSE(f.isNull(3)) << what;
    }
    EXPECT_FALSE(f.next());
    t.commit();
    // Nothing of the transfer is left: no table, no file.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting 'JAXO_BULK'")), 0);
    EXPECT_TRUE(QDir(db::BulkFolderOf(path)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// Where the engine may not have a file (its folder cannot be made), or for a
// column type the file does not carry, rows go one by one.
TEST_F(TableFileTest, UnusableWhereTheFolderOrATypeIsMissing)
{
    ddl(QStringLiteral("create table OTHER (T timestamp, N numeric(15,2), B bigint)"));
    for (const char *column : {"T", "N", "B"})
        EXPECT_FALSE(db::TableFile(db, QStringLiteral("OTHER"), {QLatin1String(column)}).usable()) << column;
    EXPECT_FALSE(db::TableFile(db, QStringLiteral("FILED"), {QStringLiteral("NOPE")}).usable());

    QFile blocker(db::BulkFolderOf(path));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(db::TableFile(db, QStringLiteral("FILED"), kColumns).usable());
}

// A value that does not suit its column ends the file way instead of
// landing as something else.
TEST_F(TableFileTest, AValueThatDoesNotSuitItsColumnIsRefused)
{
    db::TableFile file(db, QStringLiteral("FILED"), kColumns);
    ASSERT_TRUE(file.usable());
    const auto fill = [&] {
        file.setInt(0, 1);
        file.setDouble(1, 2.5);
        file.setText(2, QStringLiteral("a"));
        file.setText(3, QStringLiteral("b"));
    };
    fill();
    file.setInt(1, 3); // an integer for a double column is exact
    EXPECT_TRUE(file.append());
    fill();
    file.setDouble(0, 2.5);
    EXPECT_FALSE(file.append());
    fill();
    file.setInt(0, qint64(1) << 40);
    EXPECT_FALSE(file.append());
    fill();
    file.setText(1, QStringLiteral("x"));
    EXPECT_FALSE(file.append());
    for (const double beyond : {922337203685477.63, -1e300, std::nan("")}) {
        fill();
        file.setDouble(1, beyond);
        EXPECT_FALSE(file.append()) << beyond;
    }
    fill();
    EXPECT_TRUE(file.append());
}

} // namespace

namespace {

// A program that ended during a transfer leaves its external table and its
// file behind; the next program's first transfer clears both.
TEST(TableFileLeftovers, WhatAnEndedProgramLeftIsClearedBeforeTheFirstTransfer)
{
    const QString path = testing_support::programFolder() + QStringLiteral("leftover.fdb");
    const QString bulk = db::BulkFolderOf(path);
    QFile::remove(path);
    QDir(bulk).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(bulk));
    db::Database db;
    db.create(path, db::InstallationLogin(), {8192, false});
    const auto run = [&](const QString &sql) {
        db::Transaction t(db);
        t.start();
        db.executeImmediate(t, sql);
        t.commit();
    };
    const QString file = bulk + QStringLiteral("/jaxo_bulk_1_1.dat");
    run(QStringLiteral("create table T (I integer)"));
    run(QStringLiteral("create table JAXO_BULK_1_1 external file '%1' (I integer)").arg(file));
    run(QStringLiteral("insert into JAXO_BULK_1_1 values (7)"));
    QFile stray(bulk + QStringLiteral("/jaxo_bulk_2_1.dat"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    QFile own(bulk + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    db.detach();

    db.attach(path);
    {
        db::TableFile transfer(db, QStringLiteral("T"), {QStringLiteral("I")});
        EXPECT_TRUE(transfer.usable());
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(QFile::exists(stray.fileName()));
    }
    db::Transaction t(db);
    t.start();
    db::Statement s(db, t, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting 'JAXO_BULK'"));
    db::Cursor c = s.open(t);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.toInt(0), 0);
    t.commit();
    // Only the transfers' own files go.
    EXPECT_TRUE(QFile::exists(own.fileName()));
    db.detach();
    QFile::remove(path);
    QDir(bulk).removeRecursively();
}

} // namespace
