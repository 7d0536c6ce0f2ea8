// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_sync_state.h"

#include "account/api_client.h"
#include "account/session_sources.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "core/count_text.h"
#include "core/run_detached.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/source_errors.h"
#include "sources/source_issues.h"
#include "sources/source_ops_state.h"
#include "sources/source_state.h"
#include "sources/source_usage.h"
#include "sources/sources_log.h"

#include <QLocale>
#include <QPointer>

namespace ostrel {

// Connects the background source sync to the app's holders. The environment class answers the
// sync's questions about records, modules, settings and playback, and carries out its effects,
// such as index jobs, purges, toasts and progress, by reading the container at the time of the
// call. One builder creates the sync and reports local playback changes to it; another function
// feeds it the store's list changes. These callbacks hold the sync weakly and do nothing once it
// is gone, while runSourceSyncWhileAlive holds it strongly until the run it started has ended.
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
    // A source without channels shows the titles alone; with 3 channels, their count comes first,
    // then a middle dot and the titles. Titles are shown even at zero.
    if (channels == 0)
        return indexed;
    return pluralCount(l10n, channels, QStringLiteral("channel"), QStringLiteral("channels"),
                       QStringLiteral("cha\u00eene"), QStringLiteral("cha\u00eenes")) +
           QStringLiteral(" \u00b7 ") + indexed;
}

namespace {

// Any exception from the read gives the fallback, so a caller that only needs a usable value, such
// as a language for a label, does not fail with the holder.
template <typename H> auto readOr(StateContainer& container, const H& holder, decltype(container.read(holder)) fallback)
{
    try {
        return container.read(holder);
    } catch (...) {
        return fallback;
    }
}

// Settings that are still loading, or that fail to read, count as no override.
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
            // The stored map is only read into this local; the holder's own loading goes on
            // untouched.
            seen = readSourceIssueSeenMap(*preferences);
        }
        const auto it = seen->constFind(sourceId);
        return it == seen->constEnd() ? std::nullopt : std::optional<QString>(*it);
    } catch (...) {
        // A failed read gives the same answer as a source without an acknowledged key.
        return std::nullopt;
    }
}

QCoro::Task<std::optional<SourceRecord>> findRecordIn(StateContainer* container, QString id)
{
    // The local pointer keeps the store alive while this coroutine is suspended, even if the
    // holder lets go of it; the coroutines below do the same with what they read.
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    co_return co_await store->findSourceRecordUnread(std::move(id));
}

QCoro::Task<SourceRecord> readSecretsIn(StateContainer* container, SourceRecord record)
{
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    co_return co_await store->readSecrets(std::move(record));
}

QCoro::Task<void> saveSourceStatusAndRefresh(StateContainer* container, QPointer<QObject> lifeline, SourceRecord record)
{
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    // Awaited before the list is invalidated, so that a rebuilt list reads the saved status and
    // not the old one.
    co_await store->saveSourceStatus(std::move(record));
    // The container may have gone while the write ran.
    if (lifeline)
        container->invalidateState(sourceListState);
}

QCoro::Task<bool> hasIndexEntriesIn(StateContainer* container, QString id)
{
    const std::shared_ptr<SourceSearchIndexStore> store = container->read(sourceSearchIndexStoreSource);
    co_return co_await store->sourceHasIndexEntries(std::move(id));
}

QCoro::Task<QString> userAgentIn(StateContainer* container)
{
    auto optionsTask = container->future(sourceFetchOptionsHolder);
    const SourceFetchOptions options = co_await std::move(optionsTask);
    co_return options.userAgent;
}

QCoro::Task<QList<ActivePlayback>> activePlaybacksIn(StateContainer* container)
{
    // Stays null when the container was made without what the client needs, and then counts as no
    // playback elsewhere.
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
    // Unlike a missing client or session, a failing fetch is not caught here: its exception
    // reaches whoever awaits this task, so it cannot pass for an empty list.
    QCoro::Task<QList<ActivePlayback>> fetched = fetchActivePlaybacks(std::move(client));
    co_return co_await std::move(fetched);
}

