// The base-data windows against a real LAN server that stops, is killed,
// comes back and stalls while the program uses it: every window tells the
// user and shows no base data while the server is gone, returns to the server
// when it is back, keeps an edit made while it was gone, writes nothing over
// rows it did not show, and never waits longer than the time limit. A second
// attachment plays another user of the same server: what that user saved is
// kept, or the user here is told what became of the edit. No exception
// leaves an event handler, and the open BOQ document is never touched.
#include "base_data.h"
#include "base_db_locator.h"
#include "base_edit.h"
#include "base_entry_pages.h"
#include "base_module.h"
#include "base_picker_form.h"
#include "databases.h"
#include "dialog_driver.h"
#include "event_loop_guard.h"
#include "firebird.h"
#include "firebird_server.h"
#include "insertion.h"
#include "labour_qty_form.h"
#include "labour_quantity.h"
#include "message_recorder.h"
#include "program_values.h"
#include "sheet_pages.h"
#include "spec_editor_form.h"
#include "spec_list.h"
#include "test_support.h"
#include "work_database.h"
#include "work_table_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace pricing;
using namespace pricing_forms;

namespace {

// The name and password go to the server once, in SetUpTestSuite. The fixture's own attachments
// below pass only a path, so they depend on that client login being in place.
const QString User = QStringLiteral("SYSDBA");
const QString Password = QStringLiteral("lan-outage-pw");

// Both texts stand in column 1 of their grids, where shownBy looks for them. A base database on
// the local side that held either one would make the two sources look alike.
const QString ServerTrade = QStringLiteral("서버직종");
const QString ServerName = QStringLiteral("서버자재");

// Short limits, so a stall ends quickly.
constexpr int kCallMs = 2000, kGraceMs = 1000, kAttachSeconds = 3;
// An attach limit far beyond a call's: a step that attaches a stalled server
// again after its call gave up takes at least this long, one that does not
// ends long before it, however busy the machine.
constexpr int kLongAttachSeconds = 40;

// A file that cannot be opened gives an empty array, the same as an empty file. Two failed reads
// would therefore compare equal, so a caller has to rule out an empty reference first, as SetUp
// does.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Matches the whole text exactly and answers the first such row, or -1. Every row up to the match
// must have an item in `column`, since the item is used without a check.
int rowOf(PickGrid *grid, int column, const QString &text)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->item(r, column)->text() == text) return r;
    return -1;
}

// Types `text` into the cell editor of (row, column) and presses Enter.
void typeCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // The cell is focused, made current and opened by call, so the result does not depend on which
    // keys or clicks start an edit in this grid.
    grid->setFocus();
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
    QLineEdit *editor = nullptr;
    // Editors closed earlier can stay children of the viewport until Qt deletes them, so a visible
    // one is looked for. An ASSERT here leaves this helper alone and the calling test runs on.
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    // The editor opens with the cell's old text. Selecting it makes the typed keys replace that
    // text instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's standard item delegate commits on Return through a queued call. Without this turn of
    // the event loop the cell could still hold the old text when the caller looks at it.
    QCoreApplication::processEvents();
}

// 이형철근: SD400 D10 and D13, with their prices and standard labour quantities.
const NameEntry kRebar{1, 2, QStringLiteral("이형철근"), QStringLiteral("이형철근"), 0, 2, QStringLiteral("F")};

