#include "storage/source_search_index_store.h"

#include "core/log.h"
#include "sqlite/migrations.h"
#include "sqlite/transaction.h"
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

void logSqlite(const QString& message) { logLine(u"sqlite", message); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

const FtsIndexSpec kSearchFts{
    "search_index_fts_v2",
    "search_index_entries",
    "search_text_normalized",
    "CREATE VIRTUAL TABLE IF NOT EXISTS search_index_fts_v2 USING fts5(search_text_normalized, "
    "content='search_index_entries', content_rowid='rowid', prefix='1 2 3')",
    {
        "CREATE TRIGGER IF NOT EXISTS search_index_fts_v2_ai AFTER INSERT ON search_index_entries BEGIN INSERT INTO "
        "search_index_fts_v2(rowid, search_text_normalized) VALUES (new.rowid, new.search_text_normalized); END",
        "CREATE TRIGGER IF NOT EXISTS search_index_fts_v2_ad AFTER DELETE ON search_index_entries BEGIN INSERT INTO "
        "search_index_fts_v2(search_index_fts_v2, rowid, search_text_normalized) VALUES ('delete', old.rowid, "
        "old.search_text_normalized); END",
        "CREATE TRIGGER IF NOT EXISTS search_index_fts_v2_au AFTER UPDATE ON search_index_entries BEGIN INSERT INTO "
        "search_index_fts_v2(search_index_fts_v2, rowid, search_text_normalized) VALUES ('delete', old.rowid, "
        "old.search_text_normalized); INSERT INTO search_index_fts_v2(rowid, search_text_normalized) VALUES "
        "(new.rowid, new.search_text_normalized); END",
    },
    {"search_index_fts_v2_ai", "search_index_fts_v2_ad", "search_index_fts_v2_au"},
    {"DROP TRIGGER IF EXISTS search_index_fts_v2_ai", "DROP TRIGGER IF EXISTS search_index_fts_v2_ad",
     "DROP TRIGGER IF EXISTS search_index_fts_v2_au"},
    "INSERT INTO search_index_fts_v2(rowid, search_text_normalized) SELECT rowid, search_text_normalized FROM "
    "search_index_entries",
    "INSERT INTO search_index_fts_v2(search_index_fts_v2) VALUES('rebuild')",
    "SELECT rowid FROM search_index_fts_v2 WHERE search_index_fts_v2 MATCH ? LIMIT 1",
    "DROP TABLE IF EXISTS search_index_fts_v2",
    "FTS5 index ready (backfill=%1)",
    "FTS5 create failed, title search falls back to LIKE: %1",
    "FTS5 probe failed: %1",
    "FTS5 index present but unusable — rebuilding",
    "FTS5 drop before rebuild failed: %1",
    "dropping the FTS triggers of an unusable index failed — writes may still fail: %1",
    "FTS rebuild after bulk swap failed — search falls back to LIKE: %1",
    "FTS5 triggers missing — rebuilding the index",
    "FTS5 repair failed, title search falls back to LIKE: %1",
    "FTS5 rebuild %1",
    "prefix='1 2 3'",
    "FTS5 index without prefix indexes — rebuilding it",
};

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

constexpr const char* kCreateIndexes[] = {
    "CREATE INDEX idx_search_entries_source_kind ON search_index_entries(source_id, media_kind)",
    "CREATE INDEX idx_search_entries_tmdb ON search_index_entries(tmdb_id, media_kind)",
    "CREATE INDEX idx_search_entries_imdb ON search_index_entries(imdb_id, media_kind)",
    "CREATE INDEX idx_search_entries_episode ON search_index_entries(source_id, media_kind, season_number, "
    "episode_number)",
    "CREATE INDEX IF NOT EXISTS idx_search_entries_catalog ON search_index_entries(source_id, media_kind, "
    "last_indexed_at DESC)",
};

constexpr qsizetype kBatchChunk = 500;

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
                           // The triggers of the former index go; its table stays.
                           db.exec("DROP TRIGGER IF EXISTS search_index_fts_ai");
                           db.exec("DROP TRIGGER IF EXISTS search_index_fts_ad");
                           db.exec("DROP TRIGGER IF EXISTS search_index_fts_au");
                           if (!sqliteObjectExists(db, "table", QStringLiteral("search_index_fts_v2")))
                               createFtsIndex(db, kSearchFts, true);
                       }});
    m.steps.push_back({5, [](Database& db) {
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN group_title TEXT");
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN release_year INTEGER");
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN poster_url TEXT");
                       }});
    m.steps.push_back({6, [](Database& db) {
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN language_codes TEXT");
                           db.exec("ALTER TABLE search_index_entries ADD COLUMN language_multi INTEGER NOT NULL "
                                   "DEFAULT 0");
                       }});
    m.steps.push_back({7, [](Database& db) {
                           db.exec("CREATE INDEX IF NOT EXISTS idx_search_entries_catalog ON "
                                   "search_index_entries(source_id, media_kind, last_indexed_at DESC)");
                       }});
    return m;
}

