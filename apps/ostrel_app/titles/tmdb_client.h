// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"
#include "core/core_enums.h"
#include "model/catalog_item.h"
#include "titles/title_details.h"
#include "titles/tmdb_home_feed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace ostrel {

// A failed metadata request: the message is the code itself, "HTTP_<status>" for an answer
// outside 200..299 or "INVALID_RESPONSE" for a body that is no JSON object or array. Transport
// failures and time-outs come as the HTTP client's own HttpException.
class TmdbError : public AppError {
public:
    explicit TmdbError(const QString& code)
        : AppError(code, code)
    {
    }
};

// Title metadata, whichever way it is fetched. Content ids are "movie:<id>" or "tv:<id>"; a bare
// id takes its kind from the hint. Every call runs in the app language.
class TmdbClient {
public:
    virtual ~TmdbClient() = default;

    // The address of the title's best logo (w500), or none; never fails.
    virtual QCoro::Task<std::optional<QString>> fetchTitleLogo(QString contentId, OstrelLocale language,
                                                               QString kindHint) = 0;
    // Alternative and translated titles, distinct, in the order found; never fails.
    virtual QCoro::Task<QStringList> collectTitleAliases(QString contentId, OstrelLocale language,
                                                         QString mediaType) = 0;
    // The home's featured title and rows; fails when a first page fails.
    virtual QCoro::Task<HomeFeed> fetchHomeFeed(OstrelLocale language) = 0;
    virtual QCoro::Task<SeriesDetails> fetchSeriesDetails(QString contentId, OstrelLocale language,
                                                          QString kindHint) = 0;
    virtual QCoro::Task<SeasonDetails> fetchSeasonDetails(QString contentId, OstrelLocale language, QString kindHint,
                                                          int seasonNumber) = 0;
    // Takes its kind from the content id, so a "tv:" id reads the series as a film record.
    virtual QCoro::Task<MovieDetails> fetchMovieDetails(QString contentId, OstrelLocale language, QString kindHint) = 0;
    // Films and series answering a typed text, at most 40; an IMDb id ("tt" and digits) finds
    // its title. A blank text answers nothing without asking.
    virtual QCoro::Task<QList<CatalogItem>> searchTitles(OstrelLocale language, QString query) = 0;
};

inline constexpr qsizetype kMaxTitleSearchResults = 40;

// "tt" followed by one digit or more, as typed (already trimmed).
bool isImdbIdQuery(QStringView query);

// (kind, TMDB id): "tv:1399" → (tv, 1399); "1399" with a hint containing "tv" → (tv, 1399),
// with any other hint → (movie, 1399).
std::pair<QString, QString> splitContentId(const QString& contentId, const QString& kindHint);

// The "language" parameter of metadata requests: "en-US" or "fr-FR".
QString tmdbLanguageTag(OstrelLocale language);
// The language of logo requests: "en" or "fr".
QString tmdbLogoLanguage(OstrelLocale language);

} // namespace ostrel
