/*
 * Places the module's window and runs its entry as one bracketed sequence: panels and button bar
 * are set, the server is activated, the entry is called, and the cleanup puts the main window
 * back. The server starts before the entry is called because activation publishes the port in the
 * environment, where code in the same process can look it up.
 */
#include "progress_module.h"

#include "status_link.h"
#include "tool_library.h"
#include "user_message.h"

#include <cstdint>

namespace {
using ProgressEntryFn = void (*)(int32_t top, int32_t left, int32_t height, int32_t width);
constexpr int kModuleWidth = 1115;
} // namespace

QRect ProgressModuleRect(const QRect &main, int screenWidth, bool vistaFamily)
{
    const int top = main.top() + 33;
    const int height = main.height() - (vistaFamily ? 45 : 40);
    // With a main window 1280 wide at left 0, the left edge is (1280 - 1115) / 2 = 82.
    if (screenWidth > 1024)
        return QRect(main.left() + (main.width() - kModuleWidth) / 2, top, kModuleWidth, height);
    return QRect(7, top, main.width() - 12, height);
}

bool RunProgressModule(const ProgressModuleHost &host, StatusLinkServer &server, const QString &libraryFile)
{
    ToolLibrary lib(libraryFile);
    if (!lib.isLoaded()) return false;  // the loader told the user

    host.setPanel(1, ProgressJobText);
    host.setPanel(2, ProgressKeyHelp);

    bool called = false;
    // A null entry skips the call but not the cleanup below, and the result is false.
    if (void *entry = lib.entry(ProgressModuleEntry)) {
        host.showButtonBar(false);
        // Hiding the bar takes the mouse off its button, whose leaving
        // clears the hint panel: the key help goes there again.
        host.setPanel(2, ProgressKeyHelp);
        host.setPanel(0, QStringLiteral("추가"));
        if (!server.activate(host.linkPort)) UserMessage(MsgKind::Warning, StatusLinkUnavailableMsg);
        const QRect rect = host.moduleRect ? host.moduleRect() : QRect();
        if (host.callEntry) {
            host.callEntry(entry, rect);
        } else {
            // The entry takes top before left and height before width, unlike QRect's constructor.
            reinterpret_cast<ProgressEntryFn>(entry)(rect.top(), rect.left(), rect.height(), rect.width());
        }
        called = true;
    }

    server.deactivate();
    host.showButtonBar(true);
    host.setPanel(1, QStringLiteral("Kelmor소프트"));
    host.setEditMode(QStringLiteral("추가"));
    host.pressTmpBtn();
    return called;
}
