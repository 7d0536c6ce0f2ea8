// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace ostrel::test {

// Loads a QML component into a window (offscreen unless the run picks a platform), finds its
// items by objectName, sends keys to it and grabs its picture.
class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    QQmlEngine& engine() { return *m_engine; }

    // A root Item is placed in a window of `size`; a root Window is shown as it is.
    bool load(const QUrl& url, const QVariantMap& initialProperties = {}, QSize size = QSize(1280, 720));
    bool loadData(const QByteArray& qml, const QVariantMap& initialProperties = {}, QSize size = QSize(1280, 720));

    QQuickWindow* window() const { return m_window; }
    QObject* root() const { return m_root; }
    QString errors() const { return m_errors; }

    template <typename T = QQuickItem> T* find(const QString& objectName) const
    {
        if (!m_root)
            return nullptr;
        if (m_root->objectName() == objectName)
            return qobject_cast<T*>(m_root);
        if (auto* found = m_root->findChild<T*>(objectName))
            return found;
        // Items parented only visually (delegates, popups) are reached through the window.
        if (!m_window)
            return nullptr;
        if (auto* found = m_window->contentItem()->findChild<T*>(objectName))
            return found;
        return qobject_cast<T*>(findVisual(m_window->contentItem(), objectName));
    }

    // The first item named `objectName` among the visual descendants of `item`.
    static QQuickItem* findVisual(QQuickItem* item, const QString& objectName);
    // True while a part of a page holding `item` is early in its entrance and takes no press.
    static bool enteringUnderPointer(const QQuickItem* item);
    // True when `item` is shown at full opacity, every item above it too (its entrance has run).
    static bool drawnWhole(const QQuickItem* item);

    void sendKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeText(const QString& text);
    // Lets pending bindings, timers and polish run.
    void settle(int milliseconds = 0);

    QImage grab();
    bool savePng(const QString& path);

private:
    bool finish(class QQmlComponent& component, const QVariantMap& initialProperties, QSize size);

    std::unique_ptr<QQmlEngine> m_engine;
    QObject* m_root = nullptr;
    QQuickWindow* m_window = nullptr;
    std::unique_ptr<QQuickWindow> m_ownedWindow;
    QString m_errors;
};

} // namespace ostrel::test
