// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_refresh_state.h"

#include "core/app_error_reporter.h"
#include "core/run_detached.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "guide/now_next_state.h"
#include "settings/app_language_state.h"
#include "sources/source_modules.h"
#include "sources/source_ops_state.h"
#include "sources/source_state.h"
#include "sources/source_sync_state.h"

#include <QPointer>

namespace ostrel {

namespace {

// The coordinator's jobs may outlive a test's container; past it they stop.
StateContainer& alive(StateContainer* container, const QPointer<QObject>& lifeline)
{
    // A QPointer clears itself when its object is destroyed, so the plain container pointer is
    // dereferenced only after this test. In a coroutine the throw is kept in the task and surfaces
    // where that is awaited; in a plain method it reaches the caller directly.
    if (!lifeline)
        throw ProgramError(QStringLiteral("the guide refresh ran past its container"));
    return *container;
}

// Goes through the source records store, so guide failures are reported where that store reports
// its own.
AppErrorReporter& reporterOf(StateContainer& container) { return container.read(sourceRecordsStoreHolder)->reporter(); }

// Once the container is gone, the two plain methods do nothing, while the two coroutines fail
// through alive(), where whoever awaits them sees it.
class AppGuideControl final : public GuideControl {
public:
    explicit AppGuideControl(StateContainer& container)
        : m_container(&container)
        , m_lifeline(container.lifeline())
    {
    }

    QCoro::Task<void> deleteGuideData(QString guideId) override
    {
        // This copy sits in the coroutine's frame and keeps the store alive until the deletion has
        // ended, even if the container drops it meanwhile.
        const std::shared_ptr<GuideStore> store = alive(m_container, m_lifeline).read(guideMetaReaderState);
        QCoro::Task<void> deleting = store->deleteGuideData(std::move(guideId));
        co_await std::move(deleting);
    }
    void invalidateGuideState(std::optional<QString> guideId) override
    {
        // The namespace must be spelled out: without it, lookup stops at this class's method of
        // the same name and the free function isn't found.
        if (m_lifeline)
            ostrel::invalidateGuideState(*m_container, std::move(guideId));
    }
    void requestGuideRefresh(QString guideId, bool force) override
    {
        if (m_lifeline)
            ostrel::requestGuideRefresh(*m_container, guideId, force);
    }
    QCoro::Task<void> resetGuideStore() override
    {
        const std::shared_ptr<GuideStore> store = alive(m_container, m_lifeline).read(guideMetaReaderState);
        QCoro::Task<void> resetting = store->resetGuideStore();
        co_await std::move(resetting);
    }

private:
    // Valid only while m_lifeline is set, so test that, or go through alive(), before each use.
    StateContainer* m_container;
    QPointer<QObject> m_lifeline;
};

} // namespace

namespace {

// The environment's asynchronous steps are free coroutines over the container, so that no frame
// keeps the environment.
QCoro::Task<GuideSourceList> listGuideSources(StateContainer* container, QPointer<QObject> lifeline)
{
    // QCoro tasks start at once, so the lifeline is checked during the call itself and not again
    // after the wait.
    QCoro::Task<GuideSourceList> listed = currentGuideSources(&alive(container, lifeline));
    co_return co_await std::move(listed);
}

QCoro::Task<std::optional<SourceRecord>> findGuideSource(StateContainer* container, QPointer<QObject> lifeline,
                                                         QString sourceId)
{
    // Held across the wait, as the environment that asked may be gone before the record is found.
    const std::shared_ptr<SourceRecordsStore> records = alive(container, lifeline).read(sourceRecordsStoreHolder);
    QCoro::Task<std::optional<SourceRecord>> found = records->findSourceRecord(std::move(sourceId));
    co_return co_await std::move(found);
}

QCoro::Task<bool> waitForPlayedSource(StateContainer* container, QPointer<QObject> lifeline, QString key, bool force,
                                      SourceRecord record, std::function<void(bool)> retry)
{
    // The container is touched only here, before the wait; afterwards the frame lives on its own
    // copies of the arguments and on this pointer.
    const std::shared_ptr<BackgroundSourceSync> sync = alive(container, lifeline).read(backgroundSourceSyncSource);
    QCoro::Task<bool> waits = sync->waitWhileSourcePlays(std::move(key), force, std::move(record), std::move(retry));
    co_return co_await std::move(waits);
}

QCoro::Task<QString> sourcesUserAgent(StateContainer* container, QPointer<QObject> lifeline)
{
    // The future is taken from the container before the coroutine suspends. After the wait only
    // the fetched options are read, so the container may go away in between.
    auto options = alive(container, lifeline).future(sourceFetchOptionsHolder);
    const SourceFetchOptions read = co_await std::move(options);
    co_return read.userAgent;
}

} // namespace

namespace {

// The coordinator's environment over the app's holders and the guide store it was built with.
class AppGuideRefreshEnvironment final : public GuideRefreshEnvironment {
public:
    // The container is surely alive here, so it is read without alive(). The queue has to be owned
    // by a shared_ptr, because it derives from enable_shared_from_this, and there is one for each
    // environment.
    AppGuideRefreshEnvironment(StateContainer& container, std::shared_ptr<GuideStore> store)
        : m_container(&container)
        , m_lifeline(container.lifeline())
        , m_store(std::move(store))
        , m_downloads(std::make_shared<GuideDownloadQueue>())
        , m_reporter(&reporterOf(container))
    {
    }

