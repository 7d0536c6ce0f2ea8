// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "core/app_wide_state.h"
#include "home/home_actions.h"
#include "home/home_feed.h"
#include "home/home_model.h"
#include "playback/playback_leases.h"
#include "search/catalog_search.h"
#include "search/search_state.h"
#include "sources/source_state.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimeZone>

using namespace ostrel;

namespace {

// Checks the functions behind the home: building rows from indexed entries, continue-watching
// texts and links, hero picks, row titles, the rows handed to search, and the report of the home's
// state. Small builders make catalogue, progress and source records, and the plain functions are
// called on them directly. The tests on search and on the home's state go through a StateContainer
// instead, with its states overridden by fixed values or by a task that fails. Several tests
// change one query, group or clock step by step, so their later checks depend on the lines before
// them.
CatalogEntry entry(QString id, QString title, std::optional<QString> tmdb = {}, std::optional<int> year = {},
                   QStringList languages = {}, int minute = 0, MediaKind kind = MediaKind::movie)
{
    CatalogEntry e;
    e.id = std::move(id);
    e.sourceId = QStringLiteral("s1");
    e.mediaKind = kind;
    e.title = title;
    // The title is copied above, not moved, because it is read again here. Lower-casing is what
    // lets "Alien" and "alien" meet under one key, "movie:title:alien:1979".
    e.normalizedTitle = title.toLower();
    e.tmdbId = std::move(tmdb);
    e.releaseYear = year;
    e.languageCodes = std::move(languages);
    // A higher `minute` means a newer entry: 9 is 540 s after the base time. Entries built without
    // it all carry the same time, so their order in a result cannot come from their age.
    e.lastIndexedAt = QDateTime::fromSecsSinceEpoch(1700000000 + minute * 60, Qt::UTC);
    return e;
}

// Keeps the order of the items, so comparing with a list checks the order of a row as well as what
// it holds.
QStringList ids(const QList<CatalogItem>& items)
{
    QStringList out;
    for (const CatalogItem& item : items)
        out << item.id;
    return out;
}

// Builds a record from its key and times. The content id also serves as the title, which lets a
// test compare a card's title with the id, and the key's provider is left as the record makes it.
WatchProgressRecord progress(QString contentId, QString mediaType, std::optional<int> season = {},
                             std::optional<int> episode = {}, qint64 positionS = 0,
                             std::optional<qint64> durationS = {})
{
    WatchProgressRecord record;
    record.key.contentId = contentId;
    record.key.mediaType = mediaType;
    record.key.seasonNumber = season;
    record.key.episodeNumber = episode;
    record.position = std::chrono::seconds(positionS);
    // Without a duration the field stays as it was built, which stands for a title of unknown
    // length: no progress fraction, and 0 on the phone's card.
    if (durationS)
        record.duration = std::chrono::seconds(*durationS);
    record.snapshot.title = contentId;
    // The key says "episode" where the snapshot says "tv"; any other key type gives a "movie"
    // snapshot.
    record.snapshot.mediaType = mediaType == "episode" ? QStringLiteral("tv") : QStringLiteral("movie");
    return record;
}

} // namespace

