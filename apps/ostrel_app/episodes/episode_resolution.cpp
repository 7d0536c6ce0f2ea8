// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "episodes/episode_resolution.h"

#include "playback/pending_answer.h"
#include "playback/playback_position.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace ostrel {
namespace {

// Looks up series and season details through a cache that concurrent callers share, finds the
// episode before or after a given one, and stores playback progress. The coordinate finders read
// the cached details and fall back to episode counts or plain arithmetic when a lookup throws; the
// request resolvers pass the coordinates on to a finder callback. On the progress side, the saver
// judges whether a report means finished and hands finished episodes to the recorder, which marks
// the row and prepares the next episode's. The sweeper sends leftover rows near their end the same
// way. Stores, clocks, sources and resolvers are held by reference or raw pointer, so they must
// outlive the objects and tasks that use them.
template <typename T> struct CacheEntry {
    Micros storedAt{0};
    std::shared_ptr<PendingAnswer<T>> pending;
};

// The fetches are built outside the coroutines: the lifetime check takes a copied closure's
// constructor there for a reference parameter of the coroutine.
std::function<QCoro::Task<SeriesDetails>()> seriesFetch(SeriesMetadataSource* source, const QString& provider,
                                                        const QString& contentId, const QString& language)
{
    // The strings are captured by value because the parameters are references that may be gone
    // when the fetch runs; `source` stays a raw pointer.
    return
        [source, provider, contentId, language] { return source->fetchSeriesDetails(provider, contentId, language); };
}

std::function<QCoro::Task<SeasonDetails>()> seasonFetch(SeriesMetadataSource* source, const QString& provider,
                                                        const QString& contentId, int season, const QString& language)
{
    return [source, provider, contentId, season, language] {
        return source->fetchSeasonDetails(provider, contentId, season, language);
    };
}

// Lets min_element and max_element pick a season's first and last episode without relying on the
// order of the list.
bool byEpisodeNumber(const EpisodeDetails& a, const EpisodeDetails& b) { return a.episodeNumber < b.episodeNumber; }

// The frame holds the function while its task runs.
template <typename T> QCoro::Task<T> fetchHeld(std::function<QCoro::Task<T>()> fetch) { co_return co_await fetch(); }

// Answers from the cache or starts a fetch. The entry goes into the hash before the wait, so a
// second caller with the same key joins the running request instead of starting another.
template <typename T>
QCoro::Task<T> runCachedLookup(std::shared_ptr<QHash<QString, CacheEntry<T>>> cache, const Clock* clock, QString key,
                               std::function<QCoro::Task<T>()> fetch)
{
    const Micros now = clock->now();
    auto it = cache->find(key);
    // Age counts from the start of the fetch, not from its answer: an entry stored at 0 s still
    // serves at 899 s and is replaced at 900 s.
    if (it == cache->end() || now - it->storedAt >= Micros(EpisodeMetadataResolver::keepFor)) {
        it = cache->insert(key, CacheEntry<T>{now, PendingAnswer<T>::start(fetchHeld(std::move(fetch)))});
    }
    // The shared pointer is copied out because other lookups may insert or erase while this one is
    // suspended, which would leave `it` dangling. It also keeps the answer alive if the entry is
    // replaced.
    std::shared_ptr<PendingAnswer<T>> pending = it->pending;
    try {
        QCoro::Task<T> waiting = pending->wait();
        co_return co_await std::move(waiting);
    } catch (...) {
        // The key is looked up afresh, and the entry erased only if it still holds the answer that
        // failed. Another caller may have put a newer request there meanwhile, and that one must
        // stay.
        const auto failed = cache->find(key);
        if (failed != cache->end() && failed->pending == pending)
            cache->erase(failed);
        // Passed on so that the caller can choose its own fallback; the next lookup of this key
        // fetches again.
        throw;
    }
}

} // namespace

// The two hashes have their own shared pointers, which the lookup coroutines copy, so a lookup
// still waiting can erase its entry even after the resolver is destroyed.
struct EpisodeMetadataResolver::Cache {
    std::shared_ptr<QHash<QString, CacheEntry<SeriesDetails>>> series =
        std::make_shared<QHash<QString, CacheEntry<SeriesDetails>>>();
    std::shared_ptr<QHash<QString, CacheEntry<SeasonDetails>>> seasons =
        std::make_shared<QHash<QString, CacheEntry<SeasonDetails>>>();
};

