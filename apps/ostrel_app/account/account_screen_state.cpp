// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_screen_state.h"

#include "account/account_enums.h"
#include "account/account_session.h"
#include "account/profile_screen_models.h"
#include "account/profile_screens_environment.h"
#include "core/app_services.h"
#include "core/enum_text.h"
#include "core/run_detached.h"

namespace ostrel {

namespace {

// Feeds the account screen from shared state and passes its actions on to the profile screens
// environment. Apart from the profile list, the getters keep no copy: they read the state again at
// each call, and changed tells QML to ask again. bind connects those signals. Getters and
// invokable actions that need the state check isAttached first, and without a container they
// answer with a plain default or do nothing. Refreshing, reloading and signing out run detached,
// with failures going to the app's error reporter.
constexpr int kMaxProfiles = 5;

// The bootstrap's user counts only once its load has ended without error. During a reload or after
// a failed one the session's user stands in, so a signed-in screen does not flip to signed out
// meanwhile.
std::optional<AccountUser> currentAccountUser(const AccountProfilesView& view,
                                              const std::optional<AccountSession>& session)
{
    if (view.hasBootstrap && !view.loading && !view.error)
        return view.user;
    if (session)
        return session->user;
    return std::nullopt;
}

} // namespace

AccountScreenState::AccountScreenState(QObject* parent)
    : ViewModel(parent)
{
}

void AccountScreenState::bind()
{
    // The list is rebuilt before changed goes out, so a handler of changed finds profiles already
    // up to date.
    listen(accountProfilesView, [this](const AccountProfilesView&) {
        takeProfiles();
        emit changed();
    });
    watch(accountSessionState, &AccountScreenState::changed);
    watch(activeProfileState, &AccountScreenState::changed);
    // Followed so that the screen keeps to the account's settings.
    watch(accountSettingsSource, &AccountScreenState::changed);
    takeProfiles();
    emit changed();
}

void AccountScreenState::takeProfiles()
{
    QVariantList list;
    for (const AccountProfile& profile : read(accountProfilesView).profiles)
        list.append(profileToMap(profile));
    // The lists are compared by content, so a view update that touched only loading or the gate
    // stops here.
    if (list == m_profiles)
        return;
    m_profiles = list;
    emit profilesChanged();
}

bool AccountScreenState::signedIn() const
{
    return isAttached() && currentAccountUser(read(accountProfilesView), read(accountSessionState)).has_value();
}

QString AccountScreenState::email() const
{
    if (!isAttached())
        return {};
    const std::optional<AccountUser> user = currentAccountUser(read(accountProfilesView), read(accountSessionState));
    return user ? user->email.value_or(QString()) : QString();
}

bool AccountScreenState::emailVerified() const
{
    if (!isAttached())
        return false;
    const std::optional<AccountUser> user = currentAccountUser(read(accountProfilesView), read(accountSessionState));
    return user && user->emailVerified;
}

bool AccountScreenState::loading() const { return isAttached() && read(accountProfilesView).loading; }

QVariantMap AccountScreenState::currentProfile() const
{
    if (!isAttached())
        return {};
    const std::optional<AccountProfile> current = read(activeProfileState);
    return current ? profileToMap(*current) : QVariantMap();
}

QVariantMap AccountScreenState::rememberedProfile() const
{
    if (!isAttached())
        return {};
    const AccountProfilesView view = read(accountProfilesView);
    if (!view.gate.rememberedProfileId)
        return {};
    // An id whose profile has left the list matches nothing and gives the empty map, the same
    // answer as no remembered profile.
    for (const AccountProfile& profile : view.profiles) {
        if (profile.id == *view.gate.rememberedProfileId)
            return profileToMap(profile);
    }
    return {};
}

QString AccountScreenState::rememberedMode() const
{
    if (!isAttached())
        return enumName(RememberedProtectedProfileMode::promptPin);
    return enumName(read(accountProfilesView).gate.mode);
}

bool AccountScreenState::canAddProfile() const
{
    // Four profiles leave room for one more; five do not.
    return isAttached() && read(accountProfilesView).profiles.size() < kMaxProfiles;
}

void AccountScreenState::setRememberedMode(const QString& mode)
{
    if (!isAttached())
        return;
    const std::shared_ptr<ProfileScreensEnvironment> environment = read(profileScreensEnvironmentSource);
    if (!environment)
        return;
    // Any text other than "returnToSelector", an empty one included, takes promptPin.
    const RememberedProtectedProfileMode chosen = mode == QStringLiteral("returnToSelector")
                                                      ? RememberedProtectedProfileMode::returnToSelector
                                                      : RememberedProtectedProfileMode::promptPin;
    // The remembered id is passed back as it stands, so that changing the mode does not change
    // which profile is remembered.
    environment->rememberProfileChoice(read(accountProfilesView).gate.rememberedProfileId, chosen, std::nullopt);
}

void AccountScreenState::forgetRememberedProfile()
{
    if (!isAttached())
        return;
    if (const std::shared_ptr<ProfileScreensEnvironment> environment = read(profileScreensEnvironmentSource))
        environment->rememberProfileChoice(std::nullopt, RememberedProtectedProfileMode::promptPin, std::nullopt);
}

QCoro::Task<void> AccountScreenState::refresh(QPointer<AccountScreenState> self)
{
    // self must be live and attached at the call, as refreshSync ensures. It is not touched after
    // the first co_await, and the coroutine holds the environment through its own shared_ptr, so
    // the screen may go away while the requests run.
    const std::shared_ptr<ProfileScreensEnvironment> environment = self->read(profileScreensEnvironmentSource);
    if (!environment)
        co_return;
    co_await environment->reloadAccountBootstrap();
    // Starts only after the account reload succeeded; an exception there leaves the coroutine
    // before this step.
    co_await environment->refreshProfileBootstrap();
}

void AccountScreenState::refreshSync()
{
    if (!isAttached())
        return;
    runDetached(container().services<AppServices>().reporter, QStringLiteral("account refresh"),
                refresh(QPointer<AccountScreenState>(this)));
}

void AccountScreenState::reloadAccount()
{
    if (!isAttached())
        return;
    if (const std::shared_ptr<ProfileScreensEnvironment> environment = read(profileScreensEnvironmentSource))
        runDetached(container().services<AppServices>().reporter, QStringLiteral("account reload"),
                    environment->reloadAccountBootstrap());
}

void AccountScreenState::signOut()
{
    if (!isAttached())
        return;
    if (const std::shared_ptr<ProfileScreensEnvironment> environment = read(profileScreensEnvironmentSource))
        runDetached(container().services<AppServices>().reporter, QStringLiteral("sign-out"), environment->signOut());
}

} // namespace ostrel
