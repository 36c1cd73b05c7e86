#pragma once
// The window side of the update command.

#include "program_update.h"

class QWidget;

// The text colour of the command's wait bars.
inline constexpr unsigned kUpdateWaitTextRgb = 0x1A1B16;  // RGB(26, 27, 22)

// The visual close before the updater starts: a wait bar, the window
// shrinking by 3 pixels a step until it has no width, then its close
// (which runs its own close sequence).
void ShrinkAndClose(QWidget *window);

// The command wired to the program's message boxes, wait bar, the
// installation's web server address and `mainWindow`'s ShrinkAndClose.
ProgramUpdateHost DefaultProgramUpdateHost(QWidget *mainWindow);
