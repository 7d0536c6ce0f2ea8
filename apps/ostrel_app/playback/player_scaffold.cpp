#include "playback/player_scaffold.h"

#include "core/app_error_reporter.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "playback/engine_options.h"
#include "playback/playback_failure.h"
#include "wake_lock/wake_lock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtGlobal>

namespace ostrel {
namespace {

using std::chrono::milliseconds;

constexpr const char* tag = "playerScaffold";
const QString userFacing = QStringLiteral("user_facing");

milliseconds toMillis(Micros value) { return std::chrono::duration_cast<milliseconds>(value); }

// Calls an asynchronous callback on a copy kept in the task's own frame: a callback written as a
// coroutine lambda keeps its captures in the callable, which must outlive the call.
template <typename F, typename... Args> QCoro::Task<void> callHeld(F callback, Args... args)
{
    co_await callback(std::move(args)...);
}

bool hasRealTrack(const QList<EngineTrack>& tracks)
{
    for (const EngineTrack& track : tracks)
        if (track.id != QLatin1String("no") && track.id != QLatin1String("auto"))
            return true;
    return false;
}

} // namespace

PlayerScaffoldState::PlayerScaffoldState(PlayerScaffoldConfig config, PlayerScaffoldServices services, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_services(std::move(services))
    , m_request(m_config.request)
    , m_hwdec(hwdecForDecoder(m_config.decoder))
{
}

PlayerScaffoldState::~PlayerScaffoldState() { disposePlayerScaffold(); }

void PlayerScaffoldState::rebuild()
{
    if (m_mounted)
        emit changed();
}

// Initialisation

void PlayerScaffoldState::initPlayerScaffold()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // Controls fade: shown on TV, where the TV controls layer decides instead.
    m_fadeTarget = m_config.isTv ? 1.0 : 0.0;
    m_fadeDuration = milliseconds(0);

    m_engine = std::shared_ptr<PlaybackEngine>(m_services.createEngine());
    if (!m_engine)
        throw EngineError(QStringLiteral("no media engine"), -1);
    connectEngine();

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
        m_observerConnections.append(
            connect(window, &PlayerWindow::fullScreenChanged, this, &PlayerScaffoldState::onWindowFullScreenChanged));
        m_observerConnections.append(connect(window, &PlayerWindow::focused, this, [this] {
            if (m_mounted && !m_config.isTv)
                showPlayerControls(PlayerControlsRevealReason::windowRefocus);
        }));
        m_observerConnections.append(
            connect(window, &PlayerWindow::lostFocus, this, [this] { hidePlayerControlsNow(); }));
        // Not awaited: a failure ends with the app's handler of detached work.
        runDetached(m_services.reporter, QStringLiteral("player_window_full_screen_setup"),
                    setUpWindowFullScreen(QPointer(this)));
    }
    setLiveFullScreenExitSignal(m_config.liveFullScreenExitSignal);
    if (m_config.openPickerOnStart) {
        // Once the screen's first frame had its turn on the event loop.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_mounted && m_request.isLive)
                    runDetached(m_services.reporter, QStringLiteral("player_open_picker_on_start"),
                                openLiveChannelPicker());
            },
            Qt::QueuedConnection);
    }
    m_heartbeatTimer = m_services.scheduler.periodic(heartbeatInterval, [this] {
        if (m_config.onHeartbeat)
            runDetached(m_services.reporter, QStringLiteral("playback_heartbeat"), callHeld(m_config.onHeartbeat));
    });
    runDetached(m_services.reporter, QStringLiteral("player_init_open_playback"), openPlayback());
}

void PlayerScaffoldState::connectEngine()
{
    PlaybackEngine* e = m_engine.get();
    m_engineConnections = {
        connect(e, &PlaybackEngine::errorOccurred, this,
                [this](const QString& text) {
                    if (!m_mounted)
                        return;
                    // A live stream has no end of its own: one cut short after it played ended
                    // like a completed one, and restarts with the back-off.
                    if (m_request.isLive && text.startsWith(PlaybackEngine::cutShortPrefix)) {
                        logLine(tag, QStringLiteral("live stream cut: %1").arg(text));
                        restartLiveStream();
                        return;
                    }
                    handlePlaybackError(text);
                }),
        connect(e, &PlaybackEngine::positionChanged, this, &PlayerScaffoldState::onEnginePosition),
        connect(e, &PlaybackEngine::tracksChanged, this, &PlayerScaffoldState::onEngineTracks),
        connect(e, &PlaybackEngine::selectedTracksChanged, this,
                [this] {
                    emit tracksReported();
                    rebuild();
                }),
        connect(e, &PlaybackEngine::playingChanged, this, &PlayerScaffoldState::onEnginePlaying),
        connect(e, &PlaybackEngine::durationChanged, this, &PlayerScaffoldState::onEngineDuration),
        connect(e, &PlaybackEngine::videoParamsChanged, this, &PlayerScaffoldState::onEngineVideoParams),
        connect(e, &PlaybackEngine::completedChanged, this, &PlayerScaffoldState::onEngineCompleted),
        connect(e, &PlaybackEngine::bufferingChanged, this, &PlayerScaffoldState::onEngineBuffering),
        connect(e, &PlaybackEngine::logMessage, this,
                [this](const QString& prefix, const QString&, const QString& text) { onEngineLog(prefix, text); }),
    };
}

// Opening

