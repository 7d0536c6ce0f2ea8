// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "shell/app_embedding.h"
#include "window/window_manager.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QQmlEngine;

namespace ostrel {

class EngineViewController;

// What a native service is given when the host registers it: the window and the engine.
class PluginRegistrar {
public:
    PluginRegistrar(QString key, EngineViewController& controller)
        : m_key(std::move(key))
        , m_controller(controller)
    {
    }

    const QString& key() const { return m_key; }
    QQuickWindow* window() const;
    QQmlEngine& engine() const;
    WindowManager& windowManager() const;

private:
    QString m_key;
    EngineViewController& m_controller;
};

// Where the native services are registered, each under its own key.
class PluginRegistry {
public:
    virtual ~PluginRegistry() = default;
    // The registrar of that key, made on first request.
    virtual PluginRegistrar& registrarForPlugin(const QString& key) = 0;
};

// Runs the App inside the host's window: owns the QML engine, the view the App's screens fill
// and the window's manager the App drives it through, and is the registry of the native
// services.
class EngineViewController : public QObject, public PluginRegistry {
    Q_OBJECT

public:
    EngineViewController();
    ~EngineViewController() override;

    QQmlEngine& engine() const { return *m_engine; }
    // The item the App mounts its root into; filling the window once attached.
    QQuickItem* view() const { return m_view.get(); }
    QQuickWindow* window() const { return m_window; }
    WindowManager& windowManager() const { return *m_windowManager; }
    // What the App is given to run in.
    AppEmbedding embedding() const { return AppEmbedding{m_engine.get(), m_view.get(), m_windowManager.get()}; }

    // Makes the view the window's content (beneath anything the host draws over it).
    void attachToWindow(QQuickWindow& window);

    PluginRegistrar& registrarForPlugin(const QString& key) override;
    // Keys in the order their registrars were first asked for.
    QStringList pluginKeys() const { return m_keysInOrder; }

private:
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickItem> m_view;
    QPointer<QQuickWindow> m_window;
    std::map<QString, std::unique_ptr<PluginRegistrar>> m_registrars;
    QStringList m_keysInOrder;
};

} // namespace ostrel
