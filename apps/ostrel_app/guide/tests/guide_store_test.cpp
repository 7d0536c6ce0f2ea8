// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The guide database on real SQLite files: schema and upgrade, failure notes, statuses, the
// channel search, deletion and reset.
#include "guide/guide_store.h"

#include "clock/fake_clock.h"
#include "folders/folders.h"
#include "guide/guide_channel_names.h"
#include "guide/xmltv_document.h"
#include "sqlite/migrations.h"
#include "sqlite/row_reader.h"
#include "sqlite/transaction.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "worker/worker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <stdexcept>

using namespace ostrel;
using namespace std::chrono_literals;

// The channel index is the matching's type; a stand-in with the rows it was built from.
namespace ostrel {
struct GuideChannelIndex {
    QList<GuideChannelRow> rows;
};
} // namespace ostrel

namespace {

template <typename T> T await(QCoro::Task<T>&& task) { return test::waitFor(std::move(task), 60s); }

QStringList columnsOf(Database& db, const char* table)
{
    QStringList columns;
    Statement statement = db.prepare(std::string("SELECT name FROM pragma_table_info('") + table + "') ORDER BY cid");
    while (statement.step())
        columns << statement.get<QString>(0);
    return columns;
}

class GuideStoreTest : public ::testing::Test {
protected:
    GuideStore::Options options()
    {
        return GuideStore::Options{
            .http = {},
            .reporter = &reporter,
            .clock = &clock,
            .supportDirectory = CatalogStoreBase::fixedDirectory(dir.path()),
        };
    }
    QString databasePath() const { return QDir(dir.path()).filePath(QStringLiteral("ostrel_epg/epg.db")); }

    // Rows as a snapshot write leaves them.
    void putGuide(const QString& guideId, const QList<GuideChannelRow>& channels, int programmes = 1,
                  const QString& updatedAt = QStringLiteral("2023-11-14T22:00:00.000Z"))
    {
        Database db = guide_schema::openForWorker(databasePath());
        withTransaction(db, [&](Database& d) {
            for (const GuideChannelRow& c : channels)
                d.execute("INSERT INTO epg_channels (guide_id, channel_id, display_names) VALUES (?, ?, ?)", guideId,
                          c.channelId, c.displayNames);
            for (int i = 0; i < programmes; ++i)
                d.execute("INSERT INTO epg_programs (guide_id, channel_key, title, start_ms, end_ms) VALUES (?, ?, "
                          "'News', ?, ?)",
                          guideId, channels.value(0).channelId, qint64(i) * 1000, qint64(i + 1) * 1000);
            d.execute("INSERT INTO epg_channel_match (channel_id, source_id, guide_id, channel_key, strategy, "
                      "matched_at_ms) VALUES (?, 's', ?, 'k', 0, 1)",
                      QStringLiteral("live-") + guideId, guideId);
            d.execute("INSERT INTO epg_meta (guide_id, updated_at_utc, channel_count, program_count, fetched_url, "
                      "last_attempt_at_utc) VALUES (?, ?, ?, ?, 'http://127.0.0.1/g.xml', ?)",
                      guideId, updatedAt, qint64(channels.size()), qint64(programmes), updatedAt);
        });
    }

    qint64 rowsOf(const char* table, const QString& guideId)
    {
        Database db = guide_schema::openForWorker(databasePath());
        return db.queryValue<qint64>(std::string("SELECT COUNT(*) FROM ") + table + " WHERE guide_id = ?", guideId)
            .value_or(-1);
    }

    test::TempDir dir;
    test::RecordingReporter reporter;
    // 2023-11-14T22:13:20Z
    FakeClock clock;
};

TEST_F(GuideStoreTest, NewFileHasTheSchemaInWalModeAndOldCachesGo)
{
    ASSERT_TRUE(QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("ostrel_epg"))));
    const QString oldCache = dir.write(QStringLiteral("ostrel_epg/guide_a.json"), "{}");
    const QString kept = dir.write(QStringLiteral("ostrel_epg/notes.txt"), "x");

    GuideStore store(options());
    EXPECT_EQ(await(store.openGuideDatabase()), databasePath());
    EXPECT_FALSE(QFile::exists(oldCache));
    EXPECT_TRUE(QFile::exists(kept));

    Database db = Database::open(databasePath());
    EXPECT_EQ(db.userVersion(), 4);
    EXPECT_EQ(db.journalMode(), QStringLiteral("wal"));
    EXPECT_EQ(columnsOf(db, "epg_meta"),
              QStringList({"guide_id", "updated_at_utc", "channel_count", "program_count", "dropped_count",
                           "fetched_url", "last_attempt_at_utc", "last_error"}));
    EXPECT_EQ(columnsOf(db, "epg_channels"), QStringList({"guide_id", "channel_id", "display_names", "icon_url"}));
    EXPECT_EQ(columnsOf(db, "epg_programs"), QStringList({"guide_id", "channel_key", "title", "description", "genre",
                                                          "episode", "rating", "start_ms", "end_ms"}));
    EXPECT_EQ(columnsOf(db, "epg_channel_match"),
              QStringList({"channel_id", "source_id", "guide_id", "channel_key", "strategy", "matched_at_ms"}));
    EXPECT_EQ(db.queryValue<QString>("SELECT sql FROM sqlite_master WHERE name = 'idx_epg_programs_lookup'"),
              QStringLiteral("CREATE INDEX idx_epg_programs_lookup ON epg_programs(guide_id, channel_key, end_ms)"));
    EXPECT_TRUE(db.queryValue<QString>("SELECT name FROM sqlite_master WHERE name = 'idx_epg_match_guide'"));
}

