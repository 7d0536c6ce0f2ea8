// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/addon_stream.h"
#include "addons/candidate_ranking.h"
#include "addons/stream_discovery.h"
#include "addons/tests/fake_stream_discovery_environment.h"
#include "episodes/episode_streams.h"
#include "episodes/tests/fake_episode_resolution_environment.h"
#include "sources/source_modules.h"
#include "sources/stremio/stremio_source_module.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/log_capture.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace std::chrono_literals;
using ostrel::test::FakeHttpServer;
using ostrel::test::FakeResponse;

namespace {

// Runs episode discovery and tryResolveEp against a fake panel and a fake add-on server, with a
// search index in a temporary directory. The index starts with one series row for each of two
// panel sources and no episodes, so the first discovery has to fetch them. Tests either collect
// the discovery steps through discover, or run the whole resolution through resolve, which passes
// through the state container. Both paths share env, so its sources and lookups must be set before
// either is called.
constexpr qint64 kSeriesId = 300001; // the fake panel's first series

// Coroutines as free functions: lambda coroutines can lose their parameters.
QCoro::Task<QList<PlaybackCandidate>> addonStreams(SourceRecord source, AddonEpisodeAsk ask)
{
    // The ask's user agent and timeout are carried over; the rest of the context keeps its
    // defaults.
    SourceRequestContext context;
    context.userAgent = ask.userAgent;
    context.timeout = ask.timeout;
    QCoro::Task<QList<PlaybackCandidate>> asking = fetchAddonEpisodeCandidates(
        source.configValues, AddonEpisodeTarget{ask.title, ask.season, ask.episode, ask.imdbId, ask.layout}, context);
    co_return co_await std::move(asking);
}

// Criteria, language and settings are fixed here, so the order a test expects depends on the
// candidates and the source records alone.
QCoro::Task<RankedCandidates> ranked(QList<PlaybackCandidate> candidates, SourceRecordList sources)
{
    co_return rankCandidates(candidates, {}, u"en"_qs, LocalSettings{}, sources, std::nullopt);
}

// An Xtream panel whose series is known to the index by its TMDB id but whose episodes are not
// indexed yet, and an add-on that offers the same episode by IMDb id.
class EpisodeDiscovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        xtream.id = u"xt"_qs;
        xtream.name = u"Panel"_qs;
        xtream.type = SourceKind::xtream();
        xtream.isActive = true;
        xtream.configValues = panel.config();
        // The mirror shares the panel's config, so both sources reach the same fake server and
        // offer the same episode numbers. Only id, name and sort order tell them apart.
        mirror = xtream;
        mirror.id = u"xt2"_qs;
        mirror.name = u"Mirror"_qs;
        mirror.sortOrder = 1;
        addon.id = u"addon"_qs;
        addon.name = u"Addon"_qs;
        addon.type = SourceKind::stremio();
        addon.isActive = true;
        addon.sortOrder = 2;
        addon.configValues = {{u"baseUrl"_qs, QString::fromLatin1(addonServer.origin())}};
        sources = {xtream, mirror, addon};

        CatalogEntry series;
        series.id = u"xt:series:300001"_qs;
        series.sourceId = xtream.id;
        series.mediaKind = MediaKind::series;
        series.title = u"Ostrel Show"_qs;
        series.normalizedTitle = u"ostrel show"_qs;
        series.searchTextNormalized = u"ostrel show"_qs;
        // The same number as in the content id tv:1399 that the tests ask with, which is why the
        // panel's match is expected to be tmdbExact.
        series.tmdbId = u"1399"_qs;
        series.seriesId = kSeriesId;
        series.lastIndexedAt = QDateTime::currentDateTimeUtc();
        // Just the series row is written. Adding episode rows here would take away the on-demand
        // fetch that the first test counts.
        test::waitFor(index->writeEpisodeEntries(xtream.id, {series}));
        // The entry is reused for the mirror with a new row id and source id; the series number
        // stays, as both sources read one panel.
        series.id = u"xt2:series:300001"_qs;
        series.sourceId = mirror.id;
        test::waitFor(index->writeEpisodeEntries(mirror.id, {series}));

