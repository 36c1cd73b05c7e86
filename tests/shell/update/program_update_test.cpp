// The update command against a small HTTP server of the test's own on
// 127.0.0.1: the reachability test, the download and check of the package,
// the hand-over to the updater and the command's paths.
#include "config_file.h"
#include "ini_access.h"
#include "program_folder.h"
#include "program_update.h"
#include "update_window_steps.h"
#include "wait_window.h"
#include "registry.h"
#include "test_support.h"
#include "update_hand_over.h"
#include "zip_layer.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <memory>

namespace {

// Answers every request with what `answer` makes of its head, on a thread
// of its own (the download blocks the test's thread).
class CannedHttpServer {
public:
    using Answer = std::function<QByteArray(const QByteArray &head)>;
    // The thread runs before the blocking call, which would otherwise wait forever for an event
    // loop. The call returns only once the lambda has finished, so m_port is set before the test's
    // thread can read it through url().
    explicit CannedHttpServer(Answer answer) : m_answer(std::move(answer))
    {
        m_thread.start();
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QMetaObject::invokeMethod(m_context, [this] {
            // Created inside the lambda so that the server belongs to m_thread, where its signals
            // are then handled. Port 0 lets the system pick a free port, so no fixed number can
            // clash.
            m_server = new QTcpServer(m_context);
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] { accept(); });
        }, Qt::BlockingQueuedConnection);
    }
    // Server and sockets must be deleted in the thread they live in, so m_context, their ancestor,
    // is deleted there while the event loop still runs. Only then is the loop ended and waited
    // for, because destroying a running QThread aborts the program.
    ~CannedHttpServer()
    {
        QMetaObject::invokeMethod(m_context, [this] { delete m_context; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString url(const QString &path = QString()) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    // Returns a copy taken under the lock, since the server's thread may be appending at the same
    // moment.
    QList<QByteArray> requests() const
    {
        QMutexLocker lock(&m_lock);
        return m_requests;
    }

private:
    void accept()
    {
        // One newConnection signal can stand for several waiting connections, so the queue is
        // emptied each time.
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            // A head can arrive in several pieces. The shared buffer collects them per socket, and
            // nothing is answered until the blank line that ends the head is there.
            auto head = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head] {
                head->append(s->readAll());
                if (!head->contains("\r\n\r\n")) return;
                {
                    QMutexLocker lock(&m_lock);
                    // Recorded before the answer is written, so a test that has received its
                    // answer already finds the request in requests().
                    m_requests << *head;
                }
                s->write(m_answer(*head));
                // Pending bytes are still sent before the socket closes, so the answer is not cut
                // off here.
                s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    }

    Answer m_answer;
    QThread m_thread;
    QObject *m_context = nullptr;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_lock;
    QList<QByteArray> m_requests;
};

// A negative declaredLength means the true size of body. Another value goes into Content-Length as
// it is, which lets a test promise more bytes than it sends. A HEAD request gets the same header
// lines, length included, but no body.
QByteArray response(const QByteArray &head, int status, const QByteArray &body, qint64 declaredLength = -1)
{
    QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                   "\r\nContent-Type: application/zip\r\nConnection: close\r\nContent-Length: " +
                   QByteArray::number(declaredLength < 0 ? body.size() : declaredLength) + "\r\n\r\n";
    if (!head.startsWith("HEAD")) r += body;
    return r;
}

// A file that can't be opened gives an empty array, the same as an empty file, so comparing with
// non-empty bytes also proves that the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A zip archive holding `entries` (name, content), built with libzip so
// that any name can be stored.
QByteArray zipOf(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    const QString path = testing_support::programFolder() + QStringLiteral("make.zip");
    QFile::remove(path);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(za, nullptr);
    for (const auto &[name, content] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so name and content are bound by reference to entries, which outlives that
        // call.
        zip_source_t *src = zip_source_buffer(za, content.constData(), zip_uint64_t(content.size()), 0);
        zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
    }
    // The archive is written here, so its bytes can be read only afterwards. With no entries
    // libzip leaves no file behind, and the result is an empty array.
    EXPECT_EQ(zip_close(za), 0);
    const QByteArray bytes = fileBytes(path);
    QFile::remove(path);
    return bytes;
}

// Entries carry the time they were made, so two calls can differ in their bytes. A test that
// compares contents keeps one result and uses it both for serving and for comparing.
QByteArray goodPackage()
{
    return zipOf({{"JaxoWnt", QByteArray(5000, 'x')}, {"readme.txt", "new version"}});
}

} // namespace

TEST(ProgramUpdateAddress, OnlyWebAddressesWithAHost)
{
    struct Case { const char *url; bool web; };
    const Case cases[] = {
        {"http://example.com", true}, {"https://example.com/x/", true}, {"HTTP://EXAMPLE.COM", true},
        {"", false}, {"ftp://example.com/f", false}, {"file:///etc/passwd", false},
        {"example.com", false}, {"http://", false},
    };
    for (const Case &c : cases) EXPECT_EQ(IsWebAddress(QString::fromLatin1(c.url)), c.web) << c.url;
    // With or without the trailing slash, the base address must lead to the same package address,
    // with exactly one slash before VARUZ.
    EXPECT_EQ(UpdatePackageUrl(QStringLiteral("https://up.example.com/")),
              QStringLiteral("https://up.example.com/VARUZ/JaxoNetUp.zip"));
    EXPECT_EQ(UpdatePackageUrl(QStringLiteral("https://up.example.com")),
              QStringLiteral("https://up.example.com/VARUZ/JaxoNetUp.zip"));
}

TEST(ProgramUpdateNet, ReachableWhenTheServerAnswersAtAll)
{
    // Even a 404 proves that a server was reached, so the status must not matter here.
    CannedHttpServer server([](const QByteArray &head) { return response(head, 404, "gone"); });
    EXPECT_TRUE(InternetReachable(server.url()));
    ASSERT_FALSE(server.requests().isEmpty());
    // Lower-cased first because HTTP header names may be written in either case.
    EXPECT_TRUE(server.requests().constLast().toLower().contains("cache-control: no-cache"));

    EXPECT_FALSE(InternetReachable(QString()));
    EXPECT_FALSE(InternetReachable(QStringLiteral("ftp://127.0.0.1/")));
    quint16 closedPort = 0;
    {
        // The probe takes a free port and gives it up again at the end of the block, which leaves
        // a port number where a connection is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    EXPECT_FALSE(InternetReachable(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)));
}

TEST(ProgramUpdateNet, OnlyACompleteSoundPackageTakesItsName)
{
    const QByteArray good = goodPackage();
    QByteArray corrupt = good;
    // XOR with a non-zero value always changes the byte. The local header takes 30 bytes and the
    // name JaxoWnt 7, so without an extra field the data starts at offset 37 and 40 is its fourth
    // byte.
    corrupt[40] = char(corrupt[40] ^ 0x55);  // inside the first entry's data
    struct Case {
        const char *what;
        int status;
        QByteArray body;
        qint64 declared;
        bool ok;
    };
    // Each refused row departs from the sound one in its own way. The 404 row still sends a good
    // package, so only the status speaks against it; the cut row declares the full size but sends
    // half; the last row declares one byte over the limit without sending that much.
    const Case cases[] = {
        {"sound package", 200, good, -1, true},
        {"error status", 404, good, -1, false},
        {"cut short", 200, good.left(good.size() / 2), good.size(), false},
        {"not a zip", 200, QByteArray("<html>maintenance</html>"), -1, false},
        {"damaged entry", 200, corrupt, -1, false},
        {"entry outside the folder", 200, zipOf({{"../evil.sh", "echo"}}), -1, false},
        {"absolute entry", 200, zipOf({{"/opt/evil.sh", "echo"}}), -1, false},
        {"empty archive", 200, zipOf({}), -1, false},
        {"resource name", 200, zipOf({{":JaxoWnt", "echo"}}), -1, false},
        {"over the download limit", 200, good, kMaxPackageDownload + 1, false},
    };
    const QString target = testing_support::programFolder() + UpdatePackageName;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        {
            // An older package lies at the target before each download, so the check below can
            // tell whether a refused one left it untouched.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("previous");
        }
        CannedHttpServer server([&](const QByteArray &head) { return response(head, c.status, c.body, c.declared); });
        const DownloadResult r = DownloadPackage(server.url(QStringLiteral("/VARUZ/JaxoNetUp.zip")), target);
        EXPECT_EQ(r.ok, c.ok);
        // A refused package is explained, in Korean.
        EXPECT_EQ(r.error.isEmpty(), c.ok);
        EXPECT_FALSE(r.error.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << r.error.toStdString();
        // A refusal names the package, never the temporary file it removed.
        EXPECT_FALSE(r.error.contains(QStringLiteral(".part"))) << r.error.toStdString();
        // Success replaces the old content with exactly the bytes served, while a refusal leaves
        // "previous" in place.
        EXPECT_EQ(fileBytes(target), c.ok ? c.body : QByteArray("previous"));
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    }
}

namespace {

// Stands in for the windows and the process start. Questions, wait window, closing and start go
// into steps in call order; messages go into told, so their place among the steps is not recorded.
struct UpdateRecorder {
    QStringList told;
    QStringList steps;
    QString started;
    bool confirmAnswer = true;
    // The callbacks capture this, so the recorder must outlive the host. confirmAnswer is read
    // when the question is asked, so it can be changed between runs.
    ProgramUpdateHost host(const QString &webServer)
    {
        ProgramUpdateHost h;
        h.webServer = webServer;
        h.confirm = [this](const QString &m) { steps << "confirm " + m; return confirmAnswer; };
        h.inform = [this](const QString &m) { told << m; };
        h.showWait = [this](const QString &m) { steps << "wait " + m; };
        h.hideWait = [this] { steps << "hide"; };
        h.shrinkAndClose = [this] { steps << "close"; };
        // Only notes the path and reports success; no process is started.
        h.startUpdater = [this](const QString &p) { started = p; steps << "start"; return true; };
        return h;
    }
};

class ProgramUpdateCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
    }
    static QString zipList(const char *key)
    {
        return ReadIniStr(ConfigIniName, QStringLiteral("ZipList"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    static std::optional<QString> handOver(const char16_t *name)
    {
        return Registry().readString(RegRoot::LocalMachine, QString::fromUtf16(kUpdateHandOverKey), QString::fromUtf16(name));
    }
};

} // namespace

TEST_F(ProgramUpdateCommand, DecliningOrNoInternetWritesNothing)
{
    UpdateRecorder rec;
    rec.confirmAnswer = false;
    // Declined, with the question as the only step, shows that the user is asked before the
    // server's address matters.
    EXPECT_EQ(RunProgramUpdate(rec.host(QStringLiteral("http://127.0.0.1:1"))), UpdateOutcome::Declined);
    EXPECT_EQ(rec.steps, QStringList{"confirm " + UpdateConfirmMsg});
    EXPECT_TRUE(rec.told.isEmpty());

    // An empty web server address is no internet.
    rec.confirmAnswer = true;
    EXPECT_EQ(RunProgramUpdate(rec.host(QString())), UpdateOutcome::NoInternet);
    EXPECT_EQ(rec.told, QStringList{NoInternetMsg});
    // Checked after both runs, so neither the refusal nor the missing internet may have created
    // the configuration file.
    EXPECT_FALSE(QFile::exists(ConfigFilePath()));
    EXPECT_FALSE(handOver(kUpdateIniFileValue).has_value());
}

TEST_F(ProgramUpdateCommand, SuccessHandsOverClosesAndStartsTheUpdater)
{
    {
        QFile note(ProgramPath(UpdateNoteIniName));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        // LastDay from this note is expected to come back as Tempday in the ZipList section.
        note.write("[UpDate]\r\nLastDay=2026.12.01\r\n");
    }
    const QByteArray good = goodPackage();
    CannedHttpServer server([&](const QByteArray &head) {
        return head.contains("/VARUZ/JaxoNetUp.zip") ? response(head, 200, good) : response(head, 200, "home");
    });
    UpdateRecorder rec;
    EXPECT_EQ(RunProgramUpdate(rec.host(server.url() + QStringLiteral("/"))), UpdateOutcome::Started);
    // Comparing the whole list fixes the order as well: the wait window goes before the program
    // closes, and the updater starts last.
    EXPECT_EQ(rec.steps, (QStringList{"confirm " + UpdateConfirmMsg, "wait " + DownloadingMsg, "hide", "close", "start"}));
    EXPECT_EQ(fileBytes(ProgramPath(UpdatePackageName)), good);
    EXPECT_EQ(rec.started, UpdaterProgramPath());
    EXPECT_TRUE(rec.started.startsWith(ProgramFolder()));

    EXPECT_EQ(zipList("ZipName"), QStringLiteral("JaxoNetUp.zip"));
    EXPECT_EQ(zipList("ExeName"), QStringLiteral("JaxoWnt.exe"));
    EXPECT_EQ(zipList("Tempday"), QStringLiteral("2026.12.01"));
    EXPECT_EQ(handOver(kUpdateIniFileValue), QStringLiteral("JaxoNCfg.ini"));
    EXPECT_EQ(handOver(kUpdateExeFileValue), ProgramPath(QStringLiteral("JaxoWnt.exe")));
}

TEST_F(ProgramUpdateCommand, FailedDownloadKeepsTheProgramOpenWithTheHandOverWritten)
{
    // No update note: Tempday is written empty and the update goes on.
    CannedHttpServer server([](const QByteArray &head) {
        // HEAD gets 200 and other requests get 500, so the run passes the reachability test and
        // fails at the download.
        return head.startsWith("HEAD") ? response(head, 200, "") : response(head, 500, "busy");
    });
    UpdateRecorder rec;
    EXPECT_EQ(RunProgramUpdate(rec.host(server.url())), UpdateOutcome::DownloadFailed);
    EXPECT_EQ(rec.steps, (QStringList{"confirm " + UpdateConfirmMsg, "wait " + DownloadingMsg, "hide"}));
    // ASSERT stops the test here, because first() must not be called on an empty list.
    ASSERT_EQ(rec.told.size(), 1);
    EXPECT_TRUE(rec.told.first().startsWith(QStringLiteral("업그레이드 파일을 받지 못했습니다."))) << rec.told.first().toStdString();
    EXPECT_TRUE(rec.started.isEmpty());
    EXPECT_FALSE(QFile::exists(ProgramPath(UpdatePackageName)));
    EXPECT_EQ(zipList("Tempday"), QString());
    // ZipName is present although the download failed, so the hand-over is written without waiting
    // for its success.
    EXPECT_EQ(zipList("ZipName"), QStringLiteral("JaxoNetUp.zip"));
}

TEST_F(ProgramUpdateCommand, ADamagedDownloadIsRefusedAndTheUserToldWhy)
{
    QByteArray damaged = goodPackage();
    // Same offset as in the download test, so the archive's first entry is damaged while the
    // transfer itself is complete.
    damaged[40] = char(damaged[40] ^ 0x55);
    CannedHttpServer server([&](const QByteArray &head) { return response(head, 200, damaged); });
    UpdateRecorder rec;
    EXPECT_EQ(RunProgramUpdate(rec.host(server.url())), UpdateOutcome::DownloadFailed);
    EXPECT_TRUE(rec.started.isEmpty());
    EXPECT_FALSE(QFile::exists(ProgramPath(UpdatePackageName)));
    ASSERT_EQ(rec.told.size(), 1);
    EXPECT_TRUE(rec.told.first().startsWith(QStringLiteral("받은 업그레이드 파일이 손상되었거나")))
        << rec.told.first().toStdString();
    // The message must give the reason as well as the opening sentence checked above.
    EXPECT_TRUE(rec.told.first().contains(QStringLiteral("손상되었습니다"))) << rec.told.first().toStdString();
}

TEST(ProgramUpdateWindow, ShrinkAndCloseEndsWithTheWindowClosed)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    bool closed = false;
    struct CloseWatch : QObject {
        bool *flag;
        explicit CloseWatch(bool *f) : flag(f) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            // A merely hidden window would also be invisible, so the Close event is what proves a
            // real close. Returning false lets the event go on to the window; true would swallow
            // it.
            if (e->type() == QEvent::Close) *flag = true;
            return false;
        }
    } watch(&closed);
    window.installEventFilter(&watch);
    ShrinkAndClose(&window);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(SprSfm, nullptr);  // the wait bar is gone again
}
