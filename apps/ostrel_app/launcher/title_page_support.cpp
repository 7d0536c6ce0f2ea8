// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "launcher/title_page_support.h"

#include "addons/candidate_ranking.h"
#include "addons/no_stream_reason.h"
#include "core/app_process_values.h"
#include "launcher/launcher_log.h"
#include "router/route_location.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"

#include <QLocale>

#include <algorithm>

namespace ostrel {

// Turns the streams found for a title, the source list and the progress rows into the texts and
// variant maps the pages show. Candidates from the search's groups are ranked first, and that one
// ranking feeds the rows, the filter chips, the source line and the caption under Play, so they
// agree on the order. The functions keep no state of their own: those that need settings or
// sources read them from the container at the call, and a value not loaded yet is replaced by a
// default instead of being waited for.
RankedCandidates rankDiscoveredStreams(StateContainer& container, const StreamDiscoveryResult& step)
{
    QList<PlaybackCandidate> all;
    for (const SourceCandidateGroup& group : step.groups)
        all.append(group.candidates);
    const AsyncValue<LocalSettings> settings = container.read(settingsState);
    const AsyncValue<SourceRecordList> sources = container.read(sourceListState);
    return rankCandidates(std::move(all), {}, languageCode(container.read(appLanguageState)),
                          settings.hasData() ? std::optional(settings.value()) : std::nullopt,
                          sources.hasData() ? sources.value() : SourceRecordList{}, currentSurface());
}

// Only "%1" is a place marker; the last "%" has no digit after it and stays as text, so a score of
// 89 gives "Match 89%".
QString WhereToWatchSourceRow::matchText() const
{
    // "Match" in both languages.
    return QStringLiteral("Match %1%").arg(matchScore);
}

QVariantMap WhereToWatchSourceRow::toVariant() const
{
    // These keys are what the screens bind to, and some differ from the fields: "subtitle" is
    // entrySubtitle, "source" is sourceName, and "match" is the finished text, not the number.
    return {{QStringLiteral("id"), candidateId},         {QStringLiteral("title"), title},
            {QStringLiteral("detail"), detail},          {QStringLiteral("entryTitle"), entryTitle},
            {QStringLiteral("subtitle"), entrySubtitle}, {QStringLiteral("size"), size},
            {QStringLiteral("source"), sourceName},      {QStringLiteral("sourceId"), sourceId},
            {QStringLiteral("quality"), quality},        {QStringLiteral("match"), matchText()},
            {QStringLiteral("uncertain"), uncertain}};
}

WhereToWatchSourceRow whereToWatchSourceRow(const PlaybackCandidate& candidate, const OstrelL10n& l10n,
                                            const QLocale& locale)
{
    const CandidateTileText tile = candidateTileTexts(candidate, locale);
    const CandidateEntryText entry = candidateEntryTexts(candidate);
    WhereToWatchSourceRow row;
    row.candidateId = candidate.candidateId;
    row.sourceId = candidate.sourceId;
    row.sourceName = candidate.sourceName;
    row.title = tile.title;
    row.detail = tile.detail;
    row.entryTitle = entry.title;
    row.entrySubtitle = entry.subtitle;
    row.size = formatStreamSize(candidate.sizeBytes, locale).value_or(QString());
    row.quality = candidate.qualityLabel.value_or(QString());
    // Clamped before scaling, so the score stays within 0 to 100: 0.894 gives 89, 1.3 gives 100,
    // and a missing confidence gives 0.
    row.matchScore = qRound(std::clamp(candidate.confidence.value_or(0.0), 0.0, 1.0) * 100);
    // Takes the confidence as it came, not the rounded score, so a missing one can still be told
    // from a zero.
    row.uncertain = uncertainMatchText(l10n, candidate.confidence).value_or(QString());
    return row;
}

QVariantList candidateRows(const RankedCandidates& ranked, const OstrelL10n& l10n)
{
    QVariantList rows;
    // Sizes follow the app's language, not the system's locale, so their decimal sign matches the
    // texts around them.
    const QLocale locale(l10n.isFrench() ? QLocale::French : QLocale::English);
    for (const PlaybackCandidate& candidate : ranked.candidates)
        rows.append(whereToWatchSourceRow(candidate, l10n, locale).toVariant());
    return rows;
}

QList<SourceFilterEntry> sourceFilterEntries(const RankedCandidates& ranked)
{
    QList<SourceFilterEntry> entries;
    // Sources are compared by id, so two that share a name keep separate chips. Streams from A, B,
    // A give A, B, with the name taken from each source's first stream.
    for (const PlaybackCandidate& candidate : ranked.candidates)
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const SourceFilterEntry& entry) { return entry.sourceId == candidate.sourceId; }))
            entries.append({candidate.sourceId, candidate.sourceName});
    return entries;
}

