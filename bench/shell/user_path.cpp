// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "user_path.h"

#include "support/fake_http_server.h"
#include "support/media_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QSemaphore>
#include <QTimer>

#include <mpv/client.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace ostrel::bench {

using namespace std::chrono_literals;
using test::E2eApp;

// Seconds and nanoseconds fold into one figure with a fractional part: 12 s and 500,000,000 ns
// give 12500.0. Differences are meaningful against other stamps of the same clock, such as
// ProbeChange::at.
double monotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Holds a reference, so the app has to outlive this object; the destructor still talks to it.
ProbeWatch::ProbeWatch(E2eApp& app)
    : m_app(app)
{
}

ProbeWatch::~ProbeWatch()
{
    // A program that has already ended has no probe left to ask, so the request is skipped then.
    if (m_app.running())
        m_app.ask({{QStringLiteral("op"), QStringLiteral("unwatch")}});
}

void ProbeWatch::watch(const QString& name, const QString& path, const QString& signal)
{
    QJsonObject request{{QStringLiteral("op"), QStringLiteral("watch")},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("path"), path}};
    // The key is left out for a property watch. The changes of such a watch come back with an
    // empty signal, which pictureAfter relies on to tell drawn frames from signals of the same
    // item.
    if (!signal.isEmpty())
        request.insert(QStringLiteral("signal"), signal);
    const QJsonObject answer = m_app.ask(request);
    // A refused watch fails here with the probe's own error, rather than later as a wait that runs
    // to its limit with nothing noted.
    if (!answer.value(QStringLiteral("watching")).toBool())
        throw test::E2eFailure(QStringLiteral("the probe does not watch %1 %2: %3")
                                   .arg(name, path, answer.value(QStringLiteral("error")).toString())
                                   .toStdString());
}

// Appends to what earlier polls gathered and never replaces it, so a condition in waitUntil sees
// the whole history since the last forget().
void ProbeWatch::poll()
{
    const QJsonArray all =
        m_app.ask({{QStringLiteral("op"), QStringLiteral("changes")}}).value(QStringLiteral("changes")).toArray();
    for (const QJsonValue& one : all) {
        const QJsonObject change = one.toObject();
        m_changes.append(
            {change.value(QStringLiteral("name")).toString(), change.value(QStringLiteral("path")).toString(),
             change.value(QStringLiteral("signal")).toString(), change.value(QStringLiteral("value")),
             change.value(QStringLiteral("appeared")).toBool(), change.value(QStringLiteral("gone")).toBool(),
             change.value(QStringLiteral("at")).toDouble()});
    }
}

void ProbeWatch::waitUntil(const QString& what, const std::function<bool(const QList<ProbeChange>&)>& done,
                           std::chrono::milliseconds limit)
{
    try {
        m_app.waitUntil(
            what,
            [&] {
                // Polling comes first in each round, so the condition is tested on fresh changes.
                // It gets the full list, not just the new ones, and must not count on seeing each
                // change once.
                poll();
                return done(m_changes);
            },
            limit);
    } catch (const test::E2eFailure&) {
        // What the program noted says how far it got.
        for (const ProbeChange& change : m_changes)
            std::fprintf(stderr, "  %.1f %s %s %s %s%s%s\n", change.at, qPrintable(change.name),
                         qPrintable(change.path), qPrintable(change.signal),
                         qPrintable(change.value.toVariant().toString()), change.appeared ? " (appeared)" : "",
                         change.gone ? " (gone)" : "");
        // The failure goes on to the caller unchanged; the dump on stderr is an addition to it.
        throw;
    }
}

namespace {

const QString kVideo = QStringLiteral("player:video");
const QString kView = QStringLiteral("player:view");
const QString kTitle = QStringLiteral("player:headline-title");

} // namespace