TEST_F(GuideStoreTest, VersionOneFileGainsTheNewColumnsAndKeepsItsRows)
{
    ASSERT_TRUE(QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("ostrel_epg"))));
    {
        Database old = Database::open(databasePath());
        old.exec("CREATE TABLE epg_meta (source_id TEXT PRIMARY KEY, updated_at_utc TEXT NOT NULL)");
        old.exec("CREATE TABLE epg_channels (source_id TEXT NOT NULL, channel_id TEXT NOT NULL, display_names TEXT "
                 "NOT NULL, PRIMARY KEY(source_id, channel_id))");
        old.exec("CREATE TABLE epg_programs (source_id TEXT NOT NULL, channel_key TEXT NOT NULL, title TEXT NOT NULL, "
                 "description TEXT, start_ms INTEGER NOT NULL, end_ms INTEGER NOT NULL)");
        old.exec("CREATE INDEX idx_epg_programs_lookup ON epg_programs(source_id, channel_key, end_ms)");
        old.exec("INSERT INTO epg_meta VALUES ('g1', '2023-11-14T20:00:00.000Z')");
        old.exec("INSERT INTO epg_channels VALUES ('g1', 'tf1', 'TF1')");
        old.exec("INSERT INTO epg_programs VALUES ('g1', 'tf1', 'News', NULL, 0, 1000)");
        old.setUserVersion(1);
    }

    GuideStore store(options());
    const GuideStatus status = await(store.guideStatus(QStringLiteral("g1")));
    EXPECT_EQ(status.state, EpgSyncState::ready);
    EXPECT_EQ(status.channelCount, 0); // the count column is new: its default
    EXPECT_EQ(rowsOf("epg_programs", QStringLiteral("g1")), 1);
    EXPECT_EQ(await(store.guideChannelsByIds({QStringLiteral("g1")}, QString())),
              QList<GuideChannelHit>({{"g1", "tf1", "TF1"}}));

    Database db = Database::open(databasePath());
    EXPECT_EQ(db.userVersion(), 4);
    EXPECT_EQ(columnsOf(db, "epg_channels"), QStringList({"guide_id", "channel_id", "display_names", "icon_url"}));
    EXPECT_EQ(columnsOf(db, "epg_programs"), QStringList({"guide_id", "channel_key", "title", "description", "start_ms",
                                                          "end_ms", "genre", "episode", "rating"}));
    EXPECT_EQ(columnsOf(db, "epg_meta"),
              QStringList({"guide_id", "updated_at_utc", "channel_count", "program_count", "dropped_count",
                           "fetched_url", "last_attempt_at_utc", "last_error"}));
    EXPECT_EQ(columnsOf(db, "epg_channel_match").size(), 6);
}

