// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/live_catalog_store.h"

#include "sqlite/transaction.h"
#include "storage/catalog_swap_lock.h"
#include "storage/storage_enums.h"
#include "storage/tests/storage_test_support.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Runs the live channel store against real SQLite files in a temporary folder, covering queries,
// both search paths, swaps of a whole source, recovery after an interrupted run and locking
// between connections. The fixture's fill replaces one source through swapLiveChannels, while raw
// opens a second connection that tests use to damage the file or to read what was stored. Producer
// coroutines defined outside the tests stop, look around or start a writer thread between batches.
// A store opens its file at the first query that needs it, so a test that damages the index and
// makes a new store sees how the next opening judges the file.
QStringList idsOf(const QList<LiveChannelEntry>& channels)
{
    QStringList ids;
    for (const auto& c : channels)
        ids << c.id;
    return ids;
}

// For results whose order is not what a test checks. The sort is by text, so src:11 comes before
// src:2 and expected lists must be written that way.
QStringList sortedIds(const QList<LiveChannelEntry>& channels)
{
    QStringList ids = idsOf(channels);
    ids.sort();
    return ids;
}

class LiveCatalogStoreTest : public ::testing::Test {
protected:
    // Must stay declared before the store: makeStore reads its path while the members are
    // initialized, and on destruction the store goes first and the folder after it.
    TempDir dir;
    std::unique_ptr<LiveCatalogStore> store = makeStore();

    // Each call gives an independent store on the same folder and so on the same file. Tests use
    // it to reopen after closing, or to have a second reader.
    std::unique_ptr<LiveCatalogStore> makeStore()
    {
        return std::make_unique<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    }
    QString file() const { return dir.file(kLiveCatalogFileName); }

    // Replaces all rows of the source by this one batch and does not add to them. The list is
    // taken by value because the source id is stamped on each channel. Without a target the
    // fixture's own store does the swap.
    void fill(const QString& sourceId, QList<LiveChannelEntry> channels, LiveCatalogStore* target = nullptr)
    {
        for (auto& c : channels)
            c.sourceId = sourceId;
        await((target ? target : store.get())->swapLiveChannels(producerOf<LiveChannelEntry>({channels}), sourceId));
    }

    // A second connection, as the indexing worker or a test fixture has.
    Database raw() { return Database::open(file()); }

    // Eleven channels, chosen to tell similar cases apart: an accented name beside one that shares
    // its consonants, a channel without a number, punctuation, a percent sign and an underscore,
    // an adult channel and a name in another script.
    QList<LiveChannelEntry> sampleChannels()
    {
        return {
            liveChannel("src:1", "TF1 HD", "France", 1),
            liveChannel("src:2", "France 2", "France", 2),
            liveChannel("src:3", "T\u00E9l\u00E9 Star", "France", std::nullopt),
            liveChannel("src:4", "TL Music", "Music", 4),
            liveChannel("src:5", "Stra\u00DFe TV", "Deutsch", 5),
            liveChannel("src:6", "Canal+ Sport", "Sport", 6),
            liveChannel("src:7", "Sci-Fi: Channel", "Movies", 7),
            liveChannel("src:8", "Night 100% Live", "Night", 8, true),
            liveChannel("src:9", "Night_Owl", "Night", 9),
            liveChannel("src:10", "\u0420\u043E\u0441\u0441\u0438\u044F 1", "Russia", 10),
            liveChannel("src:11", "a channel", "France", 3),
        };
    }

    // What a reader and another writer meet between two batches of a swap.
    struct MidSwap {
        // Opened mid-swap, when the triggers are off: it must leave them to the swap.
        std::unique_ptr<LiveCatalogStore> reader;
        // Ids from a group query made between the batches; they must be those of the rows from
        // before the swap.
        QStringList seen;
        // Ids from an index search at the same moment, with the path that answered it in the next
        // field.
        QStringList found;
        CatalogSearchPath path = CatalogSearchPath::none;
        int otherWrites = 0;
        // Text of the exception when the other writer was refused, printed if the count of its
        // writes is wrong.
        QString otherWriteError;
    };

    // Needs the other_writes table, which the test creates before the swap starts.
    static void writeOther(Database& d) { d.exec("INSERT INTO other_writes VALUES (1)"); }

    // A static function that takes its inputs as parameters. A coroutine's frame keeps its own
    // copy of value parameters but not of a lambda's captures, which end with the lambda object.
    // What self and mid point to has to outlive the swap.
    static QCoro::Task<void> writeLookingBetweenBatches(LiveCatalogStoreTest* self, MidSwap* mid,
                                                        BatchWriter<LiveChannelEntry> write,
                                                        QList<LiveChannelEntry> first, QList<LiveChannelEntry> second)
    {
        const QStringList sources{QStringLiteral("src")};
        const QStringList groups{QStringLiteral("G")};
        const QString group = QStringLiteral("G");
        const QString word = QStringLiteral("old");
        // Once this returns, the first batch lies in the table under the staging source id, so the
        // queries below run beside staged rows and must not return them.
        co_await write(first);
        mid->reader = self->makeStore();
        mid->seen = sortedIds(co_await mid->reader->liveChannelsOfGroup(group, 10, sources));
        const auto found = co_await mid->reader->searchLiveChannels(true, word, sources, groups);
        mid->found = idsOf(found.rows);
        mid->path = found.path;
        // Between chunks no write lock is held: a writer that does not wait at all gets in.
        try {
            OpenOptions noWait;
            noWait.busyTimeout = std::chrono::milliseconds(0);
            Database other = Database::open(self->file(), noWait);
            withTransaction(other, &writeOther);
            ++mid->otherWrites;
        } catch (const std::exception& e) {
            // Caught here because an exception leaving the producer would fail the whole swap and
            // hide what the test wants to know.
            mid->otherWriteError = QString::fromUtf8(e.what());
        }
        co_await write(second);
    }
};

// Writes its batch, copies the database files as a crash would leave them, and fails.
QCoro::Task<void> writeCopyAndFail(BatchWriter<LiveChannelEntry> write, QList<LiveChannelEntry> staged, QString from,
                                   QString to, bool* copied)
{
    // The rows have to be in the files before they are copied. In WAL mode committed rows may
    // still be only in the -wal file, so the main file alone could miss them.
    co_await write(staged);
    *copied = QFile::copy(from, to) && QFile::copy(from + "-wal", to + "-wal");
    // Ends the swap of the original file with an error. The copy keeps the state between two
    // chunks and is not touched by the clean-up that follows.
    throw std::runtime_error("stopped here");
}

// Three batches of 300 channels of the source.
QCoro::Task<void> writeThreeBatchesOf(QString id, BatchWriter<LiveChannelEntry> write)
{
    // The ids run from a:0_0 to a:2_299 for source a, 900 different ones. The names repeat in each
    // batch, which does not matter since rows are told apart by id.
    for (int b = 0; b < 3; ++b) {
        QList<LiveChannelEntry> batch;
        for (int i = 0; i < 300; ++i)
            batch << liveChannel(QStringLiteral("%1:%2_%3").arg(id).arg(b).arg(i),
                                 QStringLiteral("Chan %1 %2").arg(id).arg(i), QStringLiteral("G"), std::nullopt, false,
                                 id);
        co_await write(batch);
    }
}

// Writes one channel twice, counting the producers running at the same time.
QCoro::Task<void> writeTwiceCounting(QString id, BatchWriter<LiveChannelEntry> write, int* active, int* maxActive)
{
    *maxActive = std::max(*maxActive, ++*active);
    // Both writes carry this same id, so the source ends with one row however often the batch is
    // sent.
    QList<LiveChannelEntry> batch{liveChannel(id + QStringLiteral(":1"), QStringLiteral("Chan ") + id,
                                              QStringLiteral("G"), std::nullopt, false, id)};
    // Each co_await is a point where a second swap could start its producer if nothing held it
    // back.
    co_await write(batch);
    co_await write(batch);
    // Counts down only after both writes, so two overlapping producers would push the maximum to
    // 2.
    --*active;
}

} // namespace