// Call this before the action to be timed: pictureAfter and pictureSteps work from these four
// watches alone. Two of them share the name kVideo and differ by signal: empty for a drawn frame,
// playingChanged for the engine.
void watchPicture(ProbeWatch& watch)
{
    watch.watch(kVideo, QStringLiteral("framesDrawn"));
    watch.watch(kVideo, QStringLiteral("engine"), QStringLiteral("playingChanged"));
    watch.watch(kView, QStringLiteral("player"), QStringLiteral("mediaHanded"));
    watch.watch(kTitle, QStringLiteral("text"));
}

// Example with since = 100: playing true at 50, mediaHanded at 120, a frame at 130, playing false
// at 140, a frame at 200, playing true at 205. The frame at 130 belongs to the old channel and is
// passed over because nothing has stopped yet; the result is 200. Without the frame at 200, the
// first frame from 205 on is returned instead.
std::optional<double> pictureAfter(const QList<ProbeChange>& changes, double since)
{
    // Until the player handed the new media to the engine, what plays and draws is the channel
    // before: the picture is a frame drawn once the engine stopped that and played again. A new
    // engine starts stopped. The engine says it plays only after the window drew its first frame
    // (it waits for that), so the picture is the last frame drawn before it played, once handed
    // and stopped; a frame after it only when none came before.
    bool playingBefore = false;
    bool handed = false;
    // Stays unset until the first change at or after `since`, because its starting value depends
    // on the last play state before that moment.
    std::optional<bool> stopped;
    std::optional<double> playing;
    std::optional<double> drawnBefore;
    for (const ProbeChange& change : changes) {
        // Entries that mark an item's appearance or departure count neither as a frame nor as a
        // play state.
        if (change.appeared || change.gone)
            continue;
        // Older changes serve one purpose: the last playingChanged among them tells whether the
        // engine was busy when the timing began.
        if (change.at < since) {
            if (change.signal == u"playingChanged")
                playingBefore = change.value.toBool();
            continue;
        }
        // An engine that was not playing at `since` counts as stopped already, so no playing false
        // is needed before its first play is accepted.
        if (!stopped)
            stopped = !playingBefore;
        if (change.signal == u"mediaHanded") {
            handed = true;
            // A frame noted before the hand-over shows earlier media and must not be returned for
            // the new one.
            drawnBefore.reset();
        }
        if (change.signal == u"playingChanged") {
            if (!change.value.toBool()) {
                // A stop starts the search over: both the play time and the candidate frame
                // belonged to what just ended. `handed` is kept, since the stop normally follows
                // the hand-over.
                stopped = true;
                playing.reset();
                drawnBefore.reset();
            } else if (*stopped && !playing) {
                playing = change.at;
                // Without a frame so far, the loop goes on and the branch below takes the first
                // one drawn from here on.
                if (handed && drawnBefore)
                    return drawnBefore;
            }
        }
        if (handed && *stopped && change.name == kVideo && change.signal.isEmpty()) {
            // Overwritten by each frame until the engine plays, so the last one before that moment
            // wins.
            if (!playing)
                drawnBefore = change.at;
            else if (change.at >= *playing)
                return change.at;
        }
    }
    return std::nullopt;
}

// Runs pictureAfter first and then walks the same changes again for the steps that led to that
// frame. Without a picture all four steps stay at -1, even if a title or a hand-over was seen. For
// the example at pictureAfter this gives handed 20, drawn 100 and playing 105.
PictureSteps pictureSteps(const QList<ProbeChange>& changes, double since)
{
    PictureSteps steps;
    const std::optional<double> drawn = pictureAfter(changes, since);
    if (!drawn)
        return steps;
    steps.drawn = *drawn - since;
    for (const ProbeChange& change : changes) {
        if (change.at < since || change.gone || change.appeared)
            continue;
        // The engine plays once its first frame is drawn: just after it.
        if (steps.handed >= 0 && steps.playing < 0 && change.signal == u"playingChanged" && change.value.toBool())
            steps.playing = change.at - since;
        // This test has to come after the one for `playing`, which usually lies just past the
        // drawn frame; title and hand-over count only up to that frame.
        if (change.at > *drawn)
            continue;
        // The first non-empty title is kept, whereas `handed` below is overwritten, so it ends as
        // the last hand-over before the frame.
        if (steps.titled < 0 && change.name == kTitle && change.value.isString() && !change.value.toString().isEmpty())
            steps.titled = change.at - since;
        if (change.signal == u"mediaHanded")
            steps.handed = change.at - since;
    }
    return steps;
}

