#include "backup_window.h"
#include "cp949.h"
#include "export.h"

#include <QApplication>

#include <cstdint>
#include <cstring>

// Backup (mode 0) and restore (mode 1) of the base database as one zip
// archive, driven by the ZipList section of the named configuration file.
// Returns when the window closes; nothing escapes into the caller.
JAXO_EXPORT void kZipdll(int32_t AMode, const char *AIniName)
{
    if (!QApplication::instance()) return;
    try {
        const QString iniName = AIniName ? cp949::decode(QByteArray(AIniName, int(std::strlen(AIniName)))) : QString();
        kzip::Tmainf window(AMode, iniName);
        window.exec();
    } catch (...) {
    }
}
