// The work database: start-up copy, the shared connection, RunSql and CommitWork.
#include "boq_row.h"
#include "databases.h"
#include "message_recorder.h"
#include "work_database.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs the shared work connection against real database files: RunSql and CommitWork work on the
// latest live WorkConnection, so a test only has to keep one alive. A read outside a change leaves
// no transaction active, while a write opens one that later reads join until CommitWork or
// RollbackWork ends it. Tests that need an outside view attach a second db::Database to the same
// file, which sees just what has been committed. The garbage test uses that second attachment to
// measure whether the first one still holds an old snapshot.
int ndtailRows()
{
    return RunSql(false, "select count(*) from NDTAIL").toInt(0);
}

class WorkDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files have to be in place first, since connect() throws when the work database is
        // missing.
        testing_support::installDatabases();
        work.connect();
    }
    // Becomes the shared connection as soon as it is constructed; SetUp then only opens it.
    WorkConnection work;
    MessageRecorder messages;
};

TEST(PrepareWorkDb, CopiesTheTemplateOnlyWhenTheWorkDatabaseIsMissing)
{
    testing_support::installDatabases();
    // Moves the installed Temp folder aside and deletes it, so the first start finds neither the
    // work database nor its folder.
    QDir(testing_support::programFolder()).rename("Temp", "Temp.old");
    QDir(testing_support::programFolder() + "Temp.old").removeRecursively();

    ASSERT_TRUE(PrepareWorkDb());
    {
        // The block ends this connection before the second start, which then meets a file that
        // exists but is no longer held by it.
        WorkConnection w;
        w.connect();
        RunSql(true, "insert into NDTAIL (ACODE, BCODE, SCODE, NAME) values (1, 0, 0, ?)", {"지우지 않음"});
        ASSERT_TRUE(CommitWork());
    }
    // A second start keeps the document rows of the existing work database.
    ASSERT_TRUE(PrepareWorkDb());
    WorkConnection w;
    w.connect();
    // A fresh copy of the template would not hold this name, so reading it back proves the file
    // was not overwritten.
    EXPECT_EQ(RunSql(false, "select NAME from NDTAIL").text("NAME"), QStringLiteral("지우지 않음"));
}

TEST(PrepareWorkDb, MissingTemplateLeavesNoWorkDatabase)
{
    testing_support::installDatabases();
    // Both files have to go: an existing work database is kept, so removing the template alone
    // would not reach the failing copy.
    QFile::remove(WorkDbPath());
    QFile::remove(WorkDbTemplatePath());
    EXPECT_FALSE(PrepareWorkDb());
    EXPECT_FALSE(QFile::exists(WorkDbPath()));
    WorkConnection w;
    EXPECT_THROW(w.connect(), db::Error);
}

TEST(WorkConnectionShared, TheLatestLiveConnectionServesTheSharedServices)
{
    auto first = std::make_unique<WorkConnection>();
    auto second = std::make_unique<WorkConnection>();
    EXPECT_EQ(WorkConnection::shared(), second.get());
    // Destroying the older connection must leave the shared pointer alone, because it refers to
    // the newer one.
    first.reset(); // out of order
    EXPECT_EQ(WorkConnection::shared(), second.get());
    // The first connection is already gone, so going back to the one before would hand out a
    // destroyed object; the answer has to be null.
    second.reset();
    EXPECT_EQ(WorkConnection::shared(), nullptr);
    EXPECT_THROW(RunSql(true, "delete from NDTAIL"), db::Error);
}

TEST_F(WorkDb, RunSqlBindsValuesAndNeverCommits)
{
    // Spliced into the SQL, the quote would end the literal and the rest would run as a statement.
    // The text is exactly 30 characters long, so left(30) below still expects all of it.
    const QString name = QStringLiteral("O'Brien; delete from NDTAIL --");
    RunSql(true, "insert into NDTAIL (ACODE, BCODE, SCODE, NAME, ETC, ABFS, ODRF) values (?, ?, ?, ?, ?, ?, ?)",
           {3, 0, 0, name, QStringLiteral("비고"), "A", 1});
    // This read joins the insert's open transaction; from a transaction of its own it would not
    // see the uncommitted row.
    db::Query &q = RunSql(false, "select NAME, ETC, ABFS from NDTAIL where ACODE = ?", {3});
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.text("NAME"), name.left(30));
    EXPECT_EQ(q.text("ETC"), QStringLiteral("비고")); // CHAR(15), blanks stripped
    EXPECT_EQ(q.text("ABFS"), QStringLiteral("A"));

    // Had RunSql committed the insert, there would be nothing left to undo and the count would be
    // 1.
    RollbackWork();
    EXPECT_EQ(ndtailRows(), 0);
}

TEST_F(WorkDb, CommitWorkWithoutAnOpenTransactionSucceeds)
{
    // Connecting starts no transaction, so there is nothing to commit, and that has to count as
    // success without a message or a beep.
    ASSERT_FALSE(work.transaction().active());
    EXPECT_TRUE(CommitWork());
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_EQ(messages.beeps, 0);
}

