#pragma once
// Helpers the small tool libraries share, kept apart from their windows so
// they can be tested directly.
//
// A tool library is freed right after its entry returns, so nothing it hands
// to Qt may point into the library's own memory afterwards: a QString made
// from a literal does, which is why every answer is copied here first.

#include <QString>
#include <QUrl>

// A zero-terminated CP949 argument of an entry as Unicode; null gives "".
QString FromToolText(const char *text);

// Puts `text` on the clipboard as a copy the library does not own.
void AnswerOnClipboard(const QString &text);

// The help address a tool is asked to open, checked: only a web address
// (http or https, with a host) is opened; an address without a scheme but
// with a path ("server/help/...") is taken as http. `error` tells the user
// in Korean why nothing can be opened.
struct HelpUrlCheck {
    QUrl url;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
HelpUrlCheck CheckHelpUrl(const QString &text);

// A message box of a tool, shown modally until the user closes it.
void ShowToolMessage(const QString &text);
