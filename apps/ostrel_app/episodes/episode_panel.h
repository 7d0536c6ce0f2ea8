// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/playback_request.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "clock/clock.h"
#include "episodes/episode_resolution.h"
#include "sync/user_data_records.h"

#include <QCoro/QCoroTask>
#endif

#include <memory>
#include <optional>

namespace ostrel {

#ifndef Q_MOC_RUN
// What the episode panel asks of the app; the launcher gives the app's one implementation, tests
// a fake.
class EpisodePanelEnvironment {
public:
    virtual ~EpisodePanelEnvironment() = default;
    virtual QCoro::Task<SeriesDetails> seriesDetails() = 0;
    virtual QCoro::Task<SeasonDetails> seasonDetails(int season) = 0;
    virtual QCoro::Task<QList<WatchProgressRecord>> progressRows() = 0;
    // The request of an episode of the series, or none when none of its streams plays.
    virtual QCoro::Task<std::optional<PlaybackRequest>> resolveEpisode(int season, int episode) = 0;
    // Where a pick's time limit runs.
    virtual Scheduler& scheduler() = 0;
};
#endif

// The player's episode panel: the series' seasons, the episodes of the chosen one with the
// playing one marked and each one's progress, and the episode picked, resolved into a request.
class EpisodePanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player's episode picker")
    Q_PROPERTY(QString seriesTitle READ seriesTitle CONSTANT)
    // [{number, name}]
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY changed)
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY changed)
    Q_PROPERTY(bool seasonLoading READ seasonLoading NOTIFY changed)
    Q_PROPERTY(bool seasonFailed READ seasonFailed NOTIFY changed)
    // [{season, episode, name, still, playing, progress (0..1, -1 without a row), watched}]
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY changed)
    // The index in `episodes` of the playing episode, or -1.
    Q_PROPERTY(int playingIndex READ playingIndex NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    // The episode picked could not be loaded.
    Q_PROPERTY(bool failed READ hasFailed NOTIFY changed)

public:
#ifndef Q_MOC_RUN
    EpisodePanelModel(PlaybackRequest request, std::shared_ptr<EpisodePanelEnvironment> environment,
                      QObject* parent = nullptr);
#endif
    ~EpisodePanelModel() override;

    QString seriesTitle() const;
    QVariantList seasons() const { return m_seasons; }
    int selectedSeason() const { return m_selectedSeason; }
    bool seasonLoading() const { return m_seasonLoading; }
    bool seasonFailed() const { return m_seasonFailed; }
    QVariantList episodes() const { return m_episodes; }
    int playingIndex() const;
    bool isBusy() const { return m_busy; }
    bool hasFailed() const { return m_failed; }

    // Starts loading the seasons, the selected season and the progress rows.
    Q_INVOKABLE void load();
    Q_INVOKABLE void selectSeason(int number);
    // Resolves the episode at `index` of the list; ignored while one is being resolved.
    Q_INVOKABLE void pick(int index);

    // The request of the episode picked, once `resolved` was emitted.
    std::optional<PlaybackRequest> resolvedRequest() const { return m_resolved; }

signals:
    void changed();
    void resolved();

private:
#ifndef Q_MOC_RUN
    friend QCoro::Task<void> loadSeries(QPointer<EpisodePanelModel> self);
    friend QCoro::Task<void> loadSeason(QPointer<EpisodePanelModel> self, int season);
    friend QCoro::Task<void> loadProgress(QPointer<EpisodePanelModel> self);
    friend QCoro::Task<void> resolveEpisodeFromPicker(QPointer<EpisodePanelModel> self, int season, int episode);
    void rebuildEpisodes();

    PlaybackRequest m_request;
    std::shared_ptr<EpisodePanelEnvironment> m_env;
    QList<SeasonSummary> m_seriesSeasons;
    std::optional<SeasonDetails> m_season;
    QList<WatchProgressRecord> m_progress;
#endif
    QVariantList m_seasons;
    QVariantList m_episodes;
    int m_selectedSeason = 0;
    int m_seasonGeneration = 0;
    bool m_seasonLoading = false;
    bool m_seasonFailed = false;
    bool m_busy = false;
    bool m_failed = false;
    std::optional<PlaybackRequest> m_resolved;
};

} // namespace ostrel
