// The status link: records from real sockets on the loopback interface, the
// peer list, and the command that runs the progress-payment module.
#include "progress_module.h"
#include "status_link.h"
#include "test_support.h"
#include "user_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Processes events until `done` holds or two seconds passed.
bool waitFor(const std::function<bool()> &done)
{
    // Checks the condition before the first round of events, so one that already holds returns at
    // once. The server lives in this thread and its sockets report only while events are
    // processed, so a plain sleep here would never let it see a client.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asked once more after the loop, so a condition met in the last round before the time limit
    // still counts.
    return done();
}

// The caller owns the socket, and destroying it closes the connection. The system completes the
// connection before the server has taken it from its queue, so a test that needs the peer in the
// list must still wait for peers() to show it.
std::unique_ptr<QTcpSocket> connectClient(quint16 port)
{
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(s->waitForConnected(2000));
    return s;
}

// Success means only that the bytes have left this socket; the server reads them at the next round
// of events. A failed ASSERT returns from this helper alone, and the calling test goes on.
void send(QTcpSocket &s, const QByteArray &bytes)
{
    s.write(bytes);
    ASSERT_TRUE(s.waitForBytesWritten(2000));
}

// Each test gets a fresh server and asks it for its port() instead of assuming a number, so tests
// don't depend on a fixed port being free.
class StatusLinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.activate(0)); }
    StatusLinkServer server;
};

} // namespace

TEST(StatusLinkRecord, FieldsAtTheirOffsetsAndBadLengthBytes)
{
    // Four fields of 101 bytes, a length byte and 100 bytes of text each, make the 404. Field i
    // starts at i * 101, so field 2 has its length at 202 and its text from 203. Only three texts
    // are given; the fourth field reads as empty.
    const QByteArray rec = TStatusLinkRec::make({QStringLiteral("삽입"), QString(), QStringLiteral("abc")});
    ASSERT_EQ(rec.size(), 404);
    EXPECT_EQ(rec.at(0), 4);  // two Hangul syllables, two bytes each
    EXPECT_EQ(rec.at(202), 3);
    EXPECT_EQ(rec.mid(203, 3), QByteArray("abc"));
    EXPECT_EQ(TStatusLinkRec::text(rec, 0), QStringLiteral("삽입"));
    EXPECT_EQ(TStatusLinkRec::text(rec, 2), QStringLiteral("abc"));
    EXPECT_EQ(TStatusLinkRec::text(rec, 3), QString());

    // A text longer than a field is cut at 100 bytes, never inside a syllable.
    const QByteArray longRec = TStatusLinkRec::make({QString(51, QChar(u'가'))});
    // 51 syllables would take 102 bytes; the cut at 100 leaves 50 whole ones.
    EXPECT_EQ(static_cast<unsigned char>(longRec.at(0)), 100);
    EXPECT_EQ(TStatusLinkRec::text(longRec)->size(), 50);

    // 101 is the first length that no longer fits a field. 255 covers the sign: taken as a signed
    // char it is -1 and would slip under a check for the upper limit alone. Either way text()
    // gives no value instead of running on into the next field.
    QByteArray bad = rec;
    bad[0] = char(101);
    EXPECT_FALSE(TStatusLinkRec::text(bad).has_value());
    bad[0] = char(255);
    EXPECT_FALSE(TStatusLinkRec::text(bad).has_value());
    // One byte short of a record is refused as a whole, although field 0 itself is complete.
    EXPECT_FALSE(TStatusLinkRec::text(rec.left(403)).has_value());
}

TEST_F(StatusLinkTest, ListensOnTheLoopbackAddressOnly)
{
    EXPECT_TRUE(server.isActive());
    EXPECT_TRUE(server.hasPeerList());
    // Another address of this machine is not served.
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        // Loopback addresses are served and IPv6 ones are not looked at. On a machine without a
        // further IPv4 address the loop checks nothing.
        if (a.isLoopback() || a.protocol() != QAbstractSocket::IPv4Protocol) continue;
        QTcpSocket outside;
        outside.connectToHost(a, server.port());
        EXPECT_FALSE(outside.waitForConnected(1000)) << a.toString().toStdString();
    }
    // The counter-check: the refusals above mean something only if the same port does accept a
    // local client.
    auto local = connectClient(server.port());
    EXPECT_TRUE(waitFor([&] { return server.peers().size() == 1; }));
}

