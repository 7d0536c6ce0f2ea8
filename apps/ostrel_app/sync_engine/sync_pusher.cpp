// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_pusher.h"

#include "account/ostrel_api_exception.h"
#include "core/app_error_reporter.h"
#include "sync/sync_log.h"
#include "sync/sync_time.h"
#include "sync_engine/sync_api.h"
#include "sync_engine/sync_queue_store.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace ostrel {

// Sends queued writes in batches and settles each by the server's answer. pushSyncOps reads a
// batch from the outbox, posts it, matches the results to the ops by op id, and takes an op out of
// the outbox before it touches that record's store. The server's own values reach the stores
// through SupersededAdopter, which looks up the applier for the kind and reports a failed apply
// instead of throwing it. The batch size and the failure counts of lone ops are members, so they
// carry over from one push to the next.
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

QCoro::Task<std::optional<SyncEntity>> SupersededAdopter::adopt(SyncChange change)
{
    const std::shared_ptr<SyncChangeApplier> applier = syncApplierForKind(m_appliers, change.kind);
    if (!applier)
        co_return std::nullopt;
    try {
        // Read before the move below, after which `change` must not be relied on.
        const SyncEntity kind = change.kind;
        co_await applier->apply(std::move(change));
        co_return kind;
    } catch (...) {
        if (m_report)
            m_report(std::current_exception(), kFailedToAdoptSuperseded);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<SyncEntity>> SupersededAdopter::adoptSupersededResult(SyncOp op, SyncOpResult result,
                                                                                Micros now)
{
    // Not a coroutine itself: the change is built here by value and moves into the task, so
    // nothing refers to the arguments later.
    return adopt(supersededResultAsChange(op, result, now));
}

namespace {

// A failure the server gave for the request itself rather than for being away: a body too
// large, or an error it hit while reading the ops. A smaller batch may go through.
bool isBatchFault(std::exception_ptr error)
{
    // Rethrowing is how the type behind an exception_ptr is read. An API error without a status
    // counts as 0, and so not as a batch fault.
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

// Held-back ops are dropped before the size is cut. With a batch of 200 and one op held back, 201
// rows are read, one is dropped and 200 are sent.
std::vector<SyncOp> batchWithout(std::vector<SyncOp> ops, const QSet<QString>& heldBack, int batch)
{
    std::erase_if(ops, [&heldBack](const SyncOp& op) { return heldBack.contains(op.opId); });
    if (ops.size() > std::size_t(batch))
        ops.resize(std::size_t(batch));
    return ops;
}

} // namespace

// The clock and the guard are kept by reference and must outlive the pusher. A push that ends
// while the batch is halved leaves m_batch small for the next one.
SyncPusher::SyncPusher(std::shared_ptr<SyncApi> api, std::shared_ptr<SyncQueueStore> queue, SyncAppliers appliers,
                       SupersededAdopter adopter, Clock& clock, const SyncRoundGuard& guard, Options options)
    : m_api(std::move(api))
    , m_queue(std::move(queue))
    , m_appliers(std::move(appliers))
    , m_adopter(std::move(adopter))
    , m_clock(clock)
    , m_guard(guard)
    , m_options(options)
    , m_batch(options.batchSize)
{
}
QCoro::Task<SyncStepResult<SyncPushOutcome>> SyncPusher::pushSyncOps(SyncRound round)
{
    const UserDataScope scope = round.scope;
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
            m_guard.stopIfClosed();
            SyncMutationsReply reply;
            // The error is carried out of the handler because co_await is not allowed inside a
            // catch block, and quarantining the op below needs it.
            std::exception_ptr error;
            try {
                reply = co_await m_api->postSyncMutations(ops);
            } catch (...) {
                error = std::current_exception();
            }
            if (error) {
                // Any other failure ends the push through the outer handler, with this batch still
                // queued.
                if (!isBatchFault(error))
                    std::rethrow_exception(error);
                // The ops really sent are halved, not m_batch: with 10 ops queued under a limit of
                // 200, halving the limit would send the same 10 again. A full batch shrinks 200,
                // 100, 50, 25, 12, 6, 3, 1.
                if (ops.size() > 1) {
                    // Halve until the op the server cannot take goes alone.
                    m_batch = std::max(1, int(ops.size()) / 2);
                    continue;
                }
                const SyncOp& lone = ops.front();
                // A missing entry starts at 0. With loneOpTries at 3, the first two failures hold
                // the op back and the third quarantines it; as a held op is not sent again in this
                // push, the tries fall in separate pushes.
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
            // Posting suspended this coroutine, so the round is checked before the answer changes
            // anything locally.
            m_guard.guard(round);
            // The pointers lead into `ops`, which must stay unchanged until the end of this pass.
            // Entries are erased once answered, so a second result for the same op id is ignored.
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
                        if (std::optional<SyncEntity> kind = co_await m_adopter.adopt(std::move(*kept)))
                            outcome.changedKinds.insert(*kind);
                    }
                    break;
                }
                }
                byId.erase(it);
            }
            // Must come before the superseded loop below: that loop skips records with a queued
            // write, and would otherwise find the very op just answered.
            co_await m_queue->deleteAckedSyncOps(scope, acked);
            co_await m_queue->forgetSkippedChanges(scope, settledKeys);
            outcome.acknowledged += int(acked.size());
            for (const std::shared_ptr<SyncChangeApplier>& applier : m_appliers) {
                std::vector<SyncOp> settled = opsOf(applied, applier->kinds());
                if (settled.empty())
                    continue;
                // The server already has these writes, so a local failure is only logged and the
                // other appliers still get their turn.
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
                m_guard.guard(round);
                if (std::optional<SyncEntity> kind =
                        co_await m_adopter.adoptSupersededResult(*op, result, m_clock.now()))
                    outcome.changedKinds.insert(*kind);
            }
            if (acked.isEmpty() && outcome.rejected.empty())
                break; // no answer for any op: they stay queued for the next round
            m_batch = m_options.batchSize;
        }
    } catch (...) {
        co_return SyncFailed{SyncStepError(kSyncPushFailed, std::current_exception())};
    }
    // Reported as a failure although later ops may have gone through; the held ops are still in
    // the outbox.
    if (heldFailure)
        co_return SyncFailed{SyncStepError(kSyncPushFailed, heldFailure)};
    co_return SyncOk<SyncPushOutcome>{std::move(outcome)};
}

} // namespace ostrel
