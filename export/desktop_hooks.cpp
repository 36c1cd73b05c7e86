/*
 * Connects the export code's printer check and wait bar to the desktop's own functions.
 */
#include "desktop_hooks.h"

#include "export_blocks.h"
#include "wait_window.h"

#include <QColor>
#include "system_gui.h"

void InstallExportHooks()
{
    ExportHooks h;
    h.printerInstalled = &PrinterInstalled;
    h.showWaitBar = [](int color, const QString &text) {
        // Red is the lowest byte: 255 gives pure red.
        ShowWaitBar(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF), text);
    };
    h.hideWait = [] { HideWait(); };
    SetExportHooks(std::move(h));
}
