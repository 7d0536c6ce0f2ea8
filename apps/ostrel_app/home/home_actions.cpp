// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "home/home_actions.h"

#include "account/account_session.h"
#include "addons/candidate_ranking.h"
#include "addons/stream_discovery.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "episodes/episode_streams.h"
#include "home/home_model.h"
#include "launcher/playback_progress.h"
#include "launcher/player_launcher.h"
#include "playback/current_playback.h"
#include "playback/playback_leases.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"
#include "titles/title_analysis.h"

#include <algorithm>

namespace ostrel {

// Turns a title chosen on the home into a running playback, or into a details page when nothing
// can be played. A local title, a continue card and the featured film each lead to one
// PlaybackRequest, which startHomePlayback takes through the session, the current request and the
// player, in that order. The latter two search for streams first, rank them in bestCandidateOf and
// mark the title in playbackBusyId while they look. The work runs in coroutines that may outlive
// the screen, so navigation is followed only after isShown() has been asked again.
PlaybackRequest localMovieRequest(const CatalogEntry& entry, const QString& contentId, const QString& sourceName,
                                  const QString& userAgent, const std::optional<QString>& posterUrl, bool keepsProgress)
{
    // A series title that is set and not empty wins over the entry's own, the same choice
    // catalogItemFromLocalEntry makes, so card and player show the same name.
    const QString title =
        stripReleaseTags(entry.seriesTitle && !entry.seriesTitle->isEmpty() ? *entry.seriesTitle : entry.title);
    PlaybackRequest request;
    // A missing stream becomes an empty address here; openLocalHomeEntry lets only entries with a
    // non-empty one come this far.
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
    // The content id is the card's full id, "local:" included, so the same film finds its position
    // again. Without a key, startLocalMoviePlayback looks up no position.
    if (keepsProgress)
        request.progressKey = WatchProgressKey{QStringLiteral("local"), QStringLiteral("movie"), contentId, {}, {}};
    return request;
}

namespace {

// The lease, then the player; a start the server refuses (the account plays elsewhere, say) is
// reported and shown, and the player stays closed.
QCoro::Task<void> startHomePlayback(StateContainer* container, PlaybackRequest request, PlaybackSessionStart session,
                                    QString provider, HomeNavigation navigation)
{
    // Kept beyond the handler, since the reports and the dialog below all need the same exception.
    std::exception_ptr failure;
    try {
        co_await beginPlaybackSession(container, session);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportPlaybackBootstrapFailure(*container, failure);
        // A container may hold no AppServices; the bootstrap failure above has been reported even
        // then.
        if (container->allServices().has<AppServices>()) {
            AppErrorReport report;
            report.fingerprint = {QStringLiteral("playback"), session.playbackKind, provider};
            report.tags = {{QStringLiteral("error_origin"), QStringLiteral("playback")},
                           {QStringLiteral("playback_kind"), session.playbackKind}};
            if (!provider.isEmpty())
                report.tags.insert(QStringLiteral("content_provider"), provider);
            report.message = QStringLiteral("Movie playback bootstrap failed");
            container->services<AppServices>().reporter.reportAppError(failure, report);
        }
        // Only the dialog depends on the screen: the reports have gone out even if the user has
        // moved on.
        if (navigation.isShown() && navigation.showFailure)
            navigation.showFailure(failure);
        co_return;
    }
    // The request has to be current before the player opens on it. This step does not ask
    // isShown(), so a user who left meanwhile misses only the page change.
    openPlaybackSession(*container, request);
    if (navigation.isShown() && navigation.openPlayer)
        navigation.openPlayer();
}

// Every failure before the lease leaves the user on the home, without a message.
QCoro::Task<void> startLocalMoviePlayback(StateContainer* container, CatalogItem item, CatalogEntry entry,
                                          QString origin, HomeNavigation navigation)
{
    // Filled inside the try block; every way out of that block without a request returns, so it
    // can be dereferenced below.
    std::optional<PlaybackRequest> request;
    try {
        const SourceFetchOptions options = co_await container->future(sourceFetchOptionsHolder);
        // Stays empty when there is no store or the source is unknown; the source's id then stands
        // in for its name.
        std::optional<SourceRecord> record;
        if (const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder))
            record = co_await store->findSourceRecord(entry.sourceId);
        if (!navigation.isShown())
            co_return;
        const bool keepsProgress = container->read(sessionHasProfile);
        request = localMovieRequest(entry, item.id, record ? record->name : entry.sourceId, options.userAgent,
                                    item.posterUrl, keepsProgress);
        // A key exists only when a profile is chosen; without one there is no saved position to
        // ask for.
        if (request->progressKey) {
            const std::shared_ptr<LauncherProgress> progress = container->read(launcherProgressSource);
            request->startPosition = co_await resumePositionOf(progress, *request->progressKey);
        }
    } catch (...) {
        co_return;
    }
    // Cleared only once a request is ready, so the early returns above leave the queue as it was.
    clearPlaybackQueue(*container);
    PlaybackSessionStart start;
    start.playbackKind = QStringLiteral("movie");
    start.sourceId = entry.sourceId;
    start.watchItemKey = playbackRequestKey(*request);
    start.origin = origin;
    co_await startHomePlayback(container, *request, start, QStringLiteral("local"), navigation);
}

} // namespace

