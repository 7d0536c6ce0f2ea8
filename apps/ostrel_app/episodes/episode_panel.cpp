// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "episodes/episode_panel.h"

#include "core/run_detached.h"
#include "playback/pending_answer.h"

#include <QVariantMap>

#include <algorithm>

namespace ostrel {

namespace {

constexpr Millis kPickLimit{60000};

// Each step catches its own failures and checks the panel is still there after each wait; the
// task is dropped at once and its frame frees itself when the step ends.
void startDetached(QCoro::Task<void>) { }

} // namespace

QCoro::Task<void> loadSeries(QPointer<EpisodePanelModel> self)
{
    if (!self)
        co_return;
    try {
        QCoro::Task<SeriesDetails> reading = self->m_env->seriesDetails();
        const SeriesDetails details = co_await std::move(reading);
        if (!self)
            co_return;
        self->m_seriesSeasons = details.seasons;
        QVariantList seasons;
        for (const SeasonSummary& s : details.seasons)
            seasons.append(QVariantMap{{QStringLiteral("number"), s.seasonNumber}, {QStringLiteral("name"), s.name}});
        self->m_seasons = seasons;
        emit self->changed();
    } catch (...) {
        // Without the series' details the chips stay away; the playing season still lists.
    }
}

QCoro::Task<void> loadSeason(QPointer<EpisodePanelModel> self, int season)
{
    if (!self)
        co_return;
    const int generation = ++self->m_seasonGeneration;
    self->m_seasonLoading = true;
    self->m_seasonFailed = false;
    self->m_season.reset();
    self->rebuildEpisodes();
    std::optional<SeasonDetails> details;
    try {
        QCoro::Task<SeasonDetails> reading = self->m_env->seasonDetails(season);
        details = co_await std::move(reading);
    } catch (...) {
    }
    if (!self || generation != self->m_seasonGeneration)
        co_return;
    self->m_seasonLoading = false;
    self->m_seasonFailed = !details;
    self->m_season = std::move(details);
    self->rebuildEpisodes();
}

QCoro::Task<void> loadProgress(QPointer<EpisodePanelModel> self)
{
    if (!self)
        co_return;
    try {
        QCoro::Task<QList<WatchProgressRecord>> reading = self->m_env->progressRows();
        QList<WatchProgressRecord> rows = co_await std::move(reading);
        if (!self)
            co_return;
        self->m_progress = std::move(rows);
        self->rebuildEpisodes();
    } catch (...) {
        // Rows without progress.
    }
}

QCoro::Task<void> resolveEpisodeFromPicker(QPointer<EpisodePanelModel> self, int season, int episode)
{
    if (!self || self->m_busy)
        co_return;
    self->m_busy = true;
    self->m_failed = false;
    emit self->changed();
    std::optional<PlaybackRequest> request;
    try {
        QCoro::Task<std::optional<PlaybackRequest>> resolving = self->m_env->resolveEpisode(season, episode);
        QCoro::Task<std::optional<PlaybackRequest>> limited =
            answerWithin(self->m_env->scheduler(), std::move(resolving), kPickLimit);
        request = co_await std::move(limited);
    } catch (...) {
        request.reset();
    }
    // Closed meanwhile: nothing more to show.
    if (!self)
        co_return;
    self->m_busy = false;
    if (!request) {
        self->m_failed = true;
        emit self->changed();
        co_return;
    }
    self->m_resolved = std::move(request);
    emit self->changed();
    emit self->resolved();
}

EpisodePanelModel::EpisodePanelModel(PlaybackRequest request, std::shared_ptr<EpisodePanelEnvironment> environment,
                                     QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_env(std::move(environment))
{
    if (m_request.progressKey && m_request.progressKey->seasonNumber)
        m_selectedSeason = *m_request.progressKey->seasonNumber;
    else
        m_selectedSeason = 1;
}

EpisodePanelModel::~EpisodePanelModel() = default;

QString EpisodePanelModel::seriesTitle() const
{
    const QString series = m_request.snapshot ? m_request.snapshot->title.trimmed() : QString();
    return series.isEmpty() ? m_request.title : series;
}

int EpisodePanelModel::playingIndex() const
{
    for (qsizetype i = 0; i < m_episodes.size(); ++i)
        if (m_episodes.at(i).toMap().value(QStringLiteral("playing")).toBool())
            return int(i);
    return -1;
}

void EpisodePanelModel::load()
{
    startDetached(loadSeries(this));
    startDetached(loadSeason(this, m_selectedSeason));
    startDetached(loadProgress(this));
}

void EpisodePanelModel::selectSeason(int number)
{
    if (number == m_selectedSeason && (m_season || m_seasonLoading))
        return;
    m_selectedSeason = number;
    emit changed();
    startDetached(loadSeason(this, number));
}

void EpisodePanelModel::pick(int index)
{
    if (m_busy || index < 0 || index >= m_episodes.size())
        return;
    const QVariantMap row = m_episodes.at(index).toMap();
    startDetached(resolveEpisodeFromPicker(this, row.value(QStringLiteral("season")).toInt(),
                                           row.value(QStringLiteral("episode")).toInt()));
}

void EpisodePanelModel::rebuildEpisodes()
{
    QVariantList rows;
    if (m_season) {
        const std::optional<int> playingSeason =
            m_request.progressKey ? m_request.progressKey->seasonNumber : std::nullopt;
        const std::optional<int> playingEpisode =
            m_request.progressKey ? m_request.progressKey->episodeNumber : std::nullopt;
        QList<EpisodeDetails> episodes = m_season->episodes;
        std::stable_sort(episodes.begin(), episodes.end(), [](const EpisodeDetails& a, const EpisodeDetails& b) {
            return a.episodeNumber < b.episodeNumber;
        });
        for (const EpisodeDetails& e : episodes) {
            const int season = e.seasonNumber > 0 ? e.seasonNumber : m_selectedSeason;
            double progress = -1;
            bool watched = false;
            for (const WatchProgressRecord& row : std::as_const(m_progress)) {
                if (row.key.seasonNumber != season || row.key.episodeNumber != e.episodeNumber)
                    continue;
                watched = row.completed;
                if (row.completed)
                    progress = 1;
                else if (row.duration && row.duration->count() > 0)
                    progress = std::clamp(double(row.position.count()) / double(row.duration->count()), 0.0, 1.0);
                break;
            }
            rows.append(
                QVariantMap{{QStringLiteral("season"), season},
                            {QStringLiteral("episode"), e.episodeNumber},
                            {QStringLiteral("name"), e.name},
                            {QStringLiteral("still"), e.stillUrl.value_or(QString())},
                            {QStringLiteral("playing"), playingSeason == season && playingEpisode == e.episodeNumber},
                            {QStringLiteral("progress"), progress},
                            {QStringLiteral("watched"), watched}});
        }
    }
    m_episodes = rows;
    emit changed();
}

} // namespace ostrel
