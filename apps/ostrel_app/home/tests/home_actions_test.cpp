// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// A film of the user's sources started from the home against the fake makers' server: its lease,
// the player, the streams queued for another title, and the dialog when the account plays on
// another device.

#include "home/home_actions.h"

#include "addons/stream_discovery.h"
#include "addons/tests/fake_stream_discovery_environment.h"
#include "sources/source_modules.h"

#include "core/app_language.h"
#include "core/run_detached.h"
#include "design_context.h"
#include "launcher/player_launcher.h"
#include "playback/current_playback.h"
#include "playback/playback_leases.h"
#include "shell/tests/sessions_test_support.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"
#include "storage/source_search_index_store.h"
#include "support/qml_harness.h"
#include "support/ready_task.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QTimeZone>

using namespace ostrel;

namespace {

// Starts films through the two home actions, one for a title of a local source and one for a
// featured title, and checks which way each went. The fixture indexes a single film, signs in, and
// replaces navigation with counters and lists, so a test opens a title and then reads the player
// count, the opened pages and the container's playback state. Both actions reach the same indexed
// film: the local one by its id, the featured one from a title under a different id. The user
// agent set here must come back in the headers of the local film's playback request.
SourceFetchOptions agentOptions()
{
    SourceFetchOptions options;
    options.userAgent = QStringLiteral("Ostrel-Test");
    return options;
}

// The container, the index and the recorded results of one test; the callbacks capture this
// object, so it must stay in place while they can run.
struct LocalFilmRun {
    LocalFilmRun()
        : store(std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(dir.path())))
        , run({sourceSearchIndexStoreSource.overrideWithValue(store),
               sourceFetchOptionsHolder.overrideWith([](Ref&) { return test::readyValue(agentOptions()); }),
               sourceRecordsStoreHolder.overrideWithValue(std::shared_ptr<SourceRecordsStore>()),
               // The featured film's streams are looked for in the index of one playlist.
               streamDiscoveryEnvironment.overrideWith(
                   [this](Ref& ref) -> std::shared_ptr<const StreamDiscoveryEnvironment> {
                       // The playlist's id has to equal the film's sourceId below, since that id
                       // ties the indexed entry to its source.
                       SourceRecord playlist;
                       playlist.id = QStringLiteral("src-x");
                       playlist.name = QStringLiteral("Films");
                       playlist.type = SourceKind::m3u();
                       playlist.isActive = true;
                       auto env = std::make_shared<test::FakeStreamDiscoveryEnvironment>();
                       env->sourceList = {playlist};
                       // The same store that the local action reads, so one indexed film serves
                       // both tests.
                       env->searchIndex = store;
                       env->sourceModules = sourceModulesByKindOf(buildIptvSourceModules(nullptr));
                       env->errorReporter = &appServicesOf(ref).reporter;
                       return env;
                   }),
               playbackUsageSource.overrideWith([this](Ref&) {
                   PlaybackUsage usage;
                   usage.trackUsage = [this](const AnalyticsEvent& event) { events << event; };
                   return usage;
               })})
    {
        CatalogEntry film;
        film.id = QStringLiteral("src-x:vod:7");
        film.sourceId = QStringLiteral("src-x");
        film.mediaKind = MediaKind::movie;
        // The prefix and the year are there on purpose: the request's title must not start with
        // "FR", and the featured film is asked for as plain "The Local Film".
        film.title = QStringLiteral("FR | The Local Film (2019)");
        film.normalizedTitle = film.title.toLower();
        film.searchTextNormalized = film.normalizedTitle;
        film.streamUrl = QStringLiteral("http://127.0.0.1:9/movie/u/p/7.mp4");
        film.lastIndexedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        SwapProducer<CatalogEntry> producer = [film](BatchWriter<CatalogEntry> write) {
            return write(QList<CatalogEntry>{film});
        };
        // The film must be in the index before a test opens anything, or the lookup would miss it
        // and open the details page instead.
        test::waitFor(store->swapSourceSearchEntries(std::move(producer), QStringLiteral("src-x")),
                      std::chrono::seconds(60));
        run.server.serveLeases();
        run.signInWithProfile();
        run.container->attach(harness.engine());
        // The scene shares the run's clock and scheduler, so time moved on by a test is the same
        // for both.
        DesignContext::of(&harness.engine())->useTime(run.clock, run.scheduler);
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
        navigation.openPlayer = [this] { ++playerOpens; };
        navigation.openDetails = [this](const CatalogItem& item) { detailsOpened << item.id; };
        // The dialog stays open until a key closes it, so it runs detached and only marks
        // failureClosed at its end; waiting here would block the test before it could send that
        // key.
        navigation.showFailure = [this](std::exception_ptr error) {
            runDetached(run.reporter, QStringLiteral("test: failure"),
                        test::markWhenDone(showPlaybackFailure(run.container.get(), std::move(error)), &failureClosed));
        };
    }
    // The body runs before the members are destroyed, so the database is closed while its
    // temporary folder still exists.
    ~LocalFilmRun() { test::waitFor(store->closeStoreDatabase()); }

