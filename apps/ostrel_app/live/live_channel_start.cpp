// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_channel_start.h"

#include "account/rail_avatar_capture.h"
#include "core/app_error_reporter.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "core/validation_error.h"
#include "live/live_state_holders.h"
#include "live/live_user_state.h"
#include "model/current_live_channel.h"
#include "playback/current_playback.h"
#include "playback/playback_leases.h"
#include "playback/player_screen_model.h"
#include "sources/source_state.h"

namespace ostrel {

namespace {

// Starts a live channel for a screen outside the player, stops it again, and words the dialog for
// a start that fails. playLiveChannel runs playChannel, which fills a LivePlaybackStart, has
// startLivePlayback stop the old playback and open the new one, then turns to the screen's hooks
// for the player, the Live page or the error. The open session lives in the StateContainer, so a
// start abandoned halfway has to be cleared there. A failed start travels as a value in the result
// structs, and livePlaybackErrorDialog turns that exception back into text.
std::optional<QString> named(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    // A blank name counts as none: "  " trims to an empty string and gives nullopt, so the
    // conflict texts fall back to their wording without a name.
    const QString trimmed = name->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

QCoro::Task<LivePlaybackStartResult> startLivePlayback(StateContainer* where, LivePlaybackStart start)
{
    StateContainer& container = *where;
    // Read once at entry, because the stop below changes the playback state and the failure path
    // still has to know whether a switch was under way.
    const bool switching = container.read(currentPlaybackState).has_value();
    AppServices& services = container.services<AppServices>();
    std::exception_ptr failure;
    try {
        if (switching) {
            // stopLivePlayback rethrows a failed lease release, so in that case control goes to
            // the handler and the new channel is not opened.
            QCoro::Task<void> stopping = stopLivePlayback(where, true);
            co_await std::move(stopping);
        }
        start.httpConfig = co_await container.future(sourceFetchOptionsHolder);
        // The copy is moved into openLivePlayback; start itself stays whole for the history entry
        // below.
        LivePlaybackStart opening = start;
        QCoro::Task<PlaybackRequest> starting = openLivePlayback(where, std::move(opening));
        PlaybackRequest request = co_await std::move(starting);
        // Same choice as in openLivePlayback, so the history names the source the request was
        // built with: an override "b" on a channel of source "a" records "b".
        const std::optional<QString> sourceId = start.sourceId ? start.sourceId : start.channel.sourceId;
        const std::optional<QString> sourceName = start.sourceName ? start.sourceName : start.channel.sourceName;
        // Reached only once the session is open, so a failed start leaves no history entry. The
        // result is returned without waiting for the write.
        runDetached(services.reporter, QStringLiteral("live_record_watched"),
                    recordLiveChannelWatched(container.read(lastLiveChannelStore), start.channel,
                                             container.read(zapHistoryStore), sourceId, sourceName));
        co_return LivePlaybackStartResult{nullptr, std::move(request)};
    } catch (...) {
        failure = std::current_exception();
    }
    // The stop for a switch only paused the watch time for the next session to go on with; no
    // session follows here, so it is ended.
    if (switching)
        container.notifier(playbackLeaseHolder).tracker.end();
    reportPlaybackBootstrapFailure(container, failure);
    AppErrorReport report;
    report.message = QStringLiteral("Live channel playback failed");
    report.tags = {{QStringLiteral("error_origin"), QStringLiteral("playback")},
                   {QStringLiteral("playback_kind"), QStringLiteral("live")}};
    report.fingerprint = {QStringLiteral("playback"), QStringLiteral("live")};
    services.reporter.reportAppError(failure, report);
    co_return LivePlaybackStartResult{failure, std::nullopt};
}

namespace {

QCoro::Task<PlayLiveChannelResult> playChannel(StateContainer* where, LiveChannelScreen screen,
                                               LiveChannelEntry channel, PlayLiveChannelOptions options)
{
    StateContainer& container = *where;
    // Every start opens a player with an engine of its own: it starts while the lease is asked for
    // and the player's page is made.
    container.read(playerEnginePreparerSource)();
    // Refers to the coroutine's own parameter, which lives in its frame across each co_await. A
    // screen without the hook counts as mounted.
    const auto mounted = [&screen] { return !screen.mounted || screen.mounted(); };
    // The screen's own surface wins, then the app's current one, then desktop.
    const bool tv = screen.surface.value_or(currentSurface().value_or(AppSurface::desktop)) == AppSurface::tv;
    LivePlaybackStart start;
    start.sourceId = options.sourceId;
    start.sourceName = options.sourceName;
    // Has to run before the channel is moved from below. With no name in the options and no source
    // name on the channel, a channel called "News" gives "News", so the start leaves here with a
    // name set.
    if (!start.sourceName)
        start.sourceName = channel.sourceName ? channel.sourceName : std::optional<QString>(channel.name);
    start.channel = std::move(channel);
    start.zapContext = options.zapContext;
    QCoro::Task<LivePlaybackStartResult> starting = startLivePlayback(where, std::move(start));
    LivePlaybackStartResult started = co_await std::move(starting);
    PlayLiveChannelResult result;
    result.failure = started.error;
    if (started.error || !started.request) {
        // Silence or a missing screen only suppresses the dialog; the caller still finds the
        // exception in result.failure.
        if (!options.silent && mounted() && screen.showError)
            screen.showError(started.error);
        co_return result;
    }
    PlaybackRequest request = *started.request;
    if (options.markResume) {
        // The player reads the mark from the session's request as much as from its own.
        request = copyPlaybackRequestWith(request, {.artworkUrl = {}, .episodeTitle = {}, .autoResumed = true});
        // Only a playback that is still current gets the marked request; with none, setting the
        // state would make one appear.
        if (container.read(currentPlaybackState))
            container.notifier(currentPlaybackState).setState(request);
    }
    result.request = request;
    if (!tv) {
        // Away from TV a screen that went only misses this call: the session stays open and the
        // request is still returned.
        if (mounted() && screen.showLive)
            screen.showLive();
        co_return result;
    }
    // The rail's avatar is saved before the player covers it.
    QCoro::Task<void> capturing = captureRailAvatarSoon(where);
    co_await std::move(capturing);
    // Awaited before the mounted check, since the screen can go during this wait as well as during
    // the avatar capture.
    if (options.beforeNavigate) {
        QCoro::Task<void> waiting = options.beforeNavigate();
        co_await std::move(waiting);
    }
    if (!mounted()) {
        // Nothing is left playing for a screen that went.
        try {
            QCoro::Task<void> stopping = stopLivePlayback(where, false);
            co_await std::move(stopping);
        } catch (...) {
        }
        clearPlaybackSession(container);
        clearCurrentLiveChannel(container);
        // An abandoned start ends with neither a request nor a failure, which tells the caller
        // that nothing plays and that there is no error to show.
        result.request.reset();
        co_return result;
    }
    if (screen.openPlayer) {
        // "Recent" was recomputed when the channel became current, before it was recorded.
        container.invalidateState(recentLiveChannels);
        QCoro::Task<void> playing = screen.openPlayer(request);
        co_await std::move(playing);
        // Set only after the player's task has completed. Without an openPlayer hook it stays
        // false although the request is set.
        result.playerClosed = true;
    }
    co_return result;
}

} // namespace

QCoro::Task<PlayLiveChannelResult> playLiveChannel(StateContainer* where, LiveChannelScreen screen,
                                                   LiveChannelEntry channel, PlayLiveChannelOptions options)
{
    StateContainer& container = *where;
    QCoro::Task<PlayLiveChannelResult> starting =
        playChannel(where, std::move(screen), std::move(channel), std::move(options));
    PlayLiveChannelResult result = co_await std::move(starting);
    // Covers the successful starts that did not go through the player: another surface, no
    // openPlayer hook, or a screen that went. After a closed player the list was already
    // invalidated, just before the player opened.
    if (!result.failure && !result.playerClosed)
        container.invalidateState(recentLiveChannels);
    co_return result;
}

QCoro::Task<void> endLiveChannel(StateContainer* where)
{
    StateContainer& container = *where;
    try {
        QCoro::Task<void> stopping = stopLivePlayback(where, false);
        co_await std::move(stopping);
    } catch (...) {
        // A failed lease release has cleared both before it reaches this handler; clearing again
        // covers an exception from any other step of the stop.
        clearPlaybackSession(container);
        clearCurrentLiveChannel(container);
    }
}

QString playbackConflictTitle(const OstrelL10n& l10n, const PlaybackConflictError* conflict)
{
    // The device name belongs to the title and the profile name to the text, each with its own
    // fallback, so one can be named while the other stays general. "Salon" gives “Playing on
    // “Salon””.
    const std::optional<QString> device = conflict ? named(conflict->deviceName()) : std::nullopt;
    return device ? l10n.text(QStringLiteral("Playing on “") + *device + QStringLiteral("”"),
                              QStringLiteral("Lecture sur « ") + *device + QStringLiteral(" »"))
                  : l10n.text(QStringLiteral("Playing on another device"),
                              QStringLiteral("Lecture sur un autre appareil"));
}

QString playbackConflictText(const OstrelL10n& l10n, const PlaybackConflictError* conflict)
{
    const std::optional<QString> profile = conflict ? named(conflict->profileName()) : std::nullopt;
    return profile ? l10n.text(*profile + QStringLiteral(" is already watching on another device. Your account is "
                                                         "limited to one device at a time."),
                               *profile + QStringLiteral(" regarde déjà sur un autre appareil. Ton compte est limité "
                                                         "à un seul appareil à la fois."))
                   : l10n.text(QStringLiteral("Your account is limited to one device at a time. Stop playback on the "
                                              "other device, then try again."),
                               QStringLiteral("Ton compte est limité à un seul appareil à la fois. Arrête la lecture "
                                              "sur l’autre appareil, puis réessaie."));
}

LivePlaybackErrorDialog livePlaybackErrorDialog(const OstrelL10n& l10n, const std::exception_ptr& error,
                                                const QString& otherText)
{
    LivePlaybackErrorDialog dialog;
    dialog.closeLabel = l10n.text(QStringLiteral("Close"), QStringLiteral("Fermer"));
    try {
        // An exception_ptr can only be told apart by throwing it again, so error must not be null.
        // The conflict is used inside its handler, where the reference is valid; any other type
        // falls through to the general title and otherText.
        std::rethrow_exception(error);
    } catch (const PlaybackConflictError& conflict) {
        dialog.title = playbackConflictTitle(l10n, &conflict);
        dialog.text = playbackConflictText(l10n, &conflict);
        return dialog;
    } catch (...) {
    }
    dialog.title = l10n.text(QStringLiteral("Playback unavailable"), QStringLiteral("Lecture indisponible"));
    dialog.text = otherText;
    return dialog;
}

} // namespace ostrel
