// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/session_sources.h"
#include "state/state_container.h"
#include "sync/sync_op_queue.h"
#include "sync_engine/sync_engine.h"
#include "sync_engine/sync_queue_store.h"

#include <QObject>

#include <memory>
#include <vector>

namespace ostrel {

class AppLifecycle;

// The sync queue's file ("ostrel_sync_v2.db" in the app's folder); tests give their own.
QString defaultSyncQueueDatabasePath();
inline const ComputedHolder<QString> syncQueueDatabasePath{"syncQueueDatabasePath",
                                                           [](Ref&) { return defaultSyncQueueDatabasePath(); }};

// The app's one sync queue, scoped to the signed-in account and the chosen profile read at
// each call; closed when the holder goes.
std::shared_ptr<SyncQueueStore> buildSyncQueueStore(Ref& ref);
inline const ComputedHolder<std::shared_ptr<SyncQueueStore>> syncQueueStoreState{"syncQueueStore", buildSyncQueueStore};

// The sync endpoints over the app's client of the makers' server.
inline const ComputedHolder<std::shared_ptr<SyncApi>> syncApiState{
    "syncApi", [](Ref& ref) { return std::make_shared<SyncApi>(ref.watch(apiClientSource)); }};

// The engine with the app's appliers; what a round changed is read again by the states that
// show it, and a refused write is reported.
std::shared_ptr<SyncEngine> buildSyncEngine(Ref& ref);
inline const ComputedHolder<std::shared_ptr<SyncEngine>> syncEngineState{"syncEngine", buildSyncEngine};

// Stores the op in the outbox and asks the engine for a round; a write that cannot be queued
// is reported ("Failed to queue a sync op"), its row keeping its unsent state for the requeue
// at the next start.
QCoro::Task<void> queueSyncOpAndSignal(StateContainer* container, SyncOp op);

// What the composition root gives the modules below: the queue every synced store writes to.
std::vector<Override> appSyncOverrides();

// Every write the stores keep as unsent (favourites, progress, sources waiting for deletion)
// is queued again, so one whose queueing failed before is not lost; queueing the same record
// twice leaves one op. Then a round is forced.
QCoro::Task<void> requeueUnsentWrites(StateContainer* container);

// The app's triggers: a round every 60 s (respecting the back-off), one at once on return to
// the foreground, and after a change of account or profile.
class SyncTriggers : public QObject {
    Q_OBJECT
public:
    SyncTriggers(StateContainer& container, AppLifecycle* lifecycle, QObject* parent = nullptr);
    ~SyncTriggers() override;

    void triggerSync(bool force);

private:
    StateContainer& m_container;
    TimerHandle m_timer;
    Subscription m_scope;
    std::shared_ptr<bool> m_busy = std::make_shared<bool>(false);
};

} // namespace ostrel
