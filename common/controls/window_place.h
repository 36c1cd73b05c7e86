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
// `strip` (the main window's status bar, with the edit mode and the key help)
// stays in sight: a window of the program's own that would reach over it ends
// above it instead, shortened while its contents allow, otherwise moved up.
// Pass nullptr to release it.
void KeepStripInSight(QWidget *strip);
// `frame` kept clear of `strip` (both in screen co-ordinates) when they
// overlap: its bottom ends above the strip as long as the frame keeps
// `minHeight`; otherwise it moves up, never above `area`'s top.
QRect KeptAbove(const QRect &frame, const QRect &strip, int minHeight, const QRect &area);