EpisodeMetadataResolver::EpisodeMetadataResolver(SeriesMetadataSource& source, Clock& clock)
    : m_source(source)
    , m_clock(clock)
    , m_cache(std::make_shared<Cache>())
{
}

EpisodeMetadataResolver::~EpisodeMetadataResolver() = default;

// Missing numbers turn into 1, so a key without any would pass for season 1, episode 1. Callers
// that need a real episode check the key before they call this.
SeriesEpisodeRef seriesEpisodeRef(const WatchProgressKey& key, QString language)
{
    return {key.provider, key.contentId, key.seasonNumber.value_or(1), key.episodeNumber.value_or(1),
            std::move(language)};
}

QCoro::Task<SeriesDetails> EpisodeMetadataResolver::seriesDetails(SeriesEpisodeRef ref)
{
    // The language is part of the key, so details fetched in one language are not served for
    // another. Provider "p", id "42" and "en" give "series|p|42|en".
    const QString key = QStringLiteral("series|%1|%2|%3").arg(ref.provider, ref.contentId, ref.language);
    QCoro::Task<SeriesDetails> answer = runCachedLookup<SeriesDetails>(
        m_cache->series, &m_clock, key, seriesFetch(&m_source, ref.provider, ref.contentId, ref.language));
    co_return co_await std::move(answer);
}

QCoro::Task<SeasonDetails> EpisodeMetadataResolver::seasonDetails(SeriesEpisodeRef ref)
{
    // The episode number is left out on purpose of sharing: the lookups for all episodes of a
    // season meet in one entry, such as "season|p|42|2|en".
    const QString key =
        QStringLiteral("season|%1|%2|%3|%4").arg(ref.provider, ref.contentId).arg(ref.season).arg(ref.language);
    QCoro::Task<SeasonDetails> answer = runCachedLookup<SeasonDetails>(
        m_cache->seasons, &m_clock, key, seasonFetch(&m_source, ref.provider, ref.contentId, ref.season, ref.language));
    co_return co_await std::move(answer);
}

// Works from the episode counts alone, without looking at air dates. With 10 episodes in season 1
// and a season 2 listed, (1, 9) gives (1, 10) and (1, 10) gives (2, 1).
std::optional<std::pair<int, int>> nextEpisodeCoordinates(const SeriesDetails& series, int season, int episode)
{
    const auto find = [&](int number) -> const SeasonSummary* {
        for (const SeasonSummary& s : series.seasons)
            if (s.seasonNumber == number)
                return &s;
        return nullptr;
    };
    const SeasonSummary* current = find(season);
    // A season the series does not list has no known count, so the numbering simply goes on within
    // it.
    if (!current || episode < current->episodeCount)
        return std::make_pair(season, episode + 1);
    // Looks for the directly following number; if that season is not listed, there is no next
    // episode.
    if (find(season + 1))
        return std::make_pair(season + 1, 1);
    return std::nullopt;
}

bool isEpisodeReleased(const EpisodeDetails& episode, Micros now)
{
    if (!episode.airDate)
        return true;
    // The first ten characters are the date part of an ISO timestamp, so a time after it does not
    // make the date unreadable.
    const QString text = episode.airDate->trimmed();
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        return true;
    // Microseconds become milliseconds, then a UTC day. Whole days are compared, so an episode
    // dated today counts as released from midnight UTC.
    const QDate today = QDateTime::fromMSecsSinceEpoch(now.count() / 1000, Qt::UTC).date();
    return date <= today;
}

EpisodeResolution::EpisodeResolution(EpisodeMetadataResolver& metadata, Clock& clock, EpisodeRequestFinder findEpisode)
    : m_metadata(metadata)
    , m_clock(clock)
    , m_findEpisode(std::move(findEpisode))
{
}