TEST_F(LiveCatalogStoreTest, NewFileHasTheSchemaPragmasAndAUsableIndex)
{
    // The first query creates the file with its schema and answers 0. Without it there would be
    // nothing for the second connection to inspect.
    EXPECT_EQ(await(store->countLiveChannels({"src"})), 0);
    EXPECT_TRUE(store->ftsReady());
    Database db = raw();
    EXPECT_EQ(
        columnsOf(db, "live_channels"),
        (QStringList{"id", "source_id", "source_name", "name", "group_name", "group_key", "search_text", "stream_url",
                     "logo_url", "epg_channel_id", "epg_channel_name", "protocol", "last_indexed_at", "channel_number",
                     "catchup_days", "catchup_source", "catchup_type", "is_adult"}));
    EXPECT_TRUE(indexesOf(db, "live_channels").contains("idx_live_source_group"));
    EXPECT_EQ(triggersOf(db, "live_channels"),
              (QStringList{"live_channels_fts_ad", "live_channels_fts_ai", "live_channels_fts_au"}));
    EXPECT_EQ(db.userVersion(), 4);
    EXPECT_EQ(db.journalMode(), "wal");

    // A connection opened as the store opens its own carries the pragmas.
    Database own = live_catalog_schema::open(file());
    // These settings belong to a connection and are not kept in the file, so a raw connection
    // would not show the store's values. WAL mode is different: the file records it, which is why
    // it could be checked on the raw connection above.
    const QList<qint64> pragmas{own.pragma("synchronous").toLongLong(), own.pragma("temp_store").toLongLong(),
                                own.pragma("cache_size").toLongLong(), own.pragma("mmap_size").toLongLong(),
                                own.pragma("busy_timeout").toLongLong()};
    // In order: synchronous NORMAL, temporary tables in memory, a page cache of 4000 KiB (a
    // negative value means KiB and not pages), 64 MiB of memory mapping and a busy wait of 5000
    // ms.
    EXPECT_EQ(pragmas, (QList<qint64>{1, 2, -4000, 67108864, 5000}));
}

// Without sources, ids, groups or a real word there is nothing to look up, so each of these calls
// must return before the file is opened. The last two checks prove it, as an opening would have
// created the file.
TEST_F(LiveCatalogStoreTest, EmptyListsAnswerWithoutOpeningTheFile)
{
    EXPECT_TRUE(await(store->liveChannelsOfGroup("g", 10, {})).isEmpty());
    EXPECT_TRUE(await(store->liveChannelsByIds({})).isEmpty());
    EXPECT_FALSE(await(store->liveChannelByNumber(1, {})).has_value());
    EXPECT_FALSE(await(store->liveSourcesHaveChannels({})));
    EXPECT_TRUE(await(store->liveGroupSummaries({})).isEmpty());
    EXPECT_EQ(await(store->countLiveChannels({})), 0);
    EXPECT_TRUE(await(store->searchLiveChannels(true, "tf1", {}, {"France"})).rows.isEmpty());
    // A query of spaces counts as empty although sources and groups are given.
    EXPECT_TRUE(await(store->searchLiveChannels(true, "   ", {"src"}, {"France"})).rows.isEmpty());
    EXPECT_TRUE(await(store->searchLiveChannels(true, "tf1", {"src"}, {})).rows.isEmpty());
    EXPECT_FALSE(store->isOpen());
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(LiveCatalogStoreTest, GroupAndIdQueries)
{
    // Two sources share the group name France, so the queries below also show that a source which
    // was not asked for stays out.
    fill("src", sampleChannels());
    fill("other", {liveChannel("other:1", "BBC One", "France", 1)});

    // Numbered channels first by number, then the others by name.
    EXPECT_EQ(idsOf(await(store->liveChannelsOfGroup("France", 2000, {"src"}))),
              (QStringList{"src:1", "src:2", "src:11", "src:3"}));
    // The limit applies to both sources together. other:1 and src:1 both have number 1, and BBC
    // One sorts before TF1 HD, so a limit of 2 ends there.
    EXPECT_EQ(idsOf(await(store->liveChannelsOfGroup("France", 2, {"src", "other"}))),
              (QStringList{"other:1", "src:1"}));
    // An unknown id is left out without an error, and the answer's order is not checked.
    EXPECT_EQ(sortedIds(await(store->liveChannelsByIds({"src:4", "other:1", "missing"}))),
              (QStringList{"other:1", "src:4"}));
    const auto byNumber = await(store->liveChannelByNumber(6, {"src"}));
    ASSERT_TRUE(byNumber.has_value());
    EXPECT_EQ(byNumber->name, "Canal+ Sport");
    EXPECT_EQ(byNumber->sourceId, "src");
    EXPECT_EQ(byNumber->categoryId, "Sport");
    EXPECT_EQ(byNumber->protocol, StreamProtocol::mpegTs);
    EXPECT_FALSE(await(store->liveChannelByNumber(99, {"src"})).has_value());
    // One source with channels is enough, even beside one that has none.
    EXPECT_TRUE(await(store->liveSourcesHaveChannels({"nothing", "other"})));
    EXPECT_FALSE(await(store->liveSourcesHaveChannels({"nothing"})));
    // Eleven sample channels and the one of the other source.
    EXPECT_EQ(await(store->countLiveChannels({"src", "other"})), 12);
}

TEST_F(LiveCatalogStoreTest, GroupSummariesTidyNamesAndCount)
{
    QList<LiveChannelEntry> channels{
        liveChannel("a", "One", "### Sports ###", 1),
        liveChannel("b", "Two", "### Sports ###", 2, true),
        liveChannel("c", "Three", "#####", 3),
        liveChannel("d", "Four", "  news  ", 4),
    };
    channels[1].categoryId = QStringLiteral("### Sports ###");
    fill("src", channels);
    // Four channels give three summaries, because the first two share a group. The last number of
    // each expected summary counts its adult channels, so Sports has 2 channels of which 1 is
    // adult.
    const auto groups = await(store->liveGroupSummaries({"src"}));
    // By stored name the space after ### sorts before a further #, so Sports comes first, then
    // #####, then news.
    ASSERT_EQ(groups.size(), 3);
    // Rows keep the statement's order (by stored name); only the display name is tidied.
    EXPECT_EQ(groups[0], (LiveGroupSummary{"### Sports ###", "Sports", 2, 1}));
    // Tidying this name would leave nothing of it, so the stored name is shown as it is.
    EXPECT_EQ(groups[1], (LiveGroupSummary{"#####", "#####", 1, 0}));
    // Here the spaces are gone from the key as well as from the display name.
    EXPECT_EQ(groups[2], (LiveGroupSummary{"news", "news", 1, 0}));
}

// One table of cases runs twice, first with the index and then without it, so that folding and
// matching cannot drift apart between the two forms of the search.
TEST_F(LiveCatalogStoreTest, SearchFindsTheSameRowsThroughTheIndexAndThroughLike)
{
    fill("src", sampleChannels());
    const QStringList groups{"France", "Music", "Deutsch", "Sport", "Movies", "Night", "Russia"};
    // The expected ids must be in text order, since the results are sorted that way before the
    // comparison.
    struct Case {
        QString query;
        QStringList ids;
    };
    const Case cases[] = {
        {"t\u00E9l\u00E9", {"src:3"}}, // accents fold: not "TL Music"
        {"TELE", {"src:3"}},
        {"strasse", {"src:5"}}, // ß is folded before it reaches the index
        {"stra\u00DFe", {"src:5"}},
        {"canal+", {"src:6"}},
        {"sci-fi", {"src:7"}},
        {"\u0440\u043E\u0441\u0441", {"src:10"}}, // other scripts keep their letters
        {"france", {"src:1", "src:11", "src:2", "src:3"}},
        {"100%", {"src:8"}},
        {"owl", {"src:9"}},
    };
    // The path is checked with the rows; otherwise a silent fall back to LIKE would also pass. The
    // france case finds src:1, src:3 and src:11 too, whose names lack the word, because the group
    // name is part of the searched text.
    for (const auto& c : cases) {
        const auto viaFts = await(store->searchLiveChannels(true, c.query, {"src"}, groups));
        EXPECT_EQ(sortedIds(viaFts.rows), c.ids) << c.query.toStdString();
        EXPECT_EQ(viaFts.path, CatalogSearchPath::fullText) << c.query.toStdString();
    }

    // The same data with the index unusable: the LIKE form answers.
    Database db = raw();
    // The open store had already found its index usable. A new store is needed for the loss of the
    // table to be noticed at opening.
    db.exec("DROP TABLE live_channels_fts");
    await(store->closeStoreDatabase());
    store = makeStore();
    // This query opens the file. The ready flag means nothing before that, so it is read only
    // afterwards.
    EXPECT_EQ(await(store->countLiveChannels({"src"})), 11);
    ASSERT_FALSE(store->ftsReady());
    for (const auto& c : cases) {
        const auto viaLike = await(store->searchLiveChannels(true, c.query, {"src"}, groups));
        EXPECT_EQ(sortedIds(viaLike.rows), c.ids) << c.query.toStdString();
        EXPECT_EQ(viaLike.path, CatalogSearchPath::like) << c.query.toStdString();
    }
}

TEST_F(LiveCatalogStoreTest, SearchTermsAreFoldedAndQuoted)
{
    // Each word is folded, put in quotes and given a star, so it matches as a prefix. FTS5
    // requires all of the terms, and inside quotes characters such as + and - are no query syntax.
    EXPECT_EQ(liveSearchTerms("Canal+ Sport 2"), "\"canal+\"* \"sport\"* \"2\"*");
    EXPECT_EQ(liveSearchTerms("t\u00E9l\u00E9"), "\"tele\"*");
    EXPECT_EQ(liveSearchTerms("Stra\u00DFe"), "\"strasse\"*");
    // A quote inside a word is doubled, as FTS5 strings demand, and the word -: is dropped because
    // it holds nothing but punctuation.
    EXPECT_EQ(liveSearchTerms("say \"hi\" -:"), "\"say\"* \"\"\"hi\"\"\"*");
    // With every word dropped, no terms are left and the search has to go through LIKE, as the
    // next test shows.
    EXPECT_EQ(liveSearchTerms("+ - :"), "");
    // Backslash, percent sign and underscore each get a backslash in front, and the whole is
    // wrapped in percent signs to match anywhere in the text.
    EXPECT_EQ(containsLikePattern("50%_a\\b"), "%50\\%\\_a\\\\b%");
}

// The index is usable here, yet +++ gives no term to look up. LIKE compares the characters
// themselves and finds the one name that has them.
TEST_F(LiveCatalogStoreTest, PunctuationOnlyQueryIsAnsweredByLike)
{
    fill("src", {liveChannel("x", "+++ Promo +++", "Promo"), liveChannel("y", "Other", "Promo")});
    const auto found = await(store->searchLiveChannels(true, "+++", {"src"}, {"Promo"}));
    EXPECT_EQ(idsOf(found.rows), (QStringList{"x"}));
    EXPECT_EQ(found.path, CatalogSearchPath::like);
}

TEST_F(LiveCatalogStoreTest, OverlongQueriesAnswerEmptyOnBothPaths)
{
    // Each query below is past the length limit in its own way: 60,000 letters, 60,000 dashes that
    // leave no index term, 30,000 accented letters of two UTF-8 bytes each, and 9,000 short words
    // that make 54,000 characters.
    fill("src", {liveChannel("src:1", "Alpha", "G"), liveChannel("src:2", "--", "G")});
    // Past 50,000 bytes LIKE fails with "pattern too complex"; such a query is no one's typing.
    const QStringList queries{QString(60000, QLatin1Char('a')), QString(60000, QLatin1Char('-')),
                              QString(30000, QChar(0x00E9)), QStringLiteral("alpha ").repeated(9000)};
    // The second pass drops the index and makes a new store, so the same queries meet the LIKE
    // form.
    for (const bool withIndex : {true, false}) {
        if (!withIndex) {
            await(store->closeStoreDatabase());
            raw().exec("DROP TABLE live_channels_fts");
            store = makeStore();
        }
        for (const QString& query : queries) {
            CatalogSearchResult<LiveChannelEntry> found;
            EXPECT_NO_THROW(found = await(store->searchLiveChannels(true, query, {"src"}, {"G"})))
                << query.left(8).toStdString();
            EXPECT_TRUE(found.rows.isEmpty()) << query.left(8).toStdString();
        }
        // An overlong query must not make the store give up a good index, nor turn a lost one into
        // a ready one.
        EXPECT_EQ(store->ftsReady(), withIndex);
        // A query of ordinary length still finds its channel.
        EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "alpha", {"src"}, {"G"})).rows), (QStringList{"src:1"}));
    }
}