// A later write of the same id in one run replaces the earlier one; an id that another source
// holds is refused (the swap then fails) rather than taking that source's row.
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

// A later write of the same id in one run replaces the earlier one; an id that another source
// holds is refused (the swap then fails) rather than taking that source's row.
const std::string& upsertEntrySql()
{
    static const std::string sql = [] {
        std::string names;
        std::string values;
        std::string updates;
        for (std::size_t i = 0; i < kEntryColumns.size(); ++i) {
            const std::string name = kEntryColumns[i];
            if (i > 0) {
                names += ", ";
                values += ", ";
            }
            names += name;
            values += '?' + std::to_string(i + 1);
            if (name != "id" && name != "source_id") {
                if (!updates.empty())
                    updates += ", ";
                updates += name + " = excluded." + name;
            }
        }
        return "INSERT INTO search_index_entries (" + names + ") VALUES (" + values +
               ") ON CONFLICT(id) DO UPDATE SET " + updates +
               " WHERE search_index_entries.source_id = excluded.source_id";
    }();
    return sql;
}

// Binds one entry as the row searchIndexRow describes, without building its values first (the
// bulk writer's hot path; a test checks both give the same row).
class SearchRowBinder {
public:
    void bind(Statement& st, const CatalogEntry& e, const QString& sourceId)
    {
        bindTextQuick(st, 1, QStringView(e.id));
        bindTextQuick(st, 2, QStringView(sourceId));
        st.bindText(3, kindName(e.mediaKind));
        bindTextQuick(st, 4, QStringView(e.title));
        bindTextQuick(st, 5, QStringView(e.normalizedTitle));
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
        st.bindText(18, protocolName(e.protocol));
        bindTextQuick(st, 19, e.containerExtension);
        bindTextQuick(st, 20, e.qualityHint);
        bindTextQuick(st, 21, e.groupTitle);
        st.bind(22, e.releaseYear);
        bindTextQuick(st, 23, e.posterUrl);
        bindLanguages(st, e.languageCodes);
        st.bindInt64(26, e.languageMulti ? 1 : 0);
        st.bindText(27, e.languageSignal == PlaybackLanguageSignal::explicit_ ? std::string_view("explicit")
                                                                              : std::string_view("neutral"));
        if (e.lastIndexedAt != m_lastTime || m_lastTimeText.isEmpty()) {
            m_lastTime = e.lastIndexedAt;
            m_lastTimeText = e.lastIndexedAt.toUTC().toString(Qt::ISODateWithMs);
        }
        bindTextQuick(st, 28, QStringView(m_lastTimeText));
    }

private:
    static std::string_view kindName(MediaKind kind)
    {
        switch (kind) {
        case MediaKind::live:
            return "live";
        case MediaKind::movie:
            return "movie";
        case MediaKind::series:
            return "series";
        case MediaKind::episode:
            return "episode";
        }
        return "movie";
    }
    static std::string_view protocolName(StreamProtocol protocol)
    {
        switch (protocol) {
        case StreamProtocol::hlsManifest:
            return "hlsManifest";
        case StreamProtocol::mpegTs:
            return "mpegTs";
        case StreamProtocol::progressive:
            return "progressive";
        case StreamProtocol::unknown:
            return "unknown";
        }
        return "unknown";
    }
    // language_code holds the single code, language_codes all of them sorted and unique.
    static void bindLanguages(Statement& st, const QStringList& codes)
    {
        if (codes.isEmpty()) {
            st.bindNull(24);
            st.bindNull(25);
            return;
        }
        if (codes.size() == 1 && !codes.first().isEmpty()) {
            bindTextQuick(st, 24, QStringView(codes.first()));
            bindTextQuick(st, 25, QStringView(codes.first()));
            return;
        }
        QStringList sorted = codes;
        sorted.removeAll(QString());
        sorted.sort();
        sorted.removeDuplicates();
        if (sorted.size() == 1)
            bindTextQuick(st, 24, QStringView(sorted.first()));
        else
            st.bindNull(24);
        if (sorted.isEmpty())
            st.bindNull(25);
        else
            bindTextQuick(st, 25, QStringView(sorted.join(QLatin1Char(','))));
    }

