// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_state_holders.h"

#include "account/account_device_id.h"
#include "account/account_scope.h"
#include "core/validation_error.h"
#include "live/live_log.h"
#include "model/guide_link.h"
#include "model/live_channel_rows.h"
#include "model/live_text_rules.h"
#include "settings/settings_state.h"
#include "sources/source_labels.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"
#include "sync/playback_session_state.h"
#include "sync/sync_op_queue.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>
#include <vector>

namespace ostrel {

namespace {

// Builds the values behind the live state holders: groups, channel lists, search results, the
// first channel and the on-screen channel record. A builder with a Ref watches what should make it
// run again, such as the catalogue revision, account or profile, then awaits other holders and
// queries the catalogue store. Functions with a StateContainer answer a single request from the
// current state. liveGroupList is the hub: group lists, search and number entry accept only
// sources it names for a group. Two further builders only set up listeners, which warm the group
// list and recompute guide coverage.
constexpr int kMyChannelsLimit = 60;
constexpr int kGroupChannelsLimit = 2000;
constexpr int kRecentLimit = 20;

// A free function, so that both pointers are kept in the coroutine frame. A coroutine lambda would
// lose its captures along with the lambda object.
QCoro::Task<std::optional<QString>> readIdOf(StateContainer* container,
                                             const ComputedHolder<std::optional<QString>>* holder)
{
    co_return container->read(*holder);
}

QCoro::Task<std::optional<QString>> readDeviceId() { co_return cachedAccountDeviceId(); }

// Watches the store, so a builder that failed here runs again once the store changes. Throwing
// makes a closed catalogue an error instead of an empty list.
std::shared_ptr<LiveCatalogStore> catalogOf(Ref& ref)
{
    std::shared_ptr<LiveCatalogStore> store = ref.watch(liveCatalogStoreSource);
    if (!store)
        throw ProgramError(QString::fromUtf8("the live catalogue is not open"));
    return store;
}

constexpr int kNumberZapCandidates = 200;

bool allowed(bool showAdult, const LiveChannelEntry& channel) { return showAdult || !channel.isAdult; }

// The channels of the ids, in the order of the ids, skipping those the catalogue lost.
QList<LiveChannelEntry> inIdOrder(const QStringList& ids, const QList<LiveChannelEntry>& found, bool showAdult)
{
    // Maps each id to its position in `found`, so the result can follow `ids` without a search per
    // id. With ids c, a, x and found a, c, the map holds a=0 and c=1, and the result is c, a. An
    // id repeated in `ids` is repeated in the result.
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < found.size(); ++i)
        at.insert(found.at(i).id, i);
    QList<LiveChannelEntry> ordered;
    for (const QString& id : ids) {
        const auto it = at.constFind(id);
        if (it != at.constEnd() && allowed(showAdult, found.at(*it)))
            ordered.append(found.at(*it));
    }
    return ordered;
}

// The first `limit` channel ids of the rows, in their order.
template <typename Row> QStringList firstChannelIds(const QList<Row>& rows, qsizetype limit)
{
    QStringList ids;
    for (const Row& row : rows) {
        // Tested before the append, so a limit of 0 gives an empty list. Callers cut here before
        // asking the catalogue, so ids that are lost or not allowed shorten the final list and
        // later ones do not move up.
        if (ids.size() == limit)
            break;
        ids.append(row.channelId);
    }
    return ids;
}

// The channels of a list the user keeps (favourites, zap history), in its order, as the adult
// setting allows.
QCoro::Task<QList<LiveChannelEntry>> keptChannelsInOrder(Ref ref, std::shared_ptr<LiveCatalogStore> store,
                                                         QStringList ids)
{
    // The setting is awaited first but applied last, in inIdOrder(), since the query by ids takes
    // no adult filter.
    const bool showAdult = co_await ref.future(liveShowAdultContent);
    const QList<LiveChannelEntry> found = co_await store->liveChannelsByIds(ids);
    co_return inIdOrder(ids, found, showAdult);
}

// Holds its own Ref and id in the coroutine frame, which lets the reader lambdas of
// buildLiveGroupList() hand out the task and return.
QCoro::Task<QHash<QString, bool>> visibilityFuture(Ref ref, QString sourceId)
{
    co_return co_await ref.future(liveGroupVisibility(std::move(sourceId)));
}

QCoro::Task<QStringList> orderFuture(Ref ref, QString sourceId)
{
    co_return co_await ref.future(liveGroupOrder(std::move(sourceId)));
}

// Turns the guide links into one text that can be compared to notice a change. No guide list and
// an empty one both give "[]", so going from one to the other does not count as a change.
QString guideListText(const LocalSettings& settings)
{
    QJsonArray list;
    if (settings.guides)
        for (const GuideLink& link : *settings.guides)
            list.append(guideLinkToJson(link));
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QCoro::Task<void> warmLiveGroups(StateContainer* container)
{
    try {
        // The result is dropped on purpose: awaiting the holder is what gets the list built.
        co_await container->future(liveGroupList);
    } catch (const std::exception& e) {
        logLine(
            lcLive(),
            QString::fromUtf8("Live catalog warmup failed for active sources: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Takes the access by value, so the callback object stays alive in the frame until its task has
// finished. A missing callback means there is nothing to do. Standard exceptions are logged here
// because the caller discards the task.
QCoro::Task<void> recomputeCoverage(LiveGuideAccess access)
{
    if (!access.recomputeGuideCoverage)
        co_return;
    try {
        co_await access.recomputeGuideCoverage();
    } catch (const std::exception& e) {
        logLine(lcLive(), QString::fromUtf8("EPG coverage recompute failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

std::optional<QString> sourceDetailLabel(const SourceRecord& record)
{
    const auto config = [&](const char* key) -> std::optional<QString> {
        const auto it = record.configValues.constFind(QString::fromLatin1(key));
        if (it == record.configValues.constEnd())
            return std::nullopt;
        return *it;
    };
    // An Xtream source is named by the host of its base address, else by its trimmed user name. An
    // M3U source has only its list address, and other kinds try both addresses. The result is
    // nullopt when none of these gives a label.
    if (record.type == SourceKind::xtream()) {
        if (std::optional<QString> host = hostLabel(config("baseUrl")))
            return host;
        const QString user = config("username").value_or(QString()).trimmed();
        return user.isEmpty() ? std::nullopt : std::optional<QString>(user);
    }
    if (record.type == SourceKind::m3u())
        return hostLabel(config("m3uUrl"));
    if (std::optional<QString> host = hostLabel(config("baseUrl")))
        return host;
    return hostLabel(config("m3uUrl"));
}

// Plain functions rather than lambdas in the coroutines below, whose lifetime check would take
// a lambda's parameters for the coroutine's own.
bool isAdultSummary(const LiveGroupSummary& g)
{
    return isAdultGroup(g.adultChannelCount, g.channelCount, g.displayName);
}

void sortByGroupOrder(QList<LiveGroupSummary>& groups, const QHash<QString, int>& positions)
{
    // The stable sort leaves groups that compare equal in the order the store returned them.
    std::stable_sort(groups.begin(), groups.end(), [&](const LiveGroupSummary& a, const LiveGroupSummary& b) {
        return compareLiveGroups(a, b, positions) < 0;
    });
}

// Strictly greater, as a sort needs; rows with the same time count as equal and keep their order
// in a stable sort.
bool recentlyFavouredFirst(const LiveFavoriteRow& a, const LiveFavoriteRow& b) { return a.updatedAt > b.updatedAt; }

QCoro::Task<LiveGroupListItem> groupItemFor(StateContainer* container, std::shared_ptr<LiveCatalogStore> store,
                                            SourceRecord record, bool showAdult)
{
    // Asking for one source at a time keeps the channel counts separate per source.
    QStringList one{record.id};
    QList<LiveGroupSummary> groups = co_await store->liveGroupSummaries(std::move(one));
    if (!showAdult)
        groups.removeIf(isAdultSummary);
    LiveGroupListItem item;
    // Groups the user has hidden stay in the list, with the visibility map beside them; only adult
    // groups are removed above.
    item.visibility = co_await container->future(liveGroupVisibility(record.id));
    const QStringList order = co_await container->future(liveGroupOrder(record.id));
    // Without a stored order the groups stay as the store returned them.
    if (!order.isEmpty()) {
        const QHash<QString, int> positions = liveGroupPositions({order});
        sortByGroupOrder(groups, positions);
    }
    item.sourceId = record.id;
    item.label = record.name;
    item.groups = std::move(groups);
    co_return item;
}

} // namespace

LiveUserStateStore buildLiveUserStateStore(Ref& ref)
{
    LiveUserStateStore store;
    store.preferences = ref.watch(preferencesAccess);
    // The readers below run after this function has returned, so they capture the container
    // pointer and not the Ref. They read the account and profile at each call, which gives the ids
    // valid at that time.
    StateContainer* container = &ref.container();
    store.accountIdReader = [container] { return readIdOf(container, &signedInAccountId); };
    store.profileIdReader = [container] { return readIdOf(container, &currentProfileId); };
    store.syncQueue = ref.watch(syncOpQueueSource);
    store.deviceIdReader = [] { return readDeviceId(); };
    // The services are optional here; without them the store keeps its default clock.
    if (ref.container().allServices().has<AppServices>())
        store.clock = &appServicesOf(ref).clock;
    return store;
}

QCoro::Task<QStringList> buildLiveGroupOrder(Ref ref, QString sourceId)
{
    // Another account or profile has its own preferences: read them again on a switch.
    ref.watch(signedInAccountId);
    ref.watch(currentProfileId);
    const LiveUserStateStore store = ref.watch(liveGroupPreferencesStore);
    const QString id = sourceId.trimmed();
    // A blank id is refused before the read, so preferences are never looked up under an empty
    // source.
    if (id.isEmpty())
        throw EmptyValueError(QString::fromUtf8("source id is empty"));
    co_return co_await readLiveGroupOrder(store, id);
}

QCoro::Task<QHash<QString, bool>> buildLiveGroupVisibility(Ref ref, QString sourceId)
{
    // Another account or profile has its own preferences: read them again on a switch.
    ref.watch(signedInAccountId);
    ref.watch(currentProfileId);
    const LiveUserStateStore store = ref.watch(liveGroupPreferencesStore);
    const QString id = sourceId.trimmed();
    // The same rule as for the group order: the trimmed id is used, and a blank one throws.
    if (id.isEmpty())
        throw EmptyValueError(QString::fromUtf8("source id is empty"));
    co_return co_await readLiveGroupVisibility(store, id);
}

// Drops order and visibility together, without naming a source, so that neither is left behind
// when the stored preferences have changed.
void invalidateLiveGroupPreferenceStates(StateContainer& container)
{
    container.invalidateState(liveGroupOrder);
    container.invalidateState(liveGroupVisibility);
}

QCoro::Task<QList<LiveFavoriteRow>> buildLiveFavoriteRows(Ref ref)
{
    const QList<FavoriteRecord> favourites = co_await ref.future(favoritesListState);
    QList<LiveFavoriteRow> rows;
    // Favourites of all media types share one list; only the live ones pass. Their order is left
    // alone, as buildMyLiveChannels() sorts them.
    for (const FavoriteRecord& record : favourites)
        if (record.mediaType == QLatin1String("live"))
            rows.append({record.contentId, record.updatedAt});
    co_return rows;
}

QCoro::Task<void> toggleLiveChannelFavorite(StateContainer* container, LiveChannelEntry channel)
{
    const QString live = QString::fromUtf8("live");
    // The snapshot takes the raw channel name and logo as they are now, without the cleaning that
    // the screens apply.
    ContentSnapshot snapshot;
    snapshot.title = channel.name;
    snapshot.provider = live;
    snapshot.mediaType = live;
    if (channel.logoUrl)
        snapshot.posterUrl = channel.logoUrl->toString();
    QCoro::Task<void> adding = addFavorite(container, channel.id, live, live, std::move(snapshot));
    co_await std::move(adding);
}

QCoro::Task<bool> buildLiveShowAdultContent(Ref ref)
{
    const LocalSettings settings = co_await ref.future(settingsState);
    co_return settings.showAdultContent;
}

QCoro::Task<QStringList> buildLiveSourceIds(Ref ref)
{
    const SourceModulesByKind modules = ref.watch(sourceModulesByKind);
    const SourceRecordList records = co_await ref.future(activeSourceRecords);
    QStringList ids;
    for (const SourceRecord& record : records) {
        const std::shared_ptr<SourceModule> module = moduleForSourceRecord(modules, record);
        // A record may have no module, so the pointer is tested first. Only the Xtream and M3U
        // classes count as live sources, and their ids keep the order of the records.
        if (module &&
            (module->moduleClass() == SourceModuleClass::xtream || module->moduleClass() == SourceModuleClass::m3u))
            ids.append(record.id);
    }
    co_return ids;
}

QCoro::Task<LiveGroupList> buildLiveGroupList(Ref ref)
{
    // The value is not used: watching it makes the list get built again when the catalogue
    // changes.
    ref.watch(liveCatalogRevision);
    const std::shared_ptr<LiveCatalogStore> store = catalogOf(ref);
    const QStringList ids = co_await ref.future(liveSourceIds);
    const bool showAdult = co_await ref.future(liveShowAdultContent);
    // The readers are plain lambdas that call named coroutines. Each task then owns its Ref and id
    // and does not depend on the lambda's captures while it is suspended.
    LiveGroupVisibilityReader visibility = [ref](QString id) { return visibilityFuture(ref, std::move(id)); };
    LiveGroupOrderReader order = [ref](QString id) { return orderFuture(ref, std::move(id)); };
    // The store is passed by reference, and the local shared pointer keeps it alive until the
    // await ends.
    co_return co_await liveGroupsSource(*store, ids, showAdult, std::move(visibility), std::move(order));
}

QCoro::Task<QList<LiveChannelEntry>> buildMyLiveChannels(Ref ref)
{
    ref.watch(liveCatalogRevision);
    const std::shared_ptr<LiveCatalogStore> store = catalogOf(ref);
    QList<LiveFavoriteRow> rows = co_await ref.future(liveFavoriteRows);
    if (rows.isEmpty())
        co_return {};
    // Sorting must come before the limit, so that the 60 most recently changed favourites are the
    // ones kept.
    std::stable_sort(rows.begin(), rows.end(), recentlyFavouredFirst);
    co_return co_await keptChannelsInOrder(ref, store, firstChannelIds(rows, kMyChannelsLimit));
}

QCoro::Task<QList<LiveChannelEntry>> buildLiveChannelsOfGroup(Ref ref, QString groupKey)
{
    ref.watch(liveCatalogRevision);
    const std::shared_ptr<LiveCatalogStore> store = catalogOf(ref);
    const LiveGroupList groups = co_await ref.future(liveGroupList);
    QStringList sources = groups.groupSources.value(groupKey);
    // A group key that the group list does not contain has no sources, so the answer is empty
    // without a query.
    if (sources.isEmpty())
        co_return {};
    const bool showAdult = co_await ref.future(liveShowAdultContent);
    QList<LiveChannelEntry> channels =
        co_await store->liveChannelsOfGroup(groupKey, kGroupChannelsLimit, std::move(sources), showAdult);
    // Going back to a group within two minutes needs no new query.
    keepAliveFor(ref, kGroupChannelsKeepAlive);
    co_return channels;
}

QCoro::Task<std::optional<LiveChannelEntry>> buildInitialLiveChannel(Ref ref)
{
    // This shared pointer must stay in the frame: the last call gets only the raw pointer and is
    // awaited.
    const std::shared_ptr<LiveCatalogStore> store = catalogOf(ref);
    const LiveUserStateStore lastChannels = ref.watch(lastLiveChannelReader);
    const bool showAdult = co_await ref.future(liveShowAdultContent);
    // Read, not watched: a new last channel alone does not move the preselection.
    std::optional<LastLiveChannel> last = co_await lastLiveChannelOfScope(lastChannels);
    QList<LiveChannelEntry> favourites = co_await ref.future(myLiveChannels);
    LiveGroupList groups = co_await ref.future(liveGroupList);
    co_return co_await initialLiveChannelFor(store.get(), showAdult, std::move(last), std::move(favourites),
                                             std::move(groups));
}

QCoro::Task<QList<LiveChannelEntry>> buildLiveSearchResults(Ref ref, QString text)
{
    const QString trimmed = text.trimmed();
    // A blank text returns before anything is watched, so it needs no open catalogue and does not
    // run again when the catalogue changes.
    if (trimmed.isEmpty())
        co_return {};
    ref.watch(liveCatalogRevision);
    const std::shared_ptr<LiveCatalogStore> store = catalogOf(ref);
    const LiveGroupList groups = co_await ref.future(liveGroupList);
    const QStringList ids = co_await ref.future(liveSourceIds);
    // Without live sources there is nothing to search, so the store is not asked.
    if (ids.isEmpty())
        co_return {};
    const bool showAdult = co_await ref.future(liveShowAdultContent);
    const CatalogSearchResult<LiveChannelEntry> found =
        co_await store->searchLiveChannels(showAdult, trimmed, ids, groups.groupSources.keys(), kLiveSearchLimit);
    QList<LiveChannelEntry> shown;
    for (const LiveChannelEntry& channel : found.rows) {
        if (!allowed(showAdult, channel))
            continue;
        // The SQL filter drops out beyond 900 groups: hidden and adult groups are checked here.
        const QString group = groupKeyOfChannel(channel).value_or(QString::fromUtf8("Ungrouped"));
        // The group must be listed, and the channel's own source must be among the sources listed
        // for it. If "Sport" is listed for source A only, a "Sport" channel of source B is
        // dropped, as is a channel without a source. This runs after the store's limit, so fewer
        // rows than the limit can remain.
        const auto sources = groups.groupSources.constFind(group);
        if (sources == groups.groupSources.constEnd() || !channel.sourceId || !sources->contains(*channel.sourceId))
            continue;
        shown.append(channel);
    }
    co_return shown;
}

QCoro::Task<QList<LiveChannelEntry>> buildRecentLiveChannels(Ref ref)
{
    ref.watch(liveCatalogRevision);
    // Watched without using the value: a change of the current channel makes the history be read
    // again. The account and profile below are watched for the same reason.
    ref.watch(currentLiveChannelState);
    ref.watch(signedInAccountId);
    ref.watch(currentProfileId);
    const std::shared_ptr<LiveCatalogStore> store = catalogOf(ref);
    const LiveUserStateStore history = ref.watch(zapHistoryStore);
    const QList<ZapHistoryEntry> entries = co_await loadZapHistory(history);
    if (entries.isEmpty())
        co_return {};
    // The first 20 history entries are taken in their stored order, and that order survives the
    // catalogue lookup.
    co_return co_await keptChannelsInOrder(ref, store, firstChannelIds(entries, kRecentLimit));
}

QCoro::Task<std::optional<LiveChannelEntry>> liveChannelForNumber(StateContainer* container, int number)
{
    const std::shared_ptr<LiveCatalogStore> store = container->read(liveCatalogStoreSource);
    const bool showAdult = co_await container->future(liveShowAdultContent);
    QStringList ids = co_await container->future(liveSourceIds);
    const LiveGroupList groups = co_await container->future(liveGroupList);
    // A number is rarely shared by more than a few channels; the bound keeps a bad list cheap.
    const QList<LiveChannelEntry> found =
        co_await store->liveChannelsByNumber(number, std::move(ids), showAdult, kNumberZapCandidates);
    // The first candidate in the store's order that passes the group check wins. If none does, the
    // answer is nullopt.
    for (const LiveChannelEntry& channel : found) {
        // Channels of hidden and adult groups are left out, as in every other channel list.
        const QString group = groupKeyOfChannel(channel).value_or(QString::fromUtf8("Ungrouped"));
        const auto sources = groups.groupSources.constFind(group);
        if (sources == groups.groupSources.constEnd() || !channel.sourceId || !sources->contains(*channel.sourceId))
            continue;
        co_return channel;
    }
    co_return std::nullopt;
}

QCoro::Task<QList<LiveGroupListItem>> buildLiveGroupSummaries(StateContainer* container)
{
    const std::shared_ptr<LiveCatalogStore> store = container->read(liveCatalogStoreSource);
    const SourceRecordList records = co_await container->future(sourceListState);
    const QStringList liveIds = co_await container->future(liveSourceIds);
    const bool showAdult = co_await container->future(liveShowAdultContent);

    // A QCoro task starts when its coroutine is called, so the reads of all sources are under way
    // before the first one is awaited.
    std::vector<QCoro::Task<LiveGroupListItem>> reads;
    QList<SourceRecord> liveRecords;
    for (const SourceRecord& record : records) {
        if (!liveIds.contains(record.id))
            continue;
        // Appended in step with `reads`, so index i means the same source in liveRecords, reads
        // and items. The labels below rely on this.
        liveRecords.append(record);
        reads.push_back(groupItemFor(container, store, record, showAdult));
    }
    QList<LiveGroupListItem> items;
    for (auto& read : reads)
        items.append(co_await std::move(read));

    // Two live sources of one name are told apart by their address.
    QHash<QString, QList<qsizetype>> byName;
    // Names are compared trimmed and in lower case, so "Home " and "home" count as one name.
    for (qsizetype i = 0; i < items.size(); ++i)
        byName[items.at(i).label.trimmed().toLower()].append(i);
    // The const view keeps the range loop from detaching the hash.
    for (const QList<qsizetype>& indexes : std::as_const(byName)) {
        if (indexes.size() < 2)
            continue;
        QStringList labels;
        bool usable = true;
        for (qsizetype i : indexes) {
            const std::optional<QString> label = sourceDetailLabel(liveRecords.at(i));
            // One source without a label, or two with the same one, leaves the whole set
            // unchanged, because a partial suffix would not tell all of them apart. Two sources
            // "Home" on host1 and host2 become "Home · host1" and "Home · host2".
            if (!label || labels.contains(*label)) {
                usable = false;
                break;
            }
            labels.append(*label);
        }
        if (!usable)
            continue;
        // labels was filled in the order of indexes, so position n belongs to the same source in
        // both.
        for (qsizetype n = 0; n < indexes.size(); ++n)
            items[indexes.at(n)].label += QString::fromUtf8(" · ") + labels.at(n);
    }
    co_return items;
}

// Fills only what the channel itself knows; the programme fields stay unset for
// currentLiveOsdInfo().
LiveOsdInfo basicLiveOsdInfo(const LiveChannelEntry& channel)
{
    LiveOsdInfo info;
    info.channelName = normalizeLiveChannelName(channel.name);
    info.logo = channel.logoUrl;
    // A number outside 1..9999 is left unset, the same range that channelNumberAndName() shows.
    if (channel.channelNumber && *channel.channelNumber >= 1 && *channel.channelNumber <= 9999)
        info.channelNumber = channel.channelNumber;
    info.group = normalizeLiveGroupName(channel.groupName);
    return info;
}

QCoro::Task<std::optional<LiveOsdInfo>> currentLiveOsdInfo(StateContainer* container)
{
    const std::optional<CurrentLiveChannel> current = container->read(currentLiveChannelState);
    if (!current)
        co_return std::nullopt;
    // Built before the guide is asked, so each way out below can return at least the channel
    // itself.
    LiveOsdInfo info = basicLiveOsdInfo(current->channel);
    try {
        // Not the stored guide links: a source's own guide is in the list without one, and
        // the guide answers nothing while it has no guide.
        const LiveGuideAccess access = container->read(liveGuideAccess);
        if (!access.nowNextForChannels)
            co_return info;
        // The reference points into `current`, which lives in the coroutine frame, so it is still
        // valid after the await.
        const LiveChannelEntry& c = current->channel;
        QList<LiveGuideChannel> inputs{LiveGuideChannel{c.id, c.name, c.sourceId, c.epgChannelId, c.epgChannelName}};
        const QHash<QString, LiveNowNext> programmes = co_await access.nowNextForChannels(std::move(inputs));
        // The guide may answer without an entry for this channel; the record then stays without
        // programmes.
        const auto found = programmes.constFind(c.id);
        if (found == programmes.constEnd())
            co_return info;
        // Now and next are independent: during a gap in the guide, the next title can be set while
        // the current one is not.
        if (found->now) {
            info.nowTitle = found->now->title;
            info.nowStart = found->now->start;
            info.nowEnd = found->now->end;
        }
        if (found->next)
            info.nextTitle = found->next->title;
    } catch (...) {
        // Guide trouble never hides the channel: the record without programmes.
    }
    co_return info;
}

int buildLiveCatalogWarmup(Ref& ref)
{
    StateContainer* container = &ref.container();
    // Both listeners share this check. It does nothing while the source list has no data or is
    // empty, so a later change of the list or the catalogue gives it another chance.
    auto kick = [container] {
        const AsyncValue<SourceRecordList> sources = container->read(sourceListState);
        if (!sources.hasData() || sources.value().isEmpty())
            return;
        // The map's values are source ids. One match with a listed source is enough to skip this
        // round for all of them.
        const QHash<QString, QString> playing = container->read(activePlaybackSourceMap);
        for (const SourceRecord& record : sources.value())
            for (const QString& id : playing)
                if (id == record.id)
                    return; // never while one of them plays
        // The task is not awaited; it runs on by itself and logs its own standard exceptions.
        warmLiveGroups(container);
    };
    ref.listen(
        sourceListState, [kick](const AsyncValue<SourceRecordList>&) { kick(); }, true);
    ref.listen(liveCatalogRevision, [kick](qint64) { kick(); });
    // The returned constant carries no result; the work lies in the two listeners above.
    return kLiveWarmupHolderValue;
}

int buildGuideMatchRefreshTrigger(Ref& ref)
{
    struct TriggerState {
        TimerHandle timer;
        bool firstRunDone = false;
        std::optional<QString> lastGuides;
    };
    // Shared, because the listeners, the timer callbacks and the dispose handler outlive this call
    // and must see the same timer and flags.
    auto state = std::make_shared<TriggerState>();
    StateContainer* container = &ref.container();
    Scheduler* scheduler = &ref.scheduler();
    // Reads the guide access when the timer fires and not at setup, so the callback in force at
    // that time is used.
    auto run = [container] { recomputeCoverage(container->read(liveGuideAccess)); };
    // Collects changes: each call cancels the waiting timer and starts the debounce again, so
    // several changes in quick succession lead to one run. The first time the debounce ends, a
    // further delay is added before the run.
    auto counted = [state, scheduler, run] {
        state->timer.cancel();
        state->timer = scheduler->singleShot(kGuideMatchDebounce, [state, scheduler, run] {
            if (state->firstRunDone) {
                run();
                return;
            }
            // Set before the extra delay ends. A change during that delay cancels the timer, and
            // the run then follows after the debounce alone.
            state->firstRunDone = true;
            state->timer = scheduler->singleShot(kGuideMatchFirstDelay, run);
        });
    };
    ref.listen(
        sourceListState, [counted](const AsyncValue<SourceRecordList>&) { counted(); }, true);
    ref.listen(
        settingsState,
        [state, counted](const AsyncValue<LocalSettings>& settings) {
            if (!settings.hasData())
                return;
            // The holder reports changes of other settings too; comparing the guide text keeps
            // those from starting a recompute. The first loaded settings always pass, as
            // lastGuides is still unset.
            const QString guides = guideListText(settings.value());
            if (state->lastGuides == guides)
                return;
            state->lastGuides = guides;
            counted();
        },
        true);
    // Without this a waiting timer could still fire after the holder is gone and use the container
    // pointer it captured.
    ref.onDispose([state] { state->timer.cancel(); });
    return 0;
}

} // namespace ostrel
