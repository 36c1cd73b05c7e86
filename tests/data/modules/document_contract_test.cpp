// The open document's contract with the work database: every committed
// write that changes a value of the document's tables marks it changed,
// whatever statement, dataset or attachment made it; a write that changes
// no value, a rolled-back one, and a write of another document's or a
// scratch table do not.
#include "databases.h"
#include "program_values.h"
#include "work_database.h"
#include "work_document.h"
#include "work_module.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Sets up one connection for each document on the same work database, with one row in a table of
// each and both documents marked saved. The members are public because the write paths reach them
// through a DocumentContract reference, which protected access from a derived test class does not
// allow.
class DocumentContract : public ::testing::Test {
public:
    void SetUp() override
    {
        testing_support::installDatabases();
        progress.connect(testing_support::workDbPath());
        // The BOQ module's connection is the one RunSql and CommitWork use.
        dm = std::make_unique<TdMf>();
        dm->Connect(testing_support::workDbPath());
        // This row gives the updates and deletes of the cases something to change: a statement
        // that touches no row would not count. The NMINUS row does the same for the progress
        // document.
        exec(QStringLiteral("insert into NDTAIL (ACODE, BCODE, SCODE, NAME, ABFS, TAG, ODRF) "
                            "values (1, 0, 0, 'A', 'S', 'N', 1)"));
        exec(QStringLiteral("insert into NMINUS (ACODE, BCODE, SCODE, NAME, ABFS, TAG, ODRF) "
                            "values (1, 0, 0, 'A', 'A', 'A', 1)"));
        // Must follow the two inserts, which are changes themselves; otherwise every case would
        // begin with a modified document.
        BoqDocument().markSaved({});
        ProgressDocument().markSaved({});
    }
    void TearDown() override
    {
        dm.reset();
        progress.disconnect();
    }

    // Runs `sql` in a committed transaction of the BOQ module's connection.
    void exec(const QString &sql)
    {
        // The statement is printed on failure, since many cases share this one line.
        EXPECT_TRUE(InOneTransaction(dm->database(), [&](db::Transaction &tr) {
            dm->database().executeImmediate(tr, sql);
        })) << sql.toStdString();
    }

    std::unique_ptr<TdMf> dm;
    WorkConnection progress{ProgressDocument()};
};

// Both flags are checked for every path, so a write that marks the wrong document fails as surely
// as one that marks none.
struct WritePath {
    const char *name;
    std::function<void(DocumentContract &)> write;
    bool boqChanged;
    bool progressChanged;
};

