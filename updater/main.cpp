/*
 * Sets up the caption, translations, fonts and message boxes before the updater window is built,
 * then runs it and returns 0 however the update went.
 */
#include "korean_ui.h"
#include "message_box.h"
#include "program_fonts.h"
#include "update_window.h"
#include "user_message.h"
#include "window_place.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetProgramCaption(QStringLiteral("Progarm files UpDate"));
    InstallKoreanTranslations(app);
    UseProgramFonts();
    KeepWindowsOnScreen();
    InstallMsgBoxes();
    SetBeepHandler([](int, int) { QApplication::beep(); });

    upd::Tmainf window;
    window.exec();
    return 0;
}
