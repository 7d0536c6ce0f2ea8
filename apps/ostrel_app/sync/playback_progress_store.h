// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/turn_chain.h"
#include "clock/clock.h"
#include "core/core_enums.h"
#include "model/playback_request.h"
#include "sync/sync_op_queue.h"
#include "sync/user_data_file.h"
#include "sync/user_data_records.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

class Database;
class SqliteExecutor;
class TmdbClient;

// "<provider>|<media type>|<content id>|<season>|<episode>", an absent number written empty.
QString episodeIdentityKey(const WatchProgressKey& key);

// What one progress report writes.
struct ProgressWrite {
    bool completed = false;
    WatchProgressKey key;
    std::optional<QString> candidateId;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    Micros position{0};
    ContentSnapshot snapshot;
    std::optional<Micros> duration;
    // The viewer just jumped back.
    bool rewound = false;
};

// The row a report makes of the stored one, or none when the stored row stays: a position
// never moves back by itself (only a jump back of more than 30 s moves it), and a finished
// title becomes unfinished only when watched again from early on.
std::optional<WatchProgressRecord> mergeWatchProgress(const std::optional<WatchProgressRecord>& stored,
                                                      const ProgressWrite& write, Micros now);

// Whether `offered` would show a title better than `stored`: a usable title where the stored
// one is empty or the id, artwork where it has none, an overview where it has none.
bool snapshotIsBetter(const ContentSnapshot& stored, const ContentSnapshot& offered, const QString& contentId);

// The row to keep when the server's copy of a key arrives beside the local one: the newer
// generation wins (a local one stays to be sent again); within a generation an unsent local row
// that is further on or finished stays, else the furthest position wins. The server's copy
// keeps the better display data and the local last source where it has none.
WatchProgressRecord mergeProgressRow(const std::optional<WatchProgressRecord>& local,
                                     const WatchProgressRecord& remote);

// The next episode to keep ready after one was finished.
struct NextEpisodeEntry {
    WatchProgressKey key;
    ContentSnapshot snapshot;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    std::optional<QString> candidateId;

    friend bool operator==(const NextEpisodeEntry&, const NextEpisodeEntry&) = default;
};

// A finished episode.
struct WatchProgressUpdate {
    WatchProgressKey key;
    ContentSnapshot snapshot;
    QString language;
    Micros position{0};
    std::optional<Micros> duration;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    std::optional<QString> candidateId;
    std::optional<NextEpisodeEntry> next;
};

// How far each film and episode has been watched, per account and profile, in the table
// "playback_progress" of the user-data database. Writes run one at a time in call order (a
// failed one does not stop the next); each local change is queued for sync as a progress op.
class PlaybackProgressStore : public UserDataStore {
public:
    using ScopeGetter = std::function<std::optional<UserDataScope>()>;
    using DeviceIdGetter = std::function<std::optional<QString>()>;
    // The season and episode after a key's, in a language; for a finished episode without a
    // queued next one.
    using NextCoordinatesFinder =
        std::function<QCoro::Task<std::optional<std::pair<int, int>>>(WatchProgressKey, QString language)>;

    PlaybackProgressStore(QString databasePath, ScopeGetter scope, SyncOpQueueCallback queue, DeviceIdGetter deviceId,
                          Clock& clock);
    ~PlaybackProgressStore();
    PlaybackProgressStore(const PlaybackProgressStore&) = delete;
    PlaybackProgressStore& operator=(const PlaybackProgressStore&) = delete;

    // Called after each write that changed a row (the views of a title's progress reload), while
    // `owner` lives: a closed page's listener is dropped instead of piling up for the run.
    void addChangeListener(QObject* owner, std::function<void()> listener);
    int changeListenerCount() const { return int(m_listeners.size()); }

    std::optional<UserDataScope> scope() const;

    QCoro::Task<std::optional<WatchProgressRecord>> findProgress(WatchProgressKey key);
    QCoro::Task<QList<WatchProgressRecord>> loadProgressForTitle(QString provider, QString mediaType,
                                                                 QString contentId);
    // Whether the title keeps a row that is not waiting for its deletion; false without a scope.
    QCoro::Task<bool> hasWatchProgress(QString provider, QString mediaType, QString contentId);

    // The unfinished titles of the profile, the latest watched first, at most 24.
    QCoro::Task<QList<WatchProgressRecord>> loadContinueWatching();