TEST_F(GuideStoreTest, FailureNotesKeepTheSnapshotAndDecideTheStatus)
{
    GuideStore store(options());
    const auto attempt = clock.now();

    // A first download that fails: a row without snapshot, nothing else.
    await(store.recordGuideFailure(QStringLiteral("fresh"), QStringLiteral("EPG_HTTP_404"), attempt));
    const auto fresh = await(store.guideMetaRow(QStringLiteral("fresh")));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->updatedAtUtc, QString());
    EXPECT_EQ(fresh->lastError, QStringLiteral("EPG_HTTP_404"));
    EXPECT_EQ(fresh->lastAttemptAtUtc, QStringLiteral("2023-11-14T22:13:20.000Z"));
    EXPECT_EQ(fresh->channelCount, 0);
    EXPECT_EQ(rowsOf("epg_channels", QStringLiteral("fresh")), 0);

    // A failure after a good snapshot: the programmes stay, the status shows error with its time.
    putGuide(QStringLiteral("good"), {{"tf1", "TF1"}, {"m6", "M6"}}, 3);
    await(store.recordGuideFailure(QStringLiteral("good"), QStringLiteral("EPG_STREAM_STALL"), attempt));
    EXPECT_EQ(rowsOf("epg_programs", QStringLiteral("good")), 3);

    putGuide(QStringLiteral("recent"), {{"a", "A"}}, 1, QStringLiteral("2023-11-14T10:13:20.000Z")); // 12 h ago
    putGuide(QStringLiteral("old"), {{"a", "A"}}, 1, QStringLiteral("2023-11-14T10:13:19.000Z")); // 12 h 1 s ago

    const QList<GuideStatus> statuses =
        await(store.guideStatusesByIds({QStringLiteral("good"), QStringLiteral("missing"), QStringLiteral("fresh"),
                                        QStringLiteral("recent"), QStringLiteral("old")}));
    ASSERT_EQ(statuses.size(), 5);
    EXPECT_EQ(statuses[0], (GuideStatus{"good", EpgSyncState::error, parseGuideTimestamp("2023-11-14T22:00:00Z"), 2}));
    EXPECT_EQ(statuses[1], (GuideStatus{"missing", EpgSyncState::stale, std::nullopt, 0}));
    EXPECT_EQ(statuses[2], (GuideStatus{"fresh", EpgSyncState::error, std::nullopt, 0}));
    EXPECT_EQ(statuses[3].state, EpgSyncState::ready);
    EXPECT_EQ(statuses[4].state, EpgSyncState::stale);
    EXPECT_TRUE(await(store.guideStatusesByIds({})).isEmpty());

    EXPECT_EQ(await(store.guideUpdatedAt(QStringLiteral("good"))), parseGuideTimestamp("2023-11-14T22:00:00Z"));
    EXPECT_EQ(await(store.guideUpdatedAt(QStringLiteral("fresh"))), std::nullopt);
    EXPECT_EQ(await(store.guideUpdatedAt(QStringLiteral("missing"))), std::nullopt);
}

