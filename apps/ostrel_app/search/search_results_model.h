// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "search/search_state.h"
#endif

namespace ostrel {

class OstrelL10n;

// The catalogue results of one query for the search pages: whether they load or failed, and
// the film and series cards. Each card: id, title, subtitle, poster, backdrop, source,
// mediaType, year, rating, local (entries in the user's sources) and badge.
class SearchResultsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // "idle" (blank query), "loading", "error" or "ready".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QVariantList movies READ movies NOTIFY changed)
    Q_PROPERTY(QVariantList series READ series NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString errorDetails READ errorDetails NOTIFY changed)
    // An account session is open: the context menu offers the favourite entry.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)

public:
    explicit SearchResultsModel(QObject* parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    QString status() const { return m_status; }
    QVariantList movies() const { return m_movies; }
    QVariantList series() const { return m_series; }
    bool empty() const { return m_movies.isEmpty() && m_series.isEmpty(); }
    QString errorText() const { return m_errorText; }
    QString errorDetails() const { return m_errorDetails; }
    bool signedIn() const { return m_signedIn; }

    // Runs the failed search again.
    Q_INVOKABLE void retry();
    // A desktop card gained or lost the focus: the app's one prefetch follows it (none for titles
    // of the sources alone or of add-on catalogues).
    Q_INVOKABLE void prefetchOnResultFocus(const QVariantMap& item, bool focused);
    // Asks whether the card's title is a favourite of the profile; favoriteRead answers.
    Q_INVOKABLE void readFavorite(const QVariantMap& item);
    // Adds the card's title to the profile's favourites, or takes it out when it is one.
    Q_INVOKABLE void toggleFavorite(const QVariantMap& item);

signals:
    void changed();
    void signedInChanged();
    void favoriteRead(const QString& id, bool favorite);

private:
    void bind() override;
    void follow();
    void refresh();
    QString key() const { return m_query.trimmed(); }

#ifndef Q_MOC_RUN
    Subscription m_subscription;
    Subscription m_session;
    Subscription m_favorite;
#endif
    bool m_signedIn = false;
    QString m_followed;
    QString m_query;
    QString m_status = QStringLiteral("idle");
    QVariantList m_movies;
    QVariantList m_series;
    QString m_errorText;
    QString m_errorDetails;
};

// The trending titles the TV search page shows before anything is typed, and when nothing
// matched: the home's trending row (else its first row), at most 18 cards without badge.
class SearchTrendingModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "loading" while the home's rows load, else "ready" (no cards when they failed).
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)

public:
    explicit SearchTrendingModel(QObject* parent = nullptr);

    QString status() const { return m_status; }
    QVariantList items() const { return m_items; }

signals:
    void changed();

private:
    void bind() override;
    void refresh();

    QString m_status = QStringLiteral("loading");
    QVariantList m_items;
};

#ifndef Q_MOC_RUN
// The card of one result as the pages read it.
QVariantMap searchResultCard(const OstrelL10n& l10n, const SearchResultItem& result);
// "Series" / "Série" or "Movie" / "Film", then the year when known, joined with " · ".
QString searchResultSubtitle(const OstrelL10n& l10n, const CatalogItem& item);
// Up to three language codes, sorted and upper-cased, joined with " · "; "In your catalog" /
// "Dans ton catalogue" without any.
QString inCatalogBadgeText(const OstrelL10n& l10n, const QSet<QString>& languages);
// The app's one prefetch of a focused card's title (its picture, details and logo, 280 ms after
// the focus); a new focus or a lost one cancels the pending one. Titles of the sources alone or
// of add-on catalogues are left alone. `context` finds the image cache.
void prefetchOnResultFocus(StateContainer* container, QObject* context, const QVariantMap& item, bool focused);
#endif

} // namespace ostrel
