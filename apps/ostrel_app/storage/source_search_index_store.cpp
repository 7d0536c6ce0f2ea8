// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/source_search_index_store.h"

#include "sqlite/migrations.h"
#include "sqlite/row_reader.h"
#include "sqlite/transaction.h"
#include "storage/catalog_sql.h"
#include "storage/storage_log.h"
#include "titles/title_analysis.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace ostrel {
namespace {

void logSqlite(const QString& message) { logLine(lcStorage(), QStringLiteral("sqlite: ") + message); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The one- to three-letter prefixes that type-ahead sends would otherwise merge every term they
// start.
constexpr const char* kSearchFtsPrefixIndexes = "1 2 3";

// Used for creating the index, for the check in the last migration step and for the search itself.
// Another name or column set needs a further migration step, as the index with the kind did.
constexpr const char* kSearchFtsTable = "search_index_fts_v3";

// The kind sits beside the text in the index: a search for one kind meets only its hits, however
// an import mixed the kinds.
const FtsIndexSchema& searchFts()
{
    // Built at the first call and shared from then on, so the schema functions, the swaps and the
    // migration all work on the same description.
    static const FtsIndexSchema schema = makeFtsIndexSchema(FtsIndexNames{
        kSearchFtsTable,
        "search_index_entries",
        "search_text_normalized",
        QString(),
        QStringLiteral("title search"),
        QStringLiteral("FTS5 index"),
        true,
        kSearchFtsPrefixIndexes,
        "media_kind",
    });
    return schema;
}

// The shape of a new file. An upgraded file has the same columns in another order, because ALTER
// TABLE appends them at the end: imdb_id follows tmdb_id here but comes after the older columns
// there. Reads of whole rows therefore go by column name, and the insert names its columns.
constexpr const char* kCreateTable = R"(CREATE TABLE search_index_entries (
  id TEXT PRIMARY KEY,
  source_id TEXT NOT NULL,
  media_kind TEXT NOT NULL,
  title TEXT NOT NULL,
  normalized_title TEXT NOT NULL,
  normalized_aliases TEXT NOT NULL,
  search_text_normalized TEXT NOT NULL,
  tmdb_id TEXT,
  imdb_id TEXT,
  series_title TEXT,
  normalized_series_title TEXT,
  season_number INTEGER,
  episode_number INTEGER,
  stream_id INTEGER,
  series_id INTEGER,
  episode_id INTEGER,
  stream_url TEXT,
  protocol TEXT NOT NULL,
  container_extension TEXT,
  quality_hint TEXT,
  group_title TEXT,
  release_year INTEGER,
  poster_url TEXT,
  language_code TEXT,
  language_codes TEXT,
  language_multi INTEGER NOT NULL DEFAULT 0,
  language_signal TEXT NOT NULL,
  last_indexed_at TEXT NOT NULL
))";

// SQLite ends every index of such a table with the rowid. In the index on source and kind the rows
// of one pair thus lie in rowid order, which lets kindStretchOf take the smallest and largest
// rowid from the two ends.
constexpr const char* kCreateIndexes[] = {
    "CREATE INDEX idx_search_entries_source_kind ON search_index_entries(source_id, media_kind)",
    "CREATE INDEX idx_search_entries_tmdb ON search_index_entries(tmdb_id, media_kind)",
    "CREATE INDEX idx_search_entries_imdb ON search_index_entries(imdb_id, media_kind)",
    "CREATE INDEX idx_search_entries_episode ON search_index_entries(source_id, media_kind, season_number, "
    "episode_number)",
    "CREATE INDEX IF NOT EXISTS idx_search_entries_catalog ON search_index_entries(source_id, media_kind, "
    "last_indexed_at DESC)",
};

// create builds a new file in its current shape, and the steps bring an older file there. Both
// ways must end with the same columns, indexes and full-text table, so a change to kCreateTable or
// kCreateIndexes also needs a new step here.
Migrations searchMigrations()
{
    Migrations m;
    m.version = kSourceSearchSchemaVersion;
    m.create = [](Database& db) { source_search_schema::create(db); };
    m.steps.push_back({1, [](Database& db) {
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN imdb_id TEXT");
                           db.exec("CREATE INDEX IF NOT EXISTS idx_search_entries_imdb ON "
                                   "search_index_entries(imdb_id, media_kind)");
                       }});
    // Versions 2 to 4 changed nothing this code reads.
    m.steps.push_back({2, [](Database&) {}});
    m.steps.push_back({3, [](Database&) {}});
    m.steps.push_back({4, [](Database& db) {
                           // The triggers of the former index go; its table stays. The current
                           // index comes at the last step.
                           db.exec("DROP TRIGGER IF EXISTS search_index_fts_ai");
                           db.exec("DROP TRIGGER IF EXISTS search_index_fts_ad");
                           db.exec("DROP TRIGGER IF EXISTS search_index_fts_au");
                       }});
    // Added without NOT NULL, so rows already in the file hold null and read back as absent
    // values.
    m.steps.push_back({5, [](Database& db) {
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN group_title TEXT");
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN release_year INTEGER");
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN poster_url TEXT");
                       }});
    m.steps.push_back({6, [](Database& db) {
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN language_codes TEXT");
                           // SQLite refuses to add a NOT NULL column without a default. The rows
                           // already there get 0, which is what detectMissingLanguages selects on.
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN language_multi INTEGER NOT NULL "
                                   "DEFAULT 0");
                       }});
    m.steps.push_back({7, [](Database& db) {
                           db.exec("CREATE INDEX IF NOT EXISTS idx_search_entries_catalog ON "
                                   "search_index_entries(source_id, media_kind, last_indexed_at DESC)");
                       }});
    m.steps.push_back({8, [](Database& db) {
                           // The index of the text alone is made again with the kind beside it,
                           // from the rows already there.
                           db.exec("DROP TRIGGER IF EXISTS search_index_fts_v2_ai");
                           db.exec("DROP TRIGGER IF EXISTS search_index_fts_v2_ad");
                           db.exec("DROP TRIGGER IF EXISTS search_index_fts_v2_au");
                           db.exec("DROP TABLE IF EXISTS search_index_fts_v2");
                           // Filled from the existing rows, unlike in create, where the table is
                           // still empty. An index that is already there is left alone rather than
                           // filled a second time.
                           if (!sqliteObjectExists(db, "table", QString::fromLatin1(kSearchFtsTable)))
                               createFtsIndex(db, searchFts(), true);
                       }});
    return m;
}

