// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_store.h"

#include "core/app_error_reporter.h"
#include "core/redaction.h"
#include "folders/folders.h"
#include "guide/guide_channel_names.h"
#include "http/http_client.h"
#include "sqlite/migrations.h"
#include "sqlite/row_reader.h"
#include "sqlite/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <utility>

namespace ostrel {
namespace {

// Keeps downloaded guides in one SQLite database: a meta row per guide, its channels, its
// programmes and the channel matches made from it. storeParsedGuide replaces a guide's rows in one
// transaction over a connection of its own, while the GuideStore methods send small query objects
// to the store's executor and await the answers. Update times, dropped counts, channel indexes and
// match candidates are also cached in memory by guide id, and those entries have to be evicted
// when the stored rows change. resetGuideStore drops the caches, closes the database and deletes
// its folder, in that order.
constexpr const char* kCreateMeta =
    "CREATE TABLE epg_meta (  guide_id TEXT PRIMARY KEY,  updated_at_utc TEXT NOT NULL,  channel_count INTEGER NOT "
    "NULL DEFAULT 0,  program_count INTEGER NOT NULL DEFAULT 0,  dropped_count INTEGER NOT NULL DEFAULT 0,  "
    "fetched_url TEXT,  last_attempt_at_utc TEXT,  last_error TEXT)";
constexpr const char* kCreateChannels =
    "CREATE TABLE epg_channels (  guide_id TEXT NOT NULL,  channel_id TEXT NOT NULL,  display_names TEXT NOT NULL,  "
    "icon_url TEXT,  PRIMARY KEY(guide_id, channel_id))";
// There is no primary key, so inserting the same programme twice gives two rows; storeParsedGuide
// depends on clearing the guide's old rows first.
constexpr const char* kCreatePrograms =
    "CREATE TABLE epg_programs (  guide_id TEXT NOT NULL,  channel_key TEXT NOT NULL,  title TEXT NOT NULL,  "
    "description TEXT,  genre TEXT,  episode TEXT,  rating TEXT,  start_ms INTEGER NOT NULL,  end_ms INTEGER NOT "
    "NULL)";
// The two columns compared for equality come before end_ms, so a search for one channel's
// programmes that end after a given instant can read a single range of the index.
constexpr const char* kCreateProgramsLookup =
    "CREATE INDEX idx_epg_programs_lookup ON epg_programs(guide_id, channel_key, end_ms)";
// channel_id alone is the key, so a channel has at most one match across all guides. The text is
// used both for a new database and by an upgrade step, where IF NOT EXISTS lets an existing table
// stand.
constexpr const char* kCreateMatch =
    "CREATE TABLE IF NOT EXISTS epg_channel_match (  channel_id TEXT PRIMARY KEY,  source_id TEXT NOT NULL,  "
    "guide_id TEXT NOT NULL,  channel_key TEXT NOT NULL,  strategy INTEGER NOT NULL,  matched_at_ms INTEGER NOT "
    "NULL)";
constexpr const char* kCreateMatchByGuide =
    "CREATE INDEX IF NOT EXISTS idx_epg_match_guide ON epg_channel_match(guide_id)";

// Every table that holds rows of one guide, in the order they are cleared.
constexpr const char* kDeleteGuideRows[] = {
    "DELETE FROM epg_meta WHERE guide_id = ?",
    "DELETE FROM epg_channels WHERE guide_id = ?",
    "DELETE FROM epg_programs WHERE guide_id = ?",
    "DELETE FROM epg_channel_match WHERE guide_id = ?",
};

// metaFromRow reads these columns by name, so a column added there has to be selected here as
// well. Callers append their own WHERE clause.
constexpr const char* kSelectMeta = "SELECT guide_id, updated_at_utc, channel_count, program_count, dropped_count, "
                                    "fetched_url, last_attempt_at_utc, last_error FROM epg_meta";

// A new database gets the final tables at once through `create`, an older one reaches the same
// shape through the steps. A schema change therefore needs the CREATE text, a new step and a
// higher kGuideSchemaVersion together. Each step is written against the tables the one before it
// leaves: step 1 still finds source_id, which step 2 renames.
Migrations guideMigrations()
{
    Migrations m;
    m.version = kGuideSchemaVersion;
    m.create = [](Database& db) { guide_schema::create(db); };
    m.steps.push_back({1, [](Database& db) {
                           db.exec("ALTER TABLE epg_programs ADD COLUMN genre TEXT");
                           db.exec("ALTER TABLE epg_programs ADD COLUMN episode TEXT");
                           db.exec("ALTER TABLE epg_programs ADD COLUMN rating TEXT");
                       }});
    m.steps.push_back({2, [](Database& db) {
                           db.exec("ALTER TABLE epg_meta RENAME COLUMN source_id TO guide_id");
                           db.exec("ALTER TABLE epg_channels RENAME COLUMN source_id TO guide_id");
                           db.exec("ALTER TABLE epg_programs RENAME COLUMN source_id TO guide_id");
                           // SQLite accepts a new NOT NULL column only with a default that is not
                           // null. Guides stored earlier therefore show a count of 0 until they
                           // are stored again.
                           db.exec("ALTER TABLE epg_meta ADD COLUMN channel_count INTEGER NOT NULL DEFAULT 0");
                           db.exec("ALTER TABLE epg_meta ADD COLUMN program_count INTEGER NOT NULL DEFAULT 0");
                           db.exec("ALTER TABLE epg_meta ADD COLUMN dropped_count INTEGER NOT NULL DEFAULT 0");
                           db.exec("ALTER TABLE epg_meta ADD COLUMN fetched_url TEXT");
                           db.exec("ALTER TABLE epg_meta ADD COLUMN last_attempt_at_utc TEXT");
                           db.exec("ALTER TABLE epg_meta ADD COLUMN last_error TEXT");
                           db.exec("ALTER TABLE epg_channels ADD COLUMN icon_url TEXT");
                           db.exec(kCreateMatch);
                           db.exec(kCreateMatchByGuide);
                       }});
    // Older versions kept the whole address, a panel's password included.
    m.steps.push_back(
        {3, [](Database& db) {
             // The old text is zeroed in the page, not only unlinked from it.
             db.setPragma("secure_delete", 1);
             // The rows are read in full and the statement is closed before any update, because
             // changing a table while a SELECT is stepping through it leaves open which rows that
             // SELECT still returns.
             QList<std::pair<QString, QString>> rows;
             {
                 Statement select =
                     db.prepare("SELECT guide_id, fetched_url FROM epg_meta WHERE fetched_url IS NOT NULL");
                 while (select.step())
                     rows.append({select.get<QString>(0), select.get<QString>(1)});
             }
             for (const auto& [guideId, address] : rows) {
                 const QString stored = storedGuideAddress(address);
                 if (stored != address)
                     db.execute("UPDATE epg_meta SET fetched_url = ? WHERE guide_id = ?", stored, guideId);
             }
             // Zeroing freed content costs extra writes, so it is switched on for this step alone.
             db.setPragma("secure_delete", 0);
         }});
    return m;
}

// A null count becomes 0 and a null updated_at_utc becomes empty text, which callers read as no
// snapshot. The last three fields stay optional, since a null last_error means that the last
// attempt did not fail.
GuideMetaRow metaFromRow(const RowReader& row)
{
    return GuideMetaRow{
        .guideId = row.text("guide_id").value_or(QString()),
        .updatedAtUtc = row.text("updated_at_utc").value_or(QString()),
        .channelCount = row.integer("channel_count").value_or(0),
        .programCount = row.integer("program_count").value_or(0),
        .droppedCount = row.integer("dropped_count").value_or(0),
        .fetchedUrl = row.text("fetched_url"),
        .lastAttemptAtUtc = row.text("last_attempt_at_utc"),
        .lastError = row.text("last_error"),
    };
}

std::optional<GuideMetaRow> readMetaRow(Database& db, const QString& guideId)
{
    Statement statement = db.cached(std::string(kSelectMeta) + " WHERE guide_id = ? LIMIT 1");
    statement.bindAll(guideId);
    if (!statement.step())
        return std::nullopt;
    const RowReader row(statement);
    return metaFromRow(row);
}

// A count of 3 gives "(?, ?, ?)". A count of 0 would give "()", but both callers that build a
// query with it return early for an empty id list.
std::string inPlaceholders(qsizetype count)
{
    std::string out = "(";
    for (qsizetype i = 0; i < count; ++i)
        out += i == 0 ? "?" : ", ?";
    return out + ")";
}

void bindTexts(Statement& statement, const QStringList& values, int firstIndex = 1)
{
    // SQLite numbers parameters from 1, so with the default firstIndex the value at position 0
    // goes to parameter 1.
    for (qsizetype i = 0; i < values.size(); ++i)
        statement.bindText(firstIndex + int(i), values[i]);
}

void deleteGuideRows(Database& db, const QString& guideId)
{
    // One transaction covers the four tables, so no other connection sees a guide whose meta row
    // is gone while its programmes remain. Immediate mode takes the write lock at the start rather
    // than at the first delete.
    Transaction transaction(db, TransactionMode::Immediate);
    for (const char* sql : kDeleteGuideRows)
        db.execute(sql, guideId);
    transaction.commit();
}

// The folder the guide folder lives in. Without an application-support folder the guide goes to
// the app's private temporary folder (never a shared, predictable path), and the failure is
// reported.
QCoro::Task<QString> resolveSupportFolder(CatalogStoreBase::DirectoryProvider provider, AppErrorReporter* reporter)
{
    // The code after the try block runs only on failure, because success returns from inside it.
    // The exception is kept here so that it can be reported once the handler is left.
    std::exception_ptr failure;
    try {
        QCoro::Task<QString> resolving = provider();
        const QString folder = co_await std::move(resolving);
        co_return folder;
    } catch (...) {
        failure = std::current_exception();
    }
    if (reporter)
        reportQuietly(*reporter, failure, QStringLiteral("epg_cache_resolve_app_support_dir"));
    co_return QDir(Folders::temporary()).filePath(QStringLiteral("ostrel_app_support"));
}

// Creates the guide folder and drops the cache files of an older format found in it.
QCoro::Task<QString> prepareGuideFolder(CatalogStoreBase::DirectoryProvider provider, AppErrorReporter* reporter)
{
    QCoro::Task<QString> resolving = resolveSupportFolder(std::move(provider), reporter);
    const QString support = co_await std::move(resolving);
    const QString folder = Folders::makePrivate(QDir(support).filePath(QString::fromLatin1(kGuideStoreFolderName)));
    const QDir dir(folder);
    // Covers files directly in the folder, hidden ones included, but not those in subfolders. A
    // file that cannot be removed is passed over, so it does not keep the store from opening.
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden))
        QFile::remove(file.absoluteFilePath());
    co_return folder;
}

} // namespace

