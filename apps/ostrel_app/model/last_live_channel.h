// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

#include <optional>

namespace ostrel {

// The last live channel watched in one account and profile scope.
struct LastLiveChannel {
    QString channelId;
    QString channelName; // as stored, not cleaned
    std::optional<QString> groupKey;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    std::optional<QString> logoUrl;
    std::optional<int> channelNumber;

    bool operator==(const LastLiveChannel&) const = default;
};

} // namespace ostrel
