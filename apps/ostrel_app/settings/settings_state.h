// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_services.h"
#include "core/core_enums.h"
#include "settings/local_settings.h"
#include "settings/settings_repository.h"
#include "settings/settings_updates.h"
#include "state/state_container.h"

#include <functional>
#include <memory>

namespace ostrel {

// The settings repository the settings state loads from and saves through: the run's
// preferences store with this device's id.
SettingsRepository buildSettingsRepository(Ref& ref);
inline const ComputedHolder<SettingsRepository> settingsRepositorySource{"settingsRepository", buildSettingsRepository};

// What a settings change reaches besides the record. The account, the profile client and the
// guides set their part at start-up; until then a change is saved and queued but not sent, and
// guides are not refreshed.
struct SettingsServices {
    std::function<bool()> isSignedIn;
    std::shared_ptr<ProfileSettingsClient> profileSettingsClient;
    std::function<void()> refreshGuides;
    // Stores the crash-report switch and starts or stops reporting with it; none only stores it.
    std::function<QCoro::Task<void>(SettingsState*, bool)> setCrashReports;
};
inline const ComputedHolder<SettingsServices> settingsServicesSource{"settingsServices",
                                                                     [](Ref&) { return SettingsServices{}; }};

// The app's current LocalSettings: loaded through the repository, replaced by each change,
// invalidated when pulled setting or account-flag changes arrive.
class SettingsNotifier : public AsyncNotifier<LocalSettings> {
public:
    void publish(LocalSettings settings) { setState(AsyncValue<LocalSettings>::data(std::move(settings))); }

protected:
    QCoro::Task<LocalSettings> build(Ref ref) override;
};
inline const AsyncNotifierHolder<SettingsNotifier> settingsState{"settings"};

// The settings state of one container, for updateLocalSettings and the setters. The container
// must outlive the changes started through it.
class ContainerSettingsState : public SettingsState {
public:
    explicit ContainerSettingsState(StateContainer& container)
        : m_container(container)
    {
    }

    std::optional<LocalSettings> current() const override;
    void publish(const LocalSettings& settings) override;
    SettingsRepository repository() const override;
    bool isSignedIn() const override;
    std::shared_ptr<ProfileSettingsClient> profileSettingsClient() const override;
    void refreshGuides() override;

private:
    SettingsServices services() const;
    StateContainer& m_container;
};

// The form factor the shell and every screen lay out for: the settings' override, else the
// detected one. Only the desktop is detected on this platform.
extern const ComputedHolder<AppSurface> shellSurfaceSource;
// The form factor a screen lays out for now: that holder's value, or mobile when it cannot be
// read, so a screen always has a layout to take.
AppSurface currentAppSurface(StateContainer& container);

} // namespace ostrel
