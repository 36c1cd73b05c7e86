// The estimating program: one running copy per user and program folder, a
// start bar while the main window is made, then the message loop.
#include "main_window.h"
#include "message_box.h"
#include "single_instance.h"
#include "user_message.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JaxoWnt"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelmor견적시스템"));
    InstallMsgBoxes();
    SetBeepHandler([](int, int) { QApplication::beep(); });

    SingleInstance instance(SingleInstanceKey());
    if (!instance.acquire()) {
        ShowMsgBox(MsgKind::Info, AlreadyRunningMsg, AlreadyRunningCaption);
        instance.notifyFirst();
        return 0;
    }

    Tmainf window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        if (window.isMinimized()) window.showNormal();
        window.raise();
        window.activateWindow();
    });
    window.show();
    const int rc = app.exec();
    return rc;
}
