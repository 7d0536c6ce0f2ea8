// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "episodes/episode_metadata.h"
#include "titles_state/metadata_holders.h"

#include "account/api_client.h"
#include "account/secure_session_store.h"
#include "account/session_sources.h"
#include "clock/fake_clock.h"
#include "core/app_services.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "settings/app_language_state.h"
#include "sources/source_state.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "titles/tmdb_demo_client.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Runs the title metadata holders against a fake HTTP server and checks which requests go out,
// what the holders then hold and what is logged. MetadataRun builds the whole chain for one run:
// an API client pointed at the fake server, the services made from it, and a container that reads
// its app language from testLanguage. A test listens to a member, spins until it has stopped
// loading, then compares the value and the sorted request targets. Setting testLanguage in a
// running container stands for the user changing the language.
inline const ValueHolder<OstrelLocale> testLanguage{"testLanguage", OstrelLocale::fr};

// Carries no IMDb id, so the id a test finds in the loaded details has to come from the separate
// external_ids answer.
const char* kSeries = R"({"name": "Le Trône de fer", "seasons": [
    {"season_number": 1, "episode_count": 10}, {"season_number": 2, "episode_count": 8}]})";
// Episode 2 stands before episode 1, and episode 1 has no air date: the layout test expects them
// as 1 then 2, with the date empty for the first.
const char* kSeasonThree = R"({"season_number": 3, "episodes": [
    {"episode_number": 2, "name": "Deux", "air_date": "2013-04-07"}, {"episode_number": 1, "name": "Un"}]})";

// The run's services over a fake makers' server; the metadata goes to the account server's
// address, which is the only one configured.
struct MetadataRun {
    // The steps build on each other: the client needs the server's address, the services take the
    // client and its HTTP client, and the container takes the services.
    explicit MetadataRun(bool demo = false)
        : preferences(dir.file(QStringLiteral("preferences.json")))
    {
        ApiClientOptions options;
        options.baseAddress = QString::fromLatin1(server.origin()) + QLatin1Char('/');
        options.httpClient = std::make_shared<HttpClient>(clock, scheduler);
        options.sessionStore = std::make_shared<SecureSessionStore>(std::make_shared<MemorySecureStore>(), reporter);
        client = std::shared_ptr<ApiClient>(initApiClient(reporter, std::move(options)));
        // Passing the client's own HTTP client on means that metadata requests and account
        // requests share one client, and so reach the same fake server.
        services = std::make_unique<AppServices>(
            AppServices{preferences, clock, scheduler, reporter, client->sharedHttpClient(), nullptr, client, nullptr});
        // The language override watches testLanguage instead of holding a fixed value, so a later
        // setState reaches every holder that depends on the language. Demo mode is fixed for the
        // life of the container.
        container = std::make_unique<StateContainer>(
            scheduler,
            std::vector<Override>{appLanguageState.overrideWith([](Ref& ref) { return ref.watch(testLanguage); }),
                                  demoModeFlag.overrideWithValue(demo)},
            FailureObserver{}, ContainerServices::of(*services));
        // Routes are registered by path alone and still answer when a query such as
        // ?language=fr-FR follows. A season without a route, such as 9 or 7 below, ends as
        // HTTP_404.
        server.route("GET", "/tmdb/tv/1399", FakeResponse::json(kSeries));
        server.route("GET", "/tmdb/tv/1399/credits", FakeResponse::json("{}"));
        server.route("GET", "/tmdb/tv/1399/external_ids", FakeResponse::json(R"({"imdb_id": "tt0944947"})"));
        server.route("GET", "/tmdb/tv/1399/season/3", FakeResponse::json(kSeasonThree));
    }
    // The container goes first, while the services, the client and the server that its holders
    // work with are still alive.
    ~MetadataRun() { container.reset(); }

    // The requests of one load may arrive in any order, so they are sorted before comparing. The
    // bare title comes last because '/' sorts before '?': /tv/1399/credits, /tv/1399/external_ids,
    // /tv/1399?language.
    QStringList targets() const
    {
        QStringList out;
        for (const RecordedRequest& request : server.requests())
            out << QString::fromLatin1(request.target);
        out.sort();
        return out;
    }
    // True once the member has stopped loading, whether it holds a value or an error, so callers
    // still have to look at which one it is. False means that the wait ran out.
    template <typename Member> bool loaded(const Member& member)
    {
        return spinUntil([&] { return !container->read(member).isLoading(); });
    }

