// Documents between their files and the work tables of a real (embedded)
// work database.
#include "work_table_file.h"

#include "generated_boq.h"

#include "databases.h"
#include "firebird.h"
#include "table_file.h"
#include "test_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

using namespace boqfile;

namespace {

// Fills the identifying fields and the name; the amounts, ratios and remaining texts keep BoqRow's
// defaults until the caller sets them. The codes go through fromLatin1, so they have to be plain
// ASCII, while the name is passed as a QString because it is usually Korean.
BoqRow row(const char *abfs, const char *tag, int a, int b, int s, int odrf, const QString &name)
{
    BoqRow r;
    r.ABFS = QString::fromLatin1(abfs);
    r.TAG = QString::fromLatin1(tag);
    r.ACODE = a;
    r.BCODE = b;
    r.SCODE = s;
    r.ODRF = odrf;
    r.NAME = name;
    // The round trip test compares whole rows with what a file reads back as, so the rows start
    // with the mark that reading yields.
    r.MVE = QStringLiteral("F");
    return r;
}

// A small BOQ with every level, a breakdown item with its breakdown line and
// a cost-statement row.
std::vector<BoqRow> sampleBoq()
{
    // The rows differ in ABFS, so sorted() puts them in one definite order. Tests rely on the
    // positions: index 0 is the 'A' row, 1 the 'B' row, 2 the item and 3 its breakdown line, which
    // the change documents leave out.
    std::vector<BoqRow> rows;
    BoqRow top = row("A", "A", 1, 0, 0, 1, QStringLiteral("건축공사"));
    top.SUB = 1;
    top.NOADD = QStringLiteral("건축공사");
    rows.push_back(top);
    BoqRow mid = row("B", "B", 1, 1, 0, 1, QStringLiteral("골조공사"));
    mid.SUB = 0;
    rows.push_back(mid);
    BoqRow item = row("S", "D", 1, 1, 0, 1, QStringLiteral("레미콘 타설"));
    item.STAN = QStringLiteral("25-240-15");
    item.UNIT = QStringLiteral("㎥");
    item.ETC = QStringLiteral("일위대가");
    // The quantity formula agrees with INO: (12.5 + 3) * 2 = 31.
    item.NOADD = QStringLiteral("(12.5+3)*2");
    item.INO = 31;
    // Amounts follow from the quantity: 31 * 65000.5 = 2015015.5 and 31 * 12345 = 382695, which
    // add up to the 2397710.5 in CSTTAL. The halves are exact in a double, so tests can compare
    // them with ==.
    item.PCST11 = 65000.5;
    item.PCST12 = 2015015.5;
    item.LCST11 = 12345;
    item.LCST12 = 382695;
    item.CSTTAL = 2397710.5;
    item.ICD1 = 4;
    item.ICD2 = 5;
    item.ICD3 = 6;
    item.PRT = {0.03, 0, 0, 0};
    item.PAGEA = QStringLiteral("12");
    item.RECV = 0;
    rows.push_back(item);
    // ACODE, BCODE and SCODE are 0 here; what ties the line to its item is the same ICD1, ICD2 and
    // ICD3 (4, 5, 6). Its amount is 0.25 * 5000 = 1250.
    BoqRow line = row("X", "P", 0, 0, 0, 1, QStringLiteral("시멘트"));
    line.ICD1 = 4;
    line.ICD2 = 5;
    line.ICD3 = 6;
    line.INO = 0.25;
    line.PCST11 = 5000;
    line.PCST12 = 1250;
    rows.push_back(line);
    BoqRow cost = row("W", "E", 0, 0, 0, 1, QStringLiteral("재료비"));
    cost.NOADD = QStringLiteral("A+B");
    rows.push_back(cost);
    return rows;
}

// Puts rows in key order so two documents can be compared by content, whatever order they came in.
// It works on its own copy. std::sort is not stable, so rows that agree in all five key fields may
// come out in either order; the documents compared this way need distinct keys.
template <class Row>
std::vector<Row> sorted(std::vector<Row> rows)
{
    std::sort(rows.begin(), rows.end(), [](const Row &x, const Row &y) {
        return std::tie(x.ABFS, x.ACODE, x.BCODE, x.SCODE, x.ODRF) < std::tie(y.ABFS, y.ACODE, y.BCODE, y.SCODE, y.ODRF);
    });
    return rows;
}

// GoogleTest builds a new fixture for each test, so each one has its own folder and its own
// connection. Tests prepare and check the tables through the same connection they hand to the load
// and save functions.
class WorkTableFileTest : public ::testing::Test {
protected:
    // The databases have to be installed before the connection attaches to the work database's
    // path.
    void SetUp() override
    {
        testing_support::installDatabases();
        work.attach(testing_support::workDbPath());
    }

    // For queries that give a single number; the cast lets the result be compared with qint64 row
    // counts without a sign or width mismatch.
    qint64 count(const QString &sql) { return qint64(test_sql::Scalar(work, sql)); }

    void exec(const QString &sql) { test_sql::Exec(work, sql); }

    template <class Doc>
    Doc loaded(const QString &path)
    {
        // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value and so cannot
        // stand in a function that returns a document. After a failure the test goes on with
        // whatever the document holds.
        Doc doc;
        const FileResult r = doc.load(path);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return doc;
    }

    // Opened as the program opens a document: checked, then read again
    // block by block as the work table takes it.
    template <class Doc>
    Doc opened(const QString &path)
    {
        Doc doc;
        // Calls open() where loaded() calls load(). The returned document still depends on its
        // file when it is handed to the work table, which the test that changes the file in
        // between makes use of.
        const FileResult r = doc.open(path);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return doc;
    }

    // Only builds the name inside the temporary folder; nothing is created. Inside loaded() and
    // opened() the parameter of the same name hides this method.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Deleted with its contents when the fixture is destroyed. It holds just the files a test
    // writes, so a test can count them to find leftovers.
    QTemporaryDir dir;
    db::Database work;
};

} // namespace

