// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The streams a title is offered as, by every source at once, and what discovery, ranking and
// the player pass between them.

#include "core/ostrel_l10n.h"
#include "model/media_types.h"
#include "model/playback_request.h"
#include "state/state_container.h"
#include "titles/titles_enums.h"

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace ostrel {

// An indexed episode queued after a candidate: the request's episode list takes them as they
// are, so they share the follow-up's shape (entry id as candidate id).
using IndexedEpisodeEntry = PlaybackFollowUp;

// One playable stream of one source for one title.
struct PlaybackCandidate {
    // Add-on stream: "stremio:<record id>:<position>"; indexed entry: the entry's id.
    QString candidateId;
    QString sourceId;
    QString sourceName;
    QString label;
    // Kept as the source wrote it: a re-encoded address may no longer open.
    QString streamUri;
    QString title;
    MediaKind mediaKind = MediaKind::movie;
    StreamProtocol protocol = StreamProtocol::unknown;
    PlaybackHeaders headers;
    std::optional<QString> qualityLabel;
    std::optional<qint64> sizeBytes;
    // 0..1; absent reads as 0.
    std::optional<double> confidence;
    std::optional<QString> matchedName;
    std::optional<QString> tmdbId;
    QSet<QString> languageCodes;
    bool multiLanguage = false;
    PlaybackMatchKind matchKind = PlaybackMatchKind::tmdbExact;
    PlaybackLanguageSignal languageSignal = PlaybackLanguageSignal::neutral;
    QList<IndexedEpisodeEntry> followingEpisodes;

    friend bool operator==(const PlaybackCandidate&, const PlaybackCandidate&) = default;
};

// One source's candidates, best first; never empty.
struct SourceCandidateGroup {
    QString sourceName;
    QList<PlaybackCandidate> candidates;

    friend bool operator==(const SourceCandidateGroup&, const SourceCandidateGroup&) = default;
};

// One step of a discovery: what has been found so far and who is still being asked.
struct StreamDiscoveryResult {
    QList<SourceCandidateGroup> groups;
    int sourcesAsked = 0;
    int sourcesAnswered = 0;
    // Indexed sources first, then add-ons.
    QStringList pendingSourceNames;
    bool complete = false;

    // Nothing to ask: the first and last step at once.
    static StreamDiscoveryResult emptyComplete()
    {
        StreamDiscoveryResult result;
        result.complete = true;
        return result;
    }

    friend bool operator==(const StreamDiscoveryResult&, const StreamDiscoveryResult&) = default;
};

// Candidates in play order: the first plays, the others are its fail-over alternatives.
struct RankedCandidates {
    QList<PlaybackCandidate> candidates;

    friend bool operator==(const RankedCandidates&, const RankedCandidates&) = default;
};

std::optional<PlaybackCandidate> firstCandidate(const RankedCandidates& ranked);
// Everything after the first; empty unless there are at least two.
QList<PlaybackCandidate> alternativeCandidates(const RankedCandidates& ranked);

// The request that plays a candidate; its one audio language, when it has exactly one,
// becomes the preferred one.
PlaybackRequest requestFromCandidate(const PlaybackCandidate& candidate);

// What a candidate's tile shows (the TV sources page, the player's other sources): its label
// (the title when it has none) over its source, language, quality and size, so that several
// streams of one add-on can be told apart.
struct CandidateTileText {
    QString title;
    QString detail;
};
CandidateTileText candidateTileTexts(const PlaybackCandidate& candidate, const QLocale& locale);
// What an entry of "Where to watch" shows on desktop and mobile: "<source> · <label>" over its
// language and quality ("FR · 1080P"), or the source over the label when neither is known.
struct CandidateEntryText {
    QString title;
    QString subtitle;

    friend bool operator==(const CandidateEntryText&, const CandidateEntryText&) = default;
};
CandidateEntryText candidateEntryTexts(const PlaybackCandidate& candidate);
// The audio language in capitals ("FR") when the stream names it outright; none otherwise.
std::optional<QString> explicitAudioLanguage(const PlaybackCandidate& candidate);
// "Uncertain match" when the confidence is known and below 0.9; none otherwise.
std::optional<QString> uncertainMatchText(const OstrelL10n& l10n, std::optional<double> confidence);
// "700 MB", "1.5 GB", "13 GB"; none for an unknown or non-positive size.
std::optional<QString> formatStreamSize(std::optional<qint64> bytes, const QLocale& locale);

// The alternatives of candidates chosen to play, by candidate id, the 16 newest: the player
// takes them over for fail-over when that candidate starts.
inline constexpr qsizetype kRememberedAlternativesLimit = 16;
struct RememberedAlternatives {
    QList<std::pair<QString, QList<PlaybackCandidate>>> entries; // oldest first

    friend bool operator==(const RememberedAlternatives&, const RememberedAlternatives&) = default;
};
inline const ValueHolder<RememberedAlternatives> rememberedAlternatives{"rememberedAlternatives", {}};
// Stores them under the id (replacing an older entry of it); beyond 16 the oldest goes.
void rememberAlternatives(StateContainer& container, const QString& candidateId, QList<PlaybackCandidate> candidates);

} // namespace ostrel
