// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "lifecycle/app_lifecycle.h"
#include "model/live_osd_info.h"
#include "model/playback_request.h"
#include "playback/engine/playback_engine.h"
#include "playback/playback_enums.h"
#include "playback/player_controls.h"
#include "playback/player_failures.h"
#include "playback/player_full_screen.h"
#include "playback/player_progress_reports.h"
#include "playback/player_recovery.h"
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

// The state behind every player surface, the player's session: one engine player, one current
// request and the playback's status. Opens the request with the engine's options and hands the
// engine's events to its collaborators: recovery (watchdogs, live restarts, burst skips),
// failures (classification, retry, failover, the error card), the full screen and the controls.
// Each owns its timers and state and is heard through its signals; every property the screen
// reads has a notice of its own.
class PlayerScaffoldState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool awaitingMedia READ isAwaitingMedia NOTIFY awaitingMediaChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool restarting READ isRestarting NOTIFY restartingChanged)
    Q_PROPERTY(bool behindLive READ isBehindLive NOTIFY behindLiveChanged)
    Q_PROPERTY(bool errorShown READ isErrorShown NOTIFY errorShownChanged)
    Q_PROPERTY(int failureKindIndex READ failureKindIndex NOTIFY failureKindIndexChanged)
    Q_PROPERTY(int autoSwitchCountdown READ autoSwitchCountdownValue NOTIFY autoSwitchCountdownChanged)
    Q_PROPERTY(bool audioOnly READ isAudioOnly NOTIFY audioOnlyChanged)
    Q_PROPERTY(QString hdrLabel READ hdrLabelText NOTIFY hdrLabelChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(qreal controlsOpacityTarget READ controlsOpacityTarget NOTIFY controlsOpacityTargetChanged)
    Q_PROPERTY(int controlsFadeDuration READ controlsFadeDuration NOTIFY controlsFadeDurationChanged)
    Q_PROPERTY(bool playerFullScreen READ isPlayerFullScreen NOTIFY playerFullScreenChanged)
    Q_PROPERTY(bool tornDown READ isTornDown NOTIFY tornDownChanged)
    Q_PROPERTY(bool live READ isLive NOTIFY liveChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // For the video item (its engine); null before initialisation.
    Q_PROPERTY(QObject* engine READ engineObject NOTIFY engineChanged)

public:
    static constexpr std::chrono::milliseconds heartbeatInterval{10'000};
    static constexpr std::chrono::milliseconds liveOsdRefreshInterval{60'000};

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
    QCoro::Task<void> enterPlayerFullScreen() { return m_fullScreen.enter(); }
    QCoro::Task<void> exitPlayerFullScreen() { return m_fullScreen.exit(); }
    QCoro::Task<void> togglePlayerFullScreen() { return m_fullScreen.toggle(); }
#endif
    // The single entry of every failure: engine errors, failed opens, watchdogs.
    void handlePlaybackError(const QString& text);
    // The same media with more to show (an episode's title and image found later): no new open.
    void replaceCurrentRequest(const PlaybackRequest& request);
    // The error card's Retry: a fresh failure state and a new open.
    Q_INVOKABLE void retry();
    void resetFailureState() { m_failures.resetFailureState(); }
    void handlePlayerLifecycle(AppLifecycleState state);
    // The screen was built again with another exit notice: the player listens to that one.
    void setLiveFullScreenExitSignal(PlayerNotice* signal) { m_fullScreen.listenForExit(signal); }

    // Controls visibility.
    void showPlayerControls(PlayerControlsRevealReason reason) { m_controls.show(reason); }
    void hidePlayerControlsNow() { m_controls.hideNow(); }
    void restartControlsAutoHide() { m_controls.restartAutoHide(); }
    void pinControlsForOverlay() { m_controls.pin(); }
    void releaseControlsPin() { m_controls.release(); }
    void setPointerOnControls(bool on) { m_controls.setPointerOnControls(on); }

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
    bool isAwaitingMedia() const { return m_recovery.isAwaitingMedia(); }
    bool isLoading() const { return m_buffering || m_recovery.isAwaitingMedia(); }
    bool isOpening() const { return m_opening; }
    void setOpening(bool opening) { m_opening = opening; }
    bool hasStarted() const { return m_started; }
    bool hasPlayed() const { return m_failures.hasPlayed(); }
    bool isPlaying() const { return m_lastPlaying; }
    bool isRestarting() const { return m_recovery.isRestarting(); }
    bool isBehindLive() const { return m_recovery.isBehindLive(); }
    bool isErrorShown() const { return m_failures.isErrorShown(); }
    PlaybackFailureKind failureKind() const { return m_failures.failureKind(); }
    int failureKindIndex() const { return int(m_failures.failureKind()); }
    std::optional<int> autoSwitchCountdown() const { return m_failures.autoSwitchCountdown(); }
    int autoSwitchCountdownValue() const { return m_failures.autoSwitchCountdown().value_or(0); }
    bool isAudioOnly() const { return m_recovery.isAudioOnly(); }
    std::optional<QString> hdrLabel() const { return m_hdrLabel; }
    QString hdrLabelText() const { return m_hdrLabel.value_or(QString()); }
    std::optional<LiveOsdInfo> liveOsdInfo() const { return m_liveOsdInfo; }
    const QSet<QString>& failedCandidateIds() const { return m_failures.failedCandidateIds(); }
    bool isFailoverInProgress() const { return m_failures.isFailoverInProgress(); }
    bool isZapInFlight() const { return m_zapInFlight; }
    bool isPickerOpen() const { return m_pickerOpen; }
    std::optional<PlaybackRequest> previousLiveRequest() const { return m_previousLiveRequest; }
    bool alternativesAllowed() const { return m_failures.alternativesAllowed(); }
    void setAlternativesAllowed(bool allowed) { m_failures.setAlternativesAllowed(allowed); }
    PlayerControlsVisibilityState controlsState() const { return m_controls.state(); }
    bool controlsVisible() const { return m_controls.isVisible(); }
    qreal controlsOpacityTarget() const { return m_controls.opacityTarget(); }
    int controlsFadeDuration() const { return m_controls.fadeDuration(); }
    bool isPlayerFullScreen() const { return m_fullScreen.isPlayerFullScreen(); }
    bool isWindowInFullScreen() const { return m_fullScreen.isWindowInFullScreen(); }
    bool playerHoldsFullScreen() const { return m_fullScreen.playerHoldsFullScreen(); }
    bool isTornDown() const { return m_tornDown; }
    bool isLive() const { return m_request.isLive; }
    QString title() const { return m_request.title; }
    // The engine's "hwdec" value now in use.
    QString hardwareDecoding() const { return m_failures.hardwareDecoding(); }
    // Position to resume at on another source.
    Micros resumePosition() const { return m_failures.resumePosition(); }

signals:
    void bufferingChanged();
    void awaitingMediaChanged();
    void loadingChanged();
    void restartingChanged();
    void behindLiveChanged();
    void errorShownChanged();
    void failureKindIndexChanged();
    void autoSwitchCountdownChanged();
    void audioOnlyChanged();
    void hdrLabelChanged();
    void controlsVisibleChanged();
    void controlsOpacityTargetChanged();
    void controlsFadeDurationChanged();
    void playerFullScreenChanged();
    void tornDownChanged();
    void liveChanged();
    void titleChanged();
    void engineChanged();
    // The current request was replaced, by another one or by the same media with more to show.
    void currentRequestChanged();
    void liveOsdInfoChanged();
    // Whether the player holds the full screen or the window is in it changed.
    void windowFullScreenChanged();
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
    // A channel chosen while the picker stays open.
    static QCoro::Task<void> applyPickedChannel(QPointer<PlayerScaffoldState> self, PlaybackRequest request);
    static QCoro::Task<void> refreshLiveOsd(QPointer<PlayerScaffoldState> self);
    static QCoro::Task<void> tearDownEngine(std::shared_ptr<PlaybackEngine> engine);
#endif
    void connectCollaborators();
    void connectEngine();
    void evaluatePlaying();
    void tearDownPlayer();
    void setRequest(const PlaybackRequest& request);
    void installRequest(const PlaybackRequest& request);
    void setBuffering(bool buffering);
    void noteLoading();
    void setLiveOsdInfo(std::optional<LiveOsdInfo> info);
    void refreshLiveOsdSchedule();
    void restartLiveStreamSoon();

    // Engine reactions.
    void onEnginePosition();
    void onEngineTracks();
    void onEnginePlaying(bool playing);
    void onEngineDuration();
    void onEngineVideoParams();
    void onEngineCompleted(bool completed);
    void onEngineBuffering(bool buffering);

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
    bool m_zapInFlight = false;
    bool m_pickerOpen = false;

    // Status.
    bool m_buffering = true;
    bool m_lastLoading = true;
    bool m_opening = false;
    bool m_started = false;
    bool m_lastPlaying = false;
    bool m_tornDown = false;
    bool m_teardownStarted = false;
    std::optional<QString> m_hdrLabel;
    std::optional<LiveOsdInfo> m_liveOsdInfo;
    quint64 m_osdGeneration = 0;

    // Observers of the app and its window.
    QList<QMetaObject::Connection> m_observerConnections;
    bool m_watchingInput = false;

    // Collaborators, each with its own timers.
    PlayerControls m_controls;
    PlayerRecovery m_recovery;
    PlayerFailures m_failures;
    PlayerFullScreenState m_fullScreen;

    TimerHandle m_heartbeatTimer;
    TimerHandle m_liveOsdTimer;
};

} // namespace ostrel
