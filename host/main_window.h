#pragma once

#include "engine_view_controller.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>

namespace ostrel {

class PluginRegistry;

// The one window of the host program: frameless, at least 720 × 480, with the App's view as
// its content and the host's own title strip (window buttons, move by dragging, resize edges)
// drawn over it. The buttons are laid out again whenever the window resizes, leaves full
// screen, becomes active or moves to another screen.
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

    // Lays the title strip and its buttons out; does nothing in full screen.
    void layoutTrafficLights();

private slots:
    // Maximises, or goes back from maximised.
    void zoom();

private:
    void loadChrome();
    void followWindowManager();

    std::unique_ptr<EngineViewController> m_controller;
    QPointer<QQuickItem> m_chrome;
    Qt::WindowStates m_lastStates;
};

} // namespace ostrel
