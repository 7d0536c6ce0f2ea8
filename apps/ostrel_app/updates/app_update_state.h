// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "state/state_container.h"
#include "updates/update_enums.h"
#include "updates/update_manifest.h"

#include <QString>

#include <optional>

namespace ostrel {

// What an update check is about: this program and the form factor it runs as.
struct AppUpdateContext {
    AppUpdatePlatform platform = AppUpdatePlatform::linux_;
    AppSurface surface = AppSurface::desktop;
    AppUpdateDistribution distribution = AppUpdateDistribution::direct;
    QString channel = QStringLiteral("stable");
    QString installedVersion = QStringLiteral("0.0.0");
    qint64 installedBuild = 0;

    friend bool operator==(const AppUpdateContext&, const AppUpdateContext&) = default;
};

// The result of one check: the manifest with the availability decided for this program (not
// as sent), the build the user set aside, and why the check fell back, if it did.
struct AppUpdateSnapshot {
    AppUpdateContext context;
    UpdateManifest manifest;
    AppUpdateAvailability availability = AppUpdateAvailability::none;
    std::optional<qint64> dismissedBuild;
    std::optional<QString> error;

    friend bool operator==(const AppUpdateSnapshot&, const AppUpdateSnapshot&) = default;
};

// The app-wide update state: the last check's snapshot and how far an installation went.
struct AppUpdateState {
    AppUpdateSnapshot snapshot;
    Micros checkedAt{0};
    bool isChecking = false;
    AppUpdateInstallPhase installPhase = AppUpdateInstallPhase::idle;
    // The installer handed over to the user: the main action checks again instead.
    bool awaitingUser = false;
    std::optional<QString> error;

    const UpdateManifest& manifest() const { return snapshot.manifest; }
    AppUpdateAvailability availability() const { return snapshot.availability; }
    bool hasUpdate() const { return snapshot.availability != AppUpdateAvailability::none; }
    bool isUpdateRequired() const { return snapshot.availability == AppUpdateAvailability::required; }
    bool isDismissed() const { return snapshot.dismissedBuild == snapshot.manifest.targetBuild; }
    bool isBusy() const
    {
        return installPhase == AppUpdateInstallPhase::preparing || installPhase == AppUpdateInstallPhase::downloading ||
               installPhase == AppUpdateInstallPhase::verifying ||
               installPhase == AppUpdateInstallPhase::openingInstaller;
    }

    friend bool operator==(const AppUpdateState&, const AppUpdateState&) = default;
};

// The surface update checks are about: none until the root resolves the form factor, then
// the latest one.
inline const ValueHolder<std::optional<AppSurface>> updateCheckSurface{"updateCheckSurface", std::nullopt};

// The app-wide update state. Its first read waits for the surface and then runs the first
// check; checkAppUpdate refreshes it and the installer publishes its phases into it.
class AppUpdateNotifier : public AsyncNotifier<AppUpdateState> {
public:
    void publish(AppUpdateState state) { setState(AsyncValue<AppUpdateState>::data(std::move(state))); }
    void publishLoading() { setState(AsyncValue<AppUpdateState>::loading()); }

    // Checks may overlap (the timer, the return to the foreground, a screen): only the one
    // started last publishes its result.
    quint64 beginCheck() { return ++m_checks; }
    bool isLatestCheck(quint64 check) const { return check == m_checks; }

protected:
    QCoro::Task<AppUpdateState> build(Ref ref) override;

private:
    quint64 m_checks = 0;
};
inline const AsyncNotifierHolder<AppUpdateNotifier> appUpdateStateLoader{"appUpdateState"};

} // namespace ostrel
