#pragma once
// A small hierarchical key-value store in place of the system registry.
//
// Where it lives: one file, "JaxoReg.json", in the data folder
// (DataPath("JaxoReg.json")). The estimating program and the updater find
// the same data folder, so they share it; a test with its own data folder
// has its own store.
//
// Layout: a JSON object whose members are full key paths, the root first and
// the parts joined by "\" (for example
// "HKEY_LOCAL_MACHINE\SOFTWARE\KelmorSft\ZipList"), each an object of named
// values: a JSON string is a text value, a JSON number a 32-bit integer value.
// Key paths and value names compare without regard to case, as the system
// registry does; the spelling of the first write is kept.
//
// Every change reads the file, changes it and replaces it at once (a
// temporary file renamed over the old one) under a lock file, so a reader
// never sees half a file and two processes never lose each other's change.
// A file that cannot be parsed is kept beside as "JaxoReg.json.bad" before
// the first change starts a new one.

#include <QString>
#include <QStringList>

#include <optional>

enum class RegRoot { LocalMachine, CurrentUser };

class Registry {
public:
    // The store of the data folder.
    Registry();
    // A store in another file (tests, tools).
    explicit Registry(const QString &filePath);

    static QString defaultFilePath();
    QString filePath() const { return path_; }

    // `key` is a path below the root such as "\SOFTWARE\KelmorSft\ZipList";
    // leading, trailing and doubled "\" do not count. An empty key names the
    // root itself, which holds no values and cannot be created or deleted.
    bool keyExists(RegRoot root, const QString &key) const;
    // Opens the key with creation allowed: true when it exists afterwards.
    bool createKey(RegRoot root, const QString &key);
    // Deletes the key, its values and every key below it.
    bool deleteKey(RegRoot root, const QString &key);

    bool valueExists(RegRoot root, const QString &key, const QString &name) const;
    QStringList valueNames(RegRoot root, const QString &key) const;
    // nullopt when the key or value is missing or holds the other type.
    std::optional<QString> readString(RegRoot root, const QString &key, const QString &name) const;
    std::optional<int> readInteger(RegRoot root, const QString &key, const QString &name) const;

    // Write the value, creating the key when missing. False when the store
    // cannot be written; the file is then unchanged.
    bool writeString(RegRoot root, const QString &key, const QString &name, const QString &value);
    bool writeInteger(RegRoot root, const QString &key, const QString &name, int value);
    // True when the value is gone afterwards (also when it never existed).
    bool deleteValue(RegRoot root, const QString &key, const QString &name);

private:
    QString path_;
};
