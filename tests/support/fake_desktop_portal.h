// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

namespace ostrel::test {

// The desktop portal's settings on the test's own session bus, answering as the real one does:
// Read wraps the value in one more variant, and an unknown key is an error. It owns a connection
// of its own, so the calls of the code under test really cross the bus.
class FakeDesktopPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    FakeDesktopPortal();
    ~FakeDesktopPortal() override;

    bool registered() const { return m_registered; }
    // Sets a value before the code under test reads it.
    void set(const QString& settingNamespace, const QString& key, const QVariant& value);
    // Sets a value and tells the bus, as the desktop does when the user changes it.
    void change(const QString& settingNamespace, const QString& key, const QVariant& value);

public slots:
    QDBusVariant Read(const QString& settingNamespace, const QString& key);

private:
    QDBusConnection m_bus;
    QHash<QString, QVariant> m_values;
    bool m_registered = false;
};

// Returns once the portal has answered everything this process's session connection asked it so far.
void settleDesktopPortal();

} // namespace ostrel::test