TEST_F(StatusLinkTest, WholeRecordsReachTheSignalInOrder)
{
    // The spy has to be in place before the client sends, as it records only the signals raised
    // after its creation.
    QSignalSpy spy(&server, &StatusLinkServer::statusText);
    auto client = connectClient(server.port());
    // The list stays empty until the server has processed the connection, and constFirst() must
    // not be called on an empty list.
    ASSERT_TRUE(waitFor([&] { return server.peers().size() == 1; }));
    // A copy, so it keeps the times as they were at connection for the comparison at the end.
    const TLinkPeerRec peer = server.peers().constFirst();
    // Nothing has been received yet, so the last action is the connection itself.
    EXPECT_EQ(peer.ConnectTime, peer.LastAction);
    EXPECT_LE(peer.HostName.size(), 20);

    const QByteArray a = TStatusLinkRec::make({QStringLiteral("삽입")});
    // The signal carries field 0 only; the text in field 1 must neither show up nor raise a signal
    // of its own.
    const QByteArray b = TStatusLinkRec::make({QStringLiteral("추가"), QStringLiteral("ignored")});
    // A record split over two writes waits for its rest.
    send(*client, a.left(150));
    // The 150 bytes hold all of field 0 and end inside field 1. Even so nothing may be reported
    // before all 404 are there.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(spy.count(), 0);
    // Its rest and a whole second record in one write.
    send(*client, a.mid(150) + b);
    // The second write brings the missing 254 bytes and 404 more, so one read may have to yield
    // two records.
    ASSERT_TRUE(waitFor([&] { return spy.count() == 2; }));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("삽입"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("추가"));
    // Not strictly later, because both times can fall on the same tick of the clock.
    EXPECT_GE(server.peers().constFirst().LastAction, peer.ConnectTime);
}

TEST_F(StatusLinkTest, BadRecordIsDroppedAndTheNextOneStillRead)
{
    QSignalSpy spy(&server, &StatusLinkServer::statusText);
    auto client = connectClient(server.port());
    QByteArray bad = TStatusLinkRec::make({QStringLiteral("삽입")});
    // A length of 200 is beyond the field's 100 bytes. The record must still use up its full 404
    // bytes, or the next one would be read from the wrong offset.
    bad[0] = char(200);
    send(*client, bad + TStatusLinkRec::make({QStringLiteral("추가")}));
    ASSERT_TRUE(waitFor([&] { return spy.count() >= 1; }));
    // Gives a wrongly reported bad record time to arrive before the count is taken.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("추가"));
}

TEST_F(StatusLinkTest, TextEndingInAnUnknownPairIsReadWithinItsField)
{
    QSignalSpy spy(&server, &StatusLinkServer::statusText);
    auto client = connectClient(server.port());
    // The two '#' only reserve room: the syllables fill bytes 1 to 4, the signs bytes 5 and 6, and
    // the length byte says 6. Swapping the pair at 5 leaves length and record size as they were.
    QByteArray odd = TStatusLinkRec::make({QStringLiteral("삽입##")});
    odd.replace(5, 2, "\xA2\xE8");
    send(*client, odd + TStatusLinkRec::make({QStringLiteral("추가")}));
    ASSERT_TRUE(waitFor([&] { return spy.count() == 2; }));
    // The pair becomes one replacement character, and the following record still arrives, so
    // decoding did not reach past the field's end.
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("삽입\uFFFD"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("추가"));
}

