// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/m3u/m3u_source.h"

#include "sources/distinct_entry_ids.h"
#include "sources/m3u/m3u_playlist_download.h"
#include "sources/source_errors.h"
#include "titles/search_index_row.h"
#include "worker/worker.h"

#include <QDateTime>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace ostrel {

namespace {

// Runs playlist readings for testing a source, listing its live channels and importing its
// entries. Each reading makes a shared state object, wraps it in a sink and awaits the download,
// which calls the sink with entries as they are parsed; the result is taken from that object
// afterwards. The test and the cached list run their reading in a worker, while the imports read
// in the calling coroutine and pass records through Batchers that need a flush once the download
// ends. The cache keeps finished lists and loads in flight under the same key.
QString orNull(const std::optional<QString>& value) { return value ? *value : QStringLiteral("null"); }

// Collects records into batches and hands each full one on, awaited.
template <typename Entry> class Batcher {
public:
    explicit Batcher(M3uBatchSink<Entry> sink)
        : m_sink(std::move(sink))
    {
        m_batch.reserve(kM3uImportBatchSize);
    }

    QCoro::Task<void> add(Entry entry)
    {
        m_batch.append(std::move(entry));
        // With batches of 500, 1200 entries go out as two full batches from here, and the last 200
        // wait for the import's own flush.
        if (m_batch.size() >= kM3uImportBatchSize)
            co_await flush();
    }
    // Used by add for a full batch and by the imports for the rest; an empty batch returns early,
    // so the sink is not called with an empty list.
    QCoro::Task<void> flush()
    {
        if (m_batch.isEmpty())
            co_return;
        // The batch is swapped out before the sink's task is awaited, so the member is empty again
        // while the sink works. The list swapped in has no capacity of its own, hence the second
        // reserve.
        QCoro::Task<void> handed = m_sink(std::exchange(m_batch, {}));
        m_batch.reserve(kM3uImportBatchSize);
        co_await std::move(handed);
    }

private:
    M3uBatchSink<Entry> m_sink;
    QList<Entry> m_batch;
};

// The jobs of the two workers. Only plain data crosses: the address as text and the options,
// copied into the job's own frame when it starts. (Plain functions, not coroutines: a lambda
// that captures and is itself a coroutine would leave its frame pointing at the capture.)
QCoro::Task<M3uTestCounts> countInWorker(QString address, SourceFetchOptions options)
{
    return runInWorker(QStringLiteral("m3u-validate"),
                       [address = std::move(address), options = std::move(options)](WorkerContext<NoProgress>&) {
                           // The coroutine takes both arguments by value, so its frame holds
                           // copies and does not depend on the captures.
                           return countM3uEntries(QUrl(address), options);
                       });
}

QCoro::Task<QList<LiveChannelEntry>> collectInWorker(QString address, SourceFetchOptions options)
{
    return runInWorker(QStringLiteral("m3u-live-catalog"),
                       [address = std::move(address), options = std::move(options)](WorkerContext<NoProgress>&) {
                           return collectM3uLiveChannels(QUrl(address), options);
                       });
}

// The same ids object has to serve a whole reading, since an id can only be told apart from those
// claimed through that object before.
LiveChannelEntry distinctChannel(LiveChannelEntry channel, DistinctEntryIds& ids)
{
    channel.id = ids.claim(channel.id);
    return channel;
}

void report(const M3uProgressSink& onProgress, double fraction)
{
    // The sink may be empty, and calling an empty std::function throws.
    if (onProgress)
        onProgress(fraction);
}

// Each reading's sink state is shared with the sink, so that no sink's frame reaches into the
// reading's locals.
QCoro::Task<void> countEntries(std::shared_ptr<M3uTestCounts> counts, QList<M3uEntry> entries)
{
    // Live entries are counted one by one; for the others a flag is enough, since the test only
    // asks whether there are any.
    for (const M3uEntry& entry : entries) {
        if (entry.kind == MediaKind::live)
            ++counts->liveCount;
        else
            counts->hasVod = true;
    }
    // Nothing here awaits; this statement is what makes the function a coroutine that can answer
    // with a task.
    co_return;
}

struct LiveCollection {
    QList<LiveChannelEntry> channels;
    // A copy of its own, because the reading moves the original into the download while the sink
    // still needs it for each channel.
    SourceFetchOptions options;
    DistinctEntryIds ids;
};

QCoro::Task<void> collectLiveEntries(std::shared_ptr<LiveCollection> collection, QList<M3uEntry> entries)
{
    for (const M3uEntry& entry : entries)
        if (entry.kind == MediaKind::live)
            collection->channels.append(
                distinctChannel(m3uChannelToLiveEntry(entry, collection->options), collection->ids));
    co_return;
}

struct LiveImport {
    LiveImport(M3uBatchSink<LiveChannelEntry> sink, SourceFetchOptions fetchOptions)
        : batches(std::move(sink))
        , options(std::move(fetchOptions))
    {
    }
    Batcher<LiveChannelEntry> batches;
    SourceFetchOptions options;
    DistinctEntryIds ids;
};

// The list is a by-value parameter and so lives in this coroutine's frame, which keeps the loop's
// references valid while a full batch is awaited.
QCoro::Task<void> importLiveEntries(std::shared_ptr<LiveImport> import, QList<M3uEntry> entries)
{
    for (const M3uEntry& entry : entries) {
        if (entry.kind != MediaKind::live)
            continue;
        co_await import->batches.add(distinctChannel(m3uChannelToLiveEntry(entry, import->options), import->ids));
    }
}

struct OnDemandImport {
    OnDemandImport(M3uBatchSink<CatalogEntry> sink, QString importedSourceId, QDateTime indexedAt)
        : batches(std::move(sink))
        , sourceId(std::move(importedSourceId))
        , lastIndexedAt(std::move(indexedAt))
    {
    }
    Batcher<CatalogEntry> batches;
    QString sourceId;
    QDateTime lastIndexedAt;
    DistinctEntryIds ids;
    // Counts only entries that are not live and gave no record; importM3uOnDemand adds the
    // parser's unreadable entries at the end.
    int skipped = 0;
};

QCoro::Task<void> importOnDemandEntries(std::shared_ptr<OnDemandImport> import, QList<M3uEntry> entries)
{
    for (const M3uEntry& entry : entries) {
        if (entry.kind == MediaKind::live)
            continue;
        std::optional<CatalogEntry> record = indexEntryFromM3u(entry, import->sourceId, import->lastIndexedAt);
        if (!record) {
            ++import->skipped;
            continue;
        }
        // Claimed only once a record exists, so a skipped entry takes no id away from a later one.
        record->id = import->ids.claim(record->id);
        co_await import->batches.add(std::move(*record));
    }
}

// The two batchers fill independently, so the order between channels and other entries is not
// kept: after 499 films and 500 channels the channels have gone out while the films still wait.
struct CatalogueImport {
    CatalogueImport(M3uBatchSink<CatalogEntry> onEntries, M3uBatchSink<LiveChannelEntry> onChannels,
                    SourceFetchOptions fetchOptions, QString importedSourceId, QDateTime indexedAt)
        : entries(std::move(onEntries))
        , channels(std::move(onChannels))
        , options(std::move(fetchOptions))
        , sourceId(std::move(importedSourceId))
        , now(std::move(indexedAt))
    {
    }
    Batcher<CatalogEntry> entries;
    Batcher<LiveChannelEntry> channels;
    SourceFetchOptions options;
    QString sourceId;
    QDateTime now;
    int skipped = 0;
};

// Ids shared by several entries are made distinct where they are staged (a set of every id of
// a large playlist would grow with it).
QCoro::Task<void> importCatalogueEntries(std::shared_ptr<CatalogueImport> import, QList<M3uEntry> read)
{
    for (const M3uEntry& entry : read) {
        if (entry.kind == MediaKind::live) {
            // Awaiting here holds back the rest of the playlist whenever a full batch is with the
            // consumer.
            co_await import->channels.add(m3uChannelToLiveEntry(entry, import->options));
            continue;
        }
        std::optional<CatalogEntry> record = indexEntryFromM3u(entry, import->sourceId, import->now);
        if (!record) {
            ++import->skipped;
            continue;
        }
        co_await import->entries.add(std::move(*record));
    }
}

// The sinks are made here, outside the coroutines that hand them on.
M3uEntrySink countingSink(std::shared_ptr<M3uTestCounts> counts)
{
    // The shared pointer is copied into the coroutine's parameter, so a running task keeps the
    // counts alive by itself, even without the sink.
    return [counts](QList<M3uEntry> entries) { return countEntries(counts, std::move(entries)); };
}

M3uEntrySink collectingSink(std::shared_ptr<LiveCollection> collection)
{
    return [collection](QList<M3uEntry> entries) { return collectLiveEntries(collection, std::move(entries)); };
}

M3uEntrySink liveImportSink(std::shared_ptr<LiveImport> import)
{
    return [import](QList<M3uEntry> entries) { return importLiveEntries(import, std::move(entries)); };
}

M3uEntrySink onDemandImportSink(std::shared_ptr<OnDemandImport> import)
{
    return [import](QList<M3uEntry> entries) { return importOnDemandEntries(import, std::move(entries)); };
}

M3uEntrySink catalogueImportSink(std::shared_ptr<CatalogueImport> import)
{
    return [import](QList<M3uEntry> read) { return importCatalogueEntries(import, std::move(read)); };
}

} // namespace

