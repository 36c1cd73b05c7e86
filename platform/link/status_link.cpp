/*
 * Listens on the loopback address and turns the byte stream of each accepted connection into
 * fixed-size records, whose first text goes out as statusText. Activation publishes the listening
 * port in an environment variable, which StatusLinkPort reads back. ServerConnect admits only
 * sockets that this process itself opened, ServerExecute gathers bytes per socket until a record
 * is whole, and ServerDisconnect forgets the socket. The peer map is read and changed under
 * m_lock, which is released before a signal is emitted, so a directly connected slot may ask for
 * the peers.
 */
#include "status_link.h"

#include "cp949.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

quint16 StatusLinkPort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable(kStatusLinkPortVariable).toUInt(&ok);
    // Zero means no usable port: an unset variable, text that is no number, and a value such as
    // 70000 all end here.
    return ok && port > 0 && port <= 65535 ? quint16(port) : quint16(0);
}

namespace {

// True when some socket of this process is bound to 127.0.0.1:`port` and
// connected to 127.0.0.1:`serverPort`, that is, when the peer of an accepted
// loopback connection is this process itself.
bool ConnectedFromThisProcess(quint16 port, quint16 serverPort)
{
    // The entries of this directory are named after the process's open descriptors. If it cannot
    // be opened the answer is false, and the connection is refused.
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir) return false;
    auto matches = [](const sockaddr_storage &a, quint16 wanted) {
        if (a.ss_family == AF_INET) {
            const auto *in = reinterpret_cast<const sockaddr_in *>(&a);
            return ntohs(in->sin_port) == wanted && ntohl(in->sin_addr.s_addr) == INADDR_LOOPBACK;
        }
        if (a.ss_family == AF_INET6) {
            const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(&a);
            static const unsigned char mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1};
            return ntohs(in6->sin6_port) == wanted && std::memcmp(&in6->sin6_addr, mapped, 16) == 0;
        }
        return false;
    };
    bool found = false;
    const int own = ::dirfd(dir);
    while (const dirent *e = ::readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        // Skips "." and "..", which are no numbers, and the descriptor that reads this directory.
        if (end == e->d_name || *end != '\0' || fd == own) continue;
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        // Files and pipes are no sockets: the call fails for them.
        if (::getsockname(int(fd), reinterpret_cast<sockaddr *>(&local), &length) != 0) continue;
        // With the server on 35000 and a client on 40001, the client's socket has local port 40001
        // and remote port 35000. The accepted socket has them the other way round and so does not
        // match; only the client's end proves that the peer lives here.
        if (!matches(local, port)) continue;
        sockaddr_storage remote{};
        length = sizeof remote;
        if (::getpeername(int(fd), reinterpret_cast<sockaddr *>(&remote), &length) == 0 && matches(remote, serverPort)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

std::optional<QString> TStatusLinkRec::text(const QByteArray &record, int index)
{
    if (record.size() < kSize || index < 0 || index >= kFields) return std::nullopt;
    const int offset = index * kFieldSize;
    // Read as unsigned: where char is signed, a byte of 200 would become -56 and slip past the
    // length check below.
    const int length = static_cast<unsigned char>(record.at(offset));
    if (length > kTextBytes) return std::nullopt;
    return cp949::decode(record.mid(offset + 1, length));
}

QByteArray TStatusLinkRec::make(const QStringList &texts)
{
    // Fields without a text keep their zero length byte and read back as empty; texts beyond
    // kFields are dropped.
    QByteArray record(kSize, '\0');
    for (int i = 0; i < texts.size() && i < kFields; ++i) {
        // Cut before encoding, so that the byte count fits the field and its length byte.
        const QByteArray bytes = cp949::encode(cp949::cutToWidth(texts.at(i), kTextBytes));
        const int offset = i * kFieldSize;
        record[offset] = static_cast<char>(bytes.size());
        // Replaces as many bytes as it inserts, so the record keeps its size and later offsets
        // stay right.
        record.replace(offset + 1, bytes.size(), bytes);
    }
    return record;
}

StatusLinkServer::StatusLinkServer(QObject *parent) : QObject(parent) {}

StatusLinkServer::~StatusLinkServer()
{
    deactivate();
}

bool StatusLinkServer::activate(quint16 port)
{
    // A server already listening keeps its port, even if another one is asked for.
    if (isActive()) return true;
    {
        QMutexLocker lock(&m_lock);
        m_peers.clear();
        m_listCreated = true;
    }
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &StatusLinkServer::ServerConnect);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        qWarning("status link: cannot listen on port %u: %s", unsigned(port), qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return false;
    }
    // Taken from the server, not from the argument: for port 0 the system has picked the number.
    qputenv(kStatusLinkPortVariable, QByteArray::number(m_server->serverPort()));
    return true;
}

void StatusLinkServer::deactivate()
{
    if (m_server) {
        // Compared before closing, since a closed server reports port 0. A variable that meanwhile
        // holds another port is left alone.
        if (StatusLinkPort() == m_server->serverPort()) qunsetenv(kStatusLinkPortVariable);
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    QList<QTcpSocket *> sockets;
    {
        QMutexLocker lock(&m_lock);
        // A copy of the keys, because ServerDisconnect removes entries from the map while the loop
        // below runs.
        sockets = m_peers.keys();
    }
    for (QTcpSocket *s : sockets) {
        // Cut off first, so that abort's disconnected signal does not reach ServerDisconnect; the
        // explicit call then does the removal once.
        s->disconnect(this);
        s->abort();
        ServerDisconnect(s);
    }
    QMutexLocker lock(&m_lock);
    m_peers.clear();
    m_listCreated = false;
}

bool StatusLinkServer::isActive() const
{
    return m_server && m_server->isListening();
}

quint16 StatusLinkServer::port() const
{
    return isActive() ? m_server->serverPort() : 0;
}

QList<TLinkPeerRec> StatusLinkServer::peers() const
{
    QMutexLocker lock(&m_lock);
    return m_peers.values();
}

bool StatusLinkServer::hasPeerList() const
{
    QMutexLocker lock(&m_lock);
    return m_listCreated;
}

void StatusLinkServer::ServerConnect()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        // The server listens on the loopback address only; a peer from
        // anywhere else, or from another program on this machine (another
        // installation's module), is refused all the same.
        if (!socket->peerAddress().isLoopback() || !ConnectedFromThisProcess(socket->peerPort(), m_server->serverPort())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        TLinkPeerRec peer;
        peer.HostName = QHostInfo::localHostName().left(20);
        peer.ConnectTime = QDateTime::currentDateTime();
        peer.LastAction = peer.ConnectTime;
        peer.Thread = socket;
        int count = 0;
        {
            QMutexLocker lock(&m_lock);
            m_peers.insert(socket, peer);
            count = m_peers.size();
        }
        // Connected after the peer is in the map, since ServerExecute gives up on a socket it does
        // not find there.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ServerExecute(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { ServerDisconnect(socket); });
        Q_EMIT peerCountChanged(count);
        // Bytes that arrived with the connection.
        if (socket->bytesAvailable() > 0) ServerExecute(socket);
    }
}

void StatusLinkServer::ServerExecute(QTcpSocket *socket)
{
    // The first bytes of a socket create its buffer. Two and a half records arriving at once give
    // two passes of the loop and leave half a record here.
    QByteArray &buffer = m_pending[socket];
    buffer.append(socket->readAll());
    // Whole records only; a partial one waits for the rest.
    while (buffer.size() >= TStatusLinkRec::kSize) {
        const QByteArray record = buffer.left(TStatusLinkRec::kSize);
        buffer.remove(0, TStatusLinkRec::kSize);
        {
            QMutexLocker lock(&m_lock);
            auto it = m_peers.find(socket);
            if (it == m_peers.end()) return;
            it->LastAction = QDateTime::currentDateTime();
        }
        if (const std::optional<QString> text = TStatusLinkRec::text(record)) {
            Q_EMIT statusText(*text);
        } else {
            qWarning("status link: a record with a bad length byte was dropped");
        }
    }
}

// May run more than once for a socket: only the call that takes it out of the map schedules its
// deletion and reports the new count.
void StatusLinkServer::ServerDisconnect(QTcpSocket *socket)
{
    m_pending.remove(socket);
    int count = 0;
    bool removed = false;
    {
        QMutexLocker lock(&m_lock);
        removed = m_peers.remove(socket) > 0;
        count = m_peers.size();
    }
    if (!removed) return;
    socket->disconnect(this);
    // Deferred, because this can run inside the socket's own disconnected signal, where deleting
    // it at once would pull the object from under its caller.
    socket->deleteLater();
    Q_EMIT peerCountChanged(count);
}
