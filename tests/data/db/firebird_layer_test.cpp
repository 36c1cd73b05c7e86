// The Firebird layer against real embedded databases in the test's own folder.
#include "boq_row.h"
#include "cp949.h"
#include "databases.h"
#include "firebird.h"
#include "program_folder.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <ibase.h>

#include <cstdio>

namespace {

// Gives each test a new database with one table T, whose columns cover the types the layer
// converts. NN is the only column that refuses NULL, so inserts must supply it; several tests also
// use it as the sort key.
class FirebirdLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testing_support::programFolder() + QStringLiteral("layer.fdb");
        // A run that was killed before TearDown may have left its file behind, and the database is
        // to be created from nothing.
        QFile::remove(path);
        db.create(path, db::InstallationLogin(), {8192, false});
        ddl("create table T (I integer, B bigint, D double precision, N numeric(15,2), "
            "V varchar(10), C char(6), X blob sub_type 1, NN integer not null)");
    }
    void TearDown() override
    {
        // The test's own cursors, statements and transactions are gone by now, since its body has
        // returned. The engine must let go of the file before it is removed.
        db.detach();
        QFile::remove(path);
    }
    // Each definition is committed in a transaction of its own, because statements of other
    // transactions can use a new table only after the commit.
    void ddl(const QString &sql)
    {
        db::Transaction t(db);
        t.start();
        db.executeImmediate(t, sql);
        t.commit();
    }
    // Returns -1 if no row comes at all, which keeps that apart from a count of 0. The count is
    // taken in the caller's transaction, so it shows what that transaction may see.
    int countRows(db::Transaction &t)
    {
        db::Statement s(db, t, "select count(*) from T");
        db::Cursor c = s.open(t);
        return c.next() ? c.toInt(0) : -1;
    }

    QString path;
    db::Database db;
};

TEST_F(FirebirdLayer, CreatesDialectThreeUtf8Databases)
{
    db::Transaction t(db);
    t.start();
    // Both system tables hold a single row, so the join without a condition gives one row too.
    db::Statement s(db, t,
                    "select m.MON$SQL_DIALECT, r.RDB$CHARACTER_SET_NAME from MON$DATABASE m, RDB$DATABASE r");
    db::Cursor c = s.open(t);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.toInt(0), 3);
    EXPECT_EQ(c.text(1), QStringLiteral("UTF8"));
}

TEST_F(FirebirdLayer, InsertsAndReadsBackTypedValuesAndNulls)
{
    db::Transaction t(db);
    t.start();
    db::Statement ins(db, t, "insert into T values (?, ?, ?, ?, ?, ?, ?, ?)");
    // 1 << 40 doesn't fit 32 bits, so a BIGINT passed through an int would come back changed.
    ins.execute(t, {7, qint64(1) << 40, 2.5, 12.34, QStringLiteral("가나"), QStringLiteral("ab"),
                    QStringLiteral("긴 글"), 1});
    // NN can't be NULL; its 2 also sorts this row behind the first.
    ins.execute(t, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 2});
    t.commit();

    t.start();
    // NN is left out of the select list, so the loop over the second row can expect NULL in every
    // column.
    db::Statement sel(db, t, "select I, B, D, N, V, C, X from T order by NN");
    db::Cursor c = sel.open(t);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0), QVariant(7));
    EXPECT_EQ(c.value("B"), QVariant(qint64(1) << 40));
    // The lower case name finds column D: names are matched without regard to case.
    EXPECT_DOUBLE_EQ(c.toDouble("d"), 2.5);
    EXPECT_DOUBLE_EQ(c.toDouble("N"), 12.34);
    EXPECT_EQ(c.text("V"), QStringLiteral("가나"));
    EXPECT_EQ(c.value("C"), QVariant(QStringLiteral("ab"))); // CHAR padding stripped
    EXPECT_EQ(c.value("X").toString(), QStringLiteral("긴 글"));
    ASSERT_TRUE(c.next());
    for (int i = 0; i < c.columnCount(); ++i) {
        EXPECT_TRUE(c.isNull(i)) << i;
        EXPECT_FALSE(c.value(i).isValid()) << i;
    }
    EXPECT_EQ(c.text("V"), QString());
    EXPECT_EQ(c.toDouble("D"), 0.0);
    EXPECT_FALSE(c.next());
    // Reading past the last row has closed the cursor without an explicit call.
    EXPECT_FALSE(c.isOpen());
}

