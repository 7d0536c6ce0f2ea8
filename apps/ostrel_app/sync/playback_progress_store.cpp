// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync/playback_progress_store.h"

#include "sqlite/transaction.h"

#include <QSet>

#include "core/app_error_reporter.h"
#include "core/log.h"
#include "sqlite/sqlite_executor.h"
#include "sync/sync_log.h"
#include "sync/sync_model.h"
#include "sync/sync_time.h"
#include "sync/user_data_file.h"
#include "titles/tmdb_client.h"

#include <QJsonObject>

#include <algorithm>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Keeps how far each film or episode was watched in one SQLite table, with rows kept apart by
// account and profile, and tracks which rows the server still has to be told about. Local writes
// take a turn on one write chain, check the scope, run a job on the executor, tell the listeners
// and then queue a sync op. Merge rules decide whether a save or a server copy replaces the stored
// row, with the generation weighed before the position. Jobs that read and then write do so in one
// immediate transaction. Reads do not take a turn, so they may run ahead of waiting writes.
constexpr const char* kCreate = R"(CREATE TABLE IF NOT EXISTS playback_progress (
  account_id TEXT NOT NULL DEFAULT '', profile_id TEXT NOT NULL DEFAULT '', provider TEXT NOT NULL,
  media_type TEXT NOT NULL, content_id TEXT NOT NULL, season_number INTEGER, episode_number INTEGER,
  remote_id TEXT, position_ms INTEGER NOT NULL, duration_ms INTEGER, completed INTEGER NOT NULL DEFAULT 0,
  completed_at TEXT, updated_at TEXT NOT NULL, sync_state TEXT NOT NULL, snapshot_title TEXT NOT NULL,
  snapshot_overview TEXT, snapshot_poster TEXT, snapshot_backdrop TEXT, snapshot_rating REAL, snapshot_year TEXT,
  snapshot_provider TEXT NOT NULL, snapshot_media_type TEXT NOT NULL, last_source_id TEXT, last_source_name TEXT,
  last_candidate_id TEXT, last_pushed_at TEXT, generation INTEGER, origin_device TEXT,
  PRIMARY KEY (account_id, profile_id, provider, media_type, content_id, season_number, episode_number));
CREATE UNIQUE INDEX IF NOT EXISTS idx_playback_progress_identity_norm ON playback_progress(account_id, profile_id,
  provider, media_type, content_id, IFNULL(season_number, -1), IFNULL(episode_number, -1));)";

// progressFromRow reads these by position, so the order here, its indexes and the list written out
// in titleQuery must change together. The eight snapshot columns must stay side by side from index
// 12.
constexpr const char* kColumns =
    "remote_id, provider, media_type, content_id, season_number, episode_number, position_ms, duration_ms, "
    "completed, completed_at, updated_at, sync_state, snapshot_title, snapshot_provider, snapshot_media_type, "
    "snapshot_overview, snapshot_poster, snapshot_backdrop, snapshot_rating, snapshot_year, last_source_id, "
    "last_source_name, last_candidate_id, last_pushed_at, generation, origin_device";

// Whole milliseconds, the rest cut off: 1,999 microseconds become 1. The table therefore gives
// back a position or duration slightly shorter than the one saved.
qint64 millis(Micros value) { return value.count() / 1000; }

// Expects a row selected with kColumns. A NULL in a column gets a default or an empty field
// instead of failing the read, so one incomplete row does not spoil a whole list.
WatchProgressRecord progressFromRow(const Statement& row)
{
    WatchProgressRecord r;
    r.remoteId = row.get<std::optional<QString>>(0);
    r.key.provider = row.get<std::optional<QString>>(1).value_or(QStringLiteral("tmdb"));
    r.key.mediaType = row.get<std::optional<QString>>(2).value_or(QStringLiteral("movie"));
    r.key.contentId = row.get<std::optional<QString>>(3).value_or(QString());
    if (const auto season = row.get<std::optional<qint64>>(4))
        r.key.seasonNumber = int(*season);
    if (const auto episode = row.get<std::optional<qint64>>(5))
        r.key.episodeNumber = int(*episode);
    // The column holds milliseconds and the record microseconds; millis() is the way back.
    r.position = Micros(row.get<std::optional<qint64>>(6).value_or(0) * 1000);
    if (const auto duration = row.get<std::optional<qint64>>(7))
        r.duration = Micros(*duration * 1000);
    // Only a stored 1 counts as finished; NULL or another number reads as unfinished.
    r.completed = row.get<std::optional<qint64>>(8) == 1;
    if (const auto text = row.get<std::optional<QString>>(9))
        r.completedAt = parseSyncTime(*text);
    // Missing or unreadable text becomes kSyncEpoch, because the merge and settle rules compare
    // this time and need a value.
    r.updatedAt = parseSyncTime(row.get<std::optional<QString>>(10).value_or(QString())).value_or(kSyncEpoch);
    r.syncState = readSyncState(row.get<std::optional<QString>>(11));
    // Takes columns 12 to 19; the next read goes on at 20.
    r.snapshot = readContentSnapshot(row, 12);
    r.lastSourceId = row.get<std::optional<QString>>(20);
    r.lastSourceName = row.get<std::optional<QString>>(21);
    r.lastCandidateId = row.get<std::optional<QString>>(22);
    if (const auto text = row.get<std::optional<QString>>(23))
        r.lastPushedAt = parseSyncTime(*text);
    r.generation = row.get<std::optional<qint64>>(24).value_or(0);
    r.originDevice = row.get<std::optional<QString>>(25);
    return r;
}

// Replaces a stored row of the same identity. For films this rests on the table's IFNULL index:
// SQLite treats NULLs in the primary key as different from each other, so without that index a
// second save of a film would add a second row.
void progressToRow(Database& db, const UserDataScope& scope, const WatchProgressRecord& r)
{
    // The columns follow kColumns with the account and profile put in front, so index n there is
    // parameter n + 3 here: generation is index 24 and ?27. REPLACE drops the old row whole, so
    // every column has to be given or it would fall back to its default.
    Statement statement = db.cached(
        "INSERT OR REPLACE INTO playback_progress (account_id, profile_id, remote_id, provider, media_type, "
        "content_id, season_number, episode_number, position_ms, duration_ms, completed, completed_at, updated_at, "
        "sync_state, snapshot_title, snapshot_provider, snapshot_media_type, snapshot_overview, snapshot_poster, "
        "snapshot_backdrop, snapshot_rating, snapshot_year, last_source_id, last_source_name, last_candidate_id, "
        "last_pushed_at, generation, origin_device) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
        "?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28)");
    statement.bindAll(scope.accountId, scope.profileId, r.remoteId, r.key.provider, r.key.mediaType, r.key.contentId,
                      r.key.seasonNumber, r.key.episodeNumber, millis(r.position),
                      r.duration ? std::optional<qint64>(millis(*r.duration)) : std::nullopt,
                      qint64(r.completed ? 1 : 0), syncTimeText(r.completedAt), formatSyncTime(r.updatedAt),
                      enumName(r.syncState), r.snapshot.title, r.snapshot.provider, r.snapshot.mediaType,
                      r.snapshot.overview, r.snapshot.posterUrl, r.snapshot.backdropUrl, r.snapshot.rating,
                      r.snapshot.year, r.lastSourceId, r.lastSourceName, r.lastCandidateId,
                      syncTimeText(r.lastPushedAt), r.generation, r.originDevice);
    statement.run();
}

