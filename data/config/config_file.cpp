#include "config_file.h"

#include "ini_access.h"
#include "ini_file.h"
#include "program_folder.h"

namespace {

// One character's replacement throughout a text, except a one-character
// text, which stays as it is.
QString replaceAll(const QString &text, QChar from, QChar to)
{
    // Leaves a lone "?" or blank as it is in both directions.
    if (text.size() <= 1) return text;
    QString out = text;
    out.replace(from, to);
    return out;
}

} // namespace

QString ConfigFilePath()
{
    return IniFilePath(ConfigIniName);
}

QString DefaultWorkFolder()
{
    return DataPath(QStringLiteral("Work/"));
}

QString DefaultBackupFolder()
{
    return DataPath(QStringLiteral("BakUp/"));
}

void WriteDefaultConfig(const QDate &today)
{
    // The callback changes the loaded contents in memory and UpdateIni saves once afterwards. Keys
    // already in the file are overwritten; other lines stay.
    UpdateIni(ConfigIniName, [&](IniFile &ini) {
        const QString reg = QStringLiteral("등록");
        for (const char *key : {"fSangho", "fName", "fTel", "fUptea", "fUpjog", "fSaNo", "fAddr"})
            ini.writeString(reg, QString::fromLatin1(key), QString());
        ini.writeString(reg, QStringLiteral("fAcost"), DefaultPriceSourceA);
        ini.writeString(reg, QStringLiteral("fBcost"), DefaultPriceSourceB);
        ini.writeString(reg, QStringLiteral("fCcost"), DefaultPriceSourceC);
        for (int i = 1; i <= 5; ++i)
            ini.writeString(QStringLiteral("명판"), QStringLiteral("eMem%1").arg(i), QString());
        ini.writeInt(QStringLiteral("자료선택"), QStringLiteral("Kind"), 0);
        ini.writeString(QStringLiteral("서브PC"), QStringLiteral("pName"), QStringLiteral("nonsetup"));
        ini.writeString(QStringLiteral("작업폴더"), QStringLiteral("dBase"), ConfigFilePath());
        ini.writeString(QStringLiteral("작업폴더"), QStringLiteral("wPath"), DefaultWorkFolder());
        // Year first with padded month and day, so such texts sort in date order.
        ini.writeString(QStringLiteral("ZipList"), QStringLiteral("Enday"), today.toString(QStringLiteral("yyyy.MM.dd")));
    });
}

QString ReadOfferedUpdateDay()
{
    return ReadIniStr(UpdateNoteIniName, QStringLiteral("UpDate"), QStringLiteral("LastDay"), QString());
}

QString NameplateLine3ToStored(const QString &shown)
{
    // " AB C" is stored as "?AB?C"; a leading blank would be lost when the line is read.
    return replaceAll(shown, u' ', u'?');
}

QString NameplateLine3FromStored(const QString &stored)
{
    return replaceAll(stored, u'?', u' ');
}

QString ReadNameplateLine3()
{
    return NameplateLine3FromStored(ReadIniStr(ConfigIniName, QStringLiteral("명판"), QStringLiteral("eMem3"), QString()));
}

void WriteNameplateLine3(const QString &shown)
{
    WriteIniStr(ConfigIniName, QStringLiteral("명판"), QStringLiteral("eMem3"), NameplateLine3ToStored(shown));
}