QVariantList sourceFilterRows(const RankedCandidates& ranked)
{
    QVariantList rows;
    for (const SourceFilterEntry& entry : sourceFilterEntries(ranked))
        rows.append(QVariantMap{{QStringLiteral("id"), entry.sourceId}, {QStringLiteral("label"), entry.sourceName}});
    return rows;
}

QString buildSourceSearchProgress(const OstrelL10n& l10n, int answered, const QString& pendingName, int asked)
{
    // With nothing asked yet a count would read "0/0", so the line goes without one.
    if (asked < 1)
        return l10n.text(QStringLiteral("Looking for sources…"), QStringLiteral("Recherche de sources…"));
    // The leading space lets the count follow the ellipsis directly: 1 answered of 3 asked appends
    // " 1/3".
    const QString counts = QStringLiteral(" %1/%2").arg(answered).arg(asked);
    if (!pendingName.isEmpty())
        return l10n.text(QStringLiteral("Searching ") + pendingName + QStringLiteral("…") + counts,
                         QStringLiteral("Recherche dans ") + pendingName + QStringLiteral("…") + counts);
    return l10n.text(QStringLiteral("Searching sources…"), QStringLiteral("Recherche des sources…")) + counts;
}

QString firstPendingSourceName(const StreamDiscoveryResult& step)
{
    // first() must not be called on an empty list, hence the test.
    return step.pendingSourceNames.isEmpty() ? QString() : step.pendingSourceNames.first();
}

QString buildSourceSearchProgress(const OstrelL10n& l10n, const std::optional<StreamDiscoveryResult>& step)
{
    // Zero asked selects the line without a count in the other overload.
    if (!step)
        return buildSourceSearchProgress(l10n, 0, {}, 0);
    return buildSourceSearchProgress(l10n, step->sourcesAnswered, firstPendingSourceName(*step), step->sourcesAsked);
}

SourceSearchState sourceSearchStateOf(const RankedCandidates& ranked, bool searching)
{
    // Ranked streams win over `searching`: the line resolves with the first stream while slower
    // sources are still being asked, and its count can grow with the next step.
    const std::optional<PlaybackCandidate> first = firstCandidate(ranked);
    if (!first || ranked.candidates.isEmpty())
        return {searching ? SourceLineKind::searching : SourceLineKind::empty, std::nullopt, std::nullopt, 0};
    return {SourceLineKind::resolved, first->sourceName, first->qualityLabel, int(ranked.candidates.size())};
}

QString sourceLineOf(const OstrelL10n& l10n, const SourceSearchState& state,
                     const std::optional<StreamDiscoveryResult>& step)
{
    switch (state.kind) {
    case SourceLineKind::resolved: {
        QString line = state.sourceName.value_or(QString());
        // The separator is added only with a quality to follow it, so a stream without one shows
        // its source name alone.
        if (state.quality && !state.quality->isEmpty())
            line += QStringLiteral(" \u00b7 ") + *state.quality;
        return line;
    }
    case SourceLineKind::searching:
        return buildSourceSearchProgress(l10n, step);
    case SourceLineKind::empty:
        break;
    }
    return {};
}

QString sourceLineCountOf(const SourceSearchState& state)
{
    // "sources" in both languages.
    if (state.kind != SourceLineKind::resolved || state.count < 2)
        return {};
    return QString::number(state.count) + QStringLiteral(" sources");
}

