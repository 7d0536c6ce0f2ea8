// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/startup_profile_sync.h"

#include "account/user_data_stores.h"
#include "async/one_shot.h"
#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "launcher/playback_progress.h"
#include "live/live_state_holders.h"
#include "preferences/preferences.h"
#include "settings/app_language_state.h"
#include "settings/local_settings_store.h"
#include "settings/settings_state.h"
#include "sync_engine/sync_engine_state.h"
#include "titles_state/metadata_holders.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace ostrel {

// Brings the server's snapshot of a profile into the local stores and records when the start-up
// gate may stop waiting. runStartupProfileSync opens a Run, runSteps carries out the steps made by
// buildStartupProfileSyncSteps one after another, and finish publishes the result and answers the
// callers that joined. m_inFlight names the run that owns the state; a run that lost that place
// still finishes but leaves the state alone. The steps check the container's lifeline before they
// use it after a wait, and the run checks m_alive before it touches members.
struct StartupProfileSyncState::Run {
    QString profileId;
    OneShot<StartupProfileSync> answer;
};

QString startupSyncErrorCode(const std::exception_ptr& error)
{
    // A null error and one with blank text both end up as the unknown code, so the result is not
    // empty.
    const QString text = error ? errorText(error).trimmed() : QString();
    return text.isEmpty() ? kUnknownStartupSyncError : text;
}

bool isStartupProfileSyncPending(const std::optional<AccountSession>& session,
                                 const std::optional<AccountProfile>& profile, const StartupProfileSync& sync)
{
    // Without an account or a chosen profile there is nothing to wait for.
    if (!session || !profile)
        return false;
    // A failed but usable sync counts as settled too, otherwise an unreachable server would keep
    // the user out of the app.
    const bool settled =
        sync.status == StartupProfileSyncStatus::ready || sync.status == StartupProfileSyncStatus::failedUsable;
    // The result must belong to the active profile: ready for A while B is active is still
    // pending.
    return !(settled && sync.profileId == profile->id);
}

void saveLastProfileForAccount(Preferences& preferences, const QString& accountId, const QString& profileId)
{
    // The account id is part of the key, so each account remembers its own last profile and a
    // later save replaces the earlier one.
    preferences.setText(QStringLiteral("account.last_profile.") + accountId, profileId);
}

