// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/user_data_stores.h"
#include "core/validation_error.h"
#include "guide/now_next_state.h"
#include "live/live_user_state.h"
#include "model/current_live_channel.h"
#include "model/live_channel_entry.h"
#include "model/live_enums.h"
#include "model/live_group_summary.h"
#include "model/live_osd_info.h"
#include "state/state_container.h"
#include "storage/live_group_list.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

// ---- Live user state -------------------------------------------------------------------

// A store over the app's preferences, reading the account, profile and device ids at each
// operation and queueing its writes on the app's sync queue.
LiveUserStateStore buildLiveUserStateStore(Ref& ref);
inline const ComputedHolder<LiveUserStateStore> zapHistoryStore{"zapHistoryStore", buildLiveUserStateStore};
inline const ComputedHolder<LiveUserStateStore> lastLiveChannelStore{"lastLiveChannelStore", buildLiveUserStateStore};
// Reads of the last channel go through the same store as its writes.
inline const ComputedHolder<LiveUserStateStore> lastLiveChannelReader{
    "lastLiveChannelReader", [](Ref& ref) { return ref.watch(lastLiveChannelStore); }};
inline const ComputedHolder<LiveUserStateStore> liveGroupPreferencesStore{"liveGroupPreferencesStore",
                                                                          buildLiveUserStateStore};

// A source's group order and visibility; a blank source id fails with EmptyValueError.
QCoro::Task<QStringList> buildLiveGroupOrder(Ref ref, QString sourceId);
QCoro::Task<QHash<QString, bool>> buildLiveGroupVisibility(Ref ref, QString sourceId);
// The two families over the group-preferences store, keyed by source id.
using LiveGroupOrderQuery = FamilyHolder<QString, FutureHolder<QStringList>>;
using LiveGroupVisibilityQuery = FamilyHolder<QString, FutureHolder<QHash<QString, bool>>>;
inline const LiveGroupOrderQuery liveGroupOrder{
    "liveGroupOrder", [](Ref& ref, QString sourceId) { return buildLiveGroupOrder(ref, std::move(sourceId)); }};
inline const LiveGroupVisibilityQuery liveGroupVisibility{"liveGroupVisibility", [](Ref& ref, QString sourceId) {
                                                              return buildLiveGroupVisibility(ref, std::move(sourceId));
                                                          }};

// After pulled group preferences were applied, or the groups editor saved: read them again.
void invalidateLiveGroupPreferenceStates(StateContainer& container);

// ---- What plays now ----------------------------------------------------------------------

// What the picker and the mobile browser answer.
struct PickedLiveChannel {
    LiveChannelEntry channel;
    std::optional<QStringList> zapContext;

    bool operator==(const PickedLiveChannel&) const = default;
};

// The live channel whose playback failed last; cleared once that channel plays.
inline const ValueHolder<std::optional<QString>> lastFailedLiveChannelId{"lastFailedLiveChannelId", std::nullopt};

// Why the live theatre plays nothing.
struct LiveTheaterState {
    priv::LiveTheaterIdleKind kind = priv::LiveTheaterIdleKind::firstRun;
    std::shared_ptr<const PlaybackConflictError> conflict; // kind conflict
    std::exception_ptr error; // kinds conflict and error

    static LiveTheaterState firstRun() { return {}; }
    static LiveTheaterState stopped() { return {priv::LiveTheaterIdleKind::stopped, nullptr, nullptr}; }
};

// ---- Favourites --------------------------------------------------------------------------

// One favourite of the profile whose media type is "live".
struct LiveFavoriteRow {
    QString channelId; // the favourite's content id
    Micros updatedAt{0};

    bool operator==(const LiveFavoriteRow&) const = default;
};
// The profile's live favourites, from its favourites list (empty without an account session).
QCoro::Task<QList<LiveFavoriteRow>> buildLiveFavoriteRows(Ref ref);
inline const FutureHolder<QList<LiveFavoriteRow>> liveFavoriteRows{"liveFavoriteRows",
                                                                   [](Ref& ref) { return buildLiveFavoriteRows(ref); }};

// Adds the channel to "My channels" or takes it out; without a session, nothing happens.
// Completes when the favourite row has been written.
QCoro::Task<void> toggleLiveChannelFavorite(StateContainer* container, LiveChannelEntry channel);

// The channel ids of the live favourites (empty until they are known).
inline const ComputedHolder<QSet<QString>> favoriteLiveChannelIds{"favoriteLiveChannelIds", [](Ref& ref) {
                                                                      QSet<QString> ids;
                                                                      if (const auto rows =
                                                                              ref.watch(liveFavoriteRows).dataValue())
                                                                          for (const LiveFavoriteRow& row : *rows)
                                                                              ids.insert(row.channelId);
                                                                      return ids;
                                                                  }};

// ---- Catalogue queries -------------------------------------------------------------------

// The settings' show-adult-content flag.
QCoro::Task<bool> buildLiveShowAdultContent(Ref ref);
inline const FutureHolder<bool> liveShowAdultContent{"liveShowAdultContent",
                                                     [](Ref& ref) { return buildLiveShowAdultContent(ref); }};

