// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "model/playback_request.h"
#include "playback/engine/playback_engine.h"
#include "playback/playback_enums.h"
#include "playback/stream_probe.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

#ifndef Q_MOC_RUN
// What the failures of a player reach outside it; an absent resolver is a feature the surface
// does not offer.
struct PlayerFailureOptions {
    using FailoverResolver = std::function<QCoro::Task<std::optional<PlaybackRequest>>(
        PlaybackRequest, Micros position, QSet<QString> failedCandidateIds)>;

    FailoverResolver failoverResolver;
    // Whether another source can be switched to: the error card then counts down to it.
    bool canSwitchSource = false;
    // At most once per request, never after the media played.
    std::function<void(const PlaybackRequest&, PlaybackFailureKind)> onPlaybackFailed;
    StreamProbe probe;
    std::chrono::milliseconds probeTimeout{4000};
    ForceDecoder decoder = ForceDecoder::auto_;
};
#endif

// The failures of one player: classifies each failure text (with the HTTP status the stream's
// server gave, from the engine's log or a probe), retries live and unclassified failures after a
// wait, falls back to software decoding once, fails over to another candidate, and shows the
// error card that reports the failure once and counts down to another source. Owns its timers;
// told of the current request and the engine by the player, it asks the player for opens,
// switches and the controls' pin through its signals.
class PlayerFailures : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds errorRetryDelay{4'000};
    static constexpr int autoSwitchSeconds = 5;

#ifndef Q_MOC_RUN
    PlayerFailures(PlayerFailureOptions options, Scheduler& scheduler, AppErrorReporter& reporter,
                   QObject* parent = nullptr);
#endif
    ~PlayerFailures() override;

    void setEngine(std::shared_ptr<PlaybackEngine> engine) { m_engine = std::move(engine); }
    void setRequest(const PlaybackRequest& request) { m_request = request; }

    PlaybackFailureKind failureKind() const { return m_failureKind; }
    bool isErrorShown() const { return m_errorCard; }
    std::optional<int> autoSwitchCountdown() const { return m_countdown; }
    const QSet<QString>& failedCandidateIds() const { return m_failedCandidateIds; }
    bool isFailoverInProgress() const { return m_failoverInProgress; }
    bool hasPlayed() const { return m_hasPlayed; }
    bool alternativesAllowed() const { return m_alternativesAllowed; }
    void setAlternativesAllowed(bool allowed) { m_alternativesAllowed = allowed; }
    // The engine's "hwdec" value for the next open.
    QString hardwareDecoding() const { return m_hwdec; }
    // Position to resume at on another source.
    Micros resumePosition() const;

    // Answers whether the failure is handled by opening again in software decoding.
    bool fallBackToSoftwareDecoding(const QString& text);
    void handle(const QString& text);
    void engineLogged(const QString& prefix, const QString& text);
    // An open begins: the last HTTP status and a pending retry belong to the previous one.
    void openStarted();
    void mediaPlayed() { m_hasPlayed = true; }
    void positionReported(Micros position);
    // Live restarts are used up.
    void giveUpLive();
    // A new request is installed: no card, and its decoder choice starts again.
    void requestInstalled();
    // The request changes by the viewer's or the player's choice: nothing of the old one's
    // failures stays, not even the failed candidates.
    void startAfresh();
    // The card's Retry: a fresh failure state, the failed candidates kept.
    void retry();
    void resetFailureState();
    void stop();

signals:
    void failureKindChanged();
    void errorShownChanged();
    void autoSwitchCountdownChanged();
    void failoverInProgressChanged(bool inProgress);
    // The failover found another candidate, to be installed and opened.
    void failoverFound(const ostrel::PlaybackRequest& request);
    // The countdown ended: another source now.
    void autoSwitchDue();
    // The card shows: the controls stay until it goes.
    void pinControls();
    // Playback went on under the card, which went: the controls are free again.
    void resumedUnderCard();

private:
#ifndef Q_MOC_RUN
    static QCoro::Task<void> runStreamProbe(QPointer<PlayerFailures> self, QString url, PlaybackHeaders headers,
                                            QString text, quint64 failureGeneration);
    static QCoro::Task<void> failOverToAlternativeSource(QPointer<PlayerFailures> self);
#endif
    void setFailureKind(PlaybackFailureKind kind);
    void setErrorCard(bool shown);
    void setCountdown(std::optional<int> countdown);
    void setFailoverInProgress(bool inProgress);
    void scheduleStreamProbe(const QString& text);
    void scheduleErrorRetry(const QString& text);
    void failOverOrShowError();
    void showPlaybackErrorCard();
    void reportPlaybackFailureOnce();
    void startAutoSwitchCountdown();
    void cancelCountdown();
    void runDeferredReportsWhenIdle();

#ifndef Q_MOC_RUN
    PlayerFailureOptions m_options;
#endif
    Scheduler& m_scheduler;
    AppErrorReporter& m_reporter;
    std::shared_ptr<PlaybackEngine> m_engine;
    PlaybackRequest m_request;
    bool m_active = true;
    bool m_alternativesAllowed = true;
    QString m_hwdec;
    bool m_softwareFallback = false;

    PlaybackFailureKind m_failureKind = PlaybackFailureKind::unknown;
    bool m_hasPlayed = false;
    std::optional<int> m_lastHttpStatus;
    QHash<QString, int> m_httpStatusByUrl;
    QSet<QString> m_probedUrls;
    QSet<QString> m_probesInFlight;
    QList<std::function<void()>> m_deferredReports;
    bool m_failureReported = false;
    quint64 m_failureGeneration = 0;
    bool m_errorCard = false;
    std::optional<Micros> m_errorCardPosition;
    QSet<QString> m_failedCandidateIds;
    bool m_failoverInProgress = false;
    std::optional<int> m_countdown;

    TimerHandle m_errorRetryTimer;
    TimerHandle m_countdownTimer;
};

} // namespace ostrel
