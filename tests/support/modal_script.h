#pragma once
// Driving modal windows from a test: a script of steps acting on the modal
// windows a command opens, in the order they come up, and a check that a
// trigger opens one window of a class.

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

// The window a command waits on: the active modal window, or else a dialog
// shown over its owner without blocking it (RunOwnedDialog marks it).
inline QWidget *WaitedOnWindow()
{
    if (QWidget *w = QApplication::activeModalWidget()) return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property("runsOverOwner").toBool()) return w;
    return nullptr;
}

// Acts on the next modal window of class T once it is up. Steps queue up,
// so a test can lay out what happens in nested dialogs before it starts
// the first one. A step counts as done once it has started; a script that ends
// with a step not run fails its test, and no step of it runs after its end.
class ModalScript {
public:
    ModalScript() = default;
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;
    ~ModalScript()
    {
        delete timer_;
        state_->ended = true;
        if (!done())
            ADD_FAILURE() << state_->queued - state_->ran << " modal step(s) never ran: their window never came up";
    }

    template <class T>
    void then(std::function<void(T *)> step)
    {
        steps_.push_back({[](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                          [step](QWidget *w) { step(qobject_cast<T *>(w)); }});
        ++state_->queued;
        arm();
    }
    // Every step queued so far has run (or is running).
    bool done() const { return state_->ran == state_->queued; }

private:
    // Shared with the steps on their way, which may outlive the script.
    struct State {
        int queued = 0;
        int ran = 0;
        bool ended = false;
    };

    void arm()
    {
        if (timer_) return;
        timer_ = new QTimer;
        timer_->setInterval(5);
        QObject::connect(timer_, &QTimer::timeout, [this] {
            QWidget *w = WaitedOnWindow();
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
                QTimer::singleShot(0, [act, target, state = state_] {
                    if (!target || state->ended) return;
                    // Counted as it starts, so a step's own nested steps
                    // find it done.
                    ++state->ran;
                    act(target);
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
    std::shared_ptr<State> state_ = std::make_shared<State>();
    QTimer *timer_ = nullptr;
    int waited_ = 0;
};

// Runs `trigger` and answers whether it opened a modal window of class T.
// `look` sees the window once it is up; the window is then closed (rejected)
// unless `look` closed it. Another modal window is closed after a while, so
// a wrong window never blocks the test.
template <class T>
bool OpensModal(const std::function<void()> &trigger, const std::function<void(T *)> &look = {})
{
    bool seen = false;
    int waited = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *w = WaitedOnWindow();
        if (!w || !w->isVisible() || w->property("looked").toBool()) return;
        auto *t = qobject_cast<T *>(w);
        if (!t) {
            if (++waited > 600) {
                ADD_FAILURE() << "unexpected modal window " << w->metaObject()->className();
                w->setProperty("looked", true);
                if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
                else w->close();
            }
            return;
        }
        w->setProperty("looked", true);
        timer.stop();
        seen = true;
        QPointer<T> target(t);
        QTimer::singleShot(0, [target, look] {
            if (target && look) look(target);
            if (!target || !target->isVisible()) return;
            if (auto *d = qobject_cast<QDialog *>(target.data())) d->reject();
            else target->close();
        });
    });
    timer.start();
    trigger();
    timer.stop();
    QApplication::processEvents();
    return seen;
}

// Right-clicks `widget` in its middle and answers the visible items of the
// popup that comes up (empty: none came), then triggers the item `pick` by a
// click on it, or closes the popup when `pick` names none of them.
inline QStringList PopupItems(QWidget *widget, const QString &pick = {})
{
    QStringList items;
    QTimer::singleShot(0, [&items, pick] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) return;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            items << a->text();
            if (a->text() == pick) chosen = a;
        }
        if (chosen) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else menu->close();
    });
    const QPoint at = widget->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &click);
    // Without a popup the look above runs here and finds none.
    QApplication::processEvents();
    return items;
}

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
