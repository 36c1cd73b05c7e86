/*
 * Passes messages and tones to one replaceable handler each, held for the whole process. Each
 * setter hands back the handler it replaces, so a caller can reinstall it later.
 */
#include "user_message.h"

#include <QDebug>

namespace {
MessageHandler &messageHandler()
{
    // Built on first use, so a handler can be installed even during static initialization.
    static MessageHandler h;
    return h;
}
BeepHandler &beepHandler()
{
    static BeepHandler h;
    return h;
}
} // namespace

MessageHandler SetMessageHandler(MessageHandler handler)
{
    MessageHandler old = std::move(messageHandler());
    messageHandler() = std::move(handler);
    return old;
}

bool UserMessage(MsgKind kind, const QString &text, const QString &caption)
{
    if (const MessageHandler &h = messageHandler()) return h(kind, text, caption);
    qWarning().noquote() << caption << text;
    return kind != MsgKind::Confirm;
}

BeepHandler SetBeepHandler(BeepHandler handler)
{
    BeepHandler old = std::move(beepHandler());
    beepHandler() = std::move(handler);
    return old;
}

void Beep(int hz, int ms)
{
    if (const BeepHandler &h = beepHandler()) h(hz, ms);
}
