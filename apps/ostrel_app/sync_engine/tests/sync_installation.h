// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_services.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <memory>
#include <vector>

namespace ostrel {

class ApiClient;
class SecureStore;

// What puts one installation's sync container in `folder`: the app's sync queue, the source list
// of the signed-in account, the source secrets in `keychain`, the user-data and queue files in
// the folder, no metadata lookups (no catalogue knows the installations' titles, and no lookup
// outlives its installation) and a guide store that downloads nothing.
std::vector<Override> syncInstallationOverrides(const QString& folder, std::shared_ptr<SecureStore> keychain,
                                                AppErrorReporter& reporter, Clock& clock);

// One installation of the app over its own folder, as the two-process check and the sync
// benchmark run it: its preferences, user-data file, sync queue and every app folder inside the
// folder, its own keychain, its own client of the makers' server at `base`, and the app's real
// sync container (queue, engine, appliers, stores). The caller keeps the app's folders rooted in
// `folder` (ScopedFoldersRoot) for as long as it lives.
struct SyncInstallation {
    SyncInstallation(const QString& folder, const QString& base, AppErrorReporter& reporter);

    // Selects the profile on the server, then locally, as the profile picker does.
    QCoro::Task<void> chooseProfile(QString profileId, QString name);

    AppErrorReporter& reporter;
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    Preferences preferences;
    std::shared_ptr<ApiClient> client;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<StateContainer> container;
};

} // namespace ostrel