TEST_F(DocumentContract, EveryWriteThatChangesAValueMarksItsDocumentAndNoOtherWriteDoes)
{
    const WritePath paths[] = {
        {"a scratch statement, committed",
         [](DocumentContract &) {
             RunSql(true, QStringLiteral("update NDTAIL set NAME = 'B'"));
             // The statement above stays in the work transaction until this commit. A failed
             // ASSERT leaves only the lambda, and the checks in the loop still run.
             ASSERT_TRUE(CommitWork());
         },
         true, false},
        {"a statement after a leading comment",
         [](DocumentContract &t) { t.exec(QStringLiteral("/* rename */ -- all\nupdate NDTAIL set NAME = 'B'")); },
         true, false},
        {"an execute block",
         [](DocumentContract &t) {
             // The table name stands inside the block's body, so the change cannot be recognised
             // from the statement's first word.
             t.exec(QStringLiteral("execute block as begin "
                                   "insert into NCHNUS (ACODE, BCODE, SCODE, ABFS, TAG, ODRF) "
                                   "values (1, 0, 0, 'A', 'A', 1); end"));
         },
         true, false},
        {"a dataset row appended and applied",
         [](DocumentContract &t) {
             // Setting and posting values only changes the dataset; the row is written to the
             // table by applyUpdates.
             Dataset &ds = t.dm->TnDtail;
             ds.open();
             ds.append();
             ds.setValue(u"ACODE", 1);
             ds.setValue(u"BCODE", 0);
             ds.setValue(u"SCODE", 0);
             ds.setValue(u"NAME", QStringLiteral("새 품목"));
             ds.post();
             ds.applyUpdates();
             ds.close();
         },
         true, false},
        {"a write through another attachment",
         [](DocumentContract &) {
             // Neither of the program's own connections carries this write, so the document can
             // learn of it only from what the database itself has recorded.
             db::Database other;
             other.attach(testing_support::workDbPath());
             InOneTransaction(other, [&](db::Transaction &tr) {
                 other.executeImmediate(tr, QStringLiteral("delete from NDTAIL"));
             });
             other.detach();
         },
         true, false},
        {"a progress row changed",
         [](DocumentContract &t) { t.exec(QStringLiteral("update NMINUS set NOA = 3")); }, false, true},
        {"an update that sets every value to itself",
         [](DocumentContract &t) { t.exec(QStringLiteral("update NDTAIL set NAME = NAME, INO = INO")); },
         false, false},
        {"a write of no row",
         [](DocumentContract &t) { t.exec(QStringLiteral("delete from NDTAIL where ACODE = 99")); }, false,
         false},
        {"a write rolled back",
         [](DocumentContract &) {
             // Touches a table of each document, so neither may keep a count from work that was
             // undone.
             RunSql(true, QStringLiteral("delete from NDTAIL"));
             RunSql(true, QStringLiteral("delete from NMINUS"));
             RollbackWork();
         },
         false, false},
        {"a write of a scratch table",
         [](DocumentContract &t) {
             t.exec(QStringLiteral("insert into DGADEL (ICD1, ICD2, ICD3) values (1, 2, 3)"));
         },
         false, false},
    };
    for (const WritePath &p : paths) {
        SCOPED_TRACE(p.name);
        // GoogleTest has already run SetUp once and will run TearDown once more at the end.
        // Tearing down first keeps the calls paired and gives each case a fresh database and saved
        // documents.
        TearDown();
        SetUp();
        // Taken after SetUp, because the fixture's own inserts may move the count too.
        const quint64 before = BoqDocument().changeCount();
        p.write(*this);
        EXPECT_EQ(BoqDocument().WorkModified(), p.boqChanged);
        // This accessor speaks for the BOQ document alone: it stays false in the case that changes
        // a progress row.
        EXPECT_EQ(WorkModified(), p.boqChanged) << "the accessor the windows ask";
        EXPECT_EQ(BoqDocument().changeCount() != before, p.boqChanged);
        EXPECT_EQ(ProgressDocument().WorkModified(), p.progressChanged);
    }
}

TEST_F(DocumentContract, ASaveTakesTheRowsAsTheFilesAndListenersAreTold)
{
    // The spies are made after SetUp has marked the document saved, so they count only the signals
    // of this test.
    QSignalSpy changed(&BoqDocument(), &WorkDocument::changed);
    QSignalSpy saved(&BoqDocument(), &WorkDocument::saved);
    exec(QStringLiteral("update NDTAIL set INO = 2"));
    EXPECT_EQ(changed.count(), 1) << "told at the commit, not when next asked";
    ASSERT_TRUE(WorkModified());
    const quint64 afterChange = BoqDocument().changeCount();

    BoqDocument().markSaved(QStringLiteral("APT"));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(WorkModified());
    // The file's name is part of the comparison: with no row changed, APT matches and APT2 does
    // not.
    EXPECT_FALSE(BoqDocument().differsFromFile(QStringLiteral("APT")));
    EXPECT_TRUE(BoqDocument().differsFromFile(QStringLiteral("APT2"))) << "a project name changed alone";
    EXPECT_GE(BoqDocument().changeCount(), afterChange) << "a step comparing counts never sees one go back";

    // The value has to differ from the 2 written above, as an update that sets a column to what it
    // already holds does not count.
    exec(QStringLiteral("update NDTAIL set INO = 3"));
    EXPECT_TRUE(WorkModified());
    EXPECT_GT(BoqDocument().changeCount(), afterChange);

    // A change unsaved outlives the connection that counted it.
    dm->Disconnect();
    EXPECT_TRUE(WorkModified());
    dm->Connect(testing_support::workDbPath());
    EXPECT_TRUE(WorkModified());
    // Clears the state without a save, which a later question must respect although the counted
    // change is still in the database.
    BoqDocument().setModified(false);
    EXPECT_FALSE(WorkModified());
}

