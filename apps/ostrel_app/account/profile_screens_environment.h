// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the profile and account screens ask of the modules above the account, which the shell
// gives: the account's bootstrap as the screens read it, the selection of a profile with its
// start-up sync, the remembered choice, the reloads after an edit, the onboarding steps and the
// sign-out.

#include "account/account_enums.h"
#include "account/account_profile.h"
#include "account/account_records.h"
#include "account/account_session.h"
#include "account/profile_gate.h"
#include "core/core_enums.h"
#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace ostrel {

class OstrelL10n;
class StateContainer;

// The signed-in account's bootstrap as the screens read it.
struct AccountProfilesView {
    bool loading = false;
    std::exception_ptr error; // the bootstrap failed
    bool hasBootstrap = false;
    QString userId;
    AccountUser user; // the bootstrap's
    QList<AccountProfile> profiles;
    AccountSettings accountSettings;
    ProfileGate gate;
    friend bool operator==(const AccountProfilesView&, const AccountProfilesView&) = default;
};
// No bootstrap in a bare container.
inline const ComputedHolder<AccountProfilesView> accountProfilesView{"accountProfilesView",
                                                                     [](Ref&) { return AccountProfilesView{}; }};

// The account-wide settings of the current bootstrap; none while it is absent, loading or failed.
inline const ComputedHolder<std::optional<AccountSettings>> accountSettingsSource{
    "accountSettings", [](Ref& ref) -> std::optional<AccountSettings> {
        const AccountProfilesView view = ref.watch(accountProfilesView);
        if (view.loading || view.error || !view.hasBootstrap)
            return std::nullopt;
        return view.accountSettings;
    }};

class ProfileScreensEnvironment {
public:
    virtual ~ProfileScreensEnvironment() = default;
    // Selects the profile (its PIN trimmed; none or blank sends none) under the sync hold, then
    // starts its start-up sync, forced when asked. A failure without a usable fallback throws.
    virtual QCoro::Task<void> selectProfileAndSync(QString profileId, std::optional<QString> pin, bool force) = 0;
    // The profile selected on this device, or none.
    virtual std::optional<QString> currentProfileId() = 0;
    // Fetches the account bootstrap again and waits for it; its failure is thrown.
    virtual QCoro::Task<void> reloadAccountBootstrap() = 0;
    // Fetches the selected profile's data again and applies it.
    virtual QCoro::Task<void> refreshProfileBootstrap() = 0;
    // Stores the remembered choice of the signed-in account (nothing without one).
    virtual void rememberProfileChoice(std::optional<QString> profileId, RememberedProtectedProfileMode mode,
                                       std::optional<bool> declined) = 0;
    // Reads the profile start-up state again.
    virtual void reloadProfileBoot() = 0;
    virtual void markProfilesVisited() = 0;
    virtual void completeOnboarding() = 0;
    // No profile selected on this device any more.
    virtual void clearProfileSelection() = 0;
    // Signs this device out and wipes the account's local data.
    virtual QCoro::Task<void> signOut() = 0;
    // The words of a failure: any failure, a failure of an account or profile edit, and one of
    // the code and password flows.
    virtual QString userErrorText(const OstrelL10n& l10n, std::exception_ptr error) = 0;
    virtual QString accountErrorText(const OstrelL10n& l10n, std::exception_ptr error) = 0;
    virtual QString codeErrorText(const OstrelL10n& l10n, std::exception_ptr error) = 0;
};
// None in a bare container: the screens then do nothing.
inline const ComputedHolder<std::shared_ptr<ProfileScreensEnvironment>> profileScreensEnvironmentSource{
    "profileScreensEnvironment", [](Ref&) { return std::shared_ptr<ProfileScreensEnvironment>(); }};

// The switch "One playback at a time": the account setting sent, the bootstrap fetched again,
// and the notice to show (the failure's words when it failed).
QCoro::Task<QString> toggleOneDevicePlayback(StateContainer* container, bool limit, OstrelLocale language);

} // namespace ostrel