TEST(LocalHomeRows, OneItemPerTitleInThePreferredLanguageWithoutAdultTitles)
{
    LocalRowsQuery query;
    query.preferredLanguage = QStringLiteral("fr");
    // Seven entries make five titles: the two "438631" entries are one, "b" and "d" are another,
    // and "c", "x" and "z" stand alone. Without adult titles "x" goes too, which leaves four.
    const QList<CatalogEntry> entries = {
        entry("a-en", "Dune", "438631", 2021, {"en"}),
        entry("b", "Alien", std::nullopt, 1979),
        entry("a-fr", "Dune [FR]", "438631", 2021, {"fr"}),
        entry("c", "Alien", std::nullopt, 1986), // another year: another title
        entry("d", "alien", std::nullopt, 1979), // the same title and year as "b"
        entry("x", "XXX Night"),
        entry("z", "Zero", "0"),
    };
    const std::optional<CatalogRow> row = localRowFromEntries(entries, query, "local-movies", "Movies");
    ASSERT_TRUE(row.has_value());
    // A title with a usable TMDB id is named by it, any other by its local entry; the id "0"
    // counts as none, hence "local:z". "b" stands for "d" as well because it comes first, and the
    // row follows the order in which the titles first appear.
    EXPECT_EQ(ids(row->items), (QStringList{"movie:438631", "local:b", "local:c", "local:z"}));
    EXPECT_EQ(row->items[0].source, "tmdb");
    EXPECT_EQ(row->items[1].source, "local");
    EXPECT_EQ(row->items[0].year, QString("2021"));

    // The group holds "a-en" before "a-fr", so the answer without a preferred language is the
    // first entry, while "fr" picks the second.
    LocalTitleGroup dune{"movie:tmdb:438631", {entries[0], entries[2]}, {}, false};
    EXPECT_EQ(pickPreferredVariant(dune, QString("fr")).id, "a-fr");
    EXPECT_EQ(pickPreferredVariant(dune, std::nullopt).id, "a-en");
    // An explicit language signal outweighs the place in the group: with no preferred language the
    // second entry now wins.
    dune.entries[1].languageSignal = PlaybackLanguageSignal::explicit_;
    EXPECT_EQ(pickPreferredVariant(dune, std::nullopt).id, "a-fr");

    query.includeAdult = true;
    EXPECT_EQ(localRowFromEntries(entries, query, "local-movies", "Movies")->items.size(), 5);
    // The query still includes adult titles here, so the limit cuts five titles down to two.
    query.rowLimit = 2;
    EXPECT_EQ(localRowFromEntries(entries, query, "local-movies", "Movies")->items.size(), 2);
    // When its only entry is filtered out, the function returns no row at all, not a row without
    // items.
    EXPECT_FALSE(localRowFromEntries({entries[5]}, LocalRowsQuery{}, "local-movies", "Movies").has_value());

    const CatalogEntry series = entry("e1", "S01E01", "1399", 2011, {}, 0, MediaKind::series);
    CatalogEntry named = series;
    // The entry's own title is that of an episode, "S01E01"; the series title, once set, is the
    // one the item shows.
    named.seriesTitle = QStringLiteral("Thrones");
    EXPECT_EQ(titleMatchKey(series), "tv:tmdb:1399");
    EXPECT_EQ(titleMatchKey(entries[1]), "movie:title:alien:1979");
    EXPECT_EQ(catalogItemFromLocalEntry({"k", {named}, {}, false}, named).title, "Thrones");
}

TEST(LocalHomeRows, SourcesMergeNewestFirstWithTheEarlierSourceOnTies)
{
    // Each list is already newest first, and the merge compares their heads: 9 against 9 takes
    // "a1" from the earlier list, then "b1" (9), "b2" (7) and "a2" (5). The limit of 4 stops it
    // before "b3".
    const QList<QList<CatalogEntry>> lists = {
        {entry("a1", "a", {}, {}, {}, 9), entry("a2", "a", {}, {}, {}, 5)},
        {entry("b1", "b", {}, {}, {}, 9), entry("b2", "b", {}, {}, {}, 7), entry("b3", "b", {}, {}, {}, 1)},
    };
    QStringList merged;
    for (const CatalogEntry& e : mergeNewestFirst(lists, 4))
        merged << e.id;
    EXPECT_EQ(merged, (QStringList{"a1", "b1", "b2", "a2"}));
    // A limit above the total gives back all five entries.
    EXPECT_EQ(mergeNewestFirst(lists, 10).size(), 5);
}

