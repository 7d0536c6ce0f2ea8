// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync/favorites_store.h"

#include "sqlite/transaction.h"

#include "core/app_error_reporter.h"
#include "sqlite/sqlite_executor.h"
#include "sync/sync_log.h"
#include "sync/sync_model.h"
#include "sync/sync_time.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace ostrel {
namespace {

// The primary key is the scope plus the title's identity (provider, media type, content id).
// favoriteToRow's INSERT OR REPLACE relies on it to overwrite a row instead of adding a second
// one, and the same title can be starred once in each profile. Times are stored as text, so
// readScope's ORDER BY updated_at compares text and needs a format that sorts in time order.
constexpr const char* kCreate = R"(CREATE TABLE IF NOT EXISTS favorites (
  account_id TEXT NOT NULL DEFAULT '', profile_id TEXT NOT NULL DEFAULT '', provider TEXT NOT NULL,
  media_type TEXT NOT NULL, content_id TEXT NOT NULL, remote_id TEXT, created_at TEXT, updated_at TEXT NOT NULL,
  sync_state TEXT NOT NULL, snapshot_title TEXT NOT NULL, snapshot_overview TEXT, snapshot_poster TEXT,
  snapshot_backdrop TEXT, snapshot_rating REAL, snapshot_year TEXT, snapshot_provider TEXT NOT NULL,
  snapshot_media_type TEXT NOT NULL, last_pushed_at TEXT,
  PRIMARY KEY (account_id, profile_id, provider, media_type, content_id)))";

// The columns favoriteFromRow reads, in its order.
constexpr const char* kColumns =
    "remote_id, provider, media_type, content_id, created_at, updated_at, sync_state, snapshot_title, "
    "snapshot_provider, snapshot_media_type, snapshot_overview, snapshot_poster, snapshot_backdrop, "
    "snapshot_rating, snapshot_year, last_pushed_at";

// Compared as text with sync_state, so it must equal what enumName gives for
// SyncState::pendingDelete, the form favoriteToRow stores.
const QString kPendingDelete = QStringLiteral("pendingDelete");

Database openFavorites(const QString& path)
{
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it stands, so a new column has to be
    // added to the list below as well as to kCreate. SQLite accepts an added NOT NULL column only
    // with a non-null default, hence the empty strings.
    Database db = openUserDataDatabase(path, kCreate);
    // Files of builds whose favourites had no scope or push time.
    addMissingColumns(db, "favorites",
                      {{"account_id", "TEXT NOT NULL DEFAULT ''"},
                       {"profile_id", "TEXT NOT NULL DEFAULT ''"},
                       {"last_pushed_at", "TEXT"}});
    return db;
}

// Reads one scope, newest change first. Rows marked for deletion stay in the table until the
// server has been told, so callers say whether they want to see them.
QList<FavoriteRecord> readScope(Database& db, const UserDataScope& scope, bool withPendingDeletes)
{
    // The third placeholder exists only in the filtered query, so the two bindAll calls below have
    // to follow the same flag.
    Statement statement =
        db.prepare(std::string("SELECT ") + kColumns + " FROM favorites WHERE account_id = ?1 AND profile_id = ?2" +
                   (withPendingDeletes ? "" : " AND sync_state != ?3") + " ORDER BY updated_at DESC");
    if (withPendingDeletes)
        statement.bindAll(scope.accountId, scope.profileId);
    else
        statement.bindAll(scope.accountId, scope.profileId, kPendingDelete);
    QList<FavoriteRecord> rows;
    while (statement.step())
        rows.append(favoriteFromRow(statement));
    return rows;
}

// Hands one load to the listeners that were open when it started.
QCoro::Task<void> publishTo(QCoro::Task<QList<FavoriteRecord>> loading,
                            std::vector<StreamSink<QList<FavoriteRecord>>> sinks)
{
    // A failed load reaches the listeners as a stream error and does not leave this coroutine. The
    // constructor's publish can therefore drop the task, and refreshFavorites can await it without
    // its caller being stopped by a failed read.
    try {
        const QList<FavoriteRecord> rows = co_await std::move(loading);
        for (const auto& sink : sinks)
            sink.add(rows);
    } catch (...) {
        for (const auto& sink : sinks)
            sink.addError(std::current_exception());
    }
}

// Matches the records handed to enrichFavoriteSnapshots with the stored rows. It is a lookup key
// in memory and is not written anywhere.
QString favoriteKeyText(const FavoriteRecord& r)
{
    return r.provider + QLatin1Char('|') + r.mediaType + QLatin1Char('|') + r.contentId;
}

