// The library loads by its own name, and its entry shows the main window
// modally in the rectangle given, reports its edit mode over the status
// link, and returns with the window gone once the window is closed.
#include "cp949.h"
#include "status_link.h"
#include "databases.h"
#include "firebird.h"
#include "progress_services.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTableView>
#include <QTest>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include <gtest/gtest.h>

namespace {

// The estimating program's side of the status link, on a free port that
// the module learns as it would from the program.
struct StatusServer {
    int fd = -1;
    int peer = -1;
    StatusServer()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = 0;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) != 0) {
            ::close(fd);
            fd = -1;
            return;
        }
        qputenv(kStatusLinkPortVariable, QByteArray::number(ntohs(a.sin_port)));
    }
    ~StatusServer()
    {
        qunsetenv(kStatusLinkPortVariable);
        if (peer >= 0) ::close(peer);
        if (fd >= 0) ::close(fd);
    }
    // One record, when it arrives within a second.
    QString readWord()
    {
        if (peer < 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) return {};
            peer = ::accept(fd, nullptr, nullptr);
        }
        unsigned char rec[404];
        size_t done = 0;
        while (done < sizeof rec) {
            pollfd p{peer, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) return {};
            const ssize_t n = ::recv(peer, rec + done, sizeof rec - done, 0);
            if (n <= 0) return {};
            done += size_t(n);
        }
        return cp949::decode(QByteArray(reinterpret_cast<const char *>(rec) + 1, rec[0]));
    }
};

} // namespace

TEST(ProgressEntry, ShowsTheWindowModallyAndReturnsWhenItCloses)
{
    testing_support::installDatabases();
    StatusServer server;
    ASSERT_GE(server.fd, 0);
    testing_support::ProgramLibrary lib(QStringLiteral("jaxofmst.so"));
    const auto entry = lib.entry<void (*)(int32_t, int32_t, int32_t, int32_t)>("jaxomcst");
    ASSERT_NE(entry, nullptr) << lib.error().toStdString();

    QRect seen;
    QStringList words;
    QStringList unexpected, asked;
    bool closed = false;
    std::function<void()> step = [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            QTimer::singleShot(20, step);
            return;
        }
        if (w->windowTitle() != QStringLiteral("기성내역서")) {
            // A message box of the module would mean the link failed.
            unexpected << w->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(w)) d->accept();
            QTimer::singleShot(20, step);
            return;
        }
        seen = w->geometry();
        auto *grid = w->findChild<QTableView *>();
        if (grid) {
            QTest::keyClick(grid, Qt::Key_Insert);
            words << server.readWord();
            QTest::keyClick(grid, Qt::Key_Insert);
            words << server.readWord();
        }
        // Closing goes through the quit path, which asks first, from the
        // box's own loop: the answer runs there, or the question never came.
        QTimer::singleShot(0, [&asked] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            asked << box->text();
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
        });
        w->close();
        closed = !w->isVisible();
    };
    QTimer::singleShot(0, step);
    entry(40, 30, 600, 1000);

    EXPECT_TRUE(closed);
    EXPECT_EQ(asked, QStringList{QStringLiteral(" 작업을 종료하겠습니까 ??")});
    EXPECT_EQ(seen, QRect(30, 40, 1000, 600));
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u',').toStdString();
    EXPECT_EQ(words, (QStringList{QStringLiteral("삽입"), QStringLiteral("추가")}));
    char b;
    pollfd p{server.peer, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 1000), 0);
    EXPECT_EQ(::recv(server.peer, &b, 1, 0), 0);   // the module closed the link
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_NE(w->windowTitle(), QStringLiteral("기성내역서"));
}

// A termination request that waits while the module library's roll-up of
// the whole document runs stops it between its rows: the library looks at
// the program's request, not at a copy of its own. The document's rows stay
// as they were, no message holds the program, and the request is left for
// the program's loop, which ends the program.
TEST(ProgressEntry, ATerminationRequestStopsTheModulesRollUpAndKeepsTheRows)
{
    testing_support::installDatabases();
    testing_support::ProgramLibrary lib(QStringLiteral("jaxofmst.so"));
    const auto entry = lib.entry<void (*)(int32_t, int32_t, int32_t, int32_t)>("jaxomcst");
    ASSERT_NE(entry, nullptr) << lib.error().toStdString();

    // A work type whose owner row the roll-up would fill from its item.
    ProgressRow owner;
    owner.ABFS = owner.TAG = QStringLiteral("A");
    owner.ACODE = 1;
    owner.ODRF = 1;
    owner.INO = 1;
    ProgressRow item;
    item.ABFS = QStringLiteral("S");
    item.TAG = QStringLiteral("P");
    item.ACODE = 1;
    item.ODRF = 1;
    item.PCST12 = item.CSTTAL = 1000;

    std::vector<ProgressRow> before, after;
    bool ran = false, closing = false, stillWaiting = false;
    QStringList boxes;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            boxes << box->text();
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::YesRole || box->buttonRole(b) == QMessageBox::AcceptRole)
                    b->click();
            return;
        }
        if (!w) return;
        if (w->windowTitle() != QStringLiteral("기성내역서")) {
            // Any other window (a file dialog of a save) would mean the
            // document changed: noted and cancelled, so the test ends.
            boxes << w->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
            return;
        }
        if (ran) {
            // The quit path asks first: closed from a timer of its own, so
            // this one answers the box.
            if (!closing) QTimer::singleShot(0, w, &QWidget::close);
            closing = true;
            return;
        }
        ran = true;
        poll.stop();   // the wait window may let events through meanwhile
        db::Database work;
        work.attach(testing_support::workDbPath());
        EXPECT_TRUE(progress::ReplaceDocument(work, {owner, item}));
        before = progress::ReadRows(work);
        if (auto *calc = w->findChild<QToolButton *>(QStringLiteral("AmstCalc"))) {
            testing_support::PendingTerminationRequest request;
            calc->click();
            stillWaiting = request.stillWaiting();
        }
        after = progress::ReadRows(work);
        work.detach();
        poll.start();
    });
    poll.start(20);
    entry(40, 30, 600, 1000);
    poll.stop();

    EXPECT_TRUE(ran);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(stillWaiting);
    EXPECT_EQ(boxes, QStringList{QStringLiteral(" 작업을 종료하겠습니까 ??")});
}