// The tests run from the strongest reason down: a failed search wins over everything, then an
// entry that names no last source can only be "no_candidate". A source that is switched off counts
// as gone: last source "a" with "a" listed but inactive gives "source_missing", with "a" active
// "no_candidate".
QString resumeFailureReason(const ContinueWatchingEntry& entry, bool timedOut, const SourceRecordList& sources)
{
    if (timedOut)
        return QStringLiteral("resolve_failed");
    const std::optional<QString>& last = entry.progress.lastSourceId;
    if (!last || last->isEmpty())
        return QStringLiteral("no_candidate");
    const bool present = std::any_of(sources.begin(), sources.end(), [&last](const SourceRecord& source) {
        return source.id == *last && source.isActive;
    });
    return present ? QStringLiteral("no_candidate") : QStringLiteral("source_missing");
}

namespace {

// One limit for continue cards and the featured film; the header's comments promise 8 s for both,
// so they change together with this value.
constexpr Millis kResumeDiscoveryLimit{8000};

// The first of the found streams after the user's ranking rules; none when nothing was found.
QCoro::Task<std::optional<PlaybackCandidate>> bestCandidateOf(StateContainer* container,
                                                              std::optional<StreamDiscoveryResult> found)
{
    // The groups are flattened in the order they were found; which source a stream came from
    // matters again only through the ranking.
    QList<PlaybackCandidate> candidates;
    if (found)
        for (const SourceCandidateGroup& group : found->groups)
            candidates += group.candidates;
    if (candidates.isEmpty())
        co_return std::nullopt;
    // Held as a shared pointer, so the environment stays alive across the two waits below even if
    // its holder is rebuilt.
    const std::shared_ptr<const StreamDiscoveryEnvironment> env = container->read(streamDiscoveryEnvironment);
    std::optional<LocalSettings> settings;
    // Settings that cannot be read cost the user's preferences, not the playback: ranking goes on
    // without them.
    try {
        settings = co_await container->future(settingsState);
    } catch (...) {
    }
    // Likewise an unreadable source list leaves this empty instead of ending the search.
    SourceRecordList sources;
    try {
        sources = co_await container->future(sourceListState);
    } catch (...) {
    }
    const RankedCandidates ranked = rankCandidates(candidates, env ? env->connectivity() : QStringList(),
                                                   env ? env->appLanguage() : QStringLiteral("en"), settings, sources,
                                                   env ? env->surface() : std::nullopt);
    co_return firstCandidate(ranked);
}

// Searches by episode or by film, depending on the progress key's media type rather than the
// snapshot's. An episode key that lacks its season or episode number gives no candidate without
// any search, which sends the caller to the details page; the check also has to come before the
// two numbers are dereferenced.
QCoro::Task<std::optional<PlaybackCandidate>> resolveContinueCandidate(StateContainer* container,
                                                                       ContinueWatchingEntry entry)
{
    const WatchProgressKey key = entry.progress.key;
    const bool episode = key.mediaType == QLatin1String("episode");
    if (episode && (!key.seasonNumber || !key.episodeNumber))
        co_return std::nullopt;
    std::optional<StreamDiscoveryResult> found;
    if (episode)
        found = co_await awaitCompleteDiscovery(
            container,
            EpisodeStreamQuery{entry.contentId, entry.snapshot.title, *key.seasonNumber, *key.episodeNumber, {}},
            kResumeDiscoveryLimit);
    else
        found = co_await awaitCompleteDiscovery(container, MovieStreamQuery{entry.contentId, entry.snapshot.title},
                                                kResumeDiscoveryLimit);
    co_return co_await bestCandidateOf(container, found);
}

// Releases the busy mark only if it still names this title. If card A is searching and the user
// starts B, the mark holds B; when A ends, B's mark must stay.
void clearBusy(StateContainer* container, const QString& contentId)
{
    ValueNotifier<QString>& busy = container->notifier(playbackBusyId);
    if (busy.state() == contentId)
        busy.setState(QString());
}

// Builds the request for a stream that has been found and starts it at the saved position. The
// arguments are copies, because the coroutine goes on using them after its waits, when the
// caller's own objects may be gone.
QCoro::Task<void> playResumed(StateContainer* container, ContinueWatchingEntry entry, PlaybackCandidate candidate,
                              HomeNavigation navigation)
{
    const WatchProgressKey key = entry.progress.key;
    const bool episode = key.mediaType == QLatin1String("episode");
    PlaybackRequest request = requestFromCandidate(candidate);
    const std::shared_ptr<LauncherProgress> progress = container->read(launcherProgressSource);
    const std::optional<Micros> start = co_await resumePositionOf(progress, key);
    ContentSnapshot snapshot = entry.snapshot;
    // An absent overview becomes a present but empty one, as in localMovieRequest.
    if (!snapshot.overview)
        snapshot.overview = QString();
    // Films take this path too, despite the function's name: it joins the stream with the key, the
    // start position and the snapshot. For a film the title is then set to the snapshot's.
    request = requestForEpisode(request, candidate.candidateId, key, start, snapshot);
    if (!episode)
        request.title = snapshot.title;
    PlaybackSessionStart session;
    session.playbackKind = episode ? QStringLiteral("episode") : QStringLiteral("movie");
    session.sourceId = candidate.sourceId;
    session.watchItemKey = playbackRequestKey(request);
    session.origin = QStringLiteral("continue_watching");
    co_await startHomePlayback(container, request, session, key.provider, navigation);
}

} // namespace

