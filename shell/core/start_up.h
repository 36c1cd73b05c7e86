#pragma once
// What the main window does when it is first shown and when its start-up
// timer fires, as steps without windows: the removable-drive refusal, the
// configuration file, the Temp folder, the work and base databases from
// their templates, this PC's entries in the configuration file, the texts of the start-up
// failures, and the two outside starts of the main window (home page,
// download program).

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>

inline const QString RemovableDriveMsg = QStringLiteral("이동용 디스크에서는 프로그램을 실행할 수 없습니다");
inline const QString PreparingText = QStringLiteral("Kelmor소프트 견적관리 프로그램을 준비중입니다. 잠시만...");
inline const QString ClosingText = QStringLiteral("프로그램을 종료하고 있습니다. 잠시만...");
inline const QString QuitConfirmMsg = QStringLiteral(" 작업을 종료하겠습니까 ??");

// ---- Removable drive ----------------------------------------------------------

// Whether the block device `major`:`minor` is removable, from the kernel's
// device tree under `sysRoot` ("/sys"): a partition answers for its disk.
// False when the tree does not know the device.
bool BlockDeviceRemovable(const QString &sysRoot, unsigned major, unsigned minor);
// Whether the file system holding `path` lies on a removable disk (a file
// system without a block device, such as a network or memory file system,
// is not removable).
bool OnRemovableDrive(const QString &path, const QString &sysRoot = QStringLiteral("/sys"));

// ---- Show steps ---------------------------------------------------------------

struct StartUpReport {
    bool wroteDefaults = false;   // a first start: the configuration file was new
    bool copiedWorkDb = false;    // the work database was made from its template
    bool copiedBaseDb = false;    // the base database was made from its template
    // Korean texts of steps that failed (the program goes on without them; a
    // missing work database shows up as the connection failure later).
    QStringList problems;
};

// The steps that prepare the data folder, in order: the first-start
// configuration file when none exists, the Temp folder, the work database
// and the base database from their templates when missing, then this PC's
// name, its addresses and the configuration file's own path written into
// the configuration file. Nothing that is there is replaced.
StartUpReport PrepareDataFolder(const QDate &today);

// ---- Timer step ---------------------------------------------------------------

// The message after the work database could not be connected; the server
// wording in LAN mode.
QString WorkDbFailedMessage(bool lanMode);

// ---- Outside starts -----------------------------------------------------------

// The home page to open in the desktop's browser: an absolute http or https
// address; an empty URL for an empty setting or any other kind of address.
QUrl HomePageUrl(const QString &setting);

struct DownloadProgram {
    QString path;   // the program to start; empty when nothing is to start
    QString error;  // Korean text when the setting cannot be used
};
// The program of the download button: a bare file name in the program folder
// (no folder part, not "." or ".."), existing and executable. An empty
// setting starts nothing and says nothing.
DownloadProgram ResolveDownloadProgram(const QString &setting);