    // The order of these members matters: the scheduler is built on the clock and the preferences
    // on a file in the directory. The log capture comes first, so it is there before the others
    // are built and outlives them.
    LogCapture log;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    TempDir dir;
    Preferences preferences;
    RecordingReporter reporter;
    FakeHttpServer server;
    std::shared_ptr<ApiClient> client;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<StateContainer> container;
};

} // namespace

TEST(MetadataHolders, WatchersShareOneLoadAndALanguageChangeReloadsInTheNewLanguage)
{
    MetadataRun run;
    const auto series = seriesDetailsState({QStringLiteral("tv:1399"), QStringLiteral("tmdb")});
    // Both subscriptions stay alive to the end of the test. The member is released once nobody
    // watches it, and a later read would then start a fresh load.
    Subscription first = run.container->listen(series, [](const AsyncValue<SeriesDetails>&) {});
    Subscription second = run.container->listen(series, [](const AsyncValue<SeriesDetails>&) {});
    ASSERT_TRUE(run.loaded(series));
    EXPECT_EQ(run.container->read(series).value().title, "Le Trône de fer");
    EXPECT_EQ(run.container->read(series).value().imdbId, "tt0944947");
    // One load is three requests, so two watchers with a load each would have shown six. The
    // external ids are asked for without a language.
    EXPECT_EQ(run.targets(), (QStringList{"/tmdb/tv/1399/credits?language=fr-FR", "/tmdb/tv/1399/external_ids",
                                          "/tmdb/tv/1399?language=fr-FR"}));

    // Cleared so that the next comparison sees the requests of the reload alone.
    run.server.clearRequests();
    run.container->notifier(testLanguage).setState(OstrelLocale::en);
    // Not loading was already true before the change, so loaded() could pass on the French value.
    // Waiting for the three new requests first ties the check to the reload.
    ASSERT_TRUE(run.server.waitForRequests(3));
    ASSERT_TRUE(run.loaded(series));
    EXPECT_EQ(run.targets(), (QStringList{"/tmdb/tv/1399/credits?language=en-US", "/tmdb/tv/1399/external_ids",
                                          "/tmdb/tv/1399?language=en-US"}));

    // A season that fails is the member's error; nothing is reported for it.
    const auto missing = seasonDetailsState({QStringLiteral("tv:1399"), QStringLiteral("tmdb"), 9});
    // The series key is untouched by this: a season is a member of its own, with its own error.
    Subscription third = run.container->listen(missing, [](const AsyncValue<SeasonDetails>&) {});
    ASSERT_TRUE(run.loaded(missing));
    EXPECT_EQ(run.container->read(missing).errorMessage(), "HTTP_404");
    EXPECT_TRUE(run.reporter.reports.empty());

    // In demo mode the details come from the demo client: no external ids, through the proxy
    // while the build carries no token.
    if (!tmdbDemoBuildSettings(QString()).bearerToken.isEmpty())
        GTEST_SKIP() << "this build asks TMDB itself in demo mode";
    // A second run with its own server and container. The member in series names what to load and
    // is not tied to the first container, so it can be used again here.
    MetadataRun demo(true);
    Subscription watching = demo.container->listen(series, [](const AsyncValue<SeriesDetails>&) {});
    ASSERT_TRUE(demo.loaded(series));
    // The fake server would answer external_ids here as well; the id is missing because demo mode
    // does not ask for it, as the two targets below show.
    EXPECT_EQ(demo.container->read(series).value().imdbId, std::nullopt);
    EXPECT_EQ(demo.targets(), (QStringList{"/tmdb/tv/1399/credits?language=fr-FR", "/tmdb/tv/1399?language=fr-FR"}));
}

