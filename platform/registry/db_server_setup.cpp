/*
 * Derives the registry entries for the database server from the path of its program and brings the
 * store into line with them. DbServerEntries builds the wanted list with the help of
 * DbServerInstallFolder, and SetupDbServer compares each entry with the store and writes the
 * differences. The Vista branch skips the list and the path altogether.
 */
#include "db_server_setup.h"

namespace {

// Index of the last separator before `end` (exclusive), or -1.
qsizetype lastSeparator(const QString &path, qsizetype end)
{
    for (qsizetype i = end - 1; i >= 0; --i) {
        if (path.at(i) == u'\\' || path.at(i) == u'/') return i;
    }
    return -1;
}

QString trimmedPath(const QString &serverExe)
{
    // Trailing separators would otherwise count as an empty last part; a path of a single
    // separator is kept.
    QString p = serverExe.trimmed();
    while (p.size() > 1 && (p.endsWith(u'\\') || p.endsWith(u'/'))) p.chop(1);
    return p;
}

} // namespace

QString DbServerInstallFolder(const QString &serverExe)
{
    const QString p = trimmedPath(serverExe);
    // For "/opt/fb/bin/fbserver" the program separator is at 11 and the one before "bin" at 7,
    // which leaves "/opt/fb".
    const qsizetype programSep = lastSeparator(p, p.size());
    if (programSep < 0) return QString();
    const qsizetype binSep = lastSeparator(p, programSep);
    if (binSep < 0) return QString();
    const QString folder = p.left(binSep);
    // A drive or the file-system root is no installation folder.
    const qsizetype nameSep = lastSeparator(folder, folder.size());
    // "C:\bin\x.exe" leaves "C:" with no separator, and "/bin/x" leaves an empty folder; both are
    // refused.
    if (nameSep < 0 || nameSep == folder.size() - 1) return QString();
    return folder;
}

QList<RegistryEntry> DbServerEntries(const QString &serverExe)
{
    const QString exe = trimmedPath(serverExe);
    if (exe.isEmpty()) return {};
    const QString folder = DbServerInstallFolder(exe);
    // Without a separator the search gives -1, so the +1 starts at 0 and an empty folder yields an
    // empty name.
    const QString folderName = folder.mid(lastSeparator(folder, folder.size()) + 1);

    QList<RegistryEntry> entries;
    if (!folder.isEmpty())
        entries.append({QString::fromUtf16(kDbServerInstanceKey), QStringLiteral("DefaultInstance"), folder});
    entries.append({QString::fromUtf16(kDbServerRunKey), QStringLiteral("InterBaseServer"), exe + QStringLiteral(" -a -n")});
    if (!folder.isEmpty())
        entries.append({QString::fromUtf16(kDbServerFirewallKey), QStringLiteral("3050:TCP"),
                        QStringLiteral("3050:TCP:*:Enabled:") + folderName});
    return entries;
}

int SetupDbServer(Registry &registry, const QString &serverExe, bool vistaFamily)
{
    const QString runKey = QString::fromUtf16(kDbServerRunKey);
    if (vistaFamily) {
        const QString name = QStringLiteral("InterBaseServer");
        // deleteValue also succeeds for a value that never existed, so this test keeps such a run
        // from being counted as a change.
        if (!registry.valueExists(RegRoot::LocalMachine, runKey, name)) return 0;
        return registry.deleteValue(RegRoot::LocalMachine, runKey, name) ? 1 : 0;
    }
    int changes = 0;
    for (const RegistryEntry &e : DbServerEntries(serverExe)) {
        // A missing value or one of integer type reads as nullopt, which never equals the wanted
        // text, so it is written.
        if (registry.readString(RegRoot::LocalMachine, e.key, e.name) == e.data) continue;
        if (registry.writeString(RegRoot::LocalMachine, e.key, e.name, e.data)) ++changes;
    }
    return changes;
}

int SetupDbServer(const QString &serverExe, bool vistaFamily)
{
    Registry registry;
    return SetupDbServer(registry, serverExe, vistaFamily);
}