// A text's fetched bytes are what text() reads, as UTF-8, a CHAR without its
// padding however long, blanks inside kept; NULL is empty; a column out of
// range or of another type is refused.
TEST_F(FirebirdLayer, TextBytesAreTheFetchedTextWithoutItsPadding)
{
    ddl("create table W (ODR integer, C char(30), V varchar(10))");
    struct Case {
        QString text;
        QByteArray charBytes;   // as the CHAR(30) gives it back
    };
    // The single blank comes back empty from the CHAR because it can't be told from padding, while
    // the VARCHAR column below keeps it. A trailing tab isn't padding and stays. The text of 30
    // characters fills the column, so nothing may be stripped from it.
    const Case cases[] = {
        {QStringLiteral("ab"), "ab"},
        {QStringLiteral("a        b"), "a        b"},
        {QStringLiteral("가나다"), QStringLiteral("가나다").toUtf8()},
        {QStringLiteral(" "), ""},
        {QString(30, u'x'), QByteArray(30, 'x')},
        {QStringLiteral("x\t"), "x\t"},
    };
    db::Transaction t(db);
    t.start();
    db::Statement ins(db, t, "insert into W values (?, ?, ?)");
    int order = 0;
    for (const Case &k : cases) ins.execute(t, {order++, k.text, k.text.left(10)});
    ins.execute(t, {order, QVariant(), QVariant()});
    t.commit();

    t.start();
    db::Statement sel(db, t, "select ODR, C, V from W order by ODR");
    db::Cursor c = sel.open(t);
    const auto bytesOf = [&](int column) {
        const std::string_view bytes = c.textBytes(column);
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    };
    for (const Case &k : cases) {
        ASSERT_TRUE(c.next());
        EXPECT_EQ(bytesOf(1), k.charBytes) << k.text.toStdString();
        EXPECT_EQ(bytesOf(2), k.text.left(10).toUtf8()) << k.text.toStdString();
        EXPECT_EQ(QString::fromUtf8(bytesOf(1)), c.text(1));
    }
    ASSERT_TRUE(c.next());
    EXPECT_TRUE(c.textBytes(1).empty());
    EXPECT_TRUE(c.textBytes(2).empty());
    // Column 0 is an INTEGER; 3 and -1 lie just outside the three columns on either side.
    EXPECT_THROW(c.textBytes(0), db::Error);
    EXPECT_THROW(c.textBytes(3), db::Error);
    EXPECT_THROW(c.textBytes(-1), db::Error);
}

// Column widths count CP949 bytes: a Hangul syllable takes two, and a text is
// never cut in the middle of one.
TEST_F(FirebirdLayer, CutsTextsToTheColumnWidthInCp949Bytes)
{
    // In the second case one byte and five syllables make 11, so the syllable that would straddle
    // the limit of 10 is dropped whole and 9 bytes remain. In CHAR(6), "ab가나다" has 8 bytes and
    // keeps "ab" and two syllables, exactly 6.
    struct Case {
        const char *column;
        QString in, out;
    } cases[] = {
        {"V", QStringLiteral("가나다라마바"), QStringLiteral("가나다라마")},      // 12 bytes into 10
        {"V", QStringLiteral("a가나다라마"), QStringLiteral("a가나다라")},        // 11 bytes: no half syllable
        {"V", QStringLiteral("abcdefghij"), QStringLiteral("abcdefghij")},        // exactly the width
        {"C", QStringLiteral("가나다라"), QStringLiteral("가나다")},              // CHAR(6)
        {"C", QStringLiteral("ab가나다"), QStringLiteral("ab가나")},
        {"V", QString(), QString()},
    };
    db::Transaction t(db);
    for (const Case &k : cases) {
        t.start();
        // Leaves the case's own row as the only one, so the first row fetched is the one just
        // inserted.
        db.executeImmediate(t, "delete from T");
        // A column name can't be a parameter, so it is put into the SQL, while the text is bound:
        // the cut under test applies to parameters.
        db.executeImmediate(t, QStringLiteral("insert into T (%1, NN) values (?, 0)").arg(k.column), {k.in});
        db::Statement sel(db, t, QStringLiteral("select %1 from T").arg(k.column));
        db::Cursor c = sel.open(t);
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.text(0), k.out) << k.column << " " << qPrintable(k.in);
        EXPECT_LE(cp949::width(c.text(0)), QString::fromLatin1(k.column) == u"V" ? 10 : 6);
        t.commit();
    }
}

