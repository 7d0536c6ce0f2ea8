// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The one app-wide controller that decides when each Xtream or M3U source's catalogues are
// (re)indexed: one run at a time, repeated requests joined, delayed requests, retries on fixed
// schedules, back-off when the provider refuses another connection, waits while the source is
// being played, and the record written back after each run. Everything runs on the UI thread;
// the indexing job itself runs in a background worker.

#include "clock/clock.h"
#include "core/background_tasks.h"
#include "sources/in_flight_call.h"
#include "sources/index_job.h"
#include "sources/source_followups.h"
#include "sources/source_list_change.h"
#include "sources/source_module.h"
#include "sources/source_record.h"
#include "storage/storage_enums.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

namespace ostrel {

class ApiClient;

// SourceIndexWaitReason (playback, connectionLimit) comes with the storage enumerations.

// Why a source's background work waits, shown by the source screens.
struct SourceSyncBlock {
    SourceIndexWaitReason reason = SourceIndexWaitReason::playback;
    Micros since{0};
    std::optional<Micros> until;
    friend bool operator==(const SourceSyncBlock&, const SourceSyncBlock&) = default;
};
using SourceSyncBlocks = std::map<QString, SourceSyncBlock>;

// One playback running on one of the account's devices.
struct ActivePlayback {
    QString sourceId;
    bool current = false; // on this very device
    friend bool operator==(const ActivePlayback&, const ActivePlayback&) = default;
};

// Written channels and titles of each source being indexed.
struct IndexProgressCounts {
    qint64 liveChannels = 0;
    qint64 entries = 0;
    friend bool operator==(const IndexProgressCounts&, const IndexProgressCounts&) = default;
};
using IndexProgressMap = std::map<QString, IndexProgressCounts>;

struct SourceSyncTiming {
    Millis waitRecheck{60000};
    Millis longestWait{7200000};
    Millis recheckAfterPlaybackStops{5000};
    Millis activePlaybacksTimeout{10000};
    Millis remoteChangeBaseDelay{120000};
    int remoteChangeSpreadMs = 240000;
};

inline constexpr qint64 kSourceIndexVersion = 6;
inline constexpr Millis kIndexRunTimeout{45000};

// --- Rules ------------------------------------------------------------------------------------

// force, then skip, then: another index version, no or unreadable lastIndexedAt, more than 12 h
// since it, a state other than ready or empty, and (withEpisodes) episodes not ready.
bool sourceNeedsIndexing(const SourceRecord& record, bool force, bool skip, Micros now, bool withEpisodes);
inline bool sourceNeedsIndexingNow(const SourceRecord& record, bool force, Micros now, bool withEpisodes)
{
    return sourceNeedsIndexing(record, force, false, now, withEpisodes);
}
// Only Xtream sources wait, and never once they have waited 2 h.
bool sourceMustWaitForPlayback(const SourceRecord& record, const QSet<QString>& playingHere, Micros now,
                               const QList<ActivePlayback>& activePlaybacks, std::optional<Micros> waitingSince);
// The record after a run: version 6, the counts, and ready, empty or (live part failed) stale.
SourceRecord applyIndexResult(const SourceRecord& record, qint64 channelCount, const QString& indexedAt,
                              const std::optional<QString>& liveErrorCode, qint64 movieCount, qint64 seriesCount);
// 30 s, 2 min, 10 min for the 1st to 3rd failure; none after.
std::optional<Millis> syncRetryDelay(int failures);
// 2, 5, 15, 30, 60 min for the 1st to 5th refusal; none after.
std::optional<Millis> connectionLimitRetryDelay(int refusals);
// The answer of GET /v1/sync/devices; throws DataFormatError for a device field of another type.
QList<ActivePlayback> activePlaybacksFromJson(const QJsonObject& answer);
// The account's playbacks on all its devices (needs a signed-in session).
QCoro::Task<QList<ActivePlayback>> fetchActivePlaybacks(std::shared_ptr<ApiClient> client);

// --- Controller -------------------------------------------------------------------------------

// What the controller uses of the rest of the app, by concern; the app's one implementation is
// built with the controller (source_sync_state), tests give a fake.

// The source records, their indexing and what follows from their changes.
class SourceSyncRecords {
public:
    virtual ~SourceSyncRecords() = default;
    // The stored record, its secrets not read: most runs end before they need them.
    virtual QCoro::Task<std::optional<SourceRecord>> findRecord(QString id) = 0;
    // The record with its secrets read from the keychain, when an index run is about to start.
    virtual QCoro::Task<SourceRecord> readSecrets(SourceRecord record) = 0;
    // Stores the record's local status and lets the source lists reload.
    virtual QCoro::Task<void> saveSourceStatusAndRefresh(SourceRecord record) = 0;
    virtual std::shared_ptr<SourceModule> moduleFor(const SourceRecord& record) = 0;
    virtual QCoro::Task<bool> sourceHasIndexEntries(QString id) = 0;