TEST_F(LiveCatalogStoreTest, LikePatternCharactersMatchLiterally)
{
    fill("src", {liveChannel("a", "100% Hits", "Music"), liveChannel("b", "1000 Hits", "Music"),
                 liveChannel("c", "my_tv", "Music"), liveChannel("d", "myXtv", "Music")});
    // Without the index table the next store has to answer by LIKE, where percent sign and
    // underscore are wildcards unless escaped.
    Database db = raw();
    db.exec("DROP TABLE live_channels_fts");
    await(store->closeStoreDatabase());
    store = makeStore();
    // Unescaped, the percent sign would also let 1000 Hits match.
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "100%", {"src"}, {"Music"})).rows), (QStringList{"a"}));
    // Unescaped, the underscore would stand for any character, and myXtv would match as well.
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "my_", {"src"}, {"Music"})).rows), (QStringList{"c"}));
}

TEST_F(LiveCatalogStoreTest, GroupAndAdultFiltersHoldForLongKeyLists)
{
    QList<LiveChannelEntry> channels;
    QStringList shown;
    // Gives 950 groups with one channel each, and every group key is passed to the search as a
    // shown group.
    for (int i = 0; i < 950; ++i) {
        const QString group = QStringLiteral("g%1").arg(i);
        channels << liveChannel(QStringLiteral("c%1").arg(i), QStringLiteral("News %1").arg(i), group);
        shown << group;
    }
    // Matches the word news, but its group is not among the shown ones, so only the group filter
    // can keep it out.
    channels << liveChannel("hidden", "News hidden", "hidden-group");
    // Lies in the shown group g1, so only the adult filter can keep it out.
    channels << liveChannel("adult", "News adult", "g1", std::nullopt, true);
    fill("src", channels);

    // Both filters have to hold on the LIKE path as well as on the index path.
    for (const bool indexUsable : {true, false}) {
        if (!indexUsable) {
            Database db = raw();
            db.exec("DROP TABLE live_channels_fts");
            await(store->closeStoreDatabase());
            store = makeStore();
        }
        // The explicit limit of 2000 lies above the number of matches, so a wrong count points to
        // the filters and not to the limit.
        const auto found = await(store->searchLiveChannels(false, "news", {"src"}, shown, 2000)).rows;
        EXPECT_EQ(found.size(), 950) << indexUsable;
        EXPECT_FALSE(idsOf(found).contains("hidden")) << "a hidden group leaked into the results";
        EXPECT_FALSE(idsOf(found).contains("adult"));
        // The 950 channels of the shown groups and the adult one. The hidden channel still stays
        // out.
        const auto withAdult = await(store->searchLiveChannels(true, "news", {"src"}, shown, 2000)).rows;
        EXPECT_EQ(withAdult.size(), 951) << indexUsable;
    }
    // Without a limit argument the default cuts the 951 matches. The index is gone by now, so this
    // checks the default on the LIKE path.
    EXPECT_EQ(await(store->searchLiveChannels(true, "news", {"src"}, shown)).rows.size(), kLiveSearchLimit);
}

