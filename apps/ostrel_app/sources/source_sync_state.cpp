#include "sources/source_sync_state.h"

#include "account/api_client.h"
#include "account/session_sources.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "core/count_text.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/source_errors.h"
#include "sources/source_issues.h"
#include "sources/source_ops_state.h"
#include "sources/source_state.h"
#include "sources/source_usage.h"

#include <QLocale>
#include <QPointer>

namespace ostrel {

QCoro::Task<void> runSourceSyncWhileAlive(std::weak_ptr<BackgroundSourceSync> sync, QString id)
{
    if (const std::shared_ptr<BackgroundSourceSync> self = sync.lock())
        co_await self->runSourceSync(std::move(id));
}

QString indexingNoticeLabel(const OstrelL10n& l10n, const QString& sourceName)
{
    return l10n.text(QStringLiteral("Indexing ") + sourceName, QStringLiteral("Indexation de ") + sourceName);
}

QString indexingProgressText(const OstrelL10n& l10n, qint64 channels, qint64 titles)
{
    const QString indexed =
        pluralCount(l10n, titles, QStringLiteral("title indexed\u2026"), QStringLiteral("titles indexed\u2026"),
                    QStringLiteral("titre index\u00e9\u2026"), QStringLiteral("titres index\u00e9s\u2026"));
    if (channels == 0)
        return indexed;
    return pluralCount(l10n, channels, QStringLiteral("channel"), QStringLiteral("channels"),
                       QStringLiteral("cha\u00eene"), QStringLiteral("cha\u00eenes")) +
           QStringLiteral(" \u00b7 ") + indexed;
}

namespace {

template <typename H> auto readOr(StateContainer& container, const H& holder, decltype(container.read(holder)) fallback)
{
    try {
        return container.read(holder);
    } catch (...) {
        return fallback;
    }
}

std::optional<AppSurface> surfaceOverrideOf(StateContainer& container)
{
    try {
        const std::optional<LocalSettings> settings = container.read(settingsState).dataValue();
        return settings ? settings->surfaceOverride : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// The status key the user last acknowledged for the source: the running app's seen map, or the
// stored one while that is still loading.
std::optional<QString> acknowledgedIssueKey(StateContainer& container, const QString& sourceId)
{
    try {
        std::optional<SourceIssueSeenMap> seen = container.read(sourceIssueSeenMap).dataValue();
        if (!seen) {
            Preferences* preferences = container.read(preferencesAccess);
            if (!preferences)
                return std::nullopt;
            seen = readSourceIssueSeenMap(*preferences);
        }
        const auto it = seen->constFind(sourceId);
        return it == seen->constEnd() ? std::nullopt : std::optional<QString>(*it);
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<SourceRecord>> findRecordIn(StateContainer* container, QString id)
{
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    co_return co_await store->findSourceRecordUnread(std::move(id));
}

QCoro::Task<SourceRecord> readSecretsIn(StateContainer* container, SourceRecord record)
{
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    co_return co_await store->readSecrets(std::move(record));
}

QCoro::Task<void> saveStatusIn(StateContainer* container, QPointer<QObject> lifeline, SourceRecord record)
{
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    co_await store->saveSourceStatus(std::move(record));
    // The container may have gone while the write ran.
    if (lifeline)
        container->invalidate(sourceListState);
}

QCoro::Task<bool> hasIndexEntriesIn(StateContainer* container, QString id)
{
    const std::shared_ptr<SourceSearchIndexStore> store = container->read(sourceSearchIndexStoreSource);
    co_return co_await store->sourceHasIndexEntries(std::move(id));
}

} // namespace

std::shared_ptr<BackgroundSourceSync> buildBackgroundSourceSync(Ref& ref)
{
    StateContainer* container = &ref.container();
    SourceSyncPorts ports;
    ports.findRecord = [container](QString id) { return findRecordIn(container, std::move(id)); };
    ports.readSecrets = [container](SourceRecord record) { return readSecretsIn(container, std::move(record)); };
    const QPointer<QObject> lifeline(container->lifeline());
    ports.saveStatus = [container, lifeline](SourceRecord record) {
        return saveStatusIn(container, lifeline, std::move(record));
    };
    ports.moduleFor = [container](const SourceRecord& record) {
        return moduleForSourceRecord(container->read(sourceModulesByKind), record);
    };
    ports.userAgent = [container]() -> QCoro::Task<QString> {
        auto optionsTask = container->future(sourceFetchOptionsHolder);
        const SourceFetchOptions options = co_await std::move(optionsTask);
        co_return options.userAgent;
    };
    ports.playingHere = [container] { return sourcesPlayingHere(container->read(activePlaybackSourceMap)); };
    ports.activePlaybacks = [container]() -> QCoro::Task<QList<ActivePlayback>> {
        std::shared_ptr<ApiClient> client;
        try {
            client = container->read(apiClientSource);
        } catch (const std::logic_error&) {
        }
        if (!client)
            co_return QList<ActivePlayback>{};
        // Nobody signed in: no playback elsewhere to wait for.
        try {
            co_await client->requireSession();
        } catch (...) {
            co_return QList<ActivePlayback>{};
        }
        QCoro::Task<QList<ActivePlayback>> fetched = fetchActivePlaybacks(*client);
        co_return co_await std::move(fetched);
    };
    ports.runJob = [container](IndexJobRequest request, IndexProgressSink progress) {
        return container->read(indexJobRunner)(std::move(request), std::move(progress));
    };
    ports.databaseDirectory = [container] { return container->read(indexDatabaseDirectory)(); };
    ports.sourceHasIndexEntries = [container](QString id) { return hasIndexEntriesIn(container, std::move(id)); };
    ports.reportError = [container](const QString& code, const QString& message, const QString& kind) {
        try {
            reportSourceError(container->services<AppServices>().reporter, code, message, kind,
                              QStringLiteral("index"));
        } catch (const std::logic_error&) {
            logLine("index", QStringLiteral("%1 %2").arg(code, message));
        }
    };
    ports.showErrorNotice = [container](const QString& code, const SourceRecord& record) {
        if (surfaceOverrideOf(*container) == AppSurface::tv)
            return;
        if (acknowledgedIssueKey(*container, record.id) == sourceStatusKey(record))
            return;
        showSourceErrorToast(container->notifier(appToastsSource), code, record.id, record.name);
    };
    ports.usageEvent = [container](const QString& kind, const QString& name, qint64 value) {
        sendSourceUsage(*container, SourceUsageEvent{kind, name, double(value)});
    };
    ports.addNotice = [container](const BackgroundTaskNotice& notice) {
        addBackgroundTask(container->notifier(backgroundTasksSource), notice);
    };
    ports.removeNotice = [container](const QString& key) {
        removeBackgroundTask(container->notifier(backgroundTasksSource), key);
    };
    ports.noticeLabel = [container](const QString& name) {
        const OstrelLocale language = readOr(*container, appLanguageState, OstrelLocale::en);
        return indexingNoticeLabel(l10nForLanguage(language), name);
    };
    ports.catalogsRevised = [container] {
        auto& search = container->notifier(searchIndexRevision);
        search.setState(search.state() + 1);
        auto& live = container->notifier(liveCatalogRevision);
        live.setState(live.state() + 1);
    };
    ports.progressChanged = [container](const IndexProgressMap& map) {
        container->notifier(indexProgress).setState(map);
    };
    ports.blocksChanged = [container](const SourceSyncBlocks& blocks) {
        container->notifier(sourceSyncBlocks).setState(blocks);
    };
    // Changes from the account server purge what the source's old values gave.
    ports.purgeForChange = [container](const QString& id, bool active, Millis delay) {
        const std::shared_ptr<SourceMaintenance> maintenance = container->read(sourceMaintenanceSource);
        runDetached(container->read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("purgeSourceForChange"),
                    maintenance->purgeSourceForChange(id, active, delay));
    };
    ports.purgeRemoved = [container](const QString& id) {
        const std::shared_ptr<SourceMaintenance> maintenance = container->read(sourceMaintenanceSource);
        runDetached(container->read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("purgeSourceDerivedData"),
                    maintenance->purgeSourceDerivedData(id));
    };
    ports.refreshGuide = [container](const QString& id) {
        if (const std::shared_ptr<GuideControl> guide = container->read(guideControlSource))
            guide->requestGuideRefresh(id, true);
    };
    auto sync = std::make_shared<BackgroundSourceSync>(std::move(ports), Clock::system(), ref.scheduler(),
                                                       ref.watch(sourceSyncTiming));
    std::weak_ptr<BackgroundSourceSync> weak = sync;
    ref.listen(activePlaybackSourceMap,
               [weak](const std::optional<QHash<QString, QString>>& previous, const QHash<QString, QString>& next) {
                   if (auto self = weak.lock())
                       self->playingHereChanged(sourcesPlayingHere(previous.value_or(QHash<QString, QString>{})),
                                                sourcesPlayingHere(next));
               });
    ref.onDispose([weak] {
        if (auto self = weak.lock())
            self->dispose();
    });
    return sync;
}

bool listenToRemoteSourceChanges(Ref& ref)
{
    std::weak_ptr<BackgroundSourceSync> weak = ref.watch(backgroundSourceSyncSource);
    const std::shared_ptr<SourceRecordsStore> store = ref.watch(sourceRecordsStoreHolder);
    auto state = std::make_shared<detail::SinkState<SourceListChange>>();
    state->deliver = [weak](AsyncValue<SourceListChange> change) {
        auto self = weak.lock();
        if (self && change.hasData())
            self->handleRemoteChange(change.value());
    };
    Stream<SourceListChange>::Cancel cancel = store->sourceChanges().listen(StreamSink<SourceListChange>(state));
    ref.onDispose([state, cancel] {
        state->active = false;
        if (cancel)
            cancel();
    });
    return true;
}

} // namespace ostrel
