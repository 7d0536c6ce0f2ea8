// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Times a film's details page and prints each figure beside its target:
// - the stream discovery over five sources of 100,000 entries each, from its start to the first
//   step whose ranking gives a stream to play: for a film the sources list under its id (an
//   indexed lookup, so well under a millisecond once the file is in the page cache), the first
//   search on a cold connection, and a film they list only by its title (the full-text path);
//   each checks that every source's stream was found;
// - the page with its metadata cached (as the home's warm-up leaves it), from the route opening
//   to the first frame that shows its overview;
// - from a press on Play to the first frame of a local film made by ffmpeg in the real player,
//   beside the engine alone loading the same file, taken turn about.
//   ostrel_details_bench [--entries-per-source N] [--sources N] [--runs N] [--opens N] [--plays N]
#include "addons/candidate_ranking.h"
#include "addons/stream_discovery.h"
#include "addons/tests/fake_stream_discovery_environment.h"
#include "bench_report.h"
#include "bench_wait.h"
#include "generated_entries.h"
#include "launcher/details_page_model.h"
#include "launcher/tests/film_run.h"
#include "playback/engine_options.h"
#include "sources/source_modules.h"
#include "storage/source_search_index_store.h"
#include "title_generator.h"
#include "titles/title_analysis.h"
#include "titles_state/metadata_holders.h"
#include "user_path.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

const QString kTitle = QStringLiteral("The Golden Tideline");
// Listed by its title only: found through the full-text search.
const QString kTitleOnly = QStringLiteral("The Silver Harbour");

CatalogEntry makeEntry(TitleGenerator& titles, const QString& sourceId, int i, const QDateTime& now)
{
    CatalogEntry e;
    e.id = QStringLiteral("%1_movie_%2").arg(sourceId).arg(i);
    e.sourceId = sourceId;
    e.mediaKind = MediaKind::movie;
    // The film asked for is somewhere in each source, under its id, the others around it.
    const bool wanted = i == 4321;
    const bool byTitle = i == 87654;
    e.title = wanted ? kTitle + QStringLiteral(" (1996)") : byTitle ? kTitleOnly : titles.title();
    e.normalizedTitle = normalizeTitle(e.title);
    e.searchTextNormalized = buildNormalizedAliases(e.title);
    e.releaseYear = wanted ? 1996 : 1950 + i % 75;
    if (wanted || (i % 2 && !byTitle))
        e.tmdbId = wanted ? QStringLiteral("9101") : QString::number(100000 + i % 30000);
    e.streamUrl = QStringLiteral("http://panel.example:8080/movie/user/pass/%1/%2.mkv").arg(sourceId).arg(i);
    e.protocol = StreamProtocol::progressive;
    e.qualityHint = i % 3 ? QStringLiteral("1080p") : QStringLiteral("720p");
    e.lastIndexedAt = now;
    return e;
}

SwapProducer<CatalogEntry> generated(int count, const QString& sourceId, unsigned seed)
{
    return generatedEntries(count, seed, [sourceId](TitleGenerator& titles, int i, const QDateTime& now) {
        return makeEntry(titles, sourceId, i, now);
    });
}

// From the start of a discovery to its first step with a stream to play, in milliseconds; -1
// when the discovery ends without one.
double timeToFirstPlayable(const std::shared_ptr<const test::FakeStreamDiscoveryEnvironment>& env,
                           const MovieStreamQuery& query, int* candidates)
{
    QEventLoop loop;
    QElapsedTimer timer;
    double found = -1;
    bool ended = false;
    timer.start();
    const DiscoverySink sink = [&](StreamDiscoveryResult step) {
        if (found < 0) {
            QList<PlaybackCandidate> all;
            for (const SourceCandidateGroup& group : step.groups)
                all.append(group.candidates);
            const RankedCandidates ranked =
                rankCandidates(all, {}, QStringLiteral("en"), env->localSettings, env->sourceList, AppSurface::desktop);
            if (firstCandidate(ranked)) {
                found = double(timer.nsecsElapsed()) / 1e6;
                *candidates = int(ranked.candidates.size());
            }
        }
        if (step.complete) {
            ended = true;
            loop.quit();
        }
    };
    QCoro::Task<void> running = discoverMovieStreams(env, query, sink);
    if (!ended)
        loop.exec();
    wait(std::move(running));
    return found;
}

struct Discovery {
    std::vector<double> times;
    int candidates = 0;
    int missing = 0;
};

