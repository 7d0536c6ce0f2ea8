#include "guide/guide_refresh_state.h"

#include "core/app_error_reporter.h"
#include "core/run_detached.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "guide/now_next_state.h"
#include "live/live_state_holders.h"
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
    if (!lifeline)
        throw ProgramError(QStringLiteral("the guide refresh ran past its container"));
    return *container;
}

AppErrorReporter& reporterOf(StateContainer& container) { return container.read(sourceRecordsStoreHolder)->reporter(); }

class AppGuideControl final : public GuideControl {
public:
    explicit AppGuideControl(StateContainer& container)
        : m_container(&container)
        , m_lifeline(container.lifeline())
    {
    }

    QCoro::Task<void> deleteGuideData(QString guideId) override
    {
        const std::shared_ptr<GuideStore> store = alive(m_container, m_lifeline).read(guideStoreState);
        QCoro::Task<void> deleting = store->deleteGuideData(std::move(guideId));
        co_await std::move(deleting);
    }
    void invalidateGuideState(std::optional<QString> guideId) override
    {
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
        const std::shared_ptr<GuideStore> store = alive(m_container, m_lifeline).read(guideStoreState);
        QCoro::Task<void> resetting = store->resetGuideStore();
        co_await std::move(resetting);
    }

private:
    StateContainer* m_container;
    QPointer<QObject> m_lifeline;
};

} // namespace

namespace {

// The ports' asynchronous steps are free functions: lambda coroutines lose their by-value
// parameters with this compiler.
QCoro::Task<GuideSourceList> listGuideSources(StateContainer* container, QPointer<QObject> lifeline)
{
    QCoro::Task<GuideSourceList> listed = currentGuideSources(alive(container, lifeline));
    co_return co_await std::move(listed);
}

QCoro::Task<std::optional<SourceRecord>> findGuideSource(StateContainer* container, QPointer<QObject> lifeline,
                                                         QString sourceId)
{
    const std::shared_ptr<SourceRecordsStore> records = alive(container, lifeline).read(sourceRecordsStoreHolder);
    QCoro::Task<std::optional<SourceRecord>> found = records->findSourceRecord(std::move(sourceId));
    co_return co_await std::move(found);
}

QCoro::Task<bool> waitForPlayedSource(StateContainer* container, QPointer<QObject> lifeline, QString key, bool force,
                                      SourceRecord record, std::function<void(bool)> retry)
{
    const std::shared_ptr<BackgroundSourceSync> sync = alive(container, lifeline).read(backgroundSourceSyncSource);
    QCoro::Task<bool> waits = sync->waitWhileSourcePlays(std::move(key), force, std::move(record), std::move(retry));
    co_return co_await std::move(waits);
}

QCoro::Task<QString> sourcesUserAgent(StateContainer* container, QPointer<QObject> lifeline)
{
    auto options = alive(container, lifeline).future(sourceFetchOptionsHolder);
    const SourceFetchOptions read = co_await std::move(options);
    co_return read.userAgent;
}

} // namespace

std::shared_ptr<GuideRefreshCoordinator> buildGuideRefreshCoordinator(Ref& ref)
{
    StateContainer* container = &ref.container();
    const QPointer<QObject> lifeline = container->lifeline();
    const std::shared_ptr<GuideStore> store = ref.watch(guideStoreState);
    auto downloads = std::make_shared<GuideDownloadQueue>();
    AppErrorReporter* reporter = &reporterOf(*container);

    GuideRefreshPorts ports;
    ports.guideSources = [container, lifeline] { return listGuideSources(container, lifeline); };
    ports.guideStatus = [store](const GuideSource& source) { return store->guideStatus(source.guideId); };
    ports.sourceSyncScheduled = [container, lifeline](const QString& sourceId) {
        return alive(container, lifeline).read(backgroundSourceSyncSource)->hasPendingSyncRequest(sourceId);
    };
    ports.findSource = [container, lifeline](const QString& sourceId) {
        return findGuideSource(container, lifeline, sourceId);
    };
    ports.waitWhileSourcePlays = [container, lifeline](const QString& key, bool force, const SourceRecord& record,
                                                       const std::function<void(bool)>& retry) {
        return waitForPlayedSource(container, lifeline, key, force, record, retry);
    };
    ports.userAgent = [container, lifeline] { return sourcesUserAgent(container, lifeline); };
    ports.l10n = [container, lifeline]() -> const OstrelL10n& {
        OstrelLocale language = OstrelLocale::en;
        try {
            language = alive(container, lifeline).read(appLanguageState);
        } catch (const std::exception&) {
            // Without a language yet, the notice speaks English.
        }
        return l10nForLanguage(language);
    };
    ports.download = [store, downloads, reporter](const GuideSource& source, Micros attemptAt,
                                                  const QString& userAgent) {
        return downloads->download(store, *reporter, source, attemptAt, userAgent);
    };
    ports.recordFailure = [store](const QString& guideId, const QString& errorText, Micros attemptAt) {
        return store->recordGuideFailure(guideId, errorText, attemptAt);
    };
    ports.invalidate = [container, lifeline](std::optional<QString> sourceId) {
        if (lifeline)
            invalidateGuideState(*container, std::move(sourceId));
    };
    ports.addNotice = [container, lifeline](const BackgroundTaskNotice& notice) {
        if (lifeline)
            addBackgroundTask(container->notifier(backgroundTasksSource), notice);
    };
    ports.removeNotice = [container, lifeline](const QString& key) {
        if (lifeline)
            removeBackgroundTask(container->notifier(backgroundTasksSource), key);
    };
    ports.refreshingChanged = [container, lifeline](const QSet<QString>& refreshing) {
        if (lifeline)
            container->notifier(refreshingGuidesState).setState(refreshing);
    };
    ports.errorsChanged = [container, lifeline](const GuideRefreshErrors& errors) {
        if (lifeline)
            container->notifier(guideRefreshErrorsState).setState(errors);
    };
    return std::make_shared<GuideRefreshCoordinator>(std::move(ports), store->clock(), *reporter);
}