// The active sources whose kind has a module that lists live channels, in source order.
QCoro::Task<QStringList> buildLiveSourceIds(Ref ref);
inline const FutureHolder<QStringList> liveSourceIds{"liveSourceIds", [](Ref& ref) { return buildLiveSourceIds(ref); }};

// The merged live groups of the live sources; recomputed after every catalogue change.
QCoro::Task<LiveGroupList> buildLiveGroupList(Ref ref);
inline const FutureHolder<LiveGroupList> liveGroupList{"liveGroupList",
                                                       [](Ref& ref) { return buildLiveGroupList(ref); }};

// "My channels": up to 60 live favourites, newest first, that the catalogue still lists.
QCoro::Task<QList<LiveChannelEntry>> buildMyLiveChannels(Ref ref);
inline const FutureHolder<QList<LiveChannelEntry>> myLiveChannels{"myLiveChannels",
                                                                  [](Ref& ref) { return buildMyLiveChannels(ref); }};

// Up to 2000 channels of one group of the live sources; kept 120 s after its last reader.
inline constexpr Millis kGroupChannelsKeepAlive{120'000};
QCoro::Task<QList<LiveChannelEntry>> buildLiveChannelsOfGroup(Ref ref, QString groupKey);
inline const FamilyHolder<QString, FutureHolder<QList<LiveChannelEntry>>> liveChannelsOfGroupState{
    "liveChannelsOfGroup",
    [](Ref& ref, QString groupKey) { return buildLiveChannelsOfGroup(ref, std::move(groupKey)); },
    Lifetime::autoDispose};

// The channel preselected on entering Live: the last channel, else the first favourite, else
// one of the first group, each only when the adult setting allows it.
QCoro::Task<std::optional<LiveChannelEntry>> buildInitialLiveChannel(Ref ref);
inline const FutureHolder<std::optional<LiveChannelEntry>> initialLiveChannel{
    "initialLiveChannel", [](Ref& ref) { return buildInitialLiveChannel(ref); }, Lifetime::autoDispose};

// Up to 200 channels matching the text, of shown groups only.
QCoro::Task<QList<LiveChannelEntry>> buildLiveSearchResults(Ref ref, QString text);
inline const FamilyHolder<QString, FutureHolder<QList<LiveChannelEntry>>> liveSearchResults{
    "liveSearchResults", [](Ref& ref, QString text) { return buildLiveSearchResults(ref, std::move(text)); },
    Lifetime::autoDispose};

// The channels of the zap history ("Recent"), newest first, at most 20.
QCoro::Task<QList<LiveChannelEntry>> buildRecentLiveChannels(Ref ref);
inline const FutureHolder<QList<LiveChannelEntry>> recentLiveChannels{
    "recentLiveChannels", [](Ref& ref) { return buildRecentLiveChannels(ref); }, Lifetime::autoDispose};

// The channel a typed number opens among the live sources, honouring the adult setting.
QCoro::Task<std::optional<LiveChannelEntry>> liveChannelForNumber(StateContainer* container, int number);

// ---- Groups editor -----------------------------------------------------------------------

// One source's entry in the groups editor.
struct LiveGroupListItem {
    QString sourceId;
    QString label;
    QList<LiveGroupSummary> groups; // hidden groups included; adult ones only when shown
    QHash<QString, bool> visibility;

    bool operator==(const LiveGroupListItem&) const = default;
};
QCoro::Task<QList<LiveGroupListItem>> buildLiveGroupSummaries(StateContainer* container);

// ---- Guide hooks -------------------------------------------------------------------------

// The guide the live holders read now/next from and ask to match channels again; the tests
// give their own.
inline const ComputedHolder<LiveGuideAccess> liveGuideAccess{"liveGuideAccess", buildLiveGuideAccess};

// The on-screen display of the channel on air, with its programmes when a guide knows them;
// none when no channel is current. Guide failures give the record without programmes.
LiveOsdInfo basicLiveOsdInfo(const LiveChannelEntry& channel);
QCoro::Task<std::optional<LiveOsdInfo>> currentLiveOsdInfo(StateContainer* container);

// ---- Background work (the app root listens to both for the app's life) -------------------

// Computes the live group list after each change of the sources or the catalogue, unless one
// of the sources is playing.
inline constexpr int kLiveWarmupHolderValue = 0;
int buildLiveCatalogWarmup(Ref& ref);
inline const ComputedHolder<int> liveCatalogWarmup{"liveCatalogWarmup", buildLiveCatalogWarmup};

// Asks the guide to match channels again 250 ms after the sources or the guide list changed
// (2 s more before the first run).
inline constexpr Millis kGuideMatchDebounce{250};
inline constexpr Millis kGuideMatchFirstDelay{2000};
int buildGuideMatchRefreshTrigger(Ref& ref);
inline const ComputedHolder<int> guideMatchRefreshTrigger{"guideMatchRefreshTrigger", buildGuideMatchRefreshTrigger};

} // namespace ostrel
