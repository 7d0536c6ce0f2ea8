// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>

namespace ostrel {

// A guide keeps the programmes of the week before and the week after its download.
inline constexpr Micros kGuideLookBack = std::chrono::days(7);
inline constexpr Micros kGuideLookAhead = std::chrono::days(7);
// Bounds the memory of a reading and the size of a stored snapshot.
inline constexpr int kGuideMaxProgrammes = 500000;
// The same for channels: real guides list tens of thousands, in a few MB of ids and names.
inline constexpr int kGuideMaxChannels = 100000;
inline constexpr qint64 kGuideMaxChannelBytes = qint64(64) << 20;
// Text a guide may inflate to; the largest real ones are a few hundred MB.
inline constexpr qint64 kGuideMaxDecodedBytes = qint64(1) << 30;

// What one reading keeps and inflates at most, past its programme cap. A channel's cost in
// bytes is what its id and names hold in memory (see xmltvChannelCost).
struct GuideReadLimits {
    int maxChannels = kGuideMaxChannels;
    qint64 maxChannelBytes = kGuideMaxChannelBytes;
    qint64 maxDecodedBytes = kGuideMaxDecodedBytes;
};

// One <channel> of a guide.
struct GuideChannel {
    QString id; // trimmed, never empty
    QStringList displayNames; // trimmed, non-empty, no repeats, first appearance first

    friend bool operator==(const GuideChannel&, const GuideChannel&) = default;
};

// One <programme> of a guide. Its channel key is not checked against the guide's channels.
struct GuideProgramme {
    QString channelKey; // trimmed, never empty
    QString title; // trimmed, never empty
    std::optional<QString> description;
    std::optional<QString> genre; // the first <category>
    std::optional<QString> episode; // the first <episode-num>
    std::optional<QString> rating; // the <value> of the first <rating>
    Micros start{0}; // UTC, microseconds since the epoch
    Micros stop{0};

    friend bool operator==(const GuideProgramme&, const GuideProgramme&) = default;
};

// One guide as read from one download.
struct ParsedGuide {
    Micros fetchedAt{0}; // UTC
    QList<GuideChannel> channels; // document order; an id may repeat (the store merges them)
    QList<GuideProgramme> programmes; // by channel key (code units), then by start
    std::int64_t droppedCount = 0; // programmes that ended after the cap was reached
    std::int64_t droppedChannelCount = 0; // channels with an id that ended past a channel cap
};

// The ids of a list of guides, in its order.
template <typename Guides> QStringList guideIdsOf(const Guides& guides)
{
    QStringList ids;
    ids.reserve(guides.size());
    for (const auto& guide : guides)
        ids.append(guide.guideId);
    return ids;
}

// What a background reading is given. Only plain values, so it can cross to a worker.
struct GuideParseJob {
    std::optional<QString> documentText; // whole-document reading only
    Micros fetchedAt{0}; // carried into the result
    Micros now{0}; // the middle of the window
    Micros lookBack = kGuideLookBack;
    Micros lookAhead = kGuideLookAhead;
    QString guideId;
    QString databasePath;
    QString sourceAddress;
    int maxProgrammes = kGuideMaxProgrammes;
    GuideReadLimits limits;
};

// What a reading answers once its guide is stored.
struct GuideReadOutcome {
    std::int64_t droppedCount = 0;
    Micros fetchedAt{0};
    std::int64_t droppedChannelCount = 0;

    friend bool operator==(const GuideReadOutcome&, const GuideReadOutcome&) = default;
};

// Orders the programmes by channel key, then by start, as both readers hand them on.
void sortGuideProgrammes(QList<GuideProgramme>& programmes);

} // namespace ostrel
