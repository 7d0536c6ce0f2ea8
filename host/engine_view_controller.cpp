// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "engine_view_controller.h"

#include <QQmlEngine>

namespace ostrel {

QQuickWindow* PluginRegistrar::window() const { return m_controller.window(); }

QQmlEngine& PluginRegistrar::engine() const { return m_controller.engine(); }

WindowManager& PluginRegistrar::windowManager() const { return m_controller.windowManager(); }

EngineViewController::EngineViewController()
    : m_windowManager(std::make_unique<WindowManager>())
    , m_engine(std::make_unique<QQmlEngine>())
    , m_view(std::make_unique<QQuickItem>())
{
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_view->setObjectName(QStringLiteral("host:view"));
}

EngineViewController::~EngineViewController()
{
    // The App's items go before the engine that made them.
    m_view.reset();
}

void EngineViewController::attachToWindow(QQuickWindow& window)
{
    m_window = &window;
    QQuickItem* content = window.contentItem();
    m_view->setParentItem(content);
    m_view->setZ(0);
    m_view->setSize(content->size());
    // The window's content item has no anchors to lean on from C++: follow its size.
    connect(content, &QQuickItem::widthChanged, m_view.get(), [this, content] { m_view->setWidth(content->width()); });
    connect(content, &QQuickItem::heightChanged, m_view.get(),
            [this, content] { m_view->setHeight(content->height()); });
}

PluginRegistrar& EngineViewController::registrarForPlugin(const QString& key)
{
    auto found = m_registrars.find(key);
    if (found == m_registrars.end()) {
        found = m_registrars.emplace(key, std::make_unique<PluginRegistrar>(key, *this)).first;
        m_keysInOrder.append(key);
    }
    return *found->second;
}

} // namespace ostrel