// Walks back from the newest change, so the latest text wins, an empty one included. The result is
// also empty when no title was noted; it needs the kTitle watch from watchPicture.
QString titleShown(const QList<ProbeChange>& changes)
{
    for (qsizetype i = changes.size() - 1; i >= 0; --i)
        if (changes.at(i).name == kTitle && changes.at(i).value.isString())
            return changes.at(i).value.toString();
    return {};
}

// Expects the program at its first screen. The final wait lets addPlaylist click the add button at
// once.
void onboardAsGuest(E2eApp& app)
{
    app.click(QStringLiteral("legal:accept"));
    app.click(QStringLiteral("landing:guest"));
    app.waitSettled(QStringLiteral("onboarding-sources:add"));
}

// Each field is clicked before typing so that it has the focus. `limit` covers the wait for the
// outcome, which includes loading the playlist. The program is left on the result page;
// openZapGroup goes on from there.
void addPlaylist(E2eApp& app, const QString& name, const QString& url, std::chrono::milliseconds limit)
{
    app.click(QStringLiteral("onboarding-sources:add"));
    app.click(QStringLiteral("source-type:m3u"));
    app.click(QStringLiteral("m3u:name"));
    app.type(name);
    app.click(QStringLiteral("m3u:url"));
    app.type(url);
    app.click(QStringLiteral("source-form:submit"));
    app.waitShown(QStringLiteral("add-result:outcome"), limit);
}

namespace {

void applyOptions(mpv_handle* handle, const EngineOptions& options)
{
    for (const auto& [name, value] : options)
        mpv_set_option_string(handle, name.constData(), value.constData());
}

// Milliseconds from the timer's start to the first frame of what the handle loads.
double untilFirstFrame(mpv_handle* handle, const QElapsedTimer& timer, const std::function<void()>& whileWaiting = {})
{
    // Both conditions must hold, in whichever order the events arrive: playback restarted and
    // core-idle false. Starting with idle as true prevents a restart alone from counting as a
    // frame.
    bool restarted = false;
    bool idle = true;
    while (timer.elapsed() < 20000) {
        // With a callback the call returns at once, so the callback runs whenever the queue is
        // empty; without one it sleeps up to 50 ms at a time.
        mpv_event* event = mpv_wait_event(handle, whileWaiting ? 0 : 0.05);
        if (event->event_id == MPV_EVENT_NONE) {
            if (whileWaiting)
                whileWaiting();
            continue;
        }
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
            restarted = true;
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            auto* property = static_cast<mpv_event_property*>(event->data);
            // silentHandle observes a single property, core-idle, so a flag here can be no other.
            // The format is checked because mpv reports an unavailable property without data.
            if (property->format == MPV_FORMAT_FLAG)
                idle = *static_cast<int*>(property->data) != 0;
        }
        // Other end reasons, such as a stop or a replaced file, do not end the wait; a load error
        // gives -1 without waiting out the 20 s.
        if (event->event_id == MPV_EVENT_END_FILE &&
            static_cast<mpv_event_end_file*>(event->data)->reason == MPV_END_FILE_REASON_ERROR)
            return -1;
        if (restarted && !idle)
            return double(timer.nsecsElapsed()) / 1e6;
    }
    return -1;
}