    QDateTime m_lastTime;
    QString m_lastTimeText;
};

// One producer batch, in chunks of 500, under the source's real ids; the swap's transaction
// holds them all.
void writeSearchEntryBatch(Database& db, const QList<CatalogEntry>& entries, const QString& sourceId)
{
    Statement upsert = db.cached(upsertEntrySql());
    SearchRowBinder binder;
    for (qsizetype from = 0; from < entries.size(); from += kBatchChunk) {
        const qsizetype to = std::min(entries.size(), from + kBatchChunk);
        for (qsizetype i = from; i < to; ++i) {
            binder.bind(upsert, entries.at(i), sourceId);
            upsert.run();
            if (db.changes() == 0)
                throw SqliteException(SQLITE_CONSTRAINT_PRIMARYKEY,
                                      QStringLiteral("entry id %1 belongs to another source").arg(entries.at(i).id),
                                      QString::fromStdString(upsertEntrySql()));
            upsert.reset();
        }
    }
}

QList<CatalogEntry> queryEntries(Database& db, const std::string& sql, const SqlArgs& args);

std::optional<QString> optionalText(const QVariantMap& row, const char* column)
{
    const QVariant v = row.value(QLatin1String(column));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

QString text(const QVariantMap& row, const char* column) { return optionalText(row, column).value_or(QString()); }

template <typename Int>
std::optional<Int> optionalInteger(const QVariantMap& row, const char* column)
{
    const QVariant v = row.value(QLatin1String(column));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Int(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return Int(std::trunc(d));
    }
    default:
        return std::nullopt;
    }
}

// The current row of a statement read by column name, as the row map is: the search pages map
// up to 256 rows per keystroke, so no map is built.
class StatementRow {
public:
    explicit StatementRow(const Statement& statement) : m_statement(statement)
    {
        const int n = statement.columnCount();
        for (int i = 0; i < n; ++i)
            m_columns.emplace(statement.columnName(i).toStdString(), i);
    }
    const Statement& statement() const { return m_statement; }
    int indexOf(const char* column) const
    {
        const auto it = m_columns.find(std::string_view(column));
        return it == m_columns.end() ? -1 : it->second;
    }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    const Statement& m_statement;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_columns;
};

std::optional<QString> optionalText(const StatementRow& row, const char* column)
{
    const int i = row.indexOf(column);
    if (i < 0)
        return std::nullopt;
    const Statement& st = row.statement();
    switch (st.columnType(i)) {
    case ColumnType::Null:
        return std::nullopt;
    case ColumnType::Integer:
        return QString::number(st.columnInt64(i));
    case ColumnType::Float:
        return QString::number(st.columnDouble(i));
    case ColumnType::Text:
    case ColumnType::Blob:
        break;
    }
    return st.columnText(i);
}

QString text(const StatementRow& row, const char* column) { return optionalText(row, column).value_or(QString()); }

template <typename Int>
std::optional<Int> optionalInteger(const StatementRow& row, const char* column)
{
    const int i = row.indexOf(column);
    if (i < 0)
        return std::nullopt;
    const Statement& st = row.statement();
    switch (st.columnType(i)) {
    case ColumnType::Integer:
        return Int(st.columnInt64(i));
    case ColumnType::Float: {
        const double d = st.columnDouble(i);
        if (!std::isfinite(d))
            return std::nullopt;
        return Int(std::trunc(d));
    }
    default:
        return std::nullopt;
    }
}

// Rows of one run share their time stamp: parse it once.
struct TimestampCache {
    QString text;
    QDateTime value;
};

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

QString aliasText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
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

} // namespace

// ---- Row readers and ranking ----

