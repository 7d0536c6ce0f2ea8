// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/live_catalog_store.h"

#include "model/live_channel_rows.h"
#include "model/live_text_rules.h"
#include "sqlite/migrations.h"
#include "sqlite/transaction.h"
#include "storage/storage_log.h"
#include "titles/title_analysis.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace ostrel {
namespace {

// Reads, searches and replaces the live channels kept in one SQLite table with a full-text index
// over it. A read builds its SQL and its arguments side by side, waits for database(), then runs
// one of the free functions as a job on the executor and gets finished values back. A search tries
// the full-text index first and falls back to LIKE on the same folded text. A swap takes batches
// from a producer, cuts them into chunks and sends them through a sink, under staging ids and a
// staging source. Stored text and query text must go through the same folding, or neither search
// path matches.
void logSqlite(const QString& message) { logLine(lcStorage(), QStringLiteral("sqlite: ") + message); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Stops before FROM so that the plain reads and the full-text join share one list. The rows go to
// liveChannelFromRow, so a change here has to suit that reader.
constexpr const char* kSelectChannelColumns =
    "SELECT live_channels.id, source_id, source_name, name, group_name, group_key, stream_url, logo_url, "
    "epg_channel_id, epg_channel_name, protocol, channel_number, catchup_days, catchup_source, catchup_type, "
    "is_adult";
// Ends in WHERE, so a caller has to append a condition straight away.
const std::string kSelectChannel = std::string(kSelectChannelColumns) + " FROM live_channels WHERE ";

// Reads filter and group by group_key, while group_name supplies the label. search_text holds the
// folded text that both the full-text index and LIKE search.
constexpr const char* kCreateTable = R"(CREATE TABLE live_channels (
  id TEXT PRIMARY KEY,
  source_id TEXT NOT NULL,
  source_name TEXT,
  name TEXT NOT NULL,
  group_name TEXT NOT NULL,
  group_key TEXT NOT NULL,
  search_text TEXT NOT NULL,
  stream_url TEXT NOT NULL,
  logo_url TEXT,
  epg_channel_id TEXT,
  epg_channel_name TEXT,
  protocol TEXT NOT NULL,
  last_indexed_at TEXT NOT NULL,
  channel_number INTEGER,
  catchup_days INTEGER,
  catchup_source TEXT,
  catchup_type TEXT,
  is_adult INTEGER NOT NULL DEFAULT 0
))";

// Has no IF NOT EXISTS because it runs just once, in create; the summary index below is also tried
// at each open.
constexpr const char* kCreateGroupIndex = "CREATE INDEX idx_live_source_group ON live_channels(source_id, group_key)";
// Covers the group summaries, so they read the index alone instead of every channel row.
constexpr const char* kCreateSummaryIndex = "CREATE INDEX IF NOT EXISTS idx_live_group_summary ON "
                                            "live_channels(source_id, group_key, group_name, is_adult)";

// The one- to three-letter prefixes that type-ahead sends would otherwise merge every term they
// start.
constexpr const char* kLiveFtsPrefixIndexes = "1 2 3";

// Built on the first call and shared from then on; C++ initialises a local static once even when
// threads race. The names in it must agree with kCreateTable and with the SQL in
// searchLiveChannels.
const FtsIndexSchema& liveFts()
{
    static const FtsIndexSchema schema = makeFtsIndexSchema(FtsIndexNames{
        "live_channels_fts",
        "live_channels",
        "search_text",
        QStringLiteral("live "),
        QStringLiteral("search"),
        QStringLiteral("live FTS5"),
        false,
        kLiveFtsPrefixIndexes,
    });
    return schema;
}

// Staged under the staging ids: a later write of the same id in one run replaces the earlier
// one, or (under laterGetsSuffix) leaves it and takes another id.
constexpr const char* kStagedChannelInto =
    "INTO live_channels (id, source_id, source_name, name, group_name, group_key, search_text, "
    "stream_url, logo_url, epg_channel_id, epg_channel_name, protocol, last_indexed_at, channel_number, "
    "catchup_days, catchup_source, catchup_type, is_adult) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";
const std::string kInsertStagedChannel = std::string("INSERT OR REPLACE ") + kStagedChannelInto;
// A taken id makes this insert add no row and raise no error. Any other broken constraint, such as
// a null name, still fails.
const std::string kInsertStagedChannelOnce =
    std::string("INSERT ") + kStagedChannelInto + " ON CONFLICT(id) DO NOTHING";

