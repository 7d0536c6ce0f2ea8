// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/playback_candidate.h"

namespace ostrel {

std::optional<PlaybackCandidate> firstCandidate(const RankedCandidates& ranked)
{
    if (ranked.candidates.isEmpty())
        return std::nullopt;
    return ranked.candidates.first();
}

QList<PlaybackCandidate> alternativeCandidates(const RankedCandidates& ranked)
{
    if (ranked.candidates.size() < 2)
        return {};
    return ranked.candidates.mid(1);
}

CandidateTileText candidateTileText(const PlaybackCandidate& candidate, const QLocale& locale)
{
    CandidateTileText text;
    const QString label = candidate.label.simplified();
    text.title = label.isEmpty() ? candidate.title.simplified() : label;
    QStringList parts;
    if (!candidate.sourceName.trimmed().isEmpty())
        parts.append(candidate.sourceName.trimmed());
    if (candidate.qualityLabel && !candidate.qualityLabel->trimmed().isEmpty())
        parts.append(candidate.qualityLabel->trimmed());
    if (candidate.sizeBytes && *candidate.sizeBytes > 0)
        parts.append(locale.formattedDataSize(*candidate.sizeBytes, 1, QLocale::DataSizeTraditionalFormat));
    text.detail = parts.join(QStringLiteral(" • "));
    return text;
}

PlaybackRequest requestFromCandidate(const PlaybackCandidate& candidate)
{
    PlaybackRequest request;
    request.url = candidate.streamUri;
    request.title = candidate.title;
    request.isLive = candidate.mediaKind == MediaKind::live;
    request.protocol = candidate.protocol;
    request.headers = candidate.headers;
    request.followUps = candidate.followingEpisodes;
    request.candidateId = candidate.candidateId;
    request.sourceId = candidate.sourceId;
    request.sourceName = candidate.sourceName;
    if (candidate.languageCodes.size() == 1)
        request.audioLanguage = *candidate.languageCodes.cbegin();
    return request;
}

void rememberAlternatives(StateContainer& container, const QString& candidateId, QList<PlaybackCandidate> candidates)
{
    auto& holder = container.notifier(rememberedAlternatives);
    RememberedAlternatives value = holder.state();
    value.entries.removeIf([&](const auto& entry) { return entry.first == candidateId; });
    value.entries.append({candidateId, std::move(candidates)});
    while (value.entries.size() > kRememberedAlternativesLimit)
        value.entries.removeFirst();
    holder.setState(std::move(value));
}

} // namespace ostrel
