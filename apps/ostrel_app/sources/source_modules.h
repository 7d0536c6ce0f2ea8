// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The Xtream and M3U source modules behind the common module interface, and the look-ups over
// the search index that episode indexing and stream discovery use.

#include "clock/clock.h"
#include "sources/m3u/m3u_source.h"
#include "sources/source_module.h"
#include "sources/xtream/xtream_client.h"
#include "storage/source_search_index_store.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace ostrel {

class HttpClient;

// Xtream-style panels. Holds the thread's client context (list cache, requests in flight);
// without an HTTP client each XtreamClient makes its own (the form the indexing job uses).
// Calls run on the thread that made the module.
class XtreamSourceModule final : public SourceModule {
public:
    explicit XtreamSourceModule(std::shared_ptr<HttpClient> http = nullptr, Clock& clock = Clock::system(),
                                Scheduler& scheduler = Scheduler::system());

    SourceKindDescriptor descriptor() const override;
    SourceModuleClass moduleClass() const override { return SourceModuleClass::xtream; }

    QCoro::Task<QList<LiveChannelEntry>> liveChannelList(SourceConfig config, SourceFetchOptions options) override;
    QCoro::Task<SourceValidationResult> test(SourceConfig config, SourceFetchOptions options) override;
    QCoro::Task<void> importLiveChannels(SourceConfig config, SourceFetchOptions options, LiveBatchSink onBatch,
                                         ProgressSink onProgress) override;
    QCoro::Task<int> importOnDemand(SourceConfig config, SourceFetchOptions options, EntryBatchSink onBatch,
                                    ProgressSink onProgress, QString sourceId) override;

    XtreamClientContext& context() { return m_context; }
    const std::shared_ptr<HttpClient>& http() const { return m_http; }

private:
    std::shared_ptr<HttpClient> m_http;
    XtreamClientContext m_context;
};

// M3U playlists. Holds the thread's live-list cache (300 s).
class M3uSourceModule final : public SourceModule {
public:
    explicit M3uSourceModule(Clock& clock = Clock::system());

    SourceKindDescriptor descriptor() const override;
    SourceModuleClass moduleClass() const override { return SourceModuleClass::m3u; }

    QCoro::Task<QList<LiveChannelEntry>> liveChannelList(SourceConfig config, SourceFetchOptions options) override;
    QCoro::Task<SourceValidationResult> test(SourceConfig config, SourceFetchOptions options) override;
    QCoro::Task<void> importLiveChannels(SourceConfig config, SourceFetchOptions options, LiveBatchSink onBatch,
                                         ProgressSink onProgress) override;
    QCoro::Task<int> importOnDemand(SourceConfig config, SourceFetchOptions options, EntryBatchSink onBatch,
                                    ProgressSink onProgress, QString sourceId) override;

private:
    M3uLiveChannelCache m_cache;
};

// The Xtream live list: the streams (cached 120 s), then the categories, mapped and sorted in a
// short-lived background worker.
QCoro::Task<QList<LiveChannelEntry>> xtreamLiveChannelList(XtreamSourceModule& module, SourceConfig config,
                                                           SourceFetchOptions options);

// Whether the module is the Xtream or the M3U module (the only ones that list and import).
bool isIptvModule(const std::shared_ptr<SourceModule>& module);
// Whether the record's kind has the Xtream or the M3U module.
bool hasIptvModule(const SourceModulesByKind& modules, const SourceRecord& record);

// "word:603" gives "603"; an id without ":" or whose last part is not all digits gives none.
std::optional<QString> numericIdAfterLastColon(const QString& contentId);

// Series of the given sources by external id (at most 32) or by title (at most 64); an empty
// source list asks nothing.
QCoro::Task<QList<CatalogEntry>> findSeriesByTmdbId(SourceSearchIndexStore& store, QStringList sourceIds,
                                                    QString tmdbId);
QCoro::Task<QList<CatalogEntry>> findSeriesByImdbId(SourceSearchIndexStore& store, QString imdbId,
                                                    QStringList sourceIds);
QCoro::Task<QList<CatalogEntry>> searchSeriesByTitle(SourceSearchIndexStore& store, QStringList variants,
                                                     QStringList sourceIds);
// The candidates scoring at least 1 against one of the variants, best first, at most 3.
QList<CatalogEntry> rankSeriesMatches(const QList<CatalogEntry>& candidates, const QStringList& variants);

// One series' episode rows of an Xtream source, for the index; the external id is its TMDB id,
// else its IMDb id. Failures are raised.
QCoro::Task<QList<CatalogEntry>> fetchXtreamSeriesEpisodes(XtreamSourceModule& module, SourceConfig config,
                                                           SourceFetchOptions options, QString sourceId,
                                                           qint64 seriesId, QString name,
                                                           std::optional<QString> externalId);

// The app's module list: Xtream and M3U over the app's HTTP client.
SourceModuleList buildIptvSourceModules(std::shared_ptr<HttpClient> http);

} // namespace ostrel
