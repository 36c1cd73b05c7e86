// A stand-in of the breakdown editor library for the tests of its caller:
// it writes what it was called with into "wksumbro.txt" of the current
// folder and, when the spec it is given (or, for a new breakdown, the
// environment variable STAND_IN_SAVE) says "save", leaves the saved token
// on the clipboard as the real editor does after a save. Like the real
// editor it clears the clipboard first.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdint>

extern "C" __attribute__((visibility("default"))) void wksumbro(int32_t top, int32_t left, int32_t height,
                                                                int32_t mode, int32_t p1, int32_t p2, int32_t p3,
                                                                const char *path, const char *spec, const char *unit)
{
    QGuiApplication::clipboard()->clear();
    QFile f(QStringLiteral("wksumbro.txt"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream out(&f);
        out << top << ' ' << left << ' ' << height << ' ' << mode << ' ' << p1 << ' ' << p2 << ' ' << p3 << '|'
            << QString::fromLocal8Bit(path) << '|' << (spec ? QString::fromLatin1(spec) : QStringLiteral("<null>"))
            << '|' << (unit ? QString::fromLatin1(unit) : QStringLiteral("<null>"));
    }
    const bool save = spec ? qstrcmp(spec, "save") == 0 : qgetenv("STAND_IN_SAVE") == "1";
    // A literal in this library's own storage, as the editor leaves it: the
    // caller must not read it once the library is freed.
    if (save) QGuiApplication::clipboard()->setText(QStringLiteral("jaxook"));
}
