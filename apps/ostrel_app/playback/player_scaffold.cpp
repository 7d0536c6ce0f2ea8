// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_scaffold.h"

#include "core/app_error_reporter.h"
#include "core/run_detached.h"
#include "playback/engine_options.h"
#include "playback/playback_log.h"
#include "wake_lock/wake_lock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtGlobal>

namespace ostrel {
namespace {

// Calls an asynchronous callback on a copy kept in the task's own frame: a callback written as a
// coroutine lambda keeps its captures in the callable, which must outlive the call.
template <typename F, typename... Args> QCoro::Task<void> callHeld(F callback, Args... args)
{
    // The callback is a by-value parameter, so it lives in this coroutine's frame until the
    // awaited task is done.
    co_await callback(std::move(args)...);
}

// A list holding nothing but the "no" and "auto" entries counts as having no track, which is what
// lets the recovery label a media audio-only.
bool hasRealTrack(const QList<EngineTrack>& tracks)
{
    for (const EngineTrack& track : tracks)
        if (track.id != QLatin1String("no") && track.id != QLatin1String("auto"))
            return true;
    return false;
}

// The failures object learns only whether a source switch is possible. The resolver itself stays
// in the config and is run by switchSource() when the automatic switch falls due.
PlayerFailureOptions failureOptions(const PlayerScaffoldConfig& config, const PlayerScaffoldServices& services)
{
    PlayerFailureOptions options;
    options.failoverResolver = config.failoverResolver;
    options.canSwitchSource = bool(config.switchSourceResolver);
    options.onPlaybackFailed = config.onPlaybackFailed;
    options.probe = services.probe;
    options.probeTimeout = config.probeTimeout;
    options.decoder = config.decoder;
    return options;
}

// Options set together, with the line logged when one fails. Not local to the coroutine
// that sets them: the lifetime check takes a local class's copy constructor for a reference
// parameter of the coroutine.
struct EngineOptionGroup {
    EngineProperties properties;
    // Holds a %1 that is filled with the error's text when the group fails.
    QString failure;
};

} // namespace

// Builds the collaborators and wires them, but opens nothing: the engine and the first open come
// with initPlayerScaffold(). The initialisers read m_config and m_services rather than the
// parameters, which have been moved from by then, so those two members must stay declared ahead of
// the ones built from them.
PlayerScaffoldState::PlayerScaffoldState(PlayerScaffoldConfig config, PlayerScaffoldServices services, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_services(std::move(services))
    , m_request(m_config.request)
    , m_controls(m_services.scheduler, m_config.isTv)
    , m_recovery(m_services.clock, m_services.scheduler, m_services.reporter)
    , m_failures(failureOptions(m_config, m_services), m_services.scheduler, m_services.reporter)
    , m_fullScreen(m_services.fullScreenMark, m_services.window, m_config.embedded, m_services.reporter)
{
    m_failures.setRequest(m_request);
    m_recovery.setLive(m_request.isLive);
    connectCollaborators();
}

// Harmless after an explicit disposal, because disposePlayerScaffold() runs its body once.
PlayerScaffoldState::~PlayerScaffoldState() { disposePlayerScaffold(); }

// The collaborators do not know each other; their signals meet here. Some are passed on to the
// view unchanged, others start an open, change the buffering state or carry one collaborator's
// state to another.
void PlayerScaffoldState::connectCollaborators()
{
    connect(&m_controls, &PlayerControls::visibleChanged, this, &PlayerScaffoldState::controlsVisibleChanged);
    connect(&m_controls, &PlayerControls::opacityTargetChanged, this,
            &PlayerScaffoldState::controlsOpacityTargetChanged);
    connect(&m_controls, &PlayerControls::fadeDurationChanged, this, &PlayerScaffoldState::controlsFadeDurationChanged);

    connect(&m_recovery, &PlayerRecovery::awaitingMediaChanged, this, [this] {
        emit awaitingMediaChanged();
        noteLoading();
    });
    connect(&m_recovery, &PlayerRecovery::audioOnlyChanged, this, &PlayerScaffoldState::audioOnlyChanged);
    connect(&m_recovery, &PlayerRecovery::restartingChanged, this, &PlayerScaffoldState::restartingChanged);
    connect(&m_recovery, &PlayerRecovery::behindLiveChanged, this, &PlayerScaffoldState::behindLiveChanged);
    connect(&m_recovery, &PlayerRecovery::failureDetected, this, &PlayerScaffoldState::handlePlaybackError);
    // Buffering is set for the recovery too, so a second failure during the same restart is
    // recognised as part of it and not announced again.
    connect(&m_recovery, &PlayerRecovery::restartBegan, this, [this] { setBuffering(true); });
    connect(&m_recovery, &PlayerRecovery::restartDue, this,
            [this] { runDetached(m_services.reporter, QStringLiteral("live_stream_restart"), openPlayback(true)); });
    connect(&m_recovery, &PlayerRecovery::restartsUsedUp, &m_failures, &PlayerFailures::giveUpLive);

    connect(&m_failures, &PlayerFailures::failureKindChanged, this, &PlayerScaffoldState::failureKindIndexChanged);
    connect(&m_failures, &PlayerFailures::errorShownChanged, this, [this] {
        // Told before the signal goes out, so that the watchdogs already hold back when listeners
        // react to the card.
        m_recovery.setErrorShown(m_failures.isErrorShown());
        emit errorShownChanged();
        // A card that goes for a new open leaves the playing state to that open.
        if (m_failures.isErrorShown())
            evaluatePlaying();
    });
    connect(&m_failures, &PlayerFailures::autoSwitchCountdownChanged, this,
            &PlayerScaffoldState::autoSwitchCountdownChanged);
    connect(&m_failures, &PlayerFailures::failoverInProgressChanged, &m_recovery,
            &PlayerRecovery::setFailoverInProgress);
    connect(&m_failures, &PlayerFailures::failoverFound, this, [this](const PlaybackRequest& request) {
        // openPlayback() reads the current request, so the new one has to be in place first.
        installRequest(request);
        runDetached(m_services.reporter, QStringLiteral("player_failover"), openPlayback());
    });
    connect(&m_failures, &PlayerFailures::autoSwitchDue, this,
            [this] { runDetached(m_services.reporter, QStringLiteral("player_auto_switch_source"), switchSource()); });
    connect(&m_failures, &PlayerFailures::pinControls, &m_controls, &PlayerControls::pin);
    connect(&m_failures, &PlayerFailures::resumedUnderCard, this, [this] {
        m_controls.release();
        evaluatePlaying();
    });

    connect(&m_fullScreen, &PlayerFullScreenState::playerFullScreenChanged, this,
            &PlayerScaffoldState::playerFullScreenChanged);
    connect(&m_fullScreen, &PlayerFullScreenState::windowStateChanged, this,
            &PlayerScaffoldState::windowFullScreenChanged);
    connect(&m_fullScreen, &PlayerFullScreenState::liveFullScreenChanged, this, [this](bool holds) {
        // Looked up when the signal comes, since the config may leave the callback empty.
        if (m_config.onLiveFullScreenChanged)
            m_config.onLiveFullScreenChanged(holds);
    });
}

// Initialisation

void PlayerScaffoldState::initPlayerScaffold()
{
    // A second call would connect the engine twice and start a second heartbeat.
    if (m_initialised)
        return;
    m_initialised = true;

    m_engine = std::shared_ptr<PlaybackEngine>(m_services.createEngine());
    // Thrown before the input filter, the wake lock and the heartbeat are set up.
    if (!m_engine)
        throw EngineError(QStringLiteral("no media engine"), -1);
    // Both collaborators need the engine before the first open, because the recovery's timers use
    // the pointer without a check.
    m_recovery.setEngine(m_engine);
    m_failures.setEngine(m_engine);
    connectEngine();
    if (m_mounted)
        emit engineChanged();

    // Connections to objects that may outlive the player are collected, so that disposal can cut
    // them as a group.
    if (m_services.lifecycle)
        m_observerConnections.append(connect(m_services.lifecycle, &AppLifecycle::stateChanged, this,
                                             &PlayerScaffoldState::handlePlayerLifecycle));
    // Sees every key and pointer event of the app; never takes one.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        m_watchingInput = true;
    }
    if (m_services.wakeLock)
        runDetached(m_services.reporter, QStringLiteral("wakelock_enable"), m_services.wakeLock->enable());
    if (m_services.window) {
        PlayerWindow* window = m_services.window;
        m_observerConnections.append(connect(window, &PlayerWindow::focused, this, [this] {
            if (m_mounted && !m_config.isTv)
                showPlayerControls(PlayerControlsRevealReason::windowRefocus);
        }));
        m_observerConnections.append(
            connect(window, &PlayerWindow::lostFocus, this, [this] { hidePlayerControlsNow(); }));
        m_fullScreen.start();
    }
    m_fullScreen.listenForExit(m_config.liveFullScreenExitSignal);
    if (m_config.openPickerOnStart) {
        // Once the screen's first frame had its turn on the event loop.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked when the queued call runs: the player may have been disposed or moved to
                // on-demand media since.
                if (m_mounted && m_request.isLive)
                    runDetached(m_services.reporter, QStringLiteral("player_open_picker_on_start"),
                                openLiveChannelPicker());
            },
            Qt::QueuedConnection);
    }
    // Beats from here until disposal, whether or not anything plays.
    m_heartbeatTimer = m_services.scheduler.periodic(heartbeatInterval, [this] {
        if (m_config.onHeartbeat)
            runDetached(m_services.reporter, QStringLiteral("playback_heartbeat"), callHeld(m_config.onHeartbeat));
    });
    // Comes last, so the engine's first events find their handlers connected and the window and
    // lifecycle already watched.
    runDetached(m_services.reporter, QStringLiteral("player_init_open_playback"), openPlayback());
}

