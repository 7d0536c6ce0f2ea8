// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/account_flows.h"

#include "account/account_inputs.h"
#include "account/account_scope.h"
#include "account/account_service.h"
#include "account/ostrel_api_exception.h"
#include "account/profile_gate.h"
#include "account/profile_screens_environment.h"
#include "account/profile_switch_hold.h"
#include "account/user_data_stores.h"
#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/ostrel_l10n.h"
#include "core/run_detached.h"
#include "guide/guide_refresh.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "launcher/playback_progress.h"
#include "playback/playback_leases.h"
#include "preferences/preferences.h"
#include "scroll_memory.h"
#include "settings/local_settings_store.h"
#include "settings/settings_state.h"
#include "settings/settings_updates.h"
#include "shell/account_bootstrap.h"
#include "shell/legal_acceptance.h"
#include "shell/shell_log.h"
#include "shell/startup_profile_sync.h"
#include "sources/account_error_text.h"
#include "sources/onboarding_progress_state.h"
#include "sources/source_maintenance.h"
#include "sources/source_ops_state.h"
#include "sources/source_records_store.h"
#include "sources/source_state.h"
#include "sources/user_error_text.h"
#include "sync/live_group_keys.h"
#include "sync_engine/sync_engine_state.h"

#include <QPointer>
#include <QSet>
#include <QUrl>