// Takes a document from a file into the table and out to a second file, then compares the content
// of the two.
TEST_F(WorkTableFileTest, OpenThenSaveGivesTheSameDocument)
{
    const std::vector<BoqRow> rows = sampleBoq();
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("in.Jaxo")), QStringLiteral("사옥 신축공사"), rows));
    // A stale row under a key the document does not use. If the load added to the table instead of
    // replacing its rows, the count below would be 6 and not 5.
    exec(QStringLiteral("INSERT INTO NDTAIL (ACODE, BCODE, SCODE, NAME) VALUES (9, 9, 9, 'old')"));

    std::vector<int> gauge;
    ASSERT_TRUE(loadBoqDocument(work, loaded<BoqDocumentFile>(path(QStringLiteral("in.Jaxo"))),
                                [&](int p) { gauge.push_back(p); }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL")), 5) << "the old rows are gone";
    // The gauge must end at 100, not stop at the last block reported.
    EXPECT_EQ(gauge.back(), 100);

    std::vector<int> saveGauge;
    const QString out = path(QStringLiteral("out.Jaxo"));
    const SaveResult saved = saveBoqDocument(work, out, QStringLiteral("사옥 신축공사"),
                                             [&](int p) { saveGauge.push_back(p); });
    ASSERT_EQ(saved.status, SaveStatus::Saved) << saved.message.toStdString();
    EXPECT_EQ(saveGauge.back(), 100);
    // One header record and five row records of 448 bytes each, 2688 bytes in all.
    EXPECT_EQ(QFileInfo(out).size(), 448 * 6);
    const BoqDocumentFile back = loaded<BoqDocumentFile>(out);
    EXPECT_EQ(back.projectName(), QStringLiteral("사옥 신축공사"));
    // The count kept in the header has to agree with the rows that follow it.
    EXPECT_EQ(back.announcedRows(), 5);
    // Sorted on both sides, so this checks the content of the rows and not their order; the byte
    // comparison in SavedAfterOpenIsTheSameFile covers the order.
    EXPECT_EQ(sorted(back.rows()), sorted(rows));
}

// Loading replaces the table's rows, so a failure halfway has to bring back the removed rows as
// well as take out the new ones that were already accepted.
TEST_F(WorkTableFileTest, FailedLoadLeavesTheTableAsItWas)
{
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("a.Jaxo")), QStringLiteral("a"), sampleBoq()));
    ASSERT_TRUE(loadBoqDocument(work, loaded<BoqDocumentFile>(path(QStringLiteral("a.Jaxo")))));

    // The engine refuses the third row of the next document.
    exec(QStringLiteral("CREATE EXCEPTION REFUSED_ROW 'refused'"));
    // A BEFORE INSERT trigger makes the engine itself raise the error, so the load meets a real
    // database failure in the midst of its inserts.
    exec(QStringLiteral("CREATE TRIGGER REFUSE_ROW FOR NDTAIL BEFORE INSERT AS BEGIN "
                        "IF (NEW.NAME = 'refuse me') THEN EXCEPTION REFUSED_ROW; END"));
    std::vector<BoqRow> other = sampleBoq();
    // Apart from this name the second document has the same rows as the first. The name is
    // therefore what shows which of the two the table holds.
    other[2].NAME = QStringLiteral("refuse me");
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("b.Jaxo")), QStringLiteral("b"), other));
    const FileResult r = loadBoqDocument(work, loaded<BoqDocumentFile>(path(QStringLiteral("b.Jaxo"))));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());

    // The count alone proves little, because both documents have five rows; the two checks by name
    // tell the old document from the new one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE NAME = 'refuse me'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE NAME = '레미콘 타설'")), 1);
}

