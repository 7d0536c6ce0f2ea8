// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The M3U source's operations over the playlist reader: testing a playlist, its live channels
// for the live pages (cached 300 s, one download for callers asking at once), and the imports
// of its live channels and of its films and episodes for the indexing worker.

#include "clock/clock.h"
#include "model/catalog_entry.h"
#include "model/live_channel_entry.h"
#include "sources/in_flight_call.h"
#include "sources/m3u/m3u_playlist.h"
#include "sources/source_fetch_options.h"
#include "sources/source_record.h"
#include "sources/source_validation_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace ostrel {

// What a test of a playlist counts.
struct M3uTestCounts {
    int liveCount = 0;
    std::optional<QString> guideUrl;
    bool hasVod = false; // at least one entry that is not live

    friend bool operator==(const M3uTestCounts&, const M3uTestCounts&) = default;
};

// Reads the whole playlist with a fresh state and counts it; the body of the "m3u-validate"
// worker.
QCoro::Task<M3uTestCounts> countM3uEntries(QUrl address, SourceFetchOptions options);

// Tests an M3U source: the playlist is read in the "m3u-validate" worker. Never fails: a failure
// is a result with its code (the M3U mapping: a refused link is "LINK_REJECTED").
QCoro::Task<SourceValidationResult> validateM3uSource(SourceConfig config, SourceFetchOptions options);

// The live channels of a whole playlist, in playlist order; the body of the "m3u-live-catalog"
// worker.
QCoro::Task<QList<LiveChannelEntry>> collectM3uLiveChannels(QUrl address, SourceFetchOptions options);

// The live lists of playlists, kept 300 s per (address, user agent, source id, source name).
// One per thread (the UI's source module holds one); touched only by that thread. Answers older
// than 300 s are not served but stay until a newer load replaces them.
class M3uLiveChannelCache {
public:
    static constexpr Millis kMaxAge{300000};

    explicit M3uLiveChannelCache(Clock& clock = Clock::system());
    M3uLiveChannelCache(const M3uLiveChannelCache&) = delete;
    M3uLiveChannelCache& operator=(const M3uLiveChannelCache&) = delete;

    // A cached list when at most 300 s old, else the load in flight for the key, else a new
    // load in the "m3u-live-catalog" worker. An invalid address is raised before any of that; a
    // failed load reaches every caller waiting on it and leaves nothing cached. The cache must
    // outlive the tasks it returns.
    QCoro::Task<QList<LiveChannelEntry>> cachedM3uLiveChannels(SourceConfig config, SourceFetchOptions options);

    static QString cacheKey(const QUrl& address, const SourceFetchOptions& options);
    int cachedCount() const { return int(m_lists.size()); }
    int inFlightCount() const { return int(m_loads.size()); }

private:
    struct CachedList {
        Micros fetchedAt{0};
        QList<LiveChannelEntry> channels;
    };

    QCoro::Task<QList<LiveChannelEntry>> loadM3uLiveChannels(QUrl address, SourceFetchOptions options, QString key);
    // Starts a load and keeps it as the one in flight for its key until it ends.
    std::shared_ptr<InFlightCall<QList<LiveChannelEntry>>> startLoad(QUrl address, SourceFetchOptions options,
                                                                     QString key);

    Clock& m_clock;
    std::map<QString, CachedList> m_lists;
    std::map<QString, std::shared_ptr<InFlightCall<QList<LiveChannelEntry>>>> m_loads;
};

// The module's live list: a copy of the cached one.
QCoro::Task<QList<LiveChannelEntry>> m3uLiveChannelList(M3uLiveChannelCache& cache, SourceConfig config,
                                                        SourceFetchOptions options);

template <typename Entry> using M3uBatchSink = std::function<QCoro::Task<void>(QList<Entry>)>;
// Takes a fraction 0..1.
using M3uProgressSink = std::function<void(double)>;

inline constexpr int kM3uImportBatchSize = 500;

// The live channels of the source's playlist, handed on in batches of 500 (each awaited) and a
// last smaller one. A failure passes to the caller; batches handed on stay handed on.
QCoro::Task<void> importM3uLiveChannels(SourceConfig config, SourceFetchOptions options,
                                        M3uBatchSink<LiveChannelEntry> onBatch, M3uProgressSink onProgress);

// The films and episodes of the source's playlist as search-index entries, in batches of 500.
// Answers how many of them gave no entry (a title that normalises to nothing), and how many
// entries had a line too long to read.
QCoro::Task<int> importM3uOnDemand(SourceConfig config, SourceFetchOptions options, M3uBatchSink<CatalogEntry> onBatch,
                                   M3uProgressSink onProgress, QString sourceId);

// The one-pass import of a playlist for an indexing job: live channels to onChannels, films and
// episodes to onEntries, each in batches of 500; at the end the remaining entries, then the
// remaining channels. Answers the skipped count as importM3uOnDemand does. Entries keep the id
// their address gives, shared or not: the indexing job's stores make them distinct.
QCoro::Task<int> importM3uCatalogue(SourceConfig config, SourceFetchOptions options,
                                    M3uBatchSink<CatalogEntry> onEntries, M3uBatchSink<LiveChannelEntry> onChannels,
                                    M3uProgressSink onProgress, QString sourceId);

} // namespace ostrel