// The 28 columns in the order SearchRowBinder binds them.
constexpr std::array<const char*, 28> kEntryColumns{"id",
                                                    "source_id",
                                                    "media_kind",
                                                    "title",
                                                    "normalized_title",
                                                    "normalized_aliases",
                                                    "search_text_normalized",
                                                    "tmdb_id",
                                                    "imdb_id",
                                                    "series_title",
                                                    "normalized_series_title",
                                                    "season_number",
                                                    "episode_number",
                                                    "stream_id",
                                                    "series_id",
                                                    "episode_id",
                                                    "stream_url",
                                                    "protocol",
                                                    "container_extension",
                                                    "quality_hint",
                                                    "group_title",
                                                    "release_year",
                                                    "poster_url",
                                                    "language_code",
                                                    "language_codes",
                                                    "language_multi",
                                                    "language_signal",
                                                    "last_indexed_at"};

// Staged under the staging ids: a later write of the same id in one run replaces the earlier one.
const std::string& insertStagedEntrySql()
{
    // Put together once from kEntryColumns: the text starts "INSERT OR REPLACE INTO
    // search_index_entries (id, source_id" and ends with the numbered marks ?1 to ?28. The number
    // of a mark is the column's place in the array plus one.
    static const std::string sql = [] {
        std::string names;
        std::string values;
        for (std::size_t i = 0; i < kEntryColumns.size(); ++i) {
            if (i > 0) {
                names += ", ";
                values += ", ";
            }
            names += kEntryColumns[i];
            values += '?' + std::to_string(i + 1);
        }
        return "INSERT OR REPLACE INTO search_index_entries (" + names + ") VALUES (" + values + ")";
    }();
    return sql;
}

// The same, leaving a row already staged under the id in place (laterGetsSuffix).
const std::string& insertStagedEntryOnceSql()
{
    // Cuts the 17 characters of "INSERT OR REPLACE" off the other statement and puts "INSERT" in
    // their place, so the column list exists once. It relies on that statement starting with
    // exactly those words.
    static const std::string sql = "INSERT" + insertStagedEntrySql().substr(std::string("INSERT OR REPLACE").size()) +
                                   " ON CONFLICT(id) DO NOTHING";
    return sql;
}

// Binds one entry as the row searchIndexRow describes, without building its values first (the
// bulk writer's hot path; a test checks both give the same row).
class SearchRowBinder {
public:
    // The numbers are places in kEntryColumns, starting at 1. A column added or moved there has to
    // be added or moved here as well, or values land in the wrong column without an error from
    // SQLite where the types allow it.
    void bind(Statement& st, const CatalogEntry& e, const QString& idPrefix, const QString& sourceId)
    {
        // The id buffer is emptied and reused for each row. With a prefix, a staged row can stand
        // beside the live row of the same id although id is the primary key; with an empty prefix
        // the id is stored as it is.
        m_id.resize(0);
        m_id += idPrefix;
        m_id += e.id;
        bindTextQuick(st, 1, QStringView(m_id));
        bindTextQuick(st, 2, QStringView(sourceId));
        st.bindText(3, enumNameView(e.mediaKind));
        bindTextQuick(st, 4, QStringView(e.title));
        bindTextQuick(st, 5, QStringView(e.normalizedTitle));
        // Most of the JSON work is avoided for entries without aliases. catalogEntryFrom compares
        // with this same text and then skips parsing, so the two must stay alike.
        if (e.normalizedAliases.isEmpty())
            st.bindText(6, std::string_view("[]"));
        else {
            const QByteArray json =
                QJsonDocument(QJsonArray::fromStringList(e.normalizedAliases)).toJson(QJsonDocument::Compact);
            st.bindText(6, std::string_view(json.constData(), std::size_t(json.size())));
        }
        bindTextQuick(st, 7, QStringView(e.searchTextNormalized));
        bindTextQuick(st, 8, e.tmdbId);
        bindTextQuick(st, 9, e.imdbId);
        bindTextQuick(st, 10, e.seriesTitle);
        bindTextQuick(st, 11, e.normalizedSeriesTitle);
        st.bind(12, e.seasonNumber);
        st.bind(13, e.episodeNumber);
        st.bind(14, e.streamId);
        st.bind(15, e.seriesId);
        st.bind(16, e.episodeId);
        bindTextQuick(st, 17, e.streamUrl);
        st.bindText(18, enumNameView(e.protocol));
        bindTextQuick(st, 19, e.containerExtension);
        bindTextQuick(st, 20, e.qualityHint);
        bindTextQuick(st, 21, e.groupTitle);
        st.bind(22, e.releaseYear);
        bindTextQuick(st, 23, e.posterUrl);
        // Fills both 24 and 25, the single code and the joined list.
        bindLanguages(st, e.languageCodes);
        st.bindInt64(26, e.languageMulti ? 1 : 0);
        st.bindText(27, enumNameView(e.languageSignal));
        // Formats the time only when it differs from the row before. The test for empty text
        // covers the first row, whose time could equal the default value of m_lastTime.
        if (e.lastIndexedAt != m_lastTime || m_lastTimeText.isEmpty()) {
            m_lastTime = e.lastIndexedAt;
            // UTC with milliseconds gives every row the same text form, so the text order used by
            // ORDER BY last_indexed_at is also the order in time.
            m_lastTimeText = e.lastIndexedAt.toUTC().toString(Qt::ISODateWithMs);
        }
        bindTextQuick(st, 28, QStringView(m_lastTimeText));
    }

private:
    // language_code holds the single code, language_codes all of them sorted and unique.
    static void bindLanguages(Statement& st, const QStringList& codes)
    {
        // The binder is reused from row to row, so a missing value is bound as null explicitly
        // rather than left as the row before had it.
        if (codes.isEmpty()) {
            st.bindNull(24);
            st.bindNull(25);
            return;
        }
        // A single code needs no copy, sorting or joining.
        if (codes.size() == 1 && !codes.first().isEmpty()) {
            bindTextQuick(st, 24, QStringView(codes.first()));
            bindTextQuick(st, 25, QStringView(codes.first()));
            return;
        }
        // Codes "en", "de", "en" become "de,en" with no single code. Codes "en", "" and "en"
        // shrink to one, so both columns get "en".
        QStringList sorted = codes;
        sorted.removeAll(QString());
        sorted.sort();
        sorted.removeDuplicates();
        if (sorted.size() == 1)
            bindTextQuick(st, 24, QStringView(sorted.first()));
        else
            st.bindNull(24);
        // Reached with nothing left when the list held only empty strings; such an entry is stored
        // like one without codes.
        if (sorted.isEmpty())
            st.bindNull(25);
        else
            bindTextQuick(st, 25, QStringView(sorted.join(QLatin1Char(','))));
    }