QList<LiveChannelEntry> collectChannels(Statement& statement)
{
    QList<LiveChannelEntry> out;
    std::optional<RowReader> row;
    while (statement.step()) {
        // Made at the first row and reused for the later ones, so an empty result builds none.
        if (!row)
            row.emplace(statement);
        out.append(liveChannelFromRow(*row));
    }
    return out;
}

// Reads the result to its end, so the statement does not outlive the job and the caller gets plain
// values.
QList<LiveChannelEntry> queryChannels(Database& db, const std::string& sql, const SqlArgs& args)
{
    Statement statement = db.cached(sql);
    bindArgs(statement, args);
    return collectChannels(statement);
}

// One chunk of staged channels (its transaction is the swap's).
void writeStagedChannels(Database& db, const QList<LiveChannelEntry>& entries, const QString& stagingSource,
                         const QString& idPrefix, const QString& timestamp,
                         const std::shared_ptr<StagedIdSuffixes>& suffixes)
{
    // The presence of suffixes decides what a repeated id does. If id 7 comes twice, without
    // suffixes the second row replaces the first; with them the second insert changes nothing and
    // stageUnderFreeId deals with that row.
    Statement insert = db.cached(suffixes ? kInsertStagedChannelOnce : kInsertStagedChannel);
    QString id;
    for (const LiveChannelEntry& e : entries) {
        // One string is refilled for each row. The id column is the primary key, so the prefix is
        // what keeps a staged row apart from a stored row with the same channel id.
        id.resize(0);
        id += idPrefix;
        id += e.id;
        bindTextQuick(insert, 1, QStringView(id));
        // Reads that filter on source_id with the real source ids pass over rows filed under the
        // staging source.
        bindTextQuick(insert, 2, QStringView(stagingSource));
        bindTextQuick(insert, 3, e.sourceName);
        bindTextQuick(insert, 4, QStringView(e.name));
        // Group name, group key and search text are worked out once, at writing time. A change to
        // those rules therefore reaches only rows written afterwards.
        bindTextQuick(insert, 5, QStringView(liveChannelGroupName(e)));
        bindTextQuick(insert, 6, QStringView(liveChannelGroupKey(e)));
        bindTextQuick(insert, 7, QStringView(liveChannelSearchText(e)));
        bindTextQuick(insert, 8, QStringView(e.streamUrl.toString()));
        // SQLite keeps bound values when a statement is reset, so a missing logo is bound as null
        // explicitly; otherwise the row could take the logo of the one before it.
        if (e.logoUrl)
            bindTextQuick(insert, 9, QStringView(e.logoUrl->toString()));
        else
            insert.bindNull(9);
        bindTextQuick(insert, 10, e.epgChannelId);
        bindTextQuick(insert, 11, e.epgChannelName);
        insert.bindText(12, enumNameView(e.protocol));
        bindTextQuick(insert, 13, QStringView(timestamp));
        insert.bind(14, e.channelNumber);
        insert.bind(15, e.catchupDays);
        bindTextQuick(insert, 16, e.catchupSource);
        bindTextQuick(insert, 17, e.catchupType);
        insert.bindInt64(18, e.isAdult ? 1 : 0);
        insert.run();
        // Has to stand between run and reset: it is handed the statement just run, with this row's
        // values, and the raw id without its prefix.
        stageUnderFreeId(db, insert, idPrefix, e.id, suffixes.get());
        insert.reset();
    }
}

// create builds the whole present table, while the steps add columns to an older one. Both have to
// end with the same columns, so a new column needs a new step as well as a place in kCreateTable.
Migrations liveMigrations()
{
    Migrations m;
    m.version = kLiveCatalogSchemaVersion;
    m.create = [](Database& db) { live_catalog_schema::create(db); };
    m.steps.push_back({1, [](Database& db) {
                           db.exec("ALTER TABLE live_channels ADD COLUMN channel_number INTEGER");
                           db.exec("ALTER TABLE live_channels ADD COLUMN catchup_days INTEGER");
                       }});
    m.steps.push_back({2, [](Database& db) {
                           db.exec("ALTER TABLE live_channels ADD COLUMN catchup_source TEXT");
                           db.exec("ALTER TABLE live_channels ADD COLUMN catchup_type TEXT");
                       }});
    // SQLite adds a NOT NULL column only with a default that is not null. Rows already in the file
    // thus count as not adult until they are written again.
    m.steps.push_back(
        {3, [](Database& db) { db.exec("ALTER TABLE live_channels ADD COLUMN is_adult INTEGER NOT NULL DEFAULT 0"); }});
    return m;
}