// One server process serves the whole suite, while each test gets a new copy of the base database
// and its own open document. Dialogs are modal, so a test sets a hook, calls the function that
// opens the window, and the driver runs the hook from inside that call. A test may leave the
// server stopped, killed or paused, because TearDown and SetUp both bring it back.
class LanOutage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing_support::installDatabases();
        QString why;
        server = FirebirdServer::startWithClientLogin(User, Password, &why);
        ASSERT_NE(server, nullptr) << why.toStdString();
    }
    // A fresh copy of the base database on the server, with rows only the
    // server's has, to tell the two apart.
    static void installServerDatabase()
    {
        // This runs before every test, so rows a previous test wrote or deleted are dropped with
        // the old file and the codes used below are free again.
        QFile::remove(server->dataFolder() + QStringLiteral("DbData/JAXOWDATA.GDB"));
        serverDbFile = server->installBaseDatabase(testing_support::baseDbPath());
        ASSERT_FALSE(serverDbFile.isEmpty());
        db::Database d;
        d.attach(server->remotePath(serverDbFile));
        db::Transaction t(d);
        t.start();
        // The codes 0, 1, 77 key both this trade and its price row. serverDayRate joins on them,
        // and the tests that edit or delete the trade address it by the same three numbers.
        d.executeImmediate(t, QStringLiteral("insert into PSTAN values (0, 1, 77, ?, '인', '', 'T', 'F', 77)"), {ServerTrade});
        // 100000 is the day rate a list shows before another user or the dialog changes it.
        d.executeImmediate(t, QStringLiteral("insert into PCOSTA (PCODE1, PCODE2, PCODE3, LCOST) values (0, 1, 77, 100000)"));
        d.executeImmediate(t, QStringLiteral("insert into PNAME values (9, 1, ?, ?, 0, 1, 'F')"), {ServerName, ServerName});
        // The rows must be committed before the program attaches, because an attachment does not
        // see another one's uncommitted work.
        t.commit();
        d.detach();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // Starts the server only if the last test left it down. The resume comes before the
        // database is installed, since a paused server would not answer the attach made there.
        ASSERT_TRUE(server->running() || server->start());
        server->resume();
        installServerDatabase();
        // The values are the attach limit in seconds, then the call limit and the grace time in
        // milliseconds. They are set after the database is installed, so that slower work does not
        // run under the short limits.
        db::SetNetworkLimits({kAttachSeconds, kCallMs, kGraceMs});
        // These two globals point the windows at the server. They are set before a test opens
        // anything, and the first test checks that an outage leaves both as they are.
        LanMode = true;
        BaseDbPath = server->remotePath(serverDbFile);

        // An open BOQ document, saved once as the reference.
        work.connect();
        // The table is emptied and given one fixed row, so the document does not depend on what
        // was in the work database before.
        RunSql(true, QStringLiteral("DELETE FROM NDTAIL"));
        RunSql(true, QStringLiteral("insert into NDTAIL (ACODE, BCODE, SCODE, NAME, TAG, ABFS, MVE, ODRF, INO, "
                                    "PRT1, LRT1, SRT1, PRT2, LRT2, SRT2, PRT3, LRT3, SRT3, PRT4, LRT4, SRT4, NORT) "
                                    "values (1, 0, 0, '토목공사', 'A', 'A', 'F', 1, 1, 0,0,0,0,0,0,0,0,0,0,0,0, 0)"));
        ASSERT_TRUE(CommitWork());
        documentPath = testing_support::programFolder() + QStringLiteral("open.Jaxo");
        ASSERT_TRUE(boqfile::saveBoqDocument(work.database(), documentPath, QStringLiteral("현장")));
        documentBytes = fileBytes(documentPath);
        // Without this check, a reference that could not be read would equal an unreadable second
        // copy in TearDown and the comparison would prove nothing.
        ASSERT_FALSE(documentBytes.isEmpty());

        // Sorts dialogs by type and runs the matching hook, if one is set. An entry dialog is
        // known by the page inside it, because the name and trade pages share the base
        // TBaseEntryPage. The manager and the labour window are tested first, so their own hooks
        // win.
        driver = std::make_unique<DialogDriver>([this](QDialog &d) {
            if (auto *f = qobject_cast<TInBsDtf *>(&d)) {
                if (onWindow) onWindow(*f);
            } else if (auto *c = qobject_cast<TinPutUntf *>(&d)) {
                if (onCompanion) onCompanion(*c);
            } else if (auto *p = d.findChild<TBaseEntryPage *>()) {
                if (onEntry) onEntry(*p);
            }
        });
    }

    void TearDown() override
    {
        // The driver goes first because a hook left set by the test still refers to local
        // variables of the finished test body, and a dialog opened from here on must not run it.
        driver.reset();
        // A paused process has to run again before anything is asked of it, so resume comes before
        // the check for a server that is down.
        server->resume();
        if (!server->running()) server->start();
        // The document, saved again, is the same to the byte.
        const QString again = testing_support::programFolder() + QStringLiteral("again.Jaxo");
        ASSERT_TRUE(boqfile::saveBoqDocument(work.database(), again, QStringLiteral("현장")));
        // This runs after every test, so each outage also checks the open document. Saving gives
        // the same bytes only if the base-data windows left the work database alone.
        EXPECT_EQ(fileBytes(again), documentBytes);
        // The fixture's connection is closed once the server is back, so the disconnect has a
        // server that answers.
        base.Disconnect();
        db::SetNetworkLimits({});
    }

    // The specification editor on 이형철근, its two rows read from the server.
    void showRebar(TStanUntf &s)
    {
        // An ASSERT in this helper returns to the caller without ending the test. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a list that
        // was not read.
        ASSERT_TRUE(base.OpenBaseDb(BaseDbPath));
        s.setName(kRebar);
        s.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(s.specs().size(), 2);
    }

    // Which base database the manager's lists come from.
    enum class Source { Server, Local, None };
    // An empty list counts as None, and a filled one without the server's mark as Local. On page
    // 1, for example, rows without 서버직종 mean Local. A list narrowed so that the marked row is left
    // out would also answer Local.
    Source shownBy(TInBsDtf &f, int page)
    {
        PickGrid *grid = page == 0 ? f.pNameG : f.LaborG;
        if (grid->model()->rowCount() == 0) return Source::None;
        return rowOf(grid, 1, page == 0 ? ServerName : ServerTrade) >= 0 ? Source::Server : Source::Local;
    }

    // Opens the manager on `page` and answers where its list came from.
    Source openManager(int page)
    {
        // None is the starting value too, so a window that did not open gives the same answer as
        // one with an empty list. The tests of an outage check the recorded message as well, which
        // tells the two apart.
        Source seen = Source::None;
        onWindow = [&](TInBsDtf &f) { seen = shownBy(f, page); };
        OpenBaseDataManager(nullptr, page);
        // The hook holds references to `seen` and `page`, which end with this call, so it is
        // cleared before returning.
        onWindow = nullptr;
        return seen;
    }

    // Opens the manager on `page` (0 names, 1 trades) with `shown` current in
    // its list, runs `meanwhile` (another user's change after the list was
    // read), presses F3 and hands the edit dialog's page to `edit`. Answers
    // whether the dialog opened; `listed`, whether the list shows `shown`
    // afterwards.
    bool editInManager(int page, const QString &shown, const std::function<void()> &meanwhile,
                       const std::function<void(TBaseEntryPage &)> &edit, bool *listed = nullptr)
    {
        // Stays false if the row is not found, because the ASSERT in the hook leaves only the
        // hook. Callers have to check the answer, or the `edit` they passed may not have run at
        // all.
        bool opened = false;
        onWindow = [&](TInBsDtf &f) {
            PickGrid *grid = page == 0 ? f.pNameG : f.LaborG;
            const int row = rowOf(grid, 1, shown);
            ASSERT_GE(row, 0);
            grid->setCurrentRowIndex(row);
            // The row is already chosen from a list read earlier, so from here the list is out of
            // date and F3 works on a row the server may have changed or dropped.
            meanwhile();
            onEntry = [&](TBaseEntryPage &p) {
                opened = true;
                edit(p);
            };
            // The edit dialog opens and closes inside this key press. onEntry can therefore be set
            // just before it and cleared just after, and the list is looked at once the edit is
            // over.
            QTest::keyClick(grid, Qt::Key_F3);
            onEntry = nullptr;
            if (listed) *listed = rowOf(grid, 1, shown) >= 0;
        };
        OpenBaseDataManager(nullptr, page);
        onWindow = nullptr;
        return opened;
    }

    // The server's own value of a trade's day rate, read without the program.
    static double serverDayRate(const QString &trade)
    {
        // The inner join gives no row for a trade without a price row, so the answer is then -1,
        // as for an unknown trade. The trade is found by name, and the first match counts.
        return serverValue(QStringLiteral("select C.LCOST from PSTAN S join PCOSTA C on C.PCODE1 = S.PCODE1 "
                                          "and C.PCODE2 = S.PCODE2 and C.PCODE3 = S.PCODE3 where S.PSTAN = ?"),
                           {trade});
    }

    // Every row of the tables the base-data windows write.
    static QStringList serverRows()
    {
        // A row comes back as one string, the table name first and the fields after it, such as
        // PCOSTA|1|2|3|. Whole tables can then be compared as lists. The tests call this while the
        // server is up.
        return server->rowsOf(serverDbFile, {QStringLiteral("PSTAN"), QStringLiteral("PCOSTA"), QStringLiteral("PNOMU"),
                                             QStringLiteral("DETAIL"), QStringLiteral("PNAME"), QStringLiteral("PKIND")});
    }
    // The rows of `after` not in `before` (added) and the other way (gone).
    struct Changes {
        QStringList gone, added;
    };
    // A changed row counts on both sides, since its text differs. A quantity going from 0.89 to
    // 0.87 gives one string in `gone` and one in `added`. A second identical row is not noticed,
    // because only presence is tested. Both lists keep the order of the list they come from.
    static Changes changesBetween(const QStringList &before, const QStringList &after)
    {
        Changes c;
        for (const QString &r : before)
            if (!after.contains(r)) c.gone << r;
        for (const QString &r : after)
            if (!before.contains(r)) c.added << r;
        return c;
    }
    // The first value `sql` reads from the server's base database; -1 when none.
    static double serverValue(const QString &sql, const QVariantList &params = {})
    {
        // The expected values in the tests are zero or more, so -1 for a missing row cannot be
        // taken for one of them.
        const QVariant v = serverField(sql, params);
        return v.isValid() ? v.toDouble() : -1;
    }
    // Attaches on its own for each call, so the answer is what has been committed on the server
    // and not what a window or the program's connection holds. An invalid QVariant means the query
    // gave no row.
    static QVariant serverField(const QString &sql, const QVariantList &params = {})
    {
        db::Database d;
        d.attach(server->remotePath(serverDbFile));
        db::Transaction t(d);
        t.start();
        db::Statement s(d, t, sql);
        db::Cursor c = s.open(t, params);
        const QVariant v = c.next() ? c.value(0) : QVariant();
        // The value has been taken out by now. The cursor is closed while its transaction is still
        // open, and the commit follows.
        c.close();
        t.commit();
        return v;
    }
    // A change another client of the server makes.
    static void changeOnServer(const QString &sql, const QVariantList &params = {})
    {
        // The change goes through a separate attachment and is committed before this returns. The
        // program gets no notice of it and finds out at its next read or write.
        db::Database d;
        d.attach(server->remotePath(serverDbFile));
        db::Transaction t(d);
        t.start();
        d.executeImmediate(t, sql, params);
        t.commit();
    }

    // Owned by the suite: made in SetUpTestSuite, deleted in TearDownTestSuite and shared by all
    // tests between.
    static FirebirdServer *server;
    // The file as the server knows it. It goes through remotePath before anything attaches to it.
    static QString serverDbFile;
    WorkConnection work;
    // Tests open this before an outage when the loss has to hit a connection that is already
    // attached.
    TdBMf base;
    QString documentPath;
    QByteArray documentBytes;
    std::unique_ptr<DialogDriver> driver;
    // An empty hook means that the driver takes no step in that kind of dialog. Hooks are mostly
    // lambdas over a test's locals, so they are valid only while that test or helper runs.
    std::function<void(TInBsDtf &)> onWindow;
    std::function<void(TBaseEntryPage &)> onEntry;
    std::function<void(TinPutUntf &)> onCompanion;
};

