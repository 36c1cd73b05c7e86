#pragma once
// One running program per user and program folder. The first start holds a
// lock file and listens on a local socket only its own user may reach; a
// later start finds the lock taken, asks the first one through the socket to
// come to the front, and ends.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// The name of the lock and the socket for a program folder and a user.
QString SingleInstanceKey(const QString &programFolder, const QString &userId);
// The key of this process: the program folder and the real user id.
QString SingleInstanceKey();

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first start: the lock is held and later starts
    // are listened for until this object goes. False when another start
    // holds it.
    bool acquire();
    // Asks the first start to come to the front; true when it was told.
    bool notifyFirst(int timeoutMs = 3000);

Q_SIGNALS:
    // A later start asked this one to come to the front.
    void activationRequested();

private:
    QString m_key;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

inline const QString AlreadyRunningMsg = QStringLiteral(" 프로그램이 이미 실행중입니다.");
inline const QString AlreadyRunningCaption = QStringLiteral(" 확인!!");
