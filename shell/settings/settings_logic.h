#pragma once
// What the settings dialog does, without its window: the values it shows,
// the saving of the company data and price settings (the base database's
// PUSER row and the configuration file), the backup folder, the backup and
// restore hand-over to the archive library and the reset of base data.
// Messages go through the utility library's message hook.

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class BaseConnection;

// Field widths in code-page-949 bytes.
struct CfgWidths {
    static constexpr int Sangho = 26, Name = 10, Tel = 15, Uptea = 20, Upjog = 30, Sano = 12, Addr = 60;
    static constexpr int Mem = 45, Cost = 10, KindText = 4;
};

// Help page numbers of the tabs, in the order of the tabs.
inline constexpr std::array<int, 4> CfgHelpPages = {1, 3, 4, 5};
inline QString CfgHelpPage(int tabIndex)
{
    return QStringLiteral("cfgshet%1.htm").arg(CfgHelpPages.at(size_t(tabIndex)));
}

// The values of the dialog's fields, as the user sees them.
struct CfgFields {
    QString sangho, name, tel, uptea, upjog, sano, addr;  // tel in its edit form
    std::array<QString, 5> mem;                           // nameplate lines, blanks as blanks
    QString acost, bcost, ccost;
    int kind = 0;                                         // index of the price-kind list
    QString subDrve;                                      // server path
    QString backupPath;                                   // backup folder
};

// The fields from the configuration file (empty defaults, except the three
// price-source names, the own file's path for the server path and the
// data folder's BakUp/ for the backup folder).
CfgFields ReadCfgFields();

// The entries of the price-kind list: the three source names, then
// "최저단가" and "최고단가".
QStringList PriceKindEntries(const QString &a, const QString &b, const QString &c);

// Messages of the dialog.
inline const QString SaveFailedMsg = QStringLiteral("저장에 실패했습니다. 다시 시도해 주세요.");
inline const QString SaveFailedCaption = QStringLiteral("저장실패");
inline const QString NoBackupArchiveMsg = QStringLiteral("복구할 백업파일이 존재하지 않습니다.");
inline const QString RestoreConfirmMsg = QStringLiteral(
    "작업내용을 확인하시기바랍니다.\n\n[백업파일복구]를 선택했습니다.\n\n원하시는 작업이 맞습니까??");
inline const QString RestoreConfirmAgainMsg = QStringLiteral(
    " 한 번 더 확인 하시기 바랍니다. 현재자료는 복구자료에 의해 대체됩니다.\n\n 하시고자 하는 작업이 정확하게 맞습니까??");
inline const QString ResetConfirmMsg = QStringLiteral(
    " 한 번 더 확인 하시기 바랍니다. 현재 선택한 자료는 모두 초기화 되어 없어집니다.\n\n 하시고자 하는 작업이 정확하게 맞습니까??");
inline const QString ResetFailedMsg = QStringLiteral("자료 초기화에 실패했습니다. 다시 시도해 주세요.");
inline const QString ResetFailedCaption = QStringLiteral("초기화 실패");
inline const QString BackupArchiveName = QStringLiteral("JaxoWinDb.Zip");

// The telephone number as it is stored, from its edit form.
QString StoredTel(const QString &editText);

// The first field of `fields` that does not fit its width as stored, as a
// Korean message naming the field and its width; empty when all fit.
QString FieldTooWide(const CfgFields &fields);

// Saves the company data and price settings: a field too wide for its
// column is refused with FieldTooWide's message and nothing is written; opens the base database at
// BaseDbPath (`conn`, default the shared connection), writes the PUSER row
// (MCD 1; the row is added when it is missing) and commits, then writes the
// same values, the nameplate and the price kind into the configuration file
// in one rewrite. On any failure the transaction is rolled back, "저장에
// 실패했습니다. 다시 시도해 주세요." is shown and the configuration file is
// left as it was. True when both were written.
bool SaveUserSettings(const CfgFields &fields, BaseConnection *conn = nullptr);
inline const QString SaveRefusedCaption = QStringLiteral("저장 안 됨");

// Makes sure the backup folder exists (created with its parents); true when
// it does afterwards.
bool EnsureBackupFolder(const QString &pathText);

// The hooks of the backup tab (tests replace them).
struct BackupHooks {
    std::function<bool(int mode, const QString &iniName)> runZip;  // RunZipDll
    std::function<void()> disconnectBase;                          // closes the base database
};
BackupHooks DefaultBackupHooks();

enum class BackupOutcome { BackupRun, RestoreRun, NoArchive, Cancelled, LibraryFailed, SettingsNotWritten };

// "확인" of the backup tab: mode 0 backs up, 1 restores (asking twice and
// closing the base database first). The ZipList section is written for the
// archive library before it is called.
BackupOutcome RunBackupOrRestore(int mode, const QString &pathText, const BackupHooks &hooks = DefaultBackupHooks());

// "확인" of the reset tab after the user confirmed twice: mode 1 empties the
// labour trades, mode 0 the materials, breakdowns and equipment. All or
// nothing; a failure is rolled back and reported. True when committed.
bool ConfirmAndResetBaseData(int mode, BaseConnection *conn = nullptr);
// Its two halves: the tone and the question; the opening of the base
// database and the reset.
bool ConfirmReset();
bool OpenAndResetBaseData(int mode, BaseConnection *conn = nullptr);
bool ResetBaseData(int mode, BaseConnection &conn);

// Key rules of the fields.
// The telephone field takes digits, "-", Backspace and Enter.
bool TelKeyAccepted(QChar ch);
// `text` cut to `maxBytes` code-page-949 bytes, never half a character.
QString LimitToWidth(const QString &text, int maxBytes);
