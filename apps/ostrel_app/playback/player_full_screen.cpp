// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_full_screen.h"

#include "core/run_detached.h"

namespace ostrel {

// Keeps three facts apart: whether the window is in full screen, whether this player holds it, and
// whether the screen shows the player's full screen. They change through enter() and exit(), and
// through the window's own change signal, which may arrive while either is waiting. The mark is
// shared beyond this object and records that a player made the full screen. Each coroutine that
// uses the object after a wait checks first that it still exists.
PlayerFullScreenState::PlayerFullScreenState(PlayerFullScreenMark& mark, PlayerWindow* window, bool embedded,
                                             AppErrorReporter& reporter, QObject* parent)
    : QObject(parent)
    , m_mark(mark)
    , m_window(window)
    , m_embedded(embedded)
    , m_reporter(reporter)
{
}

void PlayerFullScreenState::start()
{
    if (!m_window || m_disposed)
        return;
    // Connected before the state is read, so a change during the read is not missed.
    m_windowConnection =
        connect(m_window, &PlayerWindow::fullScreenChanged, this, &PlayerFullScreenState::onWindowFullScreenChanged);
    // Not awaited: a failure ends with the app's handler of detached work.
    runDetached(m_reporter, QStringLiteral("player_window_full_screen_setup"), readWindowState(QPointer(this)));
}

void PlayerFullScreenState::setHolds(bool holds, bool window)
{
    const bool changed = holds != m_playerHoldsFullScreen || window != m_windowInFullScreen;
    // Both flags are stored before the signal, so a slot sees a matching pair.
    m_playerHoldsFullScreen = holds;
    m_windowInFullScreen = window;
    if (changed && !m_disposed)
        emit windowStateChanged();
}

void PlayerFullScreenState::showPlayerFullScreen(bool shown)
{
    if (m_disposed || shown == m_playerFullScreen)
        return;
    m_playerFullScreen = shown;
    emit playerFullScreenChanged();
}

void PlayerFullScreenState::tellLiveScreen(bool holds)
{
    if (m_embedded)
        emit liveFullScreenChanged(holds);
}

QCoro::Task<void> PlayerFullScreenState::readWindowState(QPointer<PlayerFullScreenState> self)
{
    PlayerWindow* window = self->m_window;
    const bool full = co_await window->isFullScreen();
    if (!self || self->m_disposed)
        co_return;
    if (!full)
        self->m_mark.set = false;
    // A window in full screen without the mark was not put there by a player, so it counts as full
    // but not as held.
    self->setHolds(full && self->m_mark.set, full);
    self->tellLiveScreen(self->m_playerHoldsFullScreen);
    self->showPlayerFullScreen(self->m_playerHoldsFullScreen);
}

QCoro::Task<void> PlayerFullScreenState::enter()
{
    QPointer<PlayerFullScreenState> self(this);
    // Without a window, or when the hold already exists, only the live screen and the shown state
    // are updated.
    if (!m_playerHoldsFullScreen && m_window) {
        PlayerWindow* window = m_window;
        const bool full = co_await window->isFullScreen();
        if (!self)
            co_return;
        if (!full) {
            // Set before the wait, so code reading the mark during the switch already sees a
            // player's full screen. A window that was already full leaves the mark as it was.
            m_mark.set = true;
            co_await window->setFullScreen(true);
            if (!self)
                co_return;
        }
        setHolds(true, true);
    }
    tellLiveScreen(true);
    showPlayerFullScreen(true);
}

QCoro::Task<void> PlayerFullScreenState::exit()
{
    QPointer<PlayerFullScreenState> self(this);
    if (m_playerHoldsFullScreen && m_window) {
        // Read before the wait, because the window's change signal clears the mark when full
        // screen ends.
        const bool markWasSet = m_mark.set;
        co_await leaveFullScreenOnPlayerClose(&m_mark, m_window);
        if (!self)
            co_return;
        // With the mark set the window is taken to have left full screen; without it, a full
        // window stays recorded as full.
        setHolds(false, m_windowInFullScreen && !markWasSet);
    }
    tellLiveScreen(false);
    showPlayerFullScreen(false);
}

QCoro::Task<void> PlayerFullScreenState::toggle()
{
    if (m_playerFullScreen)
        co_await exit();
    else
        co_await enter();
}

void PlayerFullScreenState::onWindowFullScreenChanged(bool fullScreen)
{
    if (m_disposed)
        return;
    if (!fullScreen)
        m_mark.set = false;
    // A window going full on its own never gives the player the hold; it can only keep or lose one
    // it has. enter() takes the hold itself after its wait.
    const bool holds = m_playerHoldsFullScreen ? fullScreen : false;
    const bool holdsChanged = holds != m_playerHoldsFullScreen;
    setHolds(holds, fullScreen);
    if (holdsChanged)
        tellLiveScreen(holds);
    showPlayerFullScreen(holds);
}

void PlayerFullScreenState::listenForExit(PlayerNotice* notice)
{
    // The same notice with a live connection needs nothing; connecting again would run exit()
    // twice for one notification.
    if (notice == m_exitNotice && (notice == nullptr || m_exitConnection))
        return;
    disconnect(m_exitConnection);
    m_exitConnection = {};
    m_exitNotice = notice;
    if (notice && !m_disposed)
        m_exitConnection = connect(notice, &PlayerNotice::notified, this, [this] {
            runDetached(m_reporter, QStringLiteral("player_live_exit_fullscreen"), exit());
        });
}

QCoro::Task<void> PlayerFullScreenState::leaveAtDisposal(PlayerWindow* window, PlayerFullScreenMark* mark)
{
    // Runs after the state is gone: it keeps only the window and the mark.
    co_await leaveFullScreenOnPlayerClose(mark, window);
}

void PlayerFullScreenState::dispose()
{
    if (m_disposed)
        return;
    disconnect(m_windowConnection);
    disconnect(m_exitConnection);
    m_exitConnection = {};
    // Read before the flag is cleared below, since it decides whether the window has to leave full
    // screen.
    const bool held = m_playerHoldsFullScreen;
    m_disposed = true;
    m_playerHoldsFullScreen = false;
    // The window and the mark must outlive this object, because the detached task goes on using
    // both.
    if (m_window && held && !m_embedded)
        runDetached(m_reporter, QStringLiteral("player_dispose_exit_fullscreen"), leaveAtDisposal(m_window, &m_mark));
}

} // namespace ostrel