void requestGuideRefresh(StateContainer& container, const QString& guideId, bool force)
{
    const std::shared_ptr<GuideRefreshCoordinator> coordinator = container.read(guideRefreshCoordinatorState);
    runDetached(reporterOf(container), QStringLiteral("requestGuideRefresh"),
                coordinator->requestGuideRefresh(guideId, force));
}

QCoro::Task<QList<GuideStatus>> buildGuideStatuses(Ref ref)
{
    ref.watch(refreshingGuidesState);
    const std::shared_ptr<GuideStore> store = ref.watch(guideStoreState);
    const GuideSourceList guides = co_await ref.future(guideSourcesState);
    QStringList ids = guideIdsOf(guides);
    if (ids.isEmpty())
        co_return QList<GuideStatus>{};
    QCoro::Task<QList<GuideStatus>> read = store->guideStatusesByIds(std::move(ids));
    co_return co_await std::move(read);
}

int buildStartupSourceSyncWatcher(Ref& ref)
{
    struct WatchState {
        bool firstSeen = false;
        QSet<QString> handled;
        TimerHandle firstPass;
    };
    auto state = std::make_shared<WatchState>();
    StateContainer* container = &ref.container();
    Scheduler* scheduler = &ref.scheduler();
    auto pass = [container, state] {
        const AsyncValue<SourceRecordList> listed = container->read(sourceListState);
        if (!listed.hasData())
            return;
        const std::shared_ptr<BackgroundSourceSync> sync = container->read(backgroundSourceSyncSource);
        const SourceModulesByKind modules = container->read(sourceModulesByKind);
        for (const SourceRecord& record : listed.value()) {
            if (!record.isActive || state->handled.contains(record.id) ||
                !isIptvModule(moduleForSourceRecord(modules, record)) || sync->hasPendingSyncRequest(record.id))
                continue;
            state->handled.insert(record.id);
            // Logs "Background source sync failed for ..." itself.
            sync->requestSourceSync(record.id);
        }
    };
    ref.listen(
        sourceListState,
        [state, scheduler, pass](const AsyncValue<SourceRecordList>& listed) {
            if (!listed.hasData() || listed.value().isEmpty())
                return;
            if (state->firstSeen) {
                if (!state->firstPass.isActive())
                    pass();
                return;
            }
            state->firstSeen = true;
            state->firstPass = scheduler->singleShot(kStartupSourceSyncDelay, pass);
        },
        true);
    ref.onDispose([state] { state->firstPass.cancel(); });
    return 0;
}

std::vector<Subscription> keepGuideWatchers(StateContainer& container)
{
    std::vector<Subscription> kept;
    kept.push_back(container.listen(
        startupSourceSyncWatcher, [](int) {}, true));
    // Refreshes the guides and matches the channels again after source or guide list changes.
    kept.push_back(container.listen(
        guideMatchRefreshTrigger, [](int) {}, true));
    return kept;
}

std::shared_ptr<GuideControl> buildGuideControl(Ref& ref) { return std::make_shared<AppGuideControl>(ref.container()); }

namespace {

QCoro::Task<void> refreshGuidesAndWait(std::shared_ptr<GuideRefreshCoordinator> coordinator, QStringList guideIds,
                                       bool force)
{
    // All asked at once (they queue one after another), then waited for together.
    std::vector<QCoro::Task<void>> asked;
    asked.reserve(guideIds.size());
    for (const QString& id : guideIds)
        asked.push_back(coordinator->requestGuideRefresh(id, force));
    for (QCoro::Task<void>& task : asked)
        co_await std::move(task);
}

} // namespace

std::vector<Override> guideAppOverrides()
{
    return {
        guideControlSource.overrideWith(buildGuideControl),
        guideRefreshRequest.overrideWith([](Ref& ref) -> GuideRefreshRequest {
            const std::weak_ptr<GuideRefreshCoordinator> weak = ref.watch(guideRefreshCoordinatorState);
            return [weak](QStringList guideIds, bool force) -> QCoro::Task<void> {
                if (const std::shared_ptr<GuideRefreshCoordinator> coordinator = weak.lock())
                    return refreshGuidesAndWait(coordinator, std::move(guideIds), force);
                return refreshGuidesAndWait(nullptr, {}, force);
            };
        }),
    };
}

} // namespace ostrel
