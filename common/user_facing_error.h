#pragma once
// A failure that carries the text the user reads and the kind of message it
// is told as; the command edge tells it as it stands.

#include "user_message.h"

#include <QString>

#include <stdexcept>

class UserFacingError : public std::runtime_error {
public:
    explicit UserFacingError(const QString &text, MsgKind kind = MsgKind::Warning)
        : std::runtime_error(text.toStdString()), text_(text), kind_(kind) {}
    const QString &text() const { return text_; }
    MsgKind kind() const { return kind_; }

private:
    QString text_;
    MsgKind kind_;
};
