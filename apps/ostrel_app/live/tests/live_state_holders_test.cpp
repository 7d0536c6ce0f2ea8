// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_state_holders.h"

#include "account/account_scope.h"
#include "account/user_data_stores.h"
#include "live/tests/live_test_support.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "sqlite/database.h"
#include "storage/catalog_state.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "sync/playback_session_state.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Awaits the state holders behind the live screens on a catalogue of two sources kept in a
// temporary directory, and checks what they give after an input changes. Sources, settings,
// modules and the sync queue come in through container overrides, while catalogue and preferences
// belong to the fixture and outlive a container that a test replaces. A changed setting reaches a
// running container by being published; a changed source list is picked up by building a new
// container with start(). Delays run on a fake clock that tests advance by hand, so they can be
// checked to the millisecond.
SourceRecord source(const QString& id, const QString& name, SourceKind kind, SourceConfig config = {})
{
    SourceRecord r;
    r.id = id;
    r.name = name;
    r.type = std::move(kind);
    r.isActive = true;
    r.configValues = std::move(config);
    return r;
}

// Sets group and category to the same text, since hiding a group works on its key. The source id
// is left out here and stamped by fill().
LiveChannelEntry channel(const QString& id, const QString& name, const QString& group, std::optional<int> number = {},
                         bool adult = false)
{
    LiveChannelEntry e;
    e.id = id;
    e.name = name;
    e.groupName = group;
    e.categoryId = group;
    e.streamUrl = QUrl("http://panel.example/live/" + id + ".ts");
    e.protocol = StreamProtocol::mpegTs;
    e.channelNumber = number;
    e.isAdult = adult;
    return e;
}

// Keeps the order of the list, so comparisons check sorting as well as content.
QStringList idsOf(const QList<LiveChannelEntry>& channels)
{
    QStringList ids;
    for (const auto& c : channels)
        ids << c.id;
    return ids;
}

QCoro::Task<void> noRecompute() { co_return; }

// Clock, scheduler and preferences are each built from the ones before them, which fixes their
// order. The container is declared after them and so is destroyed first.
class LiveStateHoldersTest : public ::testing::Test {
protected:
    TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Preferences preferences{dir.file("prefs.json"), scheduler, clock};
    std::shared_ptr<LiveCatalogStore> catalog =
        std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    // The add-on source has no live channels of its own and is here to be left out of the live
    // source ids.
    SourceRecordList sources{source("a", "Panel", SourceKind::xtream(), {{"baseUrl", "http://one.example:8080"}}),
                             source("b", "Playlist", SourceKind::m3u(), {{"m3uUrl", "http://two.example/list.m3u"}}),
                             source("addons", "Add-ons", SourceKind::stremio())};
    std::unique_ptr<StateContainer> container;

    void SetUp() override
    {
        // The settings value is shared by all tests of this fixture, so what an earlier test set
        // must not carry over.
        gLiveSettings = LocalSettings{};
        // a:2 is an adult channel in an ordinary group, while a:5 sits in a group that is adult by
        // its name. Number 5 occurs once here and twice in b, once adult and once not, which the
        // number zap tests rely on.
        fill("a", {channel("a:1", "TF1", "News", 1), channel("a:2", "Hot Night", "News", 2, true),
                   channel("a:3", "Télé Star", "News", 3), channel("a:4", "Cartoons", "Kids", 4),
                   channel("a:5", "Club X", "XXX Adults", 5, true)});
        fill("b", {channel("b:1", "BBC One", "News", 1), channel("b:5", "Late Show", "Films", 5, true),
                   channel("b:6", "Movie Five", "Films", 5), channel("b:7", "Cinema", "Films")});
        // Comes after both fills, so holders of this container first read a complete catalogue.
        start();
    }

    static SourceModulesByKind panelModules()
    {
        return {
            {SourceKind::xtream(), std::make_shared<LiveKindModule>(SourceKind::xtream(), SourceModuleClass::xtream)},
            {SourceKind::m3u(), std::make_shared<LiveKindModule>(SourceKind::m3u(), SourceModuleClass::m3u)}};
    }

