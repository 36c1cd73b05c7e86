/*
 * Turns Windows-style paths into local ones: "C:\data" and "C:data" both become "/data".
 */
#include "settings_path.h"

QString LocalPath(const QString &path)
{
    QString p = path;
    if (p.size() >= 2 && p.at(1) == u':' && p.at(0).isLetter()) {
        p = p.mid(2);
        if (!p.startsWith(u'\\') && !p.startsWith(u'/')) p.prepend(u'/');
    }
    p.replace(u'\\', u'/');
    return p;
}