// Tries the season's own listing first, then the episode counts if that listing fails, then the
// later seasons. None means that nothing follows or that the following episode is not released
// yet.
QCoro::Task<std::optional<EpisodeCoordinates>> EpisodeResolution::findNextEpisodeCoordinates(SeriesEpisodeRef ref)
{
    const int s = ref.season;
    const int e = ref.episode;
    // Read once, so that all release checks of this search use the same moment even though the
    // lookups between them take time.
    const Micros now = m_clock.now();
    SeriesDetails series;
    try {
        QCoro::Task<SeriesDetails> loading = m_metadata.seriesDetails(ref);
        series = co_await std::move(loading);
    } catch (...) {
        // Without the series nothing shows whether the season goes on. The guess is marked
        // unconfirmed, which makes resolveNextEpisodeRequest try the next season when it does not
        // play.
        co_return EpisodeCoordinates{s, e + 1, false};
    }
    std::optional<SeasonDetails> season;
    try {
        QCoro::Task<SeasonDetails> loading = m_metadata.seasonDetails(ref);
        season = co_await std::move(loading);
    } catch (...) {
        season.reset();
    }
    bool laterSeasons = false;
    if (!season) {
        // The season's listing failed but its count may be known. A next episode in the same
        // season is taken as it is; one in the next season is left to the search below, which
        // reads that season's listing.
        const std::optional<std::pair<int, int>> next = nextEpisodeCoordinates(series, s, e);
        if (!next)
            co_return std::nullopt;
        if (next->first == s)
            co_return EpisodeCoordinates{next->first, next->second, true};
        laterSeasons = true;
    } else {
        // The smallest number above `e` wins, so neither gaps nor the order of the list matter:
        // after 3, a list of 6, 1, 5 gives 5.
        const EpisodeDetails* following = nullptr;
        for (const EpisodeDetails& episode : season->episodes)
            if (episode.episodeNumber > e && (!following || episode.episodeNumber < following->episodeNumber))
                following = &episode;
        if (following) {
            if (isEpisodeReleased(*following, now))
                co_return EpisodeCoordinates{following->seasonNumber, following->episodeNumber, true};
            // An unreleased next episode ends the search; later seasons are not tried in its
            // place.
            co_return std::nullopt;
        }
        laterSeasons = true;
    }
    // Season 0 never leads on to season 1; its episodes are followed by others of season 0 or by
    // nothing.
    if (!laterSeasons || s == 0)
        co_return std::nullopt;
    QList<int> numbers;
    for (const SeasonSummary& later : series.seasons)
        if (later.seasonNumber > s)
            numbers.append(later.seasonNumber);
    // The loop below stops at the first season that has episodes, so the numbers must rise. Gaps
    // are fine: after season 1, a series listing 4 and 3 tries 3 first.
    std::sort(numbers.begin(), numbers.end());
    for (int number : numbers) {
        std::optional<SeasonDetails> details;
        try {
            QCoro::Task<SeasonDetails> loading = m_metadata.seasonDetails(ref.inSeason(number));
            details = co_await std::move(loading);
        } catch (...) {
            // The series lists this season, so its first episode counts as confirmed even though
            // the episodes could not be read.
            co_return EpisodeCoordinates{number, 1, true};
        }
        // A season listed without episodes decides nothing, so the search moves to the one after
        // it.
        if (details->episodes.isEmpty())
            continue;
        // The lowest number is taken rather than 1, as a season's numbering may start elsewhere.
        const EpisodeDetails& first =
            *std::min_element(details->episodes.begin(), details->episodes.end(), byEpisodeNumber);
        if (isEpisodeReleased(first, now))
            co_return EpisodeCoordinates{first.seasonNumber, first.episodeNumber, true};
        co_return std::nullopt;
    }
    co_return std::nullopt;
}

