// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_status.h"

#include <QDateTime>

namespace ostrel {

// Converts guide times between ISO text and instants, and derives the status shown for a guide
// from its meta row. guideStatusFromMetaRow parses the row's text with parseGuideTimestamp, the
// counterpart of guideTimestampText, and compares the age with kGuideStaleAge.
std::optional<std::chrono::microseconds> parseGuideTimestamp(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return std::chrono::milliseconds(parsed.toUTC().toMSecsSinceEpoch());
}

QString guideTimestampText(std::chrono::microseconds instant)
{
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(instant);
    return QDateTime::fromMSecsSinceEpoch(millis.count(), Qt::UTC).toString(Qt::ISODateWithMs);
}

GuideStatus guideStatusFromMetaRow(const QString& guideId, const std::optional<GuideMetaRow>& row,
                                   std::chrono::microseconds now)
{
    GuideStatus status{.guideId = guideId};
    if (!row)
        return status;
    const auto updatedAt = parseGuideTimestamp(row->updatedAtUtc);
    if (!updatedAt) {
        // Reached when no snapshot was ever stored: the row then exists because of a failed
        // attempt, and neither a time nor a channel count is reported.
        status.state = row->lastError ? EpgSyncState::error : EpgSyncState::stale;
        return status;
    }
    // A failure outranks age. Without one, a snapshot exactly 12 hours old is still ready, and one
    // a microsecond older is stale.
    if (row->lastError)
        status.state = EpgSyncState::error;
    else
        status.state = now - *updatedAt <= kGuideStaleAge ? EpgSyncState::ready : EpgSyncState::stale;
    status.updatedAt = updatedAt;
    status.channelCount = row->channelCount;
    return status;
}

} // namespace ostrel
