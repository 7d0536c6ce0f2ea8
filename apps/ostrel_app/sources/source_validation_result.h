// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

#include <optional>

namespace ostrel {

// The answer of testing a source.
struct SourceValidationResult {
    bool ok = false;
    std::optional<QString> message;
    std::optional<qint64> latencyMs;
    std::optional<int> channelCount;
    std::optional<bool> hasVod;
    std::optional<QString> errorCode;
    // M3U only: the guide address the playlist names.
    std::optional<QString> guideUrl;
    std::optional<int> maxConnections;
    std::optional<int> activeConnections;

    friend bool operator==(const SourceValidationResult&, const SourceValidationResult&) = default;
};

} // namespace ostrel
