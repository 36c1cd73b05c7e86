/*
 * Loads and stores the program's settings and carries out the backup, restore and reset jobs on
 * the base data. CfgFields is the carrier: ReadCfgFields fills it from the company record and the
 * configuration file, and SaveUserSettings checks the widths, commits the PUSER row and then
 * rewrites the file. Backup and restore pass their parameters to the archive library through the
 * ZipList section, so that section has to be written before runZip is called. The reset deletes
 * its tables in a single transaction. Functions that take a connection pointer use the shared
 * connection when it is null.
 */
#include "settings_logic.h"

#include "base_database.h"
#include "config_error.h"
#include "config_file.h"
#include "cp949.h"
#include "failure_report.h"
#include "ini_access.h"
#include "file_paths.h"
#include "ini_file.h"
#include "program_folder.h"
#include "program_values.h"
#include "shell_databases.h"
#include "system_queries.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "user_message.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Section names in the configuration file. They are part of the stored data: after a rename,
// values already saved would no longer be found.
const QString kReg = QStringLiteral("등록");
const QString kPlate = QStringLiteral("명판");
const QString kChoice = QStringLiteral("자료선택");
const QString kZip = QStringLiteral("ZipList");

// Turns the zero-based array index into the one-based key: 0 gives "eMem1", 4 gives "eMem5".
QString memKey(int i) { return QStringLiteral("eMem%1").arg(i + 1); }

// The shared connection can be null as well, so the callers test the result before they use it.
BaseConnection *connectionOr(BaseConnection *conn)
{
    return conn ? conn : BaseConnection::shared();
}

// The data folder's database folder, where backups come from and
// restores go to.
QString dbDataFolder() { return DataPath(QStringLiteral("DbData/")); }

} // namespace

// The company data and price settings come through ReadCompanyRecord; the nameplate, server path
// and backup folder are read from the configuration file here.
CfgFields ReadCfgFields()
{
    const CompanyRecord c = ReadCompanyRecord();
    CfgFields f;
    f.sangho = c.sangho;
    f.name = c.mname;
    f.tel = TelToEdit(c.mtel);
    f.uptea = c.uptea;
    f.upjog = c.upjog;
    f.sano = c.bsno;
    f.addr = c.addr;
    f.acost = c.ancost;
    f.bcost = c.bncost;
    f.ccost = c.cncost;
    f.kind = c.ckind;
    for (int i = 0; i < 5; ++i) {
        // Only the third line (index 2) has a separate stored form. SaveUserSettings applies the
        // opposite conversion to the same index, so the two must change together.
        const QString stored = ReadIniStr(ConfigIniName, kPlate, memKey(i), QString());
        f.mem[size_t(i)] = i == 2 ? NameplateLine3FromStored(stored) : stored;
    }
    // SaveUserSettings writes neither this path nor the backup folder; the folder is stored by
    // RunBackupOrRestore.
    f.subDrve = ReadIniStr(ConfigIniName, QStringLiteral("서브PC"), QStringLiteral("fSerDv"), ConfigFilePath());
    f.backupPath = ReadIniStr(ConfigIniName, QStringLiteral("백업폴더"), QStringLiteral("fbPath"), DefaultBackupFolder());
    return f;
}

// The position in this list is what gets saved as CKIND and Kind, 3 being the lowest price and 4
// the highest. Reordering the entries would change the meaning of settings already stored.
QStringList PriceKindEntries(const QString &a, const QString &b, const QString &c)
{
    return {a, b, c, QStringLiteral("최저단가"), QStringLiteral("최고단가")};
}

// Both the width check and the save go through here, so the text that is measured is the text that
// is written.
QString StoredTel(const QString &editText)
{
    return EditToTel(4, editText);
}

