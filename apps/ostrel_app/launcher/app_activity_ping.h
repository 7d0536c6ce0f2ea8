// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "analytics/engagement_keeper.h"
#include "lifecycle/app_lifecycle.h"
#include "state/state_container.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace ostrel {

// Pings about every 5 minutes while keys are used and no playback is tracked (the watch-time
// tracking pings on its own meanwhile).
std::unique_ptr<EngagementKeeper> makeAppActivityPinger(StateContainer& container);

// Watches every key and pointer event of the application without taking any: a key-down (not
// a repeat) and any pointer down, move, up or wheel is activity. Follows the app's lifecycle: out of the foreground the
// pending ping is cancelled.
class ActivityReporter : public QObject {
    Q_OBJECT

public:
    ActivityReporter(EngagementKeeper& pinger, AppLifecycle* lifecycle, QObject* parent = nullptr);
    ~ActivityReporter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lifecycleChanged(AppLifecycleState state);

    EngagementKeeper& m_pinger;
    QPointer<AppLifecycle> m_lifecycle;
};

} // namespace ostrel
