// The table browser over the work database.
#include "export.h"
#include "tool_kit.h"
#include "tool_protocol.h"

#include <type_traits>

JAXO_EXPORT void BrowseData(int top, int left, int height, int width)
{
    ShowToolMessage(QString::fromUtf8("DB일괄열람 기능은 아직 준비되지 않았습니다."));
}
static_assert(std::is_same_v<decltype(&BrowseData), tool_protocol::BrowseDataFn>);