// Tells whether playing a finished title again has gone far enough to count as a rewatch, but not
// so far that it looks like a jump to the end. The lower bound is a tenth of the duration, held
// between 120 and 300 seconds: a 30-minute episode needs 180 seconds, a 100-minute film 300 and a
// 10-minute clip 120. The upper bound is half the duration.
bool isPastThresholdBeforeHalf(Micros position, std::optional<Micros> duration)
{
    // A zero or negative duration counts as unknown. The threshold is then 300 seconds and there
    // is no upper bound.
    const bool known = duration && *duration > Micros(0);
    Micros threshold = 300s;
    if (known) {
        const Micros tenth = std::chrono::milliseconds(std::llround(double(millis(*duration)) * 0.1));
        threshold = std::clamp(tenth, Micros(120s), Micros(300s));
    }
    return position >= threshold && (!known || position <= *duration / 2);
}

} // namespace

// Absent numbers become empty text, so a film reads "tmdb|movie|42||" and an episode
// "tmdb|tv|42|1|2". mergeServerRows pairs server rows with stored ones by this text, so both sides
// must build it here.
QString episodeIdentityKey(const WatchProgressKey& key)
{
    const auto number = [](const std::optional<int>& n) { return n ? QString::number(*n) : QString(); };
    return QStringList{key.provider, key.mediaType, key.contentId, number(key.seasonNumber), number(key.episodeNumber)}
        .join(QLatin1Char('|'));
}

// Works out the row to store for one save, or nothing when the save must be ignored. It touches
// neither database nor clock, so the result depends on the arguments alone. A save behind the
// stored position is dropped unless it is a real rewind, and a finished title stays finished until
// a rewatch is under way.
std::optional<WatchProgressRecord> mergeWatchProgress(const std::optional<WatchProgressRecord>& stored,
                                                      const ProgressWrite& write, Micros now)
{
    // A rewind needs the caller's flag and a step back of more than 30 seconds in an unfinished
    // title. With 600 seconds stored, a flagged save at 560 is a rewind, while one at 570 is not
    // and is dropped by the next test.
    const bool storedDone = stored && stored->completed;
    const bool rewound =
        write.rewound && stored && !write.completed && !storedDone && stored->position - write.position > Micros(30s);
    // Progress only moves forward here, so a late or repeated save with a smaller position cannot
    // undo a further one. An equal position passes and refreshes the row's time.
    if (stored && !write.completed && !storedDone && write.position < stored->position && !rewound)
        return std::nullopt;
    // An unfinished save on a finished row is a possible rewatch. For a finished 100-minute film,
    // a save at 20 seconds is ignored, one at 300 seconds reopens the row, and one at 55 minutes
    // is ignored as past the half.
    const bool restart = storedDone && !write.completed;
    if (restart && !isPastThresholdBeforeHalf(write.position, write.duration ? write.duration : stored->duration))
        return std::nullopt;
    // Starting from the stored row keeps what the save does not carry, such as the remote id, the
    // last push time and the generation.
    WatchProgressRecord row = stored.value_or(WatchProgressRecord{});
    if (!stored) {
        row.key = write.key;
        row.generation = 0;
        row.completed = false;
    }
    row.key = write.key;
    row.position = write.position;
    // A save without a duration keeps the known one; the source and candidate fields below follow
    // the same rule.
    if (write.duration)
        row.duration = write.duration;
    // Once set, the flag is cleared only by a restart, since every other unfinished save on a
    // finished row has already returned.
    row.completed = restart ? false : (write.completed || row.completed);
    // A rewatch is no longer finished: its finishing time goes with it.
    if (write.completed)
        row.completedAt = now;
    else if (restart)
        row.completedAt.reset();
    row.updatedAt = now;
    row.syncState = SyncState::pendingUpsert;
    row.snapshot = write.snapshot;
    if (write.sourceId)
        row.lastSourceId = write.sourceId;
    if (write.sourceName)
        row.lastSourceName = write.sourceName;
    if (write.candidateId)
        row.lastCandidateId = write.candidateId;
    // mergeProgressRow compares generations before positions, so the higher number lets this
    // smaller position win over a further one on the server. Without it the next merge would bring
    // the old position back.
    if (restart || rewound)
        ++row.generation;
    // Cleared on every local save, as in restartRow, so that a value from an earlier copy of the
    // row is not carried over to this change.
    row.originDevice.reset();
    return row;
}

PlaybackProgressStore::PlaybackProgressStore(QString databasePath, ScopeGetter scope, SyncOpQueueCallback queue,
                                             DeviceIdGetter deviceId, Clock& clock)
    : m_scope(std::move(scope))
    , m_queue(std::move(queue))
    , m_deviceId(std::move(deviceId))
    , m_clock(clock)
{
    // Only remembers how to open the file. The executor receives this when it is first needed, so
    // constructing the store opens nothing.
    m_opener = [path = std::move(databasePath)] { return openUserDataDatabase(path, kCreate); };
}

PlaybackProgressStore::~PlaybackProgressStore() = default;

// Makes the executor on first use, and again after closeDatabase has taken the old one away.
SqliteExecutor& PlaybackProgressStore::executor()
{
    if (!m_executor)
        m_executor = std::make_unique<SqliteExecutor>(QStringLiteral("user-data"), m_opener);
    return *m_executor;
}

