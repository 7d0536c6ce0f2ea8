// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "home/home_actions.h"

#include "account/account_session.h"
#include "launcher/playback_progress.h"
#include "playback/current_playback.h"
#include "playback/playback_leases.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"
#include "titles/title_analysis.h"

namespace ostrel {

PlaybackRequest localMovieRequest(const CatalogEntry& entry, const QString& contentId, const QString& sourceName,
                                  const QString& userAgent, const std::optional<QString>& posterUrl, bool keepsProgress)
{
    const QString title =
        stripTagBrackets(
            stripLeadingTags(entry.seriesTitle && !entry.seriesTitle->isEmpty() ? *entry.seriesTitle : entry.title))
            .trimmed();
    PlaybackRequest request;
    request.url = entry.streamUrl.value_or(QString());
    request.title = title;
    request.protocol = entry.protocol;
    request.headers = {{QStringLiteral("User-Agent"), userAgent}};
    request.candidateId = entry.id;
    request.sourceId = entry.sourceId;
    request.sourceName = sourceName;
    request.artworkUrl = posterUrl;
    ContentSnapshot snapshot;
    snapshot.title = title;
    snapshot.provider = QStringLiteral("local");
    snapshot.mediaType = QStringLiteral("movie");
    snapshot.posterUrl = posterUrl;
    snapshot.overview = QString();
    request.snapshot = snapshot;
    if (keepsProgress)
        request.progressKey = WatchProgressKey{QStringLiteral("local"), QStringLiteral("movie"), contentId, {}, {}};
    return request;
}

namespace {

// Every failure leaves the user on the home, without a message.
QCoro::Task<bool> startLocalMoviePlayback(StateContainer* container, CatalogItem item, CatalogEntry entry,
                                          HomeNavigation navigation)
{
    try {
        const SourceFetchOptions options = co_await container->future(sourceFetchOptionsHolder);
        std::optional<SourceRecord> record;
        if (const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder))
            record = co_await store->findSourceRecord(entry.sourceId);
        const bool keepsProgress = container->read(sessionHasProfile);
        PlaybackRequest request = localMovieRequest(entry, item.id, record ? record->name : entry.sourceId,
                                                    options.userAgent, item.posterUrl, keepsProgress);
        if (request.progressKey) {
            const std::shared_ptr<LauncherProgress> progress = container->read(launcherProgressSource);
            request.startPosition = co_await resumePositionOf(progress, *request.progressKey);
        }
        PlaybackSessionStart start;
        start.playbackKind = QStringLiteral("movie");
        start.sourceId = entry.sourceId;
        start.watchItemKey = playbackRequestKey(request);
        start.origin = QStringLiteral("home_local");
        co_await beginPlaybackSession(container, start);
        openPlaybackSession(*container, request);
        if (navigation.openPlayer)
            navigation.openPlayer();
        co_return true;
    } catch (...) {
    }
    co_return false;
}

} // namespace

QCoro::Task<void> openLocalHomeEntry(StateContainer* container, CatalogItem item, HomeNavigation navigation)
{
    if (item.id.startsWith(QLatin1String("local:"))) {
        std::optional<CatalogEntry> entry;
        try {
            if (const std::shared_ptr<SourceSearchIndexStore> store = container->read(sourceSearchIndexStoreSource))
                entry = co_await store->searchIndexEntryById(item.id.mid(6));
        } catch (...) {
        }
        if (entry && entry->mediaKind == MediaKind::movie && entry->streamUrl && !entry->streamUrl->isEmpty()) {
            co_await startLocalMoviePlayback(container, item, *entry, navigation);
            co_return;
        }
    }
    if (navigation.openDetails)
        navigation.openDetails(item);
}

} // namespace ostrel