    // Returns once the action has finished, so its results can be read at once. The title is the
    // same for each call; only the id decides whether the index holds the film.
    void open(const QString& id)
    {
        CatalogItem item;
        item.id = id;
        item.title = QStringLiteral("The Local Film");
        item.source = QStringLiteral("local");
        item.mediaType = QStringLiteral("movie");
        test::waitFor(openLocalHomeEntry(run.container.get(), item, QStringLiteral("home_local"), navigation));
    }
    QQuickItem* find(const char* name) { return harness.find<QQuickItem>(QString::fromLatin1(name)); }

    // The order of the members matters: the store is made from the folder's path, and the
    // container's overrides use the store and the events, so these come first and are destroyed
    // last.
    test::TempDir dir;
    std::shared_ptr<SourceSearchIndexStore> store;
    QList<AnalyticsEvent> events;
    test::SessionsRun run;
    test::QmlHarness harness;
    HomeNavigation navigation;
    int playerOpens = 0;
    QStringList detailsOpened;
    bool failureClosed = false;
};

} // namespace

// Three openings in one run share its state: the first is refused, the second plays after the
// other device's lease has run out, and the third asks for an id that is not indexed.
TEST(HomeActions, ALocalFilmRefusedByAnotherDeviceSaysWhyAndAGoodStartDropsTheOtherTitlesStreams)
{
    LocalFilmRun f;
    // The scene holds nothing but the modal layer, so the items found by name below belong to the
    // dialog.
    ASSERT_TRUE(f.harness.loadData(R"(
        import QtQuick
        import Ostrel.Playback
        Item { ModalRouteLayer { anchors.fill: parent } })",
                                   {}, QSize(1280, 720)))
        << f.harness.errors().toStdString();

    // Thirty seconds is shorter than the minute the clock is moved on further down, so the foreign
    // lease has expired by the second opening.
    f.run.server.setLeaseTimeToLive(std::chrono::seconds(30));
    f.run.server.setDeviceName(QStringLiteral("living-room"), QStringLiteral("Salon TV"));
    f.run.server.addForeignLease(QStringLiteral("living-room"), QStringLiteral("Kids"));
    f.open(QStringLiteral("local:src-x:vod:7"));
    EXPECT_EQ(f.playerOpens, 0);
    // A refused start must not leave a request behind as the current playback.
    EXPECT_EQ(f.run.container->read(currentPlaybackState), std::nullopt);
    ASSERT_FALSE(f.events.isEmpty());
    EXPECT_EQ(f.events.last(), (AnalyticsEvent{"playback", "fail", QStringLiteral("bootstrap:PLAYBACK_CONFLICT"), {}}));
    // Asserted rather than expected, because first() needs a list that is not empty.
    ASSERT_EQ(f.run.reporter.appReports.size(), 1);
    EXPECT_EQ(f.run.reporter.appReports.first().message.value_or(QString()), "Movie playback bootstrap failed");
    EXPECT_EQ(f.run.reporter.appReports.first().tags.value("content_provider"), "local");

    // The dialog names the other device and closes by its own button.
    ASSERT_TRUE(test::waitUntil([&] { return f.find("playback:failure-title") != nullptr; }));
    f.harness.settle(150);
    EXPECT_TRUE(f.find("playback:failure-title")->property("text").toString().contains("Salon TV"));
    EXPECT_TRUE(f.find("playback:failure-message")->property("text").toString().contains("Kids"));
    const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR "/home_actions");
    QDir().mkpath(folder);
    f.harness.savePng(folder + QStringLiteral("/conflict_dialog.png"));
    // No item is given the focus beforehand, so the dialog has to have put it on its button
    // itself.
    f.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return f.failureClosed; }));

    // The other device stops: the film plays, and the streams queued for another title are gone.
    f.run.clock.advance(std::chrono::minutes(1));
    PlaybackCandidate other;
    other.candidateId = QStringLiteral("other-title");
    // Seeded with a stream of another title, so that the empty list checked after the start shows
    // it was cleared.
    f.run.container->notifier(playbackAlternatives).setState({other});
    f.open(QStringLiteral("local:src-x:vod:7"));
    // The refused opening left the count at 0, so this 1 comes from the second one.
    EXPECT_EQ(f.playerOpens, 1);
    const std::optional<PlaybackRequest> current = f.run.container->read(currentPlaybackState);
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->title.startsWith("FR")) << current->title.toStdString();
    EXPECT_EQ(current->headers.value("User-Agent"), "Ostrel-Test");
    EXPECT_TRUE(f.run.container->read(playbackAlternatives).isEmpty());

    // A title the index does not hold opens its page.
    f.open(QStringLiteral("local:src-x:vod:404"));
    // The page gets the id whole, with its "local:" prefix.
    EXPECT_EQ(f.detailsOpened, QStringList{"local:src-x:vod:404"});
}

