// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_services.h"
#include "model/live_channel_entry.h"
#include "preferences/preferences.h"
#include "secure_store/secure_store.h"
#include "sources/source_fetch_options.h"
#include "sources/source_module.h"
#include "sources/source_record.h"
#include "sources/source_records_store.h"
#include "sources/source_secret_keeper.h"
#include "state/state_container.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

// The app's preferences store: the one the settings repository was given at start-up.
Preferences* buildPreferencesAccess(Ref& ref);
inline const ComputedHolder<Preferences*> preferencesAccess{"preferencesAccess", buildPreferencesAccess};

// Whose list the source store works on and which device its writes come from, both asked for
// when a write needs them. The account session sets the user id when it adopts or ends a
// session; until then the store works on the guest's list. The device id defaults to the one
// this process has read (none before that).
struct SourceStoreScope {
    std::function<std::optional<QString>()> accountId;
    std::function<std::optional<QString>()> deviceId;
};
SourceStoreScope defaultSourceStoreScope();
inline const ComputedHolder<SourceStoreScope> sourceStoreScopeSource{"sourceStoreScope",
                                                                     [](Ref&) { return defaultSourceStoreScope(); }};

// Where source passwords are kept: the run's secure store (tests give a memory one).
inline const ComputedHolder<std::shared_ptr<SourceSecretKeeper>> sourceSecretKeeperSource{
    "sourceSecretKeeper",
    [](Ref& ref) { return std::make_shared<SourceSecretKeeper>(appServicesOf(ref).secureStore); }};

// The records store of the signed-in account (or of the guest), handing its writes to the
// app-wide sync queue.
std::shared_ptr<SourceRecordsStore> buildSourceRecordsStore(Ref& ref);
inline const ComputedHolder<std::shared_ptr<SourceRecordsStore>> sourceRecordsStoreHolder{"sourceRecordsStore",
                                                                                          buildSourceRecordsStore};

// The record with its secrets read from the keychain (once per secret in a run): for the uses
// that connect to the source. Lists load without them.
QCoro::Task<SourceRecord> readSourceSecrets(StateContainer* container, SourceRecord record);

// The visible sources, by sort order; invalidated after every write that screens and jobs make.
QCoro::Task<SourceRecordList> buildSourceList(Ref ref);
inline const FutureHolder<SourceRecordList> sourceListState{"sourceList",
                                                            [](Ref& ref) { return buildSourceList(ref); }};

// Demo mode: off unless a build or a start-up override turns it on.
inline const ComputedHolder<bool> demoModeFlag{"demoModeFlag", [](Ref&) { return false; }};

inline const ComputedHolder<std::optional<SourceRecord>> demoSourceRecord{"demoSourceRecord",
                                                                          [](Ref& ref) -> std::optional<SourceRecord> {
                                                                              if (ref.watch(demoModeFlag))
                                                                                  return demoSource();
                                                                              return std::nullopt;
                                                                          }};

// The demo source alone in demo mode; otherwise the visible sources that are switched on.
QCoro::Task<SourceRecordList> buildActiveSourceRecords(Ref ref);
inline const FutureHolder<SourceRecordList> activeSourceRecords{"activeSourceRecords",
                                                                [](Ref& ref) { return buildActiveSourceRecords(ref); }};

// The registered source modules: Xtream and M3U over the app's HTTP client (the add-on module
// joins them when it is built); overrides give others.
SourceModuleList buildSourceModules(Ref& ref);
inline const ComputedHolder<SourceModuleList> sourceModules{"sourceModules", buildSourceModules};

inline const ComputedHolder<SourceModulesByKind> sourceModulesByKind{
    "sourceModulesByKind", [](Ref& ref) { return sourceModulesByKindOf(ref.watch(sourceModules)); }};

// Options of a request to a source: the settings' user agent, 15 s, no identity.
QCoro::Task<SourceFetchOptions> buildSourceFetchOptions(Ref ref);
inline const FutureHolder<SourceFetchOptions> sourceFetchOptionsHolder{
    "sourceFetchOptions", [](Ref& ref) { return buildSourceFetchOptions(ref); }};

// The live channels of one source, listed by its module. Fails with "SOURCE_NOT_FOUND" for an
// unknown id and "SOURCE_TYPE_UNSUPPORTED" when no module lists live channels for its kind.
QCoro::Task<QList<LiveChannelEntry>> liveChannelsForSource(Ref ref, QString sourceId);
inline const FamilyHolder<QString, FutureHolder<QList<LiveChannelEntry>>> liveChannelsOfSource{
    "liveChannelsOfSource", [](Ref& ref, const QString& sourceId) { return liveChannelsForSource(ref, sourceId); }};

// The local time now, then again every 60 s.
Stream<QDateTime> minuteClockStream(Scheduler& scheduler, Clock& clock = Clock::system());
inline const StreamHolder<QDateTime> minuteClock{"minuteClock",
                                                 [](Ref& ref) { return minuteClockStream(ref.scheduler()); }};

} // namespace ostrel
