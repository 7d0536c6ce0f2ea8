// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/playback_leases.h"

#include "account/account_session.h"
#include "account/ostrel_api_exception.h"
#include "async/timeout_race.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/validation_error.h"
#include "http/http_exception.h"
#include "playback/playback_log.h"
#include "sources/source_state.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <utility>

namespace ostrel {

namespace {

// Takes, renews and gives back the server's playback lease, and measures watch time for usage
// reports. beginPlaybackSession stops a held lease, asks for a new one, publishes the source and
// hands the item to the tracker; endPlaybackLease and clearPlaybackSessions take the lease and
// source away again. All three raise the holder's generation, and a start that finds its number
// out of date gives its lease back. Coroutines that use the container after a wait check its
// lifeline first, since it may be gone by then.
const QString kLeasePath = QStringLiteral("/v1/playback/lease/");

QString leaseActionPath(const LeaseHeartbeatRequest& request, const char* action)
{
    // Encoding keeps the id within one path segment: "a/b" with "stop" gives
    // "/v1/playback/lease/a%2Fb/stop".
    return kLeasePath + QString::fromLatin1(QUrl::toPercentEncoding(request.leaseId)) + QLatin1Char('/') +
           QLatin1String(action);
}

std::shared_ptr<ApiClient> clientOf(StateContainer& container)
{
    const std::shared_ptr<ApiClient> client = container.services<AppServices>().serverClient;
    // stopHeldLease and sendLeaseHeartbeat call this inside their try blocks and treat it like a
    // failed request; beginPlaybackSession calls it outside, so there it goes straight to the
    // caller.
    if (!client)
        throw ProgramError(QStringLiteral("no server client"));
    return client;
}

// A start whose answer nobody waits for any more (it timed out, or a newer start or a release
// came first) may still have made a lease on the server: release it, or the next start of
// this account meets its own lease as a conflict.
QCoro::Task<void> releaseUnwantedLease(std::shared_ptr<ApiClient> client, QString leaseId)
{
    // Callers drop this task without waiting, so a failure has to end here in the log. The client
    // and id are taken by value to live as long as the coroutine.
    try {
        QCoro::Task<void> stopping = stopPlaybackLease(client, leaseId);
        co_await std::move(stopping);
        logLine(lcPlayback(), QStringLiteral("late lease released"));
    } catch (...) {
        logLine(lcPlayback(), QStringLiteral("late lease not released: ") + errorText(std::current_exception()));
    }
}

// When the time-out won, a lease that arrives later is released at once. The handler keeps the
// client alive for the start still running.
QCoro::Task<PlaybackLease> startLeaseWithin(std::shared_ptr<ApiClient> client, Scheduler& scheduler,
                                            std::optional<QString> sourceId, Millis timeout)
{
    QCoro::Task<PlaybackLease> starting =
        startPlaybackLease(client, PlaybackLeaseKind::playerMain, std::move(sourceId));
    return withTimeout(
        std::move(starting), &scheduler, timeout,
        std::make_exception_ptr(HttpException(
            HttpErrorKind::timeout, QStringLiteral("lease start took longer than %1 ms").arg(timeout.count()))),
        [client](PlaybackLease lease) {
            // A blank id names no lease, and stopPlaybackLease would throw on it.
            if (!lease.leaseId.trimmed().isEmpty())
                releaseUnwantedLease(client, lease.leaseId);
        });
}

bool hasApiCode(const std::exception_ptr& error, const char* code)
{
    // Rethrowing is how the type behind an exception_ptr is found; an error of another type has no
    // code and gives false.
    try {
        std::rethrow_exception(error);
    } catch (const OstrelApiException& api) {
        return api.code() == QLatin1String(code);
    } catch (...) {
        return false;
    }
}

void removeLeaseIfHeld(PlaybackLeaseHolder& holder, const PlaybackLease& lease)
{
    PlaybackLeases leases = holder.state();
    // value() gives a default lease for a missing key, which could equal a held lease with an
    // empty id, so contains() is asked as well.
    if (leases.value(PlaybackLeaseKind::playerMain) == lease && leases.contains(PlaybackLeaseKind::playerMain)) {
        leases.remove(PlaybackLeaseKind::playerMain);
        holder.setState(leases);
    }
}

void track(StateContainer& container, const AnalyticsEvent& event)
{
    const PlaybackUsage usage = container.read(playbackUsageSource);
    if (usage.trackUsage)
        usage.trackUsage(event);
}

} // namespace

// --- Watch-time tracking ------------------------------------------------------------------

void WatchTimeTracker::start(QString label, QString itemKey, FirstPlay onFirstPlay)
{
    // The earlier session is reported under its own title before its fields are overwritten.
    if (m_tracking)
        end();
    m_tracking = true;
    m_paused = false;
    m_anyItemPlayed = false;
    m_playing = false;
    m_capReached = false;
    m_label = std::move(label);
    m_reportedTitle.clear();
    m_itemKey = std::move(itemKey);
    // Held until markPlaying, so an item that never plays reports no start.
    m_pending = std::move(onFirstPlay);
    m_sinceReport = m_total = Micros(0);
    m_playingSince.reset();
    // The first ping is reckoned from the start of tracking. No timer runs yet: setPlaying(true)
    // arms them.
    m_lastPing = now();
}

void WatchTimeTracker::continueWith(QString label, QString itemKey, FirstPlay onFirstPlay, bool restart)
{
    if (!m_tracking) {
        start(std::move(label), std::move(itemKey), std::move(onFirstPlay));
        return;
    }
    m_paused = false;
    if (restart) {
        // Must come before the total is cleared: the time played so far still goes into
        // m_sinceReport, and just the allowance under the cap begins anew.
        accumulate();
        m_total = Micros(0);
        m_capReached = false;
        // The cap timer was set for the old total, or had already stopped the counting, so it is
        // armed again.
        startTimers();
    }
    // The same item keeps its label and its first-play state, so it is not reported twice.
    if (itemKey == m_itemKey)
        return;
    // m_reportedTitle stays as it is until the new item plays, so time counted before that belongs
    // to the old title.
    m_label = std::move(label);
    m_itemKey = std::move(itemKey);
    m_pending = std::move(onFirstPlay);
}

void WatchTimeTracker::markPlaying()
{
    if (!m_tracking)
        return;
    m_paused = false;
    // Taken out before it is called, so repeated calls report an item once.
    if (FirstPlay pending = std::exchange(m_pending, {})) {
        m_reportedTitle = m_label;
        // False for the first item played since start(), which firstPlayReport turns into "start";
        // true for later ones, which become "switch".
        const bool earlier = m_anyItemPlayed;
        m_anyItemPlayed = true;
        pending(earlier);
    }
}

void WatchTimeTracker::setPlaying(bool playing)
{
    // A repeated true does not fire a waiting first play; that takes markPlaying or a change from
    // false to true.
    if (playing == m_playing)
        return;
    // Time is counted under the flags that held while it passed, so this comes before the flag
    // changes.
    accumulate();
    m_playing = playing;
    if (playing)
        markPlaying();
    startTimers();
}

void WatchTimeTracker::setForeground(bool foreground)
{
    if (foreground == m_foreground)
        return;
    accumulate();
    m_foreground = foreground;
    // The time is reported on leaving the foreground, while the session itself goes on.
    if (!foreground && m_tracking)
        report();
    if (foreground) {
        // The cap applies to one stay in the foreground, so coming back allows a full one again.
        m_total = Micros(0);
        m_capReached = false;
    }
    startTimers();
}

void WatchTimeTracker::pause()
{
    if (!m_tracking)
        return;
    m_paused = true;
    if (m_playing) {
        // accumulate() counts nothing once m_playing is false, hence this order.
        accumulate();
        m_playing = false;
        startTimers();
    }
}

void WatchTimeTracker::end()
{
    if (m_tracking) {
        // Adds the stretch still running, which report() would otherwise miss.
        accumulate();
        report();
    }
    cancelTimers();
    // m_foreground and m_timing are left alone, as they outlast a session.
    m_tracking = m_paused = m_anyItemPlayed = m_playing = m_capReached = false;
    m_label.clear();
    m_reportedTitle.clear();
    m_itemKey.clear();
    m_pending = {};
    m_sinceReport = m_total = Micros(0);
    m_playingSince.reset();
}

void WatchTimeTracker::accumulate()
{
    if (!m_playingSince)
        return;
    const Micros at = now();
    // A clock that stepped back counts as no time instead of taking some away.
    const Micros elapsed = std::max(Micros(0), at - *m_playingSince);
    // Moved even when the stretch is not counted, so that time cannot slip into a later one.
    m_playingSince = at;
    if (!m_tracking || !m_playing || !m_foreground || m_capReached)
        return;
    // With 2 minutes left under the cap and 5 elapsed, 2 are counted.
    const Micros counted = std::min(elapsed, cap - m_total);
    m_sinceReport += counted;
    m_total += counted;
}

void WatchTimeTracker::report()
{
    // Emptied in any case: a stretch under 60 s is dropped, not carried over, so 45 s and then 30
    // s report nothing.
    const Micros played = std::exchange(m_sinceReport, Micros(0));
    if (played < std::chrono::seconds(60) || m_reportedTitle.isEmpty())
        return;
    // A report puts off the next ping, which is reckoned from this time.
    m_lastPing = now();
    // Rounded to whole minutes and held between 1 and 240: 90 s gives 2, five hours give 240.
    const int minutes = int(std::clamp<qint64>(qRound64(double(played.count()) / 60e6), 1, 240));
    if (m_timing.reportStop)
        m_timing.reportStop(m_reportedTitle, minutes);
}

void WatchTimeTracker::cancelTimers()
{
    m_pingTimer.cancel();
    m_capTimer.cancel();
}

void WatchTimeTracker::startTimers()
{
    cancelTimers();
    // Forgets the running stretch, so callers that want it counted call accumulate() first.
    m_playingSince.reset();
    // Without a clock and scheduler m_playingSince stays empty, and accumulate() then counts
    // nothing.
    if (!m_timing.clock || !m_timing.scheduler || !m_tracking || !m_playing || !m_foreground || m_capReached)
        return;
    m_playingSince = now();
    armPing();
    const Micros left = std::max(Micros(0), cap - m_total);
    // The cast to milliseconds rounds down, so the timer can fire a fraction early; setting the
    // total to the cap closes that gap.
    m_capTimer = m_timing.scheduler->singleShot(std::chrono::duration_cast<Millis>(left), [this] {
        accumulate();
        m_total = cap;
        m_capReached = true;
        cancelTimers();
        m_playingSince.reset();
    });
}

void WatchTimeTracker::armPing()
{
    // Reckoned from the last ping, not from now, so pausing and resuming does not put it off.
    // After a pause longer than the interval it is due at once.
    const Micros due = std::max(Micros(0), m_lastPing + pingInterval - now());
    m_pingTimer = m_timing.scheduler->singleShot(std::chrono::duration_cast<Millis>(due), [this] {
        m_lastPing = now();
        if (m_timing.ping)
            m_timing.ping();
        // The timer is a single shot, so each ping arms the next.
        armPing();
    });
}

PlaybackLeases PlaybackLeaseHolder::build(Ref& ref)
{
    StateContainer* container = &ref.container();
    // Without the app's services the tracker gets no timing, and so it measures and reports
    // nothing.
    if (container->allServices().has<AppServices>()) {
        AppServices& services = appServicesOf(ref);
        // The callbacks keep a plain container pointer and may run late, as when the tracker ends;
        // this becomes null once the container's object is gone.
        QPointer<QObject> lifeline = container->lifeline();
        tracker.setTiming(WatchTimeTracker::Timing{
            &services.clock, &services.scheduler,
            [container, lifeline](const QString& title, int minutes) {
                if (lifeline)
                    track(*container,
                          AnalyticsEvent{QStringLiteral("playback"), QStringLiteral("stop"), title, double(minutes)});
            },
            [container, lifeline] {
                if (!lifeline)
                    return;
                if (const auto ping = container->read(playbackUsageSource).activityPing)
                    ping();
            }});
    }
    return {};
}

// --- Leases -------------------------------------------------------------------------------

PlaybackLease parsePlaybackLease(const QJsonObject& answer)
{
    const QJsonValue id = answer.value(QStringLiteral("lease_id"));
    // A missing id, or one that is not text, becomes empty instead of an error, which is why the
    // release paths test for a blank one.
    return PlaybackLease{id.isString() ? id.toString() : QString()};
}

LeaseHeartbeatRequest::LeaseHeartbeatRequest(const QString& id)
    : leaseId(id.trimmed())
{
    // Tested after trimming, so an id of spaces throws too and no path with an empty segment is
    // built.
    if (leaseId.isEmpty())
        throw EmptyValueError(QStringLiteral("lease id") + QStringLiteral(" is empty"));
}

QCoro::Task<PlaybackLease> startPlaybackLease(std::shared_ptr<ApiClient> client, PlaybackLeaseKind kind,
                                              std::optional<QString> sourceId)
{
    QJsonObject body{{QStringLiteral("playback_kind"), enumWireText(kind)}};
    const QString trimmed = sourceId.value_or(QString()).trimmed();
    // No source, an empty one and a blank one are all sent as a body without "source_id".
    if (!trimmed.isEmpty())
        body.insert(QStringLiteral("source_id"), trimmed);
    std::optional<QJsonObject> json = body;
    try {
        const QString path = kLeasePath + QStringLiteral("start");
        QCoro::Task<QJsonObject> posting = client->apiSendJson(path, true, json);
        const QJsonObject answer = co_await std::move(posting);
        co_return parsePlaybackLease(answer);
    } catch (const OstrelApiException& error) {
        // The conflict alone gets a type of its own; other failures pass unchanged for the caller
        // to judge.
        if (error.code() != QLatin1String("PLAYBACK_CONFLICT"))
            throw;
        const QJsonObject details = error.details().value_or(QJsonObject());
        auto text = [&](const char* key) -> std::optional<QString> {
            const QJsonValue value = details.value(QLatin1String(key));
            // Device and profile are extras: either one missing, or not text, leaves it out of the
            // error without hiding the conflict.
            return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
        };
        throw PlaybackConflictError(error.message(), text("device"), text("profile"));
    }
}

QCoro::Task<void> postLeaseHeartbeat(std::shared_ptr<ApiClient> client, LeaseHeartbeatRequest request)
{
    const QString path = leaseActionPath(request, "heartbeat");
    QCoro::Task<void> posting = client->apiPostIgnoringReply(path, true);
    co_await std::move(posting);
}

QCoro::Task<void> stopPlaybackLease(std::shared_ptr<ApiClient> client, QString leaseId)
{
    // Throws on a blank id before anything is sent; the caller sees it on awaiting the task.
    const LeaseHeartbeatRequest request(leaseId);
    const QString path = leaseActionPath(request, "stop");
    QCoro::Task<void> posting = client->apiPostIgnoringReply(path, true);
    co_await std::move(posting);
}

// --- Playback session ---------------------------------------------------------------------

void setActivePlaybackSource(StateContainer& container, const std::optional<QString>& sourceId)
{
    auto& holder = container.notifier(activePlaybackSourceMap);
    QHash<QString, QString> sources = holder.state();
    const QString kind = enumWireText(PlaybackLeaseKind::playerMain);
    if (!sourceId || sourceId->isEmpty()) {
        // The state is set just when an entry was there, so clearing twice changes nothing the
        // second time.
        if (sources.remove(kind) > 0)
            holder.setState(sources);
        return;
    }
    if (sources.contains(kind) && sources.value(kind) == *sourceId)
        return;
    sources.insert(kind, *sourceId);
    holder.setState(sources);
}

void clearActivePlaybackSource(StateContainer& container) { setActivePlaybackSource(container, std::nullopt); }

void clearPlaybackSessions(StateContainer& container)
{
    PlaybackLeaseHolder& leases = container.notifier(playbackLeaseHolder);
    // Ended first, so the last minutes are still reported. No stop is sent to the server here; the
    // leases are just forgotten.
    leases.tracker.end();
    leases.generation += 1; // a start still on its way is released when it answers
    leases.setState({});
    container.notifier(activePlaybackSourceMap).setState({});
}

std::optional<QString> sourceKindForId(StateContainer& container, const std::optional<QString>& sourceId)
{
    if (!sourceId || sourceId->isEmpty())
        return std::nullopt;
    const std::optional<SourceRecordList> sources = container.read(sourceListState).dataValue();
    // The list may have no data yet; beginPlaybackSession then labels the source "unknown".
    if (!sources)
        return std::nullopt;
    for (const SourceRecord& source : *sources) {
        if (source.id == *sourceId)
            return source.type.id;
    }
    return std::nullopt;
}

void reportPlaybackEvent(StateContainer& container, const QString& action, const QString& name)
{
    track(container, AnalyticsEvent{QStringLiteral("playback"), action, name, std::nullopt});
}

void reportPlaybackBootstrapFailure(StateContainer& container, const std::exception_ptr& error)
{
    // Kept for errors of neither type below, giving the name "bootstrap:UNKNOWN".
    QString code = QStringLiteral("UNKNOWN");
    try {
        std::rethrow_exception(error);
    } catch (const PlaybackConflictError&) {
        code = QStringLiteral("PLAYBACK_CONFLICT");
    } catch (const OstrelApiException& api) {
        code = api.code();
    } catch (...) {
    }
    reportPlaybackEvent(container, QStringLiteral("fail"), QStringLiteral("bootstrap:") + code);
}

// Stops the held lease and forgets it in every case; a server that is away marks the session
// offline, other failures pass.
static QCoro::Task<void> stopHeldLease(StateContainer* where)
{
    StateContainer& container = *where;
    const QPointer<QObject> lifeline = container.lifeline();
    const PlaybackLeases leases = container.read(playbackLeaseHolder);
    if (!leases.contains(PlaybackLeaseKind::playerMain))
        co_return;
    const PlaybackLease lease = leases.value(PlaybackLeaseKind::playerMain);
    // Gone from the map before the stop is sent: a second stop meanwhile (the player's close
    // and its page's teardown) finds nothing left to stop.
    removeLeaseIfHeld(container.notifier(playbackLeaseHolder), lease);
    // Kept until after the lifeline check, because marking the session offline needs the
    // container.
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ApiClient> client = clientOf(container);
        QCoro::Task<void> stopping = stopPlaybackLease(client, lease.leaseId);
        co_await std::move(stopping);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!lifeline)
        co_return; // the app is closing
    if (!failure)
        co_return;
    if (isServerAwayError(failure)) {
        container.notifier(accountSessionState).markSessionOffline();
        co_return;
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> endPlaybackLease(StateContainer* where)
{
    StateContainer& container = *where;
    // The source and the generation change before the wait, so a start that answers while the stop
    // is on its way already finds itself out of date.
    clearActivePlaybackSource(container);
    container.notifier(playbackLeaseHolder).generation += 1; // a start still on its way is released when it answers
    QCoro::Task<void> stopping = stopHeldLease(where);
    co_await std::move(stopping);
}

namespace {

// Built outside the coroutine: the lifetime check would take the copy of a closure made there
// for one of the coroutine's reference parameters.
auto firstPlayReport(StateContainer* where, QPointer<QObject> lifeline, QString name, std::optional<QString> kind)
{
    return [where, lifeline, name, kind](bool earlierItemPlayed) {
        if (!lifeline)
            return;
        // The first item gives two reports, the "start" event and the first play by source kind; a
        // later item gives a "switch" alone.
        if (earlierItemPlayed) {
            reportPlaybackEvent(*where, QStringLiteral("switch"), name);
            return;
        }
        reportPlaybackEvent(*where, QStringLiteral("start"), name);
        const PlaybackUsage usage = where->read(playbackUsageSource);
        if (usage.trackFirstPlay)
            usage.trackFirstPlay(kind.value_or(QStringLiteral("unknown")));
    };
}

} // namespace

QCoro::Task<void> beginPlaybackSession(StateContainer* where, PlaybackSessionStart start)
{
    StateContainer& container = *where;
    const QPointer<QObject> lifeline = container.lifeline();
    // Whatever this start decides, an earlier start still on its way is no longer wanted.
    const quint64 generation = ++container.notifier(playbackLeaseHolder).generation;
    // A lease still held (a switch, a start that never ended its predecessor) would make the
    // server refuse the new one as a second device.
    if (container.read(playbackLeaseHolder).contains(PlaybackLeaseKind::playerMain)) {
        // A stop that failed is logged and does not keep the new session from starting.
        try {
            QCoro::Task<void> stopping = stopHeldLease(where);
            co_await std::move(stopping);
        } catch (...) {
            logLine(lcPlayback(), QStringLiteral("previous lease not stopped: ") + errorText(std::current_exception()));
        }
        if (!lifeline)
            co_return;
    }

    const std::optional<AccountSession> session = container.read(accountSessionState);
    const bool profileSelected = container.read(activeProfileState).has_value();
    // An offline session skips the lease, unless it was restored offline: then the request is
    // tried. Without a session or a chosen profile, playback goes on without a lease.
    if (session && (!session->offline || session->restoredOffline) && profileSelected) {
        const std::shared_ptr<ApiClient> client = clientOf(container);
        const Millis timeout = container.read(playbackLeaseTimeout);
        try {
            QCoro::Task<PlaybackLease> starting =
                startLeaseWithin(client, container.scheduler(), start.sourceId, timeout);
            const PlaybackLease lease = co_await std::move(starting);
            if (!lifeline)
                co_return;
            auto& current = container.notifier(playbackLeaseHolder);
            // Another begin, end or clear may have run during the wait. If this start drew 4 and
            // the holder now says 5, the lease is given back instead of stored.
            if (current.generation != generation) {
                if (!lease.leaseId.trimmed().isEmpty())
                    releaseUnwantedLease(client, lease.leaseId);
            } else {
                PlaybackLeases leases = current.state();
                leases.insert(PlaybackLeaseKind::playerMain, lease);
                current.setState(leases);
            }
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (!lifeline)
                co_return;
            // A server that is away lets playback go on without a lease. Other failures, a
            // conflict among them, leave here before the source is published or the tracker
            // touched.
            if (!isServerAwayError(error))
                throw;
            logLine(lcPlayback(), QStringLiteral("no lease, server away: ") + errorText(error));
            container.notifier(accountSessionState).markSessionOffline();
        }
    }

    setActivePlaybackSource(container, start.sourceId);

    const std::optional<QString> kind = sourceKindForId(container, start.sourceId);
    const QString label = kind.value_or(QStringLiteral("unknown")) + QLatin1Char(':') + start.playbackKind;
    // An unlisted source played live gives "unknown:live", and with the origin "search" it gives
    // "unknown:live:search".
    const QString name = start.origin ? label + QLatin1Char(':') + *start.origin : label;
    const QString itemKey = start.watchItemKey.value_or(QString());
    WatchTimeTracker::FirstPlay onFirstPlay = firstPlayReport(where, lifeline, name, kind);
    WatchTimeTracker& tracker = container.notifier(playbackLeaseHolder).tracker;
    // Switching to a live item starts the tracker's total anew, so the cap counts from the latest
    // switch; other kinds keep adding to the same total.
    if (start.isSwitch)
        tracker.continueWith(label, itemKey, std::move(onFirstPlay), start.playbackKind == QStringLiteral("live"));
    else
        tracker.start(label, itemKey, std::move(onFirstPlay));
}

QCoro::Task<void> sendLeaseHeartbeat(StateContainer* where)
{
    StateContainer& container = *where;
    const QPointer<QObject> lifeline = container.lifeline();
    auto& holder = container.notifier(playbackLeaseHolder);
    const PlaybackLeases leases = holder.state();
    if (!leases.contains(PlaybackLeaseKind::playerMain))
        co_return;
    const PlaybackLease lease = leases.value(PlaybackLeaseKind::playerMain);
    const std::optional<AccountSession> session = container.read(accountSessionState);
    // No heartbeat is sent while offline, but the lease stays in the map for later ones.
    if (session && session->offline && !session->restoredOffline)
        co_return;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ApiClient> client = clientOf(container);
        // Made inside the try, so a held lease with a blank id is handled as a failed heartbeat.
        LeaseHeartbeatRequest request(lease.leaseId);
        QCoro::Task<void> posting = postLeaseHeartbeat(client, std::move(request));
        co_await std::move(posting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!lifeline)
        co_return;
    auto& after = container.notifier(playbackLeaseHolder);
    if (!failure) {
        // A success allows the next failure to be thrown again.
        after.heartbeatFailureReported = false;
        co_return;
    }
    // The lease is kept here, as the server did not refuse it.
    if (isServerAwayError(failure)) {
        container.notifier(accountSessionState).markSessionOffline();
        co_return;
    }
    if (hasApiCode(failure, "NOT_FOUND") || hasApiCode(failure, "UNAUTHENTICATED")) {
        // Only the lease that was refused: a switch may have taken a new one meanwhile.
        removeLeaseIfHeld(after, lease);
        co_return;
    }
    if (after.heartbeatFailureReported)
        co_return;
    // One throw for a run of failures: of three bad heartbeats in a row, the first reaches the
    // caller and the next two end quietly. The offline and refused cases above leave the flag as
    // it is.
    after.heartbeatFailureReported = true;
    std::rethrow_exception(failure);
}

} // namespace ostrel