    // What a container here reads the catalogue, sources and settings through.
    std::vector<Override> baseOverrides(const SourceModulesByKind& modules = panelModules())
    {
        // The source overrides read the sources field when they run, so assigning it does nothing
        // to a holder already computed; a test that changes it calls start() next. The database
        // path is the file storeFavourites() writes to.
        return {
            preferencesAccess.overrideWithValue(&preferences),
            liveCatalogStoreSource.overrideWithValue(catalog),
            sourceListState.overrideWith([this](Ref&) { return readySources(sources); }),
            activeSourceRecords.overrideWith([this](Ref&) { return readySources(sources); }),
            sourceModulesByKind.overrideWithValue(modules),
            settingsState.overrideWith([] { return std::make_shared<LiveSettingsNotifier>(); }),
            userDataDatabasePath.overrideWithValue(dir.file("ostrel_sync.db")),
            syncOpQueueSource.overrideWithValue([this](SyncOp op) { return recordOp(&queued, std::move(op)); }),
        };
    }

    // Signs in on the current container only. A test that replaces the container has to call it
    // again before it uses profile data.
    void signIn()
    {
        container->notifier(accountSessionState).setSession(AccountSession{AccountUser{"acc-1", std::nullopt}});
        AccountProfile profile;
        profile.id = QStringLiteral("prof-1");
        container->notifier(activeProfileState).setState(profile);
    }

    // Favourites as the server left them, written straight into the user-data file.
    struct StoredFavourite {
        QString contentId;
        qint64 updatedSeconds;
        QString mediaType = QStringLiteral("live");
        // Rows count as already synced unless a test says otherwise.
        SyncState state = SyncState::synced;
        QString profileId = QStringLiteral("prof-1");
    };
    void storeFavourites(const QList<StoredFavourite>& favourites)
    {
        // The store makes the table on its first read.
        await(container->read(favoritesStoreState)->loadFavorites());
        // A connection of its own, which skips the store and so lets a test choose times, sync
        // states and profiles freely.
        Database db = Database::open(dir.file("ostrel_sync.db"));
        for (const StoredFavourite& f : favourites) {
            FavoriteRecord r;
            r.provider = f.mediaType;
            r.mediaType = f.mediaType;
            r.contentId = f.contentId;
            // Tests give small whole seconds and the record holds microseconds, so 3 becomes
            // 3,000,000. Only the order between rows matters to the tests.
            r.updatedAt = Micros(f.updatedSeconds * 1'000'000);
            r.syncState = f.state;
            r.snapshot.title = f.contentId;
            // The account id must be the one signIn() sets, or the rows would belong to someone
            // else.
            favoriteToRow(db, r, QStringLiteral("acc-1"), f.profileId);
        }
        // The rows went in behind the store's back, so the list holder has to be told to read
        // again.
        container->invalidateState(favoritesListState);
    }

    std::vector<SyncOp> queued;

    // Replaces the container and with it all computed state, including a sign-in. Saved
    // preferences and the catalogue remain. It also adds the add-on module that baseOverrides()
    // leaves out by default.
    void start()
    {
        SourceModulesByKind modules = panelModules();
        modules.emplace(SourceKind::stremio(),
                        std::make_shared<LiveKindModule>(SourceKind::stremio(), SourceModuleClass::addon));
        container = std::make_unique<StateContainer>(scheduler, baseOverrides(modules));
    }

    static QCoro::Task<SourceRecordList> readySources(SourceRecordList list) { co_return list; }

    // Replaces everything the source had before and does not tell a running container. Tests that
    // fill later either bump liveCatalogRevision or build a new container.
    void fill(const QString& sourceId, QList<LiveChannelEntry> channels)
    {
        for (auto& c : channels)
            c.sourceId = sourceId;
        SwapProducer<LiveChannelEntry> producer = [channels](BatchWriter<LiveChannelEntry> write) {
            return write(channels);
        };
        await(catalog->swapLiveChannels(std::move(producer), sourceId));
    }

    void setShowAdult(bool show)
    {
        gLiveSettings.showAdultContent = show;
        // Setting the shared value alone would go unnoticed by holders that are already computed;
        // publishing makes them follow.
        container->notifier(settingsState).publish(gLiveSettings);
    }

    // Waits for the holder's value, computing it if nothing has yet.
    template <typename H> auto value(const H& holder) { return await(container->future(holder)); }
};