        // The path holds IMDb id, season and episode, and S1E2 is the one episode routed, so the
        // add-on has no stream for S1E3 or S9E9.
        addonServer.route("GET", u"/stream/series/tt0944947:1:2.json"_qs,
                          FakeResponse::json(R"({"streams":[{"url":"http://cdn.example/s1e2.mp4","name":"Addon",)"
                                             R"("title":"1080p 1.5 GB"}]})"));

        env->sourceList = sources;
        env->searchIndex = index;
        env->sourceModules = sourceModulesByKindOf({xtreamModule, std::make_shared<StremioSourceModule>()});
        // Gives discovery the IMDb id that the add-on's route is built on; the index rows carry
        // only the TMDB id.
        env->series = SeriesLookup{u"tt0944947"_qs, {}};
        env->xtreamEpisodes = [this](SourceRecord source, qint64 seriesId, QString name,
                                     std::optional<QString> externalId) {
            return fetchXtreamSeriesEpisodes(*xtreamModule, source.configValues, SourceFetchOptions{}, source.id,
                                             seriesId, name, externalId);
        };
        // A plain lambda that hands its arguments to a coroutine function, whose frame then owns
        // them.
        env->addonEpisodes = [](SourceRecord source, AddonEpisodeAsk ask) {
            return addonStreams(std::move(source), std::move(ask));
        };
        env->errorReporter = &reporter;
    }

    // The callback appends to a local by reference, which holds because waitFor returns only once
    // the discovery has ended.
    QList<StreamDiscoveryResult> discover(int season, int episode)
    {
        QList<StreamDiscoveryResult> steps;
        test::waitFor(discoverEpisodeStreams(env, {u"tv:1399"_qs, u"Ostrel Show"_qs, season, episode, QString()},
                                             [&](StreamDiscoveryResult step) { steps.append(step); }));
        return steps;
    }

    // Resolution as the launcher runs it, through the app's keyed discovery.
    std::optional<PlaybackRequest> resolve(int season, int episode)
    {
        auto r = std::make_shared<test::FakeEpisodeResolutionEnvironment>();
        // Asks through the container, whose override supplies env, instead of calling
        // discoverEpisodeStreams directly as discover does.
        r->discovery = [this](EpisodeStreamQuery query, Millis limit) {
            return awaitCompleteDiscovery(&container, std::move(query), limit);
        };
        r->ranking = [this](QList<PlaybackCandidate> candidates) { return ranked(std::move(candidates), sources); };
        // Only S1E2 has a stored position, so a start of 90 seconds shows that the key was built
        // from the wanted episode and not from S1E1, which is playing.
        r->positions = {{WatchProgressKey{u"tmdb"_qs, u"episode"_qs, u"tv:1399"_qs, 1, 2}, 90s}};
        r->texts = EpisodeTexts{u"The Second"_qs, u"Things happen."_qs};
        // Kept on the fixture so that a test can read the remembered alternatives after the call.
        resolution = r;
        PlaybackRequest playing;
        playing.title = u"Ostrel Show"_qs;
        playing.progressKey = WatchProgressKey{u"tmdb"_qs, u"episode"_qs, u"tv:1399"_qs, 1, 1};
        playing.snapshot = ContentSnapshot{u"Ostrel Show"_qs, u"tmdb"_qs, u"tv"_qs};
        // Names the panel as the previous source, which puts its stream ahead of the add-on's and
        // the mirror's.
        playing.sourceId = xtream.id;
        return test::waitFor(tryResolveEp(r, playing, season, episode));
    }

    // Members are built in the order they are declared, and some need earlier ones: index takes
    // its path from dir, and panel is built on panelServer. Keep that order when adding members.
    test::TempDir dir;
    FakeHttpServer panelServer;
    test::FakeXtreamPanel panel{panelServer};
    FakeHttpServer addonServer;
    std::shared_ptr<SourceSearchIndexStore> index =
        std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(dir.path()));
    std::shared_ptr<XtreamSourceModule> xtreamModule = std::make_shared<XtreamSourceModule>();
    test::RecordingReporter reporter;
    SourceRecord xtream;
    SourceRecord mirror;
    SourceRecord addon;
    SourceRecordList sources;
    std::shared_ptr<test::FakeStreamDiscoveryEnvironment> env =
        std::make_shared<test::FakeStreamDiscoveryEnvironment>();
    // Declared after env and so destroyed before it. The override reads env when it is called, so
    // it sees what SetUp has put there.
    StateContainer container{Scheduler::system(),
                             {streamDiscoveryEnvironment.overrideWith(
                                 [this](Ref&) -> std::shared_ptr<const StreamDiscoveryEnvironment> { return env; })}};
    std::shared_ptr<test::FakeEpisodeResolutionEnvironment> resolution;
};

} // namespace