TEST(ContinueWatching, EntriesAndTheirTexts)
{
    // The order of the list stands for recency. These three records and the 30 films below make 32
    // titles, as both episodes of "tv:1" fall under one entry, and the result is cut to 20.
    QList<WatchProgressRecord> records = {progress("tv:1", "episode", 1, 2, 60, 3000),
                                          progress("tv:1", "episode", 1, 1),
                                          progress("movie:5", "movie", std::nullopt, std::nullopt, 100, 190)};
    for (int i = 0; i < 30; ++i)
        records.append(progress(QStringLiteral("movie:%1").arg(100 + i), "movie"));
    const QList<ContinueWatchingEntry> entries = continueEntriesOf(records);
    ASSERT_EQ(entries.size(), 20);
    EXPECT_EQ(entries[0].progress.key.episodeNumber, 2); // the newest of the series
    EXPECT_EQ(entries[1].contentId, "movie:5");

    const OstrelL10n& en = loadL10nForLocale(u"en");
    const OstrelL10n& fr = loadL10nForLocale(u"fr");
    // 3000 - 60 = 2940 s left, which is 49 minutes.
    EXPECT_EQ(continueSubtitle(en, entries[0]), "S01E02 · 49 min left");
    EXPECT_EQ(continueSubtitle(fr, entries[0]), "S01E02 · 49 min restantes");
    EXPECT_EQ(continueSubtitle(en, entries[1]), "1 min left"); // 90 s left
    // Works on a copy because entries[1] is used again below with its position of 100 s. At 160 of
    // 190 s only 30 s are left, less than a minute, so no time is shown, and a film has no episode
    // label to show instead.
    ContinueWatchingEntry nearEnd = entries[1];
    nearEnd.progress.position = std::chrono::seconds(160);
    EXPECT_EQ(continueSubtitle(en, nearEnd), "");
    EXPECT_EQ(continueMetaLine(fr, entries[0]), "Série");
    ContinueWatchingEntry withYear = entries[1];
    withYear.snapshot.year = QStringLiteral("1999");
    EXPECT_EQ(continueMetaLine(en, withYear), "Movie · 1999");
    EXPECT_NEAR(*continueProgressFraction(entries[1]), 100.0 / 190.0, 1e-9);
    EXPECT_FALSE(continueProgressFraction(entries[2]).has_value());
    // An episode number without its season gives no label.
    EXPECT_EQ(episodeLabel(progress("tv:2", "episode", std::nullopt, 3).key), "");

    // The label uses the largest unit that fits and drops the rest: 61 minutes is 1 hour, 50 hours
    // are 2 days. French takes the singular for 0.
    EXPECT_EQ(relativeTimeLabel(en, std::chrono::seconds(59)), "59 seconds");
    EXPECT_EQ(relativeTimeLabel(en, std::chrono::minutes(61)), "1 hour");
    EXPECT_EQ(relativeTimeLabel(fr, std::chrono::hours(25)), "1 jour");
    EXPECT_EQ(relativeTimeLabel(fr, std::chrono::seconds(0)), "0 seconde");
    EXPECT_EQ(relativeTimeLabel(en, std::chrono::hours(50)), "2 days");

    // Where a continue card leads when it cannot resume by itself.
    ContinueWatchingEntry episode = entries[0];
    // The space in this provider's name must come out as "+" in the link's query.
    episode.progress.key.provider = QStringLiteral("my source");
    episode.progress.key.seasonNumber = 2;
    episode.progress.key.episodeNumber = 5;
    EXPECT_EQ(continueEntryLocation(episode), "/series/tv:1?provider=my+source&season=2&episode=5");
    // progress() sets no provider on the key, and the link then names "tmdb". A film leads to its
    // details page, without season or episode.
    EXPECT_EQ(continueEntryLocation(entries[1]), "/details/movie:5?provider=tmdb");
}