FirebirdServer *LanOutage::server = nullptr;
QString LanOutage::serverDbFile;

TEST_F(LanOutage, EveryWindowTellsAndShowsNoBaseDataWhileTheServerIsDownAndReturnsWhenItIsBack)
{
    MessageRecorder messages;
    ASSERT_EQ(openManager(0), Source::Server);
    // The manager has just read from the server, so the windows below meet the outage after a
    // working connection and not at a first start.
    server->stop();

    // Each window, in turn, tells the user once and shows no base data:
    // never the local base database in the server's place.
    for (int page : {0, 1}) {
        messages.texts.clear();
        EXPECT_EQ(openManager(page), Source::None) << "page " << page;
        // The lists are compared whole, so a missing message, a second one or another text fails
        // alike.
        EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg}) << "page " << page;
    }
    messages.texts.clear();
    {
        TPremiumPage premium;
        premium.show();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg});
    // The outage must not switch the program out of LAN mode or to another path. Otherwise the
    // windows would not return to the server once it is back.
    EXPECT_TRUE(LanMode);
    EXPECT_EQ(BaseDbPath, server->remotePath(serverDbFile));

    ASSERT_TRUE(server->start());
    messages.texts.clear();
    for (int page : {0, 1}) EXPECT_EQ(openManager(page), Source::Server) << "page " << page;
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    EXPECT_TRUE(LanMode);
}

TEST_F(LanOutage, AKilledServerIsToldAndTheLocalBaseDatabaseIsNeverShownInItsPlace)
{
    MessageRecorder messages;
    ASSERT_EQ(openManager(1), Source::Server);
    server->kill();
    // Cleared after the kill, so that only what the next opening tells is compared.
    messages.texts.clear();
    EXPECT_EQ(openManager(1), Source::None);
    EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg});
    ASSERT_TRUE(server->start());
    EXPECT_EQ(openManager(1), Source::Server);
}

TEST_F(LanOutage, ASpecificationListTheServerDidNotGiveIsToldAndNeverWrittenOver)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    // The connection is attached before the kill, so the editor loses a server it was using. It
    // then tells the failed read, where the manager opened without a server tells that the server
    // is not running.
    ASSERT_TRUE(base.OpenBaseDb(BaseDbPath));
    const QStringList before = serverRows();
    server->kill();

    TStanUntf s;
    s.setName(kRebar);
    s.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.pStang->rowCount(), 0);
    EXPECT_EQ(messages.texts, QStringList{ServerLostReadText()});

    // Back: the list is read before a row is added to it.
    ASSERT_TRUE(server->start());
    messages.texts.clear();
    // The click has to fetch the two missing rows and then add one, which makes three. A row added
    // to the empty list instead would be numbered without regard to the codes already on the
    // server.
    guard.run([&] { s.AppDt->click(); });
    ASSERT_EQ(s.specs().size(), 3);
    EXPECT_EQ(s.specs().rows()[0].pstan, QStringLiteral("SD400 D10"));
    const int added = s.pStang->currentRow();
    // The server's rows have the codes 1 and 2, so the new one gets 3. This is the code that shows
    // up in the written rows below.
    EXPECT_EQ(s.specs().rows()[added].pcode3, 3);
    typeCell(s.pStang, added, 1, QStringLiteral("NEW-1"));
    guard.run([&] { s.sClose0->click(); });
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();

    // Only the new specification and its price row were written.
    const Changes c = changesBetween(before, serverRows());
    // Nothing gone means that no existing row was deleted or altered, since an altered row would
    // be listed here with its old text.
    EXPECT_TRUE(c.gone.isEmpty()) << c.gone.join(u'\n').toStdString();
    ASSERT_EQ(c.added.size(), 2) << c.added.join(u'\n').toStdString();
    EXPECT_TRUE(c.added[0].startsWith(QStringLiteral("PCOSTA|1|2|3|")));
    EXPECT_TRUE(c.added[1].startsWith(QStringLiteral("PSTAN|1|2|3|NEW-1|")));
}

