// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/qml_harness.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace ostrel::test {

// Runs a QML component in a shown window so that a test can drive and inspect it. load() and
// loadData() differ only in where the source comes from; both go on to finish(), which creates the
// root, gives it a window, and waits until that is exposed and settled. Key input needs a
// successful load first and ends in settle(), so its effects can be checked on return. Use one
// harness per load, as the destructor deletes only the last root.
QmlHarness::QmlHarness()
    : m_engine(std::make_unique<QQmlEngine>())
{
    // Our modules live in resources under their URI path.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
}

QmlHarness::~QmlHarness()
{
    // A root Item goes before the window made for it, and both go before the engine, which is a
    // member and outlives this body. A root Window is also m_window, so it is left for the last
    // step and deleted once.
    if (m_root && m_root != m_window)
        delete m_root;
    m_ownedWindow.reset();
    if (m_window && m_root == m_window)
        delete m_window;
}

bool QmlHarness::load(const QUrl& url, const QVariantMap& initialProperties, QSize size)
{
    QQmlComponent component(m_engine.get(), url);
    return finish(component, initialProperties, size);
}

bool QmlHarness::loadData(const QByteArray& qml, const QVariantMap& initialProperties, QSize size)
{
    QQmlComponent component(m_engine.get());
    // The URL names no real file: it is the base for relative addresses in the text and the name
    // shown in its errors.
    component.setData(qml, QUrl(QStringLiteral("qrc:/harness/Inline.qml")));
    return finish(component, initialProperties, size);
}

bool QmlHarness::finish(QQmlComponent& component, const QVariantMap& initialProperties, QSize size)
{
    if (component.isLoading())
        QTest::qWaitFor([&] { return !component.isLoading(); }, 5000);
    if (component.isError()) {
        m_errors = component.errorString();
        return false;
    }
    m_root = component.createWithInitialProperties(initialProperties);
    if (!m_root) {
        m_errors = component.errorString();
        return false;
    }
    if (auto* window = qobject_cast<QQuickWindow*>(m_root)) {
        m_window = window;
    } else if (auto* item = qobject_cast<QQuickItem*>(m_root)) {
        m_ownedWindow = std::make_unique<QQuickWindow>();
        m_window = m_ownedWindow.get();
        m_window->resize(size);
        item->setParentItem(m_window->contentItem());
        // An Item that sets its own size keeps it. If either side is zero, both are taken from the
        // requested size.
        if (item->width() <= 0 || item->height() <= 0) {
            item->setWidth(size.width());
            item->setHeight(size.height());
        }
    } else {
        m_errors = QStringLiteral("root is neither an Item nor a Window");
        return false;
    }
    m_window->show();
    m_window->requestActivate();
    // On failure the root and window stay set, so the destructor still frees them.
    if (!QTest::qWaitForWindowExposed(m_window, 5000)) {
        m_errors = QStringLiteral("window was never exposed");
        return false;
    }
    settle();
    return true;
}

void QmlHarness::sendKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, key, modifiers);
    settle();
}

void QmlHarness::typeText(const QString& text)
{
    // The events carry only text, with no real key code, so characters need no key mapping.
    // Handlers that wait for a certain key need sendKey().
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(m_window, &press);
        QCoreApplication::sendEvent(m_window, &release);
    }
    settle();
}

void QmlHarness::settle(int milliseconds)
{
    QCoreApplication::processEvents();
    if (milliseconds > 0)
        QTest::qWait(milliseconds);
    QCoreApplication::processEvents();
    // Positioners and layouts size themselves at polish, which the render loop runs on its own
    // schedule: on a busy machine it can come after the next click, so wait for it here.
    if (m_window && QQuickTest::qIsPolishScheduled(m_window))
        QQuickTest::qWaitForPolish(m_window, 2000);
}

QImage QmlHarness::grab() { return m_window ? m_window->grabWindow() : QImage(); }

bool QmlHarness::savePng(const QString& path)
{
    const QImage image = grab();
    return !image.isNull() && image.save(path, "PNG");
}

QQuickItem* QmlHarness::findVisual(QQuickItem* item, const QString& objectName)
{
    if (!item)
        return nullptr;
    // Depth first: a child's whole subtree is searched before its next sibling. The starting item
    // itself is not compared.
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem* found = findVisual(child, objectName))
            return found;
    }
    return nullptr;
}

bool QmlHarness::enteringUnderPointer(const QQuickItem* item)
{
    // Starts at the item itself. An item without this property gives an invalid variant, which
    // reads as false, so the walk goes on.
    for (; item; item = item->parentItem())
        if (item->property("blocksPointer").toBool())
            return true;
    return false;
}

bool QmlHarness::drawnWhole(const QQuickItem* item)
{
    // isVisible() already takes the parents into account, but opacity() is the item's own value,
    // hence the walk: an item at 1 inside a parent at 0.5 is drawn at half strength.
    if (!item || !item->isVisible())
        return false;
    for (; item; item = item->parentItem())
        if (item->opacity() < 1)
            return false;
    return true;
}

} // namespace ostrel::test
