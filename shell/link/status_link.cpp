/*
 * Receives status records over a local TCP connection and passes their text on as a Qt signal. A
 * record has a fixed size and is made of equal fields, each a length byte followed by CP949 text.
 * ServerConnect registers a peer, ServerExecute cuts its byte stream into records, and
 * ServerDisconnect takes the peer out again. The peer list is guarded by m_lock, which is released
 * before signals are emitted.
 */
#include "status_link.h"

#include "cp949.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

std::optional<QString> TStatusLinkRec::text(const QByteArray &record, int index)
{
    if (record.size() < kSize || index < 0 || index >= kFields) return std::nullopt;
    const int offset = index * kFieldSize;
    // Read as unsigned: a byte of 0xC8 must count as 200 and be refused below, not pass as -56.
    const int length = static_cast<unsigned char>(record.at(offset));
    if (length > kTextBytes) return std::nullopt;
    return cp949::decode(record.mid(offset + 1, length));
}

QByteArray TStatusLinkRec::make(const QStringList &texts)
{
    // The zero fill gives fields without a text a length of 0, so they read back as empty. Texts
    // beyond kFields are ignored.
    QByteArray record(kSize, '\0');
    for (int i = 0; i < texts.size() && i < kFields; ++i) {
        // The text is shortened first, because a longer one would run into the next field.
        const QByteArray bytes = cp949::encode(cp949::cutToWidth(texts.at(i), kTextBytes));
        const int offset = i * kFieldSize;
        record[offset] = static_cast<char>(bytes.size());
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
    // A second call while listening changes nothing, even when it names another port.
    if (isActive()) return true;
    {
        QMutexLocker lock(&m_lock);
        m_peers.clear();
        m_listCreated = true;
    }
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &StatusLinkServer::ServerConnect);
    // Port 0 lets the system choose a free port; port() then tells which one it is.
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        qWarning("status link: cannot listen on port %u: %s", unsigned(port), qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void StatusLinkServer::deactivate()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    QList<QTcpSocket *> sockets;
    {
        // Only the copy of the keys is made under the lock. ServerDisconnect takes the same lock,
        // so it has to be called after this block ends.
        QMutexLocker lock(&m_lock);
        sockets = m_peers.keys();
    }
    for (QTcpSocket *s : sockets) {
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
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // here.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        // The server listens on the loopback address only; a peer from
        // anywhere else is refused all the same.
        if (!socket->peerAddress().isLoopback()) {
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
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ServerExecute(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { ServerDisconnect(socket); });
        Q_EMIT peerCountChanged(count);
        // Bytes that arrived with the connection.
        if (socket->bytesAvailable() > 0) ServerExecute(socket);
    }
}

void StatusLinkServer::ServerExecute(QTcpSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    // TCP keeps no record borders. If two and a half records have arrived, the loop takes two and
    // the half stays in m_pending for the next call.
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
        // A bad length byte costs only its own record: the fixed size keeps the following ones in
        // step.
        if (const std::optional<QString> text = TStatusLinkRec::text(record)) {
            Q_EMIT statusText(*text);
        } else {
            qWarning("status link: a record with a bad length byte was dropped");
        }
    }
}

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
    // The call can come a second time for the same socket; only the one that really removed the
    // peer releases the socket and reports the new count.
    if (!removed) return;
    socket->disconnect(this);
    // Deletion waits for the event loop, because this may run inside a signal of the socket
    // itself.
    socket->deleteLater();
    Q_EMIT peerCountChanged(count);
}