TEST_F(EpisodeDiscovery, IndexesThePanelsEpisodesOnDemandAndYieldsEachPhase)
{
    const QList<StreamDiscoveryResult> steps = discover(1, 2);
    // One step before anything has answered, one with the index's groups and one with the
    // add-on's.
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].pendingSourceNames, (QStringList{u"Panel"_qs, u"Mirror"_qs, u"Addon"_qs}));
    EXPECT_EQ(steps[0].sourcesAsked, 3);
    EXPECT_EQ(steps[0].sourcesAnswered, 0);
    EXPECT_FALSE(steps[0].complete);
    // Both panel sources answer in the same step, so the count goes from 0 to 2 and only the
    // add-on is left pending.
    EXPECT_EQ(steps[1].groups.size(), 2);
    EXPECT_EQ(steps[1].sourcesAnswered, 2);
    EXPECT_EQ(steps[1].pendingSourceNames, QStringList{u"Addon"_qs});
    EXPECT_FALSE(steps[1].complete);
    const StreamDiscoveryResult& last = steps[2];
    EXPECT_TRUE(last.complete);
    EXPECT_EQ(last.sourcesAnswered, 3);
    EXPECT_TRUE(last.pendingSourceNames.isEmpty());
    ASSERT_EQ(last.groups.size(), 3);
    // The index's groups first, equal on every default rule and so by source name; then the
    // add-on's, found by the series' IMDb id.
    EXPECT_EQ(last.groups[0].sourceName, u"Mirror"_qs);
    EXPECT_EQ(last.groups[1].sourceName, u"Panel"_qs);
    EXPECT_EQ(last.groups[2].sourceName, u"Addon"_qs);
    // On an empty list value(0) gives a default candidate, so a missing stream fails the
    // expectations below instead of reading out of range.
    const PlaybackCandidate& stream = last.groups[2].candidates.value(0);
    EXPECT_EQ(stream.candidateId, u"stremio:"_qs + QString::fromLatin1(addonServer.origin()) + u":0"_qs);
    EXPECT_EQ(stream.sourceId, addon.id);
    EXPECT_EQ(stream.streamUri, u"http://cdn.example/s1e2.mp4"_qs);

    const PlaybackCandidate& episode = last.groups[1].candidates.value(0);
    // The id is made of the source id and the panel's episode number, so the mirror's stream of
    // the same episode is xtream_episode_xt2_400102.
    EXPECT_EQ(episode.candidateId, u"xtream_episode_xt_400102"_qs);
    EXPECT_EQ(episode.matchKind, PlaybackMatchKind::tmdbExact);
    EXPECT_EQ(episode.confidence, 0.99);
    EXPECT_TRUE(episode.streamUri.endsWith(u"/series/alice/s3cret/400102.mp4"_qs)) << qPrintable(episode.streamUri);
    EXPECT_EQ(episode.headers.value(u"User-Agent"_qs), kDefaultUserAgent);
    ASSERT_EQ(episode.followingEpisodes.size(), 1); // the rest of season 1
    EXPECT_EQ(episode.followingEpisodes[0].episodeNumber, 3);

    // Indexed once: the next discovery finds the episodes in the index.
    const int fetched = panel.requestCount(u"get_series_info"_qs);
    // The exact number of fetches is left open, as two sources share the panel; what matters is
    // that it doesn't grow below.
    EXPECT_GE(fetched, 1);
    const QList<StreamDiscoveryResult> again = discover(1, 3);
    // Still three steps although the add-on finds nothing: a source without a stream counts as
    // answered.
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(again[2].groups.size(), 2); // the add-on has nothing for S1E3
    EXPECT_EQ(panel.requestCount(u"get_series_info"_qs), fetched);
}

