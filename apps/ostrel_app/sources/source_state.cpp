// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_state.h"

#include "sources/stremio/stremio_source_module.h"

#include "account/account_device_id.h"
#include "core/app_error.h"
#include "core/app_toasts.h"
#include "settings/settings_state.h"
#include "sources/source_exception.h"
#include "sources/source_modules.h"
#include "sync/sync_op_queue.h"

#include <QPointer>

namespace ostrel {
namespace {

// Builds what the source holders give: the modules, the records store, the source lists, the fetch
// options, one source's live channels and the minute clock. The store gets its account, device,
// secrets and sync queue from other holders; the visible list comes from the store and the active
// list from the visible one, so a change travels down that chain. Live channels need a record, the
// module for its kind and fetch options carrying the source's identity. Demo mode bypasses the
// stored records.
SourceException sourceFailure(const QString& code) { return SourceException(code, code); }

bool isInactive(const SourceRecord& record) { return !record.isActive; }

// Gives an id already at hand the task form that the store's id providers must return.
QCoro::Task<std::optional<QString>> answerId(std::optional<QString> id) { co_return id; }

// A null module answers false, so callers can pass the result of a failed lookup straight in.
bool listsLiveChannels(const std::shared_ptr<SourceModule>& module)
{
    return module &&
           (module->moduleClass() == SourceModuleClass::xtream || module->moduleClass() == SourceModuleClass::m3u);
}

std::shared_ptr<SourceModule> moduleForKind(const SourceModulesByKind& modules, const SourceKind& kind)
{
    const auto it = modules.find(kind);
    return it == modules.end() ? nullptr : it->second;
}

} // namespace

SourceModuleList buildSourceModules(Ref& ref)
{
    std::shared_ptr<HttpClient> http;
    try {
        http = appServicesOf(ref).http;
    } catch (const std::logic_error&) {
        // A container made without the run's services: each client makes its own.
    }
    // The client is passed without a move here because the next line gives the pointer away. After
    // the catch above it is null for both calls.
    SourceModuleList modules = buildIptvSourceModules(http);
    modules.push_back(std::make_shared<StremioSourceModule>(std::move(http)));
    return modules;
}

Preferences* buildPreferencesAccess(Ref& ref) { return &ref.watch(settingsRepositorySource).preferences(); }

SourceStoreScope defaultSourceStoreScope()
{
    SourceStoreScope scope;
    scope.accountId = [] { return std::optional<QString>(); };
    scope.deviceId = [] { return cachedAccountDeviceId(); };
    return scope;
}

std::shared_ptr<SourceRecordsStore> buildSourceRecordsStore(Ref& ref)
{
    Preferences* preferences = ref.watch(preferencesAccess);
    if (!preferences)
        throw ProgramError(QStringLiteral("the preferences store is not open"));
    const SourceStoreScope scope = ref.watch(sourceStoreScopeSource);
    std::shared_ptr<SourceSecretKeeper> secrets = ref.watch(sourceSecretKeeperSource);

    // The providers stay in the store after this call ends, so they hold their own copy of the
    // scope. A scope function that is not set counts as no id.
    SourceAccountIdProvider accountId = [scope] {
        return answerId(scope.accountId ? scope.accountId() : std::nullopt);
    };
    SourceDeviceIdProvider deviceId = [scope] { return answerId(scope.deviceId ? scope.deviceId() : std::nullopt); };
    SyncOpQueueCallback queue = ref.watch(syncOpQueueSource);
    auto store = std::make_shared<SourceRecordsStore>(*preferences, ref.watch(settingsRepositorySource).reporter(),
                                                      std::move(accountId), std::move(queue), std::move(deviceId),
                                                      std::move(secrets));
    StateContainer* container = &ref.container();
    // The notice can run long after this build, so it captures the container and not the Ref
    // parameter. The texts are builders, which leaves the language open until they are called. The
    // toast is given 7000 ms.
    store->setDamagedListNotice([container](const QString&) {
        AppToast toast;
        toast.id = QStringLiteral("sources-damaged");
        toast.kind = AppNotificationKind::error;
        toast.titleBuilder = [](const OstrelL10n& l10n) {
            return l10n.text("Your saved sources could not be read", "Vos sources enregistrées n’ont pas pu être lues");
        };
        toast.messageBuilder = [](const OstrelL10n& l10n) {
            return l10n.text("They were set aside and the list starts empty.",
                             "Elles ont été mises de côté et la liste repart de zéro.");
        };
        container->notifier(appToastsSource).show(std::move(toast), Millis(7000));
    });
    return store;
}

QCoro::Task<SourceRecord> readSourceSecrets(StateContainer* container, SourceRecord record)
{
    if (record.secretRefs.isEmpty())
        co_return record;
    // This local pointer keeps the store alive while the coroutine waits for the secrets.
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    co_return co_await store->readSecrets(std::move(record));
}

QCoro::Task<SourceRecordList> buildSourceList(Ref ref)
{
    const std::shared_ptr<SourceRecordsStore> store = ref.watch(sourceRecordsStoreHolder);
    co_return co_await store->listVisibleSourceRecords();
}

QCoro::Task<SourceRecordList> buildActiveSourceRecords(Ref ref)
{
    // Checked before the list is asked for, so demo mode does not load the stored sources here.
    if (const std::optional<SourceRecord> demo = ref.watch(demoSourceRecord)) {
        SourceRecordList only{*demo};
        co_return only;
    }
    SourceRecordList records = co_await ref.future(sourceListState);
    // The filter works on this coroutine's own list; the visible list keeps its inactive sources.
    records.removeIf(&isInactive);
    co_return records;
}

QCoro::Task<SourceFetchOptions> buildSourceFetchOptions(Ref ref)
{
    const LocalSettings settings = co_await ref.future(settingsState);
    SourceFetchOptions options;
    options.userAgent = settings.userAgent;
    options.timeout = SourceFetchOptions::kDefaultTimeout;
    co_return options;
}

QCoro::Task<QList<LiveChannelEntry>> liveChannelsForSource(Ref ref, QString sourceId)
{
    const SourceModulesByKind modules = ref.watch(sourceModulesByKind);
    // Both conditions are needed: in demo mode any other id still goes through the records store
    // below.
    if (ref.watch(demoModeFlag) && sourceId == kDemoSourceId) {
        const std::shared_ptr<SourceModule> module = moduleForKind(modules, SourceKind::m3u());
        // Checked before the options are awaited, so an unsupported kind fails without waiting for
        // the settings.
        if (!listsLiveChannels(module))
            throw unsupportedBySourceModule();
        const SourceFetchOptions defaults = co_await ref.future(sourceFetchOptionsHolder);
        SourceFetchOptions options = defaults.withSourceIdentity(kDemoSourceId, QStringLiteral("Demo"));
        SourceConfig config{{QStringLiteral("m3uUrl"), QString()}};
        co_return co_await module->liveChannelList(std::move(config), std::move(options));
    }

    const std::shared_ptr<SourceRecordsStore> store = ref.watch(sourceRecordsStoreHolder);
    const std::optional<SourceRecord> record = co_await store->findSourceRecord(sourceId);
    if (!record)
        throw sourceFailure(QStringLiteral("SOURCE_NOT_FOUND"));
    const std::shared_ptr<SourceModule> module = moduleForSourceRecord(modules, *record);
    // A missing module and a module of another class fail the same way, which keeps an unsupported
    // source apart from one whose channel list is empty.
    if (!listsLiveChannels(module))
        throw unsupportedBySourceModule();
    const SourceFetchOptions defaults = co_await ref.future(sourceFetchOptionsHolder);
    // The shared defaults name no source; this request gets the id and name of its record.
    SourceFetchOptions options = defaults.withSourceIdentity(record->id, record->name);
    SourceConfig config = record->configValues;
    co_return co_await module->liveChannelList(std::move(config), std::move(options));
}

Stream<QDateTime> minuteClockStream(Scheduler& scheduler, Clock& clock)
{
    return Stream<QDateTime>([&scheduler, &clock](StreamSink<QDateTime> sink) -> Stream<QDateTime>::Cancel {
        // The division turns the clock's microseconds into milliseconds: a count of 1,500,000
        // becomes 1500.
        const auto now = [&clock] { return QDateTime::fromMSecsSinceEpoch(clock.now().count() / 1000, Qt::LocalTime); };
        sink.add(now());
        // The period starts when someone listens, not on the full minute: a listener from 12:00:40
        // gets that time at once and the next at 12:01:40. The scheduler and the clock are held by
        // reference, so both must outlive the subscription.
        TimerHandle timer = scheduler.periodic(std::chrono::seconds(60), [sink, now] { sink.add(now()); });
        return [timer]() mutable { timer.cancel(); };
    });
}

} // namespace ostrel
