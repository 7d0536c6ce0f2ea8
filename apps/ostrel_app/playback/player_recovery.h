// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "playback/engine/playback_engine.h"
#include "playback/live_recovery.h"

#include <QObject>
#include <QPointer>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <memory>
#include <optional>

namespace ostrel {

// What the engine does not say by itself: an open that hangs, a media that opens and never
// plays, a live stream that stalls, ends or replays a burst after a server reconnect, and how far
// the viewer fell behind the live edge. Turns these into failures for the player to handle or
// repairs them (a live restart with a back-off, a skipped burst). Owns the watchdogs and the live
// records; told of the engine's events, the request's kind, the error card and the failover by
// the player.
class PlayerRecovery : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds openWatchdogDelay{30'000};
    static constexpr std::chrono::milliseconds neverPlayedDelay{45'000};
    static constexpr std::chrono::milliseconds liveStallDelay{25'000};
    static constexpr std::chrono::milliseconds audioOnlyDelay{3'000};
    static constexpr std::chrono::milliseconds burstSkipDelay{1'500};
    static constexpr std::chrono::milliseconds burstSettleDelay{600};

    PlayerRecovery(Clock& clock, Scheduler& scheduler, AppErrorReporter& reporter, QObject* parent = nullptr);
    ~PlayerRecovery() override;

    void setEngine(std::shared_ptr<PlaybackEngine> engine) { m_engine = std::move(engine); }

    bool isAwaitingMedia() const { return m_awaitingMedia; }
    bool isAudioOnly() const { return m_audioOnly; }
    bool isRestarting() const { return m_restarting; }
    bool isBehindLive() const { return m_behindLive; }

    // What the player tells.
    void setLive(bool live) { m_live = live; }
    void setBuffering(bool buffering) { m_buffering = buffering; }
    void setErrorShown(bool shown) { m_errorShown = shown; }
    void setFailoverInProgress(bool inProgress) { m_failoverInProgress = inProgress; }

    // An open begins: the watchdogs and the live records start again.
    void openStarted();
    // A position from the engine.
    void positionReported(Micros position);
    void tracksReported(bool hasVideo, bool hasAudio);
    // An on-demand media told its duration or its picture's size.
    void mediaAnnounced();
    void bufferingReported(bool was, bool buffering);
    void playingReported(bool playing);
    // The failure path: the open watchdogs have nothing more to watch.
    void failureHandled();
    // A live stream ended, was cut short or stalled: restart it after the back-off.
    void restartLiveStream();
    void stop();

signals:
    void awaitingMediaChanged();
    void audioOnlyChanged();
    void restartingChanged();
    void behindLiveChanged();
    // A watchdog gave up with this failure text.
    void failureDetected(const QString& text);
    // A live restart is pending: the player shows it buffering.
    void restartBegan();
    // The back-off elapsed: open again at the live edge.
    void restartDue();
    // Restarts are used up: fail over or show the card.
    void restartsUsedUp();

private:
#ifndef Q_MOC_RUN
    static QCoro::Task<void> skipReconnectBurst(QPointer<PlayerRecovery> self, Micros rewind);
#endif
    Micros now() const { return m_clock.now(); }
    void setAwaitingMedia(bool awaiting);
    void setAudioOnly(bool audioOnly);
    void setRestarting(bool restarting);
    void clearAwaitingMedia();
    void armNeverPlayedWatchdog();
    void armAudioOnlyCheck();
    void armLiveStallWatchdog(bool buffering);
    void trackLiveStall(bool playing);
    void updateBehindLive();
    void armReconnectBurstSkip(Micros rewind);

    Clock& m_clock;
    Scheduler& m_scheduler;
    AppErrorReporter& m_reporter;
    std::shared_ptr<PlaybackEngine> m_engine;
    bool m_active = true;
    quint64 m_openCount = 0;

    bool m_live = false;
    bool m_buffering = true;
    bool m_errorShown = false;
    bool m_failoverInProgress = false;

    bool m_awaitingMedia = false;
    std::optional<bool> m_hasVideoTrack;
    std::optional<bool> m_hasAudioTrack;
    bool m_audioOnly = false;
    bool m_audioOnlyArmed = false;
    bool m_restarting = false;
    bool m_behindLive = false;
    LiveRestartLimiter m_restartLimiter;
    LiveDriftRecord m_drift;
    LiveStallAccounting m_stall;

    TimerHandle m_openWatchdog;
    TimerHandle m_neverPlayedWatchdog;
    TimerHandle m_audioOnlyTimer;
    TimerHandle m_liveStallWatchdog;
    TimerHandle m_liveRestartTimer;
    TimerHandle m_behindLiveTimer;
    TimerHandle m_burstSkipTimer;
};

} // namespace ostrel