TEST_F(LanOutage, ALabourQuantityTypedBeforeTheServerWasKilledIsSavedWhenItIsBack)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    ASSERT_TRUE(base.OpenBaseDb(BaseDbPath));
    const QStringList before = serverRows();
    TStanUntf s;
    s.setName(kRebar);
    s.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(s.specs().size(), 2);

    // The quantity is typed and the server killed while the companion is still open. Closing it
    // keeps the value in the program, and the editor's own close writes it, which is why one more
    // click on that button is enough after the restart.
    onCompanion = [&](TinPutUntf &c) {
        ASSERT_EQ(c.rows().size(), 2);
        ASSERT_EQ(c.rows()[0].ino, 0.89);
        typeCell(c.PeoplG, 0, 1, QStringLiteral("0.87"));
        EXPECT_EQ(c.PeoplG->item(0, 1)->text(), QStringLiteral("0.87"));
        server->kill();
        c.sClose0->click();
    };
    // The base-data window reads its lists again after a save only: after a
    // failed one they stand as they were.
    int listReads = 0;
    s.restoreLists = [&listReads] { ++listReads; };
    // Row 0 is D10 with code 3rd part 1, the specification whose quantities the companion then
    // shows and the query below reads.
    s.pStang->setCurrentCell(0, 1);
    guard.run([&] { s.DtApp0->click(); });
    guard.run([&] { s.sClose0->click(); });
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(messages.texts, QStringList{ServerLostSaveText()});
    // The failed save must leave the caller's lists alone. The count goes to 1 only with the save
    // that succeeds.
    EXPECT_EQ(listReads, 0);

    ASSERT_TRUE(server->start());
    messages.texts.clear();
    guard.run([&] { s.sClose0->click(); });
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(listReads, 1);
    EXPECT_EQ(serverValue(QStringLiteral("select INO from PNOMU where PCODE1 = 1 and PCODE2 = 2 and PCODE3 = 1 "
                                         "and LCODE = 1")),
              0.87);
    const Changes c = changesBetween(before, serverRows());
    // One row gone and one added is a single changed row: the quantity with 0.89 replaced by the
    // one with 0.87, and nothing else touched.
    EXPECT_EQ(c.gone.size(), 1) << c.gone.join(u'\n').toStdString();
    EXPECT_EQ(c.added.size(), 1) << c.added.join(u'\n').toStdString();
}

TEST_F(LanOutage, TheLabourQuantityWindowTellsAReadItCouldNotMakeAndReadsOnceTheServerAnswers)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    ASSERT_TRUE(base.OpenBaseDb(BaseDbPath));
    // A paused server keeps its connections but does not answer, so the read ends by the call
    // limit and not by a broken connection.
    server->pause();
    {
        TinPutUntf c;
        c.showLabour({1, 2, 1});
        EXPECT_TRUE(c.rows().isEmpty());
        EXPECT_EQ(messages.texts, QStringList{ServerLostReadText()});
    }
    server->resume();
    messages.texts.clear();
    // A new window is used, so the two rows come from a read made after the resume and not from
    // anything the first one kept.
    TinPutUntf c;
    c.showLabour({1, 2, 1});
    EXPECT_EQ(c.rows().size(), 2);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
}

TEST_F(LanOutage, ADayRateTypedWhileTheServerIsDownIsKeptAndSavedWhenItIsBack)
{
    MessageRecorder messages;
    int tries = 0;
    bool keptOpen = false;
    onWindow = [&](TInBsDtf &f) {
        const int row = rowOf(f.LaborG, 1, ServerTrade);
        ASSERT_GE(row, 0);
        f.LaborG->setCurrentRowIndex(row);
        onEntry = [&](TBaseEntryPage &p) {
            // The cast holds because the manager was opened on page 1, where F3 on a trade opens
            // the labour trade page.
            auto &page = static_cast<TLabourTradePage &>(p);
            page.EdtCost->setText(QStringLiteral("123,456"));
            // The server stops while the dialog is open, so reading the trade has succeeded and
            // the save is the first step to fail.
            server->stop();
            ++tries;
            page.mOk5->click();
            QCoreApplication::processEvents();
            // Not saved, told so, and the typed rate is still there.
            keptOpen = p.window()->isVisible() && page.EdtCost->text() == QStringLiteral("123,456");
            ASSERT_TRUE(server->start());
            ++tries;
            page.mOk5->click();
            QCoreApplication::processEvents();
        };
        QTest::keyClick(f.LaborG, Qt::Key_F3);
        onEntry = nullptr;
    };
    OpenBaseDataManager(nullptr, 1);
    // An ASSERT inside the hooks leaves only the hook. The count of 2 shows that both saves were
    // really tried and the steps in between were not skipped.
    EXPECT_EQ(tries, 2);
    EXPECT_TRUE(keptOpen);
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_EQ(messages.texts.first(), ServerLostSaveText());
    // One message for two tries: the failed save told the user, and the successful one said
    // nothing.
    EXPECT_EQ(messages.texts.size(), 1) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(serverDayRate(ServerTrade), 123456.0);
}