    virtual QCoro::Task<QString> userAgent() = 0;
    virtual QCoro::Task<QString> databaseDirectory() = 0;
    virtual QCoro::Task<IndexJobResult> runJob(IndexJobRequest request, IndexProgressSink progress) = 0;
    // Both catalogue revision counters move on.
    virtual void catalogsRevised() = 0;

    // A source whose connection values changed on another device.
    virtual void purgeForChange(const QString& id, bool active, Millis delay) = 0;
    virtual void purgeRemoved(const QString& id) = 0;
    // A forced refresh of the source's own guide, not awaited.
    virtual void refreshGuide(const QString& id) = 0;
};

// What the user and the measurements are told: errors, notices, progress and blocks.
class SourceSyncNotices {
public:
    virtual ~SourceSyncNotices() = default;
    virtual void reportError(const QString& code, const QString& message, const QString& kind) = 0;
    // The error notice, when the user has not acknowledged this status and is not on TV.
    virtual void showErrorNotice(const QString& code, const SourceRecord& record) = 0;
    virtual void usageEvent(const QString& kind, const QString& name, qint64 value) = 0;
    virtual void addNotice(const BackgroundTaskNotice& notice) = 0;
    virtual void removeNotice(const QString& key) = 0;
    virtual QString noticeLabel(const QString& sourceName) = 0;
    virtual void progressChanged(const IndexProgressMap& progress) = 0;
    virtual void blocksChanged(const SourceSyncBlocks& blocks) = 0;
};

// Who plays which source, here and on the account's other devices.
class SourceSyncPlayback {
public:
    virtual ~SourceSyncPlayback() = default;
    // Source ids played on this device now.
    virtual QSet<QString> playingHere() = 0;
    // The account's playbacks; none when nobody is signed in. May fail.
    virtual QCoro::Task<QList<ActivePlayback>> activePlaybacks() = 0;
};

class SourceSyncEnvironment : public SourceSyncRecords, public SourceSyncNotices, public SourceSyncPlayback { };

class BackgroundSourceSync final : public SourceSyncControl, public std::enable_shared_from_this<BackgroundSourceSync> {
public:
    BackgroundSourceSync(std::shared_ptr<SourceSyncEnvironment> environment, Clock& clock, Scheduler& scheduler,
                         SourceSyncTiming timing = {}, unsigned seed = std::random_device{}());
    ~BackgroundSourceSync() override;
    BackgroundSourceSync(const BackgroundSourceSync&) = delete;
    BackgroundSourceSync& operator=(const BackgroundSourceSync&) = delete;

    // Starts the source's sync after the ones queued before it, or joins the one in flight
    // (a forced call then asks for one more forced pass). Fails with the sync's failure.
    QCoro::Task<void> runSourceSync(QString id, bool force = false) override;
    // Runs now, or after `delay` (replacing an earlier delayed request); never fails (logs).
    void requestSourceSync(QString id, std::optional<Millis> delay = std::nullopt, bool force = false) override;

    bool isSourceSyncInFlight(const QString& id) const override { return m_inFlight.count(id) > 0; }
    // An unforced sync of the record is due now and none is in flight.
    bool sourceSyncDue(const SourceRecord& record, bool withEpisodes) const override;
    // Cancels every pending request, retry and wait, drops the syncs still queued, ends the
    // running index at its next batch (the old rows stay), and returns once it has ended.
    QCoro::Task<void> stopSourceSyncs() override;
    QCoro::Task<void> stopSourceSync(QString id) override;
    bool hasPendingSyncRequest(const QString& id) const { return m_pending.count(id) > 0; }

