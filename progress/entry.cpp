#include "command_edge.h"
#include "desktop_hooks.h"
#include "export.h"
#include "main_window.h"
#include "message_box.h"
#include "progress_module.h"

#include <QLabel>

#include <cstdint>
#include <memory>

// The progress-payment module: shows its own main window modally in the
// rectangle the caller gives and returns when the user closes it. The window
// and the data module are gone before the call returns, whatever happened
// inside the modal loop.
JAXO_EXPORT void jaxomcst(int32_t ATop, int32_t ALeft, int32_t AHeight, int32_t AWidth)
{
    InstallMsgBoxes();
    InstallExportHooks();
    auto module = std::make_unique<progress::TdMf>();
    // Nothing may cross the library's edge; the caller goes on.
    RunCommand(
        [&] {
            auto window = std::make_unique<progress::TfmstUntf>();
            window->setGeometry(ALeft, ATop, AWidth, AHeight);
            window->mLabel->setProperty("tag", 7);
            window->exec();
        },
        [](const db::Error &e) { return FailureMessage(e.message(), MsgKind::Info); });
}
