#include "window_drag.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Without a system caption, dragging the title label is how a user moves a
// window; a click that does not move the mouse leaves it where it is.
TEST(WindowDrag, TitleLabelMovesItsWindow)
{
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 300, 200);
    auto *title = new QLabel(QStringLiteral("제목"), &window);
    title->setGeometry(0, 0, 300, 20);
    DragsWindow(title);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint start = window.pos();
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(window.pos(), start);

    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 40), title->mapToGlobal(QPointF(60, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(window.pos(), start + QPoint(50, 30));
}
