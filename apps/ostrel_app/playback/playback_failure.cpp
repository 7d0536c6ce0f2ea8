// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/playback_failure.h"

#include <QRegularExpression>

#include <array>
#include <initializer_list>

namespace ostrel {
namespace {

// Sorts an engine's failure text into a failure kind by looking for known phrases, and draws a few
// narrower facts from such texts. The order of the lists is the main rule: classifyPlaybackFailure
// stops at the first match, and isBareOpenFailure picks the last list by its position.
struct PhraseList {
    std::initializer_list<const char*> phrases;
    PlaybackFailureKind kind;
};

const std::array<PhraseList, 5>& phraseLists()
{
    // Phrases must be in lower case, as the text is lowered before the search. The exact HTTP
    // codes stand before the last list, whose "http error 4" would otherwise claim "http error
    // 403".
    static const std::array<PhraseList, 5> lists = {{
        {{"could not open codec", "unrecognized file format", "failed to recognize file format",
          "no video or audio streams", "unsupported", "unknown format", "invalid data found", "decoder init failed"},
         PlaybackFailureKind::unsupportedFormat},
        {{"end of file", "unexpected end", "stream ended", "read error", "partial file"},
         PlaybackFailureKind::interrupted},
        {{"http error 401", "http error 403", "http error 429", "http error 456", "http error 458", "http error 509"},
         PlaybackFailureKind::refused},
        {{"http error 404", "http error 410", "server returned 404", "server returned 410"}, PlaybackFailureKind::gone},
        {{"failed to open", "connection refused", "connection reset", "connection to tcp", "operation timed out",
          "timed out", "no route to host", "name or service not known", "could not resolve", "network is unreachable",
          "http error 4", "http error 5", "server returned 4", "server returned 5"},
         PlaybackFailureKind::unreachable},
    }};
    return lists;
}

} // namespace

PlaybackFailureKind classifyPlaybackFailure(QStringView text)
{
    const QString lower = text.trimmed().toString().toLower();
    if (lower.isEmpty())
        return PlaybackFailureKind::unknown;
    // "Failed to open x: HTTP error 404" gives gone, since that list is searched before the one
    // with "failed to open".
    for (const PhraseList& list : phraseLists())
        for (const char* phrase : list.phrases)
            if (lower.contains(QLatin1String(phrase)))
                return list.kind;
    return PlaybackFailureKind::unknown;
}

bool isBareOpenFailure(QStringView text)
{
    const QString lower = text.trimmed().toString().toLower();
    // The kind is tested too because an earlier list may claim the text: "failed to open: end of
    // file" is interrupted.
    if (!lower.contains(QLatin1String("failed to open")) ||
        classifyPlaybackFailure(lower) != PlaybackFailureKind::unreachable)
        return false;
    // Index 4 is the unreachable list, so moving or inserting lists means changing this number.
    for (const char* phrase : phraseLists()[4].phrases)
        if (QLatin1String(phrase) != QLatin1String("failed to open") && lower.contains(QLatin1String(phrase)))
            return false;
    return true;
}

std::optional<int> httpStatusFromEngineLog(QStringView prefix, QStringView text)
{
    if (prefix != QLatin1String("ffmpeg"))
        return std::nullopt;
    // The match keeps letter case, unlike the phrase searches, so it needs the text as logged.
    static const QRegularExpression pattern(QStringLiteral("HTTP error (\\d{3})"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

bool isDecoderFailure(QStringView text)
{
    const QString lower = text.toString().toLower();
    // Independent of the failure kind: "Could not open codec" is both an unsupported format and a
    // decoder failure.
    return lower.contains(QLatin1String("codec")) || lower.contains(QLatin1String("decoder")) ||
           lower.contains(QLatin1String("hwdec"));
}

} // namespace ostrel
