#pragma once
// The connections the main window opens at start and closes at the end,
// those of the work data module (dMf: the work database) and of the
// base-data module (dBMf: the base database, opened on first use by the
// windows that need it, and its own connection to the work database).
// Without the modules they do nothing, and connecting the work database
// fails.

#include <functional>

// Connects the work database with the installation's log-in when it is not
// connected yet. Throws db::Error.
void ConnectWorkDb();
bool WorkDbConnected();
// Closes the base-data module's connections when they are open (the base
// database opens again on first use).
void DisconnectBaseDb();
// The end of a run, in this order: the base database, the base-data
// module's work connection, the work database. `progress` hears 60 before
// the base-data module and 80 before the work database.
void CloseDatabases(const std::function<void(int)> &progress = {});