// The fields are tested in table order and the first misfit ends the search, so the user sees one
// message at a time.
QString FieldTooWide(const CfgFields &f)
{
    const QString tel = StoredTel(f.tel);
    // The text members are references into `f` and to the local `tel`; both outlive the table, so
    // nothing is copied.
    const struct { const char *label; const QString &text; int width; } fields[] = {
        {"상호", f.sangho, CfgWidths::Sangho},      {"대표자", f.name, CfgWidths::Name},
        {"전화번호", tel, CfgWidths::Tel}, {"업태", f.uptea, CfgWidths::Uptea},
        {"업종", f.upjog, CfgWidths::Upjog},         {"사업자No", f.sano, CfgWidths::Sano},
        {"주소", f.addr, CfgWidths::Addr},           {"단가 명칭", f.acost, CfgWidths::Cost},
        {"단가 명칭", f.bcost, CfgWidths::Cost},      {"단가 명칭", f.ccost, CfgWidths::Cost},
        {"인쇄 명판", f.mem[0], CfgWidths::Mem},      {"인쇄 명판", f.mem[1], CfgWidths::Mem},
        {"인쇄 명판", f.mem[2], CfgWidths::Mem},      {"인쇄 명판", f.mem[3], CfgWidths::Mem},
        {"인쇄 명판", f.mem[4], CfgWidths::Mem},
    };
    for (const auto &field : fields) {
        // A Hangul syllable takes two bytes in this code page, hence the halved figure in the
        // message: width 26 is reported as 13 syllables, and width 45 as 22 because the division
        // drops the rest. A text exactly at its width passes.
        if (cp949::width(field.text) > field.width)
            return QStringLiteral("%1은(는) %2바이트(한글 %3자)까지 입력할 수 있습니다. 줄여서 다시 입력해 주세요.")
                .arg(QString::fromUtf8(field.label))
                .arg(field.width)
                .arg(field.width / 2);
    }
    return QString();
}

bool SaveUserSettings(const CfgFields &f, BaseConnection *given)
{
    // A value the column cannot hold would be cut in the database but kept
    // whole in the file: neither is written.
    if (const QString tooWide = FieldTooWide(f); !tooWide.isEmpty()) {
        UserMessage(MsgKind::Warning, tooWide, SaveRefusedCaption);
        return false;
    }
    // The width check has passed by now; a refusal above returns with its own message and never
    // reaches the general failure message at the end.
    BaseConnection *conn = connectionOr(given);
    const QString tel = StoredTel(f.tel);
    bool ok = false;
    if (conn && conn->OpenBaseDb(BaseDbPath, LanMode)) {
        db::Transaction &t = conn->iTranstion();
        db::Query &q = conn->iBQury();
        try {
            // The connection may be shared, so a transaction left open by earlier work is ended
            // before a new one starts. Uncommitted changes in it are lost.
            t.rollbackQuietly();
            t.start();
            // The order must match the placeholders of both statements below. The insert takes the
            // same eleven values and adds MCD 1 and DJUSER 0 as literals.
            const QVariantList values = {f.sangho, f.name, tel, f.uptea, f.upjog, f.sano, f.addr,
                                         f.acost, f.bcost, f.ccost, f.kind};
            q.setSql(QStringLiteral(
                "update PUSER set SANGHO = ?, MNAME = ?, MTEL = ?, UPTEA = ?, UPJOG = ?, BSNO = ?, ADDR = ?, "
                "ANCOST = ?, BNCOST = ?, CNCOST = ?, CKIND = ? where MCD = 1"));
            q.execute(values);
            // A database whose row went missing would silently keep nothing.
            if (q.affectedRows() == 0) {
                q.setSql(QStringLiteral(
                    "insert into PUSER (SANGHO, MNAME, MTEL, UPTEA, UPJOG, BSNO, ADDR, ANCOST, BNCOST, CNCOST, "
                    "CKIND, MCD, DJUSER) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0)"));
                q.execute(values);
            }
            // The commit comes before the file is touched: a database error jumps to the handler
            // and leaves the file with its old values.
            t.commit();
            UpdateIni(ConfigIniName, [&](IniFile &ini) {
                ini.writeString(kReg, QStringLiteral("fSangho"), f.sangho);
                ini.writeString(kReg, QStringLiteral("fName"), f.name);
                ini.writeString(kReg, QStringLiteral("fTel"), tel);
                ini.writeString(kReg, QStringLiteral("fUptea"), f.uptea);
                ini.writeString(kReg, QStringLiteral("fUpjog"), f.upjog);
                ini.writeString(kReg, QStringLiteral("fSaNo"), f.sano);
                ini.writeString(kReg, QStringLiteral("fAddr"), f.addr);
                ini.writeString(kReg, QStringLiteral("fAcost"), f.acost);
                ini.writeString(kReg, QStringLiteral("fBcost"), f.bcost);
                ini.writeString(kReg, QStringLiteral("fCcost"), f.ccost);
                for (int i = 0; i < 5; ++i) {
                    const QString &line = f.mem[size_t(i)];
                    ini.writeString(kPlate, memKey(i), i == 2 ? NameplateLine3ToStored(line) : line);
                }
                ini.writeInt(kChoice, QStringLiteral("Kind"), f.kind);
            });
            ok = true;
        } catch (const db::Error &e) {
            qWarning("settings: %s", qPrintable(e.message()));
            t.rollbackQuietly();
        } catch (const ConfigError &e) {
            // The database row is committed; the file keeps its old values.
            qWarning("settings: %s", qPrintable(e.message()));
        }
    }
    // Reached with `ok` false when the database did not open, a statement failed or the file could
    // not be written.
    if (!ok) UserMessage(MsgKind::Warning, SaveFailedMsg, SaveFailedCaption);
    return ok;
}

