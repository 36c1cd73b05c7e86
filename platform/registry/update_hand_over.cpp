/*
 * Stores and fetches text values under one machine-wide key. The overloads without a Registry
 * argument make their own for the length of the call and pass it on, so the work is done only in
 * the overloads that take one.
 */
#include "update_hand_over.h"

bool WriteUpdateHandOverValue(Registry &registry, const char16_t *name, const QString &value)
{
    return registry.writeString(RegRoot::LocalMachine, QString::fromUtf16(kUpdateHandOverKey),
                                QString::fromUtf16(name), value);
}

bool WriteUpdateHandOverValue(const char16_t *name, const QString &value)
{
    Registry registry;
    return WriteUpdateHandOverValue(registry, name, value);
}

UpdateHandOver ReadUpdateHandOver(Registry &registry)
{
    const QString key = QString::fromUtf16(kUpdateHandOverKey);
    // Opening allows creation, so even a read may add the key to the store.
    if (!registry.createKey(RegRoot::LocalMachine, key)) return {};
    UpdateHandOver h;
    h.iniFile = registry.readString(RegRoot::LocalMachine, key, QString::fromUtf16(kUpdateIniFileValue)).value_or(QString());
    h.exeFile = registry.readString(RegRoot::LocalMachine, key, QString::fromUtf16(kUpdateExeFileValue)).value_or(QString());
    return h;
}

UpdateHandOver ReadUpdateHandOver()
{
    Registry registry;
    return ReadUpdateHandOver(registry);
}
