#pragma once
// Helpers of the loader and tool tests: what the user was told, libraries
// put into the test's program folder, and a hand for modal windows.

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tool_test {

// Records tones and messages while it lives: "beep 750 25", "info: <text>".
class Feedback {
public:
    Feedback();
    ~Feedback();
    QStringList events;
};

// The stand-in library that records its calls (not in any program folder).
QString fixturePath();
// A library the build put into its program folder.
QString builtLibrary(const char *fileName);
// Copies `source` into the test's program folder as `name`.
void install(const QString &source, const QString &name);

// Writes the web server address into the installation settings of the
// test's program folder (an empty one removes the file).
void setWebServer(const QString &address);

// The last call the stand-in recorded, texts decoded from CP949; cleared by
// clearCall().
QString lastCall();
void clearCall();

// Runs `act` on the first modal window that opens after this call; the
// driver gives up after `timeoutMs` so a missing window fails the test
// instead of hanging it.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget *)> act, int timeoutMs = 10000);
    bool acted() const { return acted_; }

private:
    QTimer timer_;
    std::function<void(QWidget *)> act_;
    bool acted_ = false;
    int left_;
};

} // namespace tool_test