// A large load switches the table's indexes off while it inserts and builds
// them again afterwards: whatever the outcome, they end up on, beside the
// reads the forms keep prepared, and an index a broken-off run left off comes
// back with the next load, large or small.
TEST_F(WorkTableFileTest, LoadsLeaveTheIndexesOn)
{
    // Large enough to be loaded the way meant for large documents; sampleBoq() with its five rows
    // stands for the small ones.
    const std::vector<BoqRow> large = boqtest::shapedBoq(2, 5, 500);
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("large.Jaxo")), QStringLiteral("a"), large));
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("small.Jaxo")), QStringLiteral("a"), sampleBoq()));
    std::vector<ChangeRow> change;
    // Breakdown lines have no place in a change document, so changeRows below is smaller than
    // largeRows by the number of 'X' rows.
    for (const BoqRow &r : large)
        if (r.ABFS != u"X") change.push_back(changeRowFromBoq(r));
    ASSERT_TRUE(writeChangeDocument(path(QStringLiteral("large.Cms")), QStringLiteral("a"), change));
    // Created once for all cases: the trigger that raises it comes and goes with each refused
    // case, and a trigger can only name an exception that exists.
    exec(QStringLiteral("CREATE EXCEPTION REFUSED_ROW 'refused'"));
    // Fills the table before the reads are opened, so the cursor below has a row to return.
    ASSERT_TRUE(loadBoqDocument(work, loaded<BoqDocumentFile>(path(QStringLiteral("large.Jaxo")))));

    // Reads a form holds on the work connection and on a second one.
    const QString listRead = QStringLiteral("SELECT NAME FROM NDTAIL WHERE ABFS = ? AND ACODE = ? ORDER BY ODRF");
    db::Transaction ownRead(work, {db::Isolation::ReadCommitted, true, 10});
    ownRead.start();
    db::Statement kept(work, ownRead, listRead);
    // The statement stays prepared on the loading connection while its transaction is over. It is
    // opened again after the last case.
    ownRead.commit();
    db::Database other;
    other.attach(testing_support::workDbPath());
    db::Transaction otherRead(other, {db::Isolation::ReadCommitted, true, 10});
    otherRead.start();
    db::Statement held(other, otherRead, listRead);
    // This cursor stays open, in an active transaction of another connection, through all the
    // loads below. heldIdle on the same connection is prepared but has no cursor until the end.
    db::Cursor open = held.open(otherRead, {QStringLiteral("A"), 1});
    db::Statement heldIdle(other, otherRead, listRead);

    // Reads the engine's own catalogue, where RDB$INDEX_INACTIVE is 1 for an index that is
    // switched off. It looks at both tables at once, so a load into one that left an index of the
    // other off would show too.
    const auto inactive = [&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN ('NDTAIL', "
                                    "'NCHNUS') AND RDB$INDEX_INACTIVE = 1"));
    };
    // Returns the load as a function to be run later, because the loop first has to switch an
    // index off or set up the trigger. The name is captured by value, as the parameter is gone by
    // the time the load runs; the string literal it points to stays.
    const auto boq = [&](const char *name) {
        return [this, name] { return loadBoqDocument(work, loaded<BoqDocumentFile>(path(QString::fromLatin1(name)))); };
    };
    const qint64 largeRows = qint64(large.size()), changeRows = qint64(change.size());
    struct Case {
        const char *name;
        const char *leftOff;   // an index off before the load ("" for none)
        bool refused;          // the engine refuses the document's rows
        std::function<FileResult()> load;
        const char *table;
        qint64 rows;           // in the table afterwards
    };
    // The order matters, since a refused load must leave the rows of the case before it. The
    // refused large BOQ expects largeRows because the first case loaded them, and the refused
    // change BOQ expects the changeRows of the case just before. The small BOQ comes twice, once
    // over the large document and once over itself.
    const Case cases[] = {
        {"large BOQ", "NDTAIL_KEY", false, boq("large.Jaxo"), "NDTAIL", largeRows},
        {"large BOQ refused", "", true, boq("large.Jaxo"), "NDTAIL", largeRows},
        {"small BOQ over a large one", "NDTAIL_LIST", false, boq("small.Jaxo"), "NDTAIL", 5},
        {"small BOQ over a small one", "NDTAIL_KEY", false, boq("small.Jaxo"), "NDTAIL", 5},
        {"large change BOQ", "NCHNUS_LIST", false,
         [&] { return loadChangeDocument(work, loaded<ChangeDocumentFile>(path(QStringLiteral("large.Cms")))); },
         "NCHNUS", changeRows},
        {"change BOQ from a BOQ, refused", "", true,
         [&] { return startChangeFromBoq(work, loaded<BoqDocumentFile>(path(QStringLiteral("large.Jaxo")))); },
         "NCHNUS", changeRows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        // Stands for a run that broke off between switching an index off and building it again. An
        // empty name leaves the indexes alone.
        if (*c.leftOff) exec(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(QString::fromLatin1(c.leftOff)));
        // The 'A' row passes and a 'B' row is refused, so the load has already put something in
        // the table when it fails.
        if (c.refused)
            exec(QStringLiteral("CREATE TRIGGER REFUSE_ROW FOR %1 BEFORE INSERT AS BEGIN "
                                "IF (NEW.ABFS = 'B') THEN EXCEPTION REFUSED_ROW; END").arg(table));
        // A failed EXPECT lets the loop body go on, so the trigger is dropped even when the
        // outcome is wrong and cannot refuse the rows of the next case.
        EXPECT_EQ(bool(c.load()), !c.refused);
        if (c.refused) exec(QStringLiteral("DROP TRIGGER REFUSE_ROW"));
        EXPECT_EQ(inactive(), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), c.rows);
        // The documents used here each have one top-level row with ACODE 1. Finding it exactly
        // once shows that it was neither lost nor doubled.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ABFS = 'A' AND ACODE = 1").arg(table)), 1);
    }
    // The cursor was opened before the cases, so it still gives the row of the first large
    // document although the table's content has been replaced since.
    ASSERT_TRUE(open.next());
    EXPECT_EQ(open.text(0), large.front().NAME);
    // A new transaction sees the table as it is now. The last BOQ loaded was the small one, as the
    // change cases fill NCHNUS, so the idle statement must find its single 'A' row and then the
    // end.
    otherRead.commit();
    otherRead.start();
    db::Cursor later = heldIdle.open(otherRead, {QStringLiteral("A"), 1});
    ASSERT_TRUE(later.next());
    EXPECT_EQ(later.text(0), QStringLiteral("건축공사"));
    EXPECT_FALSE(later.next());
    // The same check for the statement kept on the loading connection: it was prepared before the
    // indexes went off and on, and must run without being prepared again.
    ownRead.start();
    db::Cursor again = kept.open(ownRead, {QStringLiteral("A"), 1});
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.text(0), QStringLiteral("건축공사"));
    EXPECT_FALSE(again.next());
}

// The load accepts a document without a top-level row; it is the save that declines, with a status
// of its own and not as a failure.
TEST_F(WorkTableFileTest, NoTopLevelRowMeansNothingIsWritten)
{
    std::vector<BoqRow> rows = sampleBoq();
    // Four rows stay in the table, so the result below comes from the absent 'A' row and not from
    // an empty table.
    rows.erase(rows.begin());   // no 'A' row, the others stay
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("in.Jaxo")), QStringLiteral("x"), rows));
    ASSERT_TRUE(loadBoqDocument(work, loaded<BoqDocumentFile>(path(QStringLiteral("in.Jaxo")))));

    const QString out = path(QStringLiteral("out.Jaxo"));
    bool called = false;
    const SaveResult r = saveBoqDocument(work, out, QStringLiteral("x"), [&](int) { called = true; });
    EXPECT_EQ(r.status, SaveStatus::NothingToSave);
    EXPECT_FALSE(QFile::exists(out));
    // The gauge is not called even once, not even to report 0 or 100.
    EXPECT_FALSE(called);
}