QCoro::Task<void> PlaybackProgressStore::closeDatabase()
{
    // A write under way ends on the file it began on.
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    // Taken out of the member before the wait, so a read that comes in while the file closes gets
    // a new executor and not the closing one.
    std::unique_ptr<SqliteExecutor> closing = std::move(m_executor);
    // Held until the handler has ended and then passed on to the caller. The member is empty by
    // then, so even after a failed close the next call opens the file anew.
    std::exception_ptr failure;
    if (closing) {
        try {
            co_await closing->close();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Asks the getter afresh each time and remembers nothing. That is what lets the writes compare the
// scope from before a wait with the one after it and notice a changed profile. Empty when there is
// no getter or no ids.
std::optional<UserDataScope> PlaybackProgressStore::scope() const
{
    const std::optional<UserDataScope> ids = m_scope ? m_scope() : std::nullopt;
    return ids ? userDataScope(*ids) : std::nullopt;
}

// The owner stands for the listener's lifetime: once that object is destroyed the listener is no
// longer called, so there is no call to take it off. A null owner counts as destroyed.
void PlaybackProgressStore::addChangeListener(QObject* owner, std::function<void()> listener)
{
    m_listeners.push_back({QPointer<QObject>(owner), std::move(listener)});
}

// Tells the listeners that the rows may have changed, without passing any; each listener loads
// what it needs.
void PlaybackProgressStore::refreshContinueWatching()
{
    std::erase_if(m_listeners, [](const ChangeListener& listener) { return !listener.owner; });
    // A listener may add another while this runs.
    const std::vector<ChangeListener> listeners = m_listeners;
    // The owner is tested again before each call, because an earlier listener in this round may
    // have destroyed it.
    for (const ChangeListener& listener : listeners)
        if (listener.owner)
            listener.call();
}

namespace {

// Built outside the coroutines that run them: the lifetime check takes the parameters of a
// lambda written in a coroutine for the coroutine's own.
auto recordQuery(UserDataScope scope, WatchProgressKey key)
{
    // The job owns copies of the scope and key, since it runs later on the executor. A row waiting
    // for deletion reads as absent, so a save after a removal starts from a fresh record and
    // progressToRow then overwrites the marked row.
    return [scope, key](Database& db) -> std::optional<WatchProgressRecord> {
        // In SQL nothing equals NULL, so a film needs its own IS NULL text. The tests on ?6 and ?7
        // in it keep both parameters in use, so the same binding serves either text.
        const bool film = !key.seasonNumber && !key.episodeNumber;
        const std::string sql =
            std::string("SELECT ") + kColumns +
            " FROM playback_progress WHERE account_id = ?1 AND profile_id = ?2 AND provider = ?3 AND "
            "media_type = ?4 AND content_id = ?5 AND " +
            (film ? "season_number IS NULL AND episode_number IS NULL AND ?6 IS NULL AND ?7 IS NULL"
                  : "season_number = ?6 AND episode_number = ?7") +
            " AND sync_state != ?8 LIMIT 1";
        Statement statement = db.prepare(sql);
        statement.bindAll(scope.accountId, scope.profileId, key.provider, key.mediaType, key.contentId,
                          key.seasonNumber, key.episodeNumber, QStringLiteral("pendingDelete"));
        if (!statement.step())
            return std::nullopt;
        return progressFromRow(statement);
    };
}

} // namespace

// Takes the scope from the caller instead of asking again, so the read belongs to the profile the
// caller has already checked.
QCoro::Task<std::optional<WatchProgressRecord>> PlaybackProgressStore::find(UserDataScope scope, WatchProgressKey key)
{
    QCoro::Task<std::optional<WatchProgressRecord>> query = executor().run(recordQuery(scope, key));
    co_return co_await std::move(query);
}

namespace {

// Unfinished rows come first, then the newest; rows with the same time follow season and episode
// order. The -1 puts rows without numbers ahead of numbered ones.
auto titleQuery(UserDataScope scope, QString provider, QString mediaType, QString contentId)
{
    return [scope, provider, mediaType, contentId](Database& db) {
        // The same columns in the same order as kColumns, because progressFromRow reads these rows
        // too.
        Statement statement = db.cached(
            "SELECT remote_id, provider, media_type, content_id, season_number, episode_number, position_ms, "
            "duration_ms, completed, completed_at, updated_at, sync_state, snapshot_title, snapshot_provider, "
            "snapshot_media_type, snapshot_overview, snapshot_poster, snapshot_backdrop, snapshot_rating, "
            "snapshot_year, last_source_id, last_source_name, last_candidate_id, last_pushed_at, generation, "
            "origin_device FROM playback_progress WHERE account_id = ?1 AND profile_id = ?2 AND provider = ?3 AND "
            "media_type = ?4 AND content_id = ?5 AND sync_state != ?6 ORDER BY completed ASC, updated_at DESC, "
            "IFNULL(season_number, -1) ASC, IFNULL(episode_number, -1) ASC");
        statement.bindAll(scope.accountId, scope.profileId, provider, mediaType, contentId,
                          QStringLiteral("pendingDelete"));
        QList<WatchProgressRecord> rows;
        while (statement.step())
            rows.append(progressFromRow(statement));
        return rows;
    };
}

// Only asks whether one row exists, so it stops at the first and builds no record. Finished rows
// count as well.
auto titleHasRowQuery(UserDataScope scope, QString provider, QString mediaType, QString contentId)
{
    return [scope, provider, mediaType, contentId](Database& db) {
        Statement statement =
            db.cached("SELECT content_id FROM playback_progress WHERE account_id = ?1 AND profile_id = ?2 AND "
                      "provider = ?3 AND media_type = ?4 AND content_id = ?5 AND sync_state != ?6 LIMIT 1");
        statement.bindAll(scope.accountId, scope.profileId, provider, mediaType, contentId,
                          QStringLiteral("pendingDelete"));
        return statement.step();
    };
}

} // namespace

// Works on the scope it is given, which lets enrichTitle stay with the profile it began for even
// if another one is chosen meanwhile.
QCoro::Task<QList<WatchProgressRecord>> PlaybackProgressStore::loadTitle(UserDataScope scope, QString provider,
                                                                         QString mediaType, QString contentId)
{
    QCoro::Task<QList<WatchProgressRecord>> query = executor().run(titleQuery(scope, provider, mediaType, contentId));
    co_return co_await std::move(query);
}

// True for a title with any row not waiting for deletion, finished or not; false without a scope.
QCoro::Task<bool> PlaybackProgressStore::hasWatchProgress(QString provider, QString mediaType, QString contentId)
{
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return false;
    QCoro::Task<bool> query = executor().run(titleHasRowQuery(*current, provider, mediaType, contentId));
    co_return co_await std::move(query);
}

// Does not wait for writes still queued, so a save asked for just before may be missing from the
// answer.
QCoro::Task<std::optional<WatchProgressRecord>> PlaybackProgressStore::findProgress(WatchProgressKey key)
{
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return std::nullopt;
    QCoro::Task<std::optional<WatchProgressRecord>> query = find(*current, std::move(key));
    co_return co_await std::move(query);
}

QCoro::Task<QList<WatchProgressRecord>> PlaybackProgressStore::loadProgressForTitle(QString provider, QString mediaType,
                                                                                    QString contentId)
{
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return {};
    QCoro::Task<QList<WatchProgressRecord>> query = loadTitle(*current, provider, mediaType, contentId);
    co_return co_await std::move(query);
}

namespace {

// The limit counts rows and not titles: three unfinished episodes of one series take three of the
// 24 places. Finished rows and those waiting for deletion are left out before the limit applies.
auto continueWatchingQuery(UserDataScope scope)
{
    return [scope](Database& db) {
        Statement statement = db.cached(std::string("SELECT ") + kColumns +
                                        " FROM playback_progress WHERE account_id = ?1 AND profile_id = ?2 AND "
                                        "completed = 0 AND sync_state != ?3 ORDER BY updated_at DESC LIMIT 24");
        // This literal has to equal what enumName gives for SyncState::pendingDelete, since
        // progressToRow stores the state through enumName. If the two differed, deleted rows would
        // show up again.
        statement.bindAll(scope.accountId, scope.profileId, QStringLiteral("pendingDelete"));
        QList<WatchProgressRecord> rows;
        while (statement.step())
            rows.append(progressFromRow(statement));
        return rows;
    };
}

} // namespace

QCoro::Task<QList<WatchProgressRecord>> PlaybackProgressStore::loadContinueWatching()
{
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return {};
    QCoro::Task<QList<WatchProgressRecord>> query = executor().run(continueWatchingQuery(*current));
    co_return co_await std::move(query);
}

namespace {

// Not lambdas in queueProgressOp(), whose lifetime check would take their parameters for the
// coroutine's own.
QJsonValue jsonOrNull(const std::optional<int>& n) { return n ? QJsonValue(*n) : QJsonValue(); }
// An absent value is sent as JSON null and not left out, so a put op always has the same set of
// fields.
QJsonValue jsonOrNull(const std::optional<QString>& t) { return t ? QJsonValue(*t) : QJsonValue(); }

} // namespace

// Builds the op for a row already written and hands it to the queue callback. A delete carries
// only the identity, a put the progress fields as well. The callers that have just written leave
// `madeAt` empty; requeueUnsentProgress gives the time of the original change.
QCoro::Task<void> PlaybackProgressStore::queueProgressOp(WatchProgressRecord record, SyncAction action,
                                                         std::optional<Micros> madeAt)
{
    // Called after a write: signed out or with the app's state (and its clock) gone meanwhile,
    // the row stays unsent, to be queued again later.
    if (!scope())
        co_return;
    SyncOp op;
    op.opId = newSyncOpId();
    op.kind = SyncEntity::progress;
    op.action = action;
    op.identity = progressSyncIdentity(record.key.provider, record.key.mediaType, record.key.contentId,
                                       record.key.seasonNumber, record.key.episodeNumber);
    // The clock is read even when `madeAt` is given, since the argument of value_or is worked out
    // first; the scope check above therefore has to come before it. For a fresh write the row's
    // own time was taken earlier than this one, and settleProgress treats a row as changed since
    // only when its time is later than the one it is given.
    op.createdAt = madeAt.value_or(m_clock.now());
    op.deviceId = m_deviceId ? m_deviceId() : std::nullopt;
    if (action == SyncAction::put) {
        // Times go out in whole seconds, cut and not rounded: 90.7 seconds are sent as 90. An
        // unknown duration goes as null, not as 0.
        op.data = QJsonObject{
            {QStringLiteral("season_number"), jsonOrNull(record.key.seasonNumber)},
            {QStringLiteral("episode_number"), jsonOrNull(record.key.episodeNumber)},
            {QStringLiteral("position_seconds"), qint64(record.position.count() / 1'000'000)},
            {QStringLiteral("duration_seconds"),
             record.duration ? QJsonValue(qint64(record.duration->count() / 1'000'000)) : QJsonValue()},
            {QStringLiteral("completed"), record.completed},
            {QStringLiteral("generation"), record.generation},
            {QStringLiteral("last_source_id"), jsonOrNull(record.lastSourceId)},
            {QStringLiteral("last_source_name"), jsonOrNull(record.lastSourceName)},
            {QStringLiteral("last_candidate_id"), jsonOrNull(record.lastCandidateId)},
        };
    }
    // A copy of its own keeps the callback alive through the wait, even if the store goes away
    // meanwhile.
    SyncOpQueueCallback queue = m_queue;
    if (queue)
        co_await queue(std::move(op));
}

namespace {

auto recordWrite(UserDataScope scope, WatchProgressRecord record)
{
    return [scope, record](Database& db) { progressToRow(db, scope, record); };
}

} // namespace

// The body of a save: read the stored row, merge, write, tell the listeners, queue the op. It must
// run inside the caller's write turn, or another write could slip in between the read and the
// write and be lost. The scope is compared again after each wait on the database.
QCoro::Task<void> PlaybackProgressStore::saveStep(UserDataScope scope, ProgressWrite write)
{
    QCoro::Task<std::optional<WatchProgressRecord>> reading = find(scope, write.key);
    const std::optional<WatchProgressRecord> stored = co_await std::move(reading);
    // Another profile, a sign-out, or the app's state gone (and its clock with it) meanwhile.
    if (this->scope() != scope)
        co_return;
    const std::optional<WatchProgressRecord> row = mergeWatchProgress(stored, write, m_clock.now());
    // A save the merge ignores writes nothing, tells no listener and queues no op.
    if (!row)
        co_return;
    QCoro::Task<void> writing = executor().run(recordWrite(scope, *row));
    co_await std::move(writing);
    // The row stays unsent: it is queued again once its profile is back.
    if (this->scope() != scope)
        co_return;
    // Comes after the write, so listeners that load again find the new row. A failed write throws
    // before this point, and then nobody is told and nothing is queued.
    refreshContinueWatching();
    QCoro::Task<void> queueing = queueProgressOp(*row, SyncAction::put);
    co_await std::move(queueing);
}

namespace {

// Marks the row and does not delete it, so the removal survives until settleProgress hears that
// the server has it. A row already marked is matched too and gets the new time. The answer is the
// number of rows changed, 0 when there is none with this key.
auto deleteMark(UserDataScope scope, WatchProgressKey key, Micros now)
{
    return [scope, key, now](Database& db) -> qint64 {
        const bool film = !key.seasonNumber && !key.episodeNumber;
        const std::string sql = std::string("UPDATE playback_progress SET sync_state = ?1, updated_at = ?2 WHERE "
                                            "account_id = ?3 AND profile_id = ?4 AND provider = ?5 AND media_type = ?6 "
                                            "AND content_id = ?7 AND ") +
                                (film ? "season_number IS NULL AND episode_number IS NULL AND ?8 IS NULL AND ?9 IS NULL"
                                      : "season_number = ?8 AND episode_number = ?9");
        Statement statement = db.prepare(sql);
        statement.bindAll(QStringLiteral("pendingDelete"), formatSyncTime(now), scope.accountId, scope.profileId,
                          key.provider, key.mediaType, key.contentId, key.seasonNumber, key.episodeNumber);
        statement.run();
        return db.changes();
    };
}

} // namespace

// Marks first and queues after, so the op goes out only for a row that existed.
QCoro::Task<void> PlaybackProgressStore::removeStep(UserDataScope scope, WatchProgressKey key)
{
    const Micros now = m_clock.now();
    QCoro::Task<qint64> updating = executor().run(deleteMark(scope, key, now));
    const qint64 changed = co_await std::move(updating);
    if (changed == 0)
        co_return;
    refreshContinueWatching();
    // The key alone is enough, since a delete op takes nothing else from the record.
    WatchProgressRecord record;
    record.key = key;
    QCoro::Task<void> queueing = queueProgressOp(record, SyncAction::delete_);
    co_await std::move(queueing);
}

QCoro::Task<void> PlaybackProgressStore::savePlaybackProgress(ProgressWrite write)
{
    // A save belongs to the profile it was asked for: one that waited its turn through a
    // sign-out or a profile change writes nothing, rather than into another profile.
    const std::optional<UserDataScope> asked = scope();
    // The scope was read before waiting for the turn and is compared with the current one
    // afterwards. Without a profile the save is dropped here and does not join the queue.
    if (!asked)
        co_return;
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    if (scope() != asked)
        co_return;
    QCoro::Task<void> step = saveStep(*asked, std::move(write));
    co_await std::move(step);
}

// The scope is read once the turn has come, so the removal applies to the profile in use at that
// moment.
QCoro::Task<void> PlaybackProgressStore::removeWatchProgress(WatchProgressKey key)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    if (const std::optional<UserDataScope> current = scope()) {
        QCoro::Task<void> step = removeStep(*current, std::move(key));
        co_await std::move(step);
    }
}

namespace {

// Covers all profiles of the account and every sync state, unsent changes included.
auto accountRowsDeleteProgress(QString accountId)
{
    return [accountId](Database& db) { db.execute("DELETE FROM playback_progress WHERE account_id = ?1", accountId); };
}

} // namespace

// Takes the account as an argument and never asks for the scope, so it also works once nobody is
// signed in. Waiting for its turn makes it remove what earlier queued writes have stored.
// Listeners are not told.
QCoro::Task<void> PlaybackProgressStore::deleteAccountProgress(QString accountId)
{
    {
        const TurnChain::Turn turn = co_await enqueueUserDataWrite();
        QCoro::Task<void> deleting = executor().run(accountRowsDeleteProgress(accountId));
        co_await std::move(deleting);
    }
}

namespace {

// The zero character between the parts keeps "ab" with "c" apart from "a" with "bc". An absent
// number is empty text and so differs from a real 0. The numbers are 64-bit because they come
// straight from the table.
QString progressKeyText(const QString& provider, const QString& mediaType, const QString& contentId,
                        std::optional<qint64> season, std::optional<qint64> episode)
{
    return provider + QChar(0) + mediaType + QChar(0) + contentId + QChar(0) +
           (season ? QString::number(*season) : QString()) + QChar(0) +
           (episode ? QString::number(*episode) : QString());
}

// Makes the profile's synced rows equal to the given list and leaves unsent ones alone. With A
// synced and B unsent here, a list of B and C ends as the local B and the server's C, and A is
// gone. An empty list removes every synced row.
void replaceProgressRows(Database& db, const UserDataScope& scope, const QList<WatchProgressRecord>& records)
{
    // Immediate mode takes SQLite's write lock at the start, so no other connection can change the
    // rows between the reading below and the writes. Until the commit, others still see the old
    // list.
    Transaction transaction(db, TransactionMode::Immediate);
    QSet<QString> unsent;
    Statement pending = db.prepare("SELECT provider, media_type, content_id, season_number, episode_number FROM "
                                   "playback_progress WHERE account_id = ?1 AND profile_id = ?2 AND sync_state != ?3");
    pending.bindAll(scope.accountId, scope.profileId, enumName(SyncState::synced));
    while (pending.step())
        unsent.insert(progressKeyText(pending.get<QString>(0), pending.get<QString>(1), pending.get<QString>(2),
                                      pending.get<std::optional<qint64>>(3), pending.get<std::optional<qint64>>(4)));
    db.execute("DELETE FROM playback_progress WHERE account_id = ?1 AND profile_id = ?2 AND sync_state = ?3",
               scope.accountId, scope.profileId, enumName(SyncState::synced));
    for (WatchProgressRecord record : records) {
        const std::optional<qint64> season =
            record.key.seasonNumber ? std::optional<qint64>(*record.key.seasonNumber) : std::nullopt;
        const std::optional<qint64> episode =
            record.key.episodeNumber ? std::optional<qint64>(*record.key.episodeNumber) : std::nullopt;
        // progressToRow would replace the stored row, so writing this one would lose a change the
        // server has not yet received.
        if (unsent.contains(
                progressKeyText(record.key.provider, record.key.mediaType, record.key.contentId, season, episode)))
            continue;
        record.syncState = SyncState::synced;
        progressToRow(db, scope, record);
    }
    transaction.commit();
}

auto profileProgressReplace(UserDataScope scope, QList<WatchProgressRecord> records)
{
    return [scope, records](Database& db) { replaceProgressRows(db, scope, records); };
}

} // namespace

// Belongs to whichever profile is in use when its turn comes, and writes nothing without one. It
// does not tell the listeners itself.
QCoro::Task<void> PlaybackProgressStore::replaceProfileProgress(QList<WatchProgressRecord> records)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return;
    QCoro::Task<void> replacing = executor().run(profileProgressReplace(*current, std::move(records)));
    co_await std::move(replacing);
}

namespace {

// Every spelling of the key: a film's NULL numbers compare equal here.
constexpr const char* kSameIdentity =
    " WHERE account_id = ?1 AND profile_id = ?2 AND provider = ?3 AND media_type = ?4 AND content_id = ?5 AND "
    "IFNULL(season_number, -1) = IFNULL(?6, -1) AND IFNULL(episode_number, -1) = IFNULL(?7, -1)";

// Finds a row in any sync state, unlike recordQuery, so callers have to look for pendingDelete
// themselves. kSameIdentity uses ?1 to ?7; a statement that needs more values numbers them from
// ?8.
std::optional<WatchProgressRecord> storedRow(Database& db, const UserDataScope& scope, const WatchProgressKey& key)
{
    Statement row = db.prepare(std::string("SELECT ") + kColumns + " FROM playback_progress" + kSameIdentity +
                               " ORDER BY updated_at DESC LIMIT 1");
    row.bindAll(scope.accountId, scope.profileId, key.provider, key.mediaType, key.contentId, key.seasonNumber,
                key.episodeNumber);
    if (!row.step())
        return std::nullopt;
    return progressFromRow(row);
}

// Stores the server's copy of one row, or removes the row when `deleted` is set. The stored sync
// state and position are not weighed against it, unlike in mergeServerRows; the old row only fills
// gaps in the new one.
void writeServerProgress(Database& db, UserDataScope scope, WatchProgressRecord record, bool deleted)
{
    Transaction transaction(db, TransactionMode::Immediate);
    // Read before the delete below, because the gaps are filled from it.
    const std::optional<WatchProgressRecord> stored = storedRow(db, scope, record.key);
    db.execute(std::string("DELETE FROM playback_progress") + kSameIdentity, scope.accountId, scope.profileId,
               record.key.provider, record.key.mediaType, record.key.contentId, record.key.seasonNumber,
               record.key.episodeNumber);
    if (!deleted) {
        if (stored) {
            if (!record.remoteId)
                record.remoteId = stored->remoteId;
            // A title that is empty or just the id means the server has no display data, so the
            // whole stored snapshot is kept, artwork included.
            if (record.snapshot.title.isEmpty() || record.snapshot.title == record.key.contentId)
                record.snapshot = stored->snapshot;
            if (!record.lastSourceId)
                record.lastSourceId = stored->lastSourceId;
            if (!record.lastSourceName)
                record.lastSourceName = stored->lastSourceName;
            if (!record.lastCandidateId)
                record.lastCandidateId = stored->lastCandidateId;
            // Taken from the stored row whatever the server's copy says, since this time records
            // pushes made from here.
            record.lastPushedAt = stored->lastPushedAt;
        }
        // With no better title stored either, the id stands in. snapshotNeedsEnrichment recognises
        // that as missing, so the title can still be looked up later.
        if (record.snapshot.title.isEmpty())
            record.snapshot.title = record.key.contentId;
        record.syncState = SyncState::synced;
        progressToRow(db, scope, record);
    }
    transaction.commit();
}

// Records that the server has taken the write made at `writtenAt`. If that write was made at 10:00
// and the row changed again at 10:05, the row stays unsent and waits for its later op. Equal times
// count as settled, and a row already synced is left as it is.
void settleProgress(Database& db, UserDataScope scope, WatchProgressKey key, Micros writtenAt, Micros now)
{
    const std::optional<WatchProgressRecord> stored = storedRow(db, scope, key);
    if (!stored || stored->updatedAt > writtenAt)
        return; // gone, or changed after the pushed write: its own write is on its way
    // Only now may the marked row really go, as the server knows of the removal.
    if (stored->syncState == SyncState::pendingDelete) {
        db.execute(std::string("DELETE FROM playback_progress") + kSameIdentity, scope.accountId, scope.profileId,
                   key.provider, key.mediaType, key.contentId, key.seasonNumber, key.episodeNumber);
    } else if (stored->syncState == SyncState::pendingUpsert) {
        // ?8 and ?9 come first in the text but are bound last: values are matched by number, and
        // the shared condition has taken the first seven.
        db.execute(std::string("UPDATE playback_progress SET sync_state = ?8, last_pushed_at = ?9") + kSameIdentity,
                   scope.accountId, scope.profileId, key.provider, key.mediaType, key.contentId, key.seasonNumber,
                   key.episodeNumber, enumName(SyncState::synced), formatSyncTime(now));
    }
}

// Applies the rows in list order, so a later entry for the same key has the last word.
void writeServerProgressRows(Database& db, UserDataScope scope, std::vector<std::pair<WatchProgressRecord, bool>> rows)
{
    Transaction transaction(db, TransactionMode::Immediate);
    for (auto& [record, deleted] : rows)
        writeServerProgress(db, scope, std::move(record), deleted);
    transaction.commit();
}

// Each key is checked against its own write time, while `now` is shared, so all rows settled
// together get the same push time.
void settleProgressRows(Database& db, UserDataScope scope, std::vector<std::pair<WatchProgressKey, Micros>> keys,
                        Micros now)
{
    Transaction transaction(db, TransactionMode::Immediate);
    for (auto& [key, writtenAt] : keys)
        settleProgress(db, scope, std::move(key), writtenAt, now);
    transaction.commit();
}

// Turns a function and its arguments into a job for the executor. The arguments are stored by
// value, so the job does not depend on the caller's locals. They are const inside the lambda, so
// the function must take them by value or by const reference.
template <typename Fn, typename... Args> auto progressJob(Fn fn, Args... args)
{
    return [fn, args...](Database& db) { return fn(db, args...); };
}

} // namespace

// Listeners are told only once the job has ended without an error, so what they load includes the
// server's copy.
QCoro::Task<void> PlaybackProgressStore::applyServerProgress(WatchProgressRecord record, bool deleted)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return;
    co_await executor().run(progressJob(&writeServerProgress, *current, std::move(record), deleted));
    refreshContinueWatching();
}

