// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "core/app_language.h"
#include "launcher/playback_progress.h"
#include "sources/user_error_text.h"
#include "sync/user_data_records.h"
#include "titles_state/metadata_holders.h"

#include <QCoro/QCoroTask>

#include <optional>
#endif

namespace ostrel {

// What a film's page and a series' page share: the title's key and the loading of its
// metadata, its logo, the favourite, the signed-in profile, "More like this" and the writes of
// the progress store. Each page follows its own metadata, progress and streams.
class TitlePageModel : public ViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString contentId READ contentId WRITE setContentId NOTIFY keyChanged)
    Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY keyChanged)
    // "loading", "ready" or "error".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    Q_PROPERTY(bool logoPending READ logoPending NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)
    // What "Where to watch" shows when its search ended with nothing, from the active sources:
    // {reason, tone, icon, title, message, note, density, primaryAction, actionLocation}.
    Q_PROPERTY(QVariantMap noStreamState READ noStreamState NOTIFY changed)
    // False once the source list is known to hold no source at all, switched off or not, outside
    // the demo: TV's "Where to watch" then invites to add one.
    Q_PROPERTY(bool sourcesConfigured READ sourcesConfigured NOTIFY changed)
    // Why the search for the streams failed, in the app's language ("" while it has not).
    Q_PROPERTY(QString discoveryErrorText READ discoveryErrorText NOTIFY changed)

public:
    ~TitlePageModel() override;

    QString contentId() const { return m_contentId; }
    void setContentId(const QString& id);
    QString provider() const { return m_provider; }
    void setProvider(const QString& provider);
    QString status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    QString logo() const { return m_logo; }
    bool logoPending() const { return m_logoPending; }
    bool signedIn() const { return m_signedIn; }
    bool favorite() const { return m_favorite; }
    QVariantMap noStreamState() const;
    bool sourcesConfigured() const;
    QString discoveryErrorText() const;

    // Signed out, a notice offers to sign in instead.
    Q_INVOKABLE void toggleTitleFavorite();

signals:
    void keyChanged();
    void changed();
    // The playback is open: the page shows the player.
    void openPlayer();
    // A short notice, with an action that opens a location when the label is not empty.
    void notice(const QString& text, const QString& actionLabel, const QString& actionLocation);
    void playFailed(const QString& title, const QString& text);

protected:
    // `favoriteKind` is the kind the favourites know the title by: "movie" or "tv".
    TitlePageModel(QString favoriteKind, QObject* parent);

    void componentComplete() override;
    // Follows the page's title again: its key or its container changed.
    virtual void follow() = 0;
    // Reads the title's progress again: the rows follow the has-progress state this drops.
    void reloadProgress();
#ifndef Q_MOC_RUN
    virtual ContentSnapshot makeContentSnapshot() const = 0;
    virtual TitleProgressKey progressKey() const = 0;

    // Whether the page knows its title and its container.
    bool canFollow() const { return m_complete && isAttached() && !m_contentId.trimmed().isEmpty(); }
    // Starts following the title's logo, the favourite, the session and the progress writes.
    void followTitle(const TitleDetailsKey& key);
    // Keeps the title's progress rows in `m_progress`; a progress that cannot be read is none.
    void followProgress();
    // The rows have just arrived (before `changed`).
    virtual void progressArrived() { }
    // The metadata's state into `held` and the status: a refresh that fails keeps the page it had.
    template <typename T> void takeDetails(std::optional<T>& held, const AsyncValue<T>& value)
    {
        if (value.hasData()) {
            held = value.value();
            m_status = QStringLiteral("ready");
        } else if (value.hasError()) {
            m_errorText = userErrorText(l10nOf(this), value.error()).text;
            if (!held)
                m_status = QStringLiteral("error");
        }
    }
    void resetDetails();

    QString m_contentId;
    QString m_provider = QStringLiteral("tmdb");
    QString m_status = QStringLiteral("loading");
    QString m_errorText;
    bool m_signedIn = false;
    QList<WatchProgressRecord> m_progress;
    // The failure of the streams' search, kept whole so that its text follows the language.
    std::exception_ptr m_discoveryError;
#endif

private:
#ifndef Q_MOC_RUN
    static QCoro::Task<void> runToggleTitleFavorite(QPointer<TitlePageModel> self);

    Subscription m_logoSubscription;
    Subscription m_favoriteSubscription;
    Subscription m_sessionSubscription;
    Subscription m_similarSubscription;
    Subscription m_progressSubscription;
#endif
    QString m_favoriteKind;
    QString m_logo;
    bool m_logoPending = true;
    bool m_favorite = false;
    bool m_complete = false;
};

} // namespace ostrel
