// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error.h"
#include "settings/local_settings.h"
#include "settings/settings_enums.h"

#include <QString>

#include <optional>

namespace ostrel {

class PlaybackEngine;

// A position or a duration that cannot be negative.
class PlaybackPositionError : public AppError {
public:
    explicit PlaybackPositionError(const QString& message)
        : AppError(QStringLiteral("INVALID_POSITION"), message)
    {
    }
};

struct PlaybackPosition {
    Micros value{0};

    // Near the end: within 10 % of the duration, at least 2 min and at most 5 min, or within
    // the plain 10 % of a media shorter than that.
    bool isNearEnd(std::optional<Micros> duration) const;
    // More than 30 s before the duration.
    bool isWellBeforeEnd(Micros duration) const;
    // A restart that counts: at least the near-end threshold into the media (5 min when the
    // duration is not known) and, for a known duration, not past its half.
    bool isPastThresholdBeforeHalf(std::optional<Micros> duration) const;
};

// Throws PlaybackPositionError("position is negative").
PlaybackPosition makePlaybackPosition(Micros value);

// 10 % of the duration, rounded to the millisecond, held within 2 and 5 minutes.
Micros nearEndThreshold(Micros duration);
bool isNearEnd(Micros position, std::optional<Micros> duration);
bool isWellBeforeEnd(Micros position, Micros duration);
bool isPastThresholdBeforeHalf(Micros position, std::optional<Micros> duration);

// Where before an episode's end the next one starts, as the settings keep it.
using EpisodeEndOffset = NextEpisodeOffset;
// "60s", "25%"
QString episodeEndOffsetText(const EpisodeEndOffset& offset);
// "EpisodeEndOffset(60s)"
QString episodeEndOffsetString(const EpisodeEndOffset& offset);

// When the next-episode card shows and when the next episode starts, from the media's start.
struct UpNextPlan {
    Micros cardAt{0};
    Micros nextAt{0};

    // "UpNextPlan(card at 0:41:30.000000, next at 0:42:00.000000)"
    QString toString() const;
    friend bool operator==(const UpNextPlan&, const UpNextPlan&) = default;
};

// None for media under a minute.
std::optional<UpNextPlan> planUpNext(Micros duration, const EpisodeEndOffset& offset, NextEpisodeTiming timing);

// The viewer's jumps back of more than a second on one engine player.
struct BackwardSeekRecord {
    int count = 0;
    Micros positionBefore{0};
    Micros target{0};
};

// The record of an engine player, created at zero on first use and gone with the player.
BackwardSeekRecord backwardSeekRecordFor(const PlaybackEngine* engine);
// A seek the viewer asked for, from one position to another: counted when it goes back more
// than a second.
void noteViewerSeek(PlaybackEngine* engine, Micros from, Micros to);

} // namespace ostrel
