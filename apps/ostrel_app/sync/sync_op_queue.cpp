// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync/sync_op_queue.h"

#include "sync/sync_log.h"

#include <QPointer>

namespace ostrel {

namespace {

QCoro::Task<void> queueThrough(StateContainer* container, QPointer<QObject> lifeline, SyncOp op)
{
    if (!lifeline)
        co_return;
    // Read at each write: the sync engine puts its queue in place after start-up.
    const SyncOpQueueCallback queue = container->read(syncOpQueueSource);
    if (!queue)
        co_return;
    QCoro::Task<void> queueing = queue(std::move(op));
    co_await std::move(queueing);
}

} // namespace

SyncOpQueueCallback containerSyncOpQueue(StateContainer& container)
{
    return [container = &container, lifeline = QPointer<QObject>(container.lifeline())](SyncOp op) {
        return queueThrough(container, lifeline, std::move(op));
    };
}

QCoro::Task<void> dropSyncOp(SyncOp op)
{
    logLine(lcSync(),
            QStringLiteral("no sync queue yet; dropped a ") + syncEntityWire(op.kind) + QStringLiteral(" write"));
    co_return;
}

} // namespace ostrel