// Free coroutines: their frames own the parameters, where a lambda's would point into the closure.
QCoro::Task<void> stageChannels(SwapSink sink, QString staging, QString prefix,
                                std::shared_ptr<StagedIdSuffixes> suffixes, QList<LiveChannelEntry> entries)
{
    // One time stamp per call; each chunk commits by itself.
    const QString timestamp = utcTimestampText();
    // With n as kSwapChunkRows, 2n + 5 entries go out as n, n and 5, since mid stops at the end of
    // the list. An empty list sends nothing.
    for (qsizetype from = 0; from < entries.size(); from += kSwapChunkRows) {
        QList<LiveChannelEntry> chunk = entries.mid(from, kSwapChunkRows);
        // Counted before the chunk is moved into the job, after which its size can no longer be
        // relied on.
        const qint64 rows = chunk.size();
        SwapChunkJob job = databaseJob(&writeStagedChannels, std::move(chunk), staging, prefix, timestamp, suffixes);
        QCoro::Task<void> written = sink(std::move(job), rows);
        // Awaited before the next chunk is made, so chunks keep the order of the entries. That
        // order decides which of two equal ids is the later one.
        co_await std::move(written);
    }
}

BatchWriter<LiveChannelEntry> channelStager(SwapSink sink, QString sourceId, StagedIdRule rule)
{
    // Made once per stager and not per batch, so a repeated id is noticed even when its rows come
    // in different batches or chunks. It stays null under the other rule, which makes
    // writeStagedChannels replace.
    std::shared_ptr<StagedIdSuffixes> suffixes;
    if (rule == StagedIdRule::laterGetsSuffix)
        suffixes = std::make_shared<StagedIdSuffixes>();
    // The writer can be called many times: each call hands stageChannels its own copies of the
    // names and shares the one suffix record.
    return [sink, staging = stagingSourceId(sourceId), prefix = stagingIdPrefix(sourceId),
            suffixes](QList<LiveChannelEntry> entries) {
        return stageChannels(sink, staging, prefix, suffixes, std::move(entries));
    };
}

// The producer is a parameter by value, so this frame keeps it alive until the task it returned
// has finished. A producer that is itself a coroutine lambda needs that, as its captures live in
// the callable.
QCoro::Task<void> produceStagedChannels(SwapProducer<LiveChannelEntry> producer, QString sourceId, StagedIdRule rule,
                                        SwapSink sink)
{
    QCoro::Task<void> produced = producer(channelStager(std::move(sink), std::move(sourceId), rule));
    co_await std::move(produced);
}

std::function<QCoro::Task<void>(SwapSink)> liveSwapProducer(SwapProducer<LiveChannelEntry> producer, QString sourceId,
                                                            StagedIdRule rule)
{
    return [producer = std::move(producer), sourceId, rule](SwapSink sink) {
        // The producer is copied out of the closure, not moved, so the returned function can be
        // called again.
        return produceStagedChannels(producer, sourceId, rule, std::move(sink));
    };
}

// One step is enough: the answer is whether a first row exists, and its content is not read.
bool anyRow(Database& d, const std::string& sql, const SqlArgs& args)
{
    Statement statement = d.cached(sql);
    bindArgs(statement, args);
    return statement.step();
}

QList<LiveGroupSummary> readGroupSummaries(Database& d, const std::string& sql, const SqlArgs& args)
{
    Statement statement = d.cached(sql);
    bindArgs(statement, args);
    QList<LiveGroupSummary> out;
    while (statement.step()) {
        LiveGroupSummary g;
        // Columns are read by position: key, name, total, adult total. The SELECT in
        // liveGroupSummaries must keep that order.
        g.key = statement.isNull(0) ? QStringLiteral("Ungrouped") : statement.columnText(0);
        g.displayName = liveGroupDisplayName(statement.get<std::optional<QString>>(1));
        g.channelCount = statement.isNull(2) ? 0 : statement.columnInt64(2);
        g.adultChannelCount = statement.isNull(3) ? 0 : statement.columnInt64(3);
        out.append(std::move(g));
    }
    return out;
}