    QString m_id;
    // The time that m_lastTimeText was made from; the two change together.
    QDateTime m_lastTime;
    QString m_lastTimeText;
};

// One chunk of staged entries (its transaction is the swap's).
void writeStagedEntries(Database& db, const QList<CatalogEntry>& entries, const QString& idPrefix,
                        const QString& stagingSource, const std::shared_ptr<StagedIdSuffixes>& suffixes)
{
    // suffixes is null when a later write wins, and set when a second entry of one id is to get an
    // id of its own. The statement has to match, because the first kind replaces the earlier row
    // and the second leaves it.
    Statement insert = db.cached(suffixes ? insertStagedEntryOnceSql() : insertStagedEntrySql());
    SearchRowBinder binder;
    for (const CatalogEntry& e : entries) {
        binder.bind(insert, e, idPrefix, stagingSource);
        insert.run();
        // Comes after the insert and before the reset, because it is handed the same statement
        // while this entry's values are still bound to it.
        stageUnderFreeId(db, insert, idPrefix, e.id, suffixes.get());
        insert.reset();
    }
}

std::optional<QString> optionalText(const RowReader& row, const char* column) { return row.text(column); }

// For columns where the entry has no absent state: null becomes an empty string.
QString text(const RowReader& row, const char* column) { return row.text(column).value_or(QString()); }

// Null stays absent instead of turning into 0, so an unknown season differs from season 0. The
// value is cast to Int without a range check.
template <typename Int> std::optional<Int> optionalInteger(const RowReader& row, const char* column)
{
    const auto value = row.integer(column);
    if (!value)
        return std::nullopt;
    return Int(*value);
}

// Rows of one run share their time stamp: parse it once.
struct TimestampCache {
    // A null text marks a cache that holds nothing yet.
    QString text;
    QDateTime value;
};

// Tries the form SearchRowBinder writes first, then ISO text without milliseconds. Text that fits
// neither gives the current time, and that result is not cached, so each such row takes the time
// at which it is read.
QDateTime indexedAt(const QString& text, TimestampCache* cache)
{
    if (cache && !cache->text.isNull() && cache->text == text)
        return cache->value;
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return QDateTime::currentDateTimeUtc();
    parsed = parsed.toUTC();
    if (cache) {
        cache->text = text;
        cache->value = parsed;
    }
    return parsed;
}

// Turns any JSON value into alias text, so an array with mixed contents still gives one alias per
// element: 7 becomes "7", true becomes "true", and a nested array or object becomes its compact
// JSON.
QString aliasText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers go through qint64 because QString::number keeps six significant digits of
        // a double: 1234567 would come out as "1.23457e+06". Below 1e15 the conversion to qint64
        // is exact.
        return d == std::trunc(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

// Two conditions "a = ?" and "b = ?" give "a = ? AND b = ?". An empty list gives empty text, which
// would leave a bare WHERE, so the callers here pass at least one condition.
std::string andJoined(const std::vector<std::string>& conditions)
{
    std::string sql;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        if (i > 0)
            sql += " AND ";
        sql += conditions[i];
    }
    return sql;
}

// The filter's conditions, in the order of the episode index (kind, season, episode).
void appendFilter(const SearchIndexFilter& filter, std::vector<std::string>& conditions, SqlArgs& args)
{
    // A condition and its value are appended together, since the marks carry no number and take
    // the values by position. Fields that are not set add nothing. The caller may already have put
    // conditions and values in, as long as those two agree.
    if (filter.kind) {
        // Named with its table: the index has a column of that name too.
        conditions.emplace_back("search_index_entries.media_kind = ?");
        args.emplace_back(mediaKindName(*filter.kind));
    }
    if (filter.tmdbId) {
        conditions.emplace_back("tmdb_id = ?");
        args.emplace_back(*filter.tmdbId);
    }
    if (filter.imdbId) {
        conditions.emplace_back("imdb_id = ?");
        args.emplace_back(*filter.imdbId);
    }
    if (filter.season) {
        conditions.emplace_back("season_number = ?");
        args.emplace_back(qint64(*filter.season));
    }
    if (filter.episode) {
        conditions.emplace_back("episode_number = ?");
        args.emplace_back(qint64(*filter.episode));
    }
    if (filter.seriesId) {
        conditions.emplace_back("series_id = ?");
        args.emplace_back(*filter.seriesId);
    }
}

} // namespace

