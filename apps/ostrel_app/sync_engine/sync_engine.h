// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/one_shot.h"
#include "clock/clock.h"
#include "sync/sync_model.h"
#include "sync/user_data_records.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace ostrel {

class ApiClient;
class SyncQueueStore;

// The sync endpoints of the makers' server over the app's client.
class SyncApi {
public:
    static constexpr int kPageSize = 200;

    explicit SyncApi(std::shared_ptr<ApiClient> client)
        : m_client(std::move(client))
    {
    }
    const std::shared_ptr<ApiClient>& client() const { return m_client; }

    // One page of "/v1/sync/changes" ("changes") or "/v1/sync/snapshot" ("items") after the cursor.
    QCoro::Task<SyncPage> fetchSyncPage(QString path, SyncCursor cursor, QString listKey);
    QCoro::Task<SyncMutationsReply> postSyncMutations(std::vector<SyncOp> ops);
    // The account's devices; entries that cannot be read are skipped.
    QCoro::Task<std::vector<SyncDevice>> fetchSyncDevices();

private:
    std::shared_ptr<ApiClient> m_client;
};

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

// Why a failure is reported: the error and the fixed message of the step.
using SyncErrorReport = std::function<void(std::exception_ptr error, QString message)>;

inline const QString kFailedToApplySyncChange = QStringLiteral("Failed to apply a sync change");
inline const QString kFailedToAdoptSuperseded = QStringLiteral("Failed to adopt a superseded sync result");
inline const QString kSyncOpQuarantined = QStringLiteral("Sync operation quarantined");
inline const QString kProfileSwitched = QStringLiteral("profile switched under this sync cycle");

// Runs sync rounds (push, then pull) one at a time: requests during a round collapse into one
// follow-up, failures back off, and the kinds a round changed are published.
class SyncEngine : public std::enable_shared_from_this<SyncEngine> {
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
    int rounds() const { return m_rounds; }
    // Upper bound, in milliseconds, of the wait after the n-th failure in a row.
    static qint64 backoffBound(int failures);
    qint64 drawBackoff(int failures);

    const std::shared_ptr<SyncQueueStore>& queue() const { return m_queue; }
    const SyncAppliers& appliers() const { return m_appliers; }

private:
    QCoro::Task<void> schedule(bool force);
    OneShot<void> startRound();
    static QCoro::Task<void> runRound(std::shared_ptr<SyncEngine> self, OneShot<void> done);
    void roundFinished();

    QCoro::Task<SyncStepResult<SyncPushOutcome>> pushSyncOps(UserDataScope scope, int generation);
    QCoro::Task<SyncStepResult<SyncPullOutcome>> pullSyncChanges(UserDataScope scope, int generation);
    QCoro::Task<std::set<SyncEntity>> pullSnapshot(UserDataScope scope, int generation);
    QCoro::Task<std::set<SyncEntity>> applySyncChanges(UserDataScope scope, int generation,
                                                       std::vector<SyncChange> changes, bool snapshot);
    QCoro::Task<std::optional<SyncEntity>> adopt(SyncChange change);
    void guard(const UserDataScope& scope, int generation) const;
    void stopIfClosed() const;
    std::shared_ptr<SyncChangeApplier> applierFor(SyncEntity kind) const;
    void recordFailure(const SyncStepError& error);
    void report(std::exception_ptr error, const QString& message) const;

    std::shared_ptr<SyncApi> m_api;
    std::shared_ptr<SyncQueueStore> m_queue;
    SyncAppliers m_appliers;
    Options m_options;
    std::mt19937_64 m_random;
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
    // Push batches shrink while the server cannot take them, and grow back after a success.
    int m_batch = 0;
    QHash<QString, int> m_loneOpFailures;
};

} // namespace ostrel
