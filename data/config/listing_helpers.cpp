/*
 * Rounds listing lengths up to whole pages and tests a row's code text.
 */
#include "listing_helpers.h"

#include <algorithm>

int PageFillRows(int rows)
{
    constexpr int page = 28;
    const long long needed = std::max<long long>((long long)rows + 2, 1);
    // 27 rows need 29, giving 56.
    return int((needed + page - 1) / page * page);
}

bool StanRowEditable(int rowCount, const QString &codeText)
{
    return !(rowCount == 1 && codeText.mid(2, 3) == u"000");
}
