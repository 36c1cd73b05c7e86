// Help pages: opened in the desktop's web browser. Only a web address is
// handed on, so a changed setting cannot make the desktop open a local file
// or start another program through its address handlers.
#include "export.h"
#include "tool_kit.h"
#include "tool_protocol.h"

#include <QDesktopServices>

#include <type_traits>

JAXO_EXPORT void ShowPage(int top, int left, int height, int width, const char *url)
{
    // The browser places its own window; the place asked for is not needed.
    const HelpUrlCheck check = CheckHelpUrl(FromToolText(url));
    if (!check.ok()) {
        ShowToolMessage(check.error);
        return;
    }
    if (!QDesktopServices::openUrl(check.url))
        ShowToolMessage(QString::fromUtf8("도움말 페이지를 열 수 없습니다: ") + check.url.toString());
}
static_assert(std::is_same_v<decltype(&ShowPage), tool_protocol::ShowPageFn>);