TEST_F(LanOutage, AStalledServerEndsInTheMessageWithinTheTimeLimit)
{
    MessageRecorder messages;
    // The read cannot end before its limit; that it ends at all, and without
    // a second wait on an attach, shows below the long attach limit.
    db::SetNetworkLimits({kLongAttachSeconds, kCallMs, kGraceMs});
    QElapsedTimer clock;
    // Starts below the lower bound, so the test fails if the hook did not get as far as the timed
    // click.
    qint64 readMs = -1;
    QStringList stalled, resumed;
    Source afterResume = Source::None;
    onWindow = [&](TInBsDtf &f) {
        ASSERT_EQ(shownBy(f, 0), Source::Server);
        server->pause();
        clock.start();
        f.sNameButton->click(); // reloads the name list from the server
        readMs = clock.elapsed();
        stalled = messages.texts;
        // The same window, once the server answers again.
        server->resume();
        messages.texts.clear();
        f.sNameButton->click();
        afterResume = shownBy(f, 0);
        resumed = messages.texts;
    };
    OpenBaseDataManager(nullptr, 0);
    onWindow = nullptr;
    // The lower bound shows that the click really waited for the server. The 100 ms of slack,
    // giving 1900, allows for the clock and the limit being measured differently.
    EXPECT_GE(readMs, kCallMs - 100);
    EXPECT_LT(readMs, kLongAttachSeconds * 1000);
    EXPECT_EQ(stalled, QStringList{ServerLostReadText()});
    EXPECT_EQ(afterResume, Source::Server);
    EXPECT_TRUE(resumed.isEmpty()) << resumed.join(u'|').toStdString();

    // Opening a window while the server stalls: it is told after one wait
    // and no base data is shown.
    server->pause();
    messages.texts.clear();
    clock.start();
    EXPECT_EQ(openManager(1), Source::None);
    EXPECT_LT(clock.elapsed(), kLongAttachSeconds * 1000);
    EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg});

    server->resume();
    messages.texts.clear();
    EXPECT_EQ(openManager(1), Source::Server);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
}

TEST_F(LanOutage, ASaveDuringAStallAnswersAfterOneWaitAndTheTypedPriceIsSavedOnceTheServerAnswers)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    db::SetNetworkLimits({kLongAttachSeconds, kCallMs, kGraceMs});
    TStanUntf s;
    ASSERT_NO_FATAL_FAILURE(showRebar(s));
    // The code is kept now, because the query at the end needs it after the editor has closed.
    const int d10 = s.specs().rows()[0].pcode3;
    // Column 5 is the price kept as `b` in the row and as PCSTB on the server. The typed 800,000
    // becomes 800000 in both.
    typeCell(s.pStang, 0, 5, QStringLiteral("800,000"));

    server->pause();
    QElapsedTimer clock;
    clock.start();
    guard.run([&] { s.sClose0->click(); });
    EXPECT_LT(clock.elapsed(), kLongAttachSeconds * 1000) << "the save attached the stalled server again";
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(messages.texts, QStringList{ServerLostSaveText()});
    // The failed save must not reset the row. The second close writes this value without it being
    // typed again.
    EXPECT_EQ(s.specs().rows()[0].b.toDouble(), 800000.0);

    server->resume();
    messages.texts.clear();
    guard.run([&] { s.sClose0->click(); });
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(serverValue(QStringLiteral("select PCSTB from PCOSTA where PCODE1 = 1 and PCODE2 = 2 and PCODE3 = ?"), {d10}),
              800000.0);
}

TEST_F(LanOutage, ASpecificationSaveWritesOnlyTheColumnsTheUserChanged)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    TStanUntf s;
    ASSERT_NO_FATAL_FAILURE(showRebar(s));
    const int d10 = s.specs().rows()[0].pcode3, d13 = s.specs().rows()[1].pcode3;
    // The two edits fall in different tables, the price in PCOSTA and the unit in PSTAN, so both
    // update paths are covered by one save.
    typeCell(s.pStang, 0, 5, QStringLiteral("800,000")); // D10's 가격정보
    typeCell(s.pStang, 1, 2, QStringLiteral("TON"));     // D13's 단위

    // Meanwhile another client changes other columns of the same rows.
    changeOnServer(QStringLiteral("update PCOSTA set PCSTC = 111, PCSTA = 222, PAGEB = '77' "
                                  "where PCODE1 = 1 and PCODE2 = 2 and PCODE3 = ?"),
                   {d10});
    changeOnServer(QStringLiteral("update PSTAN set PETC = '다른 사용자' where PCODE1 = 1 and PCODE2 = 2 and PCODE3 = ?"),
                   {d13});
    // The editor still holds the values it read before the other client's changes. Writing whole
    // rows here would put those old values back, and the checks for 111, 222, 77 and the remark
    // would fail.
    guard.run([&] { s.sClose0->click(); });
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();

    // %1 takes the column name, which cannot be bound as a parameter, and the specification's code
    // is bound to the question mark.
    const QString cost = QStringLiteral("select %1 from PCOSTA where PCODE1 = 1 and PCODE2 = 2 and PCODE3 = ?");
    EXPECT_EQ(serverValue(cost.arg(QStringLiteral("PCSTB")), {d10}), 800000.0);
    EXPECT_EQ(serverValue(cost.arg(QStringLiteral("PCSTC")), {d10}), 111.0);
    EXPECT_EQ(serverValue(cost.arg(QStringLiteral("PCSTA")), {d10}), 222.0);
    EXPECT_EQ(serverField(cost.arg(QStringLiteral("PAGEB")), {d10}).toString(), QStringLiteral("77"));
    const QString spec = QStringLiteral("select %1 from PSTAN where PCODE1 = 1 and PCODE2 = 2 and PCODE3 = ?");
    EXPECT_EQ(serverField(spec.arg(QStringLiteral("PUNIT")), {d13}).toString(), QStringLiteral("TON"));
    EXPECT_EQ(serverField(spec.arg(QStringLiteral("PETC")), {d13}).toString(), QStringLiteral("다른 사용자"));
}