void PlayerScaffoldState::connectEngine()
{
    PlaybackEngine* e = m_engine.get();
    // Kept apart from the observers' connections: disposal cuts these later, after the
    // collaborators have stopped and before it disposes the engine.
    m_engineConnections = {
        connect(e, &PlaybackEngine::errorOccurred, this,
                [this](const QString& text) {
                    // The application may be gone from view while the engine still reports; an
                    // error then has nobody to be shown to.
                    if (!m_mounted)
                        return;
                    // A live stream has no end of its own: one cut short after it played ended
                    // like a completed one, and restarts with the back-off.
                    if (m_request.isLive && text.startsWith(PlaybackEngine::cutShortPrefix)) {
                        logPlayer(QStringLiteral("live stream cut: %1").arg(text));
                        m_recovery.restartLiveStream();
                        return;
                    }
                    handlePlaybackError(text);
                }),
        connect(e, &PlaybackEngine::positionChanged, this, &PlayerScaffoldState::onEnginePosition),
        connect(e, &PlaybackEngine::tracksChanged, this, &PlayerScaffoldState::onEngineTracks),
        connect(e, &PlaybackEngine::selectedTracksChanged, this, [this] { emit tracksReported(); }),
        connect(e, &PlaybackEngine::playingChanged, this, &PlayerScaffoldState::onEnginePlaying),
        connect(e, &PlaybackEngine::durationChanged, this, &PlayerScaffoldState::onEngineDuration),
        connect(e, &PlaybackEngine::videoParamsChanged, this, &PlayerScaffoldState::onEngineVideoParams),
        connect(e, &PlaybackEngine::completedChanged, this, &PlayerScaffoldState::onEngineCompleted),
        connect(e, &PlaybackEngine::bufferingChanged, this, &PlayerScaffoldState::onEngineBuffering),
        connect(e, &PlaybackEngine::logMessage, this,
                [this](const QString& prefix, const QString&, const QString& text) {
                    m_failures.engineLogged(prefix, text);
                }),
    };
}