// Needs the series' details only when it has to leave the season, and checks no release dates. It
// reads the season's listing first and then walks back one season at a time.
QCoro::Task<std::optional<EpisodeCoordinates>> EpisodeResolution::findPreviousEpisodeCoordinates(SeriesEpisodeRef ref)
{
    const int s = ref.season;
    const int e = ref.episode;
    std::optional<SeasonDetails> season;
    try {
        QCoro::Task<SeasonDetails> loading = m_metadata.seasonDetails(ref);
        season = co_await std::move(loading);
    } catch (...) {
        season.reset();
    }
    // With no listing, the number below is a guess and stays unconfirmed. Episode 1 has none below
    // it, so it goes on to the earlier seasons.
    if (!season && e > 1)
        co_return EpisodeCoordinates{s, e - 1, false};
    if (season) {
        // The highest number below `e`, whatever the order of the list: before 5, a list of 3, 1,
        // 6 gives 3.
        const EpisodeDetails* before = nullptr;
        for (const EpisodeDetails& episode : season->episodes)
            if (episode.episodeNumber < e && (!before || episode.episodeNumber > before->episodeNumber))
                before = &episode;
        if (before)
            co_return EpisodeCoordinates{before->seasonNumber, before->episodeNumber, true};
    }
    // Going back stops at season 1, so season 0 is never reached from it.
    if (s <= 1)
        co_return std::nullopt;
    SeriesDetails series;
    try {
        QCoro::Task<SeriesDetails> loading = m_metadata.seriesDetails(ref);
        series = co_await std::move(loading);
    } catch (...) {
        co_return std::nullopt;
    }
    for (int number = s - 1; number >= 1; --number) {
        std::optional<SeasonDetails> details;
        try {
            QCoro::Task<SeasonDetails> loading = m_metadata.seasonDetails(ref.inSeason(number));
            details = co_await std::move(loading);
        } catch (...) {
            // The count stands in for the last episode's number when the listing fails: a season
            // with 10 episodes gives episode 10. A season with no known count is passed over for
            // the one before.
            for (const SeasonSummary& known : series.seasons)
                if (known.seasonNumber == number && known.episodeCount > 0)
                    co_return EpisodeCoordinates{number, known.episodeCount, true};
            continue;
        }
        if (details->episodes.isEmpty())
            continue;
        const EpisodeDetails& last =
            *std::max_element(details->episodes.begin(), details->episodes.end(), byEpisodeNumber);
        co_return EpisodeCoordinates{last.seasonNumber, last.episodeNumber, true};
    }
    co_return std::nullopt;
}

namespace {

// Both numbers are required because seriesEpisodeRef would otherwise fill in 1 and send the search
// off from the wrong episode.
bool isPlayableEpisodeKey(const std::optional<WatchProgressKey>& key)
{
    return key && key->mediaType == QLatin1String("episode") && key->seasonNumber && key->episodeNumber;
}

} // namespace

QCoro::Task<std::optional<PlaybackRequest>> EpisodeResolution::resolveNextEpisodeRequest(PlaybackRequest request,
                                                                                         QString language)
{
    if (!isPlayableEpisodeKey(request.progressKey) || !m_findEpisode)
        co_return std::nullopt;
    QCoro::Task<std::optional<EpisodeCoordinates>> finding =
        findNextEpisodeCoordinates(seriesEpisodeRef(*request.progressKey, language));
    const std::optional<EpisodeCoordinates> next = co_await std::move(finding);
    if (!next)
        co_return std::nullopt;
    // The copy lives in the coroutine's frame. If the finder is a coroutine lambda, its captures
    // belong to the function object and must last as long as the task does.
    EpisodeRequestFinder find = m_findEpisode;
    QCoro::Task<std::optional<PlaybackRequest>> resolving = find(request, next->season, next->episode);
    std::optional<PlaybackRequest> answer = co_await std::move(resolving);
    // A confirmed episode that does not play ends here with none. A guess gets a second try: from
    // season 2, episode 9, first (2, 10), then (3, 1).
    if (answer || next->confirmed)
        co_return answer;
    // Worked out without the series' details: the next season may be where it goes on.
    QCoro::Task<std::optional<PlaybackRequest>> fallback = find(request, next->season + 1, 1);
    co_return co_await std::move(fallback);
}

QCoro::Task<std::optional<PlaybackRequest>> EpisodeResolution::resolvePreviousEpisodeRequest(PlaybackRequest request,
                                                                                             QString language)
{
    if (!isPlayableEpisodeKey(request.progressKey) || !m_findEpisode)
        co_return std::nullopt;
    QCoro::Task<std::optional<EpisodeCoordinates>> finding =
        findPreviousEpisodeCoordinates(seriesEpisodeRef(*request.progressKey, language));
    const std::optional<EpisodeCoordinates> previous = co_await std::move(finding);
    if (!previous)
        co_return std::nullopt;
    EpisodeRequestFinder find = m_findEpisode;
    QCoro::Task<std::optional<PlaybackRequest>> resolving = find(request, previous->season, previous->episode);
    // An unconfirmed answer gets no second try here; the guess stays in the season that was
    // playing.
    co_return co_await std::move(resolving);
}

