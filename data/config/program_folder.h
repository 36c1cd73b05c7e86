#pragma once
// The program folder: where `JaxoNCfg.ini`, `DbData`, `Temp`, `Work` and the
// program's own libraries live. It is one setting: the environment variable
// JAXO_HOME, when set, overrides the folder of the running executable. Tests
// point it at a temporary folder of their own.

#include <QString>

// The program folder as an absolute path ending in "/".
QString ProgramFolder();
// A path inside the program folder; `relative` may use "\" or "/".
QString ProgramPath(const QString &relative);
// The transfer file "TmPeople.Tmp" through which every mover of rows and
// breakdown lines carries what it cut: one file, in the program's Temp
// folder, whatever the current folder of the process.
QString TransferFilePath();
// The embedded database engine's lock folder for this program folder (no
// trailing "/"). Two processes that open one database file with different
// lock folders do not see each other's locks and corrupt it, so every
// process that works on this folder's databases uses this one.
QString EngineLockFolder();
