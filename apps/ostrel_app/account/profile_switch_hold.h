// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The sync engine's hold around a profile switch: while a profile is being selected no sync cycle
// runs, and none started before applies its results, so no cycle mixes two profiles. The engine
// gives it; without one the selection runs as it is.

#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <memory>

namespace ostrel {

class ProfileSwitchHold {
public:
    virtual ~ProfileSwitchHold() = default;
    // Holds the engine, waits at most 5 s for its running cycle, runs the action and lets the
    // engine go when the action ends, with a result or a failure (which reaches the caller).
    virtual QCoro::Task<void> runWithSyncHeld(std::function<QCoro::Task<void>()> action) = 0;
};
inline const ComputedHolder<std::shared_ptr<ProfileSwitchHold>> profileSwitchHoldSource{
    "profileSwitchHold", [](Ref&) { return std::shared_ptr<ProfileSwitchHold>(); }};

} // namespace ostrel
