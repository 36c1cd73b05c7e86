#pragma once
// Finding and stopping running programs of this user.
//
// A program is named by the full path of its executable file and is found
// by that exact file only: a process matches when /proc says it runs that
// very file (also when the file has since been replaced on disk). Only the
// processes of the user running this program are seen or stopped.

#include <QString>

#include <vector>

struct TProcessInfo {
    QString ProcessFile;  // full path of the executable
    int ProcessId = 0;
};

// The processes of this user with a readable executable, by process id;
// this process itself is left out.
std::vector<TProcessInfo> ReadProcessList();

// True when a process of this user runs the file `path`; false for an empty
// path.
bool IsProgramRunning(const QString &path);

// Stops the process with id `processId` (a polite request first, then a
// forced end); true when it is gone afterwards or never existed. False for
// another user's process, this process, or one that does not end.
bool TerminateProcessId(int processId);

// Stops the first process running `path` (all of them with `all`); true when
// none was running or every one stopped, false at the first that could not
// be stopped and for an empty path.
bool KillProgram(const QString &path, bool all);
