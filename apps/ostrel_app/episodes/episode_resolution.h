// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "model/playback_request.h"
#include "sync/playback_progress_store.h"
#include "titles/title_details.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ostrel {

// Where a series' seasons and episodes come from (the metadata client); failures throw.
class SeriesMetadataSource {
public:
    virtual ~SeriesMetadataSource() = default;
    virtual QCoro::Task<SeriesDetails> fetchSeriesDetails(QString provider, QString contentId, QString language) = 0;
    virtual QCoro::Task<SeasonDetails> fetchSeasonDetails(QString provider, QString contentId, int season,
                                                          QString language) = 0;
};

// An episode of a series as its details are looked up, in the app's language; the season and
// the episode are 1 when the key it comes from has none.
struct SeriesEpisodeRef {
    QString provider;
    QString contentId;
    int season = 1;
    int episode = 1;
    QString language;

    SeriesEpisodeRef inSeason(int number) const
    {
        SeriesEpisodeRef other = *this;
        other.season = number;
        return other;
    }
    friend bool operator==(const SeriesEpisodeRef&, const SeriesEpisodeRef&) = default;
};
SeriesEpisodeRef seriesEpisodeRef(const WatchProgressKey& key, QString language);

// Series and season details kept 15 minutes per key and language; one request per key at a
// time, and a failed request is not kept.
class EpisodeMetadataResolver {
public:
    static constexpr std::chrono::seconds keepFor{900};

    EpisodeMetadataResolver(SeriesMetadataSource& source, Clock& clock);
    ~EpisodeMetadataResolver();

    // The series of the ref, and the ref's season, kept under "series|..." and "season|...".
    QCoro::Task<SeriesDetails> seriesDetails(SeriesEpisodeRef ref);
    QCoro::Task<SeasonDetails> seasonDetails(SeriesEpisodeRef ref);

private:
    struct Cache;
    SeriesMetadataSource& m_source;
    Clock& m_clock;
    std::shared_ptr<Cache> m_cache;
};

// A season and episode; not confirmed when worked out without the series' details.
struct EpisodeCoordinates {
    int season = 0;
    int episode = 0;
    bool confirmed = true;

    friend bool operator==(const EpisodeCoordinates&, const EpisodeCoordinates&) = default;
};

std::optional<std::pair<int, int>> nextEpisodeCoordinates(const SeriesDetails& series, int season, int episode);
// Released when it has no air date, an unreadable one, or one not after now.
bool isEpisodeReleased(const EpisodeDetails& episode, Micros now);

// The episodes around the one playing, and their playable requests.
class EpisodeResolution {
public:
    // Finds and ranks the streams of an episode of the request's series; none when none plays.
    using EpisodeRequestFinder =
        std::function<QCoro::Task<std::optional<PlaybackRequest>>(PlaybackRequest, int season, int episode)>;

    EpisodeResolution(EpisodeMetadataResolver& metadata, Clock& clock, EpisodeRequestFinder findEpisode);

    QCoro::Task<std::optional<EpisodeCoordinates>> findNextEpisodeCoordinates(SeriesEpisodeRef ref);
    QCoro::Task<std::optional<EpisodeCoordinates>> findPreviousEpisodeCoordinates(SeriesEpisodeRef ref);
    QCoro::Task<std::optional<PlaybackRequest>> resolveNextEpisodeRequest(PlaybackRequest request, QString language);
    QCoro::Task<std::optional<PlaybackRequest>> resolvePreviousEpisodeRequest(PlaybackRequest request,
                                                                              QString language);
    // The episode's name and still image, for the up-next card.
    QCoro::Task<std::optional<std::pair<QString, std::optional<QString>>>> episodeTitleAndStill(WatchProgressKey key,
                                                                                                QString language);

private:
    EpisodeMetadataResolver& m_metadata;
    Clock& m_clock;
    EpisodeRequestFinder m_findEpisode;
};

// The first queued episode after the current one, in season and episode order.
std::optional<NextEpisodeEntry> findNextIndexedEpisode(const PlaybackRequest& request,
                                                       const ContentSnapshot& currentSnapshot);

// The next season and episode of a finished one, for the progress store when nothing is queued.
PlaybackProgressStore::NextCoordinatesFinder nextCoordinatesFinder(EpisodeResolution& resolution);

// Where an episode or film resumes: its stored position unless it was finished.
QCoro::Task<std::optional<Micros>> resumePositionFor(PlaybackProgressStore* store, WatchProgressKey key);

// Records an episode as finished: marks it so, drops stale next-episode rows of earlier episodes
// and, unless a later episode already has progress, makes the next episode's row at 0 (the one
// the update names, else the one `findNext` finds). Answers that key.
class ProgressRecorder {
public:
    explicit ProgressRecorder(PlaybackProgressStore& store, PlaybackProgressStore::NextCoordinatesFinder findNext = {});

    QCoro::Task<std::optional<WatchProgressKey>> recordWatchProgress(WatchProgressUpdate update);

private:
    PlaybackProgressStore& m_store;
    PlaybackProgressStore::NextCoordinatesFinder m_findNext;
};

// Marks finished the continue-watching rows left near their end (a playback that stopped before
// its last report), an episode through the recorder so its next one is made ready.
class FinishedProgressSweeper {
public:
    FinishedProgressSweeper(PlaybackProgressStore& store, ProgressRecorder& recorder);

    // Answers how many rows it completed.
    QCoro::Task<int> completeFinishedProgress(QString language);

private:
    PlaybackProgressStore& m_store;
    ProgressRecorder& m_recorder;
};

// Turns the player's progress reports into stored progress for the signed-in account and
// profile. An episode is recorded as finished once per account and profile until a later report
// says it is not finished any more.
class PlaybackProgressSaver {
public:
    PlaybackProgressSaver(PlaybackProgressStore& store, ProgressRecorder& recorder);

    QCoro::Task<void> saveWatchProgress(PlaybackRequest request, Micros position, bool completed,
                                        std::optional<Micros> duration, bool backwardSeek, QString language);

private:
    PlaybackProgressStore& m_store;
    ProgressRecorder& m_recorder;
    // "<account>|<profile>|<episode identity>"
    QSet<QString> m_recordedCompletions;
};

} // namespace ostrel