// The count and the list of opened pages carry over from the first film to the second, so the
// later checks compare with what the first one left.
TEST(HomeActions, TheFeaturedFilmPlaysItsBestStreamAndOneWithoutAStreamOpensItsPage)
{
    LocalFilmRun f;
    // The ids passed in are not those of the index, where the film is "src-x:vod:7", so the stream
    // has to be found through the title.
    const auto play = [&](const QString& id, const QString& title) {
        CatalogItem item;
        item.id = id;
        item.title = title;
        item.source = QStringLiteral("tmdb");
        item.mediaType = QStringLiteral("movie");
        test::waitFor(playBillboardItem(f.run.container.get(), item, f.navigation), std::chrono::seconds(20));
    };
    play(QStringLiteral("movie:7001"), QStringLiteral("The Local Film"));
    EXPECT_EQ(f.playerOpens, 1);
    const std::optional<PlaybackRequest> current = f.run.container->read(currentPlaybackState);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->url, "http://127.0.0.1:9/movie/u/p/7.mp4");
    // The request carries the title of the featured item, not the longer one stored in the index.
    EXPECT_EQ(current->title, "The Local Film");
    ASSERT_TRUE(current->progressKey);
    // Progress is kept under the featured title's id, not under the id of the stream that plays
    // it.
    EXPECT_EQ(current->progressKey->contentId, "movie:7001");
    // The busy mark must be gone once the start is over.
    EXPECT_TRUE(f.run.container->read(playbackBusyId).isEmpty());
    EXPECT_TRUE(f.detailsOpened.isEmpty());

    play(QStringLiteral("movie:7002"), QStringLiteral("Nowhere To Be Found"));
    // Still 1 from the first film: without a stream the player is not opened again, and the
    // details page takes its place.
    EXPECT_EQ(f.playerOpens, 1);
    EXPECT_EQ(f.detailsOpened, QStringList{"movie:7002"});
}
