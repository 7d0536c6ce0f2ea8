// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "preferences/preferences.h"
#include "settings/guide_secrets.h"
#include "sync/sync_op_queue.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace ostrel {

// What the settings record is loaded from and saved through: the preferences store, where
// undecodable stored values are reported, the queue of sync writes (none when there is no sync
// scope) and this device's id (may be none). A small value; copies share the store.
class SettingsRepository {
public:
    using DeviceIdCallback = std::function<std::optional<QString>()>;

    SettingsRepository(Preferences& preferences, AppErrorReporter& reporter, SyncOpQueueCallback queueSyncOp = {},
                       DeviceIdCallback deviceId = {}, Clock& clock = Clock::system());

    // Throws ProgramError once the store is gone.
    Preferences& preferences() const;
    AppErrorReporter& reporter() const { return *m_reporter; }
    bool hasSyncQueue() const { return bool(m_queueSyncOp); }
    const SyncOpQueueCallback& queueSyncOp() const { return m_queueSyncOp; }
    std::optional<QString> deviceId() const;
    Clock& clock() const { return *m_clock; }
    // The keychain of the guide addresses that carry credentials; none keeps them in the file.
    const GuideKeychain& guideKeychain() const { return m_guideKeychain; }
    void setSecureStore(std::shared_ptr<SecureStore> store) { m_guideKeychain.store = std::move(store); }

private:
    QPointer<Preferences> m_preferences;
    AppErrorReporter* m_reporter;
    SyncOpQueueCallback m_queueSyncOp;
    DeviceIdCallback m_deviceId;
    Clock* m_clock;
    GuideKeychain m_guideKeychain;
};

} // namespace ostrel
