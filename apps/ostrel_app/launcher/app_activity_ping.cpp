// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "launcher/app_activity_ping.h"

#include "core/app_services.h"
#include "playback/playback_leases.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace ostrel {

std::unique_ptr<EngagementKeeper> makeAppActivityPinger(StateContainer& container)
{
    AppServices& services = container.services<AppServices>();
    StateContainer* c = &container;
    // Both callbacks are kept by the returned keeper and hold the container as a bare pointer, so
    // each tests this lifeline before using it.
    QPointer<QObject> lifeline = container.lifeline();
    auto ping = [c, lifeline] {
        if (!lifeline)
            return;
        // The usage tracker's own ping; nothing while usage measurement is not set up.
        if (const auto send = c->read(playbackUsageSource).activityPing)
            send();
    };
    // A container that is gone counts as no playback.
    auto playbackActive = [c, lifeline] { return lifeline && c->notifier(playbackLeaseHolder).tracker.isTracking(); };
    return std::make_unique<EngagementKeeper>(services.clock, services.scheduler, std::move(ping),
                                              std::move(playbackActive));
}

// The pinger is held by reference and used again in the destructor, so it must outlive this
// object.
ActivityReporter::ActivityReporter(EngagementKeeper& pinger, AppLifecycle* lifecycle, QObject* parent)
    : QObject(parent)
    , m_pinger(pinger)
    , m_lifecycle(lifecycle)
{
    if (m_lifecycle) {
        connect(m_lifecycle, &AppLifecycle::stateChanged, this, &ActivityReporter::lifecycleChanged);
        // The signal tells later changes only, so the state at construction is applied by hand.
        lifecycleChanged(m_lifecycle->state());
    } else {
        // Without a lifecycle to follow, the pinger stays enabled until the destructor.
        m_pinger.setEnabled(true);
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ActivityReporter::~ActivityReporter()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_pinger.setEnabled(false);
}

void ActivityReporter::lifecycleChanged(AppLifecycleState state)
{
    const bool foreground = state == AppLifecycleState::resumed || state == AppLifecycleState::inactive;
    // Going from resumed to inactive is no change here and leaves the pinger as it runs; any state
    // but those two disables it.
    if (foreground != m_pinger.enabled())
        m_pinger.setEnabled(foreground);
}

bool ActivityReporter::eventFilter(QObject* watched, QEvent* event)
{
    // The application filter sees one event once per receiver it travels through: only the
    // event reaching a window counts, so one press is one activity.
    if (!watched || !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key held down sends repeats, which would otherwise count as fresh activity for as long
        // as it is held.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            m_pinger.activity();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        m_pinger.activity();
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver.
    return false;
}

} // namespace ostrel
