// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "addons/playback_candidate.h"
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
class DetailsPageModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString contentId READ contentId WRITE setContentId NOTIFY keyChanged)
    Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY keyChanged)
    // "loading", "ready" or "error".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString overview READ overview NOTIFY changed)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY changed)
    Q_PROPERTY(QString poster READ poster NOTIFY changed)
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    Q_PROPERTY(bool logoPending READ logoPending NOTIFY changed)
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
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY changed)
    Q_PROPERTY(bool canRestart READ canRestart NOTIFY changed)
    // The play button: its label, whether it plays, whether the search still runs, its caption,
    // what a press does ("play", "search" or "none") and the resume mark (-1 without one).
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed)
    Q_PROPERTY(bool playEnabled READ playEnabled NOTIFY changed)
    Q_PROPERTY(bool playBusy READ playBusy NOTIFY changed)
    Q_PROPERTY(QString playCaption READ playCaption NOTIFY changed)
    Q_PROPERTY(QString playAction READ playAction NOTIFY changed)
    Q_PROPERTY(double resumeFraction READ resumeFraction NOTIFY changed)
    // Mobile: the source line under the button, "" for none.
    Q_PROPERTY(QString sourceLine READ sourceLine NOTIFY changed)
    Q_PROPERTY(bool sourceLineBusy READ sourceLineBusy NOTIFY changed)
    // The ranked streams for "Where to watch": [{id, title, detail, source, quality, match}].
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY changed)
    Q_PROPERTY(bool discoveryComplete READ discoveryComplete NOTIFY changed)
    // How far the search of the streams is, for "Where to watch".
    Q_PROPERTY(QString sourcesProgress READ sourcesProgress NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)

public:
    explicit DetailsPageModel(QObject* parent = nullptr);
    ~DetailsPageModel() override;

    QString contentId() const { return m_contentId; }
    void setContentId(const QString& id);
    QString provider() const { return m_provider; }
    void setProvider(const QString& provider);

    QString status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    QString title() const;
    QString overview() const;
    QString backdrop() const;
    QString poster() const;
    QString logo() const { return m_logo; }
    bool logoPending() const { return m_logoPending; }
    QStringList metaItems() const;
    QString metadataLine() const;
    QString rating() const;
    QString tvSummary() const;
    QStringList genres() const;
    QVariantList genreIds() const;
    QVariantList cast() const;
    QVariantList similar() const;
    bool signedIn() const { return m_signedIn; }
    bool favorite() const { return m_favorite; }
    bool hasProgress() const;
    bool canRestart() const;
    QString playLabel() const;
    bool playEnabled() const;
    bool playBusy() const;
    QString playCaption() const;
    QString playAction() const;
    double resumeFraction() const;
    QString sourceLine() const;
    bool sourceLineBusy() const;
    QString sourcesProgress() const;
    QVariantList candidates() const;
    bool discoveryComplete() const { return m_discovery && m_discovery->complete; }
    bool starting() const { return m_starting; }

    Q_INVOKABLE void retry();
    // The play button's press: the first ranked stream plays, or the sources are searched.
    Q_INVOKABLE void play();
    // A stream chosen in "Where to watch".
    Q_INVOKABLE void pickCandidate(int index);
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void clearProgress();
    Q_INVOKABLE void restart();

signals:
    void keyChanged();
    void changed();
    // The playback is open: the page shows the player.
    void openPlayer();
    // The page goes to a location (the source search of a film nothing was found for).
    void openLocation(const QString& location);
    // A short notice, with an action that opens a location when the label is not empty.
    void notice(const QString& text, const QString& actionLabel, const QString& actionLocation);
    void playFailed(const QString& title, const QString& text);

protected:
    void bind() override;
    void componentComplete() override;

private:
    void follow();
    void followDiscovery();
    void reloadProgress();
    void rank();
#ifndef Q_MOC_RUN
    QString tmdbKind() const { return QStringLiteral("movie"); }
    ContentSnapshot snapshot() const;
    std::optional<WatchProgressRecord> resumeRow() const;
    std::optional<WatchProgressRecord> completedRow() const;
    void start(PlaybackCandidate candidate, QList<PlaybackCandidate> alternatives);
    static QCoro::Task<void> startFilm(QPointer<DetailsPageModel> self, PlaybackCandidate candidate,
                                       QList<PlaybackCandidate> alternatives);
    static QCoro::Task<void> loadProgress(QPointer<DetailsPageModel> self, int generation);
    static QCoro::Task<void> runProgressAction(QPointer<DetailsPageModel> self, WatchProgressKey key, bool rewind);
    static QCoro::Task<void> runToggleFavorite(QPointer<DetailsPageModel> self);

    std::optional<MovieDetails> m_details;
    std::optional<StreamDiscoveryResult> m_discovery;
    bool m_discoveryFailed = false;
    RankedCandidates m_ranked;
    QList<WatchProgressRecord> m_progress;
    Subscription m_detailsSubscription;
    Subscription m_logoSubscription;
    Subscription m_favoriteSubscription;
    Subscription m_discoverySubscription;
    Subscription m_sourcesSubscription;
    Subscription m_sessionSubscription;
    Subscription m_similarSubscription;
#endif
    QString m_contentId;
    QString m_provider = QStringLiteral("tmdb");
    QString m_status = QStringLiteral("loading");
    QString m_errorText;
    QString m_logo;
    QString m_discoveryTitle;
    bool m_logoPending = true;
    bool m_signedIn = false;
    bool m_favorite = false;
    bool m_anyEnabledSource = false;
    bool m_complete = false;
    bool m_starting = false;
    int m_progressGeneration = 0;
    bool m_listening = false;
};

} // namespace ostrel
