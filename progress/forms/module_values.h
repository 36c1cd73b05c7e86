#pragma once
// The progress-payment module's own program-wide values (the estimating
// program keeps values of the same names apart), and the hooks through
// which tests answer the file dialogs.
#include <QString>

#include <functional>

class QWidget;

namespace progress {

// New rows go before the current row (true) or after the last (false).
extern bool InsertMode;
// Mode handed to the entry dialog (1 add, 2 edit).
extern int DlgTag;

// Asks for a file name: `save` a save dialog. Empty when cancelled.
using FileAsker = std::function<QString(QWidget *parent, bool save, const QString &title, const QString &folder,
                                        const QString &name, const QString &filter)>;
// Installs `asker` (empty: the platform's dialogs) and returns the previous one.
FileAsker SetFileAsker(FileAsker asker);
QString AskFileName(QWidget *parent, bool save, const QString &title, const QString &folder, const QString &name,
                    const QString &filter);

// The module's help pages ("mcs01.htm", "mcs02.htm").
void ShowProgressHelp(const QString &page);

} // namespace progress