QCoro::Task<std::optional<std::pair<QString, std::optional<QString>>>>
EpisodeResolution::episodeTitleAndStill(WatchProgressKey key, QString language)
{
    // Checked before the lookup, since the ref would replace a missing number by 1. A failed
    // lookup is not caught and reaches the caller as an exception.
    if (!key.seasonNumber || !key.episodeNumber)
        co_return std::nullopt;
    QCoro::Task<SeasonDetails> loading = m_metadata.seasonDetails(seriesEpisodeRef(key, std::move(language)));
    const SeasonDetails season = co_await std::move(loading);
    for (const EpisodeDetails& episode : season.episodes)
        if (episode.episodeNumber == *key.episodeNumber)
            co_return std::make_pair(episode.name, episode.stillUrl);
    co_return std::nullopt;
}

std::optional<NextEpisodeEntry> findNextIndexedEpisode(const PlaybackRequest& request,
                                                       const ContentSnapshot& currentSnapshot)
{
    const std::optional<WatchProgressKey>& key = request.progressKey;
    if (request.followUps.isEmpty() || !key || !key->seasonNumber || !key->episodeNumber)
        return std::nullopt;
    // Season and episode become one number, so season 2, episode 3 (200003) comes after season 1,
    // episode 99 (100099). This holds while episode numbers stay below 100000.
    const auto order = [](const WatchProgressKey& k) {
        return qint64(k.seasonNumber.value_or(0)) * 100000 + k.episodeNumber.value_or(0);
    };
    const qint64 current = order(*key);
    const PlaybackFollowUp* best = nullptr;
    for (const PlaybackFollowUp& item : request.followUps) {
        if (!item.progressKey || order(*item.progressKey) <= current)
            continue;
        // The queue may be in any order; of two items for the same episode, the earlier in the
        // queue is kept.
        if (!best || order(*item.progressKey) < order(*best->progressKey))
            best = &item;
    }
    if (!best)
        return std::nullopt;
    return NextEpisodeEntry{*best->progressKey, best->snapshot.value_or(currentSnapshot), best->sourceId,
                            best->sourceName, best->candidateId};
}

namespace {

QCoro::Task<std::optional<std::pair<int, int>>> nextCoordinatesOf(EpisodeResolution* resolution, WatchProgressKey key,
                                                                  QString language)
{
    // A key without both numbers names no episode to go on from.
    if (!key.seasonNumber || !key.episodeNumber)
        co_return std::nullopt;
    QCoro::Task<std::optional<EpisodeCoordinates>> finding =
        resolution->findNextEpisodeCoordinates(seriesEpisodeRef(key, language));
    const std::optional<EpisodeCoordinates> next = co_await std::move(finding);
    if (!next)
        co_return std::nullopt;
    // The confirmed flag is dropped, so a guess made without the series' details counts here like
    // any other answer.
    co_return std::make_pair(next->season, next->episode);
}

} // namespace

PlaybackProgressStore::NextCoordinatesFinder nextCoordinatesFinder(EpisodeResolution& resolution)
{
    // Captures the resolution by reference, so it must outlive the finder. The work is done in a
    // separate coroutine whose parameters sit in its own frame, so the task does not depend on
    // this lambda's lifetime.
    return [&resolution](WatchProgressKey key, QString language) {
        return nextCoordinatesOf(&resolution, std::move(key), std::move(language));
    };
}

QCoro::Task<std::optional<Micros>> resumePositionFor(PlaybackProgressStore* store, WatchProgressKey key)
{
    QCoro::Task<std::optional<WatchProgressRecord>> reading = store->findProgress(std::move(key));
    const std::optional<WatchProgressRecord> row = co_await std::move(reading);
    // A row prepared for a next episode answers 0, which differs from none, the answer for a
    // missing or finished row.
    if (!row || row->completed)
        co_return std::nullopt;
    co_return row->position;
}

namespace {

// Season then episode, a missing number as 0: below zero when `a` comes first.
int compareEpisodeOrder(const WatchProgressKey& a, const WatchProgressKey& b)
{
    const auto order = [](const WatchProgressKey& key) {
        return std::pair(key.seasonNumber.value_or(0), key.episodeNumber.value_or(0));
    };
    return order(a) < order(b) ? -1 : order(b) < order(a) ? 1 : 0;
}

} // namespace

