#pragma once
// Modal message boxes with Korean buttons.
//
// Every box of the program goes through ShowMsgBox, so one answerer set by a
// test answers them all without a modal loop.

#include "user_message.h"

#include <QString>

// Information box with the button "확인".
void InfoMsg(const QString &msg);
// Confirmation box with "예" and "아니오"; true only when "예" is chosen
// (Escape or closing the box is "아니오").
bool ConfirmMsg(const QString &msg);

// The box of a message: Info and Warning with "확인" (true once acknowledged),
// Confirm as ConfirmMsg. The caption defaults to the program's name.
bool ShowMsgBox(MsgKind kind, const QString &text, const QString &caption = QString());

// The program's name, the caption of a box given none. The program does not
// give it to Qt as the application's display name: the window system would
// then add it to the title of every window and box. Set once the
// application object exists; the module libraries the program loads see it.
void SetProgramCaption(const QString &caption);

// When set, called instead of showing a box, with the box's kind, text and
// caption; its answer is the box's answer. An empty answerer shows boxes
// again. Returns the answerer it replaces.
MessageHandler SetMsgBoxAnswerer(MessageHandler answerer);

// Makes the messages of the window-less core (UserMessage) show as boxes.
void InstallMsgBoxes();
