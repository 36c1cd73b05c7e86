/*
 * Checks that WaitMs lasts at least the asked time while a zero timer queued beforehand still
 * fires.
 */
#include "system_queries.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SystemQueries, WaitMsKeepsEventsFlowing)
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    WaitMs(30);
    EXPECT_GE(clock.elapsed(), 30);
    EXPECT_TRUE(fired);
}

} // namespace
