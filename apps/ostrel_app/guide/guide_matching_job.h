// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_matching.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

class Database;

// How many live channels the guides cover.
struct GuideCoverage {
    int totalChannels = 0;
    int matchedChannels = 0;
    QHash<QString, int> matchedByGuide;
    std::optional<QDateTime> measuredAt; // UTC

    friend bool operator==(const GuideCoverage&, const GuideCoverage&) = default;
};

// What the background match job is given: plain values only.
struct MatchJobInput {
    QString databasePath;
    QList<GuideMatchSource> guides; // in priority order
    QSet<QString> guidesWithData; // guides with an update time
    QList<LiveChannelMatchInput> inputs;
    QHash<QString, GuideChannelPair> bindings; // channel id → bound pair
    qint64 nowMs = 0;
};

struct MatchJobResult {
    QHash<QString, int> matchedByGuide;
    QHash<QString, std::shared_ptr<const GuideChannelIndex>> indexes; // the indexes it built
};

// Keys are bound as parameters in chunks of this size, under SQLite's parameter limit.
inline constexpr int kGuideKeyChunk = 400;

QList<GuideChannelRow> readGuideChannelRows(Database& db, const QString& guideId);

// The keys among the given ones that have at least one stored programme in the guide.
QSet<QString> guideKeysWithProgrammes(Database& db, const QString& guideId, const QList<QString>& keys);

// Rewrites "epg_channel_match": each channel gets the first of its pairs whose guide channel
// has programmes. Runs on a connection of its own (the job's worker).
MatchJobResult rebuildChannelMatches(Database& db, const MatchJobInput& input);

// The figures of the stored matches; the total is the channel count of the last job of this run.
GuideCoverage channelMatchCoverage(Database& db, int channelTotal);

} // namespace ostrel
