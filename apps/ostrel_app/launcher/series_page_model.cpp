// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "launcher/series_page_model.h"

#include "account/account_session.h"
#include "account/user_data_stores.h"
#include "addons/stream_discovery.h"
#include "core/app_language.h"
#include "core/app_toasts.h"
#include "core/count_text.h"
#include "core/validation_error.h"
#include "episodes/episode_resolution.h"
#include "episodes/episode_streams.h"
#include "launcher/launcher_episodes.h"
#include "launcher/launcher_log.h"
#include "launcher/playback_progress.h"
#include "launcher/player_launcher.h"
#include "launcher/progress_actions.h"
#include "launcher/title_page_support.h"
#include "live/live_channel_start.h"
#include "playback/current_playback.h"
#include "playback/engine/mpv_engine.h"
#include "playback/playback_leases.h"
#include "playback/player_screen_model.h"
#include "settings/app_language_state.h"
#include "sources/source_state.h"
#include "sources/user_error_text.h"
#include "titles/details_text.h"
#include "titles/tmdb_client.h"
#include "titles_state/metadata_holders.h"

#include <QDate>
#include <QLocale>
#include <QMetaObject>
#include <QQmlEngine>

#include <algorithm>

namespace ostrel {

namespace {

QString text(const OstrelL10n& l10n, const char* english, const char* french)
{
    // The literals are read as UTF-8, which keeps the accents of the French texts.
    return l10n.text(QString::fromUtf8(english), QString::fromUtf8(french));
}

QString orEmpty(const std::optional<QString>& value) { return value.value_or(QString()); }

void runDetached(const QString& label, QCoro::Task<void> task) { runPageTask(label, std::move(task)); }

// "S1 E2": the notices' name of an episode.
QString noticeCode(int season, int episode) { return QStringLiteral("S%1 E%2").arg(season).arg(episode); }

// An episode without a date that reads counts as aired.
bool isEpisodeAired(const EpisodeDetails& episode)
{
    if (!episode.airDate)
        return true;
    // Ten characters hold the date part: "2024-05-03T20:00:00Z" is read as "2024-05-03", so a time
    // behind it does not spoil the parse. An episode dated today counts as aired.
    const QDate date = QDate::fromString(episode.airDate->left(10), Qt::ISODate);
    return !date.isValid() || date <= QDate::currentDate();
}

std::optional<Micros> runtimeOf(const EpisodeDetails& episode)
{
    // Zero or a negative runtime means unknown. The widening to qint64 comes before the product,
    // because 45 minutes are already 2,700,000,000 microseconds, more than 32 signed bits hold.
    if (episode.runtimeMinutes && *episode.runtimeMinutes > 0)
        return Micros(qint64(*episode.runtimeMinutes) * 60'000'000);
    return std::nullopt;
}

int seasonCountOf(const SeriesDetails& series)
{
    // A missing or zero count falls back to the number of seasons listed, which includes a season
    // 0 when there is one.
    return series.seasonCount.value_or(0) > 0 ? *series.seasonCount : int(series.seasons.size());
}

QString seasonCountText(const OstrelL10n& l10n, int count)
{
    return pluralCount(l10n, count, QStringLiteral("season"), QStringLiteral("seasons"), QStringLiteral("saison"),
                       QStringLiteral("saisons"));
}

// The episode after (season, episode) in the listed seasons, by their episode counts.
std::optional<std::pair<int, int>> nextCoordinates(const QList<SeasonSummary>& seasons, int season, int episode)
{
    for (qsizetype i = 0; i < seasons.size(); ++i) {
        if (seasons[i].seasonNumber != season)
            continue;
        // In a season of 10 episodes, episode 4 leads to episode 5, while episode 10 goes on to
        // the search of a later season.
        if (episode < seasons[i].episodeCount)
            return std::pair(season, episode + 1);
        // The next season is the next one in list order that has a positive number and at least
        // one episode, so specials numbered 0 and seasons announced without episodes are passed
        // over.
        for (qsizetype j = i + 1; j < seasons.size(); ++j)
            if (seasons[j].seasonNumber > 0 && seasons[j].episodeCount > 0)
                return std::pair(seasons[j].seasonNumber, 1);
        return std::nullopt;
    }
    // A season that is not listed gives no next episode, the same answer as the end of the series.
    return std::nullopt;
}

} // namespace

// Chooses the episode the page offers to play. An unfinished row wins over finished ones; without
// one it is the episode after the furthest finished; without rows, or past the end, it is episode
// 1 of the first season. The kind tells the label and the resume bar which of these cases applied.
SeriesPlayTarget seriesPlayTargetFor(const SeriesDetails& series, const QList<WatchProgressRecord>& rows)
{
    QList<WatchProgressRecord> numbered;
    // Rows that lack a season or an episode are dropped here, which is what makes the dereferences
    // of both numbers below valid.
    for (const WatchProgressRecord& row : rows)
        if (row.key.seasonNumber && row.key.episodeNumber)
            numbered.append(row);
    QList<WatchProgressRecord> unfinished;
    for (const WatchProgressRecord& row : numbered)
        if (!row.completed)
            unfinished.append(row);
    if (!unfinished.isEmpty()) {
        // Recency decides, not position in the series: if S3E1 was left last week and S1E4
        // yesterday, S1E4 is offered.
        const auto newest = std::max_element(
            unfinished.begin(), unfinished.end(),
            [](const WatchProgressRecord& a, const WatchProgressRecord& b) { return a.updatedAt < b.updatedAt; });
        // An unfinished row still at 0 has nothing to resume, so it counts as the next episode and
        // its label says play.
        return {*newest->key.seasonNumber, *newest->key.episodeNumber,
                newest->position.count() > 0 ? SeriesPlayTargetKind::resume : SeriesPlayTargetKind::next};
    }
    // Looks for the lowest positive season number without relying on list order; 0 stands for none
    // found yet. With seasons 0, 2 and 1 the result is 1.
    int first = 0;
    for (const SeasonSummary& season : series.seasons)
        if (season.seasonNumber > 0 && (first == 0 || season.seasonNumber < first))
            first = season.seasonNumber;
    // A series that lists just a season 0 starts there, and one that lists no season starts at
    // season 1.
    if (first == 0)
        first = series.seasons.isEmpty() ? 1 : series.seasons.first().seasonNumber;
    QList<WatchProgressRecord> finished;
    for (const WatchProgressRecord& row : numbered)
        if (row.completed)
            finished.append(row);
    if (!finished.isEmpty()) {
        // Here the place in the series decides, not the date: someone who finished S2E3 and then
        // watched S1E1 again goes on with S2E4.
        const auto furthest = std::max_element(finished.begin(), finished.end(),
                                               [](const WatchProgressRecord& a, const WatchProgressRecord& b) {
                                                   return std::pair(*a.key.seasonNumber, *a.key.episodeNumber) <
                                                          std::pair(*b.key.seasonNumber, *b.key.episodeNumber);
                                               });
        if (const auto next =
                nextCoordinates(series.seasons, *furthest->key.seasonNumber, *furthest->key.episodeNumber))
            return {next->first, next->second, SeriesPlayTargetKind::next};
        // No listed episode follows the furthest one finished, so the series is offered again from
        // its first season.
        return {first, 1, SeriesPlayTargetKind::rewatch};
    }
    return {first, 1, SeriesPlayTargetKind::start};
}

SeriesPageModel::SeriesPageModel(QObject* parent)
    : TitlePageModel(QStringLiteral("tv"), parent)
{
    prepareMediaEngine();
}

SeriesPageModel::~SeriesPageModel() = default;

void SeriesPageModel::setInitialSeason(int season)
{
    // An unchanged season must not emit keyChanged. The value is read by settleSeason, where zero
    // or less means that no season was asked for.
    if (season == m_initialSeason)
        return;
    m_initialSeason = season;
    emit keyChanged();
}

void SeriesPageModel::bind() { }

// Progress, the episode resolution and the discovery know a series as "tv:<id>".
QString SeriesPageModel::seriesKey() const
{
    return QStringLiteral("tv:") + splitContentId(m_contentId, QStringLiteral("tv")).second;
}

// Starts everything the page listens to for its title: the details, the list of sources, then what
// followTitle and followProgress add. The season and the play target are not followed here; they
// depend on the details and start from the details listener.
void SeriesPageModel::follow()
{
    if (!canFollow())
        return;
    // The listeners hold a guarded pointer and test it, as they can be called when the page no
    // longer exists.
    QPointer<SeriesPageModel> self(this);
    const TitleDetailsKey key{seriesKey(), QStringLiteral("tv")};
    // The former details go before the new ones are asked for, so getters do not show one title's
    // texts under another title's key.
    m_details.reset();
    resetDetails();
    m_detailsSubscription = container().listen(
        seriesDetailsState(key),
        [self](const AsyncValue<SeriesDetails>& value) {
            if (!self)
                return;
            self->takeDetails(self->m_details, value);
            // Both steps need m_details, which takeDetails has just been given. They run on each
            // delivery of data, so refreshed details can change the season shown and the episode
            // offered.
            if (value.hasData()) {
                self->settleSeason();
                self->followPlayTarget();
            }
            emit self->changed();
        },
        true);
    m_sourceListSubscription = container().listen(
        sourceListState,
        [self](const AsyncValue<SourceRecordList>& value) {
            if (!self || !value.hasData())
                return;
            // The list is held in a local because both iterators of the search below must come
            // from one and the same list.
            const SourceRecordList list = value.value();
            // One active source is enough for playLabel and playAction to offer a search.
            self->m_anyEnabledSource =
                std::any_of(list.begin(), list.end(), [](const SourceRecord& source) { return source.isActive; });
            emit self->changed();
        },
        true);
    followTitle(key);
    followProgress();
}

// The episode to watch next moves with the progress: its search follows.
void SeriesPageModel::followPlayTarget()
{
    if (!isAttached() || !m_details)
        return;
    const SeriesPlayTarget next = target();
    const std::pair<int, int> episode{next.seasonNumber, next.episodeNumber};
    // Progress and details can arrive many times for the same target. Without this test each
    // arrival would throw away the streams already found and start over.
    if (m_playEpisode == episode)
        return;
    m_playEpisode = episode;
    // The results of the former episode are cleared before the new search is followed; otherwise
    // the button would read as playable for an episode whose streams are not known yet.
    m_playStep.reset();
    m_playRanked = {};
    m_playFailed = false;
    QPointer<SeriesPageModel> self(this);
    m_playSubscription = container().listen(
        episodeStreamDiscovery(EpisodeStreamQuery{seriesKey(), m_details->title, episode.first, episode.second, {}}),
        [self](const AsyncValue<StreamDiscoveryResult>& value) {
            if (!self)
                return;
            if (value.hasData()) {
                self->m_playStep = value.value();
                // Each delivery ranks the whole step anew, so the button becomes playable with the
                // first usable stream, before the search is complete.
                self->m_playRanked = rankDiscoveredStreams(self->container(), *self->m_playStep);
                self->m_playFailed = false;
            } else if (value.hasError()) {
                // The ranked streams of earlier deliveries stay. playLabel and playAction look for
                // a candidate before they heed the failure, so a late error does not take away a
                // stream that was found.
                self->m_playFailed = true;
            }
            emit self->changed();
        },
        true);
}

// Decides which season is shown, then follows its episodes. It runs again with each arrival of
// details or progress, and m_seasonSettled separates the first choice from those later runs, which
// keep the viewer's season.
void SeriesPageModel::settleSeason()
{
    if (!m_details || m_details->seasons.isEmpty())
        return;
    const auto listed = [this](int number) {
        return std::any_of(m_details->seasons.begin(), m_details->seasons.end(),
                           [number](const SeasonSummary& season) { return season.seasonNumber == number; });
    };
    // The first choice waits for the progress, which says where the viewer is.
    if (!m_seasonSettled) {
        // A season asked for by the page does not wait, nor does a signed-out viewer. Returning
        // leaves the choice open, and progressArrived calls this method again.
        if (m_initialSeason <= 0 && m_signedIn && !m_progressLoaded)
            return;
        const int wanted = m_initialSeason > 0 ? m_initialSeason : target().seasonNumber;
        // A wanted season that is not listed, such as 4 in a series of 3, gives way to the first
        // one listed.
        m_selectedSeason = listed(wanted) ? wanted : m_details->seasons.first().seasonNumber;
        m_seasonSettled = true;
    } else if (!listed(m_selectedSeason)) {
        // Refreshed details may no longer list the season being shown; the first listed season
        // takes its place.
        m_selectedSeason = m_details->seasons.first().seasonNumber;
    }
    followSeason();
}

void SeriesPageModel::followSeason()
{
    // settleSeason ends here on each run, so an unchanged season must return early: reloading it
    // would empty the episode list at each progress update.
    if (m_selectedSeason == m_followedSeason)
        return;
    m_followedSeason = m_selectedSeason;
    // The old episodes are dropped together with the status change, so that indexes from the page
    // cannot point into the season just left.
    m_season.reset();
    m_seasonStatus = QStringLiteral("loading");
    QPointer<SeriesPageModel> self(this);
    m_seasonSubscription = container().listen(
        seasonDetailsState(SeasonDetailsKey{seriesKey(), QStringLiteral("tv"), m_selectedSeason}),
        [self](const AsyncValue<SeasonDetails>& value) {
            if (!self)
                return;
            if (value.hasData()) {
                self->m_season = value.value();
                self->m_seasonStatus = QStringLiteral("ready");
            } else if (value.hasError()) {
                // m_season is not touched by an error, so episodes that arrived before a failed
                // reload remain readable.
                self->m_seasonStatus = QStringLiteral("error");
                self->m_seasonErrorText = userErrorText(l10nOf(self), value.error()).text;
            } else if (self->m_seasonStatus == QStringLiteral("error")) {
                // A retry: the loader again rather than the old failure.
                self->m_seasonStatus = QStringLiteral("loading");
            }
            emit self->changed();
        },
        true);
}

// Episode rows are kept under the media type "episode", while the details and the snapshots of the
// same series use "tv". Asking for rows with "tv" would look for different keys.
TitleProgressKey SeriesPageModel::progressKey() const { return {m_provider, QStringLiteral("episode"), seriesKey()}; }

void SeriesPageModel::progressArrived()
{
    // The flag has to be set before settleSeason, which otherwise returns early while the first
    // season is still to be chosen. The play target follows last, since the new rows may have
    // moved it.
    m_progressLoaded = true;
    settleSeason();
    followPlayTarget();
}

QString SeriesPageModel::title() const { return m_details ? m_details->title : QString(); }
QString SeriesPageModel::overview() const { return m_details ? m_details->overview : QString(); }
QString SeriesPageModel::backdrop() const
{
    // The poster stands in when there is no backdrop at all; a backdrop that is present but empty
    // gives an empty result.
    return m_details ? orEmpty(m_details->backdropUrl ? m_details->backdropUrl : m_details->posterUrl) : QString();
}
QString SeriesPageModel::poster() const { return m_details ? orEmpty(m_details->posterUrl) : QString(); }

QStringList SeriesPageModel::metaItems() const
{
    if (!m_details)
        return {};
    const OstrelL10n& l10n = l10nOf(this);
    // The kind of title comes first, so the list has at least one item once the details are there;
    // an unknown year or season count adds nothing.
    QStringList items{text(l10n, "Series", "Série")};
    const QString year = releaseYearText(m_details->firstAirDate);
    if (!year.isEmpty())
        items.append(year);
    if (const int count = seasonCountOf(*m_details); count > 0)
        items.append(seasonCountText(l10n, count));
    return items;
}

QString SeriesPageModel::metadataLine() const
{
    if (!m_details)
        return {};
    const int count = seasonCountOf(*m_details);
    // An unknown year or count goes in as an empty string, where metaItems leaves the item out.
    return metadataLineText(
        {releaseYearText(m_details->firstAirDate), count > 0 ? seasonCountText(l10nOf(this), count) : QString()},
        m_details->genreNames);
}

QString SeriesPageModel::rating() const
{
    // One decimal in the app's language: 7.3, or 7,3 in French.
    const QString value = m_details ? ratingText(m_details->rating) : QString();
    // replace() changes the string it is called on, hence the copy of the constant value.
    return l10nOf(this).isFrench() ? QString(value).replace(QLatin1Char('.'), QLatin1Char(',')) : value;
}
QStringList SeriesPageModel::genres() const { return m_details ? firstGenres(m_details->genreNames) : QStringList(); }

QVariantList SeriesPageModel::cast() const
{
    QVariantList people;
    if (m_details)
        for (const CastMember& member : m_details->cast)
            people.append(QVariantMap{{QStringLiteral("name"), member.name},
                                      {QStringLiteral("character"), orEmpty(member.character)},
                                      {QStringLiteral("photo"), orEmpty(member.profileUrl)}});
    return people;
}

QVariantList SeriesPageModel::similar() const
{
    if (!m_details || !isAttached())
        return {};
    return similarTitleCards(container(), seriesKey(), m_details->genreIds);
}

QVariantList SeriesPageModel::seasons() const
{
    QVariantList list;
    // Seasons are passed on as listed, season 0 included, although seriesPlayTargetFor prefers a
    // positive one.
    if (m_details)
        for (const SeasonSummary& season : m_details->seasons)
            list.append(QVariantMap{{QStringLiteral("number"), season.seasonNumber},
                                    {QStringLiteral("name"), season.name},
                                    {QStringLiteral("count"), season.episodeCount}});
    return list;
}

std::optional<WatchProgressRecord> SeriesPageModel::rowOf(int season, int episode) const
{
    // An optional without a value differs from every number, so a row with no season or episode
    // cannot match here.
    for (const WatchProgressRecord& row : m_progress)
        if (row.key.seasonNumber == season && row.key.episodeNumber == episode)
            return row;
    return std::nullopt;
}

SeriesPlayTarget SeriesPageModel::target() const
{
    // The target is worked out from the current details and rows at each call, so the label, the
    // "up next" mark and the resume bar agree. m_playEpisode merely remembers which episode the
    // running search is for.
    return m_details ? seriesPlayTargetFor(*m_details, m_progress) : SeriesPlayTarget{};
}

QVariantList SeriesPageModel::episodes() const
{
    QVariantList list;
    if (!m_season)
        return list;
    // Taken once ahead of the loop, because each call to target() goes through all the rows again.
    const SeriesPlayTarget next = target();
    // An answer's episodes may leave their season out: they are the season's asked for.
    const int season = m_season->seasonNumber;
    for (const EpisodeDetails& episode : m_season->episodes) {
        const std::optional<WatchProgressRecord> row = rowOf(season, episode.episodeNumber);
        const bool watched = row && row->completed;
        // -1: no bar.
        const double progress = episodeProgressFraction(row).value_or(-1);
        QString code = QStringLiteral("E") + QString::number(episode.episodeNumber);
        if (episode.runtimeMinutes && *episode.runtimeMinutes > 0)
            code += QStringLiteral(" \u00b7 ") + QString::number(*episode.runtimeMinutes) + QStringLiteral(" min");
        list.append(QVariantMap{
            {QStringLiteral("season"), season},
            {QStringLiteral("episode"), episode.episodeNumber},
            {QStringLiteral("code"), code},
            {QStringLiteral("name"), episode.name},
            {QStringLiteral("overview"), episode.overview},
            {QStringLiteral("still"), orEmpty(episode.stillUrl)},
            {QStringLiteral("watched"), watched},
            {QStringLiteral("progress"), progress},
            {QStringLiteral("upNext"), next.seasonNumber == season && next.episodeNumber == episode.episodeNumber}});
    }
    return list;
}

QString SeriesPageModel::episodeCountText() const
{
    if (!m_details)
        return {};
    // The count comes from the season's summary and not from its loaded episodes, so it can be
    // shown while these are still loading.
    for (const SeasonSummary& season : m_details->seasons)
        if (season.seasonNumber == m_selectedSeason && season.episodeCount > 0)
            return pluralCount(l10nOf(this), season.episodeCount, QStringLiteral("episode"), QStringLiteral("episodes"),
                               QStringLiteral("épisode"), QStringLiteral("épisodes"));
    return {};
}

// The cases are tested in order and must stay in step with playAction, or the button would promise
// something other than what play() does. A stream that was found comes before the running search
// and the check for sources.
QString SeriesPageModel::playLabel() const
{
    const OstrelL10n& l10n = l10nOf(this);
    const SeriesPlayTarget next = target();
    const bool resumable = next.kind == SeriesPlayTargetKind::resume;
    const bool found = firstCandidate(m_playRanked).has_value();
    // A failure counts just when no stream was found before it.
    if (m_playFailed && !found)
        return text(l10n, "No sources available", "Aucune source disponible");
    if (found) {
        const QString numbers =
            QString::number(next.seasonNumber) + QLatin1Char('E') + QString::number(next.episodeNumber);
        // The literals end in "S", so the numbers complete them: season 2, episode 5 becomes
        // "Resume S2E5" or "Play S2E5".
        return (resumable ? text(l10n, "Resume S", "Reprendre S") : text(l10n, "Play S", "Lire S")) + numbers;
    }
    // While the search runs the label names no episode, as it is not yet known whether one can be
    // played.
    if (playBusy())
        return resumable ? text(l10n, "Resume", "Reprendre") : text(l10n, "Play", "Lecture");
    if (!m_anyEnabledSource)
        return text(l10n, "No source configured", "Aucune source configurée");
    // The search ended without a stream although a source is active; a search by title is offered
    // as long as there is a title to search for.
    if (!title().trimmed().isEmpty())
        return text(l10n, "Search my sources", "Chercher dans mes sources");
    return text(l10n, "No sources available", "Aucune source disponible");
}

// Answers "play", "search" or "none", and play() compares against exactly these words. While a
// search is running, or after it failed with no stream, pressing the button has no effect.
QString SeriesPageModel::playAction() const
{
    if (firstCandidate(m_playRanked))
        return QStringLiteral("play");
    if (playBusy() || m_playFailed)
        return QStringLiteral("none");
    if (m_anyEnabledSource && !title().trimmed().isEmpty())
        return QStringLiteral("search");
    return QStringLiteral("none");
}

bool SeriesPageModel::playBusy() const
{
    // Busy lasts from before the first delivery until a stream is found, the search is complete or
    // it fails. A partial result with a usable stream is no longer busy, even though more may
    // follow.
    return !m_playFailed && !firstCandidate(m_playRanked) && (!m_playStep || !m_playStep->complete);
}

QString SeriesPageModel::playCaption() const
{
    return playCaptionOf(l10nOf(this), m_playRanked, playAction() == QStringLiteral("search"));
}

QString SeriesPageModel::sourceLine() const
{
    // The line, its count and its busy mark derive from the same state, so they change together
    // with the search.
    return sourceLineOf(l10nOf(this), sourceSearchStateOf(m_playRanked, playBusy()), m_playStep);
}

QString SeriesPageModel::sourceLineCount() const
{
    return sourceLineCountOf(sourceSearchStateOf(m_playRanked, playBusy()));
}

bool SeriesPageModel::sourceLineBusy() const
{
    return sourceSearchStateOf(m_playRanked, playBusy()).kind == SourceLineKind::searching;
}

double SeriesPageModel::resumeFraction() const
{
    const SeriesPlayTarget next = target();
    // -1 means no bar, as in episodes(); a target that is next, a start or a rewatch has nothing
    // to show.
    if (next.kind != SeriesPlayTargetKind::resume)
        return -1;
    const std::optional<WatchProgressRecord> row = rowOf(next.seasonNumber, next.episodeNumber);
    // A duration below 1000 microseconds is taken as unknown, which also keeps zero out of the
    // division.
    if (!row || !row->duration || row->duration->count() < 1000)
        return -1;
    // 15 minutes into a 60 minute episode gives 0.25; a position past the stored duration is held
    // at 1.
    return std::clamp(double(row->position.count()) / double(row->duration->count()), 0.0, 1.0);
}

void SeriesPageModel::retry()
{
    // The key must equal the one built in follow(), because it is that subscription which receives
    // the reloaded details.
    if (isAttached() && !m_contentId.isEmpty())
        container().invalidateState(seriesDetailsState(TitleDetailsKey{seriesKey(), QStringLiteral("tv")}));
}

void SeriesPageModel::retryEpisodes()
{
    // Season 0 is let through, as it can be a listed season; a negative number stands for no
    // season to reload.
    if (!isAttached() || m_selectedSeason < 0)
        return;
    // followSeason keeps its subscription to this same key, and its listener turns the status from
    // "error" back to "loading" when the reload begins.
    container().invalidateState(
        seasonDetailsState(SeasonDetailsKey{seriesKey(), QStringLiteral("tv"), m_selectedSeason}));
}

void SeriesPageModel::selectSeason(int number)
{
    if (!m_details || number == m_selectedSeason)
        return;
    m_selectedSeason = number;
    // A pick by the viewer closes the first choice, so progress that arrives later does not move
    // the page to another season.
    m_seasonSettled = true;
    followSeason();
    emit changed();
}

ContentSnapshot SeriesPageModel::makeContentSnapshot() const
{
    ContentSnapshot snapshot;
    // Provider and media type are set even while the details are absent; the other fields then
    // stay empty.
    snapshot.provider = m_provider;
    snapshot.mediaType = QStringLiteral("tv");
    if (!m_details)
        return snapshot;
    snapshot.title = m_details->title;
    snapshot.overview = m_details->overview;
    snapshot.posterUrl = m_details->posterUrl;
    snapshot.backdropUrl = m_details->backdropUrl;
    snapshot.rating = m_details->rating;
    const QString year = releaseYearText(m_details->firstAirDate);
    // A year that could not be read is left unset rather than stored as an empty text.
    if (!year.isEmpty())
        snapshot.year = year;
    return snapshot;
}

void SeriesPageModel::play()
{
    if (!m_details)
        return;
    // The action is worked out at the press, so it reflects the latest state of the search and not
    // what the page last drew.
    const QString action = playAction();
    if (action == QStringLiteral("search")) {
        emit openLocation(sourceSearchLocation(title()));
        return;
    }
    if (action != QStringLiteral("play"))
        return;
    // Just the numbers of the episode are handed on. startEpisode resolves a stream of its own and
    // does not take the first of m_playRanked.
    const SeriesPlayTarget next = target();
    start(next.seasonNumber, next.episodeNumber);
}

void SeriesPageModel::playEpisode(int index)
{
    // The index is a place in the loaded season's list and not an episode number: index 0 can be
    // any episode. An index left over from a longer season is ignored.
    if (!m_season || index < 0 || index >= m_season->episodes.size())
        return;
    start(m_season->seasonNumber, m_season->episodes[index].episodeNumber);
}

void SeriesPageModel::start(int season, int episode)
{
    // One start at a time: m_starting is shared with pickCandidate, and a second press is ignored
    // until the running coroutine clears it.
    if (!isAttached() || m_starting || !m_details)
        return;
    m_starting = true;
    emit changed();
    // The engine starts while the episode's stream is found and the player's page is made.
    read(playerEnginePreparerSource)();
    runDetached(QStringLiteral("series_play"), startEpisode(QPointer<SeriesPageModel>(this), season, episode));
}

// Finds a stream for the episode, begins the playback session and then opens the player. All that
// is needed from the page is read before the first suspension, since the page can be closed while
// the coroutine waits; afterwards it is tested before use.
QCoro::Task<void> SeriesPageModel::startEpisode(QPointer<SeriesPageModel> self, int season, int episode)
{
    // Kept as a plain pointer because the awaits below need the container at a time when self may
    // already be null.
    StateContainer* container = &self->container();
    PlaybackRequest base;
    base.title = self->title();
    base.snapshot = self->makeContentSnapshot();
    base.progressKey =
        WatchProgressKey{self->m_provider, QStringLiteral("episode"), self->seriesKey(), season, episode};
    std::optional<PlaybackRequest> request;
    std::exception_ptr failure;
    try {
        // No stream is an empty answer and not an exception, so it ends as a notice further down
        // instead of a playback error.
        request = co_await tryResolveEp(appEpisodeResolution(*container), base, season, episode);
        if (request) {
            // The title found in the resolved request's snapshot replaces the series title set
            // above, unless it is empty.
            if (request->snapshot && !request->snapshot->title.isEmpty())
                request->title = request->snapshot->title;
            PlaybackSessionStart session;
            session.playbackKind = QStringLiteral("episode");
            session.sourceId = request->sourceId;
            // The session begins before the player opens, so an error thrown here is caught below
            // and the player stays closed.
            co_await beginPlaybackSession(container, session);
        }
    } catch (...) {
        // The error is kept rather than shown at once: the page has to be checked and m_starting
        // cleared first, on success and failure alike.
        failure = std::current_exception();
    }
    // The page was closed meanwhile, so no player may open and there is nobody to tell.
    if (!self)
        co_return;
    self->m_starting = false;
    emit self->changed();
    const OstrelL10n& l10n = l10nOf(self.data());
    if (failure) {
        // Thrown again just to sort it by type: a conflict with another playback has its own title
        // and text, and anything else gets the general title with the error's text.
        try {
            std::rethrow_exception(failure);
        } catch (const PlaybackConflictError& conflict) {
            emit self->playFailed(playbackConflictTitle(l10n, &conflict), playbackConflictText(l10n, &conflict));
        } catch (...) {
            emit self->playFailed(text(l10n, "Playback unavailable", "Lecture indisponible"),
                                  userErrorText(l10n, failure).text);
        }
        co_return;
    }
    if (!request) {
        emit self->notice(text(l10n, "No sources available", "Aucune source disponible"), {}, {});
        co_return;
    }
    // The session is set up before the signal, so it is in place when the signal's handler shows
    // the player.
    openPlaybackSession(*container, *request);
    emit self->openPlayer();
}

void SeriesPageModel::clearSeriesProgress()
{
    // Signed out or without rows there is nothing to clear, and no task is started.
    if (!isAttached() || !m_signedIn || m_progress.isEmpty())
        return;
    runDetached(QStringLiteral("series_clear_progress"), runClear(QPointer<SeriesPageModel>(this)));
}

QCoro::Task<void> SeriesPageModel::runClear(QPointer<SeriesPageModel> self)
{
    // Leaving out season and episode addresses the series as a whole; the provider and key are
    // read from the page before the wait.
    const WatchProgressKey key{self->m_provider, QStringLiteral("episode"), self->seriesKey(), std::nullopt,
                               std::nullopt};
    co_await ClearTitleProgressAction(self->read(launcherProgressSource)).clearTitleProgress(key);
    // The rows held by the page are stale after the write, so they are read again if the page
    // still exists.
    if (self)
        self->reloadProgress();
}

QCoro::Task<void> SeriesPageModel::setEpisodeWatched(QPointer<SeriesPageModel> self, EpisodeDetails episode,
                                                     bool watched)
{
    // The coroutine holds its own share of the progress, which keeps the store alive when the page
    // closes during a write.
    const std::shared_ptr<LauncherProgress> progress = self->read(launcherProgressSource);
    if (!progress || !progress->store)
        co_return;
    const WatchProgressKey key = self->episodeKey(episode.seasonNumber, episode.episodeNumber);
    if (watched) {
        // The existing row supplies the duration and the stream last used, so both are read before
        // the mark is written over it.
        const std::optional<WatchProgressRecord> row = co_await progress->store->findProgress(key);
        WatchProgressUpdate update;
        update.key = key;
        // The page may have closed during the lookup. The mark is still written then, with an
        // empty snapshot and "en" as the language.
        update.snapshot = self ? self->makeContentSnapshot() : ContentSnapshot{};
        update.language = self ? languageCode(self->read(appLanguageState)) : QStringLiteral("en");
        // The stored duration comes before the listed runtime, the same preference as in marking a
        // whole range.
        update.duration = row && row->duration ? row->duration : runtimeOf(episode);
        // Watched is reported as a position at the end: 42 of 42 minutes. With no duration known
        // it is the row's own position, or 0 without a row.
        update.position = update.duration.value_or(row ? row->position : Micros(0));
        keepLastStream(update, row);
        co_await progress->recorder->recordWatchProgress(update);
    } else {
        // Unmarking removes the row instead of writing a position of 0.
        co_await RemoveProgressAction(progress).unmarkWatchedProgress(RemoveProgressRequest{key});
    }
}

// An episode option's outcome: a notice on the page, a toast titled with the series on TV.
void SeriesPageModel::episodeNotice(const QString& text)
{
    // The TV surface shows a toast and does not emit the notice, so an outcome appears once; the
    // other surfaces get the signal, with no action attached.
    if (m_surface == u"tv" && isAttached()) {
        AppToast toast;
        toast.id = QStringLiteral("episode-options");
        toast.kind = AppNotificationKind::success;
        toast.title = title();
        toast.message = text;
        showAppToast(container().notifier(appToastsSource), std::move(toast));
        return;
    }
    emit notice(text, {}, {});
}

WatchProgressKey SeriesPageModel::episodeKey(int season, int episode) const
{
    return WatchProgressKey{m_provider, QStringLiteral("episode"), seriesKey(), season, episode};
}

std::optional<EpisodeDetails> SeriesPageModel::episodeAt(int index) const
{
    if (!m_season || index < 0 || index >= m_season->episodes.size())
        return std::nullopt;
    EpisodeDetails episode = m_season->episodes[index];
    // The listed episode may carry no season of its own. Callers build progress keys and labels
    // from this field, so the loaded season's number is put in.
    episode.seasonNumber = m_season->seasonNumber;
    return episode;
}

QList<EpisodeOptionEntry> episodeOptionEntries(const OstrelL10n& l10n, const EpisodeDetails& episode,
                                               const std::optional<WatchProgressRecord>& row)
{
    const bool watched = row && row->completed;
    // Starting over is offered for an episode that was begun and not finished; a watched one can
    // be unmarked instead.
    const bool restartable = row && !watched && row->position.count() > 0;
    QList<EpisodeOptionEntry> entries;
    entries.append(
        {priv::EpisodeOption::toggleWatched, QStringLiteral("icon.check"),
         watched ? text(l10n, "Mark unwatched", "Marquer non vu") : text(l10n, "Mark watched", "Marquer vu")});
    // Episode 1 has no earlier episodes, so for it this entry would do no more than the first one.
    if (episode.episodeNumber >= 2)
        entries.append({priv::EpisodeOption::previousWatched, QStringLiteral("icon.check"),
                        text(l10n, "Mark this and earlier episodes as watched", "Marquer vus jusqu'à celui-ci")});
    entries.append({priv::EpisodeOption::seasonWatched, QStringLiteral("icon.check"),
                    text(l10n, "Mark the season as watched", "Marquer la saison comme vue")});
    if (restartable)
        entries.append({priv::EpisodeOption::restart, QStringLiteral("icon.refresh"),
                        text(l10n, "Start from the beginning", "Reprendre depuis le début")});
    entries.append(
        {priv::EpisodeOption::sources, QStringLiteral("icon.play"), text(l10n, "View sources", "Voir les sources")});
    return entries;
}

QVariantList SeriesPageModel::episodeOptions(int index) const
{
    const std::optional<EpisodeDetails> episode = episodeAt(index);
    if (!episode)
        return {};
    QVariantList options;
    // The option's enum name goes to the page and comes back through runEpisodeOption, which turns
    // it into the value again; the text of the label plays no part.
    for (const EpisodeOptionEntry& entry :
         episodeOptionEntries(l10nOf(this), *episode, rowOf(episode->seasonNumber, episode->episodeNumber)))
        options.append(QVariantMap{{QStringLiteral("option"), enumName(entry.option)},
                                   {QStringLiteral("icon"), entry.icon},
                                   {QStringLiteral("label"), entry.label}});
    return options;
}

void SeriesPageModel::runEpisodeOption(int index, const QString& name)
{
    const std::optional<EpisodeDetails> episode = episodeAt(index);
    const std::optional<priv::EpisodeOption> option = enumFromName<priv::EpisodeOption>(QStringView(name));
    // An unknown name or an index outside the loaded season does nothing.
    if (!episode || !option || !isAttached())
        return;
    // Sources come ahead of the sign-in check because showing them writes no progress.
    if (*option == priv::EpisodeOption::sources) {
        openEpisodeSources(index);
        return;
    }
    // Progress is kept only for a signed-in profile: the marks need one.
    if (!m_signedIn) {
        const OstrelL10n& l10n = l10nOf(this);
        emit notice(text(l10n, "Sign in to keep a list of your own.", "Connecte-toi pour garder ta propre liste."),
                    text(l10n, "Log in", "Se connecter"), QStringLiteral("/settings/account"));
        return;
    }
    // The watched state is taken at the press, so the toggle reverses what the viewer saw even if
    // the rows change while the task waits.
    const std::optional<WatchProgressRecord> row = rowOf(episode->seasonNumber, episode->episodeNumber);
    runDetached(
        QStringLiteral("series_episode_option"),
        notifyOf(QPointer<SeriesPageModel>(this), applyEpisodeOption(QPointer<SeriesPageModel>(this), *option, *episode,
                                                                     m_season->episodes, row && row->completed)));
}

// The notice only once the option is done, and only while the page is there.
QCoro::Task<void> SeriesPageModel::notifyOf(QPointer<SeriesPageModel> self,
                                            QCoro::Task<std::optional<QString>> applying)
{
    // A task can be moved but not copied, hence the move into the await.
    const std::optional<QString> notice = co_await std::move(applying);
    if (!self)
        co_return;
    // The rows are read again after every option that gets here, with or without a text to show.
    self->reloadProgress();
    if (notice)
        self->episodeNotice(*notice);
}

QCoro::Task<std::optional<QString>>
SeriesPageModel::applyEpisodeOption(QPointer<SeriesPageModel> self, priv::EpisodeOption option, EpisodeDetails episode,
                                    QList<EpisodeDetails> seasonEpisodes, bool watched)
{
    const OstrelL10n& l10n = l10nOf(self.data());
    const QString code = noticeCode(episode.seasonNumber, episode.episodeNumber);
    switch (option) {
    case priv::EpisodeOption::toggleWatched:
        // `watched` is the state before the option ran. The write takes its opposite, and the
        // texts below therefore say "unwatched" when it was true.
        co_await setEpisodeWatched(self, episode, !watched);
        co_return watched
            ? l10n.text(code + QStringLiteral(" marked as unwatched"), code + QStringLiteral(" marqué comme non vu"))
            : l10n.text(code + QStringLiteral(" marked as watched"), code + QStringLiteral(" marqué comme vu"));
    case priv::EpisodeOption::previousWatched:
    // Both marks share one path and differ in the filter: from episode 5, the first takes episodes
    // 1 to 5 and the second takes the whole season.
    case priv::EpisodeOption::seasonWatched: {
        MarkEpisodesWatchedRequest request;
        // Iterates over copies, as the season number is filled in on each one before its key is
        // built.
        for (EpisodeDetails listed : seasonEpisodes) {
            listed.seasonNumber = episode.seasonNumber;
            if (option == priv::EpisodeOption::previousWatched && listed.episodeNumber > episode.episodeNumber)
                continue;
            // Episodes still to be aired are left out, so marking a running season does not mark
            // its future episodes as watched.
            if (!isEpisodeAired(listed))
                continue;
            request.entries.append({self->episodeKey(listed.seasonNumber, listed.episodeNumber), runtimeOf(listed)});
        }
        request.snapshot = self->makeContentSnapshot();
        request.language = languageCode(self->read(appLanguageState));
        // The answer counts the newly marked episodes alone: in a season of 8 with 3 already
        // watched the notice says 5, and 0 means there was nothing left to mark.
        const int marked =
            co_await MarkEpisodesWatchedAction(self->read(launcherProgressSource)).markEpisodesWatched(request);
        if (marked == 0)
            co_return text(l10n, "Already all watched", "Déjà tout vu");
        if (marked == 1)
            co_return text(l10n, "1 episode marked as watched", "1 épisode marqué comme vu");
        co_return l10n.text(QString::number(marked) + QStringLiteral(" episodes marked as watched"),
                            QString::number(marked) + QStringLiteral(" épisodes marqués comme vus"));
    }
    case priv::EpisodeOption::restart:
        co_await RestartProgressAction(self->read(launcherProgressSource))
            .rewindTitleProgress(self->episodeKey(episode.seasonNumber, episode.episodeNumber));
        co_return l10n.text(code + QStringLiteral(" will start from the beginning"),
                            code + QStringLiteral(" reprendra depuis le début"));
    case priv::EpisodeOption::sources:
        // runEpisodeOption opens the sources itself and returns before this coroutine is made, so
        // the case has no text to give.
        break;
    }
    co_return std::nullopt;
}

void SeriesPageModel::openEpisodeSources(int index)
{
    if (const std::optional<EpisodeDetails> episode = episodeAt(index)) {
        // The episode is set and its search followed before the signal, so the sheet opens on the
        // right episode.
        followSources(*episode);
        emit sourcesOpened();
    }
}

void SeriesPageModel::openNextSources()
{
    if (!m_details)
        return;
    const SeriesPlayTarget next = target();
    // The target can lie in a season that is not loaded. Its numbers are enough for the search;
    // name and overview then stay empty and sourcesStill falls back to the backdrop.
    EpisodeDetails episode;
    episode.seasonNumber = next.seasonNumber;
    episode.episodeNumber = next.episodeNumber;
    // The episode's texts when its season is the one shown.
    if (m_season && m_season->seasonNumber == next.seasonNumber)
        for (const EpisodeDetails& listed : m_season->episodes)
            if (listed.episodeNumber == next.episodeNumber) {
                episode = listed;
                // The copy from the list may lack its season, so the number is set again after the
                // assignment.
                episode.seasonNumber = next.seasonNumber;
            }
    followSources(episode);
    emit sourcesOpened();
}

void SeriesPageModel::followSources(const EpisodeDetails& episode)
{
    if (!isAttached() || !m_details)
        return;
    // Opening the same episode again keeps its results instead of searching anew, provided a step
    // has arrived. A failed search leaves a step too, so after a failure it is retrySources that
    // searches again.
    const bool same = m_sourcesEpisode && m_sourcesEpisode->seasonNumber == episode.seasonNumber &&
                      m_sourcesEpisode->episodeNumber == episode.episodeNumber && m_sourcesStep.has_value();
    // Replaced even for the same episode, since this copy may carry texts the former one lacked,
    // as after openNextSources.
    m_sourcesEpisode = episode;
    if (same) {
        emit changed();
        return;
    }
    // Everything from the former episode is cleared before listening, the error included, so that
    // no stream of another episode can be picked under the new heading.
    m_sourcesStep.reset();
    m_sourcesRanked = {};
    m_sourcesFailed = false;
    m_discoveryError = nullptr;
    QPointer<SeriesPageModel> self(this);
    m_sourcesSubscription = container().listen(
        episodeStreamDiscovery(
            EpisodeStreamQuery{seriesKey(), m_details->title, episode.seasonNumber, episode.episodeNumber, {}}),
        [self](const AsyncValue<StreamDiscoveryResult>& value) {
            if (!self)
                return;
            if (value.hasData()) {
                self->m_sourcesStep = value.value();
                // The ranking is rebuilt from the whole step at each delivery, so rows can move
                // while the search is still running.
                self->m_sourcesRanked = rankDiscoveredStreams(self->container(), *self->m_sourcesStep);
                self->m_sourcesFailed = false;
                self->m_discoveryError = nullptr;
            } else if (value.hasError()) {
                // A search that failed ends with nothing found; TV says it failed.
                self->m_sourcesStep = StreamDiscoveryResult::emptyComplete();
                self->m_sourcesRanked = {};
                self->m_sourcesFailed = true;
                self->m_discoveryError = value.error();
            }
            emit self->changed();
        },
        true);
    emit changed();
}

void SeriesPageModel::retrySources()
{
    if (!isAttached() || !m_details || !m_sourcesEpisode)
        return;
    // The query has to match the one in followSources field by field: it is the key of the state
    // that the open subscription listens to.
    container().invalidateState(episodeStreamDiscovery(EpisodeStreamQuery{
        seriesKey(), m_details->title, m_sourcesEpisode->seasonNumber, m_sourcesEpisode->episodeNumber, {}}));
}

QVariantList SeriesPageModel::candidates() const { return candidateRows(m_sourcesRanked, l10nOf(this)); }
QVariantList SeriesPageModel::sourceFilters() const { return sourceFilterRows(m_sourcesRanked); }
// False before the first delivery; true after a failure, whose empty step counts as complete.
bool SeriesPageModel::discoveryComplete() const { return m_sourcesStep && m_sourcesStep->complete; }
QString SeriesPageModel::sourcesProgress() const { return buildSourceSearchProgress(l10nOf(this), m_sourcesStep); }

QString SeriesPageModel::sourcesSubtitle() const
{
    if (!m_sourcesEpisode)
        return {};
    // Reads "S1E2", followed by a middle dot and the name when the name is more than blanks.
    QString line = QStringLiteral("S%1E%2").arg(m_sourcesEpisode->seasonNumber).arg(m_sourcesEpisode->episodeNumber);
    if (!m_sourcesEpisode->name.trimmed().isEmpty())
        line += QStringLiteral(" \u00b7 ") + m_sourcesEpisode->name.trimmed();
    return line;
}

QString SeriesPageModel::sourcesCode() const
{
    if (!m_sourcesEpisode)
        return {};
    // Both numbers are padded to two digits, "S01E02", unlike the subtitle; larger numbers such as
    // 112 keep all their digits.
    return QStringLiteral("S%1E%2")
        .arg(m_sourcesEpisode->seasonNumber, 2, 10, QLatin1Char('0'))
        .arg(m_sourcesEpisode->episodeNumber, 2, 10, QLatin1Char('0'));
}

QString SeriesPageModel::sourcesName() const { return m_sourcesEpisode ? m_sourcesEpisode->name : QString(); }
QString SeriesPageModel::sourcesOverview() const { return m_sourcesEpisode ? m_sourcesEpisode->overview : QString(); }
QString SeriesPageModel::sourcesStill() const
{
    // An empty address counts as no still, and the series' backdrop is shown instead.
    if (m_sourcesEpisode && m_sourcesEpisode->stillUrl && !m_sourcesEpisode->stillUrl->isEmpty())
        return *m_sourcesEpisode->stillUrl;
    return backdrop();
}

QString SeriesPageModel::sourcesAired() const
{
    if (!m_sourcesEpisode || !m_sourcesEpisode->airDate)
        return {};
    const QDate date = QDate::fromString(m_sourcesEpisode->airDate->left(10), Qt::ISODate);
    // A date that does not read shows nothing here, whereas isEpisodeAired takes such an episode
    // as aired.
    if (!date.isValid())
        return {};
    const OstrelL10n& l10n = l10nOf(this);
    const QLocale locale(l10n.isFrench() ? QLocale::French : QLocale::English);
    // The locale's medium date: "Sep 3, 2012", "3 sept. 2012".
    const QString shown =
        locale.toString(date, l10n.isFrench() ? QStringLiteral("d MMM yyyy") : QStringLiteral("MMM d, yyyy"));
    return l10n.text(QStringLiteral("Aired ") + shown, QStringLiteral("Diffusé le ") + shown);
}

void SeriesPageModel::pickCandidate(int index)
{
    // The index refers to the ranked list as it is at this moment. The m_starting test keeps a
    // pick and a play from running side by side.
    if (!m_sourcesEpisode || index < 0 || index >= m_sourcesRanked.candidates.size() || m_starting || !isAttached())
        return;
    QList<PlaybackCandidate> others = m_sourcesRanked.candidates;
    // Taken out of the copy, so the rest keeps its ranking: from A, B, C a pick of index 1 plays B
    // and leaves A and C.
    const PlaybackCandidate chosen = others.takeAt(index);
    m_starting = true;
    emit changed();
    read(playerEnginePreparerSource)();
    runDetached(QStringLiteral("series_pick"),
                openEpisodeForPlayback(QPointer<SeriesPageModel>(this), m_sourcesEpisode->seasonNumber,
                                       m_sourcesEpisode->episodeNumber, chosen, others));
}

// Plays the stream the viewer picked, so nothing is resolved as in startEpisode. It stores the
// alternatives, looks up where to resume, begins the session and opens the player, with the page
// tested again after the waits.
QCoro::Task<void> SeriesPageModel::openEpisodeForPlayback(QPointer<SeriesPageModel> self, int season, int episode,
                                                          PlaybackCandidate candidate,
                                                          QList<PlaybackCandidate> alternatives)
{
    StateContainer* container = &self->container();
    // The player fails over to the others, in their order.
    container->notifier(playbackAlternatives).setState(alternatives);
    rememberAlternatives(*container, candidate.candidateId, alternatives);
    const WatchProgressKey key = self->episodeKey(season, episode);
    ContentSnapshot snapshot = self->makeContentSnapshot();
    // An unset overview becomes an empty one, so the snapshot handed to requestForEpisode has this
    // field set in either case.
    if (!snapshot.overview)
        snapshot.overview = QString();
    std::optional<PlaybackRequest> request;
    std::exception_ptr failure;
    try {
        // Signed out nothing is stored: the episode plays from its start.
        const std::optional<Micros> start =
            self->m_signedIn ? co_await resumePositionOf(self->read(launcherProgressSource), key) : std::nullopt;
        // The stream comes from the picked candidate; the progress key, the resume position and
        // the snapshot come from the page.
        request = requestForEpisode(requestFromCandidate(candidate), candidate.candidateId, key, start, snapshot);
        if (!snapshot.title.isEmpty())
            request->title = snapshot.title;
        PlaybackSessionStart session;
        session.playbackKind = QStringLiteral("episode");
        session.sourceId = request->sourceId;
        co_await beginPlaybackSession(container, session);
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing on the page may be touched once it is gone, and the player is not opened for it.
    if (!self)
        co_return;
    self->m_starting = false;
    emit self->changed();
    // Errors are sorted as in startEpisode, and the return keeps the empty or unfinished request
    // from being used below.
    if (failure) {
        const OstrelL10n& l10n = l10nOf(self.data());
        try {
            std::rethrow_exception(failure);
        } catch (const PlaybackConflictError& conflict) {
            emit self->playFailed(playbackConflictTitle(l10n, &conflict), playbackConflictText(l10n, &conflict));
        } catch (...) {
            emit self->playFailed(text(l10n, "Playback unavailable", "Lecture indisponible"),
                                  userErrorText(l10n, failure).text);
        }
        co_return;
    }
    // Reached without a failure, so the request was set inside the try block and can be
    // dereferenced.
    openPlaybackSession(*container, *request);
    emit self->openPlayer();
}

} // namespace ostrel