    QCoro::Task<GuideSourceList> guideSources() override { return listGuideSources(m_container, m_lifeline); }
    // Needs no lifeline, since the environment owns a share of the store; download() and
    // recordFailure() rely on the same.
    QCoro::Task<GuideStatus> guideStatus(GuideSource source) override { return m_store->guideStatus(source.guideId); }
    bool sourceSyncScheduled(const QString& sourceId) override
    {
        // Not a coroutine, so past the container's end this throws straight at the caller instead
        // of through a task.
        return alive(m_container, m_lifeline).read(backgroundSourceSyncSource)->hasPendingSyncRequest(sourceId);
    }
    QCoro::Task<std::optional<SourceRecord>> findSource(QString sourceId) override
    {
        return findGuideSource(m_container, m_lifeline, std::move(sourceId));
    }
    QCoro::Task<bool> waitWhileSourcePlays(QString key, bool force, SourceRecord record,
                                           std::function<void(bool)> retry) override
    {
        return waitForPlayedSource(m_container, m_lifeline, std::move(key), force, std::move(record), std::move(retry));
    }
    QCoro::Task<QString> userAgent() override { return sourcesUserAgent(m_container, m_lifeline); }

    QCoro::Task<void> download(GuideSource source, Micros attemptAt, QString userAgent) override
    {
        // The time handed on as the queue's fetchedAt is that of the attempt, not of the
        // download's end. recordFailure() gets the attempt's time too.
        return m_downloads->download(m_store, m_reporter, source, attemptAt, userAgent);
    }
    QCoro::Task<void> recordFailure(QString guideId, QString errorText, Micros attemptAt) override
    {
        return m_store->recordGuideFailure(guideId, errorText, attemptAt);
    }
    void invalidate(std::optional<QString> sourceId) override
    {
        if (m_lifeline)
            invalidateGuideState(*m_container, std::move(sourceId));
    }