TEST_F(GuideStoreTest, DeleteAndPruneRemoveEveryRowOfAGuideOnly)
{
    GuideStore store(options());
    await(store.openGuideDatabase());
    for (const char* id : {"a", "b", "c"})
        putGuide(QString::fromLatin1(id), {{"x", "X"}}, 2);
    EXPECT_TRUE(await(store.guideUpdatedAt(QStringLiteral("a"))));
    store.cacheDroppedCount(QStringLiteral("a"), 3);

    await(store.deleteGuideData(QStringLiteral("a")));
    for (const char* table : {"epg_meta", "epg_channels", "epg_programs", "epg_channel_match"}) {
        EXPECT_EQ(rowsOf(table, QStringLiteral("a")), 0) << table;
        EXPECT_EQ(rowsOf(table, QStringLiteral("b")) > 0, true) << table;
    }
    EXPECT_EQ(store.cachedUpdatedAt(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(store.cachedDroppedCount(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(await(store.guideUpdatedAt(QStringLiteral("a"))), std::nullopt);

    await(store.pruneGuidesExcept({QStringLiteral("c")}));
    EXPECT_EQ(rowsOf("epg_meta", QStringLiteral("b")), 0);
    EXPECT_EQ(rowsOf("epg_programs", QStringLiteral("b")), 0);
    EXPECT_EQ(rowsOf("epg_programs", QStringLiteral("c")), 2);
}

TEST_F(GuideStoreTest, ResetDeletesTheFolderAndTheNextCallOpensAFreshFile)
{
    GuideStore store(options());
    await(store.openGuideDatabase());
    putGuide(QStringLiteral("a"), {{"x", "X"}});
    EXPECT_TRUE(await(store.guideUpdatedAt(QStringLiteral("a"))));

    await(store.resetGuideStore());
    EXPECT_FALSE(QDir(QDir(dir.path()).filePath(QStringLiteral("ostrel_epg"))).exists());
    EXPECT_EQ(store.cachedUpdatedAt(QStringLiteral("a")), std::nullopt);

    EXPECT_EQ(await(store.guideUpdatedAt(QStringLiteral("a"))), std::nullopt);
    EXPECT_TRUE(QFile::exists(databasePath()));
}

TEST_F(GuideStoreTest, AFailedOpenIsForgottenAndTheNextCallOpensAgain)
{
    // A file where the guide folder belongs: the folder cannot be made.
    const QString blocker = dir.write(QStringLiteral("ostrel_epg"), "not a folder");
    GuideStore store(options());
    EXPECT_ANY_THROW(await(store.openGuideDatabase()));
    EXPECT_ANY_THROW(await(store.guideStatus(QStringLiteral("g"))));

    ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_EQ(await(store.openGuideDatabase()), databasePath());
    EXPECT_EQ(await(store.guideStatus(QStringLiteral("g"))).state, EpgSyncState::stale);
}

TEST_F(GuideStoreTest, MissingSupportFolderIsReportedAndAPrivateFolderUsed)
{
    test::TempDir root;
    ScopedFoldersRoot folders(root.path());
    GuideStore::Options broken = options();
    broken.supportDirectory = []() -> QCoro::Task<QString> {
        throw FoldersError("no application support");
        co_return QString();
    };
    GuideStore store(broken);

    const QString path = await(store.openGuideDatabase());
    EXPECT_EQ(path, QDir(Folders::temporary()).filePath(QStringLiteral("ostrel_app_support/ostrel_epg/epg.db")));
    EXPECT_TRUE(path.startsWith(root.path()));
    EXPECT_EQ(reporter.operations(), QStringList({"epg_cache_resolve_app_support_dir"}));
}

TEST_F(GuideStoreTest, ChannelSearchMatchesNormalisedNamesAndStopsAtFifty)
{
    GuideStore store(options());
    await(store.openGuideDatabase());
    QList<GuideChannelRow> many;
    for (int i = 0; i < 80; ++i)
        many.append({QStringLiteral("sport.%1").arg(i), QStringLiteral("Sport %1").arg(i)});
    putGuide(QStringLiteral("big"), many);
    putGuide(QStringLiteral("fr"), {{"tf1.fr", "\n  \nTF1 HD\nTF1"}, {"canal", "Canal+ Sport"}, {"bare", ""}});
    putGuide(QStringLiteral("other"), {{"elsewhere", "Canal+ Sport"}});

    struct Case {
        QStringList guides;
        QString query;
        QList<GuideChannelHit> expected;
        qsizetype count;
    };
    const QList<Case> cases{
        {{"fr"}, "canal+", {{"fr", "canal", "Canal+ Sport"}}, 1},
        {{"fr"}, "CÂNAL sport", {{"fr", "canal", "Canal+ Sport"}}, 1},
        {{"fr"}, "tf1 hd", {{"fr", "tf1.fr", "TF1 HD"}}, 1},
        {{"fr"}, "fr", {{"fr", "tf1.fr", "TF1 HD"}}, 1}, // the channel id counts too
        {{"fr"}, "bare", {{"fr", "bare", "bare"}}, 1}, // no name: the id is the label
        {{"fr"}, "nothing", {}, 0},
        {{}, "canal", {}, 0},
        {{"missing"}, "", {}, 0},
        {{"big", "fr"}, "sport", {}, 50},
        {{"fr", "other"}, " ", {}, 4}, // an empty query keeps every channel
    };
    for (const Case& c : cases) {
        const QList<GuideChannelHit> hits = await(store.guideChannelsByIds(c.guides, c.query));
        EXPECT_EQ(hits.size(), c.count) << c.query.toStdString();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(hits, c.expected) << c.query.toStdString();
        }
    }
}

// One load per guide at a time; a second caller joins, a failed build is not cached.
QCoro::Task<std::shared_ptr<const GuideChannelIndex>> buildIndex(int* builds, bool fail, QList<GuideChannelRow> rows)
{
    ++*builds;
    if (fail)
        throw std::runtime_error("index build failed");
    co_return std::make_shared<const GuideChannelIndex>(GuideChannelIndex{std::move(rows)});
}

TEST_F(GuideStoreTest, ChannelIndexLoadsAreSharedCachedAndRetriedAfterAFailure)
{
    GuideStore store(options());
    await(store.openGuideDatabase());
    putGuide(QStringLiteral("g"), {{"tf1", "TF1\nTF1 HD"}, {"m6", "M6"}});
    int builds = 0;
    bool fail = true;
    GuideChannelIndexBuilder build = [&builds, &fail](QList<GuideChannelRow> rows) {
        return buildIndex(&builds, fail, std::move(rows));
    };

    EXPECT_THROW(await(store.loadGuideChannels(QStringLiteral("g"), build)), std::runtime_error);
    EXPECT_EQ(store.cachedChannelIndex(QStringLiteral("g")), nullptr);

    fail = false;
    QCoro::Task<std::shared_ptr<const GuideChannelIndex>> first = store.loadGuideChannels(QStringLiteral("g"), build);
    QCoro::Task<std::shared_ptr<const GuideChannelIndex>> second = store.loadGuideChannels(QStringLiteral("g"), build);
    const auto a = await(std::move(first));
    const auto b = await(std::move(second));
    EXPECT_EQ(builds, 2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->rows.size(), 2);
    EXPECT_EQ(store.cachedChannelIndex(QStringLiteral("g")), a);
    EXPECT_EQ(await(store.loadGuideChannels(QStringLiteral("g"), build)), a);

    store.evictGuideCaches(QStringLiteral("g"));
    EXPECT_EQ(store.cachedChannelIndex(QStringLiteral("g")), nullptr);
}

GuideProgramme programme(const QString& channel, const QString& title, Micros start, Micros stop)
{
    GuideProgramme p;
    p.channelKey = channel;
    p.title = title;
    p.start = start;
    p.stop = stop;
    return p;
}

struct ProgrammeRow {
    QString channel, title;
    std::optional<QString> description, genre, episode, rating;
    qint64 start = 0, end = 0;
    friend bool operator==(const ProgrammeRow&, const ProgrammeRow&) = default;
};

QList<ProgrammeRow> programmesOf(const QString& path, const QString& guideId)
{
    Database db = Database::open(path);
    Statement statement = db.prepare("SELECT channel_key, title, description, genre, episode, rating, start_ms, end_ms "
                                     "FROM epg_programs WHERE guide_id = ? ORDER BY rowid");
    statement.bindAll(guideId);
    QList<ProgrammeRow> rows;
    while (statement.step()) {
        const RowReader row(statement);
        rows.append({*row.text("channel_key"), *row.text("title"), row.text("description"), row.text("genre"),
                     row.text("episode"), row.text("rating"), *row.integer("start_ms"), *row.integer("end_ms")});
    }
    return rows;
}

QList<GuideChannelRow> channelsOf(const QString& path, const QString& guideId)
{
    Database db = Database::open(path);
    Statement statement =
        db.prepare("SELECT channel_id, display_names FROM epg_channels WHERE guide_id = ? ORDER BY rowid");
    statement.bindAll(guideId);
    QList<GuideChannelRow> rows;
    while (statement.step())
        rows.append({statement.get<QString>(0), statement.get<QString>(1)});
    return rows;
}

TEST_F(GuideStoreTest, SnapshotWriteMergesRepeatedChannelsAndKeepsEveryField)
{
    GuideStore store(options());
    const QString path = await(store.openGuideDatabase());

    ParsedGuide guide;
    guide.fetchedAt = clock.now();
    guide.droppedCount = 3;
    guide.channels = {{"tf1", {"A"}}, {"m6", {}}, {"tf1", {"A", "A1"}}};
    GuideProgramme full = programme("tf1", "Journal", 1'700'000'000'000'000us, 1'700'000'001'800'000us);
    full.description = "Les titres";
    full.genre = "News";
    full.episode = "1.2.";
    full.rating = "12";
    guide.programmes = {
        full, programme("m6", "Epoch", 500us, 2000us), // half a millisecond after the epoch: 0
        programme("m6", "Before", -500us, 999us), // half a millisecond before: -1
    };
    storeParsedGuide(path, QStringLiteral("http://127.0.0.1:1/guide.xml"), QStringLiteral("g"), guide);

    EXPECT_EQ(channelsOf(path, QStringLiteral("g")), QList<GuideChannelRow>({{"tf1", "A\nA1"}, {"m6", ""}}));
    EXPECT_EQ(programmesOf(path, QStringLiteral("g")),
              QList<ProgrammeRow>({
                  {"tf1", "Journal", "Les titres", "News", "1.2.", "12", 1'700'000'000'000, 1'700'000'001'800},
                  {"m6", "Epoch", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 2},
                  {"m6", "Before", std::nullopt, std::nullopt, std::nullopt, std::nullopt, -1, 0},
              }));
    EXPECT_EQ(await(store.guideMetaRow(QStringLiteral("g"))),
              (GuideMetaRow{"g", "2023-11-14T22:13:20.000Z", 2, 3, 3, "http://127.0.0.1:1/guide.xml",
                            "2023-11-14T22:13:20.000Z", std::nullopt}));
    EXPECT_EQ(await(store.guideStatus(QStringLiteral("g"))),
              (GuideStatus{"g", EpgSyncState::ready, parseGuideTimestamp("2023-11-14T22:13:20Z"), 2}));

    // Channels without any programme make a snapshot too.
    ParsedGuide quiet;
    quiet.fetchedAt = clock.now();
    quiet.channels = {{"arte", {"Arte"}}};
    storeParsedGuide(path, QStringLiteral("http://127.0.0.1:1/quiet.xml"), QStringLiteral("quiet"), quiet);
    EXPECT_EQ(await(store.guideStatus(QStringLiteral("quiet"))).channelCount, 1);
    EXPECT_TRUE(programmesOf(path, QStringLiteral("quiet")).isEmpty());
}

TEST_F(GuideStoreTest, LargeSnapshotsAreWrittenWholeAndInOrderBatchAfterBatch)
{
    GuideStore store(options());
    const QString path = await(store.openGuideDatabase());
    // Just under, at and just over whole batches.
    for (const int count : {1, kGuideInsertBatchSize - 1, kGuideInsertBatchSize, 2 * kGuideInsertBatchSize + 1}) {
        SCOPED_TRACE(count);
        ParsedGuide guide;
        guide.fetchedAt = clock.now();
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("c%1").arg(i);
            guide.channels.append({id, {QStringLiteral("Channel %1").arg(i)}});
            guide.programmes.append(programme(id, QStringLiteral("Show %1").arg(i), std::chrono::microseconds(i * 1000),
                                              std::chrono::microseconds(i * 1000 + 1000)));
        }
        storeParsedGuide(path, QStringLiteral("http://127.0.0.1:1/big.xml"), QStringLiteral("big"), guide);
        const QList<GuideChannelRow> channels = channelsOf(path, QStringLiteral("big"));
        const QList<ProgrammeRow> programmes = programmesOf(path, QStringLiteral("big"));
        ASSERT_EQ(channels.size(), count);
        ASSERT_EQ(programmes.size(), count);
        for (const int i : {0, count / 2, count - 1}) {
            EXPECT_EQ(channels[i],
                      (GuideChannelRow{QStringLiteral("c%1").arg(i), QStringLiteral("Channel %1").arg(i)}));
            EXPECT_EQ(programmes[i].title, QStringLiteral("Show %1").arg(i));
            EXPECT_EQ(programmes[i].start, i);
        }
    }
}

TEST_F(GuideStoreTest, ASnapshotIsReplacedOnlyByACompleteNewOne)
{
    GuideStore store(options());
    const QString path = await(store.openGuideDatabase());
    ParsedGuide first;
    first.fetchedAt = clock.now() - 2h;
    first.channels = {{"tf1", {"TF1"}}, {"m6", {"M6"}}};
    first.programmes = {programme("m6", "Old M6", 0us, 1000us), programme("tf1", "Old TF1", 0us, 1000us)};
    storeParsedGuide(path, QStringLiteral("http://127.0.0.1:1/a.xml"), QStringLiteral("g"), first);
    storeParsedGuide(path, QStringLiteral("http://127.0.0.1:1/b.xml"), QStringLiteral("other"), first);
    {
        Database db = Database::open(path);
        db.exec("INSERT INTO epg_channel_match VALUES ('live-1', 's', 'g', 'tf1', 0, 5)");
        // A write that breaks half-way, past the first 500 rows, as a full disk would.
        db.exec("CREATE TRIGGER broken_write BEFORE INSERT ON epg_programs WHEN NEW.title = 'boom' "
                "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    }
    await(store.recordGuideFailure(QStringLiteral("g"), QStringLiteral("EPG_HTTP_500"), clock.now() - 1h));
    const auto before = await(store.guideMetaRow(QStringLiteral("g")));
    const auto programmesBefore = programmesOf(path, QStringLiteral("g"));

    ParsedGuide broken;
    broken.fetchedAt = clock.now();
    broken.channels = {{"france2", {"France 2"}}};
    for (int i = 0; i < 800; ++i)
        broken.programmes.append(programme("france2", i == 700 ? "boom" : "Ok", Micros(i), Micros(i + 1)));
    EXPECT_THROW(storeParsedGuide(path, QStringLiteral("http://127.0.0.1:1/c.xml"), QStringLiteral("g"), broken),
                 SqliteException);

    ParsedGuide empty;
    empty.fetchedAt = clock.now();
    empty.programmes = {programme("tf1", "Lost", 0us, 1000us)};
    try {
        storeParsedGuide(path, QStringLiteral("http://127.0.0.1:1/d.xml"), QStringLiteral("g"), empty);
        ADD_FAILURE() << "an empty guide was stored";
    } catch (const EpgEmptySnapshotException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("EPG_EMPTY"));
        EXPECT_EQ(e.text(), QStringLiteral("EpgEmptySnapshotException: EPG_EMPTY"));
    }

    EXPECT_EQ(await(store.guideMetaRow(QStringLiteral("g"))), before);
    EXPECT_EQ(programmesOf(path, QStringLiteral("g")), programmesBefore);
    EXPECT_EQ(channelsOf(path, QStringLiteral("g")).size(), 2);
    EXPECT_EQ(rowsOf("epg_channel_match", QStringLiteral("g")), 1);

    // A complete write, from a background worker while the store's own connection is open.
    ParsedGuide next;
    next.fetchedAt = clock.now();
    next.channels = {{"france2", {"France 2"}}};
    next.programmes = {programme("france2", "New", 0us, 1000us)};
    QCoro::Task<bool> writing = runInWorker(QStringLiteral("epg-write"), [path, next](WorkerContext<NoProgress>&) {
        storeParsedGuide(path, QStringLiteral("http://127.0.0.1:1/e.xml"), QStringLiteral("g"), next);
        return true;
    });
    EXPECT_TRUE(await(std::move(writing)));

    const auto after = await(store.guideMetaRow(QStringLiteral("g")));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->lastError, std::nullopt);
    EXPECT_EQ(after->channelCount, 1);
    EXPECT_EQ(after->programCount, 1);
    EXPECT_EQ(after->fetchedUrl, QStringLiteral("http://127.0.0.1:1/e.xml"));
    EXPECT_EQ(channelsOf(path, QStringLiteral("g")), QList<GuideChannelRow>({{"france2", "France 2"}}));
    EXPECT_EQ(rowsOf("epg_channel_match", QStringLiteral("g")), 0);
    EXPECT_EQ(programmesOf(path, QStringLiteral("other")).size(), 2);
}

// A panel's guide address carries its password; the database never keeps it.
TEST_F(GuideStoreTest, TheStoredAddressHoldsNoCredentials)
{
    GuideStore store(options());
    const QString path = await(store.openGuideDatabase());
    ParsedGuide guide;
    guide.fetchedAt = clock.now();
    guide.channels = {{"tf1", {"TF1"}}};
    const struct {
        const char* downloaded;
        const char* stored;
    } cases[] = {
        {"http://panel.example:8080/xmltv.php?username=bob&password=s3cret", "http://panel.example:8080/xmltv.php"},
        {"http://bob:s3cret@guides.example/fr.xml.gz", "http://guides.example/fr.xml.gz"},
        {"https://guides.example/epg.xml?token=s3cret&type=xml", "https://guides.example/epg.xml?type=xml"},
        {"file:///guides/g.xml", "file:///guides/g.xml"},
    };
    for (const auto& c : cases) {
        storeParsedGuide(path, QString::fromLatin1(c.downloaded), QStringLiteral("g"), guide);
        const auto meta = await(store.guideMetaRow(QStringLiteral("g")));
        ASSERT_TRUE(meta) << c.downloaded;
        EXPECT_EQ(meta->fetchedUrl, QString::fromLatin1(c.stored)) << c.downloaded;
    }
}

// Files of older versions kept the whole address: opening one cleans it, bytes and all, and
// its guides stay usable.
TEST_F(GuideStoreTest, AnOlderFileLosesTheStoredPasswordsAndKeepsItsGuides)
{
    ASSERT_TRUE(QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("ostrel_epg"))));
    {
        Database old = Database::open(databasePath());
        guide_schema::create(old);
        old.setUserVersion(3);
        old.exec("INSERT INTO epg_meta (guide_id, updated_at_utc, channel_count, program_count, fetched_url, "
                 "last_attempt_at_utc) VALUES ('panel', '2023-11-14T22:00:00.000Z', 1, 1, "
                 "'http://panel.example:8080/xmltv.php?username=bob&password=Pa55wordInTheFile', "
                 "'2023-11-14T22:00:00.000Z')");
        old.exec("INSERT INTO epg_meta (guide_id, updated_at_utc, channel_count, program_count, fetched_url) VALUES "
                 "('list', '2023-11-14T22:00:00.000Z', 1, 0, 'http://bob:Pa55wordInTheFile@guides.example/fr.xml')");
        old.exec("INSERT INTO epg_meta (guide_id, updated_at_utc, last_error) VALUES ('failed', '', 'EPG_HTTP_404')");
        old.exec("INSERT INTO epg_channels (guide_id, channel_id, display_names) VALUES ('panel', 'tf1', 'TF1')");
        old.exec("INSERT INTO epg_channels (guide_id, channel_id, display_names) VALUES ('list', 'm6', 'M6')");
        old.exec("INSERT INTO epg_programs (guide_id, channel_key, title, start_ms, end_ms) VALUES ('panel', 'tf1', "
                 "'Journal', 0, 1000)");
    }
    auto fileHolds = [this](const QByteArray& text) {
        for (const QString& path : {databasePath(), databasePath() + QStringLiteral("-wal")}) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(fileHolds("Pa55wordInTheFile"));

    {
        GuideStore store(options());
        const auto panel = await(store.guideMetaRow(QStringLiteral("panel")));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->fetchedUrl, QStringLiteral("http://panel.example:8080/xmltv.php"));
        EXPECT_EQ(panel->channelCount, 1);
        EXPECT_EQ(panel->lastAttemptAtUtc, QStringLiteral("2023-11-14T22:00:00.000Z"));
        const auto list = await(store.guideMetaRow(QStringLiteral("list")));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->fetchedUrl, QStringLiteral("http://guides.example/fr.xml"));
        const auto failed = await(store.guideMetaRow(QStringLiteral("failed")));
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->fetchedUrl, std::nullopt);
        EXPECT_EQ(failed->lastError, QStringLiteral("EPG_HTTP_404"));

        EXPECT_EQ(await(store.guideStatus(QStringLiteral("panel"))),
                  (GuideStatus{"panel", EpgSyncState::ready, parseGuideTimestamp("2023-11-14T22:00:00Z"), 1}));
        EXPECT_EQ(await(store.guideChannelsByIds({QStringLiteral("panel")}, QString())),
                  QList<GuideChannelHit>({{"panel", "tf1", "TF1"}}));
        EXPECT_EQ(await(store.guideChannelsByIds({QStringLiteral("list")}, QString())),
                  QList<GuideChannelHit>({{"list", "m6", "M6"}}));
        EXPECT_EQ(rowsOf("epg_programs", QStringLiteral("panel")), 1);
        await(store.closeStoreDatabase());
    }
    EXPECT_EQ(Database::open(databasePath()).userVersion(), 4);
    EXPECT_FALSE(fileHolds("Pa55wordInTheFile"));
}