// MVE can be 'T' in a file, but a loaded row starts with 'F'. The test goes both ways: a mark in
// the file is dropped by the load, and a mark set in the table is written by the save.
TEST_F(WorkTableFileTest, ChangeDocumentKeepsMarksInTheFileButNotInTheTable)
{
    std::vector<ChangeRow> rows;
    for (const BoqRow &r : sampleBoq()) {
        if (r.ABFS == u"X") continue;
        ChangeRow c = changeRowFromBoq(r);
        // Gives the changed side values other than the original's, 32 against 31 for the item's
        // quantity, so that mixing up the two sides would show.
        c.CNO = c.INO + 1;
        c.CTCTAL = 777.5;
        rows.push_back(c);
    }
    // With the breakdown line skipped, index 2 is still the item, the 'S' row.
    rows[2].MVE = QStringLiteral("T");
    ASSERT_TRUE(writeChangeDocument(path(QStringLiteral("in.Cms")), QStringLiteral("변경"), rows));
    ASSERT_TRUE(loadChangeDocument(work, loaded<ChangeDocumentFile>(path(QStringLiteral("in.Cms")))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NCHNUS WHERE MVE = 'F'")), qint64(rows.size()));

    // Marks the item again, this time in the table, so the 'T' found in the saved file can only
    // come from the save.
    exec(QStringLiteral("UPDATE NCHNUS SET MVE = 'T' WHERE ABFS = 'S'"));
    const QString out = path(QStringLiteral("out.Cms"));
    ASSERT_EQ(saveChangeDocument(work, out, QStringLiteral("변경"), {}).status, SaveStatus::Saved);
    // Change records take 512 bytes; four rows and the header make 2560.
    EXPECT_EQ(QFileInfo(out).size(), 512 * qint64(rows.size() + 1));
    std::vector<ChangeRow> back;
    std::vector<QString> marks;
    ASSERT_TRUE(readChangeTransfer(out, back, &marks));   // every record, header included
    // This reader hands out the marks as they stand in the file. Exactly one is 'T', for the one
    // 'S' row updated above.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), QStringLiteral("T")), 1);
    const ChangeDocumentFile doc = loaded<ChangeDocumentFile>(out);
    // Reading the saved file as a document gives 'F' again, so the expected rows lose the mark set
    // on the item before the comparison.
    for (ChangeRow &r : rows) r.MVE = QStringLiteral("F");
    EXPECT_EQ(sorted(doc.rows()), sorted(rows));
}

// A new change BOQ begins with nothing changed: the changed quantity, price and total equal the
// original ones, the breakdown line is gone, and the item's 'D' tag becomes 'N' with its remark
// emptied.
TEST_F(WorkTableFileTest, ChangeBoqStartsFromABoqFile)
{
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("in.Jaxo")), QStringLiteral("원설계"), sampleBoq()));
    ASSERT_TRUE(startChangeFromBoq(work, loaded<BoqDocumentFile>(path(QStringLiteral("in.Jaxo")))));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NCHNUS")), 4) << "breakdown line left out";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NCHNUS WHERE ABFS = 'X'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NCHNUS WHERE TAG = 'D'")), 0);
    db::Transaction tr(work);
    db::Query q(work, tr);
    q.setSql(QStringLiteral("SELECT TAG, ETC, CNO, PCTC11, CTCTAL, INO, PCST11, CSTTAL FROM NCHNUS WHERE ABFS = 'S'"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.text(0), QStringLiteral("N"));
    EXPECT_EQ(q.text(1), QString());
    // Columns 2, 3 and 4 are the changed values and 5, 6 and 7 the original ones, in the same
    // order, so they are compared in pairs.
    EXPECT_EQ(q.toDouble(2), q.toDouble(5));
    EXPECT_EQ(q.toDouble(3), q.toDouble(6));
    EXPECT_EQ(q.toDouble(4), q.toDouble(7));
    // Equal pairs could also both be 0; this pins the total to the sample's amount.
    EXPECT_EQ(q.toDouble(4), 2397710.5);
}

// Each value lands in the column of its name (a swap of two columns of one
// type would survive a round trip, but not another reader).
TEST_F(WorkTableFileTest, EveryValueLandsInItsNamedColumn)
{
    ChangeRow r;
    struct Num { const char *column; double value; };
    // Column names paired with values that are nearly all different, so a value in the wrong
    // column shows and its size tells where it came from. The one repeat is SUB, which has the 1
    // of ACODE where the run would have given 39.
    const std::vector<Num> numbers = {
        {"ACODE", 1}, {"BCODE", 2}, {"SCODE", 3}, {"INO", 4}, {"PCST11", 5}, {"PCST12", 6},
        {"LCST11", 7}, {"LCST12", 8}, {"SCST11", 9}, {"SCST12", 10}, {"CSTTAL", 11},
        {"CNO", 12}, {"PCTC11", 13}, {"PCTC12", 14}, {"LCTC11", 15}, {"LCTC12", 16},
        {"SCTC11", 17}, {"SCTC12", 18}, {"CTCTAL", 19},
        {"PRT1", 20}, {"LRT1", 21}, {"SRT1", 22}, {"PRT2", 23}, {"LRT2", 24}, {"SRT2", 25},
        {"PRT3", 26}, {"LRT3", 27}, {"SRT3", 28}, {"PRT4", 29}, {"LRT4", 30}, {"SRT4", 31},
        {"NORT", 32}, {"ICD1", 33}, {"ICD2", 34}, {"ICD3", 35}, {"PCSTA", 36}, {"PCSTB", 37},
        {"PCSTC", 38}, {"SUB", 1}, {"RECV", 40}, {"LRTE", 41}, {"ODRF", 42},
    };
    r.ACODE = 1; r.BCODE = 2; r.SCODE = 3; r.INO = 4; r.PCST11 = 5; r.PCST12 = 6;
    r.LCST11 = 7; r.LCST12 = 8; r.SCST11 = 9; r.SCST12 = 10; r.CSTTAL = 11;
    r.CNO = 12; r.PCTC11 = 13; r.PCTC12 = 14; r.LCTC11 = 15; r.LCTC12 = 16;
    r.SCTC11 = 17; r.SCTC12 = 18; r.CTCTAL = 19;
    // The array index runs over the number at the end of the column name: PRT[1] = 23 has to
    // arrive in PRT2, and LRT[1] = 24 in LRT2.
    r.PRT = {20, 23, 26, 29}; r.LRT = {21, 24, 27, 30}; r.SRT = {22, 25, 28, 31};
    r.NORT = 32; r.ICD1 = 33; r.ICD2 = 34; r.ICD3 = 35; r.PCSTA = 36; r.PCSTB = 37;
    r.PCSTC = 38; r.SUB = 1; r.RECV = 40; r.LRTE = 41; r.ODRF = 42;
    struct Text { const char *column; QString value; };
    const std::vector<Text> texts = {
        {"NAME", QStringLiteral("n")}, {"STAN", QStringLiteral("s")}, {"UNIT", QStringLiteral("u")},
        {"ETC", QStringLiteral("e")}, {"NOADD", QStringLiteral("o")}, {"PAGEA", QStringLiteral("pa")},
        {"PAGEB", QStringLiteral("pb")}, {"TAG", QStringLiteral("N")}, {"ABFS", QStringLiteral("A")},
        {"MVE", QStringLiteral("F")},
    };
    r.NAME = QStringLiteral("n"); r.STAN = QStringLiteral("s"); r.UNIT = QStringLiteral("u");
    r.ETC = QStringLiteral("e"); r.NOADD = QStringLiteral("o"); r.PAGEA = QStringLiteral("pa");
    r.PAGEB = QStringLiteral("pb"); r.TAG = QStringLiteral("N"); r.ABFS = QStringLiteral("A");
    r.MVE = QStringLiteral("F");

    ASSERT_TRUE(writeChangeDocument(path(QStringLiteral("c.Cms")), QStringLiteral("c"), {r}));
    ASSERT_TRUE(loadChangeDocument(work, loaded<ChangeDocumentFile>(path(QStringLiteral("c.Cms")))));
    // ChangeRow derives from BoqRow, so this copy keeps the common fields and drops the changed
    // quantities and amounts. One set of values thus serves both tables.
    BoqRow b = r;
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("b.Jaxo")), QStringLiteral("b"), {b}));
    ASSERT_TRUE(loadBoqDocument(work, loaded<BoqDocumentFile>(path(QStringLiteral("b.Jaxo")))));

    db::Transaction tr(work);
    for (const char *table : {"NCHNUS", "NDTAIL"}) {
        // Compares the text; == on two const char pointers would compare addresses.
        const bool change = std::strcmp(table, "NCHNUS") == 0;
        db::Query q(work, tr);
        q.setSql(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table)));
        q.open();
        ASSERT_FALSE(q.eof()) << table;
        for (const Num &n : numbers) {
            const QString column = QString::fromLatin1(n.column);
            if (!change && (column.startsWith(u"CN") || column.contains(u"TC"))) continue;
            // Fetched by column name and not by position, so the order of the columns in the table
            // plays no part. The values are small whole numbers, which a double holds exactly.
            EXPECT_EQ(q.toDouble(column), n.value) << table << "." << n.column;
        }
        for (const Text &t : texts)
            EXPECT_EQ(q.text(QString::fromLatin1(t.column)), t.value) << table << "." << t.column;
    }
}