namespace {

// Free coroutines: their frames own the parameters, where a lambda's would point into the closure.
QCoro::Task<void> stageEntries(SwapSink sink, QString staging, QString prefix,
                               std::shared_ptr<StagedIdSuffixes> suffixes, QList<CatalogEntry> entries)
{
    // Each chunk commits by itself.
    for (qsizetype from = 0; from < entries.size(); from += kSwapChunkRows) {
        // The last chunk is just what remains; mid stops at the end of the list.
        QList<CatalogEntry> chunk = entries.mid(from, kSwapChunkRows);
        const qint64 rows = chunk.size();
        // Prefix, staging source and suffixes are the same for each chunk; only the rows are moved
        // in.
        SwapChunkJob job = databaseJob(&writeStagedEntries, std::move(chunk), prefix, staging, suffixes);
        QCoro::Task<void> written = sink(std::move(job), rows);
        co_await std::move(written);
    }
}

// Makes the writer that the producer calls with its batches, as often as it likes. The suffix
// record is created here, once per run, so an id that comes back in a later batch is still
// recognised as a second one.
BatchWriter<CatalogEntry> entryStager(SwapSink sink, QString sourceId, StagedIdRule rule)
{
    std::shared_ptr<StagedIdSuffixes> suffixes;
    if (rule == StagedIdRule::laterGetsSuffix)
        suffixes = std::make_shared<StagedIdSuffixes>();
    // Everything is captured by value, because the writer is used after this function has
    // returned.
    return [sink, staging = stagingSourceId(sourceId), prefix = stagingIdPrefix(sourceId),
            suffixes](QList<CatalogEntry> entries) {
        return stageEntries(sink, staging, prefix, suffixes, std::move(entries));
    };
}

// Holds the producer in its own frame until the producer's task has finished.
QCoro::Task<void> produceStagedEntries(SwapProducer<CatalogEntry> producer, QString sourceId, StagedIdRule rule,
                                       SwapSink sink)
{
    QCoro::Task<void> produced = producer(entryStager(std::move(sink), std::move(sourceId), rule));
    co_await std::move(produced);
}

std::function<QCoro::Task<void>(SwapSink)> searchSwapProducer(SwapProducer<CatalogEntry> producer, QString sourceId,
                                                              StagedIdRule rule)
{
    return [producer = std::move(producer), sourceId, rule](SwapSink sink) {
        // producer and sourceId are copied, not moved: the lambda's captures are const, and the
        // coroutine needs copies that do not depend on the lambda's lifetime.
        return produceStagedEntries(producer, sourceId, rule, std::move(sink));
    };
}

// Defined further down with the row readers, but needed by the keeper before that.
SourceIndexCounts readKindCounts(Database& d, const QString& sourceId);

// Relabels live rows as staged ones by putting the prefix before the id and changing the source,
// so they stand among the rows of the new run. kinds goes into the SQL as text and must be a ready
// list of quoted names, as both callers pass; everything else is bound.
void moveToStaging(Database& d, const char* kinds, const QString& sourceId, const QString& staging,
                   const QString& prefix)
{
    d.execute(std::string("UPDATE search_index_entries SET id = ? || id, source_id = ? WHERE source_id = ? AND "
                          "media_kind IN (") +
                  kinds + ")",
              prefix, staging, sourceId);
}

// The films, or the series with their episodes, of which the run staged nothing stay.
void keepEmptiedCatalogues(Database& d, const std::shared_ptr<KeptSearchEntries>& kept, const QString& sourceId,
                           const QString& staging, const QString& prefix)
{
    // Both counts are taken before anything moves, because moveToStaging changes them.
    const SourceIndexCounts staged = readKindCounts(d, staging);
    const SourceIndexCounts old = readKindCounts(d, sourceId);
    // With 100 films and 20 series stored and a run that staged 25 series and no film, the 100
    // films move over and are reported as kept, while the series are replaced.
    if (staged.movies == 0 && old.movies > 0) {
        moveToStaging(d, "'movie'", sourceId, staging, prefix);
        kept->movies = old.movies;
    }
    // Series and episodes count as one catalogue. A run that staged series but no episodes is not
    // empty, so the old episodes are not kept.
    if (staged.series + staged.episodes == 0 && old.series + old.episodes > 0) {
        moveToStaging(d, "'series', 'episode'", sourceId, staging, prefix);
        kept->series = old.series;
        kept->episodes = old.episodes;
    }
}

// The counts are written inside the database job and read by the coroutine that waits for the
// swap, so both hold the same object.
SwapKeeper emptiedCataloguesKeeper(std::shared_ptr<KeptSearchEntries> kept)
{
    return [kept](Database& d, const QString& sourceId, const QString& staging, const QString& prefix) {
        keepEmptiedCatalogues(d, kept, sourceId, staging, prefix);
    };
}

} // namespace

// ---- Row readers ----