namespace {

template <typename Row>
QStringList languageCodesFrom(const Row& row)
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

template <typename Row>
CatalogEntry catalogEntryFrom(const Row& row, TimestampCache* cache)
{
    CatalogEntry e;
    e.id = text(row, "id");
    e.sourceId = text(row, "source_id");
    e.title = text(row, "title");
    e.normalizedTitle = text(row, "normalized_title");
    e.searchTextNormalized = text(row, "search_text_normalized");
    const QString aliasesText = optionalText(row, "normalized_aliases").value_or(QStringLiteral("[]"));
    if (aliasesText != u"[]") {
        const QJsonDocument aliases = QJsonDocument::fromJson(aliasesText.toUtf8());
        if (aliases.isArray())
            for (const QJsonValue& alias : aliases.array())
                e.normalizedAliases.append(aliasText(alias));
    }
    const QString kind = text(row, "media_kind");
    e.mediaKind = kind == u"series"    ? MediaKind::series
                  : kind == u"episode" ? MediaKind::episode
                  : kind == u"live"    ? MediaKind::live
                                       : MediaKind::movie;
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
    e.languageMulti = optionalInteger<qint64>(row, "language_multi") == 1;
    e.languageSignal = text(row, "language_signal") == u"explicit" ? PlaybackLanguageSignal::explicit_
                                                                   : PlaybackLanguageSignal::neutral;
    e.lastIndexedAt = indexedAt(text(row, "last_indexed_at"), cache);
    return e;
}

QList<CatalogEntry> queryEntries(Database& db, const std::string& sql, const SqlArgs& args)
{
    Statement statement = db.cached(sql);
    bindArgs(statement, args);
    QList<CatalogEntry> out;
    TimestampCache timestamps;
    std::optional<StatementRow> row;
    while (statement.step()) {
        if (!row)
            row.emplace(statement);
        out.append(catalogEntryFrom(*row, &timestamps));
    }
    return out;
}

} // namespace

QStringList languageCodesOfRow(const QVariantMap& row) { return languageCodesFrom(row); }

CatalogEntry catalogEntryFromRow(const QVariantMap& row) { return catalogEntryFrom(row, nullptr); }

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

QStringList titleVariants(const QString& title, const QStringList& aliases)
{
    QStringList out;
    auto add = [&out](const QString& text) {
        if (!text.isEmpty() && !out.contains(text))
            out.append(text);
    };
    QStringList all{title};
    all.append(aliases);
    for (const QString& item : all) {
        const QString n = normalizeTitle(item);
        if (n.isEmpty())
            continue;
        add(n);
        QString joined;
        joined.reserve(n.size());
        for (const QChar c : n)
            if (!c.isSpace())
                joined.append(c);
        if (joined != n)
            add(joined);
    }
    return out;
}

int titleMatchScore(const QString& candidate, const QString& wanted)
{
    if (candidate.isEmpty() || wanted.isEmpty())
        return 0;
    if (candidate == wanted)
        return 1000;
    if (candidate.startsWith(wanted))
        return 850;
    if (candidate.contains(wanted))
        return 700;
    int score = 0;
    for (const QString& token : wanted.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (candidate.contains(token))
            score += 100;
    return score;
}

QList<ScoredTitleMatch> rankTitleMatches(const QList<CatalogEntry>& candidates, const QStringList& aliases,
                                         const QString& secondaryTitle, const QString& wantedTitle)
{
    const QStringList variants = titleVariants(wantedTitle, aliases);
    const QString secondary = normalizeTitle(secondaryTitle);
    const std::optional<int> year = extractReleaseYear(wantedTitle);

    QList<ScoredTitleMatch> matches;
    for (const CatalogEntry& candidate : candidates) {
        const QString& name =
            candidate.normalizedSeriesTitle ? *candidate.normalizedSeriesTitle : candidate.normalizedTitle;
        int best = 0;
        QString bestVariant;
        for (const QString& variant : variants) {
            const int score = titleMatchScore(name, variant);
            if (score > best) {
                best = score;
                bestVariant = variant;
            }
        }
        if (best < 1)
            continue;
        int score = best;
        if (!secondary.isEmpty())
            score += titleMatchScore(candidate.normalizedTitle, secondary) / 2;
        if (year && candidate.releaseYear)
            score += *candidate.releaseYear == *year ? 150 : -150;
        score = std::clamp(score, 0, 1000);
        matches.append(ScoredTitleMatch{candidate, PlaybackMatchKind::titleFallback, score / 1000.0, bestVariant});
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const ScoredTitleMatch& a, const ScoredTitleMatch& b) { return a.confidence > b.confidence; });
    if (matches.size() > 24)
        matches.resize(24);
    return matches;
}

// ---- Schema ----

