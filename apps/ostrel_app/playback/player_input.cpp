// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_input.h"

#include "core/run_detached.h"
#include "playback/player_scaffold.h"

#include <QKeyEvent>

#include <algorithm>

namespace ostrel {

// Maps key presses and taps to actions on the scaffold state and the playback engine. The key
// handlers choose an action by key and by whether live TV is playing. Relative seeks are clamped
// and end in seekPlayerTo, volume changes end in applyVolume, and channel digits gather in
// m_digits until the last allowed digit or a timer commits them. The engine is fetched from the
// scaffold when needed and may be null, so the paths that send it commands check first. Those
// commands are started detached, so a handler returns without waiting for their result.
Micros clampSeekTarget(Micros target, Micros duration)
{
    if (target < Micros(0))
        return Micros(0);
    // A duration of 0 or less counts as unknown, so the target then passes unchanged instead of
    // collapsing to 0.
    if (duration > Micros(0) && target > duration)
        return duration;
    return target;
}

QString formatPlaybackTime(Micros value)
{
    // Negative values show as 0:00 and part seconds are dropped: 75.9 s gives total 75 and "1:15".
    const qint64 total = std::max<qint64>(0, value.count() / 1'000'000);
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const QString seconds = QStringLiteral("%1").arg(total % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(total / 60).arg(seconds);
    // Minutes are padded only in this form: 3725 s gives hours 1, minutes 62 % 60 = 2 and seconds
    // 5, so "1:02:05".
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds);
}

std::optional<int> channelDigitForKey(int key)
{
    // Keypad digits arrive as the same key codes with the keypad modifier.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    return std::nullopt;
}

PlayerInput::PlayerInput(PlayerScaffoldState& player, Scheduler& scheduler, AppErrorReporter& reporter,
                         std::function<void()> close, bool embedded, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_scheduler(scheduler)
    , m_reporter(reporter)
    , m_close(std::move(close))
    , m_embedded(embedded)
{
}

// The timer callback captures this, so it must not stay pending once the object is gone.
PlayerInput::~PlayerInput() { m_digitTimer.cancel(); }

void PlayerInput::reveal(PlayerControlsRevealReason reason) { m_player.showPlayerControls(reason); }

// Works in two passes. The first switch holds the keys that may act while held down (seek,
// volume); the check for repeats then stops the rest, and the second switch holds the actions that
// must run once per press. A new key belongs in the pass that fits its behaviour when held.
bool PlayerInput::handlePlayerShortcut(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const bool repeat = event.isAutoRepeat();
    const bool live = m_player.isLive();
    const int key = event.key();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_J:
        seekPlayerBySeconds(-10);
        return true;
    case Qt::Key_Right:
        seekPlayerBySeconds(10);
        return true;
    // On demand, L seeks forward like Right. On live TV it breaks out to the second switch, where
    // it opens the channel picker.
    case Qt::Key_L:
        if (!live) {
            seekPlayerBySeconds(10);
            return true;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = key == Qt::Key_Up ? 1 : -1;
        if (live) {
            // A held key changes the live channel only once, but its repeats still count as
            // handled.
            if (!repeat)
                runDetached(m_reporter, QStringLiteral("player_channel_step"), m_player.stepLiveChannel(step));
        } else {
            // The step is a fraction of full volume: 0.1 moves it by 10 points, also on repeats.
            stepPlayerVolume(0.1 * step);
        }
        return true;
    }
    default:
        break;
    }
    // Keeps a held key from toggling pause, mute or full screen over and over.
    if (repeat)
        return false;
    // Digits mean something only on live TV; on demand they fall through to the last switch and
    // are answered as not handled.
    if (const std::optional<int> digit = channelDigitForKey(key); digit && live) {
        collectChannelDigit(*digit);
        return true;
    }
    switch (key) {
    case Qt::Key_C:
    case Qt::Key_L:
    case Qt::Key_G:
        if (!live)
            return false;
        runDetached(m_reporter, QStringLiteral("player_channel_picker"), m_player.openLiveChannelPicker());
        return true;
    // Without an earlier live request there is nothing to return to, so the key is left to others.
    case Qt::Key_P:
        if (!live || !m_player.previousLiveRequest())
            return false;
        runDetached(m_reporter, QStringLiteral("player_key_previous_live_channel"), m_player.playPreviousLiveChannel());
        return true;
    case Qt::Key_I:
        if (!live)
            return false;
        emit flashRequested();
        return true;
    case Qt::Key_Space:
    case Qt::Key_K:
    case Qt::Key_MediaTogglePlayPause:
        togglePlayPause();
        return true;
    case Qt::Key_F:
        toggleFullScreen(QStringLiteral("player_key_fullscreen"));
        return true;
    case Qt::Key_M:
        togglePlayerMute();
        return true;
    case Qt::Key_N:
        if (live)
            return false;
        if (event.modifiers() & Qt::ShiftModifier)
            emit previousEpisodeRequested();
        else
            emit nextEpisodeRequested();
        return true;
    case Qt::Key_Escape:
        runEscape();
        return true;
    default:
        return false;
    }
}

bool PlayerInput::handleTvRemoteKey(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat() || m_player.controlsVisible())
        return false;
    const bool live = m_player.isLive();
    PlaybackEngine* engine = m_player.engine();
    // Without an engine this neither seeks nor shows the controls, though the key still counts as
    // handled.
    const auto seekBy = [&](Micros delta) {
        if (!engine)
            return;
        seekPlayerTo(clampSeekTarget(engine->position() + delta, engine->duration()));
        reveal();
    };
    switch (event.key()) {
    case Qt::Key_Left:
        if (live)
            runDetached(m_reporter, QStringLiteral("player_channel_picker"), m_player.openLiveChannelPicker());
        else
            seekBy(-seekStep);
        return true;
    case Qt::Key_Right:
        if (live)
            reveal();
        else
            seekBy(seekStep);
        return true;
    case Qt::Key_Select:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause:
        if (live)
            reveal();
        else
            togglePlayPause();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (live)
            runDetached(m_reporter, QStringLiteral("player_channel_step"),
                        m_player.stepLiveChannel(event.key() == Qt::Key_Up ? 1 : -1));
        else
            reveal();
        return true;
    case Qt::Key_ChannelUp:
    case Qt::Key_ChannelDown:
        if (live)
            runDetached(m_reporter, QStringLiteral("player_channel_step"),
                        m_player.stepLiveChannel(event.key() == Qt::Key_ChannelUp ? 1 : -1));
        // On demand the channel keys do nothing here, so they are answered as not handled.
        return live;
    case Qt::Key_G:
        if (live)
            runDetached(m_reporter, QStringLiteral("player_channel_picker"), m_player.openLiveChannelPicker());
        return live;
    default:
        if (const std::optional<int> digit = channelDigitForKey(event.key()); digit && live) {
            collectChannelDigit(*digit);
            return true;
        }
        return false;
    }
}

