/*
 * Decides whether this start may work in a data folder, and lets a later start call the first one
 * forward. claim() takes a lock on the folder's lock file, checks that the folder can be written,
 * records its user and then listens on a local socket. The open descriptor in m_lockFd is the
 * claim itself and lasts until the destructor closes it. A start refused with RunningForThisUser
 * can use notifyFirst(), which reaches that socket because both sides derive the same name from
 * folder and user.
 */
#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");

QString loginName(uid_t uid)
{
    const passwd *pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// The holder's record in the lock file: "pid uid login".
struct Holder {
    bool known = false;
    uid_t uid = 0;
    QString name;
};

// Reads from offset 0, which also works on a read-only descriptor. "4121 1000 user1" gives uid
// 1000 and name "user1"; a name with blanks is joined again, a missing one is looked up by uid. An
// empty or malformed record returns known = false.
Holder readHolder(int fd)
{
    char buffer[256];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    const QStringList parts = QString::fromUtf8(buffer, int(n)).trimmed().split(u' ', Qt::SkipEmptyParts);
    bool ok = false;
    const uint uid = parts.value(1).toUInt(&ok);
    if (!ok) return {};
    return {true, uid_t(uid), parts.size() > 2 ? parts.mid(2).join(u' ') : loginName(uid_t(uid))};
}

// Truncates first, so a shorter record leaves no tail of a longer one. Failure only warns, since
// the lock and not the text holds the folder.
void writeHolder(int fd)
{
    const QByteArray record = QStringLiteral("%1 %2 %3\n").arg(::getpid()).arg(::getuid()).arg(loginName(::getuid())).toUtf8();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, record.constData(), size_t(record.size()), 0) != record.size())
        qWarning("cannot write the data folder's lock file");
}

} // namespace

QString SingleInstanceKey(const QString &dataFolder, const QString &userId)
{
    // Folder names may be long and hold any character; the socket name may not.
    const QByteArray folder = QDir::cleanPath(dataFolder).toUtf8();
    // cleanPath makes "/data/" and "/data" give the same key; 20 hex digits keep the name short.
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(20);
    return QStringLiteral("JaxoWnt-%1-%2").arg(userId, QString::fromLatin1(hash));
}

QString FirstUnwritablePath(const QString &dataFolder)
{
    const QDir root(dataFolder);
    for (const char *name : {".", "Temp", "Temp/Lock", "Temp/JAXOTMP.GDB", "DbData", "DbData/JAXOWDATA.GDB",
                             "JaxoNCfg.ini", "JaxoReg.json", "Work", "BakUp"}) {
        const QFileInfo entry(QDir::cleanPath(root.absoluteFilePath(QString::fromLatin1(name))));
        if (!entry.exists()) continue;
        // Creating or removing entries in a directory needs search permission besides write
        // permission.
        const int mode = entry.isDir() ? W_OK | X_OK : W_OK;
        if (::access(QFile::encodeName(entry.filePath()).constData(), mode) != 0) return entry.filePath();
    }
    return QString();
}

QString DataFolderInUseMsg(const QString &dataFolder, const QString &holder)
{
    const QString who = holder.isEmpty() ? QStringLiteral("다른 사용자의 프로그램이")
                                         : QStringLiteral("다른 사용자(%1)의 프로그램이").arg(holder);
    return QStringLiteral("데이터 폴더를 %1 사용하고 있습니다.\n%2\n\n그 프로그램이 끝난 뒤에 다시 실행해 주십시오.")
        .arg(who, QDir::toNativeSeparators(dataFolder));
}

QString DataFolderNotWritableMsg(const QString &path)
{
    return QStringLiteral("데이터 폴더에 쓸 수 없습니다.\n%1\n\n이 사용자가 쓸 수 있는 폴더인지 확인해 주십시오.")
        .arg(QDir::toNativeSeparators(path));
}

// m_key is computed from m_folder, so m_folder must stay declared before it.
SingleInstance::SingleInstance(const QString &dataFolder, const QString &userId, QObject *parent)
    : QObject(parent), m_folder(QDir(dataFolder).absolutePath()),
      m_key(SingleInstanceKey(m_folder, userId.isEmpty() ? QString::number(::getuid()) : userId))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server) m_server->close();
    if (m_lockFd >= 0) ::close(m_lockFd); // lets the lock go
}

StartClaim SingleInstance::claim()
{
    // A second open of the file would conflict with this object's own lock and report the folder
    // as taken.
    if (m_lockFd >= 0) return StartClaim::Ours;
    m_holder.clear();
    m_unwritable.clear();
    if (!QDir().mkpath(m_folder)) {
        m_unwritable = m_folder;
        return StartClaim::NotWritable;
    }
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(DataFolderLockName));
    // Readable for all: another user's start must see that the folder is
    // taken, and by whom, even where it may not write.
    bool writable = true;
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor and holding the
    // lock after this one ends.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        writable = false;
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        m_unwritable = m_folder;
        return StartClaim::NotWritable;
    }
    // A file system without locks cannot tell; the start goes on as before.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        const Holder holder = readHolder(fd);
        ::close(fd);
        // An unreadable record counts as another user's, with an empty holder name.
        if (holder.known && holder.uid == ::getuid()) return StartClaim::RunningForThisUser;
        m_holder = holder.name;
        return StartClaim::InUseByAnother;
    }
    m_unwritable = writable ? FirstUnwritablePath(m_folder) : m_folder;
    if (!m_unwritable.isEmpty()) {
        ::close(fd);
        return StartClaim::NotWritable;
    }
    writeHolder(fd);
    m_lockFd = fd;
    listen();
    return StartClaim::Ours;
}

void SingleInstance::listen()
{
    // The folder is ours: a socket left behind by a start that crashed is stale.
    QLocalServer::removeServer(m_key);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        // Takes every waiting connection, as one signal may stand for several.
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // A partial request stays buffered until a later readyRead completes its 9 bytes.
                if (peer->bytesAvailable() < ActivateRequest.size()) return;
                if (peer->read(ActivateRequest.size()) == ActivateRequest) Q_EMIT activationRequested();
                peer->disconnectFromServer();
            });
        }
    });
    // Without the socket the program still runs alone; a later start then
    // only shows its message.
    m_server->listen(m_key);
}

// The timeout applies to connecting and to writing separately, so 3000 can mean about 6 seconds.
// True means the request was written, not that a window came forward.
bool SingleInstance::notifyFirst(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(ActivateRequest);
    return socket.waitForBytesWritten(timeoutMs);
}
