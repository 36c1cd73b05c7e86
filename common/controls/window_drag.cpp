/*
 * Moves a window by its handle widget. DragsWindow hangs an event filter on the handle, and a left
 * press either hands the move to the window system or starts a manual drag that later move and
 * release events carry on.
 */
#include "window_drag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

class WindowDragFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = qobject_cast<QWidget *>(watched);
        if (!handle) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() != Qt::LeftButton) return false;
            QWidget *w = handle->window();
            if (w->windowHandle() && w->windowHandle()->startSystemMove()) return true;
            // Cursor offset from the frame's corner: a press at (500,300) on a frame at (420,280)
            // keeps (80,20), so the cursor at (510,300) puts the frame at (430,280).
            grab_ = e->globalPosition().toPoint() - w->frameGeometry().topLeft();
            dragging_ = true;
            return true;
        }
        case QEvent::MouseMove:
            if (!dragging_) return false;
            handle->window()->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - grab_);
            return true;
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            dragging_ = false;
            return true;
        default:
            return false;
        }
    }

private:
    QPoint grab_;
    bool dragging_ = false;
};

} // namespace

QWidget *DragsWindow(QWidget *handle)
{
    // The handle owns the filter, which therefore lives exactly as long.
    if (handle) handle->installEventFilter(new WindowDragFilter(handle));
    return handle;
}
