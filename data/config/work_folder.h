#pragma once
// The document folder: where the open and save dialogs start, kept as
// [작업폴더] wPath of a configuration file.

#include <QString>

// The document folder stored in `iniName` (with a trailing "/"). When none is
// stored (or the stored one is no absolute path on this system), the data
// folder + "Work/" is stored and used. A missing folder is created with its
// parents; when that fails the data folder + "Work/" is returned without
// storing or creating it.
QString GetWorkFolder(const QString &iniName);

// Makes the folder of `fileName` (relative names against the current
// directory) the document folder: creates it when missing, makes it the
// current directory and stores it in `iniName`. Raises FolderError when it
// cannot be made current, IniWriteError when it cannot be stored.
void SaveWorkFolder(const QString &fileName, const QString &iniName);
