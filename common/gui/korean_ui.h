#pragma once
// Qt's own texts in Korean: the buttons, labels and tool tips of Qt's file
// and folder dialogs, message boxes and line-edit menus come from Qt's
// Korean translation catalogue (installed with the Qt translations package),
// and dates and numbers follow the Korean locale.

class QCoreApplication;

// Loads Qt's Korean catalogue into `app` and makes Korean the default
// locale. False when the catalogue is not installed (Qt's texts then stay
// English; the program works all the same).
bool InstallKoreanTranslations(QCoreApplication &app);