TEST_F(LiveStateHoldersTest, GroupListAndGroupChannelsLeaveOutAdultAndHiddenOnes)
{
    // The choice is stored per source: this hides the Kids group of a.
    await(saveLiveGroupPreferences(container->read(liveGroupPreferencesStore), "a", {{"Kids", false}}, {}, false));
    EXPECT_EQ(value(liveSourceIds), (QStringList{"a", "b"})) << "add-on sources list no channels";

    const LiveGroupList list = value(liveGroupList);
    QStringList keys;
    for (const auto& g : list.groups)
        keys << g.key;
    EXPECT_EQ(keys, (QStringList{"Films", "News"})) << "Kids hidden by the user, the adult group by its name";
    // News has four channels and Films three. The count covers the shown groups whole, so the
    // adult a:2 and b:5 are in it although the channel lists leave them out.
    EXPECT_EQ(list.totalChannelCount, 7);
    EXPECT_EQ(list.hiddenAdultGroupCount, 1);
    EXPECT_EQ(list.groupSources.value("News"), (QStringList{"a", "b"}));

    // Adult channels of a group that is not adult as a whole stay out too.
    EXPECT_EQ(idsOf(value(liveChannelsOfGroupState("News"))), (QStringList{"b:1", "a:1", "a:3"}));
    // Asking for a hidden group by its key gives nothing either, not just its absence from the
    // group list.
    EXPECT_EQ(idsOf(value(liveChannelsOfGroupState("Kids"))), QStringList{});

    setShowAdult(true);
    EXPECT_EQ(idsOf(value(liveChannelsOfGroupState("News"))), (QStringList{"b:1", "a:1", "a:2", "a:3"}));
    EXPECT_TRUE(value(liveGroupList).groupSources.contains("XXX Adults"));
}

TEST_F(LiveStateHoldersTest, NumberZapHonoursTheAdultSettingAndTheSourceOrder)
{
    struct Case {
        bool showAdult;
        SourceRecordList order;
        int number;
        // With b first and adult channels hidden, 5 passes over b:5 and gives b:6. With a first, a
        // has no allowed 5, so the search moves on to b and again gives b:6. Once adult channels
        // are shown, the first source having the number wins.
        std::optional<QString> id;
    } cases[] = {
        {false, {sources[1], sources[0]}, 5, "b:6"}, // b's adult 5 comes first in its list: skipped
        {true, {sources[1], sources[0]}, 5, "b:5"},  {false, {sources[0], sources[1]}, 5, "b:6"}, // a's only 5 is adult
        {true, {sources[0], sources[1]}, 5, "a:5"},  {false, {sources[0], sources[1]}, 1, "a:1"},
        {false, {sources[1], sources[0]}, 1, "b:1"}, {false, {sources[0], sources[1]}, 99, std::nullopt},
    };
    for (const Case& c : cases) {
        // The cases hold copies of the records, so assigning sources here leaves the orders of
        // later cases intact.
        sources = c.order;
        gLiveSettings.showAdultContent = c.showAdult;
        start();
        const auto found = await(liveChannelForNumber(container.get(), c.number));
        EXPECT_EQ(found ? std::optional<QString>(found->id) : std::nullopt, c.id)
            << c.number << " adult shown " << c.showAdult << " first " << c.order[0].id.toStdString();
    }
}

TEST_F(LiveStateHoldersTest, NumberZapLeavesOutHiddenGroupsAndTakesTheFirstByName)
{
    // Zeta is written before Alpha under the same number, so a result of a:y can only come from
    // sorting by name. Club 9 is not marked adult itself; only its group's name is.
    fill("a", {channel("a:z", "Zeta", "News", 7), channel("a:y", "Alpha", "News", 7),
               channel("a:k", "Kids 8", "Kids", 8), channel("a:x", "Club 9", "XXX Adults", 9)});
    await(saveLiveGroupPreferences(container->read(liveGroupPreferencesStore), "a", {{"Kids", false}}, {}, false));
    gLiveSettings.showAdultContent = true;
    start();
    // Looks at the container at each call, so it keeps working after start() has replaced it. No
    // match becomes an empty string.
    auto idFor = [&](int number) {
        const auto found = await(liveChannelForNumber(container.get(), number));
        return found ? found->id : QString();
    };
    EXPECT_EQ(idFor(7), "a:y") << "the same digits open the same channel whatever the list order";
    EXPECT_EQ(idFor(8), "") << "a group the user hid";
    EXPECT_EQ(idFor(9), "a:x");
    gLiveSettings.showAdultContent = false;
    start();
    EXPECT_EQ(idFor(9), "") << "a group adult by its name, its channel not marked adult";
}