namespace {

// Rows at the edges of the record: full-width Korean texts, negative and
// fractional amounts, every ratio slot, an empty text among filled ones.
std::vector<BoqRow> edgeBoq()
{
    std::vector<BoqRow> rows = sampleBoq();
    // Fifteen Hangul syllables take 30 bytes in CP949, at two bytes each. ODRF 2 keeps this row's
    // key apart from the sample item, which has the same ABFS and codes with ODRF 1.
    BoqRow wide = row("S", "P", 1, 1, 0, 2, QStringLiteral("가나다라마바사아자차카타파하가"));
    wide.STAN = QStringLiteral("규격규격규격규격규격");
    wide.UNIT = QStringLiteral("㎡");
    wide.ETC = QStringLiteral("비고 abc 123");
    // Fifty times the syllable U+AC00, 100 bytes in CP949.
    wide.NOADD = QString(50, QChar(0xAC00));
    wide.INO = -12.3456;
    wide.PCST11 = 0.0001;
    wide.PCST12 = -1234567890.1234;
    // The zeros lie in different slots of LRT and SRT, so values that moved up into an empty slot
    // would show.
    wide.PRT = {1.1, 2.2, 3.3, 4.4};
    wide.LRT = {0.5, 0, 0, 0.25};
    wide.SRT = {0, 0, 0.125, 0};
    wide.NORT = 4;
    wide.PCSTA = 1;
    wide.PCSTB = 2;
    wide.PCSTC = 3;
    wide.PAGEA = QStringLiteral("9999");
    wide.PAGEB = QStringLiteral("A1");
    wide.SUB = 1;
    wide.RECV = 7.5;
    wide.LRTE = 112000;
    rows.push_back(wide);
    // The four spaces inside the name have to survive, so this row would catch a save or load that
    // squeezed blanks.
    BoqRow sum = row("S", "T", 1, 1, 0, 3, QStringLiteral("소    계"));
    rows.push_back(sum);
    return rows;
}

// The change form of the edge rows: six of the seven, without the breakdown line. The changed
// values are worked out from the original ones but differ from them; for the sample item CNO is
// 62, PCTC11 65001 and CTCTAL -2397710.5.
std::vector<ChangeRow> edgeChange()
{
    std::vector<ChangeRow> rows;
    for (const BoqRow &r : edgeBoq()) {
        if (r.ABFS == u"X") continue;
        ChangeRow c = changeRowFromBoq(r);
        c.CNO = r.INO * 2;
        c.PCTC11 = r.PCST11 + 0.5;
        c.CTCTAL = -r.CSTTAL;
        rows.push_back(c);
    }
    return rows;
}

// A file that cannot be opened gives the same empty array as an empty file. Two such results would
// compare equal, so callers first assert that the save succeeded.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Whatever the work table held before, a document opened and saved again is
// the same file, byte for byte; a load the engine refused leaves the open
// document to be saved exactly as it was.
TEST_F(WorkTableFileTest, SavedAfterOpenIsTheSameFile)
{
    exec(QStringLiteral("CREATE EXCEPTION REFUSED_ROW 'refused'"));
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("edge.Jaxo")), QStringLiteral("경계 공사"), edgeBoq()));
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("other.Jaxo")), QStringLiteral("다른 공사"), sampleBoq()));
    ASSERT_TRUE(writeChangeDocument(path(QStringLiteral("edge.Cms")), QStringLiteral("경계 공사"), edgeChange()));
    std::vector<ChangeRow> otherChange = edgeChange();
    // Keeps the 'A' and the 'B' row: the document still has its top-level row, and it still has a
    // row for the trigger to refuse.
    otherChange.resize(2);
    ASSERT_TRUE(writeChangeDocument(path(QStringLiteral("other.Cms")), QStringLiteral("다른 공사"), otherChange));

    struct Case {
        const char *name;
        const char *before;    // opened first ("" for none)
        const char *refused;   // a load the engine refuses (at its second row) afterwards
        const char *document;  // the document saved
    };
    const Case cases[] = {
        {"BOQ into an empty table", "", "", "edge.Jaxo"},
        {"BOQ over another BOQ", "other.Jaxo", "", "edge.Jaxo"},
        {"BOQ over itself", "edge.Jaxo", "", "edge.Jaxo"},
        {"BOQ kept after a refused load", "", "other.Jaxo", "edge.Jaxo"},
        {"change BOQ into an empty table", "", "", "edge.Cms"},
        {"change BOQ over another one", "other.Cms", "", "edge.Cms"},
        {"change BOQ kept after a refused load", "", "other.Cms", "edge.Cms"},
    };
    // Chooses the table and the document type by the file's ending, so BOQ and change cases can
    // share one loop.
    const auto open = [&](const QString &name) {
        if (name.endsWith(u".Cms")) return loadChangeDocument(work, opened<ChangeDocumentFile>(path(name)));
        return loadBoqDocument(work, opened<BoqDocumentFile>(path(name)));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied, so a case starts from its own `before` document and not from
        // what the previous case left.
        exec(QStringLiteral("DELETE FROM NDTAIL"));
        exec(QStringLiteral("DELETE FROM NCHNUS"));
        const QString document = QString::fromLatin1(c.document);
        const bool change = document.endsWith(u".Cms");
        if (*c.before) {
            ASSERT_TRUE(open(QString::fromLatin1(c.before)));
        }
        ASSERT_TRUE(open(document));
        // The refused load comes after the document is open; the save below must therefore write
        // `document` and nothing of `refused`.
        if (*c.refused) {
            const QString table = change ? QStringLiteral("NCHNUS") : QStringLiteral("NDTAIL");
            exec(QStringLiteral("CREATE TRIGGER REFUSE_ROW FOR %1 BEFORE INSERT AS BEGIN "
                                "IF (NEW.ABFS = 'B') THEN EXCEPTION REFUSED_ROW; END").arg(table));
            EXPECT_FALSE(open(QString::fromLatin1(c.refused)));
            // Dropped at once, or the loads of the following cases would be refused as well.
            exec(QStringLiteral("DROP TRIGGER REFUSE_ROW"));
        }
        const QString out = path(QStringLiteral("saved-") + document);
        // The project name is not taken from the table but given with the save. It has to be the
        // name the edge files were written with, since their headers are part of the comparison.
        const SaveResult saved = change ? saveChangeDocument(work, out, QStringLiteral("경계 공사"))
                                        : saveBoqDocument(work, out, QStringLiteral("경계 공사"));
        ASSERT_EQ(saved.status, SaveStatus::Saved) << saved.message.toStdString();
        // Compares the header, the order of the rows and the padding as well, which a comparison
        // of sorted rows would not notice.
        EXPECT_EQ(bytesOf(out), bytesOf(path(document)));
    }
}