TEST_F(FirebirdLayer, ConvertsParametersOnceToTheColumnType)
{
    db::Transaction t(db);
    t.start();
    db::Statement ins(db, t, "insert into T (I, D, V, NN) values (?, ?, ?, 0)");
    // Text goes into the numeric columns, with the blanks around 12 ignored, and a number goes
    // into the VARCHAR. The next row sends a fraction to the INTEGER and an integer to the DOUBLE.
    ins.execute(t, {QStringLiteral(" 12 "), QStringLiteral("2.25"), 3.5});
    ins.execute(t, {2.6, 4, 15});
    // Sorted by I, the row inserted second comes first: 2.6 was stored as 3, which is below 12.
    db::Statement sel(db, t, "select I, D, V from T order by I");
    db::Cursor c = sel.open(t);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.toInt(0), 3); // 2.6 rounds like the engine does
    EXPECT_EQ(c.toDouble(1), 4.0);
    EXPECT_EQ(c.text(2), QStringLiteral("15"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.toInt(0), 12);
    EXPECT_EQ(c.toDouble(1), 2.25);
    EXPECT_EQ(c.text(2), QStringLiteral("3.5"));

    // A text that is a number only in part is refused instead of being read as 12.
    EXPECT_THROW(ins.execute(t, {QStringLiteral("12a"), 0, QString()}), db::Error);
    EXPECT_THROW(ins.execute(t, {1, 2}), db::Error); // wrong count
}

TEST_F(FirebirdLayer, EngineErrorsCarryMessageAndCodes)
{
    db::Transaction t(db);
    t.start();
    try {
        // The statement is prepared in its constructor, so the error comes here, before anything
        // is executed.
        db::Statement s(db, t, "select * from NO_SUCH_TABLE");
        FAIL() << "prepared a statement on a missing table";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << qPrintable(e.message());
        EXPECT_TRUE(e.hasCode(isc_dsql_relation_err)) << qPrintable(e.message());
        EXPECT_EQ(e.sqlCode(), -204);
    }
    try {
        db.executeImmediate(t, "insert into T (I) values (1)"); // NN is not null
        FAIL() << "inserted a null into a not-null column";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.hasCode(isc_not_valid)) << qPrintable(e.message());
    }
    // The transaction is still usable after a failed statement.
    db.executeImmediate(t, "insert into T (NN) values (1)");
    // One row: the refused insert left nothing behind, and the transaction went on after it.
    EXPECT_EQ(countRows(t), 1);
}

TEST_F(FirebirdLayer, TransactionsOnOneAttachmentSeeOnlyCommittedRows)
{
    db::Transaction writer(db), reader(db);
    writer.start();
    reader.start();
    db.executeImmediate(writer, "insert into T (NN) values (1)");
    EXPECT_EQ(countRows(writer), 1);
    // The reader neither sees the uncommitted row nor waits for the writer.
    EXPECT_EQ(countRows(reader), 0);
    writer.commit();
    // This is still the transaction started before the writer's commit. A snapshot transaction
    // would go on counting 0.
    EXPECT_EQ(countRows(reader), 1); // read committed
    reader.commit();

    writer.start();
    db.executeImmediate(writer, "insert into T (NN) values (2)");
    writer.rollback();
    reader.start();
    // Still the one row committed before; the rolled back one doesn't appear.
    EXPECT_EQ(countRows(reader), 1);
}