mpv_handle* silentHandle(const EngineOptions& options, bool sound = false)
{
    mpv_handle* handle = mpv_create();
    applyOptions(handle, options);
    // Set after the caller's options so that it overrides a vo among them. All of these precede
    // mpv_initialize, since some options take effect only before it.
    mpv_set_option_string(handle, "vo", "null");
    if (!sound)
        mpv_set_option_string(handle, "ao", "null");
    mpv_set_option_string(handle, "terminal", "no");
    mpv_initialize(handle);
    mpv_observe_property(handle, 0, "core-idle", MPV_FORMAT_FLAG);
    return handle;
}

} // namespace

EngineAlone::EngineAlone(const EngineOptions& options, std::function<void()> whileWaiting)
    : m_handle(silentHandle(options))
    , m_whileWaiting(std::move(whileWaiting))
{
}

EngineAlone::~EngineAlone() { mpv_terminate_destroy(m_handle); }

// The handle is reused from load to load, so the old media is stopped and its queued events are
// drained first: a leftover restart event could otherwise be taken for the new file's. The timer
// starts after the properties are set, so their cost is not counted.
double EngineAlone::load(const QByteArray& url, const EngineOptions& properties)
{
    const char* stop[] = {"stop", nullptr};
    mpv_command(m_handle, stop);
    while (mpv_wait_event(m_handle, 0)->event_id != MPV_EVENT_NONE) { }
    for (const auto& [name, value] : properties)
        mpv_set_property_string(m_handle, name.constData(), value.constData());
    QElapsedTimer timer;
    timer.start();
    const char* command[] = {"loadfile", url.constData(), "replace", nullptr};
    mpv_command(m_handle, command);
    return untilFirstFrame(m_handle, timer, m_whileWaiting);
}

int runEngineOnce(const QByteArray& url, const EngineOptions& options, bool sound)
{
    QElapsedTimer timer;
    timer.start();
    mpv_handle* handle = silentHandle(options, sound);
    const char* command[] = {"loadfile", url.constData(), "replace", nullptr};
    mpv_command(handle, command);
    const double ms = untilFirstFrame(handle, timer);
    std::printf(ms >= 0 ? "frame\n" : "failed\n");
    // _exit does not flush stdio buffers, so without this the parent could miss the word when
    // stdout is a pipe.
    std::fflush(stdout);
    // The figure ends at the frame: what the process does after it is not timed.
    ::_exit(ms >= 0 ? 0 : 1);
}

// The parent's clock does the timing, from before the process starts until its line arrives.
// Process creation, library loading and engine setup are therefore all in the figure.
double engineSpawnToFrame(const QString& program, const QByteArray& url, bool sound)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(program, {sound ? QStringLiteral("--engine-once-sound") : QStringLiteral("--engine-once"),
                          QString::fromUtf8(url)});
    QByteArray out;
    while (timer.elapsed() < 20000 && !out.contains('\n')) {
        // A quiet 50 ms is normal while the engine loads; the loop gives up early only if the
        // child has also ended.
        if (!child.waitForReadyRead(50) && child.state() == QProcess::NotRunning)
            break;
        out += child.readAllStandardOutput();
    }
    // Taken before waitForFinished, so the child's exit is not part of the figure.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    child.waitForFinished(10000);
    return out.startsWith("frame") ? ms : -1;
}

ServedOnThread::ServedOnThread(std::function<void(test::FakeHttpServer&)> serve)
    : m_serve(std::move(serve))
{
}