// A document is checked when it is opened and read again while the work
// table takes it. What another program does to the file meanwhile: a save
// that replaces it leaves the checked file to be read; a write into the
// file itself is found, and the open document stays as it was.
TEST_F(WorkTableFileTest, AFileChangedBetweenItsCheckAndItsLoadIsRefused)
{
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("before.Jaxo")), QStringLiteral("a"), sampleBoq()));
    const std::vector<BoqRow> big = boqtest::shapedBoq(2, 3, 400);   // several blocks of records
    const std::vector<BoqRow> other = boqtest::shapedBoq(1, 2, 10);
    const QString file = path(QStringLiteral("big.Jaxo"));
    const QString replacement = path(QStringLiteral("other.Jaxo"));
    // The start of a record in the middle of the file. Record 0 is the header, so row i begins at
    // (i + 1) * kSize; with 10 rows this would be record 6, which holds row 5.
    const qint64 recordAt = (qint64(big.size()) / 2 + 1) * TBoqFileRec::kSize;

    struct Case {
        const char *what;
        std::function<void()> meanwhile;
        bool loads;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"replaced by a save of another program",
         [&] { ASSERT_TRUE(writeBoqDocument(file, QStringLiteral("b"), other)); }, true},
        {"a text rewritten in place",
         [&] {
             // Changes one byte and leaves the size as it was, so comparing file sizes would not
             // find this one.
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.seek(recordAt + 13));
             ASSERT_EQ(f.write("Z"), 1);
         },
         false},
        {"cut short in place",
         [&] {
             // Cuts at the edge of a record, so what remains consists of whole records; there are
             // just fewer of them than were checked.
             QFile f(file);
             ASSERT_TRUE(f.resize(recordAt));
         },
         false},
        {"grown in place",
         [&] {
             // Appends a whole row record, taken from behind the replacement's header. The file
             // still divides evenly into records, but has one more than its header announces.
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::Append));
             QFile r(replacement);
             ASSERT_TRUE(r.open(QIODevice::ReadOnly));
             ASSERT_TRUE(r.seek(TBoqFileRec::kSize));
             ASSERT_EQ(f.write(r.read(TBoqFileRec::kSize)), TBoqFileRec::kSize);
         },
         false},
    };
    // Written before the loop, because the last case reads a record from it.
    ASSERT_TRUE(writeBoqDocument(replacement, QStringLiteral("b"), other));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts a known small document in the table first. When the load is refused these are the
        // rows that have to be there still.
        ASSERT_TRUE(loadBoqDocument(work, opened<BoqDocumentFile>(path(QStringLiteral("before.Jaxo")))));
        // Written anew for each case, since the case before may have replaced, cut or extended the
        // file.
        ASSERT_TRUE(writeBoqDocument(file, QStringLiteral("큰 공사"), big));
        // The document is kept across the change, so the load below reads a file that was checked
        // before `meanwhile` ran.
        const BoqDocumentFile doc = opened<BoqDocumentFile>(file);
        EXPECT_EQ(doc.rowCount(), qsizetype(big.size()));
        c.meanwhile();
        const FileResult r = loadBoqDocument(work, doc);
        EXPECT_EQ(r.ok, c.loads) << r.message.toStdString();
        if (c.loads) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL")), qint64(big.size()));
            EXPECT_EQ(doc.projectName(), QStringLiteral("큰 공사"));
        } else {
            // The user is told which file it was, in the platform's own path notation, and that
            // the work already open is kept.
            EXPECT_EQ(r.message, QDir::toNativeSeparators(file) +
                                     QStringLiteral("\n파일을 여는 동안 다른 프로그램이 파일을 바꾸었습니다. 열려 있던 "
                                                    "작업은 그대로 남아 있습니다. 다시 열어 보십시오."));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL")), qint64(sampleBoq().size()));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE NAME = '레미콘 타설'")), 1);
        }
    }
}