// Asks isShown() itself, so callers may use it straight after a wait.
void openContinueEntryDetails(const ContinueWatchingEntry& entry, const HomeNavigation& navigation)
{
    if (navigation.isShown() && navigation.goTo)
        navigation.goTo(continueEntryLocation(entry));
}

// Set before the first wait, the busy mark shows as soon as the card is pressed. A search that
// throws and one that finds nothing end in the same fallback; only the reason in the usage event
// differs.
QCoro::Task<void> resumeContinueEntry(StateContainer* container, ContinueWatchingEntry entry, HomeNavigation navigation)
{
    container->notifier(playbackBusyId).setState(entry.contentId);
    std::optional<PlaybackCandidate> candidate;
    bool failed = false;
    try {
        candidate = co_await resolveContinueCandidate(container, entry);
    } catch (...) {
        failed = true;
        if (container->allServices().has<AppServices>()) {
            AppErrorReport report;
            report.fingerprint = {QStringLiteral("playback"), QStringLiteral("continue_watching"),
                                  QStringLiteral("resolve")};
            report.tags = {{QStringLiteral("error_origin"), QStringLiteral("playback")},
                           {QStringLiteral("playback_kind"), QStringLiteral("continue_watching")}};
            report.message = QStringLiteral("Continue-watching direct resume failed to resolve");
            container->services<AppServices>().reporter.reportAppError(std::current_exception(), report);
        }
    }
    // Released before the outcome is looked at, so none of the returns below can leave the card
    // busy.
    clearBusy(container, entry.contentId);
    if (!candidate) {
        SourceRecordList sources;
        // Takes the list as it is now, without waiting. With none loaded it stays empty, and an
        // entry that names a last source is then counted as "source_missing".
        if (const std::optional<SourceRecordList> listed = container->read(sourceListState).dataValue())
            sources = *listed;
        if (const PlaybackUsage usage = container->read(playbackUsageSource); usage.trackUsage)
            usage.trackUsage(AnalyticsEvent{QStringLiteral("playback"), QStringLiteral("resume_fallback"),
                                            resumeFailureReason(entry, failed, sources), std::nullopt});
        openContinueEntryDetails(entry, navigation);
        co_return;
    }
    // The user left during the search: nothing is started, and the queue is not touched.
    if (!navigation.isShown())
        co_return;
    clearPlaybackQueue(*container);
    if (entry.progress.key.mediaType == QLatin1String("episode") &&
        (!entry.progress.key.seasonNumber || !entry.progress.key.episodeNumber)) {
        openContinueEntryDetails(entry, navigation);
        co_return;
    }
    co_await playResumed(container, entry, *candidate, navigation);
}