TEST_F(LiveCatalogStoreTest, SwapKeepsIdsExactlyAndTheLaterWriteOfAnId)
{
    // One id that the swap writes again and one that it does not. The first has colons inside, as
    // does the staging prefix in front of it, so the stored id comes back right only if exactly
    // the prefix is cut off: __ostrel_staging__:id:src:src:a:b:1 has to become src:a:b:1.
    fill("src", {liveChannel("src:a:b:1", "Old", "G"), liveChannel("src:gone", "Gone", "G")});
    QList<LiveChannelEntry> first{liveChannel("src:a:b:1", "First", "G"), liveChannel("src:x", "X", "G")};
    QList<LiveChannelEntry> second{liveChannel("src:a:b:1", "Later", "G")};
    for (auto* list : {&first, &second})
        for (auto& c : *list)
            c.sourceId = "src";
    // The first batch brings src:a:b:1 and src:x, and the second brings src:a:b:1 again. src:gone
    // is in neither and has to disappear from the table and from the index.
    await(store->swapLiveChannels(producerOf<LiveChannelEntry>({first, second}), "src"));

    const auto rows = await(store->liveChannelsOfGroup("G", 10, {"src"}));
    EXPECT_EQ(sortedIds(rows), (QStringList{"src:a:b:1", "src:x"}));
    const auto kept = await(store->liveChannelsByIds({"src:a:b:1"}));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].name, "Later"); // the later write of the same id wins
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "later", {"src"}, {"G"})).rows), (QStringList{"src:a:b:1"}));
    EXPECT_TRUE(await(store->searchLiveChannels(true, "gone", {"src"}, {"G"})).rows.isEmpty());
    Database db = raw();
    EXPECT_EQ(db.queryValue<qint64>("SELECT COUNT(*) FROM live_channels WHERE source_id LIKE '__ostrel_staging__%'"),
              0);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
}

// As DistinctEntryIds gives them, across chunks and batches: the first keeps its id, later ones
// take the next free "#n", and an id that is itself such a suffix steps aside in turn.
TEST_F(LiveCatalogStoreTest, UnderLaterGetsSuffixEveryChannelOfAnIdKeepsARow)
{
    QList<LiveChannelEntry> first;
    for (int i = 0; i < 600; ++i)
        first << liveChannel(QStringLiteral("src:%1").arg(i), QStringLiteral("Chan %1").arg(i), "G");
    first << liveChannel("src:a", "A one", "G") << liveChannel("src:a", "A two", "G");
    // Traced in order: A one keeps src:a and A two becomes src:a#2. The literal src:a#2 finds its
    // id taken and becomes src:a#2#2. A three finds #2 taken and gets src:a#3, and Seven again
    // becomes src:7#2 although the first src:7 came a batch earlier.
    const QList<LiveChannelEntry> second{liveChannel("src:a#2", "Literal a#2", "G"),
                                         liveChannel("src:a", "A three", "G"),
                                         liveChannel("src:7", "Seven again", "G")};
    // The second round swaps the same channels over the result of the first. The ids must come out
    // the same, so the rows already stored under the final ids may not count as taken.
    for (int reading = 0; reading < 2; ++reading) {
        await(store->swapLiveChannels(producerOf<LiveChannelEntry>({first, second}), "src",
                                      StagedIdRule::laterGetsSuffix));
        // 600 numbered channels, two with the id src:a and the three of the second batch. None was
        // dropped for a repeated id.
        EXPECT_EQ(await(store->countLiveChannels({"src"})), 605);
        QHash<QString, QString> byId;
        for (const LiveChannelEntry& c :
             await(store->liveChannelsByIds({"src:a", "src:a#2", "src:a#2#2", "src:a#3", "src:7", "src:7#2"})))
            byId.insert(c.id, c.name);
        EXPECT_EQ(byId, (QHash<QString, QString>{{"src:a", "A one"},
                                                 {"src:a#2", "A two"},
                                                 {"src:a#2#2", "Literal a#2"},
                                                 {"src:a#3", "A three"},
                                                 {"src:7", "Chan 7"},
                                                 {"src:7#2", "Seven again"}}));
    }
    Database db = raw();
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
}

TEST_F(LiveCatalogStoreTest, EmptyResultGuard)
{
    QList<LiveChannelEntry> channels;
    for (int i = 0; i < 42; ++i)
        channels << liveChannel(QStringLiteral("src:%1").arg(i), QStringLiteral("C%1").arg(i), "G");
    fill("src", channels);
    // The swap has to throw here. If it returns, FAIL ends the test before the later checks can
    // mislead.
    try {
        await(store->swapLiveChannels(producerOf<LiveChannelEntry>({{}}), "src"));
        FAIL() << "an empty result replaced 42 channels";
    } catch (const EmptyLiveIndexReplaceException& e) {
        // The exception carries the number of rows it kept and the source, so a caller can report
        // both without another query.
        EXPECT_EQ(e.existingCount(), 42);
        EXPECT_EQ(e.sourceId(), "src");
        EXPECT_STREQ(e.what(), "EmptyLiveIndexReplaceException: refused to replace 42 existing channels of source "
                               "\"src\" with an empty live index.");
    }
    // The refusal must leave the rows, the ready flag and the index as they were before the swap.
    EXPECT_EQ(await(store->countLiveChannels({"src"})), 42);
    EXPECT_TRUE(store->ftsReady());
    EXPECT_EQ(await(store->searchLiveChannels(true, "c41", {"src"}, {"G"})).rows.size(), 1);

    // A source with no channel may stay empty.
    await(store->swapLiveChannels(producerOf<LiveChannelEntry>({}), "fresh"));
    EXPECT_EQ(await(store->countLiveChannels({"fresh"})), 0);
}

TEST_F(LiveCatalogStoreTest, ProducerFailureKeepsTheOldRows)
{
    fill("src", {liveChannel("src:1", "Old one", "G")});
    QList<LiveChannelEntry> batch{liveChannel("src:2", "New two", "G")};
    batch[0].sourceId = "src";
    // The producer hands over its batch and then ends with an error, which the swap has to pass on
    // to its caller.
    EXPECT_THROW(await(store->swapLiveChannels(producerOf<LiveChannelEntry>({batch}, true), "src")),
                 std::runtime_error);
    EXPECT_EQ(idsOf(await(store->liveChannelsOfGroup("G", 10, {"src"}))), (QStringList{"src:1"}));
    Database db = raw();
    // Counts the rows of all sources, staging ids included, so the single old row shows that the
    // staged batch was deleted and not merely hidden.
    EXPECT_EQ(db.queryValue<qint64>("SELECT COUNT(*) FROM live_channels"), 1);
    EXPECT_EQ(triggersOf(db, "live_channels").size(), 3);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "old", {"src"}, {"G"})).rows), (QStringList{"src:1"}));
}

