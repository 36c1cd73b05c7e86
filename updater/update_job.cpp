/*
 * Carries out the steps of an update without showing messages. LoadUpdateSettings gathers the
 * hand-over and the section ZipList into one UpdateSettings, which the stop, unpack, record and
 * start steps then take, so it has to be loaded first. LocalProgramFile serves both stopping and
 * starting, so both accept a name with ".exe" for a file stored without it.
 */
#include "update_job.h"

#include "ini_access.h"
#include "process_viewer.h"
#include "program_folder.h"
#include "settings_path.h"
#include "update_hand_over.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace upd {

namespace {
const QString kSection = QStringLiteral("ZipList");
} // namespace

UpdateSettings LoadUpdateSettings(Registry &registry)
{
    UpdateSettings s;
    s.folder = ProgramFolder();
    const UpdateHandOver handOver = ReadUpdateHandOver(registry);
    s.iniFile = handOver.iniFile;
    s.exeFile = handOver.exeFile;
    // Without a file name there is no configuration file to read: every key
    // takes its default.
    const QString ini = s.iniFile.trimmed().isEmpty() ? QString() : s.iniFile;
    auto read = [&](const char *key, const char *def) {
        const QString d = QString::fromLatin1(def);
        return ini.isEmpty() ? d : ReadIniStr(ini, kSection, QString::fromLatin1(key), d);
    };
    s.zipName = read("ZipName", "BakUp.Zip");
    s.exeName = read("ExeName", "BakUp.Exe");
    s.tempDay = read("Tempday", "19630527");
    return s;
}

UpdateSettings LoadUpdateSettings()
{
    Registry registry;
    return LoadUpdateSettings(registry);
}

QString LocalProgramFile(const QString &path)
{
    const QString local = LocalPath(path);
    if (QFileInfo::exists(local)) return local;
    if (local.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        // Removes the four characters of ".exe": "/a/JaxoWnt.exe" becomes "/a/JaxoWnt". The
        // shorter name is used when that file exists; otherwise the name stays as it was.
        const QString stem = local.chopped(4);
        if (QFileInfo::exists(stem)) return stem;
    }
    return local;
}

QString ProgramToStop(const UpdateSettings &settings)
{
    if (settings.exeFile.trimmed().isEmpty()) return QString();
    const QFileInfo program(LocalProgramFile(settings.exeFile));
    if (!program.isAbsolute() || program.fileName().isEmpty()) return QString();
    const QString folder = QDir(settings.folder).canonicalPath();
    // Canonical paths on both sides make a folder reached through a link equal to its real one.
    // The empty check matters because a missing folder gives an empty path, and two of those would
    // match.
    if (folder.isEmpty() || program.absoluteDir().canonicalPath() != folder) return QString();
    return program.absoluteFilePath();
}

bool StopRunningProgram(const UpdateSettings &settings)
{
    const QString program = ProgramToStop(settings);
    // Having no program to stop counts as success, the same as one that does not run.
    if (program.isEmpty() || !IsProgramRunning(program)) return true;
    return KillProgram(program, false);
}

zip_layer::ZipOutcome UnpackPackage(const UpdateSettings &settings)
{
    return zip_layer::ExtractArchive(settings.packagePath(), settings.folder, zip_layer::kPackageMaxBytes);
}

void RecordUpdateDay(const UpdateSettings &settings)
{
    if (settings.iniFile.trimmed().isEmpty()) return;
    WriteIniStr(settings.iniFile, kSection, QStringLiteral("Enday"), settings.tempDay);
}

QString ProgramToStart(const UpdateSettings &settings)
{
    return LocalProgramFile(JoinPath(settings.folder, settings.exeName));
}

bool StartProgram(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isFile() || !fi.isExecutable()) return false;
    // Detached, so the program lives on after the updater ends. It gets no arguments and its own
    // folder as working folder.
    return QProcess::startDetached(fi.absoluteFilePath(), {}, fi.absolutePath());
}

} // namespace upd
