// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"
#include "sync/sync_model.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace ostrel {

// Takes one queued write into the outbox and wakes the sync engine. Must not throw: a write
// that cannot be queued is reported by the callback itself.
using SyncOpQueueCallback = std::function<QCoro::Task<void>(SyncOp op)>;

// Drops the op with a log line, as without a sync scope.
QCoro::Task<void> dropSyncOp(SyncOp op);

// The queue every store of synchronised records in the container hands its writes to. Until
// the sync queue is built, ops are dropped (dropSyncOp); tests give their own.
inline const ComputedHolder<SyncOpQueueCallback> syncOpQueueSource{
    "syncOpQueue", [](Ref&) { return SyncOpQueueCallback(&dropSyncOp); }};

// The queue callback of a store that the container holds: each write goes to the container's
// queue as it stands at that moment, and is dropped once the container has gone.
SyncOpQueueCallback containerSyncOpQueue(StateContainer& container);

} // namespace ostrel