namespace source_search_schema {

Database open(const QString& path)
{
    OpenOptions options;
    options.mode = OpenMode::ReadWriteCreate;
    options.busyTimeout = std::chrono::milliseconds(5000);
    options.wal = false; // the configure step switches to WAL itself
    return openMigrated(path, options, searchMigrations(), configureCatalogConnection);
}

void create(Database& db)
{
    db.exec(kCreateTable);
    for (const char* index : kCreateIndexes)
        db.exec(index);
    createFtsIndex(db, false);
}

void createFtsIndex(Database& db, bool backfill) { ostrel::createFtsIndex(db, kSearchFts, backfill); }
void dropFtsTriggers(Database& db) { ostrel::dropFtsTriggers(db, kSearchFts); }
void dropFtsTriggersSafely(Database& db) { ostrel::dropFtsTriggersSafely(db, kSearchFts); }
bool ftsTriggersPresent(Database& db) { return ostrel::ftsTriggersPresent(db, kSearchFts); }
bool ensureFtsUsable(Database& db) { return ostrel::ensureFtsUsable(db, kSearchFts); }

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
                  const QString version = db.queryValue<QString>("SELECT sqlite_version() AS v").value_or(QString());
                  logSqlite(QStringLiteral("search index opened — sqlite=%1 ftsReady=%2 factory=%3")
                                .arg(version, ready ? u"true" : u"false", QString::fromLatin1(kCatalogFactoryName)));
              },
          },
          std::move(directoryProvider))
{
}

