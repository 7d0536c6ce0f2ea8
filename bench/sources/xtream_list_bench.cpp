// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Streams a generated panel live list through the array splitter and the per-element decode,
// as the list worker does with a body arriving in 64 KiB chunks, and prints each figure beside
// its target: the rate, the peak memory for two list lengths (it must not grow with the list), and
// the whole way to channel entries against a parse of the whole body at once.
//   ostrel_sources_bench
#include "bench_report.h"
#include "sources/json_array_object_splitter.h"
#include "sources/xtream/xtream_catalog.h"
#include "sources/xtream/xtream_live_reader.h"
#include "support/fake_xtream_catalog.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;
using namespace ostrel::test;

namespace {

constexpr int kElements = 150000;
constexpr qsizetype kChunk = 64 * 1024;
constexpr double kTargetMBps = 300.0;
// Split, decode and mapping to channels against the peer's parse of the whole body at once.
constexpr double kTargetMappingRatio = 3.0;
// Peak growth allowed between the short and the long list: allocator noise, not the list.
constexpr double kPeakSlackMiB = 2.0;

// The list in 64 KiB chunks, made as they are needed, so that only one chunk exists at a time.
class ChunkedLiveList {
public:
    ChunkedLiveList(const FakeXtreamCatalog& catalog, int count)
        : m_catalog(catalog)
        , m_count(count)
    {
    }

    // The next chunk, or false at the end.
    bool next(QByteArray& chunk)
    {
        chunk.clear();
        if (m_index == 0 && !m_opened) {
            m_pending += '[';
            m_opened = true;
        }
        while (m_pending.size() < kChunk && m_index < m_count) {
            if (m_index > 0)
                m_pending += ',';
            m_catalog.appendLiveStream(m_pending, m_index++);
        }
        if (m_index == m_count && !m_closed) {
            m_pending += ']';
            m_closed = true;
        }
        if (m_pending.isEmpty())
            return false;
        const qsizetype take = std::min(kChunk, m_pending.size());
        chunk = m_pending.left(take);
        m_pending.remove(0, take);
        return true;
    }

private:
    const FakeXtreamCatalog& m_catalog;
    int m_count;
    int m_index = 0;
    bool m_opened = false;
    bool m_closed = false;
    QByteArray m_pending;
};

struct Pass {
    qint64 bytes = 0;
    qint64 objects = 0;
    qint64 checksum = 0;
    double seconds = 0;
    qsizetype bufferCapacity = 0;
};

JsonListLimits benchLimits()
{
    JsonListLimits limits;
    limits.maxTotalBytes = -1;
    limits.maxElements = 10'000'000;
    return limits;
}

// The consumer reads a field of each object, as a mapper would, then lets it go.
Pass splitChunks(const std::vector<QByteArray>& chunks)
{
    Pass pass;
    JsonArrayObjectSplitter splitter(
        [&pass](FlatJsonObject&& object) {
            ++pass.objects;
            pass.checksum += object.integer("stream_id").value_or(0);
        },
        benchLimits());
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& chunk : chunks) {
        splitter.feed(std::string_view(chunk.constData(), size_t(chunk.size())));
        pass.bytes += chunk.size();
    }
    pass.seconds = double(timer.nsecsElapsed()) / 1e9;
    pass.bufferCapacity = splitter.bufferCapacity();
    return pass;
}

// Split, decode and mapping to channel entries, as the live import does: each element's text
// mapped straight to its channel.
Pass splitAndMap(const std::vector<QByteArray>& chunks)
{
    Pass pass;
    const XtreamCategoryNames names{{QStringLiteral("1"), QStringLiteral("News")}};
    const XtreamLiveContext context{QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("user"),
                                    QStringLiteral("pass"), QStringLiteral("src"), QStringLiteral("Panel")};
    XtreamLiveStreamReader reader(names, context);
    JsonArrayObjectSplitter splitter(nullptr, benchLimits());
    const auto count = [&pass](const std::optional<LiveChannelEntry>& entry) {
        if (entry) {
            ++pass.objects;
            pass.checksum += entry->name.size() + entry->streamUrl.port();
        }
    };
    splitter.setElementSink([&](std::string_view element) { count(reader.read(element)); });
    splitter.setElementReader([&](std::string_view bytes) {
        std::optional<LiveChannelEntry> entry;
        const size_t taken = reader.readLeading(bytes, entry);
        count(entry);
        return taken;
    });
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& chunk : chunks) {
        splitter.feed(std::string_view(chunk.constData(), size_t(chunk.size())));
        pass.bytes += chunk.size();
    }
    pass.seconds = double(timer.nsecsElapsed()) / 1e9;
    return pass;
}