TEST_F(EpisodeDiscovery, TheFirstCandidatePlaysAsTheEpisodeAndTheOthersAreRemembered)
{
    // The episode playing comes from the panel: its source goes first.
    const std::optional<PlaybackRequest> request = resolve(1, 2);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->url.endsWith(u"/series/alice/s3cret/400102.mp4"_qs)) << qPrintable(request->url);
    EXPECT_EQ(request->title, u"Ostrel Show"_qs);
    EXPECT_EQ(request->episodeTitle, u"The Second"_qs);
    EXPECT_EQ(request->episodeOverview, u"Things happen."_qs);
    EXPECT_EQ(request->startPosition, Micros(90s));
    EXPECT_EQ(request->sourceId, xtream.id);
    // The key is that of the wanted S1E2, while provider and content id come from the S1E1 key in
    // the playing request.
    EXPECT_EQ(request->progressKey, (WatchProgressKey{u"tmdb"_qs, u"episode"_qs, u"tv:1399"_qs, 1, 2}));
    ASSERT_EQ(request->followUps.size(), 1);
    // The panel's follow-up S1E3 gets its key from requestForEpisode, with the season and episode
    // it carries.
    EXPECT_EQ(request->followUps[0].progressKey, (WatchProgressKey{u"tmdb"_qs, u"episode"_qs, u"tv:1399"_qs, 1, 3}));
    EXPECT_EQ(request->followUps[0].snapshot, request->snapshot);

    EXPECT_EQ(request->candidateId, u"xtream_episode_xt_400102"_qs);
    ASSERT_EQ(resolution->remembered.size(), 1);
    // The others in ranking order: the add-on's 1080p stream before the mirror's.
    const QList<PlaybackCandidate> others = resolution->remembered.value(*request->candidateId);
    // Three sources offer the episode, and the one that plays is not among its own alternatives.
    ASSERT_EQ(others.size(), 2);
    EXPECT_EQ(others[0].sourceId, addon.id);
    EXPECT_EQ(others[1].candidateId, u"xtream_episode_xt2_400102"_qs);
}

TEST_F(EpisodeDiscovery, AnEpisodeNoSourceOffersAnswersNoneAndSaysSo)
{
    // Must exist before resolve runs, as the line it looks for is logged during the resolution.
    test::LogCapture log;
    EXPECT_EQ(resolve(9, 9), std::nullopt);
    EXPECT_TRUE(log.contains(u"[Ostrel][episodes] No playable candidate for S9E9"_qs));
    // Alternatives are handed over only after a first candidate is found, so a failed resolution
    // leaves no entry.
    EXPECT_TRUE(resolution->remembered.isEmpty());
}

TEST_F(EpisodeDiscovery, WithNothingToAskTheOnlyStepIsTheEmptyCompleteOne)
{
    const struct {
        const char* name;
        bool demo;
        SourceRecordList sources;
    } cases[] = {{"demo mode", true, {}}, {"no sources", false, {}}, {"all switched off", false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env->demo = c.demo;
        SourceRecordList list = c.sources;
        // Compared as a string_view because comparing two char pointers would compare addresses,
        // not text.
        if (std::string_view(c.name) == "all switched off") {
            list = sources;
            for (SourceRecord& r : list)
                r.isActive = false;
        }
        env->sourceList = list;
        EXPECT_EQ(discover(1, 2), QList<StreamDiscoveryResult>{StreamDiscoveryResult::emptyComplete()});
    }
    // Checked after the loop, so it covers the three cases together: none of them may reach the
    // add-on.
    EXPECT_EQ(addonServer.requestCount(), 0);
}
