// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_recovery.h"

#include "core/run_detached.h"
#include "playback/playback_log.h"

namespace ostrel {
namespace {

using std::chrono::milliseconds;

// Times what the engine leaves unsaid and turns it into signals or repairs. Engine events come in
// through the reported methods, which arm, cancel or re-arm one-shot timers; a timer that fires
// checks the flags again before it emits or acts. An open resets the per-open records first, so
// nothing timed for the last media speaks for the new one. Live streams also run through a stall
// watch, a delayed restart and a count of time lost behind the live edge. The engine must be set
// before events arrive, since the timers read its position and buffer directly.
milliseconds toMillis(Micros value) { return std::chrono::duration_cast<milliseconds>(value); }

} // namespace

PlayerRecovery::PlayerRecovery(Clock& clock, Scheduler& scheduler, AppErrorReporter& reporter, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_reporter(reporter)
{
}

PlayerRecovery::~PlayerRecovery() { stop(); }

// After stop() the field still follows, but the signal stays silent; the two setters below work
// the same way.
void PlayerRecovery::setAwaitingMedia(bool awaiting)
{
    if (awaiting == m_awaitingMedia)
        return;
    m_awaitingMedia = awaiting;
    if (m_active)
        emit awaitingMediaChanged();
}

void PlayerRecovery::setAudioOnly(bool audioOnly)
{
    if (audioOnly == m_audioOnly)
        return;
    m_audioOnly = audioOnly;
    if (m_active)
        emit audioOnlyChanged();
}

void PlayerRecovery::setRestarting(bool restarting)
{
    if (restarting == m_restarting)
        return;
    m_restarting = restarting;
    if (m_active)
        emit restartingChanged();
}

void PlayerRecovery::openStarted()
{
    // The burst skip compares this number after its waits, so that it does not judge a newer open
    // by the old one's positions.
    ++m_openCount;
    m_openWatchdog.cancel();
    m_neverPlayedWatchdog.cancel();
    m_audioOnlyTimer.cancel();
    m_audioOnlyArmed = false;
    // Unset means not yet told. The audio-only check needs a definite no for video and a definite
    // yes for audio, so a late track report cannot cause a wrong label.
    m_hasVideoTrack.reset();
    m_hasAudioTrack.reset();
    if (m_active) {
        setAwaitingMedia(true);
        setAudioOnly(false);
    }
    m_openWatchdog = m_scheduler.singleShot(openWatchdogDelay, [this] {
        m_openWatchdog = {};
        if (!m_active || m_errorShown)
            return;
        setAwaitingMedia(false);
        // The timer is cancelled once media is announced or a position above zero comes; this last
        // look at the engine keeps a stream that already moved from being failed.
        if (m_engine->position() <= Micros(0)) {
            logPlayer(QStringLiteral("open produced nothing for 30s — treating as unreachable"));
            emit failureDetected(QStringLiteral("Stream open timed out after 30s (no data from the origin)"));
        }
    });

    // A restart still waiting for its back-off is dropped here, because this open takes its place.
    m_liveRestartTimer.cancel();
    m_liveStallWatchdog.cancel();
    m_behindLiveTimer.cancel();
    m_burstSkipTimer.cancel();
    m_stall.reset();
    if (m_behindLive) {
        m_behindLive = false;
        if (m_active)
            emit behindLiveChanged();
    }
    m_drift.restart(now());
}

void PlayerRecovery::positionReported(Micros position)
{
    // Zero is no proof of playing: an engine may report it before the first frame, so the
    // watchdogs keep running.
    if (position > Micros(0)) {
        clearAwaitingMedia();
        m_neverPlayedWatchdog.cancel();
        armAudioOnlyCheck();
    }
    if (m_live) {
        if (const std::optional<Micros> rewind = m_drift.detect(position, now()))
            armReconnectBurstSkip(*rewind);
    }
}

void PlayerRecovery::tracksReported(bool hasVideo, bool hasAudio)
{
    m_hasVideoTrack = hasVideo;
    m_hasAudioTrack = hasAudio;
    if (hasVideo && m_audioOnly)
        setAudioOnly(false);
}

// The open has answered, so the 30 s watch ends and the 45 s watch for a first frame takes over.
void PlayerRecovery::mediaAnnounced()
{
    clearAwaitingMedia();
    armNeverPlayedWatchdog();
}

void PlayerRecovery::bufferingReported(bool was, bool buffering)
{
    m_buffering = buffering;
    armLiveStallWatchdog(buffering);
    // Only the step from buffering to not buffering ends a restart; a repeated false changes
    // nothing.
    if (was && !buffering)
        setRestarting(false);
}

void PlayerRecovery::playingReported(bool playing) { trackLiveStall(playing); }

void PlayerRecovery::failureHandled()
{
    m_openWatchdog.cancel();
    clearAwaitingMedia();
    m_neverPlayedWatchdog.cancel();
}

void PlayerRecovery::clearAwaitingMedia()
{
    m_openWatchdog.cancel();
    setAwaitingMedia(false);
}

void PlayerRecovery::armNeverPlayedWatchdog()
{
    // Duration and picture size may both announce the media. The first one starts the 45 s, and a
    // later one must not push the end back.
    if (m_live || m_neverPlayedWatchdog.isActive() || m_engine->position() > Micros(0))
        return;
    m_neverPlayedWatchdog = m_scheduler.singleShot(neverPlayedDelay, [this] {
        m_neverPlayedWatchdog = {};
        if (!m_active || m_errorShown)
            return;
        if (m_engine->position() <= Micros(0)) {
            logPlayer(QStringLiteral("media opened but never played in 45s"));
            emit failureDetected(
                QStringLiteral("Playback never started: the media opened but produced no frame in 45s"));
        }
    });
}

void PlayerRecovery::armAudioOnlyCheck()
{
    // Positions come often, so the flag allows one check per open, 3 s after the first position
    // above zero.
    if (m_audioOnly || m_audioOnlyArmed)
        return;
    m_audioOnlyArmed = true;
    m_audioOnlyTimer = m_scheduler.singleShot(audioOnlyDelay, [this] {
        m_audioOnlyTimer = {};
        if (!m_active || m_errorShown)
            return;
        if (m_hasVideoTrack != std::optional<bool>(false) || m_hasAudioTrack != std::optional<bool>(true))
            return;
        logPlayer(QStringLiteral("media advertises no video track — labelling audio-only"));
        setAudioOnly(true);
    });
}

void PlayerRecovery::armLiveStallWatchdog(bool buffering)
{
    m_liveStallWatchdog.cancel();
    m_liveStallWatchdog = {};
    if (!buffering || !m_live)
        return;
    // The buffer's end tells slow from dead. Noted at 40 s and found at 41 s after the delay, the
    // stream is left alone and watched for another round from a fresh note; still at 40 s, it is
    // restarted.
    const Micros noted = m_engine->bufferEnd();
    m_liveStallWatchdog = m_scheduler.singleShot(liveStallDelay, [this, noted] {
        if (!m_active || !m_live || !m_buffering || m_errorShown)
            return;
        const Micros current = m_engine->bufferEnd();
        if (noted < current) {
            logPlayer(
                QStringLiteral("live stream slow but still filling (buffer %1), waiting").arg(durationText(current)));
            armLiveStallWatchdog(true);
            return;
        }
        logPlayer(QStringLiteral("live stream stalled for 25s, forcing restart"));
        restartLiveStream();
    });
}

void PlayerRecovery::restartLiveStream()
{
    if (!m_live || m_errorShown || m_failoverInProgress)
        return;
    // No delay from the limiter means that no restart is left, and the player has to choose
    // another way.
    const std::optional<Micros> delay = m_restartLimiter.nextDelay(now());
    if (!delay) {
        emit restartsUsedUp();
        return;
    }
    logPlayer(QStringLiteral("live stream ended, restarting in %1").arg(durationText(*delay)));
    // A stream that fails again while its restart still buffers is not announced twice, but its
    // timer is set anew.
    if (m_active && !(m_buffering && m_restarting)) {
        setRestarting(true);
        emit restartBegan();
    }
    m_liveRestartTimer.cancel();
    m_liveRestartTimer = m_scheduler.singleShot(toMillis(*delay), [this] {
        m_liveRestartTimer = {};
        if (m_active && m_live)
            emit restartDue();
    });
}

void PlayerRecovery::trackLiveStall(bool playing)
{
    if (!m_live)
        return;
    m_behindLiveTimer.cancel();
    m_stall.playingChanged(playing, now());
    if (playing) {
        updateBehindLive();
        return;
    }
    const Micros total = m_stall.total(now());
    // In whole microseconds this is the same as total >= threshold.
    if (total > LiveStallAccounting::threshold - Micros(1)) {
        updateBehindLive();
        return;
    }
    // With 5 s already lost the timer waits 10.1 s. Rounding up to a millisecond keeps it from
    // firing early, so 10.1003 s becomes 10,101 ms.
    const Micros wait = Micros(15'100'000) - total;
    m_behindLiveTimer = m_scheduler.singleShot(std::chrono::ceil<milliseconds>(wait), [this] { updateBehindLive(); });
}

void PlayerRecovery::updateBehindLive()
{
    if (!m_active)
        return;
    const bool behind = m_live && m_stall.isBehind(now());
    if (behind != m_behindLive) {
        m_behindLive = behind;
        emit behindLiveChanged();
    }
}

void PlayerRecovery::armReconnectBurstSkip(Micros rewind)
{
    logPlayer(QStringLiteral("live position rewound %1ms (server reconnect burst) — arming skip")
                  .arg(toMillis(rewind).count()));
    m_burstSkipTimer.cancel();
    m_burstSkipTimer = m_scheduler.singleShot(burstSkipDelay, [this, rewind] {
        m_burstSkipTimer = {};
        runDetached(m_reporter, QStringLiteral("live_rewind_skip"), skipReconnectBurst(QPointer(this), rewind));
    });
}

// Seeks over a replayed burst, or counts the rewind as time lost when there is too little to skip
// or the seek has no effect. Static with a guarded pointer, because the recovery may be destroyed
// during either wait.
QCoro::Task<void> PlayerRecovery::skipReconnectBurst(QPointer<PlayerRecovery> self, Micros rewind)
{
    if (!self || !self->m_active || !self->m_live)
        co_return;
    std::shared_ptr<PlaybackEngine> engine = self->m_engine;
    const Micros p0 = engine->position();
    const Micros b = engine->bufferEnd();
    // With the position at 100 s and the buffer's end at 130 s, the lead is 30 s: the seek goes to
    // 118 s, skipping 18 s. A lead of 15 s or less is left as it is.
    const Micros lead = b - p0;
    constexpr Micros kept{12'000'000};
    if (lead > Micros(15'000'000)) {
        const Micros target = b - kept;
        const Micros skip = lead - kept;
        logPlayer(
            QStringLiteral("skipping reconnect burst: +%1ms, keeping %2s of lead").arg(toMillis(skip).count()).arg(12));
        const quint64 generation = self->m_openCount;
        bool failed = false;
        try {
            co_await engine->seek(target);
            if (!self)
                co_return;
            co_await self->m_scheduler.sleep(burstSettleDelay);
        } catch (...) {
            if (!self)
                co_return;
            logPlayer(QStringLiteral("burst skip seek failed: %1").arg(errorText(std::current_exception())));
            failed = true;
        }
        if (!failed) {
            if (!self || !self->m_active || !self->m_live || generation != self->m_openCount)
                co_return;
            // Half the skip is enough to count as landed: in the example above, 109 s or later.
            if (engine->position() >= p0 + Micros(skip.count() / 2)) {
                logPlayer(QStringLiteral("burst skip landed"));
                co_return;
            }
            logPlayer(QStringLiteral("burst skip did not take (position still %1ms) — counting drift instead")
                          .arg(toMillis(engine->position()).count()));
        }
    }
    // Reached with a short lead, a failed seek or one that did not take; self was checked after
    // the last wait on each of these ways.
    self->m_stall.addDrift(rewind);
    self->updateBehindLive();
}

void PlayerRecovery::stop()
{
    // Cancelling timers does not end a burst skip already waiting in its seek; that one finds this
    // flag down when it resumes and leaves the records alone, unless its seek failed.
    m_active = false;
    for (TimerHandle* timer : {&m_openWatchdog, &m_neverPlayedWatchdog, &m_audioOnlyTimer, &m_liveStallWatchdog,
                               &m_liveRestartTimer, &m_behindLiveTimer, &m_burstSkipTimer})
        timer->cancel();
}

} // namespace ostrel
