// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "playback/playback_enums.h"
#include "playback/player_controls_visibility.h"

#include <QObject>

#include <chrono>

namespace ostrel {

// The player's controls: revealed by the viewer, hidden by their timer or at once when the
// viewer's attention goes, pinned by an overlay, and the fade of the desktop and mobile layer.
// Owns the auto-hide timer; after `stop` it changes nothing the screen sees.
class PlayerControls : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds fadeInDuration{180};
    static constexpr std::chrono::milliseconds fadeOutDuration{240};

    PlayerControls(Scheduler& scheduler, bool tv, QObject* parent = nullptr);
    ~PlayerControls() override;

    PlayerControlsVisibilityState state() const { return m_tracker.state(); }
    bool isVisible() const { return !m_tracker.isHidden() && !m_forceHidden; }
    qreal opacityTarget() const { return m_fadeTarget; }
    int fadeDuration() const { return int(m_fadeDuration.count()); }

    void show(PlayerControlsRevealReason reason);
    void hideNow();
    void restartAutoHide();
    void pin();
    void release();
    // While the pointer rests on one of the controls they stay: a click on a button that faded
    // under a still pointer would reach the picture instead.
    void setPointerOnControls(bool on);
    // An on-demand stream buffering fades the controls out though they count as visible.
    void setFadedForBuffering(bool faded);
    void stop();

signals:
    void visibleChanged();
    void opacityTargetChanged();
    void fadeDurationChanged();

private:
    void noteVisibility(bool wasVisible);
    void syncFade();

    Scheduler& m_scheduler;
    const bool m_tv;
    bool m_active = true;
    PlayerControlsVisibility m_tracker;
    bool m_forceHidden = false;
    bool m_pointerOnControls = false;
    bool m_fadedForBuffering = false;
    qreal m_fadeTarget = 0;
    std::chrono::milliseconds m_fadeDuration{0};
    TimerHandle m_autoHideTimer;
};

} // namespace ostrel
