// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_apply_context.h"

#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "sync/sync_log.h"
#include "sync_engine/sync_queue_store.h"

#include <algorithm>
#include <map>

namespace ostrel {

// Sorts a round's pulled changes by kind and takes them through the appliers in the order these
// are listed, then through the kinds of each. Changes to records with a queued local write are
// handed to the queue store before the first applier runs, so an applier that throws does not lose
// them. The guard is asked again before each kind, because the profile can switch during any wait.
// Reloading is a separate, later step whose failures end here, while a failure to apply ends the
// whole call.
QCoro::Task<void> SyncChangeApplier::settlePushed(SyncOp) { co_return; }

QCoro::Task<void> SyncChangeApplier::reload(std::set<SyncEntity>) { co_return; }

// A throw ends the loop: the changes before it have been applied, those after it are not tried.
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

std::shared_ptr<SyncChangeApplier> syncApplierForKind(const SyncAppliers& appliers, SyncEntity kind)
{
    for (const std::shared_ptr<SyncChangeApplier>& applier : appliers) {
        const std::vector<SyncEntity> kinds = applier->kinds();
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            return applier;
    }
    return nullptr;
}

SyncApplyContext::SyncApplyContext(SyncAppliers appliers, std::shared_ptr<SyncQueueStore> queue, SyncErrorReport report,
                                   const SyncRoundGuard& guard)
    : m_appliers(std::move(appliers))
    , m_queue(std::move(queue))
    , m_report(std::move(report))
    , m_guard(guard)
{
}

QCoro::Task<std::set<SyncEntity>> SyncApplyContext::applySyncChanges(SyncRound round, std::vector<SyncChange> changes,
                                                                     bool snapshot)
{
    std::set<SyncEntity> changed;
    // An empty snapshot still goes on: it says the server holds nothing, so local records without
    // a queued write have to go.
    if (changes.empty() && !snapshot)
        co_return changed;
    m_guard.guard(round);
    const UserDataScope scope = round.scope;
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
            // Indexing creates an empty list for a kind without changes, which a snapshot needs in
            // order to clear that kind. Changes of a kind that no applier lists stay in the map
            // and are dropped with it.
            std::vector<SyncChange> list = std::move(byKind[kind]);
            try {
                m_guard.guard(round);
                if (snapshot) {
                    // Read from the queue rather than taken from `pending`, which covers just the
                    // keys among the pulled changes. A favorite added offline is missing from the
                    // snapshot, and without its key here the replacement would remove it.
                    std::set<QString> keep = co_await m_queue->pendingKeysOfKind(scope, kind);
                    co_await applier->replaceAll(kind, std::move(list), std::move(keep));
                    changed.insert(kind);
                } else {
                    if (!list.empty()) {
                        changed.insert(kind);
                        co_await applier->applyAll(std::move(list));
                    }
                }
            } catch (const SyncEngineClosed&) {
                throw;
            } catch (const AppError& error) {
                // A profile switch is an expected end of a round, so it goes unreported, but it is
                // still thrown to keep the remaining kinds from being written.
                if (error.code() != u"SYNC_PROFILE_SWITCHED" && m_report)
                    m_report(std::current_exception(), kFailedToApplySyncChange);
                throw;
            } catch (...) {
                if (m_report)
                    m_report(std::current_exception(), kFailedToApplySyncChange);
                throw;
            }
        }
    }
    co_return changed;
}

QCoro::Task<void> SyncApplyContext::reloadUserDataForSyncKinds(std::set<SyncEntity> kinds)
{
    for (const std::shared_ptr<SyncChangeApplier>& applier : m_appliers) {
        try {
            co_await applier->reload(kinds);
        } catch (...) {
            // Caught per applier, so one failed reload does not keep the others from reading their
            // lists again.
            logWarning(lcSync(), QStringLiteral("reload after sync failed: ") + errorText(std::current_exception()));
        }
    }
}

} // namespace ostrel
