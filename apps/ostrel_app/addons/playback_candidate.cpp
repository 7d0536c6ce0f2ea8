// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/playback_candidate.h"

namespace ostrel {

// Reads ranked candidates, formats them for display, and turns a chosen one into a playback
// request. The first ranked candidate is the one to play and the rest are its alternatives, which
// rememberAlternatives keeps in the state container under a candidate id. The display functions
// share explicitAudioLanguage, so tiles and entries name a language by the same rule. An empty
// ranking gives no value here, so callers must check before reading it.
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

std::optional<QString> formatStreamSize(std::optional<qint64> bytes, const QLocale& locale)
{
    if (!bytes || *bytes <= 0)
        return std::nullopt;
    constexpr double mebibyte = 1'048'576.0;
    constexpr double gibibyte = 1'073'741'824.0;
    // Units are 1024-based: 734,003,200 bytes divide to 700 MB, and 1,610,612,736 bytes to 1.5 GB.
    // From 10 GB on the decimal is dropped, so 13.2 shows as 13.
    if (double(*bytes) < gibibyte)
        return locale.toString(qRound64(double(*bytes) / mebibyte)) + QStringLiteral(" MB");
    const double gigabytes = double(*bytes) / gibibyte;
    return locale.toString(gigabytes, 'f', gigabytes < 10 ? 1 : 0) + QStringLiteral(" GB");
}

CandidateEntryText candidateEntryTexts(const PlaybackCandidate& candidate)
{
    // Line breaks and runs of spaces in a label collapse to single spaces, so the text fits one
    // row.
    QString label = candidate.label.simplified();
    if (label.isEmpty())
        label = candidate.title.simplified();
    const QString source = candidate.sourceName.trimmed();
    QStringList parts;
    // The multi-language flag wins over the language codes, so "Multi" and a code do not appear
    // together.
    if (candidate.multiLanguage)
        parts.append(QStringLiteral("Multi"));
    else if (const std::optional<QString> language = explicitAudioLanguage(candidate))
        parts.append(*language);
    if (candidate.qualityLabel && !candidate.qualityLabel->trimmed().isEmpty())
        parts.append(candidate.qualityLabel->trimmed().toUpper());
    // With neither language nor quality the subtitle would be empty, so the label moves down into
    // it and the source stands alone as title.
    if (parts.isEmpty())
        return {source, label};
    const QString dot = QStringLiteral(" · ");
    // The dot is added only when both source and label have text, so a missing one leaves no stray
    // separator.
    return {source.isEmpty() ? label : label.isEmpty() ? source : source + dot + label, parts.join(dot)};
}

CandidateTileText candidateTileTexts(const PlaybackCandidate& candidate, const QLocale& locale)
{
    CandidateTileText text;
    const QString label = candidate.label.simplified();
    text.title = label.isEmpty() ? candidate.title.simplified() : label;
    QStringList parts;
    if (!candidate.sourceName.trimmed().isEmpty())
        parts.append(candidate.sourceName.trimmed());
    if (candidate.multiLanguage)
        parts.append(QStringLiteral("Multi"));
    else if (const std::optional<QString> language = explicitAudioLanguage(candidate))
        parts.append(*language);
    // Unlike in the entry texts, the quality keeps its own letter case here.
    if (candidate.qualityLabel && !candidate.qualityLabel->trimmed().isEmpty())
        parts.append(candidate.qualityLabel->trimmed());
    if (const std::optional<QString> size = formatStreamSize(candidate.sizeBytes, locale))
        parts.append(*size);
    text.detail = parts.join(QStringLiteral(" • "));
    return text;
}

std::optional<QString> explicitAudioLanguage(const PlaybackCandidate& candidate)
{
    if (candidate.languageSignal != PlaybackLanguageSignal::explicit_ || candidate.languageCodes.isEmpty())
        return std::nullopt;
    // One language when there is one; the first by name of several, so a row reads the same each time.
    QStringList codes(candidate.languageCodes.begin(), candidate.languageCodes.end());
    codes.sort();
    const QString code = codes.first().trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return code.toUpper();
}

std::optional<QString> uncertainMatchText(const OstrelL10n& l10n, std::optional<double> confidence)
{
    // Exactly 0.9 counts as certain; 0.89 gets the text.
    if (!confidence || *confidence >= 0.9)
        return std::nullopt;
    return l10n.text(QStringLiteral("Uncertain match"), QStringLiteral("Correspondance incertaine"));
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
    // Several codes do not say which one to prefer, so the request's audio language then keeps its
    // default.
    if (candidate.languageCodes.size() == 1)
        request.audioLanguage = *candidate.languageCodes.cbegin();
    return request;
}

void rememberAlternatives(StateContainer& container, const QString& candidateId, QList<PlaybackCandidate> candidates)
{
    auto& holder = container.notifier(rememberedAlternatives);
    // Works on a copy and hands it back in one step, so the holder does not show a half-changed
    // list.
    RememberedAlternatives value = holder.state();
    // Removing the old entry before appending keeps one entry per id and moves a re-stored id to
    // the newest end, away from the trimming below.
    value.entries.removeIf([&](const auto& entry) { return entry.first == candidateId; });
    value.entries.append({candidateId, std::move(candidates)});
    while (value.entries.size() > kRememberedAlternativesLimit)
        value.entries.removeFirst();
    holder.setState(std::move(value));
}

} // namespace ostrel
