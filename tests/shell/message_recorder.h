#pragma once
// Records the messages and tones of the window-less core for one test and
// answers its questions.

#include "user_message.h"

#include <QString>
#include <QStringList>

class MessageRecorder {
public:
    explicit MessageRecorder(bool confirmAnswer = true) : answer(confirmAnswer)
    {
        oldMessage = SetMessageHandler([this](MsgKind kind, const QString &text, const QString &) {
            texts << text;
            return kind == MsgKind::Confirm ? answer : true;
        });
        oldBeep = SetBeepHandler([this](int, int) { ++beeps; });
    }
    ~MessageRecorder()
    {
        SetMessageHandler(oldMessage);
        SetBeepHandler(oldBeep);
    }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    bool answer;
    QStringList texts;
    int beeps = 0;

private:
    MessageHandler oldMessage;
    BeepHandler oldBeep;
};
