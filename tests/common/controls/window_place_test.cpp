#include "window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A frame is shifted in whole; only a frame larger than the area shrinks.
TEST(WindowPlace, FramesAreShiftedInsideTheArea)
{
    const QRect area(0, 24, 1280, 1000);
    const struct {
        const char *what;
        QRect frame;
        QRect kept;
    } cases[] = {
        {"inside", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"off the right", {953, 200, 600, 400}, {680, 200, 600, 400}},
        {"off the bottom and left", {-40, 900, 300, 200}, {0, 824, 300, 200}},
        {"above the area", {10, 0, 300, 200}, {10, 24, 300, 200}},
        {"wider than the area", {-10, 50, 1382, 700}, {0, 50, 1280, 700}},
        {"larger every way", {5, 5, 2000, 1200}, {0, 24, 1280, 1000}},
    };
    for (const auto &c : cases) EXPECT_EQ(KeptInside(c.frame, area), c.kept) << c.what;
}

// Once installed, a window shown or grown past the screen's edge comes back
// inside it; one inside stays where it was put.
TEST(WindowPlace, WindowsAreKeptOnScreenWhenShownAndResized)
{
    KeepWindowsOnScreen();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    QWidget placed(nullptr, Qt::Window | Qt::FramelessWindowHint);
    placed.setGeometry(area.left() + 20, area.top() + 30, 200, 100);
    placed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
    EXPECT_EQ(placed.frameGeometry().topLeft(), area.topLeft() + QPoint(20, 30));

    QWidget offRight(nullptr, Qt::Window | Qt::FramelessWindowHint);
    offRight.setGeometry(area.right() - 100, area.top() + 10, 300, 200);
    offRight.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&offRight));
    EXPECT_TRUE(area.contains(offRight.frameGeometry()));
    EXPECT_EQ(offRight.size(), QSize(300, 200)) << "shifted, not cut";

    offRight.resize(area.width() + 100, 200);
    QTest::qWait(20);
    EXPECT_TRUE(area.contains(offRight.frameGeometry()));
    EXPECT_EQ(offRight.frameGeometry().width(), area.width());
}

// A frame reaching over the kept strip ends above it while its contents
// still fit; a frame that cannot shrink so far moves up instead.
TEST(WindowPlace, FramesEndAboveTheKeptStrip)
{
    const QRect area(0, 0, 1280, 1024);
    const QRect strip(1, 966, 1278, 20);
    const struct {
        const char *what;
        QRect frame;
        int minHeight;
        QRect kept;
    } cases[] = {
        {"clear of the strip", {8, 90, 347, 800}, 200, {8, 90, 347, 800}},
        {"over the strip", {8, 90, 347, 890}, 200, {8, 90, 347, 876}},
        {"beside the strip", {1290, 90, 347, 890}, 200, {1290, 90, 347, 890}},
        {"too small to shorten", {300, 900, 400, 120}, 100, {300, 846, 400, 120}},
        {"below the strip's top", {300, 970, 400, 40}, 20, {300, 970, 400, 40}},
        {"cannot move above the area", {300, 10, 400, 1000}, 990, {300, 0, 400, 1000}},
    };
    for (const auto &c : cases) EXPECT_EQ(KeptAbove(c.frame, strip, c.minHeight, area), c.kept) << c.what;
}

// The main window's strip stays in sight of the windows placed over it.
TEST(WindowPlace, ChildWindowsLeaveTheStripInSight)
{
    KeepWindowsOnScreen();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main(nullptr, Qt::Window | Qt::FramelessWindowHint);
    main.setGeometry(area.left(), area.top(), 800, 600);
    QWidget strip(&main);
    strip.setGeometry(0, 580, 800, 20);
    KeepStripInSight(&strip);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QWidget child(&main, Qt::Window | Qt::FramelessWindowHint);
    child.setGeometry(area.left() + 7, area.top() + 70, 347, 590);
    child.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&child));
    QTest::qWait(20);
    EXPECT_EQ(child.frameGeometry().bottom(), area.top() + 579);
    EXPECT_EQ(child.frameGeometry().top(), area.top() + 70);
    KeepStripInSight(nullptr);
}
