#pragma once
// One running program per data folder, whoever runs it. The first start
// holds an advisory lock on the lock file "JaxoWnt.lock" in the data folder
// (the system lets it go with the process, however it ends) and writes its
// user there. A later start of the same user asks the first one, through a
// local socket only that user may reach, to come to the front; a start of
// another user is refused with a message naming the user who has the folder.
// The embedded database engine lets one process at a time use the work
// database, so two programs on one folder can never both work.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// The name of the socket for a data folder and a user.
QString SingleInstanceKey(const QString &dataFolder, const QString &userId);

// The lock file of a data folder.
inline const QString DataFolderLockName = QStringLiteral("JaxoWnt.lock");

enum class StartClaim {
    Ours,              // this start has the folder
    RunningForThisUser, // the same user's program has it
    InUseByAnother,    // another user's program has it
    NotWritable,       // the folder cannot be made or written
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `userId` names this user's socket; the real user id by default.
    explicit SingleInstance(const QString &dataFolder, const QString &userId = QString(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Makes the folder when missing and tries to take it. Ours: later starts
    // are listened for until this object goes.
    StartClaim claim();
    // After InUseByAnother: the login name of the user whose program has the
    // folder (empty when it could not be read).
    QString holder() const { return m_holder; }
    // After NotWritable: the folder or file this user cannot write.
    QString unwritable() const { return m_unwritable; }
    // The data folder this start claims (absolute, no trailing "/").
    QString folder() const { return m_folder; }
    // Asks the first start to come to the front; true when it was told.
    bool notifyFirst(int timeoutMs = 3000);

Q_SIGNALS:
    // A later start asked this one to come to the front.
    void activationRequested();

private:
    void listen();

    QString m_folder;
    QString m_key;
    int m_lockFd = -1;
    QString m_holder;
    QString m_unwritable;
    std::unique_ptr<QLocalServer> m_server;
};

// The first of the data folder's own folders and files, among those that
// are there, that this user may not write; empty when all may be written.
QString FirstUnwritablePath(const QString &dataFolder);

inline const QString AlreadyRunningMsg = QStringLiteral(" 프로그램이 이미 실행중입니다.");
inline const QString AlreadyRunningCaption = QStringLiteral(" 확인!!");
// The refusal when another user's program has the data folder.
QString DataFolderInUseMsg(const QString &dataFolder, const QString &holder);
// The refusal when the data folder cannot be written.
QString DataFolderNotWritableMsg(const QString &path);
