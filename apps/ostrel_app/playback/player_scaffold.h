#pragma once

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "lifecycle/app_lifecycle.h"
#include "model/live_osd_info.h"
#include "model/playback_request.h"
#include "playback/engine/playback_engine.h"
#include "playback/live_recovery.h"
#include "playback/playback_enums.h"
#include "playback/player_controls_visibility.h"
#include "playback/player_progress_reports.h"
#include "playback/player_up_next.h"
#include "playback/player_window.h"
#include "playback/stream_probe.h"
#include "settings/settings_enums.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class WakeLock;

// A notification without a value: the live screen asks the player it embeds to leave the full
// screen through one.
class PlayerNotice : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    void notify() { emit notified(); }

signals:
    void notified();
};

#ifndef Q_MOC_RUN
// What the launcher connects a player to. Callbacks run on the UI thread; an absent callback is
// a feature the surface does not offer.
struct PlayerScaffoldConfig {
    using OptionalRequest = std::optional<PlaybackRequest>;
    using SourceResolver = std::function<QCoro::Task<OptionalRequest>(PlaybackRequest, Micros position)>;
    using FailoverResolver =
        std::function<QCoro::Task<OptionalRequest>(PlaybackRequest, Micros position, QSet<QString> failedCandidateIds)>;
    using ChannelResolver = std::function<QCoro::Task<OptionalRequest>(PlaybackRequest, int)>;

    PlaybackRequest request;
    QString uiLanguage = QStringLiteral("en");
    std::function<void()> onClose;
    // Every 10 s while the player exists (the lease heartbeat).
    std::function<QCoro::Task<void>()> onHeartbeat;
    // Each time an on-demand playback stops playing; the duration is none while it is zero.
    std::function<void(const PlaybackRequest&, Micros position, std::optional<Micros> duration)> onPausedAt;
    std::function<void(bool playing)> onPlayingChanged;
    // At most once per request, never after the media played.
    std::function<void(const PlaybackRequest&, PlaybackFailureKind)> onPlaybackFailed;
    std::chrono::milliseconds probeTimeout{4000};
    std::function<void(bool background)> onBackgroundChanged;
    bool isTv = false;
    std::optional<QString> preferredAudioLanguage;
    ForceDecoder decoder = ForceDecoder::auto_;
    SourceResolver switchSourceResolver;
    FailoverResolver failoverResolver;
    // The request was replaced by one of another source, or of the same source.
    std::function<void(const PlaybackRequest&)> onRequestChanged;
    std::function<void(const PlaybackRequest&)> onRequestReplaced;
    ChannelResolver channelStep;
    ChannelResolver channelByNumber;
    // The in-player channel picker: answers the chosen channel's request, or none. A channel it
    // hands to `applyNow` while it stays open plays at once.
    std::function<QCoro::Task<OptionalRequest>(PlaybackRequest,
                                               std::function<QCoro::Task<void>(PlaybackRequest)> applyNow)>
        channelPicker;
    std::function<QCoro::Task<LiveOsdInfo>(PlaybackRequest)> liveOsdInfoLoader;
    // Present only when embedded: whether the player holds the window's full screen.
    std::function<void(bool)> onLiveFullScreenChanged;
    // Present only when embedded: each notice makes the player leave the full screen.
    QPointer<PlayerNotice> liveFullScreenExitSignal;
    bool openPickerOnStart = false;
    bool embedded = false;
    bool autoplayNext = true;
    // The episode moves and look-ups of series; the up-next card takes its autoplay from
    // `autoplayNext`.
    PlayerEpisodeConfig episodes;
    // Where the watch progress of on-demand media goes.
    PlayerProgressCallback onProgress;
    // The display mode the player starts in; a mode the viewer picks is handed back to be kept.
    DefaultVideoFit defaultVideoFit = DefaultVideoFit::fit;
    std::function<void(DefaultVideoFit)> onVideoFitChanged;
};
#endif

