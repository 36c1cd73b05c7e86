#pragma once
// What the updater does, without its window: the hand-over, stopping the
// estimating program, unpacking the package and starting the program again.

#include "file_paths.h"
#include "zip_layer.h"

#include <QString>

class Registry;

namespace upd {

struct UpdateSettings {
    QString folder;   // the updater's folder, ending in "/"
    QString iniFile;  // configuration file name, relative to the folder
    QString exeFile;  // full path of the estimating program
    QString zipName;  // package file name in the folder
    QString exeName;  // program to start afterwards, in the folder
    QString tempDay;  // date of the update being installed

    QString packagePath() const { return JoinPath(folder, zipName); }
};

// Reads the hand-over of the store and section ZipList of the configuration
// file, with the defaults of missing values; the folder is the program
// folder.
UpdateSettings LoadUpdateSettings(Registry &registry);
UpdateSettings LoadUpdateSettings();

// A program file named in the settings as a file of this system: the path
// as it stands when that file exists, else without a ".exe" ending when
// that one does.
QString LocalProgramFile(const QString &path);

// The program file the hand-over asks to stop, when it lies in the updater's
// own folder; empty otherwise (nothing else is ever stopped).
QString ProgramToStop(const UpdateSettings &settings);

// Stops a running estimating program (the first process running the file).
// True when none runs afterwards.
bool StopRunningProgram(const UpdateSettings &settings);

// Unpacks the package into the folder (all or nothing, see zip_layer.h).
zip_layer::ZipOutcome UnpackPackage(const UpdateSettings &settings);

// Records Enday := Tempday in section ZipList. Raises IniWriteError when the
// file cannot be written; does nothing without a configuration file name.
void RecordUpdateDay(const UpdateSettings &settings);

// The full path of the program to start afterwards.
QString ProgramToStart(const UpdateSettings &settings);

// Starts `path` on its own, in its folder, without a shell; false when it
// cannot be started.
bool StartProgram(const QString &path);

} // namespace upd