namespace {

QCoro::Task<void> storeServerLiveGroupPreferences(StateContainer* container, QPointer<QObject> lifeline,
                                                  QHash<QString, QHash<QString, bool>> visibility,
                                                  QHash<QString, QStringList> order)
{
    // The pointer to the container says nothing about whether it still exists; the lifeline turns
    // null when it is gone and has to be tested first.
    if (!lifeline)
        co_return;
    // The loop below works with this local store and not with the container, so it needs no
    // further lifeline test between its waits.
    const LiveUserStateStore store = container->read(liveGroupPreferencesStore);
    // A source may have visibility, an order or both. Visibility for a and b with orders for b and
    // c gives a, b, b, c after sorting; unique removes neighbouring duplicates, hence the sort
    // before it.
    QStringList sourceIds = visibility.keys() + order.keys();
    std::sort(sourceIds.begin(), sourceIds.end());
    sourceIds.erase(std::unique(sourceIds.begin(), sourceIds.end()), sourceIds.end());
    for (const QString& sourceId : sourceIds) {
        if (sourceId.trimmed().isEmpty())
            continue; // an entry without its source belongs to none
        // Stays unset when the server sent no order for this source, which is different from
        // sending an empty one.
        std::optional<QStringList> groups;
        if (order.contains(sourceId))
            groups = order.value(sourceId);
        // The server's own copy: nothing to send back.
        QCoro::Task<void> saving = saveLiveGroupPreferences(store, sourceId, visibility.value(sourceId), groups, false);
        // Sources are saved one at a time; an exception from one ends the step and leaves the
        // later ones unsaved.
        co_await std::move(saving);
    }
}

QCoro::Task<void> applyServerPreferences(StateContainer* container, QPointer<QObject> lifeline,
                                         ProfilePreferencesPatch patch)
{
    if (!lifeline)
        co_return;
    // A field changed here and still queued is newer than the server's copy.
    QSet<QString> queuedFields;
    // Without a queue or a scope no field counts as queued and the whole patch is applied.
    const std::shared_ptr<SyncQueueStore> queue = container->read(syncQueueStoreState);
    if (const std::optional<UserDataScope> scope = queue ? queue->syncScope() : std::nullopt) {
        const std::set<QString> queued = co_await queue->pendingKeysOfKind(*scope, SyncEntity::setting);
        for (const QString& field : syncedSettingFields())
            if (queued.contains(syncCoalesceKey(SyncEntity::setting, settingSyncIdentity(field))))
                queuedFields.insert(field);
    }
    // The container may have gone while the queue was read, and the next line uses it again.
    if (!lifeline)
        co_return;
    const SettingsRepository repository = container->read(settingsRepositorySource);
    const LocalSettings current = co_await loadLocalSettings(repository);
    // Queued fields are taken out of the patch first, so they keep their local value while the
    // others take the server's.
    const LocalSettings next = applyProfilePreferences(current, withoutPreferenceFields(patch, queuedFields, current));
    // The server's own copy: stored, not queued back to it.
    co_await saveLocalSettings(repository, next);
    // Published after the save, so a save that throws leaves the running settings as they were. If
    // the container went away meanwhile, the stored copy is still written.
    if (lifeline)
        container->notifier(settingsState).publish(next);
}

// The server's lists carry little display data: titles and posters are looked up once they are
// stored, without holding the start-up gate, since a lookup may wait on a server that is away.
// Each lookup task keeps its store.
QCoro::Task<void> enrichFavoriteRows(std::shared_ptr<FavoritesStore> store, QList<FavoriteRecord> rows,
                                     std::shared_ptr<TmdbClient> client, OstrelLocale language)
{
    co_await store->enrichFavoriteSnapshots(std::move(rows), std::move(client), language);
}

QCoro::Task<void> enrichProgressRows(std::shared_ptr<PlaybackProgressStore> store, QList<WatchProgressRecord> rows,
                                     std::shared_ptr<TmdbClient> client, OstrelLocale language)
{
    co_await store->enrichProgressSnapshots(std::move(rows), std::move(client), language);
}

// The metadata client and the reporter the lookups run with, when the app has them.
std::optional<std::pair<std::shared_ptr<TmdbClient>, AppErrorReporter*>> enrichment(StateContainer* container)
{
    // Tested before anything is read, as the services are needed for the reporter below. Without
    // them or a client the rows are stored but not looked up.
    if (!container->allServices().has<AppServices>())
        return std::nullopt;
    std::shared_ptr<TmdbClient> client = container->read(tmdbClientHolder);
    if (!client)
        return std::nullopt;
    return std::make_pair(std::move(client), &container->services<AppServices>().reporter);
}

QCoro::Task<void> replaceServerFavorites(StateContainer* container, QPointer<QObject> lifeline,
                                         QList<FavoriteRecord> favorites)
{
    if (!lifeline)
        co_return;
    const std::shared_ptr<FavoritesStore> store = container->read(favoritesStoreState);
    if (!store)
        co_return;
    // Passed without a move because the same rows are needed again for the lookup below.
    co_await store->replaceProfileFavorites(favorites);
    if (!lifeline)
        co_return;
    // Started only after the rows are stored and run detached: the step ends here, and errors of
    // the lookup go to the reporter instead of failing the sync.
    if (const auto with = enrichment(container))
        runDetached(*with->second, QStringLiteral("favourite enrichment"),
                    enrichFavoriteRows(store, std::move(favorites), with->first, container->read(appLanguageState)));
}

QCoro::Task<void> replaceServerProgress(StateContainer* container, QPointer<QObject> lifeline,
                                        QList<WatchProgressRecord> progress)
{
    if (!lifeline)
        co_return;
    const std::shared_ptr<LauncherProgress> launcher = container->read(launcherProgressSource);
    // Row by row: a newer generation or a further position of either side wins, unsent rows
    // stay, and rows changed here since the answer came are kept.
    const Micros sentAt = container->allServices().has<AppServices>() ? container->services<AppServices>().clock.now()
                                                                      : Clock::system().now();
    // Either the launcher or its store can be absent; the step then ends without an error.
    if (!launcher || !launcher->store)
        co_return;
    co_await launcher->store->mergeServerProgress(progress, sentAt);
    if (!lifeline)
        co_return;
    // The pointer handed over shares ownership of the launcher while pointing at its store, so the
    // launcher stays alive until the lookup is done.
    if (const auto with = enrichment(container))
        runDetached(*with->second, QStringLiteral("progress enrichment"),
                    enrichProgressRows(std::shared_ptr<PlaybackProgressStore>(launcher, launcher->store.get()),
                                       std::move(progress), with->first, container->read(appLanguageState)));
}

} // namespace