TEST_F(LanOutage, TheLabourQuantityWindowWaitsOnceTellsOnceAndReadsItsListsOnceTheServerAnswers)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    struct Outage {
        const char *how;
        std::function<void()> begin, end;
    };
    const Outage outages[] = {
        {"stalled", [] { server->pause(); }, [] { server->resume(); }},
        {"killed", [] { server->kill(); }, [] { ASSERT_TRUE(server->start()); }},
    };
    for (const Outage &o : outages) {
        SCOPED_TRACE(o.how);
        db::SetNetworkLimits({kLongAttachSeconds, kCallMs, kGraceMs});
        // Each round starts with an attached connection, so the second outage also hits a working
        // one and not what the first round left.
        ASSERT_TRUE(base.OpenBaseDb(BaseDbPath));
        TinPutUntf c;
        c.show();
        o.begin();
        messages.texts.clear();
        QElapsedTimer clock;
        clock.start();
        guard.run([&] { c.showLabour({1, 2, 1}); });
        EXPECT_LT(clock.elapsed(), kLongAttachSeconds * 1000) << "the window attached the stalled server again";
        EXPECT_EQ(messages.texts, QStringList{ServerLostReadText()});
        EXPECT_TRUE(c.rows().isEmpty());

        // Back: 추가 reads the trades and the rows the opening did not get.
        o.end();
        messages.texts.clear();
        guard.run([&] { c.DtApp0->click(); });
        EXPECT_TRUE(c.LbrPnel->isVisible());
        EXPECT_GE(rowOf(c.LbrGrd, 0, ServerTrade), 0);
        // Still two, the rows read for D10: opening the panel with the trades does not add a
        // quantity by itself.
        EXPECT_EQ(c.rows().size(), 2);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    }
}

TEST_F(LanOutage, WithTheServerKilledEachPlaceTellsThatTheServerCannotBeReached)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    // The fifth value is 1, as for the concrete name further down, and both are used with the
    // breakdown list. 이형철근 has 0 and is used with the specification list.
    const NameEntry breakdownName{9, 2, QStringLiteral("서버대가"), QStringLiteral("서버대가"), 1, 2, QStringLiteral("F")};
    // Messages are cleared with the kill, so anything told while a step was being set up does not
    // count.
    auto killServer = [&] {
        server->kill();
        messages.texts.clear();
    };
    struct Place {
        const char *what;
        QString told;
        // Opens what it needs, kills the server with `kill` and takes the step.
        std::function<void(const std::function<void()> &kill)> step;
    };
    const Place places[] = {
        {"a 대가 name's breakdowns read for the item sheet", ServerLostReadText(),
         [&](const std::function<void()> &kill) {
             kill();
             EXPECT_FALSE(LoadBaseBreakdowns(breakdownName, 0));
         }},
        {"등록 on the breakdown page", ServerLostReadText(),
         [&](const std::function<void()> &kill) {
             TStanUntf s;
             s.setName(breakdownName);
             s.show();
             QCoreApplication::processEvents();
             // The window has been filled by this point, so the loss falls on the button's own
             // work and not on opening the editor.
             kill();
             guard.run([&] { s.DtApp->click(); });
         }},
        {"추가 of a name with a 분류 chosen", ServerLostSaveText(),
         [&](const std::function<void()> &kill) {
             kill();
             EXPECT_EQ(AddMaterialName({QStringLiteral("새자재"), QString(), QStringLiteral("토목자재"), 0}),
                       EntryResult::ServerLost);
         }},
        {"삭제 of a specification", ServerLostReadText(),
         [&](const std::function<void()> &kill) {
             TStanUntf s;
             ASSERT_NO_FATAL_FAILURE(showRebar(s));
             s.pStang->setCurrentCell(0, 1);
             kill();
             // The expected message is the read text alone, with no delete question before it. The
             // step thus ends at a read, before the user is asked, and the list keeps both rows.
             guard.run([&] { s.DelDt->click(); });
             EXPECT_EQ(s.specs().size(), 2);
         }},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(server->running() || server->start());
        ASSERT_TRUE(base.OpenBaseDb(BaseDbPath));
        messages.texts.clear();
        // Taken anew for each place and compared after the restart, because the rows can be read
        // only while the server answers.
        const QStringList before = serverRows();
        p.step(killServer);
        EXPECT_EQ(messages.texts, QStringList{p.told});
        ASSERT_TRUE(server->start());
        EXPECT_EQ(serverRows(), before);
    }
}

TEST_F(LanOutage, ALabourTradeEditShowsTheServersRowAndWritesOnlyWhatItsDialogChanged)
{
    MessageRecorder messages;
    // The condition is shared by the changes and the checks, so all of them address the one trade
    // the fixture added.
    const QString trade = QStringLiteral("PCODE1 = 0 and PCODE2 = 1 and PCODE3 = 77");
    QString shownRate;
    // Another user saves a day rate after this list was read, and another
    // while the dialog is open; here only 비고 changes.
    const bool opened = editInManager(
        1, ServerTrade, [&] { changeOnServer(QStringLiteral("update PCOSTA set LCOST = 260000 where ") + trade); },
        [&](TBaseEntryPage &p) {
            auto &page = static_cast<TLabourTradePage &>(p);
            shownRate = page.EdtCost->text();
            changeOnServer(QStringLiteral("update PCOSTA set LCOST = 270000 where ") + trade);
            page.EdtLEtc->setFocus();
            page.EdtLEtc->insert(QStringLiteral("야간")); // as the input method commits it
            // Return in this field is what saves the dialog here; no button is clicked.
            QTest::keyClick(page.EdtLEtc, Qt::Key_Return);
        });
    ASSERT_TRUE(opened);
    // The rate was 100000 when the list was read, 260000 before F3 and 270000 while the dialog was
    // open. Showing 260000 means the dialog read the server's row and did not take the listed one.
    // Ending at 270000 means the untouched rate was not written back.
    EXPECT_EQ(CurrencyEditValue(shownRate), Money::fromUnits(260000)) << shownRate.toStdString();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(serverDayRate(ServerTrade), 270000.0);
    EXPECT_EQ(serverField(QStringLiteral("select PETC from PSTAN where ") + trade).toString(), QStringLiteral("야간"));
    EXPECT_EQ(serverField(QStringLiteral("select PSTAN from PSTAN where ") + trade).toString(), ServerTrade);
}