// Trailing separators are dropped before the folder is made: "/data/BakUp//" becomes
// "/data/BakUp", while a lone "/" is kept by the size test. Blank text gives false and creates
// nothing.
bool EnsureBackupFolder(const QString &pathText)
{
    QString folder = pathText.trimmed();
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
    if (folder.isEmpty()) return false;
    QDir().mkpath(folder);
    // The file system decides, not mkpath's result: a folder that was already there counts, a
    // plain file of that name does not.
    return QFileInfo(folder).isDir();
}

BackupHooks DefaultBackupHooks()
{
    BackupHooks h;
    h.runZip = [](int mode, const QString &ini) { return RunZipDll(mode, ini); };
    h.disconnectBase = [] { DisconnectBaseDb(); };
    return h;
}

// Mode 0 backs up and any other value restores. Both hooks must be set for a restore, since
// calling an empty std::function throws; a backup uses runZip alone.
BackupOutcome RunBackupOrRestore(int mode, const QString &pathText, const BackupHooks &hooks)
{
    const QString d = dbDataFolder();
    // The pattern is appended directly, so the folder text has to end with its separator.
    const QString files = d + QStringLiteral("*.gdb;");
    // The archive library works from these settings: it must not run on
    // stale ones.
    if (!RunReported([&] { WriteIniStr(ConfigIniName, QStringLiteral("백업폴더"), QStringLiteral("fbPath"), pathText); }))
        return BackupOutcome::SettingsNotWritten;
    if (mode == 0) {
        if (!RunReported([&] {
                UpdateIni(ConfigIniName, [&](IniFile &ini) {
                    ini.writeString(kZip, QStringLiteral("ZiptDir"), pathText);
                    ini.writeString(kZip, QStringLiteral("ZipName"), BackupArchiveName);
                    ini.writeString(kZip, QStringLiteral("ZipFiles"), files);
                });
            }))
            return BackupOutcome::SettingsNotWritten;
        Beep(750, 25);
        return hooks.runZip(0, ConfigIniName) ? BackupOutcome::BackupRun : BackupOutcome::LibraryFailed;
    }

    // Looked up before any question, so that a missing archive costs the user no confirmation and
    // leaves the database connected.
    if (!QFileInfo(JoinPath(pathText.trimmed(), BackupArchiveName)).isFile()) {
        UserMessage(MsgKind::Info, NoBackupArchiveMsg);
        return BackupOutcome::NoArchive;
    }
    if (!UserMessage(MsgKind::Confirm, RestoreConfirmMsg)) return BackupOutcome::Cancelled;
    if (!RunReported([&] {
            UpdateIni(ConfigIniName, [&](IniFile &ini) {
                // ZipsDir is written on the restore path only; ZiptDir holds the chosen folder in
                // both modes.
                ini.writeString(kZip, QStringLiteral("ZipsDir"), d);
                ini.writeString(kZip, QStringLiteral("ZiptDir"), pathText);
                ini.writeString(kZip, QStringLiteral("ZipName"), BackupArchiveName);
                ini.writeString(kZip, QStringLiteral("ZipFiles"), files);
            });
        }))
        return BackupOutcome::SettingsNotWritten;
    Beep(750, 25);
    // A refusal here leaves the database connected and its files untouched, although the ZipList
    // section already holds the restore values.
    if (!UserMessage(MsgKind::Confirm, RestoreConfirmAgainMsg)) return BackupOutcome::Cancelled;
    // The restore replaces the database files, so the connection must be closed first. Nothing in
    // this function opens it again, whether the library succeeds or fails.
    hooks.disconnectBase();
    WaitMs(100);
    Beep(750, 25);
    const bool ran = hooks.runZip(1, ConfigIniName);
    WaitMs(100);
    return ran ? BackupOutcome::RestoreRun : BackupOutcome::LibraryFailed;
}

