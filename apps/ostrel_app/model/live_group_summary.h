// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

namespace ostrel {

// One group of the live catalogue.
struct LiveGroupSummary {
    QString key;
    QString displayName;
    qint64 channelCount = 0;
    qint64 adultChannelCount = 0;

    bool operator==(const LiveGroupSummary&) const = default;
};

} // namespace ostrel