// No row and a null first column both come back as 0.
qint64 readCount(Database& d, const std::string& sql, const SqlArgs& args)
{
    Statement statement = d.cached(sql);
    bindArgs(statement, args);
    if (!statement.step() || statement.isNull(0))
        return qint64(0);
    return qint64(statement.columnInt64(0));
}

// Positions 0 to 5 follow the SELECT in liveChannelMatchPage. A null in 1 to 3 becomes an empty
// string, while 4 and 5 stay optional, so a missing EPG value can be told from an empty one.
QList<LiveChannelMatchRow> readMatchRows(Database& d, const std::string& sql, const SqlArgs& args)
{
    Statement statement = d.cached(sql);
    bindArgs(statement, args);
    QList<LiveChannelMatchRow> rows;
    while (statement.step())
        rows.append({statement.get<qint64>(0), statement.get<std::optional<QString>>(1).value_or(QString()),
                     statement.get<std::optional<QString>>(2).value_or(QString()),
                     statement.get<std::optional<QString>>(3).value_or(QString()),
                     statement.get<std::optional<QString>>(4), statement.get<std::optional<QString>>(5)});
    return rows;
}

// Covers the ASCII letters, U+00C0 to U+024F and U+1E00 to U+1EFF. Greek and Cyrillic lie outside,
// which is how foldLiveSearchText knows to keep their marks.
bool isLatinBase(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= 0x00C0 && u < 0x0250) ||
           (u >= 0x1E00 && u <= 0x1EFF);
}

bool isAscii(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

// ---- Pure row rules ----

QString liveChannelGroupName(const LiveChannelEntry& entry)
{
    const QString name = entry.groupName.trimmed();
    return name.isEmpty() ? QStringLiteral("Ungrouped") : name;
}

// A category id that is present wins even when blank: a blank id with group "News" gives
// "Ungrouped", while no id at all gives "News".
QString liveChannelGroupKey(const LiveChannelEntry& entry)
{
    const QString key = (entry.categoryId ? *entry.categoryId : entry.groupName).trimmed();
    return key.isEmpty() ? QStringLiteral("Ungrouped") : key;
}

QString liveChannelSearchText(const LiveChannelEntry& entry)
{
    // "Café One" in group "Docs" is stored as "cafe one docs". A channel without a group can be
    // found under "ungrouped".
    return foldLiveSearchText(entry.name + QLatin1Char(' ') + liveChannelGroupName(entry)).trimmed();
}

// Folds both the stored search text and the queries, so after a change here old rows match badly
// until they are written again. The cheap steps come first, and plain ASCII text leaves after the
// lower-casing.
QString foldLiveSearchText(const QString& text)
{
    QString lower = text.toLower();
    if (isAscii(lower))
        return lower;
    QString folded = foldTitleAccents(lower);
    if (isAscii(folded))
        return folded;
    // Remaining accented Latin letters (ǎ, ạ, ...): drop their combining marks.
    const QString decomposed = folded.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    bool afterLatin = false;
    for (const QChar c : decomposed) {
        const char16_t u = c.unicode();
        // A combining mark is dropped only after a Latin base: ǎ splits into a and a mark and ends
        // as a, while Cyrillic й keeps its mark, being another letter than и.
        if (u >= 0x0300 && u <= 0x036F) {
            if (afterLatin)
                continue;
        } else {
            // Only characters other than these marks set the flag, so several marks after one base
            // all go: ệ splits into e and two marks and ends as e.
            afterLatin = isLatinBase(c);
        }
        out.append(c);
    }
    // Joins the kept marks to their bases again, so й is one character whether the text arrived
    // composed or split.
    return out.normalized(QString::NormalizationForm_C);
}

// FTS5 reads terms standing side by side as AND, so a row has to match every piece, in any order.
QString liveSearchTerms(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList terms;
    for (const QString& piece : foldLiveSearchText(text).split(blanks, Qt::SkipEmptyParts)) {
        // Quoted, a piece goes through the same tokenizer as the indexed text ("sci-fi" is the
        // phrase sci fi), so its punctuation can neither break the query nor be lost.
        const bool hasWord = std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); });
        // A piece without a letter or digit adds no term. For a query such as "+++" the result is
        // empty, and searchLiveChannels then goes straight to LIKE.
        if (hasWord)
            terms.append(quotedPrefixTerm(piece));
    }
    return terms.join(QLatin1Char(' '));
}

