#include "message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageHandler &answerer()
{
    static MessageHandler a;
    return a;
}

// The caption is kept on the application object, which the program and the
// module libraries it loads share: each library has its own copy of this
// file, and a box raised inside a module carries the program's caption.
constexpr char kCaptionProperty[] = "kelmorProgramCaption";

QString programCaption() { return qApp ? qApp->property(kCaptionProperty).toString() : QString(); }

// The wait window of the work that now tells something stays on top of every
// window: it goes before the box, and stays away for the rest of that work.
void hideWhatGivesWay()
{
    if (!qApp) return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property(kGivesWayToMessages).toBool()) w->hide();
}

} // namespace

void SetProgramCaption(const QString &caption)
{
    if (qApp) qApp->setProperty(kCaptionProperty, caption);
}

bool ShowMsgBox(MsgKind kind, const QString &text, const QString &caption)
{
    hideWhatGivesWay();
    if (const MessageHandler &a = answerer()) return a(kind, text, caption);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? programCaption() : caption);
    box.setText(text);
    if (kind == MsgKind::Confirm) {
        box.setIcon(QMessageBox::Question);
        QPushButton *yes = box.addButton(QStringLiteral("예"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("아니오"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
    box.setIcon(kind == MsgKind::Warning ? QMessageBox::Warning : QMessageBox::Information);
    QPushButton *ok = box.addButton(QStringLiteral("확인"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return true;
}

void InfoMsg(const QString &msg) { ShowMsgBox(MsgKind::Info, msg); }

bool ConfirmMsg(const QString &msg) { return ShowMsgBox(MsgKind::Confirm, msg); }

MessageHandler SetMsgBoxAnswerer(MessageHandler a)
{
    MessageHandler old = std::move(answerer());
    answerer() = std::move(a);
    return old;
}

void InstallMsgBoxes() { SetMessageHandler(&ShowMsgBox); }