namespace ostrel {

namespace {

// A std::logic_error from the services lookup becomes null, so the callers, which all test the
// result, skip their detached work rather than fail along with it.
AppErrorReporter* reporterOf(StateContainer& container)
{
    try {
        return &container.services<AppServices>().reporter;
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

// Stores a default-constructed progress, so onboarding starts over both after a session has ended
// and after a sign-out.
void saveInitialOnboarding(StateContainer& container) { container.notifier(onboardingProgressState).save({}); }

// Copies the guest's sources into the account's list; the account keeps its own on a clash.
QCoro::Task<void> adoptGuestSources(StateContainer* container, QPointer<QObject> lifeline, QString userId)
{
    if (!lifeline || userId.trimmed().isEmpty())
        co_return;
    // The shared pointer lives in the coroutine frame and keeps the store alive while the
    // migration below is awaited.
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    if (!store)
        co_return;
    co_await migrateGuestSources(*store, userId.trimmed());
}

// Pairs a raw container pointer with its lifeline, and each override tests the lifeline before it
// touches the container; once the container is gone they do nothing or return none. The overrides
// are plain functions that hand out tasks of static coroutines, so no coroutine frame holds a
// pointer to this object.
class AppAccountSessionHooks final : public AccountSessionHooks {
public:
    explicit AppAccountSessionHooks(StateContainer& container)
        : m_container(&container)
        , m_lifeline(container.lifeline())
    {
    }

    // Everything but the guest adoption runs at once, during the call; the returned task stands
    // for the adoption alone. The exists() test keeps a sign-in from creating a sync engine just
    // to bump its generation.
    QCoro::Task<void> prepareSignedIn(AccountSession session, bool adoptGuest, bool bumpSignInCounter) override
    {
        if (!m_lifeline)
            return nothing();
        // A sync round still under way for the session before applies nothing more.
        if (bumpSignInCounter && m_container->exists(syncEngineState))
            m_container->read(syncEngineState)->bumpGeneration();
        startLegalAcceptance(session.user.id);
        m_container->notifier(startupProfileSyncState).resetStartupProfileSync();
        if (!adoptGuest)
            return nothing();
        return adoptGuestSources(m_container, m_lifeline, session.user.id);
    }

    // Ends the session's state in memory but deletes none of the account's stored sources,
    // favourites or progress; signOutLocally does that through wipeAccountLocalData.
    void resetAfterSessionEnded() override
    {
        if (!m_lifeline)
            return;
        clearPlaybackSessions(*m_container);
        clearProfileSelection(*m_container);
        m_container->invalidateState(sourceListState);
        saveInitialOnboarding(*m_container);
    }

    QCoro::Task<void> reselectProfileOnline() override
    {
        if (!m_lifeline)
            return nothing();
        return reselect(m_container, m_lifeline);
    }

    void startLegalAcceptance(QString userId) override
    {
        // reporterOf dereferences the container, so it may be called only while the lifeline
        // holds; a lost container and a missing reporter then take the same way out.
        AppErrorReporter* reporter = m_lifeline ? reporterOf(*m_container) : nullptr;
        if (!reporter || userId.isEmpty())
            return;
        runDetached(*reporter, QStringLiteral("legal acceptance"),
                    recordLegalAcceptance(*m_container, std::move(userId), std::nullopt));
    }

    std::optional<QString> acceptedLegalVersion() override
    {
        if (!m_lifeline)
            return std::nullopt;
        const AsyncValue<LocalSettings> settings = m_container->read(settingsState);
        // None covers both settings that are not loaded yet and terms not accepted, so a caller
        // cannot tell the two apart.
        if (settings.hasData() && settings.dataValue()->legalAccepted)
            return currentLegalVersion;
        return std::nullopt;
    }

    void noteLegalVersionReported(QString userId, QString version) override
    {
        if (!m_lifeline)
            return;
        if (Preferences* preferences = m_container->read(preferencesAccess))
            preferences->setText(legalReportedVersionKey(userId), version);
    }

private:
    // A coroutine that finishes at once, so that the overrides can return a task on their early
    // exits without being coroutines themselves.
    static QCoro::Task<void> nothing() { co_return; }

    // Takes its own copies of the pointer and the lifeline, because the hooks object may be gone
    // before the selection finishes.
    static QCoro::Task<void> reselect(StateContainer* container, QPointer<QObject> lifeline)
    {
        const std::optional<AccountProfile> current = container->read(activeProfileState);
        if (!current)
            co_return;
        try {
            // No PIN is at hand here, so none is sent. selectProfileAndSync throws only when no
            // snapshot at all could be had; with a fallback from this device it returns normally
            // and nothing is logged here.
            co_await selectProfileAndSync(container, current->id, std::nullopt, true);
        } catch (const std::exception& error) {
            if (lifeline)
                logLine(lcShell(), QStringLiteral("session: profile not selected again online: ") +
                                       QString::fromUtf8(error.what()));
        }
    }

    StateContainer* m_container;
    QPointer<QObject> m_lifeline;
};

// Finds what can stand in for a server answer: first the snapshot already held for this profile,
// then a bare one built from the bootstrap's profile list, else none. Callers keep the original
// failure and rethrow it when none comes back.
std::optional<ProfileSnapshot> offlineProfileSnapshot(StateContainer& container, const QString& profileId)
{
    if (const std::optional<ProfileSnapshot> held = container.read(profileSnapshotState);
        held && held->profile.id == profileId)
        return held;
    // Held in a local: a loop over a member reached through the copy dataValue() returns would
    // walk a list already destroyed, and its detach would release the bootstrap's list a second time.
    const std::optional<AccountBootstrap> bootstrap =
        container.read(accountBootstrapState).dataValue().value_or(std::nullopt);
    // value_or has flattened two cases into one: a bootstrap that has no value yet or failed, and
    // one whose value is none.
    if (!bootstrap)
        return std::nullopt;
    for (const AccountProfile& profile : bootstrap->profiles) {
        if (profile.id != profileId)
            continue;
        // A protected profile never opens from this device's data.
        if (profile.isProtected)
            return std::nullopt;
        // Only the profile itself is filled in; the two flags below tell readers that the empty
        // lists mean "unknown" and not "no entries".
        ProfileSnapshot minimal;
        minimal.profile = profile;
        // Nothing of its lists is known here: they are never merged from this snapshot.
        minimal.favoritesComplete = false;
        minimal.progressComplete = false;
        return minimal;
    }
    return std::nullopt;
}

// The parameters are taken by value so that they live in the coroutine frame; the shared client in
// particular must outlast both awaits.
QCoro::Task<ProfileSnapshot> selectOnServer(std::shared_ptr<ApiClient> client, QString profileId,
                                            std::optional<QString> pin)
{
    const QString trimmedPin = pin.value_or(QString()).trimmed();
    // The "pin" member is sent in every case: " 1234 " goes out as "1234", while an absent, empty
    // or blank PIN goes out as JSON null and not as an empty string.
    const QJsonObject body{{QStringLiteral("pin"), trimmedPin.isEmpty() ? QJsonValue() : QJsonValue(trimmedPin)}};
    // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb" and cannot change which
    // path is called.
    const QString path = QStringLiteral("/v1/me/profiles/") + QString::fromLatin1(QUrl::toPercentEncoding(profileId)) +
                         QStringLiteral("/select");
    const QJsonObject answer = co_await client->apiSendJson(path, true, body);
    ProfileSnapshot snapshot = parseProfileSnapshot(answer, client->clock().now());
    co_return co_await completeProfileSnapshot(client, std::move(snapshot), answer);
}

// The one place where a selection takes effect, for server answers and fallbacks alike. The
// snapshot is set last, so whoever reacts to it finds the matching active profile already in
// place.
void applySelectedProfile(StateContainer& container, const ProfileSnapshot& snapshot)
{
    container.notifier(activeProfileState).setState(snapshot.profile);
    clearRememberedScrollOffsets();
    const std::optional<QString> userId = container.read(signedInAccountId);
    // Without an account id or preferences the profile is still selected; it is only not recorded
    // as the account's last one.
    if (userId && !userId->isEmpty()) {
        if (Preferences* preferences = container.read(preferencesAccess))
            saveLastProfileForAccount(*preferences, *userId, snapshot.profile.id);
    }
    container.notifier(profileSnapshotState).setState(snapshot);
}

void removeKeysWithPrefix(Preferences& preferences, const QString& prefix)
{
    // The loop walks the returned list of keys while entries are removed from the preferences. The
    // prefix is tested again for each key, so a wider answer from keys() would not cost unrelated
    // entries.
    for (const QString& key : preferences.keys(prefix)) {
        if (key.startsWith(prefix))
            preferences.remove(key);
    }
}

} // namespace

// Names the profile that can be opened without asking: signed in, nothing active yet, bootstrap
// present, boot state ready. As it watches the active profile, it falls back to none once a
// selection has been applied.
const ComputedHolder<std::optional<QString>> rememberedProfileToOpen{
    "rememberedProfileToOpen", [](Ref& ref) -> std::optional<QString> {
        if (!ref.watch(accountSessionState) || ref.watch(activeProfileState))
            return std::nullopt;
        const AsyncValue<std::optional<AccountBootstrap>> bootstrap = ref.watch(accountBootstrapState);
        // There are two levels to pass: hasData() says that the load gave a result, and the inner
        // optional says whether that result is a bootstrap at all.
        if (!bootstrap.hasData() || !*bootstrap.dataValue())
            return std::nullopt;
        // This also leaves out pinRequired, which matters because openRememberedProfile selects
        // without a PIN.
        if (ref.watch(profileBootState).status != ProfileBootStatus::ready)
            return std::nullopt;
        return ref.watch(profileGateState).rememberedProfileId;
    }};

// Selects the remembered profile in the background of the start. profileAutoSelecting is raised
// before the first await and lowered at the end, so a second call made meanwhile returns without
// starting another selection.
QCoro::Task<void> openRememberedProfile(StateContainer* container, QString profileId)
{
    const QPointer<QObject> lifeline = container->lifeline();
    if (container->read(profileAutoSelecting))
        co_return;
    container->notifier(profileAutoSelecting).setState(true);
    // The failure is kept rather than handled in the catch block, so that the lifeline test comes
    // before any further use of the container on either path.
    std::exception_ptr failure;
    try {
        co_await selectProfileAndSync(container, profileId, std::nullopt, false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!lifeline)
        co_return;
    // A profile that could not be opened is forgotten, otherwise rememberedProfileToOpen would go
    // on offering it. The declined key stays as it is.
    if (failure) {
        logLine(lcShell(), QStringLiteral("Auto-select remembered profile failed: ") + errorText(failure));
        const std::optional<QString> userId = container->read(signedInAccountId);
        if (Preferences* preferences = container->read(preferencesAccess); preferences && userId) {
            preferences->remove(rememberedProfileKey(*userId));
            preferences->remove(rememberedProfileModeKey(*userId));
        }
        // The gate is invalidated before the flag is lowered, so whoever waits for the flag no
        // longer meets the old gate.
        container->invalidateState(profileGateState);
    }
    container->notifier(profileAutoSelecting).setState(false);
}

Override appAccountSessionHooks()
{
    return accountSessionHooksSource.overrideWith([](Ref& ref) -> std::shared_ptr<AccountSessionHooks> {
        return std::make_shared<AppAccountSessionHooks>(ref.container());
    });
}

Override appSourceStoreScope()
{
    return sourceStoreScopeSource.overrideWith([](Ref& ref) {
        SourceStoreScope scope = defaultSourceStoreScope();
        StateContainer* container = &ref.container();
        QPointer<QObject> lifeline = container->lifeline();
        // The account is looked up at each call and not when the scope is built, so one scope
        // follows sign-ins and sign-outs. The closure may outlive the container, hence the
        // captured lifeline.
        scope.accountId = [container, lifeline]() -> std::optional<QString> {
            if (!lifeline)
                return std::nullopt;
            return container->read(signedInAccountId);
        };
        return scope;
    });
}

// Asks the server and falls back to this device's data. In the returned pair the second member is
// null after a server selection, and holds the server-side failure when the snapshot is a
// fallback; callers must look at it. When there is no fallback either, that failure is thrown
// instead.
QCoro::Task<std::pair<ProfileSnapshot, std::exception_ptr>> selectProfile(StateContainer* container, QString profileId,
                                                                          std::optional<QString> pin)
{
    // Stands outside the try, so an error about the id itself goes straight to the caller and is
    // not covered up by an offline snapshot.
    const QString id = requireNonEmptyText(profileId, QStringLiteral("profile id"));
    const std::optional<AccountSession> session = container->read(accountSessionState);
    std::shared_ptr<ApiClient> client = container->services<AppServices>().serverClient;
    const QPointer<QObject> lifeline = container->lifeline();
    std::exception_ptr failure;
    std::optional<ProfileSnapshot> selected;
    try {
        // Thrown inside the try on purpose: a missing session and an offline refusal take the same
        // route through the fallback as a failed request.
        if (!session)
            throw OstrelApiException(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Missing session"));
        const bool hasPin = pin && !pin->trimmed().isEmpty();
        // An online session always asks the server. An offline one does so only if it was restored
        // offline and a PIN was given: restored with "1234" goes on to the request, restored with
        // a blank PIN is refused here, and so is one that was not restored.
        if (session->offline && (!session->restoredOffline || !hasPin))
            throw AppError(QStringLiteral("PROFILE_SELECTION_OFFLINE"),
                           QStringLiteral("profile selection refused offline"));
        selected = co_await selectOnServer(client, id, pin);
    } catch (...) {
        failure = std::current_exception();
    }
    // From here on the container would be read and written, and there is no snapshot to return
    // without it, so the call ends with an exception even if the server had answered.
    if (!lifeline)
        throw DisposedHolderError("the container went during the profile selection");
    if (failure) {
        selected = offlineProfileSnapshot(*container, id);
        if (!selected)
            std::rethrow_exception(failure);
    }
    // By now there is a snapshot, from the server or from the fallback, as the case of neither was
    // rethrown above.
    applySelectedProfile(*container, *selected);
    co_return std::pair<ProfileSnapshot, std::exception_ptr>(*selected, failure);
}

namespace {

using SelectionResult = std::pair<ProfileSnapshot, std::exception_ptr>;

// The hold runs an action that returns no value, so the result travels through a shared optional,
// which stays alive however long the action's frame does.
QCoro::Task<void> selectInto(StateContainer* container, QString profileId, std::optional<QString> pin,
                             std::shared_ptr<std::optional<SelectionResult>> into)
{
    *into = co_await selectProfile(container, std::move(profileId), std::move(pin));
}

// Built outside the coroutine, so that the closure's copy is no part of a coroutine frame.
std::function<QCoro::Task<void>()> selectionAction(StateContainer* container, const QString& profileId,
                                                   const std::optional<QString>& pin,
                                                   const std::shared_ptr<std::optional<SelectionResult>>& into)
{
    // Calling the closure copies its captures into selectInto's parameters, so the running task
    // does not depend on the closure still being there.
    return [container, profileId, pin, into]() { return selectInto(container, profileId, pin, into); };
}

// Runs the selection while the sync hold is in force, or directly when no hold is provided.
QCoro::Task<SelectionResult> selectUnderHold(StateContainer* container, QString profileId, std::optional<QString> pin)
{
    const std::shared_ptr<ProfileSwitchHold> hold = container->read(profileSwitchHoldSource);
    if (!hold)
        co_return co_await selectProfile(container, std::move(profileId), std::move(pin));
    auto result = std::make_shared<std::optional<SelectionResult>>();
    co_await hold->runWithSyncHeld(selectionAction(container, profileId, pin, result));
    // Still empty means that the hold came back without having run the action; dereferencing it
    // below would then be undefined.
    if (!*result)
        throw ProgramError(QStringLiteral("the sync hold did not run the profile selection"));
    co_return SelectionResult(**result);
}

} // namespace

// Done once the profile is applied, not once its data are synced: the sync runs detached. If the
// selection throws, the start-up sync state is left untouched.
QCoro::Task<void> selectProfileAndSync(StateContainer* container, QString profileId, std::optional<QString> pin,
                                       bool force)
{
    const QPointer<QObject> lifeline = container->lifeline();
    const SelectionResult result = co_await selectUnderHold(container, std::move(profileId), std::move(pin));
    if (!lifeline)
        co_return;
    StartupProfileSyncState& sync = container->notifier(startupProfileSyncState);
    // A fallback means that the server could not be used, so no sync is started; the state is
    // marked usable with the local snapshot and keeps the failure.
    if (result.second) {
        sync.markStartupProfileSyncUsable(result.first, result.second);
        co_return;
    }
    if (AppErrorReporter* reporter = reporterOf(*container))
        runDetached(*reporter, QStringLiteral("start-up profile sync"),
                    sync.runStartupProfileSync(result.first, force));
}

namespace {

// The request names no profile. refreshProfileBootstrap therefore compares the active profile
// before and after the await to see whether the answer is still wanted.
QCoro::Task<ProfileSnapshot> fetchProfileBootstrap(std::shared_ptr<ApiClient> client)
{
    const QJsonObject answer = co_await client->getJson(QStringLiteral("/v1/profile/bootstrap"), true);
    ProfileSnapshot snapshot = parseProfileSnapshot(answer, client->clock().now());
    co_return co_await completeProfileSnapshot(client, std::move(snapshot), answer);
}

// Forces the sync in every case, whereas selectProfileAndSync leaves that choice to its caller.
void startStartupSync(StateContainer& container, const ProfileSnapshot& snapshot)
{
    if (AppErrorReporter* reporter = reporterOf(container))
        runDetached(*reporter, QStringLiteral("start-up profile sync"),
                    container.notifier(startupProfileSyncState).runStartupProfileSync(snapshot, true));
}

} // namespace

// Fetches the active profile's data again without selecting it anew. It ends in one of four ways:
// cleared when no profile is active, dropped when the profile changed meanwhile, applied, or
// replaced by this device's data.
QCoro::Task<void> refreshProfileBootstrap(StateContainer* container)
{
    const QPointer<QObject> lifeline = container->lifeline();
    const std::optional<AccountProfile> current = container->read(activeProfileState);
    if (!current) {
        container->notifier(profileSnapshotState).setState(std::nullopt);
        container->notifier(startupProfileSyncState).resetStartupProfileSync();
        co_return;
    }
    // The id is taken before the await because the active profile may change during it.
    const QString profileId = current->id;
    std::exception_ptr failure;
    std::optional<ProfileSnapshot> fetched;
    try {
        fetched = co_await fetchProfileBootstrap(container->services<AppServices>().serverClient);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!lifeline)
        co_return;
    // Another profile was chosen meanwhile: its own selection applies it.
    const std::optional<AccountProfile> now = container->read(activeProfileState);
    // Tested before the failure is looked at, so an error that belongs to a profile already left
    // is dropped and not thrown.
    if (!now || now->id != profileId)
        co_return;
    if (!failure) {
        // Set directly and not through applySelectedProfile: the profile is the same one, so
        // scroll offsets and the recorded last profile stay.
        container->notifier(activeProfileState).setState(fetched->profile);
        container->notifier(profileSnapshotState).setState(*fetched);
        startStartupSync(*container, *fetched);
        co_return;
    }
    const std::optional<ProfileSnapshot> fallback = offlineProfileSnapshot(*container, profileId);
    if (!fallback)
        std::rethrow_exception(failure);
    // On a fallback the active profile is not set again, and no sync is started.
    container->notifier(profileSnapshotState).setState(*fallback);
    container->notifier(startupProfileSyncState).markStartupProfileSyncUsable(*fallback, failure);
}

// Stores the choice for the signed-in account. Without an account or preferences nothing is saved,
// but the gate is still invalidated.
void rememberProfileChoice(StateContainer& container, std::optional<QString> profileId,
                           RememberedProtectedProfileMode mode, std::optional<bool> declined)
{
    const std::optional<QString> userId = container.read(signedInAccountId);
    Preferences* preferences = container.read(preferencesAccess);
    if (!userId || userId->isEmpty() || !preferences) {
        container.invalidateState(profileGateState);
        return;
    }
    // The new gate is worked out from the current one, so the current one is read before anything
    // is saved; the invalidation comes after the save, so that a new read meets the stored choice.
    const ProfileGate gate = rememberedChoiceGate(container.read(profileGateState), profileId, mode, declined);
    saveProfileGate(*preferences, *userId, gate);
    container.invalidateState(profileGateState);
}

namespace {

// Lets the profile screens reach the account flows without knowing the container. Several members
// share their names with free functions and hide them, hence the ostrel:: in front of those calls.
// The three error-text methods need no container and so work without a lifeline test.
class AppProfileScreensEnvironment final : public ProfileScreensEnvironment {
public:
    explicit AppProfileScreensEnvironment(StateContainer& container)
        : m_container(&container)
        , m_lifeline(container.lifeline())
    {
    }

    QCoro::Task<void> selectProfileAndSync(QString profileId, std::optional<QString> pin, bool force) override
    {
        if (!m_lifeline)
            return nothing();
        return ostrel::selectProfileAndSync(m_container, std::move(profileId), std::move(pin), force);
    }

    std::optional<QString> currentProfileId() override
    {
        if (!m_lifeline)
            return std::nullopt;
        const std::optional<AccountProfile> current = m_container->read(activeProfileState);
        return current ? std::optional<QString>(current->id) : std::nullopt;
    }

    QCoro::Task<void> reloadAccountBootstrap() override
    {
        if (!m_lifeline)
            return nothing();
        // Must come before the await, which could otherwise be satisfied by the bootstrap already
        // held.
        m_container->invalidateState(accountBootstrapState);
        return awaitBootstrap(m_container);
    }

    QCoro::Task<void> refreshProfileBootstrap() override
    {
        if (!m_lifeline)
            return nothing();
        return ostrel::refreshProfileBootstrap(m_container);
    }

    void rememberProfileChoice(std::optional<QString> profileId, RememberedProtectedProfileMode mode,
                               std::optional<bool> declined) override
    {
        if (m_lifeline)
            ostrel::rememberProfileChoice(*m_container, std::move(profileId), mode, declined);
    }

    void reloadProfileBoot() override
    {
        if (m_lifeline)
            m_container->invalidateState(profileBootState);
    }

    void markProfilesVisited() override
    {
        if (!m_lifeline)
            return;
        OnboardingProgressNotifier& onboarding = m_container->notifier(onboardingProgressState);
        // Changes one member of a copy and saves the whole, so the other onboarding steps keep
        // their state.
        OnboardingProgress next = onboarding.state();
        next.profilesVisited = true;
        onboarding.save(next);
    }

    void completeOnboarding() override
    {
        if (!m_lifeline)
            return;
        m_container->notifier(onboardingProgressState).completeOnboarding();
    }

    QCoro::Task<void> signOut() override
    {
        if (!m_lifeline)
            return nothing();
        return signOutLocally(m_container);
    }

    QString userErrorText(const OstrelL10n& l10n, std::exception_ptr error) override
    {
        return ostrel::userErrorText(l10n, std::move(error)).text;
    }

    QString accountErrorText(const OstrelL10n& l10n, std::exception_ptr error) override
    {
        return ostrel::accountErrorText(l10n, std::move(error));
    }

    QString codeErrorText(const OstrelL10n& l10n, std::exception_ptr error) override
    {
        return ostrel::codeErrorText(l10n, std::move(error));
    }

    void clearProfileSelection() override
    {
        if (m_lifeline)
            ostrel::clearProfileSelection(*m_container);
    }

private:
    static QCoro::Task<void> nothing() { co_return; }
    // Static, so that the waiting frame keeps only the container pointer and not this object.
    static QCoro::Task<void> awaitBootstrap(StateContainer* container)
    {
        co_await container->future(accountBootstrapState);
    }

    StateContainer* m_container;
    QPointer<QObject> m_lifeline;
};

} // namespace

Override appAccountProfilesView()
{
    return accountProfilesView.overrideWith([](Ref& ref) {
        AccountProfilesView view;
        const AsyncValue<std::optional<AccountBootstrap>> bootstrap = ref.watch(accountBootstrapState);
        // Loading and error are passed on separately from the data, so the view can carry an error
        // or a reload along with profiles that are still held.
        view.loading = bootstrap.isLoading();
        view.error = bootstrap.error();
        // The value is copied into a local before its members are read. Without a bootstrap,
        // hasBootstrap and the account's members keep their defaults.
        if (const std::optional<AccountBootstrap> value = bootstrap.dataValue().value_or(std::nullopt)) {
            view.hasBootstrap = true;
            view.userId = value->user.id;
            view.user = value->user;
            view.profiles = value->profiles;
            view.accountSettings = value->accountSettings;
        }
        view.gate = ref.watch(profileGateState);
        return view;
    });
}

Override appProfileScreensEnvironment()
{
    return profileScreensEnvironmentSource.overrideWith([](Ref& ref) -> std::shared_ptr<ProfileScreensEnvironment> {
        return std::make_shared<AppProfileScreensEnvironment>(ref.container());
    });
}

// Ends the selection in memory only. The remembered choice in the preferences stays, so the
// profile can still be offered again for the same account.
void clearProfileSelection(StateContainer& container)
{
    container.notifier(activeProfileState).setState(std::nullopt);
    container.notifier(profileSnapshotState).setState(std::nullopt);
    container.notifier(startupProfileSyncState).resetStartupProfileSync();
}

// Deletes what this device stores for the account, and the guest's sources with it. The lifeline
// is tested again between the awaited steps, so if the container goes midway the wipe stops there
// and the later parts remain.
QCoro::Task<void> wipeAccountLocalData(StateContainer* container, QString userIdText)
{
    const QString userId = userIdText.trimmed();
    if (userId.isEmpty())
        co_return;
    const QPointer<QObject> lifeline = container->lifeline();
    Preferences* preferences = container->read(preferencesAccess);
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);

    // The sources of the account and of the guest, each id once.
    QStringList sourceIds;
    if (store) {
        // The empty optional stands for the guest. With "a" and "b" in the account and "b" and "c"
        // for the guest the list becomes a, b, c, and "b" is purged once. It must be gathered now,
        // since the records that name the ids are cleared further down.
        for (const std::optional<QString>& owner : {std::optional<QString>(userId), std::optional<QString>()}) {
            const SourceRecordList records = co_await store->withoutSyncFor(owner).listVisibleSourceRecords();
            for (const SourceRecord& record : records) {
                const QString id = record.id.trimmed();
                if (!id.isEmpty() && !sourceIds.contains(id))
                    sourceIds.append(id);
            }
        }
    }
    if (!lifeline)
        co_return;
    const std::shared_ptr<SourceMaintenance> maintenance = container->read(sourceMaintenanceSource);
    const std::shared_ptr<GuideStore> guides = container->read(guideMetaReaderState);
    // Search entries and guide data are found by source id, so they go before the records. The
    // lifeline is tested for every source because the invalidation that follows needs the
    // container.
    for (const QString& id : sourceIds) {
        if (maintenance)
            co_await maintenance->purgeSourceSearchEntries(id);
        if (guides)
            co_await guides->deleteGuideData(id);
        if (!lifeline)
            co_return;
        container->invalidateState(liveChannelsOfSource(id));
    }
    if (store)
        co_await store->clearGuestSourceRecords();
    if (!lifeline)
        co_return;
    invalidateGuideState(*container);
    if (store)
        co_await store->clearAccountSourceRecords(userId);

    const std::shared_ptr<FavoritesStore> favourites = container->read(favoritesStoreState);
    if (favourites)
        co_await favourites->deleteAccountFavorites(userId);
    if (!lifeline)
        co_return;
    const std::shared_ptr<LauncherProgress> progress = container->read(launcherProgressSource);
    // Two things can be missing here, the progress object and the store inside it.
    if (progress && progress->store)
        co_await progress->store->deleteAccountProgress(userId);
    if (!lifeline)
        co_return;

    if (preferences) {
        // The live group entries are a family of keys under the account's prefix, so they are
        // removed by prefix; the remembered-profile entries are single keys.
        removeKeysWithPrefix(*preferences, liveGroupPreferencesAccountPrefix(userId));
        removeKeysWithPrefix(*preferences, liveGroupPreferencesDirtyAccountPrefix(userId));
        preferences->remove(rememberedProfileKey(userId));
        preferences->remove(rememberedProfileModeKey(userId));
        preferences->remove(rememberedProfileDeclinedKey(userId));
        preferences->remove(QStringLiteral("account.last_profile.") + userId);
    }

    // Four profile settings go back to their defaults; every other setting stays.
    const SettingsRepository repository = container->read(settingsRepositorySource);
    // The settings are loaded whole, changed in four members and saved whole, which is how the
    // others survive.
    LocalSettings settings = co_await loadLocalSettings(repository);
    settings.locale.reset();
    settings.preferredAudioLanguageCode.reset();
    settings.autoplayNextEpisode = true;
    settings.subtitleMode = SubtitleMode::off;
    co_await saveSettingsAndQueueSync(repository, settings);
    if (!lifeline)
        co_return;
    container->invalidateState(settingsState);
}

// Signs out on this device first and tells the server last, so a server that cannot be reached
// does not keep the account's data here.
QCoro::Task<void> signOutLocally(StateContainer* container)
{
    const QPointer<QObject> lifeline = container->lifeline();
    AccountSessionNotifier& session = container->notifier(accountSessionState);
    const std::optional<AccountSession> current = session.state();
    // The id is copied before the session is dropped, because the wipe below still needs it.
    const QString userId = current ? current->user.id : QString();
    const std::shared_ptr<AccountService> service = container->read(accountServiceSource);

    // This and the ended flag are set before the session goes, so whoever reacts to the session
    // change already sees both.
    session.setSigningOut(true);
    container->notifier(sessionEndedFlag).setState(false);
    session.setSession(std::nullopt);
    clearPlaybackSessions(*container);
    // The profile is deselected before the wipe, so that no profile is active while its stored
    // data are being deleted.
    clearProfileSelection(*container);
    if (!userId.trimmed().isEmpty())
        co_await wipeAccountLocalData(container, userId);
    if (!lifeline)
        co_return;
    // Invalidated after the wipe, so that the list is built again from what is left.
    container->invalidateState(sourceListState);
    saveInitialOnboarding(*container);
    if (!service)
        co_return;
    // The local part is complete at this point, so a standard exception from the server call is
    // only logged and does not reach the caller.
    try {
        co_await service->logoutOnServer();
    } catch (const std::exception& error) {
        logLine(lcShell(),
                QStringLiteral("session: sign-out not finished on this device: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace ostrel