TEST_F(LiveStateHoldersTest, InitialChannelSkipsAnAdultLastChannel)
{
    // The last channel and the favourites belong to the signed-in profile.
    signIn();
    await(saveLastLiveChannel(container->read(lastLiveChannelStore),
                              LastLiveChannel{"a:2", "Hot Night", "News", "a", "Panel", std::nullopt, 2}));
    // Films is the first group by name. Its b:5 is adult, which leaves b:6 ahead of the unnumbered
    // b:7.
    EXPECT_EQ(value(initialLiveChannel)->id, "b:6") << "no favourite: the first group's first allowed channel";

    // A fresh container drops what was computed without favourites. The saved last channel is kept
    // in the fixture's preferences and still counts at the end of the test.
    container = std::make_unique<StateContainer>(scheduler, baseOverrides());
    signIn();
    storeFavourites({{"b:5", 3}, {"gone", 2}, {"a:4", 1}});
    EXPECT_EQ(idsOf(value(myLiveChannels)), QStringList{"a:4"}) << "newest first, adult and lost ones skipped";
    // The adult last channel is passed over, and a favourite comes ahead of the first group's
    // channel.
    EXPECT_EQ(value(initialLiveChannel)->id, "a:4");
    // The plain id set is not filtered: adult and lost favourites stay in it, unlike in
    // myLiveChannels.
    EXPECT_EQ(container->read(favoriteLiveChannelIds), (QSet<QString>{"b:5", "gone", "a:4"}));

    setShowAdult(true);
    EXPECT_EQ(value(initialLiveChannel)->id, "a:2") << "the last channel once adult channels are shown";
}

