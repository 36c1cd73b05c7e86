#include "firebird_server.h"

#include "firebird.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QString firstExisting(const QStringList &paths)
{
    for (const QString &p : paths)
        if (QFile::exists(p)) return p;
    return QString();
}

// A child of the test process ends with it, however it ends (an abort, a
// crash, SIGKILL): the kernel kills the child when the thread that started
// it goes, so a server is started from a thread that lives as long as the
// test (the main thread). SIGKILL, since a paused server takes nothing else.
void endWithParent(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127); // the parent went before prctl
    });
}

QString quotedSql(QString text)
{
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

} // namespace

FirebirdServer::FirebirdServer(const QString &user, const QString &password)
    : user_(user), password_(password), dir_(QDir::tempPath() + QStringLiteral("/jaxo-fbserver-XXXXXX"))
{
}

FirebirdServer::~FirebirdServer() { stop(); }

QString FirebirdServer::dataFolder() const { return dir_.path() + QStringLiteral("/data/"); }

QString FirebirdServer::remotePath(const QString &localPath) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(localPath);
}

QStringList FirebirdServer::rowsOf(const QString &localPath, const QStringList &tables) const
{
    db::Database d;
    d.attach(remotePath(localPath));
    db::Transaction t(d);
    t.start();
    QStringList out;
    for (const QString &table : tables) {
        db::Statement s(d, t, QStringLiteral("select * from ") + table);
        db::Cursor c = s.open(t);
        while (c.next()) {
            QStringList cells{table};
            for (int i = 0; i < c.columnCount(); ++i) {
                const QVariant v = c.value(i);
                cells << (v.isNull() ? QStringLiteral("NULL")
                          : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                            : v.toString());
            }
            out << cells.join(u'|');
        }
        c.close();
    }
    t.commit();
    d.detach();
    out.sort();
    return out;
}

bool FirebirdServer::running() const { return process_.state() == QProcess::Running; }

// The server's own folder: its port, configuration, lock folder and
// security database with the test's user. Nothing of the machine's own
// server is used but its programs and the files every user may read: its
// data folder belongs to the server's group.
bool FirebirdServer::prepare(const QProcessEnvironment &env, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    const QString root = dir_.path() + u'/';
    if (!QDir().mkpath(dataFolder()) || !QDir().mkpath(root + QStringLiteral("lock")))
        return fail(QStringLiteral("cannot make the server's folders in ") + root);

    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) return fail(QStringLiteral("isql-fb is not installed (package firebird3.0-utils)"));

    port_ = freeLoopbackPort();
    if (port_ == 0) return fail(QStringLiteral("no free port"));

    for (const char *conf : {"plugins.conf", "fbintl.conf"}) {
        const QString src = QStringLiteral("/etc/firebird/3.0/") + QLatin1String(conf);
        if (QFile::exists(src)) QFile::copy(src, root + QLatin1String(conf));
    }
    // The engine's message file sits under the multiarch library folder.
    for (const QString &arch : QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-*")}, QDir::Dirs)) {
        const QString msg = QStringLiteral("/usr/lib/%1/firebird/3.0/firebird.msg").arg(arch);
        if (QFile::exists(msg)) { QFile::copy(msg, root + QStringLiteral("firebird.msg")); break; }
    }

    const QString secDb = root + QStringLiteral("security3.fdb");
    const QByteArray conf = QStringLiteral(
        "RemoteServicePort = %1\n"
        "RemoteBindAddress = 127.0.0.1\n"
        "AuthServer = Srp\n"
        "UserManager = Srp\n"
        "WireCrypt = Enabled\n"
        // Never the machine's own security database: other engines on this
        // machine (the tests' embedded ones) hold it under another lock folder.
        "SecurityDatabase = %2\n").arg(port_).arg(secDb).toUtf8();
    if (!writeFile(root + QStringLiteral("firebird.conf"), conf))
        return fail(QStringLiteral("cannot write firebird.conf"));
    const QByteArray dbs = QStringLiteral("security.db = %1\n{\n\tRemoteAccess = false\n}\n").arg(secDb).toUtf8();
    if (!writeFile(root + QStringLiteral("databases.conf"), dbs))
        return fail(QStringLiteral("cannot write databases.conf"));

    // The security database is made new through the embedded engine, before
    // the server opens it: the user manager lays out its own tables with the
    // first user. The statements go in on standard input so the password is
    // never on a command line.
    QProcess mk;
    endWithParent(mk);
    mk.setProcessEnvironment(env);
    mk.setProcessChannelMode(QProcess::MergedChannels);
    mk.start(isql, {QStringLiteral("-q")});
    if (!mk.waitForStarted(10000)) return fail(QStringLiteral("isql-fb did not start: ") + mk.errorString());
    mk.write(QStringLiteral("set bail on;\n"
                            "create database %1 user SYSDBA;\n"
                            "create or alter user %2 password %3 using plugin Srp;\n"
                            "commit;\nquit;\n")
                 .arg(quotedSql(secDb), user_, quotedSql(password_)).toUtf8());
    mk.closeWriteChannel();
    if (!mk.waitForFinished(30000) || mk.exitStatus() != QProcess::NormalExit || mk.exitCode() != 0)
        return fail(QStringLiteral("cannot make the server's security database: ")
                    + QString::fromUtf8(mk.readAll()).trimmed());
    return true;
}

