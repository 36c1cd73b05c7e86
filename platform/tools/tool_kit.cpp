/*
 * Decodes the CP949 arguments of the tools, copies answers to the clipboard, checks help addresses
 * and shows message boxes; the functions do not call each other and keep no state between calls.
 */
#include "tool_kit.h"

#include "cp949.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QMessageBox>

#include <cstring>

QString FromToolText(const char *text)
{
    if (!text) return QString();
    return cp949::decode(QByteArray(text, static_cast<qsizetype>(std::strlen(text))));
}

void AnswerOnClipboard(const QString &text)
{
    // Building from pointer and length allocates new characters; a plain QString copy would share
    // the data of text.
    QString copy(text.constData(), text.size()); // owns its characters
    QGuiApplication::clipboard()->setText(copy);
}

HelpUrlCheck CheckHelpUrl(const QString &text)
{
    const QString t = text.trimmed();
    HelpUrlCheck c;
    if (t.isEmpty() || (!t.contains(QString::fromUtf8("://")) && !t.contains(u'/'))) {
        c.error = QString::fromUtf8("도움말 서버의 주소가 설정되어 있지 않습니다.");
        return c;
    }
    QUrl url(t.contains(QString::fromUtf8("://")) ? t : QString::fromUtf8("http://") + t, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        c.error = QString::fromUtf8("도움말 주소가 올바르지 않습니다: ") + t;
        return c;
    }
    c.url = url;
    return c;
}

void ShowToolMessage(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QString::fromUtf8("알림"), text, QMessageBox::Ok);
    box.setObjectName(QString::fromUtf8("ToolMessage"));
    // Every box of the program says "확인".
    box.button(QMessageBox::Ok)->setText(QString::fromUtf8("확인"));
    box.exec();
}
