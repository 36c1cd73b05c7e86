#pragma once
// The look the backup window and the updater window share: no system
// caption, a navy title strip with the program icon, and the whole window
// dragged by any place that is not a control.

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWidget>

// Moves its top-level window while the left button is held on a watched
// widget that does not take the press itself.
class DragAnywhere : public QObject
{
public:
    explicit DragAnywhere(QWidget *window) : QObject(window), window_(window) {}

    void watch(QWidget *w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() != Qt::LeftButton) return false;
            grab_ = e->globalPosition().toPoint() - window_->frameGeometry().topLeft();
            dragging_ = true;
            return true;
        }
        case QEvent::MouseMove:
            if (!dragging_) return false;
            window_->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - grab_);
            return true;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return false;
        default:
            return false;
        }
    }

private:
    QWidget *window_;
    QPoint grab_;
    bool dragging_ = false;
};

// The navy title strip across the top of `window`: icon and `title` in bold
// white. Returns the title label.
inline QLabel *AddTitleStrip(QWidget *window, int height, const QString &title)
{
    auto *strip = new QWidget(window);
    strip->setObjectName(QStringLiteral("TitleStrip"));
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(pal);
    strip->setGeometry(0, 0, window->width(), height);

    auto *icon = new QLabel(strip);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(16, 16));
    icon->setGeometry(4, (height - 16) / 2, 16, 16);

    auto *label = new QLabel(title, strip);
    label->setObjectName(QStringLiteral("TitleLabel"));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setGeometry(24, 0, window->width() - 48, height);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    return label;
}

// The raised edge that stands in for the dialog frame.
inline void DrawDialogFrame(QWidget *window)
{
    QPainter p(window);
    const QRect r = window->rect().adjusted(0, 0, -1, -1);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}
