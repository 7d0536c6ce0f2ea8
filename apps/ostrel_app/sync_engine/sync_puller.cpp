// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_puller.h"

#include "sync_engine/sync_api.h"
#include "sync_engine/sync_queue_store.h"

namespace ostrel {

// Pages the server's changes into the local stores through the apply callback, starting at the
// cursor the queue store keeps for the round's scope. A page is fetched, applied, checked against
// the round guard, and only then is its cursor saved; a failure in between makes the next pull
// fetch and apply the same page again. A reset answer drops the paging and reads a snapshot
// instead. Errors leave pullSyncChanges as a SyncFailed value, not as an exception.
SyncPuller::SyncPuller(std::shared_ptr<SyncApi> api, std::shared_ptr<SyncQueueStore> queue, ApplyPulledChanges apply,
                       const SyncRoundGuard& guard)
    : m_api(std::move(api))
    , m_queue(std::move(queue))
    , m_apply(std::move(apply))
    , m_guard(guard)
{
}

QCoro::Task<SyncStepResult<SyncPullOutcome>> SyncPuller::pullSyncChanges(SyncRound round)
{
    SyncPullOutcome outcome;
    try {
        SyncCursor cursor = co_await m_queue->loadSyncCursor(round.scope);
        std::set<QString> seen;
        for (int page = 0; page < kPageCap; ++page) {
            m_guard.stopIfClosed();
            const SyncPage got =
                co_await m_api->fetchSyncPage(QStringLiteral("/v1/sync/changes"), cursor, QStringLiteral("changes"));
            if (got.reset) {
                outcome.changedKinds = co_await pullSyncSnapshot(round);
                co_return SyncOk<SyncPullOutcome>{std::move(outcome)};
            }
            const std::set<SyncEntity> kinds = co_await m_apply(round, got.changes, false);
            outcome.changedKinds.insert(kinds.begin(), kinds.end());
            cursor = got.cursor;
            // The apply call suspends, so the round is checked once more before its cursor is
            // written.
            m_guard.guard(round);
            co_await m_queue->saveSyncCursor(round.scope, cursor);
            if (!got.hasMore)
                break;
            if (cursor.value && !seen.insert(*cursor.value).second)
                break; // a repeated cursor: the server is stuck on this page
        }
    } catch (const SyncStepError& error) {
        // A SyncStepError already says which step failed, such as a snapshot without an end, and
        // passes unwrapped.
        co_return SyncFailed{error};
    } catch (...) {
        co_return SyncFailed{SyncStepError(kSyncPullFailed, std::current_exception())};
    }
    co_return SyncOk<SyncPullOutcome>{std::move(outcome)};
}

QCoro::Task<std::set<SyncEntity>> SyncPuller::pullSyncSnapshot(SyncRound round)
{
    std::vector<SyncChange> items;
    SyncCursor cursor;
    std::set<QString> seen;
    // As many pages as the server has; a cursor it gives twice would never end.
    for (;;) {
        m_guard.stopIfClosed();
        SyncPage page =
            co_await m_api->fetchSyncPage(QStringLiteral("/v1/sync/snapshot"), cursor, QStringLiteral("items"));
        for (SyncChange& change : page.changes)
            items.push_back(std::move(change));
        cursor = page.cursor;
        if (!page.hasMore)
            break;
        // More pages without a cursor, or with one seen before, cannot be followed. Nothing of the
        // snapshot has been applied at this point, so throwing leaves no partial state.
        if (!cursor.value || !seen.insert(*cursor.value).second)
            throw SyncStepError(kSyncSnapshotDidNotTerminate);
    }
    co_await m_apply(round, std::move(items), true);
    m_guard.guard(round);
    co_await m_queue->saveSyncCursor(round.scope, cursor);
    co_return std::set<SyncEntity>(syncEntitiesInOrder().begin(), syncEntitiesInOrder().end());
}

} // namespace ostrel