// The phone's continue card: the backdrop else the poster, the other device's line else the
// episode, 0 for an unknown progress, resolving only for the title being prepared.
TEST(ContinueWatching, ThePhonesCardTakesItsPictureLineProgressAndResolvingFlag)
{
    struct Case {
        const char* name;
        WatchProgressRecord record;
        std::optional<QString> backdrop;
        std::optional<QString> poster;
        std::optional<QString> otherDevice;
        QString busyId;
        QString thumbnail;
        QString subtitle;
        double progress;
        bool resolving;
    };
    // The fractions are position over duration: 60 / 240 = 0.25 and 10 / 20 = 0.5. The film is not
    // resolving because the busy id is that of another title, and the last case shows the device's
    // line in place of "S03E04".
    const QList<Case> cases = {
        {"episode with backdrop", progress("tv:1", "episode", 1, 2, 60, 240), "b.jpg", "p.jpg", std::nullopt, "tv:1",
         "b.jpg", "S01E02", 0.25, true},
        {"film with poster alone", progress("movie:5", "movie", std::nullopt, std::nullopt, 30), std::nullopt, "p.jpg",
         std::nullopt, "tv:1", "p.jpg", "", 0.0, false},
        {"watched elsewhere", progress("tv:2", "episode", 3, 4, 10, 20), std::nullopt, std::nullopt,
         QStringLiteral("On Laptop · just now"), "", "", "On Laptop · just now", 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry holds its own copy of the snapshot beside the record, and the pictures are set
        // on that copy.
        ContinueWatchingEntry entry{c.record.key.contentId, c.record.snapshot, c.record};
        entry.snapshot.backdropUrl = c.backdrop;
        entry.snapshot.posterUrl = c.poster;
        const ContinueEntry card = continueRowEntry(entry, c.otherDevice, c.busyId);
        EXPECT_EQ(card.contentId, c.record.key.contentId);
        EXPECT_EQ(card.title, c.record.key.contentId);
        EXPECT_EQ(card.thumbnailUrl, c.thumbnail);
        EXPECT_EQ(card.subtitle, c.subtitle);
        EXPECT_DOUBLE_EQ(card.progress, c.progress);
        EXPECT_EQ(card.resolving, c.resolving);
    }
}

TEST(HomeHero, TrendingTitlesElseTheFeaturedOneAtMostFive)
{
    HomeFeed feed;
    CatalogRow trending{"trending", "Trending", {}};
    for (int i = 0; i < 12; ++i)
        trending.items.append({QStringLiteral("movie:%1").arg(i), "t", "", "tmdb", "movie", {}, {}, {}, {}, {}});
    // The feed has no rows yet, so the featured title is the only one the hero can show; once the
    // trending row is there, its twelve titles are cut to five.
    feed.featured = trending.items[3];
    EXPECT_TRUE(heroItemsOf(feed).isEmpty() == false);
    EXPECT_EQ(ids(heroItemsOf(feed)), (QStringList{"movie:3"}));
    feed.rows = {trending};
    EXPECT_EQ(heroItemsOf(feed).size(), 5);
    EXPECT_EQ(heroItemsOf(HomeFeed{}).size(), 0);
}

// What the hero and billboard draw of a title: the backdrop else the poster, and the overview
// (a blank one is none, so the screens put their own line there).
TEST(HomeHero, AHeroItemFallsBackOnThePosterAndDropsABlankOverview)
{
    const CatalogItem full{"movie:1", "A", "Its story.", "tmdb", "movie", "p.jpg", "b.jpg", 7.8, "2021", {}};
    // This one has a poster but no backdrop, and an overview of two spaces, which must count as
    // blank.
    const CatalogItem bare{"tv:2", "B", "  ", "tmdb", "tv", "p2.jpg", {}, {}, {}, {}};

    const HeroItem film = heroItemOf(full);
    EXPECT_EQ(film.image, "b.jpg");
    EXPECT_EQ(film.tagline, "Its story.");
    const HeroItem series = heroItemOf(bare);
    EXPECT_EQ(series.image, "p2.jpg");
    EXPECT_EQ(series.tagline, "");

    const QVariantMap map = heroItemToVariant(series);
    EXPECT_EQ(map.value("id").toString(), "tv:2");
    EXPECT_EQ(map.value("source").toString(), "tmdb");
    EXPECT_EQ(map.value("mediaType").toString(), "tv");
    EXPECT_EQ(map.value("image").toString(), "p2.jpg");
    EXPECT_EQ(map.value("tagline").toString(), "");
}

// Genre rows take the app's own names in both languages, whatever title the feed gave them.
TEST(HomeRows, RowTitlesFollowTheirIdInBothLanguages)
{
    const OstrelL10n& fr = loadL10nForLocale(u"fr");
    const OstrelL10n& en = loadL10nForLocale(u"en");
    const struct {
        CatalogRow row;
        const char* english;
        const char* french;
    } cases[] = {
        {{"trending", "Popular now", {}}, "Trending", "Tendances"},
        {{"movies", "x", {}}, "Movies", "Films"},
        {{"series", "x", {}}, "Series", "Séries"},
        {{"genre:35", "Comedy", {}}, "Comedy", "Comédie"},
        {{"genre:80", "Crime", {}}, "Crime", "Policier"},
        {{"genre:10751", "Family", {}}, "Family", "Famille"},
        {{"genre:10762", "Kids", {}}, "Kids", "Jeunesse"},
        {{"genre:878", "Science Fiction", {}}, "Science fiction", "Science-fiction"},
        {{"genre:10759", "Action & Adventure", {}}, "Action & adventure", "Action et aventure"},
        {{"genre:10765", "Sci-Fi & Fantasy", {}}, "Sci-fi & fantasy", "Science-fiction et fantastique"},
        {{"genre:10768", "War & Politics", {}}, "War & politics", "Guerre et politique"},
        // An id the table does not know keeps the feed's own title.
        {{"genre:4242", "Wuxia", {}}, "Wuxia", "Wuxia"},
        {{"local-movies", "Films de vos sources", {}}, "Films de vos sources", "Films de vos sources"},
    };
    for (const auto& c : cases) {
        // The expected names are UTF-8 bytes, as the accent in "Séries" needs, hence fromUtf8. The
        // row's id is printed with a failure to tell which case it was.
        EXPECT_EQ(homeRowTitle(en, c.row), QString::fromUtf8(c.english)) << c.row.id.toStdString();
        EXPECT_EQ(homeRowTitle(fr, c.row), QString::fromUtf8(c.french)) << c.row.id.toStdString();
    }
}

// With no co_await or co_return this is an ordinary function: the exception leaves the call
// itself, before there is a task to await. The container has to turn that into an error state too.
QCoro::Task<HomeFeed> unreachableFeed() { throw std::runtime_error("feed away"); }

// The TV search page reads the home's rows through the holder the shell fills with them.
TEST(HomeRows, TheSearchPageSeesTheHomesRowsAndTheirFailure)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    const CatalogRow trending{"trending", "Trending", {{"movie:7", "t", "", "tmdb", "movie", {}, {}, {}, {}, {}}}};
    // Two overrides work together: one fixes the home's rows, the other makes the search page's
    // source read from them.
    StateContainer given(scheduler,
                         {homeRowsState.overrideWithValue(HomeFeed{std::nullopt, {trending}}), homeRowsForSearch()});
    // The subscription is kept in a named variable so that the source is still listened to while
    // events are processed and its value is read.
    Subscription following = given.listen(searchHomeRowsSource, [](const auto&) {});
    QCoreApplication::processEvents();
    EXPECT_EQ(given.read(searchHomeRowsSource).dataValue(), QList<CatalogRow>{trending});

    StateContainer failing(scheduler,
                           {homeRowsState.overrideWith([](Ref&) { return unreachableFeed(); }), homeRowsForSearch()});
    Subscription followingFailure = failing.listen(searchHomeRowsSource, [](const auto&) {});
    QCoreApplication::processEvents();
    // The failure must reach the search page as an error, not as an empty list of rows.
    EXPECT_TRUE(failing.read(searchHomeRowsSource).hasError());
}

