#pragma once
// Messages to the user from code that has no window of its own.
//
// The GUI-free core reports failures and asks questions through this hook;
// the program installs a handler that shows a message box, tests install one
// that records or answers. Without a handler, messages go to the log and
// questions are answered "no", so nothing destructive happens unattended.

#include <QString>

#include <functional>

enum class MsgKind { Info, Confirm, Warning };

// Returns true when the user confirmed (Confirm) or acknowledged (others).
using MessageHandler = std::function<bool(MsgKind kind, const QString &text, const QString &caption)>;

// Installs `handler` and returns the one it replaces.
MessageHandler SetMessageHandler(MessageHandler handler);
bool UserMessage(MsgKind kind, const QString &text, const QString &caption = QString());

// The dynamic property of a top-level window that gives way to a message box:
// such a window (the stay-on-top wait window) is hidden before a box shows,
// so the work's reason for stopping is never drawn behind it.
inline constexpr char kGivesWayToMessages[] = "kelmorGivesWayToMessages";

// The short tone that announces some failures.
using BeepHandler = std::function<void(int hz, int ms)>;
BeepHandler SetBeepHandler(BeepHandler handler);
void Beep(int hz = 0, int ms = 0);
