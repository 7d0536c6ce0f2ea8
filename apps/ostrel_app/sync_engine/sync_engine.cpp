// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_engine.h"

#include "async/timeout_race.h"

#include "account/api_client.h"
#include "account/ostrel_api_exception.h"
#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "sync/sync_log.h"
#include "sync/sync_time.h"
#include "sync_engine/sync_queue_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <map>

namespace ostrel {

// ---- Endpoints -----------------------------------------------------------------------------

QCoro::Task<SyncPage> SyncApi::fetchSyncPage(QString path, SyncCursor cursor, QString listKey)
{
    ApiQuery query;
    if (!cursor.isInitial())
        query.append({QStringLiteral("cursor"), *cursor.value});
    query.append({QStringLiteral("kinds"), syncEntitiesParam()});
    query.append({QStringLiteral("limit"), QString::number(kPageSize)});
    const QJsonObject answer = co_await m_client->getJson(std::move(path), true, std::move(query));
    co_return syncPageFromJson(answer, listKey);
}

QCoro::Task<SyncMutationsReply> SyncApi::postSyncMutations(std::vector<SyncOp> ops)
{
    QJsonArray list;
    for (const SyncOp& op : ops)
        list.append(syncOpToJson(op));
    const QJsonObject answer = co_await m_client->postJson(QStringLiteral("/v1/sync/mutations"), true,
                                                           QJsonObject{{QStringLiteral("ops"), list}});
    co_return syncMutationsReplyFromJson(answer);
}

QCoro::Task<std::vector<SyncDevice>> SyncApi::fetchSyncDevices()
{
    const QJsonObject answer = co_await m_client->getJson(QStringLiteral("/v1/sync/devices"), true);
    std::vector<SyncDevice> devices;
    for (const QJsonValue& entry : answer.value(QStringLiteral("devices")).toArray())
        if (entry.isObject())
            if (std::optional<SyncDevice> device = syncDeviceFromJson(entry.toObject()))
                devices.push_back(std::move(*device));
    co_return devices;
}

QCoro::Task<void> SyncChangeApplier::settlePushed(SyncOp) { co_return; }

QCoro::Task<void> SyncChangeApplier::reload(std::set<SyncEntity>) { co_return; }

QCoro::Task<void> SyncChangeApplier::applyAll(std::vector<SyncChange> changes)
{
    for (SyncChange& change : changes)
        co_await apply(std::move(change));
}

QCoro::Task<void> SyncChangeApplier::settleAllPushed(std::vector<SyncOp> ops)
{
    for (SyncOp& op : ops)
        co_await settlePushed(std::move(op));
}

// ---- Rounds --------------------------------------------------------------------------------

SyncEngine::SyncEngine(std::shared_ptr<SyncApi> api, std::shared_ptr<SyncQueueStore> queue, SyncAppliers appliers,
                       Options options)
    : m_api(std::move(api))
    , m_queue(std::move(queue))
    , m_appliers(std::move(appliers))
    , m_options(std::move(options))
    , m_random(m_options.seed)
    , m_batch(m_options.batchSize)
{
}

qint64 SyncEngine::backoffBound(int failures)
{
    if (failures < 1)
        return 0;
    const qint64 grown = qint64(5000) << std::min(failures - 1, 16);
    return std::min<qint64>(grown, 900'000);
}

qint64 SyncEngine::drawBackoff(int failures)
{
    const qint64 bound = backoffBound(failures);
    if (bound == 0)
        return 0;
    return std::uniform_int_distribution<qint64>(0, bound)(m_random);
}

namespace {

// Thrown where a round stops because its engine was closed.
struct EngineClosed { };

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
    if (m_nextAttempt && *m_nextAttempt > m_options.clock->now())
        return doneAlready();
    return schedule(false);
}

QCoro::Task<void> SyncEngine::forceSyncRun() { return schedule(true); }

QCoro::Task<void> SyncEngine::settleRunningRound(Millis limit)
{
    if (!m_running)
        co_return;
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
    m_closed = true;
    ++m_generation;
    // Callers waiting for a follow-up would wait for a round that never comes.
    if (m_followUp) {
        const OneShot<void> followUp = *m_followUp;
        m_followUp.reset();
        followUp.set();
    }
}

QCoro::Task<void> SyncEngine::schedule(bool force)
{
    if (m_paused > 0 || m_closed)
        co_return;
    if (!m_running) {
        const OneShot<void> running = startRound();
        co_await running;
        co_return;
    }
    if (m_justStarted) {
        const OneShot<void> running = *m_running;
        co_await running;
        co_return;
    }
    if (!m_followUp)
        m_followUp.emplace();
    if (force)
        m_followUpForced = true;
    const OneShot<void> followUp = *m_followUp;
    co_await followUp;
}

OneShot<void> SyncEngine::startRound()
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
    runRound(shared_from_this(), done);
    return done;
}

void SyncEngine::roundFinished()
{
    m_running.reset();
    m_justStarted = false;
    if (!m_followUp || m_closed)
        return;
    const OneShot<void> followUp = *m_followUp;
    const bool forced = std::exchange(m_followUpForced, false);
    m_followUp.reset();
    if (!forced && m_nextAttempt && *m_nextAttempt > m_options.clock->now()) {
        followUp.set();
        return;
    }
    relayRound(startRound(), followUp);
}

QCoro::Task<void> SyncEngine::runRound(std::shared_ptr<SyncEngine> self, OneShot<void> done)
{
    try {
        const std::optional<UserDataScope> scope = self->m_queue->scope();
        if (self->m_paused == 0 && scope && !self->m_closed) {
            const int generation = self->m_generation;
            ++self->m_rounds;
            std::set<SyncEntity> changed;
            const SyncStepResult<SyncPushOutcome> push = co_await self->pushSyncOps(*scope, generation);
            bool pushOk = false;
            if (const auto* ok = std::get_if<SyncOk<SyncPushOutcome>>(&push)) {
                pushOk = true;
                changed.insert(ok->outcome.changedKinds.begin(), ok->outcome.changedKinds.end());
                for (const auto& [op, reason] : ok->outcome.rejected)
                    for (const auto& listener : self->m_rejectedListeners)
                        listener(op, reason);
            }
            if (self->m_closed)
                throw EngineClosed();
            const SyncStepResult<SyncPullOutcome> pull = co_await self->pullSyncChanges(*scope, generation);
            if (self->m_closed)
                throw EngineClosed();
            if (const auto* ok = std::get_if<SyncOk<SyncPullOutcome>>(&pull)) {
                changed.insert(ok->outcome.changedKinds.begin(), ok->outcome.changedKinds.end());
                // The back-off ends only with a round that went through whole.
                if (pushOk) {
                    self->m_failures = 0;
                    self->m_nextAttempt.reset();
                }
            } else if (generation == self->m_generation) {
                self->recordFailure(std::get<SyncFailed>(pull).error);
            }
            if (!changed.empty()) {
                for (const std::shared_ptr<SyncChangeApplier>& applier : self->m_appliers) {
                    try {
                        co_await applier->reload(changed);
                    } catch (...) {
                        logWarning(lcSync(),
                                   QStringLiteral("reload after sync failed: ") + errorText(std::current_exception()));
                    }
                }
                for (const auto& listener : self->m_changedListeners)
                    listener(changed);
            }
            if (const auto* failed = std::get_if<SyncFailed>(&push))
                self->recordFailure(failed->error);
        }
    } catch (const EngineClosed&) {
        // Its app is gone: nothing of the round is kept, logged or reported.
    } catch (...) {
        logWarning(lcSync(), QStringLiteral("sync round ended: ") + errorText(std::current_exception()));
    }
    self->roundFinished();
    done.set();
}

void SyncEngine::recordFailure(const SyncStepError& error)
{
    ++m_failures;
    const qint64 delay = drawBackoff(m_failures);
    m_nextAttempt = m_options.clock->now() + Micros(delay * 1000);
    logWarning(lcSync(), error.message() +
                             QStringLiteral(" (failure %1, next try in %2 ms)").arg(m_failures).arg(delay) +
                             (error.cause() ? QStringLiteral(": ") + errorText(error.cause()) : QString()));
}

void SyncEngine::report(std::exception_ptr error, const QString& message) const
{
    if (m_options.report)
        m_options.report(std::move(error), message);
}

void SyncEngine::stopIfClosed() const
{
    if (m_closed)
        throw EngineClosed();
}

void SyncEngine::guard(const UserDataScope& scope, int generation) const
{
    stopIfClosed();
    if (m_paused > 0 || generation != m_generation || m_queue->scope() != std::optional<UserDataScope>(scope))
        throw AppError(QStringLiteral("SYNC_PROFILE_SWITCHED"), kProfileSwitched);
}

std::shared_ptr<SyncChangeApplier> SyncEngine::applierFor(SyncEntity kind) const
{
    for (const std::shared_ptr<SyncChangeApplier>& applier : m_appliers) {
        const std::vector<SyncEntity> kinds = applier->kinds();
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            return applier;
    }
    return nullptr;
}

// ---- Push ----------------------------------------------------------------------------------

namespace {

// A failure the server gave for the request itself rather than for being away: a body too
// large, or an error it hit while reading the ops. A smaller batch may go through.
bool isBatchFault(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OstrelApiException& api) {
        const int status = api.status().value_or(0);
        return status == 413 || status == 400 || status == 500;
    } catch (...) {
        return false;
    }
}

std::vector<SyncOp> opsOf(const std::vector<const SyncOp*>& ops, const std::vector<SyncEntity>& kinds)
{
    std::vector<SyncOp> out;
    for (const SyncOp* op : ops)
        if (std::find(kinds.begin(), kinds.end(), op->kind) != kinds.end())
            out.push_back(*op);
    return out;
}

std::vector<SyncOp> batchWithout(std::vector<SyncOp> ops, const QSet<QString>& heldBack, int batch)
{
    std::erase_if(ops, [&heldBack](const SyncOp& op) { return heldBack.contains(op.opId); });
    if (ops.size() > std::size_t(batch))
        ops.resize(std::size_t(batch));
    return ops;
}

SyncChange supersededResultAsChange(const SyncOp& op, const SyncOpResult& result, Micros now)
{
    SyncChange change;
    change.kind = op.kind;
    change.identity = op.identity;
    change.deleted = !result.data.has_value();
    change.data = result.data;
    change.updatedAt = now;
    if (result.data)
        if (const std::optional<Micros> at = parseSyncTime(result.data->value(QStringLiteral("updated_at")).toString()))
            change.updatedAt = *at;
    return change;
}

} // namespace

