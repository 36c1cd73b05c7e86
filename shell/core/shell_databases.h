#pragma once
// The connections the main window opens at start and closes at the end: the
// work data module's connection to the work database and the base-data
// module's two connections (the base database, opened on first use by the
// windows that need it, and its own connection to the work database). They
// act on the shared connection objects the data modules own; without one
// they do nothing (and connecting the work database fails).

#include <functional>

// Connects the work database with the installation's log-in when it is not
// connected yet. Throws db::Error.
void ConnectWorkDb();
bool WorkDbConnected();
// Closes the base database when it is open (it opens again on first use).
void DisconnectBaseDb();
// The end of a run, in this order: the base database, the base-data
// module's work connection, the work database. `progress` hears 60 before
// the base-data module and 80 before the work database.
void CloseDatabases(const std::function<void(int)> &progress = {});