ServedOnThread::~ServedOnThread()
{
    // Waiting here keeps m_serve alive for as long as the thread may use it, since the thread
    // holds a reference to it.
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

bool ServedOnThread::start()
{
    class Serving : public QThread {
    public:
        explicit Serving(std::function<void(test::FakeHttpServer&)>& serve)
            : m_serve(serve)
        {
        }
        QSemaphore ready;
        QString origin;

    private:
        void run() override
        {
            // Built on this thread's stack, so the server belongs to the thread whose event loop
            // runs it and is destroyed there when exec returns.
            test::FakeHttpServer server;
            m_serve(server);
            const bool listening = server.isListening();
            origin = listening ? QString::fromLatin1(server.origin()) : QString();
            // `origin` is written before the release and read after the acquire in start(), so the
            // two threads never touch it at once. It is released on failure too; otherwise start()
            // would block forever.
            ready.release();
            if (listening)
                exec();
        }
        std::function<void(test::FakeHttpServer&)>& m_serve;
    };
    auto thread = std::make_unique<Serving>(m_serve);
    thread->start();
    thread->ready.acquire();
    m_origin = thread->origin;
    m_thread = std::move(thread);
    return !m_origin.isEmpty();
}

// `channel` counts from 0 while the addresses count from 1: 0 gives /stream/1.ts and 2 gives
// /hls/3/index.m3u8. serve() makes its HLS routes for 3 and 4 to match.
QString PlayChannels::url(const QString& origin, int channel)
{
    return channel < 2 ? origin + QStringLiteral("/stream/%1.ts").arg(channel + 1)
                       : origin + QStringLiteral("/hls/%1/index.m3u8").arg(channel + 1);
}

void PlayChannels::serve(test::FakeHttpServer& server) const
{
    const QString origin = QString::fromLatin1(server.origin());
    QByteArray playlist = "#EXTM3U\n";
    const QStringList all = names();
    for (int i = 0; i < all.size(); ++i)
        playlist += "#EXTINF:-1 tvg-id=\"zap" + QByteArray::number(i + 1) + "\" group-title=\"Zap\"," +
                    all.at(i).toUtf8() + "\n" + url(origin, i).toUtf8() + "\n";
    server.route("GET", QStringLiteral("/playlist.m3u"),
                 test::FakeResponse::text(playlist).withContentType("audio/x-mpegurl"));
    test::FakeResponse clip = test::FakeResponse::text(tsClip);
    clip.contentType = "video/mp2t";
    server.route("GET", QStringLiteral("/stream/*"), clip);
    // A live window that moves one segment a second, as a live channel's does.
    auto started = std::make_shared<QElapsedTimer>();
    // One clock for both HLS channels, kept alive by the handlers that share it after serve() has
    // returned.
    started->start();
    const QList<QByteArray> segments = hlsSegments;
    for (int channel = 3; channel <= 4; ++channel) {
        const QString prefix = QStringLiteral("/hls/%1").arg(channel);
        server.route("GET", prefix + QStringLiteral("/index.m3u8"), [started, segments](const test::RecordedRequest&) {
            // The window moves by one segment every 2000 ms, the length of a segment. After 7 s
            // the sequence is 3 and the list holds seg3 to seg7.
            const qint64 sequence = started->elapsed() / 2000;
            QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n";
            text += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(sequence) + "\n";
            for (int i = 0; i < 5; ++i)
                text += "#EXTINF:2.000000,\nseg" + QByteArray::number(sequence + i) + ".ts\n";
            return test::FakeResponse::text(text).withContentType("application/vnd.apple.mpegurl");
        });
        server.route("GET", prefix + QStringLiteral("/*"), [prefix, segments](const test::RecordedRequest& request) {
            QString name = request.path.mid(prefix.size() + 1);
            bool ok = false;
            // Cuts the number out from between "seg" and ".ts": in seg12.ts, 8 characters long,
            // mid(3, 2) gives 12.
            const qint64 n = name.mid(3, name.size() - 6).toLongLong(&ok);
            if (!name.startsWith(QLatin1String("seg")) || !ok || segments.isEmpty())
                return test::FakeResponse::text("not found", 404);
            // Numbers grow without end while the media is finite, so it repeats: with 45 segments,
            // seg47 answers the one at index 2.
            test::FakeResponse segment = test::FakeResponse::text(segments.at(int(n % segments.size())));
            segment.contentType = "video/mp2t";
            return segment;
        });
    }
}

std::unique_ptr<ServedOnThread> servePlayChannels()
{
    if (!test::MediaFixtures::ffmpegAvailable())
        return nullptr;
    auto channels = std::make_shared<PlayChannels>();
    channels->tsClip = test::MediaFixtures::read(test::MediaFixtures::shared().mpegTs(30));
    // Two consecutive 1 s pieces of one stream make one 2 s segment; 45 of them last the run
    // without wrapping back in time.
    const QStringList pieces = test::MediaFixtures::shared().hlsSegments(90);
    // Takes pieces 0 and 1, then 2 and 3, and so on; an odd piece at the end is left out.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2)
        channels->hlsSegments.append(test::MediaFixtures::read(pieces.at(i)) +
                                     test::MediaFixtures::read(pieces.at(i + 1)));
    // The lambda shares ownership of the channels, so the clip and segments live as long as the
    // server object that may call it.
    auto served =
        std::make_unique<ServedOnThread>([channels](test::FakeHttpServer& server) { channels->serve(server); });
    if (!served->start())
        return nullptr;
    return served;
}

// The driver starts the program itself, so it must not be running yet. The last wait, for the
// first channel's name, shows that the group's list is filled and not merely its page.
void openZapGroup(E2eApp& app, const QString& playlistUrl)
{
    app.start();
    onboardAsGuest(app);
    addPlaylist(app, QStringLiteral("Salon"), playlistUrl);
    app.click(QStringLiteral("add-result:explore"));
    app.click(QStringLiteral("desktop-header:live"));
    app.waitShown(QStringLiteral("route:live"));
    app.waitSettled(QStringLiteral("live:picker-panel"));
    app.clickText(QStringLiteral("Zap"));
    app.waitText(PlayChannels::names().first());
}

std::unique_ptr<ServedOnThread> serveBigPlaylist(int count)
{
    if (!test::MediaFixtures::ffmpegAvailable())
        return nullptr;
    auto clip = std::make_shared<QByteArray>(test::MediaFixtures::read(test::MediaFixtures::shared().mpegTs(30)));
    auto served = std::make_unique<ServedOnThread>([clip, count](test::FakeHttpServer& server) {
        const QByteArray origin = server.origin();
        QByteArray playlist = "#EXTM3U\n";
        playlist.reserve(qsizetype(count) * 160);
        for (int i = 1; i <= count; ++i) {
            const QByteArray n = QByteArray::number(i);
            // Channels 1 to 500 fall in group 1, and 501 opens group 2.
            const QByteArray group = QByteArray::number((i - 1) / 500 + 1);
            playlist += "#EXTINF:-1 tvg-id=\"ch" + n + "\" tvg-logo=\"" + origin + "/logo/" + n +
                        ".png\" group-title=\"Groupe " + group + "\",Chaine " + n + " HD\n" + origin + "/stream/" + n +
                        ".ts\n";
        }
        server.route("GET", QStringLiteral("/big.m3u"),
                     test::FakeResponse::text(playlist).withContentType("audio/x-mpegurl"));
        QByteArray second = "#EXTM3U\n";
        for (int i = 1; i <= 40; ++i)
            second += "#EXTINF:-1 group-title=\"Voisins\",Voisin " + QByteArray::number(i) + "\n" + origin +
                      "/stream/v" + QByteArray::number(i) + ".ts\n";
        server.route("GET", QStringLiteral("/second.m3u"),
                     test::FakeResponse::text(second).withContentType("audio/x-mpegurl"));
        test::FakeResponse stream = test::FakeResponse::text(*clip);
        stream.contentType = "video/mp2t";
        // One wildcard route covers both playlists, including the v-prefixed addresses of the
        // second.
        server.route("GET", QStringLiteral("/stream/*"), stream);
    });
    if (!served->start())
        return nullptr;
    return served;
}

// For "VmRSS:    1234 kB" the prefix goes, the padding is trimmed and the first word gives 1234.
// The colon in the prefix keeps a field from matching a longer name that begins the same way.
long statusKiB(qint64 pid, const char* field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return -1;
}

qint64 programPid(qint64 group)
{
    qint64 best = 0;
    long largest = -1;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this open, so a failure here just moves on to
        // the next entry.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = file.readAll();
        // The process name stands in parentheses and may itself contain spaces or parentheses, so
        // fields are counted from the last closing one. After it, index 0 is the state, 2 the
        // process group and 21 the resident size.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 22 || fields[2].toLongLong() != group)
            continue;
        // Counted in pages, which is enough because the value is only compared with others of its
        // kind.
        const long rss = fields[21].toLong();
        if (rss > largest) {
            largest = rss;
            best = pid;
        }
    }
    return best;
}

