#pragma once
// The edge of a window's command: whatever the command throws stops there.
//
// Every event handler of the program that reaches the database or files runs
// its work through RunCommand, so no exception leaves a handler: the failure
// is told in Korean (the engine's English text goes to the log only) and the
// window stays as it is, with the values the user typed.

#include "firebird.h"

#include <QString>

#include <functional>
#include <stdexcept>

// A routine failed and has already told the user why; the command stops
// without another message.
class FailureAlreadyShown : public std::runtime_error {
public:
    FailureAlreadyShown() : std::runtime_error("failure already shown") {}
};

// The Korean text for a failed database call; the default tells the
// failure's kind (db::UserTextOf).
using FailureText = std::function<QString(const db::Error &error)>;

// Runs `command`; answers true when it ended normally. A failure is logged,
// told with `describe` (a configuration error with its own Korean message),
// a wait cursor the command left set is taken back, and false is answered.
bool RunCommand(const std::function<void()> &command, const FailureText &describe = {});

// The slot that runs `method` of `object` as one command.
template <typename T>
auto Command(T *object, void (T::*method)(), FailureText describe = {})
{
    return [object, method, describe] { RunCommand([object, method] { (object->*method)(); }, describe); };
}