// Thrown by storeParsedGuide for a guide without channels, before anything stored is touched, so a
// caller can tell an empty guide from a database error by its type.
EpgEmptySnapshotException::EpgEmptySnapshotException()
    : AppError(QStringLiteral("EPG_EMPTY"), QStringLiteral("EPG_EMPTY"), "EpgEmptySnapshotException: EPG_EMPTY")
{
}

// Used for new meta rows and by migration step 3, so both write the same form. A later change here
// reaches only rows written afterwards, since a database that has passed step 3 does not run it
// again.
QString storedGuideAddress(const QString& address)
{
    return redactUrlParts(QUrl(address.trimmed(), QUrl::TolerantMode));
}

namespace guide_schema {

// The order matters: an index can be created only after its table.
void create(Database& db)
{
    for (const char* sql :
         {kCreateMeta, kCreateChannels, kCreatePrograms, kCreateProgramsLookup, kCreateMatch, kCreateMatchByGuide})
        db.exec(sql);
}

Database openForStore(const QString& path)
{
    OpenOptions options;
    options.wal = false; // the configure step below switches it, as every store connection does
    return openMigrated(path, options, guideMigrations(), [](Database& db) {
        // The journal mode is kept in the database file, so the switch is needed just once per
        // file and is skipped when a connection finds it already made.
        if (db.journalMode().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            db.enableWal();
        // In WAL mode NORMAL does not sync on each commit. A power cut can lose the latest commits
        // but does not corrupt the file, and a lost guide can be downloaded again.
        db.setPragma("synchronous", "NORMAL");
        db.setBusyTimeout(std::chrono::milliseconds(5000));
    });
}

// The migrations are the same as for the store's connection, so either one can be the first to
// open the file. The journal mode is left alone here because it comes with the file. The busy
// timeout lets a write wait up to 5 seconds for the other connection's lock instead of failing at
// once.
Database openForWorker(const QString& path)
{
    OpenOptions options;
    options.wal = false;
    return openMigrated(path, options, guideMigrations(),
                        [](Database& db) { db.setBusyTimeout(std::chrono::milliseconds(5000)); });
}

} // namespace guide_schema

namespace {

struct MergedChannel {
    QString id;
    QStringList names;
};

// Repeated ids become one channel: later names join the first one's, without repeats.
QList<MergedChannel> mergeChannels(const QList<GuideChannel>& channels)
{
    QList<MergedChannel> merged;
    // Maps a channel id to its position in `merged`, which keeps the order of first appearance.
    // Channels A[x, y], B[z], A[y, w] become A[x, y, w], B[z]. The merge is required, not
    // cosmetic: the key of epg_channels is guide and channel id, so a repeated id would make the
    // insert fail.
    QHash<QString, qsizetype> positions;
    for (const GuideChannel& channel : channels) {
        const auto found = positions.constFind(channel.id);
        if (found == positions.cend()) {
            positions.insert(channel.id, merged.size());
            MergedChannel added{channel.id, {}};
            for (const QString& name : channel.displayNames)
                if (!added.names.contains(name))
                    added.names.append(name);
            merged.append(std::move(added));
            continue;
        }
        QStringList& names = merged[*found].names;
        for (const QString& name : channel.displayNames)
            if (!names.contains(name))
                names.append(name);
    }
    return merged;
}

// A missing value is stored as NULL and not as empty text, so a reader can still tell the two
// apart.
void bindOptionalText(Statement& statement, int index, const std::optional<QString>& value)
{
    if (value)
        statement.bindText(index, *value);
    else
        statement.bindNull(index);
}

// Writes `count` rows of `columns` values, kGuideInsertBatchSize rows to a statement, in order;
// `bind(statement, first, row)` binds row `row` from parameter `first` on.
template <typename Bind>
void insertInBatches(Database& db, const char* head, int columns, qsizetype count, const Bind& bind)
{
    QString oneRow = QStringLiteral("(");
    for (int c = 0; c < columns; ++c)
        oneRow += c == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    oneRow += QLatin1Char(')');
    const auto sqlFor = [&](qsizetype rows) {
        QString sql = QString::fromUtf8(head) + QStringLiteral(" VALUES ");
        for (qsizetype r = 0; r < rows; ++r) {
            if (r > 0)
                sql += QLatin1Char(',');
            sql += oneRow;
        }
        return sql.toStdString();
    };
    // Every full batch has the same SQL text, so it is built once and its prepared statement is
    // reused from the cache. A batch binds rows times columns parameters, and SQLite limits that
    // product, which matters when raising the batch size or adding a column.
    const std::string full = sqlFor(kGuideInsertBatchSize);
    for (qsizetype done = 0; done < count;) {
        const qsizetype rows = std::min<qsizetype>(kGuideInsertBatchSize, count - done);
        // Only the last batch can be shorter, and its text depends on the number of rows left, so
        // it is prepared for this one use. With a batch size of N, 2N + 3 rows run the cached
        // statement twice and then one statement with 3 rows.
        Statement insert = rows == kGuideInsertBatchSize ? db.cached(full) : db.prepare(sqlFor(rows));
        for (qsizetype r = 0; r < rows; ++r)
            bind(insert, int(r * columns) + 1, done + r);
        insert.run();
        done += rows;
    }
}

qint64 epochMillis(std::chrono::microseconds instant)
{
    // Rounded down, so an instant half a millisecond before the epoch is -1.
    return std::chrono::floor<std::chrono::milliseconds>(instant).count();
}

} // namespace

void storeParsedGuide(const QString& databasePath, const QString& sourceAddress, const QString& guideId,
                      const ParsedGuide& guide)
{
    // Checked before the database is opened, so an empty download leaves the previous snapshot and
    // its matches in place.
    if (guide.channels.isEmpty())
        throw EpgEmptySnapshotException();
    const QList<MergedChannel> channels = mergeChannels(guide.channels);
    const QString fetchedAt = guideTimestampText(guide.fetchedAt);

    Database db = guide_schema::openForWorker(databasePath);
    // Deleting and inserting share one transaction. Other connections keep reading the old
    // snapshot until the commit, and a failed insert does not leave the guide half written.
    Transaction transaction(db, TransactionMode::Immediate);
    // This clears the channel matches of the guide too, and nothing below writes them back, so
    // matching has to run again after a guide is stored. The in-memory caches of GuideStore are
    // not touched from here either.
    for (const char* sql : kDeleteGuideRows)
        db.execute(sql, guideId);

    insertInBatches(db, "INSERT INTO epg_channels (guide_id, channel_id, display_names)", 3, channels.size(),
                    [&](Statement& insert, int first, qsizetype row) {
                        const MergedChannel& channel = channels[row];
                        insert.bindText(first, guideId);
                        insert.bindText(first + 1, channel.id);
                        // The newline is the separator channelSearchQuery splits on, so both
                        // places have to change together. The order is kept because the first name
                        // is the one shown for a search hit.
                        insert.bindText(first + 2, channel.names.join(QLatin1Char('\n')));
                    });
    insertInBatches(db,
                    "INSERT INTO epg_programs (guide_id, channel_key, title, description, genre, episode, rating, "
                    "start_ms, end_ms)",
                    9, guide.programmes.size(), [&](Statement& insert, int first, qsizetype row) {
                        const GuideProgramme& programme = guide.programmes[row];
                        insert.bindText(first, guideId);
                        insert.bindText(first + 1, programme.channelKey);
                        insert.bindText(first + 2, programme.title);
                        bindOptionalText(insert, first + 3, programme.description);
                        bindOptionalText(insert, first + 4, programme.genre);
                        bindOptionalText(insert, first + 5, programme.episode);
                        bindOptionalText(insert, first + 6, programme.rating);
                        insert.bindInt64(first + 7, epochMillis(programme.start));
                        insert.bindInt64(first + 8, epochMillis(programme.stop));
                    });
    // channel_count is the number after merging repeated ids, so it equals the rows in
    // epg_channels. The NULL in last_error clears an earlier failure, and the update and attempt
    // times are the same instant.
    db.execute("INSERT INTO epg_meta (guide_id, updated_at_utc, channel_count, program_count, dropped_count, "
               "fetched_url, last_attempt_at_utc, last_error) VALUES (?, ?, ?, ?, ?, ?, ?, NULL)",
               guideId, fetchedAt, qint64(channels.size()), qint64(guide.programmes.size()), qint64(guide.droppedCount),
               storedGuideAddress(sourceAddress), fetchedAt);
    transaction.commit();
}

GuideStore::GuideStore()
    : GuideStore(Options{})
{
}

// The base class is initialised first, so its folder callback has to copy
// options.supportDirectory; the last member initialiser moves from it afterwards. The store keeps
// its own provider because resetGuideStore resolves the folder again. Options left empty fall back
// to a new HttpClient, the system clock and scheduler, and the application-support folder.
// ensureFtsUsable just answers true, as the schema has no full-text table.
GuideStore::GuideStore(Options options)
    : CatalogStoreBase(StoreTraits{
                           .executorName = QStringLiteral("guide"),
                           .fileName = QString::fromLatin1(kGuideDatabaseFileName),
                           .openConnection = [](const QString& path) { return guide_schema::openForStore(path); },
                           .ensureFtsUsable = [](Database&) { return true; },
                           .logOpened = {},
                       },
                       [provider = options.supportDirectory ? options.supportDirectory : applicationSupportDirectory(),
                        reporter = options.reporter] { return prepareGuideFolder(provider, reporter); })
    , m_http(options.http ? std::move(options.http) : std::make_shared<HttpClient>())
    , m_reporter(options.reporter)
    , m_clock(options.clock ? options.clock : &Clock::system())
    , m_scheduler(options.scheduler ? options.scheduler : &Scheduler::system())
    , m_supportDirectory(options.supportDirectory ? std::move(options.supportDirectory) : applicationSupportDirectory())
{
}

GuideStore::~GuideStore() = default;

namespace {

// Built outside the coroutines that run them: the lifetime check takes the parameters of a
// lambda written in a coroutine for the coroutine's own.
auto pathQuery()
{
    return [](Database& d) { return d.path(); };
}

} // namespace

QCoro::Task<QString> GuideStore::openGuideDatabase()
{
    SqliteExecutor* db = co_await database();
    auto readPath = pathQuery();
    // The path is asked of the open connection instead of being put together again, so it is also
    // right when the folder fell back to the temporary one. It is the path a worker needs for
    // storeParsedGuide.
    const QString path = co_await db->run(std::move(readPath));
    co_return path;
}

namespace {

auto failureNote(QString guideId, QString error, std::chrono::microseconds attemptTime)
{
    // Everything is captured by value, because the query object is handed to the executor and must
    // not refer to the caller's locals.
    return [guideId, error, attempt = guideTimestampText(attemptTime)](Database& d) {
        Transaction transaction(d, TransactionMode::Immediate);
        // The update leaves updated_at_utc and the counts as they are, so a guide that fails to
        // refresh still shows the age and size of the snapshot it has.
        const auto updated = d.execute("UPDATE epg_meta SET last_attempt_at_utc = ?, last_error = ? WHERE guide_id = ?",
                                       attempt, error, guideId);
        // No row means the guide was never stored. The new row gets an empty updated_at_utc, which
        // parseGuideTimestamp reads as none, so guideStatusFromMetaRow reports an error without an
        // update time.
        if (updated == 0)
            d.execute("INSERT INTO epg_meta (guide_id, updated_at_utc, last_attempt_at_utc, last_error) "
                      "VALUES (?, '', ?, ?)",
                      guideId, attempt, error);
        transaction.commit();
    };
}

} // namespace

QCoro::Task<void> GuideStore::recordGuideFailure(QString guideId, QString error, std::chrono::microseconds attemptTime)
{
    SqliteExecutor* db = co_await database();
    auto note = failureNote(guideId, error, attemptTime);
    co_await db->run(std::move(note));
}

namespace {

auto guideRemoval(QString guideId)
{
    return [guideId](Database& d) { deleteGuideRows(d, guideId); };
}

} // namespace

QCoro::Task<void> GuideStore::deleteGuideData(QString guideId)
{
    // The caches have to go along with the rows, since guideUpdatedAt and loadGuideChannels answer
    // from them without asking the database.
    evictGuideCaches(guideId);
    SqliteExecutor* db = co_await database();
    auto remove = guideRemoval(guideId);
    co_await db->run(std::move(remove));
}

namespace {

auto guideIdsQuery()
{
    return [](Database& d) {
        QStringList ids;
        Statement statement = d.cached("SELECT guide_id FROM epg_meta");
        while (statement.step())
            if (statement.columnType(0) == ColumnType::Text)
                ids.append(statement.get<QString>(0));
        return ids;
    };
}

} // namespace

// The ids are collected first and the guides then removed one by one, each in its own transaction.
// If one removal fails, the exception ends the loop and the earlier removals stay. An empty
// keepIds removes every guide that has a meta row.
QCoro::Task<void> GuideStore::pruneGuidesExcept(QSet<QString> keepIds)
{
    SqliteExecutor* db = co_await database();
    auto readIds = guideIdsQuery();
    const QStringList stored = co_await db->run(std::move(readIds));
    for (const QString& id : stored) {
        if (keepIds.contains(id))
            continue;
        QCoro::Task<void> removing = deleteGuideData(id);
        co_await std::move(removing);
    }
}

QCoro::Task<void> GuideStore::resetGuideStore()
{
    clearCaches();
    // Tells an index build still in progress that its rows belong to the old database;
    // buildChannelIndex compares this number before it caches.
    ++m_generation;
    // The database is closed before its folder is deleted, because an open file cannot be removed
    // on some platforms, and elsewhere the connection would go on using a file that no longer has
    // a name.
    QCoro::Task<void> closing = closeStoreDatabase();
    co_await std::move(closing);
    // Resolves the parent folder only. prepareGuideFolder would create the guide folder that is
    // about to be deleted.
    QCoro::Task<QString> resolving = resolveSupportFolder(m_supportDirectory, m_reporter);
    const QString support = co_await std::move(resolving);
    QDir folder(QDir(support).filePath(QString::fromLatin1(kGuideStoreFolderName)));
    // A missing folder counts as a completed reset. removeRecursively can stop after deleting part
    // of the content, so an exception here does not mean that everything is still there.
    if (folder.exists() && !folder.removeRecursively())
        throw AppError(QStringLiteral("GUIDE_RESET_FAILED"), QStringLiteral("The guide folder could not be deleted"));
}

namespace {

auto updatedAtQuery(QString guideId)
{
    return [guideId](Database& d) {
        return d.queryValue<QString>("SELECT updated_at_utc FROM epg_meta WHERE guide_id = ? LIMIT 1", guideId);
    };
}

} // namespace

QCoro::Task<std::optional<std::chrono::microseconds>> GuideStore::guideUpdatedAt(QString guideId)
{
    if (const auto cached = cachedUpdatedAt(guideId))
        co_return cached;
    SqliteExecutor* db = co_await database();
    auto read = updatedAtQuery(guideId);
    const std::optional<QString> text = co_await db->run(std::move(read));
    const auto updatedAt = text ? parseGuideTimestamp(*text) : std::nullopt;
    // Only a real time is cached. A guide without a snapshot is looked up again on each call, so
    // its first stored snapshot is noticed.
    if (updatedAt)
        cacheUpdatedAt(guideId, *updatedAt);
    co_return updatedAt;
}

namespace {

auto metaRowQuery(QString guideId)
{
    return [guideId](Database& d) { return readMetaRow(d, guideId); };
}

} // namespace

QCoro::Task<std::optional<GuideMetaRow>> GuideStore::guideMetaRow(QString guideId)
{
    SqliteExecutor* db = co_await database();
    auto read = metaRowQuery(guideId);
    auto row = co_await db->run(std::move(read));
    co_return row;
}

QCoro::Task<GuideStatus> GuideStore::guideStatus(QString guideId)
{
    // The time is taken before the wait for the database, so the age is measured from the moment
    // of the request.
    const auto now = m_clock->now();
    QCoro::Task<std::optional<GuideMetaRow>> reading = guideMetaRow(guideId);
    const auto row = co_await std::move(reading);
    co_return guideStatusFromMetaRow(guideId, row, now);
}

namespace {

auto metaRowsQuery(QStringList guideIds)
{
    return [guideIds](Database& d) {
        QHash<QString, GuideMetaRow> rows;
        Statement statement =
            d.prepare(std::string(kSelectMeta) + " WHERE guide_id IN " + inPlaceholders(guideIds.size()));
        bindTexts(statement, guideIds);
        std::optional<RowReader> row;
        while (statement.step()) {
            // The reader is made after the first step and reused, as the columns are the same for
            // every row of the statement.
            if (!row)
                row.emplace(statement);
            GuideMetaRow meta = metaFromRow(*row);
            rows.insert(meta.guideId, std::move(meta));
        }
        return rows;
    };
}

} // namespace

// One query serves all the ids, and the answer has one status per requested id in the same order.
// For ids a, b, a with a row only for a, the result has three entries, the middle one stale
// without an update time. All are judged against the same `now`.
QCoro::Task<QList<GuideStatus>> GuideStore::guideStatusesByIds(QStringList guideIds)
{
    if (guideIds.isEmpty())
        co_return QList<GuideStatus>{};
    const auto now = m_clock->now();
    SqliteExecutor* db = co_await database();
    auto read = metaRowsQuery(guideIds);
    const QHash<QString, GuideMetaRow> rows = co_await db->run(std::move(read));
    QList<GuideStatus> statuses;
    statuses.reserve(guideIds.size());
    for (const QString& id : guideIds) {
        const auto found = rows.constFind(id);
        statuses.append(guideStatusFromMetaRow(id, found == rows.cend() ? std::nullopt : std::optional(*found), now));
    }
    co_return statuses;
}

namespace {

// The names stay joined by newlines as stored; splitting them is left to the code that receives
// the rows.
auto channelRowsQuery(QString guideId)
{
    return [guideId](Database& d) {
        QList<GuideChannelRow> rows;
        Statement statement = d.cached("SELECT channel_id, display_names FROM epg_channels WHERE guide_id = ?");
        statement.bindAll(guideId);
        while (statement.step())
            rows.append({statement.get<QString>(0), statement.get<QString>(1)});
        return rows;
    };
}

} // namespace

QCoro::Task<QList<GuideChannelRow>> GuideStore::guideChannelRows(QString guideId)
{
    SqliteExecutor* db = co_await database();
    auto read = channelRowsQuery(guideId);
    auto rows = co_await db->run(std::move(read));
    co_return rows;
}

QCoro::Task<std::shared_ptr<const GuideChannelIndex>> GuideStore::loadGuideChannels(QString guideId,
                                                                                    GuideChannelIndexBuilder build)
{
    // A cached index is returned without waiting for a turn, so it is not held up by another
    // guide's load.
    if (auto cached = cachedChannelIndex(guideId))
        co_return cached;
    co_return co_await joinChannelIndexLoad(guideId, std::move(build));
}

QCoro::Task<std::shared_ptr<const GuideChannelIndex>> GuideStore::joinChannelIndexLoad(QString guideId,
                                                                                       GuideChannelIndexBuilder build)
{
    // The lambda is mutable because it moves the builder out when it runs, so it can start only
    // one build.
    return m_indexLoads.run(guideId, [this, guideId, build = std::move(build)]() mutable {
        return buildChannelIndex(guideId, std::move(build));
    });
}

QCoro::Task<std::shared_ptr<const GuideChannelIndex>> GuideStore::buildChannelIndex(QString guideId,
                                                                                    GuideChannelIndexBuilder build)
{
    // One load at a time, each after the previous one, failed or not.
    co_await m_indexTurn.acquire();
    // Read once the turn is held and before the rows are requested, so a reset at any later point
    // of this build shows as a difference.
    const quint64 generation = m_generation;
    std::shared_ptr<const GuideChannelIndex> index;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<GuideChannelRow>> reading = guideChannelRows(guideId);
        QList<GuideChannelRow> rows = co_await std::move(reading);
        QCoro::Task<std::shared_ptr<const GuideChannelIndex>> building = build(std::move(rows));
        index = co_await std::move(building);
    } catch (...) {
        // The exception is held back so that the turn is released on failure as well as on
        // success; otherwise the next load would wait for it forever.
        failure = std::current_exception();
    }
    m_indexTurn.release();
    if (failure)
        std::rethrow_exception(failure);
    // If resetGuideStore raised the generation from 4 to 5 during the build, the caller still gets
    // its index, but it is not cached, since it describes rows that were deleted. An empty pointer
    // is not cached either.
    if (index && generation == m_generation)
        cacheChannelIndex(guideId, index);
    co_return index;
}

