#pragma once
// The configuration file `JaxoNCfg.ini` of the data folder: its first-start
// contents, the update note `JaxoNUpdt.ini` and the stored form of nameplate
// line 3. Keys are read and written with ReadIniStr/WriteIniStr and kin.

#include <QDate>
#include <QString>

// File names: the configuration file in the data folder, the update note,
// which an update brings, in the program folder.
inline const QString ConfigIniName = QStringLiteral("JaxoNCfg.ini");
inline const QString UpdateNoteIniName = QStringLiteral("JaxoNUpdt.ini");

// Names of the three price sources until the user renames them ([등록]
// fAcost, fBcost, fCcost).
inline const QString DefaultPriceSourceA = QStringLiteral("물가자료");
inline const QString DefaultPriceSourceB = QStringLiteral("가격정보");
inline const QString DefaultPriceSourceC = QStringLiteral("시중단가");

// The full path of the configuration file (also the read default of
// [서브PC] fSerDv: in local mode the file names itself).
QString ConfigFilePath();
// The document folder when none is set: data folder + "Work/".
QString DefaultWorkFolder();
// The backup folder when none is set ([백업폴더] fbPath): data folder + "BakUp/".
QString DefaultBackupFolder();

// Writes the settings of a first start into the configuration file, in one
// rewrite: empty company data, the price-source names, empty nameplate
// lines, price kind 0, the set-up marker, this file's path, the document
// folder and `today` as the date of the installed update. Raises
// IniWriteError when the file cannot be written.
void WriteDefaultConfig(const QDate &today);

// The date of the update on offer ([UpDate] LastDay of `JaxoNUpdt.ini`),
// empty when the note or the key is missing.
QString ReadOfferedUpdateDay();

// Nameplate line 3 is stored with its blanks as "?", so that blanks at its
// start and end survive the trimming of values; readers turn every "?" back
// into a blank. A one-character text is stored and shown as it is.
QString NameplateLine3ToStored(const QString &shown);
QString NameplateLine3FromStored(const QString &stored);
// [명판] eMem3 of the configuration file, in the form to show or print.
QString ReadNameplateLine3();
void WriteNameplateLine3(const QString &shown);
