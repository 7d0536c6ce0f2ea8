// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>

namespace ostrel {

// The application's lifecycle as the app's screens see it.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Where lifecycle changes come from; tests emit them by hand.
class AppLifecycle : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    AppLifecycleState state() const { return m_state; }

signals:
    void stateChanged(ostrel::AppLifecycleState state);

protected:
    void setState(AppLifecycleState state);

private:
    AppLifecycleState m_state = AppLifecycleState::resumed;
};

// Lifecycle from the Qt application: active → resumed, inactive → inactive, hidden → hidden,
// suspended → paused, and detached when the application is about to quit.
class QtAppLifecycle : public AppLifecycle {
    Q_OBJECT

public:
    explicit QtAppLifecycle(QObject* parent = nullptr);
};

// A lifecycle driven by hand, for tests.
class ManualAppLifecycle : public AppLifecycle {
    Q_OBJECT

public:
    using AppLifecycle::AppLifecycle;
    using AppLifecycle::setState;
};

} // namespace ostrel