ProgressRecorder::ProgressRecorder(PlaybackProgressStore& store, PlaybackProgressStore::NextCoordinatesFinder findNext)
    : m_store(store)
    , m_findNext(std::move(findNext))
{
}

QCoro::Task<std::optional<WatchProgressKey>> ProgressRecorder::recordWatchProgress(WatchProgressUpdate update)
{
    // Read before the save below, which writes to the same key, so that the earlier duration and
    // position can still fill gaps in the update.
    QCoro::Task<std::optional<WatchProgressRecord>> reading = m_store.findProgress(update.key);
    const std::optional<WatchProgressRecord> stored = co_await std::move(reading);
    ProgressWrite finished;
    finished.completed = true;
    finished.key = update.key;
    finished.candidateId = update.candidateId;
    finished.sourceId = update.sourceId;
    finished.sourceName = update.sourceName;
    finished.snapshot = update.snapshot;
    finished.duration = update.duration ? update.duration : (stored ? stored->duration : std::nullopt);
    // The first usable value wins: with position 0 and a 50 minute duration the row is stored at
    // 50 minutes; with no duration at all, the stored position is kept.
    finished.position = update.position > Micros(0)  ? update.position
                        : update.duration            ? *update.duration
                        : stored && stored->duration ? *stored->duration
                        : stored                     ? stored->position
                                                     : Micros(0);
    QCoro::Task<void> saving = m_store.savePlaybackProgress(finished);
    co_await std::move(saving);

    QCoro::Task<QList<WatchProgressRecord>> loading =
        m_store.loadProgressForTitle(update.key.provider, update.key.mediaType, update.key.contentId);
    const QList<WatchProgressRecord> rows = co_await std::move(loading);
    for (const WatchProgressRecord& row : rows) {
        // Next-episode rows of earlier episodes nobody started.
        if (!row.completed && row.position == Micros(0) && compareEpisodeOrder(row.key, update.key) <= 0 &&
            row.key != update.key) {
            QCoro::Task<void> removing = m_store.removeWatchProgress(row.key);
            co_await std::move(removing);
        }
    }
    // Only episodes that were started or finished count. After finishing episode 3, progress in
    // episode 5 means no new row, while an untouched row for episode 4 does not stop the search.
    for (const WatchProgressRecord& row : rows) {
        if (compareEpisodeOrder(row.key, update.key) > 0 && (row.completed || row.position > Micros(0)))
            co_return std::nullopt;
    }
    // The queued episode takes precedence; the finder is asked when nothing is queued and the key
    // has both numbers.
    std::optional<NextEpisodeEntry> entry = update.next;
    if (!entry && m_findNext && update.key.seasonNumber && update.key.episodeNumber) {
        QCoro::Task<std::optional<std::pair<int, int>>> finding = m_findNext(update.key, update.language);
        const std::optional<std::pair<int, int>> next = co_await std::move(finding);
        if (!next)
            co_return std::nullopt;
        // Copying the finished key keeps the title's identity, so just the two numbers change. The
        // new row also takes over the source and candidate of the finished episode.
        WatchProgressKey key = update.key;
        key.seasonNumber = next->first;
        key.episodeNumber = next->second;
        entry = NextEpisodeEntry{key, update.snapshot, update.sourceId, update.sourceName, update.candidateId};
    }
    if (!entry)
        co_return std::nullopt;
    QCoro::Task<std::optional<WatchProgressRecord>> checking = m_store.findProgress(entry->key);
    const std::optional<WatchProgressRecord> existing = co_await std::move(checking);
    // An existing row is left untouched, and its key is answered all the same.
    if (!existing) {
        ProgressWrite ready;
        ready.key = entry->key;
        ready.candidateId = entry->candidateId;
        ready.sourceId = entry->sourceId;
        ready.sourceName = entry->sourceName;
        ready.snapshot = entry->snapshot;
        QCoro::Task<void> preparing = m_store.savePlaybackProgress(ready);
        co_await std::move(preparing);
    }
    co_return std::move(entry->key);
}

FinishedProgressSweeper::FinishedProgressSweeper(PlaybackProgressStore& store, ProgressRecorder& recorder)
    : m_store(store)
    , m_recorder(recorder)
{
}

