#include "module_values.h"

#include "tool_launchers.h"

#include <QDir>
#include <QFileDialog>

namespace progress {

bool InsertMode = false;
int DlgTag = 0;

namespace {
FileAsker &Asker()
{
    static FileAsker asker;
    return asker;
}
} // namespace

FileAsker SetFileAsker(FileAsker asker)
{
    FileAsker previous = std::move(Asker());
    Asker() = std::move(asker);
    return previous;
}

QString AskFileName(QWidget *parent, bool save, const QString &title, const QString &folder, const QString &name,
                    const QString &filter)
{
    if (Asker()) return Asker()(parent, save, title, folder, name, filter);
    const QString start = name.isEmpty() ? folder : QDir(folder).filePath(name);
    // A save's name is checked, its extension added and a replacement asked
    // about once the name is back: the dialog would ask about the name as
    // typed, not about the file written.
    return save ? QFileDialog::getSaveFileName(parent, title, start, filter, nullptr, QFileDialog::DontConfirmOverwrite)
                : QFileDialog::getOpenFileName(parent, title, start, filter);
}

void ShowProgressHelp(const QString &page) { ShowHelpPage(page); }

} // namespace progress