    const OstrelL10n& l10n() override
    {
        // Set before the read, because a throw inside the try skips the assignment and leaves this
        // value to be used.
        OstrelLocale language = OstrelLocale::en;
        try {
            language = alive(m_container, m_lifeline).read(appLanguageState);
        } catch (const std::exception&) {
            // Without a language yet, the notice speaks English.
        }
        return l10nForLanguage(language);
    }
    void addNotice(const BackgroundTaskNotice& notice) override
    {
        if (m_lifeline)
            addBackgroundTask(m_container->notifier(backgroundTasksSource), notice);
    }
    void removeNotice(const QString& key) override
    {
        if (m_lifeline)
            removeBackgroundTask(m_container->notifier(backgroundTasksSource), key);
    }
    void refreshingChanged(const QSet<QString>& refreshing) override
    {
        // The whole set is replaced each time. buildGuideStatuses() watches this holder, so this
        // call is also what makes the statuses be read again.
        if (m_lifeline)
            m_container->notifier(refreshingGuidesState).setState(refreshing);
    }
    void errorsChanged(const GuideRefreshErrors& errors) override
    {
        if (m_lifeline)
            m_container->notifier(guideRefreshErrorsState).setState(errors);
    }

private:
    StateContainer* m_container;
    QPointer<QObject> m_lifeline;
    // The store the coordinator was built with, not looked up again: a new store needs a new
    // environment, which buildGuideRefreshCoordinator() makes.
    std::shared_ptr<GuideStore> m_store;
    std::shared_ptr<GuideDownloadQueue> m_downloads;
    AppErrorReporter* m_reporter;
};

} // namespace

std::shared_ptr<GuideRefreshCoordinator> buildGuideRefreshCoordinator(Ref& ref)
{
    // Watched rather than read, so a replaced store leads to a new coordinator. The environment
    // and the clock both come from this one store and can't drift apart.
    const std::shared_ptr<GuideStore> store = ref.watch(guideMetaReaderState);
    return std::make_shared<GuideRefreshCoordinator>(
        std::make_shared<AppGuideRefreshEnvironment>(ref.container(), store), store->clock(),
        reporterOf(ref.container()));
}

void requestGuideRefresh(StateContainer& container, const QString& guideId, bool force)
{
    const std::shared_ptr<GuideRefreshCoordinator> coordinator = container.read(guideRefreshCoordinatorState);
    // Nobody awaits this task; a failure would go to the reporter under the given name.
    runDetached(reporterOf(container), QStringLiteral("requestGuideRefresh"),
                coordinator->requestGuideRefresh(guideId, force));
}

// The Ref is taken by value because it is used in a coroutine, whose frame must own what it needs
// across a wait.
QCoro::Task<QList<GuideStatus>> buildGuideStatuses(Ref ref)
{
    // The value isn't used. The call only registers the dependency, and without it the statuses
    // would stay as they were when a refresh ends.
    ref.watch(refreshingGuidesState);
    const std::shared_ptr<GuideStore> store = ref.watch(guideMetaReaderState);
    const GuideSourceList guides = co_await ref.future(guideSourcesState);
    QStringList ids = guideIdsOf(guides);
    // Without guides the store isn't asked at all.
    if (ids.isEmpty())
        co_return QList<GuideStatus>{};
    QCoro::Task<QList<GuideStatus>> read = store->guideStatusesByIds(std::move(ids));
    co_return co_await std::move(read);
}

// The returned number means nothing; the holder exists for the listener it sets up. Example:
// source A is listed at 0 s and B at 1 s, so one pass at 2 s takes both, and C, listed at 10 s, is
// taken at once.
int buildStartupSourceSyncWatcher(Ref& ref)
{
    // Shared by the pass, the listener and the disposal, which all outlive this function's frame.
    struct WatchState {
        bool firstSeen = false;
        QSet<QString> handled;
        TimerHandle firstPass;
    };
    auto state = std::make_shared<WatchState>();
    StateContainer* container = &ref.container();
    Scheduler* scheduler = &ref.scheduler();
    auto pass = [container, state] {
        // Read afresh instead of taken from the listener, so the delayed pass sees the list as it
        // is when the timer fires. If it holds no data then, the next non-empty list runs the
        // pass.
        const AsyncValue<SourceRecordList> listed = container->read(sourceListState);
        if (!listed.hasData())
            return;
        const std::shared_ptr<BackgroundSourceSync> sync = container->read(backgroundSourceSyncSource);
        const SourceModulesByKind modules = container->read(sourceModulesByKind);
        for (const SourceRecord& record : listed.value()) {
            // A source skipped here isn't marked as handled, so one that is switched on later, or
            // whose pending request has ended, is still taken when the list next changes.
            if (!record.isActive || state->handled.contains(record.id) || !hasIptvModule(modules, record) ||
                sync->hasPendingSyncRequest(record.id))
                continue;
            // Marked before the request, so a list change set off by the request itself can't
            // start the same source twice. Ids aren't taken out again: a failed sync isn't
            // repeated from here.
            state->handled.insert(record.id);
            // Logs "Background source sync failed for ..." itself.
            sync->requestSourceSync(record.id);
        }
    };
    ref.listen(
        sourceListState,
        [state, scheduler, pass](const AsyncValue<SourceRecordList>& listed) {
            // An empty list doesn't start the delay, so a first source added long after the start
            // still waits its 2 s.
            if (!listed.hasData() || listed.value().isEmpty())
                return;
            if (state->firstSeen) {
                // While the first timer runs, a change needs no pass of its own, since the timer's
                // pass reads the latest list.
                if (!state->firstPass.isActive())
                    pass();
                return;
            }
            state->firstSeen = true;
            state->firstPass = scheduler->singleShot(kStartupSourceSyncDelay, pass);
        },
        true);
    // The pass holds a plain pointer to the container, so a timer left running must not fire after
    // disposal.
    ref.onDispose([state] { state->firstPass.cancel(); });
    return 0;
}

std::vector<Subscription> keepGuideWatchers(StateContainer& container)
{
    std::vector<Subscription> kept;
    // The callback is empty because the subscription itself is what counts: it keeps the watcher
    // in use until the caller drops it.
    kept.push_back(container.listen(
        startupSourceSyncWatcher, [](int) {}, true));
    return kept;
}

// Takes no store here; the control looks it up at each call and so follows a replaced one.
std::shared_ptr<GuideControl> buildGuideControl(Ref& ref) { return std::make_shared<AppGuideControl>(ref.container()); }

namespace {

// The coordinator is taken by value, so this frame keeps it alive until the last refresh has
// ended.
QCoro::Task<void> refreshGuidesAndWait(std::shared_ptr<GuideRefreshCoordinator> coordinator, QStringList guideIds,
                                       bool force)
{
    // All asked at once (they queue one after another), then waited for together.
    std::vector<QCoro::Task<void>> asked;
    asked.reserve(guideIds.size());
    for (const QString& id : guideIds)
        asked.push_back(coordinator->requestGuideRefresh(id, force));
    // The tasks are already under way, so waiting in list order delays none of them; the whole
    // ends with the last to finish.
    for (QCoro::Task<void>& task : asked)
        co_await std::move(task);
}

} // namespace

std::vector<Override> guideAppOverrides()
{
    return {
        guideControlSource.overrideWith(buildGuideControl),
        guideRefreshRequest.overrideWith([](Ref& ref) -> GuideRefreshRequest {
            // Weak, so that a caller who stores the returned function doesn't keep an old
            // coordinator alive.
            const std::weak_ptr<GuideRefreshCoordinator> weak = ref.watch(guideRefreshCoordinatorState);
            return [weak](QStringList guideIds, bool force) -> QCoro::Task<void> {
                // This closure is no coroutine: it passes the locked pointer into one as an
                // argument, so nothing captured is read after a wait.
                if (const std::shared_ptr<GuideRefreshCoordinator> coordinator = weak.lock())
                    return refreshGuidesAndWait(coordinator, std::move(guideIds), force);
                // With the coordinator gone, the empty list means the null pointer is never used
                // and the task is done at once.
                return refreshGuidesAndWait(nullptr, {}, force);
            };
        }),
    };
}

} // namespace ostrel