TEST_F(LanOutage, AMaterialNameEditShowsTheServersRowAndWritesOnlyWhatItsDialogChanged)
{
    MessageRecorder messages;
    const QString readyMix = QStringLiteral("PCODE1 = 1 and PCODE2 = 1");
    QString shownIndex;
    // Another user changes 검색어 after this list was read, and 구분 while the
    // dialog is open; here only 명칭 changes.
    const bool opened = editInManager(
        0, QStringLiteral("레미콘"),
        [&] { changeOnServer(QStringLiteral("update PNAME set PINDX = '레미콘 25MPa' where ") + readyMix); },
        [&](TBaseEntryPage &p) {
            auto &page = static_cast<TMaterialNamePage &>(p);
            shownIndex = page.IndxEdit->text();
            changeOnServer(QStringLiteral("update PNAME set CTG = 2 where ") + readyMix);
            page.NameEdit->setText(QStringLiteral("레미콘(현장)"));
            page.mOk7->click();
        });
    ASSERT_TRUE(opened);
    // The index was changed after the list was read, so seeing the new text shows that the dialog
    // fetched the row itself.
    EXPECT_EQ(shownIndex, QStringLiteral("레미콘 25MPa"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    const QString name = QStringLiteral("select %1 from PNAME where ") + readyMix;
    EXPECT_EQ(serverField(name.arg(QStringLiteral("PNAME"))).toString(), QStringLiteral("레미콘(현장)"));
    // Changing the name must leave the index as the other user set it. The category changed during
    // the edit and the order number must stay as well, since none of them was edited here.
    EXPECT_EQ(serverField(name.arg(QStringLiteral("PINDX"))).toString(), QStringLiteral("레미콘 25MPa"));
    EXPECT_EQ(serverValue(name.arg(QStringLiteral("CTG"))), 2.0);
    EXPECT_EQ(serverValue(name.arg(QStringLiteral("ODRF"))), 1.0);
}

TEST_F(LanOutage, AnEditOfARecordAnotherUserDeletedIsToldAndWritesNothing)
{
    MessageRecorder messages;
    QStringList deleted;
    // Removes the price row and then the trade, and keeps the tables as they are afterwards. The
    // final comparison is with that state, so a save that put either row back would show.
    const auto deleteTrade = [&deleted](int code) {
        for (const char *table : {"PCOSTA", "PSTAN"})
            changeOnServer(QStringLiteral("delete from %1 where PCODE1 = 0 and PCODE2 = 1 and PCODE3 = ?")
                               .arg(QLatin1String(table)),
                           {code});
        deleted = serverRows();
    };
    struct Case {
        const char *when;
        QString trade;
        int code;
        bool beforeOpening;
        QString told;
    };
    // In the first case the row is gone before F3, so no dialog opens and that is told. In the
    // second the dialog opens on a row that still exists, and the save finds it gone.
    const Case cases[] = {
        {"deleted before 수정", ServerTrade, 77, true, DeletedMeanwhileText()},
        {"deleted while the dialog is open", QStringLiteral("조적공"), 4, false, EditOfDeletedText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        messages.texts.clear();
        // Starts as true, so the check below fails if the hook ended before it looked at the list.
        bool listed = true;
        const bool opened = editInManager(
            1, c.trade, [&] { if (c.beforeOpening) deleteTrade(c.code); },
            [&](TBaseEntryPage &p) {
                auto &page = static_cast<TLabourTradePage &>(p);
                deleteTrade(c.code);
                page.EdtCost->setText(QStringLiteral("300,000"));
                page.mOk5->click();
            },
            &listed);
        EXPECT_EQ(opened, !c.beforeOpening);
        EXPECT_EQ(messages.texts, QStringList{c.told});
        EXPECT_FALSE(listed);
        EXPECT_EQ(serverRows(), deleted);
    }
}

TEST_F(LanOutage, TwoUsersAddingSpecificationsToOneNameBothKeepTheirRows)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    TStanUntf s;
    ASSERT_NO_FATAL_FAILURE(showRebar(s));
    s.pStang->setCurrentCell(1, 1);
    guard.run([&] { s.AppDt->click(); });
    const int first = s.pStang->currentRow();
    typeCell(s.pStang, first, 1, QStringLiteral("A-1"));
    // A copy, because the second 추가 changes the list and the code this row had before the save is
    // needed to the end of the test.
    const SpecRow taken = s.specs().rows()[first];
    // Its standard labour quantity, entered in 품셈, waits for the save too.
    AddLabourQuantity({taken.pcode1, taken.pcode2, taken.pcode3}, 1, 0.5);
    guard.run([&] { s.AppDt->click(); });
    const int second = s.pStang->currentRow();
    typeCell(s.pStang, second, 1, QStringLiteral("A-2"));
    typeCell(s.pStang, second, 5, QStringLiteral("1,000"));

    // Another user saved a new specification of the same name meanwhile,
    // under the code the first new row has here.
    changeOnServer(QStringLiteral("insert into PSTAN values (1, 2, ?, 'B-1', 'TON', '', 'F', 'F', 3)"), {taken.pcode3});
    changeOnServer(QStringLiteral("insert into PCOSTA (PCODE1, PCODE2, PCODE3, PCSTB) values (1, 2, ?, 500)"),
                   {taken.pcode3});
    guard.run([&] { s.sClose0->click(); });
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();

    // Every specification once, each with one price row; the other user's
    // row as that user saved it.
    const QString ofRebar = QStringLiteral(" where PCODE1 = 1 and PCODE2 = 2");
    // Five rows: D10 and D13 from the base, A-1 and A-2 added here and B-1 from the other user.
    // Five distinct codes show that no two of them share one.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from PSTAN") + ofRebar), 5.0);
    EXPECT_EQ(serverValue(QStringLiteral("select count(distinct PCODE3) from PSTAN") + ofRebar), 5.0);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from PCOSTA") + ofRebar), 5.0);
    // The left join keeps a specification that has no price row in the result, so a lookup of its
    // code still works.
    const QString byName = QStringLiteral("select %1 from PSTAN S left join PCOSTA C on C.PCODE1 = S.PCODE1 and "
                                          "C.PCODE2 = S.PCODE2 and C.PCODE3 = S.PCODE3 where S.PCODE1 = 1 and "
                                          "S.PCODE2 = 2 and S.PSTAN = ?");
    EXPECT_EQ(serverValue(byName.arg(QStringLiteral("S.PCODE3")), {QStringLiteral("B-1")}), double(taken.pcode3));
    EXPECT_EQ(serverValue(byName.arg(QStringLiteral("C.PCSTB")), {QStringLiteral("B-1")}), 500.0);
    EXPECT_EQ(serverValue(byName.arg(QStringLiteral("C.PCSTB")), {QStringLiteral("A-2")}), 1000.0);
    // The labour quantity went with its specification to the code it got.
    const double code = serverValue(byName.arg(QStringLiteral("S.PCODE3")), {QStringLiteral("A-1")});
    // A missing A-1 would give -1 and pass this check, but the count of quantities under that code
    // would then be 0 and fail the next one.
    EXPECT_NE(code, double(taken.pcode3));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from PNOMU") + ofRebar + QStringLiteral(" and PCODE3 = ?"),
                          {int(code)}),
              1.0);
    // Nothing may stay under the first code, which now belongs to B-1. A quantity left there would
    // count as the other user's.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from PNOMU") + ofRebar + QStringLiteral(" and PCODE3 = ?"),
                          {taken.pcode3}),
              0.0);
}