TEST_F(FirebirdLayer, EndingATransactionClosesItsCursorsAndDetachFreesEverything)
{
    db::Transaction t(db);
    t.start();
    for (int i = 0; i < 3; ++i) db.executeImmediate(t, "insert into T (NN) values (?)", {i});
    db::Statement sel(db, t, "select NN from T order by NN");
    db::Cursor c = sel.open(t);
    ASSERT_TRUE(c.next());
    // Commits while the cursor stands on the first of three rows, so the cursor is closed by the
    // end of the transaction and not by running out of rows.
    t.commit();
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(c.next());

    // The statement stays prepared across transactions.
    t.start();
    // The same prepared statement opens a new cursor, which takes the place of the closed one in
    // c.
    c = sel.open(t);
    int n = 0;
    while (c.next()) ++n;
    EXPECT_EQ(n, 3);

    // Detaching with a cursor, a statement and an active transaction alive:
    // all are released, and the handles outlive it harmlessly.
    c = sel.open(t);
    db.detach();
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(sel.prepared());
    EXPECT_FALSE(c.next());
}

TEST_F(FirebirdLayer, QueryReusesPreparedStatementsAndReadsFirstRow)
{
    db::Transaction t(db);
    // The transaction isn't started here: the query does that on its first execute, and the commit
    // at the end closes it.
    db::Query q(db, t);
    q.setSql("insert into T (I, NN) values (?, 0)");
    for (int i = 1; i <= 5; ++i) q.execute({i});
    q.setSql("select sum(I) from T where I > ?");
    // Of the rows 1 to 5 those above 2 remain: 3 + 4 + 5 = 12. open() already stands on the first
    // row, whereas a Cursor needs next() first.
    q.open({2});
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.toInt(0), 12);
    q.setSql("select I from T where I > ? order by I");
    q.open({10});
    EXPECT_TRUE(q.eof());
    // Opens the same SQL again with another value. The end reached with 10 is forgotten, and the
    // rows 4 and 5 follow.
    q.open({3});
    EXPECT_EQ(q.toInt("I"), 4);
    EXPECT_TRUE(q.next());
    EXPECT_EQ(q.toInt("I"), 5);
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(q.eof());
    t.commit();
}

TEST_F(FirebirdLayer, AttachingAMissingFileFails)
{
    db::Database other;
    // attach() doesn't create a missing database, and a failed attempt leaves the object
    // unconnected.
    EXPECT_THROW(other.attach(testing_support::programFolder() + QStringLiteral("none.fdb")), db::Error);
    EXPECT_FALSE(other.connected());
}