QCoro::Task<M3uTestCounts> countM3uEntries(QUrl address, SourceFetchOptions options)
{
    auto counts = std::make_shared<M3uTestCounts>();
    // Filled by the parser through the pointer handed on below; the guide address is read from it
    // only after the whole playlist has been read.
    M3uParseState state;
    co_await streamPlaylistEntries(std::move(address), std::move(options), &state, countingSink(counts));
    counts->guideUrl = state.headerGuideUrl;
    co_return std::as_const(*counts);
}

QCoro::Task<SourceValidationResult> validateM3uSource(SourceConfig config, SourceFetchOptions options)
{
    SourceValidationResult result;
    // A value of blanks alone counts as missing, and no worker is started for it.
    if (config.value(QStringLiteral("m3uUrl")).trimmed().isEmpty()) {
        result.message = QStringLiteral("Missing `m3uUrl`.");
        result.errorCode = QStringLiteral("INVALID_SOURCE");
        co_return result;
    }
    std::exception_ptr failure;
    try {
        // The address is checked inside the try block, so a refused one becomes a result with a
        // code like any other failure. It crosses to the worker fully encoded and is parsed again
        // there.
        QCoro::Task<M3uTestCounts> job =
            countInWorker(validatedPlaylistUri(config).toString(QUrl::FullyEncoded), options);
        const M3uTestCounts counts = co_await std::move(job);
        // One live channel or one other entry is enough. A playlist with a guide address but no
        // entries is reported as empty, still with that address in the result.
        result.ok = counts.liveCount >= 1 || counts.hasVod;
        if (!result.ok) {
            result.message = QStringLiteral("Empty playlist.");
            result.errorCode = QStringLiteral("EMPTY_PLAYLIST");
        }
        result.channelCount = counts.liveCount;
        result.hasVod = counts.hasVod;
        result.guideUrl = counts.guideUrl;
    } catch (...) {
        // Only kept here; the result is built from it after the handler.
        failure = std::current_exception();
    }
    if (failure) {
        // Starts again from a blank result, so that a failure carries its message and code and no
        // counts.
        result = SourceValidationResult{};
        result.message = sourceErrorMessage(failure);
        result.errorCode = m3uSourceErrorCode(failure);
    }
    co_return result;
}

