/*
 * Prepares the data folder at start-up and checks the settings and the drive the program depends
 * on, without opening a window. PrepareDataFolder collects what was created and what failed in a
 * StartUpReport, so one failed step does not stop those after it. The other functions turn a path
 * or a setting into an answer the caller acts on; a refused setting comes back as an empty value,
 * in one case with a text to show.
 */
#include "start_up.h"

#include "base_database.h"
#include "config_error.h"
#include "config_file.h"
#include "ini_access.h"
#include "ini_file.h"
#include "program_folder.h"
#include "system_info.h"
#include "system_queries.h"
#include "work_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

bool BlockDeviceRemovable(const QString &sysRoot, unsigned major, unsigned minor)
{
    // Device 8:1 under "/sys" gives "/sys/dev/block/8:1", a symbolic link. It has to be resolved
    // to the real device folder first, because the step up from a partition to its disk works on
    // that folder's path.
    const QString link = QStringLiteral("%1/dev/block/%2:%3").arg(sysRoot).arg(major).arg(minor);
    QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty()) return false;
    // A partition's own folder has no "removable"; its disk is the folder above.
    if (QFile::exists(device + QStringLiteral("/partition"))) device = QFileInfo(device).path();
    QFile flag(device + QStringLiteral("/removable"));
    if (!flag.open(QIODevice::ReadOnly)) return false;
    return flag.readAll().trimmed() == "1";
}

bool OnRemovableDrive(const QString &path, const QString &sysRoot)
{
    struct stat st {};
    // A path that cannot be examined counts as not removable, so a failed check does not refuse
    // the start.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    if (::major(st.st_dev) == 0) return false; // no block device behind it
    return BlockDeviceRemovable(sysRoot, ::major(st.st_dev), ::minor(st.st_dev));
}

StartUpReport PrepareDataFolder(const QDate &today)
{
    StartUpReport report;
    QDir().mkpath(DataFolder());
    if (!QFile::exists(ConfigFilePath())) {
        try {
            WriteDefaultConfig(today);
            report.wroteDefaults = true;
        } catch (const ConfigError &e) {
            report.problems << e.message();
        }
    }

    QDir().mkpath(DataPath(QStringLiteral("Temp")));

    // Existence is asked before the prepare call, because afterwards the file is there whether it
    // was copied or not. The report flag needs both: the call succeeded and the file was missing.
    const bool hadWorkDb = QFile::exists(WorkDbPath());
    report.copiedWorkDb = PrepareWorkDb() && !hadWorkDb;
    const bool hadBaseDb = QFile::exists(LocalBaseDbPath());
    report.copiedBaseDb = PrepareLocalBaseDb() && !hadBaseDb;

    try {
        // Runs at each start and not only the first, so the entries follow a renamed PC or a
        // changed address.
        UpdateIni(ConfigIniName, [](IniFile &ini) {
            ini.writeString(QStringLiteral("서브PC"), QStringLiteral("lName"), ReadComputerName());
            ini.writeString(QStringLiteral("서브PC"), QStringLiteral("PCIP"), GetLocalIPs());
            ini.writeString(QStringLiteral("작업폴더"), QStringLiteral("dBase"), ConfigFilePath());
        });
    } catch (const ConfigError &e) {
        report.problems << e.message();
    }
    return report;
}

QString WorkDbFailedMessage(bool lanMode)
{
    const QString first = lanMode ? QStringLiteral(" 서브 컴퓨터에 Firebird Server가 작동하지 않고 있습니다.")
                                  : QStringLiteral(" 데이타베이스가 정상적으로 작동하지 않습니다.");
    return first + QStringLiteral("\n\n 종료 후 다시 실행해 보시기 바랍니다.  확인 !!! ");
}

QUrl HomePageUrl(const QString &setting)
{
    // A bare "host/page" without a scheme parses as a path with no host, so the next test refuses
    // it.
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" ? url : QUrl();
}

DownloadProgram ResolveDownloadProgram(const QString &setting)
{
    const QString name = setting.trimmed();
    if (name.isEmpty()) return {};
    // Both kinds of separator are refused before the name is joined to the program folder, so the
    // setting cannot lead out of it.
    if (name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        return {QString(), QStringLiteral("다운로드 프로그램 설정 \"%1\"은(는) 프로그램 폴더 안의 파일 이름이 아닙니다.").arg(name)};
    const QFileInfo file(ProgramPath(name));
    if (!file.isFile())
        return {QString(), QStringLiteral("%1 파일을 찾을 수 없습니다.").arg(name)};
    if (!file.isExecutable())
        return {QString(), QStringLiteral("%1 파일은 실행할 수 있는 프로그램이 아닙니다.").arg(name)};
    return {file.absoluteFilePath(), QString()};
}
