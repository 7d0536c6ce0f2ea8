#include "main_window.h"

#include "core/log.h"
#include "generated_plugin_registrant.h"
#include "title_strip_layout.h"
#include "window/window_manager.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace ostrel {

namespace {

constexpr QSize kMinimumSize(720, 480);
// The size the window opens at before the App decides (it maximises it).
constexpr QSize kInitialSize(1280, 800);

QQuickItem* childItem(QQuickItem* root, const char* name)
{
    return root ? root->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

MainWindow::MainWindow(PluginRegistration registerPlugins) : m_controller(std::make_unique<EngineViewController>())
{
    setTitle(QStringLiteral("Ostrel"));
    setColor(QColor(0x0b, 0x0d, 0x12));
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

    m_lastStates = windowStates();
    connect(this, &QWindow::widthChanged, this, &MainWindow::layoutTrafficLights);
    connect(this, &QWindow::heightChanged, this, &MainWindow::layoutTrafficLights);
    connect(this, &QWindow::windowStateChanged, this, [this] {
        const Qt::WindowStates states = windowStates();
        const bool leftFullScreen = m_lastStates.testFlag(Qt::WindowFullScreen) && !states.testFlag(Qt::WindowFullScreen);
        m_lastStates = states;
        if (m_chrome) {
            m_chrome->setProperty("fullScreen", states.testFlag(Qt::WindowFullScreen));
            m_chrome->setProperty("maximized", states.testFlag(Qt::WindowMaximized));
        }
        if (leftFullScreen)
            layoutTrafficLights();
    });
    connect(this, &QWindow::activeChanged, this, [this] {
        if (isActive())
            layoutTrafficLights();
    });
    connect(this, &QWindow::screenChanged, this, &MainWindow::layoutTrafficLights);
    followWindowManager();
    layoutTrafficLights();
}

MainWindow::~MainWindow()
{
    WindowManager& manager = m_controller->windowManager();
    if (manager.window() == this)
        manager.registerWindow(nullptr);
    delete m_chrome;
}

void MainWindow::loadChrome()
{
    QQmlComponent component(&m_controller->engine(), QUrl(QStringLiteral("qrc:/ostrel_host/qml/WindowChrome.qml")));
    QObject* object = component.create();
    auto* chrome = qobject_cast<QQuickItem*>(object);
    if (!chrome) {
        delete object;
        logWarning("host", QStringLiteral("window chrome failed to load: ") + component.errorString());
        return;
    }
    m_chrome = chrome;
    QQuickItem* content = contentItem();
    chrome->setParentItem(content);
    chrome->setZ(1000);
    chrome->setSize(content->size());
    connect(content, &QQuickItem::widthChanged, chrome, [chrome, content] { chrome->setWidth(content->width()); });
    connect(content, &QQuickItem::heightChanged, chrome, [chrome, content] { chrome->setHeight(content->height()); });

    // The chrome is QML: its signals are reached by name.
    connect(chrome, SIGNAL(closeRequested()), this, SLOT(close()));
    connect(chrome, SIGNAL(minimiseRequested()), this, SLOT(showMinimized()));
    connect(chrome, SIGNAL(zoomRequested()), this, SLOT(zoom()));
}

void MainWindow::followWindowManager()
{
    WindowManager& manager = m_controller->windowManager();
    auto apply = [this, &manager] {
        if (manager.window() != this || !m_chrome)
            return;
        m_chrome->setProperty("buttonsVisible",
                              manager.titleBarStyle() == TitleBarStyle::normal || manager.windowButtonsVisible());
    };
    connect(&manager, &WindowManager::titleBarStyleChanged, this, apply);
    connect(&manager, &WindowManager::windowRegistered, this, apply);
}

void MainWindow::zoom()
{
    WindowManager& manager = m_controller->windowManager();
    if (manager.window() == this) {
        if (manager.isMaximized())
            manager.unmaximize();
        else
            manager.maximize();
        return;
    }
    setWindowStates(windowStates() ^ Qt::WindowMaximized);
}

void MainWindow::layoutTrafficLights()
{
    if (windowStates().testFlag(Qt::WindowFullScreen))
        return;
    QQuickItem* strip = childItem(m_chrome, "window:title-strip");
    QQuickItem* close = childItem(m_chrome, "window:close");
    QQuickItem* minimise = childItem(m_chrome, "window:minimise");
    QQuickItem* zoomButton = childItem(m_chrome, "window:zoom");
    if (!strip || !close || !minimise || !zoomButton)
        return;
    const std::array<QQuickItem*, 3> buttons{close, minimise, zoomButton};

    TitleStripGeometry current;
    current.strip = QRectF(strip->mapToScene(QPointF(0, 0)), strip->size());
    for (int i = 0; i < 3; ++i)
        current.buttons[i] = QRectF(buttons[i]->position(), buttons[i]->size());

    const TitleStripMoves moves = layoutTitleStrip(current, false);
    if (moves.strip) {
        // The strip keeps its own x and width (it follows the window's width); only its top
        // and height are ours.
        const QPointF local = strip->parentItem()->mapFromScene(moves.strip->topLeft());
        strip->setY(local.y());
        strip->setHeight(moves.strip->height());
    }
    for (int i = 0; i < 3; ++i) {
        if (moves.buttonOrigins[i])
            buttons[i]->setPosition(*moves.buttonOrigins[i]);
    }
}

} // namespace ostrel
