// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QDBusConnection>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>

namespace ostrel {

// Keeps the screen on while held. Each enable() is matched by one disable(); the screen may
// sleep again once every holder let go. Used on the UI thread.
class WakeLock {
public:
    virtual ~WakeLock() = default;
#ifndef Q_MOC_RUN
    virtual QCoro::Task<void> enable() = 0;
    virtual QCoro::Task<void> disable() = 0;
#endif
    virtual bool isHeld() const = 0;
};

// The freedesktop screen-saver inhibition over the session bus. Without a bus or a screen saver
// service on it, holding the lock does nothing (and fails nothing): the screen may then sleep.
class ScreenSaverWakeLock : public WakeLock {
public:
    explicit ScreenSaverWakeLock(QString applicationName, QString reason,
                                 QDBusConnection bus = QDBusConnection::sessionBus());
    ~ScreenSaverWakeLock() override;

#ifndef Q_MOC_RUN
    QCoro::Task<void> enable() override;
    QCoro::Task<void> disable() override;
#endif
    bool isHeld() const override { return m_holders > 0; }
    // The screen saver's cookie while it inhibits sleep.
    std::optional<uint> cookie() const { return m_cookie; }

private:
#ifndef Q_MOC_RUN
    QCoro::Task<void> update();
#endif

    QString m_applicationName;
    QString m_reason;
    QDBusConnection m_bus;
    int m_holders = 0;
    bool m_updating = false;
    std::optional<uint> m_cookie;
};

} // namespace ostrel
