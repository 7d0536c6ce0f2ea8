// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <functional>
#include <memory>

namespace ostrel {

// After every frame of the window, one pass over the root on the UI thread: the root's pending
// polish (its layout) is done then rather than in the next frame. Nothing happens while the
// root or its window is missing.
class FrameFlushHook : public QObject {
    Q_OBJECT

public:
    using RootSource = std::function<QQuickItem*()>;
    using BuildPass = std::function<void(QQuickItem& root)>;

    explicit FrameFlushHook(RootSource root, BuildPass pass = {}, QObject* parent = nullptr);

    // Follows this window's frames (replacing the one followed before).
    void follow(QQuickWindow* window);

    // Called for each drawn frame (from any thread): queues at most one after-frame pass.
    void frameDrawn();
    // The after-frame pass itself.
    void afterFrame();
    int passCount() const { return m_passes; }

private:
    RootSource m_root;
    BuildPass m_pass;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_connection;
    std::atomic<bool> m_queued{false};
    int m_passes = 0;
};

class WindowManager;

// The hook of the app's window: follows whichever window the manager holds. The caller owns it.
std::unique_ptr<FrameFlushHook> followAppWindow(WindowManager& manager, FrameFlushHook::RootSource root);

} // namespace ostrel
