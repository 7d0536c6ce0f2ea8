// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the whole window shows at start and whenever the account, the onboarding, the legal
// consent or an update calls for it.

#include "core/core_enums.h"
#include "core/enum_text.h"
#include "router/router.h"
#include "state/state_container.h"

#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

struct StartupProfileSync;

OSTREL_ENUM(StartupGateKind, mainApp, profileBoot, onboarding, updateRequired, consent, settingsError, loading)

struct StartupGateState {
    StartupGateKind kind = StartupGateKind::loading;
    // profileBoot: the profile whose PIN is asked, if any; settingsError: the error's text.
    std::optional<QString> profileId;
    QString message;

    friend bool operator==(const StartupGateState&, const StartupGateState&) = default;
};

struct StartupGateInputs {
    bool settingsLoading = false;
    bool settingsHasValue = false;
    std::optional<QString> settingsErrorText;
    bool legalAccepted = true;
    bool updateLoading = false;
    bool updateRequired = false;
    bool sessionLoading = false;
    bool signedIn = false;
    bool onboardingLoading = false;
    bool onboardingNotCompleted = false;
    bool profileChosen = false;
    bool bootLoading = false;
    bool profilesLoading = false;
    bool bootReady = true;
    std::optional<QString> bootProfileId;
    bool syncPending = false;
};

// First match wins: settings loading, settings error, consent, update loading and required,
// account or onboarding loading, onboarding, profile choice, start-up sync, main app.
StartupGateState decideStartupGate(const StartupGateInputs& inputs);

// The gate of the app's states; the parameter is true until the main app was first shown.
extern const FamilyHolder<bool, ComputedHolder<StartupGateState>> startupGateSource;

// The form factor of the device, once the settings are read (always the desktop here). The
// detection runs again when the override changes.
extern const FutureHolder<AppSurface> appSurfaceProvider;

// The onboarding routes, made again when the gate starts them afresh.
extern const ComputedHolder<std::shared_ptr<Router>> onboardingRouteTable;
// The start-up profile choice for the profile whose PIN is asked (none: plain choice).
extern const FamilyHolder<std::optional<QString>, ComputedHolder<std::shared_ptr<Router>>> profileSelectionRouteTable;

} // namespace ostrel
