/*
 * Joins paths as plain text, stripping the name's leading separators first.
 */
#include "file_paths.h"

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty()) return name;
    QString rest = name;
    while (rest.startsWith(u'/') || rest.startsWith(u'\\')) rest.remove(0, 1);
    if (folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + rest;
    // A folder mixing both separators, or having neither, gets "/".
    const QChar sep = folder.contains(u'\\') && !folder.contains(u'/') ? QChar(u'\\') : QChar(u'/');
    return folder + sep + rest;
}
