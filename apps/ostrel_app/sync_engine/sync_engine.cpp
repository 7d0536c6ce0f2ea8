// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_engine.h"

#include "async/timeout_race.h"

#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "sync/sync_log.h"
#include "sync_engine/sync_queue_store.h"

#include <QCoreApplication>

#include <algorithm>

namespace ostrel {

// Runs sync rounds one at a time, each pushing local ops first, then pulling, then reloading the
// kinds that changed. A request starts a round, joins one started in the same event loop turn, or
// waits for a single shared follow-up. Failed steps set a random back-off that holds back unforced
// requests. The context, puller and pusher get this engine as their guard, and it compares the
// scope and generation a round began with to the current ones. The engine must be owned by a
// shared_ptr before a run is requested, since a round holds on to it.
SyncEngine::SyncEngine(std::shared_ptr<SyncApi> api, std::shared_ptr<SyncQueueStore> queue, SyncAppliers appliers,
                       Options options)
    : m_queue(queue)
    , m_options(std::move(options))
    , m_random(m_options.seed)
    , m_context(appliers, queue, m_options.report, *this)
    , m_puller(
          api, queue,
          [this](SyncRound round, std::vector<SyncChange> changes, bool snapshot) {
              return applyPulledChangesGuarded(std::move(round), std::move(changes), snapshot);
          },
          *this)
    , m_pusher(api, queue, appliers, SupersededAdopter(appliers, m_options.report), *m_options.clock, *this,
               SyncPusher::Options{m_options.batchSize, m_options.loneOpTries})
{
}

qint64 SyncEngine::backoffBound(int failures)
{
    if (failures < 1)
        return 0;
    // Doubles from 5 seconds: failure 1 gives 5,000 ms, failure 2 gives 10,000, failure 8 gives
    // 640,000, and failure 9 would give 1,280,000 but is cut to 900,000. Limiting the shift to 16
    // keeps a long run of failures from overflowing before the cap applies.
    const qint64 grown = qint64(5000) << std::min(failures - 1, 16);
    return std::min<qint64>(grown, 900'000);
}

qint64 SyncEngine::syncBackoffDelay(int failures)
{
    const qint64 bound = backoffBound(failures);
    if (bound == 0)
        return 0;
    // Drawn from the whole range, both ends included, so clients that failed together spread out.
    // The delay can be 0 or shorter than the one before; it is the bound that grows.
    return std::uniform_int_distribution<qint64>(0, bound)(m_random);
}

std::optional<Micros> SyncEngine::remainingSyncBackoff(Micros now) const
{
    if (!m_nextAttempt || *m_nextAttempt <= now)
        return std::nullopt;
    return *m_nextAttempt - now;
}

namespace {

QCoro::Task<void> doneAlready() { co_return; }

// The follow-up's callers wait for the round that serves them.
QCoro::Task<void> relayRound(OneShot<void> round, OneShot<void> waiting)
{
    co_await round;
    waiting.set();
}

} // namespace

QCoro::Task<void> SyncEngine::requestSyncRun()
{
    // During the back-off the caller gets a finished task, not an error, and no round runs.
    if (remainingSyncBackoff(m_options.clock->now()))
        return doneAlready();
    return scheduleSyncRun(false);
}

QCoro::Task<void> SyncEngine::forceSyncRun() { return scheduleSyncRun(true); }

QCoro::Task<void> SyncEngine::settleRunningRound(Millis limit)
{
    if (!m_running)
        co_return;
    // A copy, because the member is reset when the round ends. The wait covers this round and not
    // a follow-up, and running out of time does not stop the round.
    const OneShot<void> running = *m_running;
    try {
        co_await withTimeout(running.wait(), m_options.scheduler, limit,
                             std::make_exception_ptr(AppError(QStringLiteral("TIMEOUT"), QStringLiteral("round"))));
    } catch (...) {
        // A round that hangs or fails does not keep the caller waiting.
    }
}

void SyncEngine::close()
{
    // The running round is not cut off here; it ends when it next reaches stopIfClosed or guard.
    m_closed = true;
    ++m_generation;
    // Callers waiting for a follow-up would wait for a round that never comes.
    if (m_followUp) {
        const OneShot<void> followUp = *m_followUp;
        m_followUp.reset();
        followUp.set();
    }
}

QCoro::Task<void> SyncEngine::scheduleSyncRun(bool force)
{
    // Holds for forced runs too: force skips the back-off, not a pause or a close.
    if (m_paused > 0 || m_closed)
        co_return;
    if (!m_running) {
        const OneShot<void> running = startSyncRun();
        co_await running;
        co_return;
    }
    if (m_justStarted) {
        const OneShot<void> running = *m_running;
        co_await running;
        co_return;
    }
    // The running round may already be past its push, so later callers need another one. However
    // many they are, they share one follow-up.
    if (!m_followUp)
        m_followUp.emplace();
    // One forced caller makes the shared follow-up forced for everyone waiting on it.
    if (force)
        m_followUpForced = true;
    const OneShot<void> followUp = *m_followUp;
    co_await followUp;
}

OneShot<void> SyncEngine::startSyncRun()
{
    OneShot<void> done;
    m_running = done;
    m_justStarted = true;
    // Cleared at the next turn of the event loop: callers of this same turn share the round.
    std::weak_ptr<SyncEngine> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            if (const std::shared_ptr<SyncEngine> self = weak.lock())
                self->m_justStarted = false;
        },
        Qt::QueuedConnection);
    // The task is not awaited: a QCoro task starts at once and lives on without its handle. The
    // shared pointer passed in keeps the engine alive until the round is over.
    runSyncRound(shared_from_this(), done);
    // The local copy is returned because a round with nothing to do can finish inside the call
    // above, which has then already reset m_running.
    return done;
}

