// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_state.h"

#include "account/account_device_id.h"
#include "settings/local_settings_store.h"
#include "sync/sync_op_queue.h"

namespace ostrel {

// Ties the settings record to the app's container. The repository is assembled from the app's
// services, the notifier loads LocalSettings through it, and ContainerSettingsState lets the
// update functions read and publish that same state. Its accessors read the container at each call
// and keep no copy. The shell's form factor is derived from the loaded record.
SettingsRepository buildSettingsRepository(Ref& ref)
{
    AppServices& services = appServicesOf(ref);
    // Synced fields go to the app's one queue of sync writes.
    SettingsRepository repository(
        services.preferences, services.reporter, ref.watch(syncOpQueueSource), [] { return cachedAccountDeviceId(); },
        services.clock);
    repository.setSecureStore(services.secureStore);
    return repository;
}

QCoro::Task<LocalSettings> SettingsNotifier::build(Ref ref)
{
    // Held in the coroutine's frame, so it stays alive until the load has ended.
    const SettingsRepository repository = ref.watch(settingsRepositorySource);
    co_return co_await loadLocalSettings(repository);
}

std::optional<LocalSettings> ContainerSettingsState::current() const
{
    return m_container.read(settingsState).dataValue();
}

void ContainerSettingsState::publish(const LocalSettings& settings)
{
    m_container.notifier(settingsState).publish(settings);
}

SettingsRepository ContainerSettingsState::repository() const { return m_container.read(settingsRepositorySource); }

SettingsServices ContainerSettingsState::services() const { return m_container.read(settingsServicesSource); }

bool ContainerSettingsState::isSignedIn() const
{
    // One copy serves both the test and the call. An unset function counts as signed out.
    const SettingsServices current = services();
    return current.isSignedIn && current.isSignedIn();
}

std::shared_ptr<ProfileSettingsClient> ContainerSettingsState::profileSettingsClient() const
{
    return services().profileSettingsClient;
}

void ContainerSettingsState::refreshGuides()
{
    const SettingsServices current = services();
    if (current.refreshGuides)
        current.refreshGuides();
}

const ComputedHolder<AppSurface> shellSurfaceSource{"shellSurface", [](Ref& ref) {
                                                        const std::optional<LocalSettings> settings =
                                                            ref.watch(settingsState).dataValue();
                                                        // Desktop applies both when no record is loaded and
                                                        // when the record has no override.
                                                        if (settings && settings->surfaceOverride)
                                                            return *settings->surfaceOverride;
                                                        return AppSurface::desktop;
                                                    }};

AppSurface currentAppSurface(StateContainer& container)
{
    try {
        return container.read(shellSurfaceSource);
    } catch (...) {
        // Whatever the read throws ends here, so the caller gets a layout in any case; note that
        // this fallback is mobile, not the desktop default above.
        return AppSurface::mobile;
    }
}

} // namespace ostrel
