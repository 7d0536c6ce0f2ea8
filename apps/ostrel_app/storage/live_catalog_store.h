// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/live_channel_entry.h"
#include "model/live_group_summary.h"
#include "storage/catalog_search_result.h"
#include "storage/catalog_sql.h"
#include "storage/catalog_store_base.h"
#include "storage/staging_swap.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace ostrel {

inline constexpr int kLiveCatalogSchemaVersion = 4;
inline constexpr const char* kLiveCatalogFileName = "ostrel_live_catalog.db";
inline constexpr int kLiveSearchLimit = 200;

// Row values of one channel.
QString liveChannelGroupName(const LiveChannelEntry& entry);
QString liveChannelGroupKey(const LiveChannelEntry& entry);
// Name and group name, lower-cased and folded like the search terms, so the full-text index and
// the LIKE fallback find the same rows.
QString liveChannelSearchText(const LiveChannelEntry& entry);

// Lower case, accents and the letters the FTS tokenizer keeps as they are (ß, æ, ø, ł ...)
// folded to plain letters.
QString foldLiveSearchText(const QString& text);

// The FTS5 MATCH text of a typed query: one quoted prefix term per word ("canal"* "sport"*);
// empty when the query holds no letter or digit.
QString liveSearchTerms(const QString& text);

struct LiveChannelFilter {
    SqlArgs args;
    std::string sql; // " AND group_key IN (...)" and/or " AND is_adult = 0"
};
LiveChannelFilter liveChannelFilterSql(const QStringList& groupKeys, bool showAdult);

// Display name of a group in the summaries: decorative runs at the ends trimmed.
QString liveGroupDisplayName(const std::optional<QString>& groupName);

// What the guide's channel matching reads of one channel.
struct LiveChannelMatchRow {
    qint64 rowId = 0;
    QString id;
    QString sourceId;
    QString name;
    std::optional<QString> epgChannelId;
    std::optional<QString> epgChannelName;
};

// Owner of the live catalogue file: every live channel of every IPTV source.
class LiveCatalogStore : public CatalogStoreBase {
public:
    explicit LiveCatalogStore(DirectoryProvider directoryProvider = applicationSupportDirectory());

    // Channels with a number first, by number, then by name. Adult channels are left out when
    // showAdult is false (the live screens pass the user's setting).
    QCoro::Task<QList<LiveChannelEntry>> liveChannelsOfGroup(QString groupKey, int limit, QStringList sourceIds,
                                                             bool showAdult = true);
    QCoro::Task<QList<LiveChannelEntry>> liveChannelsByIds(QStringList ids);
    // The channel with that number: of the first source in the given order that has one, the
    // first by name. Adult channels are skipped when showAdult is false.
    QCoro::Task<std::optional<LiveChannelEntry>> liveChannelByNumber(int number, QStringList sourceIds,
                                                                     bool showAdult = true);
    // Every channel with that number (at most `limit`), in the order liveChannelByNumber picks.
    QCoro::Task<QList<LiveChannelEntry>> liveChannelsByNumber(int number, QStringList sourceIds, bool showAdult,
                                                              int limit);
    QCoro::Task<bool> liveSourcesHaveChannels(QStringList sourceIds);
    QCoro::Task<QList<LiveGroupSummary>> liveGroupSummaries(QStringList sourceIds);
    QCoro::Task<qint64> countLiveChannels(QStringList sourceIds);
    // One page of the sources' channels in rowid order, after `afterRowId`.
    QCoro::Task<QList<LiveChannelMatchRow>> liveChannelMatchPage(qint64 afterRowId, QStringList sourceIds, int limit);
    // Channels whose name or group holds every word of the query as a prefix (through the
    // full-text index) or the query as typed (LIKE), by name. Empty for a query over
    // kMaxSearchQueryLength.
    QCoro::Task<CatalogSearchResult<LiveChannelEntry>> searchLiveChannels(bool showAdult, QString query,
                                                                          QStringList sourceIds, QStringList groupKeys,
                                                                          int limit = kLiveSearchLimit);

    // Replaces every channel of the source with what the producer writes. Fails with the
    // producer's error, EmptyLiveIndexReplaceException or a database error; the old channels are
    // then untouched. Swaps of one store run one after another. `ids` says what a second channel
    // of one id does.
    QCoro::Task<void> swapLiveChannels(SwapProducer<LiveChannelEntry> producer, QString sourceId,
                                       StagedIdRule ids = StagedIdRule::laterWriteWins);
};

// Schema and full-text steps, on a connection (used by the store's executor and by tests).
namespace live_catalog_schema {
Database open(const QString& path);
void create(Database& db);
void createFtsIndex(Database& db, bool backfill = false);
bool ensureFtsUsable(Database& db);
void dropFtsTriggers(Database& db);
void dropFtsTriggersSafely(Database& db);
bool ftsTriggersPresent(Database& db);
} // namespace live_catalog_schema

} // namespace ostrel
