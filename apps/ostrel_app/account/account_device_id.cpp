// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_device_id.h"

#include "preferences/preferences.h"

#include <mutex>

namespace ostrel {

namespace {

// Finds or creates the device id in Preferences and mirrors it in process memory under one mutex,
// so cachedAccountDeviceId can answer without a Preferences object.
std::mutex& deviceIdMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hold deviceIdMutex for as long as the returned reference is used.
std::optional<QString>& deviceIdInMemory()
{
    static std::optional<QString> id;
    return id;
}

void keep(const QString& id)
{
    const std::lock_guard lock(deviceIdMutex());
    deviceIdInMemory() = id;
}

} // namespace

QString accountDeviceId(Preferences& preferences, const Clock& clock)
{
    const QString stored = preferences.readText(kAccountDeviceIdKey).value_or(QString()).trimmed();
    if (!stored.isEmpty()) {
        keep(stored);
        return stored;
    }
    const QString created = QStringLiteral("ostrel-") + QString::number(clock.nowMicros());
    preferences.setText(kAccountDeviceIdKey, created);
    // Runs after setText, so a store that throws leaves the id in memory as it was.
    keep(created);
    return created;
}

std::optional<QString> cachedAccountDeviceId()
{
    const std::lock_guard lock(deviceIdMutex());
    return deviceIdInMemory();
}

} // namespace ostrel