TEST_F(LiveStateHoldersTest, SearchKeepsAccentsAndShownGroupsOnly)
{
    // Films belongs to b, so its "Movie Five" must not be found by "movie".
    await(saveLiveGroupPreferences(container->read(liveGroupPreferencesStore), "b", {{"Films", false}}, {}, false));
    struct Case {
        QString text;
        QStringList ids;
    } cases[] = {
        {"télé", {"a:3"}}, {"TÉLÉ st", {"a:3"}}, {"tele", {"a:3"}}, {"movie", {}}, // its group is hidden
        {"night", {}}, // adult
        {"cart", {"a:4"}}, {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(value(liveSearchResults(c.text))), c.ids) << c.text.toStdString();
}

TEST_F(LiveStateHoldersTest, RecentChannelsFollowTheHistory)
{
    // The 25 lost entries go in first and are thus older than the four real ones; they must
    // neither appear nor take the place of a channel that exists.
    const LiveUserStateStore history = container->read(zapHistoryStore);
    for (int i = 0; i < 25; ++i)
        await(addZapHistoryEntry(history, ZapHistoryEntry{QString("gone%1").arg(i), "x", {}, {}, {}, {}, {}, {}}));
    for (const char* id : {"a:4", "a:2", "b:6", "a:1"})
        await(addZapHistoryEntry(history, ZapHistoryEntry{id, id, {}, {}, {}, {}, {}, {}}));
    // Newest first: a:1, b:6, then a:4. The adult a:2 between the last two is skipped.
    EXPECT_EQ(idsOf(value(recentLiveChannels)), (QStringList{"a:1", "b:6", "a:4"}));

    // Keeps the holder alive, so the next check sees it follow a change rather than being computed
    // from nothing.
    Subscription watching = container->listen(recentLiveChannels, [](const auto&) {});
    // The entry is written before the current channel changes, so a recomputation set off by that
    // change already finds it.
    await(addZapHistoryEntry(history, ZapHistoryEntry{"a:3", "Télé Star", {}, {}, {}, {}, {}, {}}));
    container->notifier(currentLiveChannelState)
        .setState(CurrentLiveChannel{channel("a:3", "Télé Star", "News"), std::nullopt});
    EXPECT_EQ(idsOf(value(recentLiveChannels)).first(), "a:3") << "the list follows each zap";

    // b now has BBC One alone, so b:6 leaves the recent list although its history entry remains.
    fill("b", {channel("b:1", "BBC One", "News", 1)});
    container->notifier(liveCatalogRevision).nextSequenceNumber();
    EXPECT_EQ(idsOf(value(recentLiveChannels)), (QStringList{"a:3", "a:1", "a:4"}));
}

TEST_F(LiveStateHoldersTest, GroupChannelsStayTwoMinutesAfterTheLastReader)
{
    Subscription reader = container->listen(liveChannelsOfGroupState("News"), [](const auto&) {});
    EXPECT_EQ(value(liveChannelsOfGroupState("News")).size(), 3);
    // The two minutes count from here: at 119 s the value is still held, and one second later it
    // is gone.
    reader.close();
    scheduler.advance(119s);
    EXPECT_TRUE(container->exists(liveChannelsOfGroupState("News")));
    scheduler.advance(1s);
    EXPECT_FALSE(container->exists(liveChannelsOfGroupState("News")));
}

TEST_F(LiveStateHoldersTest, GroupSummariesTellSameNamedSourcesApart)
{
    // The names differ only in case and a trailing space, and that counts as the same name.
    sources = {source("a", "Home", SourceKind::xtream(), {{"baseUrl", "http://one.example:8080"}}),
               source("b", "home ", SourceKind::m3u(), {{"m3uUrl", "http://two.example/list.m3u"}})};
    start();
    await(saveLiveGroupPreferences(container->read(liveGroupPreferencesStore), "a", {{"Kids", false}},
                                   QStringList{"Kids", "News"}, false));
    QList<LiveGroupListItem> items = await(buildLiveGroupSummaries(container.get()));
    ASSERT_EQ(items.size(), 2);
    // The detail comes from the source's address: host and port for a, the host alone for b, whose
    // address gives no port. The name itself is shown untrimmed, hence the two spaces in b's
    // label.
    EXPECT_EQ(items[0].label, "Home · one.example:8080");
    EXPECT_EQ(items[1].label, "home  · two.example");
    QStringList keys;
    for (const auto& g : items[0].groups)
        keys << g.key;
    EXPECT_EQ(keys, (QStringList{"Kids", "News"})) << "hidden groups stay, in the user's order; adult ones go";
    EXPECT_EQ(items[0].visibility, (QHash<QString, bool>{{"Kids", false}}));

    // Now both addresses give one.example:8080. A detail that is equal on both sides tells nothing
    // apart, so it is dropped from both labels.
    sources[1].configValues = {{"m3uUrl", "http://one.example:8080/x.m3u"}};
    start();
    items = await(buildLiveGroupSummaries(container.get()));
    EXPECT_EQ(items[0].label, "Home") << "equal detail labels: both keep the bare name";
    EXPECT_EQ(items[1].label, "home ");
}

TEST_F(LiveStateHoldersTest, OnScreenDisplayWithoutGuideShowsTheChannelAlone)
{
    // Nothing is playing yet, so there is no information at all, as opposed to information with
    // empty fields.
    EXPECT_EQ(await(currentLiveOsdInfo(container.get())), std::nullopt);
    int asked = 0;
    // 0 and 10000 are not shown as channel numbers, while 42 is. The rest of the display must be
    // the same for all three.
    for (int number : {0, 10000, 42}) {
        LiveChannelEntry c = channel("a:1", "[FR] TF1 HD", "FR | News HD/SD", number);
        container->notifier(currentLiveChannelState).setState(CurrentLiveChannel{c, std::nullopt});
        const auto info = await(currentLiveOsdInfo(container.get()));
        ASSERT_TRUE(info.has_value());
        // The country tag and the quality mark are taken off: "[FR] TF1 HD" gives "TF1", and "FR |
        // News HD/SD" gives "News".
        EXPECT_EQ(info->channelName, "TF1");
        EXPECT_EQ(info->group, "News");
        EXPECT_EQ(info->channelNumber, number == 42 ? std::optional<int>(42) : std::nullopt);
        EXPECT_FALSE(info->nowTitle.has_value());
    }
    EXPECT_EQ(asked, 0);
}

TEST_F(LiveStateHoldersTest, GuideMatchingRunsOnceAfterABurstOfChanges)
{
    int runs = 0;
    // Takes only the sources, the settings and the guide access, whose callback counts the runs
    // and does no matching.
    container = std::make_unique<StateContainer>(
        scheduler, std::vector<Override>{
                       sourceListState.overrideWith([this](Ref&) { return readySources(sources); }),
                       settingsState.overrideWith([] { return std::make_shared<LiveSettingsNotifier>(); }),
                       liveGuideAccess.overrideWithValue(LiveGuideAccess{{},
                                                                         [&runs]() {
                                                                             ++runs;
                                                                             return noRecompute();
                                                                         }}),
                   });
    Subscription trigger = container->listen(guideMatchRefreshTrigger, [](int) {});
    // Both inputs are awaited first, so their loading is over before the clock starts to move.
    value(sourceListState);
    value(settingsState);
    // The first run needs the 250 ms settling time and a further 2 s, so it falls due 2,250 ms
    // after the start.
    scheduler.advance(250ms);
    EXPECT_EQ(runs, 0) << "the first run waits 2 s more";
    scheduler.advance(2s);
    EXPECT_EQ(runs, 1);

    // Publishes the same settings again; waiting well past 250 ms shows that no run was scheduled.
    container->notifier(settingsState).publish(gLiveSettings);
    scheduler.advance(1s);
    EXPECT_EQ(runs, 1) << "a settings change with the same guide list does not count";

    gLiveSettings.guides = std::vector<GuideLink>{GuideLink{"usr_1", EpgGuideKind::custom, {}, {}, {}, true}};
    container->notifier(settingsState).publish(gLiveSettings);
    scheduler.advance(100ms);
    // The second change comes 100 ms into the wait and starts it afresh. After 249 ms more, 349 ms
    // have passed since the first change and still nothing has run; the next millisecond completes
    // 250 ms from the second.
    gLiveSettings.guides->push_back(GuideLink{"usr_2", EpgGuideKind::custom, {}, {}, {}, true});
    container->notifier(settingsState).publish(gLiveSettings);
    scheduler.advance(249ms);
    EXPECT_EQ(runs, 1);
    scheduler.advance(1ms);
    EXPECT_EQ(runs, 2) << "a burst gives one run, 250 ms after its last change";

    trigger.close();
    scheduler.advance(1s);
}

TEST_F(LiveStateHoldersTest, WarmupComputesTheGroupsUnlessASourceIsPlaying)
{
    // Marks b as the source in use by the main player, which must hold the warm-up back.
    container->notifier(activePlaybackSourceMap).setState({{kPlayerMainLeaseKind, "b"}});
    Subscription warmup = container->listen(liveCatalogWarmup, [](int) {});
    // Waiting for the source list gives the warm-up its input, so the absence checked next is a
    // decision and not just a late start.
    value(sourceListState);
    EXPECT_FALSE(container->exists(liveGroupList)) << "never while one of the sources plays";

    container->notifier(activePlaybackSourceMap).setState({});
    container->notifier(liveCatalogRevision).nextSequenceNumber();
    // Checked with exists() before value() is called, because value() would compute the list
    // itself and hide whether the warm-up did.
    EXPECT_TRUE(container->exists(liveGroupList)) << "started by the catalogue change";
    // Films, Kids and News; the adult group is left out.
    EXPECT_EQ(value(liveGroupList).groups.size(), 3);
}

} // namespace

