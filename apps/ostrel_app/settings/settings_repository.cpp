// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_repository.h"

#include "core/app_error.h"

#include <stdexcept>

namespace ostrel {

// Gathers what settings are loaded and saved with. The reporter and the clock are plain pointers
// and must outlive each copy; the store may go first.
SettingsRepository::SettingsRepository(Preferences& preferences, AppErrorReporter& reporter,
                                       SyncOpQueueCallback queueSyncOp, DeviceIdCallback deviceId, Clock& clock)
    : m_preferences(&preferences)
    , m_reporter(&reporter)
    , m_queueSyncOp(std::move(queueSyncOp))
    , m_deviceId(std::move(deviceId))
    , m_clock(&clock)
{
}

Preferences& SettingsRepository::preferences() const
{
    // The QPointer becomes null when the store is destroyed, so a late caller gets an exception
    // and not a dangling reference.
    if (!m_preferences)
        throw ProgramError(QStringLiteral("the settings' preferences store is gone"));
    return *m_preferences;
}

std::optional<QString> SettingsRepository::deviceId() const
{
    if (!m_deviceId)
        return std::nullopt;
    return m_deviceId();
}

} // namespace ostrel
