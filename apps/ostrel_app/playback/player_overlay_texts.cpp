// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_overlay_texts.h"

#include <algorithm>

namespace ostrel {

// Builds the short texts and the progress fraction for the player's overlay from plain values,
// keeping no state. Missing or unusable input gives an empty optional or a shorter text instead of
// a placeholder.
std::optional<QString> episodeCode(std::optional<int> season, std::optional<int> episode)
{
    if (!season || !episode)
        return std::nullopt;
    return QStringLiteral("S%1 E%2").arg(*season).arg(*episode);
}

HeadlineTexts headlineTexts(const PlaybackRequest& request)
{
    const QString show = request.snapshot ? request.snapshot->title.trimmed() : QString();
    const QString title = request.title.trimmed();
    std::optional<QString> code;
    if (request.progressKey && request.progressKey->mediaType == QStringLiteral("episode"))
        code = episodeCode(request.progressKey->seasonNumber, request.progressKey->episodeNumber);
    // Films, channels and episodes lacking a number get one line: the show title, or the request's
    // title if that is blank.
    if (!code)
        return {show.isEmpty() ? title : show, std::nullopt};
    std::optional<QString> extra;
    if (request.episodeTitle && !request.episodeTitle->trimmed().isEmpty())
        extra = request.episodeTitle->trimmed();
    // Captures by reference, so the fallback name set further down is included when the lambda
    // runs.
    const auto line = [&] { return extra ? *code + QStringLiteral(" · ") + *extra : *code; };
    if (show.isEmpty())
        return {title, line()};
    // A request title that differs from the show stands in for a missing episode name: show
    // "Harbor", title "Pilot", season 1, episode 2 gives "S1 E2 · Pilot".
    if (!extra && !title.isEmpty() && title.compare(show, Qt::CaseInsensitive) != 0)
        extra = title;
    return {show, line()};
}

std::optional<QString> channelLabel(const QString& group, std::optional<int> channelNumber)
{
    QString channel;
    // Numbers outside 1 to 9999 are treated as absent, leaving just the group.
    if (channelNumber && *channelNumber >= 1 && *channelNumber <= 9999)
        channel = QStringLiteral("CH %1").arg(*channelNumber);
    if (!channel.isEmpty() && !group.isEmpty())
        return channel + QStringLiteral(" · ") + group;
    if (!channel.isEmpty())
        return channel;
    if (!group.isEmpty())
        return group;
    return std::nullopt;
}

QString formatClockTime(const QDateTime& time) { return time.toLocalTime().toString(QStringLiteral("HH:mm")); }

std::optional<double> programmeProgress(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                                        const QDateTime& now)
{
    if (!start || !end)
        return std::nullopt;
    const qint64 from = start->toSecsSinceEpoch();
    const qint64 to = end->toSecsSinceEpoch();
    // Also prevents a division by zero for an empty span.
    if (to <= from)
        return std::nullopt;
    // From 20:00 to 21:00, 20:15 gives 900 / 3600 = 0.25; times before the start give 0 and after
    // the end 1.
    return std::clamp(double(now.toSecsSinceEpoch() - from) / double(to - from), 0.0, 1.0);
}

} // namespace ostrel
