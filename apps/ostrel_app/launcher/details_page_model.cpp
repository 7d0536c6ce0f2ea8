// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "launcher/details_page_model.h"

#include "account/account_session.h"
#include "account/user_data_stores.h"
#include "addons/candidate_ranking.h"
#include "addons/stream_discovery.h"
#include "core/app_language.h"
#include "core/app_process_values.h"
#include "core/validation_error.h"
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
#include "router/route_location.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "sources/user_error_text.h"
#include "titles/details_text.h"
#include "titles_state/metadata_holders.h"

#include <QLocale>
#include <QMetaObject>
#include <QQmlEngine>

#include <algorithm>

namespace ostrel {

namespace {

QString text(const OstrelL10n& l10n, const char* english, const char* french)
{
    // Both literals are decoded as UTF-8, which the accented French labels need.
    return l10n.text(QString::fromUtf8(english), QString::fromUtf8(french));
}

QString orEmpty(const std::optional<QString>& value) { return value.value_or(QString()); }

void runDetached(const QString& label, QCoro::Task<void> task) { runPageTask(label, std::move(task)); }

} // namespace

DetailsPageModel::DetailsPageModel(QObject* parent)
    : TitlePageModel(QStringLiteral("movie"), parent)
{
    // playEnabled depends on the ranked streams too but notifies through startingChanged alone.
    // Without this relay the button would not learn that a first stream has arrived.
    connect(this, &DetailsPageModel::changed, this, &DetailsPageModel::startingChanged);
    prepareMediaEngine();
}

DetailsPageModel::~DetailsPageModel() = default;

// The translated texts are built anew at each read, so a change of language needs no more than the
// signal.
void DetailsPageModel::bind() { watch(appLanguageState, &DetailsPageModel::changed); }

// Starts the page over for the current content id. The details come first and bring the title; the
// title then starts the search for streams, so the search is not begun here but from the details'
// callback.
void DetailsPageModel::follow()
{
    if (!canFollow())
        return;
    QPointer<DetailsPageModel> self(this);
    const TitleDetailsKey key{m_contentId, tmdbKind()};
    // Dropped before listening, so that the getters do not show the former film while the new one
    // loads.
    m_details.reset();
    resetDetails();
    m_detailsSubscription = container().listen(
        movieDetailsState(key),
        [self](const AsyncValue<MovieDetails>& value) {
            if (!self)
                return;
            // The details must be taken before followDiscovery(), which reads the title from them.
            self->takeDetails(self->m_details, value);
            self->followDiscovery();
            emit self->changed();
        },
        true);
    m_sourcesSubscription = container().listen(
        sourceListState,
        [self](const AsyncValue<SourceRecordList>& value) {
            // While the list loads or fails, the last known answer about enabled sources stands,
            // so the button's label does not flip to "No source configured" in between.
            if (!self || !value.hasData())
                return;
            const SourceRecordList list = value.value();
            self->m_anyEnabledSource =
                std::any_of(list.begin(), list.end(), [](const SourceRecord& source) { return source.isActive; });
            self->rank();
            emit self->changed();
        },
        true);
    followTitle(key);
    followProgress();
    emit changed();
}

void DetailsPageModel::followDiscovery()
{
    const QString title = m_details ? m_details->title : QString();
    // No title, no search. The same title again keeps the search that runs, so details that arrive
    // a second time with, say, a new rating do not throw away the streams found.
    if (title.isEmpty() || title == m_discoveryTitle)
        return;
    m_discoveryTitle = title;
    // Everything found for the former title goes before the new search is listened to; otherwise a
    // press could play a stream of another film.
    m_discovery.reset();
    m_discoveryFailed = false;
    m_discoveryError = nullptr;
    m_ranked = {};
    QPointer<DetailsPageModel> self(this);
    const QString bareId = splitContentId(m_contentId, tmdbKind()).second;
    // retrySources() builds this same query from the id and m_discoveryTitle; the two must stay
    // alike, or a retry would invalidate a search nobody here listens to.
    m_discoverySubscription = container().listen(
        movieStreamDiscovery(MovieStreamQuery{QStringLiteral("movie:") + bareId, title}),
        [self](const AsyncValue<StreamDiscoveryResult>& value) {
            if (!self)
                return;
            // Data clears an earlier failure. An error leaves m_discovery as it is, so streams
            // found before the failure stay ranked and playable. A value with neither changes
            // nothing.
            if (value.hasData()) {
                self->m_discovery = value.value();
                self->m_discoveryFailed = false;
                self->m_discoveryError = nullptr;
            } else if (value.hasError()) {
                self->m_discoveryFailed = true;
                self->m_discoveryError = value.error();
            }
            self->rank();
            emit self->changed();
        },
        true);
}

void DetailsPageModel::rank()
{
    // Without a result the ranking is emptied rather than kept, so m_ranked does not outlast the
    // search it came from.
    m_ranked = m_discovery ? rankDiscoveredStreams(container(), *m_discovery) : RankedCandidates{};
    // Once the page has a stream to play, the player's engine starts: a press finds it made.
    // There is one such engine at most, whatever the pages opened; the press asks again, in
    // case another player took it meanwhile.
    if (!m_engineAhead && firstCandidate(m_ranked)) {
        // Set once and not reset, so the rankings that follow each further result do not ask for
        // the engine again.
        m_engineAhead = true;
        read(playerEnginePreparerSource)();
    }
}

TitleProgressKey DetailsPageModel::progressKey() const { return {m_provider, QStringLiteral("movie"), m_contentId}; }

QString DetailsPageModel::title() const { return m_details ? m_details->title : QString(); }
QString DetailsPageModel::overview() const { return m_details ? m_details->overview : QString(); }
QString DetailsPageModel::backdrop() const
{
    if (!m_details)
        return {};
    // The poster stands in for a missing backdrop; with neither, the text is empty.
    return orEmpty(m_details->backdropUrl ? m_details->backdropUrl : m_details->posterUrl);
}
QString DetailsPageModel::poster() const { return m_details ? orEmpty(m_details->posterUrl) : QString(); }

QStringList DetailsPageModel::metaItems() const
{
    if (!m_details)
        return {};
    const OstrelL10n& l10n = l10nOf(this);
    QStringList items{text(l10n, "Movie", "Film")};
    // An unknown year or runtime gives an empty text and is left out, so the list can hold the
    // word for a film alone.
    for (const QString& item : {releaseYearText(m_details->releaseDate), runtimeText(m_details->runtimeMinutes)})
        if (!item.isEmpty())
            items.append(item);
    return items;
}

QString DetailsPageModel::metadataLine() const
{
    if (!m_details)
        return {};
    return metadataLineText({releaseYearText(m_details->releaseDate), runtimeText(m_details->runtimeMinutes)},
                            m_details->genreNames);
}

QString DetailsPageModel::rating() const
{
    // One decimal in the app's language: 7.3, or 7,3 in French.
    const QString value = m_details ? ratingText(m_details->rating) : QString();
    return l10nOf(this).isFrench() ? QString(value).replace(QLatin1Char('.'), QLatin1Char(',')) : value;
}
QString DetailsPageModel::tvSummary() const
{
    if (!m_details)
        return {};
    QStringList parts;
    // An unknown runtime and one of 0 are both left out, so the line never begins with "0 min". A
    // film of 112 minutes with two genres reads "112 min", then each genre, parted by bullets.
    if (m_details->runtimeMinutes && *m_details->runtimeMinutes > 0)
        parts.append(QString::number(*m_details->runtimeMinutes) + QStringLiteral(" min"));
    parts.append(firstGenres(m_details->genreNames));
    return parts.join(QStringLiteral(" \u2022 "));
}

QStringList DetailsPageModel::genres() const { return m_details ? firstGenres(m_details->genreNames) : QStringList(); }

QVariantList DetailsPageModel::genreIds() const
{
    QVariantList ids;
    if (m_details)
        for (const int id : m_details->genreIds)
            ids.append(id);
    return ids;
}

QVariantList DetailsPageModel::similar() const
{
    // The cards are looked up in the container, which exists for the page only once it is
    // attached.
    if (!m_details || !isAttached())
        return {};
    return similarTitleCards(container(), QStringLiteral("movie:") + splitContentId(m_contentId, tmdbKind()).second,
                             m_details->genreIds);
}

QVariantList DetailsPageModel::cast() const
{
    QVariantList people;
    if (!m_details)
        return people;
    for (const CastMember& member : m_details->cast)
        people.append(QVariantMap{{QStringLiteral("name"), member.name},
                                  {QStringLiteral("character"), orEmpty(member.character)},
                                  {QStringLiteral("photo"), orEmpty(member.profileUrl)}});
    return people;
}

// The first unfinished row in the order of m_progress. Finished and unfinished rows can stand side
// by side: with a completed row first and an open one second, this gives the second and
// completedRow() the first, so the page can offer both resume and restart.
std::optional<WatchProgressRecord> DetailsPageModel::resumeRow() const
{
    for (const WatchProgressRecord& row : m_progress)
        if (!row.completed)
            return row;
    return std::nullopt;
}

std::optional<WatchProgressRecord> DetailsPageModel::completedRow() const
{
    for (const WatchProgressRecord& row : m_progress)
        if (row.completed)
            return row;
    return std::nullopt;
}

// Any row counts here, finished or not, whereas a restart needs a completed one.
bool DetailsPageModel::hasProgress() const { return m_signedIn && !m_progress.isEmpty(); }
bool DetailsPageModel::canRestart() const { return m_signedIn && completedRow().has_value(); }

double DetailsPageModel::resumeFraction() const
{
    const std::optional<WatchProgressRecord> row = resumeRow();
    // -1 means no mark: nothing to resume, no known length, or a length too short to be
    // meaningful. The last test also keeps the division below from dividing by zero.
    if (!row || !row->duration || row->duration->count() < 1000)
        return -1;
    // A position of 1800000 in 7200000 gives 0.25; a position past the end is held at 1.
    return std::clamp(double(row->position.count()) / double(row->duration->count()), 0.0, 1.0);
}

// Decides what a press does, and play() and playEnabled() both go by it. A ranked stream wins over
// everything, so the film can be played while the search still runs or after it failed.
QString DetailsPageModel::playAction() const
{
    if (firstCandidate(m_ranked))
        return QStringLiteral("play");
    // No result yet counts as searching, just like a result not marked complete.
    const bool searching = !m_discoveryFailed && (!m_discovery || !m_discovery->complete);
    if (searching || m_discoveryFailed)
        return QStringLiteral("none");
    // Reached only when the search ended without failure and without a stream to play; the user's
    // sources can then be searched by title, which needs an enabled source and a title that is not
    // blank.
    if (m_anyEnabledSource && !title().trimmed().isEmpty())
        return QStringLiteral("search");
    return QStringLiteral("none");
}

bool DetailsPageModel::playEnabled() const { return !m_starting && playAction() != QStringLiteral("none"); }

bool DetailsPageModel::playBusy() const
{
    // The wait ends for the button with the first playable stream, even though the search may go
    // on.
    return !m_discoveryFailed && !firstCandidate(m_ranked) && (!m_discovery || !m_discovery->complete);
}

QString DetailsPageModel::playLabel() const
{
    const OstrelL10n& l10n = l10nOf(this);
    const bool resumable = resumeRow().has_value();
    // The order of these tests matters: a failure is told before the search counts as done, and
    // the texts further down assume that it is.
    if (m_discoveryFailed && !firstCandidate(m_ranked))
        return text(l10n, "No sources available", "Aucune source disponible");
    // While the search runs the label already reads "Play" or "Resume", though playAction() is
    // still "none" and the button disabled, so the text need not change when a stream arrives.
    if (firstCandidate(m_ranked) || playBusy())
        return resumable ? text(l10n, "Resume", "Reprendre") : text(l10n, "Play", "Lecture");
    if (!m_anyEnabledSource)
        return text(l10n, "No source configured", "Aucune source configurée");
    if (!title().trimmed().isEmpty())
        return text(l10n, "Search my sources", "Chercher dans mes sources");
    return text(l10n, "No sources available", "Aucune source disponible");
}

QString DetailsPageModel::playCaption() const
{
    return playCaptionOf(l10nOf(this), m_ranked, playAction() == QStringLiteral("search"));
}

QString DetailsPageModel::sourceLine() const
{
    // The line, its count and its busy mark all derive from the same search state, so they cannot
    // contradict each other.
    return sourceLineOf(l10nOf(this), sourceSearchStateOf(m_ranked, playBusy()), m_discovery);
}

QString DetailsPageModel::sourcesProgress() const { return buildSourceSearchProgress(l10nOf(this), m_discovery); }

QString DetailsPageModel::sourceLineCount() const
{
    return sourceLineCountOf(sourceSearchStateOf(m_ranked, playBusy()));
}

bool DetailsPageModel::sourceLineBusy() const
{
    return sourceSearchStateOf(m_ranked, playBusy()).kind == SourceLineKind::searching;
}

QVariantList DetailsPageModel::candidates() const { return candidateRows(m_ranked, l10nOf(this)); }
QVariantList DetailsPageModel::sourceFilters() const { return sourceFilterRows(m_ranked); }

void DetailsPageModel::retry()
{
    if (!isAttached() || m_contentId.isEmpty())
        return;
    container().invalidateState(movieDetailsState(TitleDetailsKey{m_contentId, tmdbKind()}));
    // With details on show the status stays, so the page is not replaced by a loading view during
    // the refresh; only a page without details goes back to "loading".
    m_status = m_details ? m_status : QStringLiteral("loading");
    emit changed();
}

void DetailsPageModel::retrySources()
{
    // An empty title means no search was started yet, so there is none to repeat.
    if (!isAttached() || m_discoveryTitle.isEmpty())
        return;
    const QString bareId = splitContentId(m_contentId, tmdbKind()).second;
    container().invalidateState(
        movieStreamDiscovery(MovieStreamQuery{QStringLiteral("movie:") + bareId, m_discoveryTitle}));
}

ContentSnapshot DetailsPageModel::makeContentSnapshot() const
{
    ContentSnapshot snapshot;
    snapshot.provider = m_provider;
    snapshot.mediaType = QStringLiteral("movie");
    // Before the details arrive the snapshot holds just the provider and the media type.
    // playMovieFromHome() allows for that by testing the title before using it.
    if (!m_details)
        return snapshot;
    snapshot.title = m_details->title;
    snapshot.overview = m_details->overview;
    snapshot.posterUrl = m_details->posterUrl;
    snapshot.backdropUrl = m_details->backdropUrl;
    snapshot.rating = m_details->rating;
    const QString year = releaseYearText(m_details->releaseDate);
    // An unknown year stays unset instead of becoming an empty text.
    if (!year.isEmpty())
        snapshot.year = year;
    return snapshot;
}

void DetailsPageModel::play()
{
    const QString action = playAction();
    // This leaves before any stream is looked at: the search page opens and playback does not
    // start.
    if (action == QStringLiteral("search")) {
        emit openLocation(sourceSearchLocation(title()));
        return;
    }
    const std::optional<PlaybackCandidate> first = firstCandidate(m_ranked);
    // Action "none" ends here for want of a stream, and so does a second press while the first is
    // still starting.
    if (!first || m_starting)
        return;
    start(*first, alternativeCandidates(m_ranked));
}

void DetailsPageModel::pickCandidate(int index)
{
    // The index counts in m_ranked.candidates. It comes from the view, and the ranking may have
    // shrunk since the view was drawn, so it is checked against the current list.
    if (index < 0 || index >= m_ranked.candidates.size() || m_starting)
        return;
    QList<PlaybackCandidate> others = m_ranked.candidates;
    // Taking the stream out leaves the others in ranked order: picking 1 of A, B, C plays B with A
    // and C to fall back on.
    const PlaybackCandidate chosen = others.takeAt(index);
    start(chosen, others);
}

void DetailsPageModel::start(PlaybackCandidate candidate, QList<PlaybackCandidate> alternatives)
{
    if (!isAttached())
        return;
    // Set before the coroutine runs, so that another press is refused from here on.
    m_starting = true;
    // The engine starts and the lease is asked for before the page redraws its button.
    read(playerEnginePreparerSource)();
    const QPointer<DetailsPageModel> self(this);
    runDetached(QStringLiteral("details_play"), playMovieFromHome(self, std::move(candidate), std::move(alternatives)));
    // The coroutine runs at once up to its first real wait, so it may already have finished,
    // failed or led to the page being closed. The signal is sent only if the page still exists and
    // is still starting.
    if (self && m_starting)
        emit startingChanged();
}

// Static and given a guarded pointer, because the page can be closed while the session is awaited.
// What the request needs from the page is read before that wait; afterwards self is tested before
// use.
QCoro::Task<void> DetailsPageModel::playMovieFromHome(QPointer<DetailsPageModel> self, PlaybackCandidate candidate,
                                                      QList<PlaybackCandidate> alternatives)
{
    StateContainer* container = &self->container();
    // The player fails over to the others, in their order.
    container->notifier(playbackAlternatives).setState(alternatives);
    rememberAlternatives(*container, candidate.candidateId, alternatives);

    PlaybackRequest request = requestFromCandidate(candidate);
    const ContentSnapshot snapshot = self->makeContentSnapshot();
    // The title from the page's details replaces the candidate's own once it is known.
    if (!snapshot.title.isEmpty())
        request.title = snapshot.title;
    request.snapshot = snapshot;
    // clearMovieProgress() builds the same key, so clearing addresses the progress this playback
    // is tied to.
    request.progressKey =
        WatchProgressKey{self->m_provider, QStringLiteral("movie"), self->m_contentId, std::nullopt, std::nullopt};
    request.candidateId = candidate.candidateId;
    if (snapshot.backdropUrl)
        request.artworkUrl = snapshot.backdropUrl;
    // A completed row is not a resume row, and a position of 0 is nothing to resume, so in both
    // cases the start position stays unset.
    if (const std::optional<WatchProgressRecord> row = self->resumeRow(); row && row->position.count() > 0)
        request.startPosition = row->position;

    PlaybackSessionStart session;
    session.playbackKind = QStringLiteral("movie");
    session.sourceId = request.sourceId;
    session.watchItemKey = QStringLiteral("movie:") + self->m_contentId;
    std::exception_ptr failure;
    try {
        co_await beginPlaybackSession(container, session);
    } catch (...) {
        // Kept instead of handled on the spot, so that success and failure both pass the test of
        // self below first.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared before either outcome signals, because the button reads it when it redraws.
    self->m_starting = false;
    if (failure) {
        emit self->changed();
        const OstrelL10n& l10n = l10nOf(self.data());
        try {
            // Thrown again to tell its type: a conflict with another playback has a title and text
            // of its own, anything else gets the general title and the user's wording of the
            // error.
            std::rethrow_exception(failure);
        } catch (const PlaybackConflictError& conflict) {
            emit self->playFailed(playbackConflictTitle(l10n, &conflict), playbackConflictText(l10n, &conflict));
        } catch (...) {
            emit self->playFailed(text(l10n, "Playback unavailable", "Lecture indisponible"),
                                  userErrorText(l10n, failure).text);
        }
        co_return;
    }
    // The session must be open before openPlayer() is signalled, so that the player's page finds
    // it.
    openPlaybackSession(*container, request);
    // The player's page first: the button of a page that stays beneath it redraws after.
    emit self->openPlayer();
    // A receiver of openPlayer() may have closed this page, hence the second test.
    if (self)
        emit self->changed();
}

void DetailsPageModel::clearMovieProgress()
{
    // With no row there is nothing to clear, and signed out the page treats progress as absent, as
    // hasProgress() does.
    if (!isAttached() || !m_signedIn || m_progress.isEmpty())
        return;
    if (m_contentId.trimmed().isEmpty())
        return;
    runDetached(QStringLiteral("details_clear_progress"),
                runProgressAction(
                    QPointer<DetailsPageModel>(this),
                    WatchProgressKey{m_provider, QStringLiteral("movie"), m_contentId, std::nullopt, std::nullopt},
                    false));
}

void DetailsPageModel::restart()
{
    const std::optional<WatchProgressRecord> row = completedRow();
    if (!isAttached() || !m_signedIn || !row)
        return;
    // Uses the completed row's own key instead of building one, so the very record that allowed
    // the restart is the one rewound.
    runDetached(QStringLiteral("details_restart"), runProgressAction(QPointer<DetailsPageModel>(this), row->key, true));
}

QCoro::Task<void> DetailsPageModel::runProgressAction(QPointer<DetailsPageModel> self, WatchProgressKey key,
                                                      bool rewind)
{
    // Fetched before the wait and held by the coroutine, so the action can finish even if the page
    // closes meanwhile.
    const std::shared_ptr<LauncherProgress> progress = self->read(launcherProgressSource);
    if (rewind) {
        co_await RewindTitleProgressAction(progress).rewindTitleProgress(key);
    } else {
        co_await ClearTitleProgressAction(progress).clearTitleProgress(key);
    }
    // Read again after the change, so the resume mark and the restart button follow what is now
    // stored.
    if (self)
        self->reloadProgress();
}

} // namespace ostrel
