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
#include "model/playback_request.h"
#include "sync/user_data_records.h"
#include "titles/title_details.h"

#include <QCoro/QCoroTask>

#include <optional>
#endif

namespace ostrel {

// A film's details page, whatever its layout: the film's metadata, the profile's favourite and
// progress, the film's streams across the user's sources ranked as the user asks, and what the
// page's actions do (play, pick a stream, favourite, restart, clear progress).
// The base is named in full: QML's type registration finds it only so.
class DetailsPageModel : public ostrel::TitlePageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString overview READ overview NOTIFY changed)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY changed)
    Q_PROPERTY(QString poster READ poster NOTIFY changed)
    // "Movie", the year and the runtime: the hero's metadata of the desktop and TV pages.
    Q_PROPERTY(QStringList metaItems READ metaItems NOTIFY changed)
    // The year, the runtime and the genres that fit: the mobile header's line.
    Q_PROPERTY(QString metadataLine READ metadataLine NOTIFY changed)
    Q_PROPERTY(QString rating READ rating NOTIFY changed)
    // The TV sources page's line under the title: the runtime in minutes and two genres.
    Q_PROPERTY(QString tvSummary READ tvSummary NOTIFY changed)
    Q_PROPERTY(QStringList genres READ genres NOTIFY changed)
    Q_PROPERTY(QVariantList genreIds READ genreIds NOTIFY changed)
    // [{name, character, photo}]
    Q_PROPERTY(QVariantList cast READ cast NOTIFY changed)
    // "More like this": the home's cards of titles that share its genres.
    Q_PROPERTY(QVariantList similar READ similar NOTIFY changed)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY changed)
    Q_PROPERTY(bool canRestart READ canRestart NOTIFY changed)
    // The play button: its label, whether it plays, whether the search still runs, its caption,
    // what a press does ("play", "search" or "none") and the resume mark (-1 without one).
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed)
    // With the start of a press: a press redraws only the button (and every change of the page
    // also signals these).
    Q_PROPERTY(bool playEnabled READ playEnabled NOTIFY startingChanged)
    Q_PROPERTY(bool playBusy READ playBusy NOTIFY changed)
    Q_PROPERTY(QString playCaption READ playCaption NOTIFY changed)
    Q_PROPERTY(QString playAction READ playAction NOTIFY changed)
    Q_PROPERTY(double resumeFraction READ resumeFraction NOTIFY changed)
    // Mobile: the source line under the button, "" for none.
    Q_PROPERTY(QString sourceLine READ sourceLine NOTIFY changed)
    Q_PROPERTY(QString sourceLineCount READ sourceLineCount NOTIFY changed)
    Q_PROPERTY(bool sourceLineBusy READ sourceLineBusy NOTIFY changed)
    // The ranked streams for "Where to watch": [{id, title, detail, source, quality, match}].
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY changed)
    // The sources of those streams, for the filter's chips: [{id, label}].
    Q_PROPERTY(QVariantList sourceFilters READ sourceFilters NOTIFY changed)
    Q_PROPERTY(bool discoveryComplete READ discoveryComplete NOTIFY changed)
    // The search for streams failed and found nothing before it did.
    Q_PROPERTY(bool discoveryFailed READ discoveryFailed NOTIFY changed)
    // How far the search of the streams is, for "Where to watch".
    Q_PROPERTY(QString sourcesProgress READ sourcesProgress NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)

public:
    explicit DetailsPageModel(QObject* parent = nullptr);
    ~DetailsPageModel() override;

    QString title() const;
    QString overview() const;
    QString backdrop() const;
    QString poster() const;
    QStringList metaItems() const;
    QString metadataLine() const;
    QString rating() const;
    QString tvSummary() const;
    QStringList genres() const;
    QVariantList genreIds() const;
    QVariantList cast() const;
    QVariantList similar() const;
    bool hasProgress() const;
    bool canRestart() const;
    QString playLabel() const;
    bool playEnabled() const;
    bool playBusy() const;
    QString playCaption() const;
    QString playAction() const;
    double resumeFraction() const;
    QString sourceLine() const;
    // "<n> sources" beside the line when two or more streams were found; empty otherwise.
    QString sourceLineCount() const;
    bool sourceLineBusy() const;
    QString sourcesProgress() const;
    QVariantList candidates() const;
    QVariantList sourceFilters() const;
    bool discoveryComplete() const { return m_discovery && m_discovery->complete; }
    bool discoveryFailed() const { return m_discoveryFailed && m_ranked.candidates.isEmpty(); }
    bool starting() const { return m_starting; }

    Q_INVOKABLE void retry();
    // The play button's press: the first ranked stream plays, or the sources are searched.
    Q_INVOKABLE void play();
    // "Where to watch" searches the sources again.
    Q_INVOKABLE void retrySources();
    // A stream chosen in "Where to watch".
    Q_INVOKABLE void pickCandidate(int index);
    Q_INVOKABLE void clearMovieProgress();
    Q_INVOKABLE void restart();

signals:
    // The page goes to a location (the source search of a film nothing was found for).
    void openLocation(const QString& location);
    void startingChanged();

protected:
    void bind() override;

private:
    void follow() override;
    void followDiscovery();
    void rank();
#ifndef Q_MOC_RUN
    QString tmdbKind() const { return QStringLiteral("movie"); }
    ContentSnapshot makeContentSnapshot() const override;
    TitleProgressKey progressKey() const override;
    std::optional<WatchProgressRecord> resumeRow() const;
    std::optional<WatchProgressRecord> completedRow() const;
    void start(PlaybackCandidate candidate, QList<PlaybackCandidate> alternatives);
    static QCoro::Task<void> playMovieFromHome(QPointer<DetailsPageModel> self, PlaybackCandidate candidate,
                                               QList<PlaybackCandidate> alternatives);
    static QCoro::Task<void> runProgressAction(QPointer<DetailsPageModel> self, WatchProgressKey key, bool rewind);

    std::optional<MovieDetails> m_details;
    std::optional<StreamDiscoveryResult> m_discovery;
    bool m_discoveryFailed = false;
    RankedCandidates m_ranked;
    Subscription m_detailsSubscription;
    Subscription m_discoverySubscription;
    Subscription m_sourcesSubscription;
#endif
    QString m_discoveryTitle;
    bool m_anyEnabledSource = false;
    bool m_starting = false;
    bool m_engineAhead = false;
};

} // namespace ostrel