TEST(MetadataHolders, TheSeasonLayoutNumbersEpisodesOnlyForAddOnsAndNeverFails)
{
    // Filled in by hand, so the step needs no series request and the expected targets hold the
    // season at most. The episode counts 10, 8 and 6 are what the absolute numbers are worked out
    // from.
    SeriesDetails series;
    series.imdbId = QStringLiteral("tt0944947");
    series.seasons = {{1, {}, 10}, {2, {}, 8}, {3, {}, 6}};
    struct Case {
        const char* name;
        int season;
        bool addOns;
        SeasonLayout expected;
        QStringList requests;
        bool logged;
    };
    // Seasons 1 and 2 hold 10 + 8 = 18 episodes, so episodes 1 and 2 of season 3 become 19 and 20.
    // Without add-ons no request is made, yet the IMDb id is still handed over; a season that
    // fails keeps the id too and loses only the numbers.
    const QList<Case> cases = {
        {"playlist and panel sources only", 3, false, {"tt0944947", {}}, {}, false},
        {"with an add-on source",
         3,
         true,
         {"tt0944947", {{1, 19, std::nullopt}, {2, 20, "2013-04-07"}}},
         {"/tmdb/tv/1399/season/3?language=fr-FR"},
         false},
        {"a season the server does not know",
         7,
         true,
         {"tt0944947", {}},
         {"/tmdb/tv/1399/season/7?language=fr-FR"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case, so the requests and log lines compared below belong to that
        // case alone.
        MetadataRun run;
        const SeasonLayout layout =
            test::waitFor(seasonLayoutStep(run.container.get(), series, QStringLiteral("tv:1399"), c.season, c.addOns));
        EXPECT_EQ(layout, c.expected);
        EXPECT_EQ(run.targets(), c.requests);
        EXPECT_EQ(run.log.contains("[Ostrel][titles_state] season layout fetch failed: HTTP_404"), c.logged)
            << run.log.lines().join('\n').toStdString();
    }
}

TEST(MetadataHolders, AliasQueriesOfAnyCatalogueShareOneMemberAndEpisodeTitlesComeFromTheSeason)
{
    MetadataRun run;
    run.server.route("GET", "/tmdb/tv/1399/alternative_titles",
                     FakeResponse::json(R"({"results": [{"title": "Game of Thrones"}]})"));
    run.server.route("GET", "/tmdb/tv/1399/translations",
                     FakeResponse::json(R"({"translations": [{"data": {"name": "Juego de tronos"}}]})"));
    // The two keys differ in the catalogue alone, which the comparison of TitleAliasQuery leaves
    // out, so the family finds one member for both.
    const auto tmdb = titleAliasesState({QStringLiteral("tv:1399"), QStringLiteral("tmdb"), QStringLiteral("tv")});
    const auto other = titleAliasesState({QStringLiteral("tv:1399"), QStringLiteral("other"), QStringLiteral("tv")});
    Subscription a = run.container->listen(tmdb, [](const AsyncValue<QStringList>&) {});
    Subscription b = run.container->listen(other, [](const AsyncValue<QStringList>&) {});
    ASSERT_TRUE(run.loaded(other));
    EXPECT_EQ(run.container->read(other).value(), (QStringList{"Game of Thrones", "Juego de tronos"}));
    // One request for the alternative titles and one for the translations. Two separate members
    // would have made four.
    EXPECT_EQ(run.server.requestCount(), 2);

    // The player's episode title and still, through the same client, kept for the next ask.
    const std::shared_ptr<EpisodeMetadata> metadata = run.container->read(episodeMetadataSource);
    // Season 3, episode 2: the entry that comes first in the fake season, so it has to be found by
    // its number and not by its position.
    const WatchProgressKey episode{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("tv:1399"), 3, 2};
    const auto found = test::waitFor(episodeTitleAndStillOf(metadata, episode, QStringLiteral("en")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, "Deux");
    // The season gives this episode no still. The pair is present with an empty second half,
    // unlike the missing episode below, which gives no pair at all.
    EXPECT_EQ(found->second, std::nullopt);
    WatchProgressKey absent = episode;
    // Season 3 has no episode 5. The answer comes from the season already fetched, so the request
    // count below stays at 1.
    absent.episodeNumber = 5;
    EXPECT_EQ(test::waitFor(episodeTitleAndStillOf(metadata, absent, QStringLiteral("en"))), std::nullopt);
    EXPECT_EQ(run.server.requestCount("/tmdb/tv/1399/season/3"), 1);
    // The language handed to the call decides here, not the app language, which is still French in
    // this run.
    EXPECT_EQ(run.server.lastRequest().queryValue("language"), "en-US");
}
