// The base-data windows against a real LAN server that stops, comes back and
// stalls while the program uses it: every window tells the user and works on
// the local base database while the server is gone, returns to the server
// when it is back, keeps an edit made while it was gone, and never waits
// longer than the time limit. The open BOQ document is never touched.
#include "base_data.h"
#include "base_db_locator.h"
#include "base_edit.h"
#include "base_entry_pages.h"
#include "base_module.h"
#include "base_picker_form.h"
#include "databases.h"
#include "dialog_driver.h"
#include "firebird.h"
#include "firebird_server.h"
#include "message_recorder.h"
#include "program_values.h"
#include "sheet_pages.h"
#include "test_support.h"
#include "work_database.h"
#include "work_table_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pricing;
using namespace pricing_forms;

namespace {

const QString User = QStringLiteral("SYSDBA");
const QString Password = QStringLiteral("lan-outage-pw");

const QString ServerTrade = QStringLiteral("서버직종");
const QString ServerName = QStringLiteral("서버자재");

// Short limits, so a stall ends quickly.
constexpr int kCallMs = 2000, kGraceMs = 1000, kAttachSeconds = 3;

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int rowOf(PickGrid *grid, int column, const QString &text)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->item(r, column)->text() == text) return r;
    return -1;
}

class LanOutage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing_support::installDatabases();
        QString why;
        server = FirebirdServer::startWithClientLogin(User, Password, &why);
        ASSERT_NE(server, nullptr) << why.toStdString();
        serverDbFile = server->installBaseDatabase(testing_support::baseDbPath());
        ASSERT_FALSE(serverDbFile.isEmpty());
        // Rows only the server's base database has, to tell the two apart.
        db::Database d;
        d.attach(server->remotePath(serverDbFile));
        db::Transaction t(d);
        t.start();
        d.executeImmediate(t, QStringLiteral("insert into PSTAN values (0, 1, 77, ?, '인', '', 'T', 'F', 77)"), {ServerTrade});
        d.executeImmediate(t, QStringLiteral("insert into PCOSTA (PCODE1, PCODE2, PCODE3, LCOST) values (0, 1, 77, 100000)"));
        d.executeImmediate(t, QStringLiteral("insert into PNAME values (9, 1, ?, ?, 0, 1, 'F')"), {ServerName, ServerName});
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
        ASSERT_TRUE(server->running() || server->start());
        server->resume();
        db::SetNetworkLimits({kAttachSeconds, kCallMs, kGraceMs});
        ForgetServerBaseDb();
        LanMode = true;
        BaseDbPath = server->remotePath(serverDbFile);

        // An open BOQ document, saved once as the reference.
        work.connect();
        RunSql(true, QStringLiteral("DELETE FROM NDTAIL"));
        RunSql(true, QStringLiteral("insert into NDTAIL (ACODE, BCODE, SCODE, NAME, TAG, ABFS, MVE, ODRF, INO, "
                                    "PRT1, LRT1, SRT1, PRT2, LRT2, SRT2, PRT3, LRT3, SRT3, PRT4, LRT4, SRT4, NORT) "
                                    "values (1, 0, 0, '토목공사', 'A', 'A', 'F', 1, 1, 0,0,0,0,0,0,0,0,0,0,0,0, 0)"));
        ASSERT_TRUE(CommitWork());
        documentPath = testing_support::programFolder() + QStringLiteral("open.Jaxo");
        ASSERT_TRUE(boqfile::saveBoqDocument(work.database(), documentPath, QStringLiteral("현장")));
        documentBytes = fileBytes(documentPath);
        ASSERT_FALSE(documentBytes.isEmpty());

        driver = std::make_unique<DialogDriver>([this](QDialog &d) {
            if (auto *f = qobject_cast<TInBsDtf *>(&d)) {
                if (onWindow) onWindow(*f);
            } else if (auto *p = d.findChild<TBaseEntryPage *>()) {
                if (onEntry) onEntry(*p);
            }
        });
    }

    void TearDown() override
    {
        driver.reset();
        server->resume();
        if (!server->running()) server->start();
        // The document, saved again, is the same to the byte.
        const QString again = testing_support::programFolder() + QStringLiteral("again.Jaxo");
        ASSERT_TRUE(boqfile::saveBoqDocument(work.database(), again, QStringLiteral("현장")));
        EXPECT_EQ(fileBytes(again), documentBytes);
        base.Disconnect();
        db::SetNetworkLimits({});
    }

    // Which base database the manager's lists come from.
    enum class Source { Server, Local, None };
    Source shownBy(TInBsDtf &f, int page)
    {
        PickGrid *grid = page == 0 ? f.pNameG : f.LaborG;
        if (grid->model()->rowCount() == 0) return Source::None;
        return rowOf(grid, 1, page == 0 ? ServerName : ServerTrade) >= 0 ? Source::Server : Source::Local;
    }

    // Opens the manager on `page` and answers where its list came from.
    Source openManager(int page)
    {
        Source seen = Source::None;
        onWindow = [&](TInBsDtf &f) { seen = shownBy(f, page); };
        OpenBaseDataManager(nullptr, page);
        onWindow = nullptr;
        return seen;
    }

    // The server's own value of a trade's day rate, read without the program.
    static double serverDayRate(const QString &trade)
    {
        db::Database d;
        d.attach(server->remotePath(serverDbFile));
        db::Transaction t(d);
        t.start();
        db::Statement s(d, t, QStringLiteral("select C.LCOST from PSTAN S join PCOSTA C on C.PCODE1 = S.PCODE1 "
                                             "and C.PCODE2 = S.PCODE2 and C.PCODE3 = S.PCODE3 where S.PSTAN = ?"));
        db::Cursor c = s.open(t, {trade});
        const double v = c.next() ? c.toDouble(0) : -1;
        c.close();
        t.commit();
        return v;
    }

    static FirebirdServer *server;
    static QString serverDbFile;
    WorkConnection work;
    TdBMf base;
    QString documentPath;
    QByteArray documentBytes;
    std::unique_ptr<DialogDriver> driver;
    std::function<void(TInBsDtf &)> onWindow;
    std::function<void(TBaseEntryPage &)> onEntry;
};