namespace {

TEST_F(LiveStateHoldersTest, MyChannelsFollowTheProfilesLiveFavouritesAndTheStar)
{
    // Name and logo differ from the catalogue's a:1, so the stored snapshot shows that it is taken
    // from the channel handed to the toggle.
    LiveChannelEntry tf1 = channel("a:1", "TF1 HD", "News", 1);
    tf1.logoUrl = QUrl("http://img.example/tf1.png");
    const FavoriteTitleKey key{"live", "live", "a:1"};

    await(toggleLiveChannelFavorite(container.get(), tf1));
    EXPECT_TRUE(queued.empty()) << "without a session the star does nothing";
    // Not even the user-data file was created.
    EXPECT_FALSE(QFile::exists(dir.file("ostrel_sync.db")));
    EXPECT_FALSE(value(isFavoriteState(key)));
    EXPECT_TRUE(value(myLiveChannels).isEmpty());

    signIn();
    // 61 live favourites: the oldest (a:3, in the catalogue) is beyond the 60 looked up.
    QList<StoredFavourite> stored{{"a:3", 100}, {"b:1", 150}, {"b:6", 300}, {"a:4", 400}};
    for (int i = 0; i < 57; ++i)
        stored.append({QStringLiteral("gone-%1").arg(i), 200 + i});
    // Each of these has an id the catalogue knows and a newer time than the rest, so letting one
    // through would put it at the top of the list.
    stored.append({{"b:7", 500, QStringLiteral("movie")}, // not a channel
                   {"a:1", 600, QStringLiteral("live"), SyncState::pendingDelete}, // taken out, not yet pushed
                   {"b:7", 700, QStringLiteral("live"), SyncState::synced, QStringLiteral("prof-2")}});
    storeFavourites(stored);
    EXPECT_EQ(idsOf(value(myLiveChannels)), (QStringList{"a:4", "b:6", "b:1"}))
        << "newest first, channels gone from the catalogue skipped, 60 at most";
    // The id set has no limit of 60: it holds all 61 live favourites of this profile, and none of
    // the three extra rows.
    EXPECT_EQ(container->read(favoriteLiveChannelIds).size(), 61);
    EXPECT_FALSE(value(isFavoriteState(key)));

    // The star brings the pending deletion back, newest; a second press takes it out again.
    await(toggleLiveChannelFavorite(container.get(), tf1));
    EXPECT_TRUE(value(isFavoriteState(key)));
    // a:1 at the front pushes the others back by one, so b:1 becomes the 61st and drops out.
    // Taking a:1 away again below brings it back.
    EXPECT_EQ(idsOf(value(myLiveChannels)), (QStringList{"a:1", "a:4", "b:6"}));
    const std::optional<FavoriteRecord> row =
        await(container->read(favoritesStoreState)->findFavorite("live", "live", "a:1"));
    ASSERT_TRUE(row);
    // The former pendingDelete is replaced, so the row now waits to be pushed as a favourite.
    EXPECT_EQ(row->syncState, SyncState::pendingUpsert);
    EXPECT_EQ(row->snapshot.title, "TF1 HD");
    EXPECT_EQ(row->snapshot.provider, "live");
    EXPECT_EQ(row->snapshot.mediaType, "live");
    EXPECT_EQ(row->snapshot.posterUrl, "http://img.example/tf1.png");
    await(toggleLiveChannelFavorite(container.get(), tf1));
    EXPECT_FALSE(value(isFavoriteState(key)));
    EXPECT_EQ(idsOf(value(myLiveChannels)), (QStringList{"a:4", "b:6", "b:1"}));
    // Another profile has favourites of its own.
    await(toggleLiveChannelFavorite(container.get(), tf1));
    EXPECT_TRUE(value(isFavoriteState(key)));
    AccountProfile other;
    other.id = QStringLiteral("prof-2");
    // a:1 was just starred again for the first profile, so a false answer here comes from the
    // switch of profile and not from a missing star.
    container->notifier(activeProfileState).setState(other);
    EXPECT_FALSE(value(isFavoriteState(key)));
    EXPECT_EQ(idsOf(value(myLiveChannels)), QStringList{"b:7"});
    container->notifier(activeProfileState).setState(std::nullopt);
    EXPECT_TRUE(value(myLiveChannels).isEmpty()) << "no profile chosen";
    // One entry for each of the three presses made while signed in; the very first press queued
    // nothing. The asserted size also guards the indexing below.
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].action, SyncAction::put);
    EXPECT_EQ(queued[1].action, SyncAction::delete_);
    // The key names the favourite but not the action, so a put and a delete of the same channel
    // share one key.
    EXPECT_EQ(queued[1].coalesceKey(), "favorite|content_id=a:1|media_type=live|provider=live");
}

} // namespace