// The whole list costs one turn and one notice to the listeners, where applying the rows singly
// would take one of each per row.
QCoro::Task<void> PlaybackProgressStore::applyServerProgressRows(std::vector<std::pair<WatchProgressRecord, bool>> rows)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return;
    co_await executor().run(progressJob(&writeServerProgressRows, *current, std::move(rows)));
    refreshContinueWatching();
}

// Listeners are not told, as their list stays the same: rows waiting for deletion were already
// left out of continue watching, and becoming synced changes nothing it shows.
QCoro::Task<void> PlaybackProgressStore::settlePushedProgressRows(std::vector<std::pair<WatchProgressKey, Micros>> keys)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return;
    co_await executor().run(progressJob(&settleProgressRows, *current, std::move(keys), m_clock.now()));
}

// Does the same for one key; the turn makes it run after saves already queued, so settleProgress
// sees their newer times.
QCoro::Task<void> PlaybackProgressStore::settlePushedProgress(WatchProgressKey key, Micros writtenAt)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return;
    co_await executor().run(progressJob(&settleProgress, *current, std::move(key), writtenAt, m_clock.now()));
}

namespace {

// Rows waiting for deletion are included, since the server has not heard of those either.
QList<WatchProgressRecord> unsentRows(Database& db, UserDataScope scope)
{
    Statement rows = db.prepare(std::string("SELECT ") + kColumns +
                                " FROM playback_progress WHERE account_id = ?1 AND profile_id = ?2 AND "
                                "sync_state != ?3 ORDER BY updated_at DESC");
    rows.bindAll(scope.accountId, scope.profileId, enumName(SyncState::synced));
    QList<WatchProgressRecord> out;
    while (rows.step())
        out.append(progressFromRow(rows));
    return out;
}

} // namespace

