/*
 * Keeps the registry store as one flat JSON object in a file, with no copy held in memory between
 * calls. Reads load the whole file without a lock and look up the member by its full key path.
 * Writes and deletions hand a change function to modify, which loads the file again under the
 * lock, applies the change and replaces the file. Key paths are normalised by keyParts and fullKey
 * before any lookup, and findMember supplies the spelling already stored.
 */
#include "registry.h"

#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLockFile>
#include <QSaveFile>

#include <cmath>
#include <functional>

namespace {

QString rootName(RegRoot root)
{
    return root == RegRoot::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                         : QStringLiteral("HKEY_CURRENT_USER");
}

// The key's parts without empty ones; an empty list names the root.
QStringList keyParts(const QString &key)
{
    return key.split(u'\\', Qt::SkipEmptyParts);
}

// "\SOFTWARE\\A\" below LocalMachine becomes "HKEY_LOCAL_MACHINE\SOFTWARE\A". Callers turn away an
// empty part list first, as the result would otherwise end in a separator.
QString fullKey(RegRoot root, const QStringList &parts)
{
    return rootName(root) + u'\\' + parts.join(u'\\');
}

struct Loaded {
    // Empty when the file is missing or damaged, so readers treat both as a store without keys.
    QJsonObject keys;
    bool damaged = false; // the file exists but is no store of ours
};

Loaded load(const QString &path)
{
    Loaded l;
    QFile f(path);
    // A missing file is simply a new store and must not be marked damaged, or modify would try to
    // back it up.
    if (!f.exists()) return l;
    if (!f.open(QIODevice::ReadOnly)) {
        l.damaged = true;
        return l;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        l.damaged = true;
        return l;
    }
    l.keys = doc.object();
    return l;
}

// The stored spelling of member `name` (a key path or a value name, both
// matched without regard to case), or empty.
QString findMember(const QJsonObject &object, const QString &name)
{
    // The exact spelling wins and saves the scan; only a miss compares every member without regard
    // to case.
    if (object.contains(name)) return name;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.key();
    }
    return QString();
}

// The separator check keeps "...\AB" from passing as a key below "...\A". The size test comes
// first because it makes the at() call valid.
bool isBelow(const QString &stored, const QString &key)
{
    return stored.size() > key.size() && stored.startsWith(key, Qt::CaseInsensitive)
        && stored.at(key.size()) == u'\\';
}

std::optional<QJsonValue> readValue(const QString &path, RegRoot root, const QString &key, const QString &name)
{
    const QStringList parts = keyParts(key);
    if (parts.isEmpty()) return std::nullopt;
    const QJsonObject keys = load(path).keys;
    const QString stored = findMember(keys, fullKey(root, parts));
    if (stored.isEmpty()) return std::nullopt;
    // toObject returns an empty object for a member that is not an object, so the value then
    // counts as missing.
    const QJsonObject values = keys.value(stored).toObject();
    const QString n = findMember(values, name);
    if (n.isEmpty()) return std::nullopt;
    return values.value(n);
}

// Reads, lets `change` alter the keys and writes the result back, all under
// the lock. `change` returns false when it changed nothing.
bool modify(const QString &path, const std::function<bool(QJsonObject &)> &change)
{
    const QFileInfo fi(path);
    // The lock file lies beside the store, so the folder has to exist before locking.
    if (!QDir().mkpath(fi.absolutePath())) return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30 * 1000);
    // Waits up to ten seconds for another holder and then gives up with nothing written. The lock
    // is released when this function returns.
    if (!lock.tryLock(10 * 1000)) return false;

    // Loading must follow locking; a copy read earlier could lack another process's change and
    // would then overwrite it.
    Loaded l = load(path);
    if (l.damaged) {
        // Keep what was there for whoever wants to look at it; never write
        // over it in place.
        const QString bad = path + QStringLiteral(".bad");
        // QFile::copy refuses to replace an existing file, so an earlier backup has to go first.
        QFile::remove(bad);
        if (!QFile::copy(path, bad)) return false;
    }
    // No change counts as success and leaves the file alone. After damage the file is written even
    // so, which turns it back into a valid store.
    if (!change(l.keys) && !l.damaged) return true;

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(QJsonDocument(l.keys).toJson(QJsonDocument::Indented));
    // commit renames the temporary file over the store and also reports an earlier write error,
    // which is why the result of write is not tested.
    return out.commit();
}

} // namespace

Registry::Registry() : path_(defaultFilePath()) {}

Registry::Registry(const QString &filePath) : path_(filePath) {}

QString Registry::defaultFilePath()
{
    return DataPath(QStringLiteral("JaxoReg.json"));
}