namespace {

TEST_F(LiveStateHoldersTest, AFiftyThousandChannelCatalogueKeepsItsLimitsAndFilters)
{
    // 1,000 groups are more than the SQL group filter takes: hidden and adult channels must
    // still stay out of the search. One group holds 2,500 channels, above the group cap.
    QList<LiveChannelEntry> many;
    many.reserve(50000);
    for (int i = 0; i < 50000; ++i) {
        // The first 2,500 go to "big" and the rest are spread by remainder over groups 0 to 999,
        // so a has 1,001 groups in all.
        const QString group = i < 2500 ? QStringLiteral("big") : QString::number(i % 1000);
        // Each 97th channel is adult, starting with 0, so adult channels are spread across the
        // groups.
        many.append(channel(QString("a:%1").arg(i), QString("Chan %1").arg(i), group, i + 1, i % 97 == 0));
    }
    fill("a", many);
    await(saveLiveGroupPreferences(container->read(liveGroupPreferencesStore), "a", {{"7", false}}, {}, false));
    container->notifier(liveCatalogRevision).nextSequenceNumber();

    const LiveGroupList list = value(liveGroupList);
    EXPECT_EQ(list.groups.size(), 1000 + 3 - 1) << "a's 1,000 groups and big, b's News and Films, 7 hidden";
    // Only 26 of the 2,500 are adult, so the 2,000 comes from the cap and not from the filter.
    EXPECT_EQ(value(liveChannelsOfGroupState("big")).size(), 2000);

    const QList<LiveChannelEntry> found = value(liveSearchResults("chan"));
    // Every channel of a is called "Chan" and a number, so far more than 200 match and the search
    // stops at its own limit.
    EXPECT_EQ(found.size(), 200);
    for (const LiveChannelEntry& c : found) {
        EXPECT_FALSE(c.isAdult) << c.id.toStdString();
        EXPECT_NE(c.categoryId, "7") << c.id.toStdString();
    }
    // Words match as prefixes: "3007" also finds 30070 to 30079, of shown groups; 30070 is adult.
    const QStringList seven = idsOf(value(liveSearchResults("chan 3007")));
    // 30070 to 30079 fall in groups 70 to 79, all shown. 30070 is 97 times 310 and thus adult,
    // which leaves nine.
    EXPECT_EQ(seven.size(), 9);
    EXPECT_FALSE(seven.contains("a:3007")) << "Chan 3007 sits in the hidden group 7";
    // 3008 falls in group 8, which is shown, and is not a multiple of 97, so nothing filters it
    // out.
    EXPECT_TRUE(idsOf(value(liveSearchResults("chan 3008"))).contains("a:3008"));
}

} // namespace