TEST_F(GuideStoreTest, AGuideReadInAWorkerIsStoredAndFoundAgain)
{
    GuideStore store(options());
    GuideParseJob job;
    job.documentText = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
  <channel id=" tf1 "><display-name> TF1 </display-name></channel>
  <channel id="tf1"><display-name>TF1</display-name><display-name>TF1 HD</display-name></channel>
  <channel id="m6"/>
  <programme channel="tf1" start="20231114220000 +0000" stop="20231114230000 +0000">
    <title>Tom &amp; Jerry</title><category>Kids</category><rating><value> 12 </value></rating>
  </programme>
  <programme channel="tf1" start="20231101000000" stop="20231101010000"><title>Too old</title></programme>
</tv>)");
    job.fetchedAt = clock.now();
    job.now = clock.now();
    job.guideId = QStringLiteral("g");
    job.databasePath = await(store.openGuideDatabase());
    job.sourceAddress = QStringLiteral("file:///guides/g.xml");
    ParsedGuideWriter write = [](const GuideParseJob& j, const ParsedGuide& guide) {
        storeParsedGuide(j.databasePath, j.sourceAddress, j.guideId, guide);
    };
    const GuideReadOutcome outcome = await(parseXmltvDocumentInWorker(job, write));
    EXPECT_EQ(outcome.fetchedAt, clock.now());

    EXPECT_EQ(await(store.guideStatus(QStringLiteral("g"))),
              (GuideStatus{"g", EpgSyncState::ready, std::chrono::floor<std::chrono::milliseconds>(clock.now()), 2}));
    EXPECT_EQ(await(store.guideChannelsByIds({QStringLiteral("g")}, QStringLiteral("hd"))),
              QList<GuideChannelHit>({{"g", "tf1", "TF1"}}));
    EXPECT_EQ(programmesOf(job.databasePath, QStringLiteral("g")),
              QList<ProgrammeRow>({{"tf1", "Tom & Jerry", std::nullopt, "Kids", std::nullopt, "12", 1'699'999'200'000,
                                    1'700'002'800'000}}));
}

