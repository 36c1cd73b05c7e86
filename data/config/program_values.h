#pragma once
// Values that the windows of the program hand to each other. One instance
// each for the whole run, set and read on the GUI thread only. They live in
// a shared library of their own, so the module libraries the program loads
// read and set the program's instance.

#include "work_document.h"

#include <QString>

#include <cstdint>

// The mode a window sets before it opens a dialog (1 add, 2 edit, the target
// of a picker, a report selector) and the answer the dialog leaves (99: the
// settings or the line-entry dialog confirmed a change; 999: the breakdown
// lines were confirmed); also a scratch counter.
extern int32_t DlgTag;
// The open BOQ or change-BOQ document's state by the names the windows know
// it by: changed since it was created, opened or saved; the full name of its
// file ("이름없음.Jaxo" / "이름없음.Cms" while untitled).
inline bool WorkModified() { return BoqDocument().WorkModified(); }
inline QString WorkFileName() { return BoqDocument().WorkFileName(); }
// True: new rows go before the current row; false: they are appended.
extern bool InsertMode;
// Connection path of the base database.
extern QString BaseDbPath;
// Which base price applies: 0/1/2 price source A/B/C, 3 lowest, 4 highest.
extern int32_t PriceKind;
// Height correction when windows are placed under the main window (6 or 0).
extern uint8_t CaptionAdjust;
// The base database of another PC is used.
extern bool LanMode;
// Address list of the server PC, read from its configuration file.
extern QString ServerIp;
// The server PC set in the configuration could not be found, so the local
// base database stands in for it until the base database is located again;
// the windows that show base data say so.
extern bool LocalBaseStandsIn;
