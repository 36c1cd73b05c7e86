#include "korean_ui.h"
#include "message_box.h"
#include "update_window.h"
#include "user_message.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Progarm files UpDate"));
    InstallKoreanTranslations(app);
    InstallMsgBoxes();
    SetBeepHandler([](int, int) { QApplication::beep(); });

    upd::Tmainf window;
    window.exec();
    return 0;
}
