// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_controls.h"

namespace ostrel {

using std::chrono::milliseconds;

// Combines the tracker's state with a force-hidden override into one visible flag, and derives
// from it the opacity target and duration of the fade. Methods that change visibility read
// isVisible() first, make the change, then let noteVisibility() emit on a real difference and
// syncFade() update the fade. show() and release() end by arming the auto-hide timer, while pin()
// and hideNow() cancel it.
PlayerControls::PlayerControls(Scheduler& scheduler, bool tv, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_tv(tv)
    // On TV the controls layer of the remote decides, so the fade stays shown.
    , m_fadeTarget(tv ? 1.0 : 0.0)
{
}

PlayerControls::~PlayerControls() { m_autoHideTimer.cancel(); }

void PlayerControls::noteVisibility(bool wasVisible)
{
    if (m_active && wasVisible != isVisible())
        emit visibleChanged();
}

void PlayerControls::show(PlayerControlsRevealReason reason)
{
    const bool wasVisible = isVisible();
    m_forceHidden = false;
    m_tracker.applyReveal(reason);
    noteVisibility(wasVisible);
    syncFade();
    restartAutoHide();
}

void PlayerControls::hideNow()
{
    // Cancelled before the early return, so a wait armed while the controls were already forced
    // hidden ends too.
    m_autoHideTimer.cancel();
    if (m_forceHidden)
        return;
    const bool wasVisible = isVisible();
    // The tracker keeps its state, a pin included; only show() lifts this override.
    m_forceHidden = true;
    if (!m_active)
        return;
    noteVisibility(wasVisible);
    syncFade();
}

void PlayerControls::restartAutoHide()
{
    m_autoHideTimer.cancel();
    m_autoHideTimer = {};
    if (!m_active || m_tracker.isHidden() || m_tracker.isPinned())
        return;
    const milliseconds delay = m_tv ? milliseconds(5000) : milliseconds(3000);
    m_autoHideTimer = m_scheduler.singleShot(delay, [this] {
        m_autoHideTimer = {};
        // The pointer leaving the controls starts the wait again.
        if (!m_active || m_pointerOnControls)
            return;
        const bool wasVisible = isVisible();
        if (m_tracker.hide()) {
            noteVisibility(wasVisible);
            syncFade();
        }
    });
}

void PlayerControls::setPointerOnControls(bool on)
{
    if (on == m_pointerOnControls)
        return;
    m_pointerOnControls = on;
    if (!on)
        restartAutoHide();
}

void PlayerControls::pin()
{
    const bool wasVisible = isVisible();
    m_tracker.pin();
    m_autoHideTimer.cancel();
    noteVisibility(wasVisible);
    syncFade();
}

void PlayerControls::release()
{
    const bool wasVisible = isVisible();
    m_tracker.release();
    noteVisibility(wasVisible);
    syncFade();
    restartAutoHide();
}

void PlayerControls::setFadedForBuffering(bool faded)
{
    m_fadedForBuffering = faded;
    syncFade();
}

void PlayerControls::syncFade()
{
    if (m_tv || !m_active)
        return;
    // Shown controls aim at 1.0 over 180 ms; when buffering fades them they aim at 0.0 over 240
    // ms, while isVisible() stays true.
    const bool fadeOut = !isVisible() || m_fadedForBuffering;
    const qreal target = fadeOut ? 0.0 : 1.0;
    const milliseconds duration = fadeOut ? fadeOutDuration : fadeInDuration;
    const bool targetChanged = target != m_fadeTarget;
    const bool durationChanged = duration != m_fadeDuration;
    // Both values are stored before either signal, so a slot for one reads the matching other.
    m_fadeTarget = target;
    m_fadeDuration = duration;
    if (targetChanged)
        emit opacityTargetChanged();
    if (durationChanged)
        emit fadeDurationChanged();
}

void PlayerControls::stop()
{
    // Nothing sets this back: later calls may still move the tracker, but they emit nothing and
    // arm no timer.
    m_active = false;
    m_autoHideTimer.cancel();
}

} // namespace ostrel
