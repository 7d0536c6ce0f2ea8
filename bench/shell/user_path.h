// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the benchmarks of the user's path share: the way a new user gets to the Live page, the
// changes the program's probe notes with their times, when a picture shows, and the engine alone
// loading the same streams in this process or in a process of its own.

#include "support/e2e_app.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

struct mpv_handle;

namespace ostrel::test {
class FakeHttpServer;
}

namespace ostrel::bench {

// The system's monotonic clock in milliseconds, the one the program's probe stamps changes with.
double monotonicMs();

struct ProbeChange {
    QString name;
    QString path;
    QString signal; // empty for a property's change
    QJsonValue value;
    bool appeared = false;
    bool gone = false;
    double at = 0;
};

// The changes of watched properties the program noted, gathered in their order.
class ProbeWatch {
public:
    explicit ProbeWatch(test::E2eApp& app);
    ~ProbeWatch();

    // A property at `path` from the item named `name`, or with `signal`, each emission of that
    // signal of the object at `path`.
    void watch(const QString& name, const QString& path, const QString& signal = QString());
    // Reads what came since the last read.
    void poll();
    // Polls until `done` holds over everything gathered, or fails after `limit`.
    void waitUntil(const QString& what, const std::function<bool(const QList<ProbeChange>&)>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(30));
    const QList<ProbeChange>& changes() const { return m_changes; }
    void forget() { m_changes.clear(); }

private:
    test::E2eApp& m_app;
    QList<ProbeChange> m_changes;
};

// The watches that tell when the player shows a picture: the frames its video item drew, when
// its engine plays and when the player handed it new media.
void watchPicture(ProbeWatch& watch);
// The moment, after `since`, the player drew the first frame of media it handed its engine after
// `since` (the frame its engine waited for before it played); nothing while the engine does not
// play it.
std::optional<double> pictureAfter(const QList<ProbeChange>& changes, double since);
// The steps of a picture after `since`, in milliseconds after it: the player showed the
// channel's title, handed the engine its media, the engine played it, its first frame was drawn.
struct PictureSteps {
    double titled = -1;
    double handed = -1;
    double playing = -1;
    double drawn = -1;
};
PictureSteps pictureSteps(const QList<ProbeChange>& changes, double since);

// The channel the player shows last, by its title.
QString titleShown(const QList<ProbeChange>& changes);

// A new user's way to the sources step: the terms, then the landing page as a guest.
// Arms the probe's watch of `name`'s opacity the moment the program's probe answers, from a
// thread of its own while the driver waits for the window: a start is timed from its very first
// frame.
class EarlyWatch {
public:
    EarlyWatch(QString socket, QString name);
    ~EarlyWatch();
    EarlyWatch(const EarlyWatch&) = delete;
    EarlyWatch& operator=(const EarlyWatch&) = delete;

private:
    void run(const QString& path, const QString& name);

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The program's start in monotonicMs()'s clock, from its process's start time.
double processStartedAt(qint64 pid);

void onboardAsGuest(test::E2eApp& app);
// From the sources step: a playlist added under `name`, its result page left for the home page.
void addPlaylist(test::E2eApp& app, const QString& name, const QString& url,
                 std::chrono::milliseconds limit = std::chrono::seconds(90));

using EngineOptions = QList<QPair<QByteArray, QByteArray>>;

// The engine alone in this process, with the given options and no window output or sound: what
// every benchmark of a first frame compares the program with.
class EngineAlone {
public:
    // `whileWaiting` runs whenever the engine has nothing to tell, so that servers on this
    // thread keep answering while it loads.
    explicit EngineAlone(const EngineOptions& options, std::function<void()> whileWaiting = {});
    ~EngineAlone();
    EngineAlone(const EngineAlone&) = delete;
    EngineAlone& operator=(const EngineAlone&) = delete;

    // Milliseconds from loadfile to the first frame (restarted and out of its buffering, as the
    // player counts it), after the properties are set; negative when it failed.
    double load(const QByteArray& url, const EngineOptions& properties = {});

private:
    mpv_handle* m_handle = nullptr;
    std::function<void()> m_whileWaiting;
};

// Milliseconds from starting `program --engine-once <url>` to the frame its engine reports,
// negative when it failed: the engine from a cold process. See runEngineOnce. With `sound`,
// `--engine-once-sound`: the engine looks for a sound output as the player's does.
double engineSpawnToFrame(const QString& program, const QByteArray& url, bool sound = false);
// The `--engine-once <url>` side: loads the url with the player's options and prints "frame"
// at the first frame. Returns the process's exit status. Silent unless `sound`.
int runEngineOnce(const QByteArray& url, const EngineOptions& options, bool sound = false);

// Serves routes from a thread of its own, so the benchmark can wait on the program without
// starving the server; `serve` adds the routes on that thread.
class ServedOnThread {
public:
    explicit ServedOnThread(std::function<void(test::FakeHttpServer&)> serve);
    ~ServedOnThread();
    bool start();
    QString origin() const { return m_origin; }

private:
    std::function<void(test::FakeHttpServer&)> m_serve;
    std::unique_ptr<QThread> m_thread;
    QString m_origin;
};

// A playlist of four live channels in one group, "Zap": "Canal 1 TS" and "Canal 2 TS" answer an
// MPEG-TS clip, "Canal 3 HLS" and "Canal 4 HLS" a live HLS window of five 2 s segments that
// slides on as time passes. Made with ffmpeg; `origin` is the server's.
struct PlayChannels {
    QByteArray tsClip;
    QList<QByteArray> hlsSegments;
    static QStringList names() { return {"Canal 1 TS", "Canal 2 TS", "Canal 3 HLS", "Canal 4 HLS"}; }
    static QString url(const QString& origin, int channel);
    void serve(test::FakeHttpServer& server) const;
};
// The channels above made and served; false when ffmpeg or a port is missing.
std::unique_ptr<ServedOnThread> servePlayChannels();

// A new user on the Live page with the play channels' playlist, its "Zap" group listed.
void openZapGroup(test::E2eApp& app, const QString& playlistUrl);

// A playlist of `count` live channels in groups of 500, every stream answering an MPEG-TS clip,
// served at "<origin>/big.m3u"; a second playlist of 40 channels at "<origin>/second.m3u".
std::unique_ptr<ServedOnThread> serveBigPlaylist(int count);

// The program's own process in the group the driver started (the largest one: the bus and the
// keyring beside it are small); 0 when there is none.
qint64 programPid(qint64 group);
// A field of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long statusKiB(qint64 pid, const char* field);
// Starts the peak of the process's resident memory again from its current size.
void resetPeak(qint64 pid);

// Runs this program again (`argv[0]`) on an X server of its own when there is no display;
// returns only where there is one.
void ensureDisplay(int argc, char** argv);

// Runs `measure` on an X server of its own when there is no display; `argv[0]` again.
int onDisplay(int argc, char** argv, const std::function<int()>& measure);

} // namespace ostrel::bench
