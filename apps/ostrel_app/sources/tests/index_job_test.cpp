// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/index_job.h"

#include "sources/source_exception.h"
#include "worker/worker.h"

#include "clock/fake_clock.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <memory>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Both parameters are taken by value so that they live in the coroutine while the write is
// suspended; references to a caller's temporaries could dangle by then.
QCoro::Task<void> writeAll(BatchWriter<CatalogEntry> write, QList<CatalogEntry> entries)
{
    co_await write(std::move(entries));
}

// Runs real index jobs in a worker against a local HTTP server that plays an Xtream panel. The job
// writes its catalogues into the temporary folder, and a test then opens its own stores on the
// same folder to see what was left there.
class IndexJobTest : public ::testing::Test {
protected:
    // The cancelled field is left at its default, so these jobs have no stop flag. Another kind
    // changes just the kind and keeps the panel's configuration.
    IndexJobRequest request(const QString& kind = QStringLiteral("xtream"))
    {
        QMap<QString, QString> config = panel.config();
        config.insert(QStringLiteral("password"), password);
        return {dir.path(), QStringLiteral("src"), QStringLiteral("Panel"), kind, config, "OstrelTest/1.0", 10000};
    }

    TempDir dir;
    FakeHttpServer server;
    // The slash matters: in a URL it is written as %2F, so the log test can look for the plain and
    // the encoded form. It is declared above the panel, whose initialiser reads it, as it does the
    // server.
    const QString password = QStringLiteral("s3cr/et");
    FakeXtreamPanel panel{server, FakeXtreamCatalogShape{.liveStreams = 1100, .vodStreams = 600, .series = 40},
                          QStringLiteral("user"), password};
};

TEST_F(IndexJobTest, AnXtreamJobFillsBothCataloguesInAWorkerAndReportsProgress)
{
    QList<IndexJobProgress> progress;
    const IndexJobResult result =
        waitFor(runIndexJobInWorker(request(), [&](IndexJobProgress p) { progress.append(p); }), 30s);
    EXPECT_EQ(result.movieCount, 600);
    EXPECT_EQ(result.seriesCount, 40);
    // 600 films + 40 series. The 1,100 channels belong to the other catalogue and are counted
    // apart.
    EXPECT_EQ(result.entriesWritten, 640);
    EXPECT_EQ(result.liveChannelsWritten, 1100);
    EXPECT_FALSE(result.liveErrorCode);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first().sourceId, u"src");

    // The rows are there for this thread's own stores.
    SourceSearchIndexStore search(CatalogStoreBase::fixedDirectory(dir.path()));
    LiveCatalogStore live(CatalogStoreBase::fixedDirectory(dir.path()));
    EXPECT_EQ(waitFor(search.countEntriesByKind(QStringLiteral("src")), 10s).total, 640);
    EXPECT_EQ(waitFor(live.countLiveChannels({QStringLiteral("src")}), 10s), 1100);
    // The stores are closed while the temporary folder still exists; the fixture removes it after
    // the test body.
    waitFor(search.closeStoreDatabase(), 10s);
    waitFor(live.closeStoreDatabase(), 10s);
}