namespace {

auto channelSearchQuery(QStringList guideIds, QString query)
{
    // The query is normalised once here and each id and name in the loop goes through the same
    // function, so both sides compare in the same form. A query that normalises to nothing matches
    // every channel.
    return [guideIds, needle = normalizeChannelName(query)](Database& d) {
        QList<GuideChannelHit> hits;
        // Prepared and not cached, because the SQL text changes with the number of guides.
        Statement statement =
            d.prepare("SELECT guide_id, channel_id, display_names FROM epg_channels WHERE guide_id IN " +
                      inPlaceholders(guideIds.size()));
        bindTexts(statement, guideIds);
        // The limit is tested before the next step, so reading stops as soon as enough hits are
        // found. Only accepted channels count towards it.
        while (hits.size() < kGuideChannelHitLimit && statement.step()) {
            const RowReader row(statement);
            const QString guideId = row.text("guide_id").value_or(QString());
            const QString channelId = row.text("channel_id").value_or(QString());
            if (guideId.isEmpty() || channelId.isEmpty())
                continue;
            QStringList names;
            for (const QString& name : row.text("display_names").value_or(QString()).split(QLatin1Char('\n')))
                if (!name.trimmed().isEmpty())
                    names.append(name);
            if (!needle.isEmpty()) {
                bool found = normalizeChannelName(channelId).contains(needle);
                for (qsizetype i = 0; !found && i < names.size(); ++i)
                    found = normalizeChannelName(names[i]).contains(needle);
                if (!found)
                    continue;
            }
            // A channel without a usable name is listed under its id, so a hit always has text to
            // show.
            hits.append({guideId, channelId, names.isEmpty() ? channelId : names.first()});
        }
        return hits;
    };
}

} // namespace

