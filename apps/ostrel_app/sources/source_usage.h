// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Usage events of the source screens, all of category "source".

#include "state/state_container.h"

#include <QString>

#include <functional>
#include <optional>

namespace ostrel {

struct SourceUsageEvent {
    QString action;
    std::optional<QString> name;
    std::optional<double> value;

    friend bool operator==(const SourceUsageEvent&, const SourceUsageEvent&) = default;
};

using SourceUsageSink = std::function<void(const SourceUsageEvent&)>;

// Set by the app's audience measurement, which sends only while the user allows it; without
// it the events are dropped. Never fails the caller.
inline const ValueHolder<SourceUsageSink> sourceUsageSink{"sourceUsageSink", SourceUsageSink{}};

inline void sendSourceUsage(StateContainer& container, SourceUsageEvent event)
{
    try {
        if (const SourceUsageSink& sink = container.read(sourceUsageSink))
            sink(event);
    } catch (...) {
    }
}

} // namespace ostrel
