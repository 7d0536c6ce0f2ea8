// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/background_source_sync.h"

#include "account/api_client.h"
#include "async/timeout_race.h"
#include "sources/source_errors.h"
#include "sources/source_modules.h"
#include "sources/sources_log.h"
#include "worker/worker.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <typeinfo>

namespace ostrel {

namespace {

// Decides when a source's catalog has to be indexed again and runs those index jobs one after
// another. Requests come in through requestSourceSync or runSourceSync, are merged per source in
// m_inFlight and queue behind m_chain. A run reads the record, checks that it is due, may step
// back while the source is being played, saves a "syncing" status, runs the job and saves the
// outcome. Failures arm retry timers with growing delays. A raised m_generation ends queued runs
// and the shared m_jobCancel flag ends the running one, so the coroutines check for a stop again
// after they have waited.
constexpr qint64 kTwelveHoursMicros = 43'200'000'000;

// A missing or unreadable time gives nullopt, which sourceNeedsIndexing treats as "never indexed".
std::optional<Micros> parseIsoMicros(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // The form with milliseconds is tried first, then the plain ISO form, so stored times of
    // either kind are read.
    QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(*text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    // Qt counts in milliseconds, Micros in microseconds: 1,500 ms becomes 1,500,000.
    return Micros(parsed.toMSecsSinceEpoch() * 1000);
}

// The counterpart of parseIsoMicros: written in UTC and cut to whole milliseconds, so reading it
// back gives the same instant to the millisecond.
QString isoNow(const Clock& clock)
{
    return QDateTime::fromMSecsSinceEpoch(clock.nowMicros() / 1000, Qt::UTC).toString(Qt::ISODateWithMs);
}

// The same source gives the same key on each run, so adding, marking as failed and removing all
// concern one notice.
QString noticeKey(const QString& id) { return QStringLiteral("sync:catalog:") + id; }

// Thrown when the active playbacks took longer than their time-out.
struct ActivePlaybacksTimedOut { };

// Rethrows the stored exception to learn its dynamic type; the name is the implementation's own
// and fit for a log line only. Anything not derived from std::exception becomes "unknown".
QString errorTypeName(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLatin1(typeid(e).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

} // namespace

// The order of the checks is the rule: force wins over skip, and skip wins over version, age and
// state.
bool sourceNeedsIndexing(const SourceRecord& record, bool force, bool skip, Micros now, bool withEpisodes)
{
    if (force)
        return true;
    if (skip)
        return false;
    // An index written under another version is rebuilt however recent it is.
    if (record.indexVersion != kSourceIndexVersion)
        return true;
    const std::optional<Micros> indexedAt = parseIsoMicros(record.lastIndexedAt);
    if (!indexedAt)
        return true;
    // Strictly more than twelve hours: an index exactly 12 h old is still good, one microsecond
    // later it is due.
    if ((now - *indexedAt).count() > kTwelveHoursMicros)
        return true;
    // A recent time is not enough: a state such as stale, error or a "syncing" left behind by an
    // interrupted run makes the source due again.
    if (record.indexState != SourceIndexState::ready && record.indexState != SourceIndexState::empty)
        return true;
    if (!withEpisodes)
        return false;
    // For episodes only "ready" will do; "empty", which is accepted for the catalog above, counts
    // as due here.
    return record.episodeIndexState != SourceIndexState::ready;
}

// True while indexing should hold back because the same Xtream source is in use, here or on
// another device. Other source types don't wait.
bool sourceMustWaitForPlayback(const SourceRecord& record, const QSet<QString>& playingHere, Micros now,
                               const QList<ActivePlayback>& activePlaybacks, std::optional<Micros> waitingSince)
{
    if (!isXtreamSource(record))
        return false;
    // The wait is capped at two hours: a sync first held back at 10:00 runs at 12:00 even if
    // playback goes on. This check must come before the playback checks, or a long playback would
    // block the sync without end.
    if (waitingSince && (now - *waitingSince) >= Micros(7'200'000'000))
        return false;
    if (playingHere.contains(record.id))
        return true;
    for (const ActivePlayback& playback : activePlaybacks) {
        // Entries marked current are passed over, as playback on this device is judged by
        // playingHere alone.
        if (!playback.current && playback.sourceId == record.id)
            return true;
    }
    return false;
}

// Builds the record after a job that returned a result. A live error doesn't discard the rest:
// counts and episode state are stored as a success, while the catalog state becomes stale.
SourceRecord applyIndexResult(const SourceRecord& record, qint64 channelCount, const QString& indexedAt,
                              const std::optional<QString>& liveErrorCode, qint64 movieCount, qint64 seriesCount)
{
    SourceRecordChanges changes;
    // Set even with a live error. The source still counts as due then, because sourceNeedsIndexing
    // also looks at the stale state.
    changes.lastIndexedAt = indexedAt;
    changes.indexVersion = kSourceIndexVersion;
    changes.lastIndexMovieCount = movieCount;
    changes.lastIndexSeriesCount = seriesCount;
    changes.episodeIndexState = SourceIndexState::ready;
    changes.lastEpisodeIndexedAt = indexedAt;
    changes.clearLastEpisodeIndexError = true;
    if (!liveErrorCode) {
        // The three counts are taken together: 0 channels with 12 movies is "ready"; only 0, 0 and
        // 0 is "empty".
        changes.indexState =
            channelCount + movieCount + seriesCount != 0 ? SourceIndexState::ready : SourceIndexState::empty;
        changes.clearLastIndexError = true;
    } else {
        changes.indexState = SourceIndexState::stale;
        changes.lastIndexError = *liveErrorCode;
    }
    return copySourceRecord(record, changes);
}

// The wait after the nth failure in a row: 30 s, 2 min, 10 min. The fourth gets nullopt, which
// means no more automatic retries.
std::optional<Millis> syncRetryDelay(int failures)
{
    static constexpr Millis delays[] = {Millis(30000), Millis(120000), Millis(600000)};
    if (failures < 1 || failures > 3)
        return std::nullopt;
    return delays[failures - 1];
}

// The wait after the nth refusal for too many connections: 2, 5, 15, 30, then 60 minutes; the
// sixth gets nullopt. These waits are longer than those of syncRetryDelay and have a counter of
// their own.
std::optional<Millis> connectionLimitRetryDelay(int refusals)
{
    static constexpr int minutes[] = {2, 5, 15, 30, 60};
    if (refusals < 1 || refusals > 5)
        return std::nullopt;
    return Millis(qint64(minutes[refusals - 1]) * 60000);
}

// Lenient about what is absent, strict about wrong types: no list gives an empty result and
// entries without a usable source id are skipped, but a device field that is neither text nor null
// rejects the whole answer.
QList<ActivePlayback> activePlaybacksFromJson(const QJsonObject& answer)
{
    QList<ActivePlayback> out;
    const QJsonValue list = answer.value(u"active_playbacks");
    if (!list.isArray())
        return out;
    for (const QJsonValue& value : list.toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject element = value.toObject();
        for (const char* field : {"device_id", "device_name"}) {
            const QJsonValue v = element.value(QLatin1String(field));
            if (!v.isUndefined() && !v.isNull() && !v.isString())
                throw DataFormatError(QStringLiteral("active playback %1 is not a text").arg(QLatin1String(field)));
        }
        const QJsonValue source = element.value(u"source_id");
        if (!source.isString() || source.toString().isEmpty())
            continue;
        // Only a JSON true counts as current; a missing field, the text "true" or the number 1
        // gives false.
        out.append({source.toString(), element.value(u"current") == QJsonValue(true)});
    }
    return out;
}

// Made again on each attempt, with that attempt's headers.
static ApiRequest activePlaybacksRequest(ApiClient* client)
{
    return [client](const HttpHeaders& headers) {
        HttpRequest built = client->newRequest("GET", QStringLiteral("/v1/sync/devices"));
        built.headers = headers;
        return built;
    };
}

// The shared pointer is held in the coroutine's frame, which keeps the client alive for the raw
// pointer captured by the request builder. A body that isn't a JSON object reads as an empty
// object and so gives an empty list.
QCoro::Task<QList<ActivePlayback>> fetchActivePlaybacks(std::shared_ptr<ApiClient> client)
{
    auto responseTask = client->send(activePlaybacksRequest(client.get()), true);
    const HttpResponse response = co_await std::move(responseTask);
    co_return activePlaybacksFromJson(QJsonDocument::fromJson(response.body).object());
}

// --- Controller ---------------------------------------------------------------------------------

BackgroundSourceSync::BackgroundSourceSync(std::shared_ptr<SourceSyncEnvironment> environment, Clock& clock,
                                           Scheduler& scheduler, SourceSyncTiming timing, unsigned seed)
    : m_env(std::move(environment))
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_timing(timing)
    , m_random(seed)
{
}

BackgroundSourceSync::~BackgroundSourceSync() { dispose(); }

// Ends everything without waiting: the flag stops new work and published changes, the new
// generation ends queued runs, and the cancel flag tells the running job to stop. Calling it again
// does no harm, and the destructor does so.
void BackgroundSourceSync::dispose()
{
    m_disposed = true;
    ++m_generation;
    m_rerun.clear();
    m_dropped.clear();
    if (m_jobCancel)
        m_jobCancel->store(true, std::memory_order_relaxed);
    for (auto& [id, timer] : m_retryTimers)
        timer.cancel();
    for (auto& [id, timer] : m_pending)
        timer.cancel();
    for (auto& [id, timer] : m_guideTimers)
        timer.cancel();
    for (auto& [key, wait] : m_waits)
        wait.timer.cancel();
    m_retryTimers.clear();
    m_pending.clear();
    m_guideTimers.clear();
    m_waits.clear();
}

// A source already queued or running isn't due, whatever its record says, so a caller polling this
// doesn't ask twice.
bool BackgroundSourceSync::sourceSyncDue(const SourceRecord& record, bool withEpisodes) const
{
    return !isSourceSyncInFlight(record.id) && sourceNeedsIndexingNow(record, false, m_clock.now(), withEpisodes);
}

// Stops every sync and returns once the chain has run out. Unlike dispose, the object stays
// usable, and the guide timers are left alone.
QCoro::Task<void> BackgroundSourceSync::stopSourceSyncs()
{
    // Keeps the object alive while the coroutine is suspended, even if its last outside owner lets
    // go.
    std::shared_ptr<BackgroundSourceSync> self = shared_from_this();
    // Queued runs compare their generation with this one when their turn comes and end without
    // indexing.
    ++m_generation;
    m_rerun.clear();
    QStringList waits;
    // The keys are copied first because endPlaybackSyncBlock erases from m_waits, which would
    // break a loop over the map itself. The retry timers below need the same.
    for (const auto& [key, entry] : m_waits)
        waits.append(key);
    for (const QString& key : waits)
        endPlaybackSyncBlock(key);
    QStringList retrying;
    for (const auto& [id, timer] : m_retryTimers)
        retrying.append(id);
    for (const QString& id : retrying)
        clearSourceSyncBackoff(id);
    for (auto& [id, timer] : m_pending)
        timer.cancel();
    m_pending.clear();
    if (m_jobCancel)
        m_jobCancel->store(true, std::memory_order_relaxed);
    // A loop rather than one wait: a new sync may have been put on the chain while this one was
    // awaited. Failures are swallowed here, as only the end of the run matters.
    while (m_chain && !m_chain->isDone()) {
        std::shared_ptr<InFlightCall<bool>> last = m_chain;
        try {
            QCoro::Task<bool> joined = InFlightCall<bool>::join(last);
            co_await std::move(joined);
        } catch (...) {
        }
    }
}

// Stops one source's sync: its delayed request, retries and playback wait go at once; what is
// queued or running is handled below.
QCoro::Task<void> BackgroundSourceSync::stopSourceSync(QString id)
{
    std::shared_ptr<BackgroundSourceSync> self = shared_from_this();
    m_rerun.erase(id);
    if (auto it = m_pending.find(id); it != m_pending.end()) {
        it->second.cancel();
        m_pending.erase(it);
    }
    clearSourceSyncBackoff(id);
    endPlaybackSyncBlock(id);
    const auto found = m_inFlight.find(id);
    if (found == m_inFlight.end())
        co_return;
    std::shared_ptr<InFlightCall<bool>> call = found->second;
    // Still queued behind another source: it is only marked, and chainedSync drops it when its
    // turn comes. Waiting here would mean waiting for the other source's run.
    if (m_runningId != id) {
        m_dropped.insert(id);
        co_return;
    }
    // The cancel flag always belongs to the run named by m_runningId, so it may only be raised
    // after the check above; otherwise another source's job would be stopped.
    if (m_jobCancel)
        m_jobCancel->store(true, std::memory_order_relaxed);
    try {
        QCoro::Task<bool> joined = InFlightCall<bool>::join(call);
        co_await std::move(joined);
    } catch (...) {
    }
}

int BackgroundSourceSync::retryCount(const QString& id) const
{
    const auto it = m_retryCounts.find(id);
    return it == m_retryCounts.end() ? 0 : it->second;
}

int BackgroundSourceSync::connectionLimitCount(const QString& id) const
{
    const auto it = m_limitCounts.find(id);
    return it == m_limitCounts.end() ? 0 : it->second;
}

// Joins the source's sync if one is in flight, otherwise queues a new one, and returns when that
// call has ended.
QCoro::Task<void> BackgroundSourceSync::runSourceSync(QString id, bool force)
{
    if (m_disposed)
        co_return;
    // A forced sync starts afresh: failure counts go back to zero, and a delayed request is
    // dropped because this run does its work.
    if (force) {
        clearSourceSyncBackoff(id);
        if (auto it = m_pending.find(id); it != m_pending.end()) {
            it->second.cancel();
            m_pending.erase(it);
        }
    }
    std::shared_ptr<InFlightCall<bool>> call;
    if (auto it = m_inFlight.find(id); it != m_inFlight.end()) {
        // The run in flight may have read the record before the change that led to this request,
        // so another pass follows it. As a set, m_rerun turns several forced requests into one
        // extra pass.
        if (force)
            m_rerun.insert(id);
        // Asked for again: a queued sync stopped meanwhile runs after all.
        m_dropped.erase(id);
        call = it->second;
    } else {
        call = startSourceSync(id, force);
    }
    co_await InFlightCall<bool>::join(call);
}

// Puts a new call at the end of the chain and registers it for the source, with the generation
// current now, so that a later stopSourceSyncs can be noticed.
std::shared_ptr<InFlightCall<bool>> BackgroundSourceSync::startSourceSync(QString id, bool force)
{
    std::weak_ptr<BackgroundSourceSync> weak = weak_from_this();
    auto call = InFlightCall<bool>::start(chainedSync(m_chain, id, force, m_generation), [weak, id] {
        if (auto self = weak.lock()) {
            self->m_inFlight.erase(id);
            self->m_rerun.erase(id);
        }
    });
    // The call may have ended at once (nothing to do): then it is already gone.
    if (!call->isDone())
        m_inFlight[id] = call;
    // Set even for a call that is already done; chainedSync checks isDone before it waits.
    m_chain = call;
    return call;
}

// Waits for the run before it, then indexes. As each call waits for its predecessor, at most one
// source is indexed at a time, and m_jobCancel and m_runningId can describe a single run.
QCoro::Task<bool> BackgroundSourceSync::chainedSync(std::shared_ptr<InFlightCall<bool>> previous, QString id,
                                                    bool force, quint64 generation)
{
    std::shared_ptr<BackgroundSourceSync> self = shared_from_this();
    if (previous && !previous->isDone()) {
        try {
            co_await InFlightCall<bool>::join(previous);
        } catch (...) {
            // The chain swallows failures: the next sync still runs.
        }
    }
    // The erase both tests and uses up the mark, so a dropped sync is skipped once and a later
    // request for the source isn't affected by it.
    if (generation != m_generation || m_dropped.erase(id) > 0)
        co_return true; // stopped while it was queued
    // A new flag for each run: reusing the old one would end this run at once if the previous one
    // had been cancelled.
    m_jobCancel = std::make_shared<std::atomic<bool>>(false);
    m_runningId = id;
    std::exception_ptr failure;
    try {
        co_await requestSourceIndexing(id, force);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared on success and failure alike before the error goes on; otherwise stopSourceSync
    // would take the finished run for a running one.
    m_runningId.clear();
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

// One pass, then a forced pass for as long as forced requests came in meanwhile. The mark is
// erased before the pass, so a request made during it leads to another.
QCoro::Task<void> BackgroundSourceSync::requestSourceIndexing(QString id, bool force)
{
    co_await indexSourceCatalog(id, force);
    while (m_rerun.erase(id) > 0) {
        co_await indexSourceCatalog(id, true);
    }
}

namespace {

// Started and dropped: a failure is only logged.
QCoro::Task<void> syncLogged(std::shared_ptr<BackgroundSourceSync> self, QString id, bool force)
{
    try {
        co_await self->runSourceSync(id, force);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logLine(lcSources(), QStringLiteral("Background source sync failed for %1: %2 %3")
                                 .arg(id, sourceErrorCode(error), sourceErrorMessage(error)));
    }
}

} // namespace

// Starts a sync now or after a delay, and the caller needn't await it. With a delay there is one
// timer per source, and a later request replaces the earlier one.
void BackgroundSourceSync::requestSourceSync(QString id, std::optional<Millis> delay, bool force)
{
    if (m_disposed)
        return;
    if (!delay || delay->count() <= 0) {
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // it, and syncLogged catches its errors.
        syncLogged(shared_from_this(), std::move(id), force);
        return;
    }
    if (auto it = m_pending.find(id); it != m_pending.end())
        it->second.cancel();
    std::weak_ptr<BackgroundSourceSync> weak = weak_from_this();
    m_pending[id] = m_scheduler.singleShot(*delay, [weak, id, force] {
        if (auto self = weak.lock()) {
            self->m_pending.erase(id);
            // Without a delay this takes the immediate branch above, so the timer isn't armed
            // again.
            self->requestSourceSync(id, std::nullopt, force);
        }
    });
}

// Counts the failure and arms the next retry. The count keeps rising after the third, so nothing
// more is armed until clearSourceSyncBackoff resets it.
void BackgroundSourceSync::scheduleSyncRetry(const QString& id)
{
    const int n = retryCount(id) + 1;
    m_retryCounts[id] = n;
    const std::optional<Millis> delay = syncRetryDelay(n);
    if (!delay)
        return;
    if (auto it = m_retryTimers.find(id); it != m_retryTimers.end())
        it->second.cancel();
    std::weak_ptr<BackgroundSourceSync> weak = weak_from_this();
    m_retryTimers[id] = m_scheduler.singleShot(*delay, [weak, id] {
        if (auto self = weak.lock()) {
            self->m_retryTimers.erase(id);
            self->requestSourceSync(id);
        }
    });
}

// Like scheduleSyncRetry, but the wait is also published as a block with its start and end.
// Returns false when the retries are used up, which tells runSourceIndexing to show the error.
bool BackgroundSourceSync::scheduleConnectionLimitRetry(const QString& id)
{
    const int n = connectionLimitCount(id) + 1;
    m_limitCounts[id] = n;
    const std::optional<Millis> delay = connectionLimitRetryDelay(n);
    if (!delay) {
        clearSourceSyncBlock(id, SourceIndexWaitReason::connectionLimit);
        return false;
    }
    // Both kinds of retry share m_retryTimers, so a source has at most one retry waiting, the one
    // armed last.
    if (auto it = m_retryTimers.find(id); it != m_retryTimers.end())
        it->second.cancel();
    const Micros since = m_clock.now();
    setSourceSyncBlock(
        id, {SourceIndexWaitReason::connectionLimit, since, since + std::chrono::duration_cast<Micros>(*delay)});
    logLine(lcSources(), QStringLiteral("index: %1: provider connection limit, retry %2 in %3 min")
                             .arg(id)
                             .arg(n)
                             .arg(delay->count() / 60000));
    std::weak_ptr<BackgroundSourceSync> weak = weak_from_this();
    m_retryTimers[id] = m_scheduler.singleShot(*delay, [weak, id] {
        if (auto self = weak.lock()) {
            self->m_retryTimers.erase(id);
            self->requestSourceSync(id);
        }
    });
    return true;
}

// Called after a success, a stop, a forced request or a removal: the next failure starts again at
// the shortest delay. A playback block stays, since only the connection-limit block is cleared
// here.
void BackgroundSourceSync::clearSourceSyncBackoff(const QString& id)
{
    if (auto it = m_retryTimers.find(id); it != m_retryTimers.end()) {
        it->second.cancel();
        m_retryTimers.erase(it);
    }
    m_retryCounts.erase(id);
    m_limitCounts.erase(id);
    clearSourceSyncBlock(id, SourceIndexWaitReason::connectionLimit);
}

void BackgroundSourceSync::setSourceSyncBlock(const QString& id, const SourceSyncBlock& block)
{
    // An equal block isn't published again, so repeated playback rechecks cause no needless
    // updates.
    const auto it = m_blocks.find(id);
    if (it != m_blocks.end() && it->second == block)
        return;
    m_blocks[id] = block;
    publishBlocks();
}

// With a reason, the block goes only if it was set for that reason, so one kind of wait can't
// remove the other's block. Without one, any block goes.
void BackgroundSourceSync::clearSourceSyncBlock(const QString& id, std::optional<SourceIndexWaitReason> reason)
{
    const auto it = m_blocks.find(id);
    if (it == m_blocks.end() || (reason && it->second.reason != *reason))
        return;
    m_blocks.erase(it);
    publishBlocks();
}

void BackgroundSourceSync::publishBlocks()
{
    if (!m_disposed)
        m_env->blocksChanged(m_blocks);
}

void BackgroundSourceSync::endPlaybackSyncBlock(const QString& key)
{
    const auto it = m_waits.find(key);
    if (it == m_waits.end())
        return;
    // Moved out before the erase, because its timer, pause flag and source id are still needed
    // below. Only a wait that paused the source has a playback block to clear.
    WaitEntry entry = std::move(it->second);
    m_waits.erase(it);
    entry.timer.cancel();
    if (entry.pause)
        clearSourceSyncBlock(entry.sourceId, SourceIndexWaitReason::playback);
}

// Sets or replaces the timer that asks again whether the source is still playing. An unknown key
// is ignored, so a wait ended meanwhile isn't revived.
void BackgroundSourceSync::armWaitTimer(const QString& key, Millis delay)
{
    const auto it = m_waits.find(key);
    if (it == m_waits.end())
        return;
    it->second.timer.cancel();
    std::weak_ptr<BackgroundSourceSync> weak = weak_from_this();
    it->second.timer = m_scheduler.singleShot(delay, [weak, key] {
        auto self = weak.lock();
        if (!self)
            return;
        const auto found = self->m_waits.find(key);
        if (found == self->m_waits.end())
            return;
        found->second.timer = TimerHandle();
        // Copied out of the entry because the retry may end the wait and erase the entry while the
        // function is still running. The entry itself stays, and so does its start time for the
        // two-hour limit.
        const std::function<void(bool)> retry = found->second.retry;
        const bool force = found->second.force;
        if (retry)
            retry(force);
    });
}

// Asks which sources are being played elsewhere, with a time-out. Any failure is logged and gives
// an empty list, so an unreachable server doesn't hold up indexing.
QCoro::Task<QList<ActivePlayback>> BackgroundSourceSync::fetchActivePlaybacksSafely()
{
    QString reason;
    try {
        QList<ActivePlayback> value =
            co_await withTimeout(m_env->activePlaybacks(), &m_scheduler, m_timing.activePlaybacksTimeout,
                                 std::make_exception_ptr(ActivePlaybacksTimedOut{}));
        co_return value;
    } catch (const ActivePlaybacksTimedOut&) {
        reason = QStringLiteral("TimeoutException");
    } catch (...) {
        reason = errorTypeName(std::current_exception());
    }
    logLine(lcSources(), QStringLiteral("index: active playbacks unknown: %1").arg(reason));
    co_return QList<ActivePlayback>{};
}

// Returns true when the caller must end its run: either `retry` will be called later or the object
// is disposed. False means that indexing may go on. The key names the wait, while the playback
// check uses the record's source id.
QCoro::Task<bool> BackgroundSourceSync::waitWhileSourcePlays(QString key, bool force, SourceRecord record,
                                                             std::function<void(bool)> retry, bool pause)
{
    if (!isXtreamSource(record))
        co_return false;
    const QSet<QString> here = m_env->playingHere();
    QList<ActivePlayback> remote;
    // The server is asked only when this device isn't playing the source, since local playback
    // already decides the matter.
    if (!here.contains(record.id))
        remote = co_await fetchActivePlaybacksSafely();
    if (m_disposed)
        co_return true;
    // Read after the await, because the wait may have been ended or added in the meantime.
    std::optional<Micros> since;
    if (auto it = m_waits.find(key); it != m_waits.end())
        since = it->second.since;
    const Micros now = m_clock.now();
    if (!sourceMustWaitForPlayback(record, here, now, remote, since)) {
        endPlaybackSyncBlock(key);
        co_return false;
    }
    auto it = m_waits.find(key);
    // The start time is set only when the wait begins. Rechecks find the same entry, so the two
    // hours run from the first refusal and not from the last.
    if (it == m_waits.end())
        it = m_waits.emplace(key, WaitEntry{record.id, now, false, false, {}, {}}).first;
    WaitEntry& entry = it->second;
    // Once forced, the wait stays forced: a later unforced request must not weaken the sync that
    // finally runs. The pause flag is kept in the same way.
    entry.force = entry.force || force;
    entry.pause = entry.pause || pause;
    entry.retry = std::move(retry);
    if (entry.pause)
        setSourceSyncBlock(record.id, {SourceIndexWaitReason::playback, entry.since, std::nullopt});
    logLine(lcSources(),
            QStringLiteral("index: %1 waits: the same source is being played (%2)")
                .arg(key, here.contains(record.id) ? QStringLiteral("here") : QStringLiteral("on another device")));
    armWaitTimer(key, m_timing.waitRecheck);
    co_return true;
}

// Compares two sets of playing sources: from {a, b} to {b}, only a has stopped. Waits for such
// sources get a new recheck time in place of the periodic one; the recheck still asks about other
// devices.
void BackgroundSourceSync::playingHereChanged(const QSet<QString>& previous, const QSet<QString>& next)
{
    QSet<QString> stopped = previous;
    stopped.subtract(next);
    if (stopped.isEmpty())
        return;
    QStringList keys;
    for (const auto& [key, entry] : m_waits) {
        if (stopped.contains(entry.sourceId))
            keys.append(key);
    }
    for (const QString& key : keys)
        armWaitTimer(key, m_timing.recheckAfterPlaybackStops);
}

// The base delay plus a random part, less the time already passed since the change. With a base of
// 5 s, a draw of 2 s and a change 3 s old, 4 s remain; an old change gives 0.
Millis BackgroundSourceSync::remoteChangeDelay(std::optional<Micros> changedAt)
{
    std::uniform_int_distribution<int> spread(0, m_timing.remoteChangeSpreadMs);
    Millis delay = m_timing.remoteChangeBaseDelay + Millis(spread(m_random));
    if (changedAt) {
        delay -= std::chrono::duration_cast<Millis>(m_clock.now() - *changedAt);
        if (delay.count() < 0)
            delay = Millis(0);
    }
    return delay;
}

void BackgroundSourceSync::refreshGuideAfter(const QString& id, Millis delay)
{
    if (m_disposed)
        return;
    // The earlier timer goes in either case, so an immediate refresh isn't followed by an outdated
    // second one.
    if (auto it = m_guideTimers.find(id); it != m_guideTimers.end()) {
        it->second.cancel();
        m_guideTimers.erase(it);
    }
    if (delay.count() <= 0) {
        m_env->refreshGuide(id);
        return;
    }
    std::weak_ptr<BackgroundSourceSync> weak = weak_from_this();
    m_guideTimers[id] = m_scheduler.singleShot(delay, [weak, id] {
        if (auto self = weak.lock()) {
            self->m_guideTimers.erase(id);
            if (!self->m_disposed)
                self->m_env->refreshGuide(id);
        }
    });
}

// An added source is synced with force, but only if active. Changes and removals are handed to the
// environment, a change together with its spread delay.
void BackgroundSourceSync::handleRemoteChange(const SourceListChange& change)
{
    if (const auto* added = std::get_if<SourceAdded>(&change)) {
        if (!added->isActive)
            return;
        const Millis delay = remoteChangeDelay(added->changedAt);
        // The same delay is used for the sync and the guide; drawing it twice would let them drift
        // apart.
        requestSourceSync(added->sourceId, delay, true);
        // The source's own guide comes with its sync, once the spread delay has passed too.
        refreshGuideAfter(added->sourceId, delay);
    } else if (const auto* changed = std::get_if<SourceChanged>(&change)) {
        const Millis delay = remoteChangeDelay(changed->changedAt);
        m_env->purgeForChange(changed->sourceId, changed->isActive, delay);
    } else if (const auto* removed = std::get_if<SourceRemoved>(&change)) {
        m_env->purgeRemoved(removed->sourceId);
    }
}

std::function<void(bool)> BackgroundSourceSync::retrySync(QString id)
{
    // Weak because the function is stored in m_waits: a shared pointer there would make the object
    // own itself and never be freed.
    std::weak_ptr<BackgroundSourceSync> weak = weak_from_this();
    return [weak, id](bool retryForce) {
        if (auto s = weak.lock())
            s->requestSourceSync(id, std::nullopt, retryForce);
    };
}

IndexProgressSink BackgroundSourceSync::progressSink()
{
    std::weak_ptr<BackgroundSourceSync> weak = weak_from_this();
    return [weak](IndexJobProgress progress) {
        if (auto self = weak.lock())
            self->setProgress(progress.sourceId,
                              IndexProgressCounts{progress.liveChannelsWritten, progress.entriesWritten});
    };
}

// Stores the counts, or removes them when given nullopt. Removing what isn't there publishes
// nothing.
void BackgroundSourceSync::setProgress(const QString& id, std::optional<IndexProgressCounts> counts)
{
    if (m_disposed)
        return;
    if (counts) {
        m_progress[id] = *counts;
    } else if (m_progress.erase(id) == 0) {
        return;
    }
    m_env->progressChanged(m_progress);
}

// One pass for one source: the checks that may end it early come first, then the notice and the
// job. Ending early is no error; a failure thrown by runSourceIndexing is passed on after the
// notice is gone.
QCoro::Task<void> BackgroundSourceSync::indexSourceCatalog(QString rawId, bool force)
{
    std::shared_ptr<BackgroundSourceSync> self = shared_from_this();
    const QString id = requireNonEmptyText(rawId, QStringLiteral("source id"));
    auto recordTask = m_env->findRecord(id);
    const std::optional<SourceRecord> record = co_await std::move(recordTask);
    if (runStopped())
        co_return;
    // The source was removed, so its wait and its retries must not outlive it.
    if (!record) {
        endPlaybackSyncBlock(id);
        clearSourceSyncBackoff(id);
        co_return;
    }
    const std::shared_ptr<SourceModule> module = m_env->moduleFor(*record);
    if (!isIptvModule(module))
        co_return;
    // An unforced run leaves the work to a request that is still pending; a forced one goes ahead.
    if (!force && hasPendingSyncRequest(id))
        co_return;
    const bool isXtream = module->moduleClass() == SourceModuleClass::xtream;
    if (!sourceNeedsIndexingNow(*record, force, m_clock.now(), isXtream)) {
        endPlaybackSyncBlock(id);
        co_return;
    }
    SourceFetchOptions options;
    options.userAgent = co_await m_env->userAgent();
    if (runStopped())
        co_return;
    options.timeout = kIndexRunTimeout;
    QCoro::Task<bool> waiting = waitWhileSourcePlays(id, force, *record, retrySync(id), true);
    // The source is being played: retrySync starts a new request later, so this run ends here,
    // before any notice or status change.
    if (co_await std::move(waiting))
        co_return;
    if (runStopped()) {
        endPlaybackSyncBlock(id);
        co_return;
    }

    const BackgroundTaskNotice notice{noticeKey(id), m_env->noticeLabel(record->name), AppActivityCategory::sync};
    m_env->addNotice(notice);
    std::exception_ptr failure;
    try {
        SourceRecord withSecrets = co_await m_env->readSecrets(*record);
        co_await runSourceIndexing(std::move(withSecrets), options, module);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_disposed)
        co_return;
    // The notice is first marked as failed under the same key, then removed.
    if (failure) {
        BackgroundTaskNotice failed = notice;
        failed.failed = true;
        m_env->addNotice(failed);
    }
    m_env->removeNotice(notice.key);
    if (failure)
        std::rethrow_exception(failure);
}

// Saves the "syncing" status, runs the job and deals with its failure; success is saved by
// indexSourceInWorker. `record` keeps the status from before the run, which restoreIndexStatus
// needs after a stop.
QCoro::Task<void> BackgroundSourceSync::runSourceIndexing(SourceRecord record, SourceFetchOptions options,
                                                          std::shared_ptr<SourceModule> module)
{
    const QString id = record.id;
    endPlaybackSyncBlock(id);
    clearSourceSyncBlock(id);
    const bool isXtream = module->moduleClass() == SourceModuleClass::xtream;
    SourceRecordChanges syncing;
    syncing.indexState = SourceIndexState::syncing;
    syncing.clearLastIndexError = true;
    if (isXtream) {
        syncing.episodeIndexState = SourceIndexState::syncing;
        syncing.clearLastEpisodeIndexedAt = true;
        syncing.clearLastEpisodeIndexError = true;
    }
    co_await m_env->saveSourceStatusAndRefresh(copySourceRecord(record, syncing));
    if (runStopped()) {
        QCoro::Task<void> restoring = restoreIndexStatus(record);
        co_await std::move(restoring);
        co_return;
    }

    std::exception_ptr failure;
    try {
        co_await indexSourceInWorker(record, options);
    } catch (...) {
        // Kept for later, because C++ allows no co_await inside a catch block and the handling
        // below has to wait several times.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // A stopped run is no failure of the source: its old rows are whole, and so is its status.
    if (runStopped()) {
        QCoro::Task<void> restoring = restoreIndexStatus(record);
        co_await std::move(restoring);
        co_return;
    }

    // Entries from an earlier run decide how serious the failure is: with them the source is stale
    // but usable, without them it is in error.
    const bool hasEntries = co_await m_env->sourceHasIndexEntries(id);
    if (m_disposed)
        co_return;
    const QString code = sourceErrorCodeForKind(failure, record.type);
    const bool limit = code == u"CONNECTION_LIMIT";
    m_env->reportError(code, sourceErrorMessage(failure), record.type.id);
    // Read again because the user may have edited, switched off or removed the source during the
    // job; the failure is written onto the current record, not the old one.
    auto currentTask = m_env->findRecord(id);
    const std::optional<SourceRecord> current = co_await std::move(currentTask);
    if (m_disposed)
        co_return;
    if (!current) {
        clearSourceSyncBackoff(id);
        co_return;
    }
    bool retried = false;
    // A source that was switched off keeps the error status but gets no retry.
    if (current->isActive) {
        if (limit)
            retried = scheduleConnectionLimitRetry(id);
        else
            scheduleSyncRetry(id);
    }
    const SourceIndexState state = hasEntries ? SourceIndexState::stale : SourceIndexState::error;
    SourceRecordChanges failed;
    failed.indexState = state;
    failed.lastIndexError = code;
    if (isXtream) {
        failed.episodeIndexState = state;
        failed.lastEpisodeIndexError = code;
    }
    const SourceRecord stored = copySourceRecord(*current, failed);
    co_await m_env->saveSourceStatusAndRefresh(stored);
    if (m_disposed)
        co_return;
    // With older entries still there, the failure stays in the record only: no error notice, and
    // nothing is thrown to the callers.
    if (hasEntries)
        co_return;
    // A connection limit is shown once its retries are used up, at the sixth refusal. For other
    // errors scheduleSyncRetry has already counted this failure, so "below 2" means the first one
    // only; later retries fail quietly.
    const bool noticeDue = current->isActive && (limit ? !retried : retryCount(id) < 2);
    if (noticeDue)
        m_env->showErrorNotice(code, stored);
    std::rethrow_exception(failure);
}

QCoro::Task<void> BackgroundSourceSync::indexSourceInWorker(SourceRecord record, SourceFetchOptions options)
{
    const QString id = record.id;
    IndexJobRequest request;
    request.databaseDirectory = co_await m_env->databaseDirectory();
    // Thrown rather than returned, so that runSourceIndexing doesn't take it for success; it sees
    // the stop and restores the old status.
    if (runStopped())
        throw WorkerCancelledException();
    // The worker shares this flag with the controller, so raising it in a stop method reaches the
    // job while it runs.
    request.cancelled = m_jobCancel;
    request.sourceId = id;
    request.sourceName = record.name;
    request.sourceKind = record.type.id;
    request.config = record.configValues;
    request.userAgent = options.userAgent;
    request.timeoutMs = options.timeout.count();
    IndexJobResult result;
    try {
        auto resultTask = m_env->runJob(std::move(request), progressSink());
        result = co_await std::move(resultTask);
    } catch (...) {
        // The progress entry is removed on failure as well, or it would stay published after the
        // job.
        setProgress(id, std::nullopt);
        throw;
    }
    if (m_disposed)
        co_return;
    setProgress(id, std::nullopt);
    m_env->catalogsRevised();
    const QString indexedAt = isoNow(m_clock);
    auto currentTask = m_env->findRecord(id);
    const std::optional<SourceRecord> current = co_await std::move(currentTask);
    if (m_disposed)
        co_return;
    // A job can return a result and still report that its live part failed. That counts towards
    // the retries like a failed run, but only for a source that is still there, active and not
    // being stopped.
    if (!result.liveErrorCode) {
        clearSourceSyncBackoff(id);
    } else if (current && current->isActive && !runStopped()) {
        if (*result.liveErrorCode == u"CONNECTION_LIMIT")
            scheduleConnectionLimitRetry(id);
        else
            scheduleSyncRetry(id);
    }
    if (current) {
        QCoro::Task<void> saving = m_env->saveSourceStatusAndRefresh(
            applyIndexResult(*current, result.liveChannelsWritten, indexedAt, result.liveErrorCode, result.movieCount,
                             result.seriesCount));
        co_await std::move(saving);
    }
    if (!m_disposed) {
        const qint64 onDemand = result.movieCount + result.seriesCount;
        QString name = record.type.id;
        // Without movies or series the name gets a suffix: 200 channels give ":live_only", none
        // give ":empty". With 5 movies the plain type id is sent with the value 5.
        if (onDemand == 0)
            name += result.liveChannelsWritten == 0 ? QStringLiteral(":empty") : QStringLiteral(":live_only");
        m_env->usageEvent(QStringLiteral("index_completed"), name, onDemand);
    }
}

// Before the first run there is no cancel flag, which counts as not stopped.
bool BackgroundSourceSync::runStopped() const
{
    return m_disposed || (m_jobCancel && m_jobCancel->load(std::memory_order_relaxed));
}

// Undoes the "syncing" status after a stopped run, and only if the record still has it.
QCoro::Task<void> BackgroundSourceSync::restoreIndexStatus(SourceRecord before)
{
    if (m_disposed)
        co_return;
    auto currentTask = m_env->findRecord(before.id);
    const std::optional<SourceRecord> current = co_await std::move(currentTask);
    // Removed, switched off or reset meanwhile: that status stands.
    if (m_disposed || !current || current->indexState != SourceIndexState::syncing)
        co_return;
    // Only the fields that runSourceIndexing changed for "syncing" are put back; everything else
    // comes from the current record, so edits made meanwhile are kept.
    SourceRecordChanges back;
    back.indexState = before.indexState;
    back.episodeIndexState = before.episodeIndexState;
    back.lastIndexError = before.lastIndexError;
    // Each clear flag is set exactly when the old value was empty, so an error or time that was
    // absent before the run is absent again.
    back.clearLastIndexError = !before.lastIndexError;
    back.lastEpisodeIndexedAt = before.lastEpisodeIndexedAt;
    back.clearLastEpisodeIndexedAt = !before.lastEpisodeIndexedAt;
    back.lastEpisodeIndexError = before.lastEpisodeIndexError;
    back.clearLastEpisodeIndexError = !before.lastEpisodeIndexError;
    QCoro::Task<void> saving = m_env->saveSourceStatusAndRefresh(copySourceRecord(*current, back));
    co_await std::move(saving);
}

} // namespace ostrel