// Call it before the phase to be measured, then read VmHWM with statusKiB. If the file cannot be
// opened nothing changes, and the peak still includes earlier phases.
void resetPeak(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

void ensureDisplay(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // The script comes first and the whole original command line, argv[0] included, follows as its
    // arguments. execv needs the closing null pointer and returns only if it fails.
    std::vector<char*> again{const_cast<char*>(OSTREL_WITH_XVFB)};
    again.insert(again.end(), argv, argv + argc);
    again.push_back(nullptr);
    ::execv(OSTREL_WITH_XVFB, again.data());
    std::perror("with_xvfb.sh");
    std::exit(1);
}

int onDisplay(int argc, char** argv, const std::function<int()>& measure)
{
    // Comes before the application object because it may replace the process, and everything set
    // up earlier would be lost.
    ensureDisplay(argc, argv);
    QCoreApplication application(argc, argv);
    try {
        return measure();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the program did not get there: %s\n", error.what());
        return 1;
    }
}

// The thread gets its own copies of both strings, and m_stop is declared before m_thread, so the
// flag is initialised before run() can read it.
EarlyWatch::EarlyWatch(QString socket, QString name)
    : m_thread([this, socket = std::move(socket), name = std::move(name)] { run(socket, name); })
{
}

EarlyWatch::~EarlyWatch()
{
    // Each wait in run() is bounded, so the thread notices the flag and the join ends even if the
    // program never opened its socket.
    m_stop = true;
    m_thread.join();
}

void EarlyWatch::run(const QString& path, const QString& name)
{
    while (!m_stop) {
        // A fresh socket for each attempt, as the program may not be listening yet; failed
        // attempts are 2 ms apart so that the watch is in place early.
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(50)) {
            const QJsonObject watch{{QStringLiteral("op"), QStringLiteral("watch")},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("path"), QStringLiteral("opacity")}};
            socket.write(QJsonDocument(watch).toJson(QJsonDocument::Compact) + '\n');
            socket.waitForBytesWritten(1000);
            // Stays connected until the probe's answer line is there, so the socket is not closed
            // on a request still being handled. The answer itself is not examined.
            while (!m_stop && !socket.canReadLine())
                socket.waitForReadyRead(50);
            return;
        }
        ::usleep(2000);
    }
}

double processStartedAt(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // Counted from the last closing parenthesis as in programPid; index 19 is the start time, in
    // clock ticks since boot.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    timespec boot{};
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    const double bootMs = double(boot.tv_sec) * 1e3 + double(boot.tv_nsec) / 1e6;
    // The start time runs on the boot clock, which also counts suspended time, so the age is
    // worked out there and then taken from the monotonic time. With 100 ticks a second, 12345
    // ticks are 123450 ms; at a boot time of 125000 the age is 1550, and a monotonic 90000 gives
    // 88450.
    const double startMs = fields.value(19).toDouble() * 1e3 / double(::sysconf(_SC_CLK_TCK));
    return monotonicMs() - (bootMs - startMs);
}

} // namespace ostrel::bench
