// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/turn_chain.h"
#include "clock/clock.h"
#include "model/playback_request.h"
#include "state/stream.h"
#include "sync/sync_op_queue.h"
#include "sync/user_data_file.h"
#include "sync/user_data_records.h"
#include "titles/tmdb_client.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

class Database;
class SqliteExecutor;
class Statement;

// A copy with the same remote id, identity and creation time, and the given values.
FavoriteRecord copyFavoriteRecordWith(const FavoriteRecord& record, ContentSnapshot snapshot, SyncState syncState,
                                      std::optional<Micros> updatedAt = std::nullopt,
                                      std::optional<std::optional<Micros>> lastPushedAt = std::nullopt);

// A row of "favorites" read by the store's column list, and its insert-or-replace.
FavoriteRecord favoriteFromRow(const Statement& row);
void favoriteToRow(Database& db, const FavoriteRecord& record, const QString& accountId, const QString& profileId);

// The titles a profile marked as favourites, in the table "favorites" of the user-data file.
// A toggle keeps its sync state through offline use (a removal stays as a row pending deletion
// until the server has it) and queues a favourite op; writes run one at a time in call order.
// Without a signed-in account and chosen profile every read is empty and nothing is written.
class FavoritesStore : public UserDataStore {
public:
    using ScopeGetter = std::function<std::optional<UserDataScope>()>;
    using DeviceIdGetter = std::function<std::optional<QString>()>;

    FavoritesStore(QString databasePath, ScopeGetter scope, SyncOpQueueCallback queue, DeviceIdGetter deviceId,
                   Clock& clock);
    ~FavoritesStore();
    FavoritesStore(const FavoritesStore&) = delete;
    FavoritesStore& operator=(const FavoritesStore&) = delete;

    std::optional<UserDataScope> scope() const;

    // The scope's favourites not pending deletion, newest change first.
    QCoro::Task<QList<FavoriteRecord>> loadFavorites();
    // Every row of the scope, pending deletions included, newest change first.
    QCoro::Task<QList<FavoriteRecord>> loadAllFavorites();
    QCoro::Task<bool> isFavorite(QString contentId, QString mediaType, QString provider);
    // The title's row in any sync state.
    QCoro::Task<std::optional<FavoriteRecord>> findFavorite(QString provider, QString mediaType, QString contentId);

    // Adds the record's title (a missing row, or one pending deletion, becomes pendingUpsert
    // with the record's snapshot) or takes it out (pendingDelete); then the list is published
    // again and the favourite op queued.
    QCoro::Task<void> toggleFavoriteRow(FavoriteRecord record);

    // The favourites list: the current rows on listening, then again after each change.
    Stream<QList<FavoriteRecord>> favoritesChanges() const;
    // Publishes the list to the current listeners, if any.
    QCoro::Task<void> refreshFavorites();

    // Fills in the display data of listed favourites that have too little of it (no title, the
    // id as title, or neither poster nor backdrop) from the metadata client's film details, four
    // lookups at a time; a title once per call, live channels never. Only the snapshot changes,
    // not the sync state or update time. A failed lookup is logged and skipped.
    QCoro::Task<void> enrichFavoriteSnapshots(QList<FavoriteRecord> records, std::shared_ptr<TmdbClient> client,
                                              OstrelLocale language);

    // Closes the connection once the write under way is done; the next call opens the file
    // again (afresh when it was deleted meanwhile).
    // The signed-in profile's list becomes the server's, in step: rows with an unsent local change
    // stay as they are, every other row takes the server's copy or goes. Nothing without a scope.
    QCoro::Task<void> replaceProfileFavorites(QList<FavoriteRecord> records);
    // Deletes every row of the account, all its profiles (the sign-out wipe); behind the writes
    // already queued.
    QCoro::Task<void> deleteAccountFavorites(QString accountId);

    // The server's copy of one favourite, as sync pulls it: stored synced (keeping the display
    // data already here when the server has none), or removed. Behind the writes queued.
    QCoro::Task<void> applyServerFavorite(FavoriteRecord record, bool deleted);
    // The server took the write made at `writtenAt`: the row, unless changed since, is synced,
    // or removed when it waited for deletion.
    // Queues a favourite op again for every row of the scope with an unsent change, made at the
    // time of that change; answers how many. Queueing coalesces, so doing it twice is harmless.
    QCoro::Task<int> requeueUnsentFavorites();
    // Several at once, in one transaction; the list is published by refreshFavorites.
    QCoro::Task<void> applyServerFavorites(std::vector<std::pair<FavoriteRecord, bool>> rows);
    // settlePushedFavorite for each favourite op, in one transaction.
    QCoro::Task<void> settlePushedFavorites(std::vector<SyncOp> ops);
    QCoro::Task<void> settlePushedFavorite(QString provider, QString mediaType, QString contentId, Micros writtenAt);
    QCoro::Task<void> closeDatabase() override;

private:
    // Every write of this store goes through here: it starts once the store's earlier writes
    // have ended, whatever their outcome, and holds the next ones until the turn is dropped.
    QCoro::Task<TurnChain::Turn> enqueueUserDataWrite() { return m_writes.enter(); }
    struct Listeners;
    SqliteExecutor& executor();
    QCoro::Task<std::optional<FavoriteRecord>> find(UserDataScope scope, QString provider, QString mediaType,
                                                    QString contentId);
    QCoro::Task<void> toggleStep(UserDataScope scope, FavoriteRecord record);
    QCoro::Task<void> queueFavoriteOp(FavoriteRecord record, SyncAction action);
    QCoro::Task<void> enrichOne(UserDataScope scope, FavoriteRecord row, std::shared_ptr<TmdbClient> client,
                                OstrelLocale language);

    ScopeGetter m_scope;
    SyncOpQueueCallback m_queue;
    DeviceIdGetter m_deviceId;
    Clock& m_clock;
    std::function<Database()> m_opener;
    std::unique_ptr<SqliteExecutor> m_executor;
    TurnChain m_writes;
    std::shared_ptr<Listeners> m_listeners;
};

// What screens add favourites through: the app's one favourites store.
class FavoritesController {
public:
    explicit FavoritesController(std::shared_ptr<FavoritesStore> store)
        : m_store(std::move(store))
    {
    }

    const std::shared_ptr<FavoritesStore>& store() const { return m_store; }
    // The store's toggle; the store stays alive until the write is done.
    QCoro::Task<void> toggle(FavoriteRecord record) const;

    friend bool operator==(const FavoritesController&, const FavoritesController&) = default;

private:
    std::shared_ptr<FavoritesStore> m_store;
};

} // namespace ostrel