// Status

void PlayerScaffoldState::setBuffering(bool buffering)
{
    // Compared before the field is overwritten. The collaborators are told even without a change,
    // while the signal goes out only on one.
    const bool changed = buffering != m_buffering;
    m_buffering = buffering;
    m_recovery.setBuffering(buffering);
    // Only on-demand media fades the controls while it buffers; setRequest() applies the same rule
    // when the kind of media changes.
    m_controls.setFadedForBuffering(buffering && !m_request.isLive);
    if (changed && m_mounted)
        emit bufferingChanged();
    noteLoading();
}

void PlayerScaffoldState::noteLoading()
{
    const bool loading = isLoading();
    if (loading == m_lastLoading)
        return;
    // Recorded even while unmounted, so the last known value stays right although no signal is
    // sent.
    m_lastLoading = loading;
    if (m_mounted)
        emit loadingChanged();
}

void PlayerScaffoldState::setLiveOsdInfo(std::optional<LiveOsdInfo> info)
{
    m_liveOsdInfo = std::move(info);
    if (m_mounted)
        emit liveOsdInfoChanged();
}

void PlayerScaffoldState::evaluatePlaying()
{
    // Playing as the viewer sees it: this open has passed position zero, the engine runs, nothing
    // buffers and no error card is up. The callback hears changes only, so callers may ask for
    // this as often as they like.
    const bool playing = m_started && m_engine && m_engine->isPlaying() && !m_buffering && !m_failures.isErrorShown();
    if (playing == m_lastPlaying)
        return;
    m_lastPlaying = playing;
    if (m_config.onPlayingChanged)
        m_config.onPlayingChanged(playing);
}

// Opening