namespace {

// Rows of every kind with amounts at the money range's 15 digits, whole and
// fractional, positive and negative.
std::vector<BoqRow> wideAmountBoq()
{
    std::vector<BoqRow> rows = edgeBoq();
    const double amounts[] = {922337203685477.0, -922337203685477.0, 123456789012345.5, -99999999999999.9999,
                              0.0001, -0.0001};
    int i = 0;
    for (BoqRow &r : rows) {
        // Deals the six amounts out in turn and starts over: the seventh row gets the first amount
        // again. CSTTAL takes the opposite sign, so both signs of an amount occur within one row.
        const double v = amounts[size_t(i++) % std::size(amounts)];
        r.PCST12 = v;
        r.CSTTAL = -v;
        r.RECV = v;
        r.SRT[3] = v;
    }
    return rows;
}

// A record's text field of `width` bytes holding `bytes`, as a file of
// another program may hold them.
void putFieldBytes(const QString &file, qint64 record, int offset, int width, const QByteArray &bytes)
{
    // ReadWrite keeps the existing contents; WriteOnly alone would make QFile empty the file
    // first.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Record 0 is the header, so record 2 is the second row of the document.
    ASSERT_TRUE(f.seek(record * TBoqFileRec::kSize + offset));
    // A field is one length byte, the text, and zeros up to the width, width + 1 bytes together.
    // The text must not be longer than the width, or the padding count would turn negative.
    const QByteArray field = QByteArray(1, char(bytes.size())) + bytes + QByteArray(width - bytes.size(), '\0');
    ASSERT_EQ(f.write(field), field.size());
}

} // namespace

// A save encodes every record straight from the table's columns: it writes
// what the rows themselves write as, for every row kind, amounts of 15
// digits, texts CP949 cannot read (back as the bytes they were read from)
// and columns left NULL (as 0 and empty texts); the header counts the rows.
TEST_F(WorkTableFileTest, SaveWritesEachColumnAsItsRowWould)
{
    const QString wide = path(QStringLiteral("wide.Jaxo"));
    ASSERT_TRUE(writeBoqDocument(wide, QStringLiteral("넓은 금액"), wideAmountBoq()));
    std::vector<ChangeRow> wideChange;
    for (const BoqRow &r : wideAmountBoq()) {
        if (r.ABFS == u"X") continue;
        ChangeRow c = changeRowFromBoq(r);
        // The changed total takes the sign opposite to CSTTAL, and PCTC12 the one opposite to
        // PCST12, so that a changed amount cannot pass for its original.
        c.CTCTAL = r.PCST12;
        c.PCTC12 = -r.PCST12;
        wideChange.push_back(c);
    }
    const QString wideCms = path(QStringLiteral("wide.Cms"));
    ASSERT_TRUE(writeChangeDocument(wideCms, QStringLiteral("넓은 금액"), wideChange));
    // Unreadable bytes in a name, a standard and a remark: alone, after
    // Hangul, and a lead byte cut off at the field's end.
    const QString unreadable = path(QStringLiteral("unreadable.Jaxo"));
    ASSERT_TRUE(writeBoqDocument(unreadable, QStringLiteral("읽지 못하는 글자"), sampleBoq()));
    // The literal is split before the "a" because a hex escape takes in every hex digit that
    // follows, and \xFEa would be a single escape. The length is given outright, so the array
    // holds exactly these three bytes.
    putFieldBytes(unreadable, 2, docrec::kOffNAME, docrec::kWidthNAME, QByteArray("\xFF\xFE" "a", 3));
    putFieldBytes(unreadable, 3, docrec::kOffSTAN, docrec::kWidthSTAN, QByteArray("\xB0\xA1\xFF", 3));
    putFieldBytes(unreadable, 3, docrec::kOffNOADD, docrec::kWidthNOADD, QByteArray("x \xB0", 3));

    for (const QString &document : {wide, wideCms, unreadable}) {
        SCOPED_TRACE(document.toStdString());
        const bool change = document.endsWith(u".Cms");
        // Created before the load, adopted only once the load has succeeded, and in place before
        // the save starts.
        docrec::DocumentTextsRead reading(BoqDocument());
        const FileResult loaded = change ? loadChangeDocument(work, opened<ChangeDocumentFile>(document))
                                         : loadBoqDocument(work, opened<BoqDocumentFile>(document));
        ASSERT_TRUE(loaded) << loaded.message.toStdString();
        reading.adopt();
        const QString out = path(QStringLiteral("saved-") + QFileInfo(document).fileName());
        const SaveResult saved = change ? saveChangeDocument(work, out, QStringLiteral("x"))
                                        : saveBoqDocument(work, out, QStringLiteral("x"));
        ASSERT_EQ(saved.status, SaveStatus::Saved) << saved.message.toStdString();
        // The header names the project given and counts the rows; every
        // row record is the source's.
        const int size = change ? TChangeFileRec::kSize : TBoqFileRec::kSize;
        const QByteArray source = bytesOf(document), written = bytesOf(out);
        ASSERT_EQ(written.size(), source.size());
        // Everything but the header record: the unreadable document has 6 records of 448 bytes,
        // hence 5 rows.
        const int rows = int(source.size() / size) - 1;
        // The save is given another project name than the source has, so the header is compared
        // with one built here and the row records are compared apart from it.
        EXPECT_EQ(written.left(size), change ? QByteArray(TChangeFileRec::header(QStringLiteral("x"), rows).data(), size)
                                             : QByteArray(TBoqFileRec::header(QStringLiteral("x"), rows).data(), size));
        EXPECT_EQ(written.mid(size), source.mid(size));

    }

    // Every column that may be NULL left NULL, in both tables.
    for (const char *table : {"NDTAIL", "NCHNUS"}) {
        SCOPED_TRACE(table);
        const bool change = std::strcmp(table, "NCHNUS") == 0;
        exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // This row needs its ABFS of 'A', as without a top-level row the save would write nothing.
        // The second row leaves even that column NULL.
        exec(QStringLiteral("INSERT INTO %1 (ACODE, BCODE, SCODE, ABFS) VALUES (1, 0, 0, 'A')").arg(QString::fromLatin1(table)));
        exec(QStringLiteral("INSERT INTO %1 (ACODE, BCODE, SCODE) VALUES (2, 3, 4)").arg(QString::fromLatin1(table)));
        const QString out = path(QStringLiteral("nulls-%1").arg(QString::fromLatin1(table)));
        const SaveResult saved = change ? saveChangeDocument(work, out, QStringLiteral("빈 칸"))
                                        : saveBoqDocument(work, out, QStringLiteral("빈 칸"));
        ASSERT_EQ(saved.status, SaveStatus::Saved) << saved.message.toStdString();
        // The same two rows with BoqRow's defaults in place of the NULLs; the file written from
        // them is what the save has to match.
        BoqRow top;
        top.ACODE = 1;
        top.ABFS = QStringLiteral("A");
        BoqRow bare;
        bare.ACODE = 2;
        bare.BCODE = 3;
        bare.SCODE = 4;
        const QString expected = path(QStringLiteral("expected-%1").arg(QString::fromLatin1(table)));
        if (change)
            ASSERT_TRUE(writeChangeDocument(expected, QStringLiteral("빈 칸"),
                                            {ChangeRow{top, {}, {}, {}, {}, {}, {}, {}, {}},
                                             ChangeRow{bare, {}, {}, {}, {}, {}, {}, {}, {}}}));
        else
            ASSERT_TRUE(writeBoqDocument(expected, QStringLiteral("빈 칸"), {top, bare}));
        EXPECT_EQ(bytesOf(out), bytesOf(expected));
    }
}