namespace {

// "s1" turned on, "s2" off.
SourceRecordList oneSourceOnOneOff()
{
    SourceRecord on;
    on.id = QStringLiteral("s1");
    on.isActive = true;
    SourceRecord off = on;
    off.id = QStringLiteral("s2");
    off.isActive = false;
    return {on, off};
}

} // namespace

TEST(ContinueWatching, WhyAResumeFellBackToTheDetailsPage)
{
    const SourceRecordList sources = oneSourceOnOneOff();
    struct Case {
        const char* name;
        std::optional<QString> lastSource;
        bool timedOut;
        QString reason;
    };
    // A timed-out search decides first, even with the source there. Otherwise a known last source
    // that is deleted or turned off gives "source_missing", and an active one or none at all gives
    // "no_candidate".
    for (const Case& c : {Case{"the search failed", QString("s1"), true, "resolve_failed"},
                          Case{"no source known", std::nullopt, false, "no_candidate"},
                          Case{"its source deleted", QString("gone"), false, "source_missing"},
                          Case{"its source turned off", QString("s2"), false, "source_missing"},
                          Case{"its source there", QString("s1"), false, "no_candidate"}}) {
        SCOPED_TRACE(c.name);
        ContinueWatchingEntry entry{"movie:5", {}, progress("movie:5", "movie")};
        entry.progress.lastSourceId = c.lastSource;
        EXPECT_EQ(resumeFailureReason(entry, c.timedOut, sources), c.reason);
    }
}