// Works through a list read once at the start, one row after the other. An exception from the
// store or the recorder ends the sweep, with the rows before it already written.
QCoro::Task<int> FinishedProgressSweeper::completeFinishedProgress(QString language)
{
    const QList<WatchProgressRecord> rows = co_await m_store.loadContinueWatching();
    int completed = 0;
    for (const WatchProgressRecord& row : rows) {
        if (!isNearEnd(row.position, row.duration))
            continue;
        if (row.key.mediaType == QLatin1String("episode") && row.key.episodeNumber) {
            // The last field is the queued episode. A stored row has none, so the recorder asks
            // its finder.
            WatchProgressUpdate update{row.key,      row.snapshot,     language,           row.position,
                                       row.duration, row.lastSourceId, row.lastSourceName, row.lastCandidateId,
                                       std::nullopt};
            co_await m_recorder.recordWatchProgress(std::move(update));
        } else {
            // Filled by position: the candidate comes before the source here but after it in
            // WatchProgressUpdate, so take care when changing either list. The last value says
            // that this is no backward seek.
            ProgressWrite write{true,
                                row.key,
                                row.lastCandidateId,
                                row.lastSourceId,
                                row.lastSourceName,
                                row.position,
                                row.snapshot,
                                row.duration,
                                false};
            co_await m_store.savePlaybackProgress(std::move(write));
        }
        ++completed;
    }
    co_return completed;
}

PlaybackProgressSaver::PlaybackProgressSaver(PlaybackProgressStore& store, ProgressRecorder& recorder)
    : m_store(store)
    , m_recorder(recorder)
{
}

// Does nothing without a scope, for live playback or without a progress key. Finished episodes go
// to the recorder; films and unfinished episodes are written straight to the store.
QCoro::Task<void> PlaybackProgressSaver::saveWatchProgress(PlaybackRequest request, Micros position, bool completed,
                                                           std::optional<Micros> duration, bool backwardSeek,
                                                           QString language)
{
    const std::optional<UserDataScope> scope = m_store.scope();
    if (!scope || request.isLive || !request.progressKey)
        co_return;
    const WatchProgressKey key = *request.progressKey;
    const bool episode = key.mediaType == QLatin1String("episode");
    ContentSnapshot snapshot;
    if (request.snapshot) {
        snapshot = *request.snapshot;
    } else {
        snapshot.title = request.title;
        snapshot.provider = key.provider;
        snapshot.mediaType = episode ? QStringLiteral("tv") : key.mediaType;
    }
    const bool finished = completed || (duration && makePlaybackPosition(position).isNearEnd(duration));
    // A title watched for under 10 seconds gets no new row, but one that already has a row is
    // updated, so going back to 3 seconds is stored.
    if (!finished && position < Micros(std::chrono::seconds(10))) {
        QCoro::Task<std::optional<WatchProgressRecord>> reading = m_store.findProgress(key);
        const std::optional<WatchProgressRecord> existing = co_await std::move(reading);
        if (!existing)
            co_return;
    }
    // Kept per account and profile: another profile finishing the same episode records it too.
    const QString finishedKey =
        scope->accountId + QLatin1Char('|') + scope->profileId + QLatin1Char('|') + episodeIdentityKey(key);
    if (finished && episode && key.episodeNumber) {
        if (m_recordedCompletions.contains(finishedKey))
            co_return;
        // Inserted before the wait, so a further finished report that arrives while the recorder
        // is running returns early instead of recording the episode twice.
        m_recordedCompletions.insert(finishedKey);
        WatchProgressUpdate update{key,
                                   snapshot,
                                   language,
                                   position,
                                   duration,
                                   request.sourceId,
                                   request.sourceName,
                                   request.candidateId,
                                   findNextIndexedEpisode(request, snapshot)};
        QCoro::Task<std::optional<WatchProgressKey>> recording = m_recorder.recordWatchProgress(std::move(update));
        co_await std::move(recording);
        co_return;
    }
    // Seeking back from the end and finishing again therefore records the episode anew.
    if (!finished)
        m_recordedCompletions.remove(finishedKey);
    ProgressWrite write{finished, key,      request.candidateId, request.sourceId, request.sourceName, position,
                        snapshot, duration, backwardSeek};
    QCoro::Task<void> saving = m_store.savePlaybackProgress(std::move(write));
    co_await std::move(saving);
}

} // namespace ostrel
