// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sync_engine/sync_apply_context.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace ostrel {

class SyncApi;
class SyncQueueStore;

// Takes a page of pulled changes (or a whole snapshot) into the local stores; answers the kinds
// that changed.
using ApplyPulledChanges =
    std::function<QCoro::Task<std::set<SyncEntity>>(SyncRound round, std::vector<SyncChange> changes, bool snapshot)>;

// Brings the server's changes since the stored cursor into the local stores, page by page, or
// the whole state from a snapshot when the server asks for a reset.
class SyncPuller {
public:
    // Pages of changes one pull reads at the most; the rest comes with the next round.
    static constexpr int kPageCap = 50;

    SyncPuller(std::shared_ptr<SyncApi> api, std::shared_ptr<SyncQueueStore> queue, ApplyPulledChanges apply,
               const SyncRoundGuard& guard);

    // The cursor is saved after each applied page, so a pull cut off keeps the pages before.
    QCoro::Task<SyncStepResult<SyncPullOutcome>> pullSyncChanges(SyncRound round);

private:
    // Every page of the snapshot, then the whole of it applied at once: a part of the state
    // must not replace the whole.
    QCoro::Task<std::set<SyncEntity>> pullSyncSnapshot(SyncRound round);

    std::shared_ptr<SyncApi> m_api;
    std::shared_ptr<SyncQueueStore> m_queue;
    ApplyPulledChanges m_apply;
    const SyncRoundGuard& m_guard;
};

} // namespace ostrel
