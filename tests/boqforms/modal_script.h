#pragma once
// Driving the editor's modal windows from a test: steps queued for the next
// modal window of a class, and typing text as key presses.

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace testing_support {

// Acts on the next modal window of class T once it is up. Steps queue up,
// so a test can lay out what happens in nested dialogs before it starts
// the first one.
class ModalScript {
public:
    ModalScript() = default;
    ~ModalScript() { delete timer_; }

    template <class T>
    void then(std::function<void(T *)> step)
    {
        steps_.push_back({[](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                          [step](QWidget *w) { step(qobject_cast<T *>(w)); }});
        arm();
    }
    bool done() const { return steps_.empty(); }

private:
    void arm()
    {
        if (timer_) return;
        timer_ = new QTimer;
        timer_->setInterval(5);
        QObject::connect(timer_, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w->property("scripted").toBool()) {
                waited_ = 0;
                return;
            }
            if (!steps_.empty() && steps_.front().first(w)) {
                w->setProperty("scripted", true);
                auto act = steps_.front().second;
                steps_.pop_front();
                waited_ = 0;
                // A step may open further modal windows: it runs from a
                // timer of its own, so this one keeps watching meanwhile.
                QPointer<QWidget> target(w);
                QTimer::singleShot(0, [act, target] {
                    if (target) act(target);
                });
            } else if (++waited_ > 600) {
                // A window nobody expected would block the test for good.
                ADD_FAILURE() << "unexpected modal window " << w->metaObject()->className();
                w->setProperty("scripted", true);
                if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
                else w->close();
                waited_ = 0;
            }
        });
        timer_->start();
    }

    std::deque<std::pair<std::function<bool(QWidget *)>, std::function<void(QWidget *)>>> steps_;
    QTimer *timer_ = nullptr;
    int waited_ = 0;
};

// Types `text` as key presses carrying each character, Hangul included.
inline void TypeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace testing_support
