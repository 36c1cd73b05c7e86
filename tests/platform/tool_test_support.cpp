/*
 * Puts everything around a tool call under a test's control: messages and beeps go into a list,
 * libraries and the settings file are placed in the program folder, and a timer acts on the modal
 * window that blocks the caller. A test prepares the folder and creates its ModalDriver first,
 * then makes the blocking call. A recorded call comes back through an environment variable, which
 * outlives the unloaded library.
 */
#include "tool_test_support.h"

#include "test_support.h"
#include "cp949.h"
#include "install_settings.h"
#include "user_message.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

namespace tool_test {

namespace {
// One slot for the whole process, so only one Feedback may live at a time; a second would
// overwrite the handlers saved by the first.
MessageHandler g_oldMessage;
BeepHandler g_oldBeep;
} // namespace

Feedback::Feedback()
{
    g_oldMessage = SetMessageHandler([this](MsgKind, const QString &text, const QString &) {
        events << QStringLiteral("info: ") + text;
        return true;
    });
    g_oldBeep = SetBeepHandler([this](int hz, int ms) {
        events << QStringLiteral("beep %1 %2").arg(hz).arg(ms);
    });
}

Feedback::~Feedback()
{
    SetMessageHandler(std::move(g_oldMessage));
    SetBeepHandler(std::move(g_oldBeep));
}

QString fixturePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tool_fixture.so");
}

QString builtLibrary(const char *fileName)
{
    return testing_support::buildBinFolder() + QString::fromLatin1(fileName);
}

void install(const QString &source, const QString &name)
{
    const QString target = testing_support::programFolder() + name;
    // QFile::copy refuses to overwrite, so a library left by an earlier install has to go first.
    QFile::remove(target);
    if (!QFile::copy(source, target)) qFatal("cannot copy %s", qPrintable(source));
}

void setWebServer(const QString &address)
{
    const QString path = testing_support::programFolder() + InstallFileName;
    QFile::remove(path);
    if (address.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write("WebServer = " + address.toUtf8() + "\n");
}

QString lastCall()
{
    return cp949::decode(qgetenv("JAXO_TOOL_CALL"));
}

void clearCall()
{
    qunsetenv("JAXO_TOOL_CALL");
}

ModalDriver::ModalDriver(std::function<void(QWidget *)> act, int timeoutMs)
    : act_(std::move(act)), left_(timeoutMs / 20)
{
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // One count per 20 ms tick: the default 10000 ms starts at 500. At zero an open modal
        // window is closed, which releases the blocked caller.
        if (--left_ <= 0) {
            timer_.stop();
            if (QWidget *w = QApplication::activeModalWidget()) w->close();
            return;
        }
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        // Stopped before act_ runs, because act_ may spin the event loop and another tick would
        // then act on the window twice.
        timer_.stop();
        acted_ = true;
        act_(w);
    });
    timer_.start();
}

} // namespace tool_test