namespace {

QCoro::Task<SourceRecordList> unreadableSources() { throw std::runtime_error("sources away"); }

} // namespace

// The home's state goes out once per state, again only after 30 minutes, with the count of
// active sources (none when the list cannot be read).
TEST(HomeRows, TheHomeStateIsSentOnChangeOrAfterHalfAnHour)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    QList<AnalyticsEvent> sent;
    PlaybackUsage usage;
    // The sink appends to the local list by reference, so `sent` must outlive the containers that
    // use it.
    usage.trackUsage = [&sent](const AnalyticsEvent& event) { sent.append(event); };
    Micros now{1'000'000'000'000};
    // The override reads `now` at each call, so adding to that variable is enough to move the
    // app's time on.
    const auto clockOverride = appClockOverride.overrideWithValue(AppClockFunction([&now] { return now; }));
    StateContainer container(scheduler, {sourceListState.overrideWithValue(oneSourceOnOneOff()),
                                         playbackUsageSink.overrideWithValue(usage), clockOverride});
    const HomeFeed rows{std::nullopt,
                        {{"local-movies", "Movies", {{"local:1", "A", "", "local", "movie", {}, {}, {}, {}, {}}}}}};
    // A row without items does not count as content: this feed is reported as empty although it
    // has a row.
    const HomeFeed empty{std::nullopt, {{"local-movies", "Movies", {}}}};
    // The last value is the number of active sources, 1 because "s2" is off.
    const AnalyticsEvent loaded{"catalog", "home_loaded", std::nullopt, 1.0};
    const AnalyticsEvent emptyWithSources{"catalog", "home_empty_with_sources", std::nullopt, 1.0};
    struct Step {
        const char* name;
        qint64 laterUs;
        HomeFeed feed;
        std::optional<AnalyticsEvent> expected;
    };
    // The times add up from step to step. The empty state goes out in the third step;
    // 1,799,999,999 µs later it is held back, and 1 µs more makes exactly 30 minutes, so it goes
    // out again. The report held back in between did not restart the wait.
    for (const Step& step :
         {Step{"the first state", 0, rows, loaded}, Step{"the same state again", 60'000'000, rows, std::nullopt},
          Step{"another state", 0, empty, emptyWithSources},
          Step{"the same, just under 30 minutes on", 1'799'999'999, empty, std::nullopt},
          Step{"the same, 30 minutes on", 1, empty, emptyWithSources}}) {
        SCOPED_TRACE(step.name);
        now += Micros(step.laterUs);
        // Cleared before each step, so the comparison sees only what that step sent.
        sent.clear();
        test::waitFor(reportHomeState(&container, step.feed));
        EXPECT_EQ(sent, step.expected ? QList<AnalyticsEvent>{*step.expected} : QList<AnalyticsEvent>{});
    }

    StateContainer unreadable(scheduler, {sourceListState.overrideWith([](Ref&) { return unreadableSources(); }),
                                          playbackUsageSink.overrideWithValue(usage), clockOverride});
    sent.clear();
    test::waitFor(reportHomeState(&unreadable, empty));
    // The same empty feed is reported as "home_loaded" here, with no count:
    // "home_empty_with_sources" needs a source list that could be read.
    EXPECT_EQ(sent, (QList<AnalyticsEvent>{{"catalog", "home_loaded", std::nullopt, std::nullopt}}));
}