LiveChannelFilter liveChannelFilterSql(const QStringList& groupKeys, bool showAdult)
{
    LiveChannelFilter filter;
    // The text opens with AND, so it must follow another condition. The caller has to add
    // filter.args to its own list at the place where this text stands in the SQL.
    filter.sql = " AND group_key IN " + inListSql(groupKeys, filter.args);
    if (!showAdult)
        filter.sql += " AND is_adult = 0";
    return filter;
}

QString liveGroupDisplayName(const std::optional<QString>& groupName)
{
    const QString fallback = groupName.value_or(QStringLiteral("Ungrouped")).trimmed();
    const QString tidy = tidyLiveLabel(fallback);
    // Where tidying leaves nothing, the trimmed name stands. "Ungrouped" comes in above only for a
    // null name.
    return tidy.isEmpty() ? fallback : tidy;
}

// ---- Schema ----

namespace live_catalog_schema {

Database open(const QString& path)
{
    OpenOptions options;
    options.mode = OpenMode::ReadWriteCreate;
    // A statement that meets another connection's lock waits up to five seconds before it fails as
    // busy.
    options.busyTimeout = std::chrono::milliseconds(5000);
    options.wal = false; // the configure step switches to WAL itself
    Database db = openMigrated(path, options, liveMigrations(), configureCatalogConnection);
    // Files made before the summary index get it once; a busy file gets it at a later open.
    try {
        db.exec(kCreateSummaryIndex);
    } catch (const std::exception& e) {
        // The open goes on after this failure, since the index changes how fast group summaries
        // are read and not what they return.
        logSqlite(QStringLiteral("live group summary index not created yet: %1").arg(errorText(e)));
    }
    return db;
}

void create(Database& db)
{
    db.exec(kCreateTable);
    db.exec(kCreateGroupIndex);
    db.exec(kCreateSummaryIndex);
    // No backfill, because the table was made a moment ago and holds no rows.
    createFtsIndex(db, false);
}

// This and the four functions below pass liveFts() to the shared helpers of the same names, so all
// of them act on one index.
void createFtsIndex(Database& db, bool backfill) { ostrel::createFtsIndex(db, liveFts(), backfill); }
void dropFtsTriggers(Database& db) { ostrel::dropFtsTriggers(db, liveFts()); }
void dropFtsTriggersSafely(Database& db) { ostrel::dropFtsTriggersSafely(db, liveFts()); }
bool ftsTriggersPresent(Database& db) { return ostrel::ftsTriggersPresent(db, liveFts()); }
bool ensureFtsUsable(Database& db) { return ostrel::ensureFtsUsable(db, liveFts()); }

} // namespace live_catalog_schema

// ---- Store ----

LiveCatalogStore::LiveCatalogStore(DirectoryProvider directoryProvider)
    : CatalogStoreBase(StoreTraits{
                           QStringLiteral("live"),
                           QString::fromLatin1(kLiveCatalogFileName),
                           [](const QString& path) { return live_catalog_schema::open(path); },
                           [](Database& db) { return live_catalog_schema::ensureFtsUsable(db); },
                           [](Database&, bool ready) {
                               logSqlite(
                                   QStringLiteral("live catalog opened — ftsReady=%1 factory=%2")
                                       .arg(ready ? u"true" : u"false", QString::fromLatin1(kCatalogFactoryName)));
                           },
                       },
                       std::move(directoryProvider))
{
}

