#pragma once
// Two folders, kept apart so that no build, update or clean ever touches
// what the user entered:
//
// - The program folder: the program, its libraries and tools, the fonts and
//   the templates the build makes ("jaxotmp.dll", "Templates/JAXOWDATA.GDB").
//   It is the folder of the running executable, wherever it was built or
//   installed; an update replaces what is in it. JAXO_PROGRAM_DIR, when set,
//   names another one (a test binary lives apart from the program).
// - The data folder: the user's own "JaxoNCfg.ini", "DbData", "Temp",
//   "Work", "BakUp" and "JaxoReg.json". JAXO_HOME, when set, names it;
//   otherwise it is "jaxo" in the user's data folder of the desktop's base
//   directories ($XDG_DATA_HOME, by default ~/.local/share). A start fills
//   it from the program folder's templates where a file is missing and never
//   replaces one that is there.

#include <QString>

// The program folder as an absolute path ending in "/".
QString ProgramFolder();
// A file of the program folder; `relative` may use "\" or "/".
QString ProgramPath(const QString &relative);

// The data folder as an absolute path ending in "/".
QString DataFolder();
// A path inside the data folder; `relative` may use "\" or "/".
QString DataPath(const QString &relative);
// The data folder of a user whose environment holds `xdgDataHome` and
// `home`: "jaxo" under $XDG_DATA_HOME when that is an absolute path (the
// base directories ignore a relative one), else under `home`/.local/share.
// Ends in "/".
QString UserDataFolder(const QString &xdgDataHome, const QString &home);

// A first start's copy of a template into the data folder: when `target` is
// missing, copies `templatePath` to it (making its folders first), for the
// user alone to read and write. A file that is there is never touched. True
// when `target` exists afterwards.
bool CopyTemplateIfMissing(const QString &templatePath, const QString &target);

// The base database's template in the program folder, relative to it.
inline const QString BaseDbTemplateName = QStringLiteral("Templates/JAXOWDATA.GDB");

// The transfer file "TmPeople.Tmp" through which every mover of rows and
// breakdown lines carries what it cut: one file, in the data folder's Temp,
// whatever the current folder of the process.
QString TransferFilePath();
// The embedded database engine's lock folder for this data folder (no
// trailing "/"). Two processes that open one database file with different
// lock folders do not see each other's locks and corrupt it, so every
// process that works on this folder's databases uses this one.
QString EngineLockFolder();
