/*
 * Checks both comparisons against the primary screen's actual size, so expectations follow the
 * machine: on 1920 x 1080, 1919 pixels gives wider but not taller, and 1920 gives neither.
 */
#include "system_gui.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

TEST(SystemGui, ScreenSizeComparisons)
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    struct Case { int pixels; bool wider; bool taller; };
    const Case cases[] = {
        {0, true, true},
        {s.width() - 1, true, s.width() - 1 < s.height()},
        {s.width(), false, s.width() < s.height()},
        {100000, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScreenWiderThan(c.pixels), c.wider) << c.pixels;
        EXPECT_EQ(ScreenTallerThan(c.pixels), c.taller) << c.pixels;
    }
}