namespace {

// Every row left unsent, one whose queueing failed included, is queued again; then a round.
QCoro::Task<void> requeueWhileAlive(StateContainer* container, QPointer<QObject> lifeline)
{
    if (lifeline)
        co_await requeueLegacyWrites(container);
}

} // namespace

StartupProfileSyncSteps buildStartupProfileSyncSteps(Ref& ref)
{
    StartupProfileSyncSteps steps;
    StateContainer* container = &ref.container();
    // Each step below captures this next to the raw pointer, since a step may be called or resumed
    // after the container is gone. The lambdas pass both on as arguments, so the tasks do not
    // depend on the steps object.
    QPointer<QObject> lifeline = container->lifeline();
    steps.storeLiveGroupPreferences = [container, lifeline](QHash<QString, QHash<QString, bool>> visibility,
                                                            QHash<QString, QStringList> order) {
        return storeServerLiveGroupPreferences(container, lifeline, std::move(visibility), std::move(order));
    };
    steps.applyPreferences = [container, lifeline](ProfilePreferencesPatch patch) {
        return applyServerPreferences(container, lifeline, std::move(patch));
    };
    steps.mergeFavorites = [container, lifeline](QList<FavoriteRecord> favorites) {
        return replaceServerFavorites(container, lifeline, std::move(favorites));
    };
    steps.mergeProgress = [container, lifeline](QList<WatchProgressRecord> progress) {
        return replaceServerProgress(container, lifeline, std::move(progress));
    };
    steps.requeueLegacyWrites = [container, lifeline] { return requeueWhileAlive(container, lifeline); };
    return steps;
}

StartupProfileSyncState::StartupProfileSyncState()
    : m_alive(std::make_shared<bool>(true))
{
}

// Runs still waiting hold the same flag and read false from it when they resume.
StartupProfileSyncState::~StartupProfileSyncState() { *m_alive = false; }

StartupProfileSync StartupProfileSyncState::build(Ref& ref)
{
    m_steps = ref.read(startupProfileSyncSteps);
    // A container without app services is allowed: the sync then runs the same way but reports no
    // errors.
    try {
        m_reporter = &appServicesOf(ref).reporter;
    } catch (const std::logic_error&) {
        m_reporter = nullptr;
    }
    return {};
}

// Returns nothing when all was taken over, or a text saying which kind of gap is left. Snapshot
// and steps are taken by value so that they last through the waits. An empty step is skipped; one
// that throws ends the sequence, and the later ones do not run.
QCoro::Task<std::optional<QString>> StartupProfileSyncState::runSteps(ProfileSnapshot snapshot,
                                                                      StartupProfileSyncSteps steps)
{
    if (snapshot.preferences && steps.applyPreferences) {
        QCoro::Task<void> applying = steps.applyPreferences(*snapshot.preferences);
        co_await std::move(applying);
    }
    // Favourites and progress are handed over only when the server's list is complete, as a
    // partial list is no basis for replacing or merging the local one.
    if (snapshot.favoritesComplete && steps.mergeFavorites) {
        QCoro::Task<void> merging = steps.mergeFavorites(snapshot.favorites);
        co_await std::move(merging);
    }
    if (snapshot.progressComplete && steps.mergeProgress) {
        QCoro::Task<void> merging = steps.mergeProgress(snapshot.progress);
        co_await std::move(merging);
    }
    if (steps.storeLiveGroupPreferences) {
        QCoro::Task<void> storing =
            steps.storeLiveGroupPreferences(snapshot.liveGroupVisibility, snapshot.liveGroupOrder);
        co_await std::move(storing);
    }
    // Comes last, after the server's data has been stored, so that the unsent local writes go out
    // on top of it.
    if (steps.requeueLegacyWrites) {
        QCoro::Task<void> requeueing = steps.requeueLegacyWrites();
        co_await std::move(requeueing);
    }
    // A list left out keeps the local one as it was: usable, but not in step with the server.
    if (!snapshot.favoritesComplete || !snapshot.progressComplete)
        co_return snapshot.listError ? kIncompleteProfileListError + QStringLiteral(": ") + *snapshot.listError
                                     : kIncompleteProfileListError;
    // No text means the run ends as ready.
    co_return std::nullopt;
}