// Each accepted digit restarts the wait. Typing 1 and 2 and then pausing for digitCommitDelay
// (1600 ms) commits 12, while a fourth digit commits at once.
void PlayerInput::collectChannelDigit(int digit)
{
    if (!m_player.isLive() || digit < 0 || digit > 9)
        return;
    m_digitTimer.cancel();
    m_digits.append(QChar(u'0' + digit));
    emit changed();
    if (m_digits.size() >= maxChannelDigits) {
        commitChannelDigits();
        return;
    }
    m_digitTimer = m_scheduler.singleShot(digitCommitDelay, [this] { commitChannelDigits(); });
}

// Reached from the timer and from the last digit. The buffer is emptied before the zap starts, so
// new digits begin a new number.
void PlayerInput::commitChannelDigits()
{
    m_digitTimer.cancel();
    bool parsed = false;
    const int number = m_digits.toInt(&parsed);
    m_digits.clear();
    emit changed();
    // An empty buffer does not parse and "0" is refused, while "007" zaps to 7. A number entered
    // during a running zap is dropped, not queued.
    if (parsed && number > 0 && !m_player.isZapInFlight())
        runDetached(m_reporter, QStringLiteral("player_channel_number"), m_player.zapToChannelNumber(number));
}

void PlayerInput::clearChannelDigits()
{
    m_digitTimer.cancel();
    // With nothing typed, listeners get no needless change signal.
    if (m_digits.isEmpty())
        return;
    m_digits.clear();
    emit changed();
}

// The order lets one press undo one layer: typed digits first, then full screen, then the player
// itself.
PlayerEscapeAction PlayerInput::escapeAction() const
{
    if (!m_digits.isEmpty())
        return PlayerEscapeAction::clearDigitBuffer;
    if (m_player.isPlayerFullScreen())
        return PlayerEscapeAction::exitFullscreen;
    return PlayerEscapeAction::close;
}

