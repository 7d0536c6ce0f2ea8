// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "model/catalog_entry.h"
#include "model/catalog_item.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <memory>
#include <optional>

namespace ostrel {

class SourceSearchIndexStore;
class TmdbClient;

// One typed search: the app language for the metadata service, the text as typed, the sources
// to look in, the language the user prefers to watch in ("fr"; may be empty).
struct CatalogSearchQuery {
    OstrelLocale locale = OstrelLocale::en;
    QString query;
    QStringList sourceIds;
    QString preferredLanguage;
};

// The typed text as titles are compared: the normalised title and the year it names.
struct NormalizedSearchQuery {
    QString text;
    std::optional<int> year;
};
NormalizedSearchQuery normalizeSearchQuery(const QString& trimmed);

// The local entries of one title, in hit order.
struct LocalSearchGroup {
    QString key;
    QList<CatalogEntry> entries;
    QSet<QString> languages;
    bool multiLanguage = false;
};

// One result: the title, and what the user's sources hold of it.
struct SearchResultItem {
    CatalogItem item;
    int localCount = 0;
    QSet<QString> languages;
    bool multiLanguage = false;
    std::optional<CatalogEntry> bestEntry; // what playback of the result starts from

    friend bool operator==(const SearchResultItem&, const SearchResultItem&) = default;
};

inline constexpr qsizetype kMaxSearchResultsPerKind = 40;
inline constexpr int kLocalSearchLimit = 128;

struct SearchResultLists {
    QList<SearchResultItem> movies;
    QList<SearchResultItem> series;

    friend bool operator==(const SearchResultLists&, const SearchResultLists&) = default;
};
inline bool isEmptyCatalogSearch(const SearchResultLists& result)
{
    return result.movies.isEmpty() && result.series.isEmpty();
}
// The films then the series, as one list.
inline QList<SearchResultItem> combineCatalogResults(const SearchResultLists& result)
{
    return result.movies + result.series;
}

// "<tv|movie>:tmdb:<id>" for an entry with a TMDB id other than "0", else
// "<tv|movie>:title:<normalised title>:<year or empty>".
QString titleMatchKey(const CatalogEntry& entry);
// The entry of a title to play: the first multi-language one or one in the preferred
// language, else the first that states its language, else the first.
CatalogEntry pickPreferredVariant(const QList<CatalogEntry>& entries, const QString& preferredLanguage);
// A local entry as a title card: "tv:<id>" or "movie:<id>" of source "tmdb" when it has a TMDB
// id other than "0", else "local:<entry id>" of source "local".
CatalogItem catalogItemFromLocalEntry(const CatalogEntry& entry);

// An add-on catalogue title the catalogue search can find: its id is an IMDb one ("tt" and
// more). The add-on rails show only those.
bool isImdbId(const CatalogItem& item);

// Shorter forms of a query the exact search found nothing for: all words but the last, all but
// the first, then each word of four letters or more that is no release tag. None for one word.
QStringList searchQueryVariants(const NormalizedSearchQuery& query);
// The hits grouped by title, groups in the order their first hit came.
QList<LocalSearchGroup> groupLocalHits(const QList<CatalogEntry>& hits);
double searchResultScore(const SearchResultItem& result, const QString& normalizedTitle,
                         const NormalizedSearchQuery& query, const QString& preferredLanguage, int position,
                         std::optional<int> year);
// Local groups joined into the metadata titles they belong to (by TMDB id, else by title and
// year, else by title alone), the rest kept as titles of their own; scored, sorted and split
// into films and series of at most 40 each.
SearchResultLists mergeSearchResults(const QList<LocalSearchGroup>& groups, const NormalizedSearchQuery& query,
                                     const QString& preferredLanguage, const QList<CatalogItem>& tmdbItems);

#ifndef Q_MOC_RUN
// The metadata service and the user's sources asked together for one text. Neither side's
// failure fails the search: it only leaves that side out.
class CatalogSearchUseCase {
public:
    CatalogSearchUseCase(std::shared_ptr<TmdbClient> tmdb, std::shared_ptr<SourceSearchIndexStore> index);

    QCoro::Task<SearchResultLists> searchCatalog(CatalogSearchQuery query) const;
    // Never fails: an error gives no groups.
    QCoro::Task<QList<LocalSearchGroup>> localSearchGroups(QStringList sourceIds, NormalizedSearchQuery query) const;

private:
    std::shared_ptr<TmdbClient> m_tmdb;
    std::shared_ptr<SourceSearchIndexStore> m_index;
};
#endif

} // namespace ostrel
