// The about box.
#include "export.h"
#include "tool_kit.h"
#include "tool_protocol.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <type_traits>

// Runs a modal box and returns once it is closed. The dialog lives on the stack and is the parent
// of its widgets, so they are destroyed with it.
JAXO_EXPORT void ShowInfo(const char *changeText, const char *projectText)
{
    QDialog dlg;
    dlg.setObjectName(QString::fromUtf8("InfoPane"));
    dlg.setWindowTitle(QString::fromUtf8("프로그램 정보"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *title = new QLabel(QString::fromUtf8("견적관리시스템"), &dlg);
    QFont f = title->font();
    f.setBold(true);
    // Scaled from the label's own font, so the title follows the desktop's size: 10 points become
    // 14.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    layout->addWidget(title);
    auto *project = new QLabel(FromToolText(projectText), &dlg);
    project->setObjectName(QString::fromUtf8("project"));
    layout->addWidget(project);
    auto *change = new QLabel(FromToolText(changeText), &dlg);
    change->setObjectName(QString::fromUtf8("change"));
    layout->addWidget(change);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    // Only the caption changes; the button keeps its accepting role, so `accepted` still fires and
    // closes the box.
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("확인"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    layout->addWidget(buttons);
    dlg.exec();
}
static_assert(std::is_same_v<decltype(&ShowInfo), tool_protocol::ShowInfoFn>);
