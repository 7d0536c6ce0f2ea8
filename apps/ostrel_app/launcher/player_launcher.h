// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "addons/playback_candidate.h"
#include "model/media_types.h"
#include "model/playback_request.h"
#include "playback/player_launch.h"
#include "playback/player_live_actions.h"
#include "playback/player_scaffold.h"
#include "state/state_container.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace ostrel {

// The other streams of the title that plays; emptied when the player closes.
inline const ValueHolder<QList<PlaybackCandidate>> playbackAlternatives{"playbackAlternatives", {}};

// A start that brings its own stream drops the streams queued for another title, so the player
// never fails over to them.
void clearPlaybackQueue(StateContainer& container);

// Why a playback could not start (the account playing on another device, or the error's text in
// the app language), in the app's modal dialog with its own close action.
QCoro::Task<void> showPlaybackFailure(StateContainer* container, std::exception_ptr error);

// Shows the other sources ("Try another source"): answers the chosen one, or none. Unset, the
// app's modal route shows them.
using AlternativeSourceChooser =
    std::function<QCoro::Task<std::optional<PlaybackCandidate>>(QList<PlaybackCandidate> candidates, bool tv)>;
inline const ValueHolder<AlternativeSourceChooser> alternativeSourceChooser{"alternativeSourceChooser",
                                                                            AlternativeSourceChooser{}};

// The player's configuration for the page's request, wired to the leases, the watch time, the
// usage events, the other sources and the live actions, which are this player's own (the app's
// player launcher builds them for each player). Without live actions the player zaps nowhere
// and leaves live TV alone.
PlayerScaffoldConfig buildPlayerScaffold(StateContainer& container, const PlayerLaunchPage& page,
                                         std::shared_ptr<LiveActions> liveActions, PlayerLaunchHooks hooks);

// "<source kind>:<media>:<failure>", the name of the failed-playback usage event.
QString playbackFailureEventName(StateContainer& container, const PlaybackRequest& request, PlaybackFailureKind kind);

// The request of a candidate, keeping the current request's progress key and snapshot; on
// demand it starts at the current position.
PlaybackRequest requestFromCandidate(const PlaybackCandidate& candidate, const PlaybackRequest& current,
                                     Micros position);

// The first candidate that has not failed yet, as a request; none when all have.
std::optional<PlaybackRequest> failoverRequest(const QList<PlaybackCandidate>& candidates,
                                               const PlaybackRequest& current, Micros position,
                                               const QSet<QString>& failedCandidateIds);

} // namespace ostrel
