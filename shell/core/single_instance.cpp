#include "single_instance.h"

#include "program_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");

} // namespace

QString SingleInstanceKey(const QString &programFolder, const QString &userId)
{
    // Folder names may be long and hold any character; the socket name may not.
    const QByteArray folder = QDir::cleanPath(programFolder).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(20);
    return QStringLiteral("JaxoWnt-%1-%2").arg(userId, QString::fromLatin1(hash));
}

QString SingleInstanceKey()
{
    return SingleInstanceKey(ProgramFolder(), QString::number(getuid()));
}

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent), m_key(key), m_lock(QDir::tempPath() + u'/' + key + QStringLiteral(".lock"))
{
    m_lock.setStaleLockTime(0); // a lock is stale only when its process is gone
}

SingleInstance::~SingleInstance()
{
    if (m_server) m_server->close();
    m_lock.unlock();
}

bool SingleInstance::acquire()
{
    if (m_server) return true;
    if (!m_lock.tryLock(0)) return false;
    // The lock is ours: a socket left behind by a start that crashed is stale.
    QLocalServer::removeServer(m_key);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->bytesAvailable() < ActivateRequest.size()) return;
                if (peer->read(ActivateRequest.size()) == ActivateRequest) Q_EMIT activationRequested();
                peer->disconnectFromServer();
            });
        }
    });
    // Without the socket the program still runs alone; a later start then
    // only shows its message.
    m_server->listen(m_key);
    return true;
}

bool SingleInstance::notifyFirst(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(ActivateRequest);
    return socket.waitForBytesWritten(timeoutMs);
}
