// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/playback_request.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace ostrel {

// "S1 E5" when both numbers are known.
std::optional<QString> episodeCode(std::optional<int> season, std::optional<int> episode);

// The headline of the player's top area: the title line and, for an episode, its code and
// name.
struct HeadlineTexts {
    QString title;
    std::optional<QString> episodeLine;
};
HeadlineTexts headlineTexts(const PlaybackRequest& request);

// "CH <n> · <group>", either part alone, or none.
std::optional<QString> channelLabel(const QString& group, std::optional<int> channelNumber);
// Local time as "07:05".
QString formatClockTime(const QDateTime& time);
// How far the programme has run, 0..1; none without a start and a later end.
std::optional<double> programmeProgress(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                                        const QDateTime& now);

} // namespace ostrel