// A work database made from an older template, or whose document table
// gained a column, is brought up to the contract when it is attached.
TEST(DocumentChanges, AnOlderWorkDatabaseCountsOnceAttached)
{
    // These tests have no fixture and install their own databases.
    testing_support::installDatabases();
    {
        // A plain database attachment is used to age the file, so that the upgrade is left to the
        // Connect further down. The block ends it before then.
        db::Database old;
        old.attach(testing_support::workDbPath());
        // The order matters: Firebird refuses to drop a table that a trigger still refers to, so
        // the triggers go before DOCUMENT_CHANGES. Each statement is committed on its own.
        for (const char *sql : {"drop trigger NDTAIL_CHANGES", "drop trigger NCHNUS_CHANGES",
                                "drop trigger NMINUS_CHANGES", "drop table DOCUMENT_CHANGES",
                                "alter table NDTAIL add LATER integer"}) {
            ASSERT_TRUE(InOneTransaction(old, [&](db::Transaction &tr) {
                old.executeImmediate(tr, QString::fromLatin1(sql));
            })) << sql;
        }
        // Written while no trigger exists; it only supplies a row whose LATER is null.
        InOneTransaction(old, [&](db::Transaction &tr) {
            old.executeImmediate(tr, QStringLiteral("insert into NDTAIL (ACODE, BCODE, SCODE) values (1, 0, 0)"));
        });
        old.detach();
    }
    TdMf dm;
    dm.Connect(testing_support::workDbPath());
    // The document is shared by the whole program and may still carry the state of an earlier
    // test.
    BoqDocument().markSaved({});
    // LATER goes from null to 1 and nothing else changes, so a trigger that compares only the
    // template's columns would miss it.
    InOneTransaction(dm.database(), [&](db::Transaction &tr) {
        dm.database().executeImmediate(tr, QStringLiteral("update NDTAIL set LATER = 1"));
    });
    EXPECT_TRUE(WorkModified()) << "the trigger covers the column the table gained";
}

// A connection whose database went away under the program (a server lost,
// a network cable pulled) still ends: the document must never ask it again.
// Its storage is overwritten after it ends, as the next allocation would, so
// a document still holding on to it fails here and not by chance elsewhere.
TEST(DocumentChanges, AConnectionLostAndEndedIsNeverAskedAgain)
{
    testing_support::installDatabases();
    // The connection is built in a buffer of the test's own, so its bytes can be overwritten after
    // its end without touching freed memory. The buffer needs the alignment of the type.
    alignas(WorkConnection) unsigned char storage[sizeof(WorkConnection)];
    auto *lost = new (storage) WorkConnection(ProgressDocument());
    lost->connect(testing_support::workDbPath());
    // Fixes the last known state as unmodified while the database can still be asked; the check
    // after the loss relies on it.
    ProgressDocument().markSaved({});
    // Detaches the database beneath the connection, without the connection's own disconnect, as a
    // lost server would.
    lost->database().detach();
    // An object made by placement new is not destroyed by leaving the scope, so the destructor is
    // called by hand, and before the bytes are cleared.
    lost->~WorkConnection();
    std::memset(storage, 0, sizeof storage);

    EXPECT_FALSE(ProgressDocument().WorkModified()) << "the state last known stands";
    WorkConnection next(ProgressDocument());
    next.connect(testing_support::workDbPath());
    // Attaching a new connection must not look like a change by itself.
    EXPECT_FALSE(ProgressDocument().WorkModified());
    InOneTransaction(next.database(), [&](db::Transaction &tr) {
        next.database().executeImmediate(tr, QStringLiteral("insert into NMINUS (ACODE, BCODE, SCODE, NAME, ABFS, "
                                                            "TAG, ODRF) values (7, 0, 0, 'A', 'A', 'A', 1)"));
    });
    EXPECT_TRUE(ProgressDocument().WorkModified()) << "the next connection counts";
}

} // namespace
