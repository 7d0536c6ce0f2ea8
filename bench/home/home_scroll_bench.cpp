// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Scrolls the desktop home (hero, continue-free rows of the feed and of the user's films and
// series, posters served from 127.0.0.1) down and up for 10 seconds at the display's pace, and
// reads every frame's start from the scene graph: a frame that comes more than half an interval
// late is a dropped one. Beside it, the CPU time the drawing of each scrolled frame takes, which
// the machine's other work does not inflate. Runs with no arguments, on an X server of its own
// without a display.
#include "account/user_data_stores.h"
#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "design_context.h"
#include "graphics_choice.h"
#include "home/tests/home_scene.h"
#include "http/http_client.h"
#include "preferences/preferences.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "state/state_container.h"
#include "storage/catalog_state.h"
#include "storage/source_search_index_store.h"
#include "support/fake_http_server.h"
#include "support/qml_harness.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "titles/tmdb_proxy_client.h"
#include "titles_state/metadata_holders.h"
#include "user_path.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace ostrel;
using test::FakeResponse;

namespace {

constexpr double kScrollSeconds = 10;

class BenchSettings : public SettingsNotifier {
protected:
    QCoro::Task<LocalSettings> build(Ref) override { co_return LocalSettings{}; }
};

QString gPosterBase;

QCoro::Task<SourceRecordList> oneSource() { co_return SourceRecordList{test::homePanel()}; }

CatalogEntry entry(int n, MediaKind kind)
{
    CatalogEntry e = test::homePanelEntry(
        n, kind, kind == MediaKind::movie ? QStringLiteral("Film %1") : QStringLiteral("Series %1"), 1980 + n % 40);
    e.posterUrl = gPosterBase + QStringLiteral("/poster/%1.jpg").arg(n % 24);
    return e;
}

QByteArray picture(int n, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 37 % 360, 160, 140));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

const char* verdict(bool ok) { return ok ? "meets" : "MISSES"; }

