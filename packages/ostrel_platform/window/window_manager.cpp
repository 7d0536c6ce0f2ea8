// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "window/window_manager.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>

namespace ostrel {

namespace {

// Forwards the app's requests to the registered QQuickWindow and reads full-screen, maximised and
// minimised state back from its flags instead of keeping copies. Without a window, setters leave
// the screen alone and queries answer false or a default. State changes add or remove a single
// flag where possible, so the others survive. Maximising asks desktopMaximizes() first; if the
// answer is no, the geometry is saved and set here, and unmaximize() puts it back.
Qt::WindowStates withoutState(Qt::WindowStates states, Qt::WindowState state)
{
    states &= ~Qt::WindowStates(state);
    return states;
}

} // namespace

void WindowManager::registerWindow(QQuickWindow* window)
{
    // Registering the same window again must not lose the geometry saved by a maximise still in
    // force, nor signal a second time.
    if (m_window == window)
        return;
    m_window = window;
    m_normalGeometry.reset();
    if (window)
        emit windowRegistered();
}

QCoro::Task<void> WindowManager::ensureInitialized()
{
    // Checked again after each signal, since the window may be taken back or destroyed (m_window
    // then turns null) before this coroutine resumes.
    while (!m_window)
        co_await qCoro(this, &WindowManager::windowRegistered);
}

QCoro::Task<void> WindowManager::waitUntilReadyToShow(WindowOptions options,
                                                      std::function<QCoro::Task<void>()> whenReady)
{
    co_await ensureInitialized();
    if (options.titleBarStyle)
        setTitleBarStyle(*options.titleBarStyle, true);
    // Leaving full screen drops only its own flag: a window that was both full screen and
    // maximised is still maximised here, and the next step deals with that.
    if (isFullScreen())
        setFullScreen(false);
    if (isMaximized())
        unmaximize();
    if (isMinimized())
        restore();
    if (options.title)
        setTitle(*options.title);
    if (whenReady)
        co_await whenReady();
}

void WindowManager::setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible)
{
    // Compared before the fields are overwritten. A change of button visibility alone also counts,
    // though it leaves the window's flags as they are.
    const bool changed = style != m_titleBarStyle || windowButtonsVisible != m_windowButtonsVisible;
    m_titleBarStyle = style;
    m_windowButtonsVisible = windowButtonsVisible;
    if (m_window) {
        const bool frameless = style == TitleBarStyle::hidden;
        if (m_window->flags().testFlag(Qt::FramelessWindowHint) != frameless)
            m_window->setFlag(Qt::FramelessWindowHint, frameless);
    }
    if (changed)
        emit titleBarStyleChanged();
}

void WindowManager::setAppOwnsTitleArea(bool owns)
{
    if (m_appOwnsTitleArea == owns)
        return;
    m_appOwnsTitleArea = owns;
    emit titleBarStyleChanged();
}

void WindowManager::setTitle(const QString& title)
{
    if (m_window)
        m_window->setTitle(title);
}

QString WindowManager::title() const { return m_window ? m_window->title() : QString(); }

void WindowManager::setMinimumSize(QSize size)
{
    // Negative sides are raised to 0: QSize(-1, 480) becomes 0 by 480.
    if (m_window)
        m_window->setMinimumSize(size.expandedTo(QSize(0, 0)));
}

QSize WindowManager::minimumSize() const { return m_window ? m_window->minimumSize() : QSize(); }

qreal WindowManager::devicePixelRatio() const
{
    return m_window ? m_window->devicePixelRatio() : qGuiApp->devicePixelRatio();
}

bool WindowManager::isFullScreen() const { return m_window && m_window->windowStates().testFlag(Qt::WindowFullScreen); }

void WindowManager::setFullScreen(bool fullScreen)
{
    if (!m_window || isFullScreen() == fullScreen)
        return;
    Qt::WindowStates states = m_window->windowStates();
    m_window->setWindowStates(fullScreen ? (states | Qt::WindowFullScreen)
                                         : withoutState(states, Qt::WindowFullScreen));
}

bool WindowManager::isMaximized() const { return m_window && m_window->windowStates().testFlag(Qt::WindowMaximized); }

void WindowManager::maximize()
{
    if (!m_window)
        return;
    const bool wasMaximized = isMaximized();
    // Saved only on the way into the maximised state. On a second call geometry() is already the
    // screen's area, and saving that would lose the size to go back to.
    if (!desktopMaximizes() && !wasMaximized)
        m_normalGeometry = m_window->geometry();
    // Minimised is dropped in the same call, so a minimised window comes back maximised.
    m_window->setWindowStates(withoutState(m_window->windowStates(), Qt::WindowMinimized) | Qt::WindowMaximized);
    if (!desktopMaximizes()) {
        if (QScreen* screen = m_window->screen())
            m_window->setGeometry(screen->availableGeometry());
    }
}

void WindowManager::unmaximize()
{
    if (!m_window || !isMaximized())
        return;
    m_window->setWindowStates(withoutState(m_window->windowStates(), Qt::WindowMaximized));
    if (m_normalGeometry)
        m_window->setGeometry(*m_normalGeometry);
    m_normalGeometry.reset();
}

bool WindowManager::isMinimized() const { return m_window && m_window->windowStates().testFlag(Qt::WindowMinimized); }

void WindowManager::minimize()
{
    if (m_window)
        m_window->setWindowStates(m_window->windowStates() | Qt::WindowMinimized);
}

void WindowManager::restore()
{
    if (m_window && isMinimized())
        m_window->setWindowStates(withoutState(m_window->windowStates(), Qt::WindowMinimized));
}

void WindowManager::show()
{
    if (!m_window)
        return;
    if (isMinimized())
        restore();
    m_window->setVisible(true);
}

void WindowManager::focus()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->requestActivate();
}

bool WindowManager::isVisible() const { return m_window && m_window->isVisible(); }

void WindowManager::setWindowManagerProbe(std::function<bool()> probe) { m_probe = std::move(probe); }

bool WindowManager::desktopMaximizes() const
{
    // A set probe overrides everything, the platform check included; setting an empty function
    // brings the real check back.
    if (m_probe)
        return m_probe();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return x11WindowManagerRunning();
}

bool x11WindowManagerRunning()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // A compliant window manager keeps this property on the root window while it runs.
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The 1 asks only for an existing atom: if no client has created the name, the answer is
    // XCB_ATOM_NONE and the property cannot be set either. The length leaves out the closing null
    // byte, which sizeof counts.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return false;
    // Copied out first, because the reply is heap memory that the caller must free.
    const xcb_atom_t atomId = atom->atom;
    std::free(atom);
    if (atomId == XCB_ATOM_NONE)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, atomId, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!property)
        return false;
    // A missing property still gets a reply, with type none and length 0, so having a reply proves
    // nothing by itself.
    const bool running = property->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(property) > 0;
    std::free(property);
    return running;
}

} // namespace ostrel
