/*
 * Answers printer and screen questions by asking Qt afresh on each call, keeping no state.
 */
#include "system_gui.h"

#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>

bool PrinterInstalled()
{
    return !QPrinterInfo::defaultPrinterName().isEmpty();
}

namespace {
QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen both sides are -1, so no non-negative `pixels` is exceeded.
    return screen ? screen->geometry().size() : QSize();
}
} // namespace

bool ScreenWiderThan(int pixels) { return pixels < screenSize().width(); }
bool ScreenTallerThan(int pixels) { return pixels < screenSize().height(); }