// Live channels keep what they were starred with; other titles want a real title and a picture.
bool needsEnrichment(const FavoriteRecord& r)
{
    if (r.mediaType == QLatin1String("live"))
        return false;
    const QString title = r.snapshot.title.trimmed();
    // A title equal to the content id is a placeholder: id "603" titled "603" is due for a lookup.
    // With a real title, one picture is enough, so a poster without a backdrop is not due, while
    // neither of the two is.
    return title.isEmpty() || title == r.contentId || (!r.snapshot.posterUrl && !r.snapshot.backdropUrl);
}

void logEnrichmentFailure(const std::exception_ptr& error)
{
    logWarning(lcSync(), QStringLiteral("Enriching favorite snapshots failed: ") + errorText(error));
}

} // namespace

// Identity, remote id and creation time come from the given record; snapshot and sync state are
// always replaced, and the two times only when passed.
FavoriteRecord copyFavoriteRecordWith(const FavoriteRecord& record, ContentSnapshot snapshot, SyncState syncState,
                                      std::optional<Micros> updatedAt,
                                      std::optional<std::optional<Micros>> lastPushedAt)
{
    FavoriteRecord copy = record;
    copy.snapshot = std::move(snapshot);
    copy.syncState = syncState;
    if (updatedAt)
        copy.updatedAt = *updatedAt;
    // The outer optional says whether to change the field, the inner one is the new value. An
    // empty outer keeps the old push time, while a filled outer with an empty inner clears it.
    if (lastPushedAt)
        copy.lastPushedAt = *lastPushedAt;
    return copy;
}

// Reads by position, so the query must select kColumns in exactly that order. The snapshot takes
// the eight columns 7 to 14, which is why the push time is read at 15; a column inserted in the
// middle shifts the numbers after it.
FavoriteRecord favoriteFromRow(const Statement& row)
{
    FavoriteRecord r;
    r.remoteId = row.get<std::optional<QString>>(0);
    r.provider = row.get<std::optional<QString>>(1).value_or(QString());
    r.mediaType = row.get<std::optional<QString>>(2).value_or(QStringLiteral("movie"));
    r.contentId = row.get<std::optional<QString>>(3).value_or(QString());
    r.createdAt = readSyncTime(row, 4);
    // updatedAt is not optional, so a time that can't be read becomes kSyncEpoch. settleFavorite
    // falls back to the same value.
    r.updatedAt = readSyncTime(row, 5).value_or(kSyncEpoch);
    r.syncState = readSyncState(row.get<std::optional<QString>>(6));
    r.snapshot = readContentSnapshot(row, 7);
    r.lastPushedAt = readSyncTime(row, 15);
    return r;
}

// REPLACE removes the conflicting row and inserts a new one, so a field left empty in the record
// is lost from the table. Callers that hold only part of the data must first merge in the stored
// row, as toggleStep and keepStoredDisplayData do. The values follow the column list of this
// statement, which is not the order of kColumns.
void favoriteToRow(Database& db, const FavoriteRecord& r, const QString& accountId, const QString& profileId)
{
    Statement statement = db.cached(
        "INSERT OR REPLACE INTO favorites (account_id, profile_id, provider, media_type, content_id, remote_id, "
        "created_at, updated_at, sync_state, snapshot_title, snapshot_overview, snapshot_poster, snapshot_backdrop, "
        "snapshot_rating, snapshot_year, snapshot_provider, snapshot_media_type, last_pushed_at) VALUES (?1, ?2, ?3, "
        "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    statement.bindAll(accountId, profileId, r.provider, r.mediaType, r.contentId, r.remoteId, syncTimeText(r.createdAt),
                      formatSyncTime(r.updatedAt), enumName(r.syncState), r.snapshot.title, r.snapshot.overview,
                      r.snapshot.posterUrl, r.snapshot.backdropUrl, r.snapshot.rating, r.snapshot.year,
                      r.snapshot.provider, r.snapshot.mediaType, syncTimeText(r.lastPushedAt));
    statement.run();
}

// Shared state of the change streams. The store owns it, and the streams and their cancel
// functions hold only weak pointers, so a cancel that comes after the store is gone finds nothing
// to do.
struct FavoritesStore::Listeners {
    struct Entry {
        int id;
        StreamSink<QList<FavoriteRecord>> sink;
    };
    // Counts up and is not reused, so a late cancel cannot remove a newer listener.
    int nextId = 0;
    std::vector<Entry> entries;
    // Set by the store: starts one load for the given listeners.
    std::function<void(std::vector<StreamSink<QList<FavoriteRecord>>>)> publish;
};

FavoritesStore::FavoritesStore(QString databasePath, ScopeGetter scope, SyncOpQueueCallback queue,
                               DeviceIdGetter deviceId, Clock& clock)
    : m_scope(std::move(scope))
    , m_queue(std::move(queue))
    , m_deviceId(std::move(deviceId))
    , m_clock(clock)
    , m_listeners(std::make_shared<Listeners>())
{
    // Only stored here: the database is opened by the executor, which is itself not made before
    // the first query.
    m_opener = [path = std::move(databasePath)] { return openFavorites(path); };
    // Captures the bare store pointer, so the destructor has to clear it. The task is dropped on
    // purpose: a QCoro task starts at once and runs on without its handle.
    m_listeners->publish = [this](std::vector<StreamSink<QList<FavoriteRecord>>> sinks) {
        publishTo(loadFavorites(), std::move(sinks));
    };
}

