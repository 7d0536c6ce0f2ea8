// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_toasts.h"

#include <algorithm>

namespace ostrel {

// Keeps the toast list in the notifier's state and, beside it, one timer per toast id that calls
// dismiss when it fires. Those callbacks hold a bare this, which is why destruction, disposal and
// a new build all cancel them. show and dismiss work on a copy of the list and publish it with a
// single setState.
AppToastsNotifier::~AppToastsNotifier() { cancelTimers(); }

std::vector<AppToast> AppToastsNotifier::build(Ref& ref)
{
    cancelTimers();
    m_scheduler = &ref.scheduler();
    ref.onDispose([this] { cancelTimers(); });
    return {};
}

void AppToastsNotifier::show(AppToast toast, Millis duration)
{
    // Copied first because the toast is moved into the list below, while the id is still needed
    // for the comparisons and the timer.
    const QString id = toast.id;
    toast.serial = m_nextSerial++;
    // Left running, the earlier timer would dismiss the new toast of the same id too soon.
    if (auto timer = m_timers.find(id); timer != m_timers.end()) {
        timer->second.cancel();
        m_timers.erase(timer);
    }
    std::vector<AppToast> next;
    next.push_back(std::move(toast));
    for (const AppToast& shown : state()) {
        if (shown.id != id)
            next.push_back(shown);
    }
    // With a, b, c, d shown, adding e gives e, a, b, c, and d is dropped.
    if (next.size() > std::size_t(kMaxShownToasts))
        next.resize(kMaxShownToasts);
    // A toast pushed off the list keeps no timer.
    for (auto timer = m_timers.begin(); timer != m_timers.end();) {
        const bool stillShown =
            std::any_of(next.begin(), next.end(), [&](const AppToast& t) { return t.id == timer->first; });
        if (stillShown) {
            ++timer;
        } else {
            timer->second.cancel();
            timer = m_timers.erase(timer);
        }
    }
    setState(std::move(next));
    if (m_scheduler)
        m_timers[id] = m_scheduler->singleShot(duration, [this, id] { dismiss(id); });
}

void AppToastsNotifier::dismiss(const QString& id)
{
    if (auto timer = m_timers.find(id); timer != m_timers.end()) {
        timer->second.cancel();
        m_timers.erase(timer);
    }
    std::vector<AppToast> next = state();
    const auto removed =
        std::remove_if(next.begin(), next.end(), [&](const AppToast& toast) { return toast.id == id; });
    // An unknown id publishes no new state.
    if (removed == next.end())
        return;
    next.erase(removed, next.end());
    setState(std::move(next));
}

void AppToastsNotifier::cancelTimers()
{
    for (auto& [id, timer] : m_timers)
        timer.cancel();
    m_timers.clear();
}

} // namespace ostrel