QCoro::Task<QList<LiveChannelEntry>> collectM3uLiveChannels(QUrl address, SourceFetchOptions options)
{
    auto collection = std::make_shared<LiveCollection>();
    // Copied before the next statements move the options into the download; each channel is built
    // with this copy.
    collection->options = options;
    M3uParseState state;
    co_await streamPlaylistEntries(std::move(address), std::move(options), &state, collectingSink(collection));
    // A copy, since the sink shares the collection and the list is not this function's alone to
    // move from.
    co_return std::as_const(collection->channels);
}

M3uLiveChannelCache::M3uLiveChannelCache(Clock& clock)
    : m_clock(clock)
{
}

QString M3uLiveChannelCache::cacheKey(const QUrl& address, const SourceFetchOptions& options)
{
    // Joins the four parts with bars, so one address read with two user agents, or for two
    // sources, is kept twice. Without a source id and name the key ends in "|null|null".
    return QStringList{address.toString(QUrl::FullyEncoded), options.userAgent, orNull(options.sourceId),
                       orNull(options.sourceName)}
        .join(QLatin1Char('|'));
}

QCoro::Task<QList<LiveChannelEntry>> M3uLiveChannelCache::cachedM3uLiveChannels(SourceConfig config,
                                                                                SourceFetchOptions options)
{
    QUrl address = validatedPlaylistUri(config);
    const QString key = cacheKey(address, options);
    // A list exactly 300 s old is still served; one a millisecond older is passed over, and the
    // call joins or starts a load.
    if (const auto cached = m_lists.find(key);
        cached != m_lists.end() && m_clock.now() - cached->second.fetchedAt <= kMaxAge)
        co_return std::as_const(cached->second.channels); // a copy: the cache keeps its list

    std::shared_ptr<InFlightCall<QList<LiveChannelEntry>>> call;
    // Nothing is awaited between this lookup and startLoad storing its call, so a second caller on
    // this thread finds the unfinished load instead of starting another.
    if (const auto running = m_loads.find(key); running != m_loads.end()) {
        call = running->second;
    } else {
        call = startLoad(std::move(address), options, key);
    }
    QCoro::Task<QList<LiveChannelEntry>> joined = InFlightCall<QList<LiveChannelEntry>>::join(call);
    co_return co_await std::move(joined);
}