// Emptying publish makes favoritesChanges refuse a listener that still manages to lock the shared
// state, instead of calling through a dead store.
FavoritesStore::~FavoritesStore() { m_listeners->publish = nullptr; }

// Made on first use and again after closeDatabase has taken the old one away. Fetch it anew for
// each query and don't keep the reference across an await, since a close may happen in between.
SqliteExecutor& FavoritesStore::executor()
{
    if (!m_executor)
        m_executor = std::make_unique<SqliteExecutor>(QStringLiteral("favorites"), m_opener);
    return *m_executor;
}

// No getter, or a getter without ids, means there is no current scope. Reads then give an empty
// result and scoped writes do nothing.
std::optional<UserDataScope> FavoritesStore::scope() const
{
    const std::optional<UserDataScope> ids = m_scope ? m_scope() : std::nullopt;
    return ids ? userDataScope(*ids) : std::nullopt;
}

QCoro::Task<void> FavoritesStore::closeDatabase()
{
    // A write under way ends on the file it began on.
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    // Taken out of the member before the wait. Reads don't queue for a write turn, so one that
    // comes in during the close gets a fresh executor and not the closing one. It also means that
    // m_executor is already empty if the close fails and the error is rethrown below.
    std::unique_ptr<SqliteExecutor> closing = std::move(m_executor);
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

namespace {

// Built outside the coroutines that run them: the lifetime check takes the parameters of a
// lambda written in a coroutine for the coroutine's own.
auto scopeQuery(UserDataScope scope, bool withDeleted)
{
    return [scope, withDeleted](Database& db) { return readScope(db, scope, withDeleted); };
}

} // namespace

// The list as the user sees it, without rows marked for deletion. The scope is settled when the
// call is made, so a later change of profile does not affect a load already started.
QCoro::Task<QList<FavoriteRecord>> FavoritesStore::loadFavorites()
{
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return {};
    QCoro::Task<QList<FavoriteRecord>> query = executor().run(scopeQuery(*current, false));
    co_return co_await std::move(query);
}

// Includes the rows marked for deletion, which requeueUnsentFavorites needs in order to send their
// deletes again.
QCoro::Task<QList<FavoriteRecord>> FavoritesStore::loadAllFavorites()
{
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return {};
    QCoro::Task<QList<FavoriteRecord>> query = executor().run(scopeQuery(*current, true));
    co_return co_await std::move(query);
}

namespace {

// A row marked for deletion counts as not starred. The arguments are captured by value because the
// query may run after the caller's own copies are gone.
auto presenceQuery(UserDataScope scope, QString contentId, QString mediaType, QString provider)
{
    return [scope, contentId, mediaType, provider](Database& db) {
        Statement statement = db.cached(
            "SELECT 1 FROM favorites WHERE account_id = ?1 AND profile_id = ?2 AND provider = ?3 AND media_type = ?4 "
            "AND content_id = ?5 AND sync_state != ?6 LIMIT 1");
        statement.bindAll(scope.accountId, scope.profileId, provider, mediaType, contentId, kPendingDelete);
        return statement.step();
    };
}

} // namespace

QCoro::Task<bool> FavoritesStore::isFavorite(QString contentId, QString mediaType, QString provider)
{
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return false;
    QCoro::Task<bool> query = executor().run(presenceQuery(*current, contentId, mediaType, provider));
    co_return co_await std::move(query);
}

namespace {

// Unlike presenceQuery, this also returns a row marked for deletion: toggleStep needs it to bring
// the row back with its remote id.
auto rowQuery(UserDataScope scope, QString provider, QString mediaType, QString contentId)
{
    return [scope, provider, mediaType, contentId](Database& db) -> std::optional<FavoriteRecord> {
        Statement statement =
            db.prepare(std::string("SELECT ") + kColumns +
                       " FROM favorites WHERE account_id = ?1 AND profile_id = ?2 AND provider = ?3 AND "
                       "media_type = ?4 AND content_id = ?5 LIMIT 1");
        statement.bindAll(scope.accountId, scope.profileId, provider, mediaType, contentId);
        if (!statement.step())
            return std::nullopt;
        return favoriteFromRow(statement);
    };
}

} // namespace

QCoro::Task<std::optional<FavoriteRecord>> FavoritesStore::find(UserDataScope scope, QString provider,
                                                                QString mediaType, QString contentId)
{
    QCoro::Task<std::optional<FavoriteRecord>> query = executor().run(rowQuery(scope, provider, mediaType, contentId));
    co_return co_await std::move(query);
}

// The row may be one marked for deletion, so a result alone does not mean that the title is
// starred; check syncState or use isFavorite.
QCoro::Task<std::optional<FavoriteRecord>> FavoritesStore::findFavorite(QString provider, QString mediaType,
                                                                        QString contentId)
{
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return std::nullopt;
    QCoro::Task<std::optional<FavoriteRecord>> query = find(*current, provider, mediaType, contentId);
    co_return co_await std::move(query);
}

// The op carries only the title's identity and the action, no snapshot.
QCoro::Task<void> FavoritesStore::queueFavoriteOp(FavoriteRecord record, SyncAction action)
{
    SyncOp op;
    op.opId = newSyncOpId();
    op.kind = SyncEntity::favorite;
    op.action = action;
    op.identity = favoriteSyncIdentity(record.provider, record.mediaType, record.contentId);
    // Taken after toggleStep has written the row, so it is not earlier than the row's updated_at
    // as long as the clock does not step back. settleFavorite depends on that order to tell the
    // pushed write from a later one.
    op.createdAt = m_clock.now();
    op.deviceId = m_deviceId ? m_deviceId() : std::nullopt;
    // The copy lives in this coroutine's frame, so the callable stays alive while its task is
    // awaited. Without a queue nothing is sent and the row stays pending, to be found by
    // requeueUnsentFavorites.
    SyncOpQueueCallback queue = m_queue;
    if (queue)
        co_await queue(std::move(op));
}

namespace {

// Marks the row and keeps it, because the deletion still has to reach the server; settleFavorite
// removes it after the push. The record serves only as identity, and if no row matches nothing
// changes.
auto deleteMark(UserDataScope scope, FavoriteRecord record, Micros now)
{
    return [scope, record, now](Database& db) {
        Statement statement = db.cached(
            "UPDATE favorites SET sync_state = ?1, updated_at = ?2 WHERE account_id = ?3 AND profile_id = ?4 AND "
            "provider = ?5 AND media_type = ?6 AND content_id = ?7");
        statement.bindAll(kPendingDelete, formatSyncTime(now), scope.accountId, scope.profileId, record.provider,
                          record.mediaType, record.contentId);
        statement.run();
    };
}

} // namespace

namespace {

auto rowWrite(UserDataScope scope, FavoriteRecord row)
{
    return [scope, row](Database& db) { favoriteToRow(db, row, scope.accountId, scope.profileId); };
}

} // namespace

// Must run inside a write turn, as the choice made from the row read here has to hold until the
// write. No row means insert, a row marked for deletion is revived, and a row in another state
// gets marked for deletion.
QCoro::Task<void> FavoritesStore::toggleStep(UserDataScope scope, FavoriteRecord record)
{
    QCoro::Task<std::optional<FavoriteRecord>> reading =
        find(scope, record.provider, record.mediaType, record.contentId);
    const std::optional<FavoriteRecord> existing = co_await std::move(reading);
    const Micros now = m_clock.now();
    const bool present = existing && existing->syncState != SyncState::pendingDelete;
    if (!present) {
        // A revived row keeps its remote id and creation time.
        const FavoriteRecord row =
            copyFavoriteRecordWith(existing.value_or(record), record.snapshot, SyncState::pendingUpsert, now);
        QCoro::Task<void> writing = executor().run(rowWrite(scope, row));
        co_await std::move(writing);
    } else {
        QCoro::Task<void> writing = executor().run(deleteMark(scope, record, now));
        co_await std::move(writing);
    }
    // Listeners see the change before the op is queued, so a slow queue does not delay the list.
    // If queueing throws, the row is already stored as pending and can be sent later.
    QCoro::Task<void> refreshing = refreshFavorites();
    co_await std::move(refreshing);
    // present describes the row before this step, so a title that was starred sends a delete and
    // one that was not sends a put.
    QCoro::Task<void> queueing = queueFavoriteOp(record, present ? SyncAction::delete_ : SyncAction::put);
    co_await std::move(queueing);
}

QCoro::Task<void> FavoritesStore::toggleFavoriteRow(FavoriteRecord record)
{
    // Held through the write, the refresh and the queue call. Two quick toggles of one title thus
    // run one after the other, and the second sees the row the first left: star, then unstar.
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    // The scope is read in the step: a toggle queued before a sign-out writes nothing.
    if (const std::optional<UserDataScope> current = scope()) {
        QCoro::Task<void> step = toggleStep(*current, std::move(record));
        co_await std::move(step);
    }
}

Stream<QList<FavoriteRecord>> FavoritesStore::favoritesChanges() const
{
    std::weak_ptr<Listeners> weak = m_listeners;
    return Stream<QList<FavoriteRecord>>(
        [weak](StreamSink<QList<FavoriteRecord>> sink) -> Stream<QList<FavoriteRecord>>::Cancel {
            const std::shared_ptr<Listeners> listeners = weak.lock();
            if (!listeners || !listeners->publish)
                return {};
            // The entry is added before its first load starts, so a refresh that begins while that
            // load runs already includes this listener.
            const int id = listeners->nextId++;
            listeners->entries.push_back({id, sink});
            // Gives the new listener the current list at once; the others are not sent a repeat.
            listeners->publish({sink});
            return [weak, id] {
                if (const std::shared_ptr<Listeners> current = weak.lock())
                    std::erase_if(current->entries, [id](const Listeners::Entry& entry) { return entry.id == id; });
            };
        });
}

QCoro::Task<void> FavoritesStore::refreshFavorites()
{
    // With nobody listening the query is skipped.
    if (m_listeners->entries.empty())
        co_return;
    // Copied before the wait, because listeners may come or go meanwhile and change the entries
    // vector.
    std::vector<StreamSink<QList<FavoriteRecord>>> sinks;
    for (const Listeners::Entry& entry : m_listeners->entries)
        sinks.push_back(entry.sink);
    QCoro::Task<QList<FavoriteRecord>> loading = loadFavorites();
    QCoro::Task<void> publishing = publishTo(std::move(loading), std::move(sinks));
    co_await std::move(publishing);
}

namespace {

// Touches display columns only. A title unstarred during the lookup keeps its mark, a row deleted
// meanwhile is not brought back as an INSERT would do, and the unchanged updated_at keeps
// settleFavorite from taking this for a newer change by the user.
auto snapshotWrite(UserDataScope scope, FavoriteRecord row, ContentSnapshot snapshot)
{
    return [scope, row, snapshot](Database& db) {
        Statement statement =
            db.cached("UPDATE favorites SET snapshot_title = ?1, snapshot_overview = ?2, snapshot_poster = ?3, "
                      "snapshot_backdrop = ?4, snapshot_rating = ?5, snapshot_year = ?6, snapshot_provider = ?7, "
                      "snapshot_media_type = ?8 WHERE account_id = ?9 AND profile_id = ?10 AND provider = ?11 AND "
                      "media_type = ?12 AND content_id = ?13");
        statement.bindAll(snapshot.title, snapshot.overview, snapshot.posterUrl, snapshot.backdropUrl, snapshot.rating,
                          snapshot.year, snapshot.provider, snapshot.mediaType, scope.accountId, scope.profileId,
                          row.provider, row.mediaType, row.contentId);
        statement.run();
    };
}

} // namespace

// Looks up one title and stores its display data. The scope is the one the row was read from, so a
// change of profile during the fetch cannot send the result to another profile. Failures are
// logged and end here, so one bad title does not stop the others in its batch.
QCoro::Task<void> FavoritesStore::enrichOne(UserDataScope scope, FavoriteRecord row, std::shared_ptr<TmdbClient> client,
                                            OstrelLocale language)
{
    try {
        // A series (or an episode's series) is read as a film record of its own kind; a bare id
        // takes that kind from the favourite, never from its provider.
        const bool series = row.mediaType == QLatin1String("tv") || row.mediaType == QLatin1String("episode");
        QCoro::Task<MovieDetails> fetching =
            client->fetchMovieDetails(row.contentId, language, series ? QStringLiteral("tv") : QStringLiteral("movie"));
        const MovieDetails details = co_await std::move(fetching);
        // A reply without a title would replace the stored snapshot with something worse, so the
        // row is left alone.
        if (details.title.trimmed().isEmpty())
            co_return;
        ContentSnapshot snapshot;
        snapshot.title = details.title;
        snapshot.provider = row.provider;
        // An episode's lookup returns its series, so the snapshot is labelled "tv" while the row's
        // own media type, part of its key, stays "episode".
        snapshot.mediaType = row.mediaType == QLatin1String("episode") ? QStringLiteral("tv") : row.mediaType;
        if (!details.overview.isEmpty())
            snapshot.overview = details.overview;
        snapshot.posterUrl = details.posterUrl;
        snapshot.backdropUrl = details.backdropUrl;
        snapshot.rating = details.rating;
        // The details carry no year of their own: the stored one stays.
        snapshot.year = row.snapshot.year;
        {
            // Taken only now, after the network call, so a slow lookup does not hold up the user's
            // toggles.
            const TurnChain::Turn turn = co_await enqueueUserDataWrite();
            QCoro::Task<void> writing = executor().run(snapshotWrite(scope, row, snapshot));
            co_await std::move(writing);
            QCoro::Task<void> refreshing = refreshFavorites();
            co_await std::move(refreshing);
        }
    } catch (...) {
        logEnrichmentFailure(std::current_exception());
    }
}

// The given records only choose which titles to look at; the stored rows decide whether a lookup
// is needed and supply the year that is kept.
QCoro::Task<void> FavoritesStore::enrichFavoriteSnapshots(QList<FavoriteRecord> records,
                                                          std::shared_ptr<TmdbClient> client, OstrelLocale language)
{
    const std::optional<UserDataScope> current = scope();
    if (!current || !client)
        co_return;
    QList<FavoriteRecord> due;
    try {
        QCoro::Task<QList<FavoriteRecord>> loading = loadFavorites();
        const QList<FavoriteRecord> favourites = co_await std::move(loading);
        QHash<QString, FavoriteRecord> byKey;
        for (const FavoriteRecord& favourite : favourites)
            byKey.insert(favoriteKeyText(favourite), favourite);
        // A title listed twice is looked up once.
        QSet<QString> done;
        for (const FavoriteRecord& record : records) {
            const QString key = favoriteKeyText(record);
            const auto found = byKey.constFind(key);
            if (found == byKey.constEnd() || !needsEnrichment(*found) || done.contains(key))
                continue;
            done.insert(key);
            due.append(*found);
        }
    } catch (...) {
        logEnrichmentFailure(std::current_exception());
        co_return;
    }
    constexpr int kAtOnce = 4;
    // With ten titles due, the batches are 0 to 3, 4 to 7 and 8 to 9; the inner loop's min cuts
    // the last one at 10 instead of 12.
    for (qsizetype first = 0; first < due.size(); first += kAtOnce) {
        // Each lookup starts when made: four run side by side, and the next four wait for them.
        std::vector<QCoro::Task<void>> batch;
        for (qsizetype i = first; i < std::min(due.size(), first + kAtOnce); ++i)
            batch.push_back(enrichOne(*current, due[i], client, language));
        // enrichOne catches its own errors, so a failed lookup does not end this loop before the
        // rest have been awaited.
        for (QCoro::Task<void>& lookup : batch)
            co_await std::move(lookup);
    }
}

QCoro::Task<void> FavoritesController::toggle(FavoriteRecord record) const
{
    // A shared owner in this coroutine's frame: the store lives until the toggle is done even if
    // the controller goes first.
    const std::shared_ptr<FavoritesStore> keep = m_store;
    QCoro::Task<void> toggling = keep->toggleFavoriteRow(std::move(record));
    co_await std::move(toggling);
}

namespace {

// Removes the account's rows in all of its profiles, pending ones included, so changes not yet
// sent are dropped too.
auto accountRowsDeleteFavorites(QString accountId)
{
    return [accountId](Database& db) { db.execute("DELETE FROM favorites WHERE account_id = ?1", accountId); };
}

} // namespace

// Takes the account as an argument and does not read the current scope, so it also works for an
// account that is no longer signed in.
QCoro::Task<void> FavoritesStore::deleteAccountFavorites(QString accountId)
{
    {
        const TurnChain::Turn turn = co_await enqueueUserDataWrite();
        QCoro::Task<void> deleting = executor().run(accountRowsDeleteFavorites(accountId));
        co_await std::move(deleting);
    }
    // Runs after the block has given back the write turn, so waiting writes need not wait for the
    // reload.
    co_await refreshFavorites();
}

namespace {

QString favoriteIdentityKey(const FavoriteRecord& record)
{
    // The zero character keeps the parts apart: without a separator "ab" + "c" and "a" + "bc"
    // would be the same key.
    return record.provider + QChar(0) + record.mediaType + QChar(0) + record.contentId;
}

// The server keeps no display data for an identity-only write: the stored row's is kept then.
void keepStoredDisplayData(FavoriteRecord& record, const FavoriteRecord& stored)
{
    if (!record.remoteId)
        record.remoteId = stored.remoteId;
    if (!record.createdAt)
        record.createdAt = stored.createdAt;
    // The snapshot is kept or replaced as a whole. A record with a real title keeps its own
    // snapshot, even where the stored one has a picture that it lacks.
    if (record.snapshot.title.isEmpty() || record.snapshot.title == record.contentId)
        record.snapshot = stored.snapshot;
}

// Makes the synced rows match the server's list and leaves local changes alone. With A and B
// synced and C marked for deletion, a list of B, C and D ends as B, C still marked, and D; A is
// gone because the list lacks it.
void replaceFavoriteRows(Database& db, const UserDataScope& scope, const QList<FavoriteRecord>& records)
{
    // Immediate takes SQLite's write lock at the start, so no other connection can change a row
    // between the read and the delete below.
    Transaction transaction(db, TransactionMode::Immediate);
    QSet<QString> unsent;
    QHash<QString, FavoriteRecord> synced;
    Statement stored =
        db.prepare(std::string("SELECT ") + kColumns + " FROM favorites WHERE account_id = ?1 AND profile_id = ?2");
    stored.bindAll(scope.accountId, scope.profileId);
    // The synced rows are kept in memory because the DELETE removes them before the server's
    // records, which may lack display data, are written.
    while (stored.step()) {
        FavoriteRecord row = favoriteFromRow(stored);
        if (row.syncState == SyncState::synced)
            synced.insert(favoriteIdentityKey(row), std::move(row));
        else
            unsent.insert(favoriteIdentityKey(row));
    }
    db.execute("DELETE FROM favorites WHERE account_id = ?1 AND profile_id = ?2 AND sync_state = ?3", scope.accountId,
               scope.profileId, enumName(SyncState::synced));
    for (FavoriteRecord record : records) {
        const QString key = favoriteIdentityKey(record);
        // A local change not yet pushed outranks the server's list; writing the record would lose
        // it.
        if (unsent.contains(key))
            continue;
        if (const auto before = synced.constFind(key); before != synced.constEnd())
            keepStoredDisplayData(record, *before);
        record.syncState = SyncState::synced;
        favoriteToRow(db, record, scope.accountId, scope.profileId);
    }
    transaction.commit();
}

auto profileFavoritesReplace(UserDataScope scope, QList<FavoriteRecord> records)
{
    return [scope, records](Database& db) { replaceFavoriteRows(db, scope, records); };
}

} // namespace

// The scope is read inside the turn, so the list goes to the profile that is current when the
// write runs.
QCoro::Task<void> FavoritesStore::replaceProfileFavorites(QList<FavoriteRecord> records)
{
    {
        const TurnChain::Turn turn = co_await enqueueUserDataWrite();
        const std::optional<UserDataScope> current = scope();
        if (!current)
            co_return;
        QCoro::Task<void> replacing = executor().run(profileFavoritesReplace(*current, std::move(records)));
        co_await std::move(replacing);
    }
    co_await refreshFavorites();
}

namespace {

void writeServerFavorite(Database& db, UserDataScope scope, FavoriteRecord record, bool deleted)
{
    Transaction transaction(db, TransactionMode::Immediate);
    Statement existing = db.cached(std::string("SELECT ") + kColumns +
                                   " FROM favorites WHERE account_id = ?1 AND profile_id = ?2 AND provider = ?3 AND "
                                   "media_type = ?4 AND content_id = ?5");
    existing.bindAll(scope.accountId, scope.profileId, record.provider, record.mediaType, record.contentId);
    std::optional<FavoriteRecord> stored;
    if (existing.step())
        stored = favoriteFromRow(existing);
    // The read stopped on its first row; the reset ends it before the same table is written and
    // the transaction commits.
    existing.reset();
    // The server already knows of this deletion, so the row goes at once and is not marked first.
    if (deleted) {
        db.execute("DELETE FROM favorites WHERE account_id = ?1 AND profile_id = ?2 AND provider = ?3 AND "
                   "media_type = ?4 AND content_id = ?5",
                   scope.accountId, scope.profileId, record.provider, record.mediaType, record.contentId);
    } else {
        if (stored)
            keepStoredDisplayData(record, *stored);
        // Neither side had a title. The content id stands in for it, which needsEnrichment treats
        // as missing, so a later lookup can fill it in.
        if (record.snapshot.title.isEmpty())
            record.snapshot.title = record.contentId;
        record.syncState = SyncState::synced;
        favoriteToRow(db, record, scope.accountId, scope.profileId);
    }
    transaction.commit();
}

// Closes the cycle that toggleStep began: once a push went through, a marked row is deleted and a
// changed row becomes synced. A row that is already synced, or no longer there, is left as it is.
void settleFavorite(Database& db, UserDataScope scope, QString provider, QString mediaType, QString contentId,
                    Micros writtenAt, Micros now)
{
    Statement row = db.cached("SELECT sync_state, updated_at FROM favorites WHERE account_id = ?1 AND profile_id = ?2 "
                              "AND provider = ?3 AND media_type = ?4 AND content_id = ?5");
    row.bindAll(scope.accountId, scope.profileId, provider, mediaType, contentId);
    if (!row.step())
        return;
    const SyncState state = readSyncState(row.get<std::optional<QString>>(0));
    const Micros updated = parseSyncTime(row.get<std::optional<QString>>(1).value_or(QString())).value_or(kSyncEpoch);
    row.reset();
    // writtenAt is the creation time of the pushed op. For a row changed at 1000 and an op made at
    // 1005 the push covers the row, and equal times count as covered too. If the user toggles
    // again at 2000, then 2000 > 1005 and the row stays pending.
    if (updated > writtenAt)
        return; // changed after the pushed write: its own write is on its way
    if (state == SyncState::pendingDelete)
        db.execute("DELETE FROM favorites WHERE account_id = ?1 AND profile_id = ?2 AND provider = ?3 AND "
                   "media_type = ?4 AND content_id = ?5",
                   scope.accountId, scope.profileId, provider, mediaType, contentId);
    else if (state == SyncState::pendingUpsert)
        db.execute("UPDATE favorites SET sync_state = ?1, last_pushed_at = ?2 WHERE account_id = ?3 AND "
                   "profile_id = ?4 AND provider = ?5 AND media_type = ?6 AND content_id = ?7",
                   enumName(SyncState::synced), formatSyncTime(now), scope.accountId, scope.profileId, provider,
                   mediaType, contentId);
}

void writeServerFavorites(Database& db, UserDataScope scope, std::vector<std::pair<FavoriteRecord, bool>> rows)
{
    Transaction transaction(db, TransactionMode::Immediate);
    for (auto& [record, deleted] : rows)
        writeServerFavorite(db, scope, std::move(record), deleted);
    transaction.commit();
}

void settleFavorites(Database& db, UserDataScope scope, std::vector<SyncOp> ops, Micros now)
{
    Transaction transaction(db, TransactionMode::Immediate);
    // The key has to come out as it was stored, or no row is found and the change stays pending.
    // Parts missing from the op get the defaults here, and a content id that is not held as text
    // is converted by syncPlainText.
    for (const SyncOp& op : ops)
        settleFavorite(db, scope, op.identity.text(u"provider").value_or(QStringLiteral("tmdb")),
                       op.identity.text(u"media_type").value_or(QStringLiteral("movie")),
                       op.identity.text(u"content_id").value_or(syncPlainText(op.identity.value(u"content_id"))),
                       op.createdAt, now);
    transaction.commit();
}

// Binds arguments by value to one of the functions above and yields a job that needs only the
// database. The job thus owns its data while it waits for the executor, and no lambda has to be
// written inside a coroutine.
template <typename Fn, typename... Args> auto favoritesJob(Fn fn, Args... args)
{
    return [fn, args...](Database& db) { return fn(db, args...); };
}

} // namespace

// Without a scope it returns from inside the block, so the refresh is skipped along with the
// write.
QCoro::Task<void> FavoritesStore::applyServerFavorite(FavoriteRecord record, bool deleted)
{
    {
        const TurnChain::Turn turn = co_await enqueueUserDataWrite();
        const std::optional<UserDataScope> current = scope();
        if (!current)
            co_return;
        co_await executor().run(favoritesJob(&writeServerFavorite, *current, std::move(record), deleted));
    }
    co_await refreshFavorites();
}

QCoro::Task<void> FavoritesStore::applyServerFavorites(std::vector<std::pair<FavoriteRecord, bool>> rows)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return;
    co_await executor().run(favoritesJob(&writeServerFavorites, *current, std::move(rows)));
}

