#pragma once
// Text rules of LAN mode: which configuration file names the base database,
// how the server's settings turn into a connection path, and how a server
// path typed in the settings dialog is stored.
//
// A LAN client reaches the server's base database through the Firebird
// server of that PC, in the client library's TCP form "host:path" (or
// "host/port:path"), where path is the database file as the server PC sees
// it.

#include <QString>

// The base database inside a data folder (this installation's own is
// LocalBaseDbPath()).
inline const QString BaseDbRelativePath = QStringLiteral("DbData/JAXOWDATA.GDB");

// LAN mode holds when [서브PC] fSerDv names another file than this
// installation's own configuration file; Latin letters compare without case.
bool IsLanSetting(const QString &fSerDv, const QString &ownIniPath);

// The server's data folder from its [작업폴더] dBase: the right-trimmed
// text up to and including its last "\" or "/"; empty when it has none.
QString ServerFolderPart(const QString &dBase);

// The host part of the connection path from the server's [서브PC] PCIP, a
// list of addresses each followed by a blank: the first entry as it stands
// (it may carry a Firebird port, "192.168.0.5/3051"); empty when none.
QString ServerHostPart(const QString &pcip);

// The name to look up for a host part: without a "/port" suffix.
QString LookupNameOf(const QString &hostPart);

// The connection path while the lookup runs: host + ":" + server folder.
QString LanBaseDbPrefix(const QString &hostPart, const QString &serverFolder);
// The database file part added once the lookup succeeded, in the separator
// style of the server folder ("DbData\JAXOWDATA.GDB" after a folder ending in "\").
QString LanBaseDbFilePart(const QString &serverFolder);

// Turns a server path typed in the settings dialog, less its leading "\\"
// (HOST\share\folder\JaxoNCfg.ini), into the form stored in [서브PC]
// fSerDv: "\\" + the text, except that a one-character component right
// after the host name is dropped when the component after it is longer than
// one character (HOST\c\Prog\JaxoNCfg.ini becomes \\HOST\Prog\JaxoNCfg.ini).
QString NetworkIniPath(const QString &text);

// What the settings dialog's server-path field selects.
struct ServerPathChoice {
    bool lanMode = false;
    // The value for [서브PC] fSerDv.
    QString fSerDv;
};
// A blank field selects local mode; a field naming the own file (in any
// letter case) too. Otherwise LAN mode: a network path "\\HOST\..." is
// stored through NetworkIniPath; a path of this system (the server's folder
// mounted here) is stored as it stands.
ServerPathChoice ChooseServerPath(const QString &fieldText, const QString &ownIniPath);
