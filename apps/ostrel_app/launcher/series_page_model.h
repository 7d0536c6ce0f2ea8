// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "launcher/title_page_model.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "addons/playback_candidate.h"
#include "launcher/playback_progress.h"
#include "sync/user_data_records.h"
#include "titles/title_details.h"
#include "titles/titles_enums.h"

#include <QCoro/QCoroTask>

#include <optional>
#endif

namespace ostrel {

// What a series' play control starts.
struct SeriesPlayTarget {
    int seasonNumber = 1;
    int episodeNumber = 1;
    SeriesPlayTargetKind kind = SeriesPlayTargetKind::start;

    friend bool operator==(const SeriesPlayTarget&, const SeriesPlayTarget&) = default;
};

#ifndef Q_MOC_RUN
// The unfinished episode watched last; else the one after the furthest finished episode; else
// episode 1 of the first season (above 0 unless the specials are all there is), to watch again
// when everything is finished.
SeriesPlayTarget seriesPlayTargetFor(const SeriesDetails& series, const QList<WatchProgressRecord>& rows);

// An entry of an episode's options menu.
struct EpisodeOptionEntry {
    priv::EpisodeOption option = priv::EpisodeOption::toggleWatched;
    QString icon;
    QString label;
};
// The options of an episode, in their order, by its progress row (none: not watched).
QList<EpisodeOptionEntry> episodeOptionEntries(const OstrelL10n& l10n, const EpisodeDetails& episode,
                                               const std::optional<WatchProgressRecord>& row);
#endif

// A series' details page: the series' metadata, its seasons and the selected season's
// episodes with the profile's watched marks and progress, the favourite, the play control
// aimed at the episode to watch next, and the episode launch through the user's sources.
// The base is named in full: QML's type registration finds it only so.
class SeriesPageModel : public ostrel::TitlePageModel {
    Q_OBJECT
    QML_ELEMENT
    // "desktop", "mobile" or "tv": where the episode options tell what they did.
    Q_PROPERTY(QString surface MEMBER m_surface NOTIFY keyChanged)
    // The season the route asks for first, 0 for none.
    Q_PROPERTY(int initialSeason READ initialSeason WRITE setInitialSeason NOTIFY keyChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString overview READ overview NOTIFY changed)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY changed)
    Q_PROPERTY(QString poster READ poster NOTIFY changed)
    Q_PROPERTY(QStringList metaItems READ metaItems NOTIFY changed)
    Q_PROPERTY(QString metadataLine READ metadataLine NOTIFY changed)
    Q_PROPERTY(QString rating READ rating NOTIFY changed)
    Q_PROPERTY(QStringList genres READ genres NOTIFY changed)
    Q_PROPERTY(QVariantList cast READ cast NOTIFY changed)
    // "More like this": the home's cards of titles that share its genres.
    Q_PROPERTY(QVariantList similar READ similar NOTIFY changed)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY changed)
    // [{number, name, count}]
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY changed)
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY changed)
    // The selected season's episodes: "loading", "ready" or "error".
    Q_PROPERTY(QString seasonStatus READ seasonStatus NOTIFY changed)
    Q_PROPERTY(QString seasonErrorText READ seasonErrorText NOTIFY changed)
    // [{season, episode, code, name, overview, still, runtime, watched, progress, upNext}]
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY changed)
    Q_PROPERTY(QString episodeCountText READ episodeCountText NOTIFY changed)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed)
    // The play control follows the search of the episode to watch next: "play" once a stream
    // ranks first, "search" when none was found, "none" while searching or with no way out.
    Q_PROPERTY(QString playAction READ playAction NOTIFY changed)
    Q_PROPERTY(bool playEnabled READ playEnabled NOTIFY changed)
    Q_PROPERTY(bool playBusy READ playBusy NOTIFY changed)
    Q_PROPERTY(QString playCaption READ playCaption NOTIFY changed)
    // A phone's line under the play control: where the search stands, then the first stream's
    // source and how many there are.
    Q_PROPERTY(QString sourceLine READ sourceLine NOTIFY changed)
    Q_PROPERTY(QString sourceLineCount READ sourceLineCount NOTIFY changed)
    Q_PROPERTY(bool sourceLineBusy READ sourceLineBusy NOTIFY changed)
    Q_PROPERTY(int playCandidateCount READ playCandidateCount NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(double resumeFraction READ resumeFraction NOTIFY changed)
    // "Where to watch" of one episode: its ranked streams [{id, title, detail, source, quality, match}],
    // whether the search has ended and how far it is, and the episode it is for.
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY changed)
    // The sources of those streams, for the filter's chips: [{id, label}].
    Q_PROPERTY(QVariantList sourceFilters READ sourceFilters NOTIFY changed)
    Q_PROPERTY(bool discoveryComplete READ discoveryComplete NOTIFY changed)
    // The search for the episode's streams failed.
    Q_PROPERTY(bool discoveryFailed READ discoveryFailed NOTIFY changed)
    Q_PROPERTY(QString sourcesProgress READ sourcesProgress NOTIFY changed)
    // "S1E2 · <name>" (TV), "S01E02" (the mobile header), the name, overview, still and
    // "Aired <date>" ("" when the date does not read).
    Q_PROPERTY(QString sourcesSubtitle READ sourcesSubtitle NOTIFY changed)
    Q_PROPERTY(QString sourcesCode READ sourcesCode NOTIFY changed)
    Q_PROPERTY(QString sourcesName READ sourcesName NOTIFY changed)
    Q_PROPERTY(QString sourcesOverview READ sourcesOverview NOTIFY changed)
    Q_PROPERTY(QString sourcesStill READ sourcesStill NOTIFY changed)
    Q_PROPERTY(QString sourcesAired READ sourcesAired NOTIFY changed)

