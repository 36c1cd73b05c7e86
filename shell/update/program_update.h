#pragma once
// The program update command: hands over to the updater what to install,
// fetches the update package from the maker's web server into the program
// folder and, once a complete package is there, closes the program and
// starts the updater.
//
// Only http and https addresses are fetched, at most kMaxPackageDownload
// bytes. The package is written under a temporary name and takes its own
// name only after it arrived whole and passed the zip layer's archive check
// (every entry a plain file inside the program folder, readable with a
// matching checksum, the whole within the unpacked-size limit); a failed or
// damaged download leaves any earlier package untouched, never reaches the
// updater, and the user is told why. Nothing of the package is run by this
// program.

#include <QString>

#include <functional>

#include <QtGlobal>

inline const QString UpdatePackageName = QStringLiteral("JaxoNetUp.zip");
inline const QString UpdateProgramExeName = QStringLiteral("JaxoWnt.exe");
inline const QString UpdaterExeName = QStringLiteral("UpDate.exe");

// Messages of the command.
inline const QString UpdateConfirmMsg = QStringLiteral("실행 파일을 Kelmor 서브에 있는 최신 파일로 패치합니다.");
inline const QString NoInternetMsg = QStringLiteral("인터넷에 연결되지 않았습니다.");
inline const QString DownloadingMsg = QStringLiteral("업그레이드 파일을 다운받고 있습니다. 잠시만...");
inline const QString ClosingForUpdateMsg = QStringLiteral("파일 패치를 위해 프로그램을 잠시 종료합니다....");

// The largest package the command downloads.
inline constexpr qint64 kMaxPackageDownload = qint64(100) << 20;

// The end of a download: ok, or why not (Korean, ready to show).
struct DownloadResult {
    bool ok = false;
    QString error;
};

// True for an http or https address with a host.
bool IsWebAddress(const QString &url);
// The package's address under the web server's address (one "/" between).
QString UpdatePackageUrl(const QString &webServer);

// True when the server of `url` answered a request for it (any HTTP status);
// asks past caches. False for an address that is not http/https.
bool InternetReachable(const QString &url);
// Fetches `url` into `fileName`: false on any failure (not http/https, no
// answer, an HTTP error status, a transfer cut short, a file over
// kMaxPackageDownload bytes, a file that cannot be written); `fileName` is
// then unchanged.
bool DownloadFile(const QString &url, const QString &fileName);
// As DownloadFile, and the file must also pass CheckPackage before it takes
// its name.
DownloadResult DownloadPackage(const QString &url, const QString &fileName);
// The package at `path` checked as the updater will unpack it: at least one
// file, and the zip layer's archive check within kPackageMaxBytes.
DownloadResult CheckPackage(const QString &path);

// The hand-over: the store's fInifile, [ZipList] ZipName, ExeName and
// Tempday := `lastDay` of the configuration file, then the store's exefile.
// A store that cannot be written is skipped; a configuration file that
// cannot be written raises IniWriteError.
void WriteUpdateHandOver(const QString &lastDay);

// The updater in the program folder (the ".exe" name when that file exists,
// else the same name without it).
QString UpdaterProgramPath();

// What the command needs of the program around it.
struct ProgramUpdateHost {
    QString webServer;                                   // the installation's setting
    std::function<bool(const QString &)> confirm;         // ConfirmMsg
    std::function<void(const QString &)> inform;          // InfoMsg
    std::function<void(const QString &)> showWait;        // ShowWaitBar with the command's colour
    std::function<void()> hideWait;                       // HideWait
    std::function<void()> shrinkAndClose;                 // Tmainf.ShrinkAndClose
    std::function<bool(const QString &path)> startUpdater;  // starts a program without a shell
    // Where the package goes; the program folder's JaxoNetUp.zip when empty.
    QString packagePath;
};

enum class UpdateOutcome { Declined, NoInternet, HandOverFailed, DownloadFailed, Started, UpdaterMissing };

// `StartProgramUpdate`: the hand-over, the download and, on success, the
// close and the updater's start.
UpdateOutcome StartProgramUpdate(const QString &lastDay, const ProgramUpdateHost &host);
// The button's command: confirmation, reachability test, then
// StartProgramUpdate with the date of `JaxoNUpdt.ini`.
UpdateOutcome RunProgramUpdate(const ProgramUpdateHost &host);
