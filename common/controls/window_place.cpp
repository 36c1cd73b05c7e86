#include "window_place.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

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

class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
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
    const QRect kept = KeptInside(frame, AvailableScreenArea(frame));
    if (kept == frame) return;
    if (kept.size() != frame.size()) window->resize(window->size() - (frame.size() - kept.size()));
    // A top-level window's position is that of its frame.
    window->move(kept.topLeft());
}

void KeepWindowsOnScreen()
{
    static QPointer<ScreenKeeper> keeper;
    if (keeper || !qApp) return;
    keeper = new ScreenKeeper(qApp);
    qApp->installEventFilter(keeper);
}