// CPU time of the calling thread, in ms: what the drawing itself costs, whatever else the
// machine is running.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Frames {
    std::vector<qint64> starts;
    std::vector<double> drawing; // CPU ms from beforeRendering to afterRendering
    double p95 = 0;
    double longest = 0;
    int dropped = 0;
    double drawingP50 = 0;
    double drawingP90 = 0;

    // A gap over one and a half intervals lost the frames that fit in it.
    void summarise(double interval)
    {
        std::vector<double> gaps;
        for (size_t i = 1; i < starts.size(); ++i)
            gaps.push_back((starts[i] - starts[i - 1]) / 1e6);
        for (double gap : gaps)
            dropped += gap > interval * 1.5 ? int(gap / interval - 0.5) : 0;
        std::sort(gaps.begin(), gaps.end());
        p95 = gaps.empty() ? 0 : gaps[size_t(gaps.size() * 0.95)];
        longest = gaps.empty() ? 0 : gaps.back();
        std::sort(drawing.begin(), drawing.end());
        drawingP50 = drawing.empty() ? 0 : drawing[drawing.size() / 2];
        drawingP90 = drawing.empty() ? 0 : drawing[drawing.size() * 9 / 10];
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Drawn as the program draws, in a window of an X server (one of its own when there is no
    // display).
    bench::ensureDisplay(argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    // The program's own choice: OpenGL where a GPU draws, else the scene graph's raster drawing.
    GraphicsEnvironment graphics = currentGraphicsEnvironment();
    graphics.platform = QGuiApplication::platformName();
    if (const auto api = chooseGraphicsApi(graphics))
        QQuickWindow::setGraphicsApi(*api);

    test::FakeHttpServer server;
    gPosterBase = QString::fromLatin1(server.origin());
    qputenv("OSTREL_IMAGE_BASE", server.origin());
    // Posters of the user's films and the metadata service's pictures, any size, from here.
    std::vector<QByteArray> posters;
    for (int i = 0; i < 24; ++i)
        posters.push_back(picture(i, QSize(342, 513)));
    const QByteArray backdrop = picture(5, QSize(1280, 720));
    server.route("GET", QStringLiteral("/poster/*"), [&posters](const test::RecordedRequest& r) {
        return FakeResponse::text(posters[qHash(r.path) % posters.size()]).withContentType("image/jpeg");
    });
    server.route("GET", QStringLiteral("/t/p/*"), [&posters, &backdrop](const test::RecordedRequest& r) {
        const bool wide = r.path.contains(QLatin1String("/b"));
        return FakeResponse::text(wide ? backdrop : posters[qHash(r.path) % posters.size()])
            .withContentType("image/jpeg");
    });
    int first = 100;
    for (const char* kind : {"all", "movie", "tv"}) {
        server.route("GET", "/tmdb/trending/" + QString::fromLatin1(kind) + "/week",
                     FakeResponse::json(
                         test::trendingPage(QString::fromLatin1(kind), first, 20, QStringLiteral("Feature %1"), true)));
        first += 100;
    }

    test::TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Preferences preferences{dir.file("prefs.json"), scheduler, clock};
    test::RecordingReporter reporter;
    auto http = std::make_shared<HttpClient>();
    auto store = std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(dir.path()));
    QList<CatalogEntry> entries;
    for (int i = 1; i <= 400; ++i)
        entries << entry(i, MediaKind::movie) << entry(i, MediaKind::series);
    test::fillHomePanelIndex(*store, entries);

    AppServices services{preferences, clock, scheduler, reporter, http, nullptr, nullptr, nullptr};
    std::shared_ptr<TmdbClient> client =
        std::make_shared<TmdbProxyClient>(http, QString::fromLatin1(server.origin()), reporter);
    std::vector<Override> overrides = test::homeSceneOverrides(
        &preferences, store, oneSource, [] { return std::make_shared<BenchSettings>(); }, client,
        dir.file("ostrel_sync.db"));
    test::QmlHarness harness;
    StateContainer container(scheduler, std::move(overrides), FailureObserver{}, ContainerServices::of(services));
    container.attach(harness.engine());
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);

    if (!harness.load(QUrl(QStringLiteral("qrc:/Ostrel/Home/qml/HomeScreen.qml")),
                      {{QStringLiteral("route"), QVariantMap{{QStringLiteral("surface"), QStringLiteral("desktop")}}}},
                      QSize(1920, 1080))) {
        std::fprintf(stderr, "the home did not load: %s\n", qPrintable(harness.errors()));
        return 1;
    }
    auto* scroll = harness.find<QQuickItem>(QStringLiteral("home:scroll"));
    QElapsedTimer wait;
    wait.start();
    // The feed's rows and both rows of the user's sources, then a moment for the posters.
    while (wait.elapsed() < 30000 &&
           !(scroll && scroll->isVisible() && harness.find<QQuickItem>(QStringLiteral("home:row:local-movies")) &&
             harness.find<QQuickItem>(QStringLiteral("home:row:local-series"))))
        harness.settle(20);
    if (!scroll || !scroll->isVisible()) {
        std::fprintf(stderr, "the home showed no rows\n");
        return 1;
    }
    harness.settle(1500);
    const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
    QQuickWindow* window = harness.window();
    const double hz = window->screen() ? std::max(30.0, window->screen()->refreshRate()) : 60.0;
    const double interval = 1000.0 / hz;

    // Frames for `seconds`, each one's start read as the scene graph begins it. While scrolling,
    // the page moves down and up at 1,200 px a second by the time each frame took, as an
    // animation would; the window draws again as soon as the scene graph lets it.
    const auto frames = [&](double seconds, bool scrolling) {
        Frames out;
        QElapsedTimer clockNs;
        clockNs.start();
        QObject::connect(
            window, &QQuickWindow::beforeFrameBegin, window, [&] { out.starts.push_back(clockNs.nsecsElapsed()); },
            Qt::DirectConnection);
        double y = scroll->property("contentY").toReal();
        double direction = 1;
        QElapsedTimer step;
        step.start();
        double drawStart = 0;
        QObject::connect(
            window, &QQuickWindow::beforeRendering, window, [&] { drawStart = threadCpuMs(); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::afterRendering, window, [&] { out.drawing.push_back(threadCpuMs() - drawStart); },
            Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            y += direction * 1.2 * double(step.restart());
            if (y >= end || y <= 0) {
                y = std::clamp(y, 0.0, double(end));
                direction = -direction;
            }
            if (scrolling)
                scroll->setProperty("contentY", y);
            window->update();
        });
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        window->update();
        loop.exec();
        QObject::disconnect(window, &QQuickWindow::frameSwapped, window, nullptr);
        QObject::disconnect(window, &QQuickWindow::beforeFrameBegin, window, nullptr);
        QObject::disconnect(window, &QQuickWindow::beforeRendering, window, nullptr);
        QObject::disconnect(window, &QQuickWindow::afterRendering, window, nullptr);
        out.summarise(interval);
        return out;
    };
    // What this machine's drawing costs with nothing moving, to read the scroll's figure against.
    const Frames still = frames(2, false);
    const Frames scrolled = frames(kScrollSeconds, true);

    std::printf("desktop home at 1920x1080 (%s): still, frame gap p95 %.1f ms and %d frames late in 2 s\n",
                !window->rendererInterface()                                                   ? "no renderer"
                : window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL   ? "OpenGL"
                : window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "raster"
                                                                                               : "other renderer",
                still.p95, still.dropped);
    std::printf("desktop home scrolled for %.0f s over %.0f px: %zu frames at %.0f Hz, frame gap p95 %.1f ms, "
                "longest %.1f ms\n",
                kScrollSeconds, double(end), scrolled.starts.size(), hz, scrolled.p95, scrolled.longest);
    std::printf("drawing a scrolled frame (CPU time of the thread that draws): p50 %.1f ms, p90 %.1f ms of the %.1f ms "
                "a frame has\n",
                scrolled.drawingP50, scrolled.drawingP90, interval);
    std::printf("dropped frames while scrolling the desktop home: %d (target 0) %s\n", scrolled.dropped,
                verdict(scrolled.dropped == 0));
    return 0;
}