QCoro::Task<QList<LiveChannelEntry>> LiveCatalogStore::liveChannelsOfGroup(QString groupKey, int limit,
                                                                           QStringList sourceIds, bool showAdult)
{
    // Without sources nothing can match, so the answer comes before the database is asked for.
    if (sourceIds.isEmpty())
        co_return {};
    SqlArgs args;
    std::string sql = kSelectChannel;
    sql += "source_id IN " + inListSql(sourceIds, args) + " AND group_key = ?";
    if (!showAdult)
        sql += " AND is_adult = 0";
    // "channel_number IS NULL" is 0 for numbered channels and 1 for the rest, so numbers 2 and 10
    // come first, in that order, then the unnumbered ones by name.
    sql += " ORDER BY channel_number IS NULL, channel_number, name COLLATE NOCASE LIMIT ? OFFSET 0";
    // Arguments must follow the order of the placeholders: sources, group key, limit. SQLite takes
    // a negative limit as no limit.
    args.emplace_back(groupKey);
    args.emplace_back(qint64(limit));
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&queryChannels, sql, args);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<QList<LiveChannelEntry>> LiveCatalogStore::liveChannelsByIds(QStringList ids)
{
    if (ids.isEmpty())
        co_return {};
    SqlArgs args;
    // Has no source filter, adult filter or ORDER BY: rows may come in another order than the ids,
    // and an unknown id yields no row.
    const std::string sql = kSelectChannel + "id IN " + inListSql(ids, args);
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&queryChannels, sql, args);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<std::optional<LiveChannelEntry>> LiveCatalogStore::liveChannelByNumber(int number, QStringList sourceIds,
                                                                                   bool showAdult)
{
    // Asks for the head of the same ordered list, so the single pick agrees with the first row of
    // liveChannelsByNumber.
    const QList<LiveChannelEntry> rows = co_await liveChannelsByNumber(number, std::move(sourceIds), showAdult, 1);
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<QList<LiveChannelEntry>> LiveCatalogStore::liveChannelsByNumber(int number, QStringList sourceIds,
                                                                            bool showAdult, int limit)
{
    // The limit check matters because SQLite would read a negative limit as none.
    if (sourceIds.isEmpty() || limit <= 0)
        co_return {};
    SqlArgs args;
    std::string sql = kSelectChannel + "source_id IN " + inListSql(sourceIds, args) + " AND channel_number = ?";
    args.emplace_back(qint64(number));
    if (!showAdult)
        sql += " AND is_adult = 0";
    // Several sources can number a channel alike: the user's source order decides, then the
    // name, so the same digits always open the same channel.
    sql += " ORDER BY CASE source_id";
    // Sources B, A become "WHEN B THEN 0 WHEN A THEN 1", so rows of B come first. Each id is bound
    // a second time here, after the number, as the CASE stands behind the WHERE clause.
    for (qsizetype i = 0; i < sourceIds.size(); ++i) {
        sql += " WHEN ? THEN " + std::to_string(i);
        args.emplace_back(sourceIds.at(i));
    }
    // The rowid settles ties between equal names within one source, so the order is complete.
    sql += " END, name COLLATE NOCASE, live_channels.rowid LIMIT " + std::to_string(limit);
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&queryChannels, sql, args);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<bool> LiveCatalogStore::liveSourcesHaveChannels(QStringList sourceIds)
{
    if (sourceIds.isEmpty())
        co_return false;
    SqlArgs args;
    // LIMIT 1 ends the scan at the first hit, where a count would visit every row of the sources.
    const std::string sql = "SELECT 1 FROM live_channels WHERE source_id IN " + inListSql(sourceIds, args) + " LIMIT 1";
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&anyRow, sql, args);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<QList<LiveGroupSummary>> LiveCatalogStore::liveGroupSummaries(QStringList sourceIds)
{
    if (sourceIds.isEmpty())
        co_return {};
    SqlArgs args;
    // One key can carry several names, as it may come from a category id; MIN picks one whatever
    // the row order. Rows store is_adult as 0 or 1, so its sum is a count. Sorting goes by the
    // stored name, not by the tidied label.
    const std::string sql = "SELECT group_key,\n"
                            "       MIN(group_name) AS name,\n"
                            "       COUNT(*) AS total,\n"
                            "       SUM(is_adult) AS adult_total\n"
                            "  FROM live_channels\n"
                            " WHERE source_id IN " +
                            inListSql(sourceIds, args) +
                            "\n GROUP BY group_key\n"
                            " ORDER BY name COLLATE NOCASE";
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&readGroupSummaries, sql, args);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<qint64> LiveCatalogStore::countLiveChannels(QStringList sourceIds)
{
    if (sourceIds.isEmpty())
        co_return 0;
    SqlArgs args;
    const std::string sql =
        "SELECT COUNT(*) AS total FROM live_channels WHERE source_id IN " + inListSql(sourceIds, args);
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&readCount, sql, args);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<QList<LiveChannelMatchRow>> LiveCatalogStore::liveChannelMatchPage(qint64 afterRowId, QStringList sourceIds,
                                                                               int limit)
{
    if (sourceIds.isEmpty() || limit <= 0)
        co_return {};
    SqlArgs args;
    args.emplace_back(afterRowId);
    // Pages continue after the last rowid seen instead of at an offset. With rowids 3, 7 and 9 and
    // limit 2, starting after 0 gives 3 and 7, and after 7 gives 9.
    const std::string sql = "SELECT rowid AS row_id, id, source_id, name, epg_channel_id, epg_channel_name FROM "
                            "live_channels WHERE rowid > ? AND source_id IN " +
                            inListSql(sourceIds, args) + " ORDER BY rowid LIMIT " + std::to_string(limit);
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&readMatchRows, sql, args);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<CatalogSearchResult<LiveChannelEntry>> LiveCatalogStore::searchLiveChannels(bool showAdult, QString query,
                                                                                        QStringList sourceIds,
                                                                                        QStringList groupKeys,
                                                                                        int limit)
{
    const QString q = query.trimmed();
    // Past the bound no one is typing a channel name, and LIKE refuses long patterns.
    if (sourceIds.isEmpty() || q.isEmpty() || groupKeys.isEmpty() || q.size() > kMaxSearchQueryLength)
        co_return {};
    const LiveChannelFilter filter = liveChannelFilterSql(groupKeys, showAdult);
    const QString terms = liveSearchTerms(q);

    SqliteExecutor* db = co_await database();
    if (ftsReady() && !terms.isEmpty()) {
        // The index drives: each hit is one row lookup. Left to itself SQLite walks the group
        // index once per selected group and scans every hit each time.
        SqlArgs args{terms};
        const std::string sql = std::string(kSelectChannelColumns) +
                                " FROM live_channels_fts CROSS JOIN live_channels"
                                " ON live_channels.rowid = live_channels_fts.rowid"
                                " WHERE live_channels_fts MATCH ? AND source_id IN " +
                                inListSql(sourceIds, args) + filter.sql + " ORDER BY name COLLATE NOCASE LIMIT ?";
        // The list now runs terms, sources, groups, limit, as the placeholders do; the adult
        // condition binds nothing.
        args.insert(args.end(), filter.args.begin(), filter.args.end());
        args.emplace_back(qint64(limit));
        try {
            auto job = databaseJob(&queryChannels, sql, args);
            // Awaited inside the try, so a query that fails while running also falls through to
            // LIKE. A failure of the LIKE query below does reach the caller.
            auto rows = co_await db->run(std::move(job));
            co_return CatalogSearchResult<LiveChannelEntry>{std::move(rows), CatalogSearchPath::fullText};
        } catch (const std::exception& e) {
            logSqlite(QStringLiteral("live FTS5 query failed — falling back to LIKE. match=\"%1\" error=%2")
                          .arg(terms, errorText(e)));
        }
    }
    SqlArgs args;
    // LIKE looks for the whole query as one piece of text: "one news" finds a stored "news one"
    // through the index but not here. The escape character must be the one containsLikePattern
    // puts in.
    const std::string sql = kSelectChannel + "source_id IN " + inListSql(sourceIds, args) + filter.sql +
                            " AND search_text LIKE ? ESCAPE '\\' ORDER BY name COLLATE NOCASE LIMIT ?";
    args.insert(args.end(), filter.args.begin(), filter.args.end());
    args.emplace_back(containsLikePattern(foldLiveSearchText(q)));
    args.emplace_back(qint64(limit));
    auto job = databaseJob(&queryChannels, sql, args);
    auto rows = co_await db->run(std::move(job));
    co_return CatalogSearchResult<LiveChannelEntry>{std::move(rows), CatalogSearchPath::like};
}

QCoro::Task<void> LiveCatalogStore::swapLiveChannels(SwapProducer<LiveChannelEntry> producer, QString sourceId,
                                                     StagedIdRule ids)
{
    // The caller's producer never gets the connection: it is called with a batch writer, and its
    // rows go through the sink that swapSourceRows provides.
    co_await swapSourceRows(sourceId, liveFts(), true, liveSwapProducer(std::move(producer), sourceId, ids));
}

} // namespace ostrel