Discovery discover(const std::shared_ptr<const test::FakeStreamDiscoveryEnvironment>& env,
                   const MovieStreamQuery& query, int runs)
{
    Discovery d;
    for (int i = 0; i < runs; ++i) {
        int found = 0;
        const double ms = timeToFirstPlayable(env, query, &found);
        if (ms < 0) {
            ++d.missing;
            continue;
        }
        d.times.push_back(ms);
        d.candidates = found;
    }
    return d;
}

// One line per search: its figure beside the 300 ms target, and whether every source's
// stream was found, so a fast figure cannot hide a search that skipped the work.
bool reportDiscovery(const char* what, const Discovery& d, int sourceCount, int perSource)
{
    if (d.times.empty()) {
        std::printf("%s over %d sources x %d entries: no stream found (MISSES)\n", what, sourceCount, perSource);
        return false;
    }
    const bench::Percentiles p = bench::percentiles(d.times);
    const bool all = d.candidates == sourceCount && d.missing == 0;
    std::printf("%s over %d sources x %d entries to the first playable stream ranked: median %.2f ms, p95 %.2f ms "
                "over %zu runs (target <= 300 ms: %s); streams found %d of %d (%s)\n",
                what, sourceCount, perSource, p.p50, p.p95, d.times.size(), bench::verdict(p.p95 <= 300), d.candidates,
                sourceCount, bench::verdict(all));
    return true;
}

bool discoveryFigures(int perSource, int sourceCount, int runs)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    auto env = std::make_shared<test::FakeStreamDiscoveryEnvironment>();
    env->sourceModules = sourceModulesByKindOf(buildIptvSourceModules(nullptr));
    env->appSurface = AppSurface::desktop;
    {
        auto store = std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(folder));
        QElapsedTimer timer;
        timer.start();
        for (int s = 0; s < sourceCount; ++s) {
            SourceRecord source;
            source.id = QStringLiteral("m3u:s%1").arg(s + 1);
            source.name = QStringLiteral("Source %1").arg(s + 1);
            source.type = SourceKind::m3u();
            source.isActive = true;
            env->sourceList.append(source);
            bench::wait(store->swapSourceSearchEntries(generated(perSource, source.id, 40 + s), source.id));
        }
        std::printf("search index of %d sources x %d films built in %.1f s\n", sourceCount, perSource,
                    timer.nsecsElapsed() / 1e9);
        bench::wait(store->closeStoreDatabase());
    }
    const MovieStreamQuery byId{QStringLiteral("movie:9101"), kTitle};
    bool found = true;
    // A fresh connection: its first search reads the file's pages from the disk cache.
    env->searchIndex = std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(folder));
    found &= reportDiscovery("first stream discovery on a fresh connection, by id", discover(env, byId, 1), sourceCount,
                             perSource);
    found &= reportDiscovery("stream discovery by id", discover(env, byId, runs), sourceCount, perSource);
    found &= reportDiscovery("stream discovery by title only",
                             discover(env, MovieStreamQuery{QStringLiteral("movie:9102"), kTitleOnly}, runs),
                             sourceCount, perSource);
    bench::wait(env->searchIndex->closeStoreDatabase());
    return found;
}

// An item of the details page shown now: a page that went may linger until it is deleted.
QQuickItem* onPage(test::FilmRun& run, const QString& name)
{
    QQuickItem* loader = run.harness.find<QQuickItem>(QStringLiteral("page-loader"));
    QQuickItem* page = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    return page ? test::QmlHarness::findVisual(page, name) : nullptr;
}

