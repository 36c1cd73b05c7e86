#pragma once
// Telling a failed command: what a command threw becomes the one Korean
// message the user reads; the engine's English text goes to the log only.
//
// GUI-free: the text reaches the user through the message sink. The windows
// run their commands through RunCommand (command_edge.h), which adds what a
// window needs around it.

#include "firebird.h"
#include "user_message.h"

#include <QString>

#include <functional>
#include <stdexcept>

// A routine failed and has already told the user why; the command stops
// without another message.
class FailureAlreadyShown : public std::runtime_error {
public:
    FailureAlreadyShown() : std::runtime_error("failure already shown") {}
};

// What the user reads of a failed command, the kind of message it is told
// as and the box's caption (empty: the program's name). An empty text leaves
// the failure in the log only.
struct FailureMessage {
    FailureMessage(const QString &text, MsgKind kind = MsgKind::Warning, const QString &caption = QString())
        : text(text), kind(kind), caption(caption) {}
    QString text;
    MsgKind kind;
    QString caption;
};

// The Korean text for a failed database call; the default tells the
// failure's kind (db::UserTextOf).
using FailureText = std::function<FailureMessage(const db::Error &error)>;

// Runs `body`; answers true when it ended normally. A failure is logged and
// told once (with `describe`, which may also choose the message's kind; a
// failure that carries its own text, such as a configuration error, with
// that text), after `beforeTelling` has run, and false is answered.
bool RunReported(const std::function<void()> &body, const FailureText &describe = {},
                 const std::function<void()> &beforeTelling = {});

// Runs `body` as RunReported does; what is told of a failure follows
// `heading` on a line of its own, so the user reads which work stopped and
// why ("엑셀 전송을 마치지 못했습니다.\n데이타베이스 작업에 실패했습니다.").
bool RunReportedUnder(const QString &heading, const std::function<void()> &body);

// Runs `body` as RunReported does, but any failure it tells is told as
// `message` alone; what the failure said goes to the log.
bool RunReportedAs(const FailureMessage &message, const std::function<void()> &body);
