// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Two live HLS channels made by ffmpeg, Alpha (1) and Beta (2) in the group "News", listed by an
// M3U playlist, both served on 127.0.0.1 and indexed into a real live catalogue.

#include "sources/m3u/m3u_index.h"
#include "storage/catalog_state.h"
#include "storage/live_catalog_store.h"
#include "storage/source_search_index_store.h"

#include "support/fake_http_server.h"
#include "support/media_fixtures.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <QElapsedTimer>

namespace ostrel::test {

class LiveHlsPlaylist {
public:
    // Windows move faster than real time so that an open has its 4 s in hand sooner.
    static constexpr int kSlideMs = 250;
    // Long enough that a run never wraps around (a wrap jumps back in time).
    static constexpr int kSegments = 90;

    explicit LiveHlsPlaylist(SourceFetchOptions options)
        : catalog(std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path())))
        , search(SourceSearchIndexStore::fixedDirectory(dir.path()))
        , alpha(media, QStringLiteral("/alpha"), MediaFixtures::shared().hlsSegments(kSegments))
        , beta(media, QStringLiteral("/beta"), MediaFixtures::shared().hlsSegments(kSegments))
    {
        const QByteArray playlist = "#EXTM3U\n#EXTINF:-1 tvg-id=\"alpha\" tvg-chno=\"1\" group-title=\"News\",Alpha\n" +
                                    alpha.playlistUrl().toEncoded() +
                                    "\n#EXTINF:-1 tvg-id=\"beta\" tvg-chno=\"2\" group-title=\"News\",Beta\n" +
                                    beta.playlistUrl().toEncoded() + "\n";
        media.route("GET", QStringLiteral("/list.m3u"), FakeResponse::text(playlist));
        options.sourceId = sourceId;
        options.sourceName = QStringLiteral("Home playlist");
        test::waitFor(indexM3uCatalogue(&search, catalog.get(),
                                        {{QStringLiteral("m3uUrl"), media.url("/list.m3u").toString()}}, options,
                                        sourceId));
        channels = test::waitFor(catalog->liveChannelsOfGroup(QStringLiteral("News"), 10, {sourceId}));
    }

    // The channels stay live: their windows move on by one 1 s segment every kSlideMs. The
    // engine starts only with 4 s in hand, more than a window holds at its live edge.
    void slideWindows()
    {
        if (!m_sliding.isValid())
            m_sliding.start();
        while (m_sliding.elapsed() >= kSlideMs) {
            alpha.advance();
            beta.advance();
            m_sliding.restart();
        }
    }

    const QString sourceId = QStringLiteral("src-m");
    TempDir dir;
    FakeHttpServer media;
    std::shared_ptr<LiveCatalogStore> catalog;
    SourceSearchIndexStore search;
    HlsLiveStream alpha;
    HlsLiveStream beta;
    QList<LiveChannelEntry> channels; // Alpha (1), Beta (2)

private:
    QElapsedTimer m_sliding;
};

} // namespace ostrel::test
