// The edge of a window's command: a failure is told once, in the words the
// user reads, and only the wait cursors the failed command left are taken
// back.
#include "command_edge.h"
#include "config_error.h"
#include "message_recorder.h"
#include "user_facing_error.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <functional>

TEST(CommandEdge, AFailureIsToldOnceInTheUsersWords)
{
    struct Case {
        const char *what;
        std::function<void()> command;
        QStringList told;
    };
    const Case cases[] = {
        {"an engine error", [] { throw db::Error(QStringLiteral("violation of FOREIGN KEY constraint")); },
         {QStringLiteral("데이타베이스 작업에 실패했습니다.")}},
        {"a failure with its own text", [] { throw UserFacingError(QStringLiteral("설치된 프린터가 없습니다."), MsgKind::Info); },
         {QStringLiteral("설치된 프린터가 없습니다.")}},
        {"a configuration error", [] { throw ConfigError(QStringLiteral("설정 파일을 저장할 수 없습니다.")); },
         {QStringLiteral("설정 파일을 저장할 수 없습니다.")}},
        {"a failure already shown", [] { throw FailureAlreadyShown(); }, {}},
        {"something no library of ours throws", [] { throw 42; }, {QStringLiteral("데이타베이스 작업에 실패했습니다.")}},
        {"no failure", [] {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder recorder;
        const bool ended = RunCommand(c.command);
        EXPECT_EQ(ended, std::string(c.what) == "no failure");
        EXPECT_EQ(recorder.texts, c.told);
    }
}

TEST(CommandEdge, AFailedCommandTakesBackOnlyTheCursorsItSet)
{
    MessageRecorder recorder;
    // An outer command shows its own busy cursor while an inner one fails
    // with two wait cursors of its own left set.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    EXPECT_FALSE(RunCommand([] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        throw db::Error(QStringLiteral("lost"));
    }));
    ASSERT_NE(QApplication::overrideCursor(), nullptr) << "the outer command's cursor went too";
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A command that ends normally keeps what it set: its own code takes it back.
    EXPECT_TRUE(RunCommand([] { QApplication::setOverrideCursor(Qt::WaitCursor); }));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(recorder.texts.size(), 1);
}