TEST_F(LiveCatalogStoreTest, DuringASwapReadersSeeTheOldRowsAndOtherWritersGetIn)
{
    fill("src", {liveChannel("src:1", "Old", "G"), liveChannel("src:2", "Kept", "G")});
    {
        Database setup = raw();
        setup.exec("CREATE TABLE other_writes (n INTEGER)");
    }
    // Seen inside the producer, checked after the swap.
    MidSwap mid;
    QList<LiveChannelEntry> first;
    // These 1200 ids are all new, and the second batch adds src:2, which exists already. The
    // source therefore ends with 1201 rows, and src:1 is gone.
    for (int i = 0; i < 1200; ++i)
        first << liveChannel(QStringLiteral("src:n%1").arg(i), QStringLiteral("New %1").arg(i), "G");
    const QList<LiveChannelEntry> second{liveChannel("src:2", "Kept again", "G")};
    // A plain lambda that only passes its arguments on to the coroutine. Capturing by reference
    // works because the swap is awaited while all these locals still exist.
    auto producer = [&](BatchWriter<LiveChannelEntry> write) {
        return writeLookingBetweenBatches(this, &mid, std::move(write), first, second);
    };
    // The checks on the state between the batches come after this, when the producer has filled in
    // mid.
    await(store->swapLiveChannels(producer, "src"));

    EXPECT_EQ(mid.seen, (QStringList{"src:1", "src:2"}));
    EXPECT_EQ(mid.found, (QStringList{"src:1"}));
    EXPECT_EQ(mid.path, CatalogSearchPath::fullText);
    EXPECT_EQ(mid.otherWrites, 1) << mid.otherWriteError.toStdString();
    const std::unique_ptr<LiveCatalogStore>& reader = mid.reader;
    // The reader was opened in the middle of the swap and has read the old rows. It must now see
    // the new ones without being reopened.
    EXPECT_EQ(await(reader->countLiveChannels({"src"})), 1201);
    EXPECT_TRUE(await(reader->searchLiveChannels(true, "old", {"src"}, {"G"})).rows.isEmpty());
    EXPECT_EQ(idsOf(await(reader->searchLiveChannels(true, "again", {"src"}, {"G"})).rows), (QStringList{"src:2"}));
    Database db = raw();
    EXPECT_EQ(triggersOf(db, "live_channels").size(), 3);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
}

namespace {

// Whether some process waits right now for an exclusive flock on the file (Linux lists waiters
// with "->" in /proc/locks).
bool someoneWaitsToLock(const QString& path)
{
    // The keyword struct is needed because a function of the same name hides the type. Each
    // failure in this function counts as nobody waiting, so a caller that polls runs into its own
    // time limit.
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // Entries in /proc/locks end the device and inode part with a colon, the inode number and a
    // space. With both marks in the pattern, inode 12 matches neither 112 nor 123.
    const QString inode = QStringLiteral(":%1 ").arg(qulonglong(info.st_ino));
    for (const QString& line : QTextStream(&locks).readAll().split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("->")) && line.contains(QLatin1String("FLOCK")) && line.contains(inode))
            return true;
    return false;
}

// A writer on another connection and thread: takes its turn, waits until the swap stands
// aside for it, then writes without any busy wait and records how many rows were staged.
struct TurnWriter {
    // Set before start; the thread uses it for its connection, for its turn and for the name of
    // the turn file.
    QString file;
    // Tells the producer that the turn is taken, so its next chunk has to wait for this writer.
    std::atomic<bool> holdsTurn{false};
    std::atomic<bool> wrote{false};
    // Staged rows of src counted inside the writer's transaction; -1 until a count was made.
    std::atomic<qint64> stagedSeen{-1};
    std::string error;
    std::thread thread;

    // The thread works on this object through the captured pointer, so the object must live until
    // the thread is joined.
    void start()
    {
        thread = std::thread([this] {
            try {
                OpenOptions noWait;
                noWait.busyTimeout = std::chrono::milliseconds(0);
                Database db = Database::open(file, noWait);
                // Held in a named variable so that the turn lasts until the write below is done. A
                // temporary would give it back at the end of this line.
                const CatalogWriteTurn turn = CatalogWriteTurn::waitToWrite(file);
                holdsTurn = true;
                // A swap that does not stand aside ends the test with a message after ten seconds
                // instead of leaving it hanging.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!someoneWaitsToLock(file + QStringLiteral("-turn"))) {
                    if (std::chrono::steady_clock::now() > deadline)
                        throw std::runtime_error("the swap never stood aside");
                    std::this_thread::yield();
                }
                // Count and insert share one transaction, so the number describes the table at the
                // moment of the write.
                withTransaction(db, [this](Database& d) {
                    stagedSeen = d.queryValue<qint64>("SELECT COUNT(*) FROM live_channels WHERE source_id = ?",
                                                      stagingSourceId(QStringLiteral("src")))
                                     .value_or(-1);
                    d.exec("INSERT INTO other_writes VALUES (1)");
                });
                wrote = true;
            } catch (const std::exception& e) {
                // An exception that left a thread's function would end the whole process, so it is
                // kept as text for the test to print.
                error = e.what();
            }
        });
    }
};

QCoro::Task<void> writeAroundTurnWriter(TurnWriter* writer, QList<LiveChannelEntry> first,
                                        QList<LiveChannelEntry> second, BatchWriter<LiveChannelEntry> write)
{
    // The first batch is staged in full before the writer starts, which fixes the number of staged
    // rows the writer can meet.
    QCoro::Task<void> written = write(first);
    co_await std::move(written);
    writer->start();
    // Waits for the turn to be taken before the next chunk is sent. An error also ends the loop,
    // as a writer that failed will not set the flag.
    while (!writer->holdsTurn && writer->error.empty())
        std::this_thread::yield();
    // This chunk waits until the writer is done.
    written = write(second);
    co_await std::move(written);
}

} // namespace

TEST_F(LiveCatalogStoreTest, AWriterWaitingDuringASwapGetsInBeforeTheNextChunk)
{
    fill("src", {liveChannel("src:1", "Old", "G")});
    raw().exec("CREATE TABLE other_writes (n INTEGER)");
    QList<LiveChannelEntry> first;
    QList<LiveChannelEntry> second;
    // Two batches of 500 different ids, so the count of staged rows tells which of them had been
    // written when the writer got in.
    for (int i = 0; i < 500; ++i) {
        first << liveChannel(QStringLiteral("src:a%1").arg(i), QStringLiteral("A %1").arg(i), "G");
        second << liveChannel(QStringLiteral("src:b%1").arg(i), QStringLiteral("B %1").arg(i), "G");
    }
    TurnWriter writer;
    writer.file = file();
    SwapProducer<LiveChannelEntry> producer = [&](BatchWriter<LiveChannelEntry> write) {
        return writeAroundTurnWriter(&writer, first, second, std::move(write));
    };
    await(store->swapLiveChannels(producer, "src"));
    // The thread was not started if the swap ended before the producer reached that point. Joining
    // also makes what the thread wrote visible to the checks below.
    if (writer.thread.joinable())
        writer.thread.join();

    EXPECT_TRUE(writer.wrote) << writer.error;
    // It wrote between the two chunks, with no busy wait.
    EXPECT_EQ(writer.stagedSeen, 500);
    EXPECT_EQ(raw().queryValue<qint64>("SELECT COUNT(*) FROM other_writes"), 1);
    // Both batches went in after all, and the old channel was replaced.
    EXPECT_EQ(await(store->countLiveChannels({"src"})), 1000);
}

namespace {

// Writes one row after another on its own connection, each in its turn, with no busy wait at
// all: a write that finds the file locked is refused at once, as a write whose busy time-out a
// long switch outlasted.
struct EagerWriter {
    QString file;
    // Set by finish and read before each write, so a write already begun is completed first.
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // Counts the attempts that ended in an exception. The text of the first one is kept beside it
    // for the failure message.
    std::atomic<int> refused{0};
    std::string firstRefusal;
    std::thread thread;