// Moving a document's rows: one prepared insert, one transaction, buffers
// built once. Prints the figure; the bound only catches a pathological slowdown.
TEST(FirebirdSpeed, HundredThousandRowsThroughOnePreparedInsert)
{
    testing_support::installDatabases();
    db::Database db;
    db.attach(testing_support::workDbPath());
    db::Transaction t(db);
    t.start();
    QString cols, marks;
    // Insert and select use the same column list in the same order, so an index used in bind()
    // names the same column when reading.
    for (auto c : kBoqColumns) {
        cols += (cols.isEmpty() ? "" : ",") + QString::fromLatin1(c.data(), qsizetype(c.size()));
        marks += marks.isEmpty() ? "?" : ",?";
    }
    db::Statement ins(db, t, "insert into NDTAIL (" + cols + ") values (" + marks + ")");
    QElapsedTimer clock;
    clock.start();
    const int rows = 100000;
    const QString name = QStringLiteral("철근콘크리트 구조물"), stan = QStringLiteral("25-21-120"),
                  unit = QStringLiteral("M3"), empty, s = QStringLiteral("S"), n = QStringLiteral("N"),
                  f = QStringLiteral("F");
    // Each round binds 44 values by position, and i must end at the number of columns in
    // kBoqColumns. The first value and the last differ in step: r = 2500 gives 3 and 501, so each
    // thousand rows share one first value and are numbered from 1 within it.
    for (int r = 0; r < rows; ++r) {
        int i = 0;
        ins.bind(i++, 1 + r / 1000);
        ins.bind(i++, 0);
        ins.bind(i++, 0);
        for (const QString *text : {&name, &stan, &unit, &empty, &empty}) ins.bind(i++, *text);
        // These fill the indexes 8 to 15, starting with 1000.5 at index 8, the column the read
        // loop adds up.
        for (int k = 0; k < 8; ++k) ins.bind(i++, 1000.5 + k);
        for (int k = 0; k < 12; ++k) ins.bind(i++, 0.0);
        for (int k = 0; k < 4; ++k) ins.bind(i++, 0);
        for (int k = 0; k < 3; ++k) ins.bind(i++, 0.0);
        for (const QString *text : {&empty, &empty, &n, &s, &f}) ins.bind(i++, *text);
        ins.bind(i++, 0);
        ins.bind(i++, 0.0);
        ins.bind(i++, 0.0);
        ins.bind(i++, r % 1000 + 1);
        ins.execute(t);
    }
    t.commit();
    // Measured after the commit, so the time includes it; preparing the insert came before the
    // clock started. The read time below does include preparing its select.
    const double insertSeconds = double(clock.elapsed()) / 1000.0;
    clock.restart();
    t.start();
    db::Statement sel(db, t, "select " + cols + " from NDTAIL");
    db::Cursor c = sel.open(t);
    int count = 0;
    double sum = 0;
    while (c.next()) {
        ++count;
        sum += c.toDouble(8);
        EXPECT_EQ(c.text(3).size(), name.size());
    }
    t.commit();
    const double readSeconds = double(clock.elapsed()) / 1000.0;
    EXPECT_EQ(count, rows);
    // 1000.5 and all its partial sums up to 100050000 are exact in a double, so one lost or
    // changed row would show.
    EXPECT_DOUBLE_EQ(sum, 1000.5 * rows);
    std::printf("%d NDTAIL rows: insert %.2f s, read %.2f s\n", rows, insertSeconds, readSeconds);
    EXPECT_LT(insertSeconds + readSeconds, 60.0);
}

} // namespace

namespace {
TEST_F(FirebirdLayer, SearchTextIsFoundLiterallyAnywhere)
{
    db::Transaction t(db);
    t.start();
    // The values contain each character with a meaning in LIKE patterns. "axb" stands beside "a_b"
    // because an underscore taken as a wildcard would find both.
    for (const char *v : {"50%할인", "a_b", "axb", "c\\d", "철근가공"})
        db.executeImmediate(t, "insert into T (V, NN) values (?, 0)", {QString::fromUtf8(v)});
    struct Case {
        QString search;
        QStringList found;
    } cases[] = {
        {"%", {"50%할인"}},
        {"_", {"a_b"}},
        {"\\", {"c\\d"}},
        {"가공", {"철근가공"}},
        {"", {"50%할인", "a_b", "axb", "c\\d", "철근가공"}},
        // Longer than the column: found nowhere, and never cut into a match.
        {"철근가공철근가공", {}},
    };
    // One statement serves all searches. The last one has 16 CP949 bytes against the 10 of V: a
    // pattern like "%철근가공철근가공%" cut to that width would become "%철근가공" and find a row.
    db::Statement s(db, t, "select V from T where V like " + db::LikeParam + " order by NN, V");
    for (const Case &c : cases) {
        QStringList found;
        db::Cursor cur = s.open(t, {db::LikeContains(c.search)});
        while (cur.next()) found << cur.text(0);
        // Both lists are sorted by Qt, since the engine's order of the texts may differ from that
        // of QString.
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(found.join(u'|').toStdString(), expected.join(u'|').toStdString()) << qPrintable(c.search);
    }
}
} // namespace

