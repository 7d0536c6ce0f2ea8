// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_channel_names.h"
#include "guide/guide_store.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

// One live channel as matching sees it.
struct LiveChannelMatchInput {
    QString channelId;
    QString name; // the cleaned display name
    std::optional<QString> sourceId;
    std::optional<QString> guideChannelId; // tvg-id or the panel's epg_channel_id
    std::optional<QString> guideChannelName; // tvg-name or the panel's raw name

    friend bool operator==(const LiveChannelMatchInput&, const LiveChannelMatchInput&) = default;
};

// Id, name, guide channel id and guide channel name joined by U+0000 (absent values empty): the
// key of the per-guide match cache.
QString channelMatchIdentity(const LiveChannelMatchInput& input);

struct GuideChannelIndexEntry {
    QString strippedName;
    QStringList tokens;
    QString key;
};

// The lookup structures over one guide's channels.
struct GuideChannelIndex {
    QHash<QString, QString> byName; // normalised display name → key, first channel wins
    QHash<QString, QString> byStrippedName; // stripped name → key, first wins
    std::vector<GuideChannelIndexEntry> entries; // one per distinct stripped name
    QHash<QString, std::vector<int>> tokenIndex; // token → ascending entry positions
};

enum class GuideMatchStrategy { guideChannelId = 1, nameLookup = 2, fuzzy = 3 };

struct GuideCandidate {
    QString key;
    GuideMatchStrategy strategy = GuideMatchStrategy::guideChannelId;

    friend bool operator==(const GuideCandidate&, const GuideCandidate&) = default;
};

// A guide channel of one guide.
struct GuideChannelPair {
    QString guideId;
    QString key;

    friend bool operator==(const GuideChannelPair&, const GuideChannelPair&) = default;
};
inline size_t qHash(const GuideChannelPair& pair, size_t seed = 0) { return qHashMulti(seed, pair.guideId, pair.key); }

GuideChannelIndex buildGuideChannelIndex(const QList<GuideChannelRow>& rows);

// channel id → candidates in order (strategy 1, 2, then 3); channels without any are absent.
using GuideCandidates = QHash<QString, QList<GuideCandidate>>;
QList<GuideCandidate> matchChannelToGuide(const LiveChannelMatchInput& input, const GuideChannelIndex& index);
GuideCandidates matchChannelsToGuide(const QList<LiveChannelMatchInput>& inputs, const GuideChannelIndex& index);

int fuzzyNameScore(const QString& a, const QStringList& tokensOfA, const GuideChannelIndexEntry& entry);
std::optional<QString> bestFuzzyGuideChannel(const QStringList& names, const GuideChannelIndex& index);

inline constexpr int kMaxGuidePairsPerChannel = 6;

// One guide as matching orders it: its id and, for a source's own guide, that source.
struct GuideMatchSource {
    QString guideId;
    std::optional<QString> sourceId;
};

// A guide of a source sees only that source's channels; a custom guide sees all.
bool guideSeesChannel(const GuideMatchSource& guide, const LiveChannelMatchInput& input);

// channel id → up to 6 pairs: a bound channel only its binding; the others by strategy, then
// guide order, without repeats.
QHash<QString, QList<GuideChannelPair>> mergeGuideCandidates(const QList<LiveChannelMatchInput>& inputs,
                                                             const QList<GuideMatchSource>& guides,
                                                             const QHash<QString, GuideCandidates>& perGuide,
                                                             const QHash<QString, GuideChannelPair>& bindings);

} // namespace ostrel