QCoro::Task<void> PlayerScaffoldState::openPlayback(bool atLiveEdge)
{
    // Taken before the first wait. After a wait the object may be gone, and self must be tested
    // before a member is read.
    QPointer<PlayerScaffoldState> self(this);
    if (!m_engine)
        co_return;
    logPlayer(QStringLiteral("_openPlayback url=%1").arg(m_request.url));
    // Marks this open as the newest. If one open holds 4 and another begins with 5, the first
    // finds 4 != 5 when it wakes and leaves without touching the player.
    const quint64 generation = ++m_openGeneration;
    setBuffering(true);
    // Cleared before evaluatePlaying(), which thereby reports the old media as no longer playing.
    // The first position above zero sets it again.
    m_started = false;
    evaluatePlaying();
    m_recovery.openStarted();
    m_failures.openStarted();
    emit openStarted(atLiveEdge);
    releaseControlsPin();
    // The label belongs to the previous media; the new one's picture parameters bring their own.
    if (m_hdrLabel) {
        m_hdrLabel.reset();
        if (m_mounted)
            emit hdrLabelChanged();
    }
    try {
        // Awaited before the open, so that the new media is loaded with the options in place.
        co_await applyEngineOptions(self, generation, atLiveEdge);
        // A newer open took over while the options were set: its media is the one to play.
        if (!self || !m_mounted || generation != m_openGeneration)
            co_return;
        EngineMedia media{m_request.url, m_request.headers, std::nullopt};
        // A live request's start position is ignored.
        if (!m_request.isLive && m_request.startPosition)
            media.start = m_request.startPosition;
        // A local share keeps the engine object alive through the wait, even when the player goes
        // meanwhile.
        std::shared_ptr<PlaybackEngine> engine = m_engine;
        co_await engine->open(std::move(media));
        if (!self || generation != m_openGeneration)
            co_return;
        m_opening = false;
        restartControlsAutoHide();
        emit mediaHanded();
        refreshLiveOsdSchedule();
    } catch (...) {
        // Turned into text at once; the tests that follow decide whether anyone still needs it.
        const QString text = errorText(std::current_exception());
        if (!self)
            co_return;
        m_opening = false;
        // The failure of an overtaken open is dropped, or it would put an error card over the
        // newer one.
        if (!m_mounted || generation != m_openGeneration)
            co_return;
        handlePlaybackError(text);
    }
}

// The decoder choice, then the colour output and the network groups, each property awaited. A
// failing property stops its own group only. Stops as soon as a newer open began.
QCoro::Task<void> PlayerScaffoldState::applyEngineOptions(QPointer<PlayerScaffoldState> self, quint64 generation,
                                                          bool atLiveEdge)
{
    // These are libmpv properties; another engine goes straight on to the open.
    if (!self || !self->m_engine->isLibmpv())
        co_return;
    std::shared_ptr<PlaybackEngine> engine = self->m_engine;
    // Tests self first, because the other two conditions read through it. It is asked again after
    // each wait.
    const auto stale = [&] { return !self || !self->m_mounted || generation != self->m_openGeneration; };
    {
        QString name = QStringLiteral("hwdec");
        // Read anew for each open, so the reopening after a fallback to software decoding takes up
        // the changed choice.
        QString value = self->m_failures.hardwareDecoding();
        try {
            co_await engine->setEngineProperty(std::move(name), std::move(value));
        } catch (...) {
            // Logged and no more: a refused decoder setting does not keep the media from opening.
            const QString text = errorText(std::current_exception());
            logLine(lcPlayback(), QStringLiteral("setProperty decoder failed: %1").arg(text));
        }
        if (stale())
            co_return;
    }
    QList<EngineOptionGroup> groups;
    groups.append({videoOutputOptions(), QStringLiteral("setProperty video output options failed: %1")});
    groups.append({networkStreamOptions(self->m_request, atLiveEdge, self->m_services.cacheFolder),
                   QStringLiteral("setProperty live stream options failed: %1")});
    for (const EngineOptionGroup& group : groups) {
        for (const auto& [key, text] : group.properties) {
            // Copied, because the call takes over its strings while the group itself is const.
            QString name = key;
            QString value = text;
            bool failed = false;
            try {
                co_await engine->setEngineProperty(std::move(name), std::move(value));
            } catch (...) {
                // An engine disposed under a newer open or the player's end is no failure to tell.
                if (!stale())
                    logLine(lcPlayback(), group.failure.arg(errorText(std::current_exception())));
                failed = true;
            }
            if (stale())
                co_return;
            // Leaves the inner loop only. If the video output group fails at its second property,
            // its rest is skipped and the network group is still applied.
            if (failed)
                break;
        }
    }
}

// Engine events