    void start()
    {
        thread = std::thread([this] {
            OpenOptions noWait;
            noWait.busyTimeout = std::chrono::milliseconds(0);
            Database db = Database::open(file, noWait);
            while (!stop) {
                try {
                    // Lives for one pass of the loop, so the turn is given back after each write
                    // and the swap can take its own in between.
                    const CatalogWriteTurn turn = CatalogWriteTurn::waitToWrite(file);
                    withTransaction(db, [](Database& d) { d.exec("INSERT INTO other_writes VALUES (1)"); });
                    ++written;
                } catch (const std::exception& e) {
                    // The old value is 0 only for the first refusal, so later ones do not
                    // overwrite its text.
                    if (refused++ == 0)
                        firstRefusal = e.what();
                }
            }
        });
    }
    // Once this returns the thread has ended and the counters no longer change. It also works if
    // start was not called.
    void finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

QCoro::Task<void> writeThenStartWriter(EagerWriter* writer, QList<LiveChannelEntry> rows,
                                       BatchWriter<LiveChannelEntry> write)
{
    QCoro::Task<void> written = write(rows);
    co_await std::move(written);
    // The switch comes next: the writer keeps writing through it.
    writer->start();
    // Returns only after the writer has made an attempt, so it is at work when the producer ends
    // and the switch begins.
    while (writer->written == 0 && writer->refused == 0)
        std::this_thread::yield();
}

} // namespace

TEST_F(LiveCatalogStoreTest, AWriterThatComesDuringTheSwitchWaitsForItInsteadOfBeingRefused)
{
    QList<LiveChannelEntry> old;
    QList<LiveChannelEntry> fresh;
    // Old and new ids have nothing in common, so the switch has 3000 rows to remove and as many to
    // bring in. That gives the writer time to come up against it.
    for (int i = 0; i < 3000; ++i) {
        old << liveChannel(QStringLiteral("src:o%1").arg(i), QStringLiteral("Old %1").arg(i), "G");
        fresh << liveChannel(QStringLiteral("src:n%1").arg(i), QStringLiteral("New %1").arg(i), "G");
    }
    fill("src", old);
    raw().exec("CREATE TABLE other_writes (n INTEGER)");
    EagerWriter writer;
    writer.file = file();
    SwapProducer<LiveChannelEntry> producer = [&](BatchWriter<LiveChannelEntry> write) {
        return writeThenStartWriter(&writer, fresh, std::move(write));
    };
    await(store->swapLiveChannels(producer, "src"));
    // Read before the writer is stopped, so it counts only writes made by the time the swap was
    // over.
    const int beforeTheEnd = writer.written;
    writer.finish();

    // The writer has no busy wait, so one attempt against a locked file would be refused. None
    // was, which means that taking turns alone kept the two apart.
    EXPECT_EQ(writer.refused, 0) << writer.firstRefusal;
    EXPECT_GT(beforeTheEnd, 0);
    // Each write that was reported as done is in the table exactly once.
    EXPECT_EQ(raw().queryValue<qint64>("SELECT COUNT(*) FROM other_writes"), writer.written.load());
    EXPECT_EQ(await(store->countLiveChannels({"src"})), 3000);
}

TEST_F(LiveCatalogStoreTest, AQuitMidSwapRecoversAtTheNextOpen)
{
    fill("src", {liveChannel("src:1", "Alpha", "G"), liveChannel("src:2", "Beta", "G")});
    fill("other", {liveChannel("other:1", "Delta", "G")});
    // What a quit mid-swap leaves on disk: the files as they are between two chunks.
    TempDir crashed;
    QList<LiveChannelEntry> staged;
    for (int i = 0; i < 700; ++i)
        staged << liveChannel(QStringLiteral("src:s%1").arg(i), QStringLiteral("Gamma %1").arg(i), "G");
    const QString from = file();
    const QString to = crashed.file(kLiveCatalogFileName);
    bool copied = false;
    auto producer = [&](BatchWriter<LiveChannelEntry> write) {
        return writeCopyAndFail(std::move(write), staged, from, to, &copied);
    };
    // The original store sees an ordinary failure of its producer. The rest of the test works on
    // the copy alone.
    EXPECT_THROW(await(store->swapLiveChannels(producer, "src")), std::runtime_error);
    ASSERT_TRUE(copied);
    {
        // Makes sure that the copy really was taken in the middle: no triggers and all 700 staged
        // rows. Otherwise the recovery below would have nothing to recover from.
        Database db = Database::open(to);
        EXPECT_TRUE(triggersOf(db, "live_channels").isEmpty());
        EXPECT_EQ(
            db.queryValue<qint64>("SELECT COUNT(*) FROM live_channels WHERE source_id = ?", stagingSourceId("src")),
            700);
    }

    LiveCatalogStore reopened(CatalogStoreBase::fixedDirectory(crashed.path()));
    // Opens the copy and so runs the recovery; the source still has its two old channels.
    EXPECT_EQ(await(reopened.countLiveChannels({"src"})), 2);
    EXPECT_TRUE(reopened.ftsReady());
    {
        Database db = Database::open(to);
        // The opening has put the triggers back, deleted the staged rows and made the index agree
        // with the table.
        EXPECT_EQ(triggersOf(db, "live_channels").size(), 3);
        EXPECT_EQ(
            db.queryValue<qint64>("SELECT COUNT(*) FROM live_channels WHERE source_id LIKE '__ostrel_staging__%'"), 0);
        EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
    }
    EXPECT_TRUE(await(reopened.searchLiveChannels(true, "gamma", {"src"}, {"G"})).rows.isEmpty());
    // A source that took no part in the interrupted swap stays searchable.
    EXPECT_EQ(idsOf(await(reopened.searchLiveChannels(true, "delta", {"other"}, {"G"})).rows),
              (QStringList{"other:1"}));
    // The next swap there works as usual.
    QList<LiveChannelEntry> batch{liveChannel("src:4", "Epsilon", "G")};
    await(reopened.swapLiveChannels(producerOf<LiveChannelEntry>({batch}), "src"));
    EXPECT_EQ(idsOf(await(reopened.searchLiveChannels(true, "epsilon", {"src"}, {"G"})).rows), (QStringList{"src:4"}));
    Database db = Database::open(to);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
}

TEST_F(LiveCatalogStoreTest, SwapsOfTwoStoresOnOneFileDoNotOverlap)
{
    LiveCatalogStore second(CatalogStoreBase::fixedDirectory(dir.path()));
    fill("a", {liveChannel("a:0", "Zero", "G", std::nullopt, false, "a")});
    // The inner lambda holds its own copy of the id, because it runs after this function has
    // returned.
    auto producerFor = [](QString id) {
        return [id](BatchWriter<LiveChannelEntry> write) { return writeThreeBatchesOf(id, std::move(write)); };
    };
    // QCoro tasks begin when they are called, so both swaps are under way before the first is
    // awaited.
    auto a = store->swapLiveChannels(producerFor("a"), "a");
    auto b = second.swapLiveChannels(producerFor("b"), "b");
    await(std::move(a));
    await(std::move(b));
    EXPECT_EQ(await(store->countLiveChannels({"a"})), 900);
    EXPECT_EQ(await(store->countLiveChannels({"b"})), 900);
    // Three batches of 300 for each source. The limit of 5000 leaves room for all of them, and the
    // first channel a:0 is no longer there to add to the count.
    EXPECT_EQ(await(store->searchLiveChannels(true, "chan", {"a", "b"}, {"G"}, 5000)).rows.size(), 1800);
    Database db = raw();
    EXPECT_EQ(triggersOf(db, "live_channels").size(), 3);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
}

TEST_F(LiveCatalogStoreTest, SwapsOfOneStoreRunOneAfterAnother)
{
    int active = 0;
    int maxActive = 0;
    auto slowProducer = [&](QString id) {
        // Takes the counters by reference, since both producers must count together, but the id by
        // copy.
        return [&, id](BatchWriter<LiveChannelEntry> write) {
            return writeTwiceCounting(id, std::move(write), &active, &maxActive);
        };
    };
    auto a = store->swapLiveChannels(slowProducer("a"), "a");
    auto b = store->swapLiveChannels(slowProducer("b"), "b");
    await(std::move(a));
    await(std::move(b));
    // The second producer did not start until the first had finished, although both swaps were
    // requested at once.
    EXPECT_EQ(maxActive, 1);
    // One channel for each source, since each producer sent the same id twice.
    EXPECT_EQ(await(store->countLiveChannels({"a", "b"})), 2);
}

TEST_F(LiveCatalogStoreTest, RecoversFromARunThatQuitMidSwap)
{
    fill("src", {liveChannel("src:1", "Alpha", "G"), liveChannel("src:2", "Beta", "G")});
    await(store->closeStoreDatabase());
    {
        // What a quit between dropping the triggers and the commit leaves: staged rows the index
        // never saw, and no triggers.
        Database db = raw();
        db.exec(
            "DROP TRIGGER live_channels_fts_ai; DROP TRIGGER live_channels_fts_ad; DROP TRIGGER live_channels_fts_au");
        // A leftover in the form the swap writes it, with the prefix before the id and the staging
        // source id. Without triggers it gets no entry in the index.
        db.execute(
            "INSERT INTO live_channels (id, source_id, name, group_name, group_key, search_text, stream_url, "
            "protocol, last_indexed_at) VALUES (?, ?, 'Gamma', 'G', 'G', 'gamma g', 'http://h/3.ts', 'mpegTs', 'x')",
            stagingIdPrefix("src") + "src:3", stagingSourceId("src"));
        // An ordinary row that another writer added while the triggers were off. It has to be kept
        // and to become findable, so removing the staged rows is not enough and the index has to
        // learn of it as well.
        db.execute(
            "INSERT INTO live_channels (id, source_id, name, group_name, group_key, search_text, stream_url, "
            "protocol, last_indexed_at) VALUES ('other:9', 'other', 'Delta', 'G', 'G', 'delta g', 'http://h/9.ts', "
            "'mpegTs', 'x')");
    }
    store = makeStore();
    // The first query of the new store opens the file and repairs it.
    EXPECT_EQ(await(store->countLiveChannels({"src"})), 2);
    EXPECT_TRUE(store->ftsReady());
    {
        Database db = raw();
        EXPECT_EQ(triggersOf(db, "live_channels").size(), 3);
        EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
    }
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "delta", {"other"}, {"G"})).rows), (QStringList{"other:9"}));

    // The next swap of the source removes the leftovers and leaves the index exact.
    QList<LiveChannelEntry> batch{liveChannel("src:4", "Epsilon", "G")};
    batch[0].sourceId = "src";
    await(store->swapLiveChannels(producerOf<LiveChannelEntry>({batch}), "src"));
    Database db = raw();
    EXPECT_EQ(db.queryValue<qint64>("SELECT COUNT(*) FROM live_channels WHERE source_id LIKE '__ostrel_staging__%'"),
              0);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
    EXPECT_TRUE(await(store->searchLiveChannels(true, "gamma", {"src"}, {"G"})).rows.isEmpty());
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "epsilon", {"src"}, {"G"})).rows), (QStringList{"src:4"}));
}