namespace {

// The list column wins; the single code serves rows whose list is null or empty. "de,en,de" gives
// de and en, in stored order with repeats dropped.
QStringList languageCodesFrom(const RowReader& row)
{
    const auto codes = optionalText(row, "language_codes");
    if (codes && !codes->isEmpty()) {
        QStringList out;
        for (const QString& part : codes->split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!out.contains(part))
                out.append(part);
        return out;
    }
    const auto code = optionalText(row, "language_code");
    if (code && !code->isEmpty())
        return {*code};
    return {};
}

// Reads by column name, so it works on any column order. cache may be null, in which case each
// time stamp is parsed.
CatalogEntry catalogEntryFrom(const RowReader& row, TimestampCache* cache)
{
    CatalogEntry e;
    e.id = text(row, "id");
    e.sourceId = text(row, "source_id");
    e.title = text(row, "title");
    e.normalizedTitle = text(row, "normalized_title");
    e.searchTextNormalized = text(row, "search_text_normalized");
    const QString aliasesText = optionalText(row, "normalized_aliases").value_or(QStringLiteral("[]"));
    // Only text other than the empty list is parsed. Text that is not a JSON array leaves the
    // entry without aliases instead of failing the whole read.
    if (aliasesText != u"[]") {
        const QJsonDocument aliases = QJsonDocument::fromJson(aliasesText.toUtf8());
        if (aliases.isArray())
            for (const QJsonValue& alias : aliases.array())
                e.normalizedAliases.append(aliasText(alias));
    }
    // A name that is no known kind reads as a movie.
    e.mediaKind = enumFromName(text(row, "media_kind"), MediaKind::movie);
    e.tmdbId = optionalText(row, "tmdb_id");
    e.imdbId = optionalText(row, "imdb_id");
    e.seriesTitle = optionalText(row, "series_title");
    e.normalizedSeriesTitle = optionalText(row, "normalized_series_title");
    e.seasonNumber = optionalInteger<int>(row, "season_number");
    e.episodeNumber = optionalInteger<int>(row, "episode_number");
    e.streamId = optionalInteger<qint64>(row, "stream_id");
    e.seriesId = optionalInteger<qint64>(row, "series_id");
    e.episodeId = optionalInteger<qint64>(row, "episode_id");
    e.streamUrl = optionalText(row, "stream_url");
    e.protocol = streamProtocolFromName(text(row, "protocol"));
    e.containerExtension = optionalText(row, "container_extension");
    e.qualityHint = optionalText(row, "quality_hint");
    e.groupTitle = optionalText(row, "group_title");
    e.releaseYear = optionalInteger<int>(row, "release_year");
    e.posterUrl = optionalText(row, "poster_url");
    e.languageCodes = languageCodesFrom(row);
    // Null compares unequal to 1, so it reads as not multilingual.
    e.languageMulti = optionalInteger<qint64>(row, "language_multi") == 1;
    e.languageSignal = enumFromName(text(row, "language_signal"), PlaybackLanguageSignal::neutral);
    e.lastIndexedAt = indexedAt(text(row, "last_indexed_at"), cache);
    return e;
}

// Shared by all reads of whole entries. args must hold one value for each mark in sql, in the same
// order.
QList<CatalogEntry> queryEntries(Database& db, const std::string& sql, const SqlArgs& args)
{
    Statement statement = db.cached(sql);
    bindArgs(statement, args);
    QList<CatalogEntry> out;
    TimestampCache timestamps;
    std::optional<RowReader> row;
    while (statement.step()) {
        // Made at the first row and kept for the rest of the result; a query without hits makes
        // none.
        if (!row)
            row.emplace(statement);
        out.append(catalogEntryFrom(*row, &timestamps));
    }
    return out;
}

// Both ends belong to the stretch, as BETWEEN expects.
struct RowidStretch {
    qint64 first = 0;
    qint64 last = 0;
};

// The rowids between the first and the last row of one kind of a source: a panel's import
// writes its films, then its series, then its episodes, so each kind sits in a stretch of its
// own. Mixed kinds (a playlist) give the whole source.
std::optional<RowidStretch> kindStretchOf(Database& d, const QString& sourceId, const QString& kind)
{
    // Two lookups: the index hands the first and the last at once each, min and max together
    // would read every row of the kind.
    const std::optional<qint64> first =
        d.queryValue<std::optional<qint64>>(
             "SELECT min(rowid) FROM search_index_entries WHERE source_id = ? AND media_kind = ?", sourceId, kind)
            .value_or(std::nullopt);
    // min over no rows still returns one row, holding null. The inner optional stands for that
    // null, and value_or folds it together with the case of no row at all.
    if (!first)
        return std::nullopt;
    const std::optional<qint64> last =
        d.queryValue<std::optional<qint64>>(
             "SELECT max(rowid) FROM search_index_entries WHERE source_id = ? AND media_kind = ?", sourceId, kind)
            .value_or(std::nullopt);
    // Falls back to the first rowid, giving a stretch of one row, should the second query bring
    // nothing.
    return RowidStretch{*first, last.value_or(*first)};
}

// The values of one full-text search, handed to the database job as a whole. kind stands apart
// from extraConditions because queryTitleMatches needs it three times: for the stretch, in the
// match text and as a condition on the table.
struct TitleMatchQuery {
    QString match;
    QStringList sourceIds;
    QString kind;
    std::vector<std::string> extraConditions;
    SqlArgs extraArgs;
    qint64 limit = 0;
};

// The full-text hits of the kind asked drive, in one walk over the stretch that holds that kind
// of every source asked: the hits of the other kinds (a series' episodes carry its words) never
// reach the table, and the walk stops at the limit. One walk rather than one per source: the
// index merges the terms of a prefix it has no prefix index for again at each query.
QList<CatalogEntry> queryTitleMatches(Database& d, const TitleMatchQuery& query)
{
    // The smallest range that covers the stretches of all sources: 1 to 100 and 500 to 900 give 1
    // to 900. Rows of other sources that fall in between are dropped by the source_id condition.
    std::optional<RowidStretch> span;
    QStringList sources;
    for (const QString& sourceId : query.sourceIds) {
        // A source named twice would cost two more lookups and change nothing.
        if (sources.contains(sourceId))
            continue;
        const std::optional<RowidStretch> stretch = kindStretchOf(d, sourceId, query.kind);
        // A source without rows of this kind is left out of the IN list too.
        if (!stretch)
            continue;
        sources.append(sourceId);
        span =
            span ? RowidStretch{std::min(span->first, stretch->first), std::max(span->last, stretch->last)} : *stretch;
    }
    // No source has the kind, so there is nothing to search, and no stretch to bind.
    if (!span)
        return {};
    const std::string fts = kSearchFtsTable;
    // The typed words never match the kind column, nor the kind the text.
    const QString match =
        QStringLiteral("{search_text_normalized} : (%1) AND {media_kind} : \"%2\"").arg(query.match, query.kind);
    // The order is that of the marks in the finished SQL: match text, both rowids, then the source
    // ids that inListSql appends while the conditions are built, then the kind, the extra values
    // and the limit. Moving one of these steps binds values to the wrong marks.
    SqlArgs args{match, span->first, span->last};
    std::vector<std::string> conditions{fts + " MATCH ?", fts + ".rowid BETWEEN ? AND ?",
                                        "search_index_entries.source_id IN " + inListSql(sources, args),
                                        "search_index_entries.media_kind = ?"};
    args.emplace_back(query.kind);
    conditions.insert(conditions.end(), query.extraConditions.begin(), query.extraConditions.end());
    args.insert(args.end(), query.extraArgs.begin(), query.extraArgs.end());
    args.emplace_back(query.limit);
    // In SQLite, CROSS JOIN keeps the left table as the outer loop, so the full-text hits lead and
    // each fetches one row by rowid. There is no ORDER BY, because sorting would have to collect
    // all hits before LIMIT could cut them.
    const std::string sql = "SELECT search_index_entries.* FROM " + fts +
                            " CROSS JOIN search_index_entries ON search_index_entries.rowid = " + fts +
                            ".rowid WHERE " + andJoined(conditions) + " LIMIT ?";
    return queryEntries(d, sql, args);
}

// A kind without rows gives no group, and its count stays 0.
SourceIndexCounts readKindCounts(Database& d, const QString& sourceId)
{
    Statement statement = d.cached("SELECT media_kind,\n"
                                   "       COUNT(*) AS total\n"
                                   "  FROM search_index_entries\n"
                                   " WHERE source_id = ?\n"
                                   " GROUP BY media_kind");
    statement.bindText(1, QStringView(sourceId));
    SourceIndexCounts counts;
    while (statement.step()) {
        const QString kind = statement.isNull(0) ? QString() : statement.columnText(0);
        const qint64 total = statement.isNull(1) ? 0 : statement.columnInt64(1);
        // Counts every group, including kinds not named below, so total can be more than the three
        // counts together.
        counts.total += total;
        if (kind == u"movie")
            counts.movies = total;
        else if (kind == u"series")
            counts.series = total;
        else if (kind == u"episode")
            counts.episodes = total;
    }
    return counts;
}

// Lets callers hand databaseJob a string literal; the text becomes a std::string only when the job
// runs.
QList<CatalogEntry> queryEntriesWith(Database& d, const char* sql, const SqlArgs& args)
{
    return queryEntries(d, sql, args);
}

// Stops at the first row found, since only its existence matters.
bool hasIndexedEpisodes(Database& d, qint64 seriesId, const QString& sourceId)
{
    Statement statement = d.cached("SELECT 1\n"
                                   "  FROM search_index_entries\n"
                                   " WHERE source_id = ? AND media_kind = ? AND series_id = ?\n"
                                   " LIMIT 1");
    statement.bindAll(sourceId, QStringLiteral("episode"), seriesId);
    return statement.step();
}

void writeEpisodes(Database& d, const QString& sourceId, const QList<CatalogEntry>& entries)
{
    // Writes straight to the live source: no prefix, the real source id, and no suffixes, so a row
    // with the same id is replaced. Rows that are not in entries stay. One transaction makes the
    // batch appear whole or not at all.
    withTransaction(d, [&](Database& t) { writeStagedEntries(t, entries, QString(), sourceId, {}); });
}

void writeAliasUpdates(Database& d, const QList<SourceSearchIndexStore::AliasUpdate>& updates)
{
    // All updates commit together. The aliases and the search text are set in one statement, so no
    // reader sees one without the other. An id that has no row changes nothing.
    withTransaction(d, [&](Database& t) {
        Statement update =
            t.cached("UPDATE search_index_entries SET normalized_aliases = ?, search_text_normalized = ? WHERE id = ?");
        for (const SourceSearchIndexStore::AliasUpdate& u : updates) {
            const QByteArray json =
                QJsonDocument(QJsonArray::fromStringList(u.normalizedAliases)).toJson(QJsonDocument::Compact);
            update.bindAll(QString::fromUtf8(json), u.searchTextNormalized, u.id);
            update.run();
            // The statement has to be reset before the next round can bind to it.
            update.reset();
        }
    });
}

// Counts UTF-16 units, as QString::size does; text of exactly the bound's length is still
// searched.
bool longerThanSearchBound(const QString& v) { return v.size() > kMaxSearchQueryLength; }

} // namespace