TEST_F(WorkDb, CommitWorkKeepsTheRowsForOtherConnections)
{
    RunSql(true, "insert into NDTAIL (ACODE, BCODE, SCODE) values (1, 0, 0)");
    ASSERT_TRUE(CommitWork());
    // A separate attachment cannot see uncommitted rows, so its count of 1 proves that the commit
    // reached the database.
    db::Database other;
    other.attach(WorkDbPath());
    db::Transaction t(other);
    t.start();
    db::Statement s(other, t, "select count(*) from NDTAIL");
    db::Cursor c = s.open(t);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.toInt(0), 1);
}

TEST_F(WorkDb, FailedCommitBeepsReportsAndAnswersFalse)
{
    RunSql(true, "insert into NDTAIL (ACODE, BCODE, SCODE) values (1, 0, 0)");
    ASSERT_EQ(ndtailRows(), 1);
    // Cutting the connection under an uncommitted insert makes the commit fail. CommitWork must
    // not mistake this for having nothing to commit, because a row is lost.
    work.disconnect();
    EXPECT_FALSE(CommitWork());
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("처리실패!!")});
    EXPECT_EQ(messages.beeps, 1);

    work.connect();
    EXPECT_EQ(ndtailRows(), 0);
    EXPECT_THROW(RunSql(true, "delete from NO_SUCH_TABLE"), db::Error);
}

TEST_F(WorkDb, WorkUnitRollsBackEveryStepWhenOneFails)
{
    RunSql(true, "insert into NDTAIL (ACODE, BCODE, SCODE, ODRF) values (1, 0, 0, 1)");
    ASSERT_TRUE(CommitWork());
    try {
        WorkUnit unit;
        RunSql(true, "update NDTAIL set ODRF = ODRF + 1");
        // By now the update has raised ODRF from 1 to 2. The null key throws, the unit goes out of
        // scope uncommitted, and the value read afterwards must be 1 again.
        RunSql(true, "insert into NDTAIL (ACODE, BCODE, SCODE) values (null, 0, 0)"); // fails
        unit.commit();
        FAIL() << "the failing step did not throw";
    } catch (const db::Error &) {
    }
    EXPECT_EQ(RunSql(false, "select ODRF from NDTAIL").toInt(0), 1);

    {
        WorkUnit unit;
        RunSql(true, "update NDTAIL set ODRF = 5");
        EXPECT_TRUE(unit.commit());
    }
    // The unit has already committed, so this rollback must find nothing to undo and 5 stays.
    RollbackWork();
    EXPECT_EQ(RunSql(false, "select ODRF from NDTAIL").toInt(0), 5);
}

// The engine removes the rows a transaction deleted only once the oldest
// snapshot still in use has passed that transaction: a transaction left
// active before the delete keeps every deleted row on disk.
class WorkDbGarbage : public WorkDb {
protected:
    void SetUp() override
    {
        // The base class installs the database files, which must happen before the second
        // attachment opens one of them.
        WorkDb::SetUp();
        other.attach(WorkDbPath());
    }

    // A document's rows, committed on the other connection.
    void fill()
    {
        db::Transaction t(other);
        t.start();
        other.executeImmediate(t, "execute block as declare i integer = 0; begin "
                                  "while (i < 200) do begin "
                                  "insert into NDTAIL (ACODE, BCODE, SCODE, ODRF) values (1, 0, 0, :i); "
                                  "i = i + 1; end end");
        t.commit();
    }

    // Deletes every row on the other connection, as opening the next
    // document does; the number of the deleting transaction.
    qint64 deleteAll()
    {
        db::Transaction t(other);
        t.start();
        // The number is read inside the transaction that deletes, as the caller compares the
        // oldest snapshot with exactly that transaction.
        db::Statement s(other, t, "select current_transaction from RDB$DATABASE");
        db::Cursor c = s.open(t);
        c.next();
        const qint64 id = c.toInt64(0);
        c.close();
        other.executeImmediate(t, "delete from NDTAIL");
        t.commit();
        return id;
    }

    qint64 oldestSnapshot()
    {
        // The monitoring tables keep one picture for the life of a transaction, so each call needs
        // a new one to see the current state.
        db::Transaction t(other, {db::Isolation::ReadCommitted, true, 10});
        t.start();
        db::Statement s(other, t, "select MON$OLDEST_SNAPSHOT from MON$DATABASE");
        db::Cursor c = s.open(t);
        c.next();
        return c.toInt64(0);
    }

    db::Database other;
};