    void scheduleSyncRetry(const QString& id);
    bool scheduleConnectionLimitRetry(const QString& id);
    void clearSourceSyncBackoff(const QString& id) override;
    void setSourceSyncBlock(const QString& id, const SourceSyncBlock& block);
    void clearSourceSyncBlock(const QString& id, std::optional<SourceIndexWaitReason> reason = std::nullopt);
    void endPlaybackSyncBlock(const QString& key);

    // True when the work of `key` must wait because the source is being played (a re-check is
    // then armed); false when it may go on.
    QCoro::Task<bool> waitWhileSourcePlays(QString key, bool force, SourceRecord record,
                                           std::function<void(bool force)> retry, bool pause = false);
    QCoro::Task<QList<ActivePlayback>> fetchActivePlaybacksSafely();

    // The sources played on this device changed: waits of the ones that stopped re-check in 5 s.
    void playingHereChanged(const QSet<QString>& previous, const QSet<QString>& next);
    // A change that came from the account server.
    void handleRemoteChange(const SourceListChange& change);
    Millis remoteChangeDelay(std::optional<Micros> changedAt);

    const SourceSyncBlocks& blocks() const { return m_blocks; }
    const IndexProgressMap& progress() const { return m_progress; }
    int retryCount(const QString& id) const;
    int connectionLimitCount(const QString& id) const;
    bool hasRetryTimer(const QString& id) const { return m_retryTimers.count(id) > 0; }
    bool isWaiting(const QString& key) const { return m_waits.count(key) > 0; }
    bool hasPendingGuideRefresh(const QString& id) const { return m_guideTimers.count(id) > 0; }

    // Cancels every timer and forgets every wait, ends the running index, and stops using the
    // environment: the container it reaches is going. Runs still in flight end quietly.
    void dispose();
    bool isDisposed() const { return m_disposed; }

private:
    struct WaitEntry {
        QString sourceId;
        Micros since{0};
        bool force = false;
        bool pause = false;
        std::function<void(bool)> retry;
        TimerHandle timer;
    };

    QCoro::Task<bool> chainedSync(std::shared_ptr<InFlightCall<bool>> previous, QString id, bool force,
                                  quint64 generation);
    QCoro::Task<void> requestSourceIndexing(QString id, bool force);
    QCoro::Task<void> indexSourceCatalog(QString id, bool force);
    QCoro::Task<void> runSourceIndexing(SourceRecord record, SourceFetchOptions options,
                                        std::shared_ptr<SourceModule> module);
    QCoro::Task<void> indexSourceInWorker(SourceRecord record, SourceFetchOptions options);
    // The running sync was stopped, or the controller disposed.
    bool runStopped() const;
    // The index status the record had before a stopped run, unless something else set one since.
    QCoro::Task<void> restoreIndexStatus(SourceRecord before);
    void armWaitTimer(const QString& key, Millis delay);
    void refreshGuideAfter(const QString& id, Millis delay);
    void setProgress(const QString& id, std::optional<IndexProgressCounts> counts);
    // Starts a sync in the chain and keeps it as the one in flight for its source.
    std::shared_ptr<InFlightCall<bool>> startSourceSync(QString id, bool force);
    // Callbacks for the running sync; they hold this object weakly.
    std::function<void(bool)> retrySync(QString id);
    IndexProgressSink progressSink();
    void publishBlocks();

    std::shared_ptr<SourceSyncEnvironment> m_env;
    Clock& m_clock;
    Scheduler& m_scheduler;
    SourceSyncTiming m_timing;
    std::map<QString, std::shared_ptr<InFlightCall<bool>>> m_inFlight;
    std::set<QString> m_rerun;
    std::map<QString, int> m_retryCounts;
    std::map<QString, TimerHandle> m_retryTimers;
    std::map<QString, int> m_limitCounts;
    std::map<QString, TimerHandle> m_pending;
    std::map<QString, TimerHandle> m_guideTimers;
    std::mt19937 m_random;
    std::shared_ptr<InFlightCall<bool>> m_chain;
    quint64 m_generation = 0; // moves on when the syncs are stopped
    std::shared_ptr<std::atomic<bool>> m_jobCancel; // of the index job running now
    QString m_runningId;
    std::set<QString> m_dropped; // queued syncs stopped before their turn
    bool m_disposed = false;
    std::map<QString, WaitEntry> m_waits;
    SourceSyncBlocks m_blocks;
    IndexProgressMap m_progress;
};

} // namespace ostrel
