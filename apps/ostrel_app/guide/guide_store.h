// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/single_flight.h"
#include "clock/clock.h"
#include "core/app_error.h"
#include "guide/guide_status.h"
#include "guide/guide_types.h"
#include "storage/catalog_store_base.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class AppErrorReporter;
class HttpClient;
// The matching's per-guide channel index and candidate cache; defined with the matching, kept
// here so that one eviction clears every cache of a guide.
struct GuideChannelIndex;
struct GuideMatchCandidates;

inline constexpr int kGuideSchemaVersion = 4;
inline constexpr const char* kGuideStoreFolderName = "ostrel_epg";
inline constexpr const char* kGuideDatabaseFileName = "epg.db";
// Rows written by one statement while a snapshot is written.
inline constexpr int kGuideInsertBatchSize = 500;
inline constexpr int kGuideChannelHitLimit = 50;

struct GuideStoreSettings {
    std::chrono::milliseconds networkTimeout{20'000};
    std::chrono::seconds lookBack{7 * 24 * 60 * 60};
    std::chrono::seconds lookAhead{7 * 24 * 60 * 60};
    std::chrono::seconds staleAge = kGuideStaleAge;
    qsizetype maxProgrammes = 500'000;
};

// A guide without any channel is never stored; the snapshot stays as it was.
class EpgEmptySnapshotException : public AppError {
public:
    EpgEmptySnapshotException();
};

// One epg_channels row as the matching reads it: display names joined by "\n".
struct GuideChannelRow {
    QString channelId;
    QString displayNames;

    friend bool operator==(const GuideChannelRow&, const GuideChannelRow&) = default;
};

// One answer of the guide-channel search.
struct GuideChannelHit {
    QString guideId;
    QString channelId;
    QString label; // the first display name, else the channel id

    friend bool operator==(const GuideChannelHit&, const GuideChannelHit&) = default;
};

// Builds a guide's channel index from its rows (in a background worker).
using GuideChannelIndexBuilder =
    std::function<QCoro::Task<std::shared_ptr<const GuideChannelIndex>>(QList<GuideChannelRow> rows)>;

// The address as epg_meta keeps it: without user info, credential path segments or query values
// other than the action, type and output.
QString storedGuideAddress(const QString& address);

// Schema steps on a connection: the store's, a worker's, a test's.
namespace guide_schema {
void create(Database& db);
// Opens (creating or upgrading) the file for the store: WAL, synchronous NORMAL, busy time-out.
Database openForStore(const QString& path);
// Opens it for a background writer: only the busy time-out is set.
Database openForWorker(const QString& path);
} // namespace guide_schema

// Replaces the guide's snapshot with this one, in one transaction on a connection of its own:
// meta, channels (repeated ids merged), programmes, and the guide's channel matches, which
// pointed into the old snapshot. Any failure rolls everything back, so the old snapshot stays
// whole; a guide without channels throws EpgEmptySnapshotException before the file is opened.
// Blocking: runs on the background worker that read the guide.
void storeParsedGuide(const QString& databasePath, const QString& sourceAddress, const QString& guideId,
                      const ParsedGuide& guide);

// The app's one store of the guide database: per guide its last good snapshot of channels and
// programmes, one status row and the channel matches, plus the in-memory caches the refresh,
// matching and now/next share. Background workers write snapshots on connections of their own.
class GuideStore : public CatalogStoreBase {
public:
    struct Options {
        // The app's shared client; a client of the store's own when none.
        std::shared_ptr<HttpClient> http;
        // Told when the application-support folder cannot be found.
        AppErrorReporter* reporter = nullptr;
        // The system clock when none.
        Clock* clock = nullptr;
        // The folder that holds "ostrel_epg"; the application-support folder when none.
        DirectoryProvider supportDirectory;
        // The timers of the downloads' time limit; the system scheduler when none.
        Scheduler* scheduler = nullptr;
    };

    GuideStore();
    explicit GuideStore(Options options);
    ~GuideStore() override;

    const GuideStoreSettings& settings() const { return m_settings; }
    HttpClient& http() const { return *m_http; }
    Clock& clock() const { return *m_clock; }
    Scheduler& scheduler() const { return *m_scheduler; }