TEST_F(IndexJobTest, AFailedLiveListKeepsTheFilmsAndAnswersItsCodeWithoutThePasswordInTheLog)
{
    LogCapture log;
    // A failing live list does not throw: the job ends normally, and the code in its result is the
    // sign of it.
    panel.setActionMode(QStringLiteral("get_live_streams"), FakeXtreamMode::connectionLimit458);
    const IndexJobResult result = waitFor(runIndexJobInWorker(request(), {}), 30s);
    EXPECT_EQ(result.liveErrorCode, u"CONNECTION_LIMIT");
    EXPECT_EQ(result.movieCount, 600);
    EXPECT_EQ(result.liveChannelsWritten, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Live index failed for src in isolate")));
    for (const QString& line : log.lines()) {
        // Each line is checked for the password as written and, below, as it appears inside a URL.
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
        EXPECT_FALSE(line.contains(u"s3cr%2Fet")) << line.toStdString();
    }

    // A failing films list fails the job with the source's code and leaves the old rows.
    panel.setActionMode(QStringLiteral("get_vod_streams"), FakeXtreamMode::notFound404);
    try {
        waitFor(runIndexJobInWorker(request(), {}), 30s);
        // Reached when the job does not throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const SourceException& error) {
        EXPECT_EQ(error.code(), u"HTTP_404");
    }
    SourceSearchIndexStore search(CatalogStoreBase::fixedDirectory(dir.path()));
    // These are the 600 films of the first job: the failed one replaced nothing.
    EXPECT_EQ(waitFor(search.countEntriesByKind(QStringLiteral("src")), 10s).movies, 600);
    waitFor(search.closeStoreDatabase(), 10s);
}

TEST_F(IndexJobTest, AnEmptyOrUnreadableListNeverEmptiesACatalogue)
{
    // Fills both catalogues first, so that the bad answers below have something to lose.
    waitFor(runIndexJobInWorker(request(), {}), 30s);
    SourceSearchIndexStore search(CatalogStoreBase::fixedDirectory(dir.path()));
    LiveCatalogStore live(CatalogStoreBase::fixedDirectory(dir.path()));
    // Asks the store anew at each call, so every check sees the state after the latest job.
    const auto counts = [&] { return waitFor(search.countEntriesByKind(QStringLiteral("src")), 10s); };
    const auto channels = [&] { return waitFor(live.countLiveChannels({QStringLiteral("src")}), 10s); };

    // A films answer that is no list fails the job; nothing is replaced.
    for (const QByteArray body : {QByteArray(), QByteArray("null"), QByteArray("42"), QByteArray("\"hello\""),
                                  QByteArray("Access denied"), QByteArray("[[[[]]]]")}) {
        SCOPED_TRACE(body.toStdString());
        panel.setActionBody(QStringLiteral("get_vod_streams"), body);
        try {
            waitFor(runIndexJobInWorker(request(), {}), 30s);
            ADD_FAILURE() << "no failure";
        } catch (const SourceException& error) {
            EXPECT_EQ(error.code(), u"INVALID_RESPONSE");
        }
        // In order: total, films, series, episodes. Checked after each body, so a loss is traced
        // to the answer that caused it.
        EXPECT_EQ(counts(), (SourceIndexCounts{640, 600, 40, 0}));
    }

    // An empty films list keeps the films, and the series that came are indexed in place of the old.
    panel.setActionBody(QStringLiteral("get_vod_streams"), "[]");
    panel.setActionBody(QStringLiteral("get_series"), R"([{"series_id":9,"name":"Only One"}])");
    IndexJobResult result = waitFor(runIndexJobInWorker(request(), {}), 30s);
    // The result counts what the catalogue holds after the job, so the kept films show as 600
    // although the list brought none.
    EXPECT_EQ(result.movieCount, 600);
    EXPECT_EQ(result.seriesCount, 1);
    EXPECT_EQ(result.liveChannelsWritten, 1100);
    // 600 kept films + 1 new series = 601; the 40 old series are gone because a list that has
    // entries replaces its kind.
    EXPECT_EQ(counts(), (SourceIndexCounts{601, 600, 1, 0}));

    // And the other way round; a live answer that is no list keeps the channels and says why.
    LogCapture log;
    // No body given: the panel answers with its own 600 films again.
    panel.setActionBody(QStringLiteral("get_vod_streams"), std::nullopt);
    panel.setActionBody(QStringLiteral("get_series"), "[]");
    panel.setActionBody(QStringLiteral("get_live_streams"), "null");
    result = waitFor(runIndexJobInWorker(request(), {}), 30s);
    EXPECT_EQ(result.movieCount, 600);
    EXPECT_EQ(result.seriesCount, 1);
    EXPECT_EQ(result.liveErrorCode, u"INVALID_RESPONSE");
    EXPECT_EQ(counts(), (SourceIndexCounts{601, 600, 1, 0}));
    // The 1,100 channels of the earlier jobs are still there although the last live answer was
    // unusable.
    EXPECT_EQ(channels(), 1100);
    EXPECT_TRUE(
        log.contains(QStringLiteral("Series of src came back empty: its 1 indexed series and 0 episodes stay.")));
    waitFor(search.closeStoreDatabase(), 10s);
    waitFor(live.closeStoreDatabase(), 10s);
}

TEST_F(IndexJobTest, AKindWithoutAModuleAnswersZerosAndTouchesNoDatabase)
{
    // Everything else in the request is valid, so the zeros come from the kind alone. The empty
    // folder shows that no store was opened on the way.
    EXPECT_EQ(waitFor(runIndexJobInWorker(request(QStringLiteral("stremio")), {}), 10s), IndexJobResult{});
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A playlist has no series rows, only episodes: each show counts once however many episodes it has.
TEST_F(IndexJobTest, APlaylistCountsEachShowOnceAmongItsEpisodes)
{
    server.route("GET", u"/series.m3u"_qs,
                 FakeResponse::text("#EXTM3U\n"
                                    "#EXTINF:-1 group-title=\"Series\",Serie One S01E01\nhttp://127.0.0.1:1/s/1.mp4\n"
                                    "#EXTINF:-1 group-title=\"Series\",Serie One S01E02\nhttp://127.0.0.1:1/s/2.mp4\n"
                                    "#EXTINF:-1 group-title=\"Series\",Serie One S02E01\nhttp://127.0.0.1:1/s/3.mp4\n"
                                    "#EXTINF:-1 group-title=\"Series\",Serie Two S01E01\nhttp://127.0.0.1:1/s/4.mp4\n"
                                    "#EXTINF:-1 group-title=\"Movies\",A Film (2001)\nhttp://127.0.0.1:1/m/5.mp4\n"
                                    "#EXTINF:-1 group-title=\"News\",News One\nhttp://127.0.0.1:1/live/6.ts\n"));
    IndexJobRequest m3u{dir.path(),
                        QStringLiteral("src"),
                        QStringLiteral("Playlist"),
                        QStringLiteral("m3u"),
                        {{QStringLiteral("m3uUrl"), server.url(u"/series.m3u"_qs).toString()}},
                        "OstrelTest/1.0",
                        10000,
                        {}};
    const IndexJobResult result = waitFor(runIndexJobInWorker(m3u, {}), 30s);
    // 4 episodes + 1 film; the news channel is live and is not among the entries.
    EXPECT_EQ(result.entriesWritten, 5);
    EXPECT_EQ(result.movieCount, 1);
    // Serie One has three episodes over two seasons and Serie Two has one, which makes two shows
    // and not four.
    EXPECT_EQ(result.seriesCount, 2);
    EXPECT_EQ(result.liveChannelsWritten, 1);
}

// A server that holds the line open sends nothing the job could stop at between batches: the
// user's stop still reaches the download, of a playlist and of a panel's film list alike.
TEST_F(IndexJobTest, AStopReachesADownloadTheServerHoldsOpen)
{
    server.route("GET", u"/held.m3u"_qs,
                 FakeResponse::text("#EXTM3U\n#EXTINF:-1,A\nhttp://127.0.0.1:1/a.ts\n").withStall(8, "playlist"));
    FakeHttpServer panelServer;
    // Other actions are answered at once with an empty list, so the films download is the one that
    // can hold this job.
    panelServer.route("GET", u"/player_api.php"_qs, [](const RecordedRequest& request) {
        if (request.queryValue(QStringLiteral("action")) != u"get_vod_streams")
            return FakeResponse::json("[]");
        return FakeResponse::json(R"([{"stream_id":1,"name":"A"}])").withStall(1, "films");
    });
    const qint64 patient = 600000; // only the stop can end these downloads in time
    // The gate is the name given to withStall above. It has to match, since the test waits on that
    // name for the download to be held.
    struct Case {
        IndexJobRequest request;
        FakeHttpServer* server;
        QByteArray gate;
    };
    const Case cases[] = {
        {{dir.path(),
          QStringLiteral("playlist"),
          QStringLiteral("Playlist"),
          QStringLiteral("m3u"),
          {{QStringLiteral("m3uUrl"), server.url(u"/held.m3u"_qs).toString()}},
          "OstrelTest/1.0",
          patient,
          {}},
         &server,
         "playlist"},
        {{dir.path(),
          QStringLiteral("panel"),
          QStringLiteral("Panel"),
          QStringLiteral("xtream"),
          {{QStringLiteral("baseUrl"), QString::fromLatin1(panelServer.origin())},
           {QStringLiteral("username"), QStringLiteral("u")},
           {QStringLiteral("password"), QStringLiteral("p")}},
          "OstrelTest/1.0",
          patient,
          {}},
         &panelServer,
         "films"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.sourceKind.toStdString());
        // Shared between this thread and the worker: the test sets it while the job runs, so it
        // has to be atomic and owned by both sides.
        auto stop = std::make_shared<std::atomic<bool>>(false);
        IndexJobRequest request = c.request;
        request.cancelled = stop;
        QCoro::Task<IndexJobResult> job = runIndexJobInWorker(request, {});
        // Waits until the server really holds the download. A stop set earlier could end the job
        // before it connected, and the test would prove nothing.
        ASSERT_TRUE(c.server->waitForHeld(c.gate, 1, 20s));
        stop->store(true);
        // The job has to end within 20 s, far below its own timeout of 600,000 ms, and by the
        // cancel exception rather than a source error.
        EXPECT_THROW(waitFor(std::move(job), 20s), WorkerCancelledException);
        // The exception alone could leave the transfer running in the background; the closed
        // connection shows that the download ended too.
        EXPECT_TRUE(c.server->waitForNoConnections());
    }
}

TEST(IndexProgressThrottle, ReportsTheFirstBatchThenAtMostOncePer300Ms)
{
    FakeClock clock;
    IndexProgressThrottle throttle(clock);
    QList<bool> sent;
    for (const int stepMs : {0, 100, 199, 1, 300, 299, 301}) {
        clock.advance(Micros(stepMs * 1000));
        // A refused ask does not restart the 300 ms: 299 ms is refused and 300 ms still goes
        // through. A report does restart them, so after the one at 600 ms the ask at 899 ms is
        // refused and the one at 1,200 ms is sent.
        sent.append(throttle.shouldReport());
    }
    // At 0, 100, 299, 300 (+1), 600, 899, 1200 ms.
    EXPECT_EQ(sent, QList<bool>({true, false, false, true, true, false, true}));
}

// The number gives each row its own id and title, and the group title is what carries the language
// hint. Without codes the row is one the second pass has to look at.
CatalogEntry entry(int i, const QString& group, QStringList codes = {})
{
    CatalogEntry e;
    e.id = QStringLiteral("e%1").arg(i);
    e.sourceId = QStringLiteral("src");
    e.title = QStringLiteral("Film %1").arg(i);
    e.normalizedTitle = e.title.toLower();
    e.searchTextNormalized = e.normalizedTitle;
    e.groupTitle = group;
    e.languageCodes = std::move(codes);
    e.lastIndexedAt = QDateTime::currentDateTimeUtc();
    return e;
}

TEST(LanguageSecondPass, PagesByRowidOverEveryRowWithoutACode)
{
    // An id on the heap, shared with this caller as the sync's own copies are: a pass that frees
    // a copy once too often leaves it dangling.
    const QString source = QStringLiteral("sr") + QLatin1Char('c');
    TempDir dir;
    SourceSearchIndexStore search(CatalogStoreBase::fixedDirectory(dir.path()));
    // 1,300 rows that get a code (several full pages that all leave the selection), 600 that
    // get none (no language is dominant; full pages stepped over), and rows that already have one.
    QList<CatalogEntry> entries;
    // 1,900 is 100 rounds of 19: 7 French, 6 German and 6 neutral rows a round make 700, 600 and
    // 600.
    for (int i = 0; i < 1900; ++i)
        entries.append(entry(i, i % 19 < 7    ? QStringLiteral("FR| Films")
                                : i % 19 < 13 ? QStringLiteral("DE| Filme")
                                              : QStringLiteral("Divers")));
    // The group says French but the code says German: a pass that touched rows which already have
    // a code would change these ten.
    for (int i = 1900; i < 1910; ++i)
        entries.append(entry(i, QStringLiteral("FR| Films"), {QStringLiteral("de")}));
    // The lambda refers to the local list and writeAll gets a copy of it; the wait ends before the
    // list goes out of scope.
    waitFor(search.swapSourceSearchEntries(
                [&](BatchWriter<CatalogEntry> write) { return writeAll(std::move(write), entries); }, source),
            20s);
    // 700 French + 600 German rows got a code.
    EXPECT_EQ(waitFor(search.detectMissingLanguages(source), 20s), 1300);
    SearchIndexFilter none;
    // The limit of 5,000 is above the 1,910 rows, so none is cut off and the counts below are
    // complete.
    const QList<CatalogEntry> rows = waitFor(search.querySearchIndexEntries(5000, {source}, none), 20s);
    int french = 0;
    int german = 0;
    for (const CatalogEntry& row : rows) {
        french += row.languageCodes == QStringList{"fr"};
        german += row.languageCodes == QStringList{"de"};
    }
    EXPECT_EQ(french, 700);
    // 600 detected + the 10 that had the code from the start.
    EXPECT_EQ(german, 610);
    // Nothing left to do: a second pass changes nothing.
    EXPECT_EQ(waitFor(search.detectMissingLanguages(source), 20s), 0);
    EXPECT_EQ(source, QStringLiteral("src"));
    waitFor(search.closeStoreDatabase(), 10s);
}

} // namespace
