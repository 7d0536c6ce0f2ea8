// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "launcher/player_launcher.h"

#include "launcher/launcher_episodes.h"
#include "launcher/playback_progress.h"
#include "playback/modal_route.h"

#include "account/simkl_scrobble.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "core/enum_text.h"
#include "core/log.h"
#include "core/ostrel_l10n.h"
#include "core/run_detached.h"
#include "episodes/episode_metadata.h"
#include "live/live_channel_start.h"
#include "playback/current_playback.h"
#include "playback/playback_leases.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/user_error_text.h"

namespace ostrel {

// Assembles the configuration a player page runs with and supplies the requests that continue
// playback from another source. buildPlayerScaffold starts from the page's own config, lays the
// loaded settings over it and adds callbacks that reach the app through the container, the live
// actions and the launch hooks. Two holders link the callbacks: playbackAlternatives has the
// candidates on offer now, and rememberedAlternatives keeps lists by candidate id until
// onRequestChanged puts one to use. The callbacks keep the container by plain pointer, so it must
// outlive the player, but they share ownership of the progress and live actions.
void clearPlaybackQueue(StateContainer& container) { container.notifier(playbackAlternatives).setState({}); }

QCoro::Task<void> showPlaybackFailure(StateContainer* container, std::exception_ptr error)
{
    const OstrelL10n& l10n = loadL10nForLocale(enumName(container->read(appLanguageState)));
    // The general error text is worked out in every case and handed over, and the dialog uses it
    // for errors other than a lease conflict.
    const LivePlaybackErrorDialog dialog = livePlaybackErrorDialog(l10n, error, userErrorText(l10n, error).text);
    ModalRoute route;
    route.source = QUrl(QStringLiteral("qrc:/Ostrel/Playback/qml/PlaybackFailureDialog.qml"));
    route.properties = {{QStringLiteral("title"), dialog.title},
                        {QStringLiteral("message"), dialog.text},
                        {QStringLiteral("closeLabel"), dialog.closeLabel}};
    route.options.useRootNavigator = true;
    QCoro::Task<std::optional<QVariant>> presenting = presentModalRoute(container, std::move(route));
    co_await std::move(presenting);
}

namespace {

// An answer already known, where a resolver must answer a task.
QCoro::Task<std::optional<PlaybackRequest>> readyAnswer(std::optional<PlaybackRequest> answer) { co_return answer; }

// These words form the last part of the reported event name, so changing one changes what is
// reported. The switch has no default label, which lets compilers that check enum switches point
// out a kind that was added but not handled.
QString failureWord(PlaybackFailureKind kind)
{
    switch (kind) {
    case PlaybackFailureKind::unreachable:
        return QStringLiteral("unreachable");
    case PlaybackFailureKind::refused:
        return QStringLiteral("refused");
    case PlaybackFailureKind::gone:
        return QStringLiteral("gone");
    case PlaybackFailureKind::unsupportedFormat:
        return QStringLiteral("unsupported");
    case PlaybackFailureKind::interrupted:
        return QStringLiteral("interrupted");
    case PlaybackFailureKind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// The automatic preference leaves the switch and shares the final return, so a value outside the
// listed ones also gives the automatic decoder.
ForceDecoder decoderFor(PlayerDecoderPreference preference)
{
    switch (preference) {
    case PlayerDecoderPreference::forceHardware:
        return ForceDecoder::hardware;
    case PlayerDecoderPreference::forceSoftware:
        return ForceDecoder::software;
    case PlayerDecoderPreference::auto_:
        break;
    }
    return ForceDecoder::auto_;
}

// Gives a copy of the settings as they are now, without waiting. Settings that have no data yet
// and a read that throws a standard exception both give no value.
std::optional<LocalSettings> loadedSettings(StateContainer& container)
{
    try {
        if (const auto settings = container.read(settingsState).dataValue())
            return *settings;
    } catch (const std::exception&) {
        // Not loaded yet: the player runs on its defaults.
    }
    return std::nullopt;
}

// The shared pointer is a parameter, so the live actions stay alive until the closing is done,
// even after the player and its callbacks are gone.
QCoro::Task<void> closeLivePlayback(std::shared_ptr<LiveActions> actions) { co_await actions->closeLivePlayback(); }

// "Try another source" as a modal route: the row chosen, or none.
QCoro::Task<std::optional<PlaybackCandidate>> presentOtherSources(StateContainer* container,
                                                                  QList<PlaybackCandidate> candidates, bool tv)
{
    // With nothing to offer, no sheet is opened.
    if (candidates.isEmpty())
        co_return std::nullopt;
    QVariantList rows;
    // Sizes in the UI language's number format, not the platform's.
    const QLocale locale = container->read(appLocaleSource);
    // Rows are added in the order of the candidates, because the sheet answers with a row number
    // that is used as an index into the same list. The list is this coroutine's own copy, so a
    // change of the alternatives while the sheet is open cannot shift the rows.
    for (const PlaybackCandidate& candidate : std::as_const(candidates)) {
        const CandidateTileText text = candidateTileTexts(candidate, locale);
        rows.append(QVariantMap{{QStringLiteral("title"), text.title}, {QStringLiteral("source"), text.detail}});
    }
    ModalRoute route;
    route.source = QUrl(QStringLiteral("qrc:/Ostrel/Launcher/qml/AlternativeSourceSheet.qml"));
    route.properties = {{QStringLiteral("candidates"), rows}, {QStringLiteral("tv"), tv}};
    route.options.useRootNavigator = true;
    QCoro::Task<std::optional<QVariant>> presenting = presentModalRoute(container, std::move(route));
    const std::optional<QVariant> answer = co_await std::move(presenting);
    bool isRow = false;
    // A dismissed sheet gives -1 with isRow still false, and an answer that is not a number also
    // leaves isRow false. With three candidates, rows 0 to 2 are accepted and 3 gives none.
    const int row = answer ? answer->toInt(&isRow) : -1;
    if (!isRow || row < 0 || row >= candidates.size())
        co_return std::nullopt;
    co_return candidates.at(row);
}

// Lets the user pick from the current alternatives and turns the pick into a request that goes on
// at the given position. Gives none if nothing is picked or the page goes away.
QCoro::Task<std::optional<PlaybackRequest>> chooseOtherSource(StateContainer* container, PlayerLaunchHooks hooks,
                                                              bool tv, PlaybackRequest current, Micros position)
{
    if (hooks.mounted && !hooks.mounted())
        co_return std::nullopt;
    const AlternativeSourceChooser choose = container->read(alternativeSourceChooser);
    const QList<PlaybackCandidate> candidates = container->read(playbackAlternatives);
    // A chooser set in the holder takes the place of the sheet; both receive the same list, and
    // their answers are treated alike.
    QCoro::Task<std::optional<PlaybackCandidate>> choosing =
        choose ? choose(candidates, tv) : presentOtherSources(container, candidates, tv);
    const std::optional<PlaybackCandidate> chosen = co_await std::move(choosing);
    // Asked again after the wait, since the page may have closed while the choice was open.
    if (!chosen || (hooks.mounted && !hooks.mounted()))
        co_return std::nullopt;
    co_return requestFromCandidate(*chosen, current, position);
}

// The actions must not be null, here and in stepInPlayer and numberInPlayer. buildPlayerScaffold
// keeps to this by setting the callbacks that call them only when there are live actions.
QCoro::Task<std::optional<PlaybackRequest>> pickInPlayer(std::shared_ptr<LiveActions> actions, PlaybackRequest current,
                                                         ApplyPlaybackRequest apply)
{
    co_return co_await actions->openLivePickerFromPlayer(std::move(current), std::move(apply));
}

QCoro::Task<std::optional<PlaybackRequest>> stepInPlayer(std::shared_ptr<LiveActions> actions, int step)
{
    co_return co_await actions->stepLiveChannelInList(step);
}

QCoro::Task<std::optional<PlaybackRequest>> numberInPlayer(std::shared_ptr<LiveActions> actions, int number)
{
    co_return co_await actions->zapToChannelNumber(number);
}

// Accepts null actions, unlike the helpers above. Without actions, or when they have no
// information, the display falls back to the request's title as the channel name.
QCoro::Task<LiveOsdInfo> osdFor(std::shared_ptr<LiveActions> actions, PlaybackRequest request)
{
    std::optional<LiveOsdInfo> info;
    if (actions)
        info = co_await actions->liveOsdInfo();
    if (info)
        co_return std::move(*info);
    LiveOsdInfo bare;
    bare.channelName = request.title;
    co_return bare;
}

QCoro::Task<void> heartbeat(StateContainer* container) { co_await sendLeaseHeartbeat(container); }

// The up-next card's episode title and still, from the series' metadata.
QCoro::Task<std::optional<EpisodeDisplayInfo>> episodeInfoFor(std::shared_ptr<EpisodeMetadata> metadata,
                                                              WatchProgressKey key, QString language)
{
    QCoro::Task<std::optional<std::pair<QString, std::optional<QString>>>> looking =
        episodeTitleAndStillOf(std::move(metadata), std::move(key), std::move(language));
    const std::optional<std::pair<QString, std::optional<QString>>> found = co_await std::move(looking);
    if (!found)
        co_return std::nullopt;
    co_return EpisodeDisplayInfo{found->first, found->second};
}

} // namespace

// Joins source kind, media and failure with colons. The progress key's media type wins over the
// live flag, which is looked at only without a key. A live request without a key, from a source
// whose kind is not found, that was refused gives "unknown:live:refused".
QString playbackFailureEventName(StateContainer& container, const PlaybackRequest& request, PlaybackFailureKind kind)
{
    const QString sourceKind = sourceKindForId(container, request.sourceId).value_or(QStringLiteral("unknown"));
    const QString media = request.progressKey ? request.progressKey->mediaType
                                              : (request.isLive ? QStringLiteral("live") : QStringLiteral("vod"));
    return sourceKind + QLatin1Char(':') + media + QLatin1Char(':') + failureWord(kind);
}

// Keeps the progress key and snapshot of the current request, so progress from the new source is
// still recorded under the same title. A film left at 600 seconds starts there in the new source.
// A live request takes over no position.
PlaybackRequest requestFromCandidate(const PlaybackCandidate& candidate, const PlaybackRequest& current,
                                     Micros position)
{
    PlaybackRequest request = requestFromCandidate(candidate);
    request.progressKey = current.progressKey;
    request.snapshot = current.snapshot;
    if (!request.isLive)
        request.startPosition = position;
    return request;
}

// Takes the first candidate in list order that has not failed, so the order of the alternatives is
// the order of the attempts. With A, B and C in the list and A failed, B is next. An empty list,
// or one where each candidate has failed, gives none. The caller keeps the set of failed ids.
std::optional<PlaybackRequest> failoverRequest(const QList<PlaybackCandidate>& candidates,
                                               const PlaybackRequest& current, Micros position,
                                               const QSet<QString>& failedCandidateIds)
{
    for (const PlaybackCandidate& candidate : candidates)
        if (!failedCandidateIds.contains(candidate.candidateId))
            return requestFromCandidate(candidate, current, position);
    return std::nullopt;
}

// Expects the app's services to be registered, as the error reporter is taken from them. The live
// actions may be null, and the hooks may be unset; the callbacks below check for both where they
// use them.
PlayerScaffoldConfig buildPlayerScaffold(StateContainer& container, const PlayerLaunchPage& page,
                                         std::shared_ptr<LiveActions> liveActions, PlayerLaunchHooks hooks)
{
    StateContainer* c = &container;
    AppErrorReporter* reporter = &container.services<AppServices>().reporter;
    const std::optional<LocalSettings> settings = loadedSettings(container);
    // Settled once, at build time: it decides whether the player gets the two source resolvers at
    // all. The resolvers themselves read the list again when they are called.
    const bool hasAlternatives = !container.read(playbackAlternatives).isEmpty();

    PlayerScaffoldConfig config = pagePlayerConfig(container, page);
    config.probeTimeout = std::chrono::milliseconds(4000);
    // Without loaded settings, the values from pagePlayerConfig stay. The settings are a snapshot,
    // so a later change does not reach this config.
    if (settings) {
        config.preferredAudioLanguage = settings->preferredAudioLanguageCode;
        config.decoder = decoderFor(settings->decoderPreference);
        config.autoplayNext = settings->autoplayNextEpisode;
    }

    config.onClose = [c, reporter, hooks, liveActions, embedded = page.embedded] {
        // The lease is released and the watch time reported; the route leaves at once.
        if (liveActions)
            runDetached(*reporter, QStringLiteral("player_teardown"), closeLivePlayback(liveActions));
        // Both lists belong to the playback that ends here; left in place, its candidates would be
        // offered for the next one.
        c->notifier(playbackAlternatives).setState({});
        c->notifier(rememberedAlternatives).setState({});
        // An embedded player has no route of its own to leave, so closing it ends full screen
        // instead.
        if (embedded) {
            if (hooks.setLiveFullScreen)
                hooks.setLiveFullScreen(false);
        } else if (hooks.leaveRoute) {
            hooks.leaveRoute();
        }
    };
    config.onHeartbeat = [c] { return heartbeat(c); };
    // Progress is kept for the signed-in account and profile only; each write runs after the
    // one before it.
    const std::shared_ptr<LauncherProgress> progress = container.read(launcherProgressSource);
    // The request arrives by reference, but saveWatchProgress takes it by value, so the detached
    // write does not depend on the caller's object once this callback has returned.
    config.onProgress = [reporter, progress, language = config.uiLanguage](
                            const PlaybackRequest& request, Micros position, std::optional<Micros> duration,
                            bool completed, bool backwardSeek) {
        runDetached(*reporter, QStringLiteral("playback_progress"),
                    saveWatchProgress(progress, request, position, completed, duration, backwardSeek, language));
    };
    config.episodes.resumePosition = [progress](WatchProgressKey key) {
        return resumePositionOf(progress, std::move(key));
    };
    // Without the services, the episode title lookup is left unset and the next, previous and
    // picker callbacks are not wired. The wiring reads the language and TV flag from the config,
    // so it must come after pagePlayerConfig.
    if (container.allServices().has<AppServices>()) {
        const std::shared_ptr<EpisodeMetadata> metadata = container.read(episodeMetadataSource);
        config.episodes.episodeInfo = [metadata, language = config.uiLanguage](WatchProgressKey key) {
            return episodeInfoFor(metadata, std::move(key), language);
        };
        wireEpisodeCallbacks(container, config, hooks);
    }
    // The tracker hears of both starts and stops, the live actions of starts only.
    config.onPlayingChanged = [c, liveActions](bool playing) {
        c->notifier(playbackLeaseHolder).tracker.setPlaying(playing);
        if (playing && liveActions)
            liveActions->playbackPlays();
    };
    // Out of the foreground the time so far is reported; back in front the 4 h cap starts again.
    config.onBackgroundChanged = [c](bool background) {
        c->notifier(playbackLeaseHolder).tracker.setForeground(!background);
    };
    // A pause is sent only for a request with a progress key, since the key is what names the film
    // or episode.
    config.onPausedAt = [c, reporter](const PlaybackRequest& request, Micros position, std::optional<Micros> duration) {
        if (request.progressKey)
            runDetached(*reporter, QStringLiteral("simkl_scrobble_pause"),
                        sendSimklScrobblePause(c, simklPauseFor(*request.progressKey, position, duration)));
    };
    // A failed live request is passed to the live actions first. The event is then reported for
    // live and other requests alike.
    config.onPlaybackFailed = [c, liveActions](const PlaybackRequest& request, PlaybackFailureKind kind) {
        if (request.isLive && liveActions)
            liveActions->livePlaybackFailed();
        reportPlaybackEvent(*c, QStringLiteral("fail"), playbackFailureEventName(*c, request, kind));
    };
    if (hasAlternatives) {
        config.switchSourceResolver = [c, hooks, tv = config.isTv](PlaybackRequest current, Micros position) {
            return chooseOtherSource(c, hooks, tv, std::move(current), position);
        };
        // Needs no waiting: the next candidate is found at once in the list as it stands at the
        // failure, and readyAnswer wraps it because the player expects a task.
        config.failoverResolver = [c](PlaybackRequest current, Micros position,
                                      QSet<QString> failed) -> QCoro::Task<std::optional<PlaybackRequest>> {
            return readyAnswer(failoverRequest(c->read(playbackAlternatives), current, position, failed));
        };
    }
    // Runs for a switch to another request: the alternatives that go with it are brought into use,
    // and then the live actions are told and the lease is taken again. Compare onRequestReplaced,
    // which leaves the lease alone.
    config.onRequestChanged = [c, liveActions](const PlaybackRequest& request) {
        if (request.candidateId) {
            auto& remembered = c->notifier(rememberedAlternatives);
            // The state is copied, edited and set again as a whole. With lists remembered for a
            // and b, a request for candidate b makes b's list the current alternatives and leaves
            // only a's remembered. Without a match, both holders stay as they are.
            RememberedAlternatives value = remembered.state();
            for (qsizetype i = 0; i < value.entries.size(); ++i) {
                if (value.entries.at(i).first != *request.candidateId)
                    continue;
                // Must come before the removal, which destroys the list being read. The loop has
                // to end after this, because the index no longer fits and the copy has been moved
                // away.
                c->notifier(playbackAlternatives).setState(value.entries.at(i).second);
                value.entries.removeAt(i);
                remembered.setState(std::move(value));
                break;
            }
        }
        if (liveActions) {
            liveActions->requestSwitched(request);
            liveActions->retakeLeaseForRequest(request);
        }
    };
    config.onRequestReplaced = [c, liveActions](const PlaybackRequest& request) {
        // Same source: the lease stays; only the watch-time item moves, with a fresh cap.
        WatchTimeTracker& tracker = c->notifier(playbackLeaseHolder).tracker;
        const QString key = playbackRequestKey(request);
        // An unchanged key means the same item, so its count runs on untouched.
        if (tracker.itemKey() != key) {
            // Pausing first ends the count of the old item before the tracker is given the new
            // key; in the other order, the old item's time could fall to the new one.
            tracker.pause();
            const QString kind = sourceKindForId(*c, request.sourceId).value_or(QStringLiteral("unknown"));
            // The item's kind is the source kind followed by ":live", so a source whose kind is
            // not found is counted as "unknown:live".
            tracker.continueWith(
                kind + QStringLiteral(":live"), key, [](bool) {}, true);
        }
        if (liveActions)
            liveActions->requestSwitched(request);
    };
    // Without live actions, the player gets no channel stepping, number entry or picker.
    if (liveActions) {
        config.channelStep = [liveActions](PlaybackRequest, int step) { return stepInPlayer(liveActions, step); };
        config.channelByNumber = [liveActions](PlaybackRequest, int number) {
            return numberInPlayer(liveActions, number);
        };
        config.channelPicker = [liveActions](PlaybackRequest current, ApplyPlaybackRequest apply) {
            return pickInPlayer(liveActions, std::move(current), std::move(apply));
        };
    }
    // Set even without live actions, because osdFor copes with null and still gives the channel's
    // name.
    config.liveOsdInfoLoader = [liveActions](PlaybackRequest request) {
        return osdFor(liveActions, std::move(request));
    };
    // Only an embedded player is tied to the surrounding page's full-screen state, in both
    // directions: it reports its own changes and listens for the signal to leave.
    if (page.embedded) {
        config.onLiveFullScreenChanged = hooks.setLiveFullScreen;
        config.liveFullScreenExitSignal = hooks.liveFullScreenExitSignal;
    }
    return config;
}

} // namespace ostrel