// The peer's way: the whole body in memory, parsed as one document, each object visited.
Pass peerParse(const QByteArray& body)
{
    Pass pass;
    QElapsedTimer timer;
    timer.start();
    const QJsonArray list = QJsonDocument::fromJson(body).array();
    for (const QJsonValue& value : list) {
        ++pass.objects;
        pass.checksum += value.toObject().value(QLatin1String("stream_id")).toInteger();
    }
    pass.seconds = double(timer.nsecsElapsed()) / 1e9;
    pass.bytes = body.size();
    return pass;
}

Pass splitGenerated(const FakeXtreamCatalog& catalog, int count)
{
    Pass pass;
    JsonArrayObjectSplitter splitter(
        [&pass](FlatJsonObject&& object) {
            ++pass.objects;
            pass.checksum += object.integer("stream_id").value_or(0);
        },
        benchLimits());
    ChunkedLiveList list(catalog, count);
    QByteArray chunk;
    while (list.next(chunk)) {
        splitter.feed(std::string_view(chunk.constData(), size_t(chunk.size())));
        pass.bytes += chunk.size();
    }
    pass.bufferCapacity = splitter.bufferCapacity();
    return pass;
}

} // namespace

int main()
{
#ifndef __OPTIMIZE__
    std::printf("built without optimisation: the rate below says little (build with -DCMAKE_BUILD_TYPE=Release)\n");
#endif
    FakeXtreamCatalogShape shape;
    shape.liveStreams = kElements;
    shape.liveCategories = 40;
    const FakeXtreamCatalog catalog(shape);

    // Memory first, on a fresh heap: the list generated chunk by chunk, so that any growth is
    // the splitter's own.
    const int lengths[] = {kElements / 10, kElements * 4};
    long peaks[2] = {};
    for (int i = 0; i < 2; ++i) {
        resetPeakRss();
        const long before = currentRssKiB();
        const Pass pass = splitGenerated(catalog, lengths[i]);
        peaks[i] = peakRssKiB() - before;
        std::printf("peak memory, %d elements (%.0f MB): %.2f MiB over the %.1f MiB before (element buffer %lld "
                    "bytes)\n",
                    lengths[i], double(pass.bytes) / 1e6, double(peaks[i]) / 1024.0, double(before) / 1024.0,
                    static_cast<long long>(pass.bufferCapacity));
        if (pass.objects != lengths[i])
            std::printf("  wrong count: %lld objects\n", static_cast<long long>(pass.objects));
    }
    const double growth = double(peaks[1] - peaks[0]) / 1024.0;
    std::printf("peak memory growth from %d to %d elements: %.2f MiB (target: independent of length, <= %.1f MiB) %s\n",
                lengths[0], lengths[1], growth, kPeakSlackMiB, verdict(growth <= kPeakSlackMiB));

    // Rate: the body already in memory, cut as the network would hand it over.
    std::vector<QByteArray> chunks;
    {
        ChunkedLiveList list(catalog, kElements);
        QByteArray chunk;
        while (list.next(chunk))
            chunks.push_back(chunk);
    }
    Pass best;
    for (int run = 0; run < 5; ++run) {
        const Pass pass = splitChunks(chunks);
        if (run == 0 || pass.seconds < best.seconds)
            best = pass;
    }
    const double megabytes = double(best.bytes) / 1e6;
    const double rate = megabytes / best.seconds;
    std::printf("list: %d live streams, %.1f MB in %zu chunks of %lld KiB\n", kElements, megabytes, chunks.size(),
                static_cast<long long>(kChunk / 1024));
    std::printf("split + decode: %lld objects in %.1f ms: %.0f MB/s (target >= %.0f MB/s) %s\n",
                static_cast<long long>(best.objects), best.seconds * 1000, rate, kTargetMBps,
                verdict(rate >= kTargetMBps && best.objects == kElements));

    // Mapping, against the peer's whole-document parse of the same body, best of five each.
    QByteArray body;
    for (const QByteArray& chunk : chunks)
        body += chunk;
    Pass mapped;
    Pass peer;
    for (int run = 0; run < 5; ++run) {
        const Pass m = splitAndMap(chunks);
        const Pass p = peerParse(body);
        if (run == 0 || m.seconds < mapped.seconds)
            mapped = m;
        if (run == 0 || p.seconds < peer.seconds)
            peer = p;
    }
    const double ratio = peer.seconds / mapped.seconds;
    std::printf("split + decode + mapping to channels: %lld channels in %.1f ms; the whole document parsed at once: "
                "%.1f ms; %.2fx its speed (target >= %.1fx) %s\n",
                static_cast<long long>(mapped.objects), mapped.seconds * 1000, peer.seconds * 1000, ratio,
                kTargetMappingRatio, verdict(ratio >= kTargetMappingRatio && mapped.objects == kElements));
    return 0;
}