QCoro::Task<void> PlayerScaffoldState::openPlayback(bool atLiveEdge)
{
    QPointer<PlayerScaffoldState> self(this);
    if (!m_engine)
        co_return;
    logLine(tag, QStringLiteral("_openPlayback url=%1").arg(m_request.url));
    const quint64 generation = ++m_openGeneration;
    m_buffering = true;
    m_started = false;
    evaluatePlaying();
    armOpenWatchdog();
    m_liveRestartTimer.cancel();
    m_errorRetryTimer.cancel();
    m_liveStallWatchdog.cancel();
    m_behindLiveTimer.cancel();
    m_burstSkipTimer.cancel();
    m_stall.reset();
    m_behindLive = false;
    m_drift.restart(now());
    emit openStarted(atLiveEdge);
    releaseControlsPin();
    m_hdrLabel.reset();
    rebuild();
    try {
        co_await applyEngineOptions(self, generation, atLiveEdge);
        // A newer open took over while the options were set: its media is the one to play.
        if (!self || !m_mounted || generation != m_openGeneration)
            co_return;
        EngineMedia media{m_request.url, m_request.headers, std::nullopt};
        if (!m_request.isLive && m_request.startPosition)
            media.start = m_request.startPosition;
        std::shared_ptr<PlaybackEngine> engine = m_engine;
        co_await engine->open(std::move(media));
        if (!self || generation != m_openGeneration)
            co_return;
        m_opening = false;
        restartControlsAutoHide();
        emit mediaHanded();
        refreshLiveOsdSchedule();
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (!self)
            co_return;
        m_opening = false;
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
    if (!self || !self->m_engine->isLibmpv())
        co_return;
    std::shared_ptr<PlaybackEngine> engine = self->m_engine;
    const auto stale = [&] { return !self || !self->m_mounted || generation != self->m_openGeneration; };
    {
        QString name = QStringLiteral("hwdec");
        QString value = self->m_hwdec;
        try {
            co_await engine->setEngineProperty(std::move(name), std::move(value));
        } catch (...) {
            const QString text = errorText(std::current_exception());
            logLine(QString(), QStringLiteral("setProperty decoder failed: %1").arg(text));
        }
        if (stale())
            co_return;
    }
    struct Group {
        EngineProperties properties;
        QString failure;
    };
    QList<Group> groups;
    groups.append({videoOutputOptions(), QStringLiteral("setProperty video output options failed: %1")});
    groups.append({networkStreamOptions(self->m_request, atLiveEdge, self->m_services.cacheFolder),
                   QStringLiteral("setProperty live stream options failed: %1")});
    for (const Group& group : groups) {
        for (const auto& [key, text] : group.properties) {
            QString name = key;
            QString value = text;
            bool failed = false;
            try {
                co_await engine->setEngineProperty(std::move(name), std::move(value));
            } catch (...) {
                // An engine disposed under a newer open or the player's end is no failure to tell.
                if (!stale())
                    logLine(QString(), group.failure.arg(errorText(std::current_exception())));
                failed = true;
            }
            if (stale())
                co_return;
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
    if (p > Micros(0)) {
        clearAwaitingMedia();
        m_neverPlayedWatchdog.cancel();
        armAudioOnlyCheck();
        if (!m_started) {
            m_started = true;
            m_hasPlayed = true;
            evaluatePlaying();
        }
    }
    dismissErrorCardIfResumed(p);
    if (m_request.isLive) {
        if (const std::optional<Micros> rewind = m_drift.detect(p, now()))
            armReconnectBurstSkip(*rewind);
    }
    emit positionReported(p);
}

void PlayerScaffoldState::onEngineTracks()
{
    if (!m_mounted)
        return;
    const EngineTracks& tracks = m_engine->tracks();
    m_hasVideoTrack = hasRealTrack(tracks.video);
    m_hasAudioTrack = hasRealTrack(tracks.audio);
    if (*m_hasVideoTrack && m_audioOnly)
        m_audioOnly = false;
    emit tracksReported();
    rebuild();
}

void PlayerScaffoldState::onEnginePlaying(bool playing)
{
    if (!m_mounted)
        return;
    evaluatePlaying();
    if (m_request.isLive) {
        trackLiveStall(playing);
    } else if (!playing && m_config.onPausedAt) {
        const Micros duration = m_engine->duration();
        m_config.onPausedAt(m_request, m_engine->position(),
                            duration > Micros(0) ? std::optional<Micros>(duration) : std::nullopt);
    }
}

void PlayerScaffoldState::onEngineDuration()
{
    if (!m_mounted || m_request.isLive || m_engine->duration() <= Micros(0))
        return;
    clearAwaitingMedia();
    armNeverPlayedWatchdog();
}

void PlayerScaffoldState::onEngineVideoParams()
{
    if (!m_mounted)
        return;
    const EngineVideoParams& params = m_engine->videoParams();
    if (params.width > 0 && !m_request.isLive) {
        clearAwaitingMedia();
        armNeverPlayedWatchdog();
    }
    const std::optional<QString> label =
        hdrLabelFromTransfer(params.transfer.isEmpty() ? std::nullopt : std::optional<QStringView>(params.transfer));
    if (label != m_hdrLabel) {
        m_hdrLabel = label;
        rebuild();
    }
}

void PlayerScaffoldState::onEngineCompleted(bool completed)
{
    if (!completed || !m_mounted)
        return;
    if (m_request.isLive) {
        restartLiveStream();
        return;
    }
    const Micros duration = m_engine->duration();
    if (duration > Micros(0) && !m_opening)
        emit playbackCompleted(duration);
}

void PlayerScaffoldState::onEngineBuffering(bool buffering)
{
    if (!m_mounted)
        return;
    const bool was = m_buffering;
    m_buffering = buffering;
    rebuild();
    evaluatePlaying();
    syncControlsFade();
    armLiveStallWatchdog(buffering);
    if (was && !buffering) {
        if (m_restarting) {
            m_restarting = false;
            rebuild();
        }
        showPlayerControls(PlayerControlsRevealReason::pointerActivity);
    }
}

void PlayerScaffoldState::onEngineLog(const QString& prefix, const QString& text)
{
    const std::optional<int> status = httpStatusFromEngineLog(prefix, text);
    if (!status)
        return;
    m_lastHttpStatus = status;
    m_httpStatusByUrl.insert(m_request.url, *status);
}

void PlayerScaffoldState::evaluatePlaying()
{
    const bool playing = m_started && m_engine && m_engine->isPlaying() && !m_buffering && !m_errorCard;
    if (playing == m_lastPlaying)
        return;
    m_lastPlaying = playing;
    if (m_config.onPlayingChanged)
        m_config.onPlayingChanged(playing);
}

// Switching the current request

void PlayerScaffoldState::replaceCurrentRequest(const PlaybackRequest& request)
{
    m_request = request;
    rebuild();
}

void PlayerScaffoldState::installRequest(const PlaybackRequest& request)
{
    if (m_request.isLive && request.isLive && request.url != m_request.url)
        m_previousLiveRequest = m_request;
    m_request = request;
    m_errorCard.reset();
    // A new request starts with the decoder choice of the configuration again.
    m_softwareFallback = false;
    m_hwdec = hwdecForDecoder(m_config.decoder);
}

QCoro::Task<void> PlayerScaffoldState::switchPlayerRequest(PlaybackRequest request)
{
    if (!m_mounted)
        co_return;
    QPointer<PlayerScaffoldState> self(this);
    const bool otherSource = request.sourceId != m_request.sourceId;
    m_countdownTimer.cancel();
    m_countdownTimer = {};
    m_failedCandidateIds.clear();
    resetFailureState();
    installRequest(request);
    m_countdown.reset();
    m_liveOsdInfo.reset();
    rebuild();
    if (otherSource) {
        if (m_config.onRequestChanged)
            m_config.onRequestChanged(request);
    } else if (m_config.onRequestReplaced) {
        m_config.onRequestReplaced(request);
    }
    showPlayerControls(PlayerControlsRevealReason::pointerActivity);
    co_await openPlayback();
    if (self && m_mounted)
        emit requestSwitched();
}

QCoro::Task<void> PlayerScaffoldState::applyPickedChannel(QPointer<PlayerScaffoldState> self, PlaybackRequest request)
{
    if (!self || !self->m_mounted)
        co_return;
    co_await self->switchPlayerRequest(std::move(request));
    if (self && self->m_mounted && self->m_pickerOpen)
        self->pinControlsForOverlay();
}

QCoro::Task<void> PlayerScaffoldState::openLiveChannelPicker()
{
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
    if (!answer) {
        releaseControlsPin();
        m_pickerOpen = false;
        co_return;
    }
    co_await switchPlayerRequest(*answer);
    if (self)
        m_pickerOpen = false;
}

QCoro::Task<void> PlayerScaffoldState::stepLiveChannel(int offset)
{
    if (!m_request.isLive || m_zapInFlight)
        co_return;
    QPointer<PlayerScaffoldState> self(this);
    m_zapInFlight = true;
    try {
        if (m_config.channelStep) {
            PlaybackRequest current = m_request;
            auto step = m_config.channelStep;
            const std::optional<PlaybackRequest> answer = co_await step(std::move(current), offset);
            if (answer && self && m_mounted)
                co_await switchPlayerRequest(*answer);
        }
    } catch (...) {
    }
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
        PlaybackRequest previous = *m_previousLiveRequest;
        co_await switchPlayerRequest(std::move(previous));
    } catch (...) {
        if (self)
            m_zapInFlight = false;
        throw;
    }
    if (self)
        m_zapInFlight = false;
}

QCoro::Task<void> PlayerScaffoldState::zapToChannelNumber(int number)
{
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

// Failures

void PlayerScaffoldState::handlePlaybackError(const QString& text)
{
    m_openWatchdog.cancel();
    clearAwaitingMedia();
    logLine(tag, QStringLiteral("_handlePlaybackError: %1").arg(text));
    m_neverPlayedWatchdog.cancel();
    // A decoder that failed with hardware decoding gets one more open in software.
    if (!m_softwareFallback && m_hwdec != QLatin1String("no") && m_engine && m_engine->isLibmpv() &&
        classifyPlaybackFailure(text) == PlaybackFailureKind::unsupportedFormat && isDecoderFailure(text)) {
        m_softwareFallback = true;
        m_hwdec = QStringLiteral("no");
        logLine(tag, QStringLiteral("decoder failed, opening again with software decoding"));
        runDetached(m_services.reporter, QStringLiteral("player_software_decoding"), openPlayback());
        return;
    }
    std::optional<int> status = m_lastHttpStatus;
    if (!status) {
        if (const auto it = m_httpStatusByUrl.constFind(m_request.url); it != m_httpStatusByUrl.constEnd())
            status = *it;
    }
    m_failureKind = classifyPlaybackFailure(status ? text + QStringLiteral(" (HTTP error %1)").arg(*status) : text);
    if (!status && isBareOpenFailure(text))
        scheduleStreamProbe(m_request, text);
    if (m_request.isLive || m_failureKind == PlaybackFailureKind::unknown)
        scheduleErrorRetry(text);
    else
        failOverOrShowError();
}

void PlayerScaffoldState::scheduleStreamProbe(const PlaybackRequest& request, const QString& text)
{
    if (m_probedUrls.contains(request.url))
        return;
    m_probedUrls.insert(request.url);
    if (!m_services.probe)
        return;
    m_probesInFlight.insert(request.url);
    runDetached(m_services.reporter, QStringLiteral("player_stream_probe"),
                runStreamProbe(QPointer(this), request.url, request.headers, text, m_failureGeneration));
}

QCoro::Task<void> PlayerScaffoldState::runStreamProbe(QPointer<PlayerScaffoldState> self, QString url,
                                                      PlaybackHeaders headers, QString text, quint64 failureGeneration)
{
    std::optional<int> status;
    try {
        StreamProbe probe = self->m_services.probe;
        status = co_await probe(url, headers, self->m_config.probeTimeout);
    } catch (...) {
        status.reset();
    }
    if (!self)
        co_return;
    self->m_probesInFlight.remove(url);
    if (self->m_mounted && failureGeneration == self->m_failureGeneration && status) {
        self->m_httpStatusByUrl.insert(url, *status);
        const PlaybackFailureKind kind =
            classifyPlaybackFailure(text + QStringLiteral(" (HTTP error %1)").arg(*status));
        if (url == self->m_request.url && kind != self->m_failureKind) {
            self->m_failureKind = kind;
            self->rebuild();
        }
    }
    self->runDeferredReportsWhenIdle();
}

void PlayerScaffoldState::runDeferredReportsWhenIdle()
{
    if (!m_probesInFlight.isEmpty())
        return;
    const QList<std::function<void()>> reports = std::move(m_deferredReports);
    m_deferredReports.clear();
    for (const auto& report : reports)
        report();
}

void PlayerScaffoldState::scheduleErrorRetry(const QString& text)
{
    if (m_errorRetryTimer.isActive())
        return;
    const Micros position = m_engine ? m_engine->position() : Micros(0);
    m_errorRetryTimer = m_services.scheduler.singleShot(errorRetryDelay, [this, text, position] {
        m_errorRetryTimer = {};
        if (!m_mounted || m_errorCard)
            return;
        if (m_engine->position() != position && m_engine->isPlaying()) {
            logLine(tag, QStringLiteral("transient playback error ignored (playback still progressing): %1").arg(text));
            return;
        }
        failOverOrShowError();
    });
}

void PlayerScaffoldState::failOverOrShowError()
{
    if (m_request.candidateId)
        m_failedCandidateIds.insert(*m_request.candidateId);
    if (m_alternativesAllowed && m_config.failoverResolver && !m_failoverInProgress)
        runDetached(m_services.reporter, QStringLiteral("player_failover"),
                    failOverToAlternativeSource(QPointer(this)));
    else
        showPlaybackErrorCard();
}

QCoro::Task<void> PlayerScaffoldState::failOverToAlternativeSource(QPointer<PlayerScaffoldState> self)
{
    self->m_failoverInProgress = true;
    self->m_errorCard.reset();
    self->rebuild();
    std::optional<PlaybackRequest> answer;
    try {
        PlaybackRequest current = self->m_request;
        const Micros position = self->resumePosition();
        QSet<QString> failed = self->m_failedCandidateIds;
        auto resolver = self->m_config.failoverResolver;
        answer = co_await resolver(std::move(current), position, std::move(failed));
    } catch (...) {
        // A resolver that fails found nothing.
        if (self)
            logLine(tag, QStringLiteral("failover failed: %1").arg(errorText(std::current_exception())));
        answer.reset();
    }
    if (!self || !self->m_mounted)
        co_return;
    if (!answer) {
        self->m_failoverInProgress = false;
        self->showPlaybackErrorCard();
        co_return;
    }
    // The failed candidates and the failure state stay: the next failover skips them all.
    self->installRequest(*answer);
    self->rebuild();
    self->m_failoverInProgress = false;
    co_await self->openPlayback();
}

void PlayerScaffoldState::showPlaybackErrorCard()
{
    reportPlaybackFailureOnce();
    pinControlsForOverlay();
    m_errorCardPosition = m_engine ? m_engine->position() : Micros(0);
    m_errorCard = userFacing;
    rebuild();
    evaluatePlaying();
    startAutoSwitchCountdown();
}

void PlayerScaffoldState::reportPlaybackFailureOnce()
{
    if (m_hasPlayed || m_failureReported)
        return;
    m_failureReported = true;
    const PlaybackRequest request = m_request;
    const quint64 generation = m_failureGeneration;
    const PlaybackFailureKind kind = m_failureKind;
    auto report = [this, request, generation, kind] {
        if (!m_config.onPlaybackFailed)
            return;
        m_config.onPlaybackFailed(request, generation == m_failureGeneration ? m_failureKind : kind);
    };
    if (m_probesInFlight.isEmpty()) {
        report();
        return;
    }
    m_deferredReports.append([this, report] {
        if (m_mounted)
            report();
    });
}

void PlayerScaffoldState::startAutoSwitchCountdown()
{
    m_countdownTimer.cancel();
    if (!m_alternativesAllowed || !m_config.switchSourceResolver)
        return;
    m_countdown = 5;
    rebuild();
    m_countdownTimer = m_services.scheduler.periodic(milliseconds(1000), [this] {
        if (!m_mounted) {
            m_countdownTimer.cancel();
            return;
        }
        const int a = m_countdown.value_or(0);
        if (a == 1 || a - 1 < 0) {
            m_countdownTimer.cancel();
            m_countdownTimer = {};
            m_countdown.reset();
            rebuild();
            runDetached(m_services.reporter, QStringLiteral("player_auto_switch_source"), switchSource());
            return;
        }
        m_countdown = a - 1;
        rebuild();
    });
}

QCoro::Task<void> PlayerScaffoldState::switchSource()
{
    if (!m_alternativesAllowed || !m_config.switchSourceResolver)
        co_return;
    QPointer<PlayerScaffoldState> self(this);
    PlaybackRequest current = m_request;
    const Micros position = resumePosition();
    auto resolver = m_config.switchSourceResolver;
    const std::optional<PlaybackRequest> answer = co_await resolver(std::move(current), position);
    if (!answer || !self || !m_mounted)
        co_return;
    m_countdownTimer.cancel();
    m_countdownTimer = {};
    releaseControlsPin();
    m_failedCandidateIds.clear();
    resetFailureState();
    installRequest(*answer);
    m_countdown.reset();
    rebuild();
    if (m_config.onRequestChanged)
        m_config.onRequestChanged(*answer);
    co_await openPlayback();
}

void PlayerScaffoldState::retry()
{
    if (!m_mounted)
        return;
    m_countdownTimer.cancel();
    m_countdown.reset();
    resetFailureState();
    m_errorCard.reset();
    releaseControlsPin();
    rebuild();
    runDetached(m_services.reporter, QStringLiteral("player_retry"), openPlayback());
}

void PlayerScaffoldState::resetFailureState()
{
    m_hasPlayed = false;
    m_failureReported = false;
    m_failureKind = PlaybackFailureKind::unknown;
    ++m_failureGeneration;
    m_httpStatusByUrl.clear();
    m_probedUrls.clear();
}

Micros PlayerScaffoldState::resumePosition() const
{
    if (m_engine && m_engine->position() > Micros(0))
        return m_engine->position();
    if (m_request.startPosition)
        return *m_request.startPosition;
    return Micros(0);
}

// Watchdogs

void PlayerScaffoldState::armOpenWatchdog()
{
    m_openWatchdog.cancel();
    m_neverPlayedWatchdog.cancel();
    m_lastHttpStatus.reset();
    m_audioOnlyTimer.cancel();
    m_audioOnlyArmed = false;
    m_hasVideoTrack.reset();
    m_hasAudioTrack.reset();
    if (m_mounted && (!m_awaitingMedia || m_audioOnly)) {
        m_awaitingMedia = true;
        m_audioOnly = false;
        rebuild();
    }
    m_openWatchdog = m_services.scheduler.singleShot(openWatchdogDelay, [this] {
        m_openWatchdog = {};
        if (!m_mounted || m_errorCard)
            return;
        m_awaitingMedia = false;
        if (m_engine->position() <= Micros(0)) {
            logLine(tag, QStringLiteral("open produced nothing for 30s — treating as unreachable"));
            handlePlaybackError(QStringLiteral("Stream open timed out after 30s (no data from the origin)"));
        }
    });
}

void PlayerScaffoldState::clearAwaitingMedia()
{
    m_openWatchdog.cancel();
    if (m_awaitingMedia && m_mounted) {
        m_awaitingMedia = false;
        rebuild();
    } else {
        m_awaitingMedia = false;
    }
}

void PlayerScaffoldState::armNeverPlayedWatchdog()
{
    if (m_request.isLive || m_neverPlayedWatchdog.isActive() || m_engine->position() > Micros(0))
        return;
    m_neverPlayedWatchdog = m_services.scheduler.singleShot(neverPlayedDelay, [this] {
        m_neverPlayedWatchdog = {};
        if (!m_mounted || m_errorCard)
            return;
        if (m_engine->position() <= Micros(0)) {
            logLine(tag, QStringLiteral("media opened but never played in 45s"));
            handlePlaybackError(
                QStringLiteral("Playback never started: the media opened but produced no frame in 45s"));
        }
    });
}

void PlayerScaffoldState::armAudioOnlyCheck()
{
    if (m_audioOnly || m_audioOnlyArmed)
        return;
    m_audioOnlyArmed = true;
    m_audioOnlyTimer = m_services.scheduler.singleShot(audioOnlyDelay, [this] {
        m_audioOnlyTimer = {};
        if (!m_mounted || m_errorCard)
            return;
        if (m_hasVideoTrack != std::optional<bool>(false) || m_hasAudioTrack != std::optional<bool>(true))
            return;
        logLine(tag, QStringLiteral("media advertises no video track — labelling audio-only"));
        m_audioOnly = true;
        rebuild();
    });
}

void PlayerScaffoldState::armLiveStallWatchdog(bool buffering)
{
    m_liveStallWatchdog.cancel();
    m_liveStallWatchdog = {};
    if (!buffering || !m_request.isLive)
        return;
    const Micros noted = m_engine->bufferEnd();
    m_liveStallWatchdog = m_services.scheduler.singleShot(liveStallDelay, [this, noted] {
        if (!m_mounted || !m_request.isLive || !m_buffering || m_errorCard)
            return;
        const Micros current = m_engine->bufferEnd();
        if (noted < current) {
            logLine(
                tag,
                QStringLiteral("live stream slow but still filling (buffer %1), waiting").arg(durationText(current)));
            armLiveStallWatchdog(true);
            return;
        }
        logLine(tag, QStringLiteral("live stream stalled for 25s, forcing restart"));
        restartLiveStream();
    });
}

void PlayerScaffoldState::restartLiveStream()
{
    if (!m_request.isLive || m_errorCard || m_failoverInProgress)
        return;
    const std::optional<Micros> delay = m_restartLimiter.nextDelay(now());
    if (!delay) {
        if (m_request.candidateId)
            m_failedCandidateIds.insert(*m_request.candidateId);
        if (m_alternativesAllowed && m_config.failoverResolver)
            runDetached(m_services.reporter, QStringLiteral("player_failover"),
                        failOverToAlternativeSource(QPointer(this)));
        else
            showPlaybackErrorCard();
        return;
    }
    logLine(tag, QStringLiteral("live stream ended, restarting in %1").arg(durationText(*delay)));
    if (m_mounted && !(m_buffering && m_restarting)) {
        m_buffering = true;
        m_restarting = true;
        rebuild();
        syncControlsFade();
    }
    m_liveRestartTimer.cancel();
    m_liveRestartTimer = m_services.scheduler.singleShot(toMillis(*delay), [this] {
        m_liveRestartTimer = {};
        if (m_mounted && m_request.isLive)
            runDetached(m_services.reporter, QStringLiteral("live_stream_restart"), openPlayback(true));
    });
}

void PlayerScaffoldState::trackLiveStall(bool playing)
{
    if (!m_request.isLive)
        return;
    m_behindLiveTimer.cancel();
    m_stall.playingChanged(playing, now());
    if (playing) {
        updateBehindLive();
        return;
    }
    const Micros total = m_stall.total(now());
    if (total > LiveStallAccounting::threshold - Micros(1)) {
        updateBehindLive();
        return;
    }
    const Micros wait = Micros(15'100'000) - total;
    m_behindLiveTimer =
        m_services.scheduler.singleShot(std::chrono::ceil<milliseconds>(wait), [this] { updateBehindLive(); });
}

void PlayerScaffoldState::updateBehindLive()
{
    if (!m_mounted)
        return;
    const bool behind = m_request.isLive && m_stall.isBehind(now());
    if (behind != m_behindLive) {
        m_behindLive = behind;
        rebuild();
    }
}

void PlayerScaffoldState::armReconnectBurstSkip(Micros rewind)
{
    logLine(tag, QStringLiteral("live position rewound %1ms (server reconnect burst) — arming skip")
                     .arg(toMillis(rewind).count()));
    m_burstSkipTimer.cancel();
    m_burstSkipTimer = m_services.scheduler.singleShot(burstSkipDelay, [this, rewind] {
        m_burstSkipTimer = {};
        runDetached(m_services.reporter, QStringLiteral("live_rewind_skip"),
                    skipReconnectBurst(QPointer(this), rewind));
    });
}

QCoro::Task<void> PlayerScaffoldState::skipReconnectBurst(QPointer<PlayerScaffoldState> self, Micros rewind)
{
    if (!self || !self->m_mounted || !self->m_request.isLive)
        co_return;
    std::shared_ptr<PlaybackEngine> engine = self->m_engine;
    const Micros p0 = engine->position();
    const Micros b = engine->bufferEnd();
    const Micros lead = b - p0;
    constexpr Micros kept{12'000'000};
    if (lead > Micros(15'000'000)) {
        const Micros target = b - kept;
        const Micros skip = lead - kept;
        logLine(
            tag,
            QStringLiteral("skipping reconnect burst: +%1ms, keeping %2s of lead").arg(toMillis(skip).count()).arg(12));
        const quint64 generation = self->m_openGeneration;
        bool failed = false;
        try {
            co_await engine->seek(target);
            if (!self)
                co_return;
            co_await self->m_services.scheduler.sleep(burstSettleDelay);
        } catch (...) {
            if (!self)
                co_return;
            logLine(tag, QStringLiteral("burst skip seek failed: %1").arg(errorText(std::current_exception())));
            failed = true;
        }
        if (!failed) {
            if (!self || !self->m_mounted || !self->m_request.isLive || generation != self->m_openGeneration)
                co_return;
            if (engine->position() >= p0 + Micros(skip.count() / 2)) {
                logLine(tag, QStringLiteral("burst skip landed"));
                co_return;
            }
            logLine(tag, QStringLiteral("burst skip did not take (position still %1ms) — counting drift instead")
                             .arg(toMillis(engine->position()).count()));
        }
    }
    self->m_stall.addDrift(rewind);
    self->updateBehindLive();
}

void PlayerScaffoldState::dismissErrorCardIfResumed(Micros position)
{
    if (!m_errorCard || !m_errorCardPosition || *m_errorCardPosition >= position || !m_engine->isPlaying())
        return;
    logLine(tag, QStringLiteral("playback resumed under the error card, dismissing it"));
    m_countdownTimer.cancel();
    m_countdownTimer = {};
    m_errorCardPosition.reset();
    releaseControlsPin();
    m_errorCard.reset();
    m_countdown.reset();
    rebuild();
    evaluatePlaying();
}

QCoro::Task<void> PlayerScaffoldState::jumpToLiveEdge()
{
    if (!m_request.isLive)
        co_return;
    logLine(tag, QStringLiteral("catching up to the live edge"));
    co_await openPlayback(true);
}

void PlayerScaffoldState::refreshLiveOsdSchedule()
{
    m_liveOsdTimer.cancel();
    m_liveOsdTimer = {};
    if (m_request.isLive) {
        m_liveOsdTimer = m_services.scheduler.periodic(liveOsdRefreshInterval, [this] {
            runDetached(m_services.reporter, QStringLiteral("live_osd_refresh"), refreshLiveOsd(QPointer(this)));
        });
        runDetached(m_services.reporter, QStringLiteral("live_osd_refresh"), refreshLiveOsd(QPointer(this)));
    } else if (m_liveOsdInfo && m_mounted) {
        m_liveOsdInfo.reset();
        rebuild();
    }
}

QCoro::Task<void> PlayerScaffoldState::refreshLiveOsd(QPointer<PlayerScaffoldState> self)
{
    if (!self || !self->m_request.isLive || !self->m_config.liveOsdInfoLoader)
        co_return;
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
    self->m_liveOsdInfo = info;
    self->rebuild();
}

// Controls visibility

void PlayerScaffoldState::showPlayerControls(PlayerControlsRevealReason reason)
{
    const bool wasForceHidden = m_forceHidden;
    m_forceHidden = false;
    const bool changed = m_controls.applyReveal(reason);
    if (m_mounted && (changed || wasForceHidden))
        rebuild();
    syncControlsFade();
    restartControlsAutoHide();
}

void PlayerScaffoldState::hidePlayerControlsNow()
{
    m_autoHideTimer.cancel();
    if (m_forceHidden)
        return;
    m_forceHidden = true;
    if (!m_mounted)
        return;
    rebuild();
    syncControlsFade();
}

void PlayerScaffoldState::restartControlsAutoHide()
{
    m_autoHideTimer.cancel();
    m_autoHideTimer = {};
    if (m_controls.isHidden() || m_controls.isPinned())
        return;
    const milliseconds delay = m_config.isTv ? milliseconds(5000) : milliseconds(3000);
    m_autoHideTimer = m_services.scheduler.singleShot(delay, [this] {
        m_autoHideTimer = {};
        // The pointer leaving the controls starts the wait again.
        if (!m_mounted || m_pointerOnControls)
            return;
        if (m_controls.hide()) {
            rebuild();
            syncControlsFade();
        }
    });
}

void PlayerScaffoldState::setPointerOnControls(bool on)
{
    if (on == m_pointerOnControls)
        return;
    m_pointerOnControls = on;
    if (!on)
        restartControlsAutoHide();
}

void PlayerScaffoldState::pinControlsForOverlay()
{
    const bool changed = m_controls.pin();
    m_autoHideTimer.cancel();
    if (changed && m_mounted)
        rebuild();
    syncControlsFade();
}

void PlayerScaffoldState::releaseControlsPin()
{
    if (m_controls.release() && m_mounted)
        rebuild();
    syncControlsFade();
    restartControlsAutoHide();
}

void PlayerScaffoldState::syncControlsFade()
{
    if (m_config.isTv || !m_mounted)
        return;
    const bool fadeOut = !controlsVisible() || (m_buffering && !m_request.isLive);
    const qreal target = fadeOut ? 0.0 : 1.0;
    const milliseconds duration = fadeOut ? controlsFadeOutDuration : controlsFadeInDuration;
    if (target == m_fadeTarget && duration == m_fadeDuration)
        return;
    m_fadeTarget = target;
    m_fadeDuration = duration;
    emit controlsFadeChanged();
}

// Window full screen

QCoro::Task<void> PlayerScaffoldState::setUpWindowFullScreen(QPointer<PlayerScaffoldState> self)
{
    PlayerWindow* window = self->m_services.window;
    const bool full = co_await window->isFullScreen();
    if (!self || self->m_disposed)
        co_return;
    if (!full)
        self->m_services.fullScreenMark.set = false;
    self->m_playerHoldsFullScreen = full && self->m_services.fullScreenMark.set;
    self->m_windowInFullScreen = full;
    if (self->m_config.embedded && self->m_config.onLiveFullScreenChanged)
        self->m_config.onLiveFullScreenChanged(self->m_playerHoldsFullScreen);
    if (self->m_mounted) {
        self->m_playerFullScreen = self->m_playerHoldsFullScreen;
        self->rebuild();
    }
}

QCoro::Task<void> PlayerScaffoldState::enterPlayerFullScreen()
{
    QPointer<PlayerScaffoldState> self(this);
    if (!m_playerHoldsFullScreen && m_services.window) {
        PlayerWindow* window = m_services.window;
        const bool full = co_await window->isFullScreen();
        if (!self)
            co_return;
        if (!full) {
            m_services.fullScreenMark.set = true;
            co_await window->setFullScreen(true);
            if (!self)
                co_return;
        }
        m_playerHoldsFullScreen = true;
        m_windowInFullScreen = true;
    }
    if (m_config.embedded && m_config.onLiveFullScreenChanged)
        m_config.onLiveFullScreenChanged(true);
    if (m_mounted) {
        m_playerFullScreen = true;
        rebuild();
    }
}

QCoro::Task<void> PlayerScaffoldState::exitPlayerFullScreen()
{
    QPointer<PlayerScaffoldState> self(this);
    if (m_playerHoldsFullScreen && m_services.window) {
        const bool markWasSet = m_services.fullScreenMark.set;
        co_await leaveFullScreenOnPlayerClose(m_services.fullScreenMark, *m_services.window);
        if (!self)
            co_return;
        m_playerHoldsFullScreen = false;
        m_windowInFullScreen = m_windowInFullScreen && !markWasSet;
    }
    if (m_config.embedded && m_config.onLiveFullScreenChanged)
        m_config.onLiveFullScreenChanged(false);
    if (m_mounted) {
        m_playerFullScreen = false;
        rebuild();
    }
}

QCoro::Task<void> PlayerScaffoldState::togglePlayerFullScreen()
{
    if (m_playerFullScreen)
        co_await exitPlayerFullScreen();
    else
        co_await enterPlayerFullScreen();
}

void PlayerScaffoldState::onWindowFullScreenChanged(bool fullScreen)
{
    if (m_disposed)
        return;
    if (!fullScreen)
        m_services.fullScreenMark.set = false;
    const bool holds = m_playerHoldsFullScreen ? fullScreen : false;
    const bool holdsChanged = holds != m_playerHoldsFullScreen;
    const bool windowChanged = fullScreen != m_windowInFullScreen;
    m_playerHoldsFullScreen = holds;
    m_windowInFullScreen = fullScreen;
    if (!holdsChanged && !windowChanged)
        return;
    if (holdsChanged && m_config.embedded && m_config.onLiveFullScreenChanged)
        m_config.onLiveFullScreenChanged(holds);
    if (m_mounted) {
        m_playerFullScreen = holds;
        rebuild();
    }
}

QCoro::Task<void> PlayerScaffoldState::exitFullScreenAtDisposal(QPointer<PlayerScaffoldState>, PlayerWindow* window,
                                                                PlayerFullScreenMark* mark, bool held, bool embedded)
{
    // Runs after the state is gone: it keeps only the window and the mark.
    if (held && !embedded && window)
        co_await leaveFullScreenOnPlayerClose(*mark, *window);
}

// Lifecycle

void PlayerScaffoldState::handlePlayerLifecycle(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed:
        if (m_mounted && !m_config.isTv)
            showPlayerControls(PlayerControlsRevealReason::windowRefocus);
        if (m_config.onBackgroundChanged)
            m_config.onBackgroundChanged(false);
        break;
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
        m_tornDown = true;
        rebuild();
        tearDownPlayer();
        break;
    }
}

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

void PlayerScaffoldState::setLiveFullScreenExitSignal(PlayerNotice* signal)
{
    if (signal == m_exitSignal && (signal == nullptr || m_exitSignalConnection))
        return;
    disconnect(m_exitSignalConnection);
    m_exitSignalConnection = {};
    m_exitSignal = signal;
    if (signal && !m_disposed)
        m_exitSignalConnection = connect(signal, &PlayerNotice::notified, this, [this] {
            runDetached(m_services.reporter, QStringLiteral("player_live_exit_fullscreen"), exitPlayerFullScreen());
        });
}

void PlayerScaffoldState::tearDownPlayer()
{
    if (m_teardownStarted || !m_engine)
        return;
    m_teardownStarted = true;
    runDetached(m_services.reporter, QStringLiteral("player_teardown"), tearDownEngine(m_engine));
}

QCoro::Task<void> PlayerScaffoldState::tearDownEngine(std::shared_ptr<PlaybackEngine> engine)
{
    try {
        co_await engine->stop();
    } catch (...) {
        // Stopping is a courtesy; disposing is what frees the engine.
    }
    engine->dispose();
}

void PlayerScaffoldState::deactivate()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    rebuild();
}

void PlayerScaffoldState::disposePlayerScaffold()
{
    if (m_disposed)
        return;
    m_tornDown = true;
    logLine(tag, QStringLiteral("dispose() title=%1").arg(m_request.title));
    m_mounted = false;
    for (const auto& connection : std::as_const(m_observerConnections))
        disconnect(connection);
    m_observerConnections.clear();
    disconnect(m_exitSignalConnection);
    m_exitSignalConnection = {};
    if (m_watchingInput) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        m_watchingInput = false;
    }

    const bool held = m_playerHoldsFullScreen;
    m_disposed = true;
    m_playerHoldsFullScreen = false;
    if (m_services.window)
        runDetached(m_services.reporter, QStringLiteral("player_dispose_exit_fullscreen"),
                    exitFullScreenAtDisposal(QPointer(this), m_services.window, &m_services.fullScreenMark, held,
                                             m_config.embedded));

    for (TimerHandle* timer : {&m_heartbeatTimer, &m_autoHideTimer, &m_openWatchdog, &m_neverPlayedWatchdog,
                               &m_audioOnlyTimer, &m_liveStallWatchdog, &m_liveRestartTimer, &m_errorRetryTimer,
                               &m_behindLiveTimer, &m_burstSkipTimer, &m_countdownTimer, &m_liveOsdTimer})
        timer->cancel();
    for (const auto& connection : std::as_const(m_engineConnections))
        disconnect(connection);
    m_engineConnections.clear();

    if (m_initialised && m_services.wakeLock)
        runDetached(m_services.reporter, QStringLiteral("wakelock_disable"), m_services.wakeLock->disable());
    if (m_initialised)
        emit progressReportDue();

    if (!m_teardownStarted && m_engine) {
        m_teardownStarted = true;
        m_engine->dispose();
    }
}

} // namespace ostrel
