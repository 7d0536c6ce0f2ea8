// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "updates/app_update_state.h"
#include "updates/update_manifest.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

class ApiClient;
class AppErrorReporter;
class Preferences;

// What this build says about itself, read once from the package and the build configuration.
struct UpdateBuildValues {
    QString distribution; // blank: direct
    QString channel; // blank: stable
    QString version; // blank: 0.0.0
    QString build; // not a decimal number: 0

    static UpdateBuildValues current();
};

// Throws AppUpdateException "Unsupported OTA distribution: " for an unknown distribution.
AppUpdateContext buildUpdateContext(AppSurface surface, const UpdateBuildValues& values);

// What checks remember across launches, under the "ota." preference keys.
struct StoredUpdateState {
    std::optional<qint64> lastAcceptedSequence;
    std::optional<qint64> lastAcceptedBuild;
    std::optional<QString> lastManifestKeyId;
    std::optional<qint64> lastDismissedOptionalBuild;
    // The last accepted manifest decided required; kept until the installed build reaches its
    // min_allowed_build or an accepted answer is not required.
    std::optional<UpdateManifest> lockedRequiredManifest;
    std::optional<QString> lockedRequiredKeyId;

    friend bool operator==(const StoredUpdateState&, const StoredUpdateState&) = default;
};

// Throws when the locked manifest no longer reads.
StoredUpdateState loadStoredUpdateState(const Preferences& preferences);
// The two counters are only written when present; every other key is removed without a value.
void saveStoredUpdateState(Preferences& preferences, const StoredUpdateState& state);

// Refuses rollbacks and older targets (AppUpdateException); required below min_allowed_build.
AppUpdateAvailability decideUpdateAvailability(const UpdateManifest& manifest, const AppUpdateContext& context,
                                               const StoredUpdateState& stored);

// The installed build as a manifest, so that screens always have one to show.
UpdateManifest localUpdateManifest(const AppUpdateContext& context, Micros now);

// The tags of every update report: its origin and the program it is about.
QMap<QString, QString> updateReportTags(const AppUpdateContext& context);

// GET /v1/app-updates/check without the session; the answer read by parseUpdateCheckResponse.
QCoro::Task<UpdateCheckResponse> requestUpdateCheck(std::shared_ptr<ApiClient> client, AppUpdateContext context);

// What checks work with for the life of the app: the server client, the preferences, the
// trusted keys (read once, on first use) and the build's own values.
class AppUpdateService {
public:
    AppUpdateService(std::shared_ptr<ApiClient> client, Preferences& preferences, Clock& clock,
                     QString keySetText = buildUpdatePublicKeysText(),
                     UpdateBuildValues build = UpdateBuildValues::current());

    AppUpdateContext context(AppSurface surface) const { return buildUpdateContext(surface, m_build); }
    Clock& clock() const { return m_clock; }
    // Throws when the key set does not read.
    const TrustedUpdateKeys& trustedKeys();

    // Asks, verifies, decides and remembers; falls back to the locked required manifest while
    // it applies. Throws the failure otherwise.
    QCoro::Task<AppUpdateSnapshot> fetchVerifiedUpdate(AppSurface surface);
    // Whether a check goes to the server at all: keys that read, none missing, and a client.
    bool asksTheServer();
    // What is known without asking: the locked required build while it applies, else the
    // installed build with no update.
    AppUpdateSnapshot storedSnapshot(AppSurface surface);

private:
    std::shared_ptr<ApiClient> m_client;
    Preferences& m_preferences;
    Clock& m_clock;
    QString m_keySetText;
    UpdateBuildValues m_build;
    std::optional<TrustedUpdateKeys> m_keys;
};

// One check for the surface as a new state (idle, not checking); a failed check gives the
// installed build's manifest with the error, after a log line and a report. Throws only when
// the context cannot be built.
QCoro::Task<AppUpdateState> loadAppUpdateSnapshot(std::shared_ptr<AppUpdateService> service, AppSurface surface,
                                                  AppErrorReporter* reporter);

// The update service of a container: over its services unless overridden.
extern const ComputedHolder<std::shared_ptr<AppUpdateService>> appUpdateServiceState;

// A started check shows its checking state at least this long.
inline constexpr Millis kMinimumCheckDisplay{450};

// Refreshes the app-wide update state: the previous value stays visible with isChecking set
// while the check runs (at least 450 ms); completes when the new value is published. The
// container must have its services; a container that goes away meanwhile ends it quietly.
QCoro::Task<void> checkAppUpdate(StateContainer* container);

} // namespace ostrel
