#pragma once
// The client side of the status link: while the progress-payment window is
// open it reports its edit mode ("추가" append, "삽입" insert) to the
// estimating program, which listens on this machine's port 47110 and shows
// the word in its status bar.
//
// The server never sends; a reader thread waits on the connection only to
// notice that it has gone. The reader touches no window and no data module:
// it owns its receive buffer and ends when the connection closes.
#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

// The 404-byte record: four short strings of 100 CP949 bytes; only the first
// carries the edit-mode word, every other byte is 0.
struct TStatusLinkRec {
    static constexpr int kSize = 404;
    std::array<unsigned char, kSize> bytes{};
    static TStatusLinkRec ofMode(const QString &word);
    QString modeText() const;
};
static_assert(sizeof(TStatusLinkRec) == 404);

class StatusLinkClient {
public:
    static constexpr int kPort = 47110;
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
    bool send(const TStatusLinkRec &rec, QString *error);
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