void PlayerInput::runEscape()
{
    switch (escapeAction()) {
    case PlayerEscapeAction::clearDigitBuffer:
        clearChannelDigits();
        return;
    case PlayerEscapeAction::exitFullscreen:
        exitFullScreen(QStringLiteral("player_key_exit_fs"));
        return;
    case PlayerEscapeAction::close:
        // An embedded player has no close of its own here, so at this stage Escape leaves it open.
        if (!m_embedded && m_close)
            m_close();
        return;
    }
}

void PlayerInput::seekPlayerBySeconds(int seconds)
{
    if (!m_player.isLive()) {
        // The widening to qint64 comes before the multiplication, since a 32-bit product would
        // overflow past 2147 seconds.
        if (PlaybackEngine* engine = m_player.engine())
            seekPlayerTo(clampSeekTarget(engine->position() + Micros(qint64(seconds) * 1'000'000), engine->duration()));
    }
    reveal();
}

// Does not clamp, so callers pass a target already within range.
void PlayerInput::seekPlayerTo(Micros target)
{
    PlaybackEngine* engine = m_player.engine();
    if (!engine)
        return;
    // Must come before the seek, while position() still gives the place being left;
    // PlayerProgressReports relies on that record to recognise a backward seek.
    noteViewerSeek(engine, engine->position(), target);
    runDetached(m_reporter, QStringLiteral("player_seek"), engine->seek(target));
}

BackwardSeekRecord PlayerInput::backwardSeeks() const { return backwardSeekRecordFor(m_player.engine()); }

// Stores the clamped level even without an engine, so volume() and listeners still follow the
// request.
void PlayerInput::applyVolume(int volume, const QString& label)
{
    m_volume = std::clamp(volume, 0, 100);
    if (PlaybackEngine* engine = m_player.engine())
        runDetached(m_reporter, label, engine->setEngineProperty(QStringLiteral("volume"), QString::number(m_volume)));
    emit changed();
}

void PlayerInput::stepPlayerVolume(double delta)
{
    // A level chosen by hand replaces the remembered one; otherwise a later unmute could bring
    // back an outdated volume.
    m_volumeBeforeMute.reset();
    // Rounds instead of truncating because fractions are inexact: from volume 0, a delta of 0.29
    // gives 28.999..., which must become 29. Going from 95 by 0.1 asks for 105, which applyVolume
    // limits to 100.
    applyVolume(int(std::lround(m_volume + delta * 100)), QStringLiteral("player_set_volume"));
    reveal();
}

void PlayerInput::setPlayerVolume(int volume)
{
    m_volumeBeforeMute.reset();
    applyVolume(volume, QStringLiteral("player_set_volume"));
    reveal();
}

// Muted simply means volume 0; there is no separate flag. Muting at 60 remembers 60 and the next
// call restores it.
void PlayerInput::togglePlayerMute()
{
    if (m_volume > 0) {
        m_volumeBeforeMute = m_volume;
        applyVolume(0, QStringLiteral("player_mute"));
    } else {
        // Nothing is remembered when the volume reached 0 by steps or by setPlayerVolume, so full
        // volume is used.
        const int restored = m_volumeBeforeMute.value_or(100);
        m_volumeBeforeMute.reset();
        applyVolume(restored, QStringLiteral("player_unmute"));
    }
    reveal();
}

void PlayerInput::togglePlayPause()
{
    // Passing the current playing state as the paused state makes this a toggle.
    if (PlaybackEngine* engine = m_player.engine())
        runDetached(m_reporter, QStringLiteral("player_play_pause"), engine->setPaused(engine->isPlaying()));
    reveal();
}

bool PlayerInput::playerFullScreenAllowed() const
{
    return m_embedded || m_player.playerHoldsFullScreen() || !m_player.isWindowInFullScreen();
}

void PlayerInput::toggleFullScreen(const QString& label)
{
    // Only the toggle is checked; exitFullScreen goes ahead without asking.
    if (!playerFullScreenAllowed())
        return;
    runDetached(m_reporter, label, m_player.togglePlayerFullScreen());
}

void PlayerInput::exitFullScreen(const QString& label)
{
    runDetached(m_reporter, label, m_player.exitPlayerFullScreen());
}

void PlayerInput::tap()
{
    if (PlaybackEngine* engine = m_player.engine())
        runDetached(m_reporter, QStringLiteral("player_play_pause"), engine->setPaused(engine->isPlaying()));
    // Same toggle as togglePlayPause, but the controls are shown with the reason explicitTap
    // instead of the default pointerActivity.
    reveal(PlayerControlsRevealReason::explicitTap);
}

void PlayerInput::doubleTap() { toggleFullScreen(QStringLiteral("player_double_tap_fullscreen")); }

} // namespace ostrel
