/*
 * Connects the update command to the program's windows. DefaultProgramUpdateHost fills a
 * ProgramUpdateHost with callbacks for the message boxes, the wait bar, the close and the
 * updater's start. Its close callback runs ShrinkAndClose, which shrinks and closes the main
 * window behind a wait bar.
 */
#include "update_window_steps.h"

#include "install_settings.h"
#include "message_box.h"
#include "update_job.h"
#include "wait_window.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

void ShrinkAndClose(QWidget *window)
{
    const QColor text = QColor::fromRgb(kUpdateWaitTextRgb);
    ShowWaitBar(text, ClosingForUpdateMsg);
    if (window) {
        // processEvents below can run code that destroys the window; the guard then turns null,
        // which ends the loop and skips the close.
        QPointer<QWidget> w(window);
        // The smallest size a window takes stops the shrinking, not the loop.
        w->setMinimumSize(0, 0);
        int width = w->width();
        int height = w->height();
        while (w && width > 0) {
            // A width of 100 takes 34 steps and ends at -2, hence the clamp to 0.
            width -= 3;
            height -= 3;
            w->resize(std::max(width, 0), std::max(height, 0));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        HideWait();
        if (w) w->close();
        return;
    }
    HideWait();
}

ProgramUpdateHost DefaultProgramUpdateHost(QWidget *mainWindow)
{
    // The callback may run after the window is gone; it then passes null, and only the wait bar
    // shows and hides.
    QPointer<QWidget> main(mainWindow);
    ProgramUpdateHost host;
    host.webServer = ReadInstallSettings().webServerUrl;
    host.confirm = [](const QString &msg) { return ConfirmMsg(msg); };
    host.inform = [](const QString &msg) { InfoMsg(msg); };
    host.showWait = [](const QString &msg) { ShowWaitBar(QColor::fromRgb(kUpdateWaitTextRgb), msg); };
    host.hideWait = [] { HideWait(); };
    host.shrinkAndClose = [main] { ShrinkAndClose(main.data()); };
    host.startUpdater = [](const QString &path) { return upd::StartProgram(path); };
    return host;
}