TEST_F(LanOutage, SavingASpecificationAnotherUserDeletedIsToldAndWritesNothingOfIt)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    TStanUntf s;
    ASSERT_NO_FATAL_FAILURE(showRebar(s));
    // Makes sure that the row edited next is D13, because the deletes below name its code, 2,
    // directly.
    ASSERT_EQ(s.specs().rows()[1].pstan, QStringLiteral("SD400 D13"));
    typeCell(s.pStang, 1, 5, QStringLiteral("800,000")); // D13's 가격정보

    // Another user deletes D13 and saves.
    const QString d13 = QStringLiteral(" where PCODE1 = 1 and PCODE2 = 2 and PCODE3 = 2");
    changeOnServer(QStringLiteral("delete from PCOSTA") + d13);
    changeOnServer(QStringLiteral("delete from PSTAN") + d13);
    const QStringList deleted = serverRows();
    guard.run([&] { s.sClose0->click(); });
    // The editor closes although the price was not written, unlike after a lost server, where it
    // stays open with the edit kept for another try.
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(messages.texts, QStringList{SpecDeletedMeanwhileText({QStringLiteral("SD400 D13")})});
    EXPECT_EQ(serverRows(), deleted);

    // The next new specification is listed once, without the deleted one's price.
    messages.texts.clear();
    // With D13 gone, a new row may be given its code again. The price of 800,000 typed for D13
    // must not turn up on the row that takes its place.
    TStanUntf next;
    next.setName(kRebar);
    next.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(next.specs().size(), 1);
    next.pStang->setCurrentCell(0, 1);
    guard.run([&] { next.AppDt->click(); });
    typeCell(next.pStang, 1, 1, QStringLiteral("SD400 D16"));
    guard.run([&] { next.sClose0->click(); });
    TStanUntf again;
    again.setName(kRebar);
    again.show();
    QCoreApplication::processEvents();
    // The list is read again in a third editor, so the check is on what was saved. Two rows mean
    // D10 and D16 once each, and the default Money value means no price came along.
    ASSERT_EQ(again.specs().size(), 2);
    EXPECT_EQ(again.specs().rows()[1].pstan, QStringLiteral("SD400 D16"));
    EXPECT_EQ(again.specs().rows()[1].b, Money());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
}

TEST_F(LanOutage, DeletingABreakdownDuringAStallWaitsOnceTellsOnceAndKeepsTheList)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    db::SetNetworkLimits({kLongAttachSeconds, kCallMs, kGraceMs});
    ASSERT_TRUE(base.OpenBaseDb(BaseDbPath));
    const NameEntry concrete{3, 1, QStringLiteral("무근콘크리트 타설"), QStringLiteral("무근콘크리트타설"), 1, 1,
                             QStringLiteral("F")};
    TStanUntf s;
    int listReads = 0;
    s.restoreLists = [&listReads] { ++listReads; };
    s.setName(concrete);
    s.show();
    QCoreApplication::processEvents();
    // The delete needs exactly one breakdown to act on, and this row must still be listed
    // afterwards.
    ASSERT_EQ(s.dStang->model()->rowCount(), 1);
    s.dStang->setCurrentRowIndex(0);
    const QStringList before = serverRows();

    server->pause();
    messages.texts.clear();
    QElapsedTimer clock;
    clock.start();
    guard.run([&] { s.DtDel->click(); });
    EXPECT_LT(clock.elapsed(), kLongAttachSeconds * 1000) << "the delete waited for the stalled server twice";
    // The question is recorded like any other message. Its place before the failure shows that the
    // delete was confirmed first and then met the stalled server.
    EXPECT_EQ(messages.texts, (QStringList{DeleteQuestion(), ServerLostDeleteText()}));
    EXPECT_EQ(s.dStang->model()->rowCount(), 1);
    EXPECT_EQ(listReads, 0);
    server->resume();
    // Read after the resume, so a delete that the server carried out late would show up as a
    // missing row.
    EXPECT_EQ(serverRows(), before);
}

TEST_F(LanOutage, TheFirstReadAfterAServerRestartAttachesAgainAndReads)
{
    NoExceptionLeavesHandlers guard;
    MessageRecorder messages;
    // The server is up again when the read starts, but the attachment the program held ended with
    // the old process. The program finds this out only when it uses it.
    const auto restart = [] {
        server->stop();
        ASSERT_TRUE(server->start());
    };
    struct Read {
        const char *what;
        // Restarts the server with `restart` and reads; true when the
        // server's rows were shown.
        std::function<bool()> step;
    };
    const Read reads[] = {
        {"찾기 in 기초자료관리",
         [&] {
             Source seen = Source::None;
             // The restart happens inside the hook, after the window has filled its list, so the
             // click is the first use of the lost attachment.
             onWindow = [&](TInBsDtf &f) {
                 restart();
                 guard.run([&] { f.sNameButton->click(); });
                 seen = shownBy(f, 0);
             };
             OpenBaseDataManager(nullptr, 0);
             onWindow = nullptr;
             return seen == Source::Server;
         }},
        {"the specifications of a name",
         [&] {
             restart();
             TStanUntf s;
             s.setName(kRebar);
             s.show();
             QCoreApplication::processEvents();
             return s.specs().size() == 2;
         }},
        {"the standard labour quantities of a specification",
         [&] {
             restart();
             TinPutUntf c;
             guard.run([&] { c.showLabour({1, 2, 1}); });
             return c.rows().size() == 2;
         }},
    };
    for (const Read &r : reads) {
        SCOPED_TRACE(r.what);
        // Attaching before every step gives each restart a connection to break. The read must then
        // attach again by itself, and the empty message list shows that the user is not told of
        // it.
        ASSERT_TRUE(base.OpenBaseDb(BaseDbPath));
        messages.texts.clear();
        EXPECT_TRUE(r.step());
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    }
}

} // namespace