void PlayerScaffoldState::onEnginePosition()
{
    if (!m_mounted)
        return;
    const Micros p = m_engine->position();
    // The recovery goes first, so the wait for media has ended before the playing state is worked
    // out.
    m_recovery.positionReported(p);
    // Runs once per open. A report of 0 does nothing here, 40 ms marks the start, and 80 ms finds
    // the flag already set.
    if (p > Micros(0) && !m_started) {
        m_started = true;
        m_failures.mediaPlayed();
        evaluatePlaying();
    }
    m_failures.positionReported(p);
    emit positionReported(p);
}

void PlayerScaffoldState::onEngineTracks()
{
    if (!m_mounted)
        return;
    const EngineTracks& tracks = m_engine->tracks();
    // The placeholder entries are filtered out before the recovery decides whether there is video
    // at all.
    m_recovery.tracksReported(hasRealTrack(tracks.video), hasRealTrack(tracks.audio));
    emit tracksReported();
}

void PlayerScaffoldState::onEnginePlaying(bool playing)
{
    if (!m_mounted)
        return;
    evaluatePlaying();
    // A live stream that stops playing loses time against the live edge, so the recovery keeps
    // count. On-demand media has a place to return to, which is handed to the pause callback
    // instead.
    if (m_request.isLive) {
        m_recovery.playingReported(playing);
    } else if (!playing && m_config.onPausedAt) {
        // Zero stands for an unknown duration and is passed on as none.
        const Micros duration = m_engine->duration();
        m_config.onPausedAt(m_request, m_engine->position(),
                            duration > Micros(0) ? std::optional<Micros>(duration) : std::nullopt);
    }
}

void PlayerScaffoldState::onEngineDuration()
{
    // A duration of zero tells nothing yet, and live media must not start the never-played watch.
    if (!m_mounted || m_request.isLive || m_engine->duration() <= Micros(0))
        return;
    m_recovery.mediaAnnounced();
}

void PlayerScaffoldState::onEngineVideoParams()
{
    if (!m_mounted)
        return;
    const EngineVideoParams& params = m_engine->videoParams();
    // A width above zero means the picture's size is known, which announces on-demand media just
    // as a duration does.
    if (params.width > 0 && !m_request.isLive)
        m_recovery.mediaAnnounced();
    // An empty transfer means not known and gives the lookup no value, so a label left over is
    // compared with the new result and cleared if they differ.
    const std::optional<QString> label =
        hdrLabelFromTransfer(params.transfer.isEmpty() ? std::nullopt : std::optional<QStringView>(params.transfer));
    if (label != m_hdrLabel) {
        m_hdrLabel = label;
        emit hdrLabelChanged();
    }
}

void PlayerScaffoldState::onEngineCompleted(bool completed)
{
    if (!completed || !m_mounted)
        return;
    // Live media has no natural end, so its completion is treated as an interruption and restarted
    // after the back-off.
    if (m_request.isLive) {
        m_recovery.restartLiveStream();
        return;
    }
    const Micros duration = m_engine->duration();
    // The signal carries the duration, so an end without a known one is not announced, nor is one
    // that comes while the first open is still being set up.
    if (duration > Micros(0) && !m_opening)
        emit playbackCompleted(duration);
}

void PlayerScaffoldState::onEngineBuffering(bool buffering)
{
    if (!m_mounted)
        return;
    // Read before setBuffering() overwrites it. Read afterwards, it would equal the new value and
    // the end of buffering would go unnoticed, leaving a live restart marked as running.
    const bool was = m_buffering;
    setBuffering(buffering);
    evaluatePlaying();
    m_recovery.bufferingReported(was, buffering);
    if (was && !buffering)
        showPlayerControls(PlayerControlsRevealReason::pointerActivity);
}

// Switching the current request

void PlayerScaffoldState::setRequest(const PlaybackRequest& request)
{
    // Both comparisons need the old request, so they come before the assignment.
    const bool liveDiffers = request.isLive != m_request.isLive;
    const bool titleDiffers = request.title != m_request.title;
    m_request = request;
    // The collaborators follow the request even when the view is unmounted; only the signals
    // depend on that.
    m_failures.setRequest(request);
    m_recovery.setLive(request.isLive);
    m_controls.setFadedForBuffering(m_buffering && !request.isLive);
    if (!m_mounted)
        return;
    emit currentRequestChanged();
    if (liveDiffers)
        emit liveChanged();
    if (titleDiffers)
        emit titleChanged();
}

// Exchanges the request under the running media: no new open, no change to the remembered channel
// and no fresh record of failures.
void PlayerScaffoldState::replaceCurrentRequest(const PlaybackRequest& request) { setRequest(request); }

