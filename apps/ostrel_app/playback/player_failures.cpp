// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_failures.h"

#include "core/run_detached.h"
#include "playback/engine_options.h"
#include "playback/playback_failure.h"
#include "playback/playback_log.h"

namespace ostrel {
namespace {

using std::chrono::milliseconds;

// Turns a playback error text into a failure kind and then into an action. handle() classifies the
// text together with a known HTTP status, may start a probe for a missing one, and either waits to
// see whether playback goes on or moves straight to failover. A failover that finds nothing, or is
// not possible, ends in the error card, its report and its countdown. Coroutines hold the object
// through a QPointer and check it after each wait, and a generation number tells answers from
// before a reset apart from current ones.
QString withHttpStatus(const QString& text, int status)
{
    return text + QStringLiteral(" (HTTP error %1)").arg(status);
}

} // namespace

PlayerFailures::PlayerFailures(PlayerFailureOptions options, Scheduler& scheduler, AppErrorReporter& reporter,
                               QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_scheduler(scheduler)
    , m_reporter(reporter)
    , m_hwdec(hwdecForDecoder(m_options.decoder))
{
}

PlayerFailures::~PlayerFailures() { stop(); }

// Like the setters for the card and the countdown, this stores the value even after stop() but
// then emits nothing.
void PlayerFailures::setFailureKind(PlaybackFailureKind kind)
{
    if (kind == m_failureKind)
        return;
    m_failureKind = kind;
    if (m_active)
        emit failureKindChanged();
}

void PlayerFailures::setErrorCard(bool shown)
{
    if (shown == m_errorCard)
        return;
    m_errorCard = shown;
    if (m_active)
        emit errorShownChanged();
}

void PlayerFailures::setCountdown(std::optional<int> countdown)
{
    if (countdown == m_countdown)
        return;
    m_countdown = countdown;
    if (m_active)
        emit autoSwitchCountdownChanged();
}

void PlayerFailures::setFailoverInProgress(bool inProgress)
{
    if (inProgress == m_failoverInProgress)
        return;
    m_failoverInProgress = inProgress;
    emit failoverInProgressChanged(inProgress);
}

bool PlayerFailures::fallBackToSoftwareDecoding(const QString& text)
{
    // A decoder that failed with hardware decoding gets one more open in software.
    if (m_softwareFallback || m_hwdec == QLatin1String("no") || !m_engine || !m_engine->isLibmpv() ||
        classifyPlaybackFailure(text) != PlaybackFailureKind::unsupportedFormat || !isDecoderFailure(text))
        return false;
    m_softwareFallback = true;
    // hardwareDecoding() hands this out for the next open; the caller has to start that open when
    // the answer is true.
    m_hwdec = QStringLiteral("no");
    logPlayer(QStringLiteral("decoder failed, opening again with software decoding"));
    return true;
}

void PlayerFailures::handle(const QString& text)
{
    // The status logged during this open wins; the one stored by URL comes from an earlier open or
    // a probe and survives openStarted().
    std::optional<int> status = m_lastHttpStatus;
    if (!status) {
        if (const auto it = m_httpStatusByUrl.constFind(m_request.url); it != m_httpStatusByUrl.constEnd())
            status = *it;
    }
    setFailureKind(classifyPlaybackFailure(status ? withHttpStatus(text, *status) : text));
    if (!status && isBareOpenFailure(text))
        scheduleStreamProbe(text);
    // The path is chosen with the kind known now. A probe that answers later corrects the kind but
    // does not choose again.
    if (m_request.isLive || m_failureKind == PlaybackFailureKind::unknown)
        scheduleErrorRetry(text);
    else
        failOverOrShowError();
}

void PlayerFailures::engineLogged(const QString& prefix, const QString& text)
{
    const std::optional<int> status = httpStatusFromEngineLog(prefix, text);
    if (!status)
        return;
    m_lastHttpStatus = status;
    m_httpStatusByUrl.insert(m_request.url, *status);
}

void PlayerFailures::openStarted()
{
    m_lastHttpStatus.reset();
    m_errorRetryTimer.cancel();
}

void PlayerFailures::scheduleStreamProbe(const QString& text)
{
    if (m_probedUrls.contains(m_request.url))
        return;
    // Marked even without a probe function, so a URL is considered once until resetFailureState()
    // clears the set.
    m_probedUrls.insert(m_request.url);
    if (!m_options.probe)
        return;
    m_probesInFlight.insert(m_request.url);
    runDetached(m_reporter, QStringLiteral("player_stream_probe"),
                runStreamProbe(QPointer(this), m_request.url, m_request.headers, text, m_failureGeneration));
}

QCoro::Task<void> PlayerFailures::runStreamProbe(QPointer<PlayerFailures> self, QString url, PlaybackHeaders headers,
                                                 QString text, quint64 failureGeneration)
{
    std::optional<int> status;
    try {
        // The copy lives in the coroutine's frame, so the callable outlasts this object if it is
        // destroyed during the wait.
        StreamProbe probe = self->m_options.probe;
        status = co_await probe(url, headers, self->m_options.probeTimeout);
    } catch (...) {
        status.reset();
    }
    if (!self)
        co_return;
    // Removed for failed and outdated answers too, since a URL left here would hold back the
    // deferred reports.
    self->m_probesInFlight.remove(url);
    if (self->m_active && failureGeneration == self->m_failureGeneration && status) {
        self->m_httpStatusByUrl.insert(url, *status);
        const PlaybackFailureKind kind = classifyPlaybackFailure(withHttpStatus(text, *status));
        // The request may have moved on to another URL; the status is still kept for its own URL,
        // but the shown kind is left alone.
        if (url == self->m_request.url)
            self->setFailureKind(kind);
    }
    // Comes after the kind is updated, so a report that waited for this probe passes on the
    // refined kind.
    self->runDeferredReportsWhenIdle();
}

void PlayerFailures::runDeferredReportsWhenIdle()
{
    if (!m_probesInFlight.isEmpty())
        return;
    // The reports run from a local list, so one that leads to a new deferred report does not
    // change the list being walked.
    const QList<std::function<void()>> reports = std::move(m_deferredReports);
    m_deferredReports.clear();
    for (const auto& report : reports)
        report();
}

void PlayerFailures::scheduleErrorRetry(const QString& text)
{
    // Further errors during the wait do not extend it; the position and text of the first one
    // count.
    if (m_errorRetryTimer.isActive())
        return;
    const Micros position = m_engine ? m_engine->position() : Micros(0);
    m_errorRetryTimer = m_scheduler.singleShot(errorRetryDelay, [this, text, position] {
        m_errorRetryTimer = {};
        if (!m_active || m_errorCard)
            return;
        // With the error at 10 s, an engine playing at 13 s after the wait has recovered, while
        // one still at 10 s goes on to failover.
        if (m_engine->position() != position && m_engine->isPlaying()) {
            logPlayer(QStringLiteral("transient playback error ignored (playback still progressing): %1").arg(text));
            return;
        }
        failOverOrShowError();
    });
}

void PlayerFailures::failOverOrShowError()
{
    // Recorded before the resolver starts, so the set it receives already contains the candidate
    // that just failed.
    if (m_request.candidateId)
        m_failedCandidateIds.insert(*m_request.candidateId);
    if (m_alternativesAllowed && m_options.failoverResolver && !m_failoverInProgress)
        runDetached(m_reporter, QStringLiteral("player_failover"), failOverToAlternativeSource(QPointer(this)));
    else
        showPlaybackErrorCard();
}

void PlayerFailures::giveUpLive()
{
    if (m_request.candidateId)
        m_failedCandidateIds.insert(*m_request.candidateId);
    if (m_alternativesAllowed && m_options.failoverResolver)
        runDetached(m_reporter, QStringLiteral("player_failover"), failOverToAlternativeSource(QPointer(this)));
    else
        showPlaybackErrorCard();
}

QCoro::Task<void> PlayerFailures::failOverToAlternativeSource(QPointer<PlayerFailures> self)
{
    self->setFailoverInProgress(true);
    self->setErrorCard(false);
    std::optional<PlaybackRequest> answer;
    try {
        // Request, position, failed set and resolver are copied out before the wait, during which
        // this object may change or go.
        PlaybackRequest current = self->m_request;
        const Micros position = self->resumePosition();
        QSet<QString> failed = self->m_failedCandidateIds;
        auto resolver = self->m_options.failoverResolver;
        answer = co_await resolver(std::move(current), position, std::move(failed));
    } catch (...) {
        // A resolver that fails found nothing.
        if (self)
            logPlayer(QStringLiteral("failover failed: %1").arg(errorText(std::current_exception())));
        answer.reset();
    }
    if (!self || !self->m_active)
        co_return;
    // Cleared before the card or the signal, so a slot that opens the found request can already
    // fail over again.
    self->setFailoverInProgress(false);
    if (!answer) {
        self->showPlaybackErrorCard();
        co_return;
    }
    // The failed candidates and the failure state stay: the next failover skips them all.
    emit self->failoverFound(*answer);
}

void PlayerFailures::showPlaybackErrorCard()
{
    reportPlaybackFailureOnce();
    emit pinControls();
    // positionReported() dismisses the card only once playback has moved past this point.
    m_errorCardPosition = m_engine ? m_engine->position() : Micros(0);
    setErrorCard(true);
    startAutoSwitchCountdown();
}

void PlayerFailures::reportPlaybackFailureOnce()
{
    if (m_hasPlayed || m_failureReported)
        return;
    m_failureReported = true;
    const PlaybackRequest request = m_request;
    const quint64 generation = m_failureGeneration;
    const PlaybackFailureKind kind = m_failureKind;
    // Request, generation and kind are captured because the report may run after a reset. In the
    // same generation it passes the current kind, which a probe may have refined from unknown;
    // after a reset it passes the kind captured here.
    auto report = [this, request, generation, kind] {
        if (!m_options.onPlaybackFailed)
            return;
        m_options.onPlaybackFailed(request, generation == m_failureGeneration ? m_failureKind : kind);
    };
    if (m_probesInFlight.isEmpty()) {
        report();
        return;
    }
    m_deferredReports.append([this, report] {
        // Reports still waiting for a probe when the player stops are dropped.
        if (m_active)
            report();
    });
}

void PlayerFailures::cancelCountdown()
{
    m_countdownTimer.cancel();
    m_countdownTimer = {};
}

void PlayerFailures::startAutoSwitchCountdown()
{
    m_countdownTimer.cancel();
    if (!m_alternativesAllowed || !m_options.canSwitchSource)
        return;
    setCountdown(autoSwitchSeconds);
    m_countdownTimer = m_scheduler.periodic(milliseconds(1000), [this] {
        if (!m_active) {
            m_countdownTimer.cancel();
            return;
        }
        const int a = m_countdown.value_or(0);
        // The count shows 5 at once, then 4, 3, 2 and 1 on the next four ticks; the fifth tick
        // finds 1 and ends it, five seconds after the start. A missing count is taken as 0 and
        // ends it too.
        if (a == 1 || a - 1 < 0) {
            // Timer and count are cleared before the signal, so a countdown started by a slot is
            // not wiped afterwards.
            cancelCountdown();
            setCountdown(std::nullopt);
            emit autoSwitchDue();
            return;
        }
        setCountdown(a - 1);
    });
}

void PlayerFailures::positionReported(Micros position)
{
    if (!m_errorCard || !m_errorCardPosition || *m_errorCardPosition >= position || !m_engine->isPlaying())
        return;
    logPlayer(QStringLiteral("playback resumed under the error card, dismissing it"));
    // Without this the countdown would still switch away from a source that has recovered.
    cancelCountdown();
    m_errorCardPosition.reset();
    setErrorCard(false);
    setCountdown(std::nullopt);
    emit resumedUnderCard();
}

void PlayerFailures::requestInstalled()
{
    setErrorCard(false);
    // A new request starts with the decoder choice of the configuration again.
    m_softwareFallback = false;
    m_hwdec = hwdecForDecoder(m_options.decoder);
}

void PlayerFailures::startAfresh()
{
    cancelCountdown();
    setCountdown(std::nullopt);
    m_failedCandidateIds.clear();
    resetFailureState();
}

void PlayerFailures::retry()
{
    m_countdownTimer.cancel();
    setCountdown(std::nullopt);
    resetFailureState();
    setErrorCard(false);
}

void PlayerFailures::resetFailureState()
{
    m_hasPlayed = false;
    m_failureReported = false;
    setFailureKind(PlaybackFailureKind::unknown);
    // Probe answers still on their way carry the old number, so they no longer touch the kind or
    // the stored statuses.
    ++m_failureGeneration;
    m_httpStatusByUrl.clear();
    m_probedUrls.clear();
}

Micros PlayerFailures::resumePosition() const
{
    // A position of zero counts as not started: with a start position of 90 s, an engine at 0
    // gives 90 s and one at 95 s gives 95 s.
    if (m_engine && m_engine->position() > Micros(0))
        return m_engine->position();
    if (m_request.startPosition)
        return *m_request.startPosition;
    return Micros(0);
}

void PlayerFailures::stop()
{
    // Probes and failovers under way are not cancelled; they read this flag when they resume and
    // then leave the state alone.
    m_active = false;
    m_errorRetryTimer.cancel();
    m_countdownTimer.cancel();
}

} // namespace ostrel