// Milliseconds from setting `shown` to "details" to the first frame drawn with the page's
// overview, or a negative value.
double openCachedPage(test::FilmRun& run)
{
    QObject* root = run.harness.root();
    root->setProperty("shown", QStringLiteral("away"));
    run.harness.settle();
    QQuickWindow* window = run.harness.window();
    bool shown = false;
    double at = -1;
    QElapsedTimer timer;
    const QMetaObject::Connection swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (shown && at < 0)
                at = timer.nsecsElapsed() / 1e6;
        },
        Qt::DirectConnection);
    timer.start();
    root->setProperty("shown", QStringLiteral("details"));
    while (at < 0 && timer.elapsed() < 5000) {
        if (!shown) {
            // Looked for in the page just made: the one that went may linger until deleted.
            QQuickItem* page = run.harness.find<QQuickItem>(QStringLiteral("page-loader"));
            page = page ? page->property("item").value<QQuickItem*>() : nullptr;
            QQuickItem* overview =
                page ? test::QmlHarness::findVisual(page, QStringLiteral("detail:overview")) : nullptr;
            shown = overview && overview->isVisible() && !overview->property("text").toString().isEmpty();
            if (shown)
                window->update();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QObject::disconnect(swapped);
    return at;
}

// What the player sets before it opens a film: its decoder choice, the colour output and the
// network group of a request that is not live.
EngineOptions playerProperties(const QString& url)
{
    PlaybackRequest request;
    request.url = url;
    EngineOptions out{{"hwdec", hwdecForDecoder(ForceDecoder::auto_).toUtf8()}};
    for (const auto& [name, value] : videoOutputOptions() + networkStreamOptions(request, false, QString()))
        out.append({name.toUtf8(), value.toUtf8()});
    return out;
}

DetailsPageModel* pageModel(test::FilmRun& run)
{
    QQuickItem* loader = run.harness.find<QQuickItem>(QStringLiteral("page-loader"));
    QQuickItem* page = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    return page ? page->property("details").value<DetailsPageModel*>() : nullptr;
}

// Milliseconds from the press on Play to the player's engine playing the file.
double pressPlay(test::FilmRun& run, const QString& url)
{
    QElapsedTimer timer;
    double at = -1;
    QQuickItem* button = onPage(run, QStringLiteral("detail:play"));
    if (!button || !button->isVisible())
        return -1;
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    timer.start();
    QTest::mouseClick(run.harness.window(), Qt::LeftButton, {}, centre.toPoint());
    QMetaObject::Connection playing;
    while (at < 0 && timer.elapsed() < 20000) {
        if (!playing) {
            // In the player page shown now: the one the last play left may linger until deleted.
            QQuickItem* loader = run.harness.find<QQuickItem>(QStringLiteral("player-loader"));
            QQuickItem* page = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
            QQuickItem* item =
                page ? test::QmlHarness::findVisual(page, QStringLiteral("player-route:screen")) : nullptr;
            auto* screen = item ? item->property("screen").value<PlayerScreenModel*>() : nullptr;
            PlayerScaffoldState* player = screen ? screen->player() : nullptr;
            if (player && player->engine()) {
                PlaybackEngine* engine = player->engine();
                if (engine->isPlaying() && player->currentRequest().url == url)
                    at = timer.nsecsElapsed() / 1e6;
                else
                    playing = QObject::connect(
                        engine, &PlaybackEngine::playingChanged, engine,
                        [&, player](bool now) {
                            if (now && at < 0 && player->currentRequest().url == url)
                                at = timer.nsecsElapsed() / 1e6;
                        },
                        Qt::DirectConnection);
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QObject::disconnect(playing);
    return at;
}

bool pageFigures(int opens, int plays)
{
    if (!test::MediaFixtures::ffmpegAvailable()) {
        std::printf("details page figures: ffmpeg is needed to make the film (MISSES)\n");
        return false;
    }
    const QString path = test::MediaFixtures::shared().mp4RedOverBlue(30);
    const QString url = QUrl::fromLocalFile(path).toString();
    test::TempDir files;
    test::FilmRun run(files,
                      std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    SwapProducer<CatalogEntry> producer =
        [row = test::filmRow(QStringLiteral("m3u:films"), path)](BatchWriter<CatalogEntry> write) {
            return test::writeEntries({row}, std::move(write));
        };
    bench::wait(run.index->swapSourceSearchEntries(producer, QStringLiteral("m3u:films")));
    if (!run.openDetails(QStringLiteral("desktop"), QSize(1280, 760))) {
        std::printf("the details page did not open: %s (MISSES)\n", qPrintable(run.harness.errors()));
        return false;
    }
    // The metadata stays cached while someone watches it, as the home's warm-up does.
    const Subscription warm =
        run.run.container->listen(movieDetailsState(TitleDetailsKey{QStringLiteral("603"), QStringLiteral("movie")}),
                                  [](const AsyncValue<MovieDetails>&) {});
    if (!run.waitUntil([&] { return run.textOf(QStringLiteral("detail:overview")).size() > 0; })) {
        std::printf("the details page showed no overview (MISSES)\n");
        return false;
    }

    std::vector<double> shown;
    for (int i = 0; i <= opens; ++i) {
        const double ms = openCachedPage(run);
        if (ms < 0) {
            std::printf("the cached details page did not show its overview (MISSES)\n");
            return false;
        }
        if (i > 0) // the first opening warms the screen's components
            shown.push_back(ms);
    }
    const bench::Percentiles page = bench::percentiles(shown);
    std::printf("details page with its metadata cached, route to the frame with its content, %d openings: "
                "median %.1f ms, p95 %.1f ms (target <= 100 ms: %s)\n",
                opens, page.p50, page.p95, bench::verdict(page.p95 <= 100));

    // The engine alone: a bare handle with the player's options and properties loading the same
    // file, kept from one load to the next (warm) and made afresh for each (as the player does).
    const EngineOptions properties = playerProperties(url);
    EngineAlone bare(MpvEngine::headlessOptions());
    std::vector<double> alone;
    std::vector<double> fresh;
    std::vector<double> through;
    for (int i = 0; i <= plays; ++i) {
        // The page's play button is ready and starts from the beginning, as the engine alone.
        // The progress the last play left is cleared once, not at each look: every clear
        // writes, every write has the page read its progress again and drop the read still
        // running, so clears asked faster than a write and a read take keep the page from
        // ever showing the progress gone. Asked again only when a late save brought it back.
        QElapsedTimer clearAsked;
        if (!run.waitUntil([&] {
                DetailsPageModel* model = pageModel(run);
                if (model && model->hasProgress() && !model->starting() &&
                    (!clearAsked.isValid() || clearAsked.elapsed() > 1000)) {
                    model->clearMovieProgress();
                    clearAsked.start();
                }
                QQuickItem* button = onPage(run, QStringLiteral("detail:play"));
                return model && model->playEnabled() && !model->playBusy() && !model->hasProgress() && button &&
                       button->property("text").toString() == QStringLiteral("Play");
            })) {
            std::printf("the play button was not ready (MISSES)\n");
            return false;
        }
        const double a = bare.load(path.toUtf8(), properties);
        // The player makes its engine for each playback: the engine alone, made afresh too.
        QElapsedTimer making;
        making.start();
        double f = -1;
        {
            EngineAlone once(MpvEngine::headlessOptions());
            const double load = once.load(path.toUtf8(), properties);
            f = load < 0 ? -1 : making.nsecsElapsed() / 1e6;
        }
        // The page's entrance takes no press in its first part (140 ms, then 900 ms): a click
        // then does nothing, for a user as here, so the press waits for the page to settle.
        QTest::qWait(1500);
        const double p = pressPlay(run, url);
        if (a < 0 || f < 0 || p < 0) {
            std::printf("play %d did not reach a frame (engine %.0f ms, page %.0f ms) (MISSES)\n", i, a, p);
            return false;
        }
        if (i > 0) {
            alone.push_back(a);
            fresh.push_back(f);
            through.push_back(p);
        }
        run.leavePlayer();
    }
    const bench::Percentiles player = bench::percentiles(through);
    const bench::Percentiles engine = bench::percentiles(alone);
    const double ratio = player.p50 / engine.p50;
    std::printf("Play to the first frame of a local film, %d plays: median %.1f ms, p95 %.1f ms\n", plays, player.p50,
                player.p95);
    std::printf("warm engine (made once, kept), loadfile to the first frame, same file and player's properties: "
                "median %.1f ms, p95 %.1f ms\n",
                engine.p50, engine.p95);
    const bench::Percentiles made = bench::percentiles(fresh);
    std::printf("engine made afresh with the player's options, then loadfile to the first frame with its properties: "
                "median %.1f ms, p95 %.1f ms\n",
                made.p50, made.p95);
    // The player makes an engine for each playback: the fresh engine is the fair reference.
    const double madeRatio = player.p50 / made.p50;
    std::printf("Play to first frame %.2fx the engine made afresh, as the player makes it (medians), "
                "target <= 1.3x: %s\n",
                madeRatio, bench::verdict(madeRatio <= 1.3));
    std::printf("Play to first frame %.2fx the warm engine (medians), for reference: the player never has a warm "
                "engine at a press, target <= 1.3x: %s\n",
                ratio, bench::verdict(ratio <= 1.3));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QLoggingCategory::setFilterRules(QStringLiteral("ostrel.*.info=false\nostrel.*.debug=false"));
    const QStringList args = app.arguments();
    const int perSource = bench::argValue(args, "--entries-per-source", 100'000);
    const int sourceCount = bench::argValue(args, "--sources", 5);
    const int runs = bench::argValue(args, "--runs", 21);
    const int opens = bench::argValue(args, "--opens", 21);
    const int plays = bench::argValue(args, "--plays", 11);
    bool ok = true;
    try {
        ok &= discoveryFigures(perSource, sourceCount, runs);
        ok &= pageFigures(opens, plays);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return ok ? 0 : 1;
}
