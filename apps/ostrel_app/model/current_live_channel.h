// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/live_channel_entry.h"
#include "state/state_container.h"

#include <QStringList>

#include <optional>

namespace ostrel {

// The live channel playing now and the channel ids it was chosen from (none: no such list).
struct CurrentLiveChannel {
    LiveChannelEntry channel;
    std::optional<QStringList> zapContext;

    friend bool operator==(const CurrentLiveChannel&, const CurrentLiveChannel&) = default;
};
inline const ValueHolder<std::optional<CurrentLiveChannel>> currentLiveChannelState{"currentLiveChannel", std::nullopt};

} // namespace ostrel
