/*
 * Opens a TCP connection to the first address that answers before a common deadline, then uses the
 * one socket from two sides: the caller's thread writes records while a reader thread blocks in
 * recv until the connection ends. Every new connection begins with disconnect, which ends the old
 * reader before its descriptor is closed.
 */
#include "status_link_client.h"


#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

QByteArray EditModeRecord(const QString &word) { return TStatusLinkRec::make({word}); }

namespace {

QString SocketError(int err)
{
    return QStringLiteral("상태 연결에 실패했습니다. (%1)").arg(QString::fromLocal8Bit(std::strerror(err)));
}

// Connects one address without blocking longer than `deadline`.
int ConnectOne(const addrinfo *ai, std::chrono::steady_clock::time_point deadline, int &err)
{
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    // The old flags are kept to be put back after connecting. The reader and send count on a
    // blocking socket; on a non-blocking one recv would fail at once and end the reader.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            err = errno;
            ::close(fd);
            return -1;
        }
        for (;;) {
            // Worked out anew on each round, so a poll interrupted by a signal does not lengthen
            // the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                err = ETIMEDOUT;
                ::close(fd);
                return -1;
            }
            pollfd p{fd, POLLOUT, 0};
            const int n = ::poll(&p, 1, int(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                err = n == 0 ? ETIMEDOUT : errno;
                ::close(fd);
                return -1;
            }
            // A socket also becomes writable when connecting has failed; SO_ERROR tells the two
            // apart.
            int soErr = 0;
            socklen_t len = sizeof soErr;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len);
            if (soErr != 0) {
                err = soErr;
                ::close(fd);
                return -1;
            }
            break;
        }
    }
    ::fcntl(fd, F_SETFL, flags);
    return fd;
}

} // namespace

StatusLinkClient::~StatusLinkClient() { disconnect(); }

bool StatusLinkClient::connectTo(const QString &host, int port, int timeoutMs, QString *error)
{
    // Also joins a reader that has ended by itself: assigning to a std::thread that is still
    // joinable would terminate the program.
    disconnect();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (const int rc = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &list); rc != 0) {
        if (error) *error = QStringLiteral("상태 연결에 실패했습니다. (%1)").arg(QString::fromLocal8Bit(gai_strerror(rc)));
        return false;
    }
    // All addresses share this deadline: if the first uses 7000 of 10000 ms, 3000 are left for the
    // others.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int err = ECONNREFUSED;
    for (const addrinfo *ai = list; ai && fd_ < 0; ai = ai->ai_next) fd_ = ConnectOne(ai, deadline, err);
    ::freeaddrinfo(list);
    if (fd_ < 0) {
        if (error) *error = SocketError(err);
        return false;
    }
    // Set before the thread starts, or a reader that ends at once could have its false
    // overwritten.
    readerRunning_ = true;
    const int fd = fd_;
    reader_ = std::thread([this, fd] {
        // The server never sends: the read returns only when the connection
        // closes (or fails), and then the reader ends.
        std::array<unsigned char, TStatusLinkRec::kSize> buffer{};
        for (;;) {
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n > 0) continue;
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        readerRunning_ = false;
    });
    return true;
}

bool StatusLinkClient::send(const QByteArray &record, QString *error)
{
    if (fd_ < 0) {
        if (error) *error = QStringLiteral("상태 연결이 되어 있지 않습니다.");
        return false;
    }
    // One call may take only part of the record: after 300 of 404 bytes the next sends the last
    // 104.
    size_t done = 0;
    while (done < size_t(record.size())) {
        const ssize_t n = ::send(fd_, record.constData() + done, size_t(record.size()) - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (error) *error = SocketError(n < 0 ? errno : EPIPE);
            return false;
        }
        done += size_t(n);
    }
    return true;
}

void StatusLinkClient::disconnect()
{
    // The order matters: shutdown wakes the reader from recv, join waits for it, and only then is
    // the descriptor closed, so its number cannot be reused while the reader still holds it.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
