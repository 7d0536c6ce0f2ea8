// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/session_sources.h"
#include "state/state_container.h"
#include "sync/sync_op_queue.h"
#include "sync_engine/sync_engine.h"
#include "sync_engine/sync_event_stream.h"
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

// What a round's changed kinds reach of the modules above this one (the shell reads the
// account's profiles again); nothing unless the composition root gives it.
using SyncKindsReaction = std::function<void(const std::set<SyncEntity>&)>;
inline const ComputedHolder<SyncKindsReaction> syncKindsReactionAbove{"syncKindsReactionAbove",
                                                                      [](Ref&) { return SyncKindsReaction{}; }};

// The engine with the app's appliers; what a round changed is read again by the states that
// show it, and a refused write is reported.
std::shared_ptr<SyncEngine> buildSyncEngine(Ref& ref);
inline const ComputedHolder<std::shared_ptr<SyncEngine>> syncEngineState{"syncEngine", buildSyncEngine};

// The account's devices as the server lists them; empty when it cannot be read. Read again
// after every round that changed something.
QCoro::Task<std::vector<SyncDevice>> buildSyncDevices(Ref ref);
inline const FutureHolder<std::vector<SyncDevice>> syncDevicesState{"syncDevices",
                                                                    [](Ref& ref) { return buildSyncDevices(ref); }};
// When the chosen profile last pulled to the end; none before its first pull.
QCoro::Task<std::optional<Micros>> buildLastSyncTime(Ref ref);
inline const FutureHolder<std::optional<Micros>> lastSyncTimeState{"lastSyncTime",
                                                                   [](Ref& ref) { return buildLastSyncTime(ref); }};

// Holds the engine for the length of the task (a round that starts meanwhile does nothing, one
// under way applies nothing more), then lets it go and forces a round.
QCoro::Task<void> runWithSyncHeld(StateContainer* container, std::function<QCoro::Task<void>()> task);

// Lets the holder's hold on the changed kinds go (`syncKindHoldsState`); once no one holds
// them, the states that show the kinds parked meanwhile are read again.
void letGoSyncKinds(StateContainer* container, const QString& holder);

// Stores the op in the outbox and asks the engine for a round; a write that cannot be queued
// is reported ("Failed to queue a sync op"), its row keeping its unsent state for the requeue
// at the next start.
QCoro::Task<void> queueSyncOpAndSignal(StateContainer* container, SyncOp op);

// What the composition root gives the modules below: the queue every synced store writes to.
std::vector<Override> appSyncOverrides();

// Every write the stores keep as unsent (favourites, progress, sources waiting for deletion)
// is queued again, so one whose queueing failed before is not lost; queueing the same record
// twice leaves one op. Then a round is forced.
QCoro::Task<void> requeueLegacyWrites(StateContainer* container);

// The app's triggers: a round every 60 s (respecting the back-off), one at once on return to
// the foreground, and after a change of account or profile; and, while a profile is chosen,
// the account's event stream, each of whose bumps asks for a round.
class SyncTriggers : public QObject {
    Q_OBJECT
public:
    SyncTriggers(StateContainer& container, AppLifecycle* lifecycle, QObject* parent = nullptr);
    ~SyncTriggers() override;

    void triggerSync(bool force);
    // Ends the event stream before the event loop stops for good: its connection's end is
    // delivered through the loop, which runs here for at most `limit`.
    void stopEventStream(std::chrono::milliseconds limit);

private:
    // The event stream of the chosen profile, opened again for each one; none without a profile.
    void syncEventListener(bool profileChosen);

    StateContainer& m_container;
    TimerHandle m_timer;
    Subscription m_scope;
    std::shared_ptr<SyncEventStream> m_events;
    std::shared_ptr<bool> m_busy = std::make_shared<bool>(false);
};

} // namespace ostrel
