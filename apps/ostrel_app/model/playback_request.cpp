// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "model/playback_request.h"

namespace ostrel {

// Derives new values from a playback request without touching it: a copy with some display fields
// replaced, and a text key built from its source and address.
PlaybackRequest copyPlaybackRequestWith(const PlaybackRequest& request, const PlaybackRequestCopyOptions& options)
{
    PlaybackRequest copy = request;
    if (options.artworkUrl)
        copy.artworkUrl = options.artworkUrl;
    if (options.episodeTitle)
        copy.episodeTitle = options.episodeTitle;
    // Tests presence, not the value, so an explicit false still replaces a true.
    if (options.autoResumed)
        copy.autoResumed = *options.autoResumed;
    return copy;
}

QString playbackRequestKey(const PlaybackRequest& request)
{
    return request.sourceId.value_or(QString()) + QLatin1Char('|') + request.url;
}

} // namespace ostrel
