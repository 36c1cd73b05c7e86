#pragma once
// Folder and file names joined into one path. Folders come from the user
// (a folder picker gives no final separator), from the configuration file
// (Windows form with "\") or from the program (ending in "/"); every join of
// a folder and a file name goes through here so none of them can lose or
// double the separator.

#include <QString>

// `folder` followed by `name` with exactly one separator between them: the
// folder's own final "/" or "\" when it has one, else "\" for a folder
// written with "\" only, else "/". An empty folder gives `name` as it is.
// Plain text work: a name such as ":x" or "/x" stays inside the folder's
// text (no resource or absolute path is ever taken from the name).
QString JoinPath(const QString &folder, const QString &name);
