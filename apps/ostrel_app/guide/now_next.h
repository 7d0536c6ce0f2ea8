// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_matching.h"
#include "guide/guide_types.h"

#include <QHash>
#include <QList>

#include <optional>

namespace ostrel {

class Database;

// The programme on air on a channel and the one after it; at least one is present.
struct NowNextProgrammes {
    std::optional<GuideProgramme> current;
    std::optional<GuideProgramme> next;

    friend bool operator==(const NowNextProgrammes&, const NowNextProgrammes&) = default;
};

// Programmes are read per guide channel in start order, at most this many.
inline constexpr int kNowNextProgrammesPerChannel = 6;

using GuideProgrammeLists = QHash<GuideChannelPair, QList<GuideProgramme>>;

// The programmes of each pair that end after the time (ms since the epoch), keys asked in
// chunks under the parameter limit.
GuideProgrammeLists readNextProgrammes(Database& db, const QList<GuideChannelPair>& pairs, qint64 atMs);

// channel id → now/next, from the first pair of each channel that has programmes; channels
// without either are absent.
QHash<QString, NowNextProgrammes> pickNowNext(const QList<LiveChannelMatchInput>& inputs,
                                              const QHash<QString, QList<GuideChannelPair>>& keys,
                                              const GuideProgrammeLists& programmes, Micros at);

} // namespace ostrel