public:
    explicit SeriesPageModel(QObject* parent = nullptr);
    ~SeriesPageModel() override;

    int initialSeason() const { return m_initialSeason; }
    void setInitialSeason(int season);

    QString title() const;
    QString overview() const;
    QString backdrop() const;
    QString poster() const;
    QStringList metaItems() const;
    QString metadataLine() const;
    QString rating() const;
    QStringList genres() const;
    QVariantList cast() const;
    QVariantList similar() const;
    bool hasProgress() const { return m_signedIn && !m_progress.isEmpty(); }
    QVariantList seasons() const;
    int selectedSeason() const { return m_selectedSeason; }
    QString seasonStatus() const { return m_seasonStatus; }
    QString seasonErrorText() const { return m_seasonErrorText; }
    QVariantList episodes() const;
    QString episodeCountText() const;
    QString playLabel() const;
    QString playAction() const;
    bool playEnabled() const { return !m_starting && playAction() != QStringLiteral("none"); }
    bool playBusy() const;
    QString playCaption() const;
    QString sourceLine() const;
    QString sourceLineCount() const;
    bool sourceLineBusy() const;
    int playCandidateCount() const { return int(m_playRanked.candidates.size()); }
    bool starting() const { return m_starting; }
    double resumeFraction() const;
    QVariantList candidates() const;
    QVariantList sourceFilters() const;
    bool discoveryComplete() const;
    bool discoveryFailed() const { return m_sourcesFailed; }
    QString sourcesProgress() const;
    QString sourcesSubtitle() const;
    QString sourcesCode() const;
    QString sourcesName() const;
    QString sourcesOverview() const;
    QString sourcesStill() const;
    QString sourcesAired() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void retryEpisodes();
    Q_INVOKABLE void selectSeason(int number);
    // The play control: the episode to watch next.
    Q_INVOKABLE void play();
    // An episode of the selected season, by its place in `episodes`.
    Q_INVOKABLE void playEpisode(int index);
    Q_INVOKABLE void clearSeriesProgress();
    // The options of the episode at `index`, in their order: [{option, icon, label}], option
    // being "toggleWatched", "previousWatched", "seasonWatched", "restart" or "sources".
    Q_INVOKABLE QVariantList episodeOptions(int index) const;
    // Applies an option to the episode at `index`; its notice follows once it is done.
    Q_INVOKABLE void runEpisodeOption(int index, const QString& option);
    // "Where to watch" of the episode at `index`, or of the episode to watch next.
    Q_INVOKABLE void openEpisodeSources(int index);
    Q_INVOKABLE void openNextSources();
    // A stream chosen in "Where to watch": it plays, the others stay for fail-over.
    Q_INVOKABLE void pickCandidate(int index);
    Q_INVOKABLE void retrySources();