TEST_F(WorkDbGarbage, OnlyAChangeUnderWayHoldsTheDeletedRowsBack)
{
    struct Case {
        const char *name;
        std::function<void(WorkConnection &)> before; // what the program left on its connection
        // Tells both whether the work transaction should be active and whether the deleted rows
        // should be held back.
        bool changeUnderWay;
    };
    const Case cases[] = {
        {"nothing", [](WorkConnection &) {}, false},
        {"a read left open", [](WorkConnection &) { RunSql(false, "select ODRF from NDTAIL order by ODRF"); }, false},
        {"a count read", [](WorkConnection &) { ndtailRows(); }, false},
        {"a committed change, then a read",
         [](WorkConnection &) {
             // The changes touch PELTMP and not NDTAIL, so they cannot conflict with the delete on
             // the other connection.
             RunSql(true, "delete from PELTMP");
             ASSERT_TRUE(CommitWork());
             RunSql(false, "select ODRF from NDTAIL");
         },
         false},
        {"a rolled-back change",
         [](WorkConnection &) {
             RunSql(true, "delete from PELTMP");
             RollbackWork();
         },
         false},
        // Until it ends, what a change holds is the change's own business.
        {"a change not committed", [](WorkConnection &) { RunSql(true, "delete from PELTMP"); }, true},
        // How every read used to leave the connection.
        {"a read-write transaction left active", [](WorkConnection &w) { w.transaction().ensureStarted(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are committed before the case opens anything, so a snapshot left open still
        // sees them when they are deleted.
        fill();
        c.before(work);
        EXPECT_EQ(work.transaction().active(), c.changeUnderWay);
        const qint64 deleter = deleteAll();
        // If the delete ran as transaction 120, say, the oldest snapshot must be above 120 with
        // nothing held, and 120 or less while a change is open.
        EXPECT_EQ(oldestSnapshot() > deleter, !c.changeUnderWay);
        // Ends whatever the case left open. The snapshot must then pass the delete, which shows
        // that this transaction was the one holding it, and the next case starts idle.
        RollbackWork();
        EXPECT_GT(oldestSnapshot(), deleter);
    }
}

TEST_F(WorkDb, AChangeReadsItsOwnStepsBeforeItCommits)
{
    db::Database other;
    other.attach(WorkDbPath());
    // Starts a new transaction for each count, so an older snapshot cannot hide a commit made in
    // between.
    auto committedRows = [&] {
        db::Transaction t(other);
        t.start();
        db::Statement s(other, t, "select count(*) from NDTAIL");
        db::Cursor c = s.open(t);
        c.next();
        return c.toInt(0);
    };
    struct Step {
        const char *sql;
        int seen;      // rows RunSql reads after the step
        int committed; // rows another connection sees
    };
    // The change itself sees 0, 1, 2 and then 1 row, while the other connection sees 0 throughout.
    const Step steps[] = {
        {nullptr, 0, 0},
        {"insert into NDTAIL (ACODE, BCODE, SCODE, ODRF) values (1, 0, 0, 1)", 1, 0},
        {"insert into NDTAIL (ACODE, BCODE, SCODE, ODRF) values (1, 0, 0, 2)", 2, 0},
        {"delete from NDTAIL where ODRF = 1", 1, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.sql ? s.sql : "read first");
        if (s.sql) RunSql(true, s.sql);
        EXPECT_EQ(ndtailRows(), s.seen);
        // The count just read must neither leave a transaction behind in the first step nor end
        // the open change in the later ones.
        EXPECT_EQ(work.transaction().active(), s.sql != nullptr);
        EXPECT_EQ(committedRows(), s.committed);
    }
    EXPECT_EQ(RunSql(false, "select ODRF from NDTAIL").toInt(0), 2);
    ASSERT_TRUE(CommitWork());
    EXPECT_FALSE(work.transaction().active());
    // The read before the commit left a result behind; no query may stay open on a transaction
    // that has ended.
    EXPECT_FALSE(work.sQTmp().isOpen());
    EXPECT_EQ(committedRows(), 1);
    EXPECT_EQ(ndtailRows(), 1);
    EXPECT_FALSE(work.transaction().active());
}

TEST_F(WorkDb, TemplateHoldsEveryWorkTable)
{
    // The lookups below are handed the transaction directly, so it is started here and not by
    // RunSql.
    work.transaction().ensureStarted();
    for (const char *table : {"NDTAIL", "NCHNUS", "SDTAIL", "PELTMP", "PNOMU", "DETAIL", "DGAVEW", "DGADEL", "NMINUS"})
        EXPECT_TRUE(work.database().relationExists(work.transaction(), table)) << table;
    // A table can exist and still lack columns, so the columns of NMINUS are counted too.
    EXPECT_EQ(RunSql(false, "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'NMINUS'").toInt(0), 42);
}

// Full-row inserts name no columns: the tables' order must be the rows' order.
TEST_F(WorkDb, DocumentTablesKeepTheRowColumnOrder)
{
    auto columnsOf = [](const char *table) {
        QStringList names;
        // System names are blank-padded, hence the trim; the field position gives the order that
        // an insert without column names relies on.
        db::Query &q = RunSql(false, "select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                     "where RDB$RELATION_NAME = ? order by RDB$FIELD_POSITION", {table});
        for (; !q.eof(); q.next()) names << q.text(0);
        return names;
    };
    auto expected = [](const auto &columns) {
        QStringList names;
        for (auto c : columns) names << QString::fromLatin1(c.data(), qsizetype(c.size()));
        return names;
    };
    EXPECT_EQ(columnsOf("NDTAIL"), expected(kBoqColumns));
    EXPECT_EQ(columnsOf("NCHNUS"), expected(kChangeColumns));
}

} // namespace
