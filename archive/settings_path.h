#pragma once
// Paths as the configuration file and the hand-over store give them, made
// paths of this system.

#include <QString>

// "\" separates folders and a drive letter ("C:") stands for the root; a
// relative path stays relative to the current folder.
QString LocalPath(const QString &path);