// The controller's environment over the app's holders. Its tasks are free coroutines over the
// container, so that no frame keeps this object.
class AppSourceSyncEnvironment final : public SourceSyncEnvironment {
public:
    explicit AppSourceSyncEnvironment(StateContainer& container)
        : m_container(&container)
        , m_lifeline(container.lifeline())
    {
    }

    QCoro::Task<std::optional<SourceRecord>> findRecord(QString id) override
    {
        return findRecordIn(m_container, std::move(id));
    }
    QCoro::Task<SourceRecord> readSecrets(SourceRecord record) override
    {
        return readSecretsIn(m_container, std::move(record));
    }
    QCoro::Task<void> saveSourceStatusAndRefresh(SourceRecord record) override
    {
        // The qualification is needed because this method has the same name as the free coroutine
        // and would hide it. The lifeline goes along by value, so the check after the write does
        // not need this object.
        return ostrel::saveSourceStatusAndRefresh(m_container, m_lifeline, std::move(record));
    }
    std::shared_ptr<SourceModule> moduleFor(const SourceRecord& record) override
    {
        return moduleForSourceRecord(m_container->read(sourceModulesByKind), record);
    }
    QCoro::Task<bool> sourceHasIndexEntries(QString id) override
    {
        return hasIndexEntriesIn(m_container, std::move(id));
    }
    QCoro::Task<QString> userAgent() override { return userAgentIn(m_container); }
    // The holder gives a function, not a path; the second pair of parentheses calls it and returns
    // its task.
    QCoro::Task<QString> databaseDirectory() override { return m_container->read(indexDatabaseDirectory)(); }
    QCoro::Task<IndexJobResult> runJob(IndexJobRequest request, IndexProgressSink progress) override
    {
        return m_container->read(indexJobRunner)(std::move(request), std::move(progress));
    }
    void catalogsRevised() override
    {
        // Both revision numbers advance, so whatever watches either of them learns of the change;
        // no catalog data is handed over.
        m_container->notifier(searchIndexRevision).nextSequenceNumber();
        m_container->notifier(liveCatalogRevision).nextSequenceNumber();
    }
    // Changes from the account server purge what the source's old values gave.
    void purgeForChange(const QString& id, bool active, Millis delay) override
    {
        const std::shared_ptr<SourceMaintenance> maintenance = m_container->read(sourceMaintenanceSource);
        // The caller does not wait for the purge: this returns while the work may still be
        // running. The store's reporter and the label go along with the detached task, since no
        // caller is left to receive its failure.
        runDetached(m_container->read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("purgeSourceForChange"),
                    maintenance->purgeSourceForChange(id, active, delay));
    }
    void purgeRemoved(const QString& id) override
    {
        const std::shared_ptr<SourceMaintenance> maintenance = m_container->read(sourceMaintenanceSource);
        runDetached(m_container->read(sourceRecordsStoreHolder)->reporter(), QStringLiteral("purgeSourceDerivedData"),
                    maintenance->purgeSourceDerivedData(id));
    }
    void refreshGuide(const QString& id) override
    {
        // Without a guide control the request is dropped silently.
        if (const std::shared_ptr<GuideControl> guide = m_container->read(guideControlSource))
            guide->requestGuideRefresh(id, true);
    }

