// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/fake_clock.h"
#include "playback/player_scaffold.h"
#include "playback/tests/fake_playback_engine.h"
#include "support/ready_task.h"
#include "support/recording_reporter.h"

#include <QCoreApplication>

#include <memory>

namespace ostrel::test {

// A window whose full-screen state the test sets; the player's requests apply at once.
class FakePlayerWindow : public PlayerWindow {
    Q_OBJECT

public:
    bool fullScreen = false;
    QList<bool> requests;

    QCoro::Task<bool> isFullScreen() override { co_return fullScreen; }
    QCoro::Task<void> setFullScreen(bool value) override
    {
        // Kept even when the window is already in that state, in which case userSets() emits
        // nothing.
        requests.append(value);
        userSets(value);
        co_return;
    }
    // The window changes as if the user did it.
    void userSets(bool value)
    {
        if (value == fullScreen)
            return;
        // Changed before the signal goes out, so a slot that asks for the state gets the new one.
        fullScreen = value;
        emit fullScreenChanged(value);
    }
};

// One player on the fake clock with a fake engine. Everything the player reports is kept.
struct ScaffoldHarness {
    FakeClock clock;
    // Built on the clock above, so the two must stay in this order.
    FakeScheduler scheduler{clock};
    test::RecordingReporter reporter;
    PlayerFullScreenMark mark;
    FakePlayerWindow window;
    ManualAppLifecycle lifecycle;
    // Not owned: the state owns the engine. Points to the last one the factory made and is null
    // before that.
    FakePlaybackEngine* engine = nullptr;
    std::unique_ptr<PlayerScaffoldState> state;

    QList<PlaybackFailureKind> failures;
    QList<bool> playingChanges;
    int heartbeats = 0;
    QStringList probes;
    // Read after the delay, so a test can still change it while a probe is waiting.
    std::optional<int> probeAnswer;
    std::chrono::milliseconds probeDelay{0};
    // Takes effect in start(), so a test without a window clears it first.
    bool useWindow = true;
    // Read when the factory makes an engine, so it must be set before start().
    bool libmpv = true;

    // The callbacks capture this, so the harness must not move while the config is in use. A test
    // can change the returned config before it passes it to start().
    PlayerScaffoldConfig config(PlaybackRequest request)
    {
        PlayerScaffoldConfig c;
        c.request = std::move(request);
        c.onPlaybackFailed = [this](const PlaybackRequest&, PlaybackFailureKind kind) { failures.append(kind); };
        c.onPlayingChanged = [this](bool playing) { playingChanges.append(playing); };
        c.onHeartbeat = [this] {
            ++heartbeats;
            return test::readyDone();
        };
        return c;
    }

    void start(PlayerScaffoldConfig c)
    {
        PlayerScaffoldServices services{clock, scheduler, reporter,
                                        [this]() -> std::unique_ptr<PlaybackEngine> {
                                            auto e = std::make_unique<FakePlaybackEngine>(libmpv);
                                            // Taken before the return hands ownership to the
                                            // caller.
                                            engine = e.get();
                                            return e;
                                        },
                                        mark};
        services.window = useWindow ? &window : nullptr;
        services.lifecycle = &lifecycle;
        services.cacheFolder = QStringLiteral("/cache/engine");
        services.probe = [this](QString url, PlaybackHeaders, std::chrono::milliseconds) {
            probes.append(url);
            return answerProbe(this);
        };
        state = std::make_unique<PlayerScaffoldState>(std::move(c), std::move(services));
        state->initPlayerScaffold();
        // Lets the work queued by the first open run, so that tests begin from a settled player.
        settle();
    }

    // Static, with the harness as a parameter, so the coroutine keeps its own pointer and doesn't
    // depend on the lambda that called it.
    static QCoro::Task<std::optional<int>> answerProbe(ScaffoldHarness* self)
    {
        if (self->probeDelay.count() > 0)
            co_await self->scheduler.sleep(self->probeDelay);
        // Returned as a copy, so the same answer serves later probes.
        co_return std::as_const(self->probeAnswer);
    }

    // Handles events first, because they can queue work on the scheduler, then runs what is due,
    // then handles the events which that work posted. The clock is not advanced here.
    void settle()
    {
        QCoreApplication::processEvents();
        scheduler.runDue();
        QCoreApplication::processEvents();
    }
    void advance(std::chrono::milliseconds delta)
    {
        scheduler.advance(delta);
        QCoreApplication::processEvents();
    }
};

inline PlaybackRequest makeRequest(QString url, bool live = false, std::optional<QString> candidate = std::nullopt)
{
    PlaybackRequest r;
    r.url = std::move(url);
    r.title = QStringLiteral("Title");
    r.isLive = live;
    r.candidateId = std::move(candidate);
    return r;
}

// An answer that comes once `delay` has passed on the scheduler's clock.
template <typename T> QCoro::Task<T> answerAfter(Scheduler* scheduler, Millis delay, T answer)
{
    // The answer was taken by value, so it stays in the coroutine's frame during the wait.
    co_await scheduler->sleep(delay);
    co_return answer;
}

} // namespace ostrel::test