TEST_F(StatusLinkTest, PeersLeaveTheListAndDeactivationClosesTheRest)
{
    auto first = connectClient(server.port());
    auto second = connectClient(server.port());
    ASSERT_TRUE(waitFor([&] { return server.peers().size() == 2; }));

    // A peer that goes away mid-record leaves the list; the server stays.
    first->write(TStatusLinkRec::make({QStringLiteral("삽입")}).left(10));
    first->waitForBytesWritten(2000);
    first->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return server.peers().size() == 1; }));
    EXPECT_TRUE(server.isActive());

    // The second client is still connected here, so the server has to close that connection
    // itself.
    server.deactivate();
    EXPECT_FALSE(server.isActive());
    EXPECT_FALSE(server.hasPeerList());
    // Without a peer list the question is still allowed and gives an empty answer.
    EXPECT_TRUE(server.peers().isEmpty());
    EXPECT_TRUE(waitFor([&] { return second->state() == QAbstractSocket::UnconnectedState; }));
}

namespace {
// Set in the second installation the test below starts: the port of the
// first one's link.
constexpr char kFirstInstallationPort[] = "JAXO_TEST_FIRST_INSTALLATION_PORT";
} // namespace

TEST(StatusLinkInstallations, TwoProgramsSideBySideEachHearOnlyTheirOwnModule)
{
    // A child process inherits the variable. If it ran this test too, it would start a child of
    // its own.
    if (qEnvironmentVariableIsSet(kFirstInstallationPort)) GTEST_SKIP() << "runs in the first installation only";
    StatusLinkServer first;
    ASSERT_TRUE(first.activate());
    // activate() without a port also makes the chosen one known through StatusLinkPort(), where
    // clients in this process look it up.
    EXPECT_EQ(StatusLinkPort(), first.port());
    QSignalSpy heard(&first, &StatusLinkServer::statusText);

    // The second installation: another program folder, another process.
    QTemporaryDir otherFolder;
    // The child gets this process's environment with three changes: the first link's port to try,
    // a program folder of its own, and no inherited link port, which would otherwise point it at
    // the first installation.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFirstInstallationPort), QString::number(first.port()));
    env.insert(QStringLiteral("JAXO_HOME"), otherFolder.path());
    env.remove(QString::fromLatin1(kStatusLinkPortVariable));
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test binary again, limited to the one test that plays the second
    // installation.
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=StatusLinkInstallations.SecondInstallation")});
    ASSERT_TRUE(second.waitForStarted(5000));
    // This program keeps serving its link while the other one runs.
    QElapsedTimer t;
    t.start();
    // waitForFinished() would stop this thread's events, and the child waits for the first server
    // to turn its stray client away.
    while (second.state() != QProcess::NotRunning && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QByteArray output = second.readAll();
    // Checked before the exit code, which has no meaning after a crash.
    ASSERT_EQ(second.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
    // A skipped test also ends with exit code 0, so the output must show that the one test really
    // ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    // Nothing of the other installation reached this status bar; this
    // program's own module still does.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(heard.count(), 0);
    EXPECT_TRUE(first.peers().isEmpty());
    auto own = connectClient(StatusLinkPort());
    send(*own, TStatusLinkRec::make({QStringLiteral("추가")}));
    ASSERT_TRUE(waitFor([&] { return heard.count() == 1; }));
    EXPECT_EQ(heard.at(0).at(0).toString(), QStringLiteral("추가"));
}

// The second installation of the test above, in a process of its own.
TEST(StatusLinkInstallations, SecondInstallation)
{
    bool ok = false;
    // Without the variable the text is empty, toUInt() clears ok, and the test is skipped in an
    // ordinary run.
    const quint16 firstPort = quint16(qEnvironmentVariable(kFirstInstallationPort).toUInt(&ok));
    if (!ok) GTEST_SKIP() << "started by the test above";
    StatusLinkServer server;
    ASSERT_TRUE(server.activate());
    EXPECT_NE(server.port(), firstPort);
    QSignalSpy heard(&server, &StatusLinkServer::statusText);

    // Its module reaches its own program.
    auto own = connectClient(StatusLinkPort());
    send(*own, TStatusLinkRec::make({QStringLiteral("삽입")}));
    ASSERT_TRUE(waitFor([&] { return heard.count() == 1; }));
    EXPECT_EQ(heard.at(0).at(0).toString(), QStringLiteral("삽입"));

    // A module that tries the first installation's port is turned away.
    auto astray = connectClient(firstPort);
    // Neither result is checked, as the other side may close the connection before or after the
    // bytes go out.
    astray->write(TStatusLinkRec::make({QStringLiteral("삽입")}));
    astray->waitForBytesWritten(2000);
    QElapsedTimer t;
    t.start();
    // The waiting call lets this socket notice the close without an event loop. The close comes
    // from the other process, hence the longer limit.
    while (astray->state() == QAbstractSocket::ConnectedState && t.elapsed() < 10000)
        astray->waitForReadyRead(100);
    EXPECT_NE(astray->state(), QAbstractSocket::ConnectedState);
}

TEST(StatusLinkInstallations, ThePortIsTheModulesOnlyWhileTheLinkListens)
{
    {
        // a is left to its destructor and b is closed by hand; after both ways of ending, no port
        // may remain known.
        StatusLinkServer a;
        StatusLinkServer b;
        ASSERT_TRUE(a.activate());
        EXPECT_EQ(StatusLinkPort(), a.port());
        // A second link of the same program takes a port of its own.
        ASSERT_TRUE(b.activate());
        EXPECT_NE(a.port(), b.port());
        // The link activated last is the one StatusLinkPort() names.
        EXPECT_EQ(StatusLinkPort(), b.port());
        b.deactivate();
    }
    EXPECT_EQ(StatusLinkPort(), 0);
}

TEST(ProgressModule, PlacementByScreenWidth)
{
    // The same main window serves all cases, so the results differ only by the screen width and
    // the flag passed. At 1280 the 1115 wide module is centred: 285 / 2 is 142 in whole numbers,
    // which puts its left edge at 152. At 1024 it starts 3 left of the window and is 12 narrower.
    const QRect main(10, 20, 1400, 900);
    struct Case { int screen; bool vista; QRect want; };
    const Case cases[] = {
        {1280, false, QRect(10 + (1400 - 1115) / 2, 53, 1115, 860)},
        {1280, true, QRect(10 + (1400 - 1115) / 2, 53, 1115, 855)},
        {1024, false, QRect(7, 53, 1388, 860)},
    };
    for (const Case &c : cases) EXPECT_EQ(ProgressModuleRect(main, c.screen, c.vista), c.want) << c.screen;
}

namespace {
// The functions from host() hold a pointer to this object, so the recorder must outlive the host
// made from it. Panel changes overwrite panels and leave no entry in calls; only the other steps
// are kept there in order.
struct HostRecorder {
    QStringList panels{QStringLiteral("[추가]"), QString(), QString()};
    QStringList calls;
    bool bar = true;
    ProgressModuleHost host()
    {
        ProgressModuleHost h;
        h.setPanel = [this](int p, const QString &t) { panels[p] = t; };
        h.showButtonBar = [this](bool v) { bar = v; calls << (v ? "show bar" : "hide bar"); };
        h.setEditMode = [this](const QString &m) { panels[0] = "[" + m + "]"; calls << "edit mode " + m; };
        h.pressTmpBtn = [this] { calls << "TmpBtn"; };
        h.moduleRect = [] { return QRect(7, 53, 1000, 700); };
        return h;
    }
};
} // namespace

TEST(ProgressModule, StatusShownWhileTheModuleRunsThenAppendModeAgain)
{
    // The module library of the build, in this test's program folder.
    const QString lib = testing_support::programFolder() + ProgressModuleLib;
    // QFile::copy() does not overwrite, so an older copy has to go first. A missing one is fine,
    // hence the unchecked result.
    QFile::remove(lib);
    ASSERT_TRUE(QFile::copy(testing_support::buildBinFolder() + ProgressModuleLib, lib));

    StatusLinkServer server;
    HostRecorder rec;
    ProgressModuleHost host = rec.host();
    // Puts the received word in without brackets, which tells it apart from the bracketed text
    // that setEditMode writes.
    QObject::connect(&server, &StatusLinkServer::statusText, [&](const QString &t) { rec.panels[0] = t; });
    QString shownDuringRun;
    QRect rectGiven;
    // Takes the place of the real call: the library is loaded and its entry looked up, but the
    // entry's code is not run. It executes inside RunProgressModule, while the link is open.
    host.callEntry = [&](void *entry, const QRect &r) {
        EXPECT_NE(entry, nullptr);
        rectGiven = r;
        EXPECT_TRUE(server.isActive());
        EXPECT_EQ(rec.panels[0], QStringLiteral("추가"));
        // The module's client: the edit-mode word goes to panel 0 unchanged.
        auto client = connectClient(server.port());
        send(*client, TStatusLinkRec::make({QStringLiteral("삽입")}));
        waitFor([&] { return rec.panels[0] == QStringLiteral("삽입"); });
        // Kept now, because panel 0 is overwritten as soon as the run ends.
        shownDuringRun = rec.panels[0];
        EXPECT_EQ(rec.panels[1], ProgressJobText);
        EXPECT_FALSE(rec.bar);
    };
    EXPECT_TRUE(RunProgressModule(host, server));
    // Would still be empty had callEntry not been reached.
    EXPECT_EQ(shownDuringRun, QStringLiteral("삽입"));
    EXPECT_EQ(rectGiven, QRect(7, 53, 1000, 700));
    EXPECT_EQ(rec.panels[0], QStringLiteral("[추가]"));
    EXPECT_EQ(rec.panels[1], QStringLiteral("Kelmor소프트"));
    EXPECT_EQ(rec.calls, (QStringList{"hide bar", "show bar", "edit mode 추가", "TmpBtn"}));
    EXPECT_FALSE(server.isActive());
    EXPECT_FALSE(server.hasPeerList());
}

TEST(ProgressModule, ATakenPortIsToldAndTheModuleRunsAllTheSame)
{
    const QString lib = testing_support::programFolder() + ProgressModuleLib;
    QFile::remove(lib);
    ASSERT_TRUE(QFile::copy(testing_support::buildBinFolder() + ProgressModuleLib, lib));
    // Occupies a port for the whole test, so the link told to use that very port cannot open.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));

    QStringList told;
    // The handler writes to a local list, so the old one must be back before this test ends.
    MessageHandler old = SetMessageHandler([&](MsgKind, const QString &t, const QString &) { told << t; return true; });
    StatusLinkServer server;
    HostRecorder rec;
    ProgressModuleHost host = rec.host();
    host.linkPort = holder.serverPort();
    bool ran = false;
    host.callEntry = [&](void *, const QRect &) {
        ran = true;
        EXPECT_FALSE(server.isActive());
        // Port 0 keeps a module from connecting to whoever holds the wanted port.
        EXPECT_EQ(StatusLinkPort(), 0);
    };
    EXPECT_TRUE(RunProgressModule(host, server));
    SetMessageHandler(old);
    EXPECT_TRUE(ran);
    EXPECT_EQ(told, QStringList{StatusLinkUnavailableMsg});
    // The same steps in the same order as in a run with a working link.
    EXPECT_EQ(rec.calls, (QStringList{"hide bar", "show bar", "edit mode 추가", "TmpBtn"}));
}

TEST(ProgressModule, MissingLibraryIsToldAndNothingChanges)
{
    QStringList told;
    MessageHandler old = SetMessageHandler([&](MsgKind, const QString &t, const QString &) { told << t; return true; });
    StatusLinkServer server;
    HostRecorder rec;
    EXPECT_FALSE(RunProgressModule(rec.host(), server, QStringLiteral("nosuchmodule.so")));
    // Put back before the ASSERT below, which would leave the test early on failure.
    SetMessageHandler(old);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("nosuchmodule.so 파일에 문제가 있거나")));
    // The library is tried before the button bar is hidden, so there is nothing to undo.
    EXPECT_TRUE(rec.calls.isEmpty());
    EXPECT_EQ(rec.panels[0], QStringLiteral("[추가]"));
    EXPECT_FALSE(server.isActive());
}