TEST_F(GuideStoreTest, AnEmptyGuideNeverOpensTheFile)
{
    ParsedGuide empty;
    const QString path = dir.file(QStringLiteral("never.db"));
    EXPECT_THROW(storeParsedGuide(path, QString(), QStringLiteral("g"), empty), EpgEmptySnapshotException);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(GuideTimestamps, StoredTextsReadAsUtcInstants)
{
    constexpr Micros base{1'700'000'000'000'000}; // 2023-11-14T22:13:20Z
    const QList<std::pair<QString, std::optional<Micros>>> cases{
        {"2023-11-14T22:13:20.000Z", base},
        {"2023-11-14T22:13:20Z", base},
        {"2023-11-14T22:13:20.123456Z", base + 123ms},
        {"2023-11-14T23:43:20+01:30", base},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& [text, instant] : cases)
        EXPECT_EQ(parseGuideTimestamp(text), instant) << text.toStdString();
    EXPECT_EQ(guideTimestampText(base + 999us), QStringLiteral("2023-11-14T22:13:20.000Z"));
}

TEST(GuideChannelNames, NormaliseAndStrip)
{
    const QList<std::pair<QString, QString>> names{
        {"  TF1 HD ", "tf1 hd"},
        {"Canal+ Sport", "canal sport"},
        {"Ça", "ca"},
        {"Œil", "il"},
        {"ÀÉÎÕÜÝ ñ", "aeiouy n"},
        {"--", ""},
        {"BeIN_Sports-1", "bein sports 1"},
    };
    for (const auto& [in, out] : names)
        EXPECT_EQ(normalizeChannelName(in), out) << in.toStdString();

    const QList<std::pair<QString, QString>> stripped{
        {"tf1 hd", "tf1"},        {"bein sports 1 1080p", "bein sports 1"}, {"hd fhd 4k", ""}, {"m6 p", "m6 p"},
        {"arte 720", "arte 720"},
    };
    for (const auto& [in, out] : stripped)
        EXPECT_EQ(stripQualityTokens(in), out) << in.toStdString();
}

} // namespace