QString playCaptionOf(const OstrelL10n& l10n, const RankedCandidates& ranked, bool offersSearch)
{
    // A stream to play comes before the search offer, so `offersSearch` matters only when the
    // ranking has no first candidate.
    if (const std::optional<PlaybackCandidate> first = firstCandidate(ranked)) {
        QStringList parts{first->sourceName};
        if (first->qualityLabel && !first->qualityLabel->isEmpty())
            parts.append(*first->qualityLabel);
        return parts.join(QStringLiteral(" \u00b7 "));
    }
    if (offersSearch)
        return l10n.text(QStringLiteral("Not found automatically."), QString::fromUtf8("Pas trouvé automatiquement."));
    return {};
}

QVariantMap noStreamPreset(StateContainer& container, const OstrelL10n& l10n)
{
    const AsyncValue<SourceRecordList> sources = container.read(sourceListState);
    SourceRecordList active;
    // A list still loading or failed leaves `active` empty, and the panel is then built as for a
    // user with no active source.
    if (sources.hasData())
        for (const SourceRecord& source : sources.value())
            if (source.isActive)
                active.append(source);
    const NoStreamState state = buildNoStreamState(l10n, active);
    // Stays an invalid QVariant when the state names no action, so the screen can test for the
    // action's presence.
    QVariant action;
    if (!state.actionKey.isEmpty())
        action = QVariantMap{{QStringLiteral("label"), state.actionLabel},
                             {QStringLiteral("key"), state.actionKey},
                             {QStringLiteral("focusId"), state.actionKey},
                             {QStringLiteral("autofocusPriority"), 100},
                             {QStringLiteral("region"), QStringLiteral("tv-page")}};
    return {{QStringLiteral("reason"), enumName(state.reason)},
            {QStringLiteral("tone"), state.tone},
            {QStringLiteral("icon"), state.icon},
            {QStringLiteral("title"), state.title},
            {QStringLiteral("message"), state.message},
            {QStringLiteral("note"), state.note},
            {QStringLiteral("density"), QStringLiteral("section")},
            {QStringLiteral("primaryAction"), action},
            {QStringLiteral("actionLocation"), state.actionLocation}};
}

bool anySourceConfigured(StateContainer& container)
{
    // The demo is asked first and settles the answer without reading the source list.
    if (container.read(demoModeFlag))
        return true;
    const AsyncValue<SourceRecordList> sources = container.read(sourceListState);
    // A list that is loading or has failed counts as configured; only one that was read and is
    // empty gives false.
    return !sources.hasData() || !sources.value().isEmpty();
}

QVariantList similarTitleCards(StateContainer& container, const QString& titleId, const QList<int>& genreIds)
{
    QVariantList cards;
    for (const CatalogItem& item : moreLikeThisItems(titleId, genreIds, container.read(moreLikeThisRows)))
        cards.append(catalogItemToVariant(item));
    return cards;
}

namespace {

// Label and task are taken by value because a coroutine keeps its parameters in its frame.
// runPageTask() returns at the first suspension, and a reference to the caller's label could
// dangle by the time a failure is logged.
QCoro::Task<void> guarded(QString label, QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        logWarning(lcLauncher(), label + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        // Catches what does not derive from std::exception, which has no message to add.
        logWarning(lcLauncher(), label + QStringLiteral(" failed"));
    }
}

} // namespace

// The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on without
// its Task object. Nobody awaits it, so guarded() is where its exceptions end.
void runPageTask(const QString& label, QCoro::Task<void> task) { guarded(label, std::move(task)); }

std::optional<double> episodeProgressFraction(const std::optional<WatchProgressRecord>& row)
{
    // The tests on the duration also keep the division below from a zero divisor.
    if (!row || row->completed || !row->duration || row->duration->count() <= 0 || row->position.count() <= 0)
        return std::nullopt;
    // The raw counts are divided, so both must be in the same unit: 600 over 2400 gives 0.25, and
    // a position past the end gives 1.
    return std::clamp(double(row->position.count()) / double(row->duration->count()), 0.0, 1.0);
}

QString sourceSearchLocation(const QString& title)
{
    QString query = encodeQueryComponent(title.trimmed());
    // A query string may write a space as "+": " The Wire " is trimmed and ends as
    // "/search?q=The+Wire".
    query.replace(QStringLiteral("%20"), QStringLiteral("+"));
    return QStringLiteral("/search?q=") + query;
}

} // namespace ostrel
