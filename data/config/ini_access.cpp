/*
 * Opens, queries or changes one INI file per call, keeping nothing between calls. A name first
 * becomes a full path in IniFilePath; reads then load a temporary IniFile, and writes pass a small
 * change to UpdateIni, which loads the file, applies the change and saves. An unreadable file
 * counts as empty for reads but stops a write.
 */
#include "ini_access.h"

#include "config_error.h"
#include "config_file.h"
#include "ini_file.h"
#include "program_folder.h"

#include <QDir>

namespace {

IniFile readOrEmpty(const QString &path)
{
    try {
        return IniFile::load(path);
    } catch (const ConfigError &) {
        return IniFile();
    }
}

} // namespace

void UpdateIni(const QString &fileName, const std::function<void(IniFile &)> &change)
{
    const QString path = IniFilePath(fileName);
    IniFile ini;
    try {
        // A file that exists but cannot be read is never replaced by one
        // holding only the new key.
        ini = IniFile::load(path);
    } catch (const ConfigError &e) {
        // Callers of the write functions thus meet one error type for failed reading and failed
        // saving, with the message kept.
        throw IniWriteError(e.message());
    }
    // If the change throws, save is not reached and the file on disk stays as it was.
    change(ini);
    ini.save(path);
}

QString IniFilePath(const QString &fileName)
{
    QString name = fileName;
    // Turned before the path test, so "Sub\a.ini" reaches DataPath as "Sub/a.ini".
    name.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(name)) return name;
    // The update note comes with the program's files; every other file is
    // the user's.
    if (name.compare(UpdateNoteIniName, Qt::CaseInsensitive) == 0) return ProgramPath(name);
    return DataPath(name);
}

QString ReadIniStr(const QString &fileName, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    return readOrEmpty(IniFilePath(fileName)).readString(section, key, defaultValue);
}

bool HasIniSection(const QString &fileName, const QString &section)
{
    return readOrEmpty(IniFilePath(fileName)).hasSection(section);
}

int ReadIniInt(const QString &fileName, const QString &section, const QString &key, int defaultValue)
{
    return readOrEmpty(IniFilePath(fileName)).readInt(section, key, defaultValue);
}

void WriteIniStr(const QString &fileName, const QString &section, const QString &key, const QString &value)
{
    UpdateIni(fileName, [&](IniFile &ini) { ini.writeString(section, key, value); });
}

void WriteIniInt(const QString &fileName, const QString &section, const QString &key, int value)
{
    UpdateIni(fileName, [&](IniFile &ini) { ini.writeInt(section, key, value); });
}
