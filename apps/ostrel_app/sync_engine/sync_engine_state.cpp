// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_engine_state.h"

#include "account/account_scope.h"
#include "account/account_session.h"
#include "account/profile_switch_hold.h"
#include "account/session_sources.h"
#include "account/simkl_state.h"
#include "account/user_data_stores.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "folders/folders.h"
#include "guide/guide_bindings_state.h"
#include "launcher/playback_progress.h"
#include "lifecycle/app_lifecycle.h"
#include "live/live_state_holders.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/source_records_store.h"
#include "sources/source_state.h"
#include "sync/sync_log.h"
#include "sync/sync_status.h"
#include "sync_engine/sync_appliers.h"
#include "sync_engine/sync_kind_holds.h"
#include "titles/tmdb_client.h"
#include "titles_state/metadata_holders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>

namespace ostrel {

namespace {

// Each tick asks for an unforced round, so a pending back-off still holds.
constexpr Millis kSyncTimerPeriod{60'000};
// How long a profile switch waits for the round under way.
constexpr Millis kHeldRoundWait{5'000};

// Null in a container without app services. Callers test for it, and where it is null they drop
// the report and do not start the detached work.
AppErrorReporter* reporterOf(StateContainer& container)
{
    return container.allServices().has<AppServices>() ? &container.services<AppServices>().reporter : nullptr;
}

// The queue store calls this long after it was built, so the lifeline is tested before the
// container is touched. A missing account or profile id goes on as an empty string, and
// `userDataScope` decides whether the pair makes a scope.
std::optional<UserDataScope> containerScope(StateContainer* container, QPointer<QObject> lifeline)
{
    if (!lifeline)
        return std::nullopt;
    return userDataScope(UserDataScope{container->read(signedInAccountId).value_or(QString()),
                                       container->read(currentProfileId).value_or(QString())});
}

// The state that shows a kind the appliers do not read again themselves.
void invalidateStateForSyncKind(StateContainer* container, SyncEntity kind)
{
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // at a kind added later.
    switch (kind) {
    case SyncEntity::setting:
    case SyncEntity::accountFlag:
        container->invalidateState(settingsState);
        break;
    case SyncEntity::source:
        container->invalidateState(sourceListState);
        break;
    case SyncEntity::liveGroup:
        container->invalidateState(liveGroupList);
        break;
    case SyncEntity::liveLastChannel:
    case SyncEntity::zapHistory:
        container->invalidateState(recentLiveChannels);
        break;
    case SyncEntity::epgBinding:
        invalidateGuideBindingState(*container);
        break;
    // Nothing to invalidate for these three: their appliers see to the reading again.
    case SyncEntity::profile:
    case SyncEntity::favorite:
    case SyncEntity::progress:
        break;
    case SyncEntity::simklConnection:
        container->invalidateState(simklState);
        break;
    }
}

// Shared end of both paths: a round whose kinds no one holds, and the last hold let go. States are
// invalidated before the modules above are told, so a reaction that reads them does not meet the
// old values. An empty set, as when all kinds are parked, does not reach the reaction.
void invalidateReleasedSyncKinds(StateContainer* container, const std::set<SyncEntity>& released)
{
    if (released.empty())
        return;
    for (const SyncEntity kind : released)
        invalidateStateForSyncKind(container, kind);
    // The default reaction is an empty function, which tests false here; calling it would throw.
    if (const SyncKindsReaction above = container->read(syncKindsReactionAbove))
        above(released);
}

// What a round changed: the sync status at once; the states that show those kinds, and the
// modules above, once no one holds them.
void onSyncKindsChanged(StateContainer* container, const std::set<SyncEntity>& kinds)
{
    // The last sync time and the device list are not subject to holds, so they are invalidated
    // even while a profile switch parks the round's kinds.
    container->invalidateState(lastSyncTimeState);
    container->invalidateState(syncDevicesState);
    invalidateReleasedSyncKinds(container, container->read(syncKindHoldsState)->releaseChangedSyncKinds(kinds));
}

// One key for both `hold` and `letGo`; with two different strings the kinds would stay parked.
const QString kProfileSwitchHolder = QStringLiteral("profileSwitch");

// Only the op's kind and action go into the message, as "kind/action"; nothing else of the op is
// reported.
void reportQuarantinedSyncOp(AppErrorReporter* reporter, const SyncOp& op)
{
    if (!reporter)
        return;
    const AppError error(QStringLiteral("SYNC_OP_REJECTED"), QStringLiteral("sync op rejected: ") +
                                                                 syncEntityWire(op.kind) + QLatin1Char('/') +
                                                                 enumWireText(op.action));
    // The error is not thrown, only wrapped, since the reporter takes an exception pointer.
    reporter->reportOperationFailure(std::make_exception_ptr(error), kSyncOpQuarantined, {}, false, {});
}

} // namespace

// What `letGo` gives back takes the same way as the kinds of an unheld round. If it gives back
// nothing, no state is read again.
void letGoSyncKinds(StateContainer* container, const QString& holder)
{
    invalidateReleasedSyncKinds(container, container->read(syncKindHoldsState)->letGo(holder));
}

QString defaultSyncQueueDatabasePath()
{
    return QDir(Folders::applicationSupport()).filePath(kSyncQueueDatabaseFileName);
}

// The store gets a function for its scope rather than a fixed account and profile, so a switch of
// either needs no new store.
std::shared_ptr<SyncQueueStore> buildSyncQueueStore(Ref& ref)
{
    StateContainer* container = &ref.container();
    QPointer<QObject> lifeline = container->lifeline();
    Clock& clock = container->allServices().has<AppServices>() ? appServicesOf(ref).clock : Clock::system();
    auto store = std::make_shared<SyncQueueStore>(
        ref.watch(syncQueueDatabasePath), [container, lifeline] { return containerScope(container, lifeline); }, clock);
    AppErrorReporter* reporter = reporterOf(*container);
    // The callback owns a reference to the store, so the store is still there when its close
    // starts. Closing is a coroutine and cannot be awaited in a dispose callback, hence the
    // detached run.
    ref.onDispose([store, reporter] {
        if (reporter)
            runDetached(*reporter, QStringLiteral("sync queue close"), store->close());
    });
    return store;
}

// Puts together one applier per group of kinds, the engine's options and the listeners that lead
// from a round back to the app's state. A round can outlive the container, so most callbacks carry
// a lifeline and test it before they use the raw container pointer.
std::shared_ptr<SyncEngine> buildSyncEngine(Ref& ref)
{
    StateContainer* container = &ref.container();
    const bool withServices = container->allServices().has<AppServices>();
    SyncAppliers appliers;
    SyncEnrichment enrichment;
    // Without app services the enrichment keeps its default, empty callbacks.
    if (withServices) {
        const QPointer<QObject> lifeline = container->lifeline();
        // Client and language are looked up at each use, so a changed language counts from the
        // next lookup. Once the container is gone the answers are no client and English.
        enrichment.client = [container, lifeline]() -> std::shared_ptr<TmdbClient> {
            return lifeline ? container->read(tmdbClientHolder) : nullptr;
        };
        enrichment.language = [container, lifeline] {
            return lifeline ? container->read(appLanguageState) : OstrelLocale::en;
        };
        AppErrorReporter* reporter = reporterOf(*container);
        enrichment.detach = [reporter](QString label, QCoro::Task<void> task) {
            if (reporter)
                runDetached(*reporter, label, std::move(task));
        };
    }
    appliers.push_back(std::make_shared<FavoriteSyncApplier>(ref.watch(favoritesStoreState), enrichment));
    const std::shared_ptr<LauncherProgress> progress = ref.watch(launcherProgressSource);
    // The aliasing constructor points at the store inside `LauncherProgress` but shares ownership
    // of the whole object. The applier thus keeps the owner alive for as long as it uses the
    // store.
    appliers.push_back(std::make_shared<ProgressSyncApplier>(
        std::shared_ptr<PlaybackProgressStore>(progress, progress->store.get()), enrichment));
    appliers.push_back(
        std::make_shared<LiveSyncApplier>(ref.read(liveGroupPreferencesStore), [container](QStringList sources) {
            // Visibility and order are states per source, so only the sources the applier names
            // are invalidated.
            for (const QString& source : sources) {
                container->invalidateState(liveGroupVisibility(source));
                container->invalidateState(liveGroupOrder(source));
            }
        }));
    appliers.push_back(std::make_shared<SettingSyncApplier>(ref.read(settingsRepositorySource)));
    appliers.push_back(std::make_shared<GuideBindingSyncApplier>(ref.watch(channelGuideBindingStoreState)));
    appliers.push_back(std::make_shared<SourceSyncApplier>(ref.watch(sourceRecordsStoreHolder)));
    const QPointer<QObject> alive = container->lifeline();
    // The account is asked for at each use, not fixed when the engine is built; none once the
    // container is gone.
    appliers.push_back(std::make_shared<ProfileSyncApplier>(
        ref.read(settingsRepositorySource), [container, alive]() -> std::optional<QString> {
            return alive ? container->read(signedInAccountId) : std::nullopt;
        }));
    const QPointer<QObject> simklLifeline = container->lifeline();
    appliers.push_back(std::make_shared<SimklConnectionSyncApplier>([container, simklLifeline](bool linked) {
        // An unlink shows at once; a link is read again when the round's kinds are invalidated.
        if (simklLifeline && !linked && container->exists(simklState))
            container->notifier(simklState).publish(SimklNotConnected{});
    }));

    SyncEngine::Options options;
    AppErrorReporter* reporter = reporterOf(*container);
    // The engine keeps plain pointers to this clock and scheduler, so the services have to outlive
    // its use of them. Without services the defaults of `Options` stay: the system clock and
    // scheduler.
    if (withServices) {
        options.clock = &appServicesOf(ref).clock;
        options.scheduler = &appServicesOf(ref).scheduler;
    }
    // Without a reporter the engine's errors end here.
    options.report = [reporter](std::exception_ptr error, QString message) {
        if (reporter)
            reporter->reportOperationFailure(std::move(error), message, {}, false, {});
    };
    auto engine = std::make_shared<SyncEngine>(ref.watch(syncApiState), ref.watch(syncQueueStoreState),
                                               std::move(appliers), std::move(options));
    const QPointer<QObject> lifeline = container->lifeline();
    // A round left running may finish after the container went, so its kinds are dropped when the
    // lifeline is null.
    engine->addChangedKindsListener([container, lifeline](std::set<SyncEntity> kinds) {
        if (lifeline)
            onSyncKindsChanged(container, kinds);
    });
    // The text that comes with the refusal is not passed on; the report is built from the op
    // alone.
    engine->addRejectedListener([reporter](SyncOp op, QString) { reportQuarantinedSyncOp(reporter, op); });
    // A round under way for the previous account or profile applies nothing more.
    std::weak_ptr<SyncEngine> weak = engine;
    // The same engine goes on after the change; only its generation moves, and a round begun under
    // the older one is then refused its applies. The pointer is weak so that the listener does not
    // keep the engine alive.
    ref.listen(signedInAccountId, [weak](const std::optional<QString>&) {
        if (const auto alive = weak.lock())
            alive->bumpGeneration();
    });
    ref.listen(currentProfileId, [weak](const std::optional<QString>&) {
        if (const auto alive = weak.lock())
            alive->bumpGeneration();
    });
    // A round left running by itself keeps the engine; what the engine reaches goes with the app.
    ref.onDispose([weak] {
        if (const auto alive = weak.lock())
            alive->close();
    });
    return engine;
}

// `ref` is taken by value: the coroutine suspends at the request, and a reference to the caller's
// `Ref` could dangle by then.
QCoro::Task<std::vector<SyncDevice>> buildSyncDevices(Ref ref)
{
    // Without a profile in the session the server is not asked.
    if (!ref.watch(sessionHasProfile))
        co_return std::vector<SyncDevice>{};
    const std::shared_ptr<SyncApi> api = ref.watch(syncApiState);
    try {
        co_return co_await api->fetchSyncDevices();
    } catch (...) {
        // A failed read is only logged and gives an empty list, so screens see no error, just no
        // devices.
        logLine(lcSync(), QStringLiteral("devices not read: ") + errorText(std::current_exception()));
    }
    co_return std::vector<SyncDevice>{};
}

QCoro::Task<std::optional<Micros>> buildLastSyncTime(Ref ref)
{
    // These two values are not used here. The queue's scope takes them with a plain `read`, so
    // without these watches a change of account or profile would leave the old time in place.
    ref.watch(signedInAccountId);
    ref.watch(currentProfileId);
    const std::shared_ptr<SyncQueueStore> queue = ref.watch(syncQueueStoreState);
    const std::optional<UserDataScope> scope = queue->syncScope();
    // No scope means no chosen profile to ask about, which shows as "never synced".
    if (!scope)
        co_return std::nullopt;
    co_return co_await queue->lastSyncTime(*scope);
}

// Runs the task while the engine cannot apply anything, then undoes the hold whether the task
// succeeded or threw. Engine and holds are kept by shared pointers across the waits; the container
// is only a raw pointer and is tested through the lifeline afterwards.
QCoro::Task<void> runWithSyncHeld(StateContainer* container, std::function<QCoro::Task<void>()> task)
{
    const QPointer<QObject> lifeline = container->lifeline();
    const std::shared_ptr<SyncEngine> engine = container->read(syncEngineState);
    const std::shared_ptr<SyncKindHolds> holds = container->read(syncKindHoldsState);
    // Both calls are needed: the pause stops rounds that start from now on, the new generation
    // refuses the applies of one already running. Pauses are counted, so holds that overlap add up
    // and each needs its own `resume`.
    engine->pause();
    engine->bumpGeneration();
    // The round under way may still change kinds; its screens are read again after the switch.
    holds->hold(kProfileSwitchHolder);
    std::exception_ptr failure;
    try {
        // The wait may end at its limit with the round still running. The task starts all the
        // same, as that round can no longer apply its changes.
        co_await engine->settleRunningRound(kHeldRoundWait);
        co_await task();
    } catch (...) {
        // The failure is kept rather than left to propagate, because the pause and the hold must
        // be undone first; otherwise the engine would stay paused.
        failure = std::current_exception();
    }
    // Comes before the forced round below, which would do nothing in a paused engine.
    engine->resume();
    if (lifeline)
        letGoSyncKinds(container, kProfileSwitchHolder);
    // After a failed task the caller gets the original exception and no round is forced.
    if (failure)
        std::rethrow_exception(failure);
    // The rounds asked for during the hold did nothing. The caller does not wait for this one:
    // a slow server must not keep a profile switch on screen.
    if (AppErrorReporter* reporter = lifeline ? reporterOf(*container) : nullptr)
        runDetached(*reporter, QStringLiteral("sync round"), engine->forceSyncRun());
}

namespace {

// The sync engine's hold, as the profile selection asks for it.
class EngineProfileSwitchHold final : public ProfileSwitchHold {
public:
    // The container is not owned and has to outlive this object.
    explicit EngineProfileSwitchHold(StateContainer* container)
        : m_container(container)
    {
    }
    QCoro::Task<void> runWithSyncHeld(std::function<QCoro::Task<void>()> action) override
    {
        // The qualifier is needed: inside the class the plain name finds this method, which hides
        // the free function.
        return ostrel::runWithSyncHeld(m_container, std::move(action));
    }

private:
    StateContainer* m_container;
};

} // namespace

// Stores first, signals second, so the round finds the op in the queue. A failure is reported and
// not thrown, so a store that awaits this call does not fail with it.
QCoro::Task<void> queueSyncOpAndSignal(StateContainer* container, SyncOp op)
{
    const QPointer<QObject> lifeline = container->lifeline();
    AppErrorReporter* reporter = reporterOf(*container);
    std::exception_ptr failure;
    try {
        SyncOpQueue queue(container->read(syncQueueStoreState));
        const SyncStepResult<std::monostate> queued = co_await queue.queueSyncOp(std::move(op));
        // Queueing can fail by a returned `SyncFailed` or by an exception; both end up in
        // `failure`. The underlying cause is preferred, and the step's own error stands in when
        // there is none.
        if (const auto* failed = std::get_if<SyncFailed>(&queued))
            failure = failed->error.cause() ? failed->error.cause() : std::make_exception_ptr(failed->error);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (reporter)
            reporter->reportOperationFailure(std::make_exception_ptr(SyncQueueError(failure)),
                                             QStringLiteral("Failed to queue a sync op"), {}, false, {});
        co_return;
    }
    // The container may have gone while the op was being stored, so the engine is read only after
    // this test.
    if (!lifeline)
        co_return;
    const std::shared_ptr<SyncEngine> engine = container->read(syncEngineState);
    // Detached, so the writer waits for the local queue but not for the server. The round is
    // unforced: during a back-off the op stays queued for a later one.
    if (reporter)
        runDetached(*reporter, QStringLiteral("sync round"), engine->requestSyncRun());
}

// The callbacks keep a plain pointer to the container they are built in, so they must not be used
// after it.
std::vector<Override> appSyncOverrides()
{
    return {syncOpQueueSource.overrideWith([](Ref& ref) {
                StateContainer* container = &ref.container();
                return SyncOpQueueCallback(
                    [container](SyncOp op) { return queueSyncOpAndSignal(container, std::move(op)); });
            }),
            syncStatusSource.overrideWith([](Ref& ref) -> std::optional<SyncStatus> {
                // No status at all without a profile, as opposed to a status whose fields are
                // still empty while they load.
                if (!ref.watch(sessionHasProfile))
                    return std::nullopt;
                SyncStatus status;
                // The value is an optional inside an optional: not loaded yet, or loaded and never
                // synced. Both become none here.
                status.lastSync = ref.watch(lastSyncTimeState).dataValue().value_or(std::nullopt);
                status.devices = ref.watch(syncDevicesState).dataValue().value_or(std::vector<SyncDevice>{});
                return status;
            }),
            profileSwitchHoldSource.overrideWith([](Ref& ref) {
                return std::shared_ptr<ProfileSwitchHold>(std::make_shared<EngineProfileSwitchHold>(&ref.container()));
            })};
}

// Each store queues its own unsent rows and returns how many. If one throws, those after it are
// skipped until the next call, but the round is still forced for what did get queued.
QCoro::Task<void> requeueLegacyWrites(StateContainer* container)
{
    const QPointer<QObject> lifeline = container->lifeline();
    AppErrorReporter* reporter = reporterOf(*container);
    if (!container->read(sessionHasProfile))
        co_return;
    std::exception_ptr failure;
    try {
        // The three holders are read before the first suspension, so the container is not needed
        // between the awaits.
        const std::shared_ptr<FavoritesStore> favorites = container->read(favoritesStoreState);
        const std::shared_ptr<LauncherProgress> progress = container->read(launcherProgressSource);
        const std::shared_ptr<SourceRecordsStore> sources = container->read(sourceRecordsStoreHolder);
        const int stars = co_await favorites->requeueUnsentFavorites();
        const int rows = co_await progress->store->requeueUnsentProgress();
        const int changed = co_await sources->requeueUnsentSources();
        // Quiet when there was nothing to queue; 2 favourites, 0 progress rows and 1 source change
        // give 3 and are logged.
        if (stars + rows + changed > 0)
            logLine(lcSync(), QStringLiteral("queued again: %1 favourites, %2 progress rows, %3 source changes")
                                  .arg(stars)
                                  .arg(rows)
                                  .arg(changed));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && reporter)
        reporter->reportOperationFailure(failure, QStringLiteral("Failed to requeue unsent writes"), {}, false, {});
    if (!lifeline)
        co_return;
    try {
        // Awaited here, as the whole function already runs detached when a profile is chosen. A
        // failed round is only logged and does not undo the requeue.
        co_await container->read(syncEngineState)->forceSyncRun();
    } catch (...) {
        logWarning(lcSync(),
                   QStringLiteral("sync round after the requeue failed: ") + errorText(std::current_exception()));
    }
}

// Sets up the timer, the foreground signal and the profile listener. The first two go through
// `triggerSync`; the profile listener opens the event stream and starts the requeue, which forces
// its own round.
SyncTriggers::SyncTriggers(StateContainer& container, AppLifecycle* lifecycle, QObject* parent)
    : QObject(parent)
    , m_container(container)
{
    Scheduler& scheduler =
        container.allServices().has<AppServices>() ? container.services<AppServices>().scheduler : Scheduler::system();
    const QPointer<SyncTriggers> self(this);
    // The scheduler keeps this callback, so it holds a guarded pointer that turns null when this
    // object is destroyed.
    m_timer = scheduler.periodic(kSyncTimerPeriod, [self] {
        if (self)
            self->triggerSync(false);
    });
    // `lifecycle` may be null, and then there is no trigger on return. With `this` as context, Qt
    // drops the connection when either object is destroyed.
    if (lifecycle)
        connect(lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
            if (state == AppLifecycleState::resumed)
                triggerSync(true);
        });
    // A profile chosen (at start, or another one): what was left unsent is queued again and a
    // round runs for it.
    m_scope = container.listen(
        currentProfileId,
        [this](const std::optional<QString>& profile) {
            // Called for a missing profile too, because that is what ends the stream of the one
            // before.
            syncEventListener(profile.has_value());
            if (!profile)
                return;
            if (AppErrorReporter* reporter = reporterOf(m_container))
                runDetached(*reporter, QStringLiteral("sync requeue"), requeueLegacyWrites(&m_container));
        },
        true);
}

// Letting the pointer go would not end the old stream, since its loop owns a reference to itself;
// it has to be stopped first. Otherwise it would go on asking for rounds beside the new one.
void SyncTriggers::syncEventListener(bool profileChosen)
{
    if (m_events) {
        m_events->stop();
        m_events.reset();
    }
    if (!profileChosen || !m_container.allServices().has<AppServices>())
        return;
    SyncEventStream::Options options;
    options.scheduler = &m_container.services<AppServices>().scheduler;
    StateContainer* where = &m_container;
    const QPointer<QObject> lifeline = m_container.lifeline();
    // The callback takes the container and its lifeline instead of `this`, because a stopped
    // stream's loop may end later than this object. A bump asks for an unforced round, so it
    // respects the back-off.
    m_events = std::make_shared<SyncEventStream>(
        m_container.read(apiClientSource),
        [where, lifeline] {
            if (!lifeline)
                return;
            if (AppErrorReporter* reporter = reporterOf(*where))
                runDetached(*reporter, QStringLiteral("sync round"), where->read(syncEngineState)->requestSyncRun());
        },
        options);
    m_events->start();
}

// Stopping here only asks the stream to end and does not wait; `stopEventStream` is the call that
// waits.
SyncTriggers::~SyncTriggers()
{
    if (m_events)
        m_events->stop();
    m_timer.cancel();
    m_scope.close();
}

void SyncTriggers::stopEventStream(std::chrono::milliseconds limit)
{
    // Taking the pointer out first keeps the stream alive during the wait and leaves nothing for
    // the destructor or a second call. Handlers run by the nested event processing find it empty
    // as well.
    const std::shared_ptr<SyncEventStream> events = std::exchange(m_events, nullptr);
    if (!events)
        return;
    events->stop();
    QElapsedTimer waited;
    waited.start();
    // Short slices let both conditions be tested again. `stop` does not cut a reconnect delay
    // short, so with a stream in that delay the limit may be what ends the wait.
    while (events->isRunning() && waited.elapsed() < limit.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

namespace {

// Owns the engine and the flag through shared pointers, so the round can finish after
// `SyncTriggers` is gone. No one awaits the task, so exceptions are logged here; one that escaped
// would leave the flag set and block later triggers.
QCoro::Task<void> runAppSync(std::shared_ptr<SyncEngine> engine, bool force, std::shared_ptr<bool> busy)
{
    try {
        if (force)
            co_await engine->forceSyncRun();
        else
            co_await engine->requestSyncRun();
    } catch (...) {
        logWarning(lcSync(), QStringLiteral("sync round failed: ") + errorText(std::current_exception()));
    }
    *busy = false;
}

} // namespace

// While a round begun here still runs, further triggers are dropped, forced ones included.
void SyncTriggers::triggerSync(bool force)
{
    if (*m_busy || !m_container.read(sessionHasProfile))
        return;
    *m_busy = true;
    // The flag has to be set before this call: a QCoro task runs at once up to its first
    // suspension, so the round may already have cleared the flag on return. Dropping the returned
    // task does not stop it.
    runAppSync(m_container.read(syncEngineState), force, m_busy);
}

} // namespace ostrel