void PlayerScaffoldState::installRequest(const PlaybackRequest& request)
{
    // Going from channel A to B remembers A, and going back remembers B, so repeated use swaps
    // between the two. Reinstalling the same address keeps the remembered channel, which would
    // otherwise become the current one.
    if (m_request.isLive && request.isLive && request.url != m_request.url)
        m_previousLiveRequest = m_request;
    setRequest(request);
    m_failures.requestInstalled();
}

QCoro::Task<void> PlayerScaffoldState::switchPlayerRequest(PlaybackRequest request)
{
    if (!m_mounted)
        co_return;
    QPointer<PlayerScaffoldState> self(this);
    // Must be worked out before installRequest() replaces the request it is compared with.
    const bool otherSource = request.sourceId != m_request.sourceId;
    m_failures.startAfresh();
    installRequest(request);
    // The old channel's programme information must not stand under the new one until the next load
    // answers.
    setLiveOsdInfo(std::nullopt);
    // One of the two callbacks is told, never both: the first for another source, the second for a
    // new request within the same source.
    if (otherSource) {
        if (m_config.onRequestChanged)
            m_config.onRequestChanged(request);
    } else if (m_config.onRequestReplaced) {
        m_config.onRequestReplaced(request);
    }
    showPlayerControls(PlayerControlsRevealReason::pointerActivity);
    co_await openPlayback();
    // The player may have been destroyed during the open; self is tested before the member.
    if (self && m_mounted)
        emit requestSwitched();
}

// Static with a guarded pointer, because the picker holds this callback and may still use it when
// the player is gone.
QCoro::Task<void> PlayerScaffoldState::applyPickedChannel(QPointer<PlayerScaffoldState> self, PlaybackRequest request)
{
    if (!self || !self->m_mounted)
        co_return;
    co_await self->switchPlayerRequest(std::move(request));
    // The open inside the switch released the pin, so a picker that is still up has to take it
    // again.
    if (self && self->m_mounted && self->m_pickerOpen)
        self->pinControlsForOverlay();
}

QCoro::Task<void> PlayerScaffoldState::openLiveChannelPicker()
{
    // One picker at a time; the flag also tells applyPickedChannel() whether the controls must
    // stay pinned.
    if (m_pickerOpen)
        co_return;
    QPointer<PlayerScaffoldState> self(this);
    m_pickerOpen = true;
    pinControlsForOverlay();
    std::optional<PlaybackRequest> answer;
    if (m_config.channelPicker) {
        // A channel chosen while the picker stays open plays at once; the picker keeps the pin.
        auto applyNow = [self](PlaybackRequest request) { return applyPickedChannel(self, std::move(request)); };
        try {
            // Copied into this frame: a callable written as a coroutine keeps its captures in
            // itself, and it must last until its answer is there.
            auto picker = m_config.channelPicker;
            PlaybackRequest current = m_request;
            answer = co_await picker(std::move(current), std::move(applyNow));
        } catch (...) {
            if (self)
                m_pickerOpen = false;
            throw;
        }
    }
    if (!self)
        co_return;
    if (!m_mounted) {
        m_pickerOpen = false;
        co_return;
    }
    // Closed without a choice, or no picker was configured: the current channel plays on and the
    // controls may hide again.
    if (!answer) {
        releaseControlsPin();
        m_pickerOpen = false;
        co_return;
    }
    // The pin needs no release here, since the open that follows lets go of it.
    co_await switchPlayerRequest(*answer);
    if (self)
        m_pickerOpen = false;
}

QCoro::Task<void> PlayerScaffoldState::stepLiveChannel(int offset)
{
    // The flag is shared by stepping, going back and dialling a number, so a key pressed while one
    // of them runs is dropped and not queued.
    if (!m_request.isLive || m_zapInFlight)
        co_return;
    QPointer<PlayerScaffoldState> self(this);
    m_zapInFlight = true;
    try {
        if (m_config.channelStep) {
            PlaybackRequest current = m_request;
            auto step = m_config.channelStep;
            const std::optional<PlaybackRequest> answer = co_await step(std::move(current), offset);
            // No answer means there is no channel to go to, and the current one plays on.
            if (answer && self && m_mounted)
                co_await switchPlayerRequest(*answer);
        }
    } catch (...) {
    }
    // A failed step also ends up here, its exception dropped, so the next key press works again.
    if (self)
        m_zapInFlight = false;
}

