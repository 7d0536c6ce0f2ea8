// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_enums.h"

#include <QString>

#include <chrono>
#include <optional>

namespace ostrel {

// A snapshot older than this is stale.
inline constexpr std::chrono::seconds kGuideStaleAge{12 * 60 * 60};

// One row of epg_meta. updatedAtUtc is empty while no snapshot was ever stored.
struct GuideMetaRow {
    QString guideId;
    QString updatedAtUtc;
    qint64 channelCount = 0;
    qint64 programCount = 0;
    qint64 droppedCount = 0;
    std::optional<QString> fetchedUrl;
    std::optional<QString> lastAttemptAtUtc;
    std::optional<QString> lastError;

    friend bool operator==(const GuideMetaRow&, const GuideMetaRow&) = default;
};

// What the guide screens show of one guide.
struct GuideStatus {
    QString guideId;
    EpgSyncState state = EpgSyncState::stale;
    std::optional<std::chrono::microseconds> updatedAt; // since the epoch, UTC
    qint64 channelCount = 0;

    friend bool operator==(const GuideStatus&, const GuideStatus&) = default;
};

// ISO-8601 text as an instant in UTC; none for an empty or unreadable text.
std::optional<std::chrono::microseconds> parseGuideTimestamp(const QString& text);
// An instant as ISO-8601 text in UTC with milliseconds ("2024-05-01T10:00:00.000Z").
QString guideTimestampText(std::chrono::microseconds instant);

// The status a guide's meta row (or its absence) gives at `now`: never idle nor syncing; a failed
// last attempt shows error beside the snapshot that is still stored.
GuideStatus guideStatusFromMetaRow(const QString& guideId, const std::optional<GuideMetaRow>& row,
                                   std::chrono::microseconds now);

} // namespace ostrel