QCoro::Task<void> FavoritesStore::settlePushedFavorites(std::vector<SyncOp> ops)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return;
    // The clock is read once, so the rows settled by one call share the same push time.
    co_await executor().run(favoritesJob(&settleFavorites, *current, std::move(ops), m_clock.now()));
}

QCoro::Task<void> FavoritesStore::settlePushedFavorite(QString provider, QString mediaType, QString contentId,
                                                       Micros writtenAt)
{
    const TurnChain::Turn turn = co_await enqueueUserDataWrite();
    const std::optional<UserDataScope> current = scope();
    if (!current)
        co_return;
    co_await executor().run(favoritesJob(&settleFavorite, *current, std::move(provider), std::move(mediaType),
                                         std::move(contentId), writtenAt, m_clock.now()));
}

// Builds ops anew from the rows still pending, so changes whose op was lost are sent after all.
// Each call makes new op ids, and without a scope the result is 0.
QCoro::Task<int> FavoritesStore::requeueUnsentFavorites()
{
    const QList<FavoriteRecord> rows = co_await loadAllFavorites();
    int queued = 0;
    for (const FavoriteRecord& row : rows) {
        if (row.syncState == SyncState::synced)
            continue;
        SyncOp op;
        op.opId = newSyncOpId();
        op.kind = SyncEntity::favorite;
        // Any state other than synced or marked for deletion is sent as a put.
        op.action = row.syncState == SyncState::pendingDelete ? SyncAction::delete_ : SyncAction::put;
        op.identity = favoriteSyncIdentity(row.provider, row.mediaType, row.contentId);
        // The row's own time, not the current one. If the row was changed at 500, the op settles
        // it because 500 is not later than 500; a toggle at 700, made while the ops are being
        // queued, is later than the op and stays pending.
        op.createdAt = row.updatedAt;
        op.deviceId = m_deviceId ? m_deviceId() : std::nullopt;
        if (m_queue)
            co_await m_queue(std::move(op));
        ++queued;
    }
    co_return queued;
}

} // namespace ostrel
