#pragma once
// Windows are placed where their forms say, relative to the main window or
// the screen; on a smaller screen, or beside a window near an edge, that place
// can lie partly off the screen. Such a window is shifted back onto the
// screen's available area (the area without the desktop's panels), never cut:
// only a window larger than the area is made smaller.

#include <QRect>

class QWidget;

// The available area of the screen that holds the centre of `frame`, or of
// the primary screen when no screen does.
QRect AvailableScreenArea(const QRect &frame);
// `frame` shifted (and, when larger than `area`, shrunk) to lie inside `area`.
QRect KeptInside(const QRect &frame, const QRect &area);
// Keeps the top-level window `window` inside the available area of its screen
// now: its frame is shifted in, and made smaller only when it is larger.
void KeepOnScreen(QWidget *window);
// From now on every top-level window and dialog of the application is kept
// on the screen whenever it is shown or resized.
void KeepWindowsOnScreen();
