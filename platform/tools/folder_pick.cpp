// The folder picker: the chosen folder goes on the clipboard, "NonDir" when
// the user cancels.
#include "export.h"
#include "tool_kit.h"
#include "tool_protocol.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <type_traits>

JAXO_EXPORT void PickFolder(int top, int left, int height, int width, const char *currentPath)
{
    const QString current = FromToolText(currentPath);
    QFileDialog dlg(nullptr, QString::fromUtf8("폴더 선택"));
    dlg.setObjectName(QString::fromUtf8("FolderPick"));
    // The same dialog on every desktop, and one a test can drive.
    dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setLabelText(QFileDialog::Accept, QString::fromUtf8("선택"));
    dlg.setLabelText(QFileDialog::Reject, QString::fromUtf8("취소"));
    dlg.setDirectory(QFileInfo(current).isDir() ? current : QDir::homePath());
    // The place asked for is narrow for this dialog; keep its corner.
    dlg.move(std::max(0, left), std::max(0, top));
    dlg.resize(std::max(width, 480), std::max(height, 360));

    QString chosen;
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        chosen = QDir::toNativeSeparators(dlg.selectedFiles().constFirst());
    AnswerOnClipboard(chosen.isEmpty() ? QString::fromLatin1(tool_protocol::kNoFolderAnswer) : chosen);
}
static_assert(std::is_same_v<decltype(&PickFolder), tool_protocol::PickFolderFn>);
