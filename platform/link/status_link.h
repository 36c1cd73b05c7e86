#pragma once
// The status link of the progress-payment module: while the module runs, it
// connects to this program on the loopback interface and sends a fixed-size
// record each time its edit mode changes; the main window shows the record's
// first text in panel 0 of its status bar. The server never sends anything.
//
// Connections are served asynchronously on the thread that owns the server
// (the GUI thread), so a slow or silent peer never blocks anything and the
// text reaches the status bar without crossing threads. The peer list is
// still guarded by its own lock, so it may be read from any thread.
//
// One installation's module must never reach another installation's status
// bar, and several installations (or test runs) run on one machine at once.
// So the server takes a free port of its own, and the module, which runs
// inside this process, learns it from this process's environment
// (StatusLinkPort). A peer that is not a socket of this very process is
// refused all the same.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QTcpServer;
class QTcpSocket;

// The environment variable that tells the module the port of the link.
inline constexpr char kStatusLinkPortVariable[] = "JAXO_STATUS_LINK_PORT";

// The port the status link of this process listens on; 0 while none does.
quint16 StatusLinkPort();

// The record: four short strings, each a length byte and 100 text bytes in
// code page 949, at offsets 0, 101, 202 and 303.
struct TStatusLinkRec {
    static constexpr int kSize = 404;
    static constexpr int kTextBytes = 100;
    static constexpr int kFieldSize = kTextBytes + 1;
    static constexpr int kFields = 4;

    // The text of field `index` (0..3) of a whole record; nothing when the
    // record is short or the field's length byte is over 100 (a bad record).
    static std::optional<QString> text(const QByteArray &record, int index = 0);
    // A record holding `texts` (at most four, each cut to 100 bytes without
    // splitting a double-byte character) and zeros everywhere else.
    static QByteArray make(const QStringList &texts);
};

// Bookkeeping of one open connection.
struct TLinkPeerRec {
    QString HostName;        // this PC's host name, cut to 20 characters
    QDateTime ConnectTime;   // when the connection was accepted
    QDateTime LastAction;    // when the last record arrived (ConnectTime at first)
    QTcpSocket *Thread = nullptr;  // the connection that is served
};

class StatusLinkServer : public QObject {
    Q_OBJECT
public:
    explicit StatusLinkServer(QObject *parent = nullptr);
    ~StatusLinkServer() override;

    // Starts listening on 127.0.0.1 at `port` (0: a free port the system
    // picks), creates the peer list and tells the module the port
    // (StatusLinkPort). False when the port cannot be bound (the module then
    // runs without its status shown).
    bool activate(quint16 port = 0);
    // Closes every connection, stops listening, frees the peer list and
    // withdraws the port from the module.
    void deactivate();
    bool isActive() const;
    // The port actually bound (0 while inactive).
    quint16 port() const;

    // A copy of the peer list, taken under its lock; empty while inactive.
    QList<TLinkPeerRec> peers() const;
    bool hasPeerList() const;

Q_SIGNALS:
    // A record arrived; `text` is its first string, unchanged.
    void statusText(const QString &text);
    // A peer was accepted (true) or went away (false).
    void peerCountChanged(int count);

private:
    void ServerConnect();
    void ServerExecute(QTcpSocket *socket);
    void ServerDisconnect(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    mutable QMutex m_lock;
    bool m_listCreated = false;
    QHash<QTcpSocket *, TLinkPeerRec> m_peers;   // guarded by m_lock
    QHash<QTcpSocket *, QByteArray> m_pending;   // partial records, owner thread only
};
