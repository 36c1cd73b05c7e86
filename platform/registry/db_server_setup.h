#pragma once
// The entries that let this PC's Firebird server start with the system and
// be reached from the LAN, kept in line with the path of the server program.
//
// They are only recorded in the program's own store (registry.h): nothing
// here starts a service or opens a port of the firewall.

#include "registry.h"

#include <QList>
#include <QString>

struct RegistryEntry {
    QString key;   // below HKEY_LOCAL_MACHINE
    QString name;
    QString data;
    bool operator==(const RegistryEntry &) const = default;
};

// The server program's installation folder: its path without the last two
// parts ("...\Firebird_2_5\bin\fbserver.exe" gives "...\Firebird_2_5"); "\"
// and "/" both separate. Empty when the path has no folder above its own.
QString DbServerInstallFolder(const QString &serverExe);

// The wanted entries for `serverExe` (surrounding blanks ignored): the
// default instance (when the installation folder is known), the start entry
// and the firewall entry for TCP port 3050 (when the folder is known). Empty
// for an empty path.
QList<RegistryEntry> DbServerEntries(const QString &serverExe);

// Makes the store hold the wanted entries, writing only those that are
// missing or differ; an entry that cannot be written is skipped. On the Vista
// family only the old start entry is removed. Returns the number of changes.
int SetupDbServer(Registry &registry, const QString &serverExe, bool vistaFamily);
int SetupDbServer(const QString &serverExe, bool vistaFamily = false);

inline constexpr char16_t kDbServerInstanceKey[] = u"\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
inline constexpr char16_t kDbServerRunKey[] = u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\run";
inline constexpr char16_t kDbServerFirewallKey[] =
    u"\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\StandardProfile\\GloballyOpenPorts\\List";