// Queues without taking a write turn, as it changes no rows. Each op carries the time of the row's
// own change, so an old offline edit does not look newer than it is. The answer is the number of
// unsent rows read, 0 without a scope.
QCoro::Task<int> PlaybackProgressStore::requeueUnsentProgress()
{
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return 0;
    const QList<WatchProgressRecord> rows = co_await executor().run(progressJob(&unsentRows, *current));
    for (const WatchProgressRecord& row : rows)
        co_await queueProgressOp(row, row.syncState == SyncState::pendingDelete ? SyncAction::delete_ : SyncAction::put,
                                 row.updatedAt);
    co_return int(rows.size());
}

} // namespace ostrel

namespace ostrel {

// ---- Continue-watching operations --------------------------------------------------------

bool snapshotIsBetter(const ContentSnapshot& stored, const ContentSnapshot& offered, const QString& contentId)
{
    // A title that is blank or only repeats the content id counts as no title.
    const auto usable = [&contentId](const QString& title) {
        const QString trimmed = title.trimmed();
        return !trimmed.isEmpty() && trimmed != contentId;
    };
    const auto has = [](const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); };
    // One gain is enough, in this order: a real title where there was none, artwork where there
    // was neither poster nor backdrop, or an overview where there was none. A different but
    // equally complete snapshot is not better, so the stored one stays. The answer holds for the
    // snapshot as a whole, which callers then swap in one piece.
    if (usable(offered.title) && !usable(stored.title))
        return true;
    if ((has(offered.posterUrl) || has(offered.backdropUrl)) && !has(stored.posterUrl) && !has(stored.backdropUrl))
        return true;
    return has(offered.overview) && !has(stored.overview);
}