QCoro::Task<std::optional<SyncEntity>> SyncEngine::adopt(SyncChange change)
{
    const std::shared_ptr<SyncChangeApplier> applier = applierFor(change.kind);
    if (!applier)
        co_return std::nullopt;
    try {
        const SyncEntity kind = change.kind;
        co_await applier->apply(std::move(change));
        co_return kind;
    } catch (...) {
        report(std::current_exception(), kFailedToAdoptSuperseded);
    }
    co_return std::nullopt;
}

QCoro::Task<SyncStepResult<SyncPushOutcome>> SyncEngine::pushSyncOps(UserDataScope scope, int generation)
{
    SyncPushOutcome outcome;
    // A lone op the server could not take waits for the next round; the ones after it go on.
    QSet<QString> heldBack;
    std::exception_ptr heldFailure;
    try {
        // Batch after batch until the outbox is empty or a batch moved nothing.
        for (int guardBatches = 0; guardBatches < 10'000; ++guardBatches) {
            const std::vector<SyncOp> ops = batchWithout(
                co_await m_queue->readSyncOutbox(scope, m_batch + int(heldBack.size())), heldBack, m_batch);
            if (ops.empty())
                break;
            stopIfClosed();
            SyncMutationsReply reply;
            std::exception_ptr error;
            try {
                reply = co_await m_api->postSyncMutations(ops);
            } catch (...) {
                error = std::current_exception();
            }
            if (error) {
                if (!isBatchFault(error))
                    std::rethrow_exception(error);
                if (ops.size() > 1) {
                    // Halve until the op the server cannot take goes alone.
                    m_batch = std::max(1, int(ops.size()) / 2);
                    continue;
                }
                const SyncOp& lone = ops.front();
                const int tries = ++m_loneOpFailures[lone.opId];
                m_batch = m_options.batchSize;
                if (tries < m_options.loneOpTries) {
                    heldBack.insert(lone.opId);
                    heldFailure = error;
                    continue;
                }
                m_loneOpFailures.remove(lone.opId);
                const QString reason = QStringLiteral("refused by server: ") + errorText(error);
                co_await m_queue->quarantineSyncOp(scope, lone, reason);
                outcome.rejected.emplace_back(lone, reason);
                continue;
            }
            guard(scope, generation);
            std::map<QString, const SyncOp*> byId;
            for (const SyncOp& op : ops)
                byId.emplace(op.opId, &op);
            QStringList acked;
            QStringList settledKeys;
            std::vector<const SyncOp*> applied;
            std::vector<std::pair<const SyncOp*, SyncOpResult>> superseded;
            for (const SyncOpResult& result : reply.results) {
                const auto it = byId.find(result.opId);
                if (it == byId.end())
                    continue;
                const SyncOp* op = it->second;
                m_loneOpFailures.remove(op->opId);
                switch (result.status) {
                case SyncOpStatus::applied:
                    acked << op->opId;
                    settledKeys << op->coalesceKey();
                    applied.push_back(op);
                    break;
                case SyncOpStatus::superseded:
                    acked << op->opId;
                    settledKeys << op->coalesceKey();
                    superseded.emplace_back(op, result);
                    break;
                case SyncOpStatus::rejected: {
                    const QString reason = result.reason.value_or(QStringLiteral("rejected by server"));
                    co_await m_queue->quarantineSyncOp(scope, *op, reason);
                    outcome.rejected.emplace_back(*op, reason);
                    // The server's own value, left out while this write was queued, applies now.
                    if (std::optional<SyncChange> kept =
                            co_await m_queue->takeSkippedChange(scope, op->coalesceKey())) {
                        if (std::optional<SyncEntity> kind = co_await adopt(std::move(*kept)))
                            outcome.changedKinds.insert(*kind);
                    }
                    break;
                }
                }
                byId.erase(it);
            }
            co_await m_queue->deleteAckedSyncOps(scope, acked);
            co_await m_queue->forgetSkippedChanges(scope, settledKeys);
            outcome.acknowledged += int(acked.size());
            for (const std::shared_ptr<SyncChangeApplier>& applier : m_appliers) {
                std::vector<SyncOp> settled = opsOf(applied, applier->kinds());
                if (settled.empty())
                    continue;
                try {
                    co_await applier->settleAllPushed(std::move(settled));
                } catch (...) {
                    logWarning(lcSync(),
                               QStringLiteral("pushed rows not marked synced: ") + errorText(std::current_exception()));
                }
            }
            for (auto& [op, result] : superseded) {
                // A newer local write of the record queued meanwhile wins over the server's value.
                if (co_await m_queue->queuedOpIdFor(scope, op->coalesceKey()))
                    continue;
                guard(scope, generation);
                if (std::optional<SyncEntity> kind =
                        co_await adopt(supersededResultAsChange(*op, result, m_options.clock->now())))
                    outcome.changedKinds.insert(*kind);
            }
            if (acked.isEmpty() && outcome.rejected.empty())
                break; // no answer for any op: they stay queued for the next round
            m_batch = m_options.batchSize;
        }
    } catch (...) {
        co_return SyncFailed{SyncStepError(kSyncPushFailed, std::current_exception())};
    }
    if (heldFailure)
        co_return SyncFailed{SyncStepError(kSyncPushFailed, heldFailure)};
    co_return SyncOk<SyncPushOutcome>{std::move(outcome)};
}

