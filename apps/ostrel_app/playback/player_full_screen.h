// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error_reporter.h"
#include "playback/player_window.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

namespace ostrel {

// A notification without a value: the live screen asks the player it embeds to leave the full
// screen through one.
class PlayerNotice : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    void notify() { emit notified(); }

signals:
    void notified();
};

// The window's full screen as one player sees it: whether the player holds it, whether the
// window is in it, and the app-wide mark of a full screen a player made. Without a window the
// player never holds the full screen; embedded, it leaves the window as it is when it goes.
class PlayerFullScreenState : public QObject {
    Q_OBJECT

public:
    PlayerFullScreenState(PlayerFullScreenMark& mark, PlayerWindow* window, bool embedded, AppErrorReporter& reporter,
                          QObject* parent = nullptr);

    bool playerHoldsFullScreen() const { return m_playerHoldsFullScreen; }
    bool isWindowInFullScreen() const { return m_windowInFullScreen; }
    // What the screen shows: the player's full screen.
    bool isPlayerFullScreen() const { return m_playerFullScreen; }

    // Once, at the player's start: reads the window's state and follows its changes.
    void start();
#ifndef Q_MOC_RUN
    QCoro::Task<void> enter();
    QCoro::Task<void> exit();
    QCoro::Task<void> toggle();
#endif
    // The screen was built again with another exit notice: only that one is heard.
    void listenForExit(PlayerNotice* notice);
    // The player goes: a full screen it made and holds is left, unless it is embedded.
    void dispose();

signals:
    void playerFullScreenChanged();
    // Whether the player holds the full screen or the window is in it changed.
    void windowStateChanged();
    // Embedded only: the live screen is told whether the player holds the full screen.
    void liveFullScreenChanged(bool holds);

private:
#ifndef Q_MOC_RUN
    static QCoro::Task<void> readWindowState(QPointer<PlayerFullScreenState> self);
    static QCoro::Task<void> leaveAtDisposal(PlayerWindow* window, PlayerFullScreenMark* mark);
#endif
    void onWindowFullScreenChanged(bool fullScreen);
    void setHolds(bool holds, bool window);
    void showPlayerFullScreen(bool shown);
    void tellLiveScreen(bool holds);

    PlayerFullScreenMark& m_mark;
    PlayerWindow* m_window;
    const bool m_embedded;
    AppErrorReporter& m_reporter;
    bool m_disposed = false;
    bool m_playerHoldsFullScreen = false;
    bool m_windowInFullScreen = false;
    bool m_playerFullScreen = false;
    QMetaObject::Connection m_windowConnection;
    QPointer<PlayerNotice> m_exitNotice;
    QMetaObject::Connection m_exitConnection;
};

} // namespace ostrel
