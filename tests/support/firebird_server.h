#pragma once
// A real Firebird server for tests of LAN mode: listens on the loopback
// address only, on a free port, with its own configuration, lock folder and
// security database (made new, holding one user) in a temporary folder, so it
// touches nothing of the machine's own installation, runs for any user, and
// parallel tests do not meet. It ends with the test process, however that
// ends.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class FirebirdServer {
public:
    FirebirdServer(const QString &user, const QString &password);
    ~FirebirdServer();

    // Starts the server and waits until it attaches a database; false, with
    // the cause in `error`, when it cannot. A server started again after
    // stop() keeps its port, configuration and users.
    bool start(QString *error = nullptr);
    void stop();
    bool running() const;
    // A copy of `source` as the server's base database (its program
    // folder's "DbData/JAXOWDATA.GDB"); its path on the server, empty when
    // it could not be made.
    QString installBaseDatabase(const QString &source) const;

    // The client's log-in (ISC_USER, ISC_PASSWORD) set to `user` and
    // `password`, and a server started with that user; nullptr, with the
    // reason in `error`, when it could not start.
    static FirebirdServer *startWithClientLogin(const QString &user, const QString &password, QString *error);

    // Freezes the server (SIGSTOP): it keeps its connections but answers
    // nothing, as a hung server PC does; resume() lets it go on.
    void pause();
    void resume();
    // Ends the server at once (SIGKILL), as a crash or a power cut does.
    void kill();

    int port() const { return port_; }
    // The server's process, 0 when it does not run.
    qint64 processId() const { return process_.processId(); }
    // The folder the server's databases may live in.
    QString dataFolder() const;
    // "127.0.0.1/port:" + path, the client's form for a database of this server.
    QString remotePath(const QString &localPath) const;
    // Every row of `tables` in database `localPath` of this server, to the
    // last bit of each value, as "TABLE|value|value|...", sorted: two reads
    // are equal only when no byte of those rows changed.
    QStringList rowsOf(const QString &localPath, const QStringList &tables) const;

private:
    bool prepare(const QProcessEnvironment &env, QString *error);
    bool attachesReadyDatabase(QString *why) const;

    QString user_, password_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    bool prepared_ = false; // configuration and security database made
    bool paused_ = false;
};
