/*
 * Keeps top-level windows inside the available screen area and clear of a registered strip. An
 * application-wide event filter catches show and resize events and passes the window to
 * KeepOnScreen, which works out the target frame with KeptInside, then KeptAbove when a strip
 * applies, and only then touches the window. The application object must exist before
 * KeepWindowsOnScreen is called.
 */
#include "window_place.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Top-level windows the program or Qt places: not menus, lists or tips,
// which Qt keeps on the screen itself.
bool PlacedWindow(const QWidget *w)
{
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::SplashScreen: return true;
    default: return false;
    }
}

// The guarded pointer turns null when the strip is destroyed, so StripOnScreen then simply finds
// none.
QPointer<QWidget> &keptStrip()
{
    static QPointer<QWidget> strip;
    return strip;
}

QRect StripOnScreen(const QWidget *window)
{
    const QWidget *strip = keptStrip();
    // The strip's own window is left out, or it would be kept above its own strip.
    if (!strip || !strip->isVisible() || strip->window() == window) return QRect();
    // Only windows stacked over the strip's window can hide it.
    if (window->parentWidget() == nullptr && !window->isModal()) return QRect();
    return QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size());
}

class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // KeepOnScreen's resize can send a Resize event back here; keeping_ stops that nested
            // pass. A resize while hidden is skipped, since the later Show places the window.
            if (!keeping_ && PlacedWindow(w) && w->isVisible()) {
                keeping_ = true;
                KeepOnScreen(w);
                keeping_ = false;
            }
        }
        return false;
    }

private:
    bool keeping_ = false;
};

} // namespace

QRect AvailableScreenArea(const QRect &frame)
{
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect KeptInside(const QRect &frame, const QRect &area)
{
    if (area.isEmpty()) return frame;
    // With the size bounded first, the shifts below cannot push the opposite edge out again.
    QRect r(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

void KeepOnScreen(QWidget *window)
{
    if (!window || !window->isWindow()) return;
    const QRect frame = window->frameGeometry();
    const QRect area = AvailableScreenArea(frame);
    QRect placed = KeptInside(frame, area);
    if (const QRect strip = StripOnScreen(window); !strip.isEmpty()) {
        // Minimum heights exclude the frame while KeptAbove compares frame heights, so the
        // difference is added.
        const int decoration = frame.height() - window->height();
        const int minHeight = std::max(window->minimumSizeHint().height(), window->minimumHeight()) + decoration;
        placed = KeptAbove(placed, strip, minHeight, area);
    }
    if (placed == frame) return;
    // resize() takes the size without the frame: a 630-pixel frame around 600 pixels, cut to 500,
    // leaves 470.
    if (placed.size() != frame.size()) window->resize(window->size() - (frame.size() - placed.size()));
    // A top-level window's position is that of its frame.
    window->move(placed.topLeft());
}

QRect KeptAbove(const QRect &frame, const QRect &strip, int minHeight, const QRect &area)
{
    if (!frame.intersects(strip) || frame.top() >= strip.top()) return frame;
    QRect r = frame;
    // With the strip at 700 and the frame's top at 100, the height becomes 600 and the last row
    // 699.
    const int room = strip.top() - frame.top();
    if (room >= minHeight) {
        r.setHeight(room);
        return r;
    }
    r.moveBottom(strip.top() - 1);
    if (!area.isEmpty() && r.top() < area.top()) r.moveTop(area.top());
    return r;
}

void KeepStripInSight(QWidget *strip)
{
    keptStrip() = strip;
}

void KeepWindowsOnScreen()
{
    static QPointer<ScreenKeeper> keeper;
    // A repeated call adds no second filter.
    if (keeper || !qApp) return;
    keeper = new ScreenKeeper(qApp);
    qApp->installEventFilter(keeper);
}