QCoro::Task<void> PlayerScaffoldState::playPreviousLiveChannel()
{
    if (m_zapInFlight || !m_request.isLive || !m_previousLiveRequest)
        co_return;
    QPointer<PlayerScaffoldState> self(this);
    m_zapInFlight = true;
    try {
        // Copied out first, because the switch stores the channel being left in the same field.
        PlaybackRequest previous = *m_previousLiveRequest;
        co_await switchPlayerRequest(std::move(previous));
    } catch (...) {
        // Freed before the exception goes on to the caller; a flag left up would block later
        // channel changes.
        if (self)
            m_zapInFlight = false;
        throw;
    }
    if (self)
        m_zapInFlight = false;
}

QCoro::Task<void> PlayerScaffoldState::zapToChannelNumber(int number)
{
    // Zero and negative numbers are refused. Unlike stepping, dialling does not ask for the
    // current media to be live.
    if (number <= 0 || m_zapInFlight)
        co_return;
    QPointer<PlayerScaffoldState> self(this);
    m_zapInFlight = true;
    try {
        if (m_config.channelByNumber) {
            PlaybackRequest current = m_request;
            auto byNumber = m_config.channelByNumber;
            const std::optional<PlaybackRequest> answer = co_await byNumber(std::move(current), number);
            if (answer && self && m_mounted)
                co_await switchPlayerRequest(*answer);
        }
    } catch (...) {
    }
    if (self)
        m_zapInFlight = false;
}

QCoro::Task<void> PlayerScaffoldState::jumpToLiveEdge()
{
    if (!m_request.isLive)
        co_return;
    logPlayer(QStringLiteral("catching up to the live edge"));
    // Opens the same request again; the flag reaches the network options and the listeners of
    // openStarted.
    co_await openPlayback(true);
}

// Failures

void PlayerScaffoldState::handlePlaybackError(const QString& text)
{
    // Cancels the open watchdogs first, so that one failure is not followed by a second from a
    // timer for the same open.
    m_recovery.failureHandled();
    logPlayer(QStringLiteral("_handlePlaybackError: %1").arg(text));
    // When the fallback accepts the error, the same request is opened again and no failure is
    // handled further.
    if (m_failures.fallBackToSoftwareDecoding(text)) {
        runDetached(m_services.reporter, QStringLiteral("player_software_decoding"), openPlayback());
        return;
    }
    m_failures.handle(text);
}

QCoro::Task<void> PlayerScaffoldState::switchSource()
{
    if (!m_failures.alternativesAllowed() || !m_config.switchSourceResolver)
        co_return;
    QPointer<PlayerScaffoldState> self(this);
    // Request and position are taken before the resolver runs, so it looks for a replacement of
    // what was playing when the switch was asked for.
    PlaybackRequest current = m_request;
    const Micros position = resumePosition();
    auto resolver = m_config.switchSourceResolver;
    const std::optional<PlaybackRequest> answer = co_await resolver(std::move(current), position);
    // Without an alternative nothing has been touched yet, so an error card or the running media
    // stays as it is.
    if (!answer || !self || !m_mounted)
        co_return;
    // The old failures are forgotten only now that a new source is certain.
    m_failures.startAfresh();
    releaseControlsPin();
    installRequest(*answer);
    if (m_config.onRequestChanged)
        m_config.onRequestChanged(*answer);
    co_await openPlayback();
}

void PlayerScaffoldState::retry()
{
    if (!m_mounted)
        return;
    // Goes before the open, which then starts from the reset failure state with the request
    // unchanged.
    m_failures.retry();
    releaseControlsPin();
    runDetached(m_services.reporter, QStringLiteral("player_retry"), openPlayback());
}

// Live on-screen display

void PlayerScaffoldState::refreshLiveOsdSchedule()
{
    // Runs after each successful open, so the timer of the last one has to go or two would refresh
    // side by side.
    m_liveOsdTimer.cancel();
    m_liveOsdTimer = {};
    if (m_request.isLive) {
        m_liveOsdTimer = m_services.scheduler.periodic(liveOsdRefreshInterval, [this] {
            runDetached(m_services.reporter, QStringLiteral("live_osd_refresh"), refreshLiveOsd(QPointer(this)));
        });
        // Loads once right away as well, so the display need not wait for the timer.
        runDetached(m_services.reporter, QStringLiteral("live_osd_refresh"), refreshLiveOsd(QPointer(this)));
    } else if (m_liveOsdInfo && m_mounted) {
        setLiveOsdInfo(std::nullopt);
    }
}

