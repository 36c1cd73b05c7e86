#pragma once
// The edge of a window's command: whatever the command throws stops there.
//
// Every event handler of the program that reaches the database or files runs
// its work through RunCommand, so no exception leaves a handler: the failure
// is told in Korean (failure_report.h) and the window stays as it is, with
// the values the user typed.

#include "failure_report.h"

#include <functional>

// Runs `command`; answers true when it ended normally. On a failure the wait
// cursors the command set and left are taken back (a cursor set before it,
// by an outer command, stays), `beforeTelling` runs, the failure is told
// with `describe`, and false is answered.
bool RunCommand(const std::function<void()> &command, const FailureText &describe = {},
                const std::function<void()> &beforeTelling = {});

// The slot that runs `method` of `object` as one command.
template <typename T>
auto Command(T *object, void (T::*method)(), FailureText describe = {})
{
    return [object, method, describe] { RunCommand([object, method] { (object->*method)(); }, describe); };
}
