#include "sync/sync_op_queue.h"

#include "core/log.h"

#include <utility>

namespace ostrel {
namespace {

SyncOpQueueCallback& currentCallback()
{
    static SyncOpQueueCallback callback;
    return callback;
}

} // namespace

SyncOpQueueCallback setQueueSyncOpAndSignal(SyncOpQueueCallback callback)
{
    return std::exchange(currentCallback(), std::move(callback));
}

QCoro::Task<void> queueSyncOpAndSignal(SyncOp op)
{
    // Copied so that replacing the hook while an op is queued cannot pull it from under us.
    const SyncOpQueueCallback callback = currentCallback();
    if (!callback) {
        logLine(u"sync", QStringLiteral("no sync queue yet; dropped a ") + syncEntityWire(op.kind) + QStringLiteral(" write"));
        co_return;
    }
    co_await callback(std::move(op));
}

} // namespace ostrel
