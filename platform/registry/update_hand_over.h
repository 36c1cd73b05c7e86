#pragma once
// What the estimating program hands over to the updater in the store
// (registry.h), beside the [ZipList] section of the configuration file.

#include "registry.h"

#include <QString>

inline constexpr char16_t kUpdateHandOverKey[] = u"\\SOFTWARE\\KelmorSft\\ZipList";
// The configuration file's name, relative to the updater's folder.
inline constexpr char16_t kUpdateIniFileValue[] = u"fInifile";
// The full path of the estimating program (the updater stops it if it runs).
inline constexpr char16_t kUpdateExeFileValue[] = u"exefile";

struct UpdateHandOver {
    QString iniFile;
    QString exeFile;
};

// Writes one hand-over value, creating the key when missing; false when the
// store cannot be written (the caller carries on without a message).
bool WriteUpdateHandOverValue(Registry &registry, const char16_t *name, const QString &value);
bool WriteUpdateHandOverValue(const char16_t *name, const QString &value);

// Opens the key with creation allowed and reads both values; a value that
// is missing (or a key that cannot be opened) reads as empty text.
UpdateHandOver ReadUpdateHandOver(Registry &registry);
UpdateHandOver ReadUpdateHandOver();
