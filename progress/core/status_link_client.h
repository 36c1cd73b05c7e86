#pragma once
// The client side of the status link: while the progress-payment window is
// open it reports its edit mode ("추가" append, "삽입" insert) to the
// estimating program that runs this module, which shows the word in its
// status bar. The program listens on a port of its own and tells it to the
// module through the process's environment (StatusLinkPort, status_link.h);
// another installation on the same machine has another port.
//
// The server never sends; a reader thread waits on the connection only to
// notice that it has gone. The reader touches no window and no data module:
// it owns its receive buffer and ends when the connection closes.
// The record itself (TStatusLinkRec, 404 bytes) is the one the estimating
// program's server reads; the module puts its word into the first text.
#include "status_link.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// The record of an edit-mode word ("삽입" or "추가"), zeros elsewhere.
QByteArray EditModeRecord(const QString &word);

class StatusLinkClient {
public:
    static constexpr int kConnectTimeoutMs = 10000;

    StatusLinkClient() = default;
    ~StatusLinkClient();   // disconnects
    StatusLinkClient(const StatusLinkClient &) = delete;
    StatusLinkClient &operator=(const StatusLinkClient &) = delete;

    // Connects to host:port within the time-out and starts the reader.
    // False with `error` (a Korean text for the user) when it cannot.
    bool connectTo(const QString &host, int port, int timeoutMs, QString *error);
    // Writes one record as one block. False with `error` when the link is
    // not connected or the write fails.
    bool send(const QByteArray &record, QString *error);
    // Closes the connection and waits for the reader to end. Never throws.
    void disconnect();
    bool connected() const { return fd_ >= 0; }
    // Whether the reader is still running (the connection is open as far as
    // it knows).
    bool readerRunning() const { return readerRunning_.load(); }

private:
    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> readerRunning_{false};
};