bool FirebirdServer::start(QString *error)
{
    auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    if (!dir_.isValid()) return fail(QStringLiteral("no temporary folder"));
    const QString root = dir_.path() + u'/';
    const QString server = firstExisting({QStringLiteral("/usr/sbin/firebird")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), dir_.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("lock"));
    // Database paths reach the server in UTF-8 and are converted to its
    // locale's character set, which must hold whatever a path holds.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    if (!prepared_) {
        if (server.isEmpty())
            return fail(QStringLiteral("/usr/sbin/firebird is not installed (package firebird3.0-server-core)"));
        if (!prepare(env, error)) return false;
        prepared_ = true;
    }

    endWithParent(process_);
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(server, {});
    if (!process_.waitForStarted(10000)) return fail(QStringLiteral("the server did not start"));
    // An open port is not a server that serves: on a busy machine the first
    // attaches after a start are still refused. It is ready once an attach
    // succeeds; the bound only ends a server that never gets there.
    QString why;
    for (int i = 0; i < 600 && process_.state() == QProcess::Running; ++i) {
        if (attachesReadyDatabase(&why)) return true;
        QThread::msleep(100);
    }
    const QString out = QString::fromLocal8Bit(process_.readAll());
    stop();
    return fail(QStringLiteral("the server does not accept an attach: ") + why + u' ' + out);
}

// A database of the server's own, made through the server on its first
// start, attached and let go again.
bool FirebirdServer::attachesReadyDatabase(QString *why) const
{
    const QString path = remotePath(dataFolder() + QStringLiteral("ready.fdb"));
    const db::Login login{user_, password_};
    db::Database d;
    try {
        d.attach(path, login);
    } catch (const db::Error &e) {
        *why = e.message();
        if (e.isConnectionFault() || e.kind() == db::ErrorKind::LoginRefused) return false;
        // The server answered: only the database is missing yet.
        try {
            d.create(path, login);
        } catch (const db::Error &c) {
            *why = c.message();
            return false;
        }
    }
    d.detach();
    return true;
}

QString FirebirdServer::installBaseDatabase(const QString &source) const
{
    QDir().mkpath(dataFolder() + QStringLiteral("DbData"));
    const QString file = dataFolder() + QStringLiteral("DbData/JAXOWDATA.GDB");
    return QFile::copy(source, file) ? file : QString();
}

FirebirdServer *FirebirdServer::startWithClientLogin(const QString &user, const QString &password, QString *error)
{
    qputenv("ISC_USER", user.toUtf8());
    qputenv("ISC_PASSWORD", password.toUtf8());
    auto *server = new FirebirdServer(user, password);
    if (server->start(error)) return server;
    delete server;
    return nullptr;
}

void FirebirdServer::pause()
{
    if (process_.state() != QProcess::Running || paused_) return;
    ::kill(pid_t(process_.processId()), SIGSTOP);
    paused_ = true;
}

void FirebirdServer::resume()
{
    if (!paused_) return;
    ::kill(pid_t(process_.processId()), SIGCONT);
    paused_ = false;
}

void FirebirdServer::kill()
{
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
    paused_ = false;
}

void FirebirdServer::stop()
{
    if (process_.state() == QProcess::NotRunning) return;
    resume();
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}
