// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/startup_gate.h"

#include "account/account_session.h"
#include "settings/settings_state.h"
#include "shell/account_bootstrap.h"
#include "shell/account_flows.h"
#include "shell/main_routes.h"
#include "shell/shell_log.h"
#include "shell/startup_profile_sync.h"
#include "sources/onboarding_progress_state.h"
#include "updates/app_update_state.h"

namespace ostrel {

// Decides which one screen the window shows from the state of settings, updates, account,
// onboarding and sync. startupGateSource watches those holders and copies what matters into plain
// inputs, and decideStartupGate works from these alone, so a change in a watched holder leads to a
// new decision. The order of the tests is the rule: a later one may rely on the earlier ones
// having passed. The surface holder below also feeds the gate, since the update state is not
// watched until the surface is known. The two route tables stand apart and make the routers for
// onboarding and profile choice.
StartupGateState decideStartupGate(const StartupGateInputs& in)
{
    auto of = [](StartupGateKind kind) { return StartupGateState{kind, std::nullopt, QString()}; };
    // Settings that are reloading, or failed to reload, but still have a value do not take the
    // window away from the user.
    if (in.settingsLoading && !in.settingsHasValue)
        return of(StartupGateKind::loading);
    if (in.settingsErrorText && !in.settingsHasValue)
        return StartupGateState{StartupGateKind::settingsError, std::nullopt, *in.settingsErrorText};
    // Tested before the update, session and sync waits, so consent is asked for even while those
    // are still loading.
    if (!in.legalAccepted)
        return of(StartupGateKind::consent);
    if (in.updateLoading)
        return of(StartupGateKind::loading);
    if (in.updateRequired)
        return of(StartupGateKind::updateRequired);
    if (in.sessionLoading || in.onboardingLoading)
        return of(StartupGateKind::loading);
    if (in.onboardingNotCompleted)
        return of(StartupGateKind::onboarding);
    // Signed-out users and those with a chosen profile skip this block. Waiting comes before the
    // choice, so the choice does not flash up while a profile is about to open by itself.
    if (in.signedIn && !in.profileChosen) {
        if (in.bootLoading || in.profilesLoading)
            return of(StartupGateKind::loading);
        if (!in.bootReady)
            return StartupGateState{StartupGateKind::profileBoot, in.bootProfileId, QString()};
    }
    if (in.syncPending)
        return of(StartupGateKind::loading);
    return of(StartupGateKind::mainApp);
}

const FamilyHolder<bool, ComputedHolder<StartupGateState>> startupGateSource{
    "startupGate", [](Ref& ref, bool beforeMainApp) {
        StartupGateInputs in;
        const AsyncValue<LocalSettings> settings = ref.watch(settingsState);
        in.settingsLoading = settings.isLoading();
        in.settingsHasValue = settings.hasData();
        if (settings.hasError())
            in.settingsErrorText = detail::describeError(settings.error());
        // Without settings the answer is unknown, and false would bring up the consent screen.
        // Loading and error are caught before consent is looked at.
        in.legalAccepted = settings.hasData() ? settings.dataValue()->legalAccepted : true;

        const std::optional<AccountSession> session = ref.watch(accountSessionState);
        in.signedIn = session.has_value();
        in.sessionLoading = ref.watch(accountSessionRestoring);
        const AsyncValue<std::optional<AccountBootstrap>> bootstrap = ref.watch(accountBootstrapState);
        // A bootstrap still loading counts for signed-in users alone; nobody else has profiles to
        // wait for.
        in.profilesLoading = in.signedIn && bootstrap.isLoading();
        const std::optional<AccountProfile> current = ref.watch(activeProfileState);
        in.profileChosen = current.has_value();
        const ProfileBootState boot = ref.watch(profileBootState);
        in.bootReady = boot.status == ProfileBootStatus::ready;
        // A ready boot without a profile is the remembered one opening by itself.
        in.bootLoading = ref.watch(profileAutoSelecting) || (in.bootReady && ref.watch(rememberedProfileToOpen));
        in.bootProfileId = boot.profileId;
        in.onboardingNotCompleted = !ref.watch(onboardingProgressState).completed;
        // Once the main app was shown, later sync runs no longer hold it.
        const StartupProfileSync sync = ref.watch(startupProfileSyncState);
        // The parameter is the family's key, so the gate before and after the first main app are
        // two separate values.
        in.syncPending = beforeMainApp && isStartupProfileSyncPending(session, current, sync);
        // No update check starts before the form factor is known.
        if (ref.watch(appSurfaceProvider).hasData()) {
            const AsyncValue<AppUpdateState> update = ref.watch(appUpdateStateLoader);
            in.updateLoading = update.isLoading();
            // Without data this stays false, so a failed update check does not demand an update.
            in.updateRequired = update.hasData() && update.dataValue()->isUpdateRequired();
        }
        return decideStartupGate(in);
    }};

namespace {

// The Ref is taken by value so that the coroutine has its own across the await.
QCoro::Task<AppSurface> resolveAppSurface(Ref ref)
{
    // Read again when the override changes; the override is what the shells show, so the
    // resolved surface (and its log line) follows it too.
    const LocalSettings settings = co_await ref.future(settingsState);
    // An override wins and is logged as such; without one the result is the desktop.
    if (settings.surfaceOverride) {
        const AppSurface chosen = *settings.surfaceOverride;
        logLine(lcShell(), QStringLiteral("Surface resolved: %1 (override)").arg(enumText(chosen)));
        co_return chosen;
    }
    const AppSurface surface = AppSurface::desktop;
    logLine(lcShell(), QStringLiteral("Surface resolved: %1 (auto-detected)").arg(enumText(surface)));
    co_return surface;
}

} // namespace

const FutureHolder<AppSurface> appSurfaceProvider{"appSurface", resolveAppSurface};

const ComputedHolder<std::shared_ptr<Router>> onboardingRouteTable{
    "onboardingRouteTable", [](Ref&) { return std::make_shared<Router>(buildOnboardingRouteTable()); }};

// Keyed by the profile whose PIN is asked, so another profile gets a router of its own and not one
// built for the first.
const FamilyHolder<std::optional<QString>, ComputedHolder<std::shared_ptr<Router>>> profileSelectionRouteTable{
    "profileSelectionRouteTable", [](Ref&, std::optional<QString> pinProfileId) {
        return std::make_shared<Router>(buildProfileSelectionRouteTable(std::move(pinProfileId)));
    }};

} // namespace ostrel
