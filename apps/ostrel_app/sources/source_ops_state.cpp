// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_ops_state.h"

#include "core/app_services.h"
#include "core/run_detached.h"
#include "sources/background_source_sync.h"
#include "sources/source_errors.h"
#include "sources/source_ops_catalog.h"
#include "sources/source_state.h"
#include "sources/source_sync_state.h"
#include "sources/source_usage.h"

namespace ostrel {

namespace {

template <typename Revision> void bump(StateContainer& container, const NotifierHolder<Revision>& counter)
{
    container.notifier(counter).nextSequenceNumber();
}

} // namespace

std::shared_ptr<SourceSyncControl> buildSourceSyncControl(Ref& ref) { return ref.watch(backgroundSourceSyncSource); }

std::shared_ptr<SourceMaintenance> buildSourceMaintenance(Ref& ref)
{
    StateContainer* container = &ref.container();
    SourceMaintenanceDeps deps;
    deps.store = ref.watch(sourceRecordsStoreHolder);
    deps.search = ref.watch(sourceSearchIndexStoreSource);
    deps.live = appLiveCatalogStore(ref);
    deps.databaseDirectory = ref.watch(indexDatabaseDirectory);
    deps.applicationSupportDirectory = CatalogStoreBase::applicationSupportDirectory();
    deps.sync = ref.watch(sourceSyncControlSource);
    deps.guide = ref.watch(guideControlSource);
    deps.modules = ref.watch(sourceModulesByKind);
    deps.account = ref.watch(accountResetEnvironmentSource);
    deps.searchRevised = [container] { bump(*container, searchIndexRevision); };
    deps.liveRevised = [container] { bump(*container, liveCatalogRevision); };
    deps.reloadSourceList = [container] { container->invalidateState(sourceListState); };
    deps.dropLiveChannelsOfSource = [container](const QString& id) {
        container->invalidateState(liveChannelsOfSource(id));
    };
    deps.scheduler = &ref.scheduler();
    auto maintenance = std::make_shared<SourceMaintenance>(std::move(deps));
    maintenance->setRunningListener([container](bool running) {
        container->notifier(localMaintenanceJobs).setState(LocalMaintenanceJobs{running});
    });
    return maintenance;
}

std::shared_ptr<SourceListOperations> buildSourceListOperations(Ref& ref)
{
    StateContainer* container = &ref.container();
    SourceListOpsDeps deps;
    deps.store = ref.watch(sourceRecordsStoreHolder);
    deps.modules = ref.watch(sourceModulesByKind);
    deps.fetchOptions = [container] { return container->future(sourceFetchOptionsHolder); };
    deps.sync = ref.watch(sourceSyncControlSource);
    deps.guide = ref.watch(guideControlSource);
    deps.maintenance = ref.watch(sourceMaintenanceSource);
    deps.reloadSourceList = [container] { container->invalidateState(sourceListState); };
    deps.dropLiveChannelsOfSource = [container](const QString& id) {
        container->invalidateState(liveChannelsOfSource(id));
    };
    deps.deleteSource = [container](QString id) { return ostrel::deleteSource(container, std::move(id)); };
    std::weak_ptr<SourceRecordsStore> weakStore = deps.store;
    deps.logAddOutcome = [weakStore, container](const SourceAddOutcome& outcome) {
        const std::shared_ptr<SourceRecordsStore> store = weakStore.lock();
        if (!outcome.ok && store)
            reportSourceError(store->reporter(), outcome.errorCode.value_or(QStringLiteral("UNKNOWN")),
                              outcome.message.value_or(QString()), outcome.kind, QStringLiteral("validation"));
        // The name carries the code whenever there is one, also on success.
        SourceUsageEvent event{outcome.ok ? QStringLiteral("add_ok") : QStringLiteral("add_fail"), outcome.kind, {}};
        if (outcome.errorCode && !outcome.errorCode->isEmpty())
            event.name = outcome.kind + u':' + *outcome.errorCode;
        if (outcome.channelCount)
            event.value = double(*outcome.channelCount);
        sendSourceUsage(*container, std::move(event));
    };
    return std::make_shared<SourceListOperations>(std::move(deps));
}

QCoro::Task<void> deleteSource(StateContainer* container, QString sourceId)
{
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    co_await store->deleteSourceRecord(sourceId);
    container->invalidateState(sourceListState);
    const std::shared_ptr<SourceMaintenance> maintenance = container->read(sourceMaintenanceSource);
    runDetached(store->reporter(), QStringLiteral("purgeSourceDerivedData"),
                maintenance->purgeSourceDerivedData(sourceId));
}

SourceRecordList buildUnacknowledgedSourceIssues(Ref& ref)
{
    const SourceRecordList needing = ref.watch(sourcesNeedingAttention).dataValue().value_or(SourceRecordList{});
    const std::optional<SourceIssueSeenMap> seen = ref.watch(sourceIssueSeenMap).dataValue();
    const SourceSyncBlocks blocks = ref.watch(sourceSyncBlocks);
    return unacknowledgedSourceIssuesOf(needing, seen, [&blocks](const QString& id) { return blocks.count(id) > 0; });
}

} // namespace ostrel