QCoro::Task<void> PlayerScaffoldState::refreshLiveOsd(QPointer<PlayerScaffoldState> self)
{
    if (!self || !self->m_request.isLive || !self->m_config.liveOsdInfoLoader)
        co_return;
    // Loads can overlap. If load 7 answers after load 8 has begun, its number no longer matches
    // and its older information is dropped.
    const quint64 generation = ++self->m_osdGeneration;
    std::optional<LiveOsdInfo> info;
    try {
        auto loader = self->m_config.liveOsdInfoLoader;
        PlaybackRequest request = self->m_request;
        info = co_await loader(std::move(request));
    } catch (...) {
        // The previous info stays.
        co_return;
    }
    if (!self || !self->m_mounted || generation != self->m_osdGeneration)
        co_return;
    // An empty answer clears the display, while a failed load leaves it as it was.
    self->setLiveOsdInfo(std::move(info));
}

// Lifecycle

void PlayerScaffoldState::handlePlayerLifecycle(AppLifecycleState state)
{
    switch (state) {
    // On a television the controls stay hidden when the app returns; the background callback is
    // told either way.
    case AppLifecycleState::resumed:
        if (m_mounted && !m_config.isTv)
            showPlayerControls(PlayerControlsRevealReason::windowRefocus);
        if (m_config.onBackgroundChanged)
            m_config.onBackgroundChanged(false);
        break;
    // Losing focus saves the progress but does not count as going to the background.
    case AppLifecycleState::inactive:
        hidePlayerControlsNow();
        emit progressReportDue();
        break;
    case AppLifecycleState::paused:
    case AppLifecycleState::hidden:
        hidePlayerControlsNow();
        emit progressReportDue();
        if (m_config.onBackgroundChanged)
            m_config.onBackgroundChanged(true);
        break;
    case AppLifecycleState::detached:
        // The app is about to end, so the engine is stopped without waiting for the player's
        // disposal, which then finds the teardown begun and leaves the engine to it.
        deactivate();
        tearDownPlayer();
        break;
    }
}

// Presses, touches and wheel turns count as activity; pointer moves and key releases pass
// unnoticed. The result is false throughout, so the app gets its events as usual.
bool PlayerScaffoldState::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::Wheel:
        // At the window only: the copies a window hands on to its items are the same event.
        if (watched->isWindowType())
            emit viewerActivity();
        break;
    default:
        break;
    }
    return false;
}

void PlayerScaffoldState::tearDownPlayer()
{
    // The flag is shared with disposePlayerScaffold(), so one of the two disposes the engine and
    // not both.
    if (m_teardownStarted || !m_engine)
        return;
    m_teardownStarted = true;
    runDetached(m_services.reporter, QStringLiteral("player_teardown"), tearDownEngine(m_engine));
}

// Works on its parameter alone, which keeps the engine alive. Nothing of the player may be used
// after the wait, because it may be destroyed by then.
QCoro::Task<void> PlayerScaffoldState::tearDownEngine(std::shared_ptr<PlaybackEngine> engine)
{
    try {
        co_await engine->stop();
    } catch (...) {
        // Stopping is a courtesy; disposing is what frees the engine.
    }
    engine->dispose();
}

// Marks the player as ended without unmounting it or cutting its connections; disposal does that.
void PlayerScaffoldState::deactivate()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (m_mounted)
        emit tornDownChanged();
}

void PlayerScaffoldState::disposePlayerScaffold()
{
    if (m_disposed)
        return;
    m_tornDown = true;
    logPlayer(QStringLiteral("dispose() title=%1").arg(m_request.title));
    // Lowered before anything is taken apart, so handlers and coroutines that wake from here on
    // turn back at their own check.
    m_mounted = false;
    for (const auto& connection : std::as_const(m_observerConnections))
        disconnect(connection);
    m_observerConnections.clear();
    // Set only when the filter was installed, so a player that never started has nothing to
    // remove.
    if (m_watchingInput) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        m_watchingInput = false;
    }

    m_fullScreen.dispose();
    m_disposed = true;

    m_heartbeatTimer.cancel();
    m_liveOsdTimer.cancel();
    m_controls.stop();
    m_recovery.stop();
    m_failures.stop();
    // Cut before the engine goes, so its last events do not reach a player that is half taken
    // apart.
    for (const auto& connection : std::as_const(m_engineConnections))
        disconnect(connection);
    m_engineConnections.clear();

    if (m_initialised && m_services.wakeLock)
        runDetached(m_services.reporter, QStringLiteral("wakelock_disable"), m_services.wakeLock->disable());
    // Sent while the engine is not yet disposed here, so a listener can still read the final
    // position. A player that was never initialised has no progress to tell.
    if (m_initialised)
        emit progressReportDue();

    // Disposed directly, without the awaited stop. If a teardown is already running, its task
    // holds the engine and disposes it.
    if (!m_teardownStarted && m_engine) {
        m_teardownStarted = true;
        m_engine->dispose();
    }
}

} // namespace ostrel
