// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "sync_engine/sync_apply_context.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

class SyncApi;
class SyncQueueStore;

// The server's own value of a record read as a pulled change: deleted when the result carries
// no data, dated by its "updated_at" or else `now`.
SyncChange supersededResultAsChange(const SyncOp& op, const SyncOpResult& result, Micros now);

// Takes the server's own value of a record into its store: the one that superseded a pushed
// write, or the one left out while a write the server then refused was queued.
class SupersededAdopter {
public:
    SupersededAdopter(SyncAppliers appliers, SyncErrorReport report)
        : m_appliers(std::move(appliers))
        , m_report(std::move(report))
    {
    }
    // The kind adopted; none when no applier takes it, or when its applier failed (reported).
    QCoro::Task<std::optional<SyncEntity>> adopt(SyncChange change);
    QCoro::Task<std::optional<SyncEntity>> adoptSupersededResult(SyncOp op, SyncOpResult result, Micros now);

private:
    SyncAppliers m_appliers;
    SyncErrorReport m_report;
};

// Sends the oldest queued writes to the server batch after batch and settles each by its
// answer: taken ones leave the outbox (their rows become synced), superseded ones leave it and
// the server's value is adopted, refused ones move to the quarantine.
class SyncPusher {
public:
    struct Options {
        int batchSize = 200;
        // Tries of a lone op the server cannot take before it is quarantined.
        int loneOpTries = 3;
    };

    SyncPusher(std::shared_ptr<SyncApi> api, std::shared_ptr<SyncQueueStore> queue, SyncAppliers appliers,
               SupersededAdopter adopter, Clock& clock, const SyncRoundGuard& guard, Options options);

    QCoro::Task<SyncStepResult<SyncPushOutcome>> pushSyncOps(SyncRound round);

private:
    std::shared_ptr<SyncApi> m_api;
    std::shared_ptr<SyncQueueStore> m_queue;
    SyncAppliers m_appliers;
    SupersededAdopter m_adopter;
    Clock& m_clock;
    const SyncRoundGuard& m_guard;
    Options m_options;
    // Batches shrink while the server cannot take them, and grow back after a success.
    int m_batch = 0;
    QHash<QString, int> m_loneOpFailures;
};

} // namespace ostrel