    // Opens the database when needed and answers its path (workers open the same file).
    QCoro::Task<QString> openGuideDatabase();
    // The store's connection, for the reads of the matching and now/next.
    QCoro::Task<SqliteExecutor*> guideDatabase() { return database(); }

    // Notes a failed download; the stored snapshot is not touched.
    QCoro::Task<void> recordGuideFailure(QString guideId, QString error, std::chrono::microseconds attemptTime);
    // Forgets the guide's caches and deletes its meta, channels, programmes and matches.
    QCoro::Task<void> deleteGuideData(QString guideId);
    // Deletes every stored guide whose id is not kept.
    QCoro::Task<void> pruneGuidesExcept(QSet<QString> keepIds);
    // Empties the caches, closes and forgets the database and deletes the guide folder.
    QCoro::Task<void> resetGuideStore();

    // The time of the stored snapshot, UTC; none without one.
    QCoro::Task<std::optional<std::chrono::microseconds>> guideUpdatedAt(QString guideId);
    QCoro::Task<std::optional<GuideMetaRow>> guideMetaRow(QString guideId);
    QCoro::Task<GuideStatus> guideStatus(QString guideId);
    // One status per id, in the order asked.
    QCoro::Task<QList<GuideStatus>> guideStatusesByIds(QStringList guideIds);
    QCoro::Task<QList<GuideChannelRow>> guideChannelRows(QString guideId);
    // The guide's channel index from the cache, else read and built (one load at a time; a
    // second caller joins the pending load).
    QCoro::Task<std::shared_ptr<const GuideChannelIndex>> loadGuideChannels(QString guideId,
                                                                            GuideChannelIndexBuilder build);
    // At most 50 channels of the guides whose id or a name holds the normalised query.
    QCoro::Task<QList<GuideChannelHit>> guideChannelsByIds(QStringList guideIds, QString query);

    // Caches by guide id.
    void evictGuideCaches(const QString& guideId);
    std::optional<std::chrono::microseconds> cachedUpdatedAt(const QString& guideId) const;
    void cacheUpdatedAt(const QString& guideId, std::chrono::microseconds updatedAt);
    std::optional<qint64> cachedDroppedCount(const QString& guideId) const;
    void cacheDroppedCount(const QString& guideId, std::optional<qint64> dropped);
    std::shared_ptr<const GuideChannelIndex> cachedChannelIndex(const QString& guideId) const;
    void cacheChannelIndex(const QString& guideId, std::shared_ptr<const GuideChannelIndex> index);
    void dropChannelIndex(const QString& guideId);
    std::shared_ptr<GuideMatchCandidates> matchCandidates(const QString& guideId) const;
    void setMatchCandidates(const QString& guideId, std::shared_ptr<GuideMatchCandidates> candidates);
    void dropMatchCandidates(const QString& guideId);
    // Serialises guide downloads: `co_await store.downloadTurn().acquire(); ... release();`.
    AsyncLock& downloadTurn() { return m_downloadTurn; }

private:
    // Not a coroutine: the lifetime check would take its closure's copy for a reference parameter
    // of loadGuideChannels().
    QCoro::Task<std::shared_ptr<const GuideChannelIndex>> joinChannelIndexLoad(QString guideId,
                                                                               GuideChannelIndexBuilder build);
    QCoro::Task<std::shared_ptr<const GuideChannelIndex>> buildChannelIndex(QString guideId,
                                                                            GuideChannelIndexBuilder build);
    void clearCaches();

    GuideStoreSettings m_settings;
    std::shared_ptr<HttpClient> m_http;
    AppErrorReporter* m_reporter = nullptr;
    Clock* m_clock = nullptr;
    Scheduler* m_scheduler = nullptr;
    DirectoryProvider m_supportDirectory;
    QHash<QString, std::chrono::microseconds> m_updatedAt;
    QHash<QString, qint64> m_droppedCounts;
    QHash<QString, std::shared_ptr<const GuideChannelIndex>> m_channelIndexes;
    SingleFlight<std::shared_ptr<const GuideChannelIndex>, QString> m_indexLoads;
    QHash<QString, std::shared_ptr<GuideMatchCandidates>> m_matchCandidates;
    AsyncLock m_indexTurn;
    AsyncLock m_downloadTurn;
    // Bumped by a reset: an index load that started before it does not fill the new caches.
    quint64 m_generation = 0;
};

} // namespace ostrel