FirebirdServer *LanOutage::server = nullptr;
QString LanOutage::serverDbFile;

TEST_F(LanOutage, EveryWindowFallsBackWhileTheServerIsDownAndReturnsWhenItIsBack)
{
    MessageRecorder messages;
    ASSERT_EQ(openManager(0), Source::Server);
    server->stop();

    // Each window, in turn, tells the user once and shows the local data.
    for (int page : {0, 1}) {
        messages.texts.clear();
        EXPECT_EQ(openManager(page), Source::Local) << "page " << page;
        EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg}) << "page " << page;
    }
    messages.texts.clear();
    {
        TPremiumPage premium;
        premium.show();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg});
    EXPECT_FALSE(LanMode);

    ASSERT_TRUE(server->start());
    messages.texts.clear();
    for (int page : {0, 1}) EXPECT_EQ(openManager(page), Source::Server) << "page " << page;
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    EXPECT_TRUE(LanMode);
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
            auto &page = static_cast<TLabourTradePage &>(p);
            page.EdtCost->setText(QStringLiteral("123,456"));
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
    EXPECT_EQ(tries, 2);
    EXPECT_TRUE(keptOpen);
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_EQ(messages.texts.first(), ServerLostSaveText());
    EXPECT_EQ(messages.texts.size(), 1) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(serverDayRate(ServerTrade), 123456.0);
}

TEST_F(LanOutage, AStalledServerEndsInTheMessageWithinTheTimeLimit)
{
    MessageRecorder messages;
    QElapsedTimer clock;
    qint64 readMs = -1;
    onWindow = [&](TInBsDtf &f) {
        ASSERT_EQ(shownBy(f, 0), Source::Server);
        server->pause();
        clock.start();
        f.sNameButton->click(); // reloads the name list from the server
        readMs = clock.elapsed();
    };
    OpenBaseDataManager(nullptr, 0);
    onWindow = nullptr;
    EXPECT_GE(readMs, kCallMs - 100);
    EXPECT_LT(readMs, kCallMs + kGraceMs + 2000);
    EXPECT_EQ(messages.texts, QStringList{ServerLostReadText()});

    // Opening a window while the server still stalls: the attach gives up
    // in time and the local data is shown.
    messages.texts.clear();
    clock.start();
    EXPECT_EQ(openManager(1), Source::Local);
    EXPECT_LT(clock.elapsed(), (kAttachSeconds + 6) * 1000);
    EXPECT_EQ(messages.texts, QStringList{ServerNotRunningMsg});

    server->resume();
    messages.texts.clear();
    EXPECT_EQ(openManager(1), Source::Server);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
}

} // namespace