namespace {
TEST_F(FirebirdLayer, BlobParameterIsStoredByEveryExecution)
{
    ddl("create table B (ID integer, IMG blob sub_type 0)");
    // Larger than the 64 KB one blob segment can hold, so the image has to be written and read
    // back in several pieces.
    const QByteArray image(100000, '\x7f');
    db::Transaction t(db);
    t.start();
    db::Statement ins(db, t, "insert into B values (?, ?)");
    // Bound once, before the loop. Only the ID is bound again for each row, so the second
    // execution must store the image from the value it still holds.
    ins.bind(1, QVariant(image));
    for (int id = 1; id <= 2; ++id) {
        ins.bind(0, id);
        ins.execute(t);
    }
    // Passing a list replaces both parameters, so the NULL must displace the image bound before.
    ins.execute(t, {3, QVariant()});
    t.commit();
    t.start();
    db::Statement sel(db, t, "select ID, IMG from B order by ID");
    db::Cursor c = sel.open(t);
    for (int id = 1; id <= 2; ++id) {
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.blob(1), image) << id;
    }
    ASSERT_TRUE(c.next());
    EXPECT_TRUE(c.isNull(1));
}
} // namespace

namespace {
TEST(FirebirdPaths, DatabaseInAFolderWithAHangulName)
{
    const QString folder = testing_support::programFolder() + QStringLiteral("견적 자료/");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("기초.GDB");
    {
        // The block ends the first connection, so the attach below really has to find the file by
        // its name.
        db::Database d;
        d.create(path);
    }
    EXPECT_TRUE(QFile::exists(path));
    db::Database d;
    d.attach(path);
    EXPECT_TRUE(d.connected());
    EXPECT_EQ(d.path(), path);
}

// The engine's locks lie in the program folder's own lock folder, shared by
// whoever may write the program folder and by nobody else.
TEST(EmbeddedEngine, KeepsItsLocksInTheProgramFolder)
{
    const QString path = testing_support::programFolder() + QStringLiteral("locks.fdb");
    db::Database d;
    d.create(path, db::InstallationLogin(), {8192, false});
    const QFileInfo folder(EngineLockFolder());
    ASSERT_TRUE(folder.isDir()) << qPrintable(folder.filePath());
    EXPECT_TRUE(folder.filePath().startsWith(testing_support::programFolder()));
    // Checked while the database is still attached, when its lock files are in use.
    EXPECT_FALSE(QDir(folder.filePath()).entryList({QStringLiteral("fb*")}, QDir::Files).isEmpty());
    EXPECT_EQ(folder.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), 0);
    d.detach();
    QFile::remove(path);
}

// A fresh process in each locale an estimator's session may have, with a
// lock folder left in its environment that nobody can use, under a temporary
// folder with a Hangul name: the two tests above pass there as they do here.
TEST(EmbeddedEngine, OpensDatabasesInAnyLocale)
{
    const QString temp = testing_support::programFolder() + QStringLiteral("임시 폴더");
    ASSERT_TRUE(QDir().mkpath(temp));
    const struct {
        const char *lang; // nullptr: LANG unset
    } cases[] = {{nullptr}, {"C"}, {"POSIX"}};
    for (const auto &c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL and LC_CTYPE take precedence over LANG, so any of them left over from the parent
        // would hide the locale under test.
        for (const char *v : {"LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE"}) env.remove(QLatin1String(v));
        if (c.lang) env.insert(QStringLiteral("LANG"), QLatin1String(c.lang));
        // /dev/null isn't a folder, so nothing can be created below it. The child passes only if
        // the layer doesn't rely on this inherited value.
        env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral("/dev/null/lock"));
        env.insert(QStringLiteral("TMPDIR"), temp);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same program again, limited to two tests. This test isn't among them, so the
        // child doesn't start children of its own.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=FirebirdPaths.DatabaseInAFolderWithAHangulName:"
                                    "EmbeddedEngine.KeepsItsLocksInTheProgramFolder")});
        ASSERT_TRUE(child.waitForFinished(120000)) << (c.lang ? c.lang : "LANG unset");
        const QString out = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << (c.lang ? c.lang : "LANG unset") << "\n" << out.toStdString();
        // The exit code alone isn't enough: a filter that matches no test, say after a renaming,
        // can end with 0 as well.
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 2 tests.")))
            << (c.lang ? c.lang : "LANG unset") << "\n" << out.toStdString();
    }
}
} // namespace