QStringList languageCodesOfRow(const QVariantMap& row) { return languageCodesFrom(RowReader(row)); }

// A single row has no neighbours to share a parsed time with, so no cache is passed.
CatalogEntry catalogEntryFromRow(const QVariantMap& row) { return catalogEntryFrom(RowReader(row), nullptr); }

// Variants "star wars" and "krieg" give ("star"* "wars"*) OR ("krieg"*). A space between terms
// means AND in FTS5, so all words of one variant must occur, in any order, while one matching
// variant is enough. Blank variants drop out; if all do, the text is empty and the caller must not
// run it as a match.
QString buildTitleMatchQuery(const QStringList& variants)
{
    QStringList groups;
    for (const QString& variant : variants) {
        QStringList terms;
        for (const QString& token : variant.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            terms.append(quotedPrefixTerm(token));
        if (!terms.isEmpty())
            groups.append(QLatin1Char('(') + terms.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return groups.join(QLatin1String(" OR "));
}

// ---- Schema ----

namespace source_search_schema {

Database open(const QString& path)
{
    OpenOptions options;
    options.mode = OpenMode::ReadWriteCreate;
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    options.busyTimeout = std::chrono::milliseconds(5000);
    options.wal = false; // the configure step switches to WAL itself
    return openMigrated(path, options, searchMigrations(), configureCatalogConnection);
}

// The table comes first, because the indexes and the full-text index refer to it. No filling is
// asked for, as a new table has no rows.
void create(Database& db)
{
    db.exec(kCreateTable);
    for (const char* index : kCreateIndexes)
        db.exec(index);
    createFtsIndex(db, false);
}

// These five tie the shared full-text functions to this store's index. The ostrel:: prefix picks
// the shared function, not the one of the same name in this namespace.
void createFtsIndex(Database& db, bool backfill) { ostrel::createFtsIndex(db, searchFts(), backfill); }
void dropFtsTriggers(Database& db) { ostrel::dropFtsTriggers(db, searchFts()); }
void dropFtsTriggersSafely(Database& db) { ostrel::dropFtsTriggersSafely(db, searchFts()); }
bool ftsTriggersPresent(Database& db) { return ostrel::ftsTriggersPresent(db, searchFts()); }
bool ensureFtsUsable(Database& db) { return ostrel::ensureFtsUsable(db, searchFts()); }

} // namespace source_search_schema

// ---- Store ----

SourceSearchIndexStore::SourceSearchIndexStore(DirectoryProvider directoryProvider)
    : CatalogStoreBase(
          StoreTraits{
              QStringLiteral("search"),
              QString::fromLatin1(kSourceSearchFileName),
              [](const QString& path) { return source_search_schema::open(path); },
              [](Database& db) { return source_search_schema::ensureFtsUsable(db); },
              [](Database& db, bool ready) {
                  // Logs the library version together with the readiness flag, which later decides
                  // between the full-text and the LIKE path in searchIndexByTitle.
                  const QString version = db.queryValue<QString>("SELECT sqlite_version() AS v").value_or(QString());
                  logSqlite(QStringLiteral("search index opened — sqlite=%1 ftsReady=%2 factory=%3")
                                .arg(version, ready ? u"true" : u"false", QString::fromLatin1(kCatalogFactoryName)));
              },
          },
          std::move(directoryProvider))
{
}

// Parameters are taken by value here and in the other coroutines, because a reference could dangle
// once the coroutine is suspended.
QCoro::Task<SourceIndexCounts> SourceSearchIndexStore::countEntriesByKind(QString sourceId)
{
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&readKindCounts, sourceId);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<bool> SourceSearchIndexStore::sourceHasIndexEntries(QString sourceId)
{
    const SourceIndexCounts counts = co_await countEntriesByKind(std::move(sourceId));
    // Rows of any kind count, episodes included.
    co_return counts.total > 0;
}

// Builds the SQL from the filter fields that are set and reads at most limit rows. Without
// newestFirst no order is asked for, so callers must not rely on one.
QCoro::Task<QList<CatalogEntry>> SourceSearchIndexStore::querySearchIndexEntries(int limit, QStringList sourceIds,
                                                                                 SearchIndexFilter filter,
                                                                                 SearchIndexOrder order)
{
    if (sourceIds.isEmpty())
        co_return {};
    SqlArgs args;
    // inListSql puts the source ids into args first; the filter's values and then the limit
    // follow, in the order of their marks.
    std::vector<std::string> conditions{"source_id IN " + inListSql(sourceIds, args)};
    appendFilter(filter, conditions, args);
    std::string sql = "SELECT * FROM search_index_entries WHERE " + andJoined(conditions);
    if (order == SearchIndexOrder::newestFirst)
        sql += " ORDER BY last_indexed_at DESC";
    sql += " LIMIT ?";
    args.emplace_back(qint64(limit));
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&queryEntries, sql, args);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<std::optional<CatalogEntry>> SourceSearchIndexStore::searchIndexEntryById(QString id)
{
    SqlArgs args;
    args.emplace_back(id);
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&queryEntriesWith, "SELECT * FROM search_index_entries WHERE id = ? LIMIT 1", args);
    // id is the primary key, so there is at most one row.
    const QList<CatalogEntry> found = co_await db->run(std::move(job));
    co_return found.isEmpty() ? std::nullopt : std::optional<CatalogEntry>(found.first());
}

// An episode can be listed in several sources, or more than once in one, hence a list, cut at 32
// rows and in no set order.
QCoro::Task<QList<CatalogEntry>> SourceSearchIndexStore::findEpisodeByTmdb(QString tmdbId, int season, int episode,
                                                                           QStringList sourceIds)
{
    SearchIndexFilter filter;
    filter.kind = MediaKind::episode;
    filter.tmdbId = tmdbId;
    filter.season = season;
    filter.episode = episode;
    co_return co_await querySearchIndexEntries(32, std::move(sourceIds), std::move(filter));
}

// The same search as findEpisodeByTmdb, on the other id.
QCoro::Task<QList<CatalogEntry>> SourceSearchIndexStore::findEpisodeByImdb(QString imdbId, int season, int episode,
                                                                           QStringList sourceIds)
{
    SearchIndexFilter filter;
    filter.kind = MediaKind::episode;
    filter.imdbId = imdbId;
    filter.season = season;
    filter.episode = episode;
    co_return co_await querySearchIndexEntries(32, std::move(sourceIds), std::move(filter));
}

// Tries the full-text index first and falls back to LIKE when the index is not ready, when the
// variants hold no term, or when the query throws. The result says which path gave the rows.
QCoro::Task<CatalogSearchResult<CatalogEntry>> SourceSearchIndexStore::searchIndexByTitle(int limit, MediaKind kind,
                                                                                          QStringList variants,
                                                                                          QStringList sourceIds,
                                                                                          SearchIndexFilter filter)
{
    // Past the bound no title is meant, and LIKE refuses long patterns.
    variants.removeIf(&longerThanSearchBound);
    // Checked after the long variants are gone, so a call that had only such variants ends here
    // without touching the database.
    if (sourceIds.isEmpty() || variants.isEmpty())
        co_return {};
    const QString kindName = mediaKindName(kind);
    SqlArgs baseArgs;
    std::vector<std::string> conditions{"source_id IN " + inListSql(sourceIds, baseArgs)};
    TitleMatchQuery titleMatch;
    // Taken before the kind is set on the filter, because queryTitleMatches adds its own condition
    // for the kind.
    appendFilter(filter, titleMatch.extraConditions, titleMatch.extraArgs);
    filter.kind = kind;
    // The LIKE query gets the kind through the filter instead, replacing whatever kind the caller
    // had set there.
    appendFilter(filter, conditions, baseArgs);

    SqliteExecutor* db = co_await database();
    const QString match = buildTitleMatchQuery(variants);
    if (ftsReady() && !match.isEmpty()) {
        titleMatch.match = match;
        titleMatch.sourceIds = sourceIds;
        titleMatch.kind = kindName;
        titleMatch.limit = limit;
        try {
            auto job = databaseJob(&queryTitleMatches, titleMatch);
            auto rows = co_await db->run(std::move(job));
            logSqlite(QStringLiteral("title search via FTS5 — %1 hits kind=%2").arg(rows.size()).arg(kindName));
            // A full-text search that finds nothing is an answer too; LIKE is not tried after it.
            co_return CatalogSearchResult<CatalogEntry>{std::move(rows), CatalogSearchPath::fullText};
        } catch (const std::exception& e) {
            // Only logs and lets control run on to the LIKE query. The next call tries the
            // full-text index again, as long as ftsReady still holds.
            logSqlite(QStringLiteral("FTS5 query failed — falling back to LIKE for this call. match=\"%1\" error=%2")
                          .arg(match, errorText(e)));
        }
    }
    // The parentheses matter because AND binds tighter than OR: without them the source and kind
    // conditions would apply to the first variant only, and the others would match in every
    // source.
    std::string likes = "(";
    SqlArgs args = baseArgs;
    for (qsizetype i = 0; i < variants.size(); ++i) {
        if (i > 0)
            likes += " OR ";
        // LIKE has no escape character in SQLite unless one is named, so the clause belongs to
        // each pattern. Each variant is looked for as one run of text, whereas the full-text path
        // matches its words separately.
        likes += "search_text_normalized LIKE ? ESCAPE '\\'";
        args.emplace_back(containsLikePattern(variants.at(i)));
    }
    likes += ")";
    // Added last, so its patterns follow the values already in args.
    conditions.push_back(likes);
    const std::string sql = "SELECT * FROM search_index_entries WHERE " + andJoined(conditions) + " LIMIT ?";
    args.emplace_back(qint64(limit));
    auto job = databaseJob(&queryEntries, sql, args);
    auto rows = co_await db->run(std::move(job));
    logSqlite(QStringLiteral("title search via LIKE fallback — %1 hits kind=%2").arg(rows.size()).arg(kindName));
    co_return CatalogSearchResult<CatalogEntry>{std::move(rows), CatalogSearchPath::like};
}

QCoro::Task<CatalogSearchResult<CatalogEntry>>
SourceSearchIndexStore::searchEpisodesByTitle(QStringList variants, int season, int episode, QStringList sourceIds)
{
    // The kind is left unset, since searchIndexByTitle is given it as an argument.
    SearchIndexFilter filter;
    filter.season = season;
    filter.episode = episode;
    co_return co_await searchIndexByTitle(128, MediaKind::episode, std::move(variants), std::move(sourceIds),
                                          std::move(filter));
}

QCoro::Task<bool> SourceSearchIndexStore::seriesHasIndexedEpisodes(qint64 seriesId, QString sourceId)
{
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&hasIndexedEpisodes, seriesId, sourceId);
    co_return co_await db->run(std::move(job));
}

// After episode 3 this gives 4, 5 and so on within the season, never episode 3 itself. Copies of
// one episode follow each other in rowid order, and each copy counts towards the 24 rows.
QCoro::Task<QList<CatalogEntry>> SourceSearchIndexStore::laterEpisodesOfSeason(QString sourceId, qint64 seriesId,
                                                                               int season, int episode)
{
    SqlArgs args;
    args.emplace_back(sourceId);
    args.emplace_back(QStringLiteral("episode"));
    args.emplace_back(seriesId);
    args.emplace_back(qint64(season));
    args.emplace_back(qint64(episode));
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&queryEntriesWith,
                           "SELECT * FROM search_index_entries WHERE source_id = ? AND media_kind = ? AND "
                           "series_id = ? AND season_number = ? AND episode_number > ? "
                           "ORDER BY episode_number ASC, rowid ASC LIMIT 24",
                           args);
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> SourceSearchIndexStore::writeEpisodeEntries(QString sourceId, QList<CatalogEntry> entries)
{
    // An empty batch returns before the database is asked for.
    if (entries.isEmpty())
        co_return;
    SqliteExecutor* db = co_await database();
    // sourceId is copied into the job, and the entries, which can be many, are moved.
    auto job = databaseJob(&writeEpisodes, sourceId, std::move(entries));
    co_await db->run(std::move(job));
}

QCoro::Task<void> SourceSearchIndexStore::updateIndexRowsBatch(QList<AliasUpdate> updates)
{
    if (updates.isEmpty())
        co_return;
    SqliteExecutor* db = co_await database();
    auto job = databaseJob(&writeAliasUpdates, std::move(updates));
    co_await db->run(std::move(job));
}

QCoro::Task<void> SourceSearchIndexStore::swapSourceSearchEntries(SwapProducer<CatalogEntry> producer, QString sourceId,
                                                                  StagedIdRule ids)
{
    // sourceId is used twice in this call and the order in which arguments are evaluated is not
    // fixed, so it is copied and not moved.
    co_await swapSourceRows(sourceId, searchFts(), false, searchSwapProducer(std::move(producer), sourceId, ids));
}

QCoro::Task<KeptSearchEntries>
SourceSearchIndexStore::swapSourceSearchEntriesKeepingEmptied(SwapProducer<CatalogEntry> producer, QString sourceId)
{
    // Starts with nothing kept and stays so when the run staged something for each catalogue that
    // had rows.
    auto kept = std::make_shared<KeptSearchEntries>();
    co_await swapSourceRows(sourceId, searchFts(), false,
                            searchSwapProducer(std::move(producer), sourceId, StagedIdRule::laterWriteWins),
                            emptiedCataloguesKeeper(kept));
    // Read only after the swap has finished, when the keeper has written its counts. An error from
    // the swap leaves through the co_await above, so no counts are returned then.
    co_return std::as_const(*kept);
}

} // namespace ostrel
