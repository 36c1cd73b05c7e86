#pragma once
// Commands run the way a user's click runs them, from the event loop, with
// Qt's warning about an exception that left an event handler turned into a
// test failure: no exception may leave one.
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <span>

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

// A command a user gives a window, by key or button, and how many questions
// it asks before it acts.
struct UserCommand {
    const char *name;
    std::function<void()> run;
    int questions = 0;
    QString failure{};   // what this command tells, when not the shared text
};

// What the user reads when a database call fails for no reason of the
// connection's.
inline const QString kFailedDbWork = QStringLiteral("데이타베이스 작업에 실패했습니다.");

// Runs each of `commands` from the event loop, each expected to fail: what
// the user is told (`told`, as the test's message handler collects it) is
// the command's questions, then `failure` (or the command's own) once, the
// Korean text the user reads in place of the engine's English. `after` checks the window after
// each command.
inline void ExpectEachFailureToldOnce(std::span<const UserCommand> commands, QStringList &told, const QString &failure,
                                      const std::function<void()> &after)
{
    for (const UserCommand &c : commands) {
        SCOPED_TRACE(c.name);
        told.clear();
        NoExceptionLeavesHandlers::run(c.run);
        after();
        ASSERT_EQ(told.size(), c.questions + 1) << told.join(u'|').toStdString();
        EXPECT_EQ(told.last(), c.failure.isEmpty() ? failure : c.failure) << told.last().toStdString();
    }
}
