// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_modules.h"

#include "sources/flat_json_object.h"
#include "sources/xtream/xtream_catalog.h"
#include "titles/title_ranking.h"
#include "worker/worker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace ostrel {

XtreamSourceModule::XtreamSourceModule(std::shared_ptr<HttpClient> http, Clock& clock, Scheduler& scheduler)
    : m_http(std::move(http))
    , m_context(clock, scheduler)
{
}

SourceKindDescriptor XtreamSourceModule::descriptor() const
{
    return {SourceKind::xtream(), QStringLiteral("Xtream"), QString(), {}};
}

QCoro::Task<QList<LiveChannelEntry>> XtreamSourceModule::liveChannelList(SourceConfig config,
                                                                         SourceFetchOptions options)
{
    return xtreamLiveChannelList(*this, std::move(config), std::move(options));
}

QCoro::Task<SourceValidationResult> XtreamSourceModule::test(SourceConfig config, SourceFetchOptions options)
{
    return validateXtreamSource(std::move(config), std::move(options), &m_context, m_http);
}

QCoro::Task<void> XtreamSourceModule::importLiveChannels(SourceConfig config, SourceFetchOptions options,
                                                         LiveBatchSink onBatch, ProgressSink onProgress)
{
    return importXtreamLiveChannels({m_context, m_http}, std::move(config), std::move(options), std::move(onBatch),
                                    std::move(onProgress));
}

QCoro::Task<int> XtreamSourceModule::importOnDemand(SourceConfig config, SourceFetchOptions options,
                                                    EntryBatchSink onBatch, ProgressSink onProgress, QString sourceId)
{
    return importXtreamOnDemand({m_context, m_http}, std::move(config), std::move(options), std::move(onBatch),
                                std::move(onProgress), std::move(sourceId));
}

M3uSourceModule::M3uSourceModule(Clock& clock)
    : m_cache(clock)
{
}

SourceKindDescriptor M3uSourceModule::descriptor() const
{
    return {SourceKind::m3u(), QStringLiteral("M3U"), QString(), {}};
}

QCoro::Task<QList<LiveChannelEntry>> M3uSourceModule::liveChannelList(SourceConfig config, SourceFetchOptions options)
{
    return m3uLiveChannelList(m_cache, std::move(config), std::move(options));
}

QCoro::Task<SourceValidationResult> M3uSourceModule::test(SourceConfig config, SourceFetchOptions options)
{
    return validateM3uSource(std::move(config), std::move(options));
}

QCoro::Task<void> M3uSourceModule::importLiveChannels(SourceConfig config, SourceFetchOptions options,
                                                      LiveBatchSink onBatch, ProgressSink onProgress)
{
    return importM3uLiveChannels(std::move(config), std::move(options), std::move(onBatch), std::move(onProgress));
}

QCoro::Task<int> M3uSourceModule::importOnDemand(SourceConfig config, SourceFetchOptions options,
                                                 EntryBatchSink onBatch, ProgressSink onProgress, QString sourceId)
{
    return importM3uOnDemand(std::move(config), std::move(options), std::move(onBatch), std::move(onProgress),
                             std::move(sourceId));
}

