#pragma once
// Key-by-key access to configuration files. Each call reads the file, and a
// write rewrites it whole and safely (IniFile::save), so several programs of
// one installation can share the file without holding it open.
//
// `fileName` is relative to the data folder ("JaxoNCfg.ini"); an absolute
// path (another installation's file in LAN mode) is used as it stands. "\"
// and "/" both separate folders.

#include <QString>

#include <functional>

class IniFile;

// The full path behind a configuration file name: an absolute name as it
// is; the update note in the program folder; any other in the data folder.
QString IniFilePath(const QString &fileName);

// The trimmed value; `defaultValue` when the file, the section or the key is
// missing or the file cannot be read.
QString ReadIniStr(const QString &fileName, const QString &section, const QString &key,
                   const QString &defaultValue);
// True when the file holds `section` (a file that cannot be read holds none).
bool HasIniSection(const QString &fileName, const QString &section);
// The value as a decimal integer; `defaultValue` also when it is not one.
int ReadIniInt(const QString &fileName, const QString &section, const QString &key, int defaultValue);

// Store a value, adding the key, the section or the file when missing.
// Raise IniWriteError when the file cannot be written; it is then unchanged.
void WriteIniStr(const QString &fileName, const QString &section, const QString &key, const QString &value);
void WriteIniInt(const QString &fileName, const QString &section, const QString &key, int value);

// Several changes in one rewrite of the file (same failure rule as above).
void UpdateIni(const QString &fileName, const std::function<void(IniFile &)> &change);
