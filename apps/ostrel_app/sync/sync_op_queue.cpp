#include "sync/sync_op_queue.h"

#include "core/log.h"

namespace ostrel {
QCoro::Task<void> dropSyncOp(SyncOp op)
{
    logLine(u"sync",
            QStringLiteral("no sync queue yet; dropped a ") + syncEntityWire(op.kind) + QStringLiteral(" write"));
    co_return;
}

} // namespace ostrel