std::shared_ptr<InFlightCall<QList<LiveChannelEntry>>>
M3uLiveChannelCache::startLoad(QUrl address, SourceFetchOptions options, QString key)
{
    QCoro::Task<QList<LiveChannelEntry>> load = loadM3uLiveChannels(std::move(address), std::move(options), key);
    // The callback takes the call out of the map when the load ends, whether it succeeded or
    // failed, so the next caller past the cache starts afresh.
    auto call = InFlightCall<QList<LiveChannelEntry>>::start(std::move(load), [this, key] { m_loads.erase(key); });
    // A load already over has no ending left to remove it: stored now, it would stay under its key
    // and later callers would join it instead of loading anew.
    if (!call->isDone())
        m_loads[key] = call;
    return call;
}

QCoro::Task<QList<LiveChannelEntry>> M3uLiveChannelCache::loadM3uLiveChannels(QUrl address, SourceFetchOptions options,
                                                                              QString key)
{
    QCoro::Task<QList<LiveChannelEntry>> job = collectInWorker(address.toString(QUrl::FullyEncoded), options);
    QList<LiveChannelEntry> channels = co_await std::move(job);
    // Reached only when the worker succeeded, so a failed load leaves an older list as it was. The
    // age counts from the end of the load: after a download of 40 s the list still has its full
    // 300 s.
    m_lists[key] = CachedList{m_clock.now(), channels};
    co_return channels;
}

QCoro::Task<QList<LiveChannelEntry>> m3uLiveChannelList(M3uLiveChannelCache& cache, SourceConfig config,
                                                        SourceFetchOptions options)
{
    return cache.cachedM3uLiveChannels(std::move(config), std::move(options));
}

QCoro::Task<void> importM3uLiveChannels(SourceConfig config, SourceFetchOptions options,
                                        M3uBatchSink<LiveChannelEntry> onBatch, M3uProgressSink onProgress)
{
    // Progress has just two steps: this one before the download and 1.0 once the last batch has
    // been taken. A failure leaves it at 0.08.
    report(onProgress, 0.08);
    auto import = std::make_shared<LiveImport>(std::move(onBatch), options);
    // No state is passed, so entries with unreadable lines are not reported by this import, unlike
    // by the two below.
    co_await streamM3uEntries(std::move(config), std::move(options), liveImportSink(import));
    // Hands on what no full batch took: of 620 channels, the last 120.
    co_await import->batches.flush();
    report(onProgress, 1.0);
}

QCoro::Task<int> importM3uOnDemand(SourceConfig config, SourceFetchOptions options, M3uBatchSink<CatalogEntry> onBatch,
                                   M3uProgressSink onProgress, QString sourceId)
{
    report(onProgress, 0.08);
    // The time is taken once, before the download, so all entries of one import carry the same
    // indexing time.
    auto import =
        std::make_shared<OnDemandImport>(std::move(onBatch), std::move(sourceId), QDateTime::currentDateTimeUtc());
    // Held here rather than left to streamM3uEntries, because its count of unreadable entries is
    // needed after the read.
    M3uParseState state;
    co_await streamM3uEntries(std::move(config), std::move(options), onDemandImportSink(import), &state);
    co_await import->batches.flush();
    report(onProgress, 1.0);
    // An entry with a line too long to read is one the import skipped too.
    co_return import->skipped + state.unreadableEntries;
}

QCoro::Task<int> importM3uCatalogue(SourceConfig config, SourceFetchOptions options,
                                    M3uBatchSink<CatalogEntry> onEntries, M3uBatchSink<LiveChannelEntry> onChannels,
                                    M3uProgressSink onProgress, QString sourceId)
{
    report(onProgress, 0.08);
    auto import = std::make_shared<CatalogueImport>(std::move(onEntries), std::move(onChannels), options,
                                                    std::move(sourceId), QDateTime::currentDateTimeUtc());
    M3uParseState state;
    co_await streamM3uEntries(std::move(config), std::move(options), catalogueImportSink(import), &state);
    // Each batcher needs its own flush. A failed read throws past both, so records still waiting
    // are dropped and only full batches have gone out.
    co_await import->entries.flush();
    co_await import->channels.flush();
    report(onProgress, 1.0);
    // Three entries without a record and two with unreadable lines answer 5.
    co_return import->skipped + state.unreadableEntries;
}

} // namespace ostrel