QCoro::Task<SourceIndexCounts> SourceSearchIndexStore::countEntriesByKind(QString sourceId)
{
    SqliteExecutor* db = co_await database();
    auto job = [sourceId](Database& d) {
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
            counts.total += total;
            if (kind == u"movie")
                counts.movies = total;
            else if (kind == u"series")
                counts.series = total;
            else if (kind == u"episode")
                counts.episodes = total;
        }
        return counts;
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<bool> SourceSearchIndexStore::sourceHasIndexEntries(QString sourceId)
{
    const SourceIndexCounts counts = co_await countEntriesByKind(std::move(sourceId));
    co_return counts.total > 0;
}

QCoro::Task<QList<CatalogEntry>>
SourceSearchIndexStore::querySearchIndexEntries(int limit, QStringList sourceIds, SqlArgs extraArgs,
                                                std::vector<std::string> extraConditions,
                                                std::optional<std::string> order)
{
    if (sourceIds.isEmpty())
        co_return {};
    SqlArgs args;
    std::vector<std::string> conditions{"source_id IN " + inListSql(sourceIds, args)};
    conditions.insert(conditions.end(), extraConditions.begin(), extraConditions.end());
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::string sql = "SELECT * FROM search_index_entries WHERE " + andJoined(conditions);
    if (order)
        sql += " ORDER BY " + *order;
    sql += " LIMIT ?";
    args.emplace_back(qint64(limit));
    SqliteExecutor* db = co_await database();
    auto job = [sql, args](Database& d) { return queryEntries(d, sql, args); };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<QList<CatalogEntry>> SourceSearchIndexStore::findEpisodeByTmdb(QString tmdbId, int season, int episode,
                                                                           QStringList sourceIds)
{
    // Built first: GCC 12 cannot copy braced string literals into a coroutine frame.
    SqlArgs args{QStringLiteral("episode"), tmdbId, qint64(season), qint64(episode)};
    std::vector<std::string> conditions{std::string("media_kind = ?"), std::string("tmdb_id = ?"),
                                        std::string("season_number = ?"), std::string("episode_number = ?")};
    co_return co_await querySearchIndexEntries(32, std::move(sourceIds), std::move(args), std::move(conditions));
}

QCoro::Task<QList<CatalogEntry>> SourceSearchIndexStore::findEpisodeByImdb(QString imdbId, int season, int episode,
                                                                           QStringList sourceIds)
{
    // Built first: GCC 12 cannot copy braced string literals into a coroutine frame.
    SqlArgs args{QStringLiteral("episode"), imdbId, qint64(season), qint64(episode)};
    std::vector<std::string> conditions{std::string("media_kind = ?"), std::string("imdb_id = ?"),
                                        std::string("season_number = ?"), std::string("episode_number = ?")};
    co_return co_await querySearchIndexEntries(32, std::move(sourceIds), std::move(args), std::move(conditions));
}

QCoro::Task<QList<CatalogEntry>> SourceSearchIndexStore::searchIndexByTitle(int limit, MediaKind kind,
                                                                            QStringList variants, QStringList sourceIds,
                                                                            std::vector<std::string> extraConditions,
                                                                            SqlArgs extraArgs)
{
    if (sourceIds.isEmpty() || variants.isEmpty())
        co_return {};
    const QString kindName = mediaKindName(kind);
    SqlArgs baseArgs;
    std::vector<std::string> conditions{"source_id IN " + inListSql(sourceIds, baseArgs), "media_kind = ?"};
    baseArgs.emplace_back(kindName);
    conditions.insert(conditions.end(), extraConditions.begin(), extraConditions.end());
    baseArgs.insert(baseArgs.end(), extraArgs.begin(), extraArgs.end());

    SqliteExecutor* db = co_await database();
    const QString match = buildTitleMatchQuery(variants);
    if (ftsReady() && !match.isEmpty()) {
        // The index drives and the scan stops at the limit: a one-letter prefix then costs as
        // much as the rows it returns, not every hit.
        std::vector<std::string> ftsConditions{"search_index_fts_v2 MATCH ?"};
        ftsConditions.insert(ftsConditions.end(), conditions.begin(), conditions.end());
        const std::string sql =
            "SELECT search_index_entries.* FROM search_index_fts_v2 CROSS JOIN "
            "search_index_entries ON search_index_entries.rowid = search_index_fts_v2.rowid WHERE " +
            andJoined(ftsConditions) + " LIMIT ?";
        SqlArgs args{match};
        args.insert(args.end(), baseArgs.begin(), baseArgs.end());
        args.emplace_back(qint64(limit));
        try {
            auto job = [sql, args](Database& d) { return queryEntries(d, sql, args); };
            auto rows = co_await db->run(std::move(job));
            logSqlite(QStringLiteral("title search via FTS5 — %1 hits kind=%2").arg(rows.size()).arg(kindName));
            co_return rows;
        } catch (const std::exception& e) {
            logSqlite(QStringLiteral("FTS5 query failed — falling back to LIKE for this call. match=\"%1\" error=%2")
                          .arg(match, errorText(e)));
        }
    }
    std::string likes = "(";
    SqlArgs args = baseArgs;
    for (qsizetype i = 0; i < variants.size(); ++i) {
        if (i > 0)
            likes += " OR ";
        likes += "search_text_normalized LIKE ? ESCAPE '\\'";
        args.emplace_back(containsLikePattern(variants.at(i)));
    }
    likes += ")";
    conditions.push_back(likes);
    const std::string sql = "SELECT * FROM search_index_entries WHERE " + andJoined(conditions) + " LIMIT ?";
    args.emplace_back(qint64(limit));
    auto job = [sql, args](Database& d) { return queryEntries(d, sql, args); };
    auto rows = co_await db->run(std::move(job));
    logSqlite(QStringLiteral("title search via LIKE fallback — %1 hits kind=%2").arg(rows.size()).arg(kindName));
    co_return rows;
}

QCoro::Task<QList<CatalogEntry>> SourceSearchIndexStore::searchEpisodesByTitle(QStringList variants, int season,
                                                                               int episode, QStringList sourceIds)
{
    std::vector<std::string> conditions{std::string("season_number = ?"), std::string("episode_number = ?")};
    SqlArgs args{qint64(season), qint64(episode)};
    co_return co_await searchIndexByTitle(128, MediaKind::episode, std::move(variants), std::move(sourceIds),
                                          std::move(conditions), std::move(args));
}

QCoro::Task<bool> SourceSearchIndexStore::seriesHasIndexedEpisodes(qint64 seriesId, QString sourceId)
{
    SqliteExecutor* db = co_await database();
    auto job = [seriesId, sourceId](Database& d) {
        Statement statement = d.cached("SELECT 1\n"
                                       "  FROM search_index_entries\n"
                                       " WHERE source_id = ? AND media_kind = ? AND series_id = ?\n"
                                       " LIMIT 1");
        statement.bindAll(sourceId, QStringLiteral("episode"), seriesId);
        return statement.step();
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> SourceSearchIndexStore::swapSourceSearchEntries(SwapProducer<CatalogEntry> producer, QString sourceId)
{
    std::function<QCoro::Task<void>(SwapSink)> produce = [producer = std::move(producer),
                                                          sourceId](SwapSink sink) -> QCoro::Task<void> {
        BatchWriter<CatalogEntry> writer = [sink, sourceId](QList<CatalogEntry> entries) -> QCoro::Task<void> {
            if (entries.isEmpty())
                co_return;
            const qint64 rows = entries.size();
            auto write = [entries = std::move(entries), sourceId](Database& d) {
                writeSearchEntryBatch(d, entries, sourceId);
            };
            co_await sink(std::move(write), rows);
        };
        co_await producer(writer);
    };
    co_await swapSourceRows(sourceId, kSearchFts, false, std::move(produce));
}

} // namespace ostrel
