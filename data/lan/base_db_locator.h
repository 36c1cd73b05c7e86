#pragma once
// Finding the base database at start and after a settings change, the LAN
// reset and the settings dialog's server-path step.
//
// The decision reads [서브PC] fSerDv of the own configuration file: the own
// file means local mode; another file (the server PC's) means LAN mode, in
// which the server's [서브PC] PCIP and [작업폴더] dBase give the connection
// path and a host-name lookup checks the address. The lookup runs
// asynchronously; its result arrives on the thread of the locator, through
// the event loop.
//
// Program-wide values set here: DlgTag, LanMode, ServerIp, BaseDbPath,
// CaptionAdjust.

#include <QObject>
#include <QString>

#include <functional>

class QHostInfo;

// Messages of this unit, as the user sees them.
inline const QString SubConnectFailedMsg = QStringLiteral("서브연결에 실패했습니다.");
inline const QString ServerNotRunningMsg = QStringLiteral(" 서브 컴퓨터에 Firebird Server가 작동하지 않고 있습니다.");
inline const QString LanResetConfirmMsg = QStringLiteral("네트워크 환경을 초기화 합니다.");
inline const QString LanResetDoneMsg = QStringLiteral("네트워크 환경을 초기화 했습니다.");

// CaptionAdjust for a system caption of `captionHeight` pixels: 6 under 22, else 0.
uint8_t CaptionAdjustFor(int captionHeight);

class BaseDbLocator : public QObject {
    Q_OBJECT
public:
    explicit BaseDbLocator(QObject *parent = nullptr);
    ~BaseDbLocator() override;

    // Closes the base-database connection when it is open (it opens again on
    // first use). Set by the owner of the connection.
    std::function<void()> disconnectBaseDb;

    // Sleeps `pauseMs`, sets DlgTag to 0, closes the base database, decides
    // local or LAN mode and sets LanMode, ServerIp, BaseDbPath and
    // CaptionAdjust. In LAN mode BaseDbPath lacks its file part until the
    // lookup succeeds; a lookup still running from an earlier call is
    // dropped. Emits located() at the end (the owner starts its start-up
    // timer there) and lookupFinished() when a lookup ends.
    void locate(int pauseMs, int captionHeight);

    bool lookupPending() const { return m_lookupId >= 0; }

Q_SIGNALS:
    void located();
    void lookupFinished(bool succeeded);

private:
    void lookupDone(const QHostInfo &info);
    void finishLookup(bool succeeded);

    int m_lookupId = -1;     // the lookup under way; 0 for an empty name, -1 none
    QString m_prefix;        // BaseDbPath while it runs
    QString m_serverFolder;
};

// The result of the server's host-name lookup for the location that set
// BaseDbPath to `lanPrefix`. Success completes BaseDbPath with the database
// file; failure shows "서브연결에 실패했습니다." and switches the running
// program to the local base database (the configuration file is not
// changed). Nothing happens when the program left that location meanwhile.
void ApplyLookupResult(bool succeeded, const QString &lanPrefix, const QString &serverFolder);

// What the LAN reset did.
enum class LanResetOutcome { Refused, Cancelled, Done, Failed };

// The LAN reset command. `busy` (a main-button action is under way or the
// base-data window is open): a beep and nothing else. Otherwise, after the
// user confirmed: closes the base database, writes the local setting into
// the own configuration file ([서브PC] pName and [설치PC] lName "nonsetup",
// [작업폴더] dBase and [서브PC] fSerDv the own file, [자료선택] choice 0) and
// switches to the local base database. A configuration file that cannot be
// written is reported and left as it was (Failed; the running program is
// local all the same).
LanResetOutcome LanReset(bool busy, const std::function<void()> &disconnectBaseDb);

// The server-path step of the settings dialog: closes the base database,
// decides the mode from the field's text (ChooseServerPath) and stores it
// ([서브PC] fSerDv; in local mode [작업폴더] dBase as well), then sets
// DlgTag to 99 so that the base database is located again. Raises
// IniWriteError when the configuration file cannot be written.
void ApplyServerPathField(const QString &fieldText, const std::function<void()> &disconnectBaseDb);
