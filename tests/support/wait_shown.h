#pragma once
// Notes each showing of the wait window in a list the test also writes its
// messages into, so a test can tell what came first.

#include "wait_window.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

class WaitShown : public QObject {
public:
    explicit WaitShown(QStringList &log) : log_(log) { qApp->installEventFilter(this); }
    ~WaitShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TSprSfm *>(watched)) log_ << QStringLiteral("<wait>");
        return false;
    }

private:
    QStringList &log_;
};