    void reportError(const QString& code, const QString& message, const QString& kind) override
    {
        try {
            reportSourceError(m_container->services<AppServices>().reporter, code, message, kind,
                              QStringLiteral("index"));
        } catch (const std::logic_error&) {
            // A container without the app's services has no reporter, so the error still leaves a
            // log line, with its code and message but not its kind.
            logLine(lcSources(), QStringLiteral("index: %1 %2").arg(code, message));
        }
    }
    void showErrorNotice(const QString& code, const SourceRecord& record) override
    {
        // An override to the TV surface ends this before the acknowledged key is looked up.
        if (surfaceOverrideOf(*m_container) == AppSurface::tv)
            return;
        // The comparison uses the status key of this record, not the error code, so acknowledging
        // one status does not hide the toast for a different one on the same source.
        if (acknowledgedIssueKey(*m_container, record.id) == sourceStatusKey(record))
            return;
        showSourceErrorToast(m_container->notifier(appToastsSource), code, record.id, record.name);
    }
    void usageEvent(const QString& kind, const QString& name, qint64 value) override
    {
        // The event carries a double, which holds whole numbers exactly up to 2^53.
        sendSourceUsage(*m_container, SourceUsageEvent{kind, name, double(value)});
    }
    void addNotice(const BackgroundTaskNotice& notice) override
    {
        addBackgroundTask(m_container->notifier(backgroundTasksSource), notice);
    }
    void removeNotice(const QString& key) override
    {
        removeBackgroundTask(m_container->notifier(backgroundTasksSource), key);
    }
    QString noticeLabel(const QString& sourceName) override
    {
        // The label is a finished string, so it keeps the language in force when it was made.
        // English stands in when the language cannot be read.
        const OstrelLocale language = readOr(*m_container, appLanguageState, OstrelLocale::en);
        return indexingNoticeLabel(l10nForLanguage(language), sourceName);
    }
    void progressChanged(const IndexProgressMap& progress) override
    {
        m_container->notifier(indexProgress).setState(progress);
    }
    void blocksChanged(const SourceSyncBlocks& blocks) override
    {
        m_container->notifier(sourceSyncBlocks).setState(blocks);
    }

    QSet<QString> playingHere() override { return sourcesPlayingHere(m_container->read(activePlaybackSourceMap)); }
    QCoro::Task<QList<ActivePlayback>> activePlaybacks() override { return activePlaybacksIn(m_container); }

private:
    // Not owned. Coroutines get this bare pointer, so one that touches the container after a wait
    // must check the lifeline first.
    StateContainer* m_container;
    // A QPointer becomes null when its object is destroyed, which is how a resumed coroutine
    // learns that the container is gone.
    QPointer<QObject> m_lifeline;
};

} // namespace

std::shared_ptr<BackgroundSourceSync> buildBackgroundSourceSync(Ref& ref)
{
    auto sync = std::make_shared<BackgroundSourceSync>(std::make_shared<AppSourceSyncEnvironment>(ref.container()),
                                                       Clock::system(), ref.scheduler(), ref.watch(sourceSyncTiming));
    // A strong pointer in the callbacks below would keep the sync alive for as long as they are
    // registered.
    std::weak_ptr<BackgroundSourceSync> weak = sync;
    ref.listen(activePlaybackSourceMap,
               [weak](const std::optional<QHash<QString, QString>>& previous, const QHash<QString, QString>& next) {
                   // The first notification may have no previous map and is then compared with an
                   // empty one: if source "a" is playing, the sync sees a change from nothing to
                   // "a".
                   if (auto self = weak.lock())
                       self->playingHereChanged(sourcesPlayingHere(previous.value_or(QHash<QString, QString>{})),
                                                sourcesPlayingHere(next));
               });
    // Disposal is told to the sync explicitly because dropping the holder's pointer may not
    // destroy it: a run in progress can still hold it strongly.
    ref.onDispose([weak] {
        if (auto self = weak.lock())
            self->dispose();
    });
    return sync;
}

bool listenToRemoteSourceChanges(Ref& ref)
{
    // Watching ties this subscription to the current sync, while the weak pointer leaves its
    // lifetime to others.
    std::weak_ptr<BackgroundSourceSync> weak = ref.watch(backgroundSourceSyncSource);
    const std::shared_ptr<SourceRecordsStore> store = ref.watch(sourceRecordsStoreHolder);
    // Shared between the sink and the dispose callback, so both work on the same active flag.
    auto state = std::make_shared<detail::SinkState<SourceListChange>>();
    state->deliver = [weak](AsyncValue<SourceListChange> change) {
        auto self = weak.lock();
        // Loading and error values carry no change to handle and are skipped.
        if (self && change.hasData())
            self->handleRemoteChange(change.value());
    };
    Stream<SourceListChange>::Cancel cancel = store->sourceChanges().listen(StreamSink<SourceListChange>(state));
    ref.onDispose([state, cancel] {
        // The flag goes down before the cancel call, so the state is already inactive while the
        // stream lets go of it. The cancel function may be empty, hence the check.
        state->active = false;
        if (cancel)
            cancel();
    });
    // The result is the same on each call; what matters is the subscription, which lasts until the
    // Ref is disposed.
    return true;
}

} // namespace ostrel
