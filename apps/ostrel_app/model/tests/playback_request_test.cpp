// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "model/playback_request.h"

#include <gtest/gtest.h>

using namespace ostrel;

TEST(PlaybackRequest, KeyAndCopy)
{
    PlaybackRequest request;
    request.url = QStringLiteral("http://h/live/1.ts");
    request.title = QStringLiteral("One");
    request.episodeTitle = QStringLiteral("Pilot");
    EXPECT_EQ(playbackRequestKey(request), QStringLiteral("|http://h/live/1.ts"));
    request.sourceId = QStringLiteral("src");
    EXPECT_EQ(playbackRequestKey(request), QStringLiteral("src|http://h/live/1.ts"));

    // Options left out keep their values: none of them can be cleared by a copy.
    EXPECT_EQ(copyPlaybackRequestWith(request, {}), request);
    const PlaybackRequest copy =
        copyPlaybackRequestWith(request, {.artworkUrl = QStringLiteral("a"), .autoResumed = true});
    EXPECT_EQ(copy.artworkUrl, QStringLiteral("a"));
    EXPECT_EQ(copy.episodeTitle, QStringLiteral("Pilot"));
    EXPECT_TRUE(copy.autoResumed);
}