namespace {

// Lets the test switch profile by setting one value, without an account session.
const ValueHolder<std::optional<QString>> testProfile{"testProfile", std::nullopt};

TEST_F(LiveStateHoldersTest, SwitchingProfileShowsThatProfilesGroups)
{
    std::vector<Override> overrides = baseOverrides();
    overrides.push_back(signedInAccountId.overrideWithValue(QStringLiteral("acc")));
    // Watching, rather than reading once, makes the profile id and whatever depends on it follow
    // each change.
    overrides.push_back(currentProfileId.overrideWith([](Ref& ref) { return ref.watch(testProfile); }));
    container = std::make_unique<StateContainer>(scheduler, std::move(overrides));
    const auto groupKeys = [this] {
        QStringList keys;
        for (const auto& g : value(liveGroupList).groups)
            keys << g.key;
        return keys;
    };
    container->notifier(testProfile).setState("kid");
    // The store is read after the profile was set, so the choice is saved for "kid". Reading it
    // earlier would have picked the preferences used without a profile.
    await(saveLiveGroupPreferences(container->read(liveGroupPreferencesStore), "b", {{"Films", false}}, {}, false));
    // Only b has a Films group, so hiding it there removes it from the joined list altogether.
    EXPECT_EQ(groupKeys(), (QStringList{"Kids", "News"}));
    // The key is built from account, profile and source id, which is what keeps the profiles'
    // choices apart.
    EXPECT_TRUE(preferences.contains("live.groupPreferences.v1.acc.kid.b"));

    container->notifier(testProfile).setState("parent");
    EXPECT_EQ(groupKeys(), (QStringList{"Films", "Kids", "News"})) << "the other profile hid nothing";
    container->notifier(testProfile).setState(std::nullopt);
    EXPECT_EQ(groupKeys(), (QStringList{"Films", "Kids", "News"})) << "no profile: the unscoped preferences";
    // Going back shows that the choice was kept while other profiles were active.
    container->notifier(testProfile).setState("kid");
    EXPECT_EQ(groupKeys(), (QStringList{"Kids", "News"}));
}

} // namespace
