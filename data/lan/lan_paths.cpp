/*
 * Splits and joins the path texts of LAN mode; the functions keep no state and work on their
 * arguments alone. The server's two settings become a host and a folder, which join into the
 * connection path, and text typed in the dialog becomes the value to store. The folder keeps its
 * closing separator, because prefix and file part are joined with nothing between them.
 */
#include "lan_paths.h"

#include "cp949.h"

namespace {

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// Only Latin letters fold: the bytes of Hangul names always compare exactly.
QString latinLower(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return r;
}

} // namespace

bool IsLanSetting(const QString &fSerDv, const QString &ownIniPath)
{
    return latinLower(fSerDv) != latinLower(ownIniPath);
}

QString ServerFolderPart(const QString &dBase)
{
    const QString t = rightTrimmed(dBase);
    const qsizetype cut = std::max(t.lastIndexOf(u'\\'), t.lastIndexOf(u'/'));
    return cut < 0 ? QString() : t.left(cut + 1);
}

QString ServerHostPart(const QString &pcip)
{
    return pcip.section(u' ', 0, 0, QString::SectionSkipEmpty).trimmed();
}

QString LookupNameOf(const QString &hostPart)
{
    return hostPart.section(u'/', 0, 0);
}

QString LanBaseDbPrefix(const QString &hostPart, const QString &serverFolder)
{
    return hostPart + u':' + serverFolder;
}

QString LanBaseDbFilePart(const QString &serverFolder)
{
    if (serverFolder.endsWith(u'\\')) {
        QString part = BaseDbRelativePath;
        return part.replace(u'/', u'\\');
    }
    return BaseDbRelativePath;
}

QString NetworkIniPath(const QString &text)
{
    // Positions count CP949 bytes from 1. No
    // trail byte of a double-byte character is a "\", so a "\" found at a
    // byte position always starts a character there.
    auto backslashAt = [&text](int pos1) {
        if (pos1 < 1) return false;
        const int i = cp949::indexAtWidth(text, pos1 - 1);
        // The width test rejects a position inside a double-byte character: in "HOST\가\" position
        // 7 is the second byte of the folder name, so that folder is not taken for a one-byte one.
        return i < text.size() && cp949::width(text.left(i)) == pos1 - 1 && text.at(i) == u'\\';
    };
    const qsizetype first = text.indexOf(u'\\');
    const int p = first < 0 ? cp949::width(text) + 1 : cp949::width(text.left(first)) + 1;
    // For HOST\c\Prog\x.ini p is 5: position 7 holds a "\" and 9 does not, so "\c" is dropped.
    // HOST\c\d\x.ini has one at 9 too and stays whole.
    if (backslashAt(p + 2) && !backslashAt(p + 4))
        return QStringLiteral("\\\\") + text.left(first) + text.mid(cp949::indexAtWidth(text, p + 1));
    return QStringLiteral("\\\\") + text;
}

ServerPathChoice ChooseServerPath(const QString &fieldText, const QString &ownIniPath)
{
    const QString t = rightTrimmed(fieldText);
    if (t.trimmed().isEmpty() || !IsLanSetting(t, ownIniPath)) return {false, ownIniPath};
    if (t.startsWith(QStringLiteral("\\\\"))) return {true, NetworkIniPath(t.mid(2))};
    return {true, t};
}
