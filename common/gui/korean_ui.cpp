/*
 * Switches the default locale to Korean first, so dates and numbers follow it even when the
 * catalogue fails to load.
 */
#include "korean_ui.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallKoreanTranslations(QCoreApplication &app)
{
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    QLocale::setDefault(korean);
    // Parented to the application because installTranslator takes no ownership.
    auto *qtTexts = new QTranslator(&app);
    if (!qtTexts->load(korean, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Korean texts (qtbase_ko.qm) are not installed");
        delete qtTexts;
        return false;
    }
    app.installTranslator(qtTexts);
    return true;
}