void SyncEngine::onSyncRunFinished()
{
    m_running.reset();
    m_justStarted = false;
    if (!m_followUp || m_closed)
        return;
    const OneShot<void> followUp = *m_followUp;
    const bool forced = std::exchange(m_followUpForced, false);
    m_followUp.reset();
    // Checked now because the round just ended may have set the back-off. Its unforced waiters are
    // then released without a round, while a forced follow-up starts despite the delay.
    if (!forced && remainingSyncBackoff(m_options.clock->now())) {
        followUp.set();
        return;
    }
    relayRound(startSyncRun(), followUp);
}

QCoro::Task<void> SyncEngine::runSyncRound(std::shared_ptr<SyncEngine> self, OneShot<void> done)
{
    try {
        const std::optional<UserDataScope> scope = self->m_queue->syncScope();
        if (self->m_paused == 0 && scope && !self->m_closed) {
            // The scope and generation are fixed here, so later steps can tell that the profile
            // changed while they waited.
            const SyncRound round{*scope, self->m_generation};
            ++self->m_rounds;
            std::set<SyncEntity> changed;
            const SyncStepResult<SyncPushOutcome> push = co_await self->m_pusher.pushSyncOps(round);
            bool pushOk = false;
            if (const auto* ok = std::get_if<SyncOk<SyncPushOutcome>>(&push)) {
                pushOk = true;
                changed.insert(ok->outcome.changedKinds.begin(), ok->outcome.changedKinds.end());
                for (const auto& [op, reason] : ok->outcome.rejected)
                    for (const auto& listener : self->m_rejectedListeners)
                        listener(op, reason);
            }
            self->stopIfClosed();
            // Runs even when the push failed, so a refused or unreachable push does not hold back
            // the server's changes.
            const SyncStepResult<SyncPullOutcome> pull = co_await self->m_puller.pullSyncChanges(round);
            self->stopIfClosed();
            if (const auto* ok = std::get_if<SyncOk<SyncPullOutcome>>(&pull)) {
                changed.insert(ok->outcome.changedKinds.begin(), ok->outcome.changedKinds.end());
                // The back-off ends only with a round that went through whole.
                if (pushOk)
                    self->resetSyncBackoff();
            } else if (round.generation == self->m_generation) {
                // Skipped when the generation has moved on: a round overtaken that way says
                // nothing about the server and must not lengthen the back-off.
                self->recordSyncFailure(std::get<SyncFailed>(pull).error);
            }
            // One failed step does not prevent this: whatever the other step changed is still
            // shown. Listeners are called after the reload, so they find the lists already read
            // again.
            if (!changed.empty()) {
                co_await self->m_context.reloadUserDataForSyncKinds(changed);
                for (const auto& listener : self->m_changedListeners)
                    listener(changed);
            }
            if (const auto* failed = std::get_if<SyncFailed>(&push))
                self->recordSyncFailure(failed->error);
        }
    } catch (const SyncEngineClosed&) {
        // Its app is gone: nothing of the round is kept, logged or reported.
    } catch (...) {
        logWarning(lcSync(), QStringLiteral("sync round ended: ") + errorText(std::current_exception()));
    }
    // Comes before the waiters are released, so a due follow-up is already under way when they
    // resume.
    self->onSyncRunFinished();
    done.set();
}

void SyncEngine::recordSyncFailure(const SyncStepError& error)
{
    ++m_failures;
    const qint64 delay = syncBackoffDelay(m_failures);
    // The delay is in milliseconds and the clock in microseconds: 5,000 ms becomes 5,000,000.
    m_nextAttempt = m_options.clock->now() + Micros(delay * 1000);
    logWarning(lcSync(), error.message() +
                             QStringLiteral(" (failure %1, next try in %2 ms)").arg(m_failures).arg(delay) +
                             (error.cause() ? QStringLiteral(": ") + errorText(error.cause()) : QString()));
}

void SyncEngine::resetSyncBackoff()
{
    m_failures = 0;
    m_nextAttempt.reset();
}

QCoro::Task<std::set<SyncEntity>> SyncEngine::applyPulledChangesGuarded(SyncRound round,
                                                                        std::vector<SyncChange> changes, bool snapshot)
{
    // The profile may have switched while the puller waited for the server, so the round is
    // checked before its changes go any further.
    guard(round);
    co_return co_await m_context.applySyncChanges(round, std::move(changes), snapshot);
}

void SyncEngine::stopIfClosed() const
{
    if (m_closed)
        throw SyncEngineClosed();
}

void SyncEngine::guard(const SyncRound& round) const
{
    // Asked first so that a closed engine ends the round silently with SyncEngineClosed instead of
    // the profile error below.
    stopIfClosed();
    // The generation stops a round even where the scope reads the same as at its start. Comparing
    // as optionals makes a scope that is now absent count as a switch too.
    if (m_paused > 0 || round.generation != m_generation ||
        m_queue->syncScope() != std::optional<UserDataScope>(round.scope))
        throw AppError(QStringLiteral("SYNC_PROFILE_SWITCHED"), kProfileSwitched);
}

} // namespace ostrel
