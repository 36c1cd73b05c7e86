#pragma once
// Commands run the way a user's click runs them, from the event loop, with
// Qt's warning about an exception that left an event handler turned into a
// test failure: no exception may leave one.
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include <exception>
#include <functional>

class NoExceptionLeavesHandlers {
public:
    NoExceptionLeavesHandlers() { previous() = qInstallMessageHandler(&handle); }
    ~NoExceptionLeavesHandlers() { qInstallMessageHandler(previous()); }
    NoExceptionLeavesHandlers(const NoExceptionLeavesHandlers &) = delete;
    NoExceptionLeavesHandlers &operator=(const NoExceptionLeavesHandlers &) = delete;

    // Runs `command` from the event loop and lets the loop settle.
    static void run(const std::function<void()> &command)
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            command();
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
        });
        try {
            loop.exec();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "an exception left the event loop: " << e.what();
        }
    }

private:
    static QtMessageHandler &previous()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (text.contains(QLatin1String("exception thrown from an event handler")))
            ADD_FAILURE() << text.toStdString();
        if (previous()) previous()(type, context, text);
    }
};
