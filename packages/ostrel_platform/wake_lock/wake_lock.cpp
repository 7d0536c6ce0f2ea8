// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "wake_lock/wake_lock.h"

#include <QCoro/QCoroDBusPendingReply>
#include <QDBusMessage>
#include <QDBusPendingReply>

namespace ostrel {
namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");
constexpr int callTimeoutMs = 2000;

} // namespace

ScreenSaverWakeLock::ScreenSaverWakeLock(QString applicationName, QString reason, QDBusConnection bus)
    : m_applicationName(std::move(applicationName))
    , m_reason(std::move(reason))
    , m_bus(std::move(bus))
{
}

ScreenSaverWakeLock::~ScreenSaverWakeLock()
{
    // Without waiting: the bus would end the inhibition with our connection anyway.
    if (m_cookie && m_bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
        call << *m_cookie;
        m_bus.asyncCall(call, callTimeoutMs);
    }
}

QCoro::Task<void> ScreenSaverWakeLock::enable()
{
    ++m_holders;
    co_await update();
}

QCoro::Task<void> ScreenSaverWakeLock::disable()
{
    if (m_holders > 0)
        --m_holders;
    co_await update();
}

// One call at a time; after each answer the lock follows the holders as they are by then.
QCoro::Task<void> ScreenSaverWakeLock::update()
{
    if (m_updating || !m_bus.isConnected())
        co_return;
    m_updating = true;
    while (true) {
        const bool wanted = m_holders > 0;
        if (wanted == m_cookie.has_value())
            break;
        if (wanted) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
            call << m_applicationName << m_reason;
            QDBusPendingReply<uint> reply = m_bus.asyncCall(call, callTimeoutMs);
            co_await reply;
            if (reply.isError()) {
                // No screen saver service: nothing to inhibit.
                break;
            }
            m_cookie = reply.value();
        } else {
            QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
            call << *m_cookie;
            m_cookie.reset();
            QDBusPendingReply<> reply = m_bus.asyncCall(call, callTimeoutMs);
            co_await reply;
        }
    }
    m_updating = false;
}

} // namespace ostrel
