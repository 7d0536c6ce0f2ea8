// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sync/sync_model.h"
#include "sync/user_data_records.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace ostrel {

class SyncQueueStore;

// Takes pulled changes of its kinds into the store that owns them. Each applier writes the
// scope its store reads at the time; the engine checks the scope has not changed first.
class SyncChangeApplier {
public:
    virtual ~SyncChangeApplier() = default;
    virtual std::vector<SyncEntity> kinds() const = 0;
    virtual QCoro::Task<void> apply(SyncChange change) = 0;
    // The kind's whole state becomes the snapshot's, except the records whose coalesce key is
    // in `keep` (a write of theirs is still queued): those stay as they are.
    virtual QCoro::Task<void> replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep) = 0;
    // The server took the op: the local record, unless changed since, is synced (or gone, when
    // it was waiting to be deleted).
    virtual QCoro::Task<void> settlePushed(SyncOp op);
    // Changes of one kind in their order; by default one apply after the other.
    virtual QCoro::Task<void> applyAll(std::vector<SyncChange> changes);
    // Several pushed ops at once; by default one settle after the other.
    virtual QCoro::Task<void> settleAllPushed(std::vector<SyncOp> ops);
    // After a round changed these kinds: the lists that show them are read again.
    virtual QCoro::Task<void> reload(std::set<SyncEntity> kinds);
};
using SyncAppliers = std::vector<std::shared_ptr<SyncChangeApplier>>;

// The first applier that handles the kind; none when no applier does.
std::shared_ptr<SyncChangeApplier> syncApplierForKind(const SyncAppliers& appliers, SyncEntity kind);

// Why a failure is reported: the error and the fixed message of the step.
using SyncErrorReport = std::function<void(std::exception_ptr error, QString message)>;

inline const QString kFailedToApplySyncChange = QStringLiteral("Failed to apply a sync change");
inline const QString kFailedToAdoptSuperseded = QStringLiteral("Failed to adopt a superseded sync result");
inline const QString kSyncOpQuarantined = QStringLiteral("Sync operation quarantined");
inline const QString kProfileSwitched = QStringLiteral("profile switched under this sync cycle");

// The profile a round started with and the engine's generation then.
struct SyncRound {
    UserDataScope scope;
    int generation = 0;
};

// Thrown where a round stops because its engine was closed.
struct SyncEngineClosed { };

// What the engine answers each step of a round before it writes.
class SyncRoundGuard {
public:
    virtual ~SyncRoundGuard() = default;
    // Throws SyncEngineClosed once the app that built the engine is gone.
    virtual void stopIfClosed() const = 0;
    // Throws too while the engine is paused, or once the account, profile or generation is no
    // longer the round's.
    virtual void guard(const SyncRound& round) const = 0;
};

// Hands pulled changes to the appliers of their kinds, leaving out every change whose record
// has a local write still queued (kept aside, in case the server refuses that write).
class SyncApplyContext {
public:
    SyncApplyContext(SyncAppliers appliers, std::shared_ptr<SyncQueueStore> queue, SyncErrorReport report,
                     const SyncRoundGuard& guard);

    // Answers the kinds that had a change applied: every kind of every applier for a snapshot,
    // which replaces each kind's state whole. An applier's failure is reported and thrown on.
    QCoro::Task<std::set<SyncEntity>> applySyncChanges(SyncRound round, std::vector<SyncChange> changes, bool snapshot);
    // After a round changed these kinds, once for the round: the lists that show them are read
    // again; a failure is logged.
    QCoro::Task<void> reloadUserDataForSyncKinds(std::set<SyncEntity> kinds);

    const SyncAppliers& appliers() const { return m_appliers; }

private:
    SyncAppliers m_appliers;
    std::shared_ptr<SyncQueueStore> m_queue;
    SyncErrorReport m_report;
    const SyncRoundGuard& m_guard;
};

} // namespace ostrel
