#pragma once
// Errors of the configuration layer. Each carries a Korean message that a
// window can show as it stands.

#include <QString>

#include <stdexcept>

class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    // The text to show to the user.
    const QString &message() const { return message_; }

private:
    QString message_;
};

// A configuration file could not be written; the file on disk is unchanged.
class IniWriteError : public ConfigError {
public:
    using ConfigError::ConfigError;
};

// A folder could not be created or made the current directory.
class FolderError : public ConfigError {
public:
    using ConfigError::ConfigError;
};
