// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/core_enums.h"
#include "state/state_container.h"

#include <QObject>
#include <QPointer>

namespace ostrel {

class AppLifecycle;

inline constexpr Millis kUpdateCheckInterval{15 * 60 * 1000};

// The root's update checks: once the form factor is known, the update state is followed (its
// first read runs the first check), a check runs every 15 minutes and on each return to the
// foreground, and a failed installation is reported and told in a toast. The container must
// outlive it.
class AppUpdateChecks : public QObject {
    Q_OBJECT

public:
    explicit AppUpdateChecks(StateContainer& container, AppLifecycle* lifecycle = nullptr, QObject* parent = nullptr);
    ~AppUpdateChecks() override;

    // The form factor was resolved (again, after an override changed): checks are about it;
    // the listener and the timer start the first time only.
    void surfaceResolved(AppSurface surface);
    // The app came back to the foreground: a check, once the surface is known.
    void resumed();
    bool started() const { return m_follow.isActive(); }

private:
    void check();

    StateContainer& m_container;
    Subscription m_follow;
    TimerHandle m_timer;
    bool m_wasActive = true;
};

} // namespace ostrel