namespace {

struct ClientCloser {
    XtreamClient* client;
    ~ClientCloser() { closeXtreamClient(*client); }
};

// Only plain lists cross into the worker. (A plain function: the lambda's captures must not
// belong to a coroutine frame.)
QCoro::Task<QList<LiveChannelEntry>> sortInWorker(FlatJsonObjectList streams, FlatJsonObjectList categories,
                                                  XtreamLiveContext context)
{
    return runInWorker(QString(), [streams = std::move(streams), categories = std::move(categories),
                                   context = std::move(context)](WorkerContext<NoProgress>&) {
        return buildXtreamLiveCatalog(streams, categories, context);
    });
}

QCoro::Task<QList<LiveChannelEntry>> liveChannelsOf(std::unique_ptr<XtreamClient> client, SourceFetchOptions options)
{
    ClientCloser closer{client.get()};
    QCoro::Task<FlatJsonObjectList> streamsRequest = client->fetchLiveStreamsList(true);
    FlatJsonObjectList streams = co_await std::move(streamsRequest);
    QCoro::Task<FlatJsonObjectList> categoriesRequest = client->fetchLiveCategories();
    FlatJsonObjectList categories = co_await std::move(categoriesRequest);
    XtreamLiveContext context{client->baseUrl(), client->username(), client->password(), options.sourceId,
                              options.sourceName};
    QCoro::Task<QList<LiveChannelEntry>> sorted =
        sortInWorker(std::move(streams), std::move(categories), std::move(context));
    co_return co_await std::move(sorted);
}

QCoro::Task<QList<CatalogEntry>> noEntries() { co_return QList<CatalogEntry>{}; }

QCoro::Task<QList<CatalogEntry>> rowsOf(QCoro::Task<CatalogSearchResult<CatalogEntry>> search)
{
    CatalogSearchResult<CatalogEntry> found = co_await std::move(search);
    co_return std::move(found.rows);
}

QCoro::Task<QList<CatalogEntry>> episodesOf(std::unique_ptr<XtreamClient> client, FlatJsonObject series,
                                            QString sourceId)
{
    std::exception_ptr failure;
    QList<CatalogEntry> episodes;
    try {
        QCoro::Task<QList<CatalogEntry>> fetching =
            fetchXtreamEpisodes(client.get(), std::move(series), QDateTime::currentDateTimeUtc(), sourceId);
        episodes = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    closeXtreamClient(*client);
    if (failure)
        std::rethrow_exception(failure);
    co_return episodes;
}

} // namespace

// The module is only read here, before anything is awaited: the tasks keep what they need.
QCoro::Task<QList<LiveChannelEntry>> xtreamLiveChannelList(XtreamSourceModule& module, SourceConfig config,
                                                           SourceFetchOptions options)
{
    std::unique_ptr<XtreamClient> client = createXtreamClient(config, options, module.context(), module.http());
    return liveChannelsOf(std::move(client), std::move(options));
}

bool isIptvModule(const std::shared_ptr<SourceModule>& module)
{
    return module &&
           (module->moduleClass() == SourceModuleClass::xtream || module->moduleClass() == SourceModuleClass::m3u);
}

bool hasIptvModule(const SourceModulesByKind& modules, const SourceRecord& record)
{
    return isIptvModule(moduleForSourceRecord(modules, record));
}

std::optional<QString> numericIdAfterLastColon(const QString& contentId)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QStringList parts = contentId.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    const QString last = parts.last().trimmed();
    if (!digits.match(last).hasMatch())
        return std::nullopt;
    return last;
}

// Not coroutines: the store's own tasks keep what they need, the store is only called here.
QCoro::Task<QList<CatalogEntry>> findSeriesByTmdbId(SourceSearchIndexStore& store, QStringList sourceIds,
                                                    QString tmdbId)
{
    if (sourceIds.isEmpty())
        return noEntries();
    SearchIndexFilter filter;
    filter.kind = MediaKind::series;
    filter.tmdbId = tmdbId;
    return store.querySearchIndexEntries(32, std::move(sourceIds), filter);
}

QCoro::Task<QList<CatalogEntry>> findSeriesByImdbId(SourceSearchIndexStore& store, QString imdbId,
                                                    QStringList sourceIds)
{
    if (sourceIds.isEmpty())
        return noEntries();
    SearchIndexFilter filter;
    filter.kind = MediaKind::series;
    filter.imdbId = imdbId;
    return store.querySearchIndexEntries(32, std::move(sourceIds), filter);
}

QCoro::Task<QList<CatalogEntry>> searchSeriesByTitle(SourceSearchIndexStore& store, QStringList variants,
                                                     QStringList sourceIds)
{
    if (sourceIds.isEmpty())
        return noEntries();
    return rowsOf(store.searchIndexByTitle(64, MediaKind::series, std::move(variants), std::move(sourceIds)));
}

QList<CatalogEntry> rankSeriesMatches(const QList<CatalogEntry>& candidates, const QStringList& variants)
{
    struct Scored {
        int score;
        qsizetype order;
    };
    std::vector<Scored> scored;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        int best = 0;
        for (const QString& variant : variants)
            best = std::max(best, titleMatchScore(candidates[i].searchTextNormalized, variant));
        if (best >= 1)
            scored.push_back({best, i});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    QList<CatalogEntry> out;
    for (std::size_t i = 0; i < scored.size() && i < 3; ++i)
        out.append(candidates[scored[i].order]);
    return out;
}

QCoro::Task<QList<CatalogEntry>> fetchXtreamSeriesEpisodes(XtreamSourceModule& module, SourceConfig config,
                                                           SourceFetchOptions options, QString sourceId,
                                                           qint64 seriesId, QString name,
                                                           std::optional<QString> externalId)
{
    QJsonObject series{{QStringLiteral("series_id"), seriesId}, {QStringLiteral("name"), name}};
    if (externalId)
        series.insert(QStringLiteral("tmdb"), *externalId);
    const QByteArray json = QJsonDocument(series).toJson(QJsonDocument::Compact);
    std::optional<FlatJsonObject> flat = FlatJsonObject::parse(std::string_view(json.constData(), json.size()));
    std::unique_ptr<XtreamClient> client = createXtreamClient(config, options, module.context(), module.http());
    return episodesOf(std::move(client), std::move(*flat), std::move(sourceId));
}

SourceModuleList buildIptvSourceModules(std::shared_ptr<HttpClient> http)
{
    return {std::make_shared<XtreamSourceModule>(std::move(http)), std::make_shared<M3uSourceModule>()};
}

} // namespace ostrel