// ---- Pull ----------------------------------------------------------------------------------

QCoro::Task<SyncStepResult<SyncPullOutcome>> SyncEngine::pullSyncChanges(UserDataScope scope, int generation)
{
    SyncPullOutcome outcome;
    try {
        SyncCursor cursor = co_await m_queue->loadSyncCursor(scope);
        std::set<QString> seen;
        for (int page = 0; page < 50; ++page) {
            stopIfClosed();
            const SyncPage got =
                co_await m_api->fetchSyncPage(QStringLiteral("/v1/sync/changes"), cursor, QStringLiteral("changes"));
            if (got.reset) {
                outcome.changedKinds = co_await pullSnapshot(scope, generation);
                co_return SyncOk<SyncPullOutcome>{std::move(outcome)};
            }
            const std::set<SyncEntity> kinds = co_await applySyncChanges(scope, generation, got.changes, false);
            outcome.changedKinds.insert(kinds.begin(), kinds.end());
            cursor = got.cursor;
            guard(scope, generation);
            co_await m_queue->saveSyncCursor(scope, cursor);
            if (!got.hasMore)
                break;
            if (cursor.value && !seen.insert(*cursor.value).second)
                break; // a repeated cursor: the server is stuck on this page
        }
    } catch (const SyncStepError& error) {
        co_return SyncFailed{error};
    } catch (...) {
        co_return SyncFailed{SyncStepError(kSyncPullFailed, std::current_exception())};
    }
    co_return SyncOk<SyncPullOutcome>{std::move(outcome)};
}

