/*
 * Decides whether the base database is the local file or one reached through a server PC, and
 * keeps the program-wide values in step with that choice. locate() sets a provisional path and
 * starts a name lookup; the answer passes through lookupDone() and finishLookup() to
 * ApplyLookupResult(), which completes the path or falls back to the local one. LanReset() and
 * ApplyServerPathField() change the stored setting that the next locate() reads. All three entry
 * points close the base database before they change the mode.
 */
#include "base_db_locator.h"

#include "base_database.h"
#include "config_error.h"
#include "config_file.h"
#include "ini_access.h"
#include "ini_file.h"
#include "lan_paths.h"
#include "program_values.h"
#include "user_message.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QThread>

namespace {

const QString SubPc = QStringLiteral("서브PC");
const QString WorkFolders = QStringLiteral("작업폴더");

// A lookup answers with addresses; "0.0.0.0" (the text an unreadable
// server file yields) names no server.
bool usableAddress(const QHostInfo &info)
{
    if (info.error() != QHostInfo::NoError) return false;
    for (const QHostAddress &a : info.addresses())
        if (!a.isNull() && a != QHostAddress::AnyIPv4 && a != QHostAddress::AnyIPv6 && a != QHostAddress::Any)
            return true;
    // Also reached when the lookup reports no error but its list is empty or holds only null and
    // any-addresses.
    return false;
}

} // namespace

uint8_t CaptionAdjustFor(int captionHeight)
{
    return captionHeight < 22 ? 6 : 0;
}

BaseDbLocator::BaseDbLocator(QObject *parent) : QObject(parent) {}

BaseDbLocator::~BaseDbLocator()
{
    // Only positive ids belong to QHostInfo; 0 marks the queued answer for an empty name, which Qt
    // drops together with this object.
    if (m_lookupId > 0) QHostInfo::abortHostLookup(m_lookupId);
}

void BaseDbLocator::locate(int pauseMs, int captionHeight)
{
    if (pauseMs > 0) QThread::msleep(pauseMs);
    DlgTag = 0;
    LocalBaseStandsIn = false;
    if (disconnectBaseDb) disconnectBaseDb();
    if (m_lookupId > 0) QHostInfo::abortHostLookup(m_lookupId);
    m_lookupId = -1;

    const QString own = ConfigFilePath();
    const QString fSerDv = ReadIniStr(ConfigIniName, SubPc, QStringLiteral("fSerDv"), own);
    LanMode = IsLanSetting(fSerDv, own);
    if (LanMode) {
        ServerIp = ReadIniStr(fSerDv, SubPc, QStringLiteral("PCIP"), QStringLiteral("00.00.00.00"));
        // The fallback text has no separator, so ServerFolderPart turns it into an empty folder.
        const QString folder = ServerFolderPart(ReadIniStr(fSerDv, WorkFolders, QStringLiteral("dBase"), QStringLiteral("subDir.ini")));
        const QString host = ServerHostPart(ServerIp);
        // With PCIP "HOST/3051 " and dBase "C:\Prog\JaxoNCfg.ini" this is "HOST/3051:C:\Prog\",
        // while the lookup below asks for "HOST" alone.
        BaseDbPath = LanBaseDbPrefix(host, folder);
        m_prefix = BaseDbPath;
        m_serverFolder = folder;
        const QString name = LookupNameOf(host);
        if (name.isEmpty()) {
            // Nothing to look up; the answer still comes through the event
            // loop, as every lookup result does.
            m_lookupId = 0;
            QMetaObject::invokeMethod(this, [this] { finishLookup(false); }, Qt::QueuedConnection);
        } else {
            m_lookupId = QHostInfo::lookupHost(name, this, [this](const QHostInfo &info) { lookupDone(info); });
        }
    } else {
        BaseDbPath = LocalBaseDbPath();
    }
    CaptionAdjust = CaptionAdjustFor(captionHeight);
    Q_EMIT located();
}

void BaseDbLocator::lookupDone(const QHostInfo &info)
{
    if (info.lookupId() != m_lookupId) return; // an earlier location step's answer
    finishLookup(usableAddress(info));
}

void BaseDbLocator::finishLookup(bool succeeded)
{
    if (m_lookupId < 0) return; // dropped by a later location step
    // Cleared first, so lookupPending() is already false for the slots of lookupFinished(), and a
    // locate() called from one of them keeps its new id.
    m_lookupId = -1;
    ApplyLookupResult(succeeded, m_prefix, m_serverFolder);
    Q_EMIT lookupFinished(succeeded);
}

void ApplyLookupResult(bool succeeded, const QString &lanPrefix, const QString &serverFolder)
{
    // The program may have left this location while the lookup ran (the
    // server refused the base database, the LAN reset): it stays local.
    if (!LanMode || BaseDbPath != lanPrefix) return;
    if (succeeded) {
        BaseDbPath = lanPrefix + LanBaseDbFilePart(serverFolder);
    } else {
        // The mode turns local before the message appears. LocalBaseStandsIn tells this fallback
        // from a configured local mode until locate() or LanReset() clears it.
        BaseDbPath = LocalBaseDbPath();
        LanMode = false;
        LocalBaseStandsIn = true;
        UserMessage(MsgKind::Info, SubConnectFailedMsg);
    }
}

LanResetOutcome LanReset(bool busy, const std::function<void()> &disconnectBaseDb)
{
    if (busy) {
        Beep();
        return LanResetOutcome::Refused;
    }
    if (!UserMessage(MsgKind::Confirm, LanResetConfirmMsg)) return LanResetOutcome::Cancelled;
    if (disconnectBaseDb) disconnectBaseDb();
    const QString own = ConfigFilePath();
    LanResetOutcome outcome = LanResetOutcome::Done;
    try {
        UpdateIni(ConfigIniName, [&own](IniFile &ini) {
            ini.writeString(SubPc, QStringLiteral("pName"), QStringLiteral("nonsetup"));
            ini.writeString(QStringLiteral("설치PC"), QStringLiteral("lName"), QStringLiteral("nonsetup"));
            ini.writeString(WorkFolders, QStringLiteral("dBase"), own);
            ini.writeInt(QStringLiteral("자료선택"), QStringLiteral("choice"), 0);
            // fSerDv equal to the own file is what makes IsLanSetting() false at the next
            // locate().
            ini.writeString(SubPc, QStringLiteral("fSerDv"), own);
        });
    } catch (const ConfigError &e) {
        UserMessage(MsgKind::Warning, e.message());
        outcome = LanResetOutcome::Failed;
    }
    // Runs after a failed write too. The file then still holds its old fSerDv, so a later locate()
    // can return to LAN mode.
    LanMode = false;
    LocalBaseStandsIn = false;
    BaseDbPath = LocalBaseDbPath();
    if (outcome == LanResetOutcome::Done) UserMessage(MsgKind::Info, LanResetDoneMsg);
    return outcome;
}

void ApplyServerPathField(const QString &fieldText, const std::function<void()> &disconnectBaseDb)
{
    if (disconnectBaseDb) disconnectBaseDb();
    const QString own = ConfigFilePath();
    const ServerPathChoice choice = ChooseServerPath(fieldText, own);
    LanMode = choice.lanMode;
    UpdateIni(ConfigIniName, [&](IniFile &ini) {
        ini.writeString(SubPc, QStringLiteral("fSerDv"), choice.fSerDv);
        if (!choice.lanMode) ini.writeString(WorkFolders, QStringLiteral("dBase"), own);
    });
    // Reached only when UpdateIni returned normally; an exception from it leaves DlgTag as it was.
    DlgTag = 99;
}
