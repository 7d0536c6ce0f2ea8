// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_maintenance.h"

#include "account/ostrel_api_exception.h"
#include "core/stack_trace.h"
#include "http/http_exception.h"
#include "preferences/preferences.h"
#include "sources/source_modules.h"
#include "sources/sources_log.h"
#include "sqlite/sqlite_executor.h"
#include "sqlite/transaction.h"
#include "storage/catalog_swap_lock.h"
#include "storage/database_factory.h"
#include "sync/live_group_keys.h"
#include "sync/sync_time.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <vector>

namespace ostrel {

namespace {

// Clears locally stored data and rebuilds what was derived from sources, in two exclusive jobs and
// a set of per-source purges. Both jobs take the running flag, stop source syncs, delete files or
// rows, and end in resyncDueSources, which starts the syncs that are due. The per-source purges
// share the same row-removal steps but differ on failure: purgeSourceDerivedData reports a failing
// purge step and goes on, while resetSourceIndex and purgeSourceForChange let it reach the caller.
// Syncs have to stop before rows go, and index status returns to idle only after the rows are
// gone.
const QStringList kOwnedPreferenceKeys = {QStringLiteral("sources.records.v2.guest"),
                                          QStringLiteral("sources.records.v1")};
// Matched as prefixes because the rest of each key varies, so every stored key that starts with
// one of these is removed.
const QStringList kOwnedPreferencePrefixes = {QStringLiteral("sources.records.v2.account."),
                                              kLiveGroupPreferencesKeyPrefix, kLiveGroupPreferencesDirtyKeyPrefix};

// Runs an optional hook. Calling an empty std::function throws std::bad_function_call, so hooks
// left unset in the deps are skipped here.
void call(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

// The executor's opener and jobs are made here, outside the coroutines that run them.
SqliteExecutor::Opener liveCatalogOpener(QString path)
{
    // The path is captured by value because the opener runs later, after the caller's own string
    // may have gone.
    return [path] { return live_catalog_schema::open(path); };
}

auto liveChannelsPurge(QString sourceId)
{
    return [sourceId](Database& db) {
        // The full-text triggers are gone while a swap runs: wait for it, so that the delete
        // trigger keeps the index in step.
        const CatalogSwapLock lock = CatalogSwapLock::take(db.path());
        // Taken after the swap lock and before the transaction. Keep this order: the waiting is
        // then done before the database's write lock is held.
        const CatalogWriteTurn turn = CatalogWriteTurn::waitToWrite(db.path());
        // Immediate mode takes SQLite's write lock at the start, not at the first write, so a busy
        // database shows up before the delete runs.
        Transaction transaction(db, TransactionMode::Immediate);
        db.execute("DELETE FROM live_channels WHERE source_id = ?", sourceId);
        transaction.commit();
    };
}

// Holds the guide weakly, so a refresh still waiting on the scheduler does not keep the guide
// store alive. When the guide has gone by then, the callback does nothing.
std::function<void()> guideRefreshLater(std::weak_ptr<GuideControl> guide, QString sourceId)
{
    return [guide, sourceId] {
        if (auto alive = guide.lock())
            alive->requestGuideRefresh(sourceId, true);
    };
}

} // namespace

// Sorts a failure by rethrowing it and matching its type. For example, an API or HTTP status of
// 503 gives true and 401 gives false; an API exception without a status also gives false.
bool isOfflineAccountFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OstrelApiException& api) {
        return api.status() && *api.status() >= 500 && *api.status() <= 599;
    } catch (const HttpException& http) {
        switch (http.kind()) {
        case HttpErrorKind::httpStatus:
            return http.status() >= 500 && http.status() <= 599;
        // Failures with no answer from the server count as offline. Kinds not listed here fall to
        // the default, so a newly added kind counts as a real failure until it is put in this
        // list.
        case HttpErrorKind::timeout:
        case HttpErrorKind::inactivity:
        case HttpErrorKind::refused:
        case HttpErrorKind::hostNotFound:
        case HttpErrorKind::unreachable:
        case HttpErrorKind::network:
            return true;
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
}

QCoro::Task<void> deleteSourceLiveChannels(QString databaseDirectory, QString sourceId)
{
    const QString path = QDir(databaseDirectory).filePath(QString::fromLatin1(kLiveCatalogFileName));
    // A missing file holds no rows to delete, so no executor is opened for it.
    if (!QFileInfo::exists(path))
        co_return;
    std::unique_ptr<SqliteExecutor> executor =
        co_await SqliteExecutor::open(QStringLiteral("live-purge"), liveCatalogOpener(path));
    // The failure is kept and thrown again further down because co_await is not allowed inside a
    // catch block, and the executor has to be closed on both paths.
    std::exception_ptr failure;
    try {
        co_await executor->run(liveChannelsPurge(sourceId));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await executor->close();
    if (failure)
        std::rethrow_exception(failure);
}

// Sets the running flag for one job and clears it on every way out.
class SourceMaintenance::RunningTurn {
public:
    // Lives in the coroutine frame of the job, so the flag stays set across every suspension. It
    // is cleared when the job's locals are destroyed, before the awaiting caller resumes. The
    // owner is held by reference and must outlive the job.
    explicit RunningTurn(SourceMaintenance& owner)
        : m_owner(owner)
    {
        m_owner.setRunning(true);
    }
    ~RunningTurn() { m_owner.setRunning(false); }

private:
    SourceMaintenance& m_owner;
};

SourceMaintenance::SourceMaintenance(SourceMaintenanceDeps deps)
    : m_deps(std::move(deps))
{
}

// Falls back to the store's reporter, so the store must be set whenever no reporter is given.
AppErrorReporter& SourceMaintenance::reporter() const
{
    return m_deps.reporter ? *m_deps.reporter : m_deps.store->reporter();
}

void SourceMaintenance::setRunning(bool running)
{
    // An unchanged value returns early, so the listener hears real changes only: one call with
    // true and one with false for each job.
    if (m_running == running)
        return;
    m_running = running;
    if (m_runningListener)
        m_runningListener(running);
}

void SourceMaintenance::report(std::exception_ptr error, const QString& message, const QString& origin)
{
    AppErrorReport report{
        .stackTrace = currentStackTrace(), .tags = {{QStringLiteral("error_origin"), origin}}, .message = message};
    reporter().reportAppError(error, report);
}

// Closes the store's connection first, so the file is not deleted under an open database. The
// directory is asked for on each call and not cached.
QCoro::Task<void> SourceMaintenance::deleteCatalogueFile(std::shared_ptr<CatalogStoreBase> store, const char* fileName)
{
    co_await store->closeStoreDatabase();
    const QString directory = co_await m_deps.databaseDirectory();
    DatabaseFactory{}.deleteDatabase(QDir(directory).filePath(QString::fromLatin1(fileName)));
}

// With a guide store, the reset is left to it, since it owns the folder's contents. Without one,
// the folder is removed directly: a missing folder counts as done, and a failed removal throws,
// which ends the running job as failed.
QCoro::Task<void> SourceMaintenance::resetGuideStore()
{
    if (m_deps.guide) {
        co_await m_deps.guide->resetGuideStore();
        co_return;
    }
    const QString support = co_await m_deps.applicationSupportDirectory();
    QDir dir(QDir(support).filePath(kGuideFolderName));
    if (dir.exists() && !dir.removeRecursively())
        throw AppError(QStringLiteral("GUIDE_RESET_FAILED"), QStringLiteral("The guide folder could not be deleted"));
}

void SourceMaintenance::removeOwnedPreferences()
{
    Preferences& preferences = m_deps.store->preferences();
    for (const QString& key : kOwnedPreferenceKeys)
        preferences.remove(key);
    for (const QString& prefix : kOwnedPreferencePrefixes) {
        for (const QString& key : preferences.keys(prefix))
            preferences.remove(key);
    }
}

QCoro::Task<MaintenanceOutcome> SourceMaintenance::resetLocalData()
{
    // A second call during a job returns failed at once and reports nothing. No suspension lies
    // between this check and the flag being set, so two calls on one thread cannot both pass.
    if (m_running)
        co_return MaintenanceOutcome::failed;
    RunningTurn turn(*this);
    bool offline = false;
    try {
        // Writes still queued for the account go first. When they cannot, they stay queued
        // (the outbox is not part of the reset) and reach the server later.
        const std::shared_ptr<AccountResetEnvironment> account = m_deps.account;
        if (account) {
            try {
                co_await account->pushQueuedWrites();
            } catch (...) {
                logLine(lcSources(), QStringLiteral("maintenance: Queued writes not sent before the reset; kept"));
            }
        }
        // No indexing job may write to the files while they go, nor recreate them after.
        co_await m_deps.sync->stopSourceSyncs();

        // The stores' connections are closed before the user-data file they use is deleted below.
        if (account)
            co_await account->closeUserDataStores();
        const QString support = co_await m_deps.applicationSupportDirectory();
        DatabaseFactory{}.deleteDatabase(QDir(support).filePath(kUserDataDatabaseFileName));

        co_await deleteCatalogueFile(m_deps.search, kSourceSearchFileName);
        co_await deleteCatalogueFile(m_deps.live, kLiveCatalogFileName);
        call(m_deps.liveRevised);

        co_await resetGuideStore();
        removeOwnedPreferences();
        if (account)
            co_await account->clearSyncCursors();

        // Runs after the local files and preferences are gone, so the account's sources are
        // applied to the cleared state. Signed out, this block is skipped and the job can still
        // succeed.
        if (account && account->isSignedIn()) {
            try {
                // Read before the fetch, so the store receives the moment of the request and not
                // that of the answer.
                const Micros requestTime = m_deps.clock->now();
                const QJsonObject bootstrap = co_await account->fetchAccountBootstrap();
                QJsonArray rows = bootstrap.value(QStringLiteral("sources")).toArray();
                co_await m_deps.store->applyBootstrapSources(std::move(rows), requestTime);
                const std::optional<QString> profile = account->selectedProfileId();
                if (profile && !profile->isEmpty())
                    co_await account->syncSelectedProfile(true);
            } catch (...) {
                // Only an unreachable server is tolerated: the reset then carries on and ends as
                // offline. Any other failure goes to the outer catch, is reported and makes the
                // outcome failed.
                if (!isOfflineAccountFailure(std::current_exception()))
                    throw;
                offline = true;
            }
        }

        // Listed after the bootstrap, so sources just applied from the account are included in the
        // resync.
        SourceRecordList visible = co_await m_deps.store->listVisibleSourceRecords();
        co_await resyncDueSources(std::move(visible));
        call(m_deps.reloadSourceList);
        call(m_deps.invalidateGroupVisibility);
    } catch (...) {
        report(std::current_exception(), QStringLiteral("Reset local data failed"),
               QStringLiteral("maintenance_reset"));
        co_return MaintenanceOutcome::failed;
    }
    co_return offline ? MaintenanceOutcome::offline : MaintenanceOutcome::success;
}

// Unlike the full reset, this leaves the user-data file, preferences and account state alone. The
// search file is deleted whole, while live channels are removed source by source through
// resetSourceIndex.
QCoro::Task<MaintenanceOutcome> SourceMaintenance::rebuildCatalogueAndSearch()
{
    if (m_running)
        co_return MaintenanceOutcome::failed;
    RunningTurn turn(*this);
    try {
        co_await m_deps.sync->stopSourceSyncs();
        co_await deleteCatalogueFile(m_deps.search, kSourceSearchFileName);
        co_await resetGuideStore();
        const SourceRecordList visible = co_await m_deps.store->listVisibleSourceRecords();
        for (const SourceRecord& record : visible)
            co_await resetSourceIndex(record.id);
        // Read again because resetSourceIndex has stored new index states. The first list still
        // carries the old ones, and the due check below would judge by them.
        SourceRecordList again = co_await m_deps.store->listVisibleSourceRecords();
        co_await resyncDueSources(std::move(again));
        call(m_deps.reloadSourceList);
    } catch (...) {
        report(std::current_exception(), QStringLiteral("Rebuild catalogue & search index failed"),
               QStringLiteral("maintenance_rebuild"));
        co_return MaintenanceOutcome::failed;
    }
    co_return MaintenanceOutcome::success;
}

QCoro::Task<void> SourceMaintenance::resyncDueSources(SourceRecordList records)
{
    // A QCoro task starts running when it is created, so the syncs gathered here overlap; the
    // second loop only waits for them.
    std::vector<QCoro::Task<void>> started;
    for (const SourceRecord& record : records) {
        if (!record.isActive)
            continue;
        const std::shared_ptr<SourceModule> module = moduleForSourceRecord(m_deps.modules, record);
        if (!isIptvModule(module))
            continue;
        // Only Xtream sources have their episode index considered when deciding whether a sync is
        // due.
        const bool withEpisodes = module->moduleClass() == SourceModuleClass::xtream;
        if (m_deps.sync->sourceSyncDue(record, withEpisodes))
            started.push_back(m_deps.sync->runSourceSync(record.id));
    }
    std::exception_ptr first;
    for (QCoro::Task<void>& sync : started) {
        try {
            co_await std::move(sync);
        } catch (...) {
            // Keeps the first failure in list order, not in time. If the second and third of three
            // syncs fail, the second's error is thrown, even when the third failed earlier.
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

namespace {

// Gives the swap's producer a task that finishes without touching the writer.
QCoro::Task<void> writeNothing() { co_return; }

} // namespace

QCoro::Task<void> SourceMaintenance::purgeSourceSearchEntries(QString sourceId)
{
    // A swap that writes nothing removes the source's entries and their full-text rows.
    SwapProducer<CatalogEntry> nothing = [](BatchWriter<CatalogEntry>) { return writeNothing(); };
    co_await m_deps.search->swapSourceSearchEntries(std::move(nothing), std::move(sourceId));
}

QCoro::Task<void> SourceMaintenance::purgeSourceLiveChannels(QString sourceId)
{
    const QString directory = co_await m_deps.databaseDirectory();
    co_await deleteSourceLiveChannels(directory, std::move(sourceId));
}

QCoro::Task<void> SourceMaintenance::resetSourceIndex(QString sourceId)
{
    // A run still writing would put rows back after the purge and mark the source indexed.
    QCoro::Task<void> stopping = m_deps.sync->stopSourceSync(sourceId);
    co_await std::move(stopping);
    m_deps.sync->clearSourceSyncBackoff(sourceId);
    const QString id = requireNonEmptyText(sourceId, QStringLiteral("source id"));
    const std::optional<SourceRecord> record = co_await m_deps.store->findSourceRecordUnread(id);
    // For an id the store does not know, nothing is purged or saved, though its sync has been
    // stopped and its back-off cleared by now.
    if (!record)
        co_return;
    co_await purgeSourceSearchEntries(id);
    call(m_deps.searchRevised);
    co_await purgeSourceLiveChannels(id);
    call(m_deps.liveRevised);
    SourceRecord idle = copySourceRecord(*record, {.indexState = SourceIndexState::idle,
                                                   .episodeIndexState = SourceIndexState::idle,
                                                   .clearLastIndexedAt = true,
                                                   .clearIndexVersion = true,
                                                   .clearLastIndexError = true,
                                                   .clearLastEpisodeIndexedAt = true,
                                                   .clearLastEpisodeIndexError = true});
    // Saved last: if either purge throws, the stored status stays as it was and does not claim an
    // idle index while old rows remain.
    co_await m_deps.store->saveSourceStatus(std::move(idle));
    call(m_deps.reloadSourceList);
}

// Takes a task that has already started; its failure surfaces at the co_await and is reported
// here, so the caller moves on to its next step.
QCoro::Task<void> SourceMaintenance::guardPurgeStep(QCoro::Task<void> step)
{
    try {
        co_await std::move(step);
    } catch (...) {
        reporter().reportAppError(
            std::current_exception(),
            AppErrorReport{.stackTrace = currentStackTrace(),
                           .message = QStringLiteral("Failed to purge derived data for a source")});
    }
}

QCoro::Task<void> SourceMaintenance::purgeSourceDerivedData(QString sourceId)
{
    QCoro::Task<void> stopping = m_deps.sync->stopSourceSync(sourceId);
    co_await std::move(stopping);
    if (m_deps.guide) {
        QCoro::Task<void> guideStep = m_deps.guide->deleteGuideData(sourceId);
        co_await guardPurgeStep(std::move(guideStep));
    }
    if (m_deps.dropLiveChannelsOfSource)
        m_deps.dropLiveChannelsOfSource(sourceId);
    if (m_deps.guide)
        m_deps.guide->invalidateGuideState(sourceId);
    // Each step is created only after the one before it has been awaited, so the purges run one
    // after another.
    QCoro::Task<void> searchStep = purgeSourceSearchEntries(sourceId);
    co_await guardPurgeStep(std::move(searchStep));
    QCoro::Task<void> liveStep = purgeSourceLiveChannels(sourceId);
    co_await guardPurgeStep(std::move(liveStep));
    call(m_deps.liveRevised);
}

// Steps here are not guarded: a failure while deleting guide data or resetting the index leaves
// the function, and no new sync is requested.
QCoro::Task<void> SourceMaintenance::purgeSourceForChange(QString sourceId, bool active, std::optional<Millis> delay)
{
    if (m_deps.guide)
        co_await m_deps.guide->deleteGuideData(sourceId);
    if (m_deps.dropLiveChannelsOfSource)
        m_deps.dropLiveChannelsOfSource(sourceId);
    if (m_deps.guide)
        m_deps.guide->invalidateGuideState(sourceId);
    co_await resetSourceIndex(sourceId);
    m_deps.sync->requestSourceSync(sourceId, delay, true);
    if (active && m_deps.guide) {
        // No delay, zero or a negative one refreshes the guide now. With 500 ms, the refresh is
        // handed to the scheduler for 500 ms later, the same delay the sync request was given.
        // Inactive sources get no guide refresh.
        if (!delay || delay->count() <= 0) {
            m_deps.guide->requestGuideRefresh(sourceId, true);
        } else {
            m_deps.scheduler->singleShot(*delay, guideRefreshLater(m_deps.guide, sourceId));
        }
    }
}

} // namespace ostrel
