#pragma once

#include "sync/sync_model.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace ostrel {

// Takes one queued write into the outbox and wakes the sync engine. Must not throw: a write
// that cannot be queued is reported by the callback itself.
using SyncOpQueueCallback = std::function<QCoro::Task<void>(SyncOp op)>;

// The app-wide queue callback that every store of synchronised records hands its writes to.
// Start-up installs the sync queue's; until then (and in tests that set none) ops are dropped
// with a log line, as without a sync scope.
SyncOpQueueCallback setQueueSyncOpAndSignal(SyncOpQueueCallback callback);
QCoro::Task<void> queueSyncOpAndSignal(SyncOp op);

} // namespace ostrel