QCoro::Task<QList<GuideChannelHit>> GuideStore::guideChannelsByIds(QStringList guideIds, QString query)
{
    if (guideIds.isEmpty())
        co_return QList<GuideChannelHit>{};
    SqliteExecutor* db = co_await database();
    auto search = channelSearchQuery(guideIds, query);
    auto hits = co_await db->run(std::move(search));
    co_return hits;
}

// Has to cover every cache kept by guide id. A new one must be added here and in clearCaches, or
// it would outlive the rows it was made from.
void GuideStore::evictGuideCaches(const QString& guideId)
{
    m_updatedAt.remove(guideId);
    m_droppedCounts.remove(guideId);
    m_channelIndexes.remove(guideId);
    m_matchCandidates.remove(guideId);
}

void GuideStore::clearCaches()
{
    m_updatedAt.clear();
    m_droppedCounts.clear();
    m_channelIndexes.clear();
    m_matchCandidates.clear();
}

std::optional<std::chrono::microseconds> GuideStore::cachedUpdatedAt(const QString& guideId) const
{
    const auto found = m_updatedAt.constFind(guideId);
    if (found == m_updatedAt.cend())
        return std::nullopt;
    return *found;
}

void GuideStore::cacheUpdatedAt(const QString& guideId, std::chrono::microseconds updatedAt)
{
    m_updatedAt.insert(guideId, updatedAt);
}

