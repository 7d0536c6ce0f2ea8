// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "playback/playback_enums.h"
#include "playback/playback_position.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

namespace ostrel {

class AppErrorReporter;
class PlayerScaffoldState;

// A negative target becomes 0; a target past a known (positive) duration becomes the duration.
Micros clampSeekTarget(Micros target, Micros duration);
// "0:00", "1:15", "1:02:05": minutes below an hour, hours from one hour on.
QString formatPlaybackTime(Micros value);
// The digit of a main-row or keypad digit key, or none.
std::optional<int> channelDigitForKey(int key);

// Turns keys, remote keys, taps and channel-number entry into player actions. One per player
// screen, on the UI thread; engine commands run detached under their labels.
class PlayerInput : public QObject {
    Q_OBJECT

public:
    static constexpr Millis digitCommitDelay{1600};
    static constexpr int maxChannelDigits = 4;
    static constexpr Micros seekStep{10'000'000};

    PlayerInput(PlayerScaffoldState& player, Scheduler& scheduler, AppErrorReporter& reporter,
                std::function<void()> close, bool embedded, QObject* parent = nullptr);
    ~PlayerInput() override;

    // Desktop and mobile keys: answers whether the key was handled.
    bool handlePlayerShortcut(const QKeyEvent& event);
    // TV remote keys, looked at only while the controls are hidden; answers whether the key
    // did something, so that the shell does not also move the focus with it (Left would
    // otherwise leave the player for the rail instead of opening the channels).
    bool handleTvRemoteKey(const QKeyEvent& event);

    void collectChannelDigit(int digit);
    void commitChannelDigits();
    void clearChannelDigits();
    QString channelDigits() const { return m_digits; }
    PlayerEscapeAction escapeAction() const;

    void seekPlayerBySeconds(int seconds);
    void seekPlayerTo(Micros target);
    void stepPlayerVolume(double delta);
    void setPlayerVolume(int volume);
    void togglePlayerMute();
    void togglePlayPause();
    void toggleFullScreen(const QString& label);
    void exitFullScreen(const QString& label);
    // The full-screen toggle acts: embedded, the player holds the full screen, or the window is
    // not in full screen by other means.
    bool playerFullScreenAllowed() const;

    // The three tap zones act alike.
    void tap();
    void doubleTap();

    int volume() const { return m_volume; }
    std::optional<int> volumeBeforeMute() const { return m_volumeBeforeMute; }
    BackwardSeekRecord backwardSeeks() const;

signals:
    void changed();
    // Actions the screen wires to the overlays and the episode navigation.
    void flashRequested();
    void nextEpisodeRequested();
    void previousEpisodeRequested();

private:
    void reveal(PlayerControlsRevealReason reason = PlayerControlsRevealReason::pointerActivity);
    void applyVolume(int volume, const QString& label);
    void runEscape();

    PlayerScaffoldState& m_player;
    Scheduler& m_scheduler;
    AppErrorReporter& m_reporter;
    std::function<void()> m_close;
    bool m_embedded;
    QString m_digits;
    TimerHandle m_digitTimer;
    // The engine starts at full volume.
    int m_volume = 100;
    std::optional<int> m_volumeBeforeMute;
};

} // namespace ostrel
