#pragma once
// Records what GUI-free code tells the user, for the duration of a test.
#include "user_message.h"

#include <QString>
#include <QStringList>

struct MessageRecorder {
    QStringList texts, captions;
    int beeps = 0;

    MessageRecorder()
    {
        m_oldMessage = SetMessageHandler([this](MsgKind, const QString &text, const QString &caption) {
            texts << text;
            captions << caption;
            return true;
        });
        m_oldBeep = SetBeepHandler([this](int, int) { ++beeps; });
    }
    ~MessageRecorder()
    {
        SetMessageHandler(m_oldMessage);
        SetBeepHandler(m_oldBeep);
    }

private:
    MessageHandler m_oldMessage;
    BeepHandler m_oldBeep;
};