QCoro::Task<StartupProfileSync> StartupProfileSyncState::runStartupProfileSync(ProfileSnapshot snapshot, bool force)
{
    // Copied now because the snapshot is moved into runSteps further down, and the id is needed
    // after that.
    const QString profileId = snapshot.profile.id;
    const StartupProfileSync current = state();
    // A profile already settled is not synced twice unless forced; a failed but usable result
    // counts here as well.
    if (!force && current.profileId == profileId &&
        (current.status == StartupProfileSyncStatus::ready || current.status == StartupProfileSyncStatus::failedUsable))
        co_return current;
    // A second call for the same profile waits for the run under way, even with force set. A call
    // for another profile goes on and takes over m_inFlight.
    if (m_inFlight && m_inFlight->profileId == profileId) {
        // A copy of its own, since m_inFlight may be reset or replaced while this caller waits.
        const OneShot<StartupProfileSync> shared = m_inFlight->answer;
        co_return co_await shared;
    }

    auto run = std::make_shared<Run>();
    run->profileId = profileId;
    // Set before the state changes and before the first wait, so a call that arrives in between
    // finds this run and joins it.
    m_inFlight = run;
    setState(StartupProfileSync{StartupProfileSyncStatus::syncing, profileId, std::nullopt});

    // A local copy of the flag can still be read after this object is destroyed.
    const std::shared_ptr<bool> alive = m_alive;
    StartupProfileSync result{StartupProfileSyncStatus::ready, profileId, std::nullopt};
    try {
        QCoro::Task<std::optional<QString>> steps = runSteps(std::move(snapshot), m_steps);
        if (const std::optional<QString> leftOut = co_await std::move(steps))
            result = StartupProfileSync{StartupProfileSyncStatus::failedUsable, profileId, leftOut};
    } catch (...) {
        // An exception from the steps becomes a result and does not reach the caller, so the gate
        // can open with the local data.
        result = StartupProfileSync{StartupProfileSyncStatus::failedUsable, profileId,
                                    startupSyncErrorCode(std::current_exception())};
    }
    // Once the object is gone, neither m_inFlight nor the state may be touched; the caller still
    // gets its result.
    if (!*alive)
        co_return result;
    finish(run, result);
    co_return result;
}

void StartupProfileSyncState::finish(const std::shared_ptr<Run>& run, const StartupProfileSync& result)
{
    // A newer run (another profile, or a forced one after markStartupProfileSyncUsable) owns
    // the state now: this one only answers its own callers.
    if (m_inFlight == run) {
        // Cleared before the state is set, so that whoever reacts to the new state with another
        // sync starts a fresh run and does not join this finished one.
        m_inFlight.reset();
        setState(result);
        // Inside the ownership test, so a run that was replaced or reset reports nothing.
        if (result.status == StartupProfileSyncStatus::failedUsable && m_reporter) {
            const QString text = result.errorCode.value_or(QStringLiteral("startup_sync_failed"));
            AppErrorReport report;
            report.tags = {{QStringLiteral("error_origin"), QStringLiteral("startup_profile_sync")},
                           {QStringLiteral("profile_id"), result.profileId}};
            report.message = QStringLiteral("Startup profile sync failed");
            m_reporter->reportAppError(std::make_exception_ptr(AppError(QStringLiteral("STARTUP_SYNC_FAILED"), text)),
                                       report);
        }
    }
    // Answered after the state is set, and for replaced runs too: their callers are waiting on
    // this answer and on nothing else.
    run->answer.set(result);
}

void StartupProfileSyncState::resetStartupProfileSync()
{
    // This does not stop the steps of a run under way. When it ends, finish finds that m_inFlight
    // is no longer that run, so the cleared state stays.
    m_inFlight.reset();
    setState(StartupProfileSync{});
}

void StartupProfileSyncState::markStartupProfileSyncUsable(const ProfileSnapshot& snapshot, std::exception_ptr error)
{
    // Gives up the current run in the same way, so its later result cannot overwrite the one set
    // here. A forced call can then start a new run for this profile.
    m_inFlight.reset();
    setState(
        StartupProfileSync{StartupProfileSyncStatus::failedUsable, snapshot.profile.id, startupSyncErrorCode(error)});
}

} // namespace ostrel