// What a player runs on; everything but the clock, the scheduler, the engine factory and the
// mark may be absent (no window: no full screen; no wake lock: the screen may sleep).
struct PlayerScaffoldServices {
    Clock& clock;
    Scheduler& scheduler;
    // Where the failures of work the player does not wait for go.
    AppErrorReporter& reporter;
    std::function<std::unique_ptr<PlaybackEngine>()> createEngine;
    PlayerFullScreenMark& fullScreenMark;
    PlayerWindow* window = nullptr;
    WakeLock* wakeLock = nullptr;
    AppLifecycle* lifecycle = nullptr;
#ifndef Q_MOC_RUN
    StreamProbe probe{};
#endif
    // Per-user cache folder for the engine's on-disk cache of on-demand media.
    QString cacheFolder{};
};

// The state behind every player surface: one engine player and one current request. Opens the
// request with the engine's options, reacts to the engine's events, watches the open, classifies
// failures and recovers (retry, failover, automatic source switch, live restarts with a
// back-off, burst skips), and keeps the controls' visibility. The screen draws what it holds;
// `changed` asks it to draw again.
class PlayerScaffoldState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY changed)
    Q_PROPERTY(bool awaitingMedia READ isAwaitingMedia NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool restarting READ isRestarting NOTIFY changed)
    Q_PROPERTY(bool behindLive READ isBehindLive NOTIFY changed)
    Q_PROPERTY(bool errorShown READ isErrorShown NOTIFY changed)
    Q_PROPERTY(int failureKindIndex READ failureKindIndex NOTIFY changed)
    Q_PROPERTY(int autoSwitchCountdown READ autoSwitchCountdownValue NOTIFY changed)
    Q_PROPERTY(bool audioOnly READ isAudioOnly NOTIFY changed)
    Q_PROPERTY(QString hdrLabel READ hdrLabelText NOTIFY changed)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed)
    Q_PROPERTY(qreal controlsOpacityTarget READ controlsOpacityTarget NOTIFY controlsFadeChanged)
    Q_PROPERTY(int controlsFadeDuration READ controlsFadeDuration NOTIFY controlsFadeChanged)
    Q_PROPERTY(bool playerFullScreen READ isPlayerFullScreen NOTIFY changed)
    Q_PROPERTY(bool tornDown READ isTornDown NOTIFY changed)
    Q_PROPERTY(bool live READ isLive NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // For the video item (its engine); null before initialisation.
    Q_PROPERTY(QObject* engine READ engineObject NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds heartbeatInterval{10'000};
    static constexpr std::chrono::milliseconds openWatchdogDelay{30'000};
    static constexpr std::chrono::milliseconds neverPlayedDelay{45'000};
    static constexpr std::chrono::milliseconds liveStallDelay{25'000};
    static constexpr std::chrono::milliseconds audioOnlyDelay{3'000};
    static constexpr std::chrono::milliseconds errorRetryDelay{4'000};
    static constexpr std::chrono::milliseconds burstSkipDelay{1'500};
    static constexpr std::chrono::milliseconds burstSettleDelay{600};
    static constexpr std::chrono::milliseconds liveOsdRefreshInterval{60'000};
    static constexpr std::chrono::milliseconds controlsFadeInDuration{180};
    static constexpr std::chrono::milliseconds controlsFadeOutDuration{240};

#ifndef Q_MOC_RUN
    PlayerScaffoldState(PlayerScaffoldConfig config, PlayerScaffoldServices services, QObject* parent = nullptr);
#endif
    ~PlayerScaffoldState() override;

    // Once, after construction: creates the engine player, starts the heartbeat, the wake lock,
    // the observers and the first open. Throws when the engine cannot start.
    void initPlayerScaffold();
    // Removal from the screen's tree: the video view then draws nothing.
    void deactivate();
    void disposePlayerScaffold();

#ifndef Q_MOC_RUN
    // Opens the current request from scratch; `atLiveEdge` keeps the viewer's track choices and
    // starts a live HLS stream at its newest segment.
    QCoro::Task<void> openPlayback(bool atLiveEdge = false);
    QCoro::Task<void> switchSource();
    // Plays another request: a fresh failure state, the source's callback (another source, or a
    // request of the same one), the controls revealed, an open from its start position.
    QCoro::Task<void> switchPlayerRequest(PlaybackRequest request);
    // The in-player live channel picker, through the configuration's picker; one at a time.
    QCoro::Task<void> openLiveChannelPicker();
    QCoro::Task<void> stepLiveChannel(int offset);
    QCoro::Task<void> playPreviousLiveChannel();
    QCoro::Task<void> zapToChannelNumber(int number);
    QCoro::Task<void> jumpToLiveEdge();
    QCoro::Task<void> enterPlayerFullScreen();
    QCoro::Task<void> exitPlayerFullScreen();
    QCoro::Task<void> togglePlayerFullScreen();
#endif
    // The single entry of every failure: engine errors, failed opens, watchdogs.
    void handlePlaybackError(const QString& text);
    // The same media with more to show (an episode's title and image found later): no new open.
    void replaceCurrentRequest(const PlaybackRequest& request);
    // The error card's Retry: a fresh failure state and a new open.
    Q_INVOKABLE void retry();
    void resetFailureState();
    void handlePlayerLifecycle(AppLifecycleState state);
    // The screen was built again with another exit notice: the player listens to that one.
    void setLiveFullScreenExitSignal(PlayerNotice* signal);

    // Controls visibility.
    void showPlayerControls(PlayerControlsRevealReason reason);
    void hidePlayerControlsNow();
    void restartControlsAutoHide();
    void pinControlsForOverlay();
    void releaseControlsPin();
    // While the pointer rests on one of the controls they stay: a click on a button that faded
    // under a still pointer would reach the picture instead.
    void setPointerOnControls(bool on);

    // Read by the screen.
#ifndef Q_MOC_RUN
    const PlayerScaffoldConfig& configuration() const { return m_config; }
#endif
    PlaybackEngine* engine() const { return m_engine.get(); }
    // For work that awaits the engine and must keep it alive meanwhile.
    std::shared_ptr<PlaybackEngine> engineShared() const { return m_engine; }
    QObject* engineObject() const { return m_engine.get(); }
    const PlaybackRequest& currentRequest() const { return m_request; }
    quint64 openGeneration() const { return m_openGeneration; }
    bool isMounted() const { return m_mounted; }
    bool isBuffering() const { return m_buffering; }
    bool isAwaitingMedia() const { return m_awaitingMedia; }
    bool isLoading() const { return m_buffering || m_awaitingMedia; }
    bool isOpening() const { return m_opening; }
    void setOpening(bool opening) { m_opening = opening; }
    bool hasStarted() const { return m_started; }
    bool hasPlayed() const { return m_hasPlayed; }
    bool isPlaying() const { return m_lastPlaying; }
    bool isRestarting() const { return m_restarting; }
    bool isBehindLive() const { return m_behindLive; }
    bool isErrorShown() const { return m_errorCard.has_value(); }
    PlaybackFailureKind failureKind() const { return m_failureKind; }
    int failureKindIndex() const { return int(m_failureKind); }
    std::optional<int> autoSwitchCountdown() const { return m_countdown; }
    int autoSwitchCountdownValue() const { return m_countdown.value_or(0); }
    bool isAudioOnly() const { return m_audioOnly; }
    std::optional<QString> hdrLabel() const { return m_hdrLabel; }
    QString hdrLabelText() const { return m_hdrLabel.value_or(QString()); }
    std::optional<LiveOsdInfo> liveOsdInfo() const { return m_liveOsdInfo; }
    const QSet<QString>& failedCandidateIds() const { return m_failedCandidateIds; }
    bool isFailoverInProgress() const { return m_failoverInProgress; }
    bool isZapInFlight() const { return m_zapInFlight; }
    bool isPickerOpen() const { return m_pickerOpen; }
    std::optional<PlaybackRequest> previousLiveRequest() const { return m_previousLiveRequest; }
    bool alternativesAllowed() const { return m_alternativesAllowed; }
    void setAlternativesAllowed(bool allowed) { m_alternativesAllowed = allowed; }
    PlayerControlsVisibilityState controlsState() const { return m_controls.state(); }
    bool controlsVisible() const { return !m_controls.isHidden() && !m_forceHidden; }
    qreal controlsOpacityTarget() const { return m_fadeTarget; }
    int controlsFadeDuration() const { return int(m_fadeDuration.count()); }
    bool isPlayerFullScreen() const { return m_playerFullScreen; }
    bool isWindowInFullScreen() const { return m_windowInFullScreen; }
    bool playerHoldsFullScreen() const { return m_playerHoldsFullScreen; }
    bool isTornDown() const { return m_tornDown; }
    bool isLive() const { return m_request.isLive; }
    QString title() const { return m_request.title; }
    // The engine's "hwdec" value now in use.
    QString hardwareDecoding() const { return m_hwdec; }
    // Position to resume at on another source.
    Micros resumePosition() const;

signals:
    void changed();
    void controlsFadeChanged();
    // An open begins (after the watchdogs and live records were reset): track choice and
    // position reports reset their own fields here.
    void openStarted(bool atLiveEdge);
    // The viewer pressed a key, pressed or touched the screen, or scrolled, anywhere in the app
    // (the count of automatic episode advances starts again).
    void viewerActivity();
    // A switch of request opened its new request: the live display flashes the new channel.
    void requestSwitched();
    // The position should be saved now: the app lost the viewer's attention or the player goes.
    void progressReportDue();
    // The engine took the media of an open.
    void mediaHanded();
    // Each position the engine reports, after the recovery steps.
    void positionReported(ostrel::Micros position);
    // The engine's track lists or selection changed.
    void tracksReported();
    // An on-demand media reached its end; the position is its duration.
    void playbackCompleted(ostrel::Micros duration);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
#ifndef Q_MOC_RUN
    static QCoro::Task<void> applyEngineOptions(QPointer<PlayerScaffoldState> self, quint64 generation,
                                                bool atLiveEdge);
    static QCoro::Task<void> runStreamProbe(QPointer<PlayerScaffoldState> self, QString url, PlaybackHeaders headers,
                                            QString text, quint64 failureGeneration);
    static QCoro::Task<void> failOverToAlternativeSource(QPointer<PlayerScaffoldState> self);
    // A channel chosen while the picker stays open.
    static QCoro::Task<void> applyPickedChannel(QPointer<PlayerScaffoldState> self, PlaybackRequest request);
    static QCoro::Task<void> skipReconnectBurst(QPointer<PlayerScaffoldState> self, Micros rewind);
    static QCoro::Task<void> refreshLiveOsd(QPointer<PlayerScaffoldState> self);
    static QCoro::Task<void> setUpWindowFullScreen(QPointer<PlayerScaffoldState> self);
    static QCoro::Task<void> exitFullScreenAtDisposal(QPointer<PlayerScaffoldState> self, PlayerWindow* window,
                                                      PlayerFullScreenMark* mark, bool held, bool embedded);
    static QCoro::Task<void> tearDownEngine(std::shared_ptr<PlaybackEngine> engine);
#endif
    void connectEngine();
    void rebuild();
    Micros now() const { return m_services.clock.now(); }
    void evaluatePlaying();
    void tearDownPlayer();

    // Engine reactions.
    void onEnginePosition();
    void onEngineTracks();
    void onEnginePlaying(bool playing);
    void onEngineDuration();
    void onEngineVideoParams();
    void onEngineCompleted(bool completed);
    void onEngineBuffering(bool buffering);
    void onEngineLog(const QString& prefix, const QString& text);

    // Failures.
    void scheduleStreamProbe(const PlaybackRequest& request, const QString& text);
    void scheduleErrorRetry(const QString& text);
    void failOverOrShowError();
    void showPlaybackErrorCard();
    void reportPlaybackFailureOnce();
    void startAutoSwitchCountdown();
    void runDeferredReportsWhenIdle();
    void installRequest(const PlaybackRequest& request);

    // Watchdogs and live recovery.
    void armOpenWatchdog();
    void clearAwaitingMedia();
    void armNeverPlayedWatchdog();
    void armAudioOnlyCheck();
    void armLiveStallWatchdog(bool buffering);
    void restartLiveStream();
    void trackLiveStall(bool playing);
    void updateBehindLive();
    void armReconnectBurstSkip(Micros rewind);
    void dismissErrorCardIfResumed(Micros position);
    void refreshLiveOsdSchedule();
    void syncControlsFade();

    // Window.
    void onWindowFullScreenChanged(bool fullScreen);

    PlayerScaffoldConfig m_config;
    PlayerScaffoldServices m_services;
    std::shared_ptr<PlaybackEngine> m_engine;
    QList<QMetaObject::Connection> m_engineConnections;
    bool m_initialised = false;
    bool m_mounted = true;
    bool m_disposed = false;

    // Request.
    PlaybackRequest m_request;
    quint64 m_openGeneration = 0;
    std::optional<PlaybackRequest> m_previousLiveRequest;
    bool m_alternativesAllowed = true;
    bool m_zapInFlight = false;
    bool m_pickerOpen = false;
    QString m_hwdec;
    bool m_softwareFallback = false;

    // Status.
    bool m_buffering = true;
    bool m_awaitingMedia = false;
    bool m_opening = false;
    bool m_started = false;
    bool m_hasPlayed = false;
    bool m_lastPlaying = false;
    bool m_tornDown = false;
    bool m_teardownStarted = false;

    // Tracks, as the audio-only and HDR labels need them.
    std::optional<bool> m_hasVideoTrack;
    std::optional<bool> m_hasAudioTrack;
    bool m_audioOnly = false;
    bool m_audioOnlyArmed = false;
    std::optional<QString> m_hdrLabel;

    // Live.
    bool m_restarting = false;
    bool m_behindLive = false;
    LiveRestartLimiter m_restartLimiter;
    LiveDriftRecord m_drift;
    LiveStallAccounting m_stall;
    std::optional<LiveOsdInfo> m_liveOsdInfo;
    quint64 m_osdGeneration = 0;

    // Failures.
    PlaybackFailureKind m_failureKind = PlaybackFailureKind::unknown;
    std::optional<int> m_lastHttpStatus;
    QHash<QString, int> m_httpStatusByUrl;
    QSet<QString> m_probedUrls;
    QSet<QString> m_probesInFlight;
    QList<std::function<void()>> m_deferredReports;
    bool m_failureReported = false;
    quint64 m_failureGeneration = 0;
    std::optional<QString> m_errorCard;
    std::optional<Micros> m_errorCardPosition;
    QSet<QString> m_failedCandidateIds;
    bool m_failoverInProgress = false;
    std::optional<int> m_countdown;

    // Window.
    bool m_playerHoldsFullScreen = false;
    bool m_windowInFullScreen = false;
    bool m_playerFullScreen = false;
    QList<QMetaObject::Connection> m_observerConnections;
    bool m_watchingInput = false;
    QPointer<PlayerNotice> m_exitSignal;
    QMetaObject::Connection m_exitSignalConnection;

    // Controls.
    PlayerControlsVisibility m_controls;
    bool m_forceHidden = false;
    bool m_pointerOnControls = false;
    qreal m_fadeTarget = 0;
    std::chrono::milliseconds m_fadeDuration{0};

    // Timers.
    TimerHandle m_heartbeatTimer;
    TimerHandle m_autoHideTimer;
    TimerHandle m_openWatchdog;
    TimerHandle m_neverPlayedWatchdog;
    TimerHandle m_audioOnlyTimer;
    TimerHandle m_liveStallWatchdog;
    TimerHandle m_liveRestartTimer;
    TimerHandle m_errorRetryTimer;
    TimerHandle m_behindLiveTimer;
    TimerHandle m_burstSkipTimer;
    TimerHandle m_countdownTimer;
    TimerHandle m_liveOsdTimer;
};

} // namespace ostrel
