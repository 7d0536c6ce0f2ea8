// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/frame_flush_hook.h"

#include "window/window_manager.h"

#include <QMetaObject>

namespace ostrel {

// Runs a pass over the root item after a drawn frame, by default one that polishes it at once. The
// window's frameSwapped signal calls frameDrawn directly, possibly on the render thread; it sets
// an atomic flag and queues afterFrame on the hook's own thread, so frames drawn before that runs
// share one pass.
FrameFlushHook::FrameFlushHook(RootSource root, BuildPass pass, QObject* parent)
    : QObject(parent)
    , m_root(std::move(root))
    , m_pass(pass ? std::move(pass) : BuildPass([](QQuickItem& item) { item.ensurePolished(); }))
{
}

void FrameFlushHook::follow(QQuickWindow* window)
{
    // Dropping the old connection first keeps a single window feeding the hook; a null window just
    // stops it.
    if (m_connection)
        disconnect(m_connection);
    m_window = window;
    if (window)
        m_connection =
            connect(window, &QQuickWindow::frameSwapped, this, &FrameFlushHook::frameDrawn, Qt::DirectConnection);
}

void FrameFlushHook::frameDrawn()
{
    // The render thread may draw the frame: the pass itself runs on the UI thread.
    if (m_queued.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &FrameFlushHook::afterFrame, Qt::QueuedConnection);
}

void FrameFlushHook::afterFrame()
{
    // Cleared before the root is looked up: otherwise a missing root would leave it set, and no
    // later frame could queue a pass.
    m_queued = false;
    QQuickItem* root = m_root ? m_root() : nullptr;
    if (!root || !root->window())
        return;
    ++m_passes;
    m_pass(*root);
}

std::unique_ptr<FrameFlushHook> followAppWindow(WindowManager& manager, FrameFlushHook::RootSource root)
{
    auto hook = std::make_unique<FrameFlushHook>(std::move(root));
    hook->follow(manager.window());
    FrameFlushHook* followed = hook.get();
    // The hook is the connection's context object, so destroying it also ends this connection.
    QObject::connect(&manager, &WindowManager::windowRegistered, followed,
                     [followed, &manager] { followed->follow(manager.window()); });
    return hook;
}

} // namespace ostrel