TEST_F(LiveCatalogStoreTest, MissingIndexTableOpensWithoutTriggersAndStillWrites)
{
    fill("src", {liveChannel("src:1", "Alpha", "G")});
    await(store->closeStoreDatabase());
    {
        Database db = raw();
        // Dropping the full-text table does not drop the triggers, which belong to live_channels.
        // Left in place, they would make each insert and delete fail for lack of their table.
        db.exec("DROP TABLE live_channels_fts");
    }
    store = makeStore();
    EXPECT_EQ(await(store->countLiveChannels({"src"})), 1);
    EXPECT_FALSE(store->ftsReady());
    {
        Database db = raw();
        // The opening has removed the orphaned triggers, and the plain insert and delete below
        // show that the table accepts writes again.
        EXPECT_TRUE(triggersOf(db, "live_channels").isEmpty());
        db.execute("INSERT INTO live_channels (id, source_id, name, group_name, group_key, search_text, stream_url, "
                   "protocol, last_indexed_at) VALUES ('x', 'y', 'n', 'g', 'g', 's', 'u', 'p', 't')");
        db.execute("DELETE FROM live_channels WHERE id = 'x'");
    }
    // A swap brings the index back with one rebuild.
    QList<LiveChannelEntry> batch{liveChannel("src:2", "Beta", "G")};
    batch[0].sourceId = "src";
    await(store->swapLiveChannels(producerOf<LiveChannelEntry>({batch}), "src"));
    EXPECT_TRUE(store->ftsReady());
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "beta", {"src"}, {"G"})).rows), (QStringList{"src:2"}));
    Database db = raw();
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
}

TEST_F(LiveCatalogStoreTest, UnusableIndexIsRebuiltAtOpen)
{
    fill("src", {liveChannel("src:1", "Alpha", "G")});
    await(store->closeStoreDatabase());
    {
        // In the data table of an FTS5 index, rows 1 and 10 hold the totals and the structure.
        // Keeping only these gives an index that still claims content it no longer has.
        Database db = raw();
        // The index pages are gone but the table itself still opens.
        db.exec("DELETE FROM live_channels_fts_data WHERE id NOT IN (1, 10)");
    }
    // Has to exist before the new store's first query, as the message is written while the file is
    // opened.
    LogCapture logs;
    store = makeStore();
    EXPECT_EQ(await(store->countLiveChannels({"src"})), 1);
    EXPECT_TRUE(logs.contains("[Ostrel][storage] sqlite: live FTS5 present but unusable — rebuilding"))
        << logs.lines().join("\n").toStdString();
    EXPECT_TRUE(store->ftsReady()) << logs.lines().join("\n").toStdString();
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "alpha", {"src"}, {"G"})).rows), (QStringList{"src:1"}));
}

TEST_F(LiveCatalogStoreTest, ReadyFlagIsCheckedAgainWhenTheRevisionChanges)
{
    fill("src", {liveChannel("src:1", "Alpha", "G")});
    // Plays the app's store, while the fixture's own plays the worker on the same file.
    LiveCatalogStore ui(CatalogStoreBase::fixedDirectory(dir.path()));
    ui.noteCatalogRevision(1);
    EXPECT_EQ(await(ui.countLiveChannels({"src"})), 1);
    ASSERT_TRUE(ui.ftsReady());

    // A worker's failed rebuild left the index without its table.
    {
        Database db = raw();
        db.exec("DROP TABLE live_channels_fts");
    }
    // The same revision as before says nothing new to the store. The search still has to give the
    // right row although the table is gone.
    ui.noteCatalogRevision(1);
    EXPECT_EQ(idsOf(await(ui.searchLiveChannels(true, "alpha", {"src"}, {"G"})).rows), (QStringList{"src:1"}));
    // A higher revision makes the store look again. It finds no index, answers from the rows and
    // lowers its flag.
    ui.noteCatalogRevision(2);
    EXPECT_EQ(idsOf(await(ui.searchLiveChannels(true, "alpha", {"src"}, {"G"})).rows), (QStringList{"src:1"}));
    EXPECT_FALSE(ui.ftsReady());

    // The next worker swap brings it back; the next revision tells the UI's store.
    await(store->swapLiveChannels(producerOf<LiveChannelEntry>({{liveChannel("src:1", "Alpha", "G")}}), "src"));
    EXPECT_TRUE(store->ftsReady());
    ui.noteCatalogRevision(3);
    // Gives the store a query after the new revision, so that the flag read next rests on a fresh
    // check.
    EXPECT_EQ(await(ui.countLiveChannels({"src"})), 1);
    EXPECT_TRUE(ui.ftsReady());
}

TEST_F(LiveCatalogStoreTest, ConcurrentFirstCallsShareOneOpen)
{
    fill("src", {liveChannel("src:1", "Alpha", "G")});
    await(store->closeStoreDatabase());
    LogCapture logs;
    // Three different queries are started on a closed store before any is awaited, so all of them
    // need the file opened.
    auto a = store->countLiveChannels({"src"});
    auto b = store->liveSourcesHaveChannels({"src"});
    auto c = store->liveChannelsByIds({"src:1"});
    EXPECT_EQ(await(std::move(a)), 1);
    EXPECT_TRUE(await(std::move(b)));
    EXPECT_EQ(await(std::move(c)).size(), 1);
    int opened = 0;
    // Each matching line adds 1. Two lines would mean that two of the queries had each opened the
    // file.
    for (const QString& line : logs.lines())
        opened += line.startsWith("[Ostrel][storage] sqlite: live catalog opened — ftsReady=true factory=");
    EXPECT_EQ(opened, 1);
}

