// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "core/ostrel_l10n.h"
#include "live/live_playback_session.h"
#include "model/playback_request.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace ostrel {

class PlaybackConflictError;

// Exactly one side is set.
struct LivePlaybackStartResult {
    std::exception_ptr error;
    std::optional<PlaybackRequest> request;
};

// Starts a live channel from outside the player: whatever plays is stopped first (its lease
// released, its watch time only paused), then the channel's lease is taken and its session
// opened, and the channel recorded as watched. Never throws: a failure leaves nothing playing,
// closes the paused watch time, and is reported.
QCoro::Task<LivePlaybackStartResult> startLivePlayback(StateContainer* container, LivePlaybackStart start);

// What the screen that plays a channel can do; every hook may be absent (the theatre plays
// where it stands).
struct LiveChannelScreen {
    // The surface the screen lays out for; without it the app's.
    std::optional<AppSurface> surface;
    // False once the screen is gone: on TV the channel just started is stopped again.
    std::function<bool()> mounted;
    // TV: opens the player ("/player") with the request and completes once it has closed.
    std::function<QCoro::Task<void>(PlaybackRequest)> openPlayer;
    // Other surfaces: shows Live, whose theatre plays the open session.
    std::function<void()> showLive;
    // The playback error dialog for a start that failed; without it the start is silent.
    std::function<void(std::exception_ptr)> showError;
};

struct PlayLiveChannelOptions {
    // Replace the channel's own source for the request, the lease and the history; without a
    // name, the channel's source name, else its own name.
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    // A failure is not shown.
    bool silent = false;
    // Awaited on TV before the player opens.
    std::function<QCoro::Task<void>()> beforeNavigate;
    // The player is told it resumes (the channel failed last time).
    bool markResume = false;
    // The "My channels" or "Recent" list the channel was picked in.
    std::optional<QStringList> zapContext;
};

struct PlayLiveChannelResult {
    // TV only: the player opened for the channel and has closed since.
    bool playerClosed = false;
    std::exception_ptr failure;
    std::optional<PlaybackRequest> request;
};

// Every start of a live channel from outside a player: the live start above, then on TV the
// player (the playback is stopped again when the screen went meanwhile), elsewhere Live; a
// failure shows the playback error dialog unless silent or the screen is gone. "Recent" is
// recomputed once the channel is recorded.
QCoro::Task<PlayLiveChannelResult> playLiveChannel(StateContainer* container, LiveChannelScreen screen,
                                                   LiveChannelEntry channel, PlayLiveChannelOptions options = {});

// What a live screen does when it goes: the live playback on air stops and its lease is
// released; failures are ignored.
QCoro::Task<void> endLiveChannel(StateContainer* container);

// The dialog shown when a live channel cannot start.
struct LivePlaybackErrorDialog {
    QString title;
    QString text;
    QString closeLabel;
};
// The title and text of a lease conflict; a null conflict gives the texts without names.
QString playbackConflictTitle(const OstrelL10n& l10n, const PlaybackConflictError* conflict);
QString playbackConflictText(const OstrelL10n& l10n, const PlaybackConflictError* conflict);
// `otherText` is the user's text of any error other than a lease conflict.
LivePlaybackErrorDialog livePlaybackErrorDialog(const OstrelL10n& l10n, const std::exception_ptr& error,
                                                const QString& otherText);

} // namespace ostrel