namespace {

// Takes the server's position, completion and generation but keeps what belongs to this device:
// the source and candidate last used here, the push time, and the display data unless the server's
// is better. The remote id is filled from here only when the server's copy has none.
WatchProgressRecord adoptRemoteProgress(const WatchProgressRecord& local, WatchProgressRecord remote)
{
    if (!snapshotIsBetter(local.snapshot, remote.snapshot, local.key.contentId))
        remote.snapshot = local.snapshot;
    if (local.lastSourceId)
        remote.lastSourceId = local.lastSourceId;
    if (local.lastSourceName)
        remote.lastSourceName = local.lastSourceName;
    if (local.lastCandidateId)
        remote.lastCandidateId = local.lastCandidateId;
    if (!remote.remoteId)
        remote.remoteId = local.remoteId;
    remote.lastPushedAt = local.lastPushedAt;
    remote.syncState = SyncState::synced;
    return remote;
}

// The merge itself queues no op. This state is what makes requeueUnsentProgress pick the row up
// and send it later.
WatchProgressRecord keptToSend(WatchProgressRecord local)
{
    local.syncState = SyncState::pendingUpsert;
    return local;
}

} // namespace

// Decides between the stored and the server's row by generation first, then by completion and
// position. Rows waiting for deletion must be kept out by the caller, as mergeServerRows does. The
// result may equal the local row exactly, which tells the caller there is nothing to write.
WatchProgressRecord mergeProgressRow(const std::optional<WatchProgressRecord>& local, const WatchProgressRecord& remote)
{
    if (!local) {
        WatchProgressRecord row = remote;
        row.syncState = SyncState::synced;
        return row;
    }
    // The server is still in an earlier run of the title, so the local row wins even with a
    // smaller position: generation 2 at 60 seconds beats generation 1 at 3,000. A synced row is
    // marked to be sent again; an unsent one already is.
    if (remote.generation < local->generation)
        return local->syncState == SyncState::synced ? keptToSend(*local) : *local;
    if (local->generation < remote.generation)
        return adoptRemoteProgress(*local, remote);
    // An unsent row that is ahead comes back unchanged, as its op is still to be delivered.
    if (local->syncState == SyncState::pendingUpsert &&
        ((local->completed && !remote.completed) || local->position > remote.position))
        return *local;
    // Within one generation the further position wins. With 600 seconds stored and synced, a
    // server row at 900 is adopted, and one at 500 leaves the local row marked for sending. On a
    // tie the server's copy is taken.
    if (!local->completed || remote.completed)
        return remote.position >= local->position ? adoptRemoteProgress(*local, remote) : keptToSend(*local);
    // Reached only when the title is finished here and not on the server: finished wins whatever
    // the positions are.
    return keptToSend(*local);
}