bool Registry::keyExists(RegRoot root, const QString &key) const
{
    const QStringList parts = keyParts(key);
    if (parts.isEmpty()) return true;
    const QString full = fullKey(root, parts);
    const QJsonObject keys = load(path_).keys;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        // Parent keys have no member of their own when only a deeper key was written: storing
        // "...\X\Y" alone makes "...\X" exist too.
        if (it.key().compare(full, Qt::CaseInsensitive) == 0 || isBelow(it.key(), full)) return true;
    }
    return false;
}

bool Registry::createKey(RegRoot root, const QString &key)
{
    const QStringList parts = keyParts(key);
    if (parts.isEmpty()) return false;
    if (keyExists(root, key)) return true;
    const QString full = fullKey(root, parts);
    return modify(path_, [&](QJsonObject &keys) {
        // Another process may have created the key between the unlocked test above and taking the
        // lock. Returning false here still makes createKey succeed.
        if (!findMember(keys, full).isEmpty()) return false;
        keys.insert(full, QJsonObject());
        return true;
    });
}

bool Registry::deleteKey(RegRoot root, const QString &key)
{
    const QStringList parts = keyParts(key);
    if (parts.isEmpty()) return false;
    const QString full = fullKey(root, parts);
    return modify(path_, [&](QJsonObject &keys) {
        bool changed = false;
        for (auto it = keys.begin(); it != keys.end();) {
            if (it.key().compare(full, Qt::CaseInsensitive) == 0 || isBelow(it.key(), full)) {
                // erase returns the iterator to the next member, so the loop advances by itself
                // only when nothing was removed.
                it = keys.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        // When no key matched, modify still reports success, so deleting an absent key returns
        // true.
        return changed;
    });
}

bool Registry::valueExists(RegRoot root, const QString &key, const QString &name) const
{
    return readValue(path_, root, key, name).has_value();
}

QStringList Registry::valueNames(RegRoot root, const QString &key) const
{
    const QStringList parts = keyParts(key);
    if (parts.isEmpty()) return {};
    const QJsonObject keys = load(path_).keys;
    const QString stored = findMember(keys, fullKey(root, parts));
    // A key that exists only as the parent of others has no member and therefore no value names.
    if (stored.isEmpty()) return {};
    return keys.value(stored).toObject().keys();
}

std::optional<QString> Registry::readString(RegRoot root, const QString &key, const QString &name) const
{
    const auto v = readValue(path_, root, key, name);
    if (!v || !v->isString()) return std::nullopt;
    return v->toString();
}

std::optional<int> Registry::readInteger(RegRoot root, const QString &key, const QString &name) const
{
    const auto v = readValue(path_, root, key, name);
    if (!v || !v->isDouble()) return std::nullopt;
    // JSON has a single number type, so the range and fraction are checked before the cast: 1.5
    // and 2147483648 both give nullopt.
    const double d = v->toDouble();
    // Only whole numbers of the integer range are integer values of ours.
    if (d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0) return std::nullopt;
    return static_cast<int>(d);
}

namespace {
bool writeValue(const QString &path, RegRoot root, const QString &key, const QString &name, const QJsonValue &value)
{
    const QStringList parts = keyParts(key);
    if (parts.isEmpty()) return false;
    const QString full = fullKey(root, parts);
    return modify(path, [&](QJsonObject &keys) {
        QString stored = findMember(keys, full);
        if (stored.isEmpty()) stored = full;
        // This is a copy of the key's values, so the changed object must be inserted again below.
        QJsonObject values = keys.value(stored).toObject();
        QString n = findMember(values, name);
        if (n.isEmpty()) n = name;
        // An equal value avoids rewriting the file. The comparison includes the type, so the text
        // "5" is replaced by the number 5.
        if (keys.contains(stored) && values.contains(n) && values.value(n) == value) return false;
        values.insert(n, value);
        keys.insert(stored, values);
        return true;
    });
}
} // namespace

bool Registry::writeString(RegRoot root, const QString &key, const QString &name, const QString &value)
{
    return writeValue(path_, root, key, name, QJsonValue(value));
}

bool Registry::writeInteger(RegRoot root, const QString &key, const QString &name, int value)
{
    return writeValue(path_, root, key, name, QJsonValue(value));
}

bool Registry::deleteValue(RegRoot root, const QString &key, const QString &name)
{
    const QStringList parts = keyParts(key);
    if (parts.isEmpty()) return false;
    const QString full = fullKey(root, parts);
    // Nothing to delete means no lock is taken and no file is touched.
    if (!valueExists(root, key, name)) return true;
    return modify(path_, [&](QJsonObject &keys) {
        const QString stored = findMember(keys, full);
        if (stored.isEmpty()) return false;
        QJsonObject values = keys.value(stored).toObject();
        const QString n = findMember(values, name);
        if (n.isEmpty()) return false;
        values.remove(n);
        // The key stays in the store even when its last value has gone.
        keys.insert(stored, values);
        return true;
    });
}
