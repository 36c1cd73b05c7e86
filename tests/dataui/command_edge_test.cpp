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
#include <vector>

namespace {

// Holds kind and text together, so a message with the right words but the wrong kind fails the
// comparison.
struct Told {
    MsgKind kind;
    QString text;
    bool operator==(const Told &) const = default;
};

// Each message told while it lives, with its kind.
struct ToldRecorder {
    // Declared before the handler member because members are built in that order, and the handler
    // writes into this list.
    std::vector<Told> told;
    // The lambda captures this object's address, so a recorder must stay where it was created and
    // not be copied or moved. SetMessageHandler returns the handler it replaces, which the
    // destructor puts back.
    MessageHandler previous = SetMessageHandler([this](MsgKind kind, const QString &text, const QString &) {
        told.push_back({kind, text});
        return true;
    });
    ~ToldRecorder() { SetMessageHandler(previous); }
};

} // namespace

// RunCommand catches whatever the command throws, reports it, and returns false; it returns true
// when nothing was thrown. An engine error's own text is replaced by a general sentence, while
// UserFacingError and ConfigError are shown in their own words. The thrown 42 shows that types
// outside the exception classes are caught too.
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
        // The expected result is derived from the case's name, so renaming the last case breaks
        // this check.
        EXPECT_EQ(ended, std::string(c.what) == "no failure");
        EXPECT_EQ(recorder.texts, c.told);
    }
}

// Qt keeps override cursors on a stack, so a failed command has to pop back to the depth it
// started from. Here the stack holds busy, wait, wait at the throw and just busy afterwards;
// clearing it completely would take the outer command's cursor as well.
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
    // Nothing may be left once the outer cursor is popped, which shows that both inner ones were
    // removed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A command that ends normally keeps what it set: its own code takes it back.
    EXPECT_TRUE(RunCommand([] { QApplication::setOverrideCursor(Qt::WaitCursor); }));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    // Override cursors belong to the whole application, so the test pops this one itself to keep
    // it out of later tests.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(recorder.texts.size(), 1);
}

// The describing callback turns a database error into the message shown. Returning a
// FailureMessage sets the kind, and returning text alone gives a warning. Whichever way it is
// told, or not told, the command still returns false.
TEST(CommandEdge, TheCommandChoosesHowItsFailureIsTold)
{
    struct Case {
        const char *what;
        FailureText describe;
        std::vector<Told> told;
    };
    const QString lost = QStringLiteral("작업 데이터베이스에 연결하지 못했습니다.");
    const Case cases[] = {
        {"as information", [&](const db::Error &) { return FailureMessage(lost, MsgKind::Info); },
         {{MsgKind::Info, lost}}},
        {"as a warning, by its text alone", [&](const db::Error &) { return lost; }, {{MsgKind::Warning, lost}}},
        {"to the log only", [](const db::Error &) { return QString(); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ToldRecorder recorder;
        EXPECT_FALSE(RunCommand([] { throw db::Error(QStringLiteral("unavailable database")); }, c.describe));
        EXPECT_EQ(recorder.told, c.told);
    }
}

// RunReportedUnder puts the heading and a line break before the failure's text and keeps the
// failure's own kind. RunReportedAs replaces both text and kind with the given message. With
// either one, a failure already shown adds no second message.
TEST(CommandEdge, AHeadingOrOneTextStandsBeforeWhatTheFailureSays)
{
    const QString heading = QStringLiteral("엑셀 전송을 마치지 못했습니다.");
    const FailureMessage instead(QStringLiteral("Excel 프로그램을 실행할 수 없습니다."), MsgKind::Info);
    // These two wrappers give both functions one signature so that a single table can hold them.
    // They capture the heading and the message by reference, which works because both live to the
    // end of the test.
    const auto under = [&](std::function<void()> body) { return RunReportedUnder(heading, body); };
    const auto as = [&](std::function<void()> body) { return RunReportedAs(instead, body); };
    struct Case {
        const char *what;
        std::function<bool(std::function<void()>)> run;
        std::function<void()> body;
        std::vector<Told> told;
    };
    const Case cases[] = {
        {"under a heading, an engine error", under, [] { throw db::Error(QStringLiteral("lock conflict")); },
         {{MsgKind::Warning, heading + QStringLiteral("\n데이타베이스 작업에 실패했습니다.")}}},
        {"under a heading, a failure with its own text and kind", under,
         [] { throw UserFacingError(QStringLiteral("시트 이름으로 쓸 수 없습니다: a/b"), MsgKind::Info); },
         {{MsgKind::Info, heading + QStringLiteral("\n시트 이름으로 쓸 수 없습니다: a/b")}}},
        {"under a heading, a failure already shown", under, [] { throw FailureAlreadyShown(); }, {}},
        {"under a heading, no failure", under, [] {}, {}},
        {"as one text, a failure with its own text", as,
         [] { throw UserFacingError(QStringLiteral("임시 파일을 만들 수 없습니다.")); }, {{MsgKind::Info, instead.text}}},
        {"as one text, an engine error", as, [] { throw db::Error(QStringLiteral("io error")); },
         {{MsgKind::Info, instead.text}}},
        {"as one text, a failure already shown", as, [] { throw FailureAlreadyShown(); }, {}},
        {"as one text, no failure", as, [] {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ToldRecorder recorder;
        // As the names decide the expected result, a case that succeeds must end in "no failure"
        // and no other may.
        EXPECT_EQ(c.run(c.body), std::string(c.what).ends_with("no failure"));
        EXPECT_EQ(recorder.told, c.told);
    }
}

TEST(CommandEdge, WhatTheWindowShowsFirstComesBeforeTheFailureAndAfterItsCursors)
{
    // The message handler and the announce callback write to this one list, which makes their
    // relative order visible.
    QStringList order;
    const MessageHandler previous = SetMessageHandler([&](MsgKind, const QString &text, const QString &) {
        order << text;
        return true;
    });
    // Records whether a cursor was still set when it ran, so the text "announced" also proves that
    // the cursors were taken back first.
    const auto announce = [&] {
        order << (QApplication::overrideCursor() ? QStringLiteral("cursor left") : QStringLiteral("announced"));
    };
    EXPECT_FALSE(RunCommand(
        [] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            throw ConfigError(QStringLiteral("설정 파일에 쓸 수 없습니다."));
        },
        {}, announce));
    // Announce belongs to failures: a call here would add another entry to the list and break the
    // final comparison.
    EXPECT_TRUE(RunCommand([] {}, {}, announce));
    // The handler refers to the local list, so it must be replaced before the test returns.
    SetMessageHandler(previous);
    EXPECT_EQ(order, (QStringList{"announced", "설정 파일에 쓸 수 없습니다."}));
}
