#pragma once

#include "core/ostrel_l10n.h"
#include "sessions/live_playback_session.h"
#include "state/state_container.h"
#include "sync/playback_request.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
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
QCoro::Task<LivePlaybackStartResult> startLivePlayback(StateContainer& container, LivePlaybackStart start);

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