TEST_F(LiveCatalogStoreTest, FailedOpenIsRetriedByTheNextCall)
{
    // An ordinary file takes the place of a folder, so no folder can exist or be created below it.
    const QString blocked = dir.file("not-a-folder");
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    bool useGood = false;
    // The store asks this function for its folder, and the flag is captured by reference, so a
    // later attempt can get another answer.
    LiveCatalogStore flaky([&] { return test::readyValue<QString>(useGood ? dir.path() : blocked + "/sub"); });
    EXPECT_ANY_THROW(await(flaky.countLiveChannels({"src"})));
    EXPECT_FALSE(flaky.isOpen());
    useGood = true;
    // The failure was not remembered: the same store opens the good folder and creates an empty
    // file there.
    EXPECT_EQ(await(flaky.countLiveChannels({"src"})), 0);
}

TEST_F(LiveCatalogStoreTest, SmallAndLargeSourcesKeepTheIndexExact)
{
    QList<LiveChannelEntry> big;
    for (int i = 0; i < 30; ++i)
        big << liveChannel(QStringLiteral("big:%1").arg(i), QStringLiteral("Big %1").arg(i), "G");
    fill("big", big);
    fill("small", {liveChannel("small:1", "Tiny old", "G")});
    Database db = raw();
    // A small share of the rows: its own index entries are replaced one by one.
    fill("small", {liveChannel("small:1", "Tiny new", "G"), liveChannel("small:2", "Tiny two", "G")});
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
    // Both new channels are found, and the next check shows that the replaced name has left the
    // index.
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "tiny", {"small"}, {"G"})).rows).size(), 2);
    EXPECT_TRUE(await(store->searchLiveChannels(true, "old", {"small"}, {"G"})).rows.isEmpty());
    // Most of the rows: one rebuild.
    big.removeLast();
    fill("big", big);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
    EXPECT_EQ(await(store->searchLiveChannels(true, "big", {"big"}, {"G"}, 100)).rows.size(), 29);
    EXPECT_TRUE(store->ftsReady());
}

// The heap SQLite took at most since the marks were reset, besides its page cache (which the
// swap sizes itself): a lower bound of what the statements held.
struct SqliteHeapMarks {
    // The last argument 1 resets the highest value to the current one. These figures cover the
    // whole process, so other SQLite work in between would count too.
    SqliteHeapMarks()
    {
        sqlite3_int64 current = 0;
        sqlite3_int64 highest = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 1);
        sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &current, &highest, 1);
    }
    // Reads the marks without resetting them. The two peaks may fall at different moments; at the
    // peak of the total the cache held at most its own peak, so the difference cannot be too high.
    // Peaks of 14 MiB and 6 MiB give 8 MiB.
    static double outsideCacheMiB()
    {
        sqlite3_int64 current = 0;
        sqlite3_int64 used = 0;
        sqlite3_int64 cache = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &used, 0);
        sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &current, &cache, 0);
        return double(used - cache) / 1048576.0;
    }
};

TEST_F(LiveCatalogStoreTest, ALargeSwitchKeepsItsMemoryAndTheIndexExact)
{
    // About 30 MB of rows, in batches as an import hands them over.
    const QString padding(1500, QLatin1Char('p'));
    // Returns 24 batches of 500 channels, 12,000 in all, with ids counted from the given start.
    // The padding makes each stream address long, so the rows take up real space.
    const auto channels = [&padding](const QString& name, int from) {
        QList<QList<LiveChannelEntry>> batches;
        for (int b = 0; b < 24; ++b) {
            QList<LiveChannelEntry> batch;
            for (int i = from + b * 500; i < from + (b + 1) * 500; ++i) {
                LiveChannelEntry c = liveChannel(QStringLiteral("big:%1").arg(i),
                                                 QStringLiteral("%1 %2").arg(name).arg(i), "G", i, false, "big");
                c.streamUrl = QUrl(QStringLiteral("http://line.example/%1/%2.ts").arg(padding).arg(i));
                batch << c;
            }
            batches << batch;
        }
        return batches;
    };
    fill("small", {liveChannel("small:1", "Tiny", "G", std::nullopt, false, "small")});
    await(store->swapLiveChannels(producerOf<LiveChannelEntry>(channels("Old", 0)), "big"));

    // Half the ids again, half new: the switch removes, renames and indexes 12,000 rows each.
    const SqliteHeapMarks marks;
    // The first swap wrote ids 0 to 11999 and this one writes 6000 to 17999, so 6000 ids are
    // shared and have to change their content.
    await(store->swapLiveChannels(producerOf<LiveChannelEntry>(channels("New", 6000)), "big"));
    // Had the switch kept the rows or ids of the whole source in memory, the figure would grow
    // with the source. The page cache is already taken off.
    EXPECT_LT(SqliteHeapMarks::outsideCacheMiB(), 10.0);

    EXPECT_EQ(await(store->countLiveChannels({"big"})), 12000);
    // big:5999 existed only in the first swap and is gone, so two of the three ids are found.
    EXPECT_EQ(await(store->liveChannelsByIds({"big:5999", "big:6000", "big:17999"})).size(), 2);
    EXPECT_EQ(await(store->liveChannelsByIds({"big:6000"})).value(0).name, "New 6000");
    EXPECT_TRUE(await(store->searchLiveChannels(true, "old", {"big"}, {"G"})).rows.isEmpty());
    // The limit of 100 is filled from 12,000 matching channels.
    EXPECT_EQ(await(store->searchLiveChannels(true, "new", {"big"}, {"G"}, 100)).rows.size(), 100);
    EXPECT_EQ(idsOf(await(store->searchLiveChannels(true, "tiny", {"small"}, {"G"})).rows), (QStringList{"small:1"}));
    Database db = raw();
    EXPECT_EQ(db.queryValue<qint64>("SELECT COUNT(*) FROM live_channels WHERE source_id LIKE '__ostrel_staging__%'"),
              0);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
}

TEST_F(LiveCatalogStoreTest, AnIdHeldByAnotherSourceFailsTheSwap)
{
    fill("a", {liveChannel("shared", "From A", "G")});
    fill("b", {liveChannel("b:1", "From B", "G")});
    // The id is the primary key of the whole table, not of one source. The staged row cannot take
    // the id shared while source a holds it, so the swap throws instead of taking the row over.
    EXPECT_ANY_THROW(fill("b", {liveChannel("b:1", "From B", "G"), liveChannel("shared", "Stolen", "G")}));
    EXPECT_EQ(idsOf(await(store->liveChannelsOfGroup("G", 10, {"a"}))), (QStringList{"shared"}));
    // The failed swap also left b's own channel in place, so the switch happens as a whole or not
    // at all.
    EXPECT_EQ(idsOf(await(store->liveChannelsOfGroup("G", 10, {"b"}))), (QStringList{"b:1"}));
    EXPECT_EQ(await(store->liveChannelsByIds({"shared"})).value(0).name, "From A");
    Database db = raw();
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
}

TEST_F(LiveCatalogStoreTest, TextsWithBrokenSurrogatesDoNotSpillIntoTheNextValue)
{
    // A high surrogate without its partner, which has no valid UTF-8 form. The store must still
    // bind it with the right length.
    LiveChannelEntry odd = liveChannel("src:odd", QString(QChar(0xD83D)), "G");
    LiveChannelEntry next = liveChannel("src:next", "Plain", "G");
    fill("src", {odd, next});
    // The value bound right after the broken one is the group name.
    EXPECT_EQ(await(store->liveChannelsByIds({"src:odd"})).value(0).groupName, "G");
    // The row written after the odd one keeps its own name.
    EXPECT_EQ(await(store->liveChannelsByIds({"src:next"})).value(0).name, "Plain");
}
