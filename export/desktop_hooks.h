#pragma once
// The export hooks of the running program: the wait bar of the wait window,
// the default printer of the system.

// Installs them for every later export (called once at start).
void InstallExportHooks();
