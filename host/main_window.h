// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "engine_view_controller.h"
#include "window_controls.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>

namespace ostrel {

class PluginRegistry;

// The one window of the host program: frameless, at least 720 × 480, with the App's view as
// its content and the host's own frame (Ostrel.Host's WindowChrome: title strip with the window
// buttons, move by dragging, resize edges) drawn over it.
class MainWindow : public QQuickWindow {
    Q_OBJECT

public:
    using PluginRegistration = std::function<void(PluginRegistry&)>;

    // Registers the native services through `registerPlugins` (the generated list by default).
    explicit MainWindow(PluginRegistration registerPlugins = {});
    ~MainWindow() override;

    EngineViewController& engineViewController() const { return *m_controller; }
    // The title strip and its buttons (window:title-strip, window:close, window:minimise,
    // window:zoom), or null when the chrome failed to load.
    QQuickItem* chrome() const { return m_chrome; }
    WindowControls& controls() { return m_controls; }

    // Maximises, or goes back from maximised.
    void toggleMaximised();

private:
    void loadChrome();
    void followWindowManager();

    std::unique_ptr<EngineViewController> m_controller;
    WindowControls m_controls;
    QPointer<QQuickItem> m_chrome;
};

} // namespace ostrel
