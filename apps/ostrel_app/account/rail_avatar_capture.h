// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QString>

#include <optional>

namespace ostrel {

// One capture's wait for its frame: set once the wait gave up.
struct RailAvatarCaptureContext {
    bool abandoned = false;
};

// The frame wait's time-out: the capture is abandoned and writes nothing. Always false, the
// wait's answer.
bool railAvatarFrameWaitTimedOut(RailAvatarCaptureContext& context);

// The TV rail's profile avatar, rendered at pixel ratio 2, written as "ostrel_rail_avatar.png"
// in the app's temporary folder (replacing the last one); answers the file's path. None without an
// avatar on the rail, when its frame does not come within 250 ms, or on any failure, which is
// logged. Never throws.
QCoro::Task<std::optional<QString>> captureRailAvatar(StateContainer* container);
// The capture, its answer dropped.
QCoro::Task<void> captureRailAvatarSoon(StateContainer* container);

} // namespace ostrel
