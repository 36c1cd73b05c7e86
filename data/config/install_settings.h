#pragma once
// Settings the installation provides and no program builds in: the Firebird
// log-in, the Firebird server program, the maker's web server, the home page
// and the program of the download button.
//
// They come from the installation file "JaxoInstall.conf" in the program
// folder, a UTF-8 text of "key = value" lines; blank lines and lines starting
// with "#" or ";" are ignored, key names ignore case:
//
//   DbUser          = SYSDBA                       (the default when missing)
//   DbPassword      = ...
//   FirebirdServer  = /usr/sbin/fbguard            (Firebird server program)
//   WebServer       = https://update.example.com/  (help pages, update package)
//   HomePage        = https://www.example.com/
//   DownloadProgram = RemoteHelp                   (file in the program folder)
//
// All are empty when missing, except DbUser. The password is a secret: it is
// taken from the file only when no one but the file's owner may read it
// (chmod 600); otherwise it is ignored and `problems` says why. The Firebird
// client's own environment variables ISC_USER and ISC_PASSWORD, when set,
// take precedence over the file. The password is never written to
// `JaxoNCfg.ini` or shown.

#include <QString>
#include <QStringList>

inline const QString InstallFileName = QStringLiteral("JaxoInstall.conf");

struct InstallSettings {
    QString dbUser = QStringLiteral("SYSDBA");
    QString dbPassword;
    QString firebirdServerPath;
    QString webServerUrl;
    QString homePageUrl;
    QString downloadProgram;
    // Korean texts for the user: why the file or a value of it was not used.
    QStringList problems;
};

// Reads the installation file of the program folder and the environment.
InstallSettings ReadInstallSettings();
