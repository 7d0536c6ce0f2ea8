// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <optional>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

namespace ostrel {

// The window as the player sees it: its full-screen state, asked and set asynchronously, and
// notices when it enters or leaves full screen and gains or loses focus.
class PlayerWindow : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
#ifndef Q_MOC_RUN
    virtual QCoro::Task<bool> isFullScreen() = 0;
    virtual QCoro::Task<void> setFullScreen(bool fullScreen) = 0;
#endif

signals:
    void fullScreenChanged(bool fullScreen);
    void focused();
    void lostFocus();
};

// Over a Qt Quick window.
class QuickPlayerWindow : public PlayerWindow {
    Q_OBJECT

public:
    explicit QuickPlayerWindow(QQuickWindow* window, QObject* parent = nullptr);
#ifndef Q_MOC_RUN
    QCoro::Task<bool> isFullScreen() override;
    QCoro::Task<void> setFullScreen(bool fullScreen) override;
#endif

private:
    QPointer<QQuickWindow> m_window;
    bool m_fullScreen = false;
    // The window's state when the player took it to full screen.
    std::optional<Qt::WindowStates> m_statesBefore;
};

// One app-wide record: a player, not the viewer, put the window in full screen. Only then does
// a player leave full screen again by itself.
struct PlayerFullScreenMark {
    bool set = false;
};

#ifndef Q_MOC_RUN
// When the mark is set: clears it and asks the window to leave full screen.
QCoro::Task<void> leaveFullScreenOnPlayerClose(PlayerFullScreenMark* mark, PlayerWindow* window);
#endif

} // namespace ostrel
