// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/catalog_entry.h"
#include "storage/catalog_search_result.h"
#include "storage/catalog_sql.h"
#include "storage/catalog_store_base.h"
#include "storage/staging_swap.h"
#include "titles/scored_title_match.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace ostrel {

inline constexpr int kSourceSearchSchemaVersion = 9;
inline constexpr const char* kSourceSearchFileName = "ostrel_source_search.db";

// Entries of one source by kind.
struct SourceIndexCounts {
    qint64 total = 0;
    qint64 movies = 0;
    qint64 series = 0;
    qint64 episodes = 0;
    bool operator==(const SourceIndexCounts&) const = default;
};

// What a swap kept of a source's rows as they were.
struct KeptSearchEntries {
    qint64 movies = 0;
    qint64 series = 0;
    qint64 episodes = 0;
    bool operator==(const KeptSearchEntries&) const = default;
};

// Row readers.
CatalogEntry catalogEntryFromRow(const QVariantMap& row);
QStringList languageCodesOfRow(const QVariantMap& row);

// The FTS5 MATCH text of title variants: ("la"* "casa"*) OR ("lacasa"*). Empty when no variant
// holds a token.
QString buildTitleMatchQuery(const QStringList& variants);

// What a lookup asks of the entries besides their sources; every field left empty asks nothing.
struct SearchIndexFilter {
    std::optional<MediaKind> kind;
    std::optional<QString> tmdbId;
    std::optional<QString> imdbId;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<qint64> seriesId;
};

enum class SearchIndexOrder {
    none,
    newestFirst, // by last_indexed_at, newest first
};

// Owner of the source search index file: every film, series and episode of every source.
class SourceSearchIndexStore : public CatalogStoreBase {
public:
    explicit SourceSearchIndexStore(DirectoryProvider directoryProvider = applicationSupportDirectory());

    QCoro::Task<SourceIndexCounts> countEntriesByKind(QString sourceId);
    QCoro::Task<bool> sourceHasIndexEntries(QString sourceId);

    // Entries of the sources that meet the filter, in the given order, at most `limit`.
    QCoro::Task<QList<CatalogEntry>> querySearchIndexEntries(int limit, QStringList sourceIds,
                                                             SearchIndexFilter filter = {},
                                                             SearchIndexOrder order = SearchIndexOrder::none);
    // The entry with this id, of any source; none when there is none.
    QCoro::Task<std::optional<CatalogEntry>> searchIndexEntryById(QString id);
    QCoro::Task<QList<CatalogEntry>> findEpisodeByTmdb(QString tmdbId, int season, int episode, QStringList sourceIds);
    QCoro::Task<QList<CatalogEntry>> findEpisodeByImdb(QString imdbId, int season, int episode, QStringList sourceIds);

    // Entries of one kind whose search text holds every word of one of the variants as a prefix
    // (through the full-text index) or one variant as it is (LIKE); no ranking here
    // (rankTitleMatches ranks the few that come back). Variants over kMaxSearchQueryLength are
    // left out. The filter's kind is the given one.
    QCoro::Task<CatalogSearchResult<CatalogEntry>> searchIndexByTitle(int limit, MediaKind kind, QStringList variants,
                                                                      QStringList sourceIds,
                                                                      SearchIndexFilter filter = {});
    QCoro::Task<CatalogSearchResult<CatalogEntry>> searchEpisodesByTitle(QStringList variants, int season, int episode,
                                                                         QStringList sourceIds);
    QCoro::Task<bool> seriesHasIndexedEpisodes(qint64 seriesId, QString sourceId);
    // The source's episodes of one series and season after `episode`, by episode number then
    // row order, at most 24.
    QCoro::Task<QList<CatalogEntry>> laterEpisodesOfSeason(QString sourceId, qint64 seriesId, int season, int episode);
    // Adds (or replaces, by id) one series' episode rows of a source, in one transaction.
    QCoro::Task<void> writeEpisodeEntries(QString sourceId, QList<CatalogEntry> entries);
    // Rewrites the aliases and search text of rows by id, in one transaction.
    struct AliasUpdate {
        QString id;
        QStringList normalizedAliases;
        QString searchTextNormalized;
    };
    QCoro::Task<void> updateIndexRowsBatch(QList<AliasUpdate> updates);

    // Replaces every entry of the source with what the producer writes; on failure the old
    // entries stay. Swaps of one store run one after another. `ids` says what a second entry of
    // one id does.
    QCoro::Task<void> swapSourceSearchEntries(SwapProducer<CatalogEntry> producer, QString sourceId,
                                              StagedIdRule ids = StagedIdRule::laterWriteWins);
    // The same for a source whose films and series come from answers of their own, one of which
    // may come back empty by mistake: when the run staged no film, the source's films stay as
    // they are; when it staged no series and no episode, its series and their episodes stay. The
    // rest is replaced. Answers what stayed.
    QCoro::Task<KeptSearchEntries> swapSourceSearchEntriesKeepingEmptied(SwapProducer<CatalogEntry> producer,
                                                                         QString sourceId);

    // Gives language codes to the source's entries that have none, by what its group titles say
    // of its languages; pages of 500 rows in rowid order, each page written in one transaction.
    // Answers the number of rows updated (0 when the group titles name no language).
    QCoro::Task<int> detectMissingLanguages(QString sourceId);
};

namespace source_search_schema {
Database open(const QString& path);
void create(Database& db);
void createFtsIndex(Database& db, bool backfill = false);
bool ensureFtsUsable(Database& db);
void dropFtsTriggers(Database& db);
void dropFtsTriggersSafely(Database& db);
bool ftsTriggersPresent(Database& db);
} // namespace source_search_schema

} // namespace ostrel
