#pragma once
// Small questions to the system that need neither a window nor a database.

#include <QString>

// The name of this computer (its host name); empty when it cannot be read.
QString ReadComputerName();

// Waits at least `ms` milliseconds while events keep being processed: 10 ms
// sleeps, each followed by the pending events. Any event handler may run
// inside it, so callers use it only where no state of theirs is half changed.
void WaitMs(int ms);