namespace {

// Returns the rows in any sync state, read to the end before the caller writes. REPLACE gives a
// row a new rowid, so writing while this ordered read was still open could meet the same row
// twice.
std::vector<WatchProgressRecord> titleRows(Database& db, const UserDataScope& scope, const QString& provider,
                                           const QString& mediaType, const QString& contentId)
{
    Statement rows = db.prepare(std::string("SELECT ") + kColumns +
                                " FROM playback_progress WHERE account_id = ?1 AND profile_id = ?2 AND provider = ?3 "
                                "AND media_type = ?4 AND content_id = ?5 ORDER BY rowid");
    rows.bindAll(scope.accountId, scope.profileId, provider, mediaType, contentId);
    std::vector<WatchProgressRecord> out;
    while (rows.step())
        out.push_back(progressFromRow(rows));
    return out;
}

// The rows that were still listed, each now waiting for its deletion.
std::vector<WatchProgressRecord> markTitleDeleted(Database& db, UserDataScope scope, QString provider,
                                                  QString mediaType, QString contentId, Micros now)
{
    Transaction transaction(db, TransactionMode::Immediate);
    std::vector<WatchProgressRecord> marked;
    for (WatchProgressRecord row : titleRows(db, scope, provider, mediaType, contentId)) {
        // Already marked: its time stays, and it is not handed back, so no second delete op is
        // queued for it.
        if (row.syncState == SyncState::pendingDelete)
            continue;
        row.syncState = SyncState::pendingDelete;
        row.updatedAt = now;
        progressToRow(db, scope, row);
        marked.push_back(std::move(row));
    }
    transaction.commit();
    return marked;
}

// Puts an existing row back to the start and returns it for queueing. Nothing comes back, and
// nothing is written, when the row is missing or waiting for deletion.
std::optional<WatchProgressRecord> restartRow(Database& db, UserDataScope scope, WatchProgressKey key, Micros now)
{
    Transaction transaction(db, TransactionMode::Immediate);
    std::optional<WatchProgressRecord> row = storedRow(db, scope, key);
    if (!row || row->syncState == SyncState::pendingDelete)
        return std::nullopt;
    row->position = Micros(0);
    row->completed = false;
    row->completedAt.reset();
    row->originDevice.reset();
    // With the generation unchanged, a server row at 600 seconds would beat the new position of 0
    // in mergeProgressRow and undo the restart.
    ++row->generation;
    row->updatedAt = now;
    row->syncState = SyncState::pendingUpsert;
    db.execute(std::string("DELETE FROM playback_progress") + kSameIdentity, scope.accountId, scope.profileId,
               key.provider, key.mediaType, key.contentId, key.seasonNumber, key.episodeNumber);
    progressToRow(db, scope, *row);
    transaction.commit();
    return row;
}

// Merges a full list from the server into the profile: listed rows go through mergeProgressRow,
// and synced rows missing from the list are removed. It has to be the whole list, since an empty
// one would delete every synced row not changed after `sentAt`.
void mergeServerRows(Database& db, UserDataScope scope, QList<WatchProgressRecord> records, Micros sentAt)
{
    Transaction transaction(db, TransactionMode::Immediate);
    // All stored rows are read up front, those waiting for deletion included, so that decisions
    // rest on the state before this merge wrote anything.
    QHash<QString, WatchProgressRecord> local;
    {
        Statement rows = db.prepare(std::string("SELECT ") + kColumns +
                                    " FROM playback_progress WHERE account_id = ?1 AND profile_id = ?2");
        rows.bindAll(scope.accountId, scope.profileId);
        while (rows.step()) {
            WatchProgressRecord row = progressFromRow(rows);
            local.insert(episodeIdentityKey(row.key), std::move(row));
        }
    }
    QSet<QString> listed;
    for (const WatchProgressRecord& remote : records) {
        const QString key = episodeIdentityKey(remote.key);
        // Noted before any skip below, so a row that is left alone still counts as known to the
        // server in the last pass.
        listed.insert(key);
        const auto found = local.constFind(key);
        const std::optional<WatchProgressRecord> mine =
            found == local.constEnd() ? std::nullopt : std::optional<WatchProgressRecord>(*found);
        // The server has not yet heard of the removal; taking its copy would bring the title back.
        if (mine && mine->syncState == SyncState::pendingDelete)
            continue;
        const WatchProgressRecord merged = mergeProgressRow(mine, remote);
        // An unchanged row is not written again.
        if (mine && merged == *mine)
            continue;
        db.execute(std::string("DELETE FROM playback_progress") + kSameIdentity, scope.accountId, scope.profileId,
                   remote.key.provider, remote.key.mediaType, remote.key.contentId, remote.key.seasonNumber,
                   remote.key.episodeNumber);
        progressToRow(db, scope, merged);
    }
    for (auto it = local.constBegin(); it != local.constEnd(); ++it) {
        const WatchProgressRecord& row = it.value();
        // Missing from the list means removed elsewhere, but only for a row the server once had
        // and that has not changed since the request. With `sentAt` at 10:00, a synced row last
        // changed at 9:50 goes and one changed at 10:01 stays, because the list may be older than
        // that change. Unsent rows always stay.
        if (listed.contains(it.key()) || row.syncState != SyncState::synced || row.updatedAt > sentAt)
            continue;
        db.execute(std::string("DELETE FROM playback_progress") + kSameIdentity, scope.accountId, scope.profileId,
                   row.key.provider, row.key.mediaType, row.key.contentId, row.key.seasonNumber, row.key.episodeNumber);
    }
    transaction.commit();
}

// Reads the row again, because a save, a removal or a better snapshot may have come in while the
// details were fetched. It never creates a row, so a title wiped meanwhile does not return.
void writeSnapshot(Database& db, UserDataScope scope, WatchProgressKey key, ContentSnapshot snapshot)
{
    Transaction transaction(db, TransactionMode::Immediate);
    std::optional<WatchProgressRecord> row = storedRow(db, scope, key);
    if (row && !row->completed && row->syncState != SyncState::pendingDelete &&
        snapshotIsBetter(row->snapshot, snapshot, key.contentId)) {
        // The display data alone: the row keeps its time and sync state.
        row->snapshot = snapshot;
        progressToRow(db, scope, *row);
    }
    transaction.commit();
}

// True when the title is blank or just the id, or when poster, backdrop and overview are all
// absent; with a real title, any one of the three is enough to leave the row alone.
bool snapshotNeedsEnrichment(const WatchProgressRecord& row)
{
    const QString title = row.snapshot.title.trimmed();
    return title.isEmpty() || title == row.key.contentId ||
           (!row.snapshot.posterUrl && !row.snapshot.backdropUrl && !row.snapshot.overview);
}

} // namespace