    QCoro::Task<void> savePlaybackProgress(ProgressWrite write);
    QCoro::Task<void> removeWatchProgress(WatchProgressKey key);
    // Every row of the title (each episode of a series) waits for its deletion, in one
    // transaction, and one delete is queued per row, so the server drops each row it holds.
    // Answers how many rows went.
    QCoro::Task<int> clearTitleProgress(QString provider, QString mediaType, QString contentId);
    // The row starts again at 0, unfinished, in a new generation so that it wins over the older
    // copies of other devices. False without a row.
    QCoro::Task<bool> restartFromStart(WatchProgressKey key);
    // The profile's list as the server sent it at `sentAt`, in one transaction: each row merged
    // with the local one (mergeProgressRow), except over a local row waiting for deletion; local
    // rows the list lacks go, unless unsent or changed after `sentAt`.
    QCoro::Task<void> mergeServerProgress(QList<WatchProgressRecord> records, Micros sentAt);
    // Fills in the display data of unfinished rows that have too little of it (no title, the id
    // as title, or no poster, backdrop nor overview) from the metadata client, a series (and its
    // episodes) from the series details: four lookups at a time, a title once per call. Only the
    // display data changes. A failed lookup is logged and skipped.
    QCoro::Task<void> enrichProgressSnapshots(QList<WatchProgressRecord> records, std::shared_ptr<TmdbClient> client,
                                              OstrelLocale language);

    // Closes the connection once the write under way is done; the next call opens the file
    // again (afresh when it was deleted meanwhile).
    // The signed-in profile's progress becomes the server's, in step: rows with an unsent local
    // change stay as they are, every other row takes the server's copy or goes.
    QCoro::Task<void> replaceProfileProgress(QList<WatchProgressRecord> records);
    // Deletes every row of the account, all its profiles (the sign-out wipe); behind the writes
    // already queued.
    QCoro::Task<void> deleteAccountProgress(QString accountId);

    // The server's copy of one row, as sync pulls it: merged over the stored row (whose display
    // data stays when the server has none) and stored synced, or removed. Behind the writes queued.
    QCoro::Task<void> applyServerProgress(WatchProgressRecord record, bool deleted);
    // The server took the write made at `writtenAt`: the row, unless changed since, is synced,
    // or removed when it waited for deletion.
    // Queues a progress op again for every row of the scope with an unsent change, made at the
    // time of that change; answers how many. Queueing coalesces, so doing it twice is harmless.
    QCoro::Task<int> requeueUnsentProgress();
    QCoro::Task<void> settlePushedProgress(WatchProgressKey key, Micros writtenAt);
    // Several of each at once, in one transaction and one change notice.
    QCoro::Task<void> applyServerProgressRows(std::vector<std::pair<WatchProgressRecord, bool>> rows);
    QCoro::Task<void> settlePushedProgressRows(std::vector<std::pair<WatchProgressKey, Micros>> keys);
    QCoro::Task<void> closeDatabase() override;

private:
    // Every write of this store goes through here: it starts once the store's earlier writes
    // have ended, whatever their outcome, and holds the next ones until the turn is dropped.
    QCoro::Task<TurnChain::Turn> enqueueUserDataWrite() { return m_writes.enter(); }
    SqliteExecutor& executor();
    QCoro::Task<void> saveStep(UserDataScope scope, ProgressWrite write);
    QCoro::Task<void> removeStep(UserDataScope scope, WatchProgressKey key);
    QCoro::Task<std::optional<WatchProgressRecord>> find(UserDataScope scope, WatchProgressKey key);
    QCoro::Task<QList<WatchProgressRecord>> loadTitle(UserDataScope scope, QString provider, QString mediaType,
                                                      QString contentId);
    QCoro::Task<void> queueProgressOp(WatchProgressRecord record, SyncAction action,
                                      std::optional<Micros> madeAt = std::nullopt);
    void refreshContinueWatching();
    QCoro::Task<void> enrichTitle(UserDataScope scope, WatchProgressRecord record, std::shared_ptr<TmdbClient> client,
                                  OstrelLocale language);

    ScopeGetter m_scope;
    SyncOpQueueCallback m_queue;
    DeviceIdGetter m_deviceId;
    Clock& m_clock;
    std::function<Database()> m_opener;
    std::unique_ptr<SqliteExecutor> m_executor;
    TurnChain m_writes;
    struct ChangeListener {
        QPointer<QObject> owner;
        std::function<void()> call;
    };
    std::vector<ChangeListener> m_listeners;
};

} // namespace ostrel