QCoro::Task<void> openLocalHomeEntry(StateContainer* container, CatalogItem item, QString origin,
                                     HomeNavigation navigation)
{
    // The prefix is the one catalogItemFromLocalEntry puts on titles without a TMDB id, and mid(6)
    // cuts exactly its six characters: "local:abc" is looked up as "abc". Other ids, such as
    // "movie:42", go straight to the details page.
    if (item.id.startsWith(QLatin1String("local:"))) {
        std::optional<CatalogEntry> entry;
        try {
            entry = co_await container->read(localEntryLookup)->loadLocalEntry(item.id.mid(6));
        } catch (...) {
        }
        // A failed lookup leaves the entry empty, so it ends on the details page like a series or
        // an entry without a stream.
        if (entry && entry->mediaKind == MediaKind::movie && entry->streamUrl && !entry->streamUrl->isEmpty()) {
            co_await startLocalMoviePlayback(container, item, *entry, origin, navigation);
            co_return;
        }
    }
    if (navigation.isShown() && navigation.openDetails)
        navigation.openDetails(item);
}

// Works like resumeContinueEntry, but starts from a catalogue title instead of a saved entry:
// snapshot and progress key are built here, and a fruitless search sends no usage event.
QCoro::Task<void> playBillboardItem(StateContainer* container, CatalogItem item, HomeNavigation navigation)
{
    container->notifier(playbackBusyId).setState(item.id);
    std::optional<PlaybackCandidate> candidate;
    try {
        std::optional<StreamDiscoveryResult> found =
            co_await awaitCompleteDiscovery(container, MovieStreamQuery{item.id, item.title}, kResumeDiscoveryLimit);
        candidate = co_await bestCandidateOf(container, std::move(found));
    } catch (...) {
        if (container->allServices().has<AppServices>()) {
            AppErrorReport report;
            report.fingerprint = {QStringLiteral("playback"), QStringLiteral("billboard"), QStringLiteral("resolve")};
            report.tags = {{QStringLiteral("error_origin"), QStringLiteral("playback")},
                           {QStringLiteral("playback_kind"), QStringLiteral("movie")}};
            report.message = QStringLiteral("Featured film playback failed to resolve");
            container->services<AppServices>().reporter.reportAppError(std::current_exception(), report);
        }
    }
    clearBusy(container, item.id);
    // Asked once for both outcomes, as no wait lies between here and the details page.
    if (!navigation.isShown())
        co_return;
    // No stream to play: the film's page says where it can be watched.
    if (!candidate) {
        if (navigation.openDetails)
            navigation.openDetails(item);
        co_return;
    }
    clearPlaybackQueue(*container);
    // An item that names no source counts as a TMDB title; the same value goes into the snapshot,
    // the progress key and the error report.
    const QString provider = item.source.isEmpty() ? QStringLiteral("tmdb") : item.source;
    ContentSnapshot snapshot;
    snapshot.title = item.title;
    snapshot.provider = provider;
    snapshot.mediaType = QStringLiteral("movie");
    snapshot.posterUrl = item.posterUrl;
    snapshot.overview = item.overview;
    std::optional<WatchProgressKey> key;
    std::optional<Micros> start;
    // Without a chosen profile, key and start stay empty: the film starts without a saved
    // position, and the request carries only the snapshot.
    if (container->read(sessionHasProfile)) {
        key = WatchProgressKey{provider, QStringLiteral("movie"), item.id, std::nullopt, std::nullopt};
        start = co_await resumePositionOf(container->read(launcherProgressSource), *key);
    }
    PlaybackRequest request = requestFromCandidate(*candidate);
    if (key)
        request = requestForEpisode(request, candidate->candidateId, *key, start, snapshot);
    else
        request.snapshot = snapshot;
    // Set after both branches, so the title is the item's whichever way the request was built.
    request.title = item.title;
    PlaybackSessionStart session;
    session.playbackKind = QStringLiteral("movie");
    session.sourceId = candidate->sourceId;
    session.watchItemKey = playbackRequestKey(request);
    session.origin = QStringLiteral("home_billboard");
    co_await startHomePlayback(container, request, session, provider, navigation);
}

} // namespace ostrel