std::optional<qint64> GuideStore::cachedDroppedCount(const QString& guideId) const
{
    const auto found = m_droppedCounts.constFind(guideId);
    if (found == m_droppedCounts.cend())
        return std::nullopt;
    return *found;
}

void GuideStore::cacheDroppedCount(const QString& guideId, std::optional<qint64> dropped)
{
    // Zero and unknown are both kept as no entry: a count of 0 after an earlier 12 removes the 12,
    // and cachedDroppedCount then answers none.
    if (dropped && *dropped > 0)
        m_droppedCounts.insert(guideId, *dropped);
    else
        m_droppedCounts.remove(guideId);
}

std::shared_ptr<const GuideChannelIndex> GuideStore::cachedChannelIndex(const QString& guideId) const
{
    // Gives a null pointer when nothing is cached, which loadGuideChannels takes as the sign to
    // load. The index is shared, so a caller that holds one can go on using it after it is
    // evicted.
    return m_channelIndexes.value(guideId);
}

void GuideStore::cacheChannelIndex(const QString& guideId, std::shared_ptr<const GuideChannelIndex> index)
{
    m_channelIndexes.insert(guideId, std::move(index));
}

void GuideStore::dropChannelIndex(const QString& guideId) { m_channelIndexes.remove(guideId); }

// Null when none are set. The candidates are handed out as a shared, modifiable object, so a
// change made through one pointer is seen by every other holder.
std::shared_ptr<GuideMatchCandidates> GuideStore::matchCandidates(const QString& guideId) const
{
    return m_matchCandidates.value(guideId);
}

void GuideStore::setMatchCandidates(const QString& guideId, std::shared_ptr<GuideMatchCandidates> candidates)
{
    m_matchCandidates.insert(guideId, std::move(candidates));
}

void GuideStore::dropMatchCandidates(const QString& guideId) { m_matchCandidates.remove(guideId); }

} // namespace ostrel
