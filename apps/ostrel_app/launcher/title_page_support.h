// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "addons/playback_candidate.h"
#include "core/ostrel_l10n.h"
#include "launcher/playback_progress.h"
#include "state/holders.h"
#include "state/state_container.h"
#include "titles/tmdb_home_feed.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace ostrel {

// What the film and series pages share: the ranking of their streams, the rows "Where to watch"
// lists, the search's progress line and the progress writes of their actions.

// Every stream of the step in play order, by the user's criteria, the surface and the language.
RankedCandidates rankDiscoveredStreams(StateContainer& container, const StreamDiscoveryResult& step);

// What one row of "Where to watch" shows of a stream: on TV its label over its source, quality
// and size with how sure its match with the title is ("Match 89%"); elsewhere the entry's title
// and subtitle, its size as the tag and a doubtful match as the warning.
struct WhereToWatchSourceRow {
    QString candidateId;
    QString sourceId;
    QString sourceName;
    QString title;
    QString detail;
    QString entryTitle;
    QString entrySubtitle;
    // "700 MB", "1.5 GB"; empty when unknown.
    QString size;
    QString quality;
    // The confidence × 100, rounded; 0 when unknown.
    int matchScore = 0;
    // "Uncertain match" below 0.9; empty otherwise.
    QString uncertain;

    QString matchText() const;
    // {id, title, detail, entryTitle, subtitle, size, source, sourceId, quality, match, uncertain}
    // for the screens.
    QVariantMap toVariant() const;
};
WhereToWatchSourceRow whereToWatchSourceRow(const PlaybackCandidate& candidate, const OstrelL10n& l10n,
                                            const QLocale& locale);
// One row per ranked stream, in play order, for the list of "Where to watch".
QVariantList candidateRows(const RankedCandidates& ranked, const OstrelL10n& l10n);

// A chip of the source filter over "Where to watch".
struct SourceFilterEntry {
    QString sourceId;
    QString sourceName;

    friend bool operator==(const SourceFilterEntry&, const SourceFilterEntry&) = default;
};
// The sources of the ranked streams, each once, in ranked order.
QList<SourceFilterEntry> sourceFilterEntries(const RankedCandidates& ranked);
// [{id, label}] for the filter's chips.
QVariantList sourceFilterRows(const RankedCandidates& ranked);

// "Looking for sources…", "Searching <name>… 1/3" or "Searching sources… 1/3".
QString buildSourceSearchProgress(const OstrelL10n& l10n, int answered, const QString& pendingName, int asked);
// The first source still searched, "" when none is left.
QString firstPendingSourceName(const StreamDiscoveryResult& step);
// The progress line of a step, "Looking for sources…" before the first.
QString buildSourceSearchProgress(const OstrelL10n& l10n, const std::optional<StreamDiscoveryResult>& step);

// Where the search of a title's streams stands, for the phone's source line: searching while
// nothing is ranked, resolved with the first stream's source, quality and the count, else empty.
struct SourceSearchState {
    SourceLineKind kind = SourceLineKind::searching;
    std::optional<QString> sourceName;
    std::optional<QString> quality;
    int count = 0;
};
SourceSearchState sourceSearchStateOf(const RankedCandidates& ranked, bool searching);
// The phone's source line: the first stream's source and quality once ranked, the search's
// progress while it runs, else nothing.
QString sourceLineOf(const OstrelL10n& l10n, const SourceSearchState& state,
                     const std::optional<StreamDiscoveryResult>& step);
// "<n> sources" beside that line, from two streams on.
QString sourceLineCountOf(const SourceSearchState& state);
// The caption under Play: the first stream's source and quality, else, when Play offers to
// search the user's sources, "Not found automatically.".
QString playCaptionOf(const OstrelL10n& l10n, const RankedCandidates& ranked, bool offersSearch);

// The no-stream panel of "Where to watch" for the sources of the moment, as a state panel's
// preset: its action carries its key and focus, and `actionLocation` says where it leads
// (empty: it runs the search again).
QVariantMap noStreamPreset(StateContainer& container, const OstrelL10n& l10n);

// True in the demo, while the source list loads, and when it holds any source, enabled or not.
bool anySourceConfigured(StateContainer& container);

// How far into an episode its row is, position over duration clamped to 0..1; none without a
// row, a duration or a position, and for a completed row (its watched mark shows instead).
std::optional<double> episodeProgressFraction(const std::optional<WatchProgressRecord>& row);

// The home's rows, which "More like this" is drawn from: the app gives them (none by default,
// and before they are loaded).
inline const ComputedHolder<std::optional<HomeFeed>> moreLikeThisRows{
    "moreLikeThisRows", [](Ref&) -> std::optional<HomeFeed> { return std::nullopt; }};

// The cards of "More like this" for a title: [{id, title, posterUrl, ...}] as the home's cards.
QVariantList similarTitleCards(StateContainer& container, const QString& titleId, const QList<int>& genreIds);

// A page's work that runs on by itself: a failure is logged under the label.
void runPageTask(const QString& label, QCoro::Task<void> task);

// The search of a title in the user's own sources: "/search?q=" and the trimmed title, its
// spaces written "+".
QString sourceSearchLocation(const QString& title);

} // namespace ostrel
