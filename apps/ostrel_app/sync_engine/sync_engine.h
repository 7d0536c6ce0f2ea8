// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/one_shot.h"
#include "clock/clock.h"
#include "sync/sync_model.h"
#include "sync/user_data_records.h"
#include "sync_engine/sync_api.h"
#include "sync_engine/sync_apply_context.h"
#include "sync_engine/sync_puller.h"
#include "sync_engine/sync_pusher.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace ostrel {

class SyncQueueStore;

// Runs sync rounds (push, then pull) one at a time: requests during a round collapse into one
// follow-up, failures back off, and the kinds a round changed are published.
class SyncEngine : public std::enable_shared_from_this<SyncEngine>, private SyncRoundGuard {
public:
    struct Options {
        Clock* clock = &Clock::system();
        Scheduler* scheduler = &Scheduler::system();
        SyncErrorReport report;
        std::uint64_t seed = std::random_device{}();
        int batchSize = 200;
        // Tries of a lone op the server cannot take before it is quarantined.
        int loneOpTries = 3;
    };

    SyncEngine(std::shared_ptr<SyncApi> api, std::shared_ptr<SyncQueueStore> queue, SyncAppliers appliers,
               Options options);
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    // Runs a round unless a back-off is pending.
    QCoro::Task<void> requestSyncRun();
    // Runs a round whatever the back-off.
    QCoro::Task<void> forceSyncRun();

    // While paused a round does nothing; a round that started before is refused its applies.
    void pause() { ++m_paused; }
    void resume()
    {
        if (m_paused > 0)
            --m_paused;
    }
    bool isPaused() const { return m_paused > 0; }
    // A switch of account or profile: the round under way applies nothing more.
    void bumpGeneration() { ++m_generation; }
    // The app that built the engine is going: a round still running (one a profile switch left
    // to run by itself) sends, applies and reports nothing more, and no round starts again.
    void close();
    bool isClosed() const { return m_closed; }
    // Ends with the round under way, or after `limit`, whichever comes first; never fails.
    QCoro::Task<void> settleRunningRound(Millis limit);

    void addChangedKindsListener(std::function<void(std::set<SyncEntity>)> listener)
    {
        m_changedListeners.push_back(std::move(listener));
    }
    void addRejectedListener(std::function<void(SyncOp, QString)> listener)
    {
        m_rejectedListeners.push_back(std::move(listener));
    }

    // A round runs or waits to follow the one that runs.
    bool isRunning() const { return m_running.has_value(); }
    int failureCount() const { return m_failures; }
    std::optional<Micros> nextAttemptAt() const { return m_nextAttempt; }
    // What is left of the back-off at `now`; none when a round may run.
    std::optional<Micros> remainingSyncBackoff(Micros now) const;
    int rounds() const { return m_rounds; }
    // Upper bound, in milliseconds, of the wait after the n-th failure in a row.
    static qint64 backoffBound(int failures);
    // The wait after the n-th failure in a row, drawn up to its bound.
    qint64 syncBackoffDelay(int failures);

    const std::shared_ptr<SyncQueueStore>& queue() const { return m_queue; }
    const SyncAppliers& appliers() const { return m_context.appliers(); }

private:
    QCoro::Task<void> scheduleSyncRun(bool force);
    OneShot<void> startSyncRun();
    static QCoro::Task<void> runSyncRound(std::shared_ptr<SyncEngine> self, OneShot<void> done);
    void onSyncRunFinished();
    void recordSyncFailure(const SyncStepError& error);
    void resetSyncBackoff();

    // The puller's apply: refused once the round is no longer the engine's.
    QCoro::Task<std::set<SyncEntity>> applyPulledChangesGuarded(SyncRound round, std::vector<SyncChange> changes,
                                                                bool snapshot);
    void stopIfClosed() const override;
    void guard(const SyncRound& round) const override;

    std::shared_ptr<SyncQueueStore> m_queue;
    Options m_options;
    std::mt19937_64 m_random;
    SyncApplyContext m_context;
    SyncPuller m_puller;
    SyncPusher m_pusher;
    std::vector<std::function<void(std::set<SyncEntity>)>> m_changedListeners;
    std::vector<std::function<void(SyncOp, QString)>> m_rejectedListeners;

    std::optional<OneShot<void>> m_running;
    bool m_justStarted = false;
    std::optional<OneShot<void>> m_followUp;
    bool m_followUpForced = false;
    int m_failures = 0;
    std::optional<Micros> m_nextAttempt;
    int m_paused = 0;
    int m_generation = 0;
    bool m_closed = false;
    int m_rounds = 0;
};

} // namespace ostrel
