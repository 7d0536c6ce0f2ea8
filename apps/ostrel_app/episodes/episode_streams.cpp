// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "episodes/episode_streams.h"

#include "addons/candidate_ranking.h"
#include "core/app_error.h"
#include "episodes/episodes_log.h"
#include "playback/pending_answer.h"

namespace ostrel {

namespace {

// Resolves one wanted episode into a playable request: streams are discovered, flattened and
// ranked, the first is taken to play, and the others go to the environment under its id. Resume
// position and texts come after that, and requestForEpisode finally puts the series' title, key
// and snapshot on the request. The waits run one after another, so their times add up. Position
// and texts are extras whose failures end as none, while an exception from discovery or ranking
// reaches the caller.
QString sxe(int season, int episode) { return QStringLiteral("S%1E%2").arg(season).arg(episode); }

// The limit runs on the given scheduler, and an exception from the lookup or the wait ends as
// none, so the episode still plays without its texts.
QCoro::Task<std::optional<EpisodeTexts>> textsWithin(Scheduler* scheduler,
                                                     QCoro::Task<std::optional<EpisodeTexts>> task)
{
    try {
        QCoro::Task<std::optional<EpisodeTexts>> limited =
            answerWithin(*scheduler, std::move(task), kEpisodeTextsLimit);
        std::optional<EpisodeTexts> texts = co_await std::move(limited);
        co_return texts;
    } catch (...) {
        // Only the request's texts miss them.
    }
    co_return std::nullopt;
}

// A position that can't be read must not stop playback: the exception is swallowed and the request
// gets no start from here.
QCoro::Task<std::optional<Micros>> positionOrNone(QCoro::Task<std::optional<Micros>> task)
{
    try {
        std::optional<Micros> position = co_await std::move(task);
        co_return position;
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace

PlaybackRequest requestForEpisode(PlaybackRequest request, QString candidateId, WatchProgressKey key,
                                  std::optional<Micros> start, std::optional<ContentSnapshot> series)
{
    // The request's own snapshot stands in when the caller has none, and the result is written
    // back below either way.
    if (!series)
        series = request.snapshot;
    if (key.mediaType == QStringLiteral("episode") && series) {
        for (PlaybackFollowUp& item : request.followUps) {
            // A follow-up lacking a season or episode number keeps the key it had, but still gets
            // the snapshot. With a key for tv:1399 S1E2, a follow-up numbered 1 and 3 gets the
            // same provider and content id with S1E3.
            if (item.seasonNumber && item.episodeNumber)
                item.progressKey = WatchProgressKey{key.provider, QStringLiteral("episode"), key.contentId,
                                                    item.seasonNumber, item.episodeNumber};
            item.snapshot = series;
        }
    }
    // A title of blanks counts as missing, so the request keeps its own.
    const QString seriesTitle = series ? series->title.trimmed() : QString();
    if (!seriesTitle.isEmpty())
        request.title = seriesTitle;
    if (start)
        request.startPosition = start;
    request.candidateId = std::move(candidateId);
    // Moved last, since the loop above still reads the key and the title is taken from the series.
    request.progressKey = std::move(key);
    request.snapshot = std::move(series);
    return request;
}

QCoro::Task<std::optional<PlaybackRequest>> tryResolveEp(std::shared_ptr<EpisodeResolutionEnvironment> env,
                                                         PlaybackRequest request, int season, int episode)
{
    if (!request.progressKey)
        throw ProgramError(QStringLiteral("an episode is resolved from a request with a progress key"));
    const WatchProgressKey current = *request.progressKey;
    const QString code = sxe(season, episode);
    logLine(lcEpisodes(), QStringLiteral("tryResolveEp: ") + code + QStringLiteral(" start cid=") + current.contentId);

    const QString seriesTitle = request.snapshot ? request.snapshot->title : QString();
    // The content id and title name the series; season and episode come from the arguments, not
    // from the key of what plays now.
    EpisodeStreamQuery query{current.contentId, seriesTitle.isEmpty() ? request.title : seriesTitle, season, episode,
                             QString()};
    QCoro::Task<std::optional<StreamDiscoveryResult>> discovering =
        env->discover(std::move(query), kEpisodeDiscoveryLimit);
    const std::optional<StreamDiscoveryResult> result = co_await std::move(discovering);
    logLine(lcEpisodes(), QStringLiteral("tryResolveEp: ") + code +
                              QStringLiteral(" discovery returned groups=%1 complete=%2")
                                  .arg(result ? result->groups.size() : 0)
                                  .arg(result && result->complete ? QStringLiteral("true") : QStringLiteral("false")));
    // An incomplete result is used for what it holds. With no result the list stays empty and is
    // still ranked, and the missing first candidate ends the resolution below.
    QList<PlaybackCandidate> all;
    if (result)
        for (const SourceCandidateGroup& group : std::as_const(result->groups))
            all.append(group.candidates);
    QCoro::Task<RankedCandidates> ranking = env->rank(all);
    const RankedCandidates ranked =
        preferPreviousSourceAndLanguage(co_await std::move(ranking), request.audioLanguage, request.sourceId);
    const std::optional<PlaybackCandidate> first = firstCandidate(ranked);
    if (!first) {
        logLine(lcEpisodes(), QStringLiteral("No playable candidate for ") + code);
        co_return std::nullopt;
    }
    // Stored under the same id that goes into the request, so the alternatives can be found from
    // the request that plays.
    env->rememberAlternatives(first->candidateId, alternativeCandidates(ranked));

    // The media type is set to episode whatever the current key says; requestForEpisode rekeys the
    // follow-ups only for that type.
    const WatchProgressKey key{current.provider, QStringLiteral("episode"), current.contentId, season, episode};
    QCoro::Task<std::optional<Micros>> reading = positionOrNone(env->loadEpisodeProgress(key));
    const std::optional<Micros> start = co_await std::move(reading);
    QCoro::Task<std::optional<EpisodeTexts>> looking = textsWithin(&env->scheduler(), env->lookUpEpisodeInfo(key));
    const std::optional<EpisodeTexts> texts = co_await std::move(looking);

    PlaybackRequest playable = requestFromCandidate(*first);
    if (texts) {
        playable.episodeTitle = texts->name;
        playable.episodeOverview = texts->overview;
    }
    PlaybackRequest answer = requestForEpisode(std::move(playable), first->candidateId, key, start, request.snapshot);
    co_return answer;
}

} // namespace ostrel
