// The status-link client against a listening socket of the test.
#include "status_link_client.h"

#include "cp949.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A loopback listener on a free port.
struct Listener {
    int fd = -1;
    int port = 0;
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing the address leaves the port at 0, which makes bind pick a free one. The test
        // then has to ask for it with getsockname.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, 1);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        // The port comes back in network byte order and is turned into the host's order for the
        // client.
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

// Reads exactly n bytes. TCP may hand over a record in pieces, so the loop goes on from where the
// last read ended; a closed connection or an error gives false.
bool ReadAll(int fd, unsigned char *buf, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::recv(fd, buf + done, n - done, 0);
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

} // namespace

TEST(StatusLinkRec, OnlyTheWordCarriesData)
{
    for (const QString &word : {QStringLiteral("삽입"), QStringLiteral("추가")}) {
        const QByteArray rec = EditModeRecord(word);
        ASSERT_EQ(rec.size(), 404);
        // The first byte is the length of the word: two syllables of two bytes each in CP949 make
        // 4. The word follows in bytes 1 to 4 and the rest of the 404 must be zero.
        EXPECT_EQ(rec.at(0), 4);
        EXPECT_EQ(rec.mid(1, 4), cp949::encode(word));
        for (int i = 5; i < rec.size(); ++i) ASSERT_EQ(rec.at(i), 0) << i;
    }
}

TEST(StatusLinkClient, SendsWholeRecordsAndClosesCleanly)
{
    Listener server;
    StatusLinkClient client;
    QString error;
    ASSERT_TRUE(client.connectTo(QStringLiteral("localhost"), server.port, 10000, &error)) << error.toStdString();
    // Accepting after the connect works in one thread because the system completes the connection
    // in the listener's queue.
    const int peer = ::accept(server.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(client.send(EditModeRecord(QStringLiteral("삽입")), &error));
    ASSERT_TRUE(client.send(EditModeRecord(QStringLiteral("추가")), &error));
    QByteArray got(404, '\0');
    ASSERT_TRUE(ReadAll(peer, reinterpret_cast<unsigned char *>(got.data()), 404));
    EXPECT_EQ(TStatusLinkRec::text(got), QStringLiteral("삽입"));
    ASSERT_TRUE(ReadAll(peer, reinterpret_cast<unsigned char *>(got.data()), 404));
    EXPECT_EQ(TStatusLinkRec::text(got), QStringLiteral("추가"));
    EXPECT_TRUE(client.readerRunning());

    // Closing while the reader waits in its read ends the reader.
    client.disconnect();
    EXPECT_FALSE(client.readerRunning());
    EXPECT_FALSE(client.connected());
    unsigned char b;
    // A read of 0 bytes is how a socket reports that the other side closed in order; an error
    // would give -1.
    EXPECT_EQ(::recv(peer, &b, 1, 0), 0);   // the server sees the close
    ::close(peer);
    EXPECT_FALSE(client.send(EditModeRecord(QStringLiteral("삽입")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(StatusLinkClient, ServerClosingEndsTheReader)
{
    Listener server;
    StatusLinkClient client;
    QString error;
    ASSERT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), server.port, 10000, &error));
    ::close(::accept(server.fd, nullptr, nullptr));
    // The reader ends in its own thread, so the test polls for up to 200 x 10 ms, two seconds, and
    // stops as soon as it is gone.
    for (int i = 0; i < 200 && client.readerRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(client.readerRunning());
}

TEST(StatusLinkClient, NoServerFailsWithAMessage)
{
    int port;
    {
        // The listener lives only in this block. Its port number is kept after the socket is
        // closed, which gives a port where nothing listens.
        Listener closed;
        port = closed.port;
    }
    StatusLinkClient client;
    QString error;
    EXPECT_FALSE(client.connectTo(QStringLiteral("localhost"), port, 10000, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(client.connected());
}
