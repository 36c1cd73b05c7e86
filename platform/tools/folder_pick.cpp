// The folder picker: the chosen folder goes on the clipboard, "NonDir" when
// the user cancels.
#include "export.h"
#include "tool_kit.h"
#include "tool_protocol.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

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
    // The place asked for is narrow for this dialog; keep its corner, but
    // shifted in so that the whole dialog, its buttons included, stays on
    // the screen.
    const QScreen *screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    const QSize size(std::min(std::max(width, 480), room.width()), std::min(std::max(height, 360), room.height()));
    dlg.resize(size);
    dlg.move(std::clamp(left, room.left(), room.right() + 1 - size.width()),
             std::clamp(top, room.top(), room.bottom() + 1 - size.height()));
    // The window's frame (its title bar) is known once it is shown: shifted
    // in again so the frame fits as well.
    QTimer::singleShot(0, &dlg, [&dlg, room] {
        const QRect frame = dlg.frameGeometry();
        const int dx = std::min(0, room.right() - frame.right()) + std::max(0, room.left() - frame.left());
        const int dy = std::min(0, room.bottom() - frame.bottom()) + std::max(0, room.top() - frame.top());
        if (dx != 0 || dy != 0) dlg.move(dlg.pos() + QPoint(dx, dy));
    });

    QString chosen;
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        chosen = QDir::toNativeSeparators(dlg.selectedFiles().constFirst());
    AnswerOnClipboard(chosen.isEmpty() ? QString::fromLatin1(tool_protocol::kNoFolderAnswer) : chosen);
}
static_assert(std::is_same_v<decltype(&PickFolder), tool_protocol::PickFolderFn>);