// An amount beyond what a record holds refuses the save by its row and
// column, and the file saved before stays as it was.
TEST_F(WorkTableFileTest, AnAmountBeyondTheRecordKeepsTheOldFile)
{
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("in.Jaxo")), QStringLiteral("a"), sampleBoq()));
    ASSERT_TRUE(loadBoqDocument(work, loaded<BoqDocumentFile>(path(QStringLiteral("in.Jaxo")))));
    const QString out = path(QStringLiteral("out.Jaxo"));
    ASSERT_EQ(saveBoqDocument(work, out, QStringLiteral("a")).status, SaveStatus::Saved);
    // Taken after a first good save, so the refused one has an older file at the same path that it
    // could spoil.
    const QByteArray before = bytesOf(out);

    // 1e15 has 16 digits before the point, one more than the largest amounts the other tests save.
    // Only the breakdown line has ABFS 'X', and its name is what the message must quote.
    exec(QStringLiteral("UPDATE NDTAIL SET LRTE = 1e15 WHERE ABFS = 'X'"));
    const SaveResult refused = saveBoqDocument(work, out, QStringLiteral("a"));
    EXPECT_EQ(refused.status, SaveStatus::Failed);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("('시멘트')"))) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QStringLiteral("1,000,000,000,000,000.00"))) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.endsWith(QStringLiteral("파일을 저장하지 못했습니다. 기존 파일은 그대로 남아 있습니다.")));
    EXPECT_EQ(bytesOf(out), before);
    // Just in.Jaxo and out.Jaxo.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
}

// A large document goes into the work table through a file the engine reads
// where it can, and row by row where it cannot (its folder cannot be made
// here): either way the same table, the same saved file, and nothing left
// behind.
TEST_F(WorkTableFileTest, ThroughAFileOrRowByRowTheDocumentIsTheSame)
{
    std::vector<BoqRow> rows = boqtest::shapedBoq(2, 10, 1000);
    rows.front().NAME = QStringLiteral("가나다라마바사아자차카타파하가"); // the name's whole width
    // An apostrophe followed by filling up to 100 characters: a quote that ends a text in SQL has
    // to arrive unchanged by either way.
    rows.front().NOADD = QStringLiteral("it's ") + QString(95, u'x');
    rows.back().PCST12 = -922337203685477.5;
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("source.Jaxo")), QStringLiteral("같은 문서"), rows));
    QFile source(path(QStringLiteral("source.Jaxo")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = source.readAll();

    const QString bulk = db::BulkFolderOf(work.path());
    for (const bool filed : {true, false}) {
        // Removes what an earlier load made. The first pass can then show that the load makes the
        // folder itself, and the second finds the name free for the blocking file.
        QDir(bulk).removeRecursively();
        if (!filed) {
            // A plain file under the folder's name keeps the folder from being created, which
            // forces the load to go row by row.
            QFile blocker(bulk);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        const QString out = path(filed ? QStringLiteral("filed.Jaxo") : QStringLiteral("bound.Jaxo"));
        ASSERT_TRUE(loadBoqDocument(work, opened<BoqDocumentFile>(path(QStringLiteral("source.Jaxo")))));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL")), qint64(rows.size())) << filed;
        const SaveResult saved = saveBoqDocument(work, out, QStringLiteral("같은 문서"));
        ASSERT_EQ(saved.status, SaveStatus::Saved) << saved.message.toStdString();
        QFile back(out);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE, so a mismatch does not print both large files.
        EXPECT_TRUE(back.readAll() == sourceBytes) << filed;
        // The relation the engine reads the file through must be gone from the catalogue again,
        // whichever way the load went.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING 'JAXO_BULK'")), 0);
        // Only for the first pass; in the second the name belongs to the blocking file.
        if (filed) {
            // The folder the engine's files stand in was made, and is empty again.
            EXPECT_TRUE(QFileInfo(bulk).isDir());
            EXPECT_TRUE(QDir(bulk).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        }
    }
    // Frees the name again, so the load below can make its folder and go through a file.
    QFile::remove(bulk);

    // All or nothing: a row the engine refuses leaves the loaded document.
    exec(QStringLiteral("CREATE EXCEPTION REFUSED_ROW 'refused'"));
    exec(QStringLiteral("CREATE TRIGGER REFUSE_ROW FOR NDTAIL BEFORE INSERT AS BEGIN "
                        "IF (NEW.NAME = 'refuse me') THEN EXCEPTION REFUSED_ROW; END"));
    // A row in the middle, so there are rows before and after the one the engine refuses.
    rows[rows.size() / 2].NAME = QStringLiteral("refuse me");
    ASSERT_TRUE(writeBoqDocument(path(QStringLiteral("refused.Jaxo")), QStringLiteral("b"), rows));
    EXPECT_FALSE(loadBoqDocument(work, opened<BoqDocumentFile>(path(QStringLiteral("refused.Jaxo")))).ok);
    // The refused document has as many rows as the loaded one, so it takes the check by name below
    // to show which of them the table holds.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL")), qint64(rows.size()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE NAME = 'refuse me'")), 0);
    // The failed load must clear away its file too; the list is also empty if the folder itself is
    // absent.
    EXPECT_TRUE(QDir(bulk).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}