signals:
    // "Where to watch" of an episode is to be shown.
    void sourcesOpened();
    // A route to open (the search of the user's own sources).
    void openLocation(const QString& location);

protected:
    void bind() override;

private:
    void follow() override;
    void followSeason();
    void settleSeason();
#ifndef Q_MOC_RUN
    QString seriesKey() const;
    TitleProgressKey progressKey() const override;
    void progressArrived() override;
    ContentSnapshot makeContentSnapshot() const override;
    std::optional<WatchProgressRecord> rowOf(int season, int episode) const;
    SeriesPlayTarget target() const;
    void start(int season, int episode);
    std::optional<EpisodeDetails> episodeAt(int index) const;
    void episodeNotice(const QString& text);
    WatchProgressKey episodeKey(int season, int episode) const;
    void followSources(const EpisodeDetails& episode);
    void followPlayTarget();
    static QCoro::Task<void> openEpisodeForPlayback(QPointer<SeriesPageModel> self, int season, int episode,
                                                    PlaybackCandidate candidate, QList<PlaybackCandidate> alternatives);
    // The option's notice, none for "View sources".
    static QCoro::Task<std::optional<QString>> applyEpisodeOption(QPointer<SeriesPageModel> self,
                                                                  priv::EpisodeOption option, EpisodeDetails episode,
                                                                  QList<EpisodeDetails> seasonEpisodes, bool watched);
    static QCoro::Task<void> notifyOf(QPointer<SeriesPageModel> self, QCoro::Task<std::optional<QString>> applying);
    static QCoro::Task<void> setEpisodeWatched(QPointer<SeriesPageModel> self, EpisodeDetails episode, bool watched);
    static QCoro::Task<void> startEpisode(QPointer<SeriesPageModel> self, int season, int episode);
    static QCoro::Task<void> runClear(QPointer<SeriesPageModel> self);

    std::optional<SeriesDetails> m_details;
    std::optional<SeasonDetails> m_season;
    Subscription m_detailsSubscription;
    Subscription m_seasonSubscription;
    Subscription m_sourcesSubscription;
    std::optional<EpisodeDetails> m_sourcesEpisode;
    std::optional<StreamDiscoveryResult> m_sourcesStep;
    RankedCandidates m_sourcesRanked;
    bool m_sourcesFailed = false;
    // The search behind the play control, of the episode to watch next.
    Subscription m_playSubscription;
    Subscription m_sourceListSubscription;
    std::optional<std::pair<int, int>> m_playEpisode;
    std::optional<StreamDiscoveryResult> m_playStep;
    RankedCandidates m_playRanked;
    bool m_playFailed = false;
    bool m_anyEnabledSource = false;
#endif
    QString m_surface = QStringLiteral("desktop");
    int m_initialSeason = 0;
    QString m_seasonStatus = QStringLiteral("loading");
    QString m_seasonErrorText;
    bool m_starting = false;
    bool m_seasonSettled = false;
    bool m_progressLoaded = false;
    int m_selectedSeason = 0;
    int m_followedSeason = -1;
};

} // namespace ostrel
