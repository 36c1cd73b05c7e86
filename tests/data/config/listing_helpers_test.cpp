/*
 * Pins page filling and row editability with tables of rows.
 */
#include "listing_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(ListingHelpers, PageFillRowsReachesTheEndOfAPage)
{
    // The last row is 28 * ((rows + 1) / 28 + 1) in whole division: 26 gives 28, but 27 already
    // gives 56, so at least two rows are added.
    const std::pair<int, int> cases[] = {{0, 28}, {26, 28}, {27, 56}, {54, 56}, {55, 84}, {82, 84}, {83, 112}, {1, 28}};
    for (const auto &[rows, last] : cases) {
        SCOPED_TRACE(rows);
        EXPECT_EQ(PageFillRows(rows), last);
    }
}

TEST(ListingHelpers, StanRowEditable)
{
    struct Case {
        int rows;
        QString code;
        bool editable;
    };
    // Only the lone "AB000-1" row is locked; a second row, or another code, unlocks it.
    const Case cases[] = {
        {1, "AB000-1", false}, {2, "AB000-1", true}, {0, "AB000", true}, {1, "AB001", true},
        {1, "N001-002-03", true}, {1, "N000-000-00", true}, {1, "", true}, {1, "AB00", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " rows " + std::to_string(c.rows));
        EXPECT_EQ(StanRowEditable(c.rows, c.code), c.editable);
    }
}

} // namespace