QCoro::Task<std::set<SyncEntity>> SyncEngine::pullSnapshot(UserDataScope scope, int generation)
{
    std::vector<SyncChange> items;
    SyncCursor cursor;
    std::set<QString> seen;
    // As many pages as the server has; a cursor it gives twice would never end, and a part of
    // the state must not replace the whole.
    for (;;) {
        stopIfClosed();
        SyncPage page =
            co_await m_api->fetchSyncPage(QStringLiteral("/v1/sync/snapshot"), cursor, QStringLiteral("items"));
        for (SyncChange& change : page.changes)
            items.push_back(std::move(change));
        cursor = page.cursor;
        if (!page.hasMore)
            break;
        if (!cursor.value || !seen.insert(*cursor.value).second)
            throw SyncStepError(kSyncSnapshotDidNotTerminate);
    }
    co_await applySyncChanges(scope, generation, std::move(items), true);
    guard(scope, generation);
    co_await m_queue->saveSyncCursor(scope, cursor);
    co_return std::set<SyncEntity>(syncEntitiesInOrder().begin(), syncEntitiesInOrder().end());
}

QCoro::Task<std::set<SyncEntity>> SyncEngine::applySyncChanges(UserDataScope scope, int generation,
                                                               std::vector<SyncChange> changes, bool snapshot)
{
    std::set<SyncEntity> changed;
    if (changes.empty() && !snapshot)
        co_return changed;
    guard(scope, generation);
    std::vector<QString> keys;
    keys.reserve(changes.size());
    for (const SyncChange& change : changes)
        keys.push_back(change.coalesceKey());
    const std::set<QString> pending = co_await m_queue->pendingKeysAmong(scope, keys);
    // Local unsent writes win; the server's value is kept aside in case the write is refused.
    std::map<SyncEntity, std::vector<SyncChange>> byKind;
    std::vector<SyncChange> skipped;
    for (SyncChange& change : changes) {
        if (pending.contains(change.coalesceKey()))
            skipped.push_back(std::move(change));
        else
            byKind[change.kind].push_back(std::move(change));
    }
    co_await m_queue->rememberSkippedChanges(scope, std::move(skipped));
    for (const std::shared_ptr<SyncChangeApplier>& applier : m_appliers) {
        for (const SyncEntity kind : applier->kinds()) {
            std::vector<SyncChange> list = std::move(byKind[kind]);
            try {
                guard(scope, generation);
                if (snapshot) {
                    std::set<QString> keep = co_await m_queue->pendingKeysOfKind(scope, kind);
                    co_await applier->replaceAll(kind, std::move(list), std::move(keep));
                    changed.insert(kind);
                } else {
                    if (!list.empty()) {
                        changed.insert(kind);
                        co_await applier->applyAll(std::move(list));
                    }
                }
            } catch (const EngineClosed&) {
                throw;
            } catch (const AppError& error) {
                if (error.code() != u"SYNC_PROFILE_SWITCHED")
                    report(std::current_exception(), kFailedToApplySyncChange);
                throw;
            } catch (...) {
                report(std::current_exception(), kFailedToApplySyncChange);
                throw;
            }
        }
    }
    co_return changed;
}

} // namespace ostrel
