#pragma once
// The launchers of the small tool libraries (help pages, about box,
// special characters, data browser, calculator, folder picker) and of the
// backup archive library. Each loads its library from the program folder,
// calls the entry, which returns when the tool's window closes, and frees the
// library. Each returns true when the entry was called; a library that could
// not be loaded or an entry that was missing has been told to the user, and
// the caller then goes on as if the tool had been closed without a choice.
//
// Answers come back on the clipboard: the special-character tool leaves the
// chosen text or "Non", the folder tool the chosen folder or "NonDir".

#include "tool_protocol.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

// The main window's frame, which the help pages are placed beside. The
// program installs it once its main window exists (returns the one it
// replaces); without it the screen stands in for the main window.
using MainWindowFrame = std::function<QRect()>;
MainWindowFrame SetMainWindowFrame(MainWindowFrame frame);

// The address the help pages are found under: the web server's address
// followed by "/help/jaxownt/" (one "/" between them however the setting
// ends), or empty when the address is not set.
QString HelpBaseAddress(const QString &webServer);

// Help page `page` beside the right edge of the main window, under the web
// server address of the installation settings, placed with the program-wide
// caption adjustment.
bool ShowHelpPage(const QString &page);
// The main window's own help page, beside its left edge.
bool ShowMainHelpPage();
// The about box; its tone sounds whether the library loads or not.
bool ShowAboutBox();
bool CallSpecialChar();
// The special-character tool run for a text field: the text it chose, or
// nullopt when it was closed without a choice (or could not be run).
std::optional<QString> PickSpecialChar();
bool CallDataBrowser();
bool CallCalculator();
// The folder picker at the given place, starting at `currentPath`.
bool CallFolderPicker(int top, int left, int height, int width, const QString &currentPath);
// Backup (mode 0) or restore (mode 1) driven by the configuration file
// `iniName` of the program folder.
bool RunZipDll(int mode, const QString &iniName);

// The texts of the about box.
inline constexpr char16_t kAboutChangeText[] = u"변경: 2018년10월11일 ";
inline constexpr char16_t kAboutProjectText[] = u"Project: 견적관리시스템 JaxoNet 21c Ver 4.9";
