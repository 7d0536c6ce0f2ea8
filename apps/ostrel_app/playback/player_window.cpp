// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_window.h"

namespace ostrel {

// Turns a Qt Quick window's state changes into the player's notices, and the player's requests
// into window states. Entering full screen stores the earlier states and leaving uses them up,
// while the last reported flag filters out visibility changes that do not touch full screen, such
// as maximising. With a null window nothing is connected, and requests do nothing.
QuickPlayerWindow::QuickPlayerWindow(QQuickWindow* window, QObject* parent)
    : PlayerWindow(parent)
    , m_window(window)
{
    if (!window)
        return;
    m_fullScreen = window->visibility() == QWindow::FullScreen;
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        const bool fullScreen = visibility == QWindow::FullScreen;
        if (fullScreen == m_fullScreen)
            return;
        m_fullScreen = fullScreen;
        emit fullScreenChanged(fullScreen);
    });
    connect(window, &QWindow::activeChanged, this, [this] {
        if (!m_window)
            return;
        if (m_window->isActive())
            emit focused();
        else
            emit lostFocus();
    });
}

QCoro::Task<bool> QuickPlayerWindow::isFullScreen()
{
    co_return m_window && m_window->visibility() == QWindow::FullScreen;
}

QCoro::Task<void> QuickPlayerWindow::setFullScreen(bool fullScreen)
{
    if (!m_window)
        co_return;
    const Qt::WindowStates states = m_window->windowStates();
    if (fullScreen) {
        if (states.testFlag(Qt::WindowFullScreen))
            co_return;
        // Leaving gives back this state: a maximised window stays maximised.
        m_statesBefore = states & ~(Qt::WindowFullScreen | Qt::WindowMinimized);
        m_window->setWindowStates(*m_statesBefore | Qt::WindowFullScreen);
    } else if (states.testFlag(Qt::WindowFullScreen)) {
        // Without saved states, as when something else made the window full screen, only the
        // full-screen flag is dropped.
        const Qt::WindowStates back = m_statesBefore.value_or(states & ~Qt::WindowFullScreen);
        m_statesBefore.reset();
        m_window->setWindowStates(back & ~Qt::WindowFullScreen);
    }
    co_return;
}

QCoro::Task<void> leaveFullScreenOnPlayerClose(PlayerFullScreenMark* mark, PlayerWindow* window)
{
    if (!mark->set)
        co_return;
    // Cleared before the wait, so a second close that comes meanwhile finds no mark and returns at
    // once.
    mark->set = false;
    co_await window->setFullScreen(false);
}

} // namespace ostrel
