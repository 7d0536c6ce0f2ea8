// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "main_window.h"

#include "design_tokens.h"
#include "generated_plugin_registrant.h"
#include "host_log.h"
#include "window/window_manager.h"

#include <QQmlComponent>
#include <QQmlEngine>

// Generated with the Ostrel.Host module of this static library.
void qml_register_types_Ostrel_Host();

namespace ostrel {

namespace {

// Builds the host's frameless window around an engine controller and keeps the window's state, the
// window manager and the QML frame on top in step. Requests from the frame travel through the
// shared WindowControls object to the window, and state changes travel back through the same
// object. The constructor attaches the view before it registers the services, because a registrar
// reads its window from the controller.
constexpr QSize kMinimumSize(720, 480);
// The size the window opens at before the App decides (it maximises it).
constexpr QSize kInitialSize(1280, 800);

} // namespace

MainWindow::MainWindow(PluginRegistration registerPlugins)
    : m_controller(std::make_unique<EngineViewController>())
{
    // Referenced so that the linker keeps the module's registration of its types.
    volatile auto keepHostTypes = &qml_register_types_Ostrel_Host;
    (void)keepHostTypes;
    setTitle(QStringLiteral("Ostrel"));
    setColor(tokens::color(tokens::backdrop));
    const QRect frame = geometry();
    m_controller->attachToWindow(*this);
    // Keep where the window was placed; only give it its opening size.
    setGeometry(QRect(frame.topLeft(), kInitialSize));
    setMinimumSize(kMinimumSize);
    // The system title bar gives way to the host's own strip over the content.
    setFlag(Qt::FramelessWindowHint, true);
    loadChrome();

    if (!registerPlugins)
        registerPlugins = registerGeneratedPlugins;
    registerPlugins(*m_controller);

    // The signal carries a single state, so windowStates() is read instead: a window both
    // maximised and full-screen sets both flags.
    connect(this, &QWindow::windowStateChanged, this, [this] {
        const Qt::WindowStates states = windowStates();
        m_controls.setFullScreen(states.testFlag(Qt::WindowFullScreen));
        m_controls.setMaximised(states.testFlag(Qt::WindowMaximized));
    });
    connect(&m_controls, &WindowControls::closeRequested, this, &QWindow::close);
    connect(&m_controls, &WindowControls::minimiseRequested, this, &QWindow::showMinimized);
    connect(&m_controls, &WindowControls::maximiseToggleRequested, this, &MainWindow::toggleMaximised);
    followWindowManager();
}

MainWindow::~MainWindow()
{
    WindowManager& manager = m_controller->windowManager();
    // Only a manager that still holds this window is cleared; one that holds another is left
    // alone.
    if (manager.window() == this)
        manager.registerWindow(nullptr);
    // The content item is only the chrome's visual parent and does not own it. The chrome came
    // from the controller's engine and was given m_controls, so it must go before those members
    // are destroyed.
    delete m_chrome;
}

void MainWindow::loadChrome()
{
    QQmlComponent component(&m_controller->engine(), QUrl(QStringLiteral("qrc:/Ostrel/Host/qml/WindowChrome.qml")));
    QObject* object =
        component.createWithInitialProperties({{QStringLiteral("controls"), QVariant::fromValue(&m_controls)}});
    auto* chrome = qobject_cast<QQuickItem*>(object);
    // Either nothing was created, and deleting null does nothing, or the root is not a QQuickItem
    // and must be freed. m_chrome then stays null and construction goes on.
    if (!chrome) {
        delete object;
        logWarning(lcHost(), QStringLiteral("window chrome failed to load: ") + component.errorString());
        return;
    }
    m_chrome = chrome;
    QQuickItem* content = contentItem();
    chrome->setParentItem(content);
    chrome->setZ(1000);
    chrome->setSize(content->size());
    // With the chrome as context object, both connections end when it is deleted.
    connect(content, &QQuickItem::widthChanged, chrome, [chrome, content] { chrome->setWidth(content->width()); });
    connect(content, &QQuickItem::heightChanged, chrome, [chrome, content] { chrome->setHeight(content->height()); });
}

void MainWindow::followWindowManager()
{
    WindowManager& manager = m_controller->windowManager();
    auto apply = [this, &manager] {
        if (manager.window() != this)
            return;
        // Under the normal style the buttons show whatever the manager's flag says; under another
        // style the flag decides.
        m_controls.setButtonsVisible(manager.titleBarStyle() == TitleBarStyle::normal ||
                                     manager.windowButtonsVisible());
        m_controls.setStripDragEnabled(!manager.appOwnsTitleArea());
    };
    connect(&manager, &WindowManager::titleBarStyleChanged, this, apply);
    connect(&manager, &WindowManager::windowRegistered, this, apply);
}

void MainWindow::toggleMaximised()
{
    WindowManager& manager = m_controller->windowManager();
    if (manager.window() == this) {
        if (manager.isMaximized())
            manager.unmaximize();
        else
            manager.maximize();
        return;
    }
    // Flips just the maximised bit: full-screen with maximised becomes full-screen alone.
    setWindowStates(windowStates() ^ Qt::WindowMaximized);
}

} // namespace ostrel
