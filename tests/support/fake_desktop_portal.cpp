// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/fake_desktop_portal.h"

#include "support/wait_for.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace ostrel::test {
namespace {

// Plays the desktop settings portal on the session bus: the constructor claims the service name
// and exports the object, set() and change() fill a table, and Read() answers bus calls from it.
// settleDesktopPortal() lets a test wait until its earlier calls have been answered.
const QString connectionName = QStringLiteral("fake-desktop-portal");
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

QString entry(const QString& settingNamespace, const QString& key) { return settingNamespace + QLatin1Char('/') + key; }

} // namespace

FakeDesktopPortal::FakeDesktopPortal()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{
    // Stops at the first failure; if the name is already taken, no object is exported and
    // registered() stays false.
    m_registered = m_bus.isConnected() && m_bus.registerService(service) &&
                   m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots);
}

FakeDesktopPortal::~FakeDesktopPortal()
{
    m_bus.unregisterObject(path);
    m_bus.unregisterService(service);
    QDBusConnection::disconnectFromBus(connectionName);
}

void FakeDesktopPortal::set(const QString& settingNamespace, const QString& key, const QVariant& value)
{
    m_values.insert(entry(settingNamespace, key), value);
}

void FakeDesktopPortal::change(const QString& settingNamespace, const QString& key, const QVariant& value)
{
    set(settingNamespace, key, value);
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
    // The signal carries the value in a single variant, whereas Read() nests it in two.
    signal << settingNamespace << key << QVariant::fromValue(QDBusVariant(value));
    m_bus.send(signal);
}

QDBusVariant FakeDesktopPortal::Read(const QString& settingNamespace, const QString& key)
{
    const auto found = m_values.constFind(entry(settingNamespace, key));
    if (found == m_values.constEnd()) {
        // The error reply replaces the return value below, which the caller does not receive.
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
        return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
}

// Calls on one connection are answered in order, so a later call's answer means the earlier ones came.
void settleDesktopPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    call << QStringLiteral("org.example") << QStringLiteral("settle");
    // Asynchronous, because a blocking call would keep a portal living on this thread from
    // answering. An error reply finishes the watcher too, so the key need not exist.
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, 2000));
    spinUntil([&] { return watcher.isFinished(); });
    spinUntil([] { return false; }, std::chrono::milliseconds(20));
}

} // namespace ostrel::test