// Expects `conn` to be open already; OpenAndResetBaseData sees to that.
bool ResetBaseData(int mode, BaseConnection &conn)
{
    db::Transaction &t = conn.iTranstion();
    db::Query &q = conn.iBQury();
    return RunReported(
        [&] {
            t.rollbackQuietly();
            t.start();
            // Sets and executes one statement within the running transaction. The SQL text is read
            // as Latin-1, so it must stay plain ASCII; values go in as parameters.
            auto run = [&](const char *sql, const QVariantList &params = {}) {
                q.setSql(QString::fromLatin1(sql));
                q.execute(params);
            };
            // PNOMU is emptied in both modes.
            run("delete from PNOMU");
            // PCODE1 divides PSTAN and PCOSTA between the modes: a row with 0 goes in mode 1 and
            // stays otherwise, a row with 3 the reverse. DETAIL loses only its "L" rows here, but
            // all its rows in the other branch.
            if (mode == 1) {
                run("delete from DETAIL where TAG = ?", {QStringLiteral("L")});
                run("delete from PSTAN where PCODE1 = ?", {0});
                run("delete from PCOSTA where PCODE1 = ?", {0});
            } else {
                run("delete from DETAIL");
                run("delete from PNAME");
                run("delete from PKIND");
                run("delete from PSTAN where PCODE1 <> ?", {0});
                run("delete from PCOSTA where PCODE1 <> ?", {0});
            }
            t.commit();
        },
        [](const db::Error &) { return FailureMessage(ResetFailedMsg, MsgKind::Warning, ResetFailedCaption); },
        [&t] { t.rollbackQuietly(); });
}

bool ConfirmReset()
{
    Beep(750, 25);
    return UserMessage(MsgKind::Confirm, ResetConfirmMsg);
}

// A database that cannot be opened is reported with the same message as a failed reset, and no
// statement is run.
bool OpenAndResetBaseData(int mode, BaseConnection *given)
{
    BaseConnection *conn = connectionOr(given);
    if (!conn || !conn->OpenBaseDb(BaseDbPath, LanMode)) {
        UserMessage(MsgKind::Warning, ResetFailedMsg, ResetFailedCaption);
        return false;
    }
    return ResetBaseData(mode, *conn);
}

// The && stops at a refusal, so the database is not even opened. False therefore means either
// refused or failed.
bool ConfirmAndResetBaseData(int mode, BaseConnection *given)
{
    return ConfirmReset() && OpenAndResetBaseData(mode, given);
}

// isDigit follows Unicode and takes decimal digits of other scripts too, not just 0 to 9.
// Backspace and Enter arrive as characters 8 and 13 and must pass, or the field could not be
// corrected or left with them.
bool TelKeyAccepted(QChar ch)
{
    return ch.isDigit() || ch == u'-' || ch == QChar(8) || ch == QChar(13);
}

// With a limit of 5, three Hangul syllables (6 bytes) are cut to two (4 bytes); with a limit of 6
// they come back unchanged.
QString LimitToWidth(const QString &text, int maxBytes)
{
    return cp949::width(text) <= maxBytes ? text : cp949::cutToWidth(text, maxBytes);
}