// Marks every row of the title, finished ones too, and returns how many were newly marked; a
// second call finds none and returns 0.
QCoro::Task<int> PlaybackProgressStore::clearTitleProgress(QString provider, QString mediaType, QString contentId)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return 0;
    const std::vector<WatchProgressRecord> marked = co_await executor().run(
        progressJob(&markTitleDeleted, *current, provider, mediaType, contentId, m_clock.now()));
    if (marked.empty())
        co_return 0;
    refreshContinueWatching();
    // One op for each row, since an op's identity includes the season and episode numbers.
    for (const WatchProgressRecord& row : marked)
        co_await queueProgressOp(row, SyncAction::delete_);
    co_return int(marked.size());
}

// True only when a row was put back. The turn is held until the op is queued, so a later save
// cannot get its op in ahead of this one.
QCoro::Task<bool> PlaybackProgressStore::restartFromStart(WatchProgressKey key)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return false;
    const std::optional<WatchProgressRecord> row =
        co_await executor().run(progressJob(&restartRow, *current, std::move(key), m_clock.now()));
    if (!row)
        co_return false;
    refreshContinueWatching();
    co_await queueProgressOp(*row, SyncAction::put);
    co_return true;
}

// Rows that the merge marks for sending are only stored that way here; no op is queued in this
// call.
QCoro::Task<void> PlaybackProgressStore::mergeServerProgress(QList<WatchProgressRecord> records, Micros sentAt)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return;
    co_await executor().run(progressJob(&mergeServerRows, *current, std::move(records), sentAt));
    refreshContinueWatching();
}

// Looks one title up once and fills in all its rows that need it. Every failure is logged and ends
// here, so the other lookups in the batch go on.
QCoro::Task<void> PlaybackProgressStore::enrichTitle(UserDataScope scope, WatchProgressRecord record,
                                                     std::shared_ptr<TmdbClient> client, OstrelLocale language)
{
    try {
        // Read again from the table, as the caller passes one record per title while several
        // episodes may lack display data.
        const QList<WatchProgressRecord> rows =
            co_await loadTitle(scope, record.key.provider, record.key.mediaType, record.key.contentId);
        QList<WatchProgressRecord> due;
        for (const WatchProgressRecord& row : rows)
            if (!row.completed && snapshotNeedsEnrichment(row))
                due.append(row);
        if (due.isEmpty())
            co_return;
        // A series and its episodes are read from the series details, a film from its own.
        const bool series = record.key.mediaType == QLatin1String("episode") ||
                            record.key.mediaType == QLatin1String("tv") || record.key.episodeNumber.has_value();
        // Runs without a write turn, so a slow lookup does not hold up saves. That is why
        // writeSnapshot has to check each row again.
        const MovieDetails details = co_await client->fetchMovieDetails(
            record.key.contentId, language, series ? QStringLiteral("tv") : QStringLiteral("movie"));
        ContentSnapshot fetched;
        // Without a title from the lookup the id is used, which snapshotIsBetter does not count as
        // a gain. Artwork or an overview can still make the snapshot worth storing.
        fetched.title = details.title.trimmed().isEmpty() ? record.key.contentId : details.title.trimmed();
        fetched.provider = record.key.provider;
        fetched.mediaType = series ? QStringLiteral("tv") : record.key.mediaType;
        if (!details.overview.isEmpty())
            fetched.overview = details.overview;
        fetched.posterUrl = details.posterUrl;
        fetched.backdropUrl = details.backdropUrl;
        fetched.rating = details.rating;
        for (const WatchProgressRecord& row : due) {
            ContentSnapshot snapshot = fetched;
            // The details carry no year of their own: the stored one stays.
            snapshot.year = row.snapshot.year;
            // Taken anew for each row and dropped at the end of the pass, so waiting saves can go
            // in between.
            const TurnChain::Turn turn = co_await enqueueUserDataWrite();
            co_await executor().run(progressJob(&writeSnapshot, scope, row.key, snapshot));
            refreshContinueWatching();
        }
    } catch (...) {
        logWarning(lcSync(),
                   QStringLiteral("Enriching progress snapshots failed: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<void> PlaybackProgressStore::enrichProgressSnapshots(QList<WatchProgressRecord> records,
                                                                 std::shared_ptr<TmdbClient> client,
                                                                 OstrelLocale language)
{
    const std::optional<UserDataScope> current = scope();
    // Without a profile or a client there is nothing to look up.
    if (!current || !client)
        co_return;
    QList<WatchProgressRecord> due;
    QSet<QString> seen;
    for (const WatchProgressRecord& record : records) {
        if (record.completed || !snapshotNeedsEnrichment(record))
            continue;
        // Leaves out season and episode, so ten episodes of one series cost one lookup.
        const QString title = record.key.provider + QLatin1Char('|') + record.key.contentId;
        if (seen.contains(title))
            continue;
        seen.insert(title);
        due.append(record);
    }
    constexpr int kAtOnce = 4;
    // Ten due titles run as groups of four, four and two, which limits how many lookups are open
    // at once.
    for (qsizetype first = 0; first < due.size(); first += kAtOnce) {
        // Each lookup starts when made: four run side by side, and the next four wait for them.
        std::vector<QCoro::Task<void>> batch;
        for (qsizetype i = first; i < std::min(due.size(), first + kAtOnce); ++i)
            batch.push_back(enrichTitle(*current, due[i], client, language));
        // Waits for the whole group before the next one starts. enrichTitle keeps its failures to
        // itself, so one bad lookup does not stop this loop.
        for (QCoro::Task<void>& lookup : batch)
            co_await std::move(lookup);
    }
}

} // namespace ostrel
